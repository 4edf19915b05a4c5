// Close Port comes before what the program asks the probe by itself: while
// the calibration page's channel read or the checks of a newly opened port
// wait for the probe, the port closes at once and nothing refuses; the port
// opened again is checked afresh.

#include "BackgroundFixture.h"

class tst_BackgroundGivesWay : public QObject, public BackgroundFixture
{
    Q_OBJECT

    // Close Port in the port panel while the page's read waits for the probe:
    // the port closes at once, nothing says why it would not, and the read
    // ends without a word (it was not done).
    void CloseWhileTheReadWaits(DeviceIdAnswer answer, bool realTime)
    {
        freshAppDir(settingIni("", ""));
        SimProbe probe;
        QVERIFY(probe.IsStarted());
        std::optional<RealTime> realClock;
        if (realTime)
            realClock.emplace(probe);
        Shape(probe, answer);
        qxTintaro w;
        w.show();
        QXUserCalibration* page = w.UserCalibrationPage();
        QSerialPort* port = SerialPortHolder::GetInstance()->GetInstrumentPort();
        w.PortSetting()->show();
        auto* closeButton = w.PortSetting()->findChild<QPushButton*>("pbcloseport");

        DailyLogTail log;
        QElapsedTimer clock;
        qint64 closedMs = -1;
        WhileTheReadWaits(w, probe, [&] {
            log.Mark();
            clock.start();
            QTest::mouseClick(closeButton, Qt::LeftButton);
            if (!port->isOpen())
                closedMs = clock.elapsed();
        });
        if (QTest::currentTestFailed())
            return;
        QVERIFY(WaitFor([&] { return !ReadsInBackground(page); }, 2 * DeviceIdTimeoutMs()));
        const qint64 endedMs = clock.elapsed();
        w.PortSetting()->hide();

        QVERIFY2(closedMs >= 0 && closedMs < PromptMs(), qPrintable(QString::number(closedMs)));
        QVERIFY2(endedMs < PromptMs(), qPrintable(QString::number(endedMs)));
        QCOMPARE(ModalAnswerer::UnexpectedCount(), 0);
        const QString logged = log.Text();
        QVERIFY2(logged.contains("Close serial port succeed"), qPrintable(logged));
        QVERIFY2(RefusalIn(QString::fromUtf8(dailyLog())).isEmpty(), qPrintable(logged));
        // The read that gave way failed nowhere: no failure, no time-out.
        QVERIFY2(!logged.contains("Read Device ID failed!"), qPrintable(logged));
        QVERIFY2(!logged.contains("Command execution error time out!"), qPrintable(logged));
        QVERIFY(page->FailureText().isEmpty());
    }

private slots:
    void init() { InitBackground(); }
    void cleanup() { CleanupBackground(); }

    void closePortEndsTheRead_data()
    {
        QTest::addColumn<DeviceIdAnswer>("answer");
        QTest::newRow("mute probe") << DeviceIdAnswer::Mute;
        QTest::newRow("device ID unanswered") << DeviceIdAnswer::Unanswered;
    }

    void closePortEndsTheRead()
    {
        QFETCH(DeviceIdAnswer, answer);
        CloseWhileTheReadWaits(answer, false);
    }

    // The same against the program's own five-second time-out.
    void closePortEndsTheReadInRealTime_data() { closePortEndsTheRead_data(); }

    void closePortEndsTheReadInRealTime()
    {
        QFETCH(DeviceIdAnswer, answer);
        CloseWhileTheReadWaits(answer, true);
    }

    // The checks of a newly opened port wait for a slow probe's answer to
    // the version query when the user opens the port panel from the menu
    // and closes the port: it closes, nothing refuses, the checks end with
    // the panel and send nothing more; the port opened again is checked
    // afresh.
    void portPanelClosesBeneathTheChecks()
    {
        freshAppDir(settingIni("", ""));
        SimProbe probe;
        QVERIFY(probe.IsStarted());
        qxTintaro w;
        w.show();
        QSignalSpy done(&w, &qxTintaro::Signal_ConnectChecksDone);
        QSerialPort* port = SerialPortHolder::GetInstance()->GetInstrumentPort();

        // The probe answers the measurement page's quick mode command at
        // once, then every command 1.5 s late (within the checks' time-outs).
        QObject slowDown;
        When(
            &slowDown, [&] { return probe.Sim().ReceivedCommands().contains("MDS,0"); },
            [&] { probe.Sim().SetDelayMs(1500); });

        QStringList seen;
        bool closedInPanel = false;
        int doneWithPanelOpen = -1;
        int tappedAtPanelEnd = -1;
        ModalAnswerer::Run([&](QWidget* modal) {
            seen << QString::fromLatin1(modal->metaObject()->className());
            QTest::mouseClick(modal->findChild<QPushButton*>("pbcloseport"), Qt::LeftButton);
            closedInPanel = !port->isOpen();
            doneWithPanelOpen = done.count();
            qobject_cast<QDialog*>(modal)->reject();
            tappedAtPanelEnd = tapped.size();
        });
        WriteDownModals(seen, 2); // whatever else would show
        bool panelShown = false;
        QObject panelOpener;
        When(
            &panelOpener,
            [&] {
                return tapped.contains("VER,1\r") && probe.Sim().ReceivedCommands().contains("VER,1")
                    && done.isEmpty();
            },
            [&] {
                panelShown = true;
                w.Form().actionPortSetting->trigger();
            });
        QVERIFY(probe.OpenSharedPort());
        QVERIFY(WaitFor([&] { return done.count() > 0; }, 20000));
        QVERIFY(panelShown);
        QCOMPARE(seen, QStringList{"qxSerialPortSetting"});
        QVERIFY(closedInPanel);
        QCOMPARE(doneWithPanelOpen, 0);
        QCOMPARE(ModalAnswerer::UnexpectedCount(), 0);
        QVERIFY(RefusalIn(QString::fromUtf8(dailyLog())).isEmpty());
        // Nothing more goes to the probe once the panel is closed.
        WaitMs(ProtocolTime::Scaled(5000) + 500);
        QCOMPARE(tapped.mid(tappedAtPanelEnd), QList<QByteArray>());
        const QList<QByteArray> sent = probe.Sim().ReceivedCommands();
        QCOMPARE(sent.mid(sent.indexOf("VER,1") + 1), QList<QByteArray>());
        QVERIFY(WaitFor([&] { return w.Form().le_port->text() == "Not Open"; }, 3000));

        probe.Sim().SetDelayMs(0);
        QVERIFY(probe.OpenSharedPort());
        QVERIFY(WaitFor([&] { return done.count() > 1; }, 20000));
        QCOMPARE(probe.Sim().ReceivedCommands().count("VER,1"), 2);
        QVERIFY(probe.Sim().ReceivedCommands().contains("TYP"));
    }

    // The measurement page takes a newly opened port up by itself: it reads
    // the probe's channel, name, tag and model, of a slow probe here (1.5 s
    // a reply). Close Port in the middle of those reads closes the port
    // without a refusal and without waiting for them; the page says nothing
    // failed, and the port opened again is taken up afresh.
    void closePortDuringTheMeasurementPagesTakeUp()
    {
        freshAppDir(settingIni("", ""));
        SimProbe probe;
        QVERIFY(probe.IsStarted());
        qxTintaro w;
        w.show();
        QSerialPort* port = SerialPortHolder::GetInstance()->GetInstrumentPort();
        w.PortSetting()->show();
        auto* closeButton = w.PortSetting()->findChild<QPushButton*>("pbcloseport");
        QObject slowDown;
        When(
            &slowDown, [&] { return probe.Sim().ReceivedCommands().contains("MDS,0"); },
            [&] { probe.Sim().SetDelayMs(1500); });

        DailyLogTail log;
        QElapsedTimer clock;
        qint64 closedMs = -1;
        bool acted = false;
        QObject closer;
        When(
            &closer, [&] { return probe.Sim().ReceivedCommands().contains("STR,3"); },
            [&] {
                acted = true;
                log.Mark();
                clock.start();
                QTest::mouseClick(closeButton, Qt::LeftButton);
                if (!port->isOpen())
                    closedMs = clock.elapsed();
            });
        QVERIFY(probe.OpenSharedPort());
        QVERIFY(WaitFor([&] { return acted; }, 20000));
        QVERIFY(WaitFor([&] { return w.Form().le_port->text() == "Not Open"; }, 10000));
        w.PortSetting()->hide();

        // Within the reply the probe owed, not after every read.
        QVERIFY2(closedMs >= 0 && closedMs < ProtocolTime::Scaled(1500) + PromptMs(),
            qPrintable(QString::number(closedMs)));
        QCOMPARE(ModalAnswerer::UnexpectedCount(), 0);
        const QString logged = log.Text();
        QVERIFY2(RefusalIn(logged).isEmpty(), qPrintable(logged));
        QVERIFY2(!logged.contains("failed!"), qPrintable(logged));
        QCOMPARE(w.MeasurePage()->FailureText(), QString());

        probe.Sim().SetDelayMs(0);
        probe.Sim().ClearReceived();
        QVERIFY(probe.OpenSharedPort());
        auto* model = w.MeasurePage()->findChild<QLineEdit*>("le_devicemodel");
        QVERIFY(WaitFor([&] { return model->text() == "VTR2-K40"; }, 10000));
    }
};

TINTARO_MAIN_WINDOW_TEST_MAIN(tst_BackgroundGivesWay)
#include "tst_BackgroundGivesWay.moc"
