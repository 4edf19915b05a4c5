// The factory calibration page's readings and the probe's display mode: a
// group is measured only in the mode the page wants, with the probe known to
// be in it; a group keeps the mode it was measured in and is never shown
// under the other mode's headings; a group measurement keeps the port to itself and
// tells others so in its own words.

#include "ClosePortClick.h"
#include "FactoryPageFixture.h"
#include "ModeCutRows.h"
#include "WaitFor.h"

#include "link/PageBusy.h"
#include "link/PortKeeper.h"
#include "link/ProbeState.h"
#include "link/qxSerialPortSetting.h"

#include <optional>

namespace
{
const QString kKept = QStringLiteral(" Group 1 keeps its previous values.");
const QString kGroupWords = QStringLiteral(
    "The factory calibration page is measuring a group: try again when its readings are done!");
} // namespace

class tst_FactoryModes : public QObject, public FactoryPageFixture
{
    Q_OBJECT

private slots:
    void initTestCase() { InitTestCase(); }
    void init() { Init(); }
    void cleanup()
    {
        probe->Sim().SetDelayMs(0);
        Cleanup();
    }
    void cleanupTestCase() { CleanupTestCase(); }

    void readingsOnlyInTheWantedMode_data();
    void readingsOnlyInTheWantedMode();
    void groupsOfTheOtherModeAreNotFitted_data();
    void groupsOfTheOtherModeAreNotFitted();
    void groupMeasurementRefusesOthersInItsWords();
    void modeCommandCutShort_data();
    void modeCommandCutShort();
};

void tst_FactoryModes::readingsOnlyInTheWantedMode_data()
{
    QTest::addColumn<QString>("scene");
    QTest::addColumn<QString>("failure"); // empty: the group is measured
    QTest::newRow("XYZ wanted, MDS,7 unanswered") << "unanswered"
                                                  << "Set display mode failed!";
    QTest::newRow("XYZ wanted, MDS,7 refused") << "refused"
                                               << "Set display mode failed!";
    QTest::newRow("left in XYZ by another page, MDS,0 refused") << "left in XYZ"
                                                                << "Set display mode failed!";
    // On its way, the mode is nobody's: the group waits its turn and puts the
    // probe back in xyLv.
    QTest::newRow("another dialog's MDS,7 on its way as the group begins") << "answered during" << QString();
    QTest::newRow("another dialog's MDS,7 answered after its time-out") << "answered late" << QString();
}

// A reading is kept only when the probe is known to be in the page's mode
// and no mode command went out between that check and the reading; otherwise
// the group keeps what it held and the failure stays on the page.
void tst_FactoryModes::readingsOnlyInTheWantedMode()
{
    QFETCH(QString, scene);
    QFETCH(QString, failure);
    StartPage();
    ui().chb_ReGen->setChecked(true);
    ui().le_mestimes->setText("2");
    const QStringList held{"0.2871", "0.3012", "87.5"};
    Model([](ProbeModel& m) { m.SetXYZ(41.24, 21.26, 1.93); });
    qxPublicConfig other(nullptr);

    if (scene == "unanswered" || scene == "refused") {
        Model([&](ProbeModel& m) { m.fixedReplies["MDS,7"] = scene == "refused" ? "ER10" : ""; });
        ui().cb_mode->setCurrentIndex(0);
        QCOMPARE(page->FailureText(), QString("Set display mode failed!"));
        QVERIFY(!ProbeState::Instance()->ModeKnown());
    } else if (scene == "left in XYZ") {
        QVERIFY(other.ExecMDS("7"));
        Model([](ProbeModel& m) { m.fixedReplies["MDS,0"] = "ER10"; });
    } else if (scene == "answered late") {
        // Its answer comes after its time-out, before the drain of it ends.
        probe->Sim().SetDelayMs(6000);
        QVERIFY(!other.ExecMDS("7"));
        probe->Sim().SetDelayMs(0);
        QVERIFY(!ProbeState::Instance()->ModeKnown());
    }
    // What the group held before (typed in the mode the box shows now).
    Edit("le_MFlickerX1")->setText(held[0]);
    Edit("le_MFlickerY1")->setText(held[1]);
    Edit("le_MFlickerZ1")->setText(held[2]);
    probe->Sim().ClearReceived();
    if (scene == "answered during") {
        // Sent before the group began, answered while its reading waits for
        // the port.
        probe->Sim().SetDelayMs(2000);
        other.SendMDS("7", 0);
    }
    ui().pbmes1->click();

    const QStringList wire = Commands();
    if (failure.isEmpty()) {
        QCOMPARE(wire.mid(wire.indexOf("MDS,0")), (QStringList{"MDS,0", "MES", "MES"}));
        // x and y of the red, read in xyLv.
        const QStringList values = Measured(1);
        QVERIFY2(values[0].toDouble() > 0.5 && values[0].toDouble() < 1 && values[1].toDouble() < 0.5,
            qPrintable(values.join(' ')));
        QCOMPARE(page->Origins().Of(1).mode, DisplayMode::XyLv);
        QCOMPARE(page->FailureText(), QString());
        return;
    }
    QCOMPARE(Measured(1), held);
    QCOMPARE(page->Origins().Of(1).kind, GroupOrigins::Kind::None);
    QCOMPARE(page->FailureText(), failure + kKept);
    QVERIFY2(PaneText().contains(failure), qPrintable(PaneText()));
    if (scene == "answered during") {
        QCOMPARE(wire, (QStringList{"MDS,7", "MES"}));
    } else {
        // Without the mode no reading is taken.
        QCOMPARE(wire.count("MES"), 0);
        QCOMPARE(wire.size(), 1);
        QVERIFY(wire.first().startsWith("MDS,"));
    }
    // The line stays: nothing the page does by itself takes it off.
    WaitMs(1500);
    QCOMPARE(page->FailureText(), failure + kKept);
}

void tst_FactoryModes::groupsOfTheOtherModeAreNotFitted_data()
{
    QTest::addColumn<bool>("measuredInXYZ");
    QTest::addColumn<QString>(
        "change"); // the mode box switched: "closed" port, "cancel", "ok", "one group, ok"
    QTest::newRow("measured in xyLv, the port closed") << false << "closed";
    QTest::newRow("measured in XYZ, the port closed") << true << "closed";
    QTest::newRow("measured in xyLv, the clearing not agreed") << false << "cancel";
    QTest::newRow("measured in XYZ, the clearing agreed") << true << "ok";
    QTest::newRow("measured in xyLv, one group shown, the clearing agreed") << false << "one group, ok";
}

// Measured groups are never shown under the other mode's headings: the mode
// box switched while the port is closed goes back to the mode the groups
// were measured in (the labels and validators stay theirs); with the port
// open it asks first, and Cancel puts the box back and sends nothing, OK
// clears the measured values (group 1's own too, kept aside while one group
// is shown) and sets the new mode. Groups measured in it are then fitted.
void tst_FactoryModes::groupsOfTheOtherModeAreNotFitted()
{
    QFETCH(bool, measuredInXYZ);
    QFETCH(QString, change);
    Model([](ProbeModel& m) { m.memoryChannel = 7; });
    StartPage();
    if (measuredInXYZ)
        ui().cb_mode->setCurrentIndex(0);
    ui().cb_datagroupcount->setCurrentText("3");
    ui().le_mestimes->setText("2");
    for (int g = 1; g <= 3; ++g) {
        TypeReference(g, kColours[g - 1], measuredInXYZ);
        Measure(g, kColours[g - 1]);
    }
    const QString then = measuredInXYZ ? "XYZ" : "xyLv";
    const QString now = measuredInXYZ ? "xyLv" : "XYZ";
    const DisplayMode thenMode = measuredInXYZ ? DisplayMode::XYZ : DisplayMode::XyLv;
    QCOMPARE(page->Origins().Of(2).mode, thenMode);
    const QString label = measuredInXYZ ? "X:" : "x:";
    const QStringList group1 = Measured(1);
    const QStringList group2 = Measured(2);
    if (change.startsWith("one group"))
        ui().cb_datagroupcount->setCurrentText("1");
    if (change == "closed") {
        probe->CloseSharedPort();
        page->UpdateWidget();
    }
    probe->Sim().ClearReceived();
    QStringList asked;
    ModalAnswerer::Run([&](QWidget* box) {
        asked << ModalAnswerer::VisibleTexts(box).join(' ');
        ModalAnswerer::ClickButton(box, change == "cancel" ? "pbCancel" : "pbOK");
    });
    ui().cb_mode->setCurrentText(now);
    const bool cleared = change.endsWith("ok");
    if (change == "closed") {
        QCOMPARE(asked, QStringList());
        QCOMPARE(page->FailureText(), QString("Serial port is not opened!"));
        ModalAnswerer::Clear();
    } else {
        QCOMPARE(asked, QStringList{"Changing the display mode clears the measure data: change it?"});
    }
    if (change.startsWith("one group"))
        ui().cb_datagroupcount->setCurrentText("3");
    QCOMPARE(ui().cb_mode->currentText(), cleared ? now : then);
    QCOMPARE(ui().lb_XM1->text(), cleared ? QString(measuredInXYZ ? "x:" : "X:") : label);
    QCOMPARE(ui().lb_X1->text(), cleared ? QString(measuredInXYZ ? "x:" : "X:") : label);
    // The validators are the headings' mode's.
    QCOMPARE(qobject_cast<const QDoubleValidator*>(Edit("le_MFlickerX1")->validator()) != nullptr,
        (cleared ? now : then) == "XYZ");
    if (!cleared) {
        QCOMPARE(Commands(), QStringList());
        QCOMPARE(Measured(1), group1);
        QCOMPARE(Measured(2), group2);
        QCOMPARE(page->Origins().Of(2).mode, thenMode);
        return;
    }
    QCOMPARE(Commands().mid(0, 1), QStringList{now == "XYZ" ? "MDS,7" : "MDS,0"});
    for (int g = 1; g <= 3; ++g) {
        QCOMPARE(Measured(g), (QStringList{"0.0", "0.0", "0.0"}));
        QCOMPARE(page->Origins().Of(g).kind, GroupOrigins::Kind::None);
    }
    // Measured again in the mode the box shows, the groups are fitted.
    for (int g = 1; g <= 3; ++g) {
        TypeReference(g, kColours[g - 1], !measuredInXYZ);
        Measure(g, kColours[g - 1]);
    }
    ui().pbGenerate->click();
    QVERIFY2(PaneText().contains("Generate calibration coefficient succeed!"), qPrintable(PaneText()));
}

// While the page measures a group, another page's command, or a Close Port,
// is refused at once in the group measurement's own words: the user is on
// this page, not another.
void tst_FactoryModes::groupMeasurementRefusesOthersInItsWords()
{
    StartPage();
    ui().chb_ReGen->setChecked(true);
    ui().le_mestimes->setText("3");
    probe->Sim().ClearReceived();
    qxPublicConfig other(nullptr);
    bool sent = true;
    QString refusal;
    bool closed = true;
    QString closeRefusal;
    bool acted = false;
    When(
        page.get(), [this] { return Commands().count("MES") == 1; },
        [&] {
            QString reply;
            sent = other.ExecSTR("3", reply);
            refusal = other.RefusalReason();
            const QObject panel;
            closed = PortKeeper::Close(&panel, &closeRefusal);
            acted = true;
        });
    ui().pbmes1->click();
    QVERIFY(acted);
    QVERIFY(!sent);
    QCOMPARE(refusal, kGroupWords);
    QVERIFY(!closed);
    QCOMPARE(closeRefusal, kGroupWords);
    QVERIFY(SerialPortHolder::GetInstance()->GetInstrumentPort()->isOpen());
    QCOMPARE(Commands(), (QStringList{"MES", "MES", "MES"}));
    QVERIFY(Measured(1) != (QStringList{"0.0", "0.0", "0.0"}));
}

void tst_FactoryModes::modeCommandCutShort_data()
{
    AddModeCutRows();
}

// The mode box set to XYZ and the mode command's wait ended by the port's
// close (Close Port, an unplug), kept back by the port's rule (another page
// writes into the probe) or refused by the probe: the failure line names
// what happened, a mode command, not a read.
void tst_FactoryModes::modeCommandCutShort()
{
    QFETCH(QString, reply);
    QFETCH(QString, end);
    QFETCH(bool, chinese);
    QFETCH(QString, said);
    struct English {
        ~English() { TintaroTest::UseChinese(false); }
    } english;
    StartPage();
    if (chinese)
        QVERIFY(TintaroTest::UseChinese(true));
    Model([reply](ProbeModel& m) { m.fixedReplies["MDS,7"] = reply.toLatin1(); });
    probe->Sim().ClearReceived();
    qxSerialPortSetting panel;
    bool closed = false;
    QObject watch;
    // Another dialog writes into the probe's memory meanwhile.
    qxPublicConfig writer(nullptr);
    std::optional<PageBusy::Scope> writing;
    if (end == "write")
        writing.emplace(writer.Busy(), PageBusy::Write);
    if (end == "close" || end == "unplug") {
        When(
            &watch, [&] { return Commands().contains("MDS,7"); },
            [&] {
                if (end == "close")
                    QVERIFY(ClosePortClick::On(&panel).said.isEmpty());
                else
                    PortKeeper::CloseLost();
                closed = true;
            });
    }
    ui().cb_mode->setCurrentIndex(0);
    QVERIFY(WaitFor([&] { return !page->FailureText().isEmpty(); }, 10000));
    QCOMPARE(closed, end == "close" || end == "unplug");
    QCOMPARE(Commands(), end == "write" ? QStringList() : QStringList{"MDS,7"});
    QCOMPARE(page->FailureText(), said);
}

TINTARO_TEST_MAIN(tst_FactoryModes)
#include "tst_FactoryModes.moc"
