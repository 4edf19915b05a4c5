#pragma once

#include <QString>

// Where the user calibration page's read of the probe's channel stands on the
// port it has taken up, as one value.
//
// The page owes a read from the moment it takes up an opened port. A read
// that does not complete stays owed while the port is open: the page tries
// it again by itself, in the background, while it is shown. A probe that
// refuses is asked again at the next tick; one that does not answer ever
// more rarely, from a few seconds up to about half a minute, so that a dead
// probe is not asked every few seconds forever. A try that another user of
// the port ended counts as not done and leaves that pace as it was. A
// failure is said once; a try that fails the same way says nothing more
// (coming to the page again says it once more), and a read that completes
// takes the failure it said off the page.
//
// Times are milliseconds of a monotonic clock the caller reads; the pauses
// between tries follow the protocol's time scale.
class ChannelRead
{
public:
    enum Phase {
        NotOwed, // no port taken up
        Owed, // a read is owed and none has failed since the port was taken up
        Trying, // a read runs in the background
        Failed, // the last read did not complete; tried again when due
        Read, // the last read completed
    };

    // How a read ended that ran to its end (it was not stopped).
    struct Outcome {
        bool complete = false;
        QString said; // what the failure says (failure line); empty when complete
        bool unanswered = false; // the probe let a query run out of time
    };

    Phase State() const { return m_phase; }
    bool Complete() const { return m_phase == Read; }
    bool TryRunning() const { return m_phase == Trying; }
    // Until a read has completed on the port, a read moves the probe off
    // channel 00.
    bool FirstOnPort() const { return m_firstOnPort; }
    // A read failed and none has completed since: the page keeps trying.
    bool KeepsTrying() const { return m_phase != NotOwed && m_phase != Read && m_failures > 0; }
    // Tries in a row that the probe left unanswered.
    int Unanswered() const { return m_unanswered; }
    // The page's display mode is still to be sent on the port taken up (it
    // goes before the first read, in the same stretch).
    bool ModeOwed() const { return m_modeOwed; }
    // The mode was sent (or its sending failed and the next measurement
    // sends it again).
    void ModeDone() { m_modeOwed = false; }

    // A newly opened port: a read is owed at once.
    void TakeUp(qint64 nowMs);
    // The port closed (it may be another probe's when it opens again).
    void Forget();
    // Whether a read is owed and its time has come.
    bool Due(qint64 nowMs) const;
    // A try in the background begins.
    void Begin();
    // Another user of the port ended the try: it is owed as before, at the
    // pace the probe's answers set.
    void Stopped(qint64 nowMs);
    // A read ended (in the background or asked for). True when its failure
    // is to be said (on the failure line and in the log).
    bool Ended(const Outcome& outcome, qint64 nowMs);
    // Coming to the page: a failure of the next try is said once more.
    void SayAgain() { m_said.clear(); }
    // Coming to the page: a read still owed is tried at once; the pauses
    // after unanswered tries pace only the tries while the page stays.
    void ComeBack(qint64 nowMs);
    // Another window selected a channel on the port taken up: a read is
    // owed again, at once (a read already owed is simply due now).
    void Owe(qint64 nowMs);
    // The failure a read that completes now takes off the page (asked before
    // Ended): what the reads said since the last complete one; empty when
    // nothing was said.
    QString Withdrawn() const { return m_shown; }

    // The pause before asking a probe again that left `unanswered` tries in a
    // row without an answer (unscaled): 3 s, doubling, at most 30 s.
    static int PauseAfterUnansweredMs(int unanswered);
    static constexpr int kFirstPauseMs = 3000;
    // The pause after a try the probe refused, or another user of the port
    // ended: a little less than the page's one-second tick (not scaled), so
    // that the next tick tries again and nothing sooner does.
    static constexpr int kTickPauseMs = 900;
    static constexpr int kLongestPauseMs = 30000;

private:
    Phase m_phase = NotOwed;
    Phase m_beforeTry = NotOwed; // the phase a try in the background began from
    bool m_firstOnPort = false;
    bool m_modeOwed = false;
    int m_failures = 0; // reads that did not complete since the last complete one
    int m_unanswered = 0;
    qint64 m_dueMs = 0;
    QString m_said; // the failure said last since the page was last come to
    QString m_shown; // the failure said last since the last complete read
};
