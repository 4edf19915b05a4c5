// The worker of the threaded synchronous measurement against the simulated
// probe: its cycles, its stop, silent and late replies, a port that does not
// open and a probe unplugged mid-run.

#include "TintaroTest.h"

#include "SimProbe.h"
#include "WorkerThread.h"

#include <QElapsedTimer>

#include <atomic>
#include <memory>

// Takes the worker's results on this (the test's) thread, as the page does.
class Collector : public QObject
{
    Q_OBJECT

public:
    QStringList replies;
    QStringList times;

public slots:
    void Take(QString reply, QString deltaT)
    {
        replies << reply;
        times << deltaT;
    }
};

class tst_WorkerThread : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<SimProbe> probe;
    std::unique_ptr<WorkerThread> worker;
    Collector collector;

    void Start(int cycles, int startDelayMs, int intervalMs, const QString& port = QString())
    {
        worker.reset(
            new WorkerThread(port.isEmpty() ? probe->PortPath() : port, cycles, startDelayMs, intervalMs));
        connect(worker.get(), &WorkerThread::Signal_SyncMeasure, &collector, &Collector::Take,
            Qt::QueuedConnection);
        worker->start();
    }

    // Waits for the thread's end and takes the results it queued.
    bool Finish(int timeoutMs)
    {
        const bool done = WaitFor([this] { return worker->isFinished(); }, timeoutMs);
        QCoreApplication::sendPostedEvents(&collector, QEvent::MetaCall);
        return done;
    }

    // Replies "OK00,P1,7,<n>,100,100,0,0" to the n-th "MES,1" (XYZ layout),
    // nothing to the ones listed as silent.
    void NumberReplies(QList<int> silent = {})
    {
        probe->Sim().Edit([silent](ProbeModel& m) {
            m.SetHandler("MES", [silent](ProbeModel& m, const QList<QByteArray>&) -> QByteArray {
                const int n = ++m.measureCount;
                if (silent.contains(n))
                    return QByteArray();
                return "OK00,P1,7," + QByteArray::number(n) + ",100,100,0,0";
            });
        });
    }

    int Commands() { return probe->Sim().ReceivedCommands().size(); }

private slots:
    void init()
    {
        probe.reset(new SimProbe);
        QVERIFY(probe->IsStarted());
        collector.replies.clear();
        collector.times.clear();
    }

    void cleanup()
    {
        worker.reset(); // stops and waits
        probe.reset();
    }

    void everyCycleDeliversItsReply()
    {
        NumberReplies();
        Start(25, 0, 0);
        QVERIFY(Finish(30000));
        QCOMPARE(collector.replies.size(), 25);
        QCOMPARE(collector.replies.first(), QString("OK00,P1,7,1,100,100,0,0"));
        QCOMPARE(collector.replies.last(), QString("OK00,P1,7,25,100,100,0,0"));
        for (const QString& t : collector.times) {
            bool ok = false;
            QVERIFY(t.toInt(&ok) >= 0 && ok);
        }
        QCOMPARE(worker->DeliveredCount(), 25);
        QCOMPARE(worker->MissedCount(), 0);
        QVERIFY(!worker->PortOpenFailed() && !worker->PortLost());
        const QList<QByteArray> sent = probe->Sim().ReceivedCommands();
        QCOMPARE(sent.size(), 25);
        QVERIFY(std::all_of(sent.begin(), sent.end(), [](const QByteArray& c) { return c == "MES,1"; }));
    }

    void startDelayAndIntervalComeFirst()
    {
        // Lower bounds only: a wait never ends early.
        NumberReplies();
        QElapsedTimer clock;
        clock.start();
        Start(2, 400, 300);
        QVERIFY(probe->Sim().WaitForCommands(1, 10000));
        QVERIFY(clock.elapsed() >= 700);
        QVERIFY(Finish(10000));
        QVERIFY(clock.elapsed() >= 1000);
        QCOMPARE(collector.replies.size(), 2);
    }

    void stopDuringIntervalEndsAfterThatCycle()
    {
        NumberReplies();
        Start(100, 0, 1500);
        QVERIFY(WaitFor([this] { return !collector.replies.isEmpty(); }, 10000));
        worker->Stop(); // the worker now waits its interval
        QVERIFY(Finish(15000));
        // The wait that had begun is finished, with its exchange; no more.
        QVERIFY(Commands() <= 2);
        QVERIFY(collector.replies.size() <= 2);
    }

    void silentCycleYieldsNothing()
    {
        NumberReplies({2});
        Start(3, 0, 0);
        QVERIFY(Finish(20000));
        QCOMPARE(collector.replies, (QStringList{"OK00,P1,7,1,100,100,0,0", "OK00,P1,7,3,100,100,0,0"}));
        QCOMPARE(worker->MissedCount(), 1);
        QVERIFY(!worker->PortLost());
    }

    void lateReplyIsNotTakenForTheNextCycle()
    {
        // The first reply comes after its cycle gave up; it must not count
        // as the reply to the second command.
        NumberReplies();
        probe->Sim().SetDelayMs(
            TintaroTest::Unscaled(WorkerThread::ReplyTimeoutMs + 400)); // the worker keeps real time
        Start(2, 0, 1000);
        QVERIFY(probe->Sim().WaitForCommands(1, 10000));
        probe->Sim().SetDelayMs(0);
        QVERIFY(Finish(20000));
        QCOMPARE(collector.replies, QStringList{"OK00,P1,7,2,100,100,0,0"});
        QCOMPARE(worker->MissedCount(), 1);
    }

    void portThatDoesNotOpen()
    {
        Start(5, 0, 0, TestEnv::Current()->Path("no-such-port"));
        QVERIFY(Finish(10000));
        QVERIFY(worker->PortOpenFailed());
        QCOMPARE(collector.replies.size(), 0);
        QCOMPARE(Commands(), 0);
    }

    void unplugMidRunEndsTheRun()
    {
        NumberReplies();
        Start(1000, 0, 20);
        QVERIFY(WaitFor([this] { return collector.replies.size() >= 3; }, 10000));
        probe->Sim().Unplug();
        // Without noticing the loss every remaining cycle would wait out
        // its reply time.
        QVERIFY(Finish(30000));
        QVERIFY(worker->PortLost());
        QVERIFY(collector.replies.size() < 1000);
    }
};

TINTARO_TEST_MAIN(tst_WorkerThread)
#include "tst_WorkerThread.moc"
