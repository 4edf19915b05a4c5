// The colour-gamut window once its guard is retired, as the main window
// retires every window it takes down before deleting any of them: the
// display mode the window still owes from its opening is not tried again,
// whatever event loop runs before the window is deleted.

#include "ProbeFixture.h"

#include "PageBusy.h"
#include "PortKeeper.h"
#include "qxColorGamut.h"

#include <QPointer>
#include <QScopeGuard>
#include <QTimer>

#include <memory>

class tst_GamutWindowRetired : public QObject
{
    Q_OBJECT

private:
    ProbeFixture f;

private slots:
    void initTestCase() { QVERIFY(DailyLogFile::GetInstance()->Open()); }
    void init() { QVERIFY(f.Start()); }
    void cleanup()
    {
        f.Stop();
        QCOMPARE(ModalAnswerer::UnexpectedCount(), 0);
    }

    // The window shows and owes its display mode: its first try is due
    // from the event loop, or another page's exchange holds the port and
    // the window tries again and again. Its guard is retired; the port is
    // free from then on, and the event loop runs for several of the
    // window's tries before the window is deleted. No mode command goes to
    // the probe, and the opening stays where it was: none of the window's
    // code ran.
    void owedModeIsNotTriedOnceRetired_data()
    {
        QTest::addColumn<bool>("portHeld");
        QTest::newRow("first try due") << false;
        QTest::newRow("tried again while another page's exchange holds the port") << true;
    }

    void owedModeIsNotTriedOnceRetired()
    {
        QFETCH(bool, portHeld);
        qxPublicConfig otherPage(nullptr);
        std::unique_ptr<PageBusy::Scope> otherExchange;
        if (portHeld)
            otherExchange = std::make_unique<PageBusy::Scope>(otherPage.Busy(), PageBusy::Exchange);

        // As the menu opens it: modeless, deleted once finished.
        QPointer<qxColorGamut> gamut = new qxColorGamut(f.hub.get());
        gamut->setAttribute(Qt::WA_QuitOnClose, false);
        gamut->setModal(false);
        connect(gamut, &QDialog::finished, gamut, &QObject::deleteLater);
        const auto deleted = qScopeGuard([&] { delete gamut.data(); });
        f.probe->Sim().ClearReceived();
        QList<QByteArray> handed;
        qxPublicConfig::SetTransportTap([&](const ProbeTransportCall& call) { handed << call.command; });
        const auto untap = qScopeGuard([] { qxPublicConfig::SetTransportTap({}); });

        gamut->show();
        if (portHeld) {
            // A while of tries, each finding the port held.
            QVERIFY(QTest::qWaitForWindowExposed(gamut.data(), 2000));
            WaitMs(300);
            QCOMPARE(PortKeeper::HoldNow(gamut), PortKeeper::Exchange);
        }
        QVERIFY(!gamut->OpeningDone());
        QVERIFY(handed.isEmpty());

        PageBusy::RetireWithin(gamut);
        otherExchange.reset();
        QCOMPARE(PortKeeper::HoldNow(gamut), PortKeeper::Free);
        // Timers expire in order: one of five tries' time, started now, fires
        // after any try of the window's that was due by then.
        bool tryTimePassed = false;
        QTimer::singleShot(500, this, [&] { tryTimePassed = true; });
        QVERIFY(WaitFor([&] { return tryTimePassed; }));

        QVERIFY2(handed.isEmpty(), handed.join(' ').simplified().constData());
        QVERIFY(!gamut->OpeningDone());
        QVERIFY(gamut->isVisible());
        gamut->deleteLater();
        QVERIFY(WaitFor([&] { return gamut.isNull(); }, 2000));
        QCOMPARE(f.Commands(), QStringList());
        QVERIFY(!f.Log().contains("Set display mode failed!"));
    }
};

TINTARO_TEST_MAIN(tst_GamutWindowRetired)
#include "tst_GamutWindowRetired.moc"
