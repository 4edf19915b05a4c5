#include "OtherReader.h"
#include "SimProbe.h"
#include "TintaroTest.h"

#include "link/PageBusy.h"
#include "link/PortKeeper.h"
#include "link/ProtocolTime.h"
#include "link/SerialPortHolder.h"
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
        QVERIFY(!PortKeeper::Close(&other, &why));
        QCOMPARE(why, reason);
        QVERIFY(Port()->isOpen());
        // Only a mere exchange is waited for, and not for ever.
        if (hold == PortKeeper::Exchange)
            QVERIFY(clock.elapsed() >= ProtocolTime::Scaled(PortKeeper::kTurnWaitMs) - 50);
        else
            QVERIFY2(clock.elapsed() < 200, qPrintable(QString::number(clock.elapsed())));

        // Another dialog's commands do not go out between the holder's
        // exchanges; the holder's own do (a reservation is the upgrade's).
        probe.Sim().ClearReceived();
        if (hold != PortKeeper::Exchange) {
            QVERIFY(!other.ExecVER(reply));
            QCOMPARE(other.RefusalReason(), reason);
            QCOMPARE(probe.Sim().ReceivedCount(), 0);
        }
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
        QVERIFY2(clock.elapsed() < 500, qPrintable(QString::number(clock.elapsed())));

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

    // A close that finds another page in a short exchange waits its turn
    // and then closes.
    void closeWaitsForAnExchangeToEnd()
    {
        SimProbe probe;
        QVERIFY(probe.OpenSharedPort());
        qxPublicConfig busyPage;
        qxPublicConfig panel;
        busyPage.Busy().Enter();
        QTimer::singleShot(TintaroTest::Scaled(500), [&] { busyPage.Busy().Leave(); });
        QElapsedTimer clock;
        clock.start();
        QString why = "stale";
        QVERIFY(PortKeeper::Close(&panel, &why));
        QVERIFY(why.isEmpty());
        QVERIFY(!Port()->isOpen());
        QVERIFY(clock.elapsed() >= TintaroTest::Scaled(500) - 20);
        QVERIFY(!busyPage.Busy().IsBusy());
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

TINTARO_TEST_MAIN(tst_PortKeeper)
#include "tst_PortKeeper.moc"
