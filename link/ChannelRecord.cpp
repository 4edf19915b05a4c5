#include "ChannelRecord.h"

#include "ProbeState.h"

#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <cmath>

ChannelRecord* ChannelRecord::Instance()
{
    static ChannelRecord* record = new ChannelRecord();
    return record;
}

ChannelRecord::ChannelRecord()
    : m_device(ProbeState::Instance()->DeviceId())
{
    ProbeState* probe = ProbeState::Instance();
    connect(probe, &ProbeState::deviceIdChanged, this, &ChannelRecord::DeviceIdNow);
    // While the port was closed anybody may have written the probe's memory
    // (another program, the probe's own keys), or another probe is on it.
    connect(probe, &ProbeState::connectionOpened, this, [this] { Changed(-1, Cause::Reopened); });
}

bool ChannelRecord::SameCoefficient(double a, double b)
{
    if (a == b)
        return true;
    if (!std::isfinite(a) || !std::isfinite(b))
        return false;
    const double scale = std::max({std::fabs(a), std::fabs(b), 0.01});
    return std::fabs(a - b) <= 1e-5 * scale;
}

bool ChannelRecord::SameMatrix(const Matrix& a, const Matrix& b)
{
    for (int i = 0; i < 9; ++i) {
        if (!SameCoefficient(a[i], b[i]))
            return false;
    }
    return true;
}

ChannelRecord::Matrix ChannelRecord::MatrixIn(const MemoryCHInfo& info)
{
    Matrix m{};
    for (int reg = 0; reg < 9; ++reg)
        m[reg] = info.matrix[MemoryCHInfo::MatrixIndexOfRegister(reg)];
    return m;
}

void ChannelRecord::DeviceIdNow(const QString& id)
{
    // A probe that has not said who it is yet is no other probe.
    if (id.isEmpty() || id == m_device)
        return;
    const bool another = !m_device.isEmpty();
    m_device = id;
    if (another)
        Changed(-1, Cause::OtherProbe);
}

void ChannelRecord::Latest(const LastWrites& writes, quint64 since, const QObject* except, LastWrite& latest)
{
    for (auto it = writes.constBegin(); it != writes.constEnd(); ++it) {
        if (it.value().at > since && it.value().at > latest.at && (except == nullptr || it.key() != except))
            latest = it.value();
    }
}

ChannelRecord::Cause ChannelRecord::ChangedSince(int channel, quint64 since, const QObject* except) const
{
    if (since >= m_now)
        return Cause::None;
    LastWrite latest;
    Latest(m_anyChannel, since, except, latest);
    if (channel < 0) {
        for (const LastWrites& writes : m_writes)
            Latest(writes, since, except, latest);
    } else if (Valid(channel)) {
        Latest(m_writes[channel], since, except, latest);
    }
    return latest.cause;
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

ChannelRecord::Through ChannelRecord::ReadingsBegin(int channel) const
{
    Through through;
    through.channel = Valid(channel) ? channel : -1;
    through.at = m_now;
    through.matrix = MatrixOf(through.channel);
    return through;
}

ChannelRecord::Through ChannelRecord::ReadingsEnded(const Through& begun) const
{
    Through ended = begun;
    if (ended.channel < 0 || ChangedAfter(ended.channel, ended.at))
        ended.matrix.reset();
    return ended;
}

quint64 ChannelRecord::Record(int channel, QObject* writer, Cause cause)
{
    const quint64 at = ++m_now;
    if (Valid(channel))
        m_writes[channel][writer] = LastWrite{at, cause};
    else
        m_anyChannel[writer] = LastWrite{at, cause};
    // Listeners hear of it from the event loop, never inside the writer's
    // own step; what they ask of the record is already true now.
    QPointer<QObject> who(writer);
    const int told = Valid(channel) ? channel : -1;
    QTimer::singleShot(0, this, [this, told, who, resets = m_resets] {
        if (resets == m_resets)
            emit written(told, who.data());
    });
    return at;
}

quint64 ChannelRecord::Written(int channel, Write how, const Matrix* matrix, QObject* writer)
{
    if (!Valid(channel)) {
        // Any channel may have changed: no matrix is known. A channel left
        // half-written stays so: nobody knows whether this write rewrote it.
        for (Holding& h : m_holds)
            h.matrix.reset();
    } else {
        Holding& h = m_holds[channel];
        if (matrix) {
            // The matrix was written whole, whatever became of the rest.
            h.matrix = *matrix;
            h.halfWritten = false;
        } else {
            // The matrix registers go first in every write: one that stopped
            // without them whole stopped inside the matrix.
            h.matrix.reset();
            h.halfWritten = how != Write::Whole;
        }
    }
    return Record(channel, writer, Cause::Window);
}

quint64 ChannelRecord::Changed(int channel, Cause cause)
{
    if (!Valid(channel)) {
        for (Holding& h : m_holds)
            h.matrix.reset();
    } else {
        m_holds[channel].matrix.reset();
    }
    // A confirmed erase leaves nothing half-written; another probe's
    // channels are none of what was known. Anything else may have left a
    // half-written channel as it was: it stays so.
    if (cause == Cause::Erase || cause == Cause::OtherProbe) {
        for (int c = 0; c < kChannels; ++c) {
            if (!Valid(channel) || c == channel)
                m_holds[c].halfWritten = false;
        }
    }
    return Record(channel, nullptr, cause);
}

bool ChannelRecord::Found(int channel, quint64 begun, const Matrix& matrix)
{
    if (!Valid(channel) || ChangedAfter(channel, begun))
        return false;
    m_holds[channel].matrix = matrix;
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
