#pragma once

#include "GrayLevelSelection.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVector>

// One colour of a gamma scan: the planned levels with their colour texts,
// what was measured so far, and the series the curves and the export draw.
struct GammaCurveData {
    QString colorName; // "Red", "Green", "Blue" or "White"
    QStringList patterns; // colour text of each planned level
    QVector<double> levels; // planned levels, same length as patterns
    QVector<double> lv; // measured luminance, one entry per measured level
    QVector<double> x;
    QVector<double> y;
    // Index into `levels` of each measured entry: a level whose reply could
    // not be read has no entry, so the measured entries are not always the
    // first ones of the plan.
    QVector<int> measuredIndex;
    // Derived by Recompute(), indexed like lv: luminance over the largest
    // luminance, and x, y, z relative to the last measured level.
    QVector<double> lvNorm;
    QVector<double> dx;
    QVector<double> dy;
    QVector<double> dz;

    // Adds one measured level (index into `levels`).
    void AddMeasurement(int levelIndex, double Lv, double cx, double cy);
    void Recompute();
    int MeasuredCount() const { return lv.size(); }
    // The levels of the measured entries, in measuring order.
    QVector<double> MeasuredLevels() const;
    // The measured entry of a planned level, or -1.
    int EntryOfLevel(int levelIndex) const;

    // The records of a scan, in the order red, green, blue, white, for the
    // colours of the mask; each level text v gives "v,0,0", "0,v,0",
    // "0,0,v" or "v,v,v".
    static QList<GammaCurveData> Plan(const GrayLevelSelection& selection);
};
