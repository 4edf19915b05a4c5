/*
 * Accepts every record outside the x, y, Lv mode; inside it, the x and y texts must both parse to
 * finite numbers from 0 to 1.
 */
#include "ModeReading.h"

#include <cmath>

namespace
{
bool Chromaticity(const QString& text)
{
    bool ok = false;
    const double value = text.toDouble(&ok);
    return ok && std::isfinite(value) && value >= 0 && value <= 1;
}
} // namespace

bool ModeReading::Fits(const BrightResult& record, const QString& mode)
{
    if (mode != MeasureReply::ModeXyLv)
        return true;
    return Chromaticity(record.x) && Chromaticity(record.y);
}
