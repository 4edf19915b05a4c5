// The measurement page shows the probe's channel and the name it holds.
// When another window writes into a channel (the record of the channels
// tells it), the page reads the name again only if that is the channel it
// shows, once per write; a read that does not complete stays owed and is
// tried again, after a pause that grows while the probe does not answer,
// also on the port opened again; the page says so once. A read owed while
// the page is left waits for it to be shown. A refusal is an answer: it
// keeps nothing owed. A channel nobody knows any more is read as well.

#include "PageFixture.h"

#include "link/ChannelRecord.h"

#include <QElapsedTimer>

class tst_PageChannelWritten : public QObject, public PageFixture
{
    Q_OBJECT

    QString tag;
    QString model;

    // A copy MCH07 -> MCH09 whose name write went unanswered left the probe
    // on MCH09 with its own name 'CH09', while the page still shows the
    // source's name 'CH07' it read before.
    bool ShowStaleName()
    {
        probe->Sim().Edit([](ProbeModel& m) {
            m.memoryChannel = 9;
            m.channels[9].name = "CH07";
        });
        ui().pbreadmemorych->click();
        tag = ui().le_rprTag->text();
        model = ui().le_devicemodel->text();
        probe->Sim().Edit([](ProbeModel& m) { m.channels[9].name = "CH09"; });
        probe->Sim().ClearReceived();
        return ui().cb_memorychannnel->currentText() == "MCH09" && ui().le_memoryname->text() == "CH07"
            && !tag.isEmpty() && !model.isEmpty();
    }

    bool ShowsTheProbesName()
    {
        return ui().cb_memorychannnel->currentText() == "MCH09" && ui().le_memoryname->text() == "CH09"
            && ui().le_rprTag->text() == tag && ui().le_devicemodel->text() == model;
    }

    // What the page says once of a read owed that the probe let run out of
    // time.
    static QString OwedLine()
    {
        return "The probe does not answer! The page keeps trying to read the memory channel.";
    }

private slots:
    void initTestCase() { QVERIFY(DailyLogFile::GetInstance()->Open()); }
    void init()
    {
        QVERIFY(Build(0, true));
        page->UpdateWidget();
        QVERIFY(WaitFor([this] { return page->TakenUp() && ui().pbMeasure->isEnabled(); }, 5000));
    }
    void cleanup()
    {
        qxPublicConfig::SetTransportTap(nullptr);
        Stop();
        QCOMPARE(ModalAnswerer::UnexpectedCount(), 0);
        ModalAnswerer::Clear();
    }

    void writtenChannelReadAgain_data();
    void writtenChannelReadAgain();
    void readOwedOnThePortOpenedAgain();
    void owedReadTriedAgainAfterItsPause();
    void owedReadWaitsForThePageShown_data();
    void owedReadWaitsForThePageShown();
    void refusalIsAnAnswer();
    void channelNoLongerKnownIsReadAgain();
};

void tst_PageChannelWritten::writtenChannelReadAgain_data()
{
    QTest::addColumn<QList<int>>("writes"); // the channels written, one after the other (-1: not known which)
    QTest::addColumn<bool>("silentFirst"); // the probe lets the first command run out of time
    QTest::addColumn<QList<QStringList>>("reads"); // what the probe is asked after each write
    const QStringList nameRead{"STR,3", "CMR,11"};
    QTest::newRow("the channel shown") << QList<int>{9} << false << QList<QStringList>{nameRead};
    QTest::newRow("another channel, then the one shown")
        << QList<int>{5, 9} << false << QList<QStringList>{{}, nameRead};
    QTest::newRow("the channel shown, twice")
        << QList<int>{9, 9} << false << QList<QStringList>{nameRead, nameRead};
    QTest::newRow("a channel nobody knew") << QList<int>{-1} << false << QList<QStringList>{nameRead};
    QTest::newRow("the probe silent at the first try")
        << QList<int>{9} << true << QList<QStringList>{QStringList{"STR,3"} + nameRead};
}

// The page shows MCH09 with a stale name. Another window records its
// writes: after each write into MCH09, or into a channel nobody knew, the
// page reads the channel and the name once (not the tag and the model,
// which no write changes) and shows 'CH09'; a write into another channel
// asks the probe nothing. A probe that lets the first try run out of time
// is asked again once it answers.
void tst_PageChannelWritten::writtenChannelReadAgain()
{
    QFETCH(QList<int>, writes);
    QFETCH(bool, silentFirst);
    QFETCH(QList<QStringList>, reads);
    QVERIFY(ShowStaleName());
    QObject scope; // the check below ends with the test
    if (silentFirst) {
        probe->Sim().SetMute(true);
        When(
            &scope, [this] { return !probe->Sim().ReceivedCommands().isEmpty(); },
            [this] { probe->Sim().SetMute(false); });
    }
    qxPublicConfig otherWindow(nullptr);
    QStringList asked;
    for (int i = 0; i < writes.size(); ++i) {
        ChannelRecord::Instance()->Written(writes[i], ChannelRecord::Write::Maybe, nullptr, &otherWindow);
        asked += reads[i];
        // The reads owed are done (within 10 s), and no more follow.
        QVERIFY2(WaitFor([&] { return page->TakenUp() && !page->PortBusy() && Commands() == asked; }, 10000),
            qPrintable(Commands().join(' ')));
        WaitMs(300);
        QCOMPARE(Commands(), asked);
    }
    QVERIFY2(ShowsTheProbesName(), qPrintable(ui().le_memoryname->text()));
    QCOMPARE(page->FailureText(), QString());
}

// The read a write into MCH09 owes finds the probe mute, and the port is
// closed and opened again while it still is: the page's take-up of the new
// port (the display mode, then the reads) fails too. The read stays owed:
// once the probe answers, the page shows the channel, the name it holds,
// the tag and the model, though nobody asked it again.
void tst_PageChannelWritten::readOwedOnThePortOpenedAgain()
{
    QVERIFY(ShowStaleName());
    probe->Sim().SetMute(true);
    qxPublicConfig otherWindow(nullptr);
    ChannelRecord::Instance()->Written(9, ChannelRecord::Write::Maybe, nullptr, &otherWindow);
    QVERIFY(WaitFor([this] { return page->FailureText() == OwedLine(); }, 10000));
    QCOMPARE(Commands(), QStringList{"STR,3"});

    SharedPort()->close();
    page->UpdateWidget();
    QVERIFY(probe->OpenSharedPort());
    QObject scope; // the check below ends with the test
    When(
        &scope, [this] { return Commands().contains("MDS,0"); }, [this] { probe->Sim().SetMute(false); });
    page->UpdateWidget();
    QVERIFY2(WaitFor([this] { return ShowsTheProbesName() && !page->PortBusy(); }, 10000),
        qPrintable(Commands().join(' ') + " | " + ui().le_memoryname->text() + " | " + page->FailureText()));
}

// A read owed that the mute probe lets run out of time is tried again after
// a pause that doubles from 2 s (at the probe's time, counted from the
// failure): not at once, not every 2 s. The page says once, with the cause,
// that it keeps trying to read the channel. A click on the page makes
// the read due again without the pause; once it completes, the line goes.
void tst_PageChannelWritten::owedReadTriedAgainAfterItsPause()
{
    QVERIFY(ShowStaleName());
    probe->Sim().SetMute(true);
    QElapsedTimer clock;
    QList<qint64> tries; // when each try's first command went out
    qxPublicConfig::SetTransportTap([&](const ProbeTransportCall& call) {
        if (call.command == "STR,3\r")
            tries << clock.elapsed();
    });
    qxPublicConfig otherWindow(nullptr);
    clock.start();
    ChannelRecord::Instance()->Written(9, ChannelRecord::Write::Maybe, nullptr, &otherWindow);
    QVERIFY(WaitFor([&] { return tries.size() == 4; }, 60000));

    // Each try holds the port until its command runs out of time; the next
    // waits its pause from there (2 s, 4 s, 8 s), and a little more when the
    // reply the mute probe owes is still drained, or the page's next tick.
    const int timeout = TintaroTest::Scaled(5000);
    for (int i = 1; i < tries.size(); ++i) {
        const qint64 gap = tries[i] - tries[i - 1];
        const int pause = TintaroTest::Scaled(2000 << (i - 1));
        QVERIFY2(gap >= timeout + pause, qPrintable(QString("try %1 after %2 ms").arg(i + 1).arg(gap)));
        QVERIFY2(gap < timeout + pause + TintaroTest::Scaled(2000) + 2500,
            qPrintable(QString("try %1 after %2 ms").arg(i + 1).arg(gap)));
    }
    QCOMPARE(Commands(), (QStringList{"STR,3", "STR,3", "STR,3", "STR,3"}));
    QCOMPARE(page->FailureText(), OwedLine());
    QCOMPARE(Log().count(OwedLine()), 1);

    // The probe answers again and the user measures: the read follows the
    // reading at once, not after the 16-s pause that runs.
    QVERIFY(WaitFor([this] { return !page->PortBusy(); }, 10000));
    probe->Sim().SetMute(false);
    const qint64 clickedAt = clock.elapsed();
    ui().pbMeasure->click();
    QVERIFY(WaitFor([&] { return tries.size() == 5 && page->TakenUp(); }, 10000));
    QVERIFY2(tries[4] - clickedAt < TintaroTest::Scaled(16000) / 2,
        qPrintable(QString::number(tries[4] - clickedAt)));
    QCOMPARE(page->BrightRowCount(), 1);
    QVERIFY2(ShowsTheProbesName(), qPrintable(ui().le_memoryname->text()));
    QCOMPARE(page->FailureText(), QString());
}

void tst_PageChannelWritten::owedReadWaitsForThePageShown_data()
{
    QTest::addColumn<bool>("duringTheRead"); // the page is left while the read waits for a slow probe
    QTest::newRow("written while the page is left") << false;
    QTest::newRow("left during the read") << true;
}

// Another window writes MCH09, which the page shows. The page is left (before
// the write, or while its read waits for a slow probe, and the other window
// writes again): nothing more goes to the probe while it is away, longer
// than any pause; shown again, the page reads the channel and its name
// once, and shows the name the channel holds.
void tst_PageChannelWritten::owedReadWaitsForThePageShown()
{
    QFETCH(bool, duringTheRead);
    QVERIFY(ShowStaleName());
    QObject scope; // the check below ends with the test
    if (duringTheRead) {
        probe->Sim().SetDelayMs(TintaroTest::Scaled(1500));
        When(
            &scope, [this] { return Commands().contains("STR,3"); }, [this] { page->SetPageActive(false); });
    } else {
        page->SetPageActive(false);
    }
    qxPublicConfig otherWindow(nullptr);
    ChannelRecord::Instance()->Written(9, ChannelRecord::Write::Maybe, nullptr, &otherWindow);
    const QStringList whileLeft = duringTheRead ? QStringList{"STR,3"} : QStringList();
    if (duringTheRead) {
        QVERIFY(WaitFor([this] { return !Commands().isEmpty(); }, 10000));
        ChannelRecord::Instance()->Written(9, ChannelRecord::Write::Whole, nullptr, &otherWindow);
    }
    WaitMs(TintaroTest::Scaled(5000 + 2000) + 1500);
    QCOMPARE(Commands(), whileLeft);
    QCOMPARE(ui().le_memoryname->text(), QString("CH07"));
    QVERIFY(!page->TakenUp()); // the read is owed

    probe->Sim().SetDelayMs(0);
    page->SetPageActive(true);
    QVERIFY2(WaitFor([this] { return ShowsTheProbesName() && page->TakenUp(); }, 10000),
        qPrintable(Commands().join(' ')));
    QCOMPARE(Commands(), whileLeft + QStringList({"STR,3", "CMR,11"}));
    QCOMPARE(page->FailureText(), QString());
}

// A probe that refuses the model query ("ER10"): the port closed and opened
// again (a change of every channel nobody wrote) is taken up with one read
// of the channel, its name, the tag and the model, and nothing is owed
// after it; after another window's write into MCH09 the channel and the
// name are read once, and nothing more.
void tst_PageChannelWritten::refusalIsAnAnswer()
{
    probe->Sim().SetErrorFor("TYP", "ER10");
    probe->Sim().Edit([](ProbeModel& m) {
        m.memoryChannel = 9;
        m.channels[9].name = "CH09";
    });
    SharedPort()->close();
    page->UpdateWidget();
    QVERIFY(probe->OpenSharedPort());
    probe->Sim().ClearReceived();
    page->UpdateWidget();
    const QStringList takenUp{"MDS,0", "STR,3", "CMR,11", "RPR", "TYP"};
    QVERIFY2(WaitFor([&] { return page->TakenUp() && Commands() == takenUp; }, 10000),
        qPrintable(Commands().join(' ')));
    QCOMPARE(ui().le_memoryname->text(), QString("CH09"));
    QVERIFY(Log().contains("Read Device Model failed!"));
    WaitMs(TintaroTest::Scaled(2000 + 4000) + 1500);
    QCOMPARE(Commands(), takenUp);

    probe->Sim().Edit([](ProbeModel& m) { m.channels[9].name = "NEW9"; });
    qxPublicConfig otherWindow(nullptr);
    ChannelRecord::Instance()->Written(9, ChannelRecord::Write::Whole, nullptr, &otherWindow);
    QVERIFY(WaitFor([this] { return ui().le_memoryname->text() == "NEW9" && page->TakenUp(); }, 10000));
    WaitMs(TintaroTest::Scaled(2000 + 4000) + 1500);
    QCOMPARE(Commands(), takenUp + QStringList({"STR,3", "CMR,11"}));
    QCOMPARE(page->FailureText(), QString());
}

// Another window's channel command goes out and gets no answer (the probe
// took it): nobody knows the probe's channel any more, and no channel
// notice comes. The page, which showed MCH09 and its name, reads the
// channel and its name once the port is free, and shows MCH05 and the name
// it holds.
void tst_PageChannelWritten::channelNoLongerKnownIsReadAgain()
{
    QVERIFY(ShowStaleName());
    probe->Sim().Edit([](ProbeModel& m) {
        m.fixedReplies["MCH,05"] = QByteArray();
        m.fixedReplyCounts["MCH,05"] = 1;
        m.memoryChannel = 5;
        m.channels[5].name = "CH05";
    });
    qxPublicConfig otherWindow(nullptr);
    QVERIFY(!otherWindow.ExecMCH("05"));
    QCOMPARE(ui().cb_memorychannnel->currentIndex(), -1);
    QVERIFY2(WaitFor(
                 [this] {
                     return page->TakenUp() && ui().cb_memorychannnel->currentText() == "MCH05"
                         && ui().le_memoryname->text() == "CH05";
                 },
                 10000),
        qPrintable(Commands().join(' ')));
    WaitMs(300);
    QCOMPARE(Commands(), (QStringList{"MCH,05", "STR,3", "CMR,11"}));
    QCOMPARE(page->FailureText(), QString());
}

TINTARO_TEST_MAIN(tst_PageChannelWritten)
#include "tst_PageChannelWritten.moc"
