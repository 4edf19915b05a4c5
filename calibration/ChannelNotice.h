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

// `named`: the channel the notice selected (the record's), -1 when unknown.
// `own`: the channel the page's values belong to, -1 when none.
// `work`: the page holds what a read of another channel would clear.
Step Follow(int named, int own, bool work);
} // namespace ChannelNotice
