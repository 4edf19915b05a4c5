#pragma once

namespace LocusTables
{

// 360 nm to 830 nm at 1 nm.
constexpr int kLocusSize = 471;

extern const double kLocusX[kLocusSize];
extern const double kLocusY[kLocusSize];

} // namespace LocusTables
