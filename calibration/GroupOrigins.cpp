/*
 * Keeps one Origin per group, set when a group is measured, measured raw or typed, and read back
 * to refuse a fit or a download. Group numbers are clamped into 1..5 before indexing, so an
 * out-of-range number touches group 1 or group 5. EnterOneGroup and LeaveOneGroup go in pairs. The
 * first parks group 1's origin and shows group 4's in its place. The second writes what was set
 * meanwhile back to group 4 and restores group 1.
 */
#include "GroupOrigins.h"

#include <QCoreApplication>

#include <algorithm>

namespace
{
int Index(int group)
{
    return std::clamp(group, 1, GroupOrigins::Groups) - 1;
}
} // namespace

void GroupOrigins::Measured(int group, DisplayMode mode, const ChannelRecord::Through& through)
{
    m_groups[Index(group)] = Origin{Kind::Through, mode, through};
}

void GroupOrigins::MeasuredRaw(int group, DisplayMode mode)
{
    m_groups[Index(group)] = Origin{Kind::Raw, mode, {}};
}

void GroupOrigins::Entered(int group, DisplayMode mode)
{
    m_groups[Index(group)] = Origin{Kind::Entered, mode, {}};
}

void GroupOrigins::Clear(int group)
{
    m_groups[Index(group)] = Origin();
}

void GroupOrigins::ClearAll()
{
    std::fill(std::begin(m_groups), std::end(m_groups), Origin());
}

void GroupOrigins::ClearEvery()
{
    ClearAll();
    m_savedGroup1 = Origin();
}

const GroupOrigins::Origin& GroupOrigins::Of(int group) const
{
    return m_groups[Index(group)];
}

void GroupOrigins::EnterOneGroup()
{
    m_savedGroup1 = m_groups[0];
    m_groups[0] = m_groups[3];
}

void GroupOrigins::LeaveOneGroup()
{
    // Whatever was set while one group was shown belongs to group 4, so it goes back there before
    // group 1 is restored.
    m_groups[3] = m_groups[0];
    m_groups[0] = m_savedGroup1;
    m_savedGroup1 = Origin();
}

int GroupOrigins::FirstInOtherMode(unsigned count, DisplayMode mode) const
{
    for (unsigned g = 0; g < count && g < unsigned(Groups); ++g)
        if (m_groups[g].kind != Kind::None && m_groups[g].mode != mode)
            return int(g) + 1;
    return 0;
}

int GroupOrigins::FirstThroughOtherChannel(unsigned count, int channel) const
{
    for (unsigned g = 0; g < count && g < unsigned(Groups); ++g) {
        const Origin& o = m_groups[g];
        // A channel below 0 means the probe's channel was not known when measured, and always
        // counts as another channel. Raw and Entered groups are never reported.
        if (o.kind == Kind::Through && (o.through.channel < 0 || o.through.channel != channel))
            return int(g) + 1;
    }
    return 0;
}

QList<GroupMatrices::Group> GroupOrigins::Matrices(unsigned count) const
{
    QList<GroupMatrices::Group> groups;
    for (unsigned g = 0; g < count && g < unsigned(Groups); ++g)
        groups << GroupMatrices::Group{m_groups[g].kind, m_groups[g].through};
    return groups;
}

QString GroupOrigins::Refusal(unsigned count, DisplayMode mode, GroupMatrices::Fit fit) const
{
    // The mode check runs first, so a mode mismatch hides any refusal by kind, and only the first
    // such group is named.
    if (const int group = FirstInOtherMode(count, mode))
        return QCoreApplication::translate(
            "GroupOrigins", "Group %1 was measured in %2: measure it again in %3")
            .arg(group)
            .arg(ModeName(m_groups[group - 1].mode), ModeName(mode));
    // Only Suited is used, so the groups' matrices are not compared here.
    return GroupMatrices::Refusal(GroupMatrices::Suited(Matrices(count), fit));
}

QString GroupOrigins::ModeName(DisplayMode mode)
{
    return mode == DisplayMode::XYZ ? QStringLiteral("XYZ") : QStringLiteral("xyLv");
}
