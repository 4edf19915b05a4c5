// The user calibration page after a channel read that did not complete: it
// says so in its channel-state line and reads again by itself while it is
// shown, in the background, ever more rarely: 2 s after the first failure,
// the pause doubling up to a minute, whether the probe refused or did not
// answer. It says a failure that repeats only once and takes it off the
// page when a read completes; the values the user typed meanwhile stay when
// the read moves the probe off channel 00.

#include "UserCalPageFixture.h"

class tst_UserCalReadAgain : public QObject, public UserCalPageFixture
{
    Q_OBJECT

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
    void init() { Init(false); }
    void cleanup() { Cleanup(); }

    void failedReadIsTriedAgain_data();
    void failedReadIsTriedAgain();
    void unansweredProbeIsAskedRarely();
    void clickStartsThePaceAgain_data();
    void clickStartsThePaceAgain();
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
    // Tried again after a pause that doubles, not sooner: two reads failed
    // before the one that completed, 2 s and 4 s (scaled) after their
    // failures.
    QCOMPARE(tries.size(), 3);
    for (int i = 1; i < tries.size(); ++i)
        QVERIFY2(tries[i] - tries[i - 1] >= TintaroTest::Scaled(Backoff::PauseAfter(i)),
            qPrintable(QStringLiteral("tries at %1 and %2 ms").arg(tries[i - 1]).arg(tries[i])));
}

// A probe that does not answer at all is asked again ever more rarely, up to
// a minute between tries; a probe that answers again is read at its next
// try, and the pace starts afresh.
void tst_UserCalReadAgain::unansweredProbeIsAskedRarely()
{
    probe->Sim().Edit([](ProbeModel& m) {
        m.memoryChannel = 1;
        m.fixedReplies["RPR"] = QByteArray();
    });
    WatchTries();
    FreshPage();
    // The query's time-out, then 2 s, then 4 s between tries (scaled): the
    // third try comes at the earliest after two time-outs and 6 s.
    const int timeout = TintaroTest::Scaled(5000);
    QVERIFY(
        WaitFor([this] { return tries.size() >= 3; }, 2 * (3 * timeout + TintaroTest::Scaled(6000)) + 3000));
    QVERIFY2(tries[1] - tries[0] >= timeout + TintaroTest::Scaled(2000),
        qPrintable(QStringLiteral("%1 ms").arg(tries[1] - tries[0])));
    QVERIFY2(tries[2] - tries[1] >= timeout + TintaroTest::Scaled(4000),
        qPrintable(QStringLiteral("%1 ms").arg(tries[2] - tries[1])));
    QCOMPARE(StateLine(), kNotRead);
    QCOMPARE(Log().count(kTimeoutLine), 1);
    QCOMPARE(Log().count(QStringLiteral("Read Device ID failed!")), 1);

    probe->Sim().Edit([](ProbeModel& m) { m.fixedReplies.clear(); });
    QVERIFY(WaitFor([this] { return page->LastReadComplete() && Idle(); }, 2 * timeout + 30000));
    ShowsChannelOne();
    QCOMPARE(page->FailureText(), QString());
}

void tst_UserCalReadAgain::clickStartsThePaceAgain_data()
{
    QTest::addColumn<QString>("click");
    QTest::newRow("Mes") << "Mes";
    QTest::newRow("the mode box") << "mode";
    QTest::newRow("Show All") << "Show All";
}

// The probe refuses the device ID: the page's own tries back off, the third
// failure setting a pause of 8 s (scaled). A click of the user's that talks
// to the probe starts the pace again, as coming to the page does: the read
// is tried as soon as the click is done, not after that pause, and the
// pause after this try fails is 2 s again.
void tst_UserCalReadAgain::clickStartsThePaceAgain()
{
    QFETCH(QString, click);
    probe->Sim().Edit([](ProbeModel& m) {
        m.memoryChannel = 1;
        m.fixedReplies["RPR"] = "ER10";
    });
    const auto table = QXUserCalibration::channelTableDialog;
    const auto restore = qScopeGuard([table] { QXUserCalibration::channelTableDialog = table; });
    QXUserCalibration::channelTableDialog = [](QWidget*, const QString&) {};
    WatchTries();
    FreshPage();
    // Three tries, 2 s and 4 s (scaled) apart.
    QVERIFY(WaitFor([this] { return tries.size() >= 3 && Idle(); }, TintaroTest::Scaled(6000) + 5000));
    ui().le_mestimes->setText("2");
    if (click == "Mes")
        MesButton(1)->click();
    else if (click == "mode")
        SelectMode("XYZ");
    else
        ui().pb_ShowCHInfo->click();
    const qint64 done = tryClock.elapsed();
    QCOMPARE(tries.size(), 3);
    QVERIFY(WaitFor([this] { return tries.size() >= 4; }, TintaroTest::Scaled(4000)));
    QVERIFY2(tries[3] - done < TintaroTest::Scaled(4000),
        qPrintable(QStringLiteral("%1 ms after the click").arg(tries[3] - done)));
    QVERIFY(WaitFor([this] { return tries.size() >= 5; }, TintaroTest::Scaled(8000) + 2000));
    QVERIFY2(
        tries[4] - tries[3] >= TintaroTest::Scaled(2000) && tries[4] - tries[3] < TintaroTest::Scaled(4000),
        qPrintable(QStringLiteral("%1 ms").arg(tries[4] - tries[3])));
    QVERIFY(!ui().pbDownload->isEnabled());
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
