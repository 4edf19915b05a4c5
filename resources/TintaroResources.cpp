/*
 * Registers the linked resource bundle once; the static flag makes later calls do nothing.
 */
#include "TintaroResources.h"

#include <QtGlobal>

static void initTintaroQrc()
{
    Q_INIT_RESOURCE(tintaro);
}

namespace Tintaro
{
void InitResources()
{
    static bool done = false;
    if (!done) {
        initTintaroQrc();
        done = true;
    }
}
} // namespace Tintaro
