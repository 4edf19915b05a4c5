// Download clicked while the factory calibration page reads the channel, or
// while another page's short exchange holds the port under the click, waits
// for that read or exchange and then writes (or says why not): it is not
// refused because something else ran at the moment of the click. A refusal
// that says the probe's channel could not be read goes once a read has
// completed.

#include "FactoryPageFixture.h"

#include <QTimer>

class tst_FactoryDownloadWaits : public QObject, public FactoryPageFixture
{
    Q_OBJECT

private slots:
    void initTestCase() { InitTestCase(); }
    void init()
    {
        Init();
        OnChannel7OfItsOwn();
    }
    void cleanup()
    {
        qxPublicConfig::SetTransportTap(nullptr);
        probe->Sim().SetMute(false);
        probe->Sim().SetDelayMs(0);
        Cleanup();
    }
    void cleanupTestCase() { CleanupTestCase(); }

    void downloadWaitsForTheRead_data();
    void downloadWaitsForTheRead();
    void channelQueryFailureGoes();
};

void tst_FactoryDownloadWaits::downloadWaitsForTheRead_data()
{
    QTest::addColumn<QString>("inside"); // "first read", "other page"
    QTest::newRow("the page's first read, slow probe") << "first read";
    QTest::newRow("another page's channel query, silent probe") << "other page";
}

// The white point is typed; Download is clicked:
// - first read: as the page takes up the port, inside the first command of
//   its channel read, the probe slow;
// - other page: with the page's read done, inside another page's channel
//   query to a probe silent for that query.
// The Download reads (or waits for the other page), then writes the channel
// as read with the white point: one success box, the registers read back
// from the probe.
void tst_FactoryDownloadWaits::downloadWaitsForTheRead()
{
    QFETCH(QString, inside);
    QObject scope;
    bool clicked = false;
    bool readRan = true; // the page's own read ran at the click
    const auto click = [&] {
        clicked = true;
        ModalAnswerer::AcceptNext();
        ui().pbDownload->click();
    };
    if (inside == "first read") {
        NewPage();
        TypeReference(4, "0.3127", "0.329", "100");
        bool armed = true;
        qxPublicConfig::SetTransportTap([&](const ProbeTransportCall& call) {
            if (!armed || call.command != "STR,3\r")
                return;
            armed = false;
            probe->Sim().SetDelayMs(1500);
            QTimer::singleShot(TintaroTest::Scaled(300), &scope, [&] {
                readRan = page->TakeUpState() == QXFactoryCalibration::TakeUp::Running;
                probe->Sim().SetDelayMs(0);
                click();
            });
        });
        page->SetPageActive(true);
        page->UpdateWidget();
    } else {
        StartPage();
        TypeReference(4, "0.3127", "0.329", "100");
        qxPublicConfig other(nullptr);
        probe->Sim().SetMute(true);
        QTimer::singleShot(TintaroTest::Scaled(300), &scope, click);
        QString reply;
        QVERIFY(!other.ExecSTR("3", reply));
        QVERIFY(clicked); // inside the other page's query
        probe->Sim().SetMute(false);
    }
    QVERIFY(WaitFor([&] { return clicked && !Downloading() && ModalAnswerer::AnsweredCount() > 0; }, 30000));
    QVERIFY(readRan);
    QCOMPARE(ModalAnswerer::AllTexts(), QList<QStringList>{{"Download color matrix parameter succeed!"}});
    QCOMPARE(ParaTitle(), QString("Para (Read MCH07)"));
    Model([](ProbeModel& m) {
        const ProbeChannel& ch = m.channels[7];
        QCOMPARE(ch.matrix[0], 1.5);
        QCOMPARE(ch.matrix[4], 1.0);
        QCOMPARE(ch.matrix[8], 0.75);
        QCOMPARE(ch.name, QString("Panel 7"));
        QCOMPARE(ch.whiteX, 0.3127);
        QCOMPARE(ch.whiteLv, 100.0);
    });
}

// Download's channel query gets no answer: it is refused, and the failure
// line says so until a read has completed, here the page's own read after
// another window wrote the channel; no click of the user's takes it off.
void tst_FactoryDownloadWaits::channelQueryFailureGoes()
{
    StartPage();
    TypeReference(4, "0.3127", "0.329", "100");
    const QList<QStringList> before = Registers({7});
    probe->Sim().SetMute(true);
    Download("Read memory channel failed, download refused!");
    QCOMPARE(page->FailureText(), QString("Read memory channel failed, download refused!"));
    QCOMPARE(Registers({7}), before);
    probe->Sim().SetMute(false);
    WaitMs(TintaroTest::Scaled(2000)); // the line stays while no read has completed
    QCOMPARE(page->FailureText(), QString("Read memory channel failed, download refused!"));
    OtherWindowWrites();
    QVERIFY2(WaitFor([this] { return Settled() && ShowsTheOthersMatrix(); }, 20000), qPrintable(ParaTitle()));
    QCOMPARE(page->FailureText(), QString());
}

TINTARO_TEST_MAIN(tst_FactoryDownloadWaits)
#include "tst_FactoryDownloadWaits.moc"
