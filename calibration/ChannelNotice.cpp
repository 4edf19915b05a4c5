/*
 * Applies the notice rule. Follow picks a step from the named and own channels. Follower adds the
 * channel the user kept, which ChannelNow drops once the probe is on another.
 */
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

bool Touches(int written, int own)
{
    return own >= 0 && (written < 0 || written == own);
}

Step Follower::Next(int named, int own, bool work) const
{
    if (named >= 0 && named == m_kept)
        return Step::Keep;
    return Follow(named, own, work);
}

void Follower::ChannelNow(int channel)
{
    // An unknown channel (-1) leaves the kept choice standing.
    if (channel >= 0 && channel != m_kept)
        m_kept = -1;
}

void Follower::Forget()
{
    m_owed = false;
    m_kept = -1;
}
} // namespace ChannelNotice
