// The windows of the main window's menu (shown without a loop of their own,
// deleted once finished) right after Open Port, on a probe that answers the
// checks of the new connection slowly ("VER,1" in 2.5 s, "RPR" and "TYP" in
// 3 s). A window shows its message box, the checks' wait begins inside the
// box's loop, the box is answered while that wait still runs and the window
// is closed by its close button: the window stays until its box's exec() has
// returned and goes after, and a box already shown is not run again. (Under
// AddressSanitizer a window deleted under its own box is a use after free.)

#include "MainWindowFixture.h"
#include "QtWarnings.h"

#include "link/qxMessageDlg.h"
#include "shell/qxSyncFreq.h"
#include "ui_qxMeasure.h"
#include "views/qxMeasure.h"

#include <QApplication>
#include <QCheckBox>

class tst_WindowsUnderWaits : public QObject, public MainWindowFixture
{
    Q_OBJECT

    int m_unexpectedTimeoutMs = 0;

    // The start-up answers of the probe come late; the rest at once.
    static void SlowStartUp(SimProbe& probe)
    {
        probe.Sim().Edit([](ProbeModel& m) {
            auto plain = std::make_shared<ProbeModel>();
            m.SetHandler("VER", [plain](ProbeModel& model, const QList<QByteArray>& args) {
                if (args == QList<QByteArray>{"1"})
                    model.replyDelayMs = 2500;
                return plain->Answer(args.isEmpty() ? QByteArray("VER") : "VER," + args.join(','));
            });
            for (const char* mnemonic : {"RPR", "TYP"}) {
                m.SetHandler(mnemonic, [plain, mnemonic](ProbeModel& model, const QList<QByteArray>&) {
                    model.replyDelayMs = 3000;
                    return plain->Answer(mnemonic);
                });
            }
        });
    }

    template <class Window> static QPointer<Window> OpenedWindow()
    {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (auto* window = qobject_cast<Window*>(top); window && window->isVisible())
                return window;
        }
        return nullptr;
    }

    static QPushButton* Ok(qxPublicConfig* window)
    {
        return window->messageDlg->findChild<QPushButton*>("pbOK");
    }

private slots:
    void init()
    {
        Init();
        // The boxes and windows here are answered and closed by the test
        // itself, while the probe's checks take their time.
        m_unexpectedTimeoutMs = ModalAnswerer::UnexpectedTimeoutMs;
        ModalAnswerer::UnexpectedTimeoutMs = 60000;
    }
    void cleanup()
    {
        ModalAnswerer::UnexpectedTimeoutMs = m_unexpectedTimeoutMs;
        Cleanup();
    }

    // The click that shows the window's box returns only once that box's
    // exec() has returned: the window is still there then, and goes after.
    void closedWhileItsBoxWaitsForTheChecks_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("said");
        QTest::newRow("grey scanning, zero calibration") << "grey scanning"
                                                         << "zero calibration"
                                                         << "Zero calibration succeed!";
        QTest::newRow("grey scanning, no grey level chosen") << "grey scanning"
                                                             << "measure"
                                                             << "Please select gray level first!";
        QTest::newRow("sync frequency, frequency out of range")
            << "sync frequency"
            << "sync"
            << "The range of frequency is 10-300 with two decimal places at most!";
    }

    void closedWhileItsBoxWaitsForTheChecks()
    {
        QFETCH(QString, window);
        QFETCH(QString, action);
        QFETCH(QString, said);
        freshAppDir(settingIni("", ""));
        SimProbe probe;
        SlowStartUp(probe);
        qxTintaro w;
        w.show();
        QSignalSpy checksDone(&w, &qxTintaro::Signal_ConnectChecksDone);

        QPointer<qxPublicConfig> dialog;
        QPushButton* start = nullptr;
        if (window == "grey scanning") {
            w.Form().actionMeasure->trigger();
            QPointer<qxMeasure> grey = OpenedWindow<qxMeasure>();
            QVERIFY(grey);
            start = action == "measure" ? grey->Form()->pb_measure : grey->Form()->pb_0cal;
            dialog = grey.data();
        } else {
            w.Form().actionSyncFreq->trigger();
            QPointer<qxSyncFreq> sync = OpenedWindow<qxSyncFreq>();
            QVERIFY(sync);
            sync->findChild<QCheckBox*>("cb_scanfreq")->setChecked(false);
            sync->findChild<QLineEdit*>("le_freqsetting")->setText("5");
            start = sync->findChild<QPushButton*>("pbSync");
            dialog = sync.data();
        }
        // The port opens, and the window's box is up before the checks of
        // the new connection begin (a second after the open).
        QVERIFY(probe.OpenSharedPort());

        QtWarnings warnings;
        QObject caseScope; // what is left to run ends with the case
        bool checksRanAtClose = false;
        bool heldAtClose = false;
        // The box says what it has to say, the checks' wait runs inside its
        // loop: OK, then the window's close button.
        When(
            &caseScope,
            [&] {
                return dialog && dialog->messageDlg->isVisible() && Ok(dialog)->isVisible()
                    && dialog->messageDlg->findChild<QLabel*>("lb_msg")->text() == said
                    && probe.Sim().ReceivedCommands().contains("VER,1");
            },
            [&] {
                Ok(dialog)->click();
                QTimer::singleShot(0, &caseScope, [&] {
                    checksRanAtClose = checksDone.count() == 0;
                    dialog->close();
                    heldAtClose = dialog && dialog->isVisible();
                });
            });
        QSignalSpy finished(dialog.data(), &QDialog::finished);
        start->click();
        const bool aliveWhenReturned = !dialog.isNull();
        const int finishedWhenReturned = finished.count();

        // Not finished (which deletes it) while its click's code still ran.
        QVERIFY(aliveWhenReturned);
        QCOMPARE(finishedWhenReturned, 0);
        QVERIFY(checksRanAtClose);
        QVERIFY(heldAtClose);
        QVERIFY(WaitFor([&] { return dialog.isNull(); }));
        QCOMPARE(warnings.Containing("Recursive call"), QStringList());
        QVERIFY(WaitFor([&] { return checksDone.count() > 0; }, 20000));
    }

    // System Config's Save closes the port and says so; the port is opened
    // again meanwhile and the checks of that connection begin inside the
    // notice's loop. The notice is answered while they run and Save is
    // clicked again: its notice shows in the box that is still running, and
    // the window, closed by that Save, goes only once the first Save's
    // notice has returned. Both saves are in the file.
    void systemConfigClosedAfterASecondSave()
    {
        const QString dir = freshAppDir(settingIni("", ""));
        SimProbe probe;
        SlowStartUp(probe);
        qxTintaro w;
        w.show();
        QSignalSpy checksDone(&w, &qxTintaro::Signal_ConnectChecksDone);
        QVERIFY(QMetaObject::invokeMethod(&w, "on_actionSystem_Config_triggered"));
        QPointer<qxSystemConfig> config = OpenedWindow<qxSystemConfig>();
        QVERIFY(config);
        auto* save = config->findChild<QPushButton*>("pSaveConfig");
        QVERIFY(probe.OpenSharedPort());
        QtWarnings warnings;
        QObject caseScope; // what is left to run ends with the case

        // The port opens again while the first notice is shown.
        When(
            &caseScope,
            [&] {
                return config && config->messageDlg->isVisible()
                    && !SerialPortHolder::GetInstance()->GetInstrumentPort()->isOpen();
            },
            [&] {
                probe.Sim().ClearReceived();
                QVERIFY(probe.OpenSharedPort());
            });
        bool checksRanAtSecondSave = false;
        bool secondSaveReturned = false;
        bool shownAfterSecondSave = false;
        bool heldAfterSecondSave = false;
        When(
            &caseScope,
            [&] {
                return config && config->messageDlg->isVisible()
                    && probe.Sim().ReceivedCommands().contains("VER,1");
            },
            [&] {
                Ok(config)->click();
                QTimer::singleShot(0, &caseScope, [&] {
                    checksRanAtSecondSave = checksDone.count() == 0;
                    save->click();
                    secondSaveReturned = true;
                    shownAfterSecondSave = config && config->messageDlg->isVisible();
                    heldAfterSecondSave = config && config->isVisible();
                });
            });
        QSignalSpy finished(config.data(), &QDialog::finished);
        save->click();
        const bool aliveWhenReturned = !config.isNull();
        const int finishedWhenReturned = finished.count();

        // Not finished (which deletes it) while the first Save's code still
        // ran.
        QVERIFY(aliveWhenReturned);
        QCOMPARE(finishedWhenReturned, 0);
        QVERIFY(checksRanAtSecondSave);
        QVERIFY(secondSaveReturned);
        QVERIFY(shownAfterSecondSave);
        QVERIFY(heldAfterSecondSave);
        // The second notice is still to be read: the window waits for it.
        QVERIFY(config->isVisible());
        QCOMPARE(config->messageDlg->findChild<QLabel*>("lb_msg")->text(), QString("Save successfully!"));
        Ok(config)->click();
        QVERIFY(WaitFor([&] { return config.isNull(); }));
        QCOMPARE(warnings.Containing("Recursive call"), QStringList());
        QVERIFY(QFile::exists(dir + "/sysconfig/config.ini"));
    }
};

TINTARO_MAIN_WINDOW_TEST_MAIN(tst_WindowsUnderWaits)
#include "tst_WindowsUnderWaits.moc"
