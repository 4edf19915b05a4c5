// The user calibration page while it reads the probe's channel by itself
// (a read that failed, tried again in the background): it waits while it is
// left, the port is closed, held or used by another page, or the user works
// in another window; what the user does on the page meanwhile needs no
// waiting: typing keeps its field, and an action that talks to the probe
// ends the try at once and goes ahead.

#include "UserCalPageFixture.h"

#include "PortKeeper.h"
#include "ProbeState.h"
#include "qxPublicConfig.h"

#include <QElapsedTimer>

class tst_UserCalGivesWay : public QObject, public UserCalPageFixture
{
    Q_OBJECT

private slots:
    void initTestCase() { InitTestCase(); }
    void init() { Init(false); }
    void cleanup() { Cleanup(); }

    void retriesWaitWhileAwayOrHeld_data();
    void retriesWaitWhileAwayOrHeld();
    void userActionsEndATry_data();
    void userActionsEndATry();
};

void tst_UserCalGivesWay::retriesWaitWhileAwayOrHeld_data()
{
    QTest::addColumn<QString>("away");
    QTest::newRow("page left") << "left";
    QTest::newRow("port closed") << "closed";
    QTest::newRow("a run holds the open port") << "run";
    QTest::newRow("a run closes the port for its worker") << "run closing";
    QTest::newRow("an upgrade reserves the port") << "upgrade";
    QTest::newRow("another page is busy with the probe") << "busy";
    QTest::newRow("another page writes into the probe") << "writes";
    QTest::newRow("another window is modal") << "modal";
}

// While the page is left, the port closed, held or used by another page, the
// page does not try the read again, also when the user comes back to it
// meanwhile (a run or an upgrade, which hand back the same probe, leave it
// saying that the channel is not read). A modal window holds no port: the
// page goes on trying while the user works in it (a command of that window
// would end the try at once). Back on the page, the port open and free
// again, it reads by itself.
void tst_UserCalGivesWay::retriesWaitWhileAwayOrHeld()
{
    QFETCH(QString, away);
    probe->Sim().Edit([](ProbeModel& m) {
        m.memoryChannel = 1;
        m.fixedReplies["RPR"] = "ER10";
    });
    FreshPage();
    QVERIFY(WaitFor([this] { return ReadDone(); }, 8000));
    QCOMPARE(StateLine(), kNotRead);

    QObject run;
    qxPublicConfig upgrade(nullptr);
    PageBusy other;
    std::unique_ptr<PageBusy::Scope> otherScope;
    QDialog window;
    if (away == "left") {
        page->SetPageActive(false);
    } else if (away == "closed") {
        probe->CloseSharedPort();
    } else if (away.startsWith("run")) {
        QVERIFY(PortKeeper::BeginRun(&run));
        if (away == "run closing")
            QVERIFY(PortKeeper::Close(&run));
    } else if (away == "upgrade") {
        QVERIFY(upgrade.ReservePort());
    } else if (away == "busy" || away == "writes") {
        otherScope.reset(new PageBusy::Scope(other, away == "busy" ? PageBusy::Exchange : PageBusy::Write));
    } else {
        ModalAnswerer::Run([](QWidget*) {}); // the user works in it meanwhile
        window.setModal(true);
        window.show();
        QVERIFY(QApplication::activeModalWidget() == &window);
    }
    WatchTries();
    WaitMs(1200); // a tick of the page's port watch and more
    if (away != "left") {
        // The user comes back to the page meanwhile.
        page->SetPageActive(false);
        page->SetPageActive(true);
    }
    WaitMs(1300);
    if (away == "modal")
        QVERIFY(!tries.isEmpty());
    else
        QVERIFY2(tries.isEmpty(), qPrintable(QStringLiteral("%1 tries").arg(tries.size())));
    if (away == "closed") {
        ShowsNoChannel();
        QCOMPARE(StateLine(), QString());
    } else {
        QCOMPARE(StateLine(), kNotRead);
    }

    probe->Sim().Edit([](ProbeModel& m) { m.fixedReplies.clear(); });
    if (away == "left") {
        page->SetPageActive(true);
    } else if (away == "closed") {
        QVERIFY(probe->OpenSharedPort());
    } else if (away.startsWith("run")) {
        if (away == "run closing")
            QVERIFY(PortKeeper::Reopen(&run));
        PortKeeper::EndRun(&run);
    } else if (away == "upgrade") {
        upgrade.ReleaseReservation();
    } else if (otherScope) {
        otherScope.reset();
    } else {
        window.hide();
    }
    QVERIFY(WaitFor([this] { return page->LastReadComplete() && Idle(); }, 8000));
    ShowsChannelOne();
}

void tst_UserCalGivesWay::userActionsEndATry_data()
{
    QTest::addColumn<QString>("action");
    QTest::newRow("types a reference") << "type";
    QTest::newRow("measures a group") << "measure";
    QTest::newRow("measures two groups") << "two groups";
    QTest::newRow("picks a channel") << "channel";
    QTest::newRow("picks the XYZ mode") << "mode";
    QTest::newRow("leaves the page") << "leave";
}

// The page's read waits for a probe that leaves the device-ID query
// unanswered; meanwhile the user works on the page. The controls are as the
// failed read left them, so typing keeps its field and every key; an action
// that talks to the probe ends the try at once (no failure, no time-out line
// of it: it counts as not done) and goes ahead right away, without waiting
// for the query's time-out; the read owed is tried again right after it, its
// pace afresh. Leaving the page ends it too, and nothing more is sent for it.
void tst_UserCalGivesWay::userActionsEndATry()
{
    QFETCH(QString, action);
    // The first read and the try the user ends go unanswered; later
    // queries are answered.
    probe->Sim().Edit([](ProbeModel& m) {
        m.memoryChannel = 1;
        m.fixedReplies["RPR"] = QByteArray();
        m.fixedReplyCounts["RPR"] = 2;
    });
    FreshPage();
    page->show();
    page->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(page));
    QVERIFY(WaitFor([this] { return ReadDone(); }, 3 * TintaroTest::Scaled(5000) + 3000));
    const int timeoutLines = Log().count(kTimeoutLine);
    ui().le_mestimes->setText("2");
    QLineEdit* ref = Edit("le_Flicker", 'X', 1);
    ref->clear();
    ref->setFocus();

    WatchTries();
    // Acts inside the next try's wait for the probe.
    bool acted = false;
    QElapsedTimer actedAt;
    QStringList faults;
    onTry = [&] {
        if (acted)
            return;
        QTimer::singleShot(TintaroTest::Scaled(300), this, [&] {
            acted = true;
            actedAt.start();
            if (!ReadsInBackground(page))
                faults << QStringLiteral("the try was over before the user acted");
            for (QWidget* w : {static_cast<QWidget*>(MesButton(1)), static_cast<QWidget*>(ref),
                     static_cast<QWidget*>(ui().cb_memorychannnel), static_cast<QWidget*>(ui().cb_mode),
                     static_cast<QWidget*>(ui().pbImportRef)})
                if (!w->isEnabled())
                    faults << w->objectName() + QStringLiteral(" is off");
            if (action == "type") {
                QTest::keyClicks(ref, "0.64");
                // Typing takes nothing from the try.
                if (!ReadsInBackground(page))
                    faults << QStringLiteral("typing ended the try");
                if (!ref->hasFocus())
                    faults << QStringLiteral("the reference lost the focus");
            } else if (action == "measure") {
                Show(kColours[0]);
                MesButton(1)->click();
            } else if (action == "two groups") {
                Show(kColours[0]);
                MesButton(1)->click();
                MesButton(2)->click();
            } else if (action == "channel") {
                ui().cb_memorychannnel->setCurrentIndex(4);
            } else if (action == "mode") {
                ui().cb_mode->setCurrentText("XYZ");
            } else {
                page->SetPageActive(false);
            }
        });
    };
    const int unanswered = TintaroTest::Scaled(5000);
    QVERIFY(WaitFor([&] { return acted; }, 2 * unanswered + TintaroTest::Scaled(6000) + 3000));
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(", ")));
    if (action == "type") {
        QVERIFY(ref->hasFocus());
        QCOMPARE(ref->text(), QStringLiteral("0.64"));
        return;
    }
    // The try ends at once (at the next look of its wait).
    // What the user asked for is done once the reply the ended query still
    // owed can no longer come (it went out a moment before the user acted:
    // the rest of its time and the grace of a late reply), not after a read
    // of its own.
    const int queryLeft = unanswered - TintaroTest::Scaled(300);
    const int drained = queryLeft + TintaroTest::Scaled(2000);
    QVERIFY(WaitFor([this] { return !ReadsInBackground(page); }));
    // Not once the query's time was up.
    QVERIFY2(actedAt.elapsed() < queryLeft, qPrintable(QString::number(actedAt.elapsed())));
    if (action == "measure") {
        QVERIFY(WaitFor([this] { return Idle() && Edit("le_MFlicker", 'X', 1)->text() != "0.0"; }, 3000));
        QVERIFY2(actedAt.elapsed() < drained + 1000, qPrintable(QString::number(actedAt.elapsed())));
        QVERIFY(Measured(1)[2] > 1.0);
        QCOMPARE(Commands().count("MES"), 2);
    } else if (action == "two groups") {
        // Both clicks are carried out, one after the other.
        QVERIFY(WaitFor([this] { return Idle() && Edit("le_MFlicker", 'X', 2)->text() != "0.0"; }, 3000));
        QVERIFY(Measured(1)[2] > 1.0);
        QVERIFY(Measured(2)[2] > 1.0);
        QCOMPARE(Commands().count("MES"), 4);
    } else if (action == "channel") {
        // The channel is changed and read.
        QVERIFY(WaitFor([this] { return page->LastReadComplete() && Idle(); }, 3000));
        QCOMPARE(probe->Model().memoryChannel, 5);
        QCOMPARE(ui().cb_memorychannnel->currentText(), QStringLiteral("MCH05"));
        QCOMPARE(page->ChannelText(), QStringLiteral("MCH05"));
    } else if (action == "mode") {
        QVERIFY(WaitFor([this] { return ProbeState::Instance()->InMode("7") && Idle(); }, 3000));
        QVERIFY(Commands().contains("MDS,7"));
    } else {
        const int sent = Commands().size();
        WaitMs(1500);
        QCOMPARE(Commands().size(), sent);
        QCOMPARE(tries.size(), 1);
    }
    // The ended try said nothing.
    QCOMPARE(Log().count(kTimeoutLine), timeoutLines);
    QCOMPARE(Log().count(QStringLiteral("Read Device ID failed!")), 1);
    if (action == "leave") {
        QVERIFY(!page->LastReadComplete());
        return;
    }
    // The read owed follows the user's action by itself.
    QVERIFY(WaitFor([this] { return page->LastReadComplete() && Idle(); }, 3000));
    if (action != "channel")
        ShowsChannelOne();
}

TINTARO_TEST_MAIN(tst_UserCalGivesWay)
#include "tst_UserCalGivesWay.moc"
