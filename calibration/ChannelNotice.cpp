#include "ChannelNotice.h"

namespace ChannelNotice
{
Step Follow(int named, int own, bool work)
{
    if (named < 0)
        return Step::Learn;
    if (named == own)
        return Step::Keep;
    return work ? Step::Ask : Step::Read;
}
} // namespace ChannelNotice
