#pragma once

#include <QElapsedTimer>
#include <QHash>
#include <QObject>
#include <QString>

// What the probe is in, as the program last learned it: its display mode,
// its memory channel, its device ID, and, for a device whose port closed
// while a reply was still on its way, until when that reply is owed.
//
// One record for the whole program (the probe has one port). It learns from
// the outcome of every command that went out, in one place: the dialog
// base's exchanges call Learn(), and the transport tells it of every
// command as it goes out and of the port's opens and closes. Pages ask it;
// none keeps a copy of its own.
//
// - A mode command makes the mode unknown from the moment it goes out (the
//   probe may switch at any time from then on) until its answer: one the
//   probe confirmed ("OK00") makes that mode known; one without that answer
//   (no reply in time, a refusal, garbage) leaves it unknown: the probe may
//   have switched late, or not at all.
// - A channel command works the same way for the channel. The channel is
//   also learned from every reply that names it: the channel query
//   ("STR,3"). A query that fails changes nothing (it changes no channel).
// - A device ID is known from an "RPR" that gave one. A failed "RPR" leaves
//   what is known as it is: silence is no other probe.
// - The port's close makes all three unknown: whatever opens next may be
//   another probe, and a probe plugged in again starts in a mode of its own.
//   A continuous run, which closes the port for its worker and opens the
//   same device again at its end, keeps the channel known across it (its
//   worker only measures).
// - A command that went out and got no answer leaves the probe silent until
//   it answers one (an error answer is an answer): its first answer after a
//   silence is told once (answersAgain), so that what the program asks by
//   itself stops waiting out the pauses it took for the silence.
//
// All of it lives on the user-interface thread.
class ProbeState : public QObject
{
    Q_OBJECT

public:
    static ProbeState* Instance();

    // The display mode's code (the "MDS," argument), empty when unknown.
    QString Mode() const { return m_mode; }
    bool ModeKnown() const { return !m_mode.isEmpty(); }
    // True when the probe is known to be in the mode `code`.
    bool InMode(const QString& code) const { return !code.isEmpty() && m_mode == code; }
    // Counts every change the record has learned of the mode (unknown
    // included): a reading is stored only when no mode command went out
    // between the page's mode check and its reading.
    quint64 ModeEpoch() const { return m_modeEpoch; }

    // The memory channel as two digits ("05", the "MCH," argument), empty
    // when unknown.
    QString Channel() const { return m_channel; }
    bool ChannelKnown() const { return !m_channel.isEmpty(); }
    // The channel's number (0..99); -1 when unknown.
    int ChannelNumber() const;
    // The device ID the probe gave, empty when unknown.
    QString DeviceId() const { return m_deviceId; }

    // How one exchange went.
    enum class Outcome {
        NotSent, // refused before a byte went out: the probe knows nothing of it
        Answered, // a reply came in time (`reply` holds it, terminator excluded)
        NoAnswer, // went out, no reply in time (or the wait was ended)
    };
    // Learns from one command's outcome. `command` is the text as sent
    // (terminator included or not).
    void Learn(const QString& command, Outcome outcome, const QString& reply = QString());
    // The outcome of the last command learned: what a blocking exchange's
    // caller asks right after it has returned (did its command go out).
    Outcome LastOutcome() const { return m_lastOutcome; }
    // The transport: `command` goes out now. What it may change in the probe
    // is unknown until its outcome is learned.
    void Sending(const QString& command);

    // A reading that does not fit the mode the record holds: the probe is
    // in another mode, which one nobody knows.
    void ForgetMode() { SetMode(QString()); }

    // Sets the device ID read outside an exchange of the dialog base (a
    // reply format parsed elsewhere): empty forgets it.
    void SetDeviceId(const QString& id);

    // The transport: the port of device `device` closes; `owedMs` is how
    // long a reply it still waited for may take to come (0: nothing owed).
    void PortClosing(const QString& device, qint64 owedMs);
    // The transport: the port of `device` has opened. How long a reply the
    // device's last connection still owed may yet take, in milliseconds: 0
    // when it owes nothing (or another device was closed since).
    qint64 PortOpened(const QString& device);

    // Forgets everything (tests, between cases).
    void Reset();

signals:
    // The mode the record holds changed: `code` is the new mode, empty when
    // it is unknown now.
    void modeChanged(const QString& code);
    void channelChanged(const QString& channel);
    void deviceIdChanged(const QString& id);
    // The port opened on a new connection: not the same device opened again
    // by the continuous run that closed it. Whatever the probe's memory held
    // may have changed while it was closed.
    void connectionOpened();
    // The probe answered a command after one went unanswered on the same
    // connection: once for each silence, after what was learned from the
    // answer.
    void answersAgain();

private:
    ProbeState() = default;
    void SetMode(const QString& code);
    void SetChannel(const QString& channel);

    QString m_mode;
    quint64 m_modeEpoch = 0;
    Outcome m_lastOutcome = Outcome::NotSent;
    QString m_channel;
    QString m_deviceId;
    // A command went out and got no answer, and none has been answered since
    // (on this connection).
    bool m_silent = false;
    // The device last closed with a reply owed, and until when.
    QString m_owedDevice;
    QElapsedTimer m_owedClock;
    qint64 m_owedMs = 0;
    // The device a continuous run closed: the channel is kept for it.
    QString m_channelThroughRun;
};
