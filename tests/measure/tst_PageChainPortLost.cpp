// A chain run that loses its port: the chain ends, and the page says so
// once, with how many of its results came.

#include "PageFixture.h"

#include "PortKeeper.h"

#include <QPushButton>
#include <QRadioButton>

class tst_PageChainPortLost : public QObject
{
    Q_OBJECT

private slots:
    void init() { QVERIFY(f.Start()); }
    void cleanup()
    {
        QCOMPARE(ModalAnswerer::UnexpectedCount(), 0);
        f.Stop();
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

TINTARO_TEST_MAIN(tst_PageChainPortLost)
#include "tst_PageChainPortLost.moc"
