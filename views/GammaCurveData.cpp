/*
 * Plans a gamma scan as one record per selected colour and keeps each colour's measurements with
 * the series derived from them. Plan builds the records; AddMeasurement appends one measured level
 * at a time. Recompute must run after the additions before lvNorm, dx, dy and dz match lv.
 */
#include "GammaCurveData.h"

#include "ColourText.h"

#include <limits>

void GammaCurveData::AddMeasurement(int levelIndex, double Lv, double cx, double cy)
{
    // Appending to all four vectors together keeps them the same length.
    measuredIndex.append(levelIndex);
    lv.append(Lv);
    x.append(cx);
    y.append(cy);
}

void GammaCurveData::Recompute()
{
    const int n = lv.size();
    // Resized before the empty check, so a record without measurements ends with empty derived
    // series.
    lvNorm.resize(n);
    dx.resize(n);
    dy.resize(n);
    dz.resize(n);
    if (n == 0)
        return;
    double largest = lv[0];
    for (double v : lv)
        largest = qMax(largest, v);
    const double lastX = x[n - 1];
    const double lastY = y[n - 1];
    for (int i = 0; i < n; ++i) {
        // A largest luminance of 0 gives NaN throughout; lv {2, 4} gives {0.5, 1}.
        lvNorm[i] = largest != 0 ? lv[i] / largest : std::numeric_limits<double>::quiet_NaN();
        dx[i] = x[i] - lastX;
        dy[i] = y[i] - lastY;
        // For the last entry dx and dy are 0.
        dz[i] = 0.0 - (dx[i] + dy[i]); // no negative zero in the files
    }
}

QVector<double> GammaCurveData::MeasuredLevels() const
{
    QVector<double> keys;
    keys.reserve(measuredIndex.size());
    // An index outside the plan gives level 0.
    for (int index : measuredIndex)
        keys.append(index >= 0 && index < levels.size() ? levels[index] : 0.0);
    return keys;
}

int GammaCurveData::EntryOfLevel(int levelIndex) const
{
    // -1 when the level was not measured.
    return measuredIndex.indexOf(levelIndex);
}

QList<GammaCurveData> GammaCurveData::Plan(const GrayLevelSelection& selection)
{
    struct Colour {
        int bit;
        const char* name;
    };
    static const Colour order[] = {
        {GrayLevelSelection::Red, "Red"},
        {GrayLevelSelection::Green, "Green"},
        {GrayLevelSelection::Blue, "Blue"},
        {GrayLevelSelection::White, "White"},
    };
    QList<GammaCurveData> records;
    for (const Colour& c : order) {
        // The table fixes the order red, green, blue, white, whatever the bit values.
        if (!(selection.mask & c.bit))
            continue;
        GammaCurveData record;
        record.colorName = QString::fromLatin1(c.name);
        for (const QString& level : selection.levels) {
            record.patterns.append(ColourText::ForChannel(c.bit, level));
            record.levels.append(level.toDouble());
        }
        // A selection without levels gives no records.
        if (!record.patterns.isEmpty())
            records.append(record);
    }
    return records;
}
