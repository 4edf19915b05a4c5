/*
 * Returns a function of time in seconds: dc plus each tone's amplitude times cos(2π·frequency·t +
 * phase).
 */
#include "FlickerLight.h"

#include <cmath>

std::function<double(double)> FlickerLight(double dc, const QList<FlickerTone>& tones)
{
    return [dc, tones](double t) {
        double value = dc;
        for (const FlickerTone& tone : tones)
            value += tone.amplitude * std::cos(2.0 * M_PI * tone.frequency * t + tone.phase);
        return value;
    };
}
