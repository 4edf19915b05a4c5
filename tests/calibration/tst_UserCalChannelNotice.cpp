// The user calibration page and another window's channel notice: the same
// channel keeps the calibration groups; another channel asks before it
// clears them, and groups kept against it are not composed with another
// channel's matrix. A page not shown sends nothing for the notice (another
// dialog's command and Close Port go ahead at once) and reads once shown.
// The question waits for the other window: Mode Setting's writes go first,
// and it comes once the dialog has gone; kept, it is not asked again until
// the channel changes again.

#include "UserCalPageFixture.h"

#include "ClosePortClick.h"
#include "ModeSettingOk.h"
#include "qxSerialPortSetting.h"

#include <QDialog>

class tst_UserCalChannelNotice : public QObject, public UserCalPageFixture
{
    Q_OBJECT

    static constexpr const char* kQuestion = "Another window changed the probe's memory channel. Reading it "
                                             "clears the measure data: read it now?";
    static constexpr const char* kKept
        = "The page keeps its data; Download is refused while the probe is on another memory channel.";

    // Another window that selects channels, as the measurement page or the
    // mode setting dialog: its notice reaches the page through the hub.
    std::unique_ptr<qxPublicConfig> other;

    void MakeOther()
    {
        other.reset(new qxPublicConfig(nullptr));
        connect(
            other.get(), &qxPublicConfig::Signal_SendUpdateMCH, hub.get(), &qxPublicConfig::Slot_UpdateMCH);
    }

    // After OK to the question: the page has read `channel` (its name is
    // `name`) and cleared the groups, and its failure line says nothing.
    void ReadAndCleared(const QString& channel, const QString& name)
    {
        QVERIFY(WaitFor(
            [&] { return ui().le_memorychannelname->text() == name && page->LastReadComplete() && Idle(); },
            5000));
        QCOMPARE(page->ChannelText(), channel);
        QCOMPARE(MeasuredTexts(), Cleared());
        QCOMPARE(page->FailureText(), QString());
    }

    // Setting > Mode Setting, OK, with `channel` chosen (empty: as read). A
    // page not `shown` is shown while the dialog still writes (its MSC has
    // gone out): the notice is owed to it then. The page's question is
    // answered `answer` and recorded in `asked`. Returns once the page has
    // done what it does.
    void RunModeSetting(const QString& channel, bool shown, const QString& answer, QuestionSeen& asked)
    {
        if (!shown) {
            page->SetPageActive(false);
            qxPublicConfig::SetTransportTap([this](const ProbeTransportCall& call) {
                if (call.command.startsWith("MSC,"))
                    page->SetPageActive(true);
            });
        }
        const bool read = ModeSettingOk(
            hub.get(), channel, answer, [this] { probe->Sim().ClearReceived(); }, [this] { return Sent(); },
            asked);
        qxPublicConfig::SetTransportTap(nullptr);
        QVERIFY(read);
        QVERIFY(page->IsPageActive());
        // The dialog's last write, then the page's question, or the notice
        // followed without one (and a read it owed done).
        QVERIFY2(Sent().contains("INI"), qPrintable(Sent().join(' ')));
        QVERIFY(WaitFor(
            [&] {
                return !asked.text.isEmpty()
                    || (!page->ChannelNoticeOwed() && page->LastReadComplete() && Idle());
            },
            5000));
        QVERIFY(WaitFor([this] { return Idle(); }, 5000));
        QCOMPARE(ModalAnswerer::UnexpectedCount(), 0);
        ModalAnswerer::Clear();
    }

    // The dialog's writes, in the order its OK sends them.
    const QStringList kDialogWrites{"MCH", "MSC", "VSN", "SCS", "FSC", "INI"};

    static QStringList Mnemonics(const QStringList& commands)
    {
        QStringList out;
        for (const QString& c : commands)
            out << c.section(',', 0, 0);
        return out;
    }

    // The page asked its question after the dialog's last write had been
    // answered, with the dialog gone.
    void AskedOnceTheDialogHasGone(const QuestionSeen& asked)
    {
        QCOMPARE(asked.text, QString::fromLatin1(kQuestion));
        QCOMPARE(Mnemonics(asked.sentBefore), kDialogWrites);
        QVERIFY(asked.dialogGone);
    }

    QStringList Sent()
    {
        QStringList sent;
        for (const QByteArray& c : Commands())
            sent << QString::fromLatin1(c);
        return sent;
    }

private slots:
    void initTestCase() { InitTestCase(); }
    void init()
    {
        Init();
        MakeOther();
    }
    void cleanup()
    {
        other.reset();
        Cleanup();
    }

    void sameChannelKeepsTheGroups_data();
    void sameChannelKeepsTheGroups();
    void otherChannelAsks_data();
    void otherChannelAsks();
    void hiddenPageHoldsNothing_data();
    void hiddenPageHoldsNothing();
    void unansweredChannelCommandElsewhere_data();
    void unansweredChannelCommandElsewhere();
    void noticeWaitsForThePagesBox_data();
    void noticeWaitsForThePagesBox();
    void modeSettingAsksOnceClosed_data();
    void modeSettingAsksOnceClosed();
    void noticeWaitsForAnotherWindowsDialog();
    void keptLineAfterOtherRefusals_data();
    void keptLineAfterOtherRefusals();
};

void tst_UserCalChannelNotice::sameChannelKeepsTheGroups_data()
{
    QTest::addColumn<bool>("shown");
    QTest::addColumn<bool>("unknown"); // nobody knows the probe's channel when the page follows the notice
    QTest::newRow("page shown") << true << false;
    QTest::newRow("page not shown") << false << false;
    QTest::newRow("page not shown, channel not known when shown") << false << true;
}

// OK in another window with nothing changed selects the channel the page's
// values belong to: that changes nothing on the page and asks nothing. The
// groups, the typed name and the references stay, nothing is read, and
// Download writes the typed name. A notice followed once nobody knows the
// probe's channel any more (a later channel command went unanswered) is no
// change either: the page reads the channel and asks nothing.
void tst_UserCalChannelNotice::sameChannelKeepsTheGroups()
{
    QFETCH(bool, shown);
    QFETCH(bool, unknown);
    Calibrate(4);
    ui().le_memorychannelname->clear();
    QTest::keyClicks(ui().le_memorychannelname, "Typed");
    const QStringList measured = MeasuredTexts();
    const QString ref = Edit("le_Flicker", 'Y', 2)->text();
    const QString matrix = ui().le_RFlickerY2->text();
    if (!shown)
        page->SetPageActive(false);
    probe->Sim().ClearReceived();
    QVERIFY(other->ExecMCH("01"));
    if (unknown) {
        probe->Sim().Edit([](ProbeModel& m) {
            m.SetHandler("MCH", [](ProbeModel&, const QList<QByteArray>&) { return QByteArray(); });
        });
        QVERIFY(!other->ExecMCH("01"));
        QVERIFY(SimProbe::WaitSharedPortFree(5000));
        QCOMPARE(page->ChannelText(), QString());
    }
    if (!shown) {
        QCOMPARE(Commands().count("RPR"), 0);
        page->SetPageActive(true);
    }
    if (unknown)
        QVERIFY(WaitFor(
            [this] { return Commands().contains("RPR") && page->LastReadComplete() && Idle(); }, 5000));
    else
        WaitMs(TintaroTest::Scaled(500)); // what the notice does has had its chance
    QCOMPARE(ModalAnswerer::AnsweredCount(), 0);
    QCOMPARE(Commands().count("RPR"), unknown ? 1 : 0);
    QCOMPARE(MeasuredTexts(), measured);
    QCOMPARE(ui().le_memorychannelname->text(), QStringLiteral("Typed"));
    QCOMPARE(Edit("le_Flicker", 'Y', 2)->text(), ref);
    QCOMPARE(ui().le_RFlickerY2->text(), matrix);
    QCOMPARE(page->ChannelText(), QStringLiteral("MCH01"));
    QCOMPARE(page->FailureText(), QString());
    Download("Download color matrix parameter succeed!");
    QCOMPARE(Channel(1).name, QStringLiteral("Typed"));
}

void tst_UserCalChannelNotice::otherChannelAsks_data()
{
    QTest::addColumn<bool>("shown");
    QTest::addColumn<QString>("answer"); // "none": nothing measured, nothing asked
    QTest::newRow("page shown, OK") << true << "OK";
    QTest::newRow("page shown, Cancel") << true << "Cancel";
    QTest::newRow("page not shown, OK") << false << "OK";
    QTest::newRow("page not shown, Cancel") << false << "Cancel";
    QTest::newRow("page shown, nothing measured") << true << "none";
    QTest::newRow("page not shown, nothing measured") << false << "none";
}

// Another window selects channel 5. With measured groups the page asks (once
// shown): OK reads channel 5 and clears them; Cancel keeps them and reads
// nothing, says so, shows the channel the probe is on (5), and Download
// refuses them while the probe is on channel 5 (they were measured through
// channel 1); the other window going back to channel 1 asks nothing, and
// Download completes.
void tst_UserCalChannelNotice::otherChannelAsks()
{
    QFETCH(bool, shown);
    QFETCH(QString, answer);
    probe->Sim().Edit([](ProbeModel& m) { m.channels[5].name = "Five"; });
    SelectMode("XYZ");
    if (answer != "none")
        Calibrate(4);
    const QStringList measured = MeasuredTexts();
    if (!shown)
        page->SetPageActive(false);
    if (answer == "OK")
        ModalAnswerer::AcceptNext();
    else if (answer == "Cancel")
        ModalAnswerer::RejectNext();
    probe->Sim().ClearReceived();
    QVERIFY(other->ExecMCH("05"));
    if (!shown) {
        QCOMPARE(ModalAnswerer::AnsweredCount(), 0);
        QCOMPARE(MeasuredTexts(), measured);
        page->SetPageActive(true);
    }
    const int asked = answer == "none" ? 0 : 1;
    QVERIFY(WaitFor([&] { return ModalAnswerer::AnsweredCount() == asked && Idle(); }, 5000));
    if (asked)
        QCOMPARE(ModalAnswerer::LastTexts().value(0), QString::fromLatin1(kQuestion));
    if (answer != "Cancel") {
        ReadAndCleared("MCH05", "Five");
        QCOMPARE(ui().cb_memorychannnel->currentText(), QStringLiteral("MCH05"));
        return;
    }
    WaitMs(300);
    QVERIFY(!Commands().contains("RPR"));
    QCOMPARE(MeasuredTexts(), measured);
    QCOMPARE(page->ChannelText(), QStringLiteral("MCH05"));
    QCOMPARE(ui().cb_memorychannnel->currentText(), QStringLiteral("MCH05"));
    QCOMPARE(page->FailureText(), QString::fromLatin1(kKept));
    ModalAnswerer::Clear();
    QCOMPARE(
        DownloadText(), QStringLiteral("Group 1 was measured through MCH01: measure it again through MCH05"));
    QVERIFY(CmwRegisters(Commands()).isEmpty());
    QCOMPARE(MeasuredTexts(), measured);

    probe->Sim().ClearReceived();
    QVERIFY(other->ExecMCH("01"));
    QVERIFY(
        WaitFor([this] { return Commands().contains("RPR") && page->LastReadComplete() && Idle(); }, 5000));
    QCOMPARE(page->ChannelText(), QStringLiteral("MCH01"));
    QCOMPARE(ModalAnswerer::AnsweredCount(), 0);
    QCOMPARE(MeasuredTexts(), measured);
    QCOMPARE(page->FailureText(), QString());
    Download("Download color matrix parameter succeed!");
    ChannelReadsTheReferences();
}

void tst_UserCalChannelNotice::hiddenPageHoldsNothing_data()
{
    QTest::addColumn<QString>("then");
    QTest::newRow("another dialog's command") << "command";
    QTest::newRow("Close Port") << "close";
}

// A probe answering in 1.5 s; a channel picked in another window while the
// page is not shown: the notice makes the page read nothing, so the pick
// returns with its own reply, another dialog's command goes at once and
// Close Port 300 ms later closes at once, with nothing said. Shown again,
// the page reads the probe's channel once.
void tst_UserCalChannelNotice::hiddenPageHoldsNothing()
{
    QFETCH(QString, then);
    page->SetPageActive(false);
    probe->Sim().SetDelayMs(1500);
    const int reply = TintaroTest::Scaled(1500);
    probe->Sim().ClearReceived();
    QElapsedTimer clock;
    clock.start();
    QVERIFY(other->ExecMCH("05"));
    QVERIFY2(
        clock.elapsed() < reply + TintaroTest::Scaled(1000), qPrintable(QString::number(clock.elapsed())));
    if (then == "command") {
        qxPublicConfig console(nullptr);
        QString model;
        clock.restart();
        QVERIFY(console.ExecTYP(model));
        QVERIFY2(clock.elapsed() < reply + TintaroTest::Scaled(1000),
            qPrintable(QString::number(clock.elapsed())));
    } else {
        qxSerialPortSetting panel;
        WaitMs(300);
        const ClosePortClick::Answer closed = ClosePortClick::On(&panel);
        QVERIFY2(closed.ms >= 0
                && closed.ms < TintaroTest::Scaled(PortKeeper::kTurnWaitMs), // not after a turn's wait
            qPrintable(QString::number(closed.ms)));
        QCOMPARE(closed.said, QStringList());
        QVERIFY(!SerialPortHolder::GetInstance()->GetInstrumentPort()->isOpen());
    }
    QVERIFY(!Commands().contains("RPR"));
    QVERIFY(page->Busy().IsBusy() == false && !ReadsInBackground(page));

    probe->Sim().SetDelayMs(0);
    if (then == "close")
        QVERIFY(probe->OpenSharedPort());
    page->SetPageActive(true);
    QVERIFY(
        WaitFor([this] { return Commands().contains("RPR") && page->LastReadComplete() && Idle(); }, 8000));
    QCOMPARE(page->ChannelText(), QStringLiteral("MCH05"));
    QCOMPARE(Commands().count("RPR"), 1);
    QCOMPARE(page->FailureText(), QString());
}

void tst_UserCalChannelNotice::unansweredChannelCommandElsewhere_data()
{
    QTest::addColumn<int>("probeOn"); // the channel the probe is on after the command
    QTest::newRow("the probe switched") << 5;
    QTest::newRow("the probe stayed") << 1;
}

// Another window's "MCH,05" goes out and gets no answer: nobody knows the
// probe's channel, and the page shows none (no notice comes, nothing is
// asked). A group measured then is tagged with no channel: Download, which
// reads the channel again, refuses it and names the channel the probe is
// found on; nothing is written. Measured again, it downloads.
void tst_UserCalChannelNotice::unansweredChannelCommandElsewhere()
{
    QFETCH(int, probeOn);
    Calibrate(4);
    probe->Sim().Edit([probeOn](ProbeModel& m) {
        m.SetHandler("MCH", [probeOn](ProbeModel& pm, const QList<QByteArray>&) -> QByteArray {
            pm.memoryChannel = probeOn;
            return QByteArray(); // silent
        });
    });
    QVERIFY(!other->ExecMCH("05"));
    QVERIFY(SimProbe::WaitSharedPortFree(5000));
    QCOMPARE(page->ChannelText(), QString());
    QCOMPARE(ui().cb_memorychannnel->currentText(), QString());
    QCOMPARE(ModalAnswerer::AnsweredCount(), 0);

    Measure(1, kColours[0]);
    probe->Sim().ClearReceived();
    const QString on = QStringLiteral("MCH%1").arg(probeOn, 2, 10, QLatin1Char('0'));
    QCOMPARE(DownloadText(),
        QStringLiteral(
            "Group 1 was measured while the probe's memory channel was not known: measure it again "
            "through %1")
            .arg(on));
    QVERIFY(CmwRegisters(Commands()).isEmpty());
    QCOMPARE(page->ChannelText(), on);
    QCOMPARE(ui().cb_memorychannnel->currentText(), on);
    if (probeOn != 1)
        return;
    Measure(1, kColours[0]);
    Download("Download color matrix parameter succeed!");
}

void tst_UserCalChannelNotice::noticeWaitsForThePagesBox_data()
{
    QTest::addColumn<QString>("comes"); // "notice", "owed notice" (the page shown under its box) or
                                        // "other probe" (plugged in, read in the background)
    QTest::addColumn<QString>("answer"); // to the question that follows the box
    for (const char* comes : {"notice", "owed notice", "other probe"}) {
        for (const char* answer : {"OK", "Cancel"})
            QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(comes, answer))) << comes << answer;
    }
}

// The page's own box is up ("Over range" after a bad number of readings)
// when another window's channel notice comes, when the page is shown with
// such a notice owed, or when another probe is plugged in and read beneath
// the box. What follows waits until the box has been answered: the box keeps
// its text, and the question comes in a box of its own, whose answer counts.
// The page then takes the next click.
void tst_UserCalChannelNotice::noticeWaitsForThePagesBox()
{
    QFETCH(QString, comes);
    QFETCH(QString, answer);
    probe->Sim().Edit([](ProbeModel& m) { m.channels[5].name = "Five"; });
    Calibrate(4);
    const QStringList measured = MeasuredTexts();
    if (comes == "owed notice") {
        page->SetPageActive(false);
        QVERIFY(other->ExecMCH("05"));
        QCOMPARE(ModalAnswerer::AnsweredCount(), 0);
    }
    const QString overRange = "Over range,mes times range is 1-50!";
    const QString question = comes == "other probe"
        ? "Another probe (device ID SIM0002) is connected; the measured groups were measured with the probe "
          "SIM0001. OK clears the measured groups, Cancel keeps them."
        : QString::fromLatin1(kQuestion);
    QString boxAtAnswer;
    ModalAnswerer::Run([&](QWidget* box) {
        if (comes == "owed notice") {
            page->SetPageActive(true);
        } else if (comes == "notice") {
            QVERIFY(other->ExecMCH("05"));
        } else {
            probe->CloseSharedPort();
            QVERIFY(WaitFor([this] { return !page->PortInitialised(); }, 3000));
            probe->Sim().Edit([](ProbeModel& m) { m.deviceTag = "SIM0002"; });
            QVERIFY(probe->OpenSharedPort());
            QVERIFY(WaitFor(
                [this] { return page->DeviceId() == "SIM0002" && page->LastReadComplete() && Idle(); },
                8000));
        }
        WaitMs(TintaroTest::Scaled(300)); // what came has had its chance
        boxAtAnswer = ModalAnswerer::VisibleTexts(box).join(' ');
        ModalAnswerer::ClickButton(box, "pbOK");
    });
    if (answer == "OK")
        ModalAnswerer::AcceptNext();
    else
        ModalAnswerer::RejectNext();
    probe->Sim().ClearReceived();
    ui().le_mestimes->setText("0");
    QFocusEvent out(QEvent::FocusOut);
    QApplication::sendEvent(ui().le_mestimes, &out);
    QCOMPARE(boxAtAnswer, overRange);
    QVERIFY(WaitFor([] { return ModalAnswerer::Pending() == 0; }, 5000));
    QVERIFY(WaitFor([this] { return Idle(); }, 5000));

    QCOMPARE(ui().le_mestimes->text(), QString("10"));
    QList<QString> texts;
    for (const QStringList& box : ModalAnswerer::AllTexts())
        texts << box.join(' ');
    QCOMPARE(texts, (QList<QString>{overRange, question}));
    if (comes == "other probe") {
        QCOMPARE(page->WorkProbe(), QStringLiteral("SIM0002"));
        QCOMPARE(MeasuredTexts(), answer == "OK" ? Cleared() : measured);
    } else if (answer == "OK") {
        QCOMPARE(page->ChannelText(), QStringLiteral("MCH05"));
        ReadAndCleared("MCH05", "Five");
    } else {
        QCOMPARE(page->ChannelText(), QStringLiteral("MCH05"));
        QCOMPARE(MeasuredTexts(), measured);
        QCOMPARE(page->FailureText(), QString::fromLatin1(kKept));
    }

    // The page takes the next click: a group measured.
    ModalAnswerer::Clear();
    ui().le_mestimes->setText("2");
    Measure(1, kColours[0]);
    QVERIFY(Measured(1).value(1) > 0.0);
    QCOMPARE(ModalAnswerer::AnsweredCount(), 0);
}

void tst_UserCalChannelNotice::modeSettingAsksOnceClosed_data()
{
    QTest::addColumn<bool>("shown"); // else the page is shown while the dialog writes: the notice is owed
    QTest::addColumn<QString>("answer");
    for (bool shown : {true, false}) {
        for (const char* answer : {"OK", "Cancel"})
            QTest::addRow("%s, %s", shown ? "shown" : "owed", answer) << shown << answer;
    }
}

// Groups measured through MCH01; Setting > Mode Setting, MCH02, OK. The
// dialog's writes (MSC, VSN, SCS, FSC, INI) all go out first, and the page
// asks once the dialog has gone. OK reads MCH02 and clears the groups.
// Cancel keeps them: later OKs of the dialog with nothing changed send MCH,02
// again and ask nothing, the line that the page keeps its data stays and
// Download refuses the groups, naming both channels; the line stays after
// the user's click on Download too. Back on MCH01 nothing is
// asked; MCH02 then is a change again, and asked once more. The page then
// takes a click.
void tst_UserCalChannelNotice::modeSettingAsksOnceClosed()
{
    QFETCH(bool, shown);
    QFETCH(QString, answer);
    probe->Sim().Edit([](ProbeModel& m) { m.channels[2].name = "Two"; });
    Calibrate(4);
    const QStringList measured = MeasuredTexts();

    QuestionSeen asked;
    RunModeSetting("MCH02", shown, answer, asked);
    QVERIFY(!QTest::currentTestFailed());
    AskedOnceTheDialogHasGone(asked);
    QCOMPARE(asked.sentBefore.value(0), QString("MCH,02"));
    QCOMPARE(page->ChannelText(), QStringLiteral("MCH02"));
    if (answer == "OK") {
        ReadAndCleared("MCH02", "Two");
    } else {
        QVERIFY(!Commands().contains("RPR"));
        QCOMPARE(MeasuredTexts(), measured);
        QCOMPARE(page->FailureText(), QString::fromLatin1(kKept));

        // Nothing changed: nothing asked, nothing read, the line stays.
        for (int again = 0; again < 2; ++again) {
            RunModeSetting(QString(), shown, "OK", asked);
            QVERIFY(!QTest::currentTestFailed());
            QCOMPARE(asked.text, QString());
            QCOMPARE(Mnemonics(Sent()), kDialogWrites);
            QCOMPARE(Sent().value(0), QString("MCH,02"));
            QCOMPARE(MeasuredTexts(), measured);
            QCOMPARE(page->FailureText(), QString::fromLatin1(kKept));
        }
        ModalAnswerer::Clear();
        probe->Sim().ClearReceived();
        // The user's click on Download is an action on the page: the line
        // that went with it says again what still holds once Download has
        // refused the groups.
        page->show();
        QVERIFY(QTest::qWaitForWindowExposed(page));
        QCOMPARE(UserDownloadText(),
            QStringLiteral("Group 1 was measured through MCH01: measure it again through MCH02"));
        QVERIFY(CmwRegisters(Commands()).isEmpty());
        QCOMPARE(page->ChannelText(), QStringLiteral("MCH02"));
        QCOMPARE(page->FailureText(), QString::fromLatin1(kKept));

        // Back on the groups' own channel: nothing asked, nothing said.
        RunModeSetting("MCH01", shown, "OK", asked);
        QVERIFY(!QTest::currentTestFailed());
        QCOMPARE(asked.text, QString());
        QCOMPARE(MeasuredTexts(), measured);
        QCOMPARE(page->FailureText(), QString());
        // The channel changes again: asked once more.
        RunModeSetting("MCH02", shown, "OK", asked);
        QVERIFY(!QTest::currentTestFailed());
        AskedOnceTheDialogHasGone(asked);
        ReadAndCleared("MCH02", "Two");
    }

    // The page takes the next click: a group measured.
    Measure(1, kColours[0]);
    QVERIFY(Measured(1).value(1) > 0.0);
    QCOMPARE(ModalAnswerer::AnsweredCount(), 0);
}

// Another window's modal dialog is up (a box or a file dialog of its own)
// when a channel notice comes: the page's question waits until that dialog
// has gone, however often the page looks meanwhile, and then comes over
// nothing. OK reads the channel.
void tst_UserCalChannelNotice::noticeWaitsForAnotherWindowsDialog()
{
    probe->Sim().Edit([](ProbeModel& m) { m.channels[5].name = "Five"; });
    Calibrate(4);
    QDialog dialog;
    dialog.setWindowModality(Qt::ApplicationModal);
    ModalAnswerer::Run([](QWidget*) {}); // the other window's dialog: left open
    QString asked;
    bool dialogUp = true;
    ModalAnswerer::Run([&](QWidget* box) {
        asked = ModalAnswerer::VisibleTexts(box).join(' ');
        dialogUp = dialog.isVisible();
        ModalAnswerer::ClickButton(box, "pbOK");
    });
    dialog.show();
    QVERIFY(WaitFor([] { return ModalAnswerer::AnsweredCount() == 1; }));
    QVERIFY(other->ExecMCH("05"));
    // What the notice does has had its chance, and a tick of the page's.
    WaitMs(1500 + TintaroTest::Scaled(500));
    QCOMPARE(asked, QString());
    QVERIFY(page->ChannelNoticeOwed());
    dialog.hide();
    QVERIFY(WaitFor([&] { return !asked.isEmpty(); }, 5000));
    QCOMPARE(asked, QString::fromLatin1(kQuestion));
    QVERIFY(!dialogUp);
    ReadAndCleared("MCH05", "Five");
}

void tst_UserCalChannelNotice::keptLineAfterOtherRefusals_data()
{
    QTest::addColumn<QString>("refusal");
    QTest::addColumn<bool>("backOnMCH01"); // another window put the probe back on the groups' channel first
    QTest::addColumn<QString>("box");
    const QString y = "Invalid calibration data, y should be in (0, 1)!";
    const QString same = "Invalid calibration measure data, two groups measure the same colour (was the test "
                         "colour changed between them?)!";
    const QString lv = "Invalid calibration data, Lv should be positive!";
    QTest::newRow("y out of range") << "y" << false << y;
    QTest::newRow("two groups measure the same colour") << "same" << false << same;
    QTest::newRow("a reference Lv of 0") << "Lv" << false << lv;
    QTest::newRow("y out of range, back on MCH01") << "y" << true << y;
    QTest::newRow("two groups measure the same colour, back on MCH01") << "same" << true << same;
}

// Groups measured through MCH01 kept against MCH05 (Cancel): the user's
// click on Download takes the line that says so off, and Download refuses
// the groups for another reason before it looks at the channel. Once that
// refusal has been answered the line says again what still holds; twice
// over. With the probe back on MCH01 the line has gone for good: it does
// not come back.
void tst_UserCalChannelNotice::keptLineAfterOtherRefusals()
{
    QFETCH(QString, refusal);
    QFETCH(bool, backOnMCH01);
    QFETCH(QString, box);
    for (int g = 1; g <= 4; ++g) {
        TypeRef(g, kColours[g - 1]);
        Measure(g, kColours[refusal == "same" && g == 2 ? 0 : g - 1]);
    }
    if (refusal == "y")
        Edit("le_Flicker", 'Y', 3)->setText("1.5");
    if (refusal == "Lv")
        Edit("le_Flicker", 'Z', 3)->setText("0");
    ModalAnswerer::RejectNext();
    QVERIFY(other->ExecMCH("05"));
    QVERIFY(WaitFor([this] { return ModalAnswerer::AnsweredCount() == 1 && Idle(); }, 5000));
    QCOMPARE(page->FailureText(), QString::fromLatin1(kKept));
    ModalAnswerer::Clear();
    if (backOnMCH01) {
        QVERIFY(other->ExecMCH("01"));
        QVERIFY(WaitFor([this] { return Idle(); }, 5000));
        QCOMPARE(page->FailureText(), QString());
    }
    page->show();
    QVERIFY(QTest::qWaitForWindowExposed(page));
    const ProbeChannel before = Channel(backOnMCH01 ? 1 : 5);
    for (int click = 0; click < 2; ++click) {
        probe->Sim().ClearReceived();
        QCOMPARE(UserDownloadText(), box);
        QVERIFY(CmwRegisters(Commands()).isEmpty());
        if (backOnMCH01) {
            WaitMs(TintaroTest::Scaled(300)); // the line has had its chance to come back
            QCOMPARE(page->FailureText(), QString());
        } else {
            QVERIFY(WaitFor([this] { return !page->FailureText().isEmpty(); }, 3000));
            QCOMPARE(page->FailureText(), QString::fromLatin1(kKept));
        }
    }
    const ProbeChannel after = Channel(backOnMCH01 ? 1 : 5);
    QCOMPARE(MatrixOf(backOnMCH01 ? 1 : 5), QList<double>(before.matrix, before.matrix + 9));
    QCOMPARE(after.name, before.name);
    QCOMPARE(after.whiteX, before.whiteX);
    QCOMPARE(page->ChannelText(), QString(backOnMCH01 ? "MCH01" : "MCH05"));
}

TINTARO_TEST_MAIN(tst_UserCalChannelNotice)
#include "tst_UserCalChannelNotice.moc"
