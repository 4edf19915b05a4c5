#pragma once

#include <QString>

// How the factory calibration shows a measured group's values.
namespace FactoryMeasureReply
{
// How a measured edit shows an averaged value: 6 significant digits.
QString ValueText(double value);
} // namespace FactoryMeasureReply
