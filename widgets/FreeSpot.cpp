/*
 * Searches an area row by row from the top, and each row from right to left, for a box that stays
 * `gap` pixels clear of every taken rectangle.
 */
#include "FreeSpot.h"

namespace
{
// Rows are tried every two pixels, so a found top always lies an even number of pixels below
// area.top().
constexpr int kRowStep = 2;
} // namespace

bool FreeSpot::Find(
    const QRect& area, const QSize& size, const QVector<QRect>& taken, int gap, QPoint& topLeft)
{
    const int w = size.width();
    const int h = size.height();
    if (w > area.width() || h > area.height())
        return false;
    QVector<QRect> grown;
    grown.reserve(taken.size());
    // Empty rectangles are dropped, and each kept one grows by `gap` on every side, so a plain
    // overlap test also keeps the distance.
    for (const QRect& r : taken)
        if (!r.isEmpty())
            grown << r.adjusted(-gap, -gap, gap, gap);
    QVector<const QRect*> band;
    for (int y = area.top(); y + h - 1 <= area.bottom(); y += kRowStep) {
        band.clear();
        for (const QRect& r : qAsConst(grown))
            if (r.top() <= y + h - 1 && r.bottom() >= y)
                band << &r;
        // Example: a box 100 wide whose leftmost hit starts at 300 moves on to x 200, whose right
        // edge at 299 just clears it.
        int x = area.right() + 1 - w;
        while (x >= area.left()) {
            const QRect spot(x, y, w, h);
            const QRect* hit = nullptr;
            for (const QRect* r : qAsConst(band)) {
                if (r->intersects(spot) && (!hit || r->left() < hit->left()))
                    hit = r;
            }
            if (!hit) {
                topLeft = spot.topLeft();
                return true;
            }
            // Every place further left that still overlaps `hit` is taken too.
            x = hit->left() - w;
        }
    }
    return false;
}
