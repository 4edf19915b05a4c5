/*
 * Summary statistics over a series of doubles; each function takes its own copy of the values, and
 * CalcStdDev needs the mean from CalcMean.
 */
#include "Statistics.h"

#include <algorithm>
#include <cmath>

double CalcMean(QVector<double> values)
{
    double sum = 0.0;
    for (double v : values)
        sum += v;
    return sum / static_cast<double>(values.size());
}

double CalcStdDev(QVector<double> values, double mean)
{
    double sum = 0.0;
    for (double v : values)
        sum += (v - mean) * (v - mean);
    // Example: values 2 and 4 with mean 3 give sum 2 and divisor 1, so the result is sqrt(2),
    // about 1.414.
    const int divisor = values.size() - 1;
    return std::sqrt(sum / static_cast<double>(divisor));
}

double CalcRange(QVector<double> values)
{
    if (values.isEmpty())
        return 0.0;
    const auto mm = std::minmax_element(values.cbegin(), values.cend());
    return *mm.second - *mm.first;
}

double CalcMinMaxRatio(QVector<double> values)
{
    if (values.isEmpty())
        return std::nan("");
    const auto mm = std::minmax_element(values.cbegin(), values.cend());
    return *mm.first / *mm.second;
}
