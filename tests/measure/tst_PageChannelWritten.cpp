// The measurement page shows the probe's channel and the name it holds.
// When another window writes into a channel (the record of the channels
// tells it), the page reads the name again only if that is the channel it
// shows, once per write; a read that does not complete stays owed and is
// tried again until the probe answers, also on the port opened again.

#include "PageFixture.h"

#include "link/ChannelRecord.h"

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
        Stop();
        QCOMPARE(ModalAnswerer::UnexpectedCount(), 0);
        ModalAnswerer::Clear();
    }

    void writtenChannelReadAgain_data();
    void writtenChannelReadAgain();
    void readOwedOnThePortOpenedAgain();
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
    QVERIFY(WaitFor([this] { return page->FailureText() == "The probe does not answer!"; }, 10000));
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

TINTARO_TEST_MAIN(tst_PageChannelWritten)
#include "tst_PageChannelWritten.moc"
