// The user calibration page and the probe its measured groups belong to: the
// question about another probe is answered for the probe still connected
// when the answer comes, a probe whose device ID is not known yet is no
// other probe, and a Download clicked as the port opens onto another probe
// asks who it is, and about it, before it writes anything.

#include "UserCalPageFixture.h"

class tst_UserCalWhichProbe : public QObject, public UserCalPageFixture
{
    Q_OBJECT

    void Plug(const QByteArray& deviceTag)
    {
        probe->Sim().Edit([&](ProbeModel& m) { m.deviceTag = deviceTag; });
        QVERIFY(probe->OpenSharedPort());
    }

    void Unplug()
    {
        probe->CloseSharedPort();
        QVERIFY(WaitFor([this] { return !page->PortInitialised(); }, 3000));
    }

    // Every register of every memory channel, as the probe holds them: one
    // line a channel.
    QStringList HeldChannels()
    {
        auto lock = probe->Sim().Lock();
        QStringList held;
        for (const ProbeChannel& ch : probe->Model().channels) {
            QStringList regs;
            for (double v : ch.matrix)
                regs << QString::number(v, 'g', 17);
            for (double v : {ch.whiteX, ch.whiteY, ch.whiteLv})
                regs << QString::number(v, 'g', 17);
            regs << ch.name << ch.date;
            held << regs.join(',');
        }
        return held;
    }

private slots:
    void initTestCase() { InitTestCase(); }
    void init() { Init(); }
    void cleanup() { Cleanup(); }

    void answerCountsForTheProbeStillConnected_data();
    void answerCountsForTheProbeStillConnected();
    void unknownDeviceIdIsNoOtherProbe_data();
    void unknownDeviceIdIsNoOtherProbe();
    void downloadAtOnceAsksFirst_data();
    void downloadAtOnceAsksFirst();
};

void tst_UserCalWhichProbe::answerCountsForTheProbeStillConnected_data()
{
    QTest::addColumn<QString>("answer"); // the button clicked, both times
    QTest::addColumn<bool>("firstBack"); // else no probe at the answer, the other one plugged in after it
    QTest::newRow("OK, the first probe back") << "pbOK" << true;
    QTest::newRow("Cancel, the first probe back") << "pbCancel" << true;
    QTest::newRow("OK while unplugged") << "pbOK" << false;
    QTest::newRow("Cancel while unplugged") << "pbCancel" << false;
}

// Groups measured with SIM0001; SIM0002 is plugged in and the page asks what
// becomes of them. While the question is open SIM0002 is unplugged, and
// SIM0001 plugged back (or nothing yet). The answer is about SIM0002: with
// SIM0001 back it changes nothing (the groups stay SIM0001's, nothing is
// asked again); with no probe it counts for none, and SIM0002 plugged in
// again is asked about again, its answer then counting.
void tst_UserCalWhichProbe::answerCountsForTheProbeStillConnected()
{
    QFETCH(QString, answer);
    QFETCH(bool, firstBack);
    Calibrate(2);
    const QStringList measured = MeasuredTexts();
    Unplug();
    QStringList question;
    ModalAnswerer::Run([&](QWidget* box) {
        question = ModalAnswerer::VisibleTexts(box);
        probe->CloseSharedPort();
        if (firstBack)
            Plug("SIM0001");
        ModalAnswerer::ClickButton(box, answer);
    });
    Plug("SIM0002");
    QVERIFY(WaitFor([&] { return ModalAnswerer::AnsweredCount() == 1 && Idle(); }, 10000));
    QVERIFY2(question.join(' ').contains("Another probe (device ID SIM0002) is connected"),
        qPrintable(question.join(' ')));
    if (firstBack) {
        QVERIFY(WaitFor([this] { return page->LastReadComplete() && Idle(); }, 10000));
        QCOMPARE(page->DeviceId(), QStringLiteral("SIM0001"));
        WaitMs(1200); // a tick of the page's port watch and more
        QCOMPARE(ModalAnswerer::AnsweredCount(), 1);
        QCOMPARE(MeasuredTexts(), measured);
        QCOMPARE(page->WorkProbe(), QStringLiteral("SIM0001"));
        return;
    }
    QCOMPARE(MeasuredTexts(), measured);
    QCOMPARE(page->WorkProbe(), QStringLiteral("SIM0001"));
    QStringList again;
    ModalAnswerer::Run([&](QWidget* box) {
        again = ModalAnswerer::VisibleTexts(box);
        ModalAnswerer::ClickButton(box, answer);
    });
    Plug("SIM0002");
    QVERIFY(WaitFor(
        [this] { return page->LastReadComplete() && Idle() && page->WorkProbe() == "SIM0002"; }, 10000));
    QCOMPARE(ModalAnswerer::AnsweredCount(), 2);
    QVERIFY2(again.join(' ').contains("Another probe (device ID SIM0002) is connected"),
        qPrintable(again.join(' ')));
    QCOMPARE(MeasuredTexts(), answer == "pbOK" ? Cleared() : measured);
}

void tst_UserCalWhichProbe::unknownDeviceIdIsNoOtherProbe_data()
{
    QTest::addColumn<QByteArray>("next"); // the probe plugged in
    QTest::addColumn<bool>("measureMeanwhile"); // the groups are measured with it before its ID is known
    QTest::addColumn<bool>("asked");
    QTest::newRow("the same probe") << QByteArray("SIM0001") << false << false;
    QTest::newRow("another probe") << QByteArray("SIM0002") << false << true;
    QTest::newRow("another probe, the groups measured with it") << QByteArray("SIM0002") << true << false;
}

// A probe plugged in refuses its device ID for a while: the page keeps its
// groups and asks nothing. Once the ID is known, the same probe keeps them,
// another one asks; groups measured with the probe while its ID was not
// known are its own, and nothing is asked about them.
void tst_UserCalWhichProbe::unknownDeviceIdIsNoOtherProbe()
{
    QFETCH(QByteArray, next);
    QFETCH(bool, measureMeanwhile);
    QFETCH(bool, asked);
    if (!measureMeanwhile)
        Calibrate(2);
    Unplug();
    probe->Sim().Edit([](ProbeModel& m) { m.fixedReplies["RPR"] = "ER10"; });
    Plug(next);
    QVERIFY(WaitFor([this] { return ReadDone(); }, 8000));
    QCOMPARE(page->FailureText(), QStringLiteral("Read Device ID failed!"));
    if (measureMeanwhile) {
        for (int g = 1; g <= 2; ++g) {
            TypeRef(g, kColours[g - 1]);
            Show(kColours[g - 1]);
            MesButton(g)->click();
            QVERIFY(WaitFor([&] { return Idle() && Measured(g)[0] != 0.0; }, 8000));
        }
    }
    const QStringList measured = MeasuredTexts();
    QCOMPARE(ModalAnswerer::AnsweredCount(), 0);
    QCOMPARE(page->WorkProbe(), measureMeanwhile ? QString() : QStringLiteral("SIM0001"));

    if (asked)
        ModalAnswerer::ClickNext("pbCancel");
    probe->Sim().Edit([](ProbeModel& m) { m.fixedReplies.clear(); });
    QVERIFY(WaitFor(
        [&] { return page->LastReadComplete() && Idle() && page->WorkProbe() == QString::fromLatin1(next); },
        10000));
    WaitMs(300);
    QCOMPARE(ModalAnswerer::AnsweredCount(), asked ? 1 : 0);
    QCOMPARE(MeasuredTexts(), measured);
}

void tst_UserCalWhichProbe::downloadAtOnceAsksFirst_data()
{
    QTest::addColumn<bool>("says"); // the probe answers its device-ID query
    QTest::addColumn<QByteArray>("refusal"); // else what it answers it with (empty: nothing)
    QTest::addColumn<QString>("answer"); // the button clicked on the question about it
    QTest::addColumn<QString>("outcome"); // how the box after it begins
    QTest::newRow("another probe, OK clears the groups") << true << QByteArray() << "pbOK"
                                                         << "Mes.1 is empty: measure it first!";
    QTest::newRow("another probe, Cancel keeps the groups for it")
        << true << QByteArray() << "pbCancel"
        << "Download color matrix parameter succeed!";
    QTest::newRow("a probe that refuses its device ID")
        << false << QByteArray("ER10") << ""
        << "Read memory channel failed, no calibration matrix was generated!";
    QTest::newRow("a probe silent on its device ID")
        << false << QByteArray() << ""
        << "Read memory channel failed, no calibration matrix was generated!";
}

// Groups measured with SIM0001; the port closes and opens onto another
// probe, and a click on Download that came in before the page looked at the
// port runs (the button is off since the close). The probe is asked who it
// is and the question about it comes before any write: on OK the groups are
// cleared and the download refuses them; on Cancel they are this probe's,
// and only then written into it. A probe that does not say who it is gets
// no write. The probe's channels are read back after each; the page then
// takes the next click.
void tst_UserCalWhichProbe::downloadAtOnceAsksFirst()
{
    QFETCH(bool, says);
    QFETCH(QByteArray, refusal);
    QFETCH(QString, answer);
    QFETCH(QString, outcome);
    Calibrate(4);
    const QStringList measured = MeasuredTexts();
    Unplug();
    probe->Sim().Edit([&](ProbeModel& m) {
        m.deviceTag = "SIM0002";
        if (!says)
            m.fixedReplies["RPR"] = refusal;
    });
    const QStringList before = HeldChannels();
    probe->Sim().ClearReceived();

    QStringList boxes;
    QList<QByteArray> sentAtFirstBox;
    const int boxCount = says ? 2 : 1;
    for (int i = 0; i < boxCount; ++i) {
        ModalAnswerer::Run([&](QWidget* box) {
            const QString text = ModalAnswerer::VisibleTexts(box).join(' ');
            if (boxes.isEmpty())
                sentAtFirstBox = Commands();
            boxes << text;
            QVERIFY(ModalAnswerer::ClickButton(box, text.startsWith("Another probe") ? answer : "pbOK"));
        });
    }
    QVERIFY(probe->OpenSharedPort());
    QVERIFY(!ui().pbDownload->isEnabled());
    page->on_pbDownload_clicked();
    QVERIFY2(WaitFor([&] { return boxes.size() == boxCount && DownloadOver() && Idle(); }, DownloadBoundMs()),
        qPrintable(boxes.join(" | ")));
    WaitMs(TintaroTest::Scaled(300)); // what the page owes has had its chance

    QCOMPARE(ModalAnswerer::AnsweredCount(), boxCount);
    QVERIFY2(sentAtFirstBox.contains("RPR"), qPrintable(QString::fromLatin1(sentAtFirstBox.join(' '))));
    QCOMPARE(CmwRegisters(sentAtFirstBox), QStringList());
    if (says) {
        QCOMPARE(boxes.first(),
            QStringLiteral(
                "Another probe (device ID SIM0002) is connected; the measured groups were measured "
                "with the probe SIM0001. OK clears the measured groups, Cancel keeps them."));
        QCOMPARE(page->WorkProbe(), QStringLiteral("SIM0002"));
    } else {
        QCOMPARE(page->WorkProbe(), QStringLiteral("SIM0001"));
    }
    QVERIFY2(boxes.last().startsWith(outcome), qPrintable(boxes.last()));

    const QStringList after = HeldChannels();
    if (answer == "pbCancel") {
        // The download went ahead into the probe the groups now belong to.
        QStringList order;
        for (int reg : kDownloadOrder)
            order << QString::number(reg);
        QCOMPARE(CmwRegisters(Commands()), order);
        HoldsTheDownload(QStringLiteral("Old 1"));
        for (int ch = 0; ch < 100; ++ch) {
            if (ch != 1)
                QCOMPARE(after[ch], before[ch]);
        }
        QCOMPARE(MeasuredTexts(), Cleared());
    } else {
        QCOMPARE(CmwRegisters(Commands()), QStringList());
        QCOMPARE(after, before);
        QCOMPARE(MeasuredTexts(), says ? Cleared() : measured);
    }

    // The page takes the next click: a group measured, no box.
    Measure(1, kColours[0]);
    QVERIFY(Measured(1).value(1) > 0.0);
    QCOMPARE(ModalAnswerer::AnsweredCount(), boxCount);
}

TINTARO_TEST_MAIN(tst_UserCalWhichProbe)
#include "tst_UserCalWhichProbe.moc"
