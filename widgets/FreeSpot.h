#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QVector>

// Where a box of a given size can lie over a page without covering what is
// taken there (controls, texts): the highest place, and on its row the
// rightmost, that keeps `gap` pixels from everything taken.
namespace FreeSpot
{
bool Find(const QRect& area, const QSize& size, const QVector<QRect>& taken, int gap, QPoint& topLeft);
} // namespace FreeSpot
