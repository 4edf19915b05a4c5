#pragma once

#include <QPointF>

// One transition found in a picked stretch: the samples taken for the
// crossings of the start and the end level, and their distance in time.
struct ResponseResult {
    double dTime = 0; // |t1.x - t2.x|, seconds
    QPointF t1; // (time s, Lv) at the start level
    QPointF t2; // (time s, Lv) at the end level
};
