#include "PageFixture.h"

#include "OtherReader.h"
#include "PortKeeper.h"

#include <QPushButton>
#include <QRadioButton>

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
        QVERIFY(WaitFor([&] { return !f.ui().le_devicemodel->text().isEmpty(); }, 5000));
        if (fault == "timeout") {
            // The page's measurement request runs out of time.
            f.probe->Sim().SetMute(true);
            f.ui().pbMeasure->click();
            QVERIFY(WaitFor([&] { return !f.page->FailureText().isEmpty(); }, 10000));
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
    // page's exchange holds the port): the start is given up, and the page
    // says why, whether its port watch sees the loss during the wait or the
    // start finds the port gone when the wait ends. Nothing is sent, the
    // controls come back, no run holds the port, and once the port is back
    // a run measures as before.
    void portLostDuringTheStartsWait_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("watched");
        QTest::addColumn<bool>("chinese");
        for (QString kind : {"threaded run", "JEITA chain", "single measurement"}) {
            QTest::addRow("%s, seen by the port watch", qPrintable(kind)) << kind << true << false;
            QTest::addRow("%s, seen back from the wait", qPrintable(kind)) << kind << false << false;
        }
        QTest::newRow("threaded run, seen by the port watch, Chinese") << "threaded run" << true << true;
        QTest::newRow("JEITA chain, seen back from the wait, Chinese") << "JEITA chain" << false << true;
    }

    void portLostDuringTheStartsWait()
    {
        QFETCH(QString, kind);
        QFETCH(bool, watched);
        QFETCH(bool, chinese);
        const QString lost = QStringLiteral("Measurement not started: serial port lost!");
        struct English {
            ~English() { TintaroTest::UseChinese(false); }
        } english;
        if (chinese)
            QVERIFY(TintaroTest::UseChinese(true));
        f.page->show();
        if (kind == "JEITA chain")
            f.ui().rb_MeasureJEITA->click();
        // The page's own mode notice is settled: the click goes straight to
        // its wait for the turn.
        f.page->Slot_ChangeMesMode(f.page->measureMode);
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

        bool inClick = false;
        bool lostInTheWait = false;
        When(
            f.page.get(), [&] { return inClick; },
            [&] {
                lostInTheWait = f.SharedPort()->isOpen();
                PortKeeper::CloseLost(); // the device went away
                if (watched)
                    f.page->UpdateWidget(); // the page's port watch
            });
        inClick = true;
        QTest::mouseClick(f.ui().pbMeasure, Qt::LeftButton);
        inClick = false;
        QVERIFY(lostInTheWait);

        const QString shown = f.page->FailureText();
        QCOMPARE(shown, chinese ? QCoreApplication::translate("qxFlickerSet", qPrintable(lost)) : lost);
        QVERIFY2(!chinese || shown != lost, qPrintable(shown));
        QVERIFY2(f.Log().contains(shown), qPrintable(f.Log()));
        // Not mistaken for a port that someone else keeps.
        QVERIFY2(!f.Log().contains(PortKeeper::Reason(PortKeeper::Exchange)), qPrintable(f.Log()));
        QCOMPARE(f.Commands(), QStringList{"HLD"});
        QVERIFY(!f.page->RunActive());
        QCOMPARE(f.page->remainingCount, 0);
        for (QWidget* w : QList<QWidget*>{f.ui().pbMeasure, f.ui().rb_Single, f.ui().groupBox_3,
                 f.ui().gb_Brightness_3, f.ui().pbSaveAs, f.ui().pb0Cal, f.ui().pbClearData})
            QVERIFY2(w->isEnabled(), qPrintable(w->objectName()));
        QVERIFY(!f.ui().pbStop->isEnabled());
        QCOMPARE(f.ui().le_Count->isEnabled(), kind != "single measurement");
        QVERIFY(!f.SyncMeasuring());
        QVERIFY(!PortKeeper::RunActive());
        QVERIFY(!f.SharedPort()->isOpen());

        // The port back: the page resets on it, and a run measures.
        f.page->UpdateWidget();
        QVERIFY(WaitFor([&] { return other.Ended() == 1; }, 10000));
        QVERIFY(SimProbe::WaitSharedPortFree());
        QVERIFY(f.probe->OpenSharedPort());
        f.page->UpdateWidget();
        QVERIFY(WaitFor([&] { return f.ui().pbMeasure->isEnabled() && f.page->measureMode == "0"; }, 5000));
        QVERIFY(WaitFor([&] { return !f.ui().le_devicemodel->text().isEmpty(); }, 5000));
        f.probe->Sim().ClearReceived();
        f.SetCont("3");
        QVERIFY(f.RunToEnd());
        QCOMPARE(f.page->BrightRowCount(), 3);
        QCOMPARE(f.Commands().count("MES,1"), 3);
        QVERIFY(f.SharedPort()->isOpen());
        QVERIFY(!f.SyncMeasuring());
        QVERIFY(f.ui().pbMeasure->isEnabled());
    }

    // The port goes away while a chain runs: the chain ends, and the page
    // says so once, with how many of its results came. However the loss is
    // seen (the page's port watch, or the step that got no answer running
    // out of time), with a step out or between steps, after a Stop that
    // waits for its last step, on a port the page had not taken up yet, and
    // whatever the steps send (each follows the mode button checked when it
    // goes out: "JAD", "MES,1" or "MES").
    void portLostDuringAChainRun_data()
    {
        QTest::addColumn<QString>("steps"); // the mode of the steps after the first result
        QTest::addColumn<QString>("moment"); // "step out", "between steps", "after Stop"
        QTest::addColumn<bool>("watched"); // false: seen when the step runs out of time
        QTest::addColumn<bool>("takenUp"); // the page took the port up before the run
        QTest::addColumn<bool>("chinese");
        QTest::newRow("JEITA, a step out") << "JEITA"
                                           << "step out" << true << true << false;
        QTest::newRow("JEITA, between steps") << "JEITA"
                                              << "between steps" << true << true << false;
        QTest::newRow("JEITA, a step out, seen by its time-out") << "JEITA"
                                                                 << "step out" << false << true << false;
        QTest::newRow("JEITA, a Stop waiting for the last step") << "JEITA"
                                                                 << "after Stop" << true << true << false;
        QTest::newRow("JEITA, on a port the page had not taken up yet")
            << "JEITA"
            << "between steps" << true << false << false;
        QTest::newRow("JEITA, between steps, Chinese") << "JEITA"
                                                       << "between steps" << true << true << true;
        QTest::newRow("xyLv steps, a step out, Chinese") << "xyLv"
                                                         << "step out" << true << true << true;
        QTest::newRow("FMA steps, between steps") << "FMA"
                                                  << "between steps" << true << true << false;
    }

    void portLostDuringAChainRun()
    {
        QFETCH(QString, steps);
        QFETCH(QString, moment);
        QFETCH(bool, watched);
        QFETCH(bool, takenUp);
        QFETCH(bool, chinese);
        struct English {
            ~English() { TintaroTest::UseChinese(false); }
        } english;
        if (chinese)
            QVERIFY(TintaroTest::UseChinese(true));
        f.page->show();
        f.ui().rb_MeasureJEITA->click();
        if (!takenUp) {
            // The page saw the port go; it is open again, and the page has
            // not looked at it since.
            PortKeeper::CloseLost();
            f.page->UpdateWidget();
            QVERIFY(f.probe->OpenSharedPort());
        }
        const bool between = moment == "between steps";
        f.SetCont("1000", "0", between ? "400" : "0");
        f.probe->Sim().ClearReceived();
        auto rows = [this] { return f.page->FlickRowCount() + f.page->BrightRowCount(); };

        bool runningAfterLook = false;
        When(
            f.page.get(), [&] { return rows() >= 1; },
            [&] {
                if (!takenUp) {
                    f.page->UpdateWidget(); // the page's first look at the port
                    runningAfterLook = f.page->RunActive() && f.ui().pbStop->isEnabled();
                }
                if (steps == "JEITA")
                    return;
                const bool fma = steps == "FMA";
                (fma ? f.ui().rb_FMA : f.ui().rb_Color)->setChecked(true);
                f.page->measureMode = fma ? "6" : "0";
                f.probe->Sim().Edit([fma](ProbeModel& m) { m.displayMode = fma ? 6 : 0; });
            });
        int rowsAtLoss = -1;
        bool stepOut = false;
        if (!between)
            f.probe->Sim().SetDelayMs(20); // each step stays out a while
        // Between steps the chain waits its interval; a step is out while
        // the page's request awaits its answer.
        When(
            f.page.get(), [&] { return rows() >= (between ? 2 : 4) && f.page->PortBusy() == !between; },
            [&] {
                if (moment == "after Stop")
                    f.ui().pbStop->click(); // it waits for the step's answer
                stepOut = f.page->PortBusy();
                rowsAtLoss = rows();
                PortKeeper::CloseLost(); // the device went away
                if (watched)
                    f.page->UpdateWidget(); // the page's port watch
            });
        f.ui().pbMeasure->click();
        QVERIFY(WaitFor([&] { return rowsAtLoss >= 0 && !f.page->RunActive(); }, 20000));

        QCOMPARE(stepOut, !between);
        QCOMPARE(runningAfterLook, !takenUp);
        QCOMPARE(rows(), rowsAtLoss);
        if (steps == "xyLv")
            QVERIFY(f.page->BrightRowCount() >= 1 && f.Commands().contains("MES,1"));
        if (steps == "FMA")
            QVERIFY(f.Commands().contains("MES"));
        const QString lost = QCoreApplication::translate(
            "qxFlickerSet", "Measurement stopped: serial port lost! %1 of %2 results.")
                                 .arg(rowsAtLoss)
                                 .arg(1000);
        QVERIFY2(!chinese || !lost.contains("serial port"), qPrintable(lost));
        QCOMPARE(f.page->FailureText(), lost);
        QCOMPARE(f.page->remainingCount, 0);
        QCOMPARE(f.ui().le_Count->text(), QString("1000"));
        QVERIFY(f.ui().pbMeasure->isEnabled());
        QVERIFY(!f.ui().pbStop->isEnabled());
        QVERIFY(!PortKeeper::RunActive());
        if (moment != "step out" || !watched)
            return;
        // Said once: the lost step's answer, running out of time after,
        // adds nothing.
        QVERIFY(WaitFor([&] { return !f.page->PortBusy(); }, 10000));
        WaitMs(100);
        QCOMPARE(f.page->FailureText(), lost);
        QCOMPARE(f.Log().count(lost), 1);
        QCOMPARE(rows(), rowsAtLoss);
    }

private:
    PageFixture f;
};

TINTARO_TEST_MAIN(tst_PageFailures)
#include "tst_PageFailures.moc"
