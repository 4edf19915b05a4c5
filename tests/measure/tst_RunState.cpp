// The measurement page's run state: starts named by tickets, what a stop
// does in each phase, and whom the answer to a chain's step belongs to.

#include "TintaroTest.h"

#include "RunState.h"

Q_DECLARE_METATYPE(RunState::Kind)
Q_DECLARE_METATYPE(RunState::Phase)
Q_DECLARE_METATYPE(RunState::Cause)
Q_DECLARE_METATYPE(RunState::StopAction)
Q_DECLARE_METATYPE(RunState::StepOwner)

class tst_RunState : public QObject
{
    Q_OBJECT

private:
    // A state of the given kind brought to `phase`; `stepOwed` sends a
    // chain's step first, and Stopping is reached by a stop of `stopCause`
    // while the device still owes the run something.
    static RunState Reach(RunState::Kind kind, RunState::Phase phase, bool stepOwed,
        RunState::Cause stopCause = RunState::ByUser)
    {
        RunState state;
        if (phase == RunState::Idle)
            return state;
        const int ticket = state.Begin(kind);
        if (phase == RunState::Starting)
            return state;
        state.Run(ticket);
        if (stepOwed)
            state.StepSent(ticket);
        if (phase == RunState::Stopping)
            state.Stop(stopCause, true);
        return state;
    }

private slots:
    // A second start is refused while one is under way; a start that was
    // cancelled, or followed by another, finds its ticket gone.
    void startsAreNamedByTickets()
    {
        RunState state;
        QVERIFY(state.IsIdle());
        const int first = state.Begin(RunState::Threaded);
        QVERIFY(first != 0);
        QVERIFY(state.RunUnderWay());
        QCOMPARE(state.Begin(RunState::Threaded), 0);
        QCOMPARE(state.Begin(RunState::Single), 0);
        QVERIFY(state.StillStarting(first));

        QCOMPARE(state.Stop(RunState::ByUser, false), RunState::CancelStart);
        QVERIFY(state.IsIdle());
        QVERIFY(!state.StillStarting(first));

        // A new start during the first one's wait: the first, back from it,
        // may not take the second one's place.
        const int second = state.Begin(RunState::Chain);
        QVERIFY(second != 0 && second != first);
        QVERIFY(!state.StillStarting(first));
        QVERIFY(!state.Run(first));
        QCOMPARE(state.Now(), RunState::Starting);
        QVERIFY(state.Run(second));
        QVERIFY(state.Runs(RunState::Chain));
        QVERIFY(!state.StillStarting(second));
        QCOMPARE(state.Begin(RunState::Single), 0);

        state.End();
        QVERIFY(state.IsIdle());
        QVERIFY(!state.RunUnderWay());
        // A single measurement's start is no run.
        const int single = state.Begin(RunState::Single);
        QVERIFY(state.StillStarting(single));
        QVERIFY(!state.RunUnderWay());
    }

    void stop_data()
    {
        QTest::addColumn<RunState::Kind>("kind");
        QTest::addColumn<RunState::Phase>("phase");
        QTest::addColumn<bool>("stepOwed");
        QTest::addColumn<RunState::Cause>("cause");
        QTest::addColumn<bool>("workerRunning");
        QTest::addColumn<RunState::StopAction>("action");
        QTest::addColumn<RunState::Phase>("after");

        using R = RunState;
        QTest::newRow("idle") << R::Single << R::Idle << false << R::ByUser << false << R::Nothing << R::Idle;
        QTest::newRow("single starting, page left: it goes on")
            << R::Single << R::Starting << false << R::ByLeaving << false << R::Nothing << R::Starting;
        QTest::newRow("single starting, port lost")
            << R::Single << R::Starting << false << R::ByPortLoss << false << R::CancelStart << R::Idle;
        QTest::newRow("threaded run starting, page left")
            << R::Threaded << R::Starting << false << R::ByLeaving << false << R::CancelStart << R::Idle;
        QTest::newRow("chain starting, Stop")
            << R::Chain << R::Starting << false << R::ByUser << false << R::CancelStart << R::Idle;
        QTest::newRow("threaded run, worker has the device")
            << R::Threaded << R::Running << false << R::ByUser << true << R::AwaitDevice << R::Stopping;
        QTest::newRow("threaded run, worker ended")
            << R::Threaded << R::Running << false << R::ByLeaving << false << R::Finish << R::Running;
        QTest::newRow("threaded run, closing: the worker is still waited for")
            << R::Threaded << R::Running << false << R::ByClosing << true << R::AwaitDevice << R::Stopping;
        QTest::newRow("threaded run stopping, worker still on")
            << R::Threaded << R::Stopping << false << R::ByUser << true << R::Nothing << R::Stopping;
        QTest::newRow("threaded run stopping, worker ended")
            << R::Threaded << R::Stopping << false << R::ByUser << false << R::Finish << R::Stopping;
        QTest::newRow("chain between steps")
            << R::Chain << R::Running << false << R::ByUser << true << R::Finish << R::Running;
        QTest::newRow("chain, step sent, Stop")
            << R::Chain << R::Running << true << R::ByUser << false << R::AwaitDevice << R::Stopping;
        QTest::newRow("chain, step sent, page left")
            << R::Chain << R::Running << true << R::ByLeaving << false << R::AwaitDevice << R::Stopping;
        QTest::newRow("chain, step sent, closing")
            << R::Chain << R::Running << true << R::ByClosing << false << R::Finish << R::Running;
        QTest::newRow("chain, step sent, port lost")
            << R::Chain << R::Running << true << R::ByPortLoss << false << R::Finish << R::Running;
        QTest::newRow("chain stopping, step still owed")
            << R::Chain << R::Stopping << true << R::ByUser << false << R::Nothing << R::Stopping;
        QTest::newRow("chain stopping, port lost")
            << R::Chain << R::Stopping << true << R::ByPortLoss << false << R::Finish << R::Stopping;
    }

    void stop()
    {
        QFETCH(RunState::Kind, kind);
        QFETCH(RunState::Phase, phase);
        QFETCH(bool, stepOwed);
        QFETCH(RunState::Cause, cause);
        QFETCH(bool, workerRunning);
        QFETCH(RunState::StopAction, action);
        QFETCH(RunState::Phase, after);
        RunState state = Reach(kind, phase, stepOwed);
        QCOMPARE(state.Now(), phase);
        QCOMPARE(state.Stop(cause, workerRunning), action);
        QCOMPARE(state.Now(), after);
        // A stopped run takes no more worker results, and nothing new starts.
        QVERIFY(!state.Runs(RunState::Threaded) || action == RunState::Finish);
        QCOMPARE(
            state.Begin(RunState::Single) != 0, phase == RunState::Idle || action == RunState::CancelStart);
    }

    // The first cause of a stop decides what its end says; a later one
    // (the port lost while the chain waits) does not replace it.
    void stopKeepsItsFirstCause()
    {
        RunState state = Reach(RunState::Chain, RunState::Stopping, true, RunState::ByLeaving);
        QCOMPARE(state.StopCause(), RunState::ByLeaving);
        QCOMPARE(state.Stop(RunState::ByPortLoss, false), RunState::Finish);
        QCOMPARE(state.StopCause(), RunState::ByLeaving);
        QVERIFY(state.PortClosedByRun() == false);
        state.End();
        QCOMPARE(state.StopCause(), RunState::ByUser);

        RunState threaded = Reach(RunState::Threaded, RunState::Running, false);
        QVERIFY(threaded.PortClosedByRun());
        threaded.Stop(RunState::ByUser, true);
        QVERIFY(threaded.PortClosedByRun()); // until the worker has let go
        threaded.End();
        QVERIFY(!threaded.PortClosedByRun());
    }

    // While a run finishes (its port reopened, which may wait) it is still
    // under way: no stop, no start, and a step's answer then is dropped.
    void finishingRefusesEverything()
    {
        RunState threaded = Reach(RunState::Threaded, RunState::Stopping, false);
        QVERIFY(threaded.AwaitsDevice());
        threaded.Finishing();
        QVERIFY(!threaded.AwaitsDevice());
        QCOMPARE(threaded.Stop(RunState::ByUser, false), RunState::Nothing);
        QCOMPARE(threaded.Stop(RunState::ByClosing, false), RunState::Nothing);
        QVERIFY(threaded.RunUnderWay());
        QVERIFY(threaded.PortClosedByRun());
        QVERIFY(!threaded.Runs(RunState::Threaded));
        QCOMPARE(threaded.Begin(RunState::Single), 0);
        threaded.End();
        QVERIFY(threaded.IsIdle());
        QVERIFY(threaded.Begin(RunState::Threaded) != 0);

        RunState chain = Reach(RunState::Chain, RunState::Running, true);
        QCOMPARE(chain.Stop(RunState::ByClosing, false), RunState::Finish);
        chain.Finishing();
        QCOMPARE(chain.StepEnded(), RunState::StaleStep);
    }

    void stepOwner_data()
    {
        QTest::addColumn<RunState::Phase>("phase");
        QTest::addColumn<bool>("stepOwed");
        QTest::addColumn<bool>("ended");
        QTest::addColumn<RunState::StepOwner>("owner");

        using R = RunState;
        QTest::newRow("nothing owed (a single JEITA reading)") << R::Idle << false << false << R::NoStep;
        QTest::newRow("running chain") << R::Running << true << false << R::LiveStep;
        QTest::newRow("stopped chain waiting for it") << R::Stopping << true << false << R::LastStep;
        QTest::newRow("chain ended without waiting") << R::Running << true << true << R::StaleStep;
    }

    void stepOwner()
    {
        QFETCH(RunState::Phase, phase);
        QFETCH(bool, stepOwed);
        QFETCH(bool, ended);
        QFETCH(RunState::StepOwner, owner);
        RunState state = Reach(RunState::Chain, phase, stepOwed);
        if (ended) {
            QCOMPARE(state.Stop(RunState::ByPortLoss, false), RunState::Finish);
            state.End();
        }
        QCOMPARE(state.StepOwed(), stepOwed);
        QCOMPARE(state.StepEnded(), owner);
        // Each step is answered once.
        QVERIFY(!state.StepOwed());
        QCOMPARE(state.StepEnded(), RunState::NoStep);
        // A stopped chain's last step in, its stop finishes.
        if (phase == RunState::Stopping)
            QCOMPARE(state.Stop(RunState::ByUser, false), RunState::Finish);
    }

    // A chain's step carries its run's ticket. A step that waits for its
    // turn while its chain is stopped, and another run begun, finds its run
    // gone: it may not go out as a step of the new run, and an answer owed
    // to the old run is no step of the new one (its stop does not wait for
    // it, and it is dropped).
    void stepTicket_data()
    {
        QTest::addColumn<bool>("oldStepOwed"); // the first chain's step went out before the stop
        QTest::addColumn<RunState::Cause>("cause"); // how the first chain ended (ByUser: not ended)
        QTest::addColumn<bool>("ended");
        QTest::addColumn<RunState::Kind>("next"); // what begins after it
        QTest::addColumn<bool>("nextRuns"); // ... and runs (false: still starting)

        using R = RunState;
        QTest::newRow("chain goes on") << false << R::ByUser << false << R::Chain << false;
        QTest::newRow("Stop") << false << R::ByUser << true << R::Single << false;
        QTest::newRow("Stop, a new chain starting") << false << R::ByUser << true << R::Chain << false;
        QTest::newRow("Stop, a new chain running") << false << R::ByUser << true << R::Chain << true;
        QTest::newRow("page left, a new chain running") << false << R::ByLeaving << true << R::Chain << true;
        QTest::newRow("Stop, a threaded run running") << false << R::ByUser << true << R::Threaded << true;
        QTest::newRow("port lost with a step out, a new chain running")
            << true << R::ByPortLoss << true << R::Chain << true;
        QTest::newRow("closing with a step out, a new chain starting")
            << true << R::ByClosing << true << R::Chain << false;
    }

    void stepTicket()
    {
        QFETCH(bool, oldStepOwed);
        QFETCH(RunState::Cause, cause);
        QFETCH(bool, ended);
        QFETCH(RunState::Kind, next);
        QFETCH(bool, nextRuns);
        RunState state;
        const int first = state.Begin(RunState::Chain);
        QCOMPARE(state.StepTicket(), 0); // no step while the chain starts
        QVERIFY(!state.StepWanted(first));
        QVERIFY(state.Run(first));
        const int step = state.StepTicket();
        QCOMPARE(step, first);
        QVERIFY(state.StepWanted(step));
        if (oldStepOwed)
            state.StepSent(step);

        int second = 0;
        if (ended) {
            QCOMPARE(state.Stop(cause, false), RunState::Finish);
            state.Finishing();
            QCOMPARE(state.StepTicket(), 0);
            state.End();
            second = state.Begin(next);
            QVERIFY(second != 0 && second != step);
            if (nextRuns)
                QVERIFY(state.Run(second));
        }
        QCOMPARE(state.StepWanted(step), !ended);
        QVERIFY(!state.StepWanted(0));
        const bool secondChain = ended && next == RunState::Chain && nextRuns;
        QCOMPARE(state.StepTicket(), !ended ? step : secondChain ? second : 0);
        QCOMPARE(state.StepWanted(second), secondChain);
        if (!oldStepOwed)
            return;
        // The old run's answer, owed when the new run is stopped: the stop
        // ends the new run at once, and the answer is stale.
        QVERIFY(state.StepOwed());
        if (nextRuns)
            QCOMPARE(state.Stop(RunState::ByUser, false), RunState::Finish);
        else
            QCOMPARE(state.Stop(RunState::ByUser, false), RunState::CancelStart);
        QCOMPARE(state.StepEnded(), RunState::StaleStep);
        QVERIFY(!state.StepOwed());
    }

    // A close of the shared port is a loss to the start or run under way,
    // until it ends; the close with which a threaded run begins is its
    // own, and a close while idle is nobody's.
    void portLost_data()
    {
        QTest::addColumn<RunState::Kind>("kind");
        QTest::addColumn<RunState::Phase>("closedIn");
        QTest::addColumn<bool>("lost"); // once the run runs (or, single, while it starts)

        using R = RunState;
        QTest::newRow("single, closed while it starts") << R::Single << R::Starting << true;
        QTest::newRow("chain, closed while it starts") << R::Chain << R::Starting << true;
        QTest::newRow("chain, closed while it runs") << R::Chain << R::Running << true;
        QTest::newRow("chain, closed while it waits for its last step") << R::Chain << R::Stopping << true;
        QTest::newRow("threaded run, its own close before it runs") << R::Threaded << R::Starting << false;
        QTest::newRow("chain, closed before it began") << R::Chain << R::Idle << false;
    }

    void portLost()
    {
        QFETCH(RunState::Kind, kind);
        QFETCH(RunState::Phase, closedIn);
        QFETCH(bool, lost);
        RunState state;
        if (closedIn == RunState::Idle)
            state.PortClosed();
        const int ticket = state.Begin(kind);
        if (closedIn == RunState::Starting)
            state.PortClosed();
        QCOMPARE(state.PortLost(), closedIn == RunState::Starting);
        if (kind != RunState::Single) {
            QVERIFY(state.Run(ticket));
            if (closedIn == RunState::Running)
                state.PortClosed();
            if (closedIn == RunState::Stopping) {
                state.StepSent(ticket);
                QCOMPARE(state.Stop(RunState::ByUser, false), RunState::AwaitDevice);
                state.PortClosed();
                QCOMPARE(state.StopCause(), RunState::ByUser); // the first cause stays
            }
        }
        QCOMPARE(state.PortLost(), lost);
        // The end forgets it, and the next start begins afresh.
        state.End();
        QVERIFY(!state.PortLost());
        state.PortClosed();
        QVERIFY(!state.PortLost());
        QVERIFY(state.Begin(RunState::Chain) != 0);
        QVERIFY(!state.PortLost());
    }
};

TINTARO_TEST_MAIN(tst_RunState)
#include "tst_RunState.moc"
