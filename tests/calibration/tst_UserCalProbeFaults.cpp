// The user calibration page against a probe that is silent, slow or
// unplugged mid-measurement, and a page closed while its exchange waits.

#include "UserCalPageFixture.h"

class tst_UserCalProbeFaults : public QObject, public UserCalPageFixture
{
    Q_OBJECT

private slots:
    void initTestCase() { InitTestCase(); }
    void init() { Init(); }
    void cleanup() { Cleanup(); }

    void silentProbe();
    void slowProbe();
    void unplugMidMeasurement();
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

void tst_UserCalProbeFaults::unplugMidMeasurement()
{
    Measure(4, kColours[2]);
    const QList<double> before = Measured(4);
    ui().le_mestimes->setText("6");
    Show(kColours[3]);
    probe->Sim().ClearReceived();
    QTimer watch;
    connect(&watch, &QTimer::timeout, this, [this, &watch] {
        if (Commands().count("MES") >= 2) {
            watch.stop();
            probe->Sim().Unplug();
        }
    });
    watch.start(5);
    ModalAnswerer::AcceptNext();
    MesButton(4)->click();
    // The readings before the unplug are not stored: the group keeps what it
    // held, and the page says so.
    QCOMPARE(Measured(4), before);
    QVERIFY(Log().contains("Measurement is failed!"));
    QVERIFY2(ModalAnswerer::LastTexts().join(' ').contains("The group keeps its previous values."),
        qPrintable(ModalAnswerer::LastTexts().join(' ')));
    QVERIFY(MesButton(4)->isEnabled());
    // The page sees the port closed and takes it up again after a replug.
    SerialPortHolder::GetInstance()->GetInstrumentPort()->close();
    page->UpdateWidget();
    QVERIFY(!page->PortInitialised());
    probe->Sim().Replug();
    QVERIFY(probe->OpenSharedPort());
    page->UpdateWidget();
    QVERIFY(WaitFor([this] { return page->LastReadComplete() && !page->Busy().IsBusy(); }, 8000));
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
