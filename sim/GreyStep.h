#pragma once

#include <functional>

// The light of a display that switches grey level: `fromLv` until
// `stepAt` seconds, then a linear change to `toLv` over `riseSeconds`; what
// ProbeModel::lightWaveform takes. A step at frame F of a 60 Hz display lies
// at F / 60.0 s.
std::function<double(double)> GreyStep(double fromLv, double toLv, double stepAt, double riseSeconds);
