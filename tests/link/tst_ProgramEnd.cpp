#include "PanelOpen.h"
#include "SimProbe.h"
#include "TintaroTest.h"

#include "WaitFor.h"

#include "link/DeferredClicks.h"
#include "link/PageBusy.h"
#include "link/PortCause.h"
#include "link/PortKeeper.h"
#include "link/SerialPortHolder.h"
#include "link/qxMessageDlg.h"
#include "link/qxPublicConfig.h"
#include "link/qxSerialPortSetting.h"

#include <QSerialPort>

#include <memory>

// The port once the program ends (the user closed the main window): a write
// into the probe's memory still under way goes on to its end and the port
// closes after it; nobody else gets the port from the end on, in one place:
// commands, background stretches, waits for the turn, opening it again, the
// panel's automatic re-open. What the end cut short says nothing of a lost
// port, no box shows any more but the one that tells a write's outcome, and
// a click put off is dropped. The end cannot be taken back, so the program
// holds this one case.
class tst_ProgramEnd : public QObject
{
    Q_OBJECT

    static QSerialPort* Port() { return SerialPortHolder::GetInstance()->GetInstrumentPort(); }

private slots:
    void nothingGetsThePortAfterTheEndButAWriteUnderWay()
    {
        SimProbe probe;
        qxSerialPortSetting panel;
        QVERIFY(PanelOpen::On(&panel, probe));
        const PortKeeper::LineSettings settings = PortKeeper::Current();
        qxPublicConfig writer;
        qxPublicConfig other;
        auto write = std::make_unique<PageBusy::Scope>(writer.Busy(), PageBusy::Write);
        probe.Sim().ClearReceived();

        PortKeeper::EndProgram();
        const QString ending = PortKeeper::Reason(PortKeeper::Ending);
        QVERIFY(!ending.isEmpty());

        // The write goes on to its end, and the port stays open for it.
        QVERIFY(Port()->isOpen());
        QString version;
        QVERIFY(writer.ExecVER1(version));
        QVERIFY(!other.ExecVER1(version));
        QCOMPARE(other.RefusalReason(), ending);
        QCOMPARE(probe.Sim().ReceivedCommands(), QList<QByteArray>{"VER,1"});
        write.reset();
        QVERIFY(!Port()->isOpen());

        // Nobody gets the port any more.
        QCOMPARE(PortKeeper::HoldNow(), PortKeeper::Ending);
        QVERIFY(PortKeeper::HeldWhole());
        QVERIFY(!writer.ExecVER1(version));
        QCOMPARE(writer.RefusalReason(), ending);
        QVERIFY(!PortKeeper::BackgroundMayBegin(&other));
        QCOMPARE(PortKeeper::AwaitTurn(&other), ending);
        QString why;
        QVERIFY(!PortKeeper::Open(settings, &other, &why));
        QCOMPARE(why, ending);
        QVERIFY(!PortKeeper::Reopen(&other, &why));
        QVERIFY(!PortKeeper::Reconfigure(settings, &other, &why));
        QVERIFY(!PortKeeper::BeginRun(&other, &why));
        // The panel opened the port: its watch does not open it again.
        WaitMs(2500);
        QVERIFY(!Port()->isOpen());
        QCOMPARE(probe.Sim().ReceivedCommands(), QList<QByteArray>{"VER,1"});

        // The end closed the port: what it cut short is no fault of the
        // port's, and the words say so.
        QCOMPARE(PortCause::LastClose(), PortCause::Ended);
        QCOMPARE(PortCause::SayNow(PortCause::Measurement),
            QString("Measurement stopped: the program is ending."));
        QCOMPARE(PortCause::Say(PortCause::Read, PortCause::Mark() - 1),
            QString("The read was ended: the program is ending."));
        // No box shows: its exec() returns at once, unanswered.
        qxMessageDlg* box = other.messageDlg;
        box->SetMessage(QStringLiteral("Serial port is not opened!"), false, true);
        QCOMPARE(box->exec(), int(QDialog::Rejected));
        QVERIFY(!box->isVisible());
        box->setModal(false);
        box->show();
        QVERIFY(!box->isVisible());
        QVERIFY(!other.Busy().IsWaiting());
        // The box that tells a write's outcome still shows.
        {
            const PageBusy::Outcome owed(writer.Busy());
            writer.messageDlg->SetMessage(QStringLiteral("Download successfully!"), false, true);
            writer.messageDlg->setModal(false);
            writer.messageDlg->show();
            QVERIFY(writer.messageDlg->isVisible());
            writer.messageDlg->close();
        }
        // A click put off, or work posted for later, never runs.
        QStringList ran;
        DeferredClicks clicks(&other, [] { return true; });
        QVERIFY(clicks.Defer(QStringLiteral("a"), [&ran] { ran << "a"; }));
        clicks.Post(QStringLiteral("b"), [&ran] { ran << "b"; });
        clicks.Run();
        WaitMs(50);
        QCOMPARE(ran, QStringList());
        QVERIFY(clicks.IsEmpty());
    }
};

TINTARO_TEST_MAIN(tst_ProgramEnd)
#include "tst_ProgramEnd.moc"
