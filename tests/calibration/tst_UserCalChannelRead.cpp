// The user calibration page's channel read when it does not simply succeed:
// a read that failed, a device ID after a stray line feed, another probe
// opened while the page was elsewhere, the port handed back by a run.

#include "UserCalPageFixture.h"

#include "ClosePortClick.h"
#include "FailureLine.h"
#include "PortKeeper.h"
#include "link/qxSerialPortSetting.h"

class tst_UserCalChannelRead : public QObject, public UserCalPageFixture
{
    Q_OBJECT

private slots:
    void initTestCase() { InitTestCase(); }
    void init() { Init(); }
    void cleanup() { Cleanup(); }

    void failedReadShowsNoChannel_data();
    void failedReadShowsNoChannel();
    void deviceIdAfterLineFeed();
    void newPortMeansNewRead_data();
    void newPortMeansNewRead();
    void portHandedBackByARunKeepsTheChannel();
    void readEndedByTheClose();
    void screenshots();
};

void tst_UserCalChannelRead::failedReadShowsNoChannel_data()
{
    QTest::addColumn<QByteArray>("command"); // answered with `reply`
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<bool>("otherWrites"); // another page writes into the probe meanwhile
    QTest::addColumn<QString>("failure"); // the page's failure line
    QTest::addColumn<int>("shown"); // the channel shown; 0: none
    const QString writing = PortKeeper::Reason(PortKeeper::Write);
    QTest::newRow("device ID refused")
        << QByteArray("RPR") << QByteArray("ER10") << false << "Read Device ID failed!" << 0;
    QTest::newRow("device ID empty") << QByteArray("RPR") << QByteArray("OK00,") << false
                                     << "Read Device ID failed!" << 0;
    QTest::newRow("another page writes")
        << QByteArray() << QByteArray() << true << "Read Device ID failed! " + writing << 0;
    QTest::newRow("channel refused") << QByteArray("STR,3") << QByteArray("ER10") << false
                                     << "Read memory channel failed!" << 0;
    QTest::newRow("move to 01 refused")
        << QByteArray("MCH,01") << QByteArray("ER10") << false << "Set memory channel failed!" << 0;
    QTest::newRow("name refused") << QByteArray("CMR,11") << QByteArray("ER10") << false
                                  << "Read memory channel name failed!" << 1;
    QTest::newRow("register 4 refused")
        << QByteArray("CMR,4") << QByteArray("ER10") << false << "Read color matrix parameter 4 failed!" << 1;
}

// The first read on an opened port fails: the failure is on the page, no
// channel is shown as read, Download stays off, and the next read (coming
// back to the page) is still the first one: it moves the probe off 00.
// While another page writes, the page's own read waits for it (nothing is
// sent); a read asked for meanwhile (a channel notice, a generation) says
// why it failed.
void tst_UserCalChannelRead::failedReadShowsNoChannel()
{
    QFETCH(QByteArray, command);
    QFETCH(QByteArray, reply);
    QFETCH(bool, otherWrites);
    QFETCH(QString, failure);
    QFETCH(int, shown);
    probe->Sim().Edit([&](ProbeModel& m) {
        m.memoryChannel = 0;
        if (!command.isEmpty())
            m.fixedReplies[command] = reply;
    });
    PageBusy other;
    std::unique_ptr<PageBusy::Scope> writing;
    if (otherWrites)
        writing.reset(new PageBusy::Scope(other, PageBusy::Write));
    FreshPage();
    if (otherWrites) {
        WaitMs(1200); // the read's own time and a tick of the page
        QVERIFY(Commands().isEmpty());
        QCOMPARE(page->FailureText(), QString());
        page->pbRead_clicked();
    }
    QVERIFY(WaitFor([this] { return ReadDone(); }, 8000));

    QCOMPARE(page->FailureText(), failure);
    QVERIFY(Log().contains(failure.left(failure.indexOf('!') + 1)));
    QVERIFY(!page->LastReadComplete());
    QVERIFY(page->FirstReadOwed());
    QVERIFY(!ui().pbDownload->isEnabled());
    QVERIFY(MesButton(1)->isEnabled() && ui().pb_ShowCHInfo->isEnabled());
    if (shown == 0) {
        ShowsNoChannel();
        probe->Sim().Edit([](ProbeModel& m) { QCOMPARE(m.memoryChannel, 0); });
    } else {
        QCOMPARE(ui().cb_memorychannnel->currentText(), QStringLiteral("MCH01"));
        QCOMPARE(page->ChannelText(), QStringLiteral("MCH01"));
    }
    if (command == "CMR,11")
        QCOMPARE(ui().le_memorychannelname->text(), QString());

    // The fault gone, coming back to the page reads the channel.
    writing.reset();
    probe->Sim().Edit([](ProbeModel& m) { m.fixedReplies.clear(); });
    page->SetPageActive(false);
    page->SetPageActive(true);
    QVERIFY(WaitFor([this] { return page->LastReadComplete() && Idle(); }, 8000));
    probe->Sim().Edit([](ProbeModel& m) { QCOMPARE(m.memoryChannel, 1); });
    QCOMPARE(ui().cb_memorychannnel->currentText(), QStringLiteral("MCH01"));
    QCOMPARE(ui().le_memorychannelname->text(), QStringLiteral("Old 1"));
    QVERIFY(ui().pbDownload->isEnabled());
    QVERIFY(!page->FirstReadOwed());
}

// The device ID names the page's files: a line feed the probe leaves before
// its reply is not part of it.
void tst_UserCalChannelRead::deviceIdAfterLineFeed()
{
    probe->Sim().Edit([](ProbeModel& m) { m.fixedReplies["RPR"] = "\nOK00,SIM0009"; });
    page->pbRead_clicked();
    QVERIFY(page->LastReadComplete());
    QCOMPARE(page->DeviceId(), QStringLiteral("SIM0009"));
}

void tst_UserCalChannelRead::newPortMeansNewRead_data()
{
    QTest::addColumn<bool>("pageShown"); // else another tab is current meanwhile
    QTest::newRow("page on another tab") << false;
    QTest::newRow("page shown, no tick in between") << true;
}

// Another probe opened after the first was closed: the page shows nothing of
// the first one's channel, and reads the new probe's once it is shown; it
// asks what becomes of the group measured through the first, and clears it
// as the user says.
void tst_UserCalChannelRead::newPortMeansNewRead()
{
    QFETCH(bool, pageShown);
    Measure(1, kColours[0]);
    SimProbe second;
    QVERIFY(second.IsStarted());
    second.Sim().Edit([](ProbeModel& m) {
        m.deviceTag = "SIM0002";
        m.memoryChannel = 3;
        m.channels[3].name = QStringLiteral("Second 3");
    });
    if (!pageShown)
        page->SetPageActive(false);
    probe->CloseSharedPort();
    ShowsNoChannel();
    ModalAnswerer::ClickNext("pbOK");
    QVERIFY(second.OpenSharedPort());
    if (!pageShown)
        page->SetPageActive(true);
    QVERIFY(WaitFor(
        [this] {
            return page->LastReadComplete() && !page->Busy().IsBusy() && page->WorkProbe() == "SIM0002";
        },
        8000));
    QCOMPARE(ModalAnswerer::AnsweredCount(), 1);
    QVERIFY2(ModalAnswerer::LastTexts().join(' ').contains("Another probe (device ID SIM0002)"),
        qPrintable(ModalAnswerer::LastTexts().join(' ')));
    QCOMPARE(page->DeviceId(), QStringLiteral("SIM0002"));
    QCOMPARE(ui().cb_memorychannnel->currentText(), QStringLiteral("MCH03"));
    QCOMPARE(ui().le_memorychannelname->text(), QStringLiteral("Second 3"));
    QCOMPARE(Measured(1), (QList<double>{0, 0, 0})); // measured through the other probe
    QVERIFY(second.Sim().ReceivedCommands().contains("RPR"));
    second.CloseSharedPort();
}

// A continuous run closes the shared port and hands it back at its end: the
// same probe, so the page keeps its channel and its measured values.
void tst_UserCalChannelRead::portHandedBackByARunKeepsTheChannel()
{
    Measure(1, kColours[0]);
    const QList<double> measured = Measured(1);
    probe->Sim().ClearReceived();
    QObject run;
    QVERIFY(PortKeeper::BeginRun(&run));
    QVERIFY(PortKeeper::Close(&run));
    QVERIFY(PortKeeper::Reopen(&run));
    PortKeeper::EndRun(&run);
    WaitMs(1500); // a tick of the page's port watch (each second of real time)
    QVERIFY(!probe->Sim().ReceivedCommands().contains("RPR"));
    QCOMPARE(ui().cb_memorychannnel->currentText(), QStringLiteral("MCH01"));
    QCOMPARE(ui().le_memorychannelname->text(), QStringLiteral("Old 1"));
    QVERIFY(ui().pbDownload->isEnabled());
    QCOMPARE(Measured(1), measured);
}

// Close Port clicked in the port panel while the page's read waits for a
// mute probe: the port closes at once, unrefused, the page says that the
// close ended the read, not that the probe did not answer, and shows no
// channel; the port opened again, it reads as on any new port.
void tst_UserCalChannelRead::readEndedByTheClose()
{
    probe->Sim().SetMute(true);
    probe->Sim().ClearReceived();
    qxSerialPortSetting panel;
    ClosePortClick::Answer closePort;
    ModalAnswerer::Clear();
    QTimer::singleShot(TintaroTest::Scaled(300), this, [&] { closePort = ClosePortClick::On(&panel); });
    QElapsedTimer clock;
    clock.start();
    page->pbRead_clicked();
    QVERIFY2(clock.elapsed() < TintaroTest::Scaled(5000), qPrintable(QString::number(clock.elapsed())));
    QVERIFY2(closePort.ms >= 0
            && closePort.ms < TintaroTest::Scaled(PortKeeper::kTurnWaitMs), // not after a turn's wait
        qPrintable(QString::number(closePort.ms)));
    QCOMPARE(closePort.said, QStringList());
    QCOMPARE(ModalAnswerer::AllTexts(), QList<QStringList>()); // no box, neither the panel's nor the page's
    ModalAnswerer::Clear();
    QVERIFY(!SerialPortHolder::GetInstance()->GetInstrumentPort()->isOpen());
    QCOMPARE(Commands(), QList<QByteArray>{"RPR"});
    QCOMPARE(page->FailureText(), QStringLiteral("The read was ended: the port was closed."));
    QVERIFY(Log().contains("The read was ended: the port was closed."));
    ShowsNoChannel();
    QVERIFY(MesButton(1)->isEnabled());

    probe->Sim().SetMute(false);
    QVERIFY(probe->OpenSharedPort());
    QVERIFY(WaitFor([this] { return page->LastReadComplete() && Idle(); }, 8000));
    ShowsChannelOne();
    QCOMPARE(page->FailureText(), QString());
}

// The page after a failed first read, in both languages: the failure line
// and the channel-state line saying that the channel is not read yet (the
// page keeps trying), no channel shown, Download off; then the state line
// alone, as it stays once the failure line has gone.
void tst_UserCalChannelRead::screenshots()
{
    TINTARO_SCREENSHOTS_ONLY();
    probe->Sim().Edit([](ProbeModel& m) { m.fixedReplies["RPR"] = "ER10"; });
    FreshPage();
    page->show();
    QVERIFY(WaitFor([this] { return ReadDone(); }, 8000));
    page->resize(page->minimumSizeHint().expandedTo(QSize(1100, 560)));
    auto* line = page->findChild<FailureLine*>();
    QVERIFY(line && !StateLine().isEmpty());
    QVERIFY(!TintaroTest::Grab(page, "usercal-read-failed-en").isEmpty());
    line->hide();
    QVERIFY(!TintaroTest::Grab(page, "usercal-not-read-en").isEmpty());
    QVERIFY(TintaroTest::UseChinese(true));
    WaitMs(50);
    page->pbRead_clicked(); // the failure line in the page's language
    QCOMPARE(page->FailureText(), QString::fromUtf8("读取设备ID失败！"));
    QVERIFY(!StateLine().isEmpty());
    QVERIFY(!TintaroTest::Grab(page, "usercal-read-failed-zh").isEmpty());
    line->hide();
    QVERIFY(!TintaroTest::Grab(page, "usercal-not-read-zh").isEmpty());
    QVERIFY(TintaroTest::UseChinese(false));
    WaitMs(50);
}

TINTARO_TEST_MAIN(tst_UserCalChannelRead)
#include "tst_UserCalChannelRead.moc"
