#pragma once

#include "widgets/ResultTableSnapshot.h"

#include <QString>

// The grey scan's CSV file: a header line " ," followed by every column
// header and a comma, then one line per numbered row (up to the first row
// without a number): the row number, the RGB to Lv cells, the six derived
// values recomputed from the row's own X, Y, Z, x, y, then Δt, date and
// time. Commas inside cells become blanks; every value ends with ",".
class GreyScanCsv
{
public:
    static QString Text(const ResultTableSnapshot& table);
};
