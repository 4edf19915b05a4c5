#pragma once

// What a calibration page does with another window's notice that the probe's
// memory channel was selected. The page's values (its measured groups, its
// fit, its coefficients) belong to the channel it read; the notice names the
// channel now selected, as the record of the probe's state learned it from
// the command. One rule for every page:
// - the channel the page's values belong to: nothing changes and nothing is
//   asked (the values are still that channel's);
// - another channel: read it; when the page holds work a read would clear,
//   only once the user agrees;
// - a channel nobody knows (the command went out without its answer, or the
//   port closed since): no change is assumed. The page learns the channel
//   from the probe first (its channel query, as background work) and then
//   decides by the rule above.
namespace ChannelNotice
{
enum class Step {
    Keep, // the page's own channel: nothing is read, nothing asked
    Read, // another channel, nothing to lose: read it
    Ask, // another channel, and a read would clear the page's work: ask first
    Learn, // not known: ask the probe which channel it is on, then decide
};

// Whether another window's notice that it wrote into the channel `written`
// (-1: which one is not known, so any channel may have changed) concerns
// what a page holds of the channel `own` (-1: nothing).
bool Touches(int written, int own);

// `named`: the channel the notice selected (the record's), -1 when unknown.
// `own`: the channel the page's values belong to, -1 when none.
// `work`: the page holds what a read of another channel would clear.
Step Follow(int named, int own, bool work);

// Where a page stands with other windows' notices: whether one is owed (it
// came while the page could not follow it yet), and the channel the user
// chose to keep the page's work against. The answer holds while the probe
// stays on that channel: a notice that names it again (another window's OK
// with nothing changed) asks nothing. Once the probe is known to be on any
// other channel, the next notice of that one asks again.
class Follower
{
public:
    // Another window's notice came.
    void Came() { m_owed = true; }
    bool Owed() const { return m_owed; }
    // What to do with the notice owed now (Follow, with the kept channel
    // counted as the page's own).
    Step Next(int named, int own, bool work) const;
    // The notice owed has been taken up.
    void Followed() { m_owed = false; }
    // The user kept the page's work against `channel`.
    void Kept(int channel) { m_kept = channel; }
    // The record of the probe's state learned its channel (-1: unknown; a
    // channel command on its way is no change).
    void ChannelNow(int channel);
    // The port closed: whatever opens next is taken up afresh.
    void Forget();

private:
    bool m_owed = false;
    int m_kept = -1; // -1: none
};
} // namespace ChannelNotice
