#include "PageFixture.h"

#include "OtherReader.h"
#include "PageBusy.h"
#include "PortKeeper.h"
#include "ProbeState.h"

#include <QPushButton>
#include <QRadioButton>

#include <algorithm>
#include <memory>

// Failures the user must see reach the screen, not only the logs.
class tst_PageFailures : public QObject
{
    Q_OBJECT

private slots:
    void init() { QVERIFY(f.Start()); }
    void cleanup()
    {
        QCOMPARE(ModalAnswerer::UnexpectedCount(), 0);
        f.Stop();
    }

    void measureWithThePortClosed()
    {
        f.page->show();
        f.probe->CloseSharedPort();
        QCOMPARE(f.page->FailureText(), QString());
        f.ui().pbMeasure->click();
        QCOMPARE(f.page->FailureText(), QStringLiteral("Serial port is not opened!"));
        QVERIFY(f.Log().contains("Serial port is not opened!"));
        TintaroTest::Grab(f.page.get(), "measure-failure-port");
    }

    void errorReplyInXyLvMode()
    {
        f.page->show();
        f.probe->Sim().SetErrorFor("MES", "ER10");
        f.ui().pbMeasure->click();
        QVERIFY(WaitFor([&] { return !f.page->FailureText().isEmpty(); }, 5000));
        QCOMPARE(f.page->FailureText(), QStringLiteral("Measurement failed: ER10"));
        QCOMPARE(f.bright()->rowCount() > 0 ? PageFixture::Text(f.bright(), 0, 0) : QString("<none>"),
            QString("<none>"));
        // A good measurement afterwards works as before.
        f.probe->Sim().SetErrorFor("MES", QByteArray());
        QVERIFY(WaitFor([&] { return f.ui().pbMeasure->isEnabled(); }, 5000));
    }

    // A measurement that got no answer, and a continuous run whose probe
    // was unplugged or whose tab was left, say so on the page in both
    // languages. The run's rows taken get their statistics.
    void failuresShownOnThePage_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<bool>("chinese");
        QTest::addColumn<QString>("line");
        QTest::newRow("time-out") << "timeout" << false << "Measurement time out!";
        QTest::newRow("time-out, Chinese") << "timeout" << true << "";
        QTest::newRow("unplug in a continuous run")
            << "unplug" << false
            << "Synchronous measurement: serial port lost! Synchronous measurement ended with ";
        QTest::newRow("unplug in a continuous run, Chinese") << "unplug" << true << "";
        QTest::newRow("tab left in a continuous run")
            << "leave" << false << "Measurement stopped on leaving the page: ";
        QTest::newRow("tab left in a continuous run, Chinese") << "leave" << true << "";
    }

    void failuresShownOnThePage()
    {
        QFETCH(QString, fault);
        QFETCH(bool, chinese);
        QFETCH(QString, line);
        if (chinese)
            QVERIFY(TintaroTest::UseChinese(true));
        f.page->resize(1100, 700);
        f.page->show();
        QVERIFY2(
            WaitFor([&] { return !f.ui().le_devicemodel->text().isEmpty(); }, 5000), qPrintable(f.Log()));
        if (fault == "timeout") {
            // The page's measurement request runs out of time.
            f.probe->Sim().SetMute(true);
            f.ui().pbMeasure->click();
            QVERIFY(
                WaitFor([&] { return !f.page->FailureText().isEmpty(); }, TintaroTest::Scaled(10000) + 5000));
            QVERIFY(WaitFor([&] { return f.ui().pbMeasure->isEnabled(); }, 5000));
        } else {
            const bool unplug = fault == "unplug";
            f.SetCont("1000", "0", "20");
            When(
                this, [this] { return f.page->BrightRowCount() >= 3; },
                [this, unplug] {
                    if (unplug)
                        f.probe->Sim().Unplug();
                    else
                        f.page->SetPageActive(false);
                });
            f.ui().pbMeasure->click();
            QVERIFY(WaitFor(
                [this] { return f.ui().pbMeasure->isEnabled() && !f.ui().pbStop->isEnabled(); }, 15000));
            const int n = f.page->BrightRowCount();
            QVERIFY(n >= 3 && n < 1000);
            QVERIFY(f.page->FailureText().contains(QString("%1").arg(n)));
            QVERIFY(f.page->FailureText().contains("1000"));
            // The statistics rows follow the rows taken.
            QVERIFY(PageFixture::Text(f.bright(), n + 2, 3) != "<none>");
            QVERIFY(!PageFixture::Text(f.bright(), n + 2, 3).isEmpty());
            // A lost probe's fields are emptied; a tab left keeps them.
            QCOMPARE(f.ui().le_devicemodel->text().isEmpty(), unplug);
            QCOMPARE(f.ui().le_memoryname->text().isEmpty(), unplug);
            QCOMPARE(f.ui().le_rprTag->text().isEmpty(), unplug);
        }
        const QString shown = f.page->FailureText();
        QVERIFY(!shown.isEmpty());
        if (!line.isEmpty())
            QVERIFY2(shown.startsWith(line), qPrintable(shown));
        else
            QVERIFY2(!shown.contains("Measurement") && !shown.contains("serial port"), qPrintable(shown));
        QVERIFY2(f.Log().contains(chinese ? shown : line), qPrintable(f.Log()));
        TintaroTest::Grab(f.page.get(), QString("measure-failure-%1-%2").arg(fault, chinese ? "zh" : "en"));
        if (chinese)
            TintaroTest::UseChinese(false);
    }

    // The port goes away while a Measure click waits for its turn (another
    // page's exchange holds the port), and may come back at once on another
    // probe: the start is given up, and the page says why, whether its port
    // watch sees the loss during the wait or the start finds the port gone
    // or opened anew when the wait ends. Nothing is sent, to neither probe,
    // the controls come back, no run holds the port, and once the port is
    // back a run measures as before.
    void portLostDuringTheStartsWait_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("watched");
        QTest::addColumn<bool>("reopened"); // opened again on another probe before the look
        QTest::addColumn<bool>("chinese");
        for (QString kind : {"threaded run", "JEITA chain", "single measurement"}) {
            QTest::addRow("%s, seen by the port watch", qPrintable(kind)) << kind << true << false << false;
            QTest::addRow("%s, seen back from the wait", qPrintable(kind)) << kind << false << false << false;
        }
        QTest::newRow("threaded run, seen by the port watch, Chinese")
            << "threaded run" << true << false << true;
        QTest::newRow("JEITA chain, seen back from the wait, Chinese")
            << "JEITA chain" << false << false << true;
        QTest::newRow("single measurement, the port opened anew, seen by the port watch")
            << "single measurement" << true << true << false;
        QTest::newRow("single measurement, the port opened anew, seen back from the wait")
            << "single measurement" << false << true << false;
        QTest::newRow("single measurement, the port opened anew, seen back from the wait, Chinese")
            << "single measurement" << false << true << true;
        QTest::newRow("threaded run, the port opened anew, seen back from the wait")
            << "threaded run" << false << true << false;
    }

    void portLostDuringTheStartsWait()
    {
        QFETCH(QString, kind);
        QFETCH(bool, watched);
        QFETCH(bool, reopened);
        QFETCH(bool, chinese);
        const QString lost = QStringLiteral("Measurement not started: serial port lost!");
        struct English {
            ~English() { TintaroTest::UseChinese(false); }
        } english;
        if (chinese)
            QVERIFY(TintaroTest::UseChinese(true));
        SimProbe second;
        QVERIFY(second.IsStarted());
        second.SteadyReadings();
        f.page->show();
        if (kind == "JEITA chain")
            f.ui().rb_MeasureJEITA->click();
        // The page's own mode notice is settled: the click goes straight to
        // its wait for the turn.
        ProbeState::Instance()->Learn("MDS," + f.page->measureMode, ProbeState::Outcome::Answered, "OK00");
        if (kind != "single measurement")
            f.SetCont("5");
        f.probe->Sim().ClearReceived();
        // Another page's exchange that the probe leaves unanswered.
        f.probe->Sim().Edit([](ProbeModel& m) {
            m.SetHandler("HLD", [](ProbeModel&, const QList<QByteArray>&) { return QByteArray(); });
        });
        OtherReader other;
        other.SendAsync("HLD\r", 5000);
        QVERIFY(other.PortBusy());
        QVERIFY(WaitFor([&] { return f.Commands().contains("HLD"); }, 5000)); // it reached the probe

        bool inClick = false;
        bool lostInTheWait = false;
        When(
            f.page.get(), [&] { return inClick; },
            [&] {
                lostInTheWait = f.SharedPort()->isOpen();
                PortKeeper::CloseLost(); // the device went away
                if (reopened)
                    second.OpenSharedPort(); // the port panel opens another
                if (watched)
                    f.page->UpdateWidget(); // the page's port watch
                // The other page's exchange ends: on the port opened anew
                // it would otherwise run out of time on a probe that never
                // got it.
                if (reopened)
                    second.Sim().SendRaw("OK00\r");
            });
        inClick = true;
        QTest::mouseClick(f.ui().pbMeasure, Qt::LeftButton);
        inClick = false;
        QVERIFY(lostInTheWait);

        const QString shown = f.page->FailureText();
        QCOMPARE(shown, chinese ? QCoreApplication::translate("PortCause", qPrintable(lost)) : lost);
        QVERIFY2(!chinese || shown != lost, qPrintable(shown));
        QVERIFY2(f.Log().contains(shown), qPrintable(f.Log()));
        // Not mistaken for a port that someone else keeps.
        QVERIFY2(!f.Log().contains(PortKeeper::Reason(PortKeeper::Exchange)), qPrintable(f.Log()));
        QCOMPARE(f.Commands(), QStringList{"HLD"});
        WaitMs(100); // nothing is on its way to the probe now on the port
        for (const QByteArray& measuring : {QByteArray("MES,1"), QByteArray("MES"), QByteArray("JAD")})
            QVERIFY2(!second.Sim().ReceivedCommands().contains(measuring), measuring.constData());
        QVERIFY(!f.page->RunActive());
        QCOMPARE(f.page->remainingCount, 0);
        // (A port taken up anew gives Measure back once its channel is read.)
        const QList<QWidget*> controls{f.ui().pbMeasure, f.ui().rb_Single, f.ui().groupBox_3,
            f.ui().gb_Brightness_3, f.ui().pbSaveAs, f.ui().pb0Cal, f.ui().pbClearData};
        QVERIFY(WaitFor(
            [&] {
                return std::all_of(
                    controls.begin(), controls.end(), [](QWidget* w) { return w->isEnabled(); });
            },
            5000));
        QVERIFY(!f.ui().pbStop->isEnabled());
        QCOMPARE(f.ui().le_Count->isEnabled(), kind != "single measurement");
        QVERIFY(!f.SyncMeasuring());
        QVERIFY(!PortKeeper::RunActive());
        QCOMPARE(f.SharedPort()->isOpen(), reopened);

        // The port back: the page resets on it, and a run measures.
        SimProbe* on = reopened ? &second : f.probe.get();
        f.page->UpdateWidget();
        QVERIFY(WaitFor([&] { return other.Ended() == 1; }, 10000));
        QVERIFY(SimProbe::WaitSharedPortFree());
        if (!reopened)
            QVERIFY(f.probe->OpenSharedPort());
        // The same device opened again drains first the reply its last
        // connection still owed (the other page's command).
        QVERIFY(SimProbe::WaitSharedPortFree());
        f.page->UpdateWidget();
        QVERIFY(WaitFor([&] { return f.ui().pbMeasure->isEnabled() && f.page->measureMode == "0"; }, 5000));
        QVERIFY2(WaitFor([&] { return !f.ui().le_devicemodel->text().isEmpty(); }, 5000),
            qPrintable(f.Log() + on->Sim().ReceivedCommands().join(" ")));
        on->Sim().ClearReceived();
        f.SetCont("3");
        QVERIFY(f.RunToEnd());
        QCOMPARE(f.page->BrightRowCount(), 3);
        QCOMPARE(on->Sim().ReceivedCommands().count("MES,1"), 3);
        QVERIFY(f.SharedPort()->isOpen());
        QVERIFY(!f.SyncMeasuring());
        QVERIFY(f.ui().pbMeasure->isEnabled());
    }

    // The failure line follows a change of language in both directions, as
    // the page's message box does, whichever language it was shown in: the
    // probe's own error code, the port's words for a reading the port cut,
    // a display mode the probe did not take, and the refusal of another
    // page that keeps the port, in the common words or in its own.
    void failureLineFollowsTheLanguage_data()
    {
        QTest::addColumn<QString>("cause");
        QTest::addColumn<bool>("shownInChinese");
        QTest::addColumn<QString>("context"); // of the line's source text
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("argument"); // put into the source text; empty: none
        QTest::newRow("error reply") << "ER10" << false << "qxFlickerSet"
                                     << "Measurement failed: %1"
                                     << "ER10";
        QTest::newRow("error reply, shown in Chinese") << "ER10" << true << "qxFlickerSet"
                                                       << "Measurement failed: %1"
                                                       << "ER10";
        QTest::newRow("port lost under the reading") << "unplug" << false << "PortCause"
                                                     << "Measurement stopped: serial port lost!"
                                                     << "";
        QTest::newRow("display mode refused, shown in Chinese")
            << "mode" << true << "qxFlickerSet"
            << "Set display mode failed: the probe's display mode is not known; the next measurement sets it "
               "first."
            << "";
        QTest::newRow("another page measures")
            << "sequence" << false << "PortKeeper"
            << "Another page is measuring with the probe: stop it there first!"
            << "";
        QTest::newRow("another page measures, in its own words, shown in Chinese")
            << "sequence with words" << true << "qxSyncFreq"
            << "The frequency sync window is scanning: cancel the scan there first!"
            << "";
    }

    void failureLineFollowsTheLanguage()
    {
        QFETCH(QString, cause);
        QFETCH(bool, shownInChinese);
        QFETCH(QString, context);
        QFETCH(QString, source);
        QFETCH(QString, argument);
        struct English {
            ~English() { TintaroTest::UseChinese(false); }
        } english;
        const auto said = [&] {
            const QString text = QCoreApplication::translate(qPrintable(context), qPrintable(source));
            return argument.isEmpty() ? text : text.arg(argument);
        };
        const auto switchTo = [](bool chinese) {
            QVERIFY(TintaroTest::UseChinese(chinese));
            Deliver();
        };
        switchTo(shownInChinese);
        f.page->show();
        if (cause == "ER10") {
            f.probe->Sim().SetErrorFor("MES", "ER10");
            f.ui().pbMeasure->click();
        } else if (cause == "unplug") {
            f.probe->Sim().Edit([](ProbeModel& m) {
                m.beforeMeasure = [](ProbeModel& model) { model.replyDelayMs = 3000; };
            });
            When(
                this, [this] { return f.Commands().contains("MES,1"); }, [] { PortKeeper::CloseLost(); });
            f.ui().pbMeasure->click();
        } else if (cause == "mode") {
            f.probe->Sim().SetErrorFor("MDS", "ER10");
            f.ui().rb_ColorXYZ->click();
        } else {
            qxPublicConfig other(nullptr);
            std::unique_ptr<PageBusy::Scope> measuring;
            if (cause == "sequence")
                measuring.reset(new PageBusy::Scope(other.Busy(), PageBusy::Sequence));
            else
                measuring.reset(new PageBusy::Scope(other.Busy(), PageBusy::Sequence, [] {
                    return QCoreApplication::translate(
                        "qxSyncFreq", "The frequency sync window is scanning: cancel the scan there first!");
                }));
            f.ui().pbMeasure->click();
        }
        QVERIFY2(WaitFor([&] { return f.page->FailureText() == said(); }, 5000),
            qPrintable(f.page->FailureText()));
        const QString first = said();

        switchTo(!shownInChinese);
        const QString second = said();
        QVERIFY2(second != first, qPrintable(second));
        QCOMPARE(f.page->FailureText(), second);

        switchTo(shownInChinese);
        QCOMPARE(f.page->FailureText(), first);
        QVERIFY(WaitFor([&] { return f.ui().pbMeasure->isEnabled(); }, 5000));
    }

    // A line that tells what the probe or its port is in now goes once the
    // page learns otherwise, with no action of the user's: the display mode
    // not known, once the record of the probe's state knows the probe is in
    // the page's mode (another mode leaves it); the port not open, once the
    // page has taken up a port opened again (a read of it that fails does
    // not bring it back).
    void stateLineGoesWhenTheStateEnds_data()
    {
        QTest::addColumn<QString>("state");
        QTest::addColumn<bool>("goes");
        QTest::newRow("mode not known; another dialog sets the page's mode") << "mode" << true;
        QTest::newRow("mode not known; another dialog sets another mode") << "other mode" << false;
        QTest::newRow("port not open; the port opened again") << "port" << true;
    }

    void stateLineGoesWhenTheStateEnds()
    {
        QFETCH(QString, state);
        QFETCH(bool, goes);
        f.page->show();
        QString line;
        if (state == "port") {
            f.probe->CloseSharedPort();
            f.ui().pbMeasure->click();
            line = QCoreApplication::translate("qxFlickerSet", "Serial port is not opened!");
            QCOMPARE(f.page->FailureText(), line);
            f.probe->Sim().SetErrorFor("TYP", "ER10");
            QVERIFY(f.probe->OpenSharedPort());
            f.page->UpdateWidget();
            QVERIFY(WaitFor([&] { return f.page->TakenUp() && f.Commands().contains("TYP"); }, 5000));
        } else {
            f.probe->Sim().SetErrorFor("MDS", "ER10");
            f.ui().rb_ColorXYZ->click();
            line = QCoreApplication::translate("qxFlickerSet",
                "Set display mode failed: the probe's display mode is not known; the next measurement sets "
                "it "
                "first.");
            QCOMPARE(f.page->FailureText(), line);
            f.probe->Sim().SetErrorFor("MDS", QByteArray());
            qxPublicConfig other(nullptr);
            QVERIFY(f.page->measureMode != "0");
            QVERIFY(other.ExecMDS(state == "mode" ? f.page->measureMode : QStringLiteral("0")));
        }
        QCOMPARE(f.page->FailureText(), goes ? QString() : line);
    }

    // A probe that does not answer: Measure (its mode not known, so the
    // mode goes first) or a mode click whose mode command runs out of time
    // says that the probe did not answer, not only that its mode is not
    // known; nothing more is sent, and the line follows the language both
    // ways.
    void muteProbeIsNamed_data()
    {
        QTest::addColumn<QString>("before"); // how the probe's mode became unknown
        QTest::addColumn<bool>("measure"); // else a mode click
        QTest::addColumn<bool>("chinese");
        QTest::newRow("Measure, mute since the take-up") << "take-up" << true << false;
        QTest::newRow("Measure, mute since the take-up, Chinese") << "take-up" << true << true;
        QTest::newRow("Measure, mute after another window's mode") << "other mode" << true << false;
        QTest::newRow("mode click, mute") << "none" << false << false;
    }

    void muteProbeIsNamed()
    {
        QFETCH(QString, before);
        QFETCH(bool, measure);
        QFETCH(bool, chinese);
        struct English {
            ~English() { TintaroTest::UseChinese(false); }
        } english;
        const auto silent = [] {
            return QCoreApplication::translate("qxFlickerSet",
                "The probe did not answer: its display mode is not known; the next measurement sets it "
                "first.");
        };
        QVERIFY(TintaroTest::UseChinese(chinese));
        Deliver();
        if (before == "take-up") {
            f.Stop();
            QVERIFY(f.Build(0, true));
            f.probe->Sim().SetMute(true);
            f.page->show();
            f.page->UpdateWidget();
            // The take-up gave up (the read it owes waits its pause).
            QVERIFY(WaitFor(
                [&] {
                    return f.ui().pbMeasure->isEnabled()
                        && f.page->FailureText()
                        == QCoreApplication::translate("qxFlickerSet", "The probe does not answer!");
                },
                TintaroTest::Scaled(20000) + 5000));
        } else {
            f.page->show();
            if (before == "other mode") {
                qxPublicConfig other(nullptr);
                QVERIFY(other.ExecMDS("7"));
            }
            f.probe->Sim().SetMute(true);
        }
        QVERIFY(SimProbe::WaitSharedPortFree(TintaroTest::Scaled(20000)));
        f.probe->Sim().ClearReceived();
        const int logAt = f.Log().size();
        if (measure)
            f.ui().pbMeasure->click();
        else
            f.ui().rb_ColorXYZ->click();
        QVERIFY(WaitFor([&] { return f.ui().pbMeasure->isEnabled() && !f.page->FailureText().isEmpty(); },
            TintaroTest::Scaled(20000) + 5000));
        QCOMPARE(f.page->FailureText(), silent());
        const QString log = f.Log().mid(logAt);
        QVERIFY2(log.contains("] " + silent()), qPrintable(log));
        QVERIFY2(!log.contains(QCoreApplication::translate("qxFlickerSet",
                     "Set display mode failed: the probe's display mode is not known; the next measurement "
                     "sets it "
                     "first.")),
            qPrintable(log));
        QCOMPARE(f.Commands(), QStringList{measure ? "MDS,0" : "MDS,7"});
        WaitMs(300);
        QCOMPARE(f.Commands(), QStringList{measure ? "MDS,0" : "MDS,7"});

        // The line follows the language, both ways.
        QStringList seen;
        for (bool zh : {!chinese, chinese}) {
            QVERIFY(TintaroTest::UseChinese(zh));
            Deliver();
            QCOMPARE(f.page->FailureText(), silent());
            seen << f.page->FailureText();
        }
        QVERIFY(seen[0] != seen[1]);
    }

private:
    // The language change reaches every window, as at a switch of the
    // main window's language actions.
    static void Deliver()
    {
        for (int i = 0; i < 3; ++i)
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
    }

    PageFixture f;
};

TINTARO_TEST_MAIN(tst_PageFailures)
#include "tst_PageFailures.moc"
