// The user calibration page and the ports it takes up: its first action on
// a new port takes the port up first and is done in the page's mode; coming
// back to the page reads a channel still owed at once; a reconnect keeps the
// calibration work for the same probe and asks before another probe's take-up
// clears it; a read that completes takes a stale read failure off the page.

#include "UserCalPageFixture.h"

#include "ProbeState.h"

#include <QSignalSpy>

class tst_UserCalReconnect : public QObject, public UserCalPageFixture
{
    Q_OBJECT

    // A page on a hub, not shown yet, while the port is open.
    void HiddenPage()
    {
        delete page.data();
        hub.reset(new qxPublicConfig(nullptr));
        logTail.Mark();
        page = new QXUserCalibration(hub.get());
    }

    static bool IsXyLv(const QList<double>& v)
    {
        return v[0] > 0 && v[0] < 1 && v[1] > 0 && v[1] < 1 && v[2] > 1;
    }

private slots:
    void initTestCase() { InitTestCase(); }
    void init() { Init(false); }
    void cleanup() { Cleanup(); }

    void firstActionTakesThePortUp_data();
    void firstActionTakesThePortUp();
    void comingBackReadsAtOnce();
    void reconnectKeepsTheWork_data();
    void reconnectKeepsTheWork();
    void groupsOnBothSidesOfAReconnect();
    void completedReadWithdrawsTheFailure_data();
    void completedReadWithdrawsTheFailure();
    void modeUnansweredAtTheTakeUp_data();
    void modeUnansweredAtTheTakeUp();
    void leavingChannel00GivesWay();
};

void tst_UserCalReconnect::firstActionTakesThePortUp_data()
{
    QTest::addColumn<bool>("duringTakeUp");
    QTest::newRow("before the page looks at the port") << false;
    QTest::newRow("while the page takes the port up by itself") << true;
}

// The port was opened while the page was not shown; the probe is in XYZ mode
// (another page set it). The user comes to the page and clicks Mes at once:
// the page's mode goes to the probe first, the group is measured as x, y and
// Lv, and nothing of the take-up that follows wipes it.
void tst_UserCalReconnect::firstActionTakesThePortUp()
{
    QFETCH(bool, duringTakeUp);
    probe->Sim().Edit([](ProbeModel& m) {
        m.displayMode = 7;
        m.memoryChannel = 1;
    });
    HiddenPage();
    ui().le_mestimes->setText("2");
    Show(kColours[3]);
    probe->Sim().ClearReceived();
    bool clicked = false;
    if (duringTakeUp) {
        // The click lands while the page's device-ID query is with the probe.
        probe->Sim().SetDelayMs(TintaroTest::Scaled(1000));
        WatchTries();
        onTry = [&] {
            if (clicked)
                return;
            clicked = true;
            QTimer::singleShot(TintaroTest::Scaled(200), this, [this] {
                QVERIFY(ReadsInBackground(page));
                probe->Sim().SetDelayMs(0);
                MesButton(1)->click();
            });
        };
        page->SetPageActive(true);
    } else {
        page->SetPageActive(true);
        clicked = true;
        MesButton(1)->click();
    }
    QVERIFY(WaitFor([&] { return clicked && Idle() && Measured(1)[0] != 0.0; }, 10000));
    const QList<double> measured = Measured(1);
    QVERIFY2(IsXyLv(measured),
        qPrintable(QStringLiteral("%1 %2 %3").arg(measured[0]).arg(measured[1]).arg(measured[2])));
    QCOMPARE(ui().cb_mode->currentText(), QStringLiteral("xyLv"));
    const QList<QByteArray> sent = Commands();
    QVERIFY(sent.indexOf("MDS,0") >= 0);
    QVERIFY2(sent.indexOf("MDS,0") < sent.indexOf("MES"), qPrintable(QString::number(sent.indexOf("MES"))));
    QCOMPARE(sent.count("MES"), 2);

    // The take-up is over (channel read) and keeps the group.
    QVERIFY(WaitFor([this] { return page->LastReadComplete() && Idle(); }, 10000));
    WaitMs(1500);
    QCOMPARE(Measured(1), measured);
    QCOMPARE(ui().cb_mode->currentText(), QStringLiteral("xyLv"));
    QVERIFY(ProbeState::Instance()->InMode("0"));
    QCOMPARE(Commands().count("MDS,0"), 1);
    ShowsChannelOne();
}

// A probe that leaves the device-ID query unanswered is asked ever more
// rarely while the user stays on the page. Leaving the page and coming back
// (the user's action) tries the read at once, and the page's own tries after
// that start afresh at a pause of 2 s.
void tst_UserCalReconnect::comingBackReadsAtOnce()
{
    probe->Sim().Edit([](ProbeModel& m) {
        m.memoryChannel = 1;
        m.fixedReplies["RPR"] = QByteArray();
    });
    WatchTries();
    FreshPage();
    const int timeout = TintaroTest::Scaled(5000);
    // Two tries, then the pause of 4 s (scaled) begins.
    QVERIFY(WaitFor(
        [this] { return tries.size() >= 2 && Idle(); }, 4 * timeout + TintaroTest::Scaled(2000) + 3000));
    QCOMPARE(tries.size(), 2);
    QCOMPARE(StateLine(), kNotRead);
    // Away from the page until the port no longer waits for the late reply
    // the last query might still get (twice its time-out, at most 2 s).
    page->SetPageActive(false);
    WaitMs(TintaroTest::Scaled(2000) + 100);
    page->SetPageActive(true);
    const qint64 back = tryClock.elapsed();
    QVERIFY(WaitFor([this] { return tries.size() >= 3; }));
    QVERIFY2(tries[2] - back < 500, qPrintable(QStringLiteral("%1 ms").arg(tries[2] - back)));
    QVERIFY2(tries[2] - tries[1] < timeout + TintaroTest::Scaled(4000),
        qPrintable(QStringLiteral("%1 ms").arg(tries[2] - tries[1])));

    // Unanswered again: the next try of the page's own waits 2 s (scaled),
    // not the 8 s the three failures in a row would have set, the one after
    // it 4 s.
    QVERIFY(WaitFor([this] { return tries.size() >= 5; }, 4 * timeout + TintaroTest::Scaled(6000) + 3000));
    QVERIFY2(tries[3] - tries[2] >= timeout + TintaroTest::Scaled(2000)
            && tries[3] - tries[2] < timeout + TintaroTest::Scaled(8000),
        qPrintable(QStringLiteral("%1 ms").arg(tries[3] - tries[2])));
    QVERIFY2(tries[4] - tries[3] >= timeout + TintaroTest::Scaled(4000),
        qPrintable(QStringLiteral("%1 ms").arg(tries[4] - tries[3])));
    QVERIFY(!ui().pbDownload->isEnabled());
}

void tst_UserCalReconnect::reconnectKeepsTheWork_data()
{
    QTest::addColumn<QByteArray>("nextProbe"); // the device ID of the probe that comes back
    QTest::addColumn<bool>("clear"); // the answer to the question (another probe)
    QTest::newRow("the same probe") << QByteArray("SIM0001") << false;
    QTest::newRow("another probe, the groups cleared") << QByteArray("SIM0002") << true;
    QTest::newRow("another probe, the groups kept") << QByteArray("SIM0002") << false;
}

// Groups measured in XYZ mode with five groups; the port closes and opens
// again. The same probe finds the page as the user left it, the page's mode
// sent again; another probe asks, with nothing holding the port meanwhile,
// and clears the groups only when the user says so.
void tst_UserCalReconnect::reconnectKeepsTheWork()
{
    QFETCH(QByteArray, nextProbe);
    QFETCH(bool, clear);
    probe->Sim().Edit([](ProbeModel& m) { m.memoryChannel = 1; });
    StartPage();
    ui().cb_datagroupcount->setCurrentText("5");
    SelectMode("XYZ");
    for (int g : {1, 2, 5}) {
        TypeRef(g, kColours[g - 1]);
        Measure(g, kColours[g - 1]);
    }
    const QStringList measured = MeasuredTexts();
    QVERIFY(Measured(5)[2] > 10);

    probe->CloseSharedPort();
    QVERIFY(WaitFor([this] { return !page->PortInitialised(); }, 3000));
    probe->Sim().Edit([&](ProbeModel& m) {
        m.deviceTag = nextProbe;
        m.displayMode = 0;
    });
    probe->Sim().ClearReceived();
    const bool other = nextProbe != "SIM0001";
    QStringList question;
    bool held = true;
    if (other) {
        ModalAnswerer::Run([&](QWidget* modal) {
            question = ModalAnswerer::VisibleTexts(modal);
            held = page->Busy().IsBusy() || ReadsInBackground(page) || page->PortBusy();
            ModalAnswerer::ClickButton(modal, clear ? "pbOK" : "pbCancel");
        });
    }
    QVERIFY(probe->OpenSharedPort());
    QVERIFY(WaitFor(
        [this] { return page->LastReadComplete() && Idle() && page->WorkProbe() == page->DeviceId(); },
        10000));
    QCOMPARE(page->DeviceId(), QString::fromLatin1(nextProbe));
    QCOMPARE(ModalAnswerer::AnsweredCount(), other ? 1 : 0);
    if (other) {
        QVERIFY2(question.join(' ').contains("Another probe (device ID SIM0002) is connected"),
            qPrintable(question.join(' ')));
        QVERIFY(!held);
    }
    QStringList cleared;
    for (int i = 0; i < 15; ++i)
        cleared << QStringLiteral("0.0");
    QCOMPARE(MeasuredTexts(), clear ? cleared : measured);
    // The settings stay; the page's mode went to the probe.
    QCOMPARE(ui().cb_mode->currentText(), QStringLiteral("XYZ"));
    QCOMPARE(ui().cb_datagroupcount->currentText(), QStringLiteral("5"));
    QVERIFY(ProbeState::Instance()->InMode("7"));
    QVERIFY(Commands().contains("MDS,7"));
    {
        auto lock = probe->Sim().Lock();
        QCOMPARE(probe->Model().displayMode, 7);
    }
    // Asked once.
    WaitMs(1200);
    QCOMPARE(ModalAnswerer::AnsweredCount(), other ? 1 : 0);
}

// The page's download wrote a matrix with more digits than the probe answers
// a read of it with; two groups are measured through it, the port closes and
// opens again, the page reads the channel, and two more groups are measured:
// all four went through the one matrix the download wrote, and the next
// download composes with it, the colours then reading as their references.
void tst_UserCalReconnect::groupsOnBothSidesOfAReconnect()
{
    probe->Sim().Edit([](ProbeModel& m) { m.memoryChannel = 1; });
    StartPage();
    SelectMode("XYZ");
    Calibrate(4);
    Download("Download color matrix parameter succeed!");
    // The probe answers a register with seven digits: not the value written.
    bool shorter = false;
    for (int k = 0; k < 9; ++k) {
        const QString written = Edit("le_RFlicker", "XYZ"[k / 3], k % 3 + 1)->text();
        shorter = shorter || written.toFloat() != QString::number(written.toDouble(), 'g', 7).toFloat();
    }
    QVERIFY(shorter);
    for (int g : {1, 2})
        Measure(g, kColours[g - 1]);
    probe->CloseSharedPort();
    QVERIFY(WaitFor([this] { return !page->PortInitialised(); }, 3000));
    QVERIFY(probe->OpenSharedPort());
    QVERIFY(WaitFor([this] { return page->LastReadComplete() && Idle(); }, 10000));
    for (int g : {3, 4})
        Measure(g, kColours[g - 1]);
    Download("Download color matrix parameter succeed!");
    ChannelReadsTheReferences();
}

void tst_UserCalReconnect::completedReadWithdrawsTheFailure_data()
{
    QTest::addColumn<QString>("then");
    QTest::newRow("the port opened again") << "reopen";
    QTest::newRow("another page selects a channel") << "notice";
}

// A read failed and said so on the page's failure line; a later read that
// completes (the take-up of the port opened again, or the read another
// page's channel notice runs once the page is shown) takes the line off the
// page.
void tst_UserCalReconnect::completedReadWithdrawsTheFailure()
{
    QFETCH(QString, then);
    probe->Sim().Edit([](ProbeModel& m) {
        m.memoryChannel = 1;
        m.fixedReplies["CMR,11"] = "ER10";
    });
    FreshPage();
    QVERIFY(WaitFor([this] { return ReadDone(); }, 8000));
    QCOMPARE(page->FailureText(), QStringLiteral("Read memory channel name failed!"));
    if (then == "reopen") {
        probe->CloseSharedPort();
        QVERIFY(WaitFor([this] { return !page->PortInitialised(); }, 3000));
        QCOMPARE(page->FailureText(), QStringLiteral("Read memory channel name failed!"));
        probe->Sim().Edit([](ProbeModel& m) { m.fixedReplies.clear(); });
        QVERIFY(probe->OpenSharedPort());
    } else {
        page->SetPageActive(false); // no try of the page's own meanwhile
        probe->Sim().Edit([](ProbeModel& m) { m.fixedReplies.clear(); });
        hub->Slot_UpdateMCH();
        QVERIFY(page->ChannelNoticeOwed());
        page->SetPageActive(true);
    }
    QVERIFY(WaitFor([this] { return page->LastReadComplete() && Idle(); }, 10000));
    QCOMPARE(page->FailureText(), QString());
}

void tst_UserCalReconnect::modeUnansweredAtTheTakeUp_data()
{
    QTest::addColumn<int>("unanswered"); // display-mode commands the probe leaves unanswered
    QTest::newRow("answered when Mes sends it again") << 1;
    QTest::newRow("unanswered when Mes sends it again") << 2;
}

// The probe (in XYZ mode) leaves the take-up's display mode unanswered; the
// read completes all the same. Mes sends the page's mode again before it
// measures: answered, the group is measured in the page's mode; unanswered,
// nothing is measured, the group keeps its values and the page says why.
void tst_UserCalReconnect::modeUnansweredAtTheTakeUp()
{
    QFETCH(int, unanswered);
    probe->Sim().Edit([&](ProbeModel& m) {
        m.memoryChannel = 1;
        m.displayMode = 7;
        m.fixedReplies["MDS,0"] = QByteArray();
        m.fixedReplyCounts["MDS,0"] = unanswered;
    });
    FreshPage();
    QVERIFY(WaitFor([this] { return page->LastReadComplete() && Idle(); }, 8000));
    ShowsChannelOne();
    QVERIFY(Log().contains("Set display mode failed!"));
    QVERIFY(!ProbeState::Instance()->ModeKnown());

    ui().le_mestimes->setText("2");
    for (char row : {'X', 'Y', 'Z'})
        Edit("le_MFlicker", row, 1)->setText("0.5");
    probe->Sim().ClearReceived();
    Measure(1, kColours[3]);
    if (unanswered == 1) {
        QCOMPARE(Commands(), (QList<QByteArray>{"MDS,0", "MES", "MES"}));
        QVERIFY(IsXyLv(Measured(1)));
        QVERIFY(ProbeState::Instance()->InMode("0"));
        QCOMPARE(page->FailureText(), QString());
    } else {
        QCOMPARE(Commands(), QList<QByteArray>{"MDS,0"});
        QCOMPARE(Measured(1), (QList<double>{0.5, 0.5, 0.5}));
        QCOMPARE(page->FailureText(),
            QStringLiteral("Set display mode failed! The group keeps its previous values."));
        // Answered at the next Mes: measured, and the failure is off the page.
        Measure(1, kColours[3]);
        QVERIFY(IsXyLv(Measured(1)));
        QCOMPARE(page->FailureText(), QString());
    }
}

// A later read found the probe on channel 00; coming to the page moves it to
// channel 01 by itself, marking nothing busy. Another dialog's command while
// the slow probe is still to answer the move is not refused and ends the
// move; the next time the user comes to the page the move and its read are
// done.
void tst_UserCalReconnect::leavingChannel00GivesWay()
{
    probe->Sim().Edit([](ProbeModel& m) { m.memoryChannel = 1; });
    StartPage();
    probe->Sim().Edit([](ProbeModel& m) { m.memoryChannel = 0; });
    page->pbRead_clicked();
    QCOMPARE(page->ChannelText(), QStringLiteral("MCH00"));
    page->SetPageActive(false);

    qxPublicConfig console(nullptr);
    bool asked = false;
    bool busy = true;
    QString model;
    qint64 took = -1;
    const int delay = TintaroTest::Scaled(1500);
    probe->Sim().SetDelayMs(1500);
    qxPublicConfig::SetTransportTap([&](const ProbeTransportCall& call) {
        if (call.command != "MCH,01\r" || took >= 0)
            return;
        took = 0;
        QTimer::singleShot(TintaroTest::Scaled(100), this, [&] {
            busy = page->Busy().IsBusy() || !ReadsInBackground(page);
            probe->Sim().SetDelayMs(0);
            QElapsedTimer clock;
            clock.start();
            asked = console.ExecTYP(model);
            took = clock.elapsed();
        });
    });
    page->SetPageActive(true);
    QVERIFY(WaitFor([&] { return took > 0 && Idle(); }, 10000));
    QVERIFY(!busy);
    QVERIFY(asked);
    QCOMPARE(model, QStringLiteral("VTR2-K40"));
    QVERIFY2(took < delay + TintaroTest::Scaled(500), qPrintable(QString::number(took)));
    QCOMPARE(page->FailureText(), QString());
    QVERIFY(!Log().contains("Set memory channel failed!"));

    qxPublicConfig::SetTransportTap(nullptr);
    page->SetPageActive(false);
    page->SetPageActive(true);
    QVERIFY(WaitFor([this] { return page->ChannelText() == "MCH01" && Idle(); }, 5000));
    QCOMPARE(ui().le_memorychannelname->text(), QStringLiteral("Old 1"));
    {
        auto lock = probe->Sim().Lock();
        QCOMPARE(probe->Model().memoryChannel, 1);
    }
}

TINTARO_TEST_MAIN(tst_UserCalReconnect)
#include "tst_UserCalReconnect.moc"
