#pragma once

#include <QPointer>

#include <qcustomplot.h>

// Item helpers shared by the plot cursors and labels.
namespace PlotItems
{
// Removes `item` from `plot` (which deletes it) when both still exist and the
// plot still holds it: an item the plot already removed is left alone.
template <typename Item> void Remove(const QPointer<QCustomPlot>& plot, QPointer<Item>& item)
{
    if (plot && item && plot->hasItem(item.data()))
        plot->removeItem(item.data());
    item.clear();
}

// Redraws only the buffered layer "overlay" of the plot.
inline void ReplotOverlay(QCustomPlot* plot)
{
    if (!plot)
        return;
    if (QCPLayer* overlay = plot->layer(QStringLiteral("overlay")))
        overlay->replot();
}
} // namespace PlotItems
