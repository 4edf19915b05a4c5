#pragma once

#include <QString>

#include <functional>

// A number text made to fit a box: the box never hides leading digits; it
// gives up decimals first (rounding), and a number too long even without
// decimals goes into exponent form with fewer digits. A text that fits, or
// that is no plain decimal number ("--", "nan", "1e400"), stays as it is;
// a unit after the number ("12.5%") stays with it.
namespace NumberFit
{
QString Fit(const QString& text, const std::function<bool(const QString&)>& fits);
} // namespace NumberFit
