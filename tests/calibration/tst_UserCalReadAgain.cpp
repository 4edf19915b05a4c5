// The user calibration page after a channel read that did not complete: it
// says so in its channel-state line and reads again on its own while it is
// shown, says a failure that repeats only once, waits while it is left, the
// port is closed or a run or an upgrade holds the port, and lets the user
// type the values meanwhile.

#include "UserCalPageFixture.h"

#include "PortKeeper.h"

#include <QElapsedTimer>

namespace
{
const QString kNotRead = QStringLiteral(
    "The memory channel is not read yet: the page keeps trying. Download stays off until it is read.");
} // namespace

class tst_UserCalReadAgain : public QObject, public UserCalPageFixture
{
    Q_OBJECT

    // When each of the page's stretches with the probe began, in ms since
    // WatchBusy.
    QList<qint64> busyStarts;
    QElapsedTimer busyClock;

    void WatchBusy()
    {
        busyStarts.clear();
        busyClock.start();
        connect(&page->Busy(), &PageBusy::busyChanged, this, [this](bool busy) {
            if (busy)
                busyStarts << busyClock.elapsed();
        });
    }

    // The page shows the probe's channel 01 as read, Download on.
    void ShowsChannelOne()
    {
        QVERIFY(page->LastReadComplete());
        QCOMPARE(page->DeviceId(), QStringLiteral("SIM0001"));
        QCOMPARE(ui().cb_memorychannnel->currentText(), QStringLiteral("MCH01"));
        QCOMPARE(page->ChannelText(), QStringLiteral("MCH01"));
        QCOMPARE(ui().le_memorychannelname->text(), QStringLiteral("Old 1"));
        QVERIFY(ui().pbDownload->isEnabled());
        QCOMPARE(StateLine(), QString());
    }

private slots:
    void initTestCase() { InitTestCase(); }
    void init() { Init(false); }
    void cleanup() { Cleanup(); }

    void failedReadIsTriedAgain_data();
    void failedReadIsTriedAgain();
    void retriesWaitWhileAwayOrHeld_data();
    void retriesWaitWhileAwayOrHeld();
    void typingGoesOnWhileTheReadIsTriedAgain();
};

void tst_UserCalReadAgain::failedReadIsTriedAgain_data()
{
    QTest::addColumn<QByteArray>("command"); // answered with `reply` ...
    QTest::addColumn<QByteArray>("reply"); // (empty: the probe stays silent, the read runs out of time)
    QTest::addColumn<int>("times"); // ... this many times, then as usual
    QTest::addColumn<QString>("failure"); // the page's failure line
    QTest::addColumn<int>("shown"); // the channel the combo shows meanwhile; 0: none
    // The user flips to another tab and back just as the page takes up the
    // port: the read runs at once.
    QTest::addColumn<bool>("flipped");
    QTest::newRow("device ID refused")
        << QByteArray("RPR") << QByteArray("ER10") << 2 << "Read Device ID failed!" << 0 << false;
    QTest::newRow("device ID refused, tab flipped")
        << QByteArray("RPR") << QByteArray("ER10") << 2 << "Read Device ID failed!" << 0 << true;
    QTest::newRow("device ID unanswered")
        << QByteArray("RPR") << QByteArray() << 2 << "Read Device ID failed!" << 0 << false;
    QTest::newRow("channel refused") << QByteArray("STR,3") << QByteArray("ER10") << 2
                                     << "Read memory channel failed!" << 0 << false;
    QTest::newRow("move to 01 refused")
        << QByteArray("MCH,01") << QByteArray("ER10") << 2 << "Set memory channel failed!" << 0 << false;
    // Moving to 01 reads channel 01 inside the first read: refused twice
    // in it.
    QTest::newRow("name refused") << QByteArray("CMR,11") << QByteArray("ER10") << 3
                                  << "Read memory channel name failed!" << 1 << false;
    QTest::newRow("register 4 refused") << QByteArray("CMR,4") << QByteArray("ER10") << 3
                                        << "Read color matrix parameter 4 failed!" << 1 << false;
}

// The probe refuses (or does not answer) a step of the read for a while
// after the port opened, the page shown throughout: the page says the
// failure once and that the channel is not read yet, tries again every
// second, and comes to the probe's channel with Download on, the user
// touching nothing.
void tst_UserCalReadAgain::failedReadIsTriedAgain()
{
    QFETCH(QByteArray, command);
    QFETCH(QByteArray, reply);
    QFETCH(int, times);
    QFETCH(QString, failure);
    QFETCH(int, shown);
    QFETCH(bool, flipped);
    probe->Sim().Edit([&](ProbeModel& m) {
        m.memoryChannel = 0;
        m.fixedReplies[command] = reply;
        m.fixedReplyCounts[command] = times;
    });
    FreshPage();
    WatchBusy();
    if (flipped) {
        page->SetPageActive(false);
        page->SetPageActive(true);
    }
    QVERIFY(WaitFor([this] { return ReadDone(); }, 8000));

    QVERIFY(!page->LastReadComplete());
    QCOMPARE(page->FailureText(), failure);
    QCOMPARE(StateLine(), kNotRead);
    QVERIFY(!ui().pbDownload->isEnabled());
    QVERIFY(MesButton(1)->isEnabled() && ui().pb_ShowCHInfo->isEnabled());
    if (shown == 0)
        ShowsNoChannel();
    else
        QCOMPARE(ui().cb_memorychannnel->currentText(), QStringLiteral("MCH0%1").arg(shown));

    QVERIFY(WaitFor([this] { return page->LastReadComplete() && !page->Busy().IsBusy(); }, 20000));
    ShowsChannelOne();
    QVERIFY(!page->FirstReadOwed());
    probe->Sim().Edit([&](ProbeModel& m) {
        QCOMPARE(m.memoryChannel, 1);
        QVERIFY(!m.fixedReplies.contains(command)); // every refusal was asked for
    });
    // Said once, on the page and in the log, however often it was tried; a
    // silent probe's time-out too.
    QCOMPARE(Log().count(failure), 1);
    QCOMPARE(Log().count(QStringLiteral("Command execution error time out!")), reply.isEmpty() ? 1 : 0);
    // Tried again on the page's tick, not sooner: at least two reads failed
    // before the one that completed.
    QVERIFY2(busyStarts.size() >= 3, qPrintable(QString::number(busyStarts.size())));
    for (int i = 1; i < busyStarts.size(); ++i)
        QVERIFY2(busyStarts[i] - busyStarts[i - 1] >= 500,
            qPrintable(QStringLiteral("tries at %1 and %2 ms").arg(busyStarts[i - 1]).arg(busyStarts[i])));
}

void tst_UserCalReadAgain::retriesWaitWhileAwayOrHeld_data()
{
    QTest::addColumn<QString>("away");
    QTest::newRow("page left") << "left";
    QTest::newRow("port closed") << "closed";
    QTest::newRow("a run holds the open port") << "run";
    QTest::newRow("a run closes the port for its worker") << "run closing";
    QTest::newRow("an upgrade reserves the port") << "upgrade";
}

// While the page is left, the port closed, or a run or an upgrade holds the
// port, the page does not try the read again, also when the user comes back
// to it meanwhile (a run or an upgrade, which hand back the same probe,
// leave it saying that the channel is not read). Back on the page, the port
// open and free again, it reads on its own.
void tst_UserCalReadAgain::retriesWaitWhileAwayOrHeld()
{
    QFETCH(QString, away);
    probe->Sim().Edit([](ProbeModel& m) {
        m.memoryChannel = 1;
        m.fixedReplies["RPR"] = "ER10";
    });
    FreshPage();
    QVERIFY(WaitFor([this] { return ReadDone(); }, 8000));
    QCOMPARE(StateLine(), kNotRead);

    QObject run;
    qxPublicConfig upgrade(nullptr);
    if (away == "left") {
        page->SetPageActive(false);
    } else if (away == "closed") {
        probe->CloseSharedPort();
    } else if (away.startsWith("run")) {
        QVERIFY(PortKeeper::BeginRun(&run));
        if (away == "run closing")
            QVERIFY(PortKeeper::Close(&run));
    } else {
        QVERIFY(upgrade.ReservePort());
    }
    WatchBusy();
    WaitMs(1200); // a tick of the page's port watch and more
    if (away != "left") {
        // The user comes back to the page meanwhile.
        page->SetPageActive(false);
        page->SetPageActive(true);
    }
    WaitMs(1300);
    QVERIFY2(busyStarts.isEmpty(), qPrintable(QStringLiteral("%1 tries").arg(busyStarts.size())));
    if (away == "closed") {
        ShowsNoChannel();
        QCOMPARE(StateLine(), QString());
    } else {
        QCOMPARE(StateLine(), kNotRead);
    }

    probe->Sim().Edit([](ProbeModel& m) { m.fixedReplies.clear(); });
    if (away == "left") {
        page->SetPageActive(true);
    } else if (away == "closed") {
        QVERIFY(probe->OpenSharedPort());
    } else if (away.startsWith("run")) {
        if (away == "run closing")
            QVERIFY(PortKeeper::Reopen(&run));
        PortKeeper::EndRun(&run);
    } else {
        upgrade.ReleaseReservation();
    }
    QVERIFY(WaitFor([this] { return page->LastReadComplete() && !page->Busy().IsBusy(); }, 8000));
    ShowsChannelOne();
}

// The page tries the read again while the user types a reference: the field
// keeps the focus and every key; what would talk to the probe waits for the
// try's end.
void tst_UserCalReadAgain::typingGoesOnWhileTheReadIsTriedAgain()
{
    probe->Sim().Edit([](ProbeModel& m) {
        m.memoryChannel = 1;
        m.fixedReplies["RPR"] = "ER10";
    });
    FreshPage();
    page->show();
    page->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(page));
    QVERIFY(WaitFor([this] { return ReadDone(); }, 8000));
    QLineEdit* ref = Edit("le_Flicker", 'X', 1);
    ref->clear();
    ref->setFocus();
    QVERIFY(ref->hasFocus());

    // The user types as the next try begins (its start is where the page
    // sets its controls).
    bool tried = false;
    QStringList faults;
    connect(&page->Busy(), &PageBusy::busyChanged, this, [&](bool busy) {
        if (!busy || tried)
            return;
        tried = true;
        if (!ref->isEnabled() || !ref->hasFocus())
            faults << QStringLiteral("the reference lost the focus");
        QTest::keyClicks(ref, "0.64");
        if (!Edit("le_MFlicker", 'Y', 2)->isEnabled())
            faults << QStringLiteral("a measured value is disabled");
        for (QWidget* w : {static_cast<QWidget*>(MesButton(1)), static_cast<QWidget*>(ui().cb_memorychannnel),
                 static_cast<QWidget*>(ui().pbImportRef), static_cast<QWidget*>(ui().pbHelp)})
            if (w->isEnabled())
                faults << w->objectName() + QStringLiteral(" is enabled");
    });
    QVERIFY(WaitFor([&] { return tried && !page->Busy().IsBusy(); }, 5000));
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(", ")));
    QVERIFY(ref->hasFocus());
    QCOMPARE(ref->text(), QStringLiteral("0.64"));
    QVERIFY(
        MesButton(1)->isEnabled() && ui().pbImportRef->isEnabled() && ui().cb_memorychannnel->isEnabled());
    QCOMPARE(StateLine(), kNotRead);
}

TINTARO_TEST_MAIN(tst_UserCalReadAgain)
#include "tst_UserCalReadAgain.moc"
