#pragma once

#include "MemoryCHInfo.h"

#include <QString>

// Reads the probe's all-channels dump (the reply to "CMR,13").
//
// Layout: "OK00," then one line per channel separated by LF (one trailing
// LF is ignored). Each line has seven ';' fields, each starting with a label
// of fixed length that is skipped: channel (3), the nine matrix registers
// 0..8 separated by ',' (7), name (5), date (5), white x (2), white y (2),
// white Lv (3). A white value containing "nan" reads as 0, any text that is
// not a number as 0.
class MemoryDumpParser
{
public:
    // Fewer lines than this and the dump is refused.
    static constexpr int MinimumLines = 100;

    // Fills `channels` from `reply` (status code included). Line i goes to
    // key i; the map is not cleared, so keys beyond the dump keep their
    // records. A short line fills the fields it has and leaves the rest of
    // its record alone. Returns false, leaving the map untouched, when the
    // dump has fewer than MinimumLines lines.
    static bool Parse(const QString& reply, MemoryCHMap& channels);

    // One dump line into `record`.
    static void ParseLine(const QString& line, MemoryCHInfo& record);
};
