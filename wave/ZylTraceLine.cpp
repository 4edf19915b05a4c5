/*
 * Creates, restyles, moves and removes dashed red guide lines on a QCustomPlot. The constructor
 * calls createLines, which builds only the items the line type needs, and the destructor calls
 * removeLines. updatePosition moves the key and value lines and then redraws just the overlay
 * layer. QPointer members become null if the plot deletes an item, and every method checks them
 * before use.
 */
#include "ZylTraceLine.h"

#include "PlotItems.h"

#include <qcustomplot.h>

namespace
{
QPen DashedPen(const QColor& colour)
{
    return QPen(QBrush(colour), 1.0, Qt::DashLine, Qt::SquareCap, Qt::BevelJoin);
}

template <typename Item> void Style(Item* item, const QColor& colour)
{
    // The plot is expected to have a layer named "overlay"; updatePosition redraws only that
    // layer.
    item->setLayer(QStringLiteral("overlay"));
    item->setPen(DashedPen(colour));
    item->setClipToAxisRect(true);
}
} // namespace

ZylTraceLine::ZylTraceLine(QCustomPlot* plot_, LineType type_, QObject* parent)
    : QObject(parent)
    , type(type_)
    , plot(plot_)
{
    createLines();
}

ZylTraceLine::~ZylTraceLine()
{
    removeLines();
}

void ZylTraceLine::createLines()
{
    // Without a plot nothing is created, and the later calls do nothing because every item pointer
    // stays null.
    if (!plot)
        return;
    const QColor red(Qt::red);
    if (type == KeyLine || type == CrossLine) {
        // An existing item is reused, so calling createLines again only restyles it and puts it
        // back at (0, 0).
        if (!keyLine)
            keyLine = new QCPItemStraightLine(plot);
        Style(keyLine.data(), red);
        keyLine->point1->setCoords(0, 0);
        keyLine->point2->setCoords(0, 0);
    }
    if (type == ValueLine || type == CrossLine) {
        if (!valueLine)
            valueLine = new QCPItemStraightLine(plot);
        Style(valueLine.data(), red);
        valueLine->point1->setCoords(0, 0);
        valueLine->point2->setCoords(0, 0);
    }
    // Only FreeSegment gets a segment, and updatePosition never moves it.
    if (type == FreeSegment) {
        if (!segment)
            segment = new QCPItemLine(plot);
        Style(segment.data(), red);
        segment->start->setCoords(0, 0);
        segment->end->setCoords(0, 0);
    }
    // A full replot, unlike the overlay-only redraw in updatePosition.
    plot->replot();
}

void ZylTraceLine::removeLines()
{
    // Each item is removed through PlotItems::Remove with the plot and its QPointer.
    PlotItems::Remove(plot, keyLine);
    PlotItems::Remove(plot, valueLine);
    PlotItems::Remove(plot, segment);
}

void ZylTraceLine::setPen(const QColor& colour)
{
    // Same dashed style as at creation, with only the colour changed.
    const QPen pen = DashedPen(colour);
    if (keyLine)
        keyLine->setPen(pen);
    if (valueLine)
        valueLine->setPen(pen);
    if (segment)
        segment->setPen(pen);
}

void ZylTraceLine::setVisible(bool on)
{
    if (keyLine)
        keyLine->setVisible(on);
    if (valueLine)
        valueLine->setVisible(on);
    if (segment)
        segment->setVisible(on);
}

void ZylTraceLine::updatePosition(double x, double y)
{
    if (!plot)
        return;
    if (keyLine) {
        // The key line runs through x at the y axis's current lower and upper bounds; a later
        // range change does not move these points until the next call.
        keyLine->point1->setCoords(x, plot->yAxis->range().lower);
        keyLine->point2->setCoords(x, plot->yAxis->range().upper);
    }
    if (valueLine) {
        valueLine->point1->setCoords(plot->xAxis->range().lower, y);
        valueLine->point2->setCoords(plot->xAxis->range().upper, y);
    }
    // Only the overlay layer is redrawn, not the whole plot.
    PlotItems::ReplotOverlay(plot);
}
