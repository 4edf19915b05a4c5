// Continuous runs of the main measurement page against the simulated probe
// and how they end: the threaded run (its end, Stop, page switch, closing
// the program, a port that fails or goes away, a silent cycle), the JEITA
// timer chain, and what a run leaves in the table and the trend chart.
// Runs on a port that another page holds are tested in tst_PagePortHeld.

#include "PageFixture.h"

#include "MeasureCsv.h"
#include "MeasureStatistics.h"
#include "WorkerThread.h"

#include <QGuiApplication>
#include <QMessageBox>
#include <QScrollBar>
#include <QSignalSpy>
#include <qcustomplot.h>

class tst_PageRuns : public QObject
{
    Q_OBJECT

private:
    PageFixture f;

    // What a colour run leaves in the table and the file, without the date
    // and time.
    struct RunResult {
        int blocks = 0; // label notices the table had for its data rows
        int rowCount = 0;
        QStringList labels;
        QList<QStringList> rows;
        QStringList csv;
    };

    RunResult Snap(int count, int blocks)
    {
        QTableWidget* table = f.bright();
        RunResult r;
        r.blocks = blocks;
        r.rowCount = table->rowCount();
        for (int row = 0; row < table->rowCount(); ++row) {
            r.labels << PageFixture::Label(table, row);
            QStringList cells;
            for (int c = 0; c < table->columnCount(); ++c) {
                if (row >= count || c < 17)
                    cells << PageFixture::Text(table, row, c);
            }
            r.rows << cells;
        }
        const QStringList lines = MeasureCsv::BuildText(MeasureCsv::FromTable(table), true).split('\n');
        for (const QString& line : lines)
            r.csv << line.split(',').mid(0, 18).join(','); // without date and time
        return r;
    }

    // Label notices the table had for its data rows.
    static int Blocks(const QSignalSpy& labelled, int count)
    {
        int blocks = 0;
        for (const QList<QVariant>& notice : labelled) {
            if (notice.at(0).value<Qt::Orientation>() == Qt::Vertical && notice.at(1).toInt() < count)
                ++blocks;
        }
        return blocks;
    }

    void ExpectIdleAfterRun(const QString& count) { f.ExpectIdleAfterRun(count); }
private slots:
    void initTestCase() { QVERIFY(DailyLogFile::GetInstance()->Open()); }
    void init() { QVERIFY(f.Start()); }
    void cleanup()
    {
        f.Stop();
        QCOMPARE(ModalAnswerer::UnexpectedCount(), 0);
    }

    void threadedRunEndsByItself()
    {
        f.VaryColour([](int n, double& x, double&, double& lv) {
            x = 0.30 + 0.001 * (n % 10);
            lv = 100 + n;
        });
        // 10 ms of real time a reading (the worker keeps real time): slow
        // enough for a look during the run at any time scale.
        f.probe->Sim().SetDelayMs(TintaroTest::Unscaled(10));
        f.SetCont("100");
        bool portClosedDuringRun = false;
        bool syncSetDuringRun = false;
        QString countShown;
        int rowsThen = 0;
        When(
            this, [this] { return f.page->BrightRowCount() >= 50; },
            [&] {
                portClosedDuringRun = !f.SharedPort()->isOpen();
                syncSetDuringRun = f.SyncMeasuring();
                countShown = f.ui().le_Count->text();
                rowsThen = f.page->BrightRowCount();
            });
        f.ui().pbMeasure->click();
        // The click has returned; the run goes on from the event loop.
        QVERIFY(f.page->ThreadedRunActive());
        QVERIFY(WaitFor([this] { return !f.page->RunActive(); }, 30000));

        QVERIFY(portClosedDuringRun);
        QVERIFY(syncSetDuringRun);
        QCOMPARE(countShown, QString::number(100 - rowsThen)); // counts down the results to come
        ExpectIdleAfterRun("100");
        QVERIFY(f.SharedPort()->isOpen());
        QCOMPARE(f.page->BrightRowCount(), 100);
        QCOMPARE(f.Commands().count("MES,1"), 100);
        QCOMPARE(f.page->TrendKeys().size(), 100);
        QCOMPARE(f.page->TrendSeries(3).last(), 200.0); // Lv of the 100th
        // Statistics close the run, below the 100 rows.
        QCOMPARE(f.page->StatRowMarker(), 101);
        QCOMPARE(PageFixture::Text(f.bright(), 101, 0), QString("x-2σ"));
        QCOMPARE(PageFixture::Text(f.bright(), 102, 5), QString::number(150.5, 'f', 8));
        QCOMPARE(f.bright()->rowCount(), 104);
        // The shared port is usable again at once.
        f.ui().rb_Single->click();
        f.ui().pbMeasure->click();
        QVERIFY(WaitFor([this] { return f.page->BrightRowCount() == 101; }, 5000));
    }

    void statisticsOfAShortRun()
    {
        // x 0.3, 0.31, 0.32 and Lv 100, 102, 104.
        f.VaryColour([](int n, double& x, double& y, double& lv) {
            x = 0.29 + 0.01 * n;
            y = 0.33;
            lv = 98 + 2 * n;
        });
        f.SetCont("3");
        QVERIFY(f.RunToEnd());
        ExpectIdleAfterRun("3");

        QTableWidget* t = f.bright();
        QCOMPARE(t->rowCount(), 20);
        QCOMPARE(f.page->StatRowMarker(), 4);
        for (int row = 0; row < 3; ++row)
            QCOMPARE(PageFixture::Label(t, row), QString::number(row + 1));
        for (int row = 3; row < 20; ++row)
            QCOMPARE(PageFixture::Label(t, row), QString());
        QCOMPARE(PageFixture::Text(t, 3, 0), QString("标准差"));
        QCOMPARE(t->columnSpan(3, 0), 3);
        QCOMPARE(t->columnSpan(3, 9), 3);
        QCOMPARE(PageFixture::Text(t, 3, 12), QString("对比度"));
        QCOMPARE(t->columnSpan(3, 12), 1);
        QCOMPARE(t->item(4, 2)->textAlignment(), int(Qt::AlignCenter));
        QStringList values;
        for (int c = 0; c < 13; ++c)
            values << PageFixture::Text(t, 5, c);
        QCOMPARE(values,
            (QStringList{"0.02000000", "0.00000000", "0.03921569", "0.31000000", "0.33000000", "102.00000000",
                "0.02", "0", "4", "93.750%", "100.000%", "96.154%", "104.000%"}));

        // The next start removes them; the new row is the fourth, and the
        // next statistics cover every row.
        f.SetCont("2");
        QVERIFY(f.RunToEnd());
        QCOMPARE(PageFixture::Label(t, 3), QString("4"));
        QCOMPARE(PageFixture::Text(t, 3, 3), QString("0.3300"));
        QCOMPARE(f.page->StatRowMarker(), 6);
        QCOMPARE(PageFixture::Text(t, 7, 5), QString::number((100 + 102 + 104 + 106 + 108) / 5.0, 'f', 8));
        QCOMPARE(t->rowCount(), 20);
    }

    void stopDuringTheInterval()
    {
        f.SetCont("100", "1");
        int rowsAtStop = -1;
        When(
            this, [this] { return f.page->BrightRowCount() == 1; },
            [&] {
                rowsAtStop = f.page->BrightRowCount();
                f.ui().pbStop->click(); // the worker is in its 1 s interval
            });
        QVERIFY(f.RunToEnd());

        ExpectIdleAfterRun("100");
        QVERIFY(f.SharedPort()->isOpen());
        QVERIFY(f.page->Worker()->isFinished());
        // The exchange the worker finished after the stop is not recorded.
        QCOMPARE(f.page->BrightRowCount(), rowsAtStop);
        QVERIFY(f.Commands().count("MES,1") <= 2);
        QCOMPARE(f.page->StatRowMarker(), 0);
    }

    // Leaving the tab or closing the program stops a run. Leaving says how
    // far the run got, and the colour rows taken get their statistics.
    void leavingThePageOrClosingStopsTheRun_data()
    {
        QTest::addColumn<bool>("closing");
        QTest::addColumn<bool>("jeita");
        QTest::newRow("page switched off") << false << false;
        QTest::newRow("page switched off, JEITA chain") << false << true;
        QTest::newRow("main window closed") << true << false;
    }

    void leavingThePageOrClosingStopsTheRun()
    {
        QFETCH(bool, closing);
        QFETCH(bool, jeita);
        f.VaryColour([](int n, double&, double&, double& lv) { lv = 100 + n; });
        if (jeita)
            f.ui().rb_MeasureJEITA->click();
        f.SetCont("1000", "0", "50");
        auto rows = [this, jeita] { return jeita ? f.page->FlickRowCount() : f.page->BrightRowCount(); };
        When(
            this, [&] { return rows() >= 3; },
            [&] {
                if (closing)
                    emit qApp->lastWindowClosed();
                else
                    f.page->SetPageActive(false);
            });
        QVERIFY(f.RunToEnd());

        ExpectIdleAfterRun("1000");
        QVERIFY(f.SharedPort()->isOpen());
        const int n = rows();
        QVERIFY(n >= 3 && n < 1000);
        WaitMs(150); // a reply still on its way is not recorded
        QCOMPARE(rows(), n);
        if (!jeita)
            QVERIFY(f.page->Worker()->isFinished());
        if (closing) {
            QCOMPARE(f.page->StatRowMarker(), 0);
            return;
        }
        const QString said = QString("%1 of 1000 results").arg(n);
        QVERIFY2(f.page->FailureText().contains(said), qPrintable(f.page->FailureText()));
        QVERIFY2(f.Log().contains(said), qPrintable(f.Log()));
        if (jeita) {
            QCOMPARE(f.page->StatRowMarker(), 0);
            return;
        }
        // Statistics below the rows taken, over all of them: Lv 101 .. 100 + n.
        QCOMPARE(f.page->StatRowMarker(), n + 1);
        QCOMPARE(PageFixture::Text(f.bright(), n + 1, 5), QString("lv-ave"));
        QCOMPARE(PageFixture::Text(f.bright(), n + 2, 5), QString::number(100 + (n + 1) / 2.0, 'f', 8));
        QCOMPARE(PageFixture::Text(f.bright(), n + 2, 8), QString("%1").arg(double(n - 1)));
    }

    // A run is carried by the worker's results, not by the Measure click:
    // a modal box opened meanwhile (another dialog's question) does not hold
    // it up, and the run can end, the port given back, under the box.
    void runGoesOnUnderAModalBox_data()
    {
        QTest::addColumn<bool>("endsUnderTheBox");
        QTest::newRow("rows keep coming") << false;
        QTest::newRow("the worker ends") << true;
    }

    void runGoesOnUnderAModalBox()
    {
        QFETCH(bool, endsUnderTheBox);
        f.SetCont(endsUnderTheBox ? "12" : "1000", "0", "10");
        int rowsAtOpen = -1;
        int rowsUnderBox = -1;
        bool endedUnderBox = false;
        bool portOpenUnderBox = false;
        int statisticsUnderBox = -1;
        ModalAnswerer::Run([&](QWidget* box) {
            rowsAtOpen = f.page->BrightRowCount();
            When(
                box,
                [&] {
                    return endsUnderTheBox ? !f.page->RunActive()
                                           : f.page->BrightRowCount() >= rowsAtOpen + 5;
                },
                [&, box] {
                    rowsUnderBox = f.page->BrightRowCount();
                    endedUnderBox = !f.page->RunActive();
                    portOpenUnderBox = f.SharedPort()->isOpen();
                    statisticsUnderBox = f.page->StatRowMarker();
                    static_cast<QDialog*>(box)->accept();
                });
            // Nothing moves under the box: it is closed, and the test fails.
            QTimer::singleShot(
                TintaroTest::Scaled(10000), box, [box] { static_cast<QDialog*>(box)->reject(); });
        });
        When(
            this, [this] { return f.page->BrightRowCount() >= 2; },
            [] {
                QMessageBox box(
                    QMessageBox::Question, "Tintaro", "Go on?", QMessageBox::Ok | QMessageBox::Cancel);
                box.exec();
            });
        f.ui().pbMeasure->click();
        QVERIFY(WaitFor([&] { return rowsUnderBox >= 0; }, 20000));
        QVERIFY(rowsAtOpen >= 2);
        if (endsUnderTheBox) {
            QVERIFY(endedUnderBox);
            QVERIFY(portOpenUnderBox);
            QCOMPARE(rowsUnderBox, 12);
            QCOMPARE(statisticsUnderBox, 13);
            ExpectIdleAfterRun("12");
        } else {
            QVERIFY(rowsUnderBox >= rowsAtOpen + 5);
            QVERIFY(f.page->ThreadedRunActive());
            f.ui().pbStop->click();
            QVERIFY(WaitFor([this] { return !f.page->RunActive(); }, 5000));
            ExpectIdleAfterRun("1000");
            QVERIFY(f.SharedPort()->isOpen());
        }
    }

    // The answer to a JEITA step sent before Stop, or before the page was
    // left, is a row and counts: the run ends once it is in, and leaving
    // says the count with it.
    void jeitaReplyAfterStopIsARow_data()
    {
        QTest::addColumn<bool>("leaving");
        QTest::newRow("Stop") << false;
        QTest::newRow("page left") << true;
    }

    void jeitaReplyAfterStopIsARow()
    {
        QFETCH(bool, leaving);
        f.ui().rb_MeasureJEITA->click();
        f.probe->Sim().ClearReceived();
        f.probe->Sim().SetDelayMs(400);
        f.SetCont("1000");
        int rowsAtStop = -1;
        int sentAtStop = -1;
        bool endedAtStop = true;
        When(
            f.page.get(),
            [this] {
                return f.page->FlickRowCount() >= 2 && f.Commands().count("JAD") > f.page->FlickRowCount();
            },
            [&] {
                rowsAtStop = f.page->FlickRowCount();
                sentAtStop = f.Commands().count("JAD");
                if (leaving)
                    f.page->SetPageActive(false);
                else
                    f.ui().pbStop->click();
                endedAtStop = !f.page->RunActive();
            });
        QVERIFY(f.RunToEnd());
        WaitMs(200);

        QCOMPARE(sentAtStop, rowsAtStop + 1);
        QVERIFY(!endedAtStop); // it waited for the answer
        ExpectIdleAfterRun("1000");
        QCOMPARE(f.Commands().count("JAD"), sentAtStop); // nothing went out after the stop
        const int rows = f.page->FlickRowCount();
        QCOMPARE(rows, sentAtStop);
        QCOMPARE(PageFixture::Label(f.flicker(), rows - 1), QString::number(rows));
        QCOMPARE(f.page->TrendKeys().size(), rows);
        if (leaving)
            QVERIFY2(f.page->FailureText().contains(QString("%1 of 1000 results").arg(rows)),
                qPrintable(f.page->FailureText()));
        else
            QCOMPARE(f.page->FailureText(), QString());
    }

    void silentCycleEndsTheRunShort()
    {
        // The third command goes unanswered: its cycle gives up after
        // 5000 ms and the run ends with what it got.
        f.probe->Sim().Edit([](ProbeModel& m) {
            m.SetHandler("MES", [](ProbeModel& m, const QList<QByteArray>&) -> QByteArray {
                const int call = m.values.value("calls").toInt() + 1;
                m.values["calls"] = QByteArray::number(call);
                return call == 3 ? QByteArray() : m.MeasureReply1();
            });
        });
        f.SetCont("5");
        QVERIFY(f.RunToEnd());

        ExpectIdleAfterRun("5");
        QCOMPARE(f.page->BrightRowCount(), 4);
        // The rows taken get their statistics; the page says how the run ended.
        QCOMPARE(f.page->StatRowMarker(), 5);
        QVERIFY(f.SharedPort()->isOpen());
        QVERIFY2(f.Log().contains("4 of 5"), qPrintable(f.Log()));
        QVERIFY2(f.page->FailureText().contains("4 of 5"), qPrintable(f.page->FailureText()));
    }

    void noCurrentValueWhileReadingsFail_data()
    {
        QTest::addColumn<QByteArray>("fault"); // the probe's answer to "MES": none, or this error
        QTest::newRow("silent probe") << QByteArray();
        QTest::newRow("error answer") << QByteArray("ER10");
    }

    // The probe stops giving readings during a threaded run: it goes silent,
    // or answers with an error. The current-value boxes show no value while
    // it lasts (the last reading stays in the table, not as the current
    // one). A silence is said on the page with its cause once a cycle has
    // gone without its reading, for as long as it lasts (said once, however
    // many cycles it takes). The run goes on: the next reading shows its
    // values, and takes the word of the silence back.
    void noCurrentValueWhileReadingsFail()
    {
        QFETCH(QByteArray, fault);
        const bool silent = fault.isEmpty();
        f.SetCont("1000", "0", "100");
        When(
            this, [this] { return f.page->BrightRowCount() >= 3; },
            [&] {
                if (silent)
                    f.probe->Sim().SetMute(true);
                else
                    f.probe->Sim().SetErrorFor("MES", fault);
            });
        f.ui().pbMeasure->click();
        QVERIFY(WaitFor([this] { return !f.page->FailureText().isEmpty(); }, 20000));
        const int rows = f.page->BrightRowCount();
        const QString said = silent
            ? QString("The probe stopped answering after %1 of 1000 results. The continuous measurement goes "
                      "on: click Stop to end it.")
                  .arg(rows)
            : QString("Measurement failed: ER10");
        QCOMPARE(f.page->FailureText(), said);
        const QList<QLineEdit*> boxes{f.ui().le_FlickerX, f.ui().le_FlickerY, f.ui().le_FlickerZ};
        for (QLineEdit* box : boxes)
            QCOMPARE(box->text(), QString("--"));
        // The last reading's row goes into the table with the page's next
        // batch of rows.
        QVERIFY2(WaitFor([&] { return PageFixture::Text(f.bright(), rows - 1, 3) == "0.3127"; }, 5000),
            qPrintable(PageFixture::Text(f.bright(), rows - 1, 3)));
        QVERIFY(f.page->ThreadedRunActive());

        if (silent) {
            // Another cycle without a reading: the line stays, said once.
            WaitMs(WorkerThread::ReplyTimeoutMs + 500);
            QCOMPARE(f.page->FailureText(), said);
            QCOMPARE(f.Log().count(said), 1);
            QCOMPARE(f.page->BrightRowCount(), rows);
            f.probe->Sim().SetMute(false);
        } else {
            f.probe->Sim().SetErrorFor("MES", QByteArray());
        }
        QVERIFY(WaitFor([&] { return f.page->BrightRowCount() > rows; }, 15000));
        if (silent)
            QCOMPARE(f.page->FailureText(), QString());
        const int newest = f.page->BrightRowCount() - 1;
        QVERIFY(WaitFor([&] { return f.bright()->item(newest, 3); }, 5000)); // the run's frame of rows
        QCOMPARE(f.ui().le_FlickerX->text(), PageFixture::Text(f.bright(), newest, 3));
        QCOMPARE(f.ui().le_FlickerY->text(), PageFixture::Text(f.bright(), newest, 4));
        QCOMPARE(f.ui().le_FlickerZ->text(), PageFixture::Text(f.bright(), newest, 5));
        QVERIFY(f.page->ThreadedRunActive());
        f.ui().pbStop->click();
        QVERIFY(WaitFor([this] { return !f.page->RunActive(); }, 15000));
        ExpectIdleAfterRun("1000");
    }

    void workerPortFailureEndsTheRun()
    {
        // The shared port is open under a name that no longer leads to the
        // probe: the worker cannot open it, nor can the stop reopen it.
        f.SharedPort()->setPortName(TestEnv::Current()->Path("gone"));
        f.SetCont("10");
        QVERIFY(f.RunToEnd());

        ExpectIdleAfterRun("10");
        QVERIFY(f.page->Worker()->PortOpenFailed());
        QCOMPARE(f.page->BrightRowCount(), 0);
        QVERIFY(!f.SharedPort()->isOpen());
        const QString log = f.Log();
        QVERIFY2(log.contains("open serial port failed"), qPrintable(log));
        QVERIFY2(log.contains("0 of 10"), qPrintable(log));
        QVERIFY2(log.contains("Serial port is not opened!"), qPrintable(log));
    }

    void unplugMidRunEndsTheRun()
    {
        f.SetCont("1000", "0", "20");
        When(
            this, [this] { return f.page->BrightRowCount() >= 3; }, [this] { f.probe->Sim().Unplug(); });
        QVERIFY(f.RunToEnd());

        ExpectIdleAfterRun("1000");
        QVERIFY(f.page->Worker()->PortLost());
        QVERIFY(!f.SharedPort()->isOpen()); // the device is gone
        QVERIFY(f.page->BrightRowCount() >= 3 && f.page->BrightRowCount() < 1000);
        QVERIFY2(f.Log().contains("serial port lost"), qPrintable(f.Log()));
    }

    void refusedStarts_data()
    {
        QTest::addColumn<QString>("count");
        QTest::addColumn<bool>("portOpen");
        QTest::addColumn<QString>("message");
        QTest::newRow("count 1") << "1" << true << "The number of cycles should be greater than 2!";
        QTest::newRow("count empty") << "" << true << "The number of cycles should be greater than 2!";
        QTest::newRow("port closed") << "5" << false << "";
    }

    void refusedStarts()
    {
        QFETCH(QString, count);
        QFETCH(bool, portOpen);
        QFETCH(QString, message);
        if (!portOpen)
            f.SharedPort()->close();
        f.SetCont(count);
        if (!message.isEmpty())
            ModalAnswerer::AcceptNext();
        f.ui().pbMeasure->click();
        if (!message.isEmpty())
            QCOMPARE(ModalAnswerer::LastTexts(), QStringList{message});
        else
            QVERIFY(f.Log().contains("Serial port is not opened!"));
        QVERIFY(f.ui().pbMeasure->isEnabled());
        QVERIFY(!f.ui().pbStop->isEnabled());
        QCOMPARE(f.page->remainingCount, 0);
        QVERIFY(!f.SyncMeasuring());
        QVERIFY(f.Commands().isEmpty());
    }

    void jeitaChain_data()
    {
        QTest::addColumn<QString>("intervalMs");
        QTest::newRow("back to back") << "0";
        QTest::newRow("with interval") << "150";
    }

    void jeitaChain()
    {
        QFETCH(QString, intervalMs);
        f.ui().rb_MeasureJEITA->click();
        QCOMPARE(f.page->measureMode, QString("8"));
        f.probe->Sim().ClearReceived();
        f.SetCont("4", "0", intervalMs);
        f.ui().pbMeasure->click(); // returns at once
        QVERIFY(f.ui().pbStop->isEnabled());
        QVERIFY(f.SharedPort()->isOpen());
        QVERIFY(!f.SyncMeasuring());
        QVERIFY(
            WaitFor([this] { return f.page->remainingCount == 0 && f.ui().pbMeasure->isEnabled(); }, 10000));
        ExpectIdleAfterRun("4");
        // (An "MDS,8" may go first: the page repeats its own mode switch once.)
        QCOMPARE(f.Commands().count("JAD"), 4);
        QCOMPARE(f.page->FlickRowCount(), 4);
        QCOMPARE(PageFixture::Label(f.flicker(), 3), QString("4"));
        QCOMPARE(f.page->TrendKeys(), (QVector<double>{1, 2, 3, 4}));
    }

    void jeitaChainEndsOnFailedReply()
    {
        f.ui().rb_MeasureJEITA->click();
        f.probe->Sim().ClearReceived();
        f.probe->Sim().Edit([](ProbeModel& m) {
            m.SetHandler("JAD", [](ProbeModel& m, const QList<QByteArray>&) -> QByteArray {
                return ++m.measureCount == 2 ? QByteArray("ER21") : QByteArray("OK00,JA:1;2;3");
            });
        });
        f.SetCont("10");
        f.ui().pbMeasure->click();
        QVERIFY(WaitFor([this] { return f.ui().pbMeasure->isEnabled(); }, 10000));
        WaitMs(200);
        QCOMPARE(f.Commands().count("JAD"), 2);
        ExpectIdleAfterRun("10");
        QCOMPARE(PageFixture::Text(f.flicker(), 1, 61), QString("21"));
        QVERIFY(f.Log().contains("Mes JTA flicker failed!"));
    }

    void stopDuringJeitaStartDelay()
    {
        f.ui().rb_MeasureJEITA->click();
        f.probe->Sim().ClearReceived();
        f.SetCont("5", "0", "0", "1");
        f.ui().pbMeasure->click();
        f.ui().pbStop->click();
        ExpectIdleAfterRun("5");
        WaitMs(1500); // past the start delay
        QCOMPARE(f.Commands().count("JAD"), 0);
        QCOMPARE(f.page->FlickRowCount(), 0);
    }

    // FMA runs: the threaded run sends "MES,1", the single measurement
    // "MES"; both record the probe's flicker value.
    void continuousFmaRecordsFlickerValues()
    {
        f.ui().rb_FMA->click();
        f.probe->Sim().Edit([](ProbeModel& m) { m.values["FMA"] = "4.56"; });
        f.ui().pbMeasure->click();
        QVERIFY(WaitFor([this] { return f.page->FlickRowCount() == 1; }, 5000));
        f.SetCont("5");
        QVERIFY(f.RunToEnd());
        ExpectIdleAfterRun("5");
        QCOMPARE(f.page->FlickRowCount(), 6);
        for (int row = 0; row < 6; ++row) {
            QCOMPARE(PageFixture::Text(f.flicker(), row, 0), QString("4.56"));
            QCOMPARE(PageFixture::Text(f.flicker(), row, 1), QString());
        }
        QCOMPARE(f.page->TrendSeries(1), QVector<double>(6, 4.56));
        QVERIFY(!f.Log().contains("Format error!"));
    }

    // A probe that answers a flicker measurement with a colour reply: no
    // row, "Format error!" in the log.
    void flickerReplyThatIsNoNumber_data()
    {
        QTest::addColumn<bool>("continuous");
        QTest::newRow("single") << false;
        QTest::newRow("threaded run") << true;
    }

    void flickerReplyThatIsNoNumber()
    {
        QFETCH(bool, continuous);
        f.ui().rb_FMA->click();
        f.probe->Sim().Edit([](ProbeModel& m) {
            m.SetHandler("MES", [](ProbeModel& m, const QList<QByteArray>&) { return m.MeasureReply1(); });
        });
        if (continuous)
            f.SetCont("3");
        QVERIFY(f.RunToEnd());
        if (continuous)
            ExpectIdleAfterRun("3");
        else
            QVERIFY(WaitFor([this] { return f.Log().contains("Format error!"); }, 5000));
        WaitMs(50);
        QCOMPARE(f.page->FlickRowCount(), 0);
        QCOMPARE(f.Log().count("Format error!"), continuous ? 3 : 1);
    }

    // However a JEITA chain ends (the port lost and back, a step that gets
    // no answer), the page is usable afterwards.
    void jeitaChainEnds_data()
    {
        QTest::addColumn<QString>("ending");
        QTest::newRow("reconnect") << "reconnect";
        QTest::newRow("time-out") << "time-out";
    }

    void jeitaChainEnds()
    {
        QFETCH(QString, ending);
        f.ui().rb_MeasureJEITA->click();
        f.SetCont("1000", "0", "100");
        f.ui().pbMeasure->click();
        QVERIFY(WaitFor([this] { return f.page->FlickRowCount() >= 2; }, 5000));
        if (ending == "reconnect") {
            f.SharedPort()->close();
            f.page->UpdateWidget();
            QVERIFY(f.SharedPort()->open(QIODevice::ReadWrite));
            f.page->UpdateWidget();
        } else {
            f.probe->Sim().SetMute(true);
        }
        QVERIFY(
            WaitFor([this] { return !f.ui().pbStop->isEnabled() && f.ui().pbMeasure->isEnabled(); }, 15000));
        f.probe->Sim().SetMute(false);
        QCOMPARE(f.page->remainingCount, 0);
        for (QWidget* w : QList<QWidget*>{f.ui().pbMeasure, f.ui().rb_Single, f.ui().groupBox_3,
                 f.ui().gb_Brightness_3, f.ui().pbSaveAs, f.ui().pb0Cal, f.ui().pbClearData})
            QVERIFY2(w->isEnabled(), qPrintable(w->objectName()));
        const int rows = f.page->FlickRowCount();
        WaitMs(400); // no step goes out any more
        QCOMPARE(f.page->FlickRowCount(), rows);

        // Results can be saved, and a new run starts.
        f.ui().rb_MeasureJEITA->setChecked(true);
        f.SetCont("2");
        f.ui().pbMeasure->click();
        QVERIFY(WaitFor(
            [&] { return f.page->FlickRowCount() == rows + 2 && !f.ui().pbStop->isEnabled(); }, 5000));
    }

    // Stop and closing end a run at once, whatever the interval or start
    // delay still has to run.
    void stopEndsLongWaitsAtOnce_data()
    {
        QTest::addColumn<QString>("seconds");
        QTest::addColumn<QString>("delay");
        QTest::addColumn<bool>("closing");
        QTest::newRow("Stop in a 30 s interval") << "30"
                                                 << "0" << false;
        QTest::newRow("Stop in a 30 s start delay") << "0"
                                                    << "30" << false;
        QTest::newRow("closing in a 30 s interval") << "30"
                                                    << "0" << true;
    }

    void stopEndsLongWaitsAtOnce()
    {
        QFETCH(QString, seconds);
        QFETCH(QString, delay);
        QFETCH(bool, closing);
        f.SetCont("10", seconds, "0", delay);
        QElapsedTimer sinceStart, sinceStop;
        sinceStart.start();
        When(
            this,
            [&] { return f.page->Worker() && f.page->Worker()->isRunning() && sinceStart.elapsed() > 300; },
            [&] {
                sinceStop.start();
                if (closing)
                    emit qApp->lastWindowClosed();
                else
                    f.ui().pbStop->click();
            });
        QVERIFY(f.RunToEnd());
        QVERIFY(sinceStop.isValid());
        // Long before the 30 s still to run.
        QVERIFY2(sinceStop.elapsed() < 3000, qPrintable(QString::number(sinceStop.elapsed())));
        ExpectIdleAfterRun("10");
        QVERIFY(f.page->Worker()->isFinished());
        QVERIFY(f.SharedPort()->isOpen());
        QCOMPARE(f.page->BrightRowCount(), 0);
        QCOMPARE(f.Commands().count("MES,1"), 0);
    }

    // The trend chart: a first point shows, a mode switch starts from
    // neutral ranges, a run stopped short shows every row it recorded.
    void trendChartShowsEveryRow()
    {
        f.probe->Sim().Edit([](ProbeModel& m) { m.SetxyLv(0.3, 0.3, 450); });
        f.ui().pbMeasure->click();
        QVERIFY(WaitFor([this] { return f.page->TrendPlot()->graph(0)->dataCount() == 1; }, 5000));
        QCustomPlot* plot = f.page->TrendPlot();
        QVERIFY(plot->graph(0)->scatterStyle().shape() != QCPScatterStyle::ssNone);
        QVERIFY(plot->xAxis->range().lower < 1 && plot->xAxis->range().upper > 1);
        QVERIFY(plot->yAxis->range().upper > 450);

        ModalAnswerer::AcceptNext(); // clear the results
        f.ui().rb_DominantWave->click();
        QVERIFY(f.ui().rb_DominantWave->isChecked());
        QCOMPARE(plot->yAxis->range(), QCPRange(0, 1));

        f.SetCont("1000");
        When(
            this, [this] { return f.page->BrightRowCount() >= 36 && f.page->BrightRowCount() % 10 != 0; },
            [this] { f.ui().pbStop->click(); });
        QVERIFY(f.RunToEnd());
        const int rows = f.page->BrightRowCount();
        QVERIFY(rows >= 36);
        for (int g = 0; g < plot->graphCount(); ++g)
            QCOMPARE(plot->graph(g)->dataCount(), rows);
        QCOMPARE(plot->xAxis->range().upper, double(rows));
    }

    // Results that queued up while the user-interface thread was busy go
    // into the table together, and leave it as results taken one at a time
    // do: rows, labels, statistics and the file.
    void batchedRowsMatchRowsOneByOne()
    {
        const int count = 40;
        f.VaryColour([](int n, double& x, double& y, double& lv) {
            x = 0.30 + 0.001 * (n % 7);
            y = 0.33 - 0.0005 * (n % 5);
            lv = 100 + 3 * (n % 11);
        });
        QSignalSpy labelled(f.bright()->model(), &QAbstractItemModel::headerDataChanged);
        // The user-interface thread busy for a while: the results handed
        // over meanwhile wait for it together.
        When(
            this, [this] { return f.page->BrightRowCount() >= 1; }, [] { QThread::msleep(300); });
        f.SetCont(QString::number(count));
        QVERIFY(f.RunToEnd());
        const RunResult batched = Snap(count, Blocks(labelled, count));

        // The same results handed to a fresh page one at a time, as the
        // reply handler hands them over.
        f.Stop();
        QVERIFY(f.Start());
        QSignalSpy single(f.bright()->model(), &QAbstractItemModel::headerDataChanged);
        f.ui().rb_Cont->setChecked(true);
        for (int row = 0; row < count; ++row) {
            const QStringList& c = batched.rows.at(row);
            f.page->remainingCount = count - row;
            f.page->RecvBrightResult(
                c[0], c[1], c[2], c[3], c[4], c[12], "", "", "", c[8], c[9], c[6], c[7], c[10], c[11]);
        }
        f.page->remainingCount = 0;
        const RunResult oneByOne = Snap(count, Blocks(single, count));

        QCOMPARE(oneByOne.blocks, count);
        QVERIFY2(batched.blocks < count / 2, qPrintable(QString::number(batched.blocks)));
        QCOMPARE(batched.rowCount, count + 4);
        QCOMPARE(batched.rowCount, oneByOne.rowCount);
        QCOMPARE(batched.labels, oneByOne.labels);
        QCOMPARE(batched.labels.mid(count - 2, 6), (QStringList{"39", "40", "", "", "", ""}));
        QCOMPARE(batched.rows, oneByOne.rows);
        // The statistics below them cover all 40 rows.
        QVector<double> x, y, lv;
        for (int row = 0; row < count; ++row) {
            x << batched.rows.at(row).at(3).toDouble();
            y << batched.rows.at(row).at(4).toDouble();
            lv << batched.rows.at(row).at(5).toDouble();
        }
        QCOMPARE(batched.rows.at(count + 2).mid(0, 13), MeasureStatistics::Values(x, y, lv));
        QCOMPARE(batched.csv, oneByOne.csv);
        QCOMPARE(batched.csv.size(), count + 2); // header, the rows, nothing after the last line feed
    }

    // The newest rows, and the statistics that close the run, stay on
    // screen during and after a run on the page at the main window's size.
    void runKeepsTheNewestRowsInView_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("runs");
        QTest::newRow("one run of 100") << 100 << 1;
        QTest::newRow("two runs of 25") << 25 << 2;
        QTest::newRow("one run of 21") << 21 << 1;
    }

    void runKeepsTheNewestRowsInView()
    {
        QFETCH(int, count);
        QFETCH(int, runs);
        f.page->resize(1218, 680);
        f.page->show();
        QVERIFY(QTest::qWaitForWindowExposed(f.page.get()));
        QTableWidget* table = f.bright();
        auto inView = [table](int row) {
            const QTableWidgetItem* item = table->item(row, 6);
            return item && table->viewport()->rect().contains(table->visualItemRect(item).center());
        };
        f.probe->Sim().SetDelayMs(TintaroTest::Unscaled(5)); // real time, as the worker's
        QStringList missed;
        When(
            f.page.get(), // goes with this row's page
            [this, table] {
                // Grown past its first 20 rows while the run goes on.
                return f.page->ThreadedRunActive() && !PageFixture::Label(table, 21).isEmpty();
            },
            [&] {
                WaitMs(1); // the view follows once the event loop runs
                int newest = table->rowCount() - 1; // the newest row the table took
                while (newest > 0 && PageFixture::Label(table, newest).isEmpty())
                    --newest;
                if (!inView(newest))
                    missed << QString("row %1 during the run").arg(newest + 1);
            });
        for (int run = 1; run <= runs; ++run) {
            f.SetCont(QString::number(count));
            QVERIFY(f.RunToEnd());
            WaitMs(20);
            const int rows = run * count;
            QCOMPARE(f.page->BrightRowCount(), rows);
            if (!inView(rows - 1))
                missed << QString("row %1 after run %2").arg(rows).arg(run);
            for (int stat = rows; stat < rows + 3; ++stat) {
                if (!inView(stat))
                    missed << QString("statistics row %1 after run %2").arg(stat + 1).arg(run);
            }
        }
        QVERIFY2(missed.isEmpty(), qPrintable(missed.join("; ")));
    }

    // Rows handled in one go (a run's results that queued up) bring the
    // table to the newest row once, not once per row.
    void newestRowFollowedOncePerBatch()
    {
        f.page->show();
        f.page->resize(1200, 800);
        QTableWidget* table = f.bright();
        QVERIFY(QTest::qWaitForWindowExposed(f.page.get()));
        QSignalSpy moves(table->verticalScrollBar(), &QScrollBar::valueChanged);
        for (int n = 1; n <= 200; ++n)
            f.page->RecvBrightResult("95", "100", "108", "0.31", "0.33", "10", "", "", "", "6504", "0.0032",
                "0.1978", "0.4683", "585.47", "7.5");
        QCOMPARE(moves.count(), 0); // nothing until the event loop runs
        WaitMs(50);
        QVERIFY2(moves.count() <= 2, qPrintable(QString::number(moves.count())));
        const QRect last = table->visualItemRect(table->item(199, 6));
        QVERIFY(table->viewport()->rect().contains(last.center()));
    }
};

TINTARO_TEST_MAIN(tst_PageRuns)
#include "tst_PageRuns.moc"
