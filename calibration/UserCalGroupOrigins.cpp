/*
 * Records, for each of the five groups, whether it holds values, the display mode they were taken
 * in and, for measured groups, the channel record they went through. Measured and Entered set a
 * group's origin, and Clear and ClearAll forget it. The First… queries and Matrices read groups
 * 1..count in order. EnterOneGroup and LeaveOneGroup go in pairs: between the two calls, slot 1
 * holds group 4's origin, and leaving writes that slot back to group 4.
 */
#include "UserCalGroupOrigins.h"

#include <algorithm>

namespace
{
int Index(int group)
{
    // Group numbers outside 1..5 are clamped, not refused: 0 maps to slot 0 (group 1) and 7 maps
    // to slot 4 (group 5).
    return std::clamp(group, 1, UserCalGroupOrigins::Groups) - 1;
}
} // namespace

void UserCalGroupOrigins::Measured(int group, DisplayMode mode, const ChannelRecord::Through& through)
{
    Origin& o = m_groups[Index(group)];
    o.known = true;
    o.mode = mode;
    o.measured = true;
    o.through = through;
}

void UserCalGroupOrigins::Entered(int group, DisplayMode mode)
{
    Origin& o = m_groups[Index(group)];
    // Resetting first means a group typed over an earlier measurement does not keep its old
    // measured flag and channel.
    o = Origin();
    o.known = true;
    o.mode = mode;
}

void UserCalGroupOrigins::Clear(int group)
{
    m_groups[Index(group)] = Origin();
}

void UserCalGroupOrigins::ClearAll()
{
    std::fill(std::begin(m_groups), std::end(m_groups), Origin());
}

const UserCalGroupOrigins::Origin& UserCalGroupOrigins::Of(int group) const
{
    return m_groups[Index(group)];
}

void UserCalGroupOrigins::EnterOneGroup()
{
    m_savedGroup1 = m_groups[0];
    m_groups[0] = m_groups[3];
}

void UserCalGroupOrigins::LeaveOneGroup()
{
    m_groups[3] = m_groups[0];
    m_groups[0] = m_savedGroup1;
    m_savedGroup1 = Origin();
}

int UserCalGroupOrigins::FirstInOtherMode(unsigned count, DisplayMode mode) const
{
    for (unsigned g = 0; g < count && g < unsigned(Groups); ++g)
        if (m_groups[g].known && m_groups[g].mode != mode)
            return int(g) + 1;
    return 0;
}

int UserCalGroupOrigins::FirstThroughOtherChannel(unsigned count, int channel) const
{
    for (unsigned g = 0; g < count && g < unsigned(Groups); ++g) {
        const Origin& o = m_groups[g];
        // A channel below 0 counts as unknown, so such a group is reported even when `channel` is
        // itself negative.
        if (o.known && o.measured && (o.through.channel < 0 || o.through.channel != channel))
            return int(g) + 1;
    }
    return 0;
}

QList<GroupMatrices::Group> UserCalGroupOrigins::Matrices(unsigned count) const
{
    QList<GroupMatrices::Group> groups;
    for (unsigned g = 0; g < count && g < unsigned(Groups); ++g)
        groups << GroupMatrices::Group{m_groups[g].known && m_groups[g].measured, m_groups[g].through};
    return groups;
}

QString UserCalGroupOrigins::ModeName(DisplayMode mode)
{
    return mode == DisplayMode::XYZ ? QStringLiteral("XYZ") : QStringLiteral("xyLv");
}
