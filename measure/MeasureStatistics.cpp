/*
 * Turns the x, y and Lv series of a run into thirteen statistics strings in the same column order
 * as ValueCaptions, while GroupCaptions lays its group captions over them by starting column and
 * span: columns 0, 3, 6 and 9 span three each, and column 12 stands alone. Values summarises each
 * series once through Summarise and formats each field in one of three ways.
 */
#include "MeasureStatistics.h"

#include "link/Statistics.h"

#include <cmath>
#include <limits>

namespace
{
// Every field starts as NaN, so an empty series leaves all four NaN and each value derived from
// them formats as "nan".
struct Summary {
    double mean = std::numeric_limits<double>::quiet_NaN();
    double twoSigma = std::numeric_limits<double>::quiet_NaN();
    double min = std::numeric_limits<double>::quiet_NaN();
    double max = std::numeric_limits<double>::quiet_NaN();
};

Summary Summarise(const QVector<double>& values)
{
    Summary s;
    if (values.isEmpty())
        return s;
    s.mean = CalcMean(values);
    s.twoSigma = 2.0 * CalcStdDev(values, s.mean);
    // Min and max start from the first element, so the loop only has to compare.
    s.min = values.first();
    s.max = values.first();
    for (double v : values) {
        if (v < s.min)
            s.min = v;
        if (v > s.max)
            s.max = v;
    }
    return s;
}

QString Fixed8(double v)
{
    // Eight fixed decimals, e.g. 0.3127 gives "0.31270000".
    return QString::number(v, 'f', 8);
}

QString Spread(double v)
{
    // Spreads use arg's default general number format rather than a fixed count of decimals.
    return QString("%1").arg(v);
}

QString Percent(double v)
{
    return QString::number(v, 'f', 3) + QStringLiteral("%");
}
} // namespace

QList<MeasureStatistics::Group> MeasureStatistics::GroupCaptions()
{
    return {{0, 3, QStringLiteral("标准差")}, {3, 3, QStringLiteral("平均值")},
        {6, 3, QStringLiteral("峰峰值")}, {9, 3, QStringLiteral("均匀性")},
        {12, 1, QStringLiteral("对比度")}};
}

QStringList MeasureStatistics::ValueCaptions()
{
    return {QStringLiteral("x-2σ"), QStringLiteral("y-2σ"), QStringLiteral("lv-2σ/ave"),
        QStringLiteral("x-ave"), QStringLiteral("y-ave"), QStringLiteral("lv-ave"),
        QStringLiteral("x-max-min"), QStringLiteral("y-max-min"), QStringLiteral("lv-max-min"),
        QStringLiteral("x-min/max"), QStringLiteral("y-min/max"), QStringLiteral("lv-min/max"),
        QStringLiteral("lv-max/min")};
}

QStringList MeasureStatistics::Values(
    const QVector<double>& x, const QVector<double>& y, const QVector<double>& lv)
{
    const Summary sx = Summarise(x);
    const Summary sy = Summarise(y);
    const Summary sl = Summarise(lv);
    // The last two columns both use Lv, one inverted: with a minimum of 90 and a maximum of 120,
    // "lv-min/max" is "75.000%" and "lv-max/min" is "133.333%".
    return {Fixed8(sx.twoSigma), Fixed8(sy.twoSigma), Fixed8(sl.twoSigma / sl.mean), Fixed8(sx.mean),
        Fixed8(sy.mean), Fixed8(sl.mean), Spread(sx.max - sx.min), Spread(sy.max - sy.min),
        Spread(sl.max - sl.min), Percent(sx.min / sx.max * 100.0), Percent(sy.min / sy.max * 100.0),
        Percent(sl.min / sl.max * 100.0), Percent(sl.max / sl.min * 100.0)};
}
