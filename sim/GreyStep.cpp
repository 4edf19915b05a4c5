/*
 * Holds fromLv, ramps linearly over riseSeconds, then holds toLv; a rise of zero or less steps at
 * once.
 */
#include "GreyStep.h"

std::function<double(double)> GreyStep(double fromLv, double toLv, double stepAt, double riseSeconds)
{
    return [=](double t) {
        if (t < stepAt)
            return fromLv;
        if (riseSeconds <= 0 || t >= stepAt + riseSeconds)
            return toLv;
        return fromLv + (toLv - fromLv) * (t - stepAt) / riseSeconds;
    };
}
