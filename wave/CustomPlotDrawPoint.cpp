/*
 * Keeps the two-cursor state: mouse moves update the cursor not yet fixed, left releases fix
 * cursor 1 and then cursor 2, and a middle release clears both. DrawCursor creates each tracer and
 * line on first use and reuses them after that; DeleteCursors frees them.
 */
#include "CustomPlotDrawPoint.h"

#include "ZylTraceLine.h"
#include "ZylTracer.h"

#include <QMouseEvent>

#include <algorithm>

CustomPlotDrawPoint::CustomPlotDrawPoint(QWidget* parent)
    : QCustomPlot(parent)
{
}

CustomPlotDrawPoint::~CustomPlotDrawPoint()
{
    DeleteCursors();
}

void CustomPlotDrawPoint::SetShowTracer(bool show)
{
    showTracer = show;
    if (line1)
        line1->setVisible(show);
    if (line2)
        line2->setVisible(show);
}

void CustomPlotDrawPoint::SetFirstPoint(float key)
{
    // Only the key changes; the value stays from the last mouse position, or 0 after ClearPoints.
    point1 = QPointF(key, point1.y());
    fixed1 = true;
    DrawTracers();
}

void CustomPlotDrawPoint::SetSecondPoint(float key)
{
    point2 = QPointF(key, point2.y());
    fixed2 = true;
    DrawTracers();
    EmitResult();
}

void CustomPlotDrawPoint::ClearPoints()
{
    point1 = QPointF();
    point2 = QPointF();
    fixed1 = false;
    fixed2 = false;
    // The items are deleted, and DrawTracers then recreates cursor 1 at (0, 0); cursor 2 is not
    // drawn again until cursor 1 is fixed.
    DeleteCursors();
    DrawTracers();
}

void CustomPlotDrawPoint::DeleteCursors()
{
    delete tracer1;
    delete tracer2;
    delete line1;
    delete line2;
    // Nulling lets DrawCursor recreate the items and keeps the destructor from deleting them a
    // second time.
    tracer1 = tracer2 = nullptr;
    line1 = line2 = nullptr;
}

void CustomPlotDrawPoint::DrawCursor(
    ZylTracer*& tracer, ZylTraceLine*& line, const QColor& colour, const QPointF& point)
{
    if (!tracer)
        tracer = new ZylTracer(this, ZylTracer::KeyTracer);
    tracer->setPen(QPen(colour));
    tracer->setLabelPen(QPen(colour));
    tracer->setBrush(QBrush(colour, Qt::SolidPattern));
    tracer->updatePosition(point.x(), point.y());

    if (!line)
        line = new ZylTraceLine(this, ZylTraceLine::KeyLine);
    line->setPen(colour);
    line->updatePosition(point.x(), point.y());
}

void CustomPlotDrawPoint::DrawTracers()
{
    DrawCursor(tracer1, line1, QColor(Qt::red), point1);
    // Cursor 2 is drawn only once cursor 1 is fixed, so it appears after the first click.
    if (fixed1)
        DrawCursor(tracer2, line2, QColor(Qt::green), point2);
}

bool CustomPlotDrawPoint::KeyUnderMouse(const QPoint& pos, QPointF& point) const
{
    const float key = float(xAxis->pixelToCoord(pos.x()));
    const float value = float(yAxis->pixelToCoord(pos.y()));
    // Only the key is range-checked; a value above or below the y range is still taken.
    if (key < xAxis->range().lower || key > xAxis->range().upper)
        return false;
    point = QPointF(key, value);
    return true;
}

void CustomPlotDrawPoint::EmitResult()
{
    const double a = point1.x();
    const double b = point2.x();
    // Ordered so that the slot gets a non-negative span whichever cursor lies to the right.
    emit signal_showResult(std::min(a, b), std::max(a, b));
}

void CustomPlotDrawPoint::mouseMoveEvent(QMouseEvent* event)
{
    QCustomPlot::mouseMoveEvent(event);
    if (!showTracer)
        return;
    QPointF point;
    if (!KeyUnderMouse(event->pos(), point))
        return;
    // Once both cursors are fixed, moves change nothing until a middle click clears them.
    if (!fixed1) {
        point1 = point;
        DrawTracers();
    } else if (!fixed2) {
        point2 = point;
        DrawTracers();
    }
}

void CustomPlotDrawPoint::mouseReleaseEvent(QMouseEvent* event)
{
    QCustomPlot::mouseReleaseEvent(event);
    if (!showTracer)
        return;
    if (event->button() == Qt::LeftButton) {
        QPointF point;
        if (!KeyUnderMouse(event->pos(), point))
            return;
        if (!fixed1) {
            point1 = point;
            fixed1 = true;
            DrawTracers();
        } else if (!fixed2) {
            point2 = point;
            fixed2 = true;
            DrawTracers();
            EmitResult();
        }
    } else if (event->button() == Qt::MiddleButton) {
        ClearPoints();
    }
}
