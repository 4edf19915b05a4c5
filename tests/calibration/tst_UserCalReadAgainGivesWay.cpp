// The user calibration page reads its channel again by itself after another
// window wrote it: that read is the weakest user of the port. Whatever the
// user does inside its wait for a probe gone mute (or a slow one) is
// answered within half a second, not after the read's own time-out: Close
// Port in the port panel closes at once, without a box and without calling
// it a lost port; a group's measurement and Download act at once; leaving
// the page ends the read. The read is owed again afterwards, and the page
// ends up showing what the other window wrote.

#include "UserCalPageFixture.h"

#include "ClosePortClick.h"
#include "link/ChannelRecord.h"
#include "link/PortKeeper.h"
#include "link/qxSerialPortSetting.h"

class tst_UserCalReadAgainGivesWay : public QObject, public UserCalPageFixture
{
    Q_OBJECT

    // Another window that writes into the probe's memory: it records its
    // writes.
    std::unique_ptr<qxPublicConfig> other;

    // What the other window writes into the channel the probe is on (MCH01)
    // before it records so.
    static constexpr double kOthers[9] = {1.02, 0.01, 0.0, 0.0, 0.97, 0.02, 0.01, 0.0, 1.05};

    void OtherWrites()
    {
        for (int k = 0; k < 9; ++k)
            QVERIFY(other->ExecCMW(QString::number(k), QString::number(kOthers[k])));
        QVERIFY(other->ExecCMW("11", "Copied"));
        ChannelRecord::Instance()->Written(1, ChannelRecord::Write::Whole, nullptr, other.get());
    }

    // The page shows MCH01 as the other window left it, read whole.
    bool ShowsTheOthersWrite()
    {
        return page->LastReadComplete() && Idle() && ui().le_memorychannelname->text() == "Copied"
            && QStringList{ui().le_RFlickerX1->text(), ui().le_RFlickerY2->text(), ui().le_RFlickerZ3->text()}
                   .join(' ')
            == "1.02 0.97 1.05";
    }

private slots:
    void initTestCase() { InitTestCase(); }
    void init()
    {
        Init();
        other.reset(new qxPublicConfig(nullptr));
    }
    void cleanup()
    {
        qxPublicConfig::SetTransportTap(nullptr);
        probe->Sim().SetMute(false);
        probe->Sim().SetDelayMs(0);
        other.reset();
        Cleanup();
    }

    void clickInsideTheReadAgain_data();
    void clickInsideTheReadAgain();
};

void tst_UserCalReadAgainGivesWay::clickInsideTheReadAgain_data()
{
    QTest::addColumn<QString>("click"); // "close port", "measure", "download", "leave"
    QTest::addColumn<bool>("slow"); // the probe answers in 1.5 s, else it has gone mute
    // Each row fails when the click waits for the read's own wait (5 s for
    // the mute probe's device-ID query, 1.5 s for the slow one's): its
    // answer would come after the half second.
    QTest::newRow("Close Port") << "close port" << false;
    QTest::newRow("Mes") << "measure" << false;
    QTest::newRow("Download") << "download" << false;
    QTest::newRow("page left") << "leave" << false;
    QTest::newRow("slow probe, Mes") << "measure" << true;
    QTest::newRow("slow probe, Download") << "download" << true;
}

// The page read MCH01 and measured four groups through it; another window
// writes MCH01 and the page reads it again in the background. The probe
// goes mute (or slow) at the read's first command, and 300 ms into that
// wait the user acts:
// - Close Port: the port closes within the bound, no box shows, nothing
//   says the port was lost; the port opened again, the page reads the
//   channel and shows the other window's write.
// - Mes (group 1): the measurement begins within the bound (the background
//   wait is over); the probe answers again, the group is measured, and the
//   read owed again shows the write.
// - Download: it begins within the bound; its read (of its generation)
//   shows the write, and it writes the other window's name and a fit
//   composed with the matrix the groups were measured through: the colours
//   read as their references.
// - page left: the read ends within the bound and nothing goes to the
//   probe while the page is not shown; shown again, it reads the write.
void tst_UserCalReadAgainGivesWay::clickInsideTheReadAgain()
{
    QFETCH(QString, click);
    QFETCH(bool, slow);
    SelectMode("XYZ");
    Calibrate(4);
    const QList<double> groupOne = Measured(1);

    qxSerialPortSetting panel;
    ClosePortClick::Answer closePort;
    QElapsedTimer clock;
    bool clicked = false;
    bool runningAtClick = false;
    bool armed = true;
    QObject scope; // the timer and the checks end with the test
    qxPublicConfig::SetTransportTap([&](const ProbeTransportCall& call) {
        if (!armed || call.command != "RPR\r")
            return;
        armed = false;
        if (slow)
            probe->Sim().SetDelayMs(1500);
        else
            probe->Sim().SetMute(true);
        QTimer::singleShot(TintaroTest::Scaled(300), &scope, [&] {
            clicked = true;
            runningAtClick = ReadsInBackground(page);
            clock.start();
            if (click == "close port") {
                closePort = ClosePortClick::On(&panel);
                return;
            }
            // From the click on the probe answers again (a mute one answers
            // the next command; the ended one's reply is drained).
            if (!slow)
                probe->Sim().SetMute(false);
            if (click == "measure") {
                // The colour shown now reads otherwise than group 1 did.
                Show(kColours[1]);
                MesButton(1)->click();
            } else if (click == "download") {
                ModalAnswerer::AcceptNext();
                ui().pbDownload->click();
            } else {
                probe->Sim().SetMute(true); // nothing comes of the page left
                page->SetPageActive(false);
            }
        });
    });
    // When the click was answered and when the read ended, in ms from the click.
    qint64 answeredMs = -1;
    qint64 readEndedMs = -1;
    // A click that talks to the probe is answered once the page works for
    // it (its first command goes out once the reply the ended query still
    // owes can no longer come); Download's refusal follows the read of its
    // generation.
    const auto answered = [&] {
        if (click == "measure" || click == "download")
            return (page->Busy().IsBusy() && !ReadsInBackground(page)) || ModalAnswerer::AnsweredCount() > 0;
        return !ReadsInBackground(page);
    };
    When(
        &scope, [&] { return clicked && answered(); }, [&] { answeredMs = clock.elapsed(); });
    When(
        &scope, [&] { return clicked && !ReadsInBackground(page); }, [&] { readEndedMs = clock.elapsed(); });

    logTail.Mark();
    OtherWrites();
    probe->Sim().ClearReceived();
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
    if (click == "download") {
        QVERIFY(WaitFor(
            [this] { return ModalAnswerer::AnsweredCount() > 0 && DownloadOver(); }, DownloadBoundMs()));
        QCOMPARE(ModalAnswerer::LastTexts().join('\n'),
            QStringLiteral("Download color matrix parameter succeed!"));
        ModalAnswerer::Clear();
        QCOMPARE(ui().le_memorychannelname->text(), QStringLiteral("Copied"));
        QCOMPARE(Channel(1).name, QStringLiteral("Copied"));
        QCOMPARE(CmwRegisters(Commands()), kMatrixRegs + Registers({14, 15, 16, 11, 12}));
        ChannelReadsTheReferences();
        QCOMPARE(ModalAnswerer::AllTexts(), QList<QStringList>());
        return;
    }

    if (click == "close port") {
        // Nothing of the user's own close is called a lost port, in no box.
        page->UpdateWidget();
        WaitMs(TintaroTest::Scaled(500));
        QCOMPARE(ModalAnswerer::AllTexts(), QList<QStringList>());
        for (const QString& said : {page->FailureText(), Log()})
            QVERIFY2(!said.contains("lost", Qt::CaseInsensitive), qPrintable(said));
        probe->Sim().SetMute(false);
        QVERIFY(probe->OpenSharedPort());
        page->UpdateWidget();
    } else if (click == "leave") {
        const QList<QByteArray> sentAtLeaving = Commands();
        // Longer than the mute read's time-out and the drain of its reply.
        WaitMs(TintaroTest::Scaled(5000) + TintaroTest::Scaled(2000) + 300);
        QCOMPARE(Commands(), sentAtLeaving);
        QCOMPARE(page->FailureText(), QString());
        probe->Sim().SetMute(false);
        page->SetPageActive(true);
    }
    QVERIFY2(WaitFor([this] { return ShowsTheOthersWrite(); }, 20000),
        qPrintable(ui().le_memorychannelname->text() + " " + ui().le_RFlickerX1->text()));
    if (click == "measure")
        QVERIFY2(Measured(1) != groupOne, "group 1 was not measured again");
    QVERIFY(CmwRegisters(Commands()).isEmpty());
    QCOMPARE(MatrixOf(1), QList<double>(kOthers, kOthers + 9));
    QCOMPARE(Channel(1).name, QStringLiteral("Copied"));
    QCOMPARE(ModalAnswerer::AllTexts(), QList<QStringList>());
    for (const QString& said : {page->FailureText(), Log()})
        QVERIFY2(!said.contains("lost", Qt::CaseInsensitive), qPrintable(said));
}

TINTARO_TEST_MAIN(tst_UserCalReadAgainGivesWay)
#include "tst_UserCalReadAgainGivesWay.moc"
