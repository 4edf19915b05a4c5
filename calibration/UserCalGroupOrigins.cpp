#include "UserCalGroupOrigins.h"

#include "MemoryCHFormat.h"
#include "link/ChannelRecord.h"

#include <algorithm>

namespace
{
int Index(int group)
{
    return std::clamp(group, 1, UserCalGroupOrigins::Groups) - 1;
}
} // namespace

void UserCalGroupOrigins::Measured(int group, DisplayMode mode, const QString& channel)
{
    Origin& o = m_groups[Index(group)];
    o.known = true;
    o.mode = mode;
    o.channel = channel;
    o.through = channel.isEmpty() ? Through::NotKnown : Through::Channel;
    o.at = ChannelRecord::Instance()->Now();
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

int UserCalGroupOrigins::FirstThroughOtherChannel(unsigned count, const QString& channel) const
{
    for (unsigned g = 0; g < count && g < unsigned(Groups); ++g)
        if (m_groups[g].known
            && (m_groups[g].through == Through::NotKnown
                || (!m_groups[g].channel.isEmpty() && m_groups[g].channel != channel)))
            return int(g) + 1;
    return 0;
}

int UserCalGroupOrigins::FirstOvertaken(unsigned count, const QObject* except) const
{
    const ChannelRecord* record = ChannelRecord::Instance();
    for (unsigned g = 0; g < count && g < unsigned(Groups); ++g) {
        const Origin& o = m_groups[g];
        if (o.known && o.through != Through::Entered
            && record->WrittenSince(MemoryCHFormat::ChannelNumber(o.channel), o.at, except))
            return int(g) + 1;
    }
    return 0;
}

QString UserCalGroupOrigins::ModeName(DisplayMode mode)
{
    return mode == DisplayMode::XYZ ? QStringLiteral("XYZ") : QStringLiteral("xyLv");
}
