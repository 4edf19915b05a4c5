// A write into the probe's memory in the transport's asynchronous form,
// against the simulated probe: each command goes out on the answer of the
// one before, the write stops at the first refusal, silence or lost port,
// says which, tells its end from the event loop only, logs each reply once,
// leaves the dialog free for its next read when the port goes, and nothing
// of it outlives a dialog that goes meanwhile.

#include "DailyLogTail.h"
#include "ProbeModel.h"
#include "SimProbe.h"
#include "TintaroTest.h"
#include "WaitFor.h"

#include "link/LogFormat.h"
#include "link/PortKeeper.h"
#include "link/ProbeState.h"
#include "link/RegulateLog.h"
#include "link/SerialPortHolder.h"
#include "link/SerialPortReader.h"
#include "link/WriteSteps.h"
#include "link/qxCfgData.h"
#include "link/qxPublicConfig.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QScopeGuard>
#include <QSerialPort>
#include <QTextEdit>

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

// A page whose reply slot logs nothing of a write's reply (as the factory
// page's, which logs only its own mode commands).
class QuietReplyDialog : public WritingDialog
{
protected:
    void Slot_RecvMessage(QString&, unsigned int, unsigned int, QByteArray&) override { }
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
        if (!probe->Sim().IsPlugged())
            probe->Sim().Replug(); // a case that failed while it was unplugged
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
        QVERIFY(WaitFor([&] { return !Writes().isEmpty(); }, 5000));
        QCOMPARE(Writes().first(), QByteArray("CMW,0,1.5"));
        QVERIFY(WaitFor([&] { return run.finished; }, TintaroTest::Scaled(8000) + 5000));
        QVERIFY(!run.finishedInsideStart);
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

    // With the frame lines shown, the reply to each command of a write is
    // logged once - in the page's pane, the daily log and the regulate log
    // - whatever the page's own reply slot logs.
    void replyLineLoggedOnce_data()
    {
        QTest::addColumn<bool>("ownReplySlot");
        QTest::newRow("the base's reply slot") << false;
        QTest::newRow("a reply slot of the page's own") << true;
    }

    void replyLineLoggedOnce()
    {
        QFETCH(bool, ownReplySlot);
        const QDateTime now = QDateTime::currentDateTime();
        LogFormat::SetClock([now] { return now; }); // one day's files, whenever the test runs
        const bool debug = qxCfgData::GetInstance()->debugEnabled;
        qxCfgData::GetInstance()->debugEnabled = true; // the frame lines are shown
        const auto restore = qScopeGuard([debug] {
            qxCfgData::GetInstance()->debugEnabled = debug;
            LogFormat::SetClock(nullptr);
        });
        DailyLogTail daily;
        daily.Mark();
        const QString regulatePath = RegulateLog::PathForDate(now.date());
        const qint64 regulateFrom = QFileInfo(regulatePath).size();

        std::unique_ptr<WritingDialog> dialog(ownReplySlot ? new QuietReplyDialog : new WritingDialog);
        Run run;
        QList<WriteSteps::Step> steps = Steps(run);
        steps = {steps.at(0), steps.at(3)}; // "CMW,0,1.5", "CMW,11,Name": each answered "OK00"
        WriteSteps::Start(*dialog, steps, [&run](const WriteSteps::Result& result) {
            run.finished = true;
            run.result = result;
        });
        QVERIFY(WaitFor([&] { return run.finished; }, TintaroTest::Scaled(8000) + 5000));
        QCOMPARE(run.result.failed, -1);

        const QString line = LogFormat::RxLine("OK00");
        const QString pane = dialog->GetTextLog()->toPlainText();
        QCOMPARE(pane.count(line), 2);
        const QString dailyText = daily.Text();
        QCOMPARE(dailyText.count(line), 2);
        QFile regulate(regulatePath);
        QVERIFY(regulate.open(QIODevice::ReadOnly));
        regulate.seek(regulateFrom);
        const QString regulateText = QString::fromLocal8Bit(regulate.readAll());
        QCOMPARE(regulateText.count(line), 2);
        // Each after the command it answers.
        QVERIFY(pane.indexOf("CMW,0,1.5") < pane.indexOf(line));
        QVERIFY(pane.lastIndexOf(line) > pane.indexOf("CMW,11,Name"));
    }

    // A write whose first command is kept back before a byte went out (the
    // port is closed, or the port's rule refuses it) ends without sending
    // anything, and says so from the event loop, never from inside Start():
    // the writer has not yet kept its write scope when Start() returns.
    void firstCommandKeptBack_data()
    {
        QTest::addColumn<QString>("why");
        QTest::newRow("the port is closed") << "closed";
        QTest::newRow("an upgrade holds the port") << "reserved";
    }

    void firstCommandKeptBack()
    {
        QFETCH(QString, why);
        SerialPortReader upgrade(Port());
        if (why == "closed")
            Port()->close();
        else
            QVERIFY(upgrade.ReservePort());
        WritingDialog dialog;
        Run run;
        Start(dialog, run);
        QVERIFY(!run.finished);
        QVERIFY(WaitFor([&] { return run.finished; }, 5000));
        upgrade.ReleaseReservation();
        QVERIFY(!run.finishedInsideStart);
        QCOMPARE(run.result.failed, 0);
        QVERIFY(run.result.notSent);
        QVERIFY(!run.result.mayBeTaken);
        QVERIFY(!run.result.silent);
        QCOMPARE(dialog.RefusalReason(),
            why == "reserved" ? PortKeeper::Reason(PortKeeper::Reservation) : QString());
        QVERIFY(run.succeeded.isEmpty());
        QVERIFY(Writes().isEmpty());
    }

    // A port that closes while a command waits (the user's close, an
    // unplug) ends the write there and then, not when the command's time
    // is up, and the dialog's reader lets the lost command go with it: once
    // the port is open again, the same dialog's next read goes and is
    // answered - at once on another probe, after the reply the lost command
    // may still owe has had its time on the same one - and the lost command
    // never reports a time-out of its own later.
    void portClosedUnderTheWrite_data()
    {
        QTest::addColumn<QString>("cut");
        QTest::addColumn<QString>("after"); // what opens on the port
        QTest::newRow("closed, the same probe opened again") << "close"
                                                             << "same";
        QTest::newRow("unplugged, plugged in again") << "unplug"
                                                     << "same";
        QTest::newRow("unplugged, another probe opened") << "unplug"
                                                         << "other";
    }

    void portClosedUnderTheWrite()
    {
        QFETCH(QString, cut);
        QFETCH(QString, after);
        {
            auto lock = probe->Sim().Lock();
            probe->Model().fixedReplies["CMW,15,0.329"] = QByteArray(); // silent
        }
        WritingDialog dialog;
        Run run;
        Start(dialog, run);
        QVERIFY(WaitFor([&] { return Writes().size() == 2; }, 5000));
        QElapsedTimer sent; // about when the silent command went out
        sent.start();
        if (cut == "unplug")
            probe->Sim().Unplug();
        // As the main window and the port panel do when the port fails.
        PortKeeper::CloseLost();
        QElapsedTimer closed;
        closed.start();
        QVERIFY(WaitFor([&] { return run.finished; }, TintaroTest::Scaled(8000) + 5000));
        QVERIFY2(
            closed.elapsed() < TintaroTest::Scaled(8000) / 2, qPrintable(QString::number(closed.elapsed())));
        QCOMPARE(run.result.failed, 1);
        QVERIFY(run.result.mayBeTaken);
        QVERIFY(!run.result.silent);
        QVERIFY(!run.result.notSent);
        QCOMPARE(Writes().size(), 2);
        // The write is over: the dialog holds nothing of the port.
        QVERIFY(!dialog.PortBusy());

        if (cut == "unplug")
            probe->Sim().Replug();
        // Closes the port when it goes; the next case opens it on `probe`.
        std::unique_ptr<SimProbe> other;
        if (after == "other") {
            other.reset(new SimProbe);
            QVERIFY(other->OpenSharedPort());
        } else {
            QVERIFY(probe->OpenSharedPort());
        }
        QElapsedTimer reading;
        reading.start();
        QString name;
        QVERIFY2(dialog.ExecCMR("11", name), qPrintable(dialog.RefusalReason()));
        QVERIFY(!name.isEmpty());
        // Another probe owes nothing; the same one may still answer the lost
        // command until its time and the drain of a late reply are up.
        const int latest = after == "other"
            ? TintaroTest::Scaled(8000) / 2
            : TintaroTest::Scaled(8000) + SerialPortReader::GraceMs(8000) + 2000;
        QVERIFY2(reading.elapsed() < latest, qPrintable(QString::number(reading.elapsed())));

        // Well past the lost command's own time: it ended with its write.
        WaitMs(int(qMax<qint64>(0, TintaroTest::Scaled(8000) + 1000 - sent.elapsed())));
        const QString pane = dialog.GetTextLog()->toPlainText();
        QVERIFY2(!pane.contains("Command execution error time out!"), qPrintable(pane));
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
