// The user calibration page in the main window: taking a newly opened port up
// is what the page does by itself, so Close Port, Save and the firmware
// upgrade during it go ahead without a refusal; a group measurement is the
// user's own sequence, so Close Port and Save during it are refused at once
// with what is under way, and the readings go on. Another window's channel
// question comes once Mode Setting has written and gone.

#include "BackgroundFixture.h"

// How the probe answers the page's take-up.
enum class TakeUpProbe {
    Mute, // nothing at all
    ModeUnanswered, // everything but the display mode
};
Q_DECLARE_METATYPE(TakeUpProbe)

class tst_UserCalTakeUp : public QObject, public BackgroundFixture
{
    Q_OBJECT

    static constexpr const char* kMeasuring
        = "The user calibration page is measuring a group: try again when its readings are done!";

    void ActDuringTheTakeUp(TakeUpProbe shape, const QString& action, bool realTime)
    {
        freshAppDir(settingIni("", ""));
        SimProbe probe;
        QVERIFY(probe.IsStarted());
        std::optional<RealTime> realClock;
        if (realTime)
            realClock.emplace(probe);
        if (shape == TakeUpProbe::Mute) {
            probe.Sim().SetMute(true);
        } else {
            probe.Sim().Edit([](ProbeModel& m) {
                m.SetHandler("MDS", [](ProbeModel&, const QList<QByteArray>&) { return QByteArray(); });
            });
        }
        qxTintaro w;
        w.show();
        QXUserCalibration* page = w.UserCalibrationPage();
        QSerialPort* port = SerialPortHolder::GetInstance()->GetInstrumentPort();
        if (action != "upgrade")
            w.PortSetting()->show();
        w.Form().tabWidget->setCurrentWidget(page);

        QStringList seen;
        DailyLogTail log;
        QElapsedTimer clock;
        qint64 closedMs = -1;
        bool acted = false;
        bool inMode = false;
        QObject watch;
        When(
            &watch,
            [&] {
                // The page's take-up runs; a probe that answers all but the
                // display mode keeps it in its first step.
                return ReadsInBackground(page) && (shape == TakeUpProbe::Mute || page->TakeUpModeOwed());
            },
            [&] {
                acted = true;
                inMode = page->TakeUpModeOwed();
                log.Mark();
                WriteDownModals(seen, 4);
                clock.start();
                if (action == "close") {
                    QTest::mouseClick(
                        w.PortSetting()->findChild<QPushButton*>("pbcloseport"), Qt::LeftButton);
                    if (!port->isOpen())
                        closedMs = clock.elapsed();
                } else if (action == "save") {
                    QTest::mouseClick(w.PortSetting()->findChild<QPushButton*>("pbsave"), Qt::LeftButton);
                } else {
                    w.findChild<QAction*>("actionFirmwareUpgrade")->trigger();
                }
            });
        QVERIFY(probe.OpenSharedPort());
        QVERIFY(WaitFor([&] { return acted; }, 40000));
        QVERIFY(WaitFor([&] { return !ReadsInBackground(page); }, 2 * DeviceIdTimeoutMs()));
        w.PortSetting()->hide();

        if (shape == TakeUpProbe::ModeUnanswered)
            QVERIFY(inMode);
        if (action == "close") {
            QVERIFY2(closedMs >= 0 && closedMs < PromptMs(), qPrintable(QString::number(closedMs)));
            QCOMPARE(seen, QStringList());
        } else if (action == "save") {
            QCOMPARE(seen, QStringList{"Save successfully!"});
            QVERIFY(!port->isOpen());
        } else {
            QCOMPARE(seen.value(0), QStringLiteral("qxLogin"));
            QVERIFY2(
                seen.size() == 2 && seen[1].startsWith("qxFirmwareUpgrade"), qPrintable(seen.join(", ")));
        }
        QCOMPARE(ModalAnswerer::UnexpectedCount(), 0);
        const QString logged = log.Text();
        QVERIFY2(RefusalIn(logged).isEmpty(), qPrintable(logged));
        QVERIFY2(RefusalIn(QString::fromUtf8(dailyLog())).isEmpty(),
            qPrintable(RefusalIn(QString::fromUtf8(dailyLog()))));
        // The take-up that gave way failed nowhere.
        QVERIFY2(!logged.contains("Read Device ID failed!"), qPrintable(logged));
        QCOMPARE(page->FailureText(), QString());
    }

private slots:
    void init() { InitBackground(); }
    void cleanup() { CleanupBackground(); }

    void portActionsDuringTheTakeUp_data()
    {
        QTest::addColumn<TakeUpProbe>("shape");
        QTest::addColumn<QString>("action");
        for (TakeUpProbe shape : {TakeUpProbe::Mute, TakeUpProbe::ModeUnanswered}) {
            const char* name = shape == TakeUpProbe::Mute ? "mute probe" : "display mode unanswered";
            for (const char* action : {"close", "save", "upgrade"})
                QTest::addRow("%s: %s", name, action) << shape << QString::fromLatin1(action);
        }
    }

    void portActionsDuringTheTakeUp()
    {
        QFETCH(TakeUpProbe, shape);
        QFETCH(QString, action);
        ActDuringTheTakeUp(shape, action, false);
    }

    // The same against the program's own time-outs.
    void closePortDuringTheTakeUpInRealTime_data()
    {
        QTest::addColumn<TakeUpProbe>("shape");
        QTest::newRow("mute probe") << TakeUpProbe::Mute;
        QTest::newRow("display mode unanswered") << TakeUpProbe::ModeUnanswered;
    }

    void closePortDuringTheTakeUpInRealTime()
    {
        QFETCH(TakeUpProbe, shape);
        ActDuringTheTakeUp(shape, "close", true);
    }

    void portActionsDuringAGroupMeasurement_data()
    {
        QTest::addColumn<QString>("action");
        QTest::newRow("Close Port") << "close";
        QTest::newRow("Save") << "save";
    }

    // Ten readings of a group, each a little late; Close Port (or Save) in
    // the port panel during the third: refused within half a second with
    // what the page does and how it ends, the port stays open, and the group
    // gets all ten readings.
    void portActionsDuringAGroupMeasurement()
    {
        QFETCH(QString, action);
        freshAppDir(settingIni("", ""));
        SimProbe probe;
        QVERIFY(probe.IsStarted());
        qxTintaro w;
        w.show();
        QXUserCalibration* page = w.UserCalibrationPage();
        QSerialPort* port = SerialPortHolder::GetInstance()->GetInstrumentPort();
        w.Form().tabWidget->setCurrentWidget(page);
        QVERIFY(probe.OpenSharedPort());
        QVERIFY(WaitFor(
            [&] { return page->LastReadComplete() && !page->Busy().IsBusy() && !ReadsInBackground(page); },
            30000));
        w.PortSetting()->show();
        page->Form().le_mestimes->setText("10");
        probe.Sim().SetDelayMs(150);
        probe.Sim().ClearReceived();

        QStringList seen;
        PortKeeper::Hold heldAfterRefusal = PortKeeper::Free;
        int mesAtRefusal = -1;
        QObject watch;
        When(
            &watch, [&] { return probe.Sim().ReceivedCommands().count("MES") >= 3; },
            [&] {
                WriteDownModals(seen, 1);
                auto* button
                    = w.PortSetting()->findChild<QPushButton*>(action == "close" ? "pbcloseport" : "pbsave");
                QTest::mouseClick(button, Qt::LeftButton);
                heldAfterRefusal = PortKeeper::HoldNow();
                mesAtRefusal = probe.Sim().ReceivedCommands().count("MES");
            });
        page->Form().pbmes1->click();
        probe.Sim().SetDelayMs(0);
        w.PortSetting()->hide();

        // Refused while the group still held the port, not after its end.
        QCOMPARE(heldAfterRefusal, PortKeeper::Sequence);
        QCOMPARE(seen, QStringList{kMeasuring});
        QVERIFY(port->isOpen());
        QVERIFY(mesAtRefusal < 10);
        QCOMPARE(probe.Sim().ReceivedCommands().count("MES"), 10);
        QVERIFY(page->Form().le_MFlickerZ1->text().toDouble() > 1.0);
        QCOMPARE(ModalAnswerer::UnexpectedCount(), 0);
        const QString logged = QString::fromUtf8(dailyLog());
        QVERIFY2(!logged.contains("Measurement is failed!"), qPrintable(logged));
    }

    // In a program of its own: a measured value on the user calibration
    // page, Setting > Mode Setting, MCH02, OK. The page's question comes
    // after the dialog's last write (INI), with the dialog gone; after it
    // (Cancel) the main window and the port panel take clicks through the
    // window system, and File > Exit ends the program.
    void modeSettingQuestionThenExit()
    {
        SimProbe probe;
        QVERIFY(probe.IsStarted());
        probe.ListAs("COM7");
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("TINTARO_APP_SCENARIO", "usercal-mode-setting");
        const ScenarioOutcome child = RunScenarioChild(env);
        const QString& out = child.out;
        QVERIFY2(child.finished, qPrintable("the program did not end after Exit: " + out));
        QVERIFY2(
            out.contains("question=1 after-ini=1 dialog-gone=1 main-click=1 panel-click=1"), qPrintable(out));
        QCOMPARE(child.status, QProcess::NormalExit);
        QCOMPARE(child.code, 0);
        QVERIFY2(probe.Sim().ReceivedCommands().contains("INI"), qPrintable(out));
        // Nothing was left to hold it: it ended at once.
        const QRegularExpressionMatch m = QRegularExpression("quit-to-exit-ms=(\\d+)").match(out);
        QVERIFY2(m.hasMatch(), qPrintable(out));
        QVERIFY2(m.captured(1).toInt() < 5000, qPrintable(out));
    }
};

TINTARO_MAIN_WINDOW_TEST_MAIN(tst_UserCalTakeUp)
#include "tst_UserCalTakeUp.moc"
