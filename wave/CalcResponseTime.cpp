/*
 * Run scans each pair of neighbouring samples, Brackets tests whether the pair straddles a level
 * and Nearer takes the sample closer to it; once both crossings are held, one result is appended
 * and both are reset.
 */
#include "CalcResponseTime.h"

#include <algorithm>
#include <cmath>

namespace
{
bool Brackets(double level, double a, double b)
{
    return (level >= a && b >= level) || (a >= level && level >= b);
}

QPointF Nearer(const QVector<double>& times, const QVector<double>& lv, int i, double level)
{
    // Ties go to i + 1: level 50 between 40 and 60 takes sample i + 1.
    const int k = std::fabs(level - lv[i + 1]) > std::fabs(level - lv[i]) ? i : i + 1;
    return QPointF(times[k], lv[k]);
}
} // namespace

void CalcResponseTime::Run(const QVector<double>& times, const QVector<double>& lv, double startPercent,
    double endPercent, QVector<ResponseResult>* results)
{
    // Only the common prefix of the two lists is read.
    const int n = std::min(times.size(), lv.size());
    if (!results || n < 2)
        return;
    const auto [minIt, maxIt] = std::minmax_element(lv.constBegin(), lv.constBegin() + n);
    const double min = *minIt;
    const double max = *maxIt;
    if (!(max > min) || !std::isfinite(max - min))
        return; // no swing: no transition to time
    // Example: min 10, max 110 and startPercent 10 give a start level of 20.
    const double levelStart = (max - min) * startPercent / 100 + min;
    const double levelEnd = (max - min) * endPercent / 100 + min;
    // A negative x means not yet found, so a crossing at a negative sample time is never counted.
    QPointF p1(-1, 0);
    QPointF p2(-1, 0);
    int made = 0;
    for (int i = 0; i + 1 < n && made < kMaxResults; ++i) {
        if (Brackets(levelStart, lv[i], lv[i + 1]))
            p1 = Nearer(times, lv, i, levelStart);
        if (Brackets(levelEnd, lv[i], lv[i + 1]))
            p2 = Nearer(times, lv, i, levelEnd);
        if (p1.x() >= 0 && p2.x() >= 0) {
            ResponseResult r;
            r.dTime = std::fabs(p1.x() - p2.x());
            r.t1 = p1;
            r.t2 = p2;
            results->append(r);
            ++made;
            p1 = QPointF(-1, 0);
            p2 = QPointF(-1, 0);
        }
    }
}
