#pragma once

#include "link/MeasureReply.h"

#include <QString>

// Whether a colour record read in a display mode can be what the probe
// measured in that mode. In the x, y, Lv mode the first two fields are a
// chromaticity, within 0..1: a probe left in another mode (X, Y, Z after a
// mode command it took too long to accept) gives numbers no chromaticity
// has, and reading them as x, y, Lv would store nonsense.
class ModeReading
{
public:
    static bool Fits(const BrightResult& record, const QString& mode);
};
