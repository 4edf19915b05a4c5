// The user calibration page against a probe that is silent, slow or
// unplugged mid-measurement, and a page closed while its exchange waits.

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
    void slowProbe();
    void portOrModeLostMidGroup_data();
    void portOrModeLostMidGroup();
    void windowClosedMidWait();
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

void tst_UserCalProbeFaults::slowProbe()
{
    // Every reply 400 ms late, within the time-outs: the download completes
    // and the event loop keeps running meanwhile.
    probe->Sim().SetDelayMs(400);
    Calibrate(4);
    int ticks = 0;
    QTimer ticker;
    connect(&ticker, &QTimer::timeout, this, [&ticks] { ++ticks; });
    ticker.start(TintaroTest::Scaled(100));
    Download("Download color matrix parameter succeed!");
    QVERIFY2(ticks > 20, qPrintable(QString::number(ticks)));
    QCOMPARE(Channel(1).name, ui().le_memorychannelname->text());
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

TINTARO_TEST_MAIN(tst_UserCalProbeFaults)
#include "tst_UserCalProbeFaults.moc"
