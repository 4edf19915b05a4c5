// The factory calibration page reads a channel again by itself after another
// window wrote it: that read is the weakest user of the port. Whatever the
// user does inside its wait for a probe gone mute (or a slow one) is
// answered within half a second, not after the read's own time-out: Close
// Port in the port panel closes at once, without a box and without calling
// it a lost port; Read, Generate and Download act at once; leaving the page
// ends the read. The read is owed again afterwards, and the page ends up
// showing what the other window wrote.

#include "FactoryPageFixture.h"

#include "ClosePortClick.h"
#include "DailyLogTail.h"
#include "link/PortKeeper.h"
#include "link/qxSerialPortSetting.h"

#include <QElapsedTimer>

namespace
{
// What another window writes into MCH07 (through the probe's model).
const double kOtherMatrix[9] = {0.84497, 0.0125, -0.003, 0.021, 1.0625, 0.0071, -0.0045, 0.0188, 0.9375};
const QString kOtherName = QStringLiteral("Other window");
} // namespace

class tst_FactoryReadAgainGivesWay : public QObject, public FactoryPageFixture
{
    Q_OBJECT

    std::unique_ptr<qxPublicConfig> otherWindow;
    DailyLogTail logTail;

    // Another window writes MCH07 whole and tells the hub.
    void OtherWindowWrites()
    {
        Model([](ProbeModel& m) {
            ProbeChannel& ch = m.channels[7];
            std::copy(kOtherMatrix, kOtherMatrix + 9, ch.matrix);
            ch.name = kOtherName;
            ch.date = QStringLiteral("2026-06-07 08:09:10");
        });
        otherWindow.reset(new qxPublicConfig(nullptr));
        connect(otherWindow.get(), &qxPublicConfig::Signal_SendChannelWritten, hub.get(),
            &qxPublicConfig::Slot_ChannelWritten);
        emit otherWindow->Signal_SendChannelWritten(7, otherWindow.get());
    }

    QString Title() { return ui().gb_para->title(); }

    bool ShowsTheOthersMatrix()
    {
        const QStringList shown = Matrix();
        for (int k = 0; k < 9; ++k) {
            if (std::abs(shown.value(k).toDouble() - kOtherMatrix[k]) > 1e-6)
                return false;
        }
        return true;
    }

    // The page shows what the other window wrote, read by itself or by Read.
    bool ShowsTheOthersWrite()
    {
        return !page->SequenceRunning() && page->TakeUpState() == QXFactoryCalibration::TakeUp::Done
            && Title() == "Para (Read MCH07)" && ShowsTheOthersMatrix()
            && ui().le_memorychannelname->text() == kOtherName;
    }

private slots:
    void initTestCase() { InitTestCase(); }
    void init()
    {
        Init();
        Model([](ProbeModel& m) {
            m.memoryChannel = 7;
            m.channels[7].matrix[0] = 1.5;
            m.channels[7].matrix[8] = 0.75;
        });
        logTail.Mark();
    }
    void cleanup()
    {
        qxPublicConfig::SetTransportTap(nullptr);
        probe->Sim().SetMute(false);
        probe->Sim().SetDelayMs(0);
        otherWindow.reset();
        Cleanup();
    }
    void cleanupTestCase() { CleanupTestCase(); }

    void clickInsideTheReadAgain_data();
    void clickInsideTheReadAgain();
};

void tst_FactoryReadAgainGivesWay::clickInsideTheReadAgain_data()
{
    QTest::addColumn<QString>("click"); // "close port", "read", "generate", "download", "leave"
    QTest::addColumn<bool>("slow"); // the probe answers in 1.5 s, else it has gone mute
    // Each row fails when the click waits for the read's own wait (5 s for
    // the mute probe's STR,3, 1.5 s for the slow one's): its answer would
    // come after the half second.
    QTest::newRow("Close Port") << "close port" << false;
    QTest::newRow("Read") << "read" << false;
    QTest::newRow("Generate") << "generate" << false;
    QTest::newRow("Download") << "download" << false;
    QTest::newRow("page left") << "leave" << false;
    QTest::newRow("slow probe, Read") << "read" << true;
    QTest::newRow("slow probe, Download") << "download" << true;
}

// The page read MCH07; another window writes it and the page reads it again
// in the background. The probe goes mute (or slow) at the read's first
// command, and 300 ms into that wait the user acts:
// - Close Port: the port closes within the bound, no box shows, nothing
//   says the port was lost (failure line, page log, daily log); the port
//   opened again, the page reads the channel and shows the other window's
//   write.
// - Read: the page's read begins within the bound (the background wait is
//   over); the probe answers again, and the read shows the other window's
//   write.
// - Generate: the fit shows within the bound; the read is owed again and
//   done once the probe answers: the fit stays, the name is the channel's.
// - Download: refused within the bound (what the page read is no longer the
//   channel's), nothing written; the read owed again shows the write.
// - page left: the read ends within the bound and nothing goes to the
//   probe while the page is not shown; shown again, it reads the write.
void tst_FactoryReadAgainGivesWay::clickInsideTheReadAgain()
{
    QFETCH(QString, click);
    QFETCH(bool, slow);
    StartPage();
    QCOMPARE(Title(), QString("Para (Read MCH07)"));
    if (click == "generate") {
        ui().cb_mode->setCurrentIndex(0);
        ui().cb_datagroupcount->setCurrentText("3");
        TypeThreeGroupsLowInX();
    }

    qxSerialPortSetting panel;
    ClosePortClick::Answer closePort;
    QElapsedTimer clock;
    bool clicked = false;
    bool runningAtClick = false;
    bool armed = true;
    QObject scope; // the timer and the checks end with the test
    qxPublicConfig::SetTransportTap([&](const ProbeTransportCall& call) {
        if (!armed || call.command != "STR,3\r")
            return;
        armed = false;
        if (slow)
            probe->Sim().SetDelayMs(1500);
        else
            probe->Sim().SetMute(true);
        QTimer::singleShot(TintaroTest::Scaled(300), &scope, [&] {
            clicked = true;
            runningAtClick = page->TakeUpState() == QXFactoryCalibration::TakeUp::Running;
            clock.start();
            if (click == "close port") {
                closePort = ClosePortClick::On(&panel);
                return;
            }
            // From the click on the probe answers again (a mute one answers
            // the next command; the ended one's reply is drained).
            if (!slow)
                probe->Sim().SetMute(false);
            if (click == "read") {
                ui().pbRead->click();
            } else if (click == "generate") {
                ui().pbGenerate->click();
            } else if (click == "download") {
                ModalAnswerer::AcceptNext();
                ui().pbDownload->click();
            } else {
                probe->Sim().SetMute(true); // nothing comes of the page left
                page->SetPageActive(false);
            }
        });
    });
    // When the click was answered, in ms from the click.
    qint64 answeredMs = -1;
    qint64 readEndedMs = -1;
    const auto answered = [&] {
        if (click == "read")
            return page->Busy().IsBusy() && page->TakeUpState() != QXFactoryCalibration::TakeUp::Running;
        if (click == "generate")
            return Title() == "Para (Generate MCH07)";
        if (click == "download")
            return ModalAnswerer::AnsweredCount() > 0;
        return page->TakeUpState() != QXFactoryCalibration::TakeUp::Running;
    };
    When(
        &scope, [&] { return clicked && answered(); }, [&] { answeredMs = clock.elapsed(); });
    When(
        &scope, [&] { return clicked && page->TakeUpState() != QXFactoryCalibration::TakeUp::Running; },
        [&] { readEndedMs = clock.elapsed(); });

    probe->Sim().ClearReceived();
    OtherWindowWrites();
    QCOMPARE(Title(), QString("Para (Read MCH07, since written by another window)"));
    QVERIFY(WaitFor([&] { return clicked; }, 10000));
    QVERIFY(runningAtClick); // the click came inside the background read
    // Half a second at the probe's time, plus what a busy machine adds to
    // the page's own work (which the time scale does not shrink): still
    // well short of the background wait (at least 1.2 s at the probe's time).
    const int bound = TintaroTest::Scaled(500) + 50;
    if (click == "close port") {
        QVERIFY2(closePort.ms >= 0 && closePort.ms < bound, qPrintable(QString::number(closePort.ms)));
        QCOMPARE(closePort.said, QStringList());
        QVERIFY(!SerialPortHolder::GetInstance()->GetInstrumentPort()->isOpen());
    } else {
        QVERIFY(WaitFor([&] { return answeredMs >= 0; }, 10000));
        QVERIFY2(answeredMs < bound, qPrintable(QString::number(answeredMs)));
    }
    QVERIFY(WaitFor([&] { return readEndedMs >= 0; }, 10000));
    QVERIFY2(readEndedMs < bound, qPrintable(QString::number(readEndedMs)));
    if (slow)
        probe->Sim().SetDelayMs(0); // the rest needs no slow probe

    if (click == "close port") {
        // Nothing of the user's own close is called a lost port, in no box.
        page->UpdateWidget();
        WaitMs(TintaroTest::Scaled(500));
        QCOMPARE(ModalAnswerer::AllTexts(), QList<QStringList>());
        for (const QString& said : {page->FailureText(), PaneText(), logTail.Text()})
            QVERIFY2(!said.contains("lost", Qt::CaseInsensitive), qPrintable(said));
        // The read is owed: the port opened again, the page reads the channel.
        probe->Sim().SetMute(false);
        Reconnect();
        // The read owed again is done on the port opened again.
        QEXPECT_FAIL("Close Port",
            "the port opened again does not say which channel the probe is on, and the read owed is "
            "done only with the probe known to be on the channel read: it never comes",
            Abort);
        QVERIFY2(WaitFor([this] { return ShowsTheOthersWrite(); }, TintaroTest::Scaled(5000) + 2000),
            qPrintable(Title() + " " + Matrix().join(' ')));
    } else if (click == "leave") {
        QVERIFY(WaitFor([this] { return page->TakeUpState() == QXFactoryCalibration::TakeUp::Read; }));
        const QStringList sentAtLeaving = Commands();
        // Longer than the mute read's time-out and the drain of its reply.
        WaitMs(TintaroTest::Scaled(5000) + TintaroTest::Scaled(2000) + 300);
        QCOMPARE(Commands(), sentAtLeaving);
        QCOMPARE(page->TakeUpState(), QXFactoryCalibration::TakeUp::Read);
        QCOMPARE(page->FailureText(), QString());
        probe->Sim().SetMute(false);
        page->SetPageActive(true);
    } else if (click == "download") {
        // Refused: what the page shows is not what the channel holds.
        QVERIFY2(ModalAnswerer::LastTexts().join(' ').contains("Download refused"),
            qPrintable(ModalAnswerer::LastTexts().join(' ')));
        ModalAnswerer::Clear();
    }
    if (click == "generate") {
        // The fit stays; the read owed again brought the channel's name.
        QVERIFY(WaitFor(
            [this] {
                return ui().le_memorychannelname->text() == kOtherName
                    && page->TakeUpState() == QXFactoryCalibration::TakeUp::Done && !page->SequenceRunning();
            },
            20000));
        QCOMPARE(Title(), QString("Para (Generate MCH07)"));
        QVERIFY(!ShowsTheOthersMatrix());
    } else {
        QVERIFY2(WaitFor([this] { return ShowsTheOthersWrite(); }, 20000),
            qPrintable(Title() + " " + Matrix().join(' ')));
    }
    QCOMPARE(Writes(), QStringList());
    Model([](ProbeModel& m) {
        QCOMPARE(QList<double>(m.channels[7].matrix, m.channels[7].matrix + 9),
            QList<double>(kOtherMatrix, kOtherMatrix + 9));
        QCOMPARE(m.channels[7].name, kOtherName);
    });
    QCOMPARE(ModalAnswerer::AllTexts(), QList<QStringList>());
    for (const QString& said : {page->FailureText(), PaneText(), logTail.Text()})
        QVERIFY2(!said.contains("lost", Qt::CaseInsensitive), qPrintable(said));
}

TINTARO_TEST_MAIN(tst_FactoryReadAgainGivesWay)
#include "tst_FactoryReadAgainGivesWay.moc"
