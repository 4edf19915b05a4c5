// The factory calibration page and the probe it works for: a probe that has
// not said who it is yet keeps the page's work, an answer to the "another
// probe" question counts only for the probe still connected, a channel
// changed elsewhere while the page is not shown is read when it is, a read
// that the port's close ends says so, and the take-up of a new port waits
// for the page's own code that waits beneath a dialog it runs.

#include "FactoryPageFixture.h"

#include "ClosePortClick.h"
#include "link/PortKeeper.h"
#include "link/ProbeState.h"
#include "link/qxSerialPortSetting.h"
#include "platform/FileDialogs.h"
#include "qxMemeryCHInfo.h"

#include <QPointer>

class tst_FactoryWhoAndWhen : public QObject, public FactoryPageFixture
{
    Q_OBJECT

    QStringList tapped; // what the page and the others hand to their readers

    // Three groups measured and a matrix fitted on MCH07.
    void Fitted()
    {
        Model([](ProbeModel& m) { m.memoryChannel = 7; });
        StartPage();
        ui().cb_mode->setCurrentIndex(0);
        ui().cb_datagroupcount->setCurrentText("3");
        TypeThreeGroupsLowInX();
        ui().pbGenerate->click();
        QVERIFY2(PaneText().contains("Generate calibration coefficient succeed!"), qPrintable(PaneText()));
    }

    bool TakenUpBy(const QString& id) { return TakenUp() && !page->DeviceIdOwed() && page->DeviceId() == id; }

private slots:
    void initTestCase() { InitTestCase(); }
    void init()
    {
        Init();
        tapped.clear();
        qxPublicConfig::SetTransportTap([this](const ProbeTransportCall& call) {
            tapped << QString::fromLatin1(call.command).trimmed();
        });
    }
    void cleanup()
    {
        qxPublicConfig::SetTransportTap(nullptr);
        probe->Sim().SetMute(false);
        probe->Sim().SetDelayMs(0);
        Cleanup();
    }
    void cleanupTestCase() { CleanupTestCase(); }

    void unansweredDeviceIdKeepsTheWork_data();
    void unansweredDeviceIdKeepsTheWork();
    void answerAfterTheFirstProbeCameBackClearsNothing();
    void channelNoticeWhileNotShown_data();
    void channelNoticeWhileNotShown();
    void unansweredChannelCommandElsewhere_data();
    void unansweredChannelCommandElsewhere();
    void readEndedByThePortsClose_data();
    void readEndedByThePortsClose();
    void takeUpWaitsForThePagesDialog_data();
    void takeUpWaitsForThePagesDialog();
    void nothingWrittenToAProbeThatDoesNotSayWhoItIs_data();
    void nothingWrittenToAProbeThatDoesNotSayWhoItIs();
};

void tst_FactoryWhoAndWhen::unansweredDeviceIdKeepsTheWork_data()
{
    QTest::addColumn<QByteArray>("deviceTag");
    // Else the probe never answers the page's query, and the record of the
    // probe's state learns the ID (another page read it).
    QTest::addColumn<bool>("answersLater");
    QTest::newRow("the same probe, still starting") << QByteArray("SIM0001") << true;
    QTest::newRow("the same probe, its ID learned elsewhere") << QByteArray("SIM0001") << false;
    QTest::newRow("another probe, still starting") << QByteArray("SIM0002") << true;
}

// A probe that comes back and leaves its first device-ID query unanswered
// (it is still starting) is no other probe: the page keeps its measurements
// and its fit and decides once the ID is known, by its own query or by
// whoever learns it first.
void tst_FactoryWhoAndWhen::unansweredDeviceIdKeepsTheWork()
{
    QFETCH(QByteArray, deviceTag);
    QFETCH(bool, answersLater);
    const bool another = deviceTag != "SIM0001";
    Fitted();
    const QStringList fitted = Matrix();
    const QStringList measured = Measured(2);

    QString asked;
    if (another) {
        ModalAnswerer::Run([&](QWidget* box) {
            asked = ModalAnswerer::VisibleTexts(box).join(' ');
            ModalAnswerer::ClickButton(box, "pbOK");
        });
    }
    tapped.clear();
    probe->CloseSharedPort();
    page->UpdateWidget();
    Model([&](ProbeModel& m) {
        m.deviceTag = deviceTag;
        m.fixedReplies["RPR"] = ""; // no answer
        if (answersLater)
            m.fixedReplyCounts["RPR"] = 1;
    });
    QVERIFY(probe->OpenSharedPort());
    page->UpdateWidget();
    QVERIFY(WaitFor([this] { return page->DeviceIdOwed(); }, 10000));
    QCOMPARE(ModalAnswerer::AnsweredCount(), 0);
    QCOMPARE(Matrix(), fitted);
    QCOMPARE(Measured(2), measured);
    QCOMPARE(ui().cb_mode->currentText(), QString("XYZ"));
    if (!answersLater)
        ProbeState::Instance()->SetDeviceId(QString::fromLatin1(deviceTag));
    QVERIFY(WaitFor([&] { return TakenUpBy(QString::fromLatin1(deviceTag)); }, 15000));
    // Asked once more when the probe had a moment.
    if (answersLater)
        QVERIFY2(tapped.count("RPR") == 2, qPrintable(tapped.join(" ")));
    if (!another) {
        QCOMPARE(Matrix(), fitted);
        QCOMPARE(Measured(2), measured);
        return;
    }
    QVERIFY2(asked.contains("Another probe is connected"), qPrintable(asked));
    QVERIFY(WaitFor(
        [this] {
            return Matrix() == (QStringList{"1", "0", "0", "0", "1", "0", "0", "0", "1"});
        },
        10000));
    QCOMPARE(Measured(2), (QStringList{"0.0", "0.0", "0.0"}));
}

// The "another probe" question still open when that probe is unplugged and
// the first one plugged back: the answer was for the probe that went away,
// and OK clears nothing of the first probe's work.
void tst_FactoryWhoAndWhen::answerAfterTheFirstProbeCameBackClearsNothing()
{
    Fitted();
    const QStringList fitted = Matrix();
    const QStringList measured = Measured(2);
    QString asked;
    ModalAnswerer::Run([&](QWidget* box) {
        asked = ModalAnswerer::VisibleTexts(box).join(' ');
        probe->CloseSharedPort();
        Model([](ProbeModel& m) { m.deviceTag = "SIM0001"; });
        QVERIFY(probe->OpenSharedPort());
        WaitMs(200);
        ModalAnswerer::ClickButton(box, "pbOK");
    });
    probe->CloseSharedPort();
    page->UpdateWidget();
    Model([](ProbeModel& m) { m.deviceTag = "SIM0002"; });
    QVERIFY(probe->OpenSharedPort());
    page->UpdateWidget();
    QVERIFY(WaitFor([this] { return ModalAnswerer::AnsweredCount() == 1; }, 10000));
    QVERIFY2(asked.contains("Another probe is connected"), qPrintable(asked));
    QVERIFY(WaitFor([this] { return TakenUpBy("SIM0001"); }, 15000));
    QCOMPARE(Matrix(), fitted);
    QCOMPARE(Measured(2), measured);
    QCOMPARE(ModalAnswerer::AnsweredCount(), 1);
    QCOMPARE(ui().le_memorychannelname->text(), QString("Panel 7"));
}

void tst_FactoryWhoAndWhen::channelNoticeWhileNotShown_data()
{
    QTest::addColumn<bool>("closePort"); // Close Port 300 ms into the notice, else the page shown again
    QTest::newRow("Close Port 300 ms in") << true;
    QTest::newRow("shown again") << false;
}

// Another window selects a channel while the factory page is not shown: the
// page shows the channel, holds nothing meanwhile (a Close Port 300 ms later
// closes at once) and reads the channel when it is shown.
void tst_FactoryWhoAndWhen::channelNoticeWhileNotShown()
{
    QFETCH(bool, closePort);
    Model([](ProbeModel& m) { m.memoryChannel = 7; });
    StartPage();
    page->SetPageActive(false);
    qxPublicConfig other(nullptr);
    QObject::connect(
        &other, &qxPublicConfig::Signal_SendUpdateMCH, hub.get(), &qxPublicConfig::Slot_UpdateMCH);
    // The probe answers slowly from the selection on.
    qxPublicConfig::SetTransportTap([this](const ProbeTransportCall& call) {
        tapped << QString::fromLatin1(call.command).trimmed();
        if (call.command == "STR,3\r")
            probe->Sim().SetDelayMs(800);
    });
    bool closed = false;
    qint64 closeMs = -1;
    QString why;
    QObject closer;
    QObject::connect(hub.get(), &qxPublicConfig::Signal_RecvUpdateMCH, &closer, [&] {
        if (!closePort)
            return;
        QTimer::singleShot(300, &closer, [&] {
            QElapsedTimer clock;
            clock.start();
            const QObject panel;
            closed = PortKeeper::Close(&panel, &why);
            closeMs = clock.elapsed();
        });
    });
    tapped.clear();
    QVERIFY(other.ExecMCH("08"));
    QVERIFY(page->ChannelReadOwed());
    WaitMs(600);
    QCOMPARE(tapped, QStringList{"MCH,08"});
    // The box shows the channel the probe is on; its name and matrix are
    // read once the page is shown.
    QCOMPARE(ui().cb_memorychannnel->currentText(), QString(closePort ? "" : "MCH08"));
    QCOMPARE(ui().le_memorychannelname->text(), QString("Panel 7"));
    if (closePort) {
        QVERIFY2(closed, qPrintable(why));
        QVERIFY2(closeMs < TintaroTest::Scaled(PortKeeper::kTurnWaitMs),
            qPrintable(QString::number(closeMs))); // not after a turn's wait
        QCOMPARE(page->FailureText(), QString());
        return;
    }
    probe->Sim().SetDelayMs(0);
    page->SetPageActive(true);
    QVERIFY(WaitFor([this] { return !page->ChannelReadOwed() && !page->SequenceRunning(); }, 10000));
    QCOMPARE(tapped.mid(1, 1), QStringList{"STR,3"});
    QCOMPARE(tapped.last(), QString("RGM"));
    QCOMPARE(ui().cb_memorychannnel->currentText(), QString("MCH08"));
    QCOMPARE(ui().le_memorychannelname->text(), QString("Panel 8"));
    QCOMPARE(page->FailureText(), QString());
}

void tst_FactoryWhoAndWhen::unansweredChannelCommandElsewhere_data()
{
    QTest::addColumn<bool>("fitAfter"); // fitted again while the channel is not known
    QTest::addColumn<QString>("refusal");
    QTest::newRow("fitted before") << false
                                   << "The probe is on memory channel MCH08, not on MCH07: download refused!";
    QTest::newRow("fitted while not known")
        << true
        << "The probe's memory channel was not known when the values shown were made: download refused!";
}

// A matrix fitted on MCH07; another window's "MCH,08" goes out, the probe
// switches and does not answer. Nobody knows the channel: the box shows
// none. Download writes nothing: the fit made on MCH07 is not written into
// MCH08, and a fit made while nobody knew the channel belongs to none.
void tst_FactoryWhoAndWhen::unansweredChannelCommandElsewhere()
{
    QFETCH(bool, fitAfter);
    QFETCH(QString, refusal);
    Fitted();
    Model([](ProbeModel& m) {
        m.SetHandler("MCH", [](ProbeModel& pm, const QList<QByteArray>& args) -> QByteArray {
            pm.memoryChannel = args.value(0).toInt();
            return QByteArray(); // silent
        });
    });
    qxPublicConfig other(nullptr);
    QVERIFY(!other.ExecMCH("08"));
    QVERIFY(SimProbe::WaitSharedPortFree(5000));
    QCOMPARE(ui().cb_memorychannnel->currentText(), QString());
    if (fitAfter) {
        ui().pbGenerate->click();
        QVERIFY2(PaneText().contains("Generate calibration coefficient succeed!"), qPrintable(PaneText()));
    }
    probe->Sim().ClearReceived();
    Download(refusal);
    QCOMPARE(Writes(), QStringList());
    // Download's look at the probe's channel is shown.
    QCOMPARE(ui().cb_memorychannnel->currentText(), QString(fitAfter ? "" : "MCH08"));
}

void tst_FactoryWhoAndWhen::readEndedByThePortsClose_data()
{
    QTest::addColumn<QString>("at"); // the read's command left unanswered
    QTest::addColumn<QString>("stepFailure"); // what the step would say of the probe
    QTest::newRow("channel number") << "STR,3"
                                    << "Read memory channel failed!";
    QTest::newRow("matrix register 4") << "CMR,4"
                                       << "Read color matrix parameter 4 failed!";
    QTest::newRow("gain table") << "RGM" << QString();
}

// Read against a probe gone mute, and Close Port clicked in the port panel
// while the page waits for its answer: the port closes at once, unrefused,
// and the read says the close ended it, not that the probe failed or timed
// out.
void tst_FactoryWhoAndWhen::readEndedByThePortsClose()
{
    QFETCH(QString, at);
    QFETCH(QString, stepFailure);
    Model([](ProbeModel& m) { m.memoryChannel = 7; });
    StartPage();
    qxSerialPortSetting panel;
    ClosePortClick::Answer closePort;
    QObject closer;
    qxPublicConfig::SetTransportTap([&](const ProbeTransportCall& call) {
        if (call.command != at.toLatin1() + "\r")
            return;
        probe->Sim().SetMute(true);
        QTimer::singleShot(
            TintaroTest::Scaled(300), &closer, [&] { closePort = ClosePortClick::On(&panel); });
    });
    ModalAnswerer::Clear();
    ui().pbRead->click();
    QVERIFY2(closePort.ms >= 0
            && closePort.ms < TintaroTest::Scaled(PortKeeper::kTurnWaitMs), // not after a turn's wait
        qPrintable(QString::number(closePort.ms)));
    QCOMPARE(closePort.said, QStringList());
    QCOMPARE(ModalAnswerer::AllTexts(), QList<QStringList>()); // no box, neither the panel's nor the page's
    ModalAnswerer::Clear();
    QVERIFY(!SerialPortHolder::GetInstance()->GetInstrumentPort()->isOpen());
    QCOMPARE(page->FailureText(), QString("The read was ended: the port was closed."));
    if (!stepFailure.isEmpty())
        QVERIFY2(!PaneText().contains(stepFailure), qPrintable(PaneText()));
    QVERIFY(ui().pbRead->isEnabled());
}

void tst_FactoryWhoAndWhen::takeUpWaitsForThePagesDialog_data()
{
    // "import": the import's file dialog; "export": the export's save
    // chooser; "channel table": the channel table, idle once it has read
    // the channels, with the probe unplugged and plugged in again.
    QTest::addColumn<QString>("dialog");
    QTest::newRow("import's file dialog") << "import";
    QTest::newRow("export's save chooser") << "export";
    QTest::newRow("channel table") << "channel table";
}

// A port opens while a dialog the page runs is open: no box of the page is
// up, but its code waits beneath the dialog. The take-up of the new port
// (its commands, and its question should another probe have come) waits
// until the dialog has returned, then goes ahead by itself.
void tst_FactoryWhoAndWhen::takeUpWaitsForThePagesDialog()
{
    QFETCH(QString, dialog);
    const bool table = dialog == "channel table";
    Model([](ProbeModel& m) { m.memoryChannel = 7; });
    StartPage();
    // The channel table opens only on an open port.
    if (!table) {
        probe->CloseSharedPort();
        page->UpdateWidget();
        QVERIFY(!page->PortOpenFlag());
    }
    bool opened = false;
    QStringList sentWhileOpen{"(not asked)"};
    const auto openWhileUp = [&] {
        if (table) {
            probe->CloseSharedPort();
            page->UpdateWidget();
        }
        opened = probe->OpenSharedPort();
        page->UpdateWidget(); // as its tick does
        tapped.clear();
        // The take-up is due once the port has settled (a second).
        WaitMs(TintaroTest::Scaled(1000) * 2);
        sentWhileOpen = tapped;
    };
    struct Unanswer {
        ~Unanswer() { FileDialogs::SetAnswerer(nullptr); }
    } unanswer;
    FileDialogs::SetAnswerer([&](FileDialogs::Kind, const QString&, const QString&, const QString&) {
        openWhileUp();
        return QString(); // cancelled
    });
    if (table) {
        // Once the table has read the channels, nothing of its own waits.
        QObject scope; // the check ends with the test
        QPointer<qxMemeryCHInfo> shown;
        ModalAnswerer::Run([&](QWidget* modal) { shown = qobject_cast<qxMemeryCHInfo*>(modal); });
        When(
            &scope,
            [&] {
                return shown && tapped.contains("CMR,13") && !shown->Busy().IsBusy()
                    && !shown->Busy().IsWaiting();
            },
            [&] {
                openWhileUp();
                shown->close();
            });
        ui().pb_ShowCHInfo->click();
        QVERIFY(!shown || !shown->isVisible());
    } else {
        (dialog == "import" ? ui().pbImportRef : ui().pbExportRef)->click();
    }
    QVERIFY(opened);
    QCOMPARE(sentWhileOpen, QStringList());
    QVERIFY(WaitFor([this] { return TakenUp(); }, 10000));
    QCOMPARE(tapped.value(0), QString("RPR")); // the same probe: its work stands
}

void tst_FactoryWhoAndWhen::nothingWrittenToAProbeThatDoesNotSayWhoItIs_data()
{
    QTest::addColumn<QByteArray>("answer"); // to "RPR": "" none, or a refusal
    QTest::addColumn<QString>("said");
    QTest::newRow("silent") << QByteArray()
                            << "The probe on the port did not say who it is: download refused! The probe did "
                               "not answer.";
    QTest::newRow("refused") << QByteArray("ER10")
                             << "The probe on the port did not say who it is: download refused!";
}

// The port opened again and Download clicked at once, before the page took
// the probe up: the probe is asked who it is first, and one that does not
// say gets nothing written; the fit stays.
void tst_FactoryWhoAndWhen::nothingWrittenToAProbeThatDoesNotSayWhoItIs()
{
    QFETCH(QByteArray, answer);
    QFETCH(QString, said);
    Fitted();
    TypeReference(4, "0.3127", "0.329", "100");
    const QStringList fitted = Matrix();
    probe->CloseSharedPort();
    page->UpdateWidget();
    Model([&](ProbeModel& m) { m.fixedReplies["RPR"] = answer; });
    QVERIFY(probe->OpenSharedPort());
    const QList<QStringList> held = Registers({7});
    probe->Sim().ClearReceived();
    Download(said.section('!', 0, 0));
    QCOMPARE(ModalAnswerer::LastTexts().join(' '), said);
    QCOMPARE(Commands().value(0), QString("RPR"));
    QCOMPARE(Writes(), QStringList());
    QCOMPARE(Registers({7}), held);
    QCOMPARE(Matrix(), fitted);
}

TINTARO_TEST_MAIN(tst_FactoryWhoAndWhen)
#include "tst_FactoryWhoAndWhen.moc"
