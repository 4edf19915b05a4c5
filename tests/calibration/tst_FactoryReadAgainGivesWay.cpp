// The factory calibration page reads a channel again by itself after another
// window wrote it: that read is the weakest user of the port. Whatever the
// user does inside its wait for a probe gone mute (or a slow one) is
// answered within half a second, not after the read's own time-out: Close
// Port in the port panel closes at once, without a box and without calling
// it a lost port; Read, Generate and Download act at once (Download by
// reading the channel itself first); leaving the page ends the read. The
// read is owed again afterwards, also on the port opened again, and tried
// again until it completes; the page ends up showing what the other window
// wrote. What the user made (a fit) outlives that read however it ends.

#include "FactoryPageFixture.h"

#include "ClosePortClick.h"
#include "DailyLogTail.h"
#include "link/PortKeeper.h"
#include "link/ProbeState.h"
#include "link/qxSerialPortSetting.h"

#include <QElapsedTimer>

class tst_FactoryReadAgainGivesWay : public QObject, public FactoryPageFixture
{
    Q_OBJECT

    DailyLogTail logTail;

    QString Title() { return ui().gb_para->title(); }

    // The page shows what the other window wrote, read by itself or by Read.
    bool ShowsTheOthersWrite()
    {
        return !page->SequenceRunning() && TakenUp() && Title() == "Para (Read MCH07)"
            && ShowsTheOthersMatrix() && ui().le_memorychannelname->text() == kOtherName;
    }

private slots:
    void initTestCase() { InitTestCase(); }
    void init()
    {
        Init();
        OnChannel7OfItsOwn();
        logTail.Mark();
    }
    void cleanup()
    {
        qxPublicConfig::SetTransportTap(nullptr);
        probe->Sim().SetMute(false);
        probe->Sim().SetDelayMs(0);
        Cleanup();
    }
    void cleanupTestCase() { CleanupTestCase(); }

    void clickInsideTheReadAgain_data();
    void clickInsideTheReadAgain();
    void fitOutlivesTheReadAgain_data();
    void fitOutlivesTheReadAgain();
    void failedReadIsTriedAgain();
    void readOwedBacksOff_data();
    void readOwedBacksOff();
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
// - Download: its own read of the channel begins within the bound (the
//   background wait is over); once the probe answers again it writes what
//   the channel holds now, with the white point typed: nothing of the
//   earlier read.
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
    if (click == "download")
        TypeReference(4, "0.31", "0.32", "250");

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
        if (click == "read" || click == "download")
            return page->Busy().IsBusy() && page->TakeUpState() != QXFactoryCalibration::TakeUp::Running;
        if (click == "generate")
            return Title() == "Para (Generate MCH07)";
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
        QVERIFY2(WaitFor([this] { return ShowsTheOthersWrite(); }, TintaroTest::Scaled(5000) + 2000),
            qPrintable(Title() + " " + Matrix().join(' ')));
    } else if (click == "leave") {
        QVERIFY(WaitFor([this] { return ReadOwedAfterTakeUp(); }));
        const QStringList sentAtLeaving = Commands();
        // Longer than the mute read's time-out and the drain of its reply.
        WaitMs(TintaroTest::Scaled(5000) + TintaroTest::Scaled(2000) + 300);
        QCOMPARE(Commands(), sentAtLeaving);
        QVERIFY(ReadOwedAfterTakeUp());
        QCOMPARE(page->FailureText(), QString());
        probe->Sim().SetMute(false);
        page->SetPageActive(true);
    } else if (click == "download") {
        // Read, then written: what the channel holds, nothing of the
        // earlier read.
        QVERIFY(WaitFor([this] { return ModalAnswerer::AnsweredCount() > 0 && !Downloading(); }, 30000));
        QCOMPARE(ModalAnswerer::AllTexts(), QList<QStringList>{{"Download color matrix parameter succeed!"}});
        QVERIFY(!Writes().isEmpty());
        probe->Sim().ClearReceived();
        ModalAnswerer::Clear();
    }
    if (click == "generate") {
        // The fit stays; the read owed again brought the channel's name.
        QVERIFY(WaitFor(
            [this] {
                return ui().le_memorychannelname->text() == kOtherName && TakenUp()
                    && !page->SequenceRunning();
            },
            20000));
        QCOMPARE(Title(), QString("Para (Generate MCH07)"));
        QVERIFY(!ShowsTheOthersMatrix());
    } else {
        QVERIFY2(WaitFor([this] { return ShowsTheOthersWrite(); }, 20000),
            qPrintable(Title() + " " + Matrix().join(' ')));
    }
    QCOMPARE(Writes(), QStringList());
    QVERIFY(HoldsTheOthersWrite());
    QCOMPARE(ModalAnswerer::AllTexts(), QList<QStringList>());
    for (const QString& said : {page->FailureText(), PaneText(), logTail.Text()})
        QVERIFY2(!said.contains("lost", Qt::CaseInsensitive), qPrintable(said));
}

void tst_FactoryReadAgainGivesWay::fitOutlivesTheReadAgain_data()
{
    QTest::addColumn<QString>("click"); // "download", "leave"
    QTest::newRow("Download inside the read") << "download";
    QTest::newRow("page left inside the read") << "leave";
}

// The page fitted a matrix for MCH07 while it was away another window wrote
// MCH07; shown again, it reads the channel by itself against a slow probe,
// and inside the read's first command the user clicks Download or leaves
// the page. The fit is the user's: it keeps its title and its values, and
// never counts as not read. Download reads the channel first (the name and
// the date the other window wrote), asks before it writes the fit over the
// other window's write, and with OK writes the fit with that name and date;
// left and shown again, the page reads the channel and keeps the fit, which
// Download writes after the same question.
void tst_FactoryReadAgainGivesWay::fitOutlivesTheReadAgain()
{
    QFETCH(QString, click);
    StartPage();
    ui().cb_mode->setCurrentIndex(0);
    ui().cb_datagroupcount->setCurrentText("3");
    TypeThreeGroupsLowInX();
    ui().pbGenerate->click();
    QCOMPARE(Title(), QString("Para (Generate MCH07)"));
    const QStringList fit = Matrix();
    page->SetPageActive(false);
    OtherWindowWrites();

    bool clicked = false;
    bool armed = true;
    QObject scope;
    QString asked;
    qxPublicConfig::SetTransportTap([&](const ProbeTransportCall& call) {
        if (!armed || call.command != "STR,3\r")
            return;
        armed = false;
        probe->Sim().SetDelayMs(1500);
        QTimer::singleShot(TintaroTest::Scaled(300), &scope, [&] {
            clicked = page->TakeUpState() == QXFactoryCalibration::TakeUp::Running;
            probe->Sim().SetDelayMs(0); // the reply owed still takes its time
            if (click == "leave") {
                page->SetPageActive(false);
                return;
            }
            ModalAnswerer::Run([&](QWidget* box) {
                asked = ModalAnswerer::VisibleTexts(box).join(' ');
                ModalAnswerer::ClickButton(box, "pbOK");
            });
            ModalAnswerer::AcceptNext(); // the outcome
            ui().pbDownload->click();
        });
    });
    probe->Sim().ClearReceived();
    page->SetPageActive(true);
    QVERIFY(WaitFor([&] { return !armed; }, 10000));
    QVERIFY(WaitFor([&] { return clicked; }, 10000));
    if (click == "leave") {
        QVERIFY(WaitFor([this] { return ReadOwedAfterTakeUp(); }));
        QCOMPARE(Title(), QString("Para (Generate MCH07)"));
        page->SetPageActive(true);
        QVERIFY(
            WaitFor([this] { return Settled() && ui().le_memorychannelname->text() == kOtherName; }, 20000));
        QCOMPARE(Title(), QString("Para (Generate MCH07)"));
        QCOMPARE(Matrix(), fit);
        ModalAnswerer::Run([&](QWidget* box) {
            asked = ModalAnswerer::VisibleTexts(box).join(' ');
            ModalAnswerer::ClickButton(box, "pbOK");
        });
        ModalAnswerer::AcceptNext();
        ui().pbDownload->click();
    }
    QVERIFY(WaitFor([this] { return !Downloading() && ModalAnswerer::AnsweredCount() >= 2; }, 30000));
    QVERIFY2(
        asked.startsWith("Another window wrote memory channel MCH07 after the values shown were made for it"),
        qPrintable(asked));
    QCOMPARE(ModalAnswerer::LastTexts().join(' '), QString("Download color matrix parameter succeed!"));
    QCOMPARE(Title(), QString("Para (Generate MCH07)"));
    Model([&](ProbeModel& m) {
        for (int k = 0; k < 9; ++k)
            QCOMPARE(m.channels[7].matrix[k], fit[k].toDouble());
        QCOMPARE(m.channels[7].name, kOtherName);
        QCOMPARE(m.channels[7].date, kOtherDate);
    });
}

// Another window wrote MCH07 while the probe was silent: the page's read of
// it fails, and says so once, with its cause. Once the probe answers again
// the page reads the channel by itself, without a click: the title is the
// read's again and the failure line goes. A fit made afterwards is written
// with the name the other window wrote, asking nothing.
void tst_FactoryReadAgainGivesWay::failedReadIsTriedAgain()
{
    StartPage();
    probe->Sim().SetMute(true);
    OtherWindowWrites();
    QVERIFY(WaitFor(
        [this] { return page->FailureText() == "Read memory channel failed! The probe did not answer."; },
        10000));
    QCOMPARE(Title(), QString("Para (Read MCH07, since written by another window)"));
    // Silent a while longer: the line is said once.
    WaitMs(TintaroTest::Scaled(5000) + 2500);
    QCOMPARE(PaneText().count("Read memory channel failed!"), 1);
    probe->Sim().SetMute(false);
    QVERIFY2(WaitFor([this] { return ShowsTheOthersWrite(); }, TintaroTest::Scaled(5000) + 6000),
        qPrintable(Title() + " " + Matrix().join(' ')));
    QCOMPARE(page->FailureText(), QString());

    ui().cb_mode->setCurrentIndex(0);
    ui().cb_datagroupcount->setCurrentText("3");
    TypeThreeGroupsLowInX();
    ui().pbGenerate->click();
    const QStringList fit = Matrix();
    Download("Download color matrix parameter succeed!");
    QCOMPARE(ModalAnswerer::AllTexts().size(), 1); // no question
    Model([&](ProbeModel& m) {
        for (int k = 0; k < 9; ++k)
            QCOMPARE(m.channels[7].matrix[k], fit[k].toDouble());
        QCOMPARE(m.channels[7].name, kOtherName);
    });
}

void tst_FactoryReadAgainGivesWay::readOwedBacksOff_data()
{
    QTest::addColumn<QString>("what");
    QTest::newRow("the date refused, a user's action, then answered") << "paced";
    QTest::newRow("the date refused, the page left and shown again") << "left";
    QTest::newRow("the probe's channel not known") << "unknown";
}

// Another window wrote MCH07, and the read it owes meets a probe that
// refuses the date (CMR,12):
// - paced: the read is tried again after 2 s, then 4 s, then 8 s (each
//   pause twice the one before), the failure said once and kept on the
//   failure line; a user's action on the page (the mode box) has it tried at
//   once and said again, and once the probe answers, the next try completes
//   and the line goes;
// - left: nothing goes to the probe while the page is not shown; shown
//   again, the read is tried;
// - unknown: the probe's channel is not known (a channel command went out
//   without its answer): the read is tried, and completes.
void tst_FactoryReadAgainGivesWay::readOwedBacksOff()
{
    QFETCH(QString, what);
    StartPage();
    if (what == "unknown")
        ProbeState::Instance()->Learn("MCH,07", ProbeState::Outcome::NoAnswer);
    else
        Model([](ProbeModel& m) { m.fixedReplies["CMR,12"] = "ER10"; });
    QElapsedTimer clock;
    QList<qint64> tries; // when each read sent its channel query
    qxPublicConfig::SetTransportTap([&](const ProbeTransportCall& call) {
        if (call.command == "STR,3\r")
            tries << clock.elapsed();
    });
    clock.start();
    OtherWindowWrites();
    if (what == "unknown") {
        QVERIFY2(WaitFor([this] { return ShowsTheOthersWrite(); }, 10000), qPrintable(Title()));
        QCOMPARE(tries.size(), 1);
        return;
    }
    const QString failed = "Read date failed!";
    if (what == "left") {
        QVERIFY(WaitFor([&] { return page->FailureText() == failed; }, 10000));
        page->SetPageActive(false);
        WaitMs(TintaroTest::Scaled(8000));
        QCOMPARE(tries.size(), 1);
        page->SetPageActive(true);
        QVERIFY(WaitFor([&] { return tries.size() == 2; }, TintaroTest::Scaled(2000) + 2000));
        return;
    }
    QVERIFY(WaitFor([&] { return tries.size() >= 4; }, TintaroTest::Scaled(14000) + 5000));
    // (A try that is due goes at the latest at the page's next look at the
    // port, once a second.)
    for (int i = 1; i < 4; ++i) {
        const qint64 pause = TintaroTest::Scaled(2000 << (i - 1));
        const qint64 gap = tries[i] - tries[i - 1];
        QVERIFY2(gap >= pause - 20 && gap < pause + 1500,
            qPrintable(QString("try %1 came %2 ms after the one before, the pause is %3 ms")
                           .arg(i)
                           .arg(gap)
                           .arg(pause)));
    }
    QCOMPARE(PaneText().count(failed), 1);
    QCOMPARE(page->FailureText(), failed);

    // The user's action (which takes the failure line down): tried at once,
    // and the failure said again, once.
    const int before = tries.size();
    const qint64 clicked = clock.elapsed();
    ui().cb_mode->setCurrentIndex(0);
    QVERIFY(WaitFor([&] { return tries.size() > before; }, TintaroTest::Scaled(8000)));
    QVERIFY2(tries.last() - clicked < TintaroTest::Scaled(1000) + 500,
        qPrintable(QString::number(tries.last() - clicked)));
    QVERIFY(WaitFor([&] { return PaneText().count(failed) == 2; }, TintaroTest::Scaled(2000)));
    QCOMPARE(page->FailureText(), failed);

    // The probe answers the date: the next try completes.
    Model([](ProbeModel& m) { m.fixedReplies.remove("CMR,12"); });
    QVERIFY2(WaitFor([this] { return ShowsTheOthersWrite(); }, TintaroTest::Scaled(2000) + 3000),
        qPrintable(Title()));
    QCOMPARE(page->FailureText(), QString());
}

TINTARO_TEST_MAIN(tst_FactoryReadAgainGivesWay)
#include "tst_FactoryReadAgainGivesWay.moc"
