#pragma once

#include <QVector>

// Arithmetic mean (NaN for an empty series).
double CalcMean(QVector<double> values);
// Sample standard deviation around `mean` (divisor n - 1): NaN for a single
// value, -0.0 for an empty series.
double CalcStdDev(QVector<double> values, double mean);
// Largest minus smallest; 0 for an empty series.
double CalcRange(QVector<double> values);
// Smallest divided by largest; NaN for an empty series.
double CalcMinMaxRatio(QVector<double> values);
