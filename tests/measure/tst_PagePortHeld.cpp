// Measure while another page holds the instrument port: a single
// measurement or a run waits for the other page's exchange and is refused
// on a port reserved or being written; what comes in while a start waits
// for its turn (a second click, Stop, a tab switch) starts nothing more; a
// JEITA step that waits for its turn is dropped when its chain is stopped.

#include "PageFixture.h"

#include "OtherReader.h"
#include "PageBusy.h"
#include "PortKeeper.h"

namespace
{
// What a Measure click that can add no measurement says.
const QString kUnderWay = "A measurement is already under way: this click adds none.";
} // namespace

class tst_PagePortHeld : public QObject
{
    Q_OBJECT

private:
    PageFixture f;

    void ExpectIdleAfterRun(const QString& count) { f.ExpectIdleAfterRun(count); }

private slots:
    void initTestCase() { QVERIFY(DailyLogFile::GetInstance()->Open()); }
    void init() { QVERIFY(f.Start()); }
    void cleanup()
    {
        f.Stop();
        QCOMPARE(ModalAnswerer::UnexpectedCount(), 0);
    }

    // Measure while someone else has the port. Another page's exchange is
    // waited for, then the page measures. A port reserved for an upgrade,
    // or another page writing into the probe's memory, is not taken: a
    // single request is not sent, a run does not close the port, and the
    // page says why.
    void measureWhileSomeoneElseHoldsThePort_data()
    {
        QTest::addColumn<bool>("continuous");
        QTest::addColumn<QString>("holder");
        for (bool continuous : {false, true}) {
            for (QString holder : {"exchange", "reservation", "write"}) {
                QTest::addRow("%s, %s", continuous ? "run" : "single", qPrintable(holder))
                    << continuous << holder;
            }
        }
    }

    void measureWhileSomeoneElseHoldsThePort()
    {
        QFETCH(bool, continuous);
        QFETCH(QString, holder);
        OtherReader other;
        qxPublicConfig writer(nullptr); // another page, in a write sequence
        if (holder == "reservation") {
            QVERIFY(other.Reserve());
        } else if (holder == "write") {
            writer.Busy().Enter(PageBusy::Write);
        } else {
            f.probe->Sim().SetDelayMs(300);
            other.SendAsync("TYP\r", 5000);
        }
        if (continuous)
            f.SetCont("3");
        QVERIFY(f.RunToEnd());
        const bool refused = holder != "exchange";
        const int expectedRows = refused ? 0 : continuous ? 3 : 1;
        QVERIFY(WaitFor([&] { return f.page->BrightRowCount() == expectedRows; }, 10000));
        QVERIFY(f.SharedPort()->isOpen());
        if (refused) {
            const PortKeeper::Hold hold = holder == "write" ? PortKeeper::Write : PortKeeper::Reservation;
            QCOMPARE(f.page->FailureText(), PortKeeper::Reason(hold));
            QVERIFY(!f.page->FailureText().isEmpty());
            QVERIFY(f.Commands().isEmpty());
            QVERIFY(holder != "reservation" || OtherReader::PortReserved());
        } else {
            QCOMPARE(other.Ended(), 1);
            QCOMPARE(f.Commands().value(0), QString("TYP"));
            QCOMPARE(f.Commands().count("MES,1"), expectedRows);
            QCOMPARE(f.page->FailureText(), QString());
        }
        QVERIFY(!f.SyncMeasuring());
        QVERIFY(f.ui().pbMeasure->isEnabled());
        QVERIFY(!f.ui().pbStop->isEnabled());
        QCOMPARE(f.page->remainingCount, 0);
        if (holder == "reservation")
            other.Release();
        if (holder == "write")
            writer.Busy().Leave(PageBusy::Write);
    }

    // A continuous start waits for another page's exchange. What comes in
    // during that wait starts no second run: a double click (on the button,
    // off from the start on, and past it on the page's own handler) leaves
    // one run with all its results, and the page says why it added none;
    // Stop gives the start up; the tab
    // switched starts nothing on the hidden page and says so there.
    void duringTheStartsWait_data()
    {
        QTest::addColumn<QString>("during");
        QTest::newRow("double click") << "double click";
        QTest::newRow("Stop") << "Stop";
        QTest::newRow("tab switched") << "tab switched";
    }

    void duringTheStartsWait()
    {
        QFETCH(QString, during);
        OtherReader other;
        f.probe->Sim().SetDelayMs(400);
        // The other page's TYP is answered after 1.5 s: well after the look
        // below, well within the start's wait for its turn.
        f.probe->Sim().Edit([](ProbeModel& m) { m.replyDelayMs = 1100; });
        other.SendAsync("TYP\r", 5000);
        f.SetCont("20");
        bool clicked = false;
        bool measureOff = false;
        bool stopOn = false;
        When(
            f.page.get(), [&] { return clicked && other.Ended() == 0; },
            [&] {
                measureOff = !f.ui().pbMeasure->isEnabled() && !f.ui().groupBox_3->isEnabled();
                stopOn = f.ui().pbStop->isEnabled();
                if (during == "double click") {
                    QTest::mouseDClick(f.ui().pbMeasure, Qt::LeftButton);
                    f.page->on_pbMeasure_clicked();
                } else if (during == "Stop") {
                    f.ui().pbStop->click();
                } else {
                    f.page->SetPageActive(false);
                }
            });
        clicked = true;
        QTest::mouseClick(f.ui().pbMeasure, Qt::LeftButton);
        QVERIFY(WaitFor([&] { return !f.page->RunActive() && other.Ended() == 1; }, 30000));

        QCOMPARE(f.Commands().value(0), QString("TYP"));
        if (during == "double click") {
            QVERIFY2(!f.Log().contains("open serial port failed"), qPrintable(f.Log()));
            QCOMPARE(f.page->FailureText(), kUnderWay);
            QCOMPARE(f.page->BrightRowCount(), 20);
            QCOMPARE(f.Commands().count("MES,1"), 20);
            QCOMPARE(f.page->StatRowMarker(), 21);
        } else {
            WaitMs(200);
            QVERIFY(!f.page->Worker());
            QCOMPARE(f.Commands().count("MES,1"), 0);
            QCOMPARE(f.page->BrightRowCount(), 0);
            if (during == "Stop")
                QCOMPARE(f.page->FailureText(), QString());
            else
                QVERIFY2(
                    f.page->FailureText().contains("0 of 20 results"), qPrintable(f.page->FailureText()));
        }
        ExpectIdleAfterRun("20");
        QVERIFY(f.SharedPort()->isOpen());
        // The start's controls were off (Stop on) from before its wait.
        QVERIFY(measureOff);
        QVERIFY(stopOn);
    }

    // A second click while the page's single measurement waits for another
    // page's exchange adds nothing, and says so. An exchange that goes
    // unanswered is waited for as long as its time-out and the drain of its
    // reply may take, and then the page measures.
    void secondClickDuringASingleMeasurement_data()
    {
        QTest::addColumn<QString>("during");
        QTest::newRow("another page's exchange awaited") << "exchange awaited";
        QTest::newRow("another page's exchange unanswered") << "port kept";
    }

    void secondClickDuringASingleMeasurement()
    {
        QFETCH(QString, during);
        OtherReader other;
        f.probe->Sim().SetDelayMs(400);
        if (during == "port kept") {
            f.probe->Sim().Edit([](ProbeModel& m) {
                m.SetHandler("TYP", [](ProbeModel&, const QList<QByteArray>&) { return QByteArray(); });
            });
            other.SendAsync("TYP\r", 6000); // outlasts the page's wait for its turn
        } else {
            // Answered after 1.5 s: well after the second click.
            f.probe->Sim().Edit([](ProbeModel& m) { m.replyDelayMs = 1100; });
            other.SendAsync("TYP\r", 5000);
        }
        int secondClicks = 0;
        bool clicked = false;
        When(
            f.page.get(), [&] { return clicked && other.Ended() == 0; },
            [&] {
                ++secondClicks;
                QTest::mouseClick(f.ui().pbMeasure, Qt::LeftButton);
            });
        clicked = true;
        QTest::mouseClick(f.ui().pbMeasure, Qt::LeftButton);
        QCOMPARE(secondClicks, 1);
        if (during == "port kept")
            QCOMPARE(other.Ended(), 1);
        QVERIFY(WaitFor([this] { return f.page->BrightRowCount() == 1; }, 5000));
        WaitMs(300); // a second request would have been answered
        QCOMPARE(f.page->BrightRowCount(), 1);
        QCOMPARE(f.Commands().count("MES,1"), 1);
        QCOMPARE(f.page->FailureText(), kUnderWay);
        QVERIFY2(!f.Log().contains("busy"), qPrintable(f.Log()));
    }

    // A JEITA step waits for its turn (another page's exchange holds the
    // port); meanwhile the chain is stopped and a new one started. The old
    // step is dropped: the new chain sends exactly its own steps, at its
    // own pace, and records exactly its own rows.
    void stopAndNewChainDuringAStepsWait_data()
    {
        QTest::addColumn<QString>("delay"); // of the new chain: seconds
        QTest::addColumn<QString>("interval"); // of the new chain: ms
        QTest::newRow("with a start delay") << "1"
                                            << "0";
        QTest::newRow("with an interval") << "0"
                                          << "600";
    }

    void stopAndNewChainDuringAStepsWait()
    {
        QFETCH(QString, delay);
        QFETCH(QString, interval);
        f.ui().rb_MeasureJEITA->click();
        // Another page's exchange that the probe answers when the test says.
        f.probe->Sim().Edit([](ProbeModel& m) {
            m.SetHandler("HLD", [](ProbeModel&, const QList<QByteArray>&) { return QByteArray(); });
        });
        OtherReader other;
        f.SetCont("1000", "1", "0");
        bool holding = false;
        bool restarted = false;
        bool released = false;
        int rowsAtStop = -1;
        int sentAtStop = -1;
        auto nestedLoops = [] { return QThread::currentThread()->loopLevel(); };
        // The first answer in, the next step waits its interval (1 s): the
        // other page takes the port, and the step, once due, waits for its
        // turn.
        When(
            f.page.get(), [this] { return f.page->FlickRowCount() >= 1; },
            [&] {
                other.SendAsync("HLD\r", 10000);
                holding = other.PortBusy();
            });
        // Inside the step's wait: Stop, and a new chain with its own
        // settings, whose start waits for the other page's exchange too.
        When(
            f.page.get(), [&] { return holding && nestedLoops() > 0; },
            [&] {
                rowsAtStop = f.page->FlickRowCount();
                sentAtStop = f.Commands().count("JAD");
                f.ui().pbStop->click();
                f.SetCont("3", "0", interval, delay);
                restarted = true;
                f.ui().pbMeasure->click();
            });
        // Inside the new start's wait: the other page's exchange ends.
        When(
            f.page.get(), [&] { return restarted && !released; },
            [&] {
                released = true;
                f.probe->Sim().SendRaw("OK00\r");
            });
        f.ui().pbMeasure->click();
        QVERIFY(WaitFor([&] { return restarted && nestedLoops() == 0; }, 10000));
        QVERIFY(holding);
        QVERIFY(released);
        QCOMPARE(other.Ended(), 1);
        QCOMPARE(sentAtStop, rowsAtStop); // the waiting step had not gone out
        // Well inside the new chain's delay or first interval, nothing has
        // gone out: the old step is not sent in its place.
        WaitMs(200);
        QCOMPARE(f.Commands().count("JAD"), sentAtStop);
        QVERIFY(f.page->RunActive());
        QVERIFY(WaitFor([&] { return !f.page->RunActive(); }, 10000));
        WaitMs(200); // a step beside the chain's own would have been answered

        QCOMPARE(f.Commands().count("JAD"), sentAtStop + 3);
        QCOMPARE(f.page->FlickRowCount(), rowsAtStop + 3);
        QCOMPARE(f.page->TrendKeys().size(), rowsAtStop + 3);
        QCOMPARE(f.page->FailureText(), QString());
        ExpectIdleAfterRun("3");
        QVERIFY(f.SharedPort()->isOpen());
    }
};

TINTARO_TEST_MAIN(tst_PagePortHeld)
#include "tst_PagePortHeld.moc"
