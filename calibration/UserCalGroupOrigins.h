#pragma once

#include "link/DisplayMode.h"

#include <QString>
#include <QtGlobal>

class QObject;

// Where the measured values of the user calibration's five groups came from:
// the display mode they were measured (or typed) in, and the memory channel
// the probe measured them through. A group measured in xyLv holds x, y, Lv
// whatever the page shows later, and one measured through another channel
// than the one a matrix is composed with was corrected by another matrix: a
// fit may use neither. Nor one measured through a channel that another
// window wrote into since: what corrected it may be gone (the record of the
// channels, ChannelRecord, tells).
class UserCalGroupOrigins
{
public:
    static constexpr int Groups = 5;

    // What corrected a group's values.
    enum class Through {
        Entered, // typed or imported: no channel is known, they count as any channel's
        Channel, // the matrix of `channel` when they were measured
        // Nobody knew the probe's channel: no channel a matrix can be
        // composed with.
        NotKnown,
    };

    struct Origin {
        bool known = false; // nothing is known of a group that holds no values of the page's
        DisplayMode mode = DisplayMode::XyLv;
        QString channel; // "MCH05"; empty when the values were typed or imported
        Through through = Through::Entered;
        quint64 at = 0; // measured: the record's last write then (ChannelRecord::Now)
    };

    // Group `group` (1..5) was measured in `mode` through `channel` (empty:
    // the probe's channel was not known), after the record's last write.
    void Measured(int group, DisplayMode mode, const QString& channel);
    // Values typed or imported in `mode`: no channel is known.
    void Entered(int group, DisplayMode mode);
    void Clear(int group);
    void ClearAll();
    const Origin& Of(int group) const;

    // The page shows one group: the white group (4) stands in group 1's place
    // until the page leaves that view, which puts both back.
    void EnterOneGroup();
    void LeaveOneGroup();

    // The first of groups 1..`count` with known values of another mode than
    // `mode`; 0 when there is none.
    int FirstInOtherMode(unsigned count, DisplayMode mode) const;
    // The first of groups 1..`count` measured through another channel than
    // `channel`, or through one not known; 0 when there is none. Typed values
    // count as any channel's.
    int FirstThroughOtherChannel(unsigned count, const QString& channel) const;
    // The first of groups 1..`count` measured through a channel that a
    // window other than `except` wrote into since (any channel, for one
    // measured while the channel was not known); 0 when there is none.
    int FirstOvertaken(unsigned count, const QObject* except) const;

    // "XYZ" or "xyLv", as the page's mode box names the modes.
    static QString ModeName(DisplayMode mode);

private:
    Origin m_groups[Groups];
    Origin m_savedGroup1; // group 1's own while the page shows one group
};
