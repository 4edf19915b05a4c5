// The user calibration page after a channel read that did not complete: it
// says so in its channel-state line and reads again by itself while it is
// shown, in the background: a probe that refuses at the next tick, one that
// does not answer ever more rarely. It says a failure that repeats only
// once and takes it off the page when a read completes, waits while it is
// left, the port is closed or held, or the user is in another window, and
// leaves the page usable meanwhile: what the user does ends the try and
// goes ahead, and what the user typed stays.

#include "UserCalPageFixture.h"

#include "PortKeeper.h"
#include "ProtocolTime.h"
#include "qxPublicConfig.h"

#include <QElapsedTimer>

namespace
{
const QString kNotRead = QStringLiteral(
    "The memory channel is not read yet: the page keeps trying. Download stays off until it is read.");
const QString kTimeoutLine = QStringLiteral("Command execution error time out!");
} // namespace

class tst_UserCalReadAgain : public QObject, public UserCalPageFixture
{
    Q_OBJECT

    // When each of the page's reads began (its device-ID query went out), in
    // ms since WatchTries.
    QList<qint64> tries;
    QElapsedTimer tryClock;
    // Called as each try begins, before its query goes out.
    std::function<void()> onTry;

    void WatchTries()
    {
        tries.clear();
        tryClock.start();
        qxPublicConfig::SetTransportTap([this](const ProbeTransportCall& call) {
            if (call.command != "RPR\r")
                return;
            tries << tryClock.elapsed();
            if (onTry)
                onTry();
        });
    }

    // The page shows the probe's channel 01 as read, Download on.
    void ShowsChannelOne()
    {
        QVERIFY(page->LastReadComplete());
        QCOMPARE(page->DeviceId(), QStringLiteral("SIM0001"));
        QCOMPARE(ui().cb_memorychannnel->currentText(), QStringLiteral("MCH01"));
        QCOMPARE(page->ChannelText(), QStringLiteral("MCH01"));
        QCOMPARE(ui().le_memorychannelname->text(), QStringLiteral("Old 1"));
        QVERIFY(ui().pbDownload->isEnabled());
        QCOMPARE(StateLine(), QString());
    }

    // What the user left in the value boxes.
    QStringList Values()
    {
        QStringList values;
        for (const char* prefix : {"le_Flicker", "le_MFlicker"})
            for (int g = 1; g <= 4; ++g)
                for (char row : {'X', 'Y', 'Z'})
                    values << Edit(prefix, row, g)->text();
        return values;
    }

    void TypeValues()
    {
        const Colour white = kColours[3];
        TypeRef(4, white);
        for (char row : {'X', 'Y', 'Z'})
            Edit("le_MFlicker", row, 2)->setText(QStringLiteral("0.%1").arg(int(row)));
    }

private slots:
    void initTestCase() { InitTestCase(); }
    void init()
    {
        Init(false);
        onTry = nullptr;
    }
    void cleanup()
    {
        qxPublicConfig::SetTransportTap(nullptr);
        onTry = nullptr;
        Cleanup();
    }

    void failedReadIsTriedAgain_data();
    void failedReadIsTriedAgain();
    void unansweredProbeIsAskedRarely();
    void retriesWaitWhileAwayOrHeld_data();
    void retriesWaitWhileAwayOrHeld();
    void userActionsEndATry_data();
    void userActionsEndATry();
    void typedValuesSurviveTheMoveOffChannel00_data();
    void typedValuesSurviveTheMoveOffChannel00();
};

void tst_UserCalReadAgain::failedReadIsTriedAgain_data()
{
    QTest::addColumn<QByteArray>("command"); // answered with `reply` ...
    QTest::addColumn<QByteArray>("reply"); // (empty: the probe stays silent, the read runs out of time)
    QTest::addColumn<int>("times"); // ... this many times, then as usual
    QTest::addColumn<QString>("failure"); // the page's failure line
    QTest::addColumn<int>("shown"); // the channel the combo shows meanwhile; 0: none
    // The user flips to another tab and back just as the page takes up the
    // port: the read runs at once.
    QTest::addColumn<bool>("flipped");
    QTest::newRow("device ID refused")
        << QByteArray("RPR") << QByteArray("ER10") << 2 << "Read Device ID failed!" << 0 << false;
    QTest::newRow("device ID refused, tab flipped")
        << QByteArray("RPR") << QByteArray("ER10") << 2 << "Read Device ID failed!" << 0 << true;
    QTest::newRow("device ID unanswered")
        << QByteArray("RPR") << QByteArray() << 2 << "Read Device ID failed!" << 0 << false;
    QTest::newRow("channel refused") << QByteArray("STR,3") << QByteArray("ER10") << 2
                                     << "Read memory channel failed!" << 0 << false;
    QTest::newRow("move to 01 refused")
        << QByteArray("MCH,01") << QByteArray("ER10") << 2 << "Set memory channel failed!" << 0 << false;
    QTest::newRow("name refused") << QByteArray("CMR,11") << QByteArray("ER10") << 2
                                  << "Read memory channel name failed!" << 1 << false;
    QTest::newRow("register 4 refused") << QByteArray("CMR,4") << QByteArray("ER10") << 2
                                        << "Read color matrix parameter 4 failed!" << 1 << false;
}

// The probe refuses (or does not answer) a step of the read for a while
// after the port opened, the page shown throughout: the page says the
// failure once and that the channel is not read yet, tries again by itself
// with its controls left as they are, and comes to the probe's channel with
// Download on, the user touching nothing; the failure is then off the page.
void tst_UserCalReadAgain::failedReadIsTriedAgain()
{
    QFETCH(QByteArray, command);
    QFETCH(QByteArray, reply);
    QFETCH(int, times);
    QFETCH(QString, failure);
    QFETCH(int, shown);
    QFETCH(bool, flipped);
    probe->Sim().Edit([&](ProbeModel& m) {
        m.memoryChannel = 0;
        m.fixedReplies[command] = reply;
        m.fixedReplyCounts[command] = times;
    });
    WatchTries();
    // From the second try on, the page is as the first failed read left it.
    QStringList faults;
    onTry = [&] {
        if (tries.size() < 2)
            return;
        if (!MesButton(1)->isEnabled() || !ui().pb_ShowCHInfo->isEnabled() || !ui().gb_ref->isEnabled()
            || !ui().gb_mes->isEnabled() || !ui().groupBox_CaliData->isEnabled())
            faults << QStringLiteral("try %1: a control is off").arg(tries.size());
        if (page->Busy().IsBusy())
            faults << QStringLiteral("try %1: the page is busy").arg(tries.size());
    };
    FreshPage();
    if (flipped) {
        page->SetPageActive(false);
        page->SetPageActive(true);
    }
    QVERIFY(WaitFor([this] { return ReadDone(); }, 8000));

    QVERIFY(!page->LastReadComplete());
    QCOMPARE(page->FailureText(), failure);
    QCOMPARE(StateLine(), kNotRead);
    QVERIFY(!ui().pbDownload->isEnabled());
    QVERIFY(MesButton(1)->isEnabled() && ui().pb_ShowCHInfo->isEnabled());
    if (shown == 0)
        ShowsNoChannel();
    else
        QCOMPARE(ui().cb_memorychannnel->currentText(), QStringLiteral("MCH0%1").arg(shown));

    QVERIFY(WaitFor([this] { return page->LastReadComplete() && Idle(); }, 20000));
    ShowsChannelOne();
    QVERIFY(!page->FirstReadOwed());
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(", ")));
    // A read that completes takes the failure it had said off the page.
    QCOMPARE(page->FailureText(), QString());
    probe->Sim().Edit([&](ProbeModel& m) {
        QCOMPARE(m.memoryChannel, 1);
        QVERIFY(!m.fixedReplies.contains(command)); // every refusal was asked for
    });
    // Said once, on the page and in the log, however often it was tried; a
    // silent probe's time-out too.
    QCOMPARE(Log().count(failure), 1);
    QCOMPARE(Log().count(kTimeoutLine), reply.isEmpty() ? 1 : 0);
    // Tried again on the page's tick, not sooner (a probe that did not
    // answer, only after a pause of some seconds): two reads failed before
    // the one that completed.
    QCOMPARE(tries.size(), 3);
    const int least = reply.isEmpty() ? TintaroTest::Scaled(ChannelRead::kFirstPauseMs) : 500;
    for (int i = 1; i < tries.size(); ++i)
        QVERIFY2(tries[i] - tries[i - 1] >= least,
            qPrintable(QStringLiteral("tries at %1 and %2 ms").arg(tries[i - 1]).arg(tries[i])));
}

// A probe that does not answer at all is asked again ever more rarely, up to
// about half a minute between tries; a probe that answers again is read at
// its next try, and the pace starts afresh.
void tst_UserCalReadAgain::unansweredProbeIsAskedRarely()
{
    QCOMPARE(ChannelRead::PauseAfterUnansweredMs(1), 3000);
    QCOMPARE(ChannelRead::PauseAfterUnansweredMs(2), 6000);
    QCOMPARE(ChannelRead::PauseAfterUnansweredMs(4), 24000);
    QCOMPARE(ChannelRead::PauseAfterUnansweredMs(5), 30000);
    QCOMPARE(ChannelRead::PauseAfterUnansweredMs(40), 30000);

    probe->Sim().Edit([](ProbeModel& m) {
        m.memoryChannel = 1;
        m.fixedReplies["RPR"] = QByteArray();
    });
    WatchTries();
    FreshPage();
    // The query's time-out, then 3 s, then 6 s between tries (scaled): the
    // third try comes at the earliest after two time-outs and 9 s.
    const int timeout = TintaroTest::Scaled(5000);
    QVERIFY(
        WaitFor([this] { return tries.size() >= 3; }, 2 * (3 * timeout + TintaroTest::Scaled(9000)) + 3000));
    QVERIFY2(tries[1] - tries[0] >= timeout + TintaroTest::Scaled(3000),
        qPrintable(QStringLiteral("%1 ms").arg(tries[1] - tries[0])));
    QVERIFY2(tries[2] - tries[1] >= timeout + TintaroTest::Scaled(6000),
        qPrintable(QStringLiteral("%1 ms").arg(tries[2] - tries[1])));
    QVERIFY(page->ReadState().Unanswered() >= 2);
    QCOMPARE(Log().count(kTimeoutLine), 1);
    QCOMPARE(Log().count(QStringLiteral("Read Device ID failed!")), 1);

    probe->Sim().Edit([](ProbeModel& m) { m.fixedReplies.clear(); });
    QVERIFY(WaitFor([this] { return page->LastReadComplete() && Idle(); }, 2 * timeout + 30000));
    ShowsChannelOne();
    QCOMPARE(page->ReadState().Unanswered(), 0);
}

void tst_UserCalReadAgain::retriesWaitWhileAwayOrHeld_data()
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

// While the page is left, the port closed, held or used by another page, or
// the user works in another (modal) window, the page does not try the read
// again, also when the user comes back to it meanwhile (a run or an upgrade,
// which hand back the same probe, leave it saying that the channel is not
// read). Back on the page, the port open and free again, it reads by itself.
void tst_UserCalReadAgain::retriesWaitWhileAwayOrHeld()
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

void tst_UserCalReadAgain::userActionsEndATry_data()
{
    QTest::addColumn<QString>("action");
    QTest::newRow("types a reference") << "type";
    QTest::newRow("measures a group") << "measure";
    QTest::newRow("picks a channel") << "channel";
    QTest::newRow("picks the XYZ mode") << "mode";
    QTest::newRow("leaves the page") << "leave";
}

// The page's read waits for a probe that leaves the device-ID query
// unanswered; meanwhile the user works on the page. The controls are as the
// failed read left them, so typing keeps its field and every key; an action
// that talks to the probe ends the try at once (no failure, no time-out line
// of it: it counts as not done) and goes ahead right away, without waiting
// for the query's time-out; leaving the page ends it too, and nothing more
// is sent for it.
void tst_UserCalReadAgain::userActionsEndATry()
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
            if (!page->ReadState().TryRunning())
                faults << QStringLiteral("the try was over before the user acted");
            for (QWidget* w : {static_cast<QWidget*>(MesButton(1)), static_cast<QWidget*>(ref),
                     static_cast<QWidget*>(ui().cb_memorychannnel), static_cast<QWidget*>(ui().cb_mode),
                     static_cast<QWidget*>(ui().pbImportRef)})
                if (!w->isEnabled())
                    faults << w->objectName() + QStringLiteral(" is off");
            if (action == "type") {
                QTest::keyClicks(ref, "0.64");
                // Typing takes nothing from the try.
                if (!page->ReadState().TryRunning())
                    faults << QStringLiteral("typing ended the try");
                if (!ref->hasFocus())
                    faults << QStringLiteral("the reference lost the focus");
            } else if (action == "measure") {
                Show(kColours[0]);
                MesButton(1)->click();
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
    QVERIFY(WaitFor([this] { return !page->ReadState().TryRunning(); }, 1000));
    QVERIFY2(actedAt.elapsed() < TintaroTest::Scaled(1000), qPrintable(QString::number(actedAt.elapsed())));
    // What the user asked for is done before the query would have run out
    // of time (it went out a moment before the user acted).
    const int queryLeft = unanswered - TintaroTest::Scaled(300);
    if (action == "measure") {
        QVERIFY(WaitFor([this] { return Idle() && Edit("le_MFlicker", 'X', 1)->text() != "0.0"; }, 3000));
        QVERIFY2(actedAt.elapsed() < queryLeft, qPrintable(QString::number(actedAt.elapsed())));
        QVERIFY(Measured(1)[2] > 1.0);
        QCOMPARE(Commands().count("MES"), 2);
    } else if (action == "channel") {
        // The channel is changed and read.
        QVERIFY(WaitFor([this] { return page->LastReadComplete() && Idle(); }, 3000));
        QCOMPARE(probe->Model().memoryChannel, 5);
        QCOMPARE(ui().cb_memorychannnel->currentText(), QStringLiteral("MCH05"));
        QCOMPARE(page->ChannelText(), QStringLiteral("MCH05"));
    } else if (action == "mode") {
        QVERIFY(WaitFor([this] { return page->measureMode == "7" && Idle(); }, 3000));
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
    QCOMPARE(page->LastReadComplete(), action == "channel");
}

void tst_UserCalReadAgain::typedValuesSurviveTheMoveOffChannel00_data()
{
    QTest::addColumn<int>("refusals"); // device-ID queries refused before the read completes
    QTest::newRow("the first read") << 0;
    QTest::newRow("a read tried again") << 2;
}

// The probe is on channel 00. The read that completes moves it to channel
// 01: that is the page's own move, no change of channel by the user, so the
// references and measured values typed before it stay (the other pages hear
// of the move all the same).
void tst_UserCalReadAgain::typedValuesSurviveTheMoveOffChannel00()
{
    QFETCH(int, refusals);
    probe->Sim().Edit([&](ProbeModel& m) {
        m.memoryChannel = 0;
        if (refusals > 0) {
            m.fixedReplies["RPR"] = "ER10";
            m.fixedReplyCounts["RPR"] = refusals;
        }
    });
    hub.reset(new qxPublicConfig(nullptr));
    QSignalSpy notices(hub.get(), &qxPublicConfig::Signal_RecvUpdateMCH);
    delete page.data();
    logTail.Mark();
    probe->Sim().ClearReceived();
    page = new QXUserCalibration(hub.get());
    page->SetPageActive(true);
    page->UpdateWidget();
    // The port is taken up; the read comes 100 ms later.
    TypeValues();
    const QStringList typed = Values();
    QVERIFY(WaitFor([this] { return page->LastReadComplete() && Idle(); }, 10000));
    ShowsChannelOne();
    QCOMPARE(Values(), typed);
    QCOMPARE(notices.count(), 1);
    QVERIFY(Commands().contains("MCH,01"));
    QCOMPARE(page->FailureText(), QString());
}

TINTARO_TEST_MAIN(tst_UserCalReadAgain)
#include "tst_UserCalReadAgain.moc"
