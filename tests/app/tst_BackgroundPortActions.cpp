// Save in the port panel, the firmware upgrade and the version dialog come
// before what the program asks the probe by itself: while the calibration
// page's channel read waits for the probe they go ahead at once, with the
// dialogs they always show and no refusal, and the read is done later.

#include "BackgroundFixture.h"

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
        QVERIFY(WaitFor([&] { return !page->ReadState().TryRunning(); }, 2 * DeviceIdTimeoutMs()));
        QCOMPARE(!port->isOpen(), closes);
        if (!closes) {
            // The read that gave way is owed still: the page asks again.
            QVERIFY(WaitFor([&] { return DeviceIdQueries(probe) > queries; }, 20000));
        }
        const QString logged = QString::fromUtf8(dailyLog());
        QVERIFY2(RefusalIn(logged).isEmpty(), qPrintable(RefusalIn(logged)));
    }
};

TINTARO_MAIN_WINDOW_TEST_MAIN(tst_BackgroundPortActions)
#include "tst_BackgroundPortActions.moc"
