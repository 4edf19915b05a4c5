// The main window while a page holds the port: menus refused with the reason,
// quitting mid-wait, closing during a calibration download, a refused
// download that holds nothing, and the port kept while a page writes.

#include "MainWindowFixture.h"

class tst_MainWindowHold : public QObject, public MainWindowFixture
{
    Q_OBJECT

private slots:
    void init() { Init(); }
    void cleanup() { Cleanup(); }

    // An upgrade takes the port whole: while another page stays busy with
    // the probe the firmware menu says why and opens nothing, not even the
    // login; a dialog that only sends commands still opens (its commands
    // wait their turn).
    void firmwareMenuRefusedWhileAPageIsBusy_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("seen");
        QTest::newRow("firmware upgrade")
            << "actionFirmwareUpgrade" << PortKeeper::Reason(PortKeeper::Exchange);
        QTest::newRow("command tool") << "actionCommandTool"
                                      << "QXCommandTooler";
    }

    void firmwareMenuRefusedWhileAPageIsBusy()
    {
        QFETCH(QString, action);
        QFETCH(QString, seen);
        freshAppDir(settingIni("", ""));
        SimProbe probe;
        QVERIFY(probe.OpenSharedPort());
        qxTintaro w;
        QVERIFY(WaitFor([&] { return !w.Hub()->PortBusy(); }, 10000));
        // A page whose busy stretch waits for the user (a box of its own).
        const PageBusy::Scope busy(w.MeasurePage()->Busy());
        QStringList opened;
        ModalAnswerer::Run([&](QWidget* modal) {
            const QString name = QString::fromLatin1(modal->metaObject()->className());
            opened << (name == "qxMessageDlg" ? ModalAnswerer::VisibleTexts(modal).join(' ') : name);
            if (auto* dlg = qobject_cast<QDialog*>(modal))
                dlg->reject();
        });
        w.findChild<QAction*>(action)->trigger();
        QVERIFY(WaitFor([&] { return !opened.isEmpty(); }));
        QCOMPARE(opened, QStringList{seen});
        QCOMPARE(ModalAnswerer::UnexpectedCount(), 0);
    }

    // Closing the window, or quitting, in the middle of a wait ends the
    // program at once and without burning the processor, whatever the
    // probe does. Each case runs the window in a process of its own.
    void quitEndsEveryWaitAtOnce_data()
    {
        QTest::addColumn<QString>("scenario");
        QTest::newRow("window closed during the connect checks") << QString("connect-checks");
        QTest::newRow("quit while a colour button is held") << QString("colour-step");
    }

    void quitEndsEveryWaitAtOnce()
    {
        QFETCH(QString, scenario);
        SimProbe probe;
        QVERIFY(probe.IsStarted());
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        if (scenario == "connect-checks") {
            // The page's reset is answered; the checks' version query is
            // not, and the window closes while they wait for it (in real
            // time: the reply's time-out must outlast the scenario).
            probe.Sim().SetTimeScale(1.0);
            probe.Sim().Edit([](ProbeModel& m) {
                m.SetHandler("VER", [](ProbeModel&, const QList<QByteArray>&) { return QByteArray(); });
            });
            env.insert("TINTARO_TEST_TIME_SCALE", "1");
        } else {
            probe.Sim().SetMute(true);
        }

        env.insert("TINTARO_APP_SCENARIO", scenario);
        env.insert("TINTARO_SCENARIO_PORT", probe.PortPath());
        const ScenarioOutcome child = RunScenarioChild(env);
        const QString& out = child.out;
        QVERIFY2(child.finished, "the program did not end");
        QCOMPARE(child.status, QProcess::NormalExit);
        QCOMPARE(child.code, 0);
        const QRegularExpressionMatch m
            = QRegularExpression("quit-to-exit-ms=(\\d+) cpu-ms=(\\d+) r=(\\d+)").match(out);
        QVERIFY2(m.hasMatch(), qPrintable(out));
        qInfo("%s", qPrintable(out.trimmed()));
        QVERIFY2(m.captured(1).toInt() < 1000, qPrintable(out));
        QVERIFY2(m.captured(2).toInt() < 400, qPrintable(out));
        if (scenario == "connect-checks")
            QVERIFY(probe.Sim().ReceivedCommands().contains("VER,1"));
        else
            QVERIFY2(m.captured(3).toInt() < 20, qPrintable(out)); // held about a second
    }

    // Closing the window, or Exit, in the middle of a factory download waits
    // for the download, then closes: the channel read back holds every value.
    void closeWaitsForACalibrationDownload_data()
    {
        QTest::addColumn<bool>("viaExit");
        QTest::newRow("window closed") << false;
        QTest::newRow("Exit") << true;
    }

    void closeWaitsForACalibrationDownload()
    {
        QFETCH(bool, viaExit);
        freshAppDir(settingIni("KWP7", ""));
        SimProbe probe;
        // The channel's own matrix, read by the page, goes back with a new name.
        OnChannel7OfItsOwn(probe);
        qApp->setQuitOnLastWindowClosed(false);
        qxTintaro w;
        w.show();
        QVERIFY(probe.OpenSharedPort());
        QXFactoryCalibration* page = FactoryDownloadReady(w, probe, "Closed mid-way");
        QVERIFY(page);
        probe.Sim().SetDelayMs(TintaroTest::Unscaled(100));
        bool closed = false;
        bool heldOpen = false;
        // Once the first register has gone out.
        probe.Sim().ClearReceived();
        When(
            &w,
            [&] {
                const QList<QByteArray> sent = probe.Sim().ReceivedCommands();
                return std::any_of(
                    sent.begin(), sent.end(), [](const QByteArray& c) { return c.startsWith("CMW,"); });
            },
            [&] {
                if (viaExit)
                    w.Form().actionExit->trigger();
                else
                    w.close();
                closed = true;
                heldOpen = w.isVisible() && w.CloseWaitsForDownload();
            });
        // The notice that the close waits, in front of every window, and
        // then the download's own outcome in front of it, with the window
        // still there.
        QString notice;
        QString said;
        bool openAtBox = false;
        const auto answer = [&](QWidget* box) {
            if (box->parentWidget() == &w) {
                notice = ModalAnswerer::VisibleTexts(box).join(' ');
                return;
            }
            said = ModalAnswerer::VisibleTexts(box).join(' ');
            openAtBox = w.isVisible();
            ModalAnswerer::ClickButton(box, "pbOK");
        };
        ModalAnswerer::Run(answer);
        ModalAnswerer::Run(answer);
        page->Form().pbDownload->click();
        QVERIFY(WaitFor([&] { return closed; }, 20000));
        probe.Sim().SetDelayMs(0);
        QVERIFY(heldOpen);
        // Held until the box that tells how the writes went has been
        // answered, then through.
        QVERIFY(WaitFor([&] { return !w.isVisible(); }, 20000));
        QVERIFY(openAtBox);
        QVERIFY2(notice.startsWith("A download into the probe's memory is running"), qPrintable(notice));
        QVERIFY2(said.contains("Download color matrix parameter succeed!"), qPrintable(said));
        probe.Sim().Edit([](ProbeModel& m) {
            QCOMPARE(m.channels[7].matrix[0], 1.5);
            QCOMPARE(m.channels[7].matrix[8], 0.75);
            QCOMPARE(m.channels[7].name, QString("Closed mid-way"));
        });
        qApp->setQuitOnLastWindowClosed(true);
    }

    // A Download refused before its first write holds nothing while its box
    // says why: the status line says nothing of a download, no page is
    // disabled, and nothing was written.
    void aRefusedDownloadHoldsNothing_data()
    {
        QTest::addColumn<bool>("factory"); // else the user calibration page
        QTest::addColumn<QString>("box");
        QTest::newRow("factory calibration, white point 0")
            << true << "Invalid white color, download refused!";
        QTest::newRow("user calibration, nothing measured")
            << false << "Invalid calibration data, y should be in (0, 1)!";
    }

    void aRefusedDownloadHoldsNothing()
    {
        QFETCH(bool, factory);
        QFETCH(QString, box);
        freshAppDir(settingIni("KWP7", ""));
        SimProbe probe;
        OnChannel7OfItsOwn(probe);
        qxTintaro w;
        w.show();
        QVERIFY(probe.OpenSharedPort());
        QXFactoryCalibration* factoryPage = FactoryDownloadReady(w, probe, "Refused");
        QVERIFY(factoryPage);
        QPushButton* download = factoryPage->Form().pbDownload;
        if (factory) {
            factoryPage->Form().le_FlickerX4->setText("0.0");
            factoryPage->Form().le_FlickerY4->setText("0.0");
            factoryPage->Form().le_FlickerZ4->setText("0.0");
        } else {
            QXUserCalibration* userPage = w.UserCalibrationPage();
            w.Form().tabWidget->setCurrentWidget(userPage);
            QVERIFY(WaitFor(
                [&] {
                    return userPage->LastReadComplete() && !userPage->Busy().IsBusy() && !w.Hub()->PortBusy();
                },
                10000));
            download = userPage->findChild<QPushButton*>("pbDownload");
        }
        QVERIFY(download->isEnabled());
        const QList<QByteArray> registers = [&] {
            QList<QByteArray> r;
            probe.Sim().Edit([&](ProbeModel& m) {
                for (double v : m.channels[7].matrix)
                    r << QByteArray::number(v, 'g', 17);
                r << m.channels[7].name.toUtf8();
            });
            return r;
        }();
        probe.Sim().ClearReceived();

        QString said;
        QString status;
        QStringList disabled;
        ModalAnswerer::Run([&](QWidget* modal) {
            said = ModalAnswerer::VisibleTexts(modal).join(' ');
            status = w.statusBar()->currentMessage();
            for (int i = 0; i < w.Form().tabWidget->count(); ++i) {
                if (!w.Form().tabWidget->widget(i)->isEnabled())
                    disabled << w.Form().tabWidget->tabText(i);
            }
            ModalAnswerer::ClickButton(modal, "pbOK");
        });
        download->click();
        QVERIFY2(said.startsWith(box), qPrintable(said));
        QVERIFY2(!status.contains(PortKeeper::Reason(PortKeeper::Write)), qPrintable(status));
        QCOMPARE(disabled, QStringList());
        const QList<QByteArray> sent = probe.Sim().ReceivedCommands();
        QVERIFY(std::none_of(sent.begin(), sent.end(),
            [](const QByteArray& c) { return c.startsWith("CMW") || c.startsWith("FCS"); }));
        probe.Sim().Edit([&](ProbeModel& m) {
            for (int k = 0; k < 9; ++k)
                QCOMPARE(QByteArray::number(m.channels[7].matrix[k], 'g', 17), registers[k]);
            QCOMPARE(m.channels[7].name.toUtf8(), registers[9]);
        });
    }

    // A factory download's writes end before the box that tells how they
    // went: while it is up the status line says nothing of a download, no
    // page is disabled and nothing holds the port as a write, whether the
    // channel was written whole or a write was refused part-way.
    void aDownloadsOutcomeBoxHoldsNothing_data()
    {
        QTest::addColumn<QString>("refused"); // the write the probe refuses; empty: none
        QTest::addColumn<QString>("box");
        QTest::newRow("written whole") << ""
                                       << "Download color matrix parameter succeed!";
        QTest::newRow("the name refused") << "CMW,11,Box up"
                                          << "Solidify memory channel name failed!";
    }

    void aDownloadsOutcomeBoxHoldsNothing()
    {
        QFETCH(QString, refused);
        QFETCH(QString, box);
        freshAppDir(settingIni("KWP7", ""));
        SimProbe probe;
        OnChannel7OfItsOwn(probe);
        qxTintaro w;
        w.show();
        QVERIFY(probe.OpenSharedPort());
        QXFactoryCalibration* page = FactoryDownloadReady(w, probe, "Box up");
        QVERIFY(page);
        if (!refused.isEmpty())
            probe.Sim().Edit([&](ProbeModel& m) { m.fixedReplies[refused.toLatin1()] = "ER10"; });
        probe.Sim().ClearReceived();

        QString said;
        QString status;
        QStringList disabled;
        bool writing = true;
        ModalAnswerer::Run([&](QWidget* modal) {
            said = ModalAnswerer::VisibleTexts(modal).join(' ');
            status = w.statusBar()->currentMessage();
            writing = PortKeeper::WriteRunning();
            for (int i = 0; i < w.Form().tabWidget->count(); ++i) {
                if (!w.Form().tabWidget->widget(i)->isEnabled())
                    disabled << w.Form().tabWidget->tabText(i);
            }
            ModalAnswerer::ClickButton(modal, "pbOK");
        });
        page->Form().pbDownload->click();
        QVERIFY(WaitFor([&] { return !said.isEmpty() && !PageBusy::OutcomeOwed(); }, 20000));
        QVERIFY2(said.startsWith(box), qPrintable(said));
        QVERIFY2(!status.contains(PortKeeper::Reason(PortKeeper::Write)), qPrintable(status));
        QCOMPARE(disabled, QStringList());
        QVERIFY(!writing);
        probe.Sim().Edit([&](ProbeModel& m) {
            QCOMPARE(m.channels[7].name, refused.isEmpty() ? QString("Box up") : QString());
        });
        // The box answered, the main window takes a click.
        QVERIFY(ClickThroughTheWindowSystem(w).mainTab);
    }

    // While a page writes into the probe's memory nothing else closes or
    // takes the port: Close Port, System Config's Save, a continuous run and
    // a single Measure on the measurement tab each leave it and say why; the
    // write then ends whole, as the channel read back shows.
    void aPageWritingKeepsThePort()
    {
        freshAppDir(settingIni("KWP7", ""));
        SimProbe probe;
        OnChannel7OfItsOwn(probe);
        qxTintaro w;
        w.show();
        QVERIFY(probe.OpenSharedPort());
        QSerialPort* port = SerialPortHolder::GetInstance()->GetInstrumentPort();
        QXFactoryCalibration* page = FactoryDownloadReady(w, probe, "Kept whole");
        QVERIFY(page);

        qxSystemConfig config(w.Hub());
        config.show();
        auto configFile = [] {
            QFile f(PortConfigFile::Path());
            f.open(QIODevice::ReadOnly);
            return f.readAll();
        };
        const QByteArray configBefore = configFile();
        qxFlickerSet* measure = w.MeasurePage();
        auto* measureButton = measure->findChild<QPushButton*>("pbMeasure");
        const QString reason = PortKeeper::Reason(PortKeeper::Write);
        auto sentDuringWrite = [&](const QByteArray& mnemonic) {
            const QList<QByteArray> sent = probe.Sim().ReceivedCommands();
            return std::any_of(sent.begin(), sent.end(),
                [&](const QByteArray& c) { return c == mnemonic || c.startsWith(mnemonic + ','); });
        };

        // Measure on the measurement page. The main window has disabled the
        // tab pages, so the button takes no click; the page's own handler
        // (reached past the button, as by a click that came in just before)
        // keeps the port and says why on the page: its failure line and the
        // line that adds to the log.
        auto saidByMeasurePage = [&]() -> QString {
            if (measure->isEnabled() || measureButton->isEnabled())
                return "the page takes clicks";
            const QByteArray logBefore = dailyLog();
            measure->on_pbMeasure_clicked();
            const QString logged = QString::fromUtf8(dailyLog().mid(logBefore.size()));
            return logged.contains(reason) ? measure->FailureText() : "nothing logged: " + logged;
        };

        // The user's actions, one after the other, once the first register
        // write has gone out (the writes take the probe longer than all of
        // them).
        struct Outcome {
            bool duringWrite = false;
            bool portOpen = false;
            QString said;
        };
        QList<Outcome> outcomes;
        QList<std::function<QString()>> actions{
            [&] {
                ModalAnswerer::AcceptNext();
                w.PortSetting()->findChild<QPushButton*>("pbcloseport")->click();
                return ModalAnswerer::LastTexts().join(' ');
            },
            [&] {
                ModalAnswerer::AcceptNext();
                config.findChild<QPushButton*>("pSaveConfig")->click();
                return ModalAnswerer::LastTexts().join(' ');
            },
            [&] {
                // Switching tabs is harmless; a continuous run does not start.
                w.Form().tabWidget->setCurrentWidget(measure);
                measure->findChild<QRadioButton*>("rb_Cont")->setChecked(true);
                return saidByMeasurePage();
            },
            [&] {
                measure->findChild<QRadioButton*>("rb_Single")->setChecked(true);
                return saidByMeasurePage();
            },
        };
        // The menu actions that would start a sequence of their own say why
        // instead of opening their dialogs.
        for (QAction* menuAction : {w.Form().actionCommandTool, w.Form().actionModeSetting,
                 w.Form().actionSyncFreq, w.Form().actionMeasure, w.Form().actionVersion}) {
            actions << [menuAction] {
                ModalAnswerer::AcceptNext();
                const int before = ModalAnswerer::AnsweredCount();
                menuAction->trigger();
                // The notice runs no loop of its own: it is answered after.
                WaitFor([&] { return ModalAnswerer::AnsweredCount() > before; });
                return ModalAnswerer::LastTexts().join(' ');
            };
        }
        probe.Sim().ClearReceived();
        probe.Sim().SetDelayMs(TintaroTest::Unscaled(150));
        page->Form().pbDownload->click();
        QVERIFY(WaitFor([&] { return sentDuringWrite("CMW"); }, 10000));
        for (const std::function<QString()>& action : actions) {
            Outcome outcome;
            outcome.duringWrite = PortKeeper::WriteRunning();
            outcome.said = action();
            outcome.portOpen = port->isOpen() && !PortKeeper::RunActive();
            outcomes << outcome;
        }
        ModalAnswerer::AcceptNext(); // the download's own outcome
        QVERIFY(WaitFor([&] { return !PortKeeper::WriteRunning() && !PageBusy::OutcomeOwed(); }, 30000));
        probe.Sim().SetDelayMs(0);

        QCOMPARE(outcomes.size(), actions.size());
        for (int i = 0; i < outcomes.size(); ++i) {
            QVERIFY2(outcomes[i].duringWrite, qPrintable(QString("action %1").arg(i)));
            QVERIFY2(outcomes[i].portOpen, qPrintable(QString("action %1").arg(i)));
            QVERIFY2(outcomes[i].said.contains(reason),
                qPrintable(QString("action %1: ").arg(i) + outcomes[i].said));
        }
        QCOMPARE(configFile(), configBefore);
        QVERIFY(!sentDuringWrite("MES"));
        QVERIFY(sentDuringWrite("CMW"));
        QVERIFY2(
            ModalAnswerer::AllTexts().last().join(' ').contains("Download color matrix parameter succeed!"),
            qPrintable(ModalAnswerer::AllTexts().last().join(' ')));
        probe.Sim().Edit([](ProbeModel& m) {
            QCOMPARE(m.channels[7].matrix[0], 1.5);
            QCOMPARE(m.channels[7].matrix[8], 0.75);
            QCOMPARE(m.channels[7].name, QString("Kept whole"));
        });

        // The reason on the status line is whole at the window's size.
        const QLabel* line = w.findChild<QLabel*>("lb_statusLine");
        QVERIFY(line);
        const QRect needs
            = line->fontMetrics().boundingRect(QRect(0, 0, line->width(), 0), Qt::TextWordWrap, reason);
        QVERIFY2(needs.width() <= line->width() && needs.height() <= line->height(),
            qPrintable(QStringLiteral("%1x%2").arg(line->width()).arg(line->height())));
        // The write over, the pages are usable and Close Port closes.
        QVERIFY(measure->isEnabled());
        QVERIFY(!w.statusBar()->currentMessage().contains(reason));
        QVERIFY(port->isOpen());
        w.PortSetting()->findChild<QPushButton*>("pbcloseport")->click();
        QVERIFY(!port->isOpen());
    }
};

TINTARO_MAIN_WINDOW_TEST_MAIN(tst_MainWindowHold)
#include "tst_MainWindowHold.moc"
