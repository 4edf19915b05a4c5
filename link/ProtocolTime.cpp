/*
 * Keeps one process-wide time factor and scales millisecond waits by it.
 */
#include "ProtocolTime.h"

#include <QtGlobal>

namespace
{
double g_scale = 1.0;
} // namespace

void ProtocolTime::SetScale(double factor)
{
    g_scale = factor > 0.0 ? factor : 1.0;
}

double ProtocolTime::Scale()
{
    return g_scale;
}

int ProtocolTime::Scaled(int ms)
{
    const double scale = g_scale;
    if (scale == 1.0 || ms <= 0)
        return ms;
    // At factor 0.01, 20 ms rounds to 0, then becomes 1.
    return qMax(1, qRound(ms * scale));
}
