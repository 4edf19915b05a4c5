/*
 * Builds a plot label from three items: a tracer holding the point in plot coordinates, and a text
 * and an arrow both anchored to it, so moving the tracer moves both. Removal goes through
 * PlotItems, which skips items the plot already dropped.
 */
#include "CustomLable.h"

#include "PlotItems.h"

#include <qcustomplot.h>

CustomLable::CustomLable(QCustomPlot* plot_, int side, QObject* parent)
    : QObject(parent)
    , plot(plot_)
{
    // Without a plot no items exist, so every later call does nothing.
    if (!plot)
        return;
    // Because the text and the arrow start have parent anchors, these coordinates are pixel
    // offsets from the point, and -15 puts the text to its left.
    const double offset = side == 0 ? -15 : 15;

    tracer = new QCPItemTracer(plot);
    tracer->setStyle(QCPItemTracer::tsNone);
    tracer->setSize(5);
    tracer->position->setType(QCPItemPosition::ptPlotCoords);

    text = new QCPItemText(plot);
    text->setLayer(QStringLiteral("overlay"));
    text->setClipToAxisRect(false);
    text->setPositionAlignment(
        side == 0 ? (Qt::AlignRight | Qt::AlignVCenter) : (Qt::AlignLeft | Qt::AlignVCenter));
    text->position->setParentAnchor(tracer->position);
    text->setTextAlignment(Qt::AlignLeft);
    text->setFont(QFont(QStringLiteral("Arial"), 9, QFont::Bold));
    text->setPen(QPen(Qt::black, 2));
    text->setColor(Qt::red);
    text->setPadding(QMargins(2, 2, 2, 2));
    text->setSelectable(false);
    text->setText(QString());
    text->position->setCoords(offset, 0);

    arrow = new QCPItemLine(plot);
    arrow->setPen(QPen(Qt::black, 1));
    arrow->setLayer(QStringLiteral("overlay"));
    arrow->setClipToAxisRect(false);
    arrow->setHead(QCPLineEnding(QCPLineEnding::esSpikeArrow, 8, 10));
    arrow->end->setParentAnchor(tracer->position);
    // The arrow start hangs off its own end, so it stays the same pixel offset from the point
    // wherever the tracer moves.
    arrow->start->setParentAnchor(arrow->end);
    arrow->start->setCoords(offset, 0);

    plot->replot();
}

CustomLable::~CustomLable()
{
    RemoveItems();
}

void CustomLable::SetText(const QString& value)
{
    if (text)
        text->setText(value);
}

void CustomLable::SetPosition(double key, double value)
{
    if (!tracer)
        return;
    tracer->position->setCoords(key, value);
    PlotItems::ReplotOverlay(plot);
}

void CustomLable::RemoveItems()
{
    PlotItems::Remove(plot, tracer);
    PlotItems::Remove(plot, text);
    PlotItems::Remove(plot, arrow);
}
