// A write into the probe's memory in the transport's asynchronous form,
// against the simulated probe: each command goes out on the answer of the
// one before, the write stops at the first refusal, silence or lost port,
// says which, tells its end from the event loop only, and nothing of it
// outlives a dialog that goes meanwhile.

#include "ProbeModel.h"
#include "SimProbe.h"
#include "TintaroTest.h"
#include "WaitFor.h"

#include "link/ProbeState.h"
#include "link/SerialPortHolder.h"
#include "link/SerialPortReader.h"
#include "link/WriteSteps.h"
#include "link/qxPublicConfig.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QSerialPort>

#include <memory>

namespace
{

class WritingDialog : public qxPublicConfig
{
public:
    WritingDialog()
        : qxPublicConfig(nullptr)
    {
        HideBasePanels();
    }
};

struct Run {
    bool finished = false;
    bool finishedInsideStart = false;
    bool inStart = false; // Start() has not returned yet
    WriteSteps::Result result;
    QStringList succeeded; // the steps that recorded their success, in order
};

} // namespace

class tst_WriteSteps : public QObject
{
    Q_OBJECT

    std::unique_ptr<SimProbe> probe;

    QSerialPort* Port() { return SerialPortHolder::GetInstance()->GetInstrumentPort(); }

    // The steps "CMW,0,1.5", "CMW,15,0.329" (the white point: "ER10" is
    // accepted), a step with nothing to send, "CMW,11,Name" and "CMW,12,day".
    static QList<WriteSteps::Step> Steps(Run& run)
    {
        QList<WriteSteps::Step> steps;
        const auto step = [&run](const QString& command, const QString& alsoAccepted = QString()) {
            WriteSteps::Step s;
            s.command = [command] { return command; };
            s.timeoutMs = 8000;
            s.alsoAccepted = alsoAccepted;
            s.succeeded = [&run, command] { run.succeeded << (command.isEmpty() ? "-" : command); };
            return s;
        };
        steps << step("CMW,0,1.5") << step("CMW,15,0.329", "ER10") << step(QString()) << step("CMW,11,Name")
              << step("CMW,12,day");
        return steps;
    }

    static void Start(qxPublicConfig& dialog, Run& run)
    {
        run.inStart = true;
        WriteSteps::Start(dialog, Steps(run), [&run](const WriteSteps::Result& result) {
            run.finished = true;
            run.finishedInsideStart = run.inStart;
            run.result = result;
        });
        run.inStart = false;
    }

    QList<QByteArray> Writes() { return probe->Sim().ReceivedCommands(); }

private slots:
    void initTestCase()
    {
        probe.reset(new SimProbe);
        QVERIFY(probe->IsStarted());
    }

    void cleanupTestCase() { probe.reset(); }

    void init()
    {
        if (!Port()->isOpen())
            QVERIFY(probe->OpenSharedPort());
        QVERIFY(SimProbe::WaitSharedPortFree(TintaroTest::Scaled(6000)));
        probe->Sim().ClearFaults();
        probe->Sim().ClearReceived();
        auto lock = probe->Sim().Lock();
        probe->Model().fixedReplies.clear();
    }

    // What the probe answers to "CMW,11,Name" decides how the write ends.
    void endsAtTheFirstFailure_data()
    {
        QTest::addColumn<QByteArray>("nameReply"); // empty: the probe stays silent
        QTest::addColumn<int>("failed");
        QTest::addColumn<bool>("mayBeTaken");
        QTest::addColumn<bool>("silent");
        QTest::newRow("all answered") << QByteArray("OK00") << -1 << false << false;
        QTest::newRow("refused") << QByteArray("ER10") << 3 << false << false;
        QTest::newRow("silent") << QByteArray() << 3 << true << true;
    }

    void endsAtTheFirstFailure()
    {
        QFETCH(QByteArray, nameReply);
        QFETCH(int, failed);
        QFETCH(bool, mayBeTaken);
        QFETCH(bool, silent);
        {
            auto lock = probe->Sim().Lock();
            probe->Model().fixedReplies["CMW,15,0.329"] = "ER10";
            probe->Model().fixedReplies["CMW,11,Name"] = nameReply;
        }
        WritingDialog dialog;
        Run run;
        Start(dialog, run);
        // The first command is out, nothing is told yet.
        QVERIFY(!run.finished);
        QVERIFY(WriteSteps::Running(dialog));
        QVERIFY(WaitFor([&] { return run.finished; }, TintaroTest::Scaled(8000) + 5000));
        QVERIFY(!run.finishedInsideStart);
        QVERIFY(!WriteSteps::Running(dialog));
        QCOMPARE(run.result.failed, failed);
        QCOMPARE(run.result.mayBeTaken, mayBeTaken);
        QCOMPARE(run.result.silent, silent);
        QVERIFY(!run.result.notSent);
        // Each command went out once, in order, none after the failed one.
        const QList<QByteArray> all{"CMW,0,1.5", "CMW,15,0.329", "CMW,11,Name", "CMW,12,day"};
        QCOMPARE(Writes(), failed < 0 ? all : all.mid(0, 3));
        QStringList recorded{"CMW,0,1.5", "CMW,15,0.329", "-", "CMW,11,Name", "CMW,12,day"};
        QCOMPARE(run.succeeded, failed < 0 ? recorded : recorded.mid(0, failed));
    }

    // A port that closes while a command waits ends the write there and
    // then, not when the command's time is up; one closed before the write
    // sends nothing. The port is free for the next user afterwards.
    void portClosedUnderTheWrite_data()
    {
        QTest::addColumn<bool>("beforeStart");
        QTest::newRow("while a write waits") << false;
        QTest::newRow("before the write") << true;
    }

    void portClosedUnderTheWrite()
    {
        QFETCH(bool, beforeStart);
        {
            auto lock = probe->Sim().Lock();
            probe->Model().fixedReplies["CMW,15,0.329"] = QByteArray(); // silent
        }
        WritingDialog dialog;
        Run run;
        if (beforeStart)
            Port()->close();
        Start(dialog, run);
        QElapsedTimer closed;
        if (!beforeStart) {
            QVERIFY(WaitFor([&] { return Writes().size() == 2; }, 5000));
            Port()->close();
        }
        closed.start();
        QVERIFY(WaitFor([&] { return run.finished; }, TintaroTest::Scaled(8000) + 5000));
        QVERIFY2(
            closed.elapsed() < TintaroTest::Scaled(8000) / 2, qPrintable(QString::number(closed.elapsed())));
        QCOMPARE(run.result.failed, beforeStart ? 0 : 1);
        QCOMPARE(run.result.mayBeTaken, !beforeStart);
        QVERIFY(!run.result.silent);
        QCOMPARE(run.result.notSent, beforeStart);
        QCOMPARE(Writes().size(), beforeStart ? 0 : 2);

        // Opened again, the port takes the next exchange once the reply the
        // lost command may still owe has had its time: it holds nothing
        // more.
        QVERIFY(probe->OpenSharedPort());
        QVERIFY(SimProbe::WaitSharedPortFree(2 * TintaroTest::Scaled(8000) + 3000));
        WritingDialog next;
        QString out;
        QVERIFY(next.ExecCMR("11", out));
    }

    // A dialog that goes while its write waits takes the write along: its
    // end is never told, nothing more goes out, and the port is free.
    void dialogGoesMidWrite()
    {
        {
            auto lock = probe->Sim().Lock();
            probe->Model().fixedReplies["CMW,0,1.5"] = QByteArray(); // silent
        }
        auto* dialog = new WritingDialog;
        Run run;
        Start(*dialog, run);
        QVERIFY(WaitFor([&] { return Writes().size() == 1; }, 5000));
        delete dialog;
        QVERIFY(SimProbe::WaitSharedPortFree(TintaroTest::Scaled(8000) + 5000));
        WaitMs(50);
        QVERIFY(!run.finished);
        QCOMPARE(Writes().size(), 1);
        WritingDialog next;
        QString out;
        QVERIFY(next.ExecCMR("11", out));
    }
};

TINTARO_TEST_MAIN(tst_WriteSteps)
#include "tst_WriteSteps.moc"
