#include "ChannelRecord.h"

#include "ProbeState.h"

#include <QPointer>
#include <QTimer>

ChannelRecord* ChannelRecord::Instance()
{
    static ChannelRecord* record = new ChannelRecord();
    return record;
}

ChannelRecord::ChannelRecord()
    : m_device(ProbeState::Instance()->DeviceId())
{
    connect(ProbeState::Instance(), &ProbeState::deviceIdChanged, this, &ChannelRecord::DeviceIdNow);
}

void ChannelRecord::DeviceIdNow(const QString& id)
{
    // A probe that has not said who it is yet is no other probe.
    if (id.isEmpty() || id == m_device)
        return;
    const bool another = !m_device.isEmpty();
    m_device = id;
    if (another)
        for (Holding& h : m_holds)
            h = Holding();
}

bool ChannelRecord::WroteAfter(const LastWrites& writes, quint64 since, const QObject* except)
{
    for (auto it = writes.constBegin(); it != writes.constEnd(); ++it)
        if (it.value() > since && (except == nullptr || it.key() != except))
            return true;
    return false;
}

bool ChannelRecord::WrittenSince(int channel, quint64 since, const QObject* except) const
{
    if (since >= m_now)
        return false;
    if (WroteAfter(m_anyChannel, since, except))
        return true;
    if (channel < 0) {
        for (const LastWrites& writes : m_writes)
            if (WroteAfter(writes, since, except))
                return true;
        return false;
    }
    return Valid(channel) && WroteAfter(m_writes[channel], since, except);
}

ChannelRecord::Verdict ChannelRecord::VerdictOn(const Made& made, const QObject* except) const
{
    if (!Overtaken(made, except))
        return Verdict::Write;
    return made.UserMade() ? Verdict::Ask : Verdict::Refuse;
}

const ChannelRecord::Holding& ChannelRecord::Holds(int channel) const
{
    static const Holding none;
    return Valid(channel) ? m_holds[channel] : none;
}

bool ChannelRecord::MatrixBefore(int channel, MemoryCHInfo& held) const
{
    const Holding& h = Holds(channel);
    if (h.halfWritten) {
        if (h.beforeKnown)
            held = h.before;
        return h.beforeKnown;
    }
    if (h.known)
        held = h.contents;
    return h.known;
}

quint64 ChannelRecord::Written(int channel, Write how, const MemoryCHInfo* contents, QObject* writer)
{
    const quint64 at = ++m_now;
    if (!Valid(channel)) {
        // Any channel may have changed: nothing is known of any of them.
        m_anyChannel[writer] = at;
        for (Holding& h : m_holds)
            h = Holding();
        channel = -1;
    } else {
        m_writes[channel][writer] = at;
        Holding& h = m_holds[channel];
        if (how == Write::Whole) {
            h = Holding();
            h.known = contents != nullptr;
            if (contents) {
                h.contents = *contents;
                h.contents.channel = channel;
            }
        } else {
            // The first write stopped part-way keeps what the channel held
            // before it; a second one finds it half-written already.
            if (!h.halfWritten) {
                h.halfWritten = true;
                h.beforeKnown = h.known;
                h.before = h.contents;
            }
            h.known = false;
            h.contents = MemoryCHInfo();
        }
    }
    // Listeners hear of it from the event loop, never inside the writer's
    // own step; what they ask of the record is already true now.
    QPointer<QObject> who(writer);
    QTimer::singleShot(0, this, [this, channel, who, resets = m_resets] {
        if (resets == m_resets)
            emit written(channel, who.data());
    });
    return at;
}

bool ChannelRecord::Found(int channel, quint64 begun, const MemoryCHInfo& found)
{
    if (!Valid(channel) || WrittenSince(channel, begun))
        return false;
    Holding& h = m_holds[channel];
    h.known = true;
    h.contents = found;
    h.contents.channel = channel;
    return true;
}

void ChannelRecord::Reset()
{
    for (int c = 0; c < kChannels; ++c) {
        m_writes[c].clear();
        m_holds[c] = Holding();
    }
    m_anyChannel.clear();
    m_now = 0;
    ++m_resets;
    m_device = ProbeState::Instance()->DeviceId();
}
