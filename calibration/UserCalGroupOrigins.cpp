#include "UserCalGroupOrigins.h"

#include <algorithm>
#include <cmath>

namespace
{
int Index(int group)
{
    return std::clamp(group, 1, UserCalGroupOrigins::Groups) - 1;
}

// The same matrix as the probe keeps it (single precision, answered with
// seven digits or so).
bool Same(const ChannelRecord::Matrix& a, const ChannelRecord::Matrix& b)
{
    for (int i = 0; i < 9; ++i) {
        const double scale = std::max({std::fabs(a[i]), std::fabs(b[i]), 0.01});
        if (std::fabs(a[i] - b[i]) > 1e-5 * scale)
            return false;
    }
    return true;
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
        if (o.known && o.measured && (o.through.channel < 0 || o.through.channel != channel))
            return int(g) + 1;
    }
    return 0;
}

QList<GroupMatrices::Group> UserCalGroupOrigins::Matrices(
    unsigned count, const std::optional<ChannelRecord::Matrix>& current) const
{
    QList<ChannelRecord::Matrix> seen;
    if (current)
        seen << *current;
    QList<GroupMatrices::Group> groups;
    for (unsigned g = 0; g < count && g < unsigned(Groups); ++g) {
        GroupMatrices::Group group{m_groups[g].known && m_groups[g].measured, m_groups[g].through};
        std::optional<ChannelRecord::Matrix>& matrix = group.through.matrix;
        if (group.measured && matrix) {
            const auto same = std::find_if(seen.cbegin(), seen.cend(),
                [&matrix](const ChannelRecord::Matrix& m) { return Same(m, *matrix); });
            if (same != seen.cend())
                matrix = *same;
            else
                seen << *matrix;
        }
        groups << group;
    }
    return groups;
}

QString UserCalGroupOrigins::ModeName(DisplayMode mode)
{
    return mode == DisplayMode::XYZ ? QStringLiteral("XYZ") : QStringLiteral("xyLv");
}
