#include "Backoff.h"

#include "ProbeState.h"
#include "ProtocolTime.h"

#include <algorithm>

Backoff::Backoff(QObject* owner, std::function<void()> due)
    : m_timer(owner)
    , m_due(std::move(due))
{
    m_timer.setSingleShot(true);
    // A coarse timer may fire a little before its time: it would find the
    // try not yet due, and nobody would be told once it is.
    m_timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&m_timer, &QTimer::timeout, owner, [this] {
        if (Due()) {
            if (m_due)
                m_due();
        } else if (m_state == State::Owed) {
            Arm(m_pauseMs); // the rest of the pause
        }
    });
    m_answers = QObject::connect(
        ProbeState::Instance(), &ProbeState::answersAgain, owner, [this] { ProbeAnswersAgain(); });
}

Backoff::~Backoff()
{
    QObject::disconnect(m_answers);
}

int Backoff::PauseAfter(int failures)
{
    if (failures <= 0)
        return 0;
    qint64 pause = kFirstPauseMs;
    for (int i = 1; i < failures && pause < kLongestPauseMs; ++i)
        pause *= 2;
    return int(std::min<qint64>(pause, kLongestPauseMs));
}

bool Backoff::Due() const
{
    return m_state == State::Owed && (m_pauseMs <= 0 || !m_clock.isValid() || m_clock.elapsed() >= m_pauseMs);
}

void Backoff::Arm(int pauseMs)
{
    // Told from the event loop: never inside the caller's own step.
    const qint64 left = m_clock.isValid() ? std::max<qint64>(0, pauseMs - m_clock.elapsed()) : 0;
    m_timer.start(int(pauseMs > 0 ? left : 0));
}

void Backoff::Owe()
{
    if (m_state == State::Trying) {
        // The try that runs may have read part of it before it changed: it
        // is owed again once that one has ended.
        m_again = true;
        return;
    }
    if (m_state == State::NotOwed) {
        m_said.clear();
        m_state = State::Owed;
    }
    Arm(m_pauseMs);
}

void Backoff::Begin()
{
    m_state = State::Trying;
    m_again = false;
    m_timer.stop();
}

void Backoff::GaveWay()
{
    if (m_state != State::Trying)
        return;
    m_state = State::Owed;
    Arm(m_pauseMs);
}

bool Backoff::Failed(const QString& cause)
{
    m_state = State::Owed;
    ++m_failures;
    m_pauseMs = ProtocolTime::Scaled(PauseAfter(m_failures));
    m_clock.start();
    m_cause = cause;
    Arm(m_pauseMs);
    if (cause == m_said)
        return false;
    m_said = cause;
    return true;
}

void Backoff::Done()
{
    const bool again = m_again && m_state == State::Trying;
    m_state = State::NotOwed;
    m_again = false;
    m_timer.stop();
    m_failures = 0;
    m_pauseMs = 0;
    m_clock.invalidate();
    m_cause.clear();
    m_said.clear();
    if (again)
        Owe();
}

void Backoff::Restart()
{
    // The user's action took the page's failure line down: a failure that
    // comes again is said again.
    m_said.clear();
    StartPaceAfresh();
}

void Backoff::StartPaceAfresh()
{
    m_failures = 0;
    m_pauseMs = 0;
    m_clock.invalidate();
    if (m_state == State::Owed)
        Arm(0);
}

void Backoff::ProbeAnswersAgain()
{
    // What was asked in vain is asked at once: the probe answers. A try
    // that runs tells how it went itself (a probe that answered one of its
    // commands and not the next has failed it). The failure line stays as
    // it is: its words are said again only once they change.
    if (m_state != State::Trying)
        StartPaceAfresh();
}

void Backoff::Forget()
{
    m_again = false;
    Done();
}
