#include "ProbeState.h"

#include "PortKeeper.h"
#include "ProbeReply.h"

namespace
{

// The command's mnemonic and argument: "MDS,7\r" gives "MDS" and "7".
void Split(const QString& command, QString& mnemonic, QString& argument)
{
    QString text = command.trimmed();
    const int comma = text.indexOf(QLatin1Char(','));
    mnemonic = comma < 0 ? text : text.left(comma);
    argument = comma < 0 ? QString() : text.mid(comma + 1);
}

constexpr int kLastChannel = 99;

// A channel number as the record keeps it: two digits.
QString ChannelCode(int channel)
{
    return QStringLiteral("%1").arg(channel, 2, 10, QLatin1Char('0'));
}

// The channel an "MCH," argument selects; empty when it names none.
QString ChannelOfArgument(const QString& argument)
{
    bool ok = false;
    const int channel = argument.toInt(&ok, 10);
    return ok && channel >= 0 && channel <= kLastChannel ? ChannelCode(channel) : QString();
}

} // namespace

ProbeState* ProbeState::Instance()
{
    static ProbeState* state = new ProbeState();
    return state;
}

void ProbeState::Learn(const QString& command, Outcome outcome, const QString& reply)
{
    m_lastOutcome = outcome;
    if (outcome == Outcome::NotSent)
        return;
    QString mnemonic;
    QString argument;
    Split(command, mnemonic, argument);
    const bool confirmed = outcome == Outcome::Answered && reply.contains(QLatin1String("OK00"));
    if (mnemonic == QLatin1String("MDS")) {
        SetMode(confirmed ? argument : QString());
    } else if (mnemonic == QLatin1String("MCH")) {
        SetChannel(confirmed ? ChannelOfArgument(argument) : QString());
    } else if (mnemonic == QLatin1String("STR") && argument == QLatin1String("3")
        && outcome == Outcome::Answered) {
        // The channel query's answer names the channel the probe is on.
        int channel = 0;
        if (ProbeReply::StatusIndex(reply, kLastChannel, channel))
            SetChannel(ChannelCode(channel));
    } else if (mnemonic == QLatin1String("RPR") && confirmed) {
        QString id;
        if (ProbeReply::DeviceId(reply, id))
            SetDeviceId(id);
    }
    // Any answer, a refusal too, ends a silence: told once.
    if (outcome == Outcome::NoAnswer) {
        m_silent = true;
    } else if (m_silent) {
        m_silent = false;
        emit answersAgain();
    }
}

void ProbeState::Sending(const QString& command)
{
    QString mnemonic;
    QString argument;
    Split(command, mnemonic, argument);
    if (mnemonic == QLatin1String("MDS"))
        SetMode(QString());
    else if (mnemonic == QLatin1String("MCH"))
        SetChannel(QString());
}

int ProbeState::ChannelNumber() const
{
    return m_channel.isEmpty() ? -1 : m_channel.toInt();
}

void ProbeState::SetMode(const QString& code)
{
    ++m_modeEpoch;
    if (m_mode == code)
        return;
    m_mode = code;
    emit modeChanged(m_mode);
}

void ProbeState::SetChannel(const QString& channel)
{
    if (m_channel == channel)
        return;
    m_channel = channel;
    emit channelChanged(m_channel);
}

void ProbeState::SetDeviceId(const QString& id)
{
    if (m_deviceId == id)
        return;
    m_deviceId = id;
    emit deviceIdChanged(m_deviceId);
}

void ProbeState::PortClosing(const QString& device, qint64 owedMs)
{
    if (owedMs > 0) {
        m_owedDevice = device;
        m_owedMs = owedMs;
        m_owedClock.start();
    } else if (device == m_owedDevice) {
        m_owedDevice.clear();
        m_owedClock.invalidate();
    }
    // A continuous run closes the port and opens the same device again when
    // it ends; its worker only measures, so the channel stays known across
    // it. Any other close forgets it.
    m_channelThroughRun = PortKeeper::RunActive() ? device : QString();
    // What comes on the next connection is told of its own silences.
    m_silent = false;
    SetMode(QString());
    if (m_channelThroughRun.isEmpty())
        SetChannel(QString());
    SetDeviceId(QString());
}

qint64 ProbeState::PortOpened(const QString& device)
{
    // Only the run that closed the port, opening the same device again,
    // finds the channel it was on.
    const bool sameRun
        = !m_channelThroughRun.isEmpty() && PortKeeper::RunActive() && device == m_channelThroughRun;
    if (!m_channelThroughRun.isEmpty() && !sameRun)
        SetChannel(QString());
    m_channelThroughRun.clear();
    if (!sameRun)
        emit connectionOpened();
    if (!m_owedClock.isValid() || device != m_owedDevice)
        return 0;
    const qint64 left = m_owedMs - m_owedClock.elapsed();
    m_owedDevice.clear();
    m_owedClock.invalidate();
    return qMax<qint64>(0, left);
}

void ProbeState::Reset()
{
    m_lastOutcome = Outcome::NotSent;
    m_silent = false;
    m_channelThroughRun.clear();
    m_owedDevice.clear();
    m_owedClock.invalidate();
    m_owedMs = 0;
    SetMode(QString());
    SetChannel(QString());
    SetDeviceId(QString());
}
