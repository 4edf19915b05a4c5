#pragma once

#include "GroupMatrices.h"
#include "link/ChannelRecord.h"
#include "link/DisplayMode.h"

#include <QList>
#include <QString>

#include <optional>

// Where the measured values of the user calibration's five groups came from:
// the display mode they were measured (or typed) in, and what the readings
// went through: the memory channel the probe was on and its matrix as the
// record of the channels knew it then (ChannelRecord::Through). A group
// measured in xyLv holds x, y, Lv whatever the page shows later; a fit
// composes with the matrix the measured groups went through (GroupMatrices),
// and downloads only into the channel they were measured through.
class UserCalGroupOrigins
{
public:
    static constexpr int Groups = 5;

    struct Origin {
        bool known = false; // nothing is known of a group that holds no values of the page's
        DisplayMode mode = DisplayMode::XyLv;
        // Measured by the page through `through`; values typed or imported
        // went through no channel the page knows of.
        bool measured = false;
        ChannelRecord::Through through;
    };

    // Group `group` (1..5) was measured in `mode`, its readings through
    // `through` (ChannelRecord::ReadingsEnded).
    void Measured(int group, DisplayMode mode, const ChannelRecord::Through& through);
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
    // `channel`, or while the probe's channel was not known; 0 when there is
    // none. Typed values count as any channel's.
    int FirstThroughOtherChannel(unsigned count, int channel) const;
    // Groups 1..`count` as GroupMatrices takes them.
    QList<GroupMatrices::Group> Matrices(unsigned count) const;

    // "XYZ" or "xyLv", as the page's mode box names the modes.
    static QString ModeName(DisplayMode mode);

private:
    Origin m_groups[Groups];
    Origin m_savedGroup1; // group 1's own while the page shows one group
};
