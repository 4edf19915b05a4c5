// The measurement page runs the reads another window's channel notice, or
// its write into the channel shown, asks for by itself, once the port is
// free: they are the weakest user of the port. What the user does inside
// their wait for a probe gone mute (or a slow one) is not kept waiting for
// them: Close Port in the port panel closes at once, without a box and
// without calling it a lost port; Measure measures as soon as the port lets
// it; leaving the page ends the reads. They are owed again afterwards, and
// the page ends up showing the channel the other window left the probe on,
// with its name.

#include "PageFixture.h"

#include "ClosePortClick.h"
#include "link/ChannelRecord.h"
#include "link/qxSerialPortSetting.h"

#include <QElapsedTimer>

class tst_PageNoticeGivesWay : public QObject, public PageFixture
{
    Q_OBJECT

    bool ShowsTheChannel()
    {
        return page->TakenUp() && ui().cb_memorychannnel->currentText() == "MCH07"
            && ui().le_memoryname->text() == "Panel C";
    }

private slots:
    void initTestCase() { QVERIFY(DailyLogFile::GetInstance()->Open()); }
    void init()
    {
        QVERIFY(Build(0, true));
        page->UpdateWidget();
        QVERIFY(WaitFor([this] { return page->TakenUp() && ui().pbMeasure->isEnabled(); }, 5000));
        QVERIFY(ui().cb_memorychannnel->currentText() != "MCH07");
    }
    void cleanup()
    {
        qxPublicConfig::SetTransportTap(nullptr);
        Stop();
        QCOMPARE(ModalAnswerer::UnexpectedCount(), 0);
        ModalAnswerer::Clear();
    }

    void clickInsideTheNoticeReads_data();
    void clickInsideTheNoticeReads();
};

void tst_PageNoticeGivesWay::clickInsideTheNoticeReads_data()
{
    QTest::addColumn<QString>("click"); // "close port", "measure", "leave"
    QTest::addColumn<bool>("slow"); // the probe answers in 1.5 s, else it has gone mute
    // The other window wrote the channel the page shows (MCH07, with an
    // older name) rather than moved the probe to it.
    QTest::addColumn<bool>("written");
    // Close Port fails when the close waits for the reads (their 5-s
    // time-out); the page left when the reads go on, or begin again, while
    // it is not shown; the slow probe's Measure when the reads left go
    // first. The mute probe's Measure goes out no sooner either way (the
    // read's reply is drained first): it holds what follows.
    QTest::newRow("Close Port") << "close port" << false << false;
    QTest::newRow("Measure") << "measure" << false << false;
    QTest::newRow("page left") << "leave" << false << false;
    QTest::newRow("slow probe, Measure") << "measure" << true << false;
    QTest::newRow("channel written, Measure") << "measure" << false << true;
    QTest::newRow("channel written, page left") << "leave" << false << true;
}

// Another window puts the probe on MCH07 ("Panel C") and says so, or writes
// the name "Panel C" into MCH07 that the page shows, while the page's
// reading awaits its reply: the reads owed follow the reading, in the
// background. The probe goes mute (or slow) at their first command (the
// channel number), and 300 ms into that wait the user acts:
// - Close Port: the port closes within half a second (not after the read's
//   5-s time-out), no box shows, nothing says the port was lost; the port
//   opened again, the page shows MCH07 and its name.
// - Measure: the reading goes out as soon as the port lets it (the read's
//   command answered, or its time-out and the drain of its reply over), not
//   after the reads left (a slow probe: three more of its 1.5-s answers);
//   the reads follow it.
// - page left: the reads end within half a second and nothing goes to the
//   probe while the page is not shown; shown again, the page reads.
void tst_PageNoticeGivesWay::clickInsideTheNoticeReads()
{
    QFETCH(QString, click);
    QFETCH(bool, slow);
    QFETCH(bool, written);
    if (written) {
        probe->Sim().Edit([](ProbeModel& m) {
            m.memoryChannel = 7;
            m.channels[7].name = "Panel B";
        });
        ui().pbreadmemorych->click();
        QCOMPARE(ui().le_memoryname->text(), QString("Panel B"));
    }
    qxSerialPortSetting panel;
    ClosePortClick::Answer closePort;
    QElapsedTimer clock;
    bool clicked = false;
    bool armed = true;
    qint64 measureSentMs = -1;
    QObject scope; // the timer and the checks end with the test
    qxPublicConfig::SetTransportTap([&](const ProbeTransportCall& call) {
        if (clicked && measureSentMs < 0 && call.command == "MES,1\r")
            measureSentMs = clock.elapsed();
        if (!armed || call.command != "STR,3\r")
            return;
        armed = false;
        if (slow) {
            probe->Sim().SetDelayMs(1500);
        } else {
            probe->Sim().SetMute(true);
            probe->Sim().SetDelayMs(0);
        }
        QTimer::singleShot(TintaroTest::Scaled(300), &scope, [&] {
            clicked = true;
            clock.start();
            if (click == "close port") {
                closePort = ClosePortClick::On(&panel);
                return;
            }
            if (click == "measure") {
                // From the click on the probe answers again (a mute one
                // answers the next command; the read's is drained).
                probe->Sim().SetMute(false);
                ui().pbMeasure->click();
            } else {
                page->SetPageActive(false);
            }
        });
    });

    // A reading whose reply takes half a second; the notice comes meanwhile.
    probe->Sim().SetDelayMs(500);
    ui().pbMeasure->click();
    probe->Sim().Edit([](ProbeModel& m) {
        m.memoryChannel = 7;
        m.channels[7].name = "Panel C";
    });
    qxPublicConfig other(nullptr);
    if (written)
        ChannelRecord::Instance()->Written(7, ChannelRecord::Write::Whole, nullptr, &other);
    else
        hub->Slot_UpdateMCH();
    QVERIFY(WaitFor([&] { return clicked; }, 10000));
    QCOMPARE(page->BrightRowCount(), 1); // the reading came first
    // Half a second at the probe's time, plus what a busy machine adds to
    // the page's own work and timers (which the time scale does not
    // shrink): still well short of what the faults cost (the read's 5-s
    // time-out before the close, three more of the slow probe's 1.5-s
    // answers before the reading).
    const int bound = TintaroTest::Scaled(500) + 200;
    if (click == "close port") {
        QVERIFY2(closePort.ms >= 0 && closePort.ms < bound, qPrintable(QString::number(closePort.ms)));
        QCOMPARE(closePort.said, QStringList());
        QVERIFY(!SharedPort()->isOpen());
        page->UpdateWidget();
        WaitMs(TintaroTest::Scaled(500));
        QCOMPARE(ModalAnswerer::AllTexts(), QList<QStringList>());
        for (const QString& said : {page->FailureText(), Log()})
            QVERIFY2(!said.contains("lost", Qt::CaseInsensitive), qPrintable(said));
        probe->Sim().SetMute(false);
        QVERIFY(probe->OpenSharedPort());
        page->UpdateWidget();
    } else if (click == "measure") {
        QVERIFY(WaitFor([&] { return measureSentMs >= 0; }, 20000));
        // When the port lets the reading go, from the click: the slow probe's
        // answer to the read's command, or the mute probe's time-out and the
        // drain after it.
        const int portFree = slow ? TintaroTest::Scaled(1500 - 300)
                                  : TintaroTest::Scaled(5000 - 300) + TintaroTest::Scaled(2000);
        QVERIFY2(measureSentMs < portFree + bound, qPrintable(QString::number(measureSentMs)));
        QVERIFY(WaitFor([this] { return page->BrightRowCount() == 2; }, 20000));
        probe->Sim().SetDelayMs(0);
    } else {
        // The reads end at once: a Measure clicked then goes out as soon
        // as the mute read's reply has been drained, and nothing else goes
        // to the probe while the page is not shown.
        const QStringList sentAtLeaving = Commands();
        WaitMs(TintaroTest::Scaled(5000) + TintaroTest::Scaled(2000) + 300);
        QCOMPARE(Commands(), sentAtLeaving);
        QVERIFY(!page->TakenUp()); // the reads are owed
        probe->Sim().SetMute(false);
        page->SetPageActive(true);
        page->UpdateWidget();
    }
    QVERIFY2(WaitFor([this] { return ShowsTheChannel() && page->FailureText().isEmpty(); }, 20000),
        qPrintable(ui().cb_memorychannnel->currentText() + " " + ui().le_memoryname->text() + " | "
            + page->FailureText()));
    QCOMPARE(ModalAnswerer::AllTexts(), QList<QStringList>());
    for (const QString& said : {page->FailureText(), Log()})
        QVERIFY2(!said.contains("lost", Qt::CaseInsensitive), qPrintable(said));
}

TINTARO_TEST_MAIN(tst_PageNoticeGivesWay)
#include "tst_PageNoticeGivesWay.moc"
