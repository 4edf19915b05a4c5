#include "OtherReader.h"
#include "SimProbe.h"
#include "TintaroTest.h"

#include "WaitFor.h"

#include "link/EventLoopWait.h"
#include "link/InstrumentPort.h"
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

// Who holds the shared probe port, and the one door that opens and closes
// it: a page that writes, a run, an upgrade keep the port from everybody
// else; a page's mere exchange is waited for, bounded.
class tst_PortKeeper : public QObject
{
    Q_OBJECT

    static QSerialPort* Port() { return SerialPortHolder::GetInstance()->GetInstrumentPort(); }

private slots:
    // Every asker gets its answer from one decision, by the holder's kind
    // and whether the holder's wait lies beneath the asker's call: what
    // ends by itself and is not beneath is waited for; a holder beneath
    // the asker, a user's sequence and every holder of the port whole
    // refuse at once, with the holder's own words where it has them.
    void askerNeverWaitsForAHolderBeneathIt_data();
    void askerNeverWaitsForAHolderBeneathIt();
    // Background work gives way to every asker, and the reply its ended
    // query still owes is drained until it has come or its time is up: a
    // command that follows waits for that and gets its own reply.
    void endedQueryNeverAnswersTheNextCommand_data();
    void endedQueryNeverAnswersTheNextCommand();
    // The shared port says when it opens and closes, whoever opens or
    // closes it, so that nobody need look at it now and then: a close and
    // an open within a moment are both told.
    void portSaysWhenItOpensAndCloses();

    void cleanup()
    {
        if (Port()->isOpen())
            Port()->close();
    }

    // Each holder keeps the port from another page's close, and from its
    // commands; its own page is not kept from anything by it.
    void holderKeepsThePortFromOthers_data()
    {
        QTest::addColumn<int>("hold");
        QTest::newRow("a page writes into the probe's memory") << int(PortKeeper::Write);
        QTest::newRow("a continuous run") << int(PortKeeper::Run);
        QTest::newRow("a firmware upgrade's reservation") << int(PortKeeper::Reservation);
        QTest::newRow("a page's exchange that outlasts the wait") << int(PortKeeper::Exchange);
    }

    void holderKeepsThePortFromOthers()
    {
        QFETCH(int, hold);
        SimProbe probe;
        QVERIFY(probe.OpenSharedPort());
        qxPublicConfig holder;
        qxPublicConfig other;
        OtherReader upgrade;
        QString reply;

        std::unique_ptr<PageBusy::Scope> scope;
        if (hold == PortKeeper::Write)
            scope.reset(new PageBusy::Scope(holder.Busy(), PageBusy::Write));
        else if (hold == PortKeeper::Exchange)
            scope.reset(new PageBusy::Scope(holder.Busy()));
        else if (hold == PortKeeper::Run)
            QVERIFY(PortKeeper::BeginRun(&holder));
        else
            QVERIFY(upgrade.Reserve());

        QCOMPARE(int(PortKeeper::HoldNow(&other)), hold);
        const QString reason = PortKeeper::Reason(PortKeeper::Hold(hold));
        QVERIFY(!reason.isEmpty());

        QElapsedTimer clock;
        clock.start();
        QString why;
        if (hold == PortKeeper::Exchange) {
            // A page's short read keeps nothing from a close: the close
            // ends it.
            QVERIFY(PortKeeper::Close(&other, &why));
            QVERIFY(why.isEmpty());
            QVERIFY(!Port()->isOpen());
            // Not after a turn's wait.
            QVERIFY2(clock.elapsed() < TintaroTest::Scaled(PortKeeper::kTurnWaitMs),
                qPrintable(QString::number(clock.elapsed())));
            return;
        }
        QVERIFY(!PortKeeper::Close(&other, &why));
        QCOMPARE(why, reason);
        QVERIFY(Port()->isOpen());
        QVERIFY2(clock.elapsed() < TintaroTest::Scaled(PortKeeper::kTurnWaitMs),
            qPrintable(QString::number(clock.elapsed())));

        // Another dialog's commands do not go out between the holder's
        // exchanges; the holder's own do (a reservation is the upgrade's).
        probe.Sim().ClearReceived();
        QVERIFY(!other.ExecVER(reply));
        QCOMPARE(other.RefusalReason(), reason);
        QCOMPARE(probe.Sim().ReceivedCount(), 0);
        if (hold == PortKeeper::Write || hold == PortKeeper::Run) {
            QCOMPARE(int(PortKeeper::HoldNow(&holder)), int(PortKeeper::Free));
            QVERIFY(holder.ExecVER(reply));
            QVERIFY(probe.Sim().ReceivedCommands().contains("VER"));
        }

        scope.reset();
        PortKeeper::EndRun(&holder);
        upgrade.Release();
        QCOMPARE(int(PortKeeper::HoldNow(&other)), int(PortKeeper::Free));
        QVERIFY(other.ExecVER(reply));
        QVERIFY(PortKeeper::Close(&other, &why));
        QVERIFY(why.isEmpty());
        QVERIFY(!Port()->isOpen());
    }

    // The holder of a reservation (an upgrade) or of a run closes, opens and
    // reconfigures the port it holds at once, whatever another page is busy
    // with meanwhile; that page stays kept off the port.
    void holderReconfiguresWhileAnotherPageIsBusy_data()
    {
        QTest::addColumn<int>("hold");
        QTest::addColumn<bool>("writing");
        QTest::newRow("reservation, a page busy with the probe") << int(PortKeeper::Reservation) << false;
        QTest::newRow("reservation, a page writing") << int(PortKeeper::Reservation) << true;
        QTest::newRow("run, a page busy with the probe") << int(PortKeeper::Run) << false;
    }

    void holderReconfiguresWhileAnotherPageIsBusy()
    {
        QFETCH(int, hold);
        QFETCH(bool, writing);
        SimProbe probe;
        QVERIFY(probe.OpenSharedPort());
        qxPublicConfig holder;
        qxPublicConfig other;
        if (hold == PortKeeper::Reservation)
            QVERIFY(holder.ReservePort());
        else
            QVERIFY(PortKeeper::BeginRun(&holder));
        // The page became busy after the port was taken (a box of its own
        // that waits for the user, a timer of its own).
        const PageBusy::Scope scope(other.Busy(), writing ? PageBusy::Write : PageBusy::Exchange);

        QCOMPARE(int(PortKeeper::HoldNow(&holder)), int(PortKeeper::Free));
        QCOMPARE(int(PortKeeper::HoldNow(&other)), hold);
        QElapsedTimer clock;
        clock.start();
        QString why = "stale";
        QVERIFY(PortKeeper::Close(&holder, &why));
        QVERIFY(why.isEmpty());
        PortKeeper::LineSettings line;
        line.portName = probe.PortPath();
        line.baudRate = 38400;
        QVERIFY2(PortKeeper::Open(line, &holder, &why), qPrintable(why));
        QCOMPARE(Port()->baudRate(), 38400);
        line.baudRate = 115200;
        QVERIFY2(PortKeeper::Reconfigure(line, &holder, &why), qPrintable(why));
        QVERIFY(Port()->isOpen());
        QCOMPARE(Port()->baudRate(), 115200);
        // None of them after a turn's wait.
        QVERIFY2(clock.elapsed() < TintaroTest::Scaled(PortKeeper::kTurnWaitMs),
            qPrintable(QString::number(clock.elapsed())));

        QVERIFY(!PortKeeper::Close(&other, &why));
        QCOMPARE(why, PortKeeper::Reason(PortKeeper::Hold(hold)));
        QVERIFY(Port()->isOpen());
        holder.ReleaseReservation();
        PortKeeper::EndRun(&holder);
    }

    // A command waits for another page's exchange first; a run that
    // started meanwhile (a Start handled in that wait, which closed the
    // port for its worker) refuses it with the reason, and nothing is sent
    // or taken for a probe that did not answer.
    void runStartedDuringTheWaitRefusesTheCommand()
    {
        SimProbe probe;
        QVERIFY(probe.OpenSharedPort());
        // The other page's request is answered only when the run starts,
        // inside the page's wait; the start waits for that exchange to end.
        probe.Sim().SetMute(true);
        qxPublicConfig page;
        qxPublicConfig measuring;
        OtherReader other;
        other.SendAsync("TYP\r", 3000);
        bool started = false;
        QTimer::singleShot(50, &page, [&] {
            probe.Sim().SendRaw("OK00,VTR2-K40\r");
            started = PortKeeper::BeginRun(&measuring) && PortKeeper::Close(&measuring);
        });
        QString out;
        QVERIFY(!page.ExecVER(out));
        QVERIFY(started);
        QCOMPARE(other.Ended(), 1);
        QCOMPARE(page.RefusalReason(), PortKeeper::Reason(PortKeeper::Run));
        QVERIFY(!page.GetTextLog()->toPlainText().contains("time out"));
        QVERIFY(!probe.Sim().ReceivedCommands().contains("VER"));
        PortKeeper::EndRun(&measuring);
    }

    // Close Port during another page's short read against a probe that
    // does not answer: the port closes at once, the read's wait ends with
    // it (not with its time-out), and nothing waits for the page's scope.
    void closeEndsAPageExchange_data()
    {
        QTest::addColumn<bool>("inExchange"); // a command outstanding, or between two
        QTest::newRow("a command outstanding") << true;
        QTest::newRow("between two commands") << false;
    }
    void closeEndsAPageExchange()
    {
        QFETCH(bool, inExchange);
        SimProbe probe;
        QVERIFY(probe.OpenSharedPort());
        probe.Sim().SetMute(true);
        qxPublicConfig busyPage;
        qxPublicConfig panel;
        const PageBusy::Scope scope(busyPage.Busy());
        bool closed = false;
        qint64 closeTook = -1;
        QElapsedTimer clock;
        clock.start();
        QTimer::singleShot(TintaroTest::Scaled(100), [&] {
            QElapsedTimer closing;
            closing.start();
            QString why = "stale";
            closed = PortKeeper::Close(&panel, &why) && why.isEmpty();
            closeTook = closing.elapsed();
        });
        QString out;
        if (inExchange)
            QVERIFY(!busyPage.ExecVER(out));
        else
            QVERIFY(WaitFor([&] { return closeTook >= 0; }, 3000));
        QVERIFY(closed);
        QVERIFY2(closeTook < TintaroTest::Scaled(PortKeeper::kTurnWaitMs),
            qPrintable(QString::number(closeTook))); // not after a turn's wait
        QVERIFY(!Port()->isOpen());
        // The read ended with the close, long before its five seconds.
        QVERIFY2(
            clock.elapsed() < TintaroTest::Scaled(100) + 500, qPrintable(QString::number(clock.elapsed())));
        QVERIFY(busyPage.Busy().IsBusy());
    }

    // A run owns the closed port: nobody else reopens it; the run's owner
    // does, and the run ends with it or with its owner.
    void runKeepsTheClosedPortToItself()
    {
        SimProbe probe;
        QVERIFY(probe.OpenSharedPort());
        qxPublicConfig other;
        auto owner = std::make_unique<qxPublicConfig>();
        QVERIFY(PortKeeper::BeginRun(owner.get()));
        QVERIFY(PortKeeper::Close(owner.get()));

        PortKeeper::LineSettings settings;
        settings.portName = probe.PortPath();
        QString why;
        QVERIFY(!PortKeeper::Open(settings, &other, &why));
        QCOMPARE(why, PortKeeper::Reason(PortKeeper::Run));
        QVERIFY(!PortKeeper::Reopen(&other, &why));
        QVERIFY(!Port()->isOpen());
        // A second run does not start over the first.
        QVERIFY(!PortKeeper::BeginRun(&other, &why));
        QCOMPARE(why, PortKeeper::Reason(PortKeeper::Run));

        QVERIFY(PortKeeper::Reopen(owner.get(), &why));
        QVERIFY(Port()->isOpen());
        owner.reset(); // a page that goes away ends its run
        QVERIFY(!PortKeeper::RunActive());
        QVERIFY(PortKeeper::Close(&other));
        QVERIFY(PortKeeper::Open(settings, &other, &why));
        QVERIFY(Port()->isOpen());
    }

    // A run does not start while a page writes into the probe's memory.
    void runRefusedWhileAPageWrites()
    {
        SimProbe probe;
        QVERIFY(probe.OpenSharedPort());
        qxPublicConfig writer;
        qxPublicConfig measuring;
        QSignalSpy anyWrite(&PageBusy::AnyWrite(), &PageBusy::writingChanged);
        {
            const PageBusy::Scope write(writer.Busy(), PageBusy::Write);
            QVERIFY(PortKeeper::WriteRunning());
            QString why;
            QVERIFY(!PortKeeper::BeginRun(&measuring, &why));
            QCOMPARE(why, PortKeeper::Reason(PortKeeper::Write));
            QVERIFY(!PortKeeper::RunActive());
        }
        QVERIFY(!PortKeeper::WriteRunning());
        QCOMPARE(anyWrite.count(), 2);
        QVERIFY(PortKeeper::BeginRun(&measuring));
        PortKeeper::EndRun(&measuring);
    }
};

void tst_PortKeeper::askerNeverWaitsForAHolderBeneathIt_data()
{
    QTest::addColumn<QString>("holder");
    QTest::addColumn<bool>("beneath"); // the asker runs inside the holder's wait
    QTest::addColumn<bool>("goes"); // the asker gets the port in the end
    QTest::addColumn<int>("atMostMs"); // how long the answer may take (scaled)
    QTest::addColumn<QString>("words"); // part of the refusal; empty: none
    const QString busy = QStringLiteral("busy with another page");
    QTest::newRow("a page's exchange, beneath") << "exchange" << true << false << 200 << busy;
    QTest::newRow("a page's exchange, ended meanwhile") << "exchange" << false << true << 800 << "";
    QTest::newRow("a user's sequence, beneath") << "sequence" << true << false << 200 << "group";
    QTest::newRow("a user's sequence, not beneath") << "sequence" << false << false << 200 << "group";
    QTest::newRow("another reader's blocking exchange") << "blocking" << true << false << 200 << busy;
    QTest::newRow("another reader's request") << "async" << false << true << 1200 << "";
    QTest::newRow("a page writing") << "write" << false << false << 200 << "download";
}

void tst_PortKeeper::askerNeverWaitsForAHolderBeneathIt()
{
    QFETCH(QString, holder);
    QFETCH(bool, beneath);
    QFETCH(bool, goes);
    QFETCH(int, atMostMs);
    QFETCH(QString, words);
    SimProbe probe;
    QVERIFY(probe.OpenSharedPort());
    qxPublicConfig page;
    OtherReader other;
    QObject asker;
    const QString underWay = QStringLiteral("The page is measuring a group: stop it there first!");

    QString answer = QStringLiteral("(not asked)");
    qint64 took = -1;
    const auto ask = [&] {
        QElapsedTimer clock;
        clock.start();
        answer = PortKeeper::AwaitTurn(&asker);
        took = clock.elapsed();
    };

    std::unique_ptr<PageBusy::Scope> scope;
    if (holder == "exchange" || holder == "sequence" || holder == "write") {
        const PageBusy::Kind kind = holder == "exchange" ? PageBusy::Exchange
            : holder == "sequence"                       ? PageBusy::Sequence
                                                         : PageBusy::Write;
        scope.reset(new PageBusy::Scope(page.Busy(), kind, holder == "sequence" ? underWay : QString()));
        if (beneath) {
            // The click comes while the holder sleeps in its own wait.
            QTimer::singleShot(TintaroTest::Scaled(100), &asker, ask);
            EventLoopWait::Sleep(TintaroTest::Scaled(1500));
            QVERIFY(page.Busy().IsBusy());
        } else {
            // The holder's stretch goes on from the event loop, and ends.
            QTimer::singleShot(TintaroTest::Scaled(300), &asker, [&] { scope.reset(); });
            ask();
        }
    } else if (holder == "blocking") {
        probe.Sim().SetDelayMs(1500);
        QTimer::singleShot(TintaroTest::Scaled(100), &asker, ask);
        QByteArray reply;
        QVERIFY(other.SendSync("TYP\r", reply, 5000));
    } else {
        probe.Sim().SetDelayMs(500);
        other.SendAsync("TYP\r", 5000);
        ask();
        QCOMPARE(other.Ended(), 1);
    }
    scope.reset();

    QVERIFY2(took >= 0, "never asked");
    QVERIFY2(took < TintaroTest::Scaled(atMostMs) + 150, qPrintable(QString::number(took)));
    QCOMPARE(answer.isEmpty(), goes);
    if (!words.isEmpty())
        QVERIFY2(answer.contains(words), qPrintable(answer));
    if (holder == "sequence")
        QCOMPARE(answer, underWay);
}

void tst_PortKeeper::endedQueryNeverAnswersTheNextCommand_data()
{
    QTest::addColumn<int>("lateMs"); // when the probe answers the ended query; -1: never
    QTest::addColumn<QString>("asker");
    QTest::newRow("answered 4.5 s late, a command") << 4500 << "command";
    QTest::newRow("never answered, a command") << -1 << "command";
    QTest::newRow("answered 4.5 s late, a wait for the turn") << 4500 << "turn";
    QTest::newRow("answered 4.5 s late, a close") << 4500 << "close";
}

// The measurement page's Read after the take-up's RPR was ended: the RPR's
// answer comes 4.5 s late, inside its 5-s time-out but long after the
// grace of a time-out.
void tst_PortKeeper::endedQueryNeverAnswersTheNextCommand()
{
    QFETCH(int, lateMs);
    QFETCH(QString, asker);
    SimProbe probe;
    QVERIFY(probe.OpenSharedPort());
    probe.Sim().Edit([lateMs](ProbeModel& m) {
        const ProbeModel::Handler usual
            = [](ProbeModel& model, const QList<QByteArray>&) { return ProbeModel::Ok(model.deviceTag); };
        m.SetHandler("RPR", [lateMs, usual](ProbeModel& model, const QList<QByteArray>& args) {
            if (lateMs < 0)
                return QByteArray();
            model.replyDelayMs = lateMs;
            return usual(model, args);
        });
    });
    qxPublicConfig background;
    qxPublicConfig user;
    QObject other;

    QString result = QStringLiteral("(not asked)");
    bool ok = false;
    qint64 took = -1;
    QTimer::singleShot(TintaroTest::Scaled(200), &user, [&] {
        QElapsedTimer clock;
        clock.start();
        if (asker == "command") {
            ok = user.ExecTYP(result);
        } else if (asker == "turn") {
            result = PortKeeper::AwaitTurn(&other);
            ok = result.isEmpty();
            if (ok)
                ok = user.ExecTYP(result);
        } else {
            ok = PortKeeper::Close(&other);
        }
        took = clock.elapsed();
    });
    QString tag;
    {
        const qxPublicConfig::Background stretch(background);
        QVERIFY(!background.ExecRPR(tag));
        QVERIFY(stretch.Stopped());
    }
    QVERIFY(WaitFor([&] { return took >= 0; }, TintaroTest::Scaled(9000)));
    QVERIFY(ok);
    if (asker == "close") {
        QVERIFY2(took < TintaroTest::Scaled(PortKeeper::kTurnWaitMs),
            qPrintable(QString::number(took))); // not after a turn's wait
        QVERIFY(!Port()->isOpen());
        return;
    }
    // Its own reply, never the late device ID: the probe answers in order,
    // so a command sent before the late reply has come and gone gets that
    // reply first. No longer than the ended query's time and the grace.
    QCOMPARE(result, QStringLiteral("VTR2-K40"));
    const int owed = ProtocolTime::Scaled(5000) - TintaroTest::Scaled(200);
    if (lateMs >= 0)
        QVERIFY2(took >= TintaroTest::Scaled(lateMs - 200) - 100, qPrintable(QString::number(took)));
    else
        QVERIFY2(took >= owed - 100, qPrintable(QString::number(took)));
    QVERIFY2(took < owed + SerialPortReader::GraceMs(5000) + 500, qPrintable(QString::number(took)));
    // And the command after it too.
    QString again;
    QVERIFY(user.ExecTYP(again));
    QCOMPARE(again, QStringLiteral("VTR2-K40"));
}

void tst_PortKeeper::portSaysWhenItOpensAndCloses()
{
    InstrumentPort* port = SerialPortHolder::GetInstance()->InstrumentPortSignals();
    QCOMPARE(static_cast<QSerialPort*>(port), Port());
    QStringList told;
    QObject watcher;
    connect(port, &InstrumentPort::opened, &watcher, [&] { told << QStringLiteral("opened"); });
    connect(port, &InstrumentPort::closed, &watcher, [&] {
        told << (Port()->isOpen() ? QStringLiteral("closed, still open") : QStringLiteral("closed"));
    });
    SimProbe probe;
    QVERIFY(probe.OpenSharedPort());
    QString why;
    QVERIFY(PortKeeper::Close(nullptr, &why));
    QVERIFY(PortKeeper::Reopen(nullptr, &why));
    QVERIFY(!PortKeeper::Open(PortKeeper::Current(), nullptr, &why)); // open already: nothing
    PortKeeper::CloseLost();
    PortKeeper::CloseLost(); // closed already: nothing
    QCOMPARE(told, QStringList({"opened", "closed", "opened", "closed"}));

    // A run or an upgrade that had the port whole says when it gives it back.
    QList<bool> givenBack;
    connect(port, &InstrumentPort::heldWholeEnded, &watcher, [&](bool upgrade) { givenBack << upgrade; });
    QObject run;
    QVERIFY(PortKeeper::BeginRun(&run));
    QVERIFY(PortKeeper::HeldWhole());
    PortKeeper::EndRun(&run);
    PortKeeper::EndRun(&run); // ended already: nothing
    {
        OtherReader upgrade;
        QVERIFY(upgrade.Reserve());
        upgrade.Release();
        QVERIFY(upgrade.Reserve()); // given back when its reader goes
    }
    QCOMPARE(givenBack, QList<bool>({false, true, true}));
}

TINTARO_TEST_MAIN(tst_PortKeeper)
#include "tst_PortKeeper.moc"
