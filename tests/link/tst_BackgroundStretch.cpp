#include "OtherReader.h"
#include "SimProbe.h"
#include "TintaroTest.h"

#include "link/PageBusy.h"
#include "link/PortKeeper.h"
#include "link/ProtocolTime.h"
#include "link/SerialPortHolder.h"
#include "link/SerialPortReader.h"
#include "link/qxPublicConfig.h"

#include <QElapsedTimer>
#include <QSerialPort>
#include <QTextEdit>
#include <QTimer>

#include <memory>

// What the program does by itself on the probe's port runs in a background
// stretch: it never waits for the port, gives way to a port that somebody
// else holds or uses, and gives the port up at once to anybody who asks for
// it, also in the middle of an exchange, without a failure said and without
// its late reply reaching anybody.
class tst_BackgroundStretch : public QObject
{
    Q_OBJECT

    static QSerialPort* Port() { return SerialPortHolder::GetInstance()->GetInstrumentPort(); }
    static const QString kTimeoutLine;

    static int TimeoutLines(qxPublicConfig& dialog)
    {
        return dialog.GetTextLog()->toPlainText().count(kTimeoutLine);
    }

private slots:
    void cleanup()
    {
        if (Port()->isOpen())
            Port()->close();
    }

    void anotherUserEndsTheStretch_data();
    void anotherUserEndsTheStretch();
    void stretchGivesWayToAPortInUse_data();
    void stretchGivesWayToAPortInUse();
    void timeoutLinesOfAStretch_data();
    void timeoutLinesOfAStretch();
    void noStretchBeginsBeneathAWait_data();
    void noStretchBeginsBeneathAWait();
};

const QString tst_BackgroundStretch::kTimeoutLine = QStringLiteral("Command execution error time out!");

void tst_BackgroundStretch::anotherUserEndsTheStretch_data()
{
    QTest::addColumn<QString>("who");
    // The background's query goes unanswered, or is answered late: while
    // the port drains, and after the user's command went out.
    QTest::addColumn<bool>("answeredLate");
    QTest::newRow("another dialog's command") << "command" << false;
    QTest::newRow("another dialog's command, the late reply drained") << "command" << true;
    QTest::newRow("closing the port") << "close" << false;
    QTest::newRow("closing the port, the late reply on its way") << "close" << true;
    QTest::newRow("a run's start") << "run" << false;
    QTest::newRow("an upgrade's reservation") << "reserve" << false;
    QTest::newRow("its own dialog") << "own" << false;
}

// A dialog's background stretch waits for the probe's reply to "VER" (a
// slow probe, or a silent one). Another user of the port acts inside that
// wait: what it asked for goes ahead without waiting for the query's
// time-out (a command of its own waits only for the drain of the reply
// still owed, and gets its own reply); the stretch's wait ends, its later
// commands are refused without a byte sent, nothing of it is logged as a
// failure and the probe does not count as silent.
void tst_BackgroundStretch::anotherUserEndsTheStretch()
{
    QFETCH(QString, who);
    QFETCH(bool, answeredLate);
    SimProbe probe;
    QVERIFY(probe.OpenSharedPort());
    const int queryTimeout = ProtocolTime::Scaled(5000);
    const int drain = SerialPortReader::GraceMs(5000);
    if (answeredLate)
        probe.Sim().SetDelayMs(600); // within the drain, for every reply (the probe keeps the time scale)
    else
        probe.Sim().Edit([](ProbeModel& m) { m.fixedReplies["VER"] = QByteArray(); });
    probe.Sim().ClearReceived();

    qxPublicConfig background(nullptr);
    qxPublicConfig other(nullptr);
    OtherReader upgrade;
    QObject run;
    QVERIFY(PortKeeper::BackgroundMayBegin(&background));

    QElapsedTimer acted;
    qint64 took = -1; // how long the other user's action took
    bool done = false; // what it asked for came about
    QString model;
    QTimer::singleShot(TintaroTest::Scaled(200), this, [&] {
        acted.start();
        if (who == "command") {
            done = other.ExecTYP(model);
        } else if (who == "close") {
            QString why;
            done = PortKeeper::Close(&other, &why) && !Port()->isOpen();
        } else if (who == "run") {
            done = PortKeeper::BeginRun(&run);
        } else if (who == "reserve") {
            done = upgrade.Reserve();
        } else {
            background.StopBackground();
            done = true;
        }
        took = acted.elapsed();
    });

    QString version;
    QString again;
    bool answered = true;
    bool refusedAfter = false;
    bool stopped = false;
    qint64 endedAfterAct = -1;
    {
        const qxPublicConfig::Background stretch(background);
        answered = background.ExecVER(version);
        endedAfterAct = acted.isValid() ? acted.elapsed() : -1;
        stopped = stretch.Stopped();
        const int sent = probe.Sim().ReceivedCount();
        refusedAfter = !background.ExecTYP(again) && probe.Sim().ReceivedCount() == sent;
    }

    QVERIFY(done);
    QVERIFY(!answered);
    QVERIFY(stopped);
    QVERIFY(refusedAfter);
    // The stretch's wait ends at its next look once the action returned.
    QVERIFY2(endedAfterAct >= 0 && endedAfterAct < took + 200,
        qPrintable(QStringLiteral("%1 ms after the action (which took %2 ms)").arg(endedAfterAct).arg(took)));
    // What the ended query still owes is drained until its reply has come
    // or its time is up, plus the grace: a late answer ends the drain.
    const int owedAtMost = answeredLate ? TintaroTest::Scaled(600) : queryTimeout;
    if (who == "command") {
        // Its own reply, once the query's reply came or could no more.
        QVERIFY2(model.contains("VTR2"), qPrintable(model));
        QVERIFY2(took < owedAtMost + drain + 300, qPrintable(QString::number(took)));
        if (answeredLate)
            QVERIFY(took < queryTimeout);
        QCOMPARE(probe.Sim().ReceivedCommands(), (QList<QByteArray>{"VER", "TYP"}));
    } else if (who == "close" || who == "reserve" || who == "own") {
        QVERIFY2(took < 200, qPrintable(QString::number(took)));
    } else {
        QVERIFY2(took < owedAtMost + drain + 300, qPrintable(QString::number(took)));
    }
    QCOMPARE(TimeoutLines(background), 0);
    QVERIFY(!background.ProbeSilent());
    PortKeeper::EndRun(&run);
    upgrade.Release();

    // Out of the stretch the dialog talks to the probe as ever.
    if (Port()->isOpen()) {
        probe.Sim().Edit([](ProbeModel& m) { m.fixedReplies.clear(); });
        probe.Sim().SetDelayMs(0);
        QVERIFY(WaitFor([] { return SimProbe::WaitSharedPortFree(0); }, queryTimeout + drain + 1000));
        QVERIFY(background.ExecTYP(again));
        QVERIFY(again.contains("VTR2"));
    }
}

void tst_BackgroundStretch::stretchGivesWayToAPortInUse_data()
{
    QTest::addColumn<QString>("use");
    QTest::newRow("another reader's exchange") << "exchange";
    QTest::newRow("the drain of a late reply") << "drain";
    QTest::newRow("another page busy with the probe") << "busy";
    QTest::newRow("another page writing") << "write";
    QTest::newRow("a run") << "run";
    QTest::newRow("an upgrade's reservation") << "reserve";
}

// Somebody uses or holds the port: a stretch does not begin, and one begun
// all the same sends nothing and does not wait; its first command gives way
// at once and ends it.
void tst_BackgroundStretch::stretchGivesWayToAPortInUse()
{
    QFETCH(QString, use);
    SimProbe probe;
    QVERIFY(probe.OpenSharedPort());
    OtherReader other;
    qxPublicConfig page(nullptr);
    QObject run;
    std::unique_ptr<PageBusy::Scope> scope;
    if (use == "exchange") {
        probe.Sim().SetDelayMs(2000);
        other.SendAsync("TYP\r", 5000);
    } else if (use == "drain") {
        probe.Sim().Edit([](ProbeModel& m) { m.fixedReplies["TYP"] = QByteArray(); });
        QByteArray reply;
        QVERIFY(!other.SendSync("TYP\r", reply, 1000)); // drained for a further 2 s (scaled)
    } else if (use == "busy" || use == "write") {
        scope.reset(new PageBusy::Scope(page.Busy(), use == "busy" ? PageBusy::Exchange : PageBusy::Write));
    } else if (use == "run") {
        QVERIFY(PortKeeper::BeginRun(&run));
    } else {
        QVERIFY(other.Reserve());
    }
    probe.Sim().ClearReceived();

    qxPublicConfig background(nullptr);
    QVERIFY(!PortKeeper::BackgroundMayBegin(&background));
    const PortKeeper::Hold held = PortKeeper::HoldNow(&background);
    QElapsedTimer clock;
    clock.start();
    QString version;
    bool answered = true;
    bool stopped = false;
    {
        const qxPublicConfig::Background stretch(background);
        answered = background.ExecVER(version);
        stopped = stretch.Stopped();
    }
    QVERIFY(!answered);
    QVERIFY(stopped);
    // The holder still holds the port: nothing waited for it to end, nor
    // for a turn's wait.
    QCOMPARE(PortKeeper::HoldNow(&background), held);
    QVERIFY2(clock.elapsed() < TintaroTest::Scaled(PortKeeper::kTurnWaitMs),
        qPrintable(QString::number(clock.elapsed())));
    QVERIFY(!probe.Sim().ReceivedCommands().contains("VER"));
    QCOMPARE(TimeoutLines(background), 0);
    PortKeeper::EndRun(&run);
    other.Release();
}

void tst_BackgroundStretch::timeoutLinesOfAStretch_data()
{
    QTest::addColumn<int>("kind"); // 0: no stretch, 1: a stretch, 2: a stretch without time-out lines
    QTest::addColumn<int>("lines");
    QTest::newRow("outside a stretch") << 0 << 1;
    QTest::newRow("a stretch") << 1 << 1;
    QTest::newRow("a stretch whose caller says what failed") << 2 << 0;
}

// A query of a stretch that really runs out of time is a time-out like any
// other (the probe counts as silent); the stretch may leave its line out,
// and that goes no further than the stretch.
void tst_BackgroundStretch::timeoutLinesOfAStretch()
{
    QFETCH(int, kind);
    QFETCH(int, lines);
    SimProbe probe;
    QVERIFY(probe.OpenSharedPort());
    probe.Sim().Edit([](ProbeModel& m) { m.fixedReplies["VER"] = QByteArray(); });
    qxPublicConfig dialog(nullptr);
    QString version;
    {
        std::unique_ptr<qxPublicConfig::Background> stretch;
        if (kind > 0)
            stretch.reset(new qxPublicConfig::Background(dialog, kind == 1));
        QVERIFY(!dialog.ExecVER(version));
        QVERIFY(!stretch || !stretch->Stopped());
    }
    QCOMPARE(TimeoutLines(dialog), lines);
    QVERIFY(dialog.ProbeSilent());
    QVERIFY(WaitFor([] { return SimProbe::WaitSharedPortFree(0); }, SerialPortReader::GraceMs(5000) + 1000));
    QVERIFY(!dialog.ExecVER(version));
    QCOMPARE(TimeoutLines(dialog), lines + 1);
}

// A window waits behind another reader's exchange: a dialog's command for
// its turn at the transport, or the window for its turn at the port (a
// dialog's run, a scan's start). What runs inside that wait sees the port
// free the moment that exchange's reply has come, before the waiting window
// has looked again: no stretch of the program's own may begin there,
// beneath the waiting window, which could not go on before that stretch
// had returned, and which waits for the port the stretch would take.
void tst_BackgroundStretch::noStretchBeginsBeneathAWait_data()
{
    QTest::addColumn<bool>("command"); // a command; else the wait for the turn
    QTest::newRow("a command's wait") << true;
    QTest::newRow("the wait for the port's turn") << false;
}

void tst_BackgroundStretch::noStretchBeginsBeneathAWait()
{
    QFETCH(bool, command);
    SimProbe probe;
    QVERIFY(probe.OpenSharedPort());
    probe.Sim().SetDelayMs(300);
    OtherReader other;
    qxPublicConfig asking(nullptr);
    qxPublicConfig background(nullptr);
    other.SendAsync("TYP\r", 5000);
    QVERIFY(other.PortBusy());
    int looks = 0;
    bool mayBegin = true;
    // After the other reader's own handling of the reply.
    const QMetaObject::Connection seen = connect(Port(), &QSerialPort::readyRead, this, [&] {
        if (other.Ended() == 0 || looks++ > 0)
            return;
        mayBegin = PortKeeper::BackgroundMayBegin(&background);
    });
    if (command) {
        QString model;
        QVERIFY(asking.ExecTYP(model));
        QVERIFY(model.contains("VTR2"));
    } else {
        QCOMPARE(PortKeeper::AwaitTurnWhile(&asking, [] { return true; }), QString());
    }
    disconnect(seen);
    QCOMPARE(other.Ended(), 1);
    QVERIFY2(looks > 0, "the other reader's reply came after the wait");
    QVERIFY(!mayBegin);
    QVERIFY(PortKeeper::BackgroundMayBegin(&background));
}

TINTARO_TEST_MAIN(tst_BackgroundStretch)
#include "tst_BackgroundStretch.moc"
