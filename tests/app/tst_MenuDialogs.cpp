// The dialogs of the main window's menu beside what runs on the probe: a
// scan of a page goes on while one is open, the mode setting reads beside
// the checks of a new connection, a dialog closed while it waits for the
// probe goes without sending anything more, a modal one holds the user's
// input to the main window but shows itself when the main window is
// clicked, and closing the main window ends the program with the colour
// gamut window still open.

#include "MainWindowFixture.h"

#include "WindowSystem.h"
#include "link/qxMessageDlg.h"
#include "shell/qxPublicConfigNEW.h"
#include "shell/qxVersionInfo.h"
#include "ui_qxColorGamut.h"
#include "ui_qxGamma.h"
#include "ui_qxMeasure.h"
#include "views/qxColorGamut.h"
#include "views/qxMeasure.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QScopeGuard>

class tst_MenuDialogs : public QObject, public MainWindowFixture
{
    Q_OBJECT

    static int Readings(SimProbe& probe)
    {
        const QList<QByteArray> sent = probe.Sim().ReceivedCommands();
        return sent.count("MES,1") + sent.count("MES");
    }

    // The main window on an open port, its checks of the connection done.
    static bool Connected(qxTintaro& w, SimProbe& probe)
    {
        QSignalSpy done(&w, &qxTintaro::Signal_ConnectChecksDone);
        return probe.OpenSharedPort() && WaitFor([&] { return done.count() > 0; }, 20000)
            && WaitFor([&] { return PortKeeper::HoldNow() == PortKeeper::Free; });
    }

    // The measurement page's measurement is left unanswered: its exchange
    // holds the port until its time-out.
    static bool PageExchangeUnanswered(qxTintaro& w, SimProbe& probe)
    {
        probe.Sim().Edit([](ProbeModel& m) {
            for (const QByteArray& command : {QByteArray("MES"), QByteArray("MES,1")}) {
                m.fixedReplies[command] = QByteArray();
                m.fixedReplyCounts[command] = 1;
            }
        });
        auto* measure = w.MeasurePage()->findChild<QPushButton*>("pbMeasure");
        if (!WaitFor([&] { return measure->isEnabled(); }))
            return false;
        const int before = Readings(probe);
        measure->click();
        return WaitFor([&] { return Readings(probe) == before + 1; });
    }

private slots:
    void init() { Init(); }
    void cleanup() { Cleanup(); }

    // A gamma scan under way, then a dialog from the menu: the scan goes on
    // getting readings for as long as the dialog stays open, and the menu's
    // action returns with the dialog open. The version and the mode setting
    // would talk to the probe: the menu says instead that the gamma tab
    // scans, in a notice that holds nothing either.
    void scanGoesOnWhileAMenuDialogIsOpen_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("shown");
        QTest::newRow("port setting") << "actionPortSetting"
                                      << "qxSerialPortSetting";
        QTest::newRow("version") << "actionVersion"
                                 << "The gamma tab is scanning: stop the scan on its page first!";
        QTest::newRow("mode setting") << "actionModeSetting"
                                      << "The gamma tab is scanning: stop the scan on its page first!";
    }

    void scanGoesOnWhileAMenuDialogIsOpen()
    {
        QFETCH(QString, action);
        QFETCH(QString, shown);
        freshAppDir(settingIni("", ""));
        SimProbe probe;
        qxTintaro w;
        w.show();
        QVERIFY(Connected(w, probe));
        qxGamma* gamma = w.GammaPage();
        w.Form().tabWidget->setCurrentWidget(gamma);
        Ui::qxGamma& form = *gamma->Form();
        form.cbbTones->setCurrentText("255");
        form.le_ms->setText("100");
        for (QCheckBox* colour : {form.cbGammaCurveG, form.cbGammaCurveB, form.cbGammaCurveW})
            colour->setChecked(false);

        // The confirmation shows without blocking: OK.
        When(
            this, [gamma] { return gamma->messageDlg->isVisible() && !gamma->messageDlg->isModal(); },
            [gamma] { gamma->messageDlg->findChild<QPushButton*>("pbOK")->click(); });
        int atOpen = -1;
        int atClose = -1;
        bool returnedWithDialogOpen = false;
        QString dialogClass; // or the notice's text
        When(
            this, [&] { return Readings(probe) >= 2; },
            [&] {
                atOpen = Readings(probe);
                // Closed, and the scan stopped, a while later: by a timer, so
                // that a menu action that ran a loop of its own would hold
                // the scan that long.
                QTimer::singleShot(1500, this, [&] {
                    atClose = Readings(probe);
                    if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                        dialogClass = qobject_cast<qxMessageDlg*>(dialog)
                            ? ModalAnswerer::VisibleTexts(dialog).join(' ')
                            : QString::fromLatin1(dialog->metaObject()->className());
                        dialog->reject();
                    }
                    form.pb_stop->click();
                });
                ModalAnswerer::Run([](QWidget*) {}); // left open until the timer
                w.findChild<QAction*>(action)->trigger();
                returnedWithDialogOpen = QApplication::activeModalWidget() != nullptr && atClose < 0;
            });
        form.pb_measure->click(); // returns when the scan has ended
        QVERIFY(WaitFor([&] { return atClose >= 0; }));
        QVERIFY(returnedWithDialogOpen);
        QCOMPARE(dialogClass, shown);
        QVERIFY2(atClose - atOpen >= 3, qPrintable(QStringLiteral("%1 -> %2").arg(atOpen).arg(atClose)));
        QVERIFY(WaitFor([] { return !QApplication::activeModalWidget(); }));
        QCOMPARE(ModalAnswerer::UnexpectedCount(), 0);
    }

    // The mode setting opened while the checks of a new connection read the
    // probe's settings of a probe that answers "STR" in 1.5 s: the checks'
    // background read gives way (it is owed again), and the dialog reads
    // within the time of its own exchanges. The checks come back once the
    // dialog has read.
    void modeSettingReadsBesideTheConnectChecks()
    {
        freshAppDir(settingIni("", ""));
        SimProbe probe;
        probe.Sim().Edit([](ProbeModel& m) {
            // The answers of a probe as it starts, each 1.5 s late.
            auto plain = std::make_shared<ProbeModel>();
            m.SetHandler("STR", [plain](ProbeModel& model, const QList<QByteArray>& args) {
                model.replyDelayMs = 1500;
                return plain->Answer("STR," + args.join(','));
            });
        });
        qxTintaro w;
        w.show();
        QSignalSpy done(&w, &qxTintaro::Signal_ConnectChecksDone);
        QElapsedTimer clock;
        qint64 readMs = -1;
        int doneAtRead = -1;
        QPointer<qxPublicConfigNEW> dialog;
        const int ownExchangesMs = TintaroTest::Scaled(7 * 1500 + 1500) + 1500;
        QTimer watch;
        watch.setInterval(20);
        connect(&watch, &QTimer::timeout, this, [&] {
            if (!dialog)
                dialog = qobject_cast<qxPublicConfigNEW*>(QApplication::activeModalWidget());
            if (dialog && readMs < 0 && dialog->SettingsRead()) {
                readMs = clock.elapsed();
                doneAtRead = done.count();
            }
            if (dialog && (readMs >= 0 || clock.elapsed() > 2 * ownExchangesMs)) {
                watch.stop();
                dialog->reject();
            }
        });
        When(
            this, [&] { return probe.Sim().ReceivedCommands().contains("STR,1"); },
            [&] {
                clock.start();
                watch.start();
                ModalAnswerer::Run([](QWidget*) {}); // left open until it has read
                w.Form().actionModeSetting->trigger();
            });
        QVERIFY(probe.OpenSharedPort());
        QVERIFY(WaitFor([&] { return clock.isValid() && !watch.isActive(); }, 30000));
        QVERIFY2(readMs >= 0 && readMs < ownExchangesMs, qPrintable(QString::number(readMs)));
        QCOMPARE(doneAtRead, 0); // the checks gave way
        QVERIFY(WaitFor([&] { return done.count() > 0; }, TintaroTest::Scaled(30000)));
        QCOMPARE(probe.Sim().ReceivedCommands().count("STR,1"), 3); // checks, dialog, checks again
        QVERIFY(!SerialPortHolder::GetInstance()->syncModeText.isEmpty());
        QCOMPARE(ModalAnswerer::UnexpectedCount(), 0);
    }

    // The grey scanning window scans (a modal window of the menu): the main
    // window, brought to the front, takes no click, and the click brings the
    // scanning window to the front again. Its close button stops the scan and
    // the window goes; then the main window takes a click, and Exit closes
    // it.
    void modalWindowHoldsTheMainWindowsInput()
    {
        freshAppDir(settingIni("", ""));
        SimProbe probe;
        probe.Sim().SetDelayMs(200);
        qxTintaro w;
        w.show();
        QVERIFY(Connected(w, probe));
        ModalAnswerer::Run([](QWidget*) {}); // left open
        w.Form().actionMeasure->trigger();
        QPointer<qxMeasure> grey;
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (auto* shown = qobject_cast<qxMeasure*>(top); shown && shown->isVisible())
                grey = shown;
        }
        QVERIFY(grey);
        QVERIFY(QTest::qWaitForWindowActive(grey.data()));
        // Twenty grey levels of white: the scan lasts.
        for (int level = 0; level < 20; ++level)
            grey->levelSelection.levels << QString::number(level * 12);

        QTabWidget* tabs = w.Form().tabWidget;
        const int tabBefore = tabs->currentIndex();
        int clickedAt = -1;
        int tabAfterClick = -1;
        bool greyInFront = false;
        bool closed = false;
        // Once the scan has measured, the user brings the main window to the
        // front and clicks its next tab; two readings later, the scanning
        // window's close button.
        When(
            this, [&] { return Readings(probe) >= 1; }, [&] { w.activateWindow(); });
        When(
            this, [&] { return Readings(probe) >= 1 && QApplication::activeWindow() == &w; },
            [&] {
                QTabBar* bar = tabs->tabBar();
                clickedAt = Readings(probe);
                WindowSystem::PostClickAt(bar, bar->tabRect((tabBefore + 1) % tabs->count()).center());
            });
        When(
            this, [&] { return clickedAt >= 0 && Readings(probe) >= clickedAt + 2; },
            [&] {
                tabAfterClick = tabs->currentIndex();
                greyInFront = QApplication::activeWindow() == grey;
                closed = WindowSystem::Close(grey);
            });
        grey->Form()->pb_measure->click(); // returns when the scan has ended
        QVERIFY(closed);
        QVERIFY(WaitFor([&] { return grey.isNull(); }, 5000));
        QCOMPARE(tabAfterClick, tabBefore);
        QVERIFY(greyInFront);
        QVERIFY(Readings(probe) < 20);

        QVERIFY(ClickNextTab(w));
        w.Form().actionExit->trigger();
        QVERIFY(WaitFor([&] { return !w.isVisible(); }, 5000));
        QCOMPARE(ModalAnswerer::UnexpectedCount(), 0);
    }

    // A dialog of the menu closed (Escape) while it waits for the probe: the
    // wait ends, the dialog goes, and it sends nothing after.
    void closedWhileWaitingForTheProbe_data()
    {
        QTest::addColumn<QString>("dialogName");
        QTest::newRow("version") << "version";
        QTest::newRow("system config") << "system config";
        QTest::newRow("colour gamut") << "gamut";
        QTest::newRow("mode setting reading") << "mode setting";
    }

    void closedWhileWaitingForTheProbe()
    {
        QFETCH(QString, dialogName);
        freshAppDir(settingIni("", ""));
        SimProbe probe;
        qxTintaro w;
        w.show();
        QVERIFY(Connected(w, probe));
        const auto configFile = [] {
            QFile file(AppPaths::ApplicationDir() + "/sysconfig/config.ini");
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        };
        const QByteArray configBefore = configFile();
        const QMap<QString, QString> slotOf = {{"version", "on_actionVersion_triggered"},
            {"system config", "on_actionSystem_Config_triggered"}, {"gamut", "on_actionColorGamut_triggered"},
            {"mode setting", "on_actionModeSetting_triggered"}};
        const auto open = [&]() -> QPointer<QDialog> {
            if (dialogName != "gamut")
                ModalAnswerer::Run([](QWidget*) {}); // left open: Escape closes it
            QMetaObject::invokeMethod(&w, slotOf.value(dialogName).toLatin1().constData());
            for (QWidget* top : QApplication::topLevelWidgets()) {
                auto* d = qobject_cast<qxPublicConfig*>(top);
                if (d && d != w.Hub() && d->isVisible())
                    return d;
            }
            return nullptr;
        };
        QPointer<QDialog> dialog;
        // The version asks the probe as it shows; the others are open first.
        if (dialogName == "version") {
            QVERIFY(PageExchangeUnanswered(w, probe));
            dialog = open();
        } else if (dialogName == "mode setting") {
            probe.Sim().SetDelayMs(1500); // its own read waits for the probe
            dialog = open();
        } else {
            dialog = open();
            QVERIFY(dialog);
            // The gamut window sets its display mode once shown.
            if (auto* gamut = qobject_cast<qxColorGamut*>(dialog.data()))
                QVERIFY(WaitFor([&] { return gamut->OpeningDone(); }));
            QVERIFY(PageExchangeUnanswered(w, probe));
        }
        QVERIFY(dialog);
        const int sentBefore = probe.Sim().ReceivedCommands().size();
        // What the program hands to the port, in order.
        QList<QByteArray> handed;
        qxPublicConfig::SetTransportTap([&](const ProbeTransportCall& call) { handed << call.command; });
        const auto untap = qScopeGuard([] { qxPublicConfig::SetTransportTap({}); });
        int sentAtClose = -1;
        int handedAtClose = -1;
        bool waitingAtClose = false;
        QElapsedTimer clock;
        clock.start();
        // Escape a while into the wait.
        When(
            this,
            [&] {
                return clock.elapsed() > TintaroTest::Scaled(1500)
                    && (dialogName != "mode setting" || probe.Sim().ReceivedCommands().size() > sentBefore);
            },
            [&] {
                sentAtClose = probe.Sim().ReceivedCommands().size();
                handedAtClose = handed.size();
                if (dialogName == "mode setting")
                    waitingAtClose = !qobject_cast<qxPublicConfigNEW*>(dialog.data())->ReadTried();
                else if (dialogName == "gamut" || dialogName == "system config")
                    waitingAtClose
                        = !dialog->findChild<QPushButton*>(dialogName == "gamut" ? "pbmes1" : "pSaveConfig")
                               ->isEnabled()
                        || PortKeeper::HoldNow() != PortKeeper::Free;
                else
                    waitingAtClose = PortKeeper::HoldNow() != PortKeeper::Free;
                QTest::keyClick(dialog.data(), Qt::Key_Escape);
            });
        if (dialogName == "gamut")
            qobject_cast<qxColorGamut*>(dialog.data())->Form().pbmes1->click();
        else if (dialogName == "system config")
            dialog->findChild<QPushButton*>("pSaveConfig")->click();
        QVERIFY(WaitFor([&] { return sentAtClose >= 0; }, TintaroTest::Scaled(8000)));
        QVERIFY(waitingAtClose);
        QVERIFY(WaitFor([&] { return dialog.isNull(); }, TintaroTest::Scaled(3000) + 1000));
        // Nothing of it goes out after the close.
        WaitMs(TintaroTest::Scaled(3000));
        QCOMPARE(handed.mid(handedAtClose), QList<QByteArray>());
        QVERIFY(probe.Sim().ReceivedCommands().size() <= sentAtClose + 1); // one on its way at most
        QVERIFY(SerialPortHolder::GetInstance()->GetInstrumentPort()->isOpen());
        QCOMPARE(configFile(), configBefore);
        QCOMPARE(ModalAnswerer::UnexpectedCount(), 0);
    }

    // Colour Gamut while the measurement page's reading holds the port
    // until its time-out, or with a probe that takes 1.5 s a reply: the
    // action returns at once with its window shown, having handed nothing to
    // the port. Chosen again while that window waits for the probe, the menu
    // brings the same window forward (un-minimised, active) and opens no
    // other. The window then measures in x, y, Lv.
    void colourGamutShowsAtOnceAndOnce_data()
    {
        QTest::addColumn<bool>("pageReading");
        QTest::newRow("another page's reading unanswered") << true;
        QTest::newRow("probe answering in 1.5 s") << false;
    }

    void colourGamutShowsAtOnceAndOnce()
    {
        QFETCH(bool, pageReading);
        freshAppDir(settingIni("", ""));
        SimProbe probe;
        qxTintaro w;
        w.show();
        QVERIFY(Connected(w, probe));
        if (pageReading) {
            QVERIFY(PageExchangeUnanswered(w, probe));
            // Only that reading goes unanswered.
            probe.Sim().Edit([](ProbeModel& m) {
                m.fixedReplies.remove("MES");
                m.fixedReplies.remove("MES,1");
            });
        } else {
            probe.Sim().SetDelayMs(1500);
        }
        const auto gamuts = [] {
            QList<QPointer<qxColorGamut>> open;
            for (QWidget* top : QApplication::topLevelWidgets()) {
                auto* gamut = qobject_cast<qxColorGamut*>(top);
                if (gamut && gamut->isVisible())
                    open << gamut;
            }
            return open;
        };
        QList<QByteArray> handed;
        qxPublicConfig::SetTransportTap([&](const ProbeTransportCall& call) { handed << call.command; });
        const auto untap = qScopeGuard([] { qxPublicConfig::SetTransportTap({}); });

        QElapsedTimer clock;
        clock.start();
        w.Form().actionColorGamut->trigger();
        const qint64 returnedMs = clock.elapsed();
        QCOMPARE(handed, QList<QByteArray>());
        QCOMPARE(gamuts().size(), 1);
        const QPointer<qxColorGamut> gamut = gamuts().first();
        QVERIFY2(returnedMs < TintaroTest::Scaled(10000) / 2, qPrintable(QString::number(returnedMs)));

        // Chosen again in the window's wait (its mode waits for the port, or
        // is with the probe), the window minimised behind the main window.
        bool waitingAtSecond = false;
        bool mainActive = false;
        QList<QPointer<qxColorGamut>> afterSecond;
        bool minimisedAfter = true;
        bool activeAfter = false;
        bool chosen = false;
        When(
            this, [&] { return pageReading || handed.contains("MDS,0\r"); },
            [&] {
                gamut->showMinimized();
                w.activateWindow();
                mainActive = QTest::qWaitForWindowActive(&w);
                waitingAtSecond = !gamut->OpeningDone();
                w.Form().actionColorGamut->trigger();
                afterSecond = gamuts();
                minimisedAfter = gamut->isMinimized();
                activeAfter = QTest::qWaitForWindowActive(gamut.data());
                chosen = true;
            });
        QVERIFY(chosen || QTest::qWaitForWindowExposed(gamut.data(), 2000));
        QVERIFY(WaitFor([&] { return chosen; }));
        QVERIFY(mainActive);
        QVERIFY(waitingAtSecond);
        QCOMPARE(afterSecond, QList<QPointer<qxColorGamut>>{gamut});
        QVERIFY(!minimisedAfter);
        QVERIFY(activeAfter);

        QVERIFY(WaitFor([&] { return gamut->OpeningDone(); }, TintaroTest::Scaled(20000)));
        QCOMPARE(handed.count("MDS,0\r"), 1);
        gamut->Form().pbmes1->click();
        const QString x = gamut->Form().le_MFlickerX1->text();
        QVERIFY2(qAbs(x.toDouble() - 0.3127) < 0.01, qPrintable(x));
        QVERIFY(gamut->FailureText().isEmpty());
        // Measured in the mode the window set: no mode command of it again.
        QCOMPARE(handed.count("MDS,0\r"), 1);
        gamut->close();
        QVERIFY(WaitFor([&] { return gamut.isNull(); }, 2000));
        QCOMPARE(ModalAnswerer::UnexpectedCount(), 0);
    }

    // Exit with the colour gamut window open, idle or measuring: the
    // program ends with the main window (in a process of its own).
    void closingTheMainWindowEndsTheProgram_data()
    {
        QTest::addColumn<QString>("scenario");
        QTest::newRow("gamut window open") << "gamut-open";
        QTest::newRow("gamut window measuring") << "gamut-measuring";
    }

    void closingTheMainWindowEndsTheProgram()
    {
        QFETCH(QString, scenario);
        SimProbe probe;
        QVERIFY(probe.IsStarted());
        probe.Sim().SetDelayMs(300);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("TINTARO_APP_SCENARIO", scenario);
        env.insert("TINTARO_SCENARIO_PORT", probe.PortPath());
        const ScenarioOutcome child = RunScenarioChild(env);
        const QString& out = child.out;
        QVERIFY2(child.finished, "the program did not end");
        QCOMPARE(child.status, QProcess::NormalExit);
        QCOMPARE(child.code, 0);
        const QRegularExpressionMatch m = QRegularExpression("quit-to-exit-ms=(\\d+)").match(out);
        QVERIFY2(m.hasMatch(), qPrintable(out));
        QVERIFY2(m.captured(1).toInt() < 3000, qPrintable(out));
        QVERIFY2(out.contains("gamut-shown=1"), qPrintable(out));
    }
};

TINTARO_MAIN_WINDOW_TEST_MAIN(tst_MenuDialogs)
#include "tst_MenuDialogs.moc"
