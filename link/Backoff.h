#pragma once

#include <QElapsedTimer>
#include <QMetaObject>
#include <QString>
#include <QTimer>

#include <functional>

class QObject;

// When something the program asks by itself (a read owed, the start-up
// checks of a new connection) is asked again: one pace for every page.
//
// A try is owed from the moment its cause comes (a port taken up, another
// window's write, a notice) and is due at once. A try that fails makes the
// next one wait: 2 s after the first failure, doubling with every failure
// in a row, at most one minute. A user's action on the page or a port opened
// again starts the pause at 2 s again, and a try owed is then due at once. A
// try another user of the port ended is no failure: it is owed as before,
// due once the pause that ran before it is over. A try that completes owes
// nothing more. The probe's first answer after a silence (ProbeState's
// answersAgain, whoever asked) starts every pace afresh as a user's action
// does: a try owed is due at once, and the next failure pauses 2 s. A try
// under way then is judged by its own outcome.
//
// The owner decides when a due try may run (its page shown, the port free):
// `due` is called from the event loop whenever a try becomes due, and the
// owner asks Due() again whenever it could run one (its page shown again,
// the port let go). A failure is to be said once: Failed() tells when its
// words are new since the try was owed or restarted; Cause() keeps them
// until a try completes, for the page's failure line.
//
// Pauses follow the protocol's time scale (ProtocolTime) on a monotonic
// clock. All of it lives on the user-interface thread.
class Backoff
{
public:
    static constexpr int kFirstPauseMs = 2000;
    static constexpr int kLongestPauseMs = 60000;

    // `owner` keeps the timer; `due` runs from the event loop as a try
    // becomes due.
    Backoff(QObject* owner, std::function<void()> due);
    ~Backoff();
    Backoff(const Backoff&) = delete;
    Backoff& operator=(const Backoff&) = delete;

    bool Owed() const { return m_state != State::NotOwed; }
    bool Trying() const { return m_state == State::Trying; }
    // A try is owed and its pause is over.
    bool Due() const;
    // Tries in a row that failed since the last one that completed.
    int Failures() const { return m_failures; }
    // What the last failure said; empty when none since a try completed.
    QString Cause() const { return m_cause; }
    // The pause after `failures` failures in a row (unscaled): 2 s,
    // doubling, at most a minute; 0 before any.
    static int PauseAfter(int failures);

    // A try is owed (due at once, or once a pause after a failure is over).
    void Owe();
    // A try runs now.
    void Begin();
    // The try that ran was ended by another user of the port or by the page
    // being left: owed as before.
    void GaveWay();
    // The try that ran failed, saying `cause`. True when that is to be said
    // (not already said since the try was first owed or last restarted).
    bool Failed(const QString& cause);
    // The try that ran completed: nothing is owed.
    void Done();
    // A user's action or a port opened again: the pause starts at 2 s again
    // and a try owed is due at once. The next failure is said again (the
    // action took the page's failure line down); its cause stays until a try
    // completes.
    void Restart();
    // Nothing is owed any more (the port closed, the page took up nothing).
    void Forget();

private:
    enum class State {
        NotOwed, // nothing to ask
        Owed, // a try is owed (due once its pause is over)
        Trying, // a try runs
    };

    void Arm(int pauseMs);
    // The pause starts afresh: the failures in a row are forgotten, and a
    // try owed is due at once.
    void StartPaceAfresh();
    // The probe answered after a silence.
    void ProbeAnswersAgain();

    QTimer m_timer;
    QElapsedTimer m_clock; // since the last failure
    std::function<void()> m_due;
    State m_state = State::NotOwed;
    bool m_again = false; // owed again while a try ran
    int m_failures = 0;
    int m_pauseMs = 0; // scaled; 0: due at once
    QString m_cause;
    QString m_said; // the failure said since the try was first owed
    QMetaObject::Connection m_answers; // follows the probe's answers
};
