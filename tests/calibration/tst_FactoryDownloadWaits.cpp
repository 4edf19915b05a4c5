// Download clicked while the factory calibration page reads the channel, or
// while a read is owed and not yet begun (the page's first, one after
// another window's write), or while another page's short exchange holds the
// port under the click, waits for that read or exchange, reads first and
// says so at once, and then writes (or says why not, naming what its read
// met): it is not refused because something else ran at the moment of the
// click. A refusal that says the probe's channel could not be read goes
// once a read has completed.

#include "FactoryPageFixture.h"

#include "link/SerialPortReader.h"

#include <QElapsedTimer>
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
    void readBeforeTheDownloadFails();
    void channelQueryFailureGoes();
};

void tst_FactoryDownloadWaits::downloadWaitsForTheRead_data()
{
    QTest::addColumn<QString>("inside"); // "first read", "not begun", "owed, other page", "other page"
    QTest::addColumn<bool>("reads"); // the Download reads the channel first
    QTest::newRow("the page's first read, slow probe") << "first read" << true;
    QTest::newRow("the page's first read not begun yet") << "not begun" << true;
    QTest::newRow("a read owed, another page's query holds the port") << "owed, other page" << true;
    QTest::newRow("another page's channel query, silent probe") << "other page" << false;
}

// The white point is typed; Download is clicked:
// - first read: as the page takes up the port, inside the first command of
//   its channel read, the probe slow;
// - not begun: as the page has seen the port open, before its read begins;
// - owed, other page: another window wrote MCH07, and before the page's
//   read again begins another page's slow channel query holds the port;
// - other page: with the page's read done, inside another page's channel
//   query to a probe silent for that query.
// The Download reads (saying so in the log at once) or waits for the other
// page, then writes the channel as read with the white point: one success
// box, the registers read back from the probe.
void tst_FactoryDownloadWaits::downloadWaitsForTheRead()
{
    QFETCH(QString, inside);
    QFETCH(bool, reads);
    QObject scope;
    bool clicked = false;
    bool readRan = true; // the page's own read ran at the click
    const auto click = [&] {
        clicked = true;
        ModalAnswerer::AcceptNext();
        ui().pbDownload->click();
    };
    bool owed = false;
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
    } else if (inside == "not begun") {
        NewPage();
        TypeReference(4, "0.3127", "0.329", "100");
        page->SetPageActive(true);
        page->UpdateWidget();
        QCOMPARE(Commands(), QStringList()); // the probe is given its moment first
        click();
    } else {
        StartPage();
        TypeReference(4, "0.3127", "0.329", "100");
        qxPublicConfig other(nullptr);
        if (inside == "owed, other page") {
            OtherWindowWrites();
            owed = true;
            probe->Sim().SetDelayMs(1500);
        } else {
            probe->Sim().SetMute(true);
        }
        // Clicked once the other page's query holds the port, its command
        // gone out.
        const int sent = Commands().size();
        const SerialPortReader* otherReader = other.findChild<SerialPortReader*>();
        When(
            &scope,
            [&] {
                return SerialPortReader::PortHolder(SerialPortHolder::GetInstance()->GetInstrumentPort())
                    == otherReader
                    && Commands().mid(sent).contains("STR,3");
            },
            click);
        QString reply;
        QCOMPARE(other.ExecSTR("3", reply), owed);
        QVERIFY(clicked); // inside the other page's query
        probe->Sim().SetMute(false);
        probe->Sim().SetDelayMs(0);
    }
    QVERIFY(WaitFor([&] { return clicked && !Downloading() && ModalAnswerer::AnsweredCount() > 0; }, 30000));
    QCOMPARE(PaneText().contains("before the download..."), reads);
    QVERIFY(readRan);
    QCOMPARE(ModalAnswerer::AllTexts(), QList<QStringList>{{"Download color matrix parameter succeed!"}});
    QCOMPARE(ParaTitle(), QString("Para (Read MCH07)"));
    Model([owed](ProbeModel& m) {
        const ProbeChannel& ch = m.channels[7];
        QCOMPARE(ch.matrix[0], owed ? kOtherMatrix[0] : 1.5);
        QCOMPARE(ch.matrix[8], owed ? kOtherMatrix[8] : 0.75);
        QCOMPARE(ch.name, owed ? kOtherName : QString("Panel 7"));
        QCOMPARE(ch.whiteX, 0.3127);
        QCOMPARE(ch.whiteLv, 100.0);
    });
}

// Another window wrote MCH07 and the probe has gone silent: Download says
// at once that it reads the channel first, and once that read has run out
// of time it is refused in words that name the read's failure, not a write
// of another window's. Nothing is written.
void tst_FactoryDownloadWaits::readBeforeTheDownloadFails()
{
    StartPage();
    TypeReference(4, "0.3127", "0.329", "100");
    probe->Sim().SetMute(true);
    page->SetPageActive(false); // the page's own read again waits
    OtherWindowWrites();
    const QList<QStringList> before = Registers({7});
    page->SetPageActive(true);
    QElapsedTimer clock;
    qint64 saidMs = -1;
    QObject scope;
    When(
        &scope, [this] { return PaneText().contains("Reading MCH07 before the download..."); },
        [&] { saidMs = clock.elapsed(); });
    clock.start();
    ModalAnswerer::AcceptNext();
    QTimer::singleShot(0, &scope, [this] { ui().pbDownload->click(); });
    QVERIFY(WaitFor([&] { return ModalAnswerer::AnsweredCount() > 0 && !Downloading(); }, 30000));
    QVERIFY(saidMs >= 0 && saidMs < TintaroTest::Scaled(5000));
    const QString refusal = "Read memory channel failed! The probe did not answer. Download refused!";
    QCOMPARE(ModalAnswerer::LastTexts().join(' '), refusal);
    QCOMPARE(page->FailureText(), refusal);
    QCOMPARE(Registers({7}), before);
}

// Download's channel query gets no answer: it is refused, naming the
// silence, and the failure line says so until a read has completed: here
// the page's own, once the probe answers again.
void tst_FactoryDownloadWaits::channelQueryFailureGoes()
{
    StartPage();
    TypeReference(4, "0.3127", "0.329", "100");
    const QList<QStringList> before = Registers({7});
    probe->Sim().SetMute(true);
    const QString refusal = "Read memory channel failed, download refused! The probe did not answer.";
    Download(refusal);
    QCOMPARE(page->FailureText(), refusal);
    QCOMPARE(Registers({7}), before);
    WaitMs(TintaroTest::Scaled(1000)); // the line stays while no read has completed
    QCOMPARE(page->FailureText(), refusal);
    probe->Sim().SetMute(false);
    probe->Sim().ClearReceived();
    QVERIFY2(WaitFor([this] { return page->FailureText().isEmpty(); }, TintaroTest::Scaled(10000) + 3000),
        qPrintable(page->FailureText()));
    QCOMPARE(Commands().value(0), QString("STR,3"));
    QCOMPARE(Commands().last(), QString("RGM"));
}

TINTARO_TEST_MAIN(tst_FactoryDownloadWaits)
#include "tst_FactoryDownloadWaits.moc"
