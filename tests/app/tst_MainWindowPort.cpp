// The main window's port watch: connecting and measuring as a user would, a
// threaded run's own port, a mute probe and a port closed during the connect
// checks. The capability gate has a program of its own.

#include "DailyLogTail.h"
#include "MainWindowFixture.h"

class tst_MainWindowPort : public QObject, public MainWindowFixture
{
    Q_OBJECT

private slots:
    void init() { Init(); }
    void cleanup() { Cleanup(); }

    // A user's first session: pick the simulated probe in the port panel,
    // open it, see the lamp turn green, and measure on the first tab.
    void connectAndMeasureAsAUserWould()
    {
        freshAppDir(settingIni("", ""));
        SimProbe probe;
        probe.ListAs("COM7");
        qxTintaro w;
        w.show();
        w.PortSetting()->show();
        auto* ports = w.PortSetting()->findChild<QComboBox*>("cbQDLCom");
        QVERIFY(ports);
        QVERIFY(WaitFor([&]() { return ports->findText("COM7") >= 0; }, 5000));
        ports->setCurrentIndex(ports->findText("COM7"));
        QTest::mouseClick(w.PortSetting()->findChild<QPushButton*>("pbopenport"), Qt::LeftButton);
        QVERIFY(SerialPortHolder::GetInstance()->GetInstrumentPort()->isOpen());
        // The status bar names the port as the user picked it.
        QVERIFY(WaitFor([&]() { return w.Form().le_port->text() == "COM7"; }, 5000));
        QVERIFY(dailyLog().contains("] Serial port is opened: COM7!"));
        // A measurement as soon as the page allows it, while the main
        // window's connect checks take their turns on the port: it waits for
        // the port and measures; the checks still run.
        QPushButton* measure = w.MeasurePage()->findChild<QPushButton*>("pbMeasure");
        QVERIFY(WaitFor([&]() { return measure->isEnabled(); }, 15000));
        QCOMPARE(w.Form().tabWidget->currentIndex(), 0);
        QTest::mouseClick(measure, Qt::LeftButton);
        QVERIFY(WaitFor([&]() { return w.MeasurePage()->BrightRowCount() == 1; }, 15000));
        QVERIFY(probe.Sim().ReceivedCommands().contains("MES,1"));
        QVERIFY(WaitFor([&]() { return probe.Sim().ReceivedCommands().contains("STR,1"); }, 30000));
        QCOMPARE(ModalAnswerer::UnexpectedCount(), 0);
        w.PortSetting()->hide();
    }

    // The watch follows the port as it opens and closes: a port closed and
    // opened again at once on another probe (Save with another port chosen,
    // or Close Port then Open Port) is that port, whose probe is asked its
    // version and model and gates the tabs for itself.
    void anotherPortOpenedAtOnceIsFollowed_data()
    {
        QTest::addColumn<bool>("save");
        QTest::newRow("Save onto another port") << true;
        QTest::newRow("Close then Open another port") << false;
    }

    void anotherPortOpenedAtOnceIsFollowed()
    {
        QFETCH(bool, save);
        freshAppDir(settingIni("", "WAVEFORM_JWA,WAVERESPONSETIME_JWA,SPECTRUM"));
        SimProbe first;
        first.Sim().Edit([](ProbeModel& m) { m.SetProfile("5.00.10", "VTR2-K40", false); });
        first.ListAs("COM7");
        SimProbe second;
        second.Sim().Edit([](ProbeModel& m) { m.SetProfile("4.01.00", "VTR2-100", false); });
        second.ListAs("COM8");
        qxTintaro w;
        QSignalSpy done(&w, &qxTintaro::Signal_ConnectChecksDone);
        w.PortSetting()->show();
        auto* ports = w.PortSetting()->findChild<QComboBox*>("cbQDLCom");
        QVERIFY(WaitFor([&] { return ports->findText("COM7") >= 0 && ports->findText("COM8") >= 0; }, 5000));
        ports->setCurrentIndex(ports->findText("COM7"));
        QTest::mouseClick(w.PortSetting()->findChild<QPushButton*>("pbopenport"), Qt::LeftButton);
        QVERIFY(WaitFor([&] { return done.count() == 1; }, 30000));
        QCOMPARE(w.Form().le_port->text(), QString("COM7"));
        QVERIFY(w.WaveFormJWAPage()->isEnabled() && w.SpectrumPage()->isEnabled());

        ports->setCurrentIndex(ports->findText("COM8"));
        if (save) {
            ModalAnswerer::AcceptNext(); // "Save successfully!"
            QTest::mouseClick(w.PortSetting()->findChild<QPushButton*>("pbsave"), Qt::LeftButton);
        } else {
            QTest::mouseClick(w.PortSetting()->findChild<QPushButton*>("pbcloseport"), Qt::LeftButton);
            QTest::mouseClick(w.PortSetting()->findChild<QPushButton*>("pbopenport"), Qt::LeftButton);
        }
        QVERIFY(WaitFor([&] { return w.Form().le_port->text() == "COM8"; }, 5000));
        QVERIFY(WaitFor([&] { return done.count() == 2; }, 30000));
        QVERIFY(second.Sim().ReceivedCommands().contains("VER,1"));
        QVERIFY(second.Sim().ReceivedCommands().contains("TYP"));
        QVERIFY(second.Sim().ReceivedCommands().contains("STR,1"));
        QVERIFY(!w.WaveFormJWAPage()->isEnabled() && !w.ResponseTimePage()->isEnabled());
        QVERIFY(!w.SpectrumPage()->isEnabled());
        const QByteArray log = dailyLog();
        QVERIFY(log.contains("] Serial port is not opened: COM7!"));
        QVERIFY(log.contains("] Serial port is opened: COM8!"));
        QCOMPARE(ModalAnswerer::UnexpectedCount(), 0);
        w.PortSetting()->hide();
    }

    // A threaded run started as soon as the port is open closes the shared
    // port for its worker: the window shows the port open for the whole run,
    // and the probe is asked its checks once the run gives the port back.
    void threadedRunInTheFirstSecondShowsThePortOpen()
    {
        freshAppDir(settingIni("", ""));
        SimProbe probe;
        DailyLogTail log;
        log.Mark();
        qxTintaro w;
        QSignalSpy done(&w, &qxTintaro::Signal_ConnectChecksDone);
        QVERIFY(probe.OpenSharedPort());
        const QString name = SerialPortHolder::GetInstance()->GetInstrumentPort()->portName();
        WaitMs(200);
        QObject run;
        QVERIFY(PortKeeper::BeginRun(&run));
        probe.CloseSharedPort();
        const auto shownOpen = [&] {
            return w.Form().le_port->text() == name
                && w.Form().pbportstatus->styleSheet().contains("0, 255, 0");
        };
        for (int i = 0; i < 8; ++i) {
            WaitMs(250);
            QVERIFY2(shownOpen(), qPrintable(w.Form().le_port->text()));
        }
        QVERIFY(!probe.Sim().ReceivedCommands().contains("VER,1"));
        QVERIFY(probe.OpenSharedPort());
        PortKeeper::EndRun(&run);
        QVERIFY(WaitFor([&] { return done.count() == 1; }, 30000));
        QVERIFY(shownOpen());
        QVERIFY(probe.Sim().ReceivedCommands().contains("VER,1"));
        QVERIFY(probe.Sim().ReceivedCommands().contains("STR,1"));
        QVERIFY2(!log.Text().contains("] Serial port is not opened: "), qPrintable(log.Text()));
    }

    void portWatchSkipsWhileThreadedRunOwnsPort()
    {
        freshAppDir(settingIni("", ""));
        SimProbe probe;
        qxTintaro w;
        QVERIFY(probe.OpenSharedPort());
        const QString name = SerialPortHolder::GetInstance()->GetInstrumentPort()->portName();
        QVERIFY(WaitFor([&]() { return w.Form().le_port->text() == name; }, 5000));
        // Let the gate and the status reader finish before the port closes.
        WaitMs(3000);
        // A threaded measurement holds the port and closes it for its worker.
        QObject run;
        QVERIFY(PortKeeper::BeginRun(&run));
        probe.CloseSharedPort();
        WaitMs(1500);
        QCOMPARE(w.Form().le_port->text(), name);
        PortKeeper::EndRun(&run);
        QVERIFY(WaitFor([&]() { return w.Form().le_port->text() == "Not Open"; }, 5000));
    }

    // The checks of a newly opened port never run twice at once, read the
    // probe's modes only while the port stays open, and a port closed (and
    // opened again) while they wait is reported and checked afresh.
    void portClosedDuringConnectChecks_data()
    {
        QTest::addColumn<bool>("reopen");
        QTest::newRow("closed") << false;
        QTest::newRow("closed and opened again") << true;
    }

    // A probe that answers nothing: after Open Port the measurement page's
    // reset, its paced channel read, the main window's checks and its status
    // read each stop at the first time-out instead of trying every read; the
    // page is usable again within 22 s (of real time-outs) and the window
    // says why nothing came.
    void muteProbeFreesThePageSoon()
    {
        freshAppDir(settingIni("", "WAVEFORM_JWA,WAVERESPONSETIME_JWA,SPECTRUM"));
        SimProbe probe;
        QVERIFY(probe.IsStarted());
        probe.Sim().SetMute(true);
        qxTintaro w;
        QSignalSpy done(&w, &qxTintaro::Signal_ConnectChecksDone);
        QElapsedTimer clock;
        QVERIFY(probe.OpenSharedPort());
        clock.start();
        QPushButton* measure = w.MeasurePage()->findChild<QPushButton*>("pbMeasure");
        QPushButton* read = w.MeasurePage()->findChild<QPushButton*>("pbreadmemorych");
        // (The page's own read owed, paced, gives way to any user: a port
        // it holds is as good as free.)
        auto usable = [&] {
            return done.count() > 0 && measure->isEnabled() && read->isEnabled()
                && (SimProbe::WaitSharedPortFree(0) || PortKeeper::HoldNow() == PortKeeper::Background);
        };
        // The port watch and the checks start on fixed one-second ticks. The
        // page's channel read owed after its reset went unanswered may go
        // first, 2 s after that silence, and wait out one reply time of 5 s.
        const int bound = TintaroTest::Scaled(15000 - 3000 + 2000 + 5000) + 3000;
        QVERIFY(WaitFor(usable, 4 * bound));
        QVERIFY2(clock.elapsed() < bound, qPrintable(QString::number(clock.elapsed())));
        const QList<QByteArray> sent = probe.Sim().ReceivedCommands();
        // The measurement page may have asked its channel once more after
        // its paced pause: that query is no check of the window's.
        QVERIFY2(
            sent.size() - sent.count("STR,3") <= 2 && sent.count("STR,3") <= 1, sent.join(' ').constData());
        QVERIFY(!sent.contains("STR,1"));
        QVERIFY(w.statusBar()->currentMessage().contains("The probe does not answer!"));
        QCOMPARE(w.MeasurePage()->FailureText(), QString("The probe does not answer!"));

        // The probe comes to: a measurement succeeds, the window's word of
        // its silence goes, and what it did not answer is asked again.
        probe.Sim().SetMute(false);
        QVERIFY(SimProbe::WaitSharedPortFree(15000));
        QTest::mouseClick(measure, Qt::LeftButton);
        QVERIFY(WaitFor([&]() { return w.MeasurePage()->BrightRowCount() == 1; }, 15000));
        QVERIFY(!w.statusBar()->currentMessage().contains("The probe does not answer!"));
        QVERIFY(WaitFor([&] { return done.count() > 1; }, 30000));
        QVERIFY(probe.Sim().ReceivedCommands().contains("TYP"));
        QVERIFY(probe.Sim().ReceivedCommands().contains("STR,1"));
        QVERIFY(!w.statusBar()->currentMessage().contains("The probe does not answer!"));
    }

    void portClosedDuringConnectChecks()
    {
        QFETCH(bool, reopen);
        freshAppDir(settingIni("", ""));
        SimProbe probe;
        SerialPortHolder* holder = SerialPortHolder::GetInstance();
        holder->syncModeText = "PAL";
        holder->speedModeText = "Fast";
        holder->averagingText = "7";
        holder->integrationTimeText = "200ms";

        qxTintaro w;
        QSignalSpy done(&w, &qxTintaro::Signal_ConnectChecksDone);
        QVERIFY(probe.OpenSharedPort());
        // The checks wait inside the event loop, so the port is closed from a
        // timer that runs in their wait.
        QTimer poll;
        bool closed = false;
        bool slowed = false;
        connect(&poll, &QTimer::timeout, [&] {
            // The probe answers the page's quick mode command, then slowly
            // (within the queries' time-outs).
            if (!slowed && probe.Sim().ReceivedCommands().contains("MDS,0")) {
                slowed = true;
                probe.Sim().SetDelayMs(4000);
            }
            if (closed || !probe.Sim().ReceivedCommands().contains("VER,1"))
                return;
            closed = true;
            probe.CloseSharedPort();
            if (reopen) {
                WaitMs(1200); // a tick of the watch inside the wait
                probe.Sim().SetDelayMs(0);
                probe.OpenSharedPort();
            }
        });
        poll.start(20);
        QVERIFY(WaitFor([&]() { return done.count() > 0; }, 20000));
        QVERIFY(closed);
        poll.stop();
        QCOMPARE(holder->syncModeText, QString("PAL"));
        QCOMPARE(holder->speedModeText, QString("Fast"));
        QCOMPARE(holder->averagingText, QString("7"));
        QCOMPARE(holder->integrationTimeText, QString("200ms"));
        QVERIFY(!probe.Sim().ReceivedCommands().contains("STR,1"));
        QVERIFY(dailyLog().contains("] Serial port is not opened: "));
        if (!reopen) {
            QVERIFY(WaitFor([&]() { return w.Form().le_port->text() == "Not Open"; }, 3000));
            return;
        }
        // The new connection gets checks of its own, after the first ones.
        QVERIFY(WaitFor([&]() { return done.count() > 1; }, 20000));
        QCOMPARE(probe.Sim().ReceivedCommands().count("VER,1"), 2);
        QVERIFY(probe.Sim().ReceivedCommands().contains("STR,1"));
    }
};

TINTARO_MAIN_WINDOW_TEST_MAIN(tst_MainWindowPort)
#include "tst_MainWindowPort.moc"
