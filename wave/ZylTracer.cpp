/*
 * Builds a cursor marker from three QCustomPlot items: the marker itself, a label anchored to it,
 * and an arrow whose end is anchored to the marker and whose start is anchored to the arrow's own
 * end. The constructor sets each item's coordinate types and offsets according to the tracer type
 * and then hides everything. updatePosition shows the tracer, moves the marker and sets the label
 * text, so the anchored label and arrow follow it. The destructor removes all three items from the
 * plot.
 */
#include "ZylTracer.h"

#include "PlotItems.h"

#include <qcustomplot.h>

ZylTracer::ZylTracer(QCustomPlot* plot_, TracerType type_, QObject* parent)
    : QObject(parent)
    , type(type_)
    , plot(plot_)
{
    // Without a plot no items are made; every later method checks its item pointers, so the object
    // then does nothing.
    if (!plot)
        return;
    const QPen thinRed(QColor(Qt::red), 0.5);

    // The marker stays on the plot's current layer, unlike the label and arrow, which go to
    // "overlay".
    tracer = new QCPItemTracer(plot);
    tracer->setStyle(QCPItemTracer::tsCircle);
    tracer->setPen(thinRed);
    tracer->setBrush(Qt::NoBrush);

    label = new QCPItemText(plot);
    label->setLayer(QStringLiteral("overlay"));
    label->setClipToAxisRect(false);
    label->setPadding(QMargins(2, 2, 2, 2));
    label->setBrush(Qt::NoBrush);
    label->setPen(thinRed);
    // Anchored to the marker, the label's coordinates become pixel offsets from it, so moving the
    // marker moves the label.
    label->position->setParentAnchor(tracer->position);
    label->setFont(QFont(QStringLiteral("Arial"), 8));
    label->setColor(Qt::red);
    label->setText(QString());

    arrow = new QCPItemLine(plot);
    arrow->setPen(thinRed);
    arrow->setLayer(QStringLiteral("overlay"));
    arrow->setClipToAxisRect(false);
    arrow->setHead(QCPLineEnding(QCPLineEnding::esSpikeArrow, 8, 10, false));

    switch (type) {
    case KeyTracer:
        tracer->position->setTypeX(QCPItemPosition::ptPlotCoords);
        // A key tracer has x in plot coordinates and y as an axis-rectangle ratio; updatePosition
        // uses y = 1.0, which is the bottom edge.
        tracer->position->setTypeY(QCPItemPosition::ptAxisRectRatio);
        tracer->setSize(7);
        label->setPositionAlignment(Qt::AlignTop | Qt::AlignHCenter);
        arrow->end->setParentAnchor(tracer->position);
        // The start is anchored to the arrow's end, so (0, 15) puts it 15 px below the marker,
        // where the label sits.
        arrow->start->setParentAnchor(arrow->end);
        arrow->start->setCoords(0, 15);
        break;
    case ValueTracer:
        // A ratio x of 0 in updatePosition puts the marker on the left edge, with the label 15 px
        // to its left.
        tracer->position->setTypeX(QCPItemPosition::ptAxisRectRatio);
        tracer->position->setTypeY(QCPItemPosition::ptPlotCoords);
        tracer->setSize(7);
        label->setPositionAlignment(Qt::AlignRight | Qt::AlignVCenter);
        arrow->end->setParentAnchor(tracer->position);
        arrow->start->setParentAnchor(arrow->end);
        arrow->start->setCoords(-15, 0);
        break;
    case PointTracer:
        tracer->position->setTypeX(QCPItemPosition::ptPlotCoords);
        tracer->position->setTypeY(QCPItemPosition::ptPlotCoords);
        tracer->setSize(5);
        label->setPositionAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        arrow->end->setParentAnchor(tracer->position);
        arrow->start->setParentAnchor(arrow->end);
        arrow->start->setCoords(15, 0);
        break;
    }
    // This turns `visible` (initially true) to false together with the items, so the first
    // updatePosition shows them.
    setVisible(false);
    plot->replot();
}

ZylTracer::~ZylTracer()
{
    PlotItems::Remove(plot, tracer);
    PlotItems::Remove(plot, label);
    PlotItems::Remove(plot, arrow);
}

void ZylTracer::setPen(const QPen& pen)
{
    if (tracer)
        tracer->setPen(pen);
    if (arrow)
        arrow->setPen(pen);
}

void ZylTracer::setBrush(const QBrush& brush)
{
    if (tracer)
        tracer->setBrush(brush);
}

void ZylTracer::setLabelPen(const QPen& pen)
{
    if (!label)
        return;
    label->setPen(pen);
    // The brush is cleared so the label has no fill, and the text colour follows the pen's colour.
    label->setBrush(Qt::NoBrush);
    label->setColor(pen.color());
}

void ZylTracer::setText(const QString& text)
{
    if (label)
        label->setText(text);
}

void ZylTracer::setVisible(bool on)
{
    // The flag is recorded even when items are missing.
    visible = on;
    if (tracer)
        tracer->setVisible(on);
    if (label)
        label->setVisible(on);
    if (arrow)
        arrow->setVisible(on);
}

void ZylTracer::updatePosition(double x, double y)
{
    if (!plot || !tracer || !label || !arrow)
        return;
    if (!visible)
        setVisible(true);
    // Only the top is clamped: with the axis upper bound at 100, y = 120 puts a value tracer at
    // 100 with the label "100.0". Values below the range are not clamped.
    if (y > plot->yAxis->range().upper)
        y = plot->yAxis->range().upper;

    switch (type) {
    case KeyTracer:
        tracer->position->setCoords(x, 1.0);
        // The offsets are applied again on every move, which restores them if a caller changed the
        // items.
        label->position->setCoords(0, 15);
        arrow->start->setCoords(0, 15);
        arrow->end->setCoords(0, 0);
        setText(QString::number(x, 'f', 2));
        break;
    case ValueTracer:
        tracer->position->setCoords(0, y);
        label->position->setCoords(-15, 0);
        arrow->start->setCoords(-15, 0);
        arrow->end->setCoords(0, 0);
        setText(QString::number(y, 'f', 1));
        break;
    case PointTracer:
        tracer->position->setCoords(x, y);
        label->position->setCoords(15, 0);
        arrow->start->setCoords(15, 0);
        arrow->end->setCoords(0, 0);
        // arg(double) uses its default format, so the point label is not fixed to a number of
        // decimals.
        setText(QStringLiteral("x:%1,y:%2").arg(x).arg(y));
        break;
    }
    PlotItems::ReplotOverlay(plot);
}
