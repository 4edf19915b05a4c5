#include "RunState.h"

int RunState::Begin(Kind kind)
{
    if (m_phase != Idle)
        return 0;
    m_phase = Starting;
    m_kind = kind;
    m_cause = ByUser;
    m_portLost = false;
    m_silent = false;
    m_ticket = ++m_lastTicket;
    return m_ticket;
}

bool RunState::StillStarting(int ticket) const
{
    return m_phase == Starting && ticket != 0 && ticket == m_ticket;
}

bool RunState::Run(int ticket)
{
    if (!StillStarting(ticket))
        return false;
    m_phase = Running;
    if (m_kind == Threaded)
        m_portLost = false; // it closed the shared port itself
    return true;
}

void RunState::Finishing()
{
    m_phase = Stopping;
    m_finishing = true;
}

void RunState::End()
{
    m_phase = Idle;
    m_finishing = false;
    m_ticket = 0;
    m_cause = ByUser;
    m_portLost = false;
    m_silent = false;
}

RunState::StopAction RunState::Stop(Cause cause, bool workerRunning)
{
    // The chain waits for the reply to a step already sent (it is recorded
    // and counted), unless the port is gone or the program ends.
    const bool stepComing = StepOfThisRun() && cause != ByClosing && cause != ByPortLoss;
    switch (m_phase) {
    case Idle:
        return Nothing;
    case Starting:
        // A single measurement goes on on a page that is not shown; a run
        // does not start there.
        if (m_kind == Single && cause == ByLeaving)
            return Nothing;
        End();
        return CancelStart;
    case Running:
        m_cause = cause;
        if (m_kind == Threaded ? workerRunning : stepComing) {
            m_phase = Stopping;
            return AwaitDevice;
        }
        return Finish;
    case Stopping:
        if (m_finishing)
            return Nothing;
        // The first cause stays (a port lost meanwhile is known apart).
        if (m_kind == Threaded)
            return workerRunning ? Nothing : Finish;
        return stepComing ? Nothing : Finish;
    }
    return Nothing;
}

bool RunState::StepOfThisRun() const
{
    return m_stepTicket != 0 && m_stepTicket == m_ticket;
}

RunState::StepOwner RunState::StepEnded()
{
    if (m_stepTicket == 0)
        return NoStep;
    const bool ours = StepOfThisRun();
    m_stepTicket = 0;
    if (!ours || !InRun(Chain) || m_finishing)
        return StaleStep;
    return m_phase == Running ? LiveStep : LastStep;
}
