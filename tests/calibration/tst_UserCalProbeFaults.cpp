// The user calibration page against a probe that is silent, slow or
// unplugged mid-measurement or mid-download, and a page closed while its
// exchange or its download's write waits.

#include "ClosePortClick.h"
#include "PanelOpen.h"
#include "ProbeState.h"
#include "UserCalPageFixture.h"
#include "qxSerialPortSetting.h"

class tst_UserCalProbeFaults : public QObject, public UserCalPageFixture
{
    Q_OBJECT

private slots:
    void initTestCase() { InitTestCase(); }
    void init() { Init(); }
    void cleanup() { Cleanup(); }

    void silentProbe();
    void downloadToASilentProbe_data();
    void downloadToASilentProbe();
    void slowProbe();
    void portOrModeLostMidGroup_data();
    void portOrModeLostMidGroup();
    void windowClosedMidWait();
    void windowClosedMidWrite();
};

void tst_UserCalProbeFaults::silentProbe()
{
    Calibrate(4);
    const QList<double> before = Measured(1);
    probe->Sim().SetMute(true);
    probe->Sim().ClearReceived();
    // A measurement: its reading times out; the group keeps its values.
    ModalAnswerer::AcceptNext();
    QElapsedTimer clock;
    clock.start();
    MesButton(1)->click();
    QVERIFY(clock.elapsed() < 12000);
    QVERIFY(ModalAnswerer::LastTexts().join('\n').startsWith("Measurement is failed!"));
    QCOMPARE(Measured(1), before);
    QVERIFY(Log().contains("Command execution error time out!"));
    // A download: the generation's channel read fails, nothing is written;
    // the page says why and offers no download until a read completes.
    ModalAnswerer::Clear();
    Download("Read memory channel failed, no calibration matrix was generated!");
    QVERIFY(CmwRegisters(Commands()).isEmpty());
    QCOMPARE(page->FailureText(), QStringLiteral("Read Device ID failed!"));
    QVERIFY(!ui().pbDownload->isEnabled() && MesButton(1)->isEnabled());
    // Silence is no change of channel: the one known before is shown.
    QCOMPARE(ui().cb_memorychannnel->currentText(), QStringLiteral("MCH01"));
    QCOMPARE(Measured(1), before);
}

void tst_UserCalProbeFaults::downloadToASilentProbe_data()
{
    QTest::addColumn<int>("silentAt"); // the write (1 to 14) the probe leaves unanswered
    QTest::addColumn<QString>("said"); // the box's and the failure line's first words
    QTest::addColumn<QString>("logged"); // the log's
    QTest::newRow("silent at the first write") << 1 << "Solidify color matrix parameter failed!"
                                               << "Solidify color matrix parameter 0 failed!";
    QTest::newRow("silent at the last write") << 14 << "Solidify calibration date&time failed!"
                                              << "Solidify calibration date&time failed!";
}

// A probe that stops answering mid-download: the write it leaves unanswered
// fails once its time is up, and the box, the log and the failure line name
// the probe's silence; the box counts the values the probe confirmed and
// says that the one sent last may be new too. The channel read back holds
// the confirmed values and nothing after them; its recovery file stays.
void tst_UserCalProbeFaults::downloadToASilentProbe()
{
    QFETCH(int, silentAt);
    QFETCH(QString, said);
    QFETCH(QString, logged);
    Calibrate(4);
    ui().le_memorychannelname->setText("Silent");
    const ProbeChannel before = Channel(1);
    PaceWrites(0, silentAt);
    probe->Sim().ClearReceived();
    logTail.Mark();
    QElapsedTimer clock;
    clock.start();
    const QString box = DownloadText();
    QVERIFY2(clock.elapsed() >= TintaroTest::Scaled(8000), qPrintable(QString::number(clock.elapsed())));

    const QString silence = "The probe did not answer.";
    const QString half = QString(
        "The memory channel is half-written: %1 of 14 values are new, and the value sent last may be "
        "new too.")
                             .arg(silentAt - 1);
    const QString recovery = QDir::toNativeSeparators(RecoveryPath());
    QCOMPARE(box,
        said + ' ' + silence + '\n' + half + '\n' + recovery + " records this, so it is still known after a "
            + "restart.");
    QCOMPARE(page->FailureText(), said + ' ' + silence);
    QVERIFY2(Log().contains(logged + ' ' + silence + ' ' + half), qPrintable(Log()));
    QVERIFY(Log().contains(kTimeoutLine));
    QVERIFY2(StateLine().startsWith("MCH01 is half-written"), qPrintable(StateLine()));
    QVERIFY(QFile::exists(RecoveryPath()));

    // Read back: the writes up to the silent one, and nothing after it.
    QCOMPARE(CmwRegisters(Commands()).size(), silentAt);
    const ProbeChannel after = Channel(1);
    if (silentAt == 1) {
        QCOMPARE(MatrixOf(1), QList<double>(before.matrix, before.matrix + 9));
        QCOMPARE(after.whiteX, before.whiteX);
        QCOMPARE(after.name, before.name);
    } else {
        HoldsTheDownload("Silent");
    }
    QCOMPARE(after.date, before.date);
}

// Every write answered in 1.5 s, within its time-out: the click returns at
// once with the write under way, and the download completes, one write after
// the other, while the event loop runs; the page counts as writing from the
// click to its box.
void tst_UserCalProbeFaults::slowProbe()
{
    Calibrate(4);
    ui().le_memorychannelname->setText("Slow");
    PaceWrites(1500);
    int ticks = 0;
    QTimer ticker;
    connect(&ticker, &QTimer::timeout, this, [&] {
        if (page->Busy().IsWriting())
            ++ticks;
    });
    ticker.start(TintaroTest::Scaled(100));
    probe->Sim().ClearReceived();
    QElapsedTimer clock;
    clock.start();
    ModalAnswerer::AcceptNext();
    ui().pbDownload->click();
    // Nothing of the page waits for the write beneath the click.
    QVERIFY(page->Busy().IsWriting() && page->Busy().OwesOutcome());
    QVERIFY(CmwRegisters(Commands()).size() <= 1);
    QVERIFY(WaitFor([this] { return DownloadOver(); }, DownloadBoundMs()));
    QVERIFY2(clock.elapsed() >= 14 * TintaroTest::Scaled(1500), qPrintable(QString::number(clock.elapsed())));
    QVERIFY2(ticks > 20, qPrintable(QString::number(ticks)));
    QCOMPARE(ModalAnswerer::AnsweredCount(), 1);
    QVERIFY2(ModalAnswerer::LastTexts().join('\n').startsWith("Download color matrix parameter succeed!"),
        qPrintable(ModalAnswerer::LastTexts().join('\n')));
    QCOMPARE(CmwRegisters(Commands()), kMatrixRegs + Registers({14, 15, 16, 11, 12}));
    HoldsTheDownload("Slow");
}

void tst_UserCalProbeFaults::portOrModeLostMidGroup_data()
{
    QTest::addColumn<QString>("cut");
    QTest::addColumn<bool>("chinese");
    QTest::addColumn<QString>("failure"); // what stopped the group; empty: the group is measured
    QTest::addColumn<bool>("box"); // the failure is also shown in a box
    QTest::newRow("unplugged mid-run")
        << "unplug" << false << "Measurement stopped: serial port lost!" << true;
    QTest::newRow("unplugged mid-run, Chinese")
        << "unplug" << true << QString::fromUtf8("测量已停止：串口已断开！") << true;
    QTest::newRow("Close Port during the readings") << "close during" << false << "" << false;
    QTest::newRow("Close Port before the click")
        << "close before" << false << "Serial port is not opened!" << true;
    QTest::newRow("mode command refused") << "mode" << false << "Set display mode failed!" << false;
}

// A group whose readings are cut short names what cut them, in the page's
// language: the port lost under them (an unplug, which the port panel
// closes), a port closed before they began, the probe refusing its mode. The
// group keeps what it held. Close Port while the readings go on is refused
// with the page's words, and the group is measured.
void tst_UserCalProbeFaults::portOrModeLostMidGroup()
{
    QFETCH(QString, cut);
    QFETCH(bool, chinese);
    QFETCH(QString, failure);
    QFETCH(bool, box);
    Measure(4, kColours[2]);
    const QList<double> before = Measured(4);
    ui().le_mestimes->setText("6");
    Show(kColours[3]);
    // The port opened through the port panel, as in the main window: the
    // panel closes it when its device goes.
    qxSerialPortSetting panel;
    probe->CloseSharedPort();
    QVERIFY(PanelOpen::On(&panel, *probe));
    page->UpdateWidget();
    QVERIFY(WaitFor([this] { return page->LastReadComplete() && Idle(); }, 8000));
    logTail.Mark();
    if (chinese)
        QVERIFY(TintaroTest::UseChinese(true));
    ClosePortClick::Answer closedDuring;
    if (cut == "unplug" || cut == "close during") {
        When(
            page, [this] { return Commands().count("MES") >= 2; },
            [&] {
                if (cut == "unplug")
                    probe->Sim().Unplug();
                else
                    closedDuring = ClosePortClick::On(&panel);
            });
    } else if (cut == "close before") {
        QCOMPARE(ClosePortClick::On(&panel).said, QStringList());
        ModalAnswerer::Clear();
    } else {
        // Another dialog's mode command went unanswered: the mode is unknown,
        // and the probe refuses the one the group sends.
        ProbeState::Instance()->ForgetMode();
        probe->Sim().Edit([](ProbeModel& m) { m.fixedReplies["MDS,0"] = "ER10"; });
    }
    probe->Sim().ClearReceived();
    if (box)
        ModalAnswerer::AcceptNext();
    QElapsedTimer clock;
    clock.start();
    // After a close the page's measure buttons are off: a click that came in
    // just before still finds the port closed.
    page->on_pbmes4_clicked();
    QVERIFY(clock.elapsed() < 15000);
    TintaroTest::UseChinese(false);
    QVERIFY(MesButton(4)->isEnabled() || cut == "close before");
    if (failure.isEmpty()) {
        QVERIFY(Measured(4) != before);
        QCOMPARE(page->FailureText(), QString());
        QVERIFY2(closedDuring.said.join(' ').contains(
                     "The user calibration page is measuring a group: try again when its readings are done!"),
            qPrintable(closedDuring.said.join(' ')));
        QVERIFY(SerialPortHolder::GetInstance()->GetInstrumentPort()->isOpen());
        return;
    }
    // The readings before the cut are not stored: the group keeps what it
    // held, and the page says why, and that it kept them.
    QCOMPARE(Measured(4), before);
    const QString keeps = chinese ? QString::fromUtf8("该组保留原来的数值。")
                                  : QString("The group keeps its previous values.");
    QCOMPARE(page->FailureText(), failure + ' ' + keeps);
    QVERIFY2(Log().contains(failure), qPrintable(Log()));
    QCOMPARE(ModalAnswerer::AnsweredCount(), box ? 1 : 0);
    if (box)
        QCOMPARE(ModalAnswerer::LastTexts().join('\n'), failure + '\n' + keeps);
    if (cut == "close before")
        QCOMPARE(Commands(), QList<QByteArray>());
    if (cut == "mode")
        QCOMPARE(Commands(), QList<QByteArray>{"MDS,0"});
    if (cut == "unplug")
        probe->Sim().Replug();
}

void tst_UserCalProbeFaults::windowClosedMidWait()
{
    probe->Sim().SetDelayMs(300);
    ui().le_mestimes->setText("5");
    Measure(2, kColours[1]);
    Show(kColours[2]);
    // Closed while the click's first reading is out.
    const int mesBefore = Commands().count("MES");
    When(
        page, [this, mesBefore] { return Commands().count("MES") > mesBefore; },
        [this] {
            page->close();
            page->deleteLater();
        });
    MesButton(2)->click();
    // The click returned: the page went only after its exchange had ended.
    QVERIFY(WaitFor([this] { return page.isNull(); }, 3000));
    QVERIFY(Commands().count("MES") < 10);
}

// The page closed and deleted while its download's sixth write waits for its
// answer (1.5 s a write): the write goes on to its end, the box that tells
// how it went is shown, and the page goes once that box has been answered.
// The channel read back holds the whole download.
void tst_UserCalProbeFaults::windowClosedMidWrite()
{
    Calibrate(4);
    ui().le_memorychannelname->setText("Closed");
    PaceWrites(1500);
    probe->Sim().ClearReceived();
    QStringList matrix;
    When(
        page, [this] { return CmwRegisters(Commands()).size() == 6; },
        [&] {
            for (int k = 0; k < 9; ++k)
                matrix << Edit("le_RFlicker", "XYZ"[k / 3], k % 3 + 1)->text();
            page->close();
            page->deleteLater();
        });
    bool pageAtBox = false;
    ModalAnswerer::Run([&](QWidget* box) {
        pageAtBox = !page.isNull() && page->Busy().OwesOutcome();
        ModalAnswerer::Accept(box);
    });
    ui().pbDownload->click();
    QVERIFY(WaitFor([this] { return page.isNull(); }, DownloadBoundMs()));
    QVERIFY(pageAtBox);
    QCOMPARE(ModalAnswerer::AnsweredCount(), 1);
    QVERIFY2(ModalAnswerer::LastTexts().join('\n').startsWith("Download color matrix parameter succeed!"),
        qPrintable(ModalAnswerer::LastTexts().join('\n')));
    QVERIFY(!PageBusy::OutcomeOwed());
    QCOMPARE(CmwRegisters(Commands()), kMatrixRegs + Registers({14, 15, 16, 11, 12}));
    QCOMPARE(matrix.size(), 9);
    for (int k = 0; k < 9; ++k)
        QCOMPARE(MatrixOf(1)[k], matrix[k].toDouble());
    QCOMPARE(Channel(1).name, QStringLiteral("Closed"));
}

TINTARO_TEST_MAIN(tst_UserCalProbeFaults)
#include "tst_UserCalProbeFaults.moc"
