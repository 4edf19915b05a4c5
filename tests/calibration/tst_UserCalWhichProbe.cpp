// The user calibration page and the probe its measured groups belong to: the
// question about another probe is answered for the probe still connected
// when the answer comes, and a probe whose device ID is not known yet is no
// other probe.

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

private slots:
    void initTestCase() { InitTestCase(); }
    void init() { Init(); }
    void cleanup() { Cleanup(); }

    void answerCountsForTheProbeStillConnected_data();
    void answerCountsForTheProbeStillConnected();
    void unknownDeviceIdIsNoOtherProbe_data();
    void unknownDeviceIdIsNoOtherProbe();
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

TINTARO_TEST_MAIN(tst_UserCalWhichProbe)
#include "tst_UserCalWhichProbe.moc"
