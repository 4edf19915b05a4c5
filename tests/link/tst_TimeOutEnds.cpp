// The probe's time-outs at the protocol's real pace, whatever time scale the
// other tests run at: no exchange - a write into the probe's memory, a typed
// read, a blocking command - ends before its stated time-out. A probe that
// answers at 97 % of it is answered; one that never answers is given up no
// sooner than the time-out itself.
//
// A timer allowed a slack of 5 % (the default of Qt's timers) may move its
// end to a whole second of the monotonic clock. Each exchange here starts 4 %
// of its time-out into such a second, where that slack would end it 4 %
// early: before the answer at 97 %, and well before the time-out. The same
// holds for a pause that sleeps in the event loop.

#include "SimProbe.h"
#include "TintaroTest.h"
#include "WaitFor.h"

#include "link/EventLoopWait.h"
#include "link/ProtocolTime.h"
#include "link/SerialPortHolder.h"
#include "link/WriteSteps.h"
#include "link/qxPublicConfig.h"

#include <QElapsedTimer>
#include <QSerialPort>
#include <QThread>

#include <memory>

namespace
{

// A dialog that notes when its typed requests end, and how.
class TimedDialog : public qxPublicConfig
{
public:
    TimedDialog()
        : qxPublicConfig(nullptr)
    {
        HideBasePanels();
    }

    QElapsedTimer clock; // started as the exchange begins
    qint64 endedMs = -1; // when the typed request ended
    QByteArray reply; // its reply; empty after a time-out
    bool timedOut = false;

protected:
    void Slot_RecvMessage(QString& port, unsigned int type, unsigned int operation, QByteArray& data) override
    {
        endedMs = clock.elapsed();
        reply = data;
        qxPublicConfig::Slot_RecvMessage(port, type, operation, data);
    }
    void Slot_RecvTimeout(QString& port, unsigned int type, unsigned int operation) override
    {
        endedMs = clock.elapsed();
        timedOut = true;
        qxPublicConfig::Slot_RecvTimeout(port, type, operation);
    }
};

// Sleeps until the monotonic clock is `offsetMs` into a second.
void StartAtOffsetIntoASecond(int offsetMs)
{
    QElapsedTimer now;
    now.start();
    const qint64 into = now.msecsSinceReference() % 1000;
    QThread::msleep(static_cast<unsigned long>((offsetMs - into + 1000) % 1000));
}

} // namespace

class tst_TimeOutEnds : public QObject
{
    Q_OBJECT

    std::unique_ptr<SimProbe> probe;

    // The exchanges: "write" ("CMW,0,1.5" in a write, 8000 ms), "read" (the
    // typed "RPR,1", 5000 ms), "blocking" ("FCS,0", 5000 ms).
    static void Kinds()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("timeoutMs");
        QTest::newRow("a write") << "write" << 8000;
        QTest::newRow("a typed read") << "read" << 5000;
        QTest::newRow("a blocking command") << "blocking" << 5000;
    }

    struct Outcome {
        bool answered = false;
        qint64 endedMs = -1; // from the start of the exchange
    };

    // Runs one exchange of `kind` on a dialog of its own.
    static Outcome Exchange(const QString& kind, int timeoutMs)
    {
        TimedDialog dialog;
        Outcome outcome;
        StartAtOffsetIntoASecond(timeoutMs * 4 / 100);
        dialog.clock.start();
        if (kind == "blocking") {
            outcome.answered = dialog.ExecFCS(QStringLiteral("0"));
            outcome.endedMs = dialog.clock.elapsed();
            return outcome;
        }
        bool finished = false;
        WriteSteps::Result result;
        if (kind == "write") {
            WriteSteps::Step step;
            step.command = [] { return QStringLiteral("CMW,0,1.5"); };
            step.timeoutMs = timeoutMs;
            WriteSteps::Start(dialog, {step}, [&](const WriteSteps::Result& r) {
                finished = true;
                result = r;
            });
        } else {
            dialog.SendRPR(QString(), 4);
        }
        // The wait goes on well past the time-out, so that an exchange that
        // never ends is seen as such.
        const bool ended
            = WaitFor([&] { return kind == "write" ? finished : dialog.endedMs >= 0; }, timeoutMs + 5000);
        if (!ended)
            return outcome;
        outcome.endedMs = dialog.endedMs;
        outcome.answered = kind == "write" ? result.failed < 0 : !dialog.timedOut;
        return outcome;
    }

private slots:
    void initTestCase() { ProtocolTime::SetScale(1.0); }

    void cleanupTestCase() { ProtocolTime::SetScale(TintaroTest::TimeScale()); }

    void init()
    {
        probe.reset(new SimProbe);
        QVERIFY(probe->IsStarted());
        probe->Sim().SetTimeScale(1.0);
        QVERIFY(probe->OpenSharedPort());
    }

    // Closing the port ends the drain a time-out leaves behind.
    void cleanup() { probe.reset(); }

    void answeredAt97PercentOfItsTimeOut_data() { Kinds(); }

    void answeredAt97PercentOfItsTimeOut()
    {
        QFETCH(QString, kind);
        QFETCH(int, timeoutMs);
        probe->Sim().SetDelayMs(timeoutMs * 97 / 100);
        const Outcome outcome = Exchange(kind, timeoutMs);
        QVERIFY2(outcome.answered, qPrintable(QString("ended after %1 ms").arg(outcome.endedMs)));
        QCOMPARE(probe->Sim().ReceivedCommands().size(), 1);
    }

    void unansweredEndsNoSoonerThanItsTimeOut_data() { Kinds(); }

    void unansweredEndsNoSoonerThanItsTimeOut()
    {
        QFETCH(QString, kind);
        QFETCH(int, timeoutMs);
        probe->Sim().SetMute(true);
        const Outcome outcome = Exchange(kind, timeoutMs);
        QVERIFY(!outcome.answered);
        QVERIFY2(outcome.endedMs >= timeoutMs, qPrintable(QString::number(outcome.endedMs)));
        // Ended by its time-out, not by anything later (a timer that fires
        // late on a busy machine is allowed for).
        QVERIFY2(outcome.endedMs < timeoutMs + 2000, qPrintable(QString::number(outcome.endedMs)));
        QCOMPARE(probe->Sim().ReceivedCommands().size(), 1);
    }

    // A page's pause in the event loop (the probe settling between two
    // readings) lasts no less than asked either.
    void sleepLastsNoLessThanAsked_data()
    {
        QTest::addColumn<int>("ms");
        QTest::newRow("a quarter of a second") << 250;
        QTest::newRow("a second") << 1000;
        QTest::newRow("three seconds") << 3000;
    }

    void sleepLastsNoLessThanAsked()
    {
        QFETCH(int, ms);
        StartAtOffsetIntoASecond(ms * 4 / 100);
        QElapsedTimer clock;
        clock.start();
        QCOMPARE(EventLoopWait::Sleep(ms), EventLoopWait::Elapsed);
        QVERIFY2(clock.elapsed() >= ms, qPrintable(QString::number(clock.elapsed())));
    }
};

TINTARO_TEST_MAIN(tst_TimeOutEnds)
#include "tst_TimeOutEnds.moc"
