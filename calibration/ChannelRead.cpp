/*
 * Keeps the channel read's phase and pace. TakeUp and Owe make a read owed, and Due gates Begin. A
 * try ends either in Stopped, which restores the phase it began from, or in Ended. Ended sets the
 * next due time from the unanswered streak and decides whether the failure text is new.
 */
#include "ChannelRead.h"

#include "link/ProtocolTime.h"

#include <algorithm>

void ChannelRead::TakeUp(qint64 nowMs)
{
    Forget();
    m_phase = Owed;
    m_firstOnPort = true;
    m_modeOwed = true;
    m_dueMs = nowMs;
}

void ChannelRead::ComeBack(qint64 nowMs)
{
    // This only pulls the due time earlier, and only for an owed or failed read; a running or
    // completed read is left alone.
    if (m_phase == Owed || m_phase == Failed)
        m_dueMs = std::min(m_dueMs, nowMs);
}

void ChannelRead::Owe(qint64 nowMs)
{
    if (m_phase == Read)
        m_phase = Owed;
    if (m_phase == Owed || m_phase == Failed)
        m_dueMs = std::min(m_dueMs, nowMs);
}

void ChannelRead::Forget()
{
    m_phase = NotOwed;
    m_beforeTry = NotOwed;
    m_firstOnPort = false;
    m_modeOwed = false;
    m_failures = 0;
    m_unanswered = 0;
    m_dueMs = 0;
    m_said.clear();
    m_shown.clear();
}

bool ChannelRead::Due(qint64 nowMs) const
{
    return (m_phase == Owed || m_phase == Failed) && nowMs >= m_dueMs;
}

void ChannelRead::Begin()
{
    m_beforeTry = m_phase;
    m_phase = Trying;
}

void ChannelRead::Stopped(qint64 nowMs)
{
    if (m_phase != Trying)
        return;
    m_phase = m_beforeTry;
    // A stopped try keeps the unanswered streak. After two unanswered tries the next comes a
    // scaled 6 s later; with no streak it comes 900 ms later.
    m_dueMs = nowMs
        + (m_unanswered > 0 ? ProtocolTime::Scaled(PauseAfterUnansweredMs(m_unanswered)) : kTickPauseMs);
}

bool ChannelRead::Ended(const Outcome& outcome, qint64 nowMs)
{
    if (outcome.complete) {
        m_phase = Read;
        m_firstOnPort = false;
        m_failures = 0;
        m_unanswered = 0;
        m_said.clear();
        m_shown.clear();
        return false;
    }
    m_phase = Failed;
    ++m_failures;
    if (outcome.unanswered) {
        ++m_unanswered;
        m_dueMs = nowMs + ProtocolTime::Scaled(PauseAfterUnansweredMs(m_unanswered));
    } else {
        m_unanswered = 0;
        m_dueMs = nowMs + kTickPauseMs;
    }
    // The failure is said only when its text differs from the one said last; SayAgain clears
    // m_said so that the same text is said again.
    const bool say = outcome.said != m_said;
    m_said = outcome.said;
    m_shown = outcome.said;
    return say;
}

int ChannelRead::PauseAfterUnansweredMs(int unanswered)
{
    if (unanswered <= 0)
        return 0;
    // 3, 6, 12, 24, 30, 30 ... seconds
    qint64 pause = kFirstPauseMs;
    // The pause doubles from 3000 ms. Unanswered 3 gives 12000. Unanswered 5 reaches 48000, which
    // the clamp cuts to 30000.
    for (int i = 1; i < unanswered && pause < kLongestPauseMs; ++i)
        pause *= 2;
    return int(std::min<qint64>(pause, kLongestPauseMs));
}
