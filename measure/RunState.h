#pragma once

// What the measurement page is doing with the probe, as one value, read and
// changed in one place:
//
//   Idle      nothing; a Measure click may start something.
//   Starting  a Measure click is being handled: its waits for the port (and
//             for the display-mode command) are under way. A start is named
//             by its ticket; a stop, leaving the page or closing cancels it,
//             and the start, back from a wait, finds its ticket gone.
//   Running   a continuous run goes on: the threaded run (a worker measures
//             over a port of its own, the shared port closed) or the timer
//             chain (one step at a time over the page's own reader). The
//             run keeps its start's ticket, and each step of the chain
//             carries it.
//   Stopping  the run was stopped; the device still owes it something: the
//             worker has not let go of it yet, or the chain's last step has
//             not been answered. The run ends when that comes. Then, while
//             the run finishes (the shared port opened again, the controls
//             given back), it stays Stopping and refuses every stop.
//
// A single measurement is Starting while its click waits, and Idle again
// once the request has gone out (the reply is the transport's business).
//
// A start or a chain that sees the shared port close has lost it (the
// device went, or the port was opened anew under it), whatever stops it
// then: its end says so (after a stop by leaving the page, that stop's
// word stands). A threaded run closes the shared port itself and measures
// over a port of its own: a close before it runs is no loss to it.
class RunState
{
public:
    enum Phase { Idle, Starting, Running, Stopping };
    enum Kind { Single, Threaded, Chain };
    // Why a run ends early.
    enum Cause {
        ByUser, // Stop, or the run's own end (the count reached, a failed step)
        ByLeaving, // the page was switched off
        ByClosing, // the program ends: nothing is waited for but the worker
        ByPortLoss, // the shared port closed under the chain, or was opened anew
    };
    // What a stop has to do.
    enum StopAction {
        Nothing, // idle already, or the stop is under way
        CancelStart, // the start was given up: its ticket is gone
        AwaitDevice, // now Stopping: wait for the worker's end or the step's reply
        Finish, // end the run now
    };
    // Who the reply (or time-out) of a chain's step is for.
    enum StepOwner {
        NoStep, // no step was owed: a single measurement's
        LiveStep, // the running chain's: recorded, counted, next step
        LastStep, // a stopped chain's: recorded and counted, then the run ends
        StaleStep, // a chain that ended without waiting for it: dropped
    };

    Phase Now() const { return m_phase; }
    Kind RunKind() const { return m_kind; }
    Cause StopCause() const { return m_cause; }
    bool IsIdle() const { return m_phase == Idle; }

    // Idle to Starting. The start's ticket, or 0 when not idle.
    int Begin(Kind kind);
    // Whether the start named by `ticket` still goes on.
    bool StillStarting(int ticket) const;
    // Starting to Running; false when the ticket is gone (nothing changes).
    bool Run(int ticket);
    // The run finishes now: Stopping, and nothing more is awaited.
    void Finishing();
    // Back to Idle, from any phase: a start that gave up or sent its single
    // request, or the end of a run.
    void End();

    // A stop of the given cause. `workerRunning` says whether the threaded
    // run's worker still has the device.
    StopAction Stop(Cause cause, bool workerRunning);

    // Stopped, waiting for the worker's end or the step's answer.
    bool AwaitsDevice() const { return m_phase == Stopping && !m_finishing; }
    // A continuous run of this kind goes on (not stopped).
    bool Runs(Kind kind) const { return m_phase == Running && m_kind == kind; }
    // A continuous run of this kind has begun and not yet ended.
    bool InRun(Kind kind) const { return (m_phase == Running || m_phase == Stopping) && m_kind == kind; }
    // A continuous run is starting, going on or ending.
    bool RunUnderWay() const
    {
        return m_phase == Running || m_phase == Stopping || (m_phase == Starting && m_kind != Single);
    }
    // The run has closed the shared port; its end opens it again.
    bool PortClosedByRun() const { return InRun(Threaded); }

    // A chain's step is named by its run's ticket: the running chain's
    // ticket, 0 when no chain runs. A step that waits for its turn goes out
    // only while that run goes on; a Stop and a new chain started meanwhile
    // leave it nothing to do.
    int StepTicket() const { return Runs(Chain) ? m_ticket : 0; }
    // Whether the chain named by `ticket` still runs.
    bool StepWanted(int ticket) const { return ticket != 0 && Runs(Chain) && ticket == m_ticket; }
    // The chain named by `ticket` sent a step; its reply or time-out ends it.
    void StepSent(int ticket) { m_stepTicket = ticket; }
    // Whose the step is that ended: the answer to a step of another run
    // than the one under way now is stale.
    StepOwner StepEnded();
    bool StepOwed() const { return m_stepTicket != 0; }

    // The shared port closes: a start or a run under way has lost it.
    void PortClosed()
    {
        if (m_phase != Idle)
            m_portLost = true;
    }
    // The port closed since the start began (the close with which a
    // threaded run begins is its own).
    bool PortLost() const { return m_portLost; }

    // A reading the run asked for did not come (the probe let the command
    // run out of time): the run goes on, and is silent until a reading
    // comes.
    void ReadingMissed()
    {
        if (m_phase == Running)
            m_silent = true;
    }
    void ReadingCame() { m_silent = false; }
    // The run goes on, and its last reading did not come.
    bool Silent() const { return m_silent && m_phase == Running; }

private:
    // The step awaiting its answer is one of the run under way now.
    bool StepOfThisRun() const;

    Phase m_phase = Idle;
    Kind m_kind = Single;
    Cause m_cause = ByUser;
    int m_ticket = 0; // the start, then its run, under way (0: none)
    int m_lastTicket = 0;
    int m_stepTicket = 0; // the run whose step awaits its answer (0: none)
    bool m_finishing = false;
    bool m_portLost = false;
    bool m_silent = false;
};
