#pragma once

#include "ResponseResult.h"

#include <QVector>

// The threshold crossings of a luminance stretch. The start and end levels
// lie at startPercent and endPercent of the stretch's swing above its
// minimum; each segment between two samples that brackets a level takes
// the nearer sample (the later one on a tie), the last bracketing segment
// wins, and each completed pair of crossings is one result. No
// interpolation: crossing times are sample times.
//
// A stretch without a swing (all samples equal) gives no result, and at most
// kMaxResults results are made, so a flat or noisy stretch cannot flood the
// plot with labels.
class CalcResponseTime
{
public:
    static constexpr int kMaxResults = 16;

    static void Run(const QVector<double>& times, const QVector<double>& lv, double startPercent,
        double endPercent, QVector<ResponseResult>* results);
};
