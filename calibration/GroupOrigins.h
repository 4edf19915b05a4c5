#pragma once

#include "GroupMatrices.h"
#include "link/ChannelRecord.h"
#include "link/DisplayMode.h"

#include <QList>
#include <QString>

// Where the measured values of a calibration page's five groups came from:
// the display mode they were measured (or typed) in, and what the readings
// went through (GroupMatrices::Kind): raw readings through no matrix,
// ordinary readings through the memory channel the probe was on and its
// matrix as the record of the channels knew it then (ChannelRecord::Through),
// or values typed or imported. A group measured in xyLv holds x, y, Lv
// whatever the page shows later; a fit takes only groups of its mode and of
// the kind it can take, composes with the matrix the measured groups went
// through (GroupMatrices), and a download goes only into the channel they
// were measured through.
class GroupOrigins
{
public:
    static constexpr int Groups = 5;
    using Kind = GroupMatrices::Kind;

    struct Origin {
        Kind kind = Kind::None;
        DisplayMode mode = DisplayMode::XyLv;
        ChannelRecord::Through through; // Kind::Through only
    };

    // Group `group` (1..5) was measured in `mode`, its readings through
    // `through` (ChannelRecord::ReadingsEnded).
    void Measured(int group, DisplayMode mode, const ChannelRecord::Through& through);
    // Raw readings (through no matrix) in `mode`.
    void MeasuredRaw(int group, DisplayMode mode);
    // Values typed or imported in `mode`: no channel is known.
    void Entered(int group, DisplayMode mode);
    void Clear(int group);
    void ClearAll();
    // ClearAll(), and group 1's own too while the page shows one group.
    void ClearEvery();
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
    // none. Typed values count as any channel's, raw readings as none's.
    int FirstThroughOtherChannel(unsigned count, int channel) const;
    // Groups 1..`count` as GroupMatrices takes them.
    QList<GroupMatrices::Group> Matrices(unsigned count) const;

    // What refuses a fit of the kind `fit` in `mode` of groups 1..`count`,
    // in the language of the moment: the first group of another mode, else
    // the groups whose readings the fit cannot take (GroupMatrices::Suited).
    // Empty when nothing does.
    QString Refusal(unsigned count, DisplayMode mode, GroupMatrices::Fit fit) const;

    // "XYZ" or "xyLv", as the pages' mode boxes name the modes.
    static QString ModeName(DisplayMode mode);

private:
    Origin m_groups[Groups];
    Origin m_savedGroup1; // group 1's own while the page shows one group
};
