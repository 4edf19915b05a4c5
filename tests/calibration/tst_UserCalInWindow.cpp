// The user calibration page in the program's main window: its read on a
// newly opened port while the main window still asks the probe its version,
// model and settings, and the channel's name after a download, shown on this
// page, and on the measurement page once that is shown again.

#include "UserCalPageFixture.h"

#include "app/qxTintaro.h"
#include "measure/qxFlickerSet.h"
#include "ui_qxFlickerSet.h"
#include "ui_qxTintaro.h"

#include <QTabWidget>
#include <QTimer>

class tst_UserCalInWindow : public QObject, public UserCalPageFixture
{
    Q_OBJECT

    // The main window's page instead of the fixture's; the port is closed,
    // the probe on channel `channel`.
    void WithoutFixturePage(int channel)
    {
        delete page.data();
        hub.reset();
        probe->CloseSharedPort();
        probe->Sim().Edit([channel](ProbeModel& m) { m.memoryChannel = channel; });
        probe->Sim().ClearReceived();
        logTail.Mark();
    }

    static void ShowTab(qxTintaro& w, QWidget* page)
    {
        w.Form().tabWidget->setCurrentIndex(w.Form().tabWidget->indexOf(page));
    }

private slots:
    void initTestCase() { InitTestCase(); }
    void init() { Init(); }
    void cleanup() { Cleanup(); }

    void enteredDuringConnectChecks_data();
    void enteredDuringConnectChecks();
    void namesShownAfterDownload_data();
    void namesShownAfterDownload();
};

void tst_UserCalInWindow::enteredDuringConnectChecks_data()
{
    QTest::addColumn<bool>("enterDuringChecks"); // else the tab is current before the port opens
    // Before each of the probe's replies, in the protocol's time (scaled with
    // its time-outs): well inside every command's time-out, so that no reply
    // comes late, whatever the machine's load.
    QTest::addColumn<int>("delayMs");
    QTest::addColumn<int>("channel"); // the probe's channel when the port opens
    QTest::addColumn<int>("shown"); // the channel the page ends on
    QTest::addColumn<QString>("name");
    QTest::newRow("entered during the checks, channel 00") << true << 300 << 0 << 1 << "Old 1";
    QTest::newRow("entered during the checks, channel 02") << true << 200 << 2 << 2 << "Old 2";
    QTest::newRow("current from the start, channel 00") << false << 20 << 0 << 1 << "Old 1";
}

// A probe answering in 300 ms, the UserCalibration tab entered while the main
// window asks the newly opened probe its version, model and settings: the
// page's read follows the checks and ends with the probe's own channel.
// (The probe keeps its pace relative to the time-outs: one slow in real time
// would let the commands' time-outs run out while the tests shorten them,
// and a late reply could be read as the next command's.)
void tst_UserCalInWindow::enteredDuringConnectChecks()
{
    QFETCH(bool, enterDuringChecks);
    QFETCH(int, delayMs);
    QFETCH(int, channel);
    QFETCH(int, shown);
    QFETCH(QString, name);
    WithoutFixturePage(channel);
    probe->Sim().SetDelayMs(delayMs);

    qxTintaro w;
    page = w.UserCalibrationPage();
    bool checksEnded = false;
    bool busyDuringChecks = false; // the page talked to the probe before the checks ended
    bool enteredDuringChecks = false;
    connect(&w, &qxTintaro::Signal_ConnectChecksDone, this, [&] { checksEnded = true; });
    connect(&page->Busy(), &PageBusy::busyChanged, this, [&](bool busy) {
        if (busy && !checksEnded)
            busyDuringChecks = true;
    });
    // The checks wait in the event loop: the user's tab change comes in
    // there, once the probe has been asked its version.
    QTimer user;
    connect(&user, &QTimer::timeout, this, [&] {
        if (!probe->Sim().ReceivedCommands().contains("VER,1"))
            return;
        user.stop();
        enteredDuringChecks = !checksEnded;
        ShowTab(w, page);
        page->UpdateWidget(); // a tick of the page's port watch while the checks still run
    });
    if (enterDuringChecks)
        user.start(20);
    else
        ShowTab(w, page);
    ShowsNoChannel();
    QVERIFY(probe->OpenSharedPort());
    QVERIFY(WaitFor([&] { return checksEnded && ReadDone(); }, 30000));

    // Entered during the checks, the page waited for their end. (Current
    // from the start, it may take up the port before the main window sees
    // it open; the checks then wait for the page.)
    if (enterDuringChecks) {
        QVERIFY(enteredDuringChecks);
        QVERIFY(!busyDuringChecks);
    }
    QVERIFY2(page->FailureText().isEmpty(), qPrintable(page->FailureText()));
    QVERIFY(page->LastReadComplete());
    QVERIFY(!page->FirstReadOwed());
    QVERIFY(!Log().contains("Read Device ID failed!"));
    probe->Sim().Edit([shown](ProbeModel& m) { QCOMPARE(m.memoryChannel, shown); });
    const QString text = QStringLiteral("MCH%1").arg(shown, 2, 10, QLatin1Char('0'));
    QCOMPARE(page->ChannelText(), text);
    QCOMPARE(ui().cb_memorychannnel->currentText(), text);
    QCOMPARE(ui().le_memorychannelname->text(), name);
    QCOMPARE(page->DeviceId(), QStringLiteral("SIM0001"));
    QVERIFY(ui().pbDownload->isEnabled());
    probe->Sim().SetDelayMs(0);
}

void tst_UserCalInWindow::namesShownAfterDownload_data()
{
    QTest::addColumn<QString>("typed"); // the name in the page's edit at Download
    QTest::addColumn<QString>("held"); // the channel's name afterwards
    QTest::newRow("name typed") << "REC01"
                                << "REC01";
    QTest::newRow("name empty") << ""
                                << "Old 1";
}

// After a download the page shows the name the channel holds: the typed one
// that was written, or the one the channel kept when the edit was empty. The
// measurement page, left meanwhile, asks the probe nothing of it (not the
// channel the probe was moved to, nor what the download wrote) until it is
// shown again; then it shows the channel and that name.
void tst_UserCalInWindow::namesShownAfterDownload()
{
    QFETCH(QString, typed);
    QFETCH(QString, held);
    WithoutFixturePage(0);
    qxTintaro w;
    page = w.UserCalibrationPage();
    qxFlickerSet* measure = w.MeasurePage();
    QLineEdit* measureName = measure->Form().le_memoryname;
    QVERIFY(probe->OpenSharedPort());
    ShowTab(w, page);
    QVERIFY(WaitFor([this] { return page->LastReadComplete() && !page->Busy().IsBusy(); }, 20000));
    ui().le_mestimes->setText("2");

    Calibrate(4);
    ui().le_memorychannelname->setText(typed);
    Download("Download color matrix parameter succeed!");
    QCOMPARE(Channel(1).name, held);
    QCOMPARE(ui().le_memorychannelname->text(), held);
    // Longer than the pause of a read owed, and a few of the page's ticks.
    WaitMs(TintaroTest::Scaled(2000) + 2500);
    QVERIFY2(measureName->text() != held, qPrintable(measureName->text()));
    QVERIFY(!measure->TakenUp());

    ShowTab(w, measure);
    QVERIFY(WaitFor([&] { return measureName->text() == held && measure->TakenUp(); }, 10000));
    QCOMPARE(measure->Form().cb_memorychannnel->currentText(), QStringLiteral("MCH01"));
}

TINTARO_TEST_MAIN(tst_UserCalInWindow)
#include "tst_UserCalInWindow.moc"
