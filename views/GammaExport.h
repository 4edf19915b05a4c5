#pragma once

#include "GammaCurveData.h"
#include "widgets/ResultTableSnapshot.h"

#include <QList>
#include <QString>

// The gamma tab's CSV file. First block: "Date,<date>", a header "Tone",
// the colour names and their Δx, Δy, Δz groups, then one line per planned
// level of the first colour with every colour's normalised luminance and
// chromaticity differences (an empty field where a colour has no value for
// that level; a value within 1e-12 of zero is written 0). After an empty
// line, one section per colour: its name, the table header, and its result
// rows with the six derived values recomputed from each row's X, Y, Z, x, y.
// Lines end in a single line feed.
class GammaExport
{
public:
    // `records` with their derived series up to date (Recompute).
    // `rowColours` names, per table row, the colour the row was measured for
    // (empty for separator and empty rows, which are left out): a section
    // starts wherever the colour changes, whatever rows were deleted.
    static QString Text(const QList<GammaCurveData>& records, const ResultTableSnapshot& table,
        const QStringList& rowColours, const QString& date);

    // The header line's difference group of a colour name ("R_Δx,R_Δy,R_Δz").
    static QString DifferenceGroup(const QString& colourName);
};
