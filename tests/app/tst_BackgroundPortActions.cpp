// Save in the port panel, the firmware upgrade and the version dialog come
// before what the program asks the probe by itself: while the calibration
// page's channel read waits for the probe they go ahead at once, with the
// dialogs they always show and no refusal, and the read is done later.

#include "BackgroundFixture.h"

#include "firmware/qxFirmwareUpgrade.h"

class tst_BackgroundPortActions : public QObject, public BackgroundFixture
{
    Q_OBJECT

private slots:
    void init() { InitBackground(); }
    void cleanup() { CleanupBackground(); }

    // Save in the port panel, the firmware upgrade and the version dialog,
    // while the page's read waits: each goes ahead with the dialogs it
    // always has and no refusal. On a port still open the page reads again.
    void portActionsGoAhead_data()
    {
        QTest::addColumn<DeviceIdAnswer>("answer");
        QTest::addColumn<QString>("action");
        QTest::addColumn<QStringList>("dialogs");
        QTest::addColumn<bool>("closes");
        for (DeviceIdAnswer answer : {DeviceIdAnswer::Mute, DeviceIdAnswer::Unanswered}) {
            const bool mute = answer == DeviceIdAnswer::Mute;
            const char* probe = mute ? "mute probe" : "device ID unanswered";
            QTest::addRow("%s: Save", probe) << answer << "save" << QStringList{"Save successfully!"} << true;
            // A probe that says no version gets the serial upgrade dialog.
            QTest::addRow("%s: firmware upgrade", probe)
                << answer << "actionFirmwareUpgrade"
                << QStringList{"qxLogin", mute ? "qxFirmwareUpgrade" : "qxFirmwareUpgradeArm"} << false;
            QTest::addRow("%s: version", probe)
                << answer << "actionVersion" << QStringList{"qxVersionInfo"} << false;
        }
    }

    void portActionsGoAhead()
    {
        QFETCH(DeviceIdAnswer, answer);
        QFETCH(QString, action);
        QFETCH(QStringList, dialogs);
        QFETCH(bool, closes);
        freshAppDir(settingIni("", ""));
        SimProbe probe;
        QVERIFY(probe.IsStarted());
        Shape(probe, answer);
        qxTintaro w;
        w.show();
        QXUserCalibration* page = w.UserCalibrationPage();
        QSerialPort* port = SerialPortHolder::GetInstance()->GetInstrumentPort();

        if (action == "save")
            w.PortSetting()->show();

        QStringList seen;
        int queries = 0;
        WhileTheReadWaits(w, probe, [&] {
            WriteDownModals(seen, dialogs.size() + 2);
            queries = DeviceIdQueries(probe);
            if (action == "save")
                QTest::mouseClick(w.PortSetting()->findChild<QPushButton*>("pbsave"), Qt::LeftButton);
            else
                w.findChild<QAction*>(action)->trigger();
        });
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(seen, dialogs);
        QCOMPARE(ModalAnswerer::UnexpectedCount(), 0);
        QVERIFY(WaitFor([&] { return !ReadsInBackground(page); }, 2 * DeviceIdTimeoutMs()));
        QCOMPARE(!port->isOpen(), closes);
        if (!closes) {
            // The read that gave way is owed still: the page asks again.
            QVERIFY(WaitFor([&] { return DeviceIdQueries(probe) > queries; }, 20000));
        }
        const QString logged = QString::fromUtf8(dailyLog());
        QVERIFY2(RefusalIn(logged).isEmpty(), qPrintable(RefusalIn(logged)));
    }

    // Upgrade clicked in the upgrade dialog while the checks of a newly
    // opened port wait for the probe's version: they give way and the
    // upgrade goes, once the reply they are still owed is in or its time is
    // up (the probe just plugged back in its boot loader never answers it).
    // Meanwhile the dialog says that it waits for the port, from the click
    // on, and takes no second attempt; the upgrade's own progress follows.
    // A close during that wait ends it and sends nothing. The checks are
    // owed again, and asked at the next connection. The wait for that reply
    // depends on the real time-outs.
    void upgradeGoesWhileTheConnectChecksAsk_data()
    {
        QTest::addColumn<bool>("bootLoader");
        QTest::addColumn<bool>("closeWhileWaiting");
        QTest::newRow("slow probe") << false << false;
        QTest::newRow("probe waiting in its boot loader") << true << false;
        QTest::newRow("probe waiting in its boot loader, closed while waiting") << true << true;
    }

    void upgradeGoesWhileTheConnectChecksAsk()
    {
        QFETCH(bool, bootLoader);
        QFETCH(bool, closeWhileWaiting);
        freshAppDir(settingIni("", ""));
        SimProbe probe;
        QVERIFY(probe.IsStarted());
        const RealTime realTime(probe);
        if (bootLoader) {
            probe.Sim().Edit([](ProbeModel& m) { EnterBootLoader(m); });
        } else {
            probe.Sim().Edit([](ProbeModel& m) { m.SetProfile("4.10.0900", "VTR2-K40", true); });
            probe.Sim().SetDelayMs(1500);
        }
        QVERIFY(TestEnv::Current()->WriteFile("fw/app.bin", QByteArray(5000, 'w')));
        qxTintaro w;
        w.show();
        QSignalSpy checksDone(&w, &qxTintaro::Signal_ConnectChecksDone);
        qxFirmwareUpgrade dlg(w.Hub(), probe.PortPath());
        if (bootLoader)
            dlg.SetVersionUnreadable();
        dlg.show();
        dlg.findChild<QLineEdit*>("le_BinFileName")->setText(TestEnv::Current()->Path("fw/app.bin"));
        QPushButton* upgrade = dlg.findChild<QPushButton*>("pbUpgrade");
        QLabel* note = dlg.findChild<QLabel*>("lb_Notice");
        const auto noteShown = [note] { return note->isVisible() ? note->text() : QString(); };
        const QString waiting
            = QStringLiteral("Waiting for the probe's port to be free: the upgrade starts as soon as it is.");

        QStringList seen;
        WriteDownModals(seen, 2);
        const auto versionAsked = [&] {
            return std::count_if(
                tapped.begin(), tapped.end(), [](const QByteArray& c) { return c.startsWith("VER,1"); });
        };
        bool checksWaited = false;
        bool clicking = false;
        bool clicked = false;
        // What the dialog shows at the first look after the click, and what
        // a second click and a close then do.
        QString noteAtClick;
        bool upgradeTakesClicks = true;
        QList<QByteArray> sentBySecondClick;
        bool shownAfterClose = false;
        int tappedAtClose = -1;
        QObject watch;
        When(
            &watch, [&] { return versionAsked() == 1 && w.Hub()->PortBusy(); },
            [&] {
                checksWaited = w.Hub()->PortBusy();
                clicking = true;
                QTest::mouseClick(upgrade, Qt::LeftButton);
                clicked = true;
            });
        When(
            &watch, [&] { return clicking; },
            [&] {
                noteAtClick = noteShown();
                upgradeTakesClicks = upgrade->isEnabled();
                if (closeWhileWaiting) {
                    tappedAtClose = tapped.size();
                    dlg.close();
                    shownAfterClose = dlg.isVisible();
                    return;
                }
                const int before = tapped.size();
                QTest::mouseClick(upgrade, Qt::LeftButton);
                sentBySecondClick = tapped.mid(before);
            });
        QVERIFY(probe.OpenSharedPort());
        QVERIFY(WaitFor([&] { return clicked; }, 60000));
        QVERIFY(checksWaited);
        QCOMPARE(noteAtClick, waiting);
        QVERIFY(!upgradeTakesClicks);
        if (closeWhileWaiting) {
            // The close ended the wait: nothing went to the boot loader, and
            // nothing said the upgrade was still running.
            QVERIFY(shownAfterClose);
            QVERIFY(WaitFor([&] { return !dlg.isVisible(); }, 2000));
            QCOMPARE(seen, QStringList());
            QVERIFY(!tapped.mid(tappedAtClose).contains("A"));
            auto lock = probe.Sim().Lock();
            QCOMPARE(probe.Model().values.value("BOOT.Image"), QByteArray());
            QCOMPARE(probe.Model().values.value("BOOT.State"), QByteArray());
            return;
        }
        QCOMPARE(sentBySecondClick, QList<QByteArray>());
        QCOMPARE(seen, QStringList{"Upgrade success!"});
        {
            auto lock = probe.Sim().Lock();
            QCOMPARE(probe.Model().values.value("BOOT.State"), QByteArray("done"));
        }
        QVERIFY(noteShown() != waiting);
        QVERIFY(upgrade->isEnabled());
        const QString logged = QString::fromUtf8(dailyLog());
        QVERIFY2(RefusalIn(logged).isEmpty(), qPrintable(RefusalIn(logged)));

        // The upgrade closed the port; the checks that gave way are owed to
        // the probe when it is opened again, and asked.
        probe.Sim().SetDelayMs(0);
        QVERIFY(WaitFor([&] { return !w.Hub()->PortBusy(); }, 10000));
        const int asked = versionAsked();
        const int done = checksDone.count();
        QVERIFY(probe.OpenSharedPort());
        QVERIFY(WaitFor([&] { return checksDone.count() > done; }, 30000));
        QVERIFY(versionAsked() > asked);
    }
};

TINTARO_MAIN_WINDOW_TEST_MAIN(tst_BackgroundPortActions)
#include "tst_BackgroundPortActions.moc"
