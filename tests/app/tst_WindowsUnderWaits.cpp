// The windows of the main window's menu (shown without a loop of their own,
// deleted once finished) right after Open Port, on a probe that answers the
// checks of the new connection slowly ("VER,1" in 2.5 s, "RPR" and "TYP" in
// 3 s). A window shows its message box, the checks' wait begins inside the
// box's loop, the box is answered while that wait still runs and the window
// is closed by its close button: the window stays until its box's exec() has
// returned and goes after. A message that comes while a box is shown or its
// exec() unwinds gets a box of its own: a box is never shown again while its
// exec() is on the stack (which left Qt's list of modal windows stale, so
// that no window took a click). (Under AddressSanitizer a window deleted
// under its own box is a use after free.)

#include "MainWindowFixture.h"
#include "PanelOpen.h"
#include "QtWarnings.h"

#include "link/qxMessageDlg.h"
#include "shell/qxSyncFreq.h"
#include "ui_qxMeasure.h"
#include "views/qxMeasure.h"

#include <QApplication>
#include <QCheckBox>
#include <QProcess>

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

    // A Save (System Config's, the port panel's) closes the port and says
    // so; the panel opens the port again meanwhile and the checks of that
    // connection begin inside the box's loop. The box is answered while they
    // run and Save is clicked again: its message gets a box of its own, the
    // first box is not shown again while its exec() unwinds, and System
    // Config, closed by its Save, goes once both have returned. Afterwards
    // every window takes a click through the window system.
    void secondSaveWhileTheFirstUnwinds_data()
    {
        QTest::addColumn<QString>("where");
        QTest::newRow("system config") << "system config";
        QTest::newRow("port panel") << "port panel";
    }

    void secondSaveWhileTheFirstUnwinds()
    {
        QFETCH(QString, where);
        const QString dir = freshAppDir(settingIni("", ""));
        SimProbe probe;
        SlowStartUp(probe);
        qxTintaro w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QVERIFY(PanelOpen::On(w.PortSetting(), probe));
        QtWarnings warnings;

        const SecondSaveSteps steps = SaveTwiceUnderTheChecks(w, where);
        const ClicksThrough clicks = ClickThroughTheWindowSystem(w);
        w.PortSetting()->hide();
        QVERIFY(steps.checksBeneath);
        QVERIFY(steps.done);
        QVERIFY(clicks.mainTab);
        QVERIFY(clicks.panelSave);
        QVERIFY(steps.ownBox);
        QVERIFY(!steps.firstShownAgain);
        QCOMPARE(steps.secondText, QString("Save successfully!"));
        QCOMPARE(warnings.Containing("Recursive call"), QStringList());
        QVERIFY(QFile::exists(dir + "/sysconfig/config.ini"));
    }

    // The same in a program of its own, then File > Exit: the program ends.
    void exitAfterASecondSave_data()
    {
        QTest::addColumn<QString>("scenario");
        QTest::newRow("system config") << "second-save-config";
        QTest::newRow("port panel") << "second-save-panel";
    }

    void exitAfterASecondSave()
    {
        QFETCH(QString, scenario);
        SimProbe probe;
        SlowStartUp(probe);
        probe.ListAs("COM7");
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("TINTARO_APP_SCENARIO", scenario);
        const ScenarioOutcome child = RunScenarioChild(env);
        const QString& out = child.out;
        QVERIFY2(child.finished, qPrintable("the program did not end after Exit: " + out));
        QVERIFY2(out.contains("main-click=1 panel-click=1"), qPrintable(out));
        QVERIFY2(out.contains("second-box-own=1 first-shown-again=0"), qPrintable(out));
        QCOMPARE(child.status, QProcess::NormalExit);
        QCOMPARE(child.code, 0);
        // Nothing it waited for was left to hold it: it ended at once.
        const QRegularExpressionMatch m = QRegularExpression("quit-to-exit-ms=(\\d+)").match(out);
        QVERIFY2(m.hasMatch(), qPrintable(out));
        QVERIFY2(m.captured(1).toInt() < 5000, qPrintable(out));
    }
};

TINTARO_MAIN_WINDOW_TEST_MAIN(tst_WindowsUnderWaits)
#include "tst_WindowsUnderWaits.moc"
