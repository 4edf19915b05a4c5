#pragma once

#include <QString>

// One reading of a colour group: the reply to "MES" is an 8-character header
// and three ";"-separated values (x, y, Lv or X, Y, Z).
namespace FactoryMeasureReply
{
// False when the values part does not split into exactly three. In the xyLv
// mode an x or y without a point is a chromaticity in ten-thousandths
// ("3127" is 0.3127); the third value is taken as it is.
bool Parse(const QString& reply, bool xyLvMode, double out[3]);

// How a measured edit shows an averaged value: 6 significant digits.
QString ValueText(double value);
} // namespace FactoryMeasureReply
