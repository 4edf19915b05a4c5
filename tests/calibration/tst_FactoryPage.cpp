// The factory calibration page against the simulated probe, driven through
// its buttons and boxes: construction and set-up, the channel read, the mode
// and group count, the channel box, erase, gain generation, the failure line,
// the language, and a probe that is silent, slow or whose port closes.

#include "FactoryPageFixture.h"

#include "link/PortKeeper.h"
#include "qxDownloadCoef.h"

#include <QComboBox>
#include <QFocusEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextEdit>
#include <QTimer>

class tst_FactoryPage : public QObject, public FactoryPageFixture
{
    Q_OBJECT

private slots:
    void initTestCase() { InitTestCase(); }
    void init() { Init(); }
    void cleanup() { Cleanup(); }
    void cleanupTestCase() { CleanupTestCase(); }

    void constructionSendsNothing();
    void activationSetsUpAndReadsTheChannel();
    void readFailures_data();
    void readFailures();
    void modeSwitchSetsTheProbe();
    void groupCountMovesTheWhite();
    void failuresOnTheFailureLine_data();
    void failuresOnTheFailureLine();
    void channelChangedElsewhereAsksFirst();
    void channelBoxFollowsTheProbe();
    void channelChangeFailureReverts();
    void eraseFlash_data();
    void eraseFlash();
    void heldReturnErasesNothing();
    void gainGeneration_data();
    void gainGeneration();
    void mesTimesRange_data();
    void mesTimesRange();
    void languageSwitchKeepsTheValues();
    void silentProbe();
    void slowProbe();
    void portClosedAndReopened();
    void reconnectKeepsTheWork_data();
    void reconnectKeepsTheWork();
    void takeUpGivesWay();
    void channelsSelectedByACopyAreReadAfterIt();
    void takeUpGivesWayToABox();
    void screenshots();
};

void tst_FactoryPage::constructionSendsNothing()
{
    NewPage();
    WaitMs(300);
    QCOMPARE(Commands(), QStringList());
    QCOMPARE(page->windowTitle(), QString("FactoryCalibration"));
    QCOMPARE(ui().cb_memorychannnel->count(), 100);
    QCOMPARE(ui().cb_memorychannnel->currentText(), QString()); // nothing known of the probe yet
    QCOMPARE(ui().cb_memorychannnel->itemText(7), QString("MCH07"));
    QCOMPARE(ui().cb_memorychannnel->itemText(42), QString("MCH42"));
    QCOMPARE(ui().cb_datagroupcount->currentText(), QString("4"));
    QCOMPARE(ui().cb_mode->currentText(), QString("xyLv"));
    QVERIFY(!ui().gb_ref4->isHidden() && ui().gb_ref5->isHidden() && ui().gb_err5->isHidden());
    QVERIFY(!ui().pbmes1->isEnabled() && !ui().pbRead->isEnabled() && !ui().pb_ShowCHInfo->isEnabled());
    QVERIFY(ui().le_VariableGain_9->isHidden());
    QVERIFY(ui().lb_CalcuGroupCount->isHidden() && ui().cb_CalcuGroupCount->isHidden());
    QVERIFY(page->PublicConfigPanel()->isHidden());
    QCOMPARE(ui().le_mestimes->text(), QString("10"));
    QCOMPARE(ui().pbmes3->parentWidget(), ui().gb_mes3);
    // Ticking the gain box enables its edits; they stay read-only.
    QVERIFY(!ui().le_VariableGain_1->isEnabled());
    ui().gb_RGE->setChecked(true);
    QVERIFY(ui().le_VariableGain_1->isEnabled() && ui().le_VariableGain_1->isReadOnly());
    QVERIFY(ui().le_EFlickerX1->isReadOnly() && ui().le_RFlickerX1->isReadOnly());
    QVERIFY(!ui().le_FlickerX1->isReadOnly() && !ui().le_MFlickerX1->isReadOnly());
}

void tst_FactoryPage::activationSetsUpAndReadsTheChannel()
{
    Model([](ProbeModel& m) {
        m.memoryChannel = 7;
        m.channels[7].matrix[4] = 0.987654;
        m.gainTable = "1.02;0.98;1.1;";
    });
    NewPage();
    Edit("le_FlickerX2")->setText("0.3");
    Edit("le_MFlickerX2")->setText("0.31");
    page->SetPageActive(true);
    QVERIFY(WaitFor([this] { return TakenUp(); }, 5000));
    QCOMPARE(Commands(),
        (QStringList{"RPR", "MDS,0", "STR,3", "CMR,11", "CMR,12", "FCS,1", "CMR,0", "CMR,1", "CMR,2", "CMR,3",
            "CMR,4", "CMR,5", "CMR,6", "CMR,7", "CMR,8", "RGM"}));
    QVERIFY(page->PortOpenFlag());
    QCOMPARE(page->DeviceId(), QString("SIM0001"));
    QCOMPARE(ui().cb_memorychannnel->currentText(), QString("MCH07"));
    QCOMPARE(ui().le_memorychannelname->text(), QString("Panel 7"));
    QCOMPARE(ui().dateTimeEdit->dateTime(), QDateTime(QDate(2026, 3, 5), QTime(14, 20)));
    QCOMPARE(Matrix(), (QStringList{"1", "0", "0", "0", "0.987654", "0", "0", "0", "1"}));
    QCOMPARE(ui().gb_para->title(), QString("Para (Read MCH07)"));
    QCOMPARE(ui().le_VariableGain_3->text(), QString("1.1"));
    QCOMPARE(ui().le_VariableGain_4->text(), QString("0.0"));
    QCOMPARE(Edit("le_FlickerX2")->text(), QString("0.3")); // references stay
    QCOMPARE(Edit("le_MFlickerX2")->text(), QString("0.0"));
    QVERIFY(ui().pbmes1->isEnabled() && ui().pb_ShowCHInfo->isEnabled());

    // A date without a time reads as midnight.
    Model([](ProbeModel& m) { m.channels[7].date = "2024-03-05"; });
    ui().pbRead->click();
    QCOMPARE(ui().dateTimeEdit->dateTime(), QDateTime(QDate(2024, 3, 5), QTime(0, 0)));
    QVERIFY(!Commands().contains("MCH,07")); // reading selects nothing
}

void tst_FactoryPage::readFailures_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("commands"); // sent by the read
    QTest::addColumn<bool>("matrixRead");
    QTest::addColumn<QByteArray>("reply");

    const QByteArray refused = "ER10";
    QTest::newRow("status") << QByteArray("STR,3") << "Read memory channel failed!" << 1 << false << refused;
    // A channel number with a letter is no channel 0.
    QTest::newRow("status garbled") << QByteArray("STR,3") << "Read memory channel failed!" << 1 << false
                                    << QByteArray("OK00,7x");
    QTest::newRow("name") << QByteArray("CMR,11") << "Read memory channel name failed!" << 2 << false
                          << refused;
    QTest::newRow("date") << QByteArray("CMR,12") << "Read date failed!" << 3 << false << refused;
    QTest::newRow("factory mode") << QByteArray("FCS,1") << "Set factory mode failed!" << 4 << false
                                  << refused;
    QTest::newRow("register 4") << QByteArray("CMR,4") << "Read color matrix parameter 4 failed!" << 14 - 4
                                << false << refused;
    QTest::newRow("gain table") << QByteArray("RGM") << QString() << 14 << true << refused;
    // The gains go back with the next download: text among them is not shown.
    QTest::newRow("gain table garbled") << QByteArray("RGM") << "Read variable gain failed!" << 14 << true
                                        << QByteArray("OK00,0.9;abc;0.9;0.9;0.9;0.9;0.9;0.9;");
}

// A failed step ends the read (a failed matrix register still lets the title
// and the gains through) and the buttons come back in every case.
void tst_FactoryPage::readFailures()
{
    QFETCH(QByteArray, line);
    QFETCH(QString, message);
    QFETCH(int, commands);
    QFETCH(bool, matrixRead);
    QFETCH(QByteArray, reply);
    Model([](ProbeModel& m) {
        m.memoryChannel = 7;
        for (int k = 0; k < 9; ++k)
            m.channels[7].matrix[k] = 2 + k;
        m.gainTable = "1.5;1.5;1.5;1.5;1.5;1.5;1.5;1.5;";
    });
    StartPage();
    Model([&](ProbeModel& m) {
        m.fixedReplies[line] = reply;
        for (int k = 0; k < 9; ++k)
            m.channels[7].matrix[k] = 20 + k;
    });
    ui().cb_memorychannnel->blockSignals(true);
    ui().cb_memorychannnel->setCurrentIndex(3);
    ui().cb_memorychannnel->blockSignals(false);
    probe->Sim().ClearReceived();
    ui().pbmes1->setEnabled(false);
    ui().pbRead->click();
    QCOMPARE(Commands().size(), commands);
    if (!message.isEmpty())
        QVERIFY2(PaneText().contains(message), qPrintable(PaneText()));
    // A channel that was not read leaves the box as it was.
    QCOMPARE(ui().cb_memorychannnel->currentText(), line == "STR,3" ? QString("MCH03") : QString("MCH07"));
    for (int n = 1; n <= 8; ++n)
        QCOMPARE(page->findChild<QLineEdit*>(QString("le_VariableGain_%1").arg(n))->text(), QString("1.5"));
    QVERIFY(ui().pbmes1->isEnabled() && ui().pbRead->isEnabled());
    if (line == "CMR,4") {
        QCOMPARE(Matrix().mid(0, 5), (QStringList{"20", "21", "22", "23", "6"}));
        QVERIFY(Commands().contains("RGM"));
    }
    if (!message.isEmpty())
        QCOMPARE(page->FailureText(), message);
    probe->Sim().ClearReceived();
    QCOMPARE(page->ReadChannel(), matrixRead);

    // The probe answers again: the read that completes takes the failure it
    // no longer stands for off the page. A gain table that did not read as
    // numbers is no failure of the channel's read: it stays until the
    // user's next action on the page.
    Model([&](ProbeModel& m) { m.fixedReplies.remove(line); });
    ui().pbRead->click();
    if (line == "RGM" && !message.isEmpty()) {
        QCOMPARE(page->FailureText(), message);
        QTest::mouseClick(page.get(), Qt::LeftButton, {}, QPoint(3, 3));
    }
    QCOMPARE(page->FailureText(), QString());
    QCOMPARE(Matrix().mid(0, 5), (QStringList{"20", "21", "22", "23", "24"}));
}

// The mode box sends the probe its mode; once the probe took it, a
// measurement sends it no more.
void tst_FactoryPage::modeSwitchSetsTheProbe()
{
    StartPage();
    probe->Sim().ClearReceived();
    ui().cb_mode->setCurrentIndex(0); // XYZ
    QCOMPARE(Commands(), QStringList{"MDS,7"});
    QCOMPARE(ui().lb_X1->text(), QString("X:"));
    QCOMPARE(ui().lb_LVM1->text(), QString("Z:"));
    QCOMPARE(ui().lb_XE1->text(), QString("x:")); // the error labels keep theirs
    QVERIFY(qobject_cast<const QDoubleValidator*>(Edit("le_FlickerX1")->validator()));
    probe->Sim().ClearReceived();
    ui().chb_ReGen->setChecked(true);
    ui().le_mestimes->setText("1");
    ui().pbmes1->click();
    QCOMPARE(Commands(), QStringList{"MES"});
    QCOMPARE(page->Origins().Of(1).mode, DisplayMode::XYZ);

    // With the port closed the mode cannot be set: the box goes back to the
    // mode the group was measured in and the labels show, and so do the
    // validators.
    const QStringList measured = Measured(1);
    probe->CloseSharedPort();
    probe->Sim().ClearReceived();
    ui().cb_mode->setCurrentIndex(1);
    QCOMPARE(Commands(), QStringList());
    QCOMPARE(ui().cb_mode->currentText(), QString("XYZ"));
    QCOMPARE(ui().lb_X1->text(), QString("X:"));
    QCOMPARE(ui().lb_XM1->text(), QString("X:"));
    QVERIFY(qobject_cast<const QDoubleValidator*>(Edit("le_FlickerX1")->validator()));
    QCOMPARE(Measured(1), measured);
    QCOMPARE(page->Origins().Of(1).mode, DisplayMode::XYZ);
    QCOMPARE(page->FailureText(), QString("Serial port is not opened!"));
}

void tst_FactoryPage::groupCountMovesTheWhite()
{
    NewPage();
    TypeReference(1, "0.64", "0.33", "20");
    TypeReference(4, "0.3127", "0.329", "100");
    ui().cb_datagroupcount->setCurrentText("1");
    QCOMPARE(Edit("le_FlickerX1")->text(), QString("0.3127"));
    QVERIFY(ui().gb_ref2->isHidden() && !ui().gb_ref1->isHidden());
    QVERIFY(Edit("le_FlickerX1")->styleSheet().contains("#FFFFFF"));
    Edit("le_FlickerZ1")->setText("101");
    ui().cb_datagroupcount->setCurrentText("5");
    QCOMPARE(Edit("le_FlickerZ4")->text(), QString("101"));
    QCOMPARE(Edit("le_FlickerX1")->text(), QString("0.64"));
    QVERIFY(Edit("le_FlickerX1")->styleSheet().contains("#FB71AC"));
    QVERIFY(!ui().gb_ref5->isHidden());
    ui().cb_datagroupcount->setCurrentText("3");
    ui().cb_datagroupcount->setCurrentText("4");
    QCOMPARE(Edit("le_FlickerX1")->text(), QString("0.64"));
    QCOMPARE(Edit("le_FlickerX4")->text(), QString("0.3127"));
}

void tst_FactoryPage::failuresOnTheFailureLine_data()
{
    QTest::addColumn<QString>("failure");
    QTest::addColumn<QString>("line"); // empty: in Chinese, checked for place only
    const QString repeated
        = "Invalid calibration measure data, two groups measure the same colour (was the test "
          "colour changed between them?)!";
    QTest::newRow("Generate: repeated colours") << "repeated" << repeated;
    QTest::newRow("Generate: repeated colours, Chinese") << "repeated" << QString();
    QTest::newRow("Generate: no reference") << "noReference"
                                            << "Invalid calibration reference data, all the data are 0!";
    QTest::newRow("Generate: x out of range (box)") << "xRange"
                                                    << "Invalid calibration data, x should be in (0, 1)!";
    QTest::newRow("Download: register 5 refused") << "download"
                                                  << "Solidify color matrix parameter 5 failed!";
    QTest::newRow("Read: name refused") << "read"
                                        << "Read memory channel name failed!";
}

// A failure shows on the page's failure line, over the page at its top: the
// log pane, further down, may be scrolled or out of sight.
void tst_FactoryPage::failuresOnTheFailureLine()
{
    QFETCH(QString, failure);
    QFETCH(QString, line);
    Model([](ProbeModel& m) { m.memoryChannel = 7; });
    QVERIFY(TintaroTest::UseChinese(line.isEmpty()));
    StartPage();
    page->resize(1110, 643);
    page->show();
    QVERIFY(QTest::qWaitForWindowExposed(page.get()));
    QCOMPARE(page->FailureText(), QString());
    // Scrolled down to the channel buttons, as for Download.
    auto* scroll = page->findChild<QScrollArea*>("pageScroll");
    QVERIFY(scroll);
    scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
    if (failure == "repeated") {
        ui().cb_mode->setCurrentIndex(0);
        ui().cb_datagroupcount->setCurrentText("3");
        ui().le_mestimes->setText("2");
        for (int g = 1; g <= 3; ++g) {
            TypeReference(g, kColours[g - 1], true);
            Measure(g, kColours[g == 3 ? 1 : g - 1]);
        }
        ui().pbGenerate->click();
    } else if (failure == "noReference") {
        ui().cb_mode->setCurrentIndex(0);
        ui().pbGenerate->click();
    } else if (failure == "xRange") {
        ModalAnswerer::AcceptNext();
        ui().pbGenerate->click();
        QCOMPARE(ModalAnswerer::LastTexts().join(' '), line);
    } else if (failure == "download") {
        // The matrix shown is the channel's own: what got written before the
        // refusal leaves every register as it was.
        TypeReference(4, "0.3127", "0.329", "100");
        const QList<QStringList> registers = Registers();
        Model([](ProbeModel& m) { m.values["CMW.Refuse"] = "5"; });
        Download("Solidify color matrix parameter failed!");
        QVERIFY(PaneText().contains("half-written"));
        QCOMPARE(Registers(), registers);
    } else {
        Model([](ProbeModel& m) { m.fixedReplies["CMR,11"] = "ER10"; });
        ui().pbRead->click();
        QVERIFY(!page->SequenceRunning());
    }
    if (line.isEmpty())
        QVERIFY(page->FailureText().contains(QString::fromUtf8("同一颜色")));
    else
        QCOMPARE(page->FailureText(), line);
    auto* shown = page->findChild<QWidget*>("lb_failure");
    QVERIFY(shown && shown->isVisible());
    QVERIFY2(page->rect().contains(shown->geometry()),
        qPrintable(
            QString("%1,%2 %3x%4").arg(shown->x()).arg(shown->y()).arg(shown->width()).arg(shown->height())));
    QCOMPARE(
        shown->parentWidget(), static_cast<QWidget*>(page.get())); // over the scrolled content, not in it
}

// Another window selecting a channel asks before the page's measurements or
// its fit are wiped (once the other window's command has returned); declined,
// the page keeps them, shows the channel the probe is on now, and Download
// refuses to write the fit made for the other channel into it.
void tst_FactoryPage::channelChangedElsewhereAsksFirst()
{
    Model([](ProbeModel& m) { m.memoryChannel = 7; });
    StartPage();
    ui().cb_mode->setCurrentIndex(0);
    ui().cb_datagroupcount->setCurrentText("3");
    TypeThreeGroupsLowInX();
    ui().pbGenerate->click();
    const QStringList fitted = Matrix();
    qxPublicConfig other(nullptr);
    QObject::connect(
        &other, &qxPublicConfig::Signal_SendUpdateMCH, hub.get(), &qxPublicConfig::Slot_UpdateMCH);

    ModalAnswerer::RejectNext();
    QVERIFY(other.ExecMCH("08"));
    QVERIFY(WaitFor([this] { return !page->ChannelReadOwed() && !page->SequenceRunning(); }, 10000));
    QVERIFY2(
        ModalAnswerer::LastTexts().join(' ').contains("Another window changed the probe's memory channel"),
        qPrintable(ModalAnswerer::LastTexts().join(' ')));
    QCOMPARE(Matrix(), fitted);
    QCOMPARE(Measured(1), (QStringList{G6(kColours[0].X * 0.9), G6(kColours[0].Y), G6(kColours[0].Z)}));
    QCOMPARE(ui().cb_memorychannnel->currentText(), QString("MCH08"));
    const QList<QStringList> registers = Registers();
    probe->Sim().ClearReceived();
    Download("The probe is on memory channel MCH08, not on MCH07: download refused!");
    QCOMPARE(Writes(), QStringList());
    QCOMPARE(Registers(), registers);

    // Accepted, the channel is read and the measurements go.
    ModalAnswerer::AcceptNext();
    QVERIFY(other.ExecMCH("09"));
    QVERIFY(WaitFor([this] { return !page->ChannelReadOwed() && !page->SequenceRunning(); }, 10000));
    QCOMPARE(ModalAnswerer::Pending(), 0);
    QCOMPARE(ui().le_memorychannelname->text(), QString());
    QCOMPARE(ui().cb_memorychannnel->currentText(), QString("MCH09"));
    QCOMPARE(Measured(1), (QStringList{"0.0", "0.0", "0.0"}));
}

// The box only ever shows the channel the probe has selected, none while
// that is not known.
void tst_FactoryPage::channelBoxFollowsTheProbe()
{
    Model([](ProbeModel& m) { m.memoryChannel = 7; });
    StartPage();
    QCOMPARE(ui().cb_memorychannnel->currentText(), QString("MCH07"));

    // Measured values present: Cancel puts the box back on the probe's channel.
    Edit("le_MFlickerX1")->setText("0.3");
    probe->Sim().ClearReceived();
    ModalAnswerer::RejectNext();
    SelectChannel(3);
    QCOMPARE(ModalAnswerer::LastTexts().join(' '),
        QString("Change memory channel will clear measure data,are you sure to change?"));
    QCOMPARE(ui().cb_memorychannnel->currentText(), QString("MCH07"));
    QCOMPARE(Commands(), QStringList());
    QCOMPARE(Edit("le_MFlickerX1")->text(), QString("0.3"));

    // OK: cleared, selected, read.
    ModalAnswerer::AcceptNext();
    SelectChannel(3);
    QCOMPARE(Commands().mid(0, 2), (QStringList{"MCH,03", "STR,3"}));
    QCOMPARE(Edit("le_MFlickerX1")->text(), QString("0.0"));
    QCOMPARE(page->CurrentChannelText(), QString("MCH03"));
    Model([](ProbeModel& m) { QCOMPARE(m.memoryChannel, 3); });

    // No measured values: nothing asked. Port closed: nobody knows the
    // channel of whatever opens next.
    page->SetPageActive(false); // no set-up when the port comes back below
    probe->CloseSharedPort();
    QCOMPARE(ui().cb_memorychannnel->currentText(), QString());
    probe->Sim().ClearReceived();
    SelectChannel(9);
    QCOMPARE(ui().cb_memorychannnel->currentText(), QString());
    QVERIFY(PaneText().contains("Serial port is not opened!"));
    QCOMPARE(Commands(), QStringList());

    // A channel changed elsewhere while the page is not shown is read here
    // once it is.
    QVERIFY(probe->OpenSharedPort());
    qxPublicConfig other(nullptr);
    QObject::connect(
        &other, &qxPublicConfig::Signal_SendUpdateMCH, hub.get(), &qxPublicConfig::Slot_UpdateMCH);
    Edit("le_MFlickerY2")->setText("0.3");
    probe->Sim().ClearReceived();
    QVERIFY(other.ExecMCH("08"));
    QCOMPARE(Commands(), QStringList{"MCH,08"});
    QVERIFY(page->ChannelReadOwed());
    ModalAnswerer::AcceptNext(); // the page holds a measurement: it asks first
    page->SetPageActive(true);
    QVERIFY(WaitFor([this] { return TakenUp(); }, 10000));
    QCOMPARE(ui().cb_memorychannnel->currentText(), QString("MCH08"));
    QCOMPARE(ui().le_memorychannelname->text(), QString("Panel 8"));
    QCOMPARE(Edit("le_MFlickerY2")->text(), QString("0.0"));
}

// A channel command the probe refused leaves its channel unknown: the box
// shows none, not the channel picked, until a read finds it.
void tst_FactoryPage::channelChangeFailureReverts()
{
    StartPage();
    QCOMPARE(ui().cb_memorychannnel->currentText(), QString("ALL00"));
    Model([](ProbeModel& m) { m.fixedReplies["MCH,05"] = "ER10"; });
    ModalAnswerer::AcceptNext();
    SelectChannel(5);
    QCOMPARE(ModalAnswerer::LastTexts().join(' '), QString("Set memory channel failed!"));
    QVERIFY(PaneText().contains("Set memory channel failed!"));
    QCOMPARE(ui().cb_memorychannnel->currentText(), QString());
    ui().pbRead->click();
    QCOMPARE(ui().cb_memorychannnel->currentText(), QString("ALL00"));
}

void tst_FactoryPage::eraseFlash_data()
{
    QTest::addColumn<int>("okClicks"); // before the first Cancel; 2: both confirmed
    QTest::addColumn<QByteArray>("reply"); // "silent": the probe erases and never answers
    QTest::addColumn<bool>("portOpen");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("sent");
    QTest::newRow("cancel first") << 0 << QByteArray() << true << QString() << false;
    QTest::newRow("cancel second") << 1 << QByteArray() << true << QString() << false;
    QTest::newRow("erased") << 2 << QByteArray() << true << "Erase flash succeed!" << true;
    QTest::newRow("refused") << 2 << QByteArray("ER10") << true << "Erase flash failed!" << true;
    QTest::newRow("erased, the answer never came")
        << 2 << QByteArray("silent") << true << "Erase flash time out!" << true;
    QTest::newRow("port closed") << 2 << QByteArray() << false << "Serial port is not opened!" << false;
}

// Erase flash asks twice. Once "CLR" went out, whatever its answer, every
// channel may have been erased: the record of the channels says so (erased
// when the probe confirmed it), and a Download clicked at once reads the
// channel first, so that nothing read before the erase is written back.
void tst_FactoryPage::eraseFlash()
{
    QFETCH(int, okClicks);
    QFETCH(QByteArray, reply);
    QFETCH(bool, portOpen);
    QFETCH(QString, message);
    QFETCH(bool, sent);
    Model([](ProbeModel& m) {
        m.memoryChannel = 7;
        m.channels[7].matrix[0] = 1.5;
    });
    StartPage();
    const QStringList before = Matrix();
    if (reply == "silent") {
        // Erased, the probe stays on MCH07 and says nothing.
        Model([](ProbeModel& m) {
            const ProbeModel::Handler plain = m.HandlerOf("CLR");
            m.SetHandler("CLR", [plain](ProbeModel& model, const QList<QByteArray>& args) {
                plain(model, args);
                model.memoryChannel = 7;
                return QByteArray();
            });
        });
    } else {
        Model([&](ProbeModel& m) { m.values["CLR.Reply"] = reply; });
    }
    if (!portOpen)
        probe->CloseSharedPort();
    probe->Sim().ClearReceived();
    const quint64 asked = ChannelRecord::Instance()->Now();
    ModalAnswerer::AcceptNext(okClicks);
    if (okClicks < 2)
        ModalAnswerer::RejectNext();
    ui().pbEraseFlash->click();
    const QList<QStringList> boxes = ModalAnswerer::AllTexts();
    QCOMPARE(boxes.value(0).join(' '), QString("All settings will be erased, are you sure?"));
    if (okClicks > 0)
        QCOMPARE(boxes.value(1).join(' '), QString("All settings will be erased, please confirm again!"));
    QCOMPARE(Commands().mid(0, 1), sent ? QStringList{"CLR"} : QStringList());
    if (!message.isEmpty())
        QVERIFY2(PaneText().contains(message), qPrintable(PaneText()));
    // Every channel, not the probe's alone, may have been erased: erased
    // when the probe confirmed it, perhaps erased otherwise.
    const bool answered = sent && reply.isEmpty();
    const ChannelRecord::Cause cause = !sent ? ChannelRecord::Cause::None
        : answered                           ? ChannelRecord::Cause::Erase
                                             : ChannelRecord::Cause::MaybeErased;
    for (int channel : {7, 5, 0, 99})
        QCOMPARE(ChannelRecord::Instance()->ChangedSince(channel, asked), cause);
    Model([&](ProbeModel& m) { QCOMPARE(m.memoryChannel, answered ? 0 : 7); });
    // Erased, the probe is read again: the box shows the channel it is on
    // (none once the port is closed).
    QCOMPARE(Commands().mid(1, 1), answered ? QStringList{"STR,3"} : QStringList());
    QCOMPARE(ui().cb_memorychannnel->currentText(), QString(answered ? "ALL00" : portOpen ? "MCH07" : ""));
    if (!sent || answered)
        return;

    // Download at once: the channel is read first; what is written is what
    // the probe holds now.
    TypeReference(4, "0.3127", "0.329", "100");
    probe->Sim().ClearReceived();
    Download("Download color matrix parameter succeed!");
    QCOMPARE(Commands().mid(0, 2), (QStringList{"STR,3", "CMR,11"}));
    const bool erased = reply == "silent";
    Model([&](ProbeModel& m) {
        QCOMPARE(m.channels[7].matrix[0], erased ? 1.0 : before[0].toDouble());
        QCOMPARE(m.channels[7].name, QString(erased ? "" : "Panel 7"));
    });
}

// Return pressed on Erase flash and held down: the key repeats, as a held
// key does. The first question comes up once and a repeat of the key
// answers it no (its default is Cancel); the focus is not left on Erase
// flash for a repeat to press it again, and nothing is erased.
void tst_FactoryPage::heldReturnErasesNothing()
{
    StartPage();
    page->show();
    QVERIFY(QTest::qWaitForWindowActive(page.get()));
    ui().pbEraseFlash->setFocus();
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(ui().pbEraseFlash));
    probe->Sim().ClearReceived();
    QStringList asked;
    for (int i = 0; i < 6; ++i)
        ModalAnswerer::Run([&](QWidget* box) { asked << ModalAnswerer::VisibleTexts(box).join(' '); });
    // The key repeats where the focus is, every 30 ms for a while; let go,
    // what is left up is the user's to answer: Cancel.
    QTimer held;
    QTimer letGo;
    int repeats = 0;
    connect(&letGo, &QTimer::timeout, this, [&] {
        if (QWidget* box = QApplication::activeModalWidget())
            ModalAnswerer::ClickButton(box, "pbCancel");
        else
            letGo.stop();
    });
    connect(&held, &QTimer::timeout, this, [&] {
        if (++repeats > 60) {
            held.stop();
            letGo.start(50);
            return;
        }
        // (to the focus of the window in front: the question, else the page)
        QWidget* window = QApplication::activeModalWidget() ? QApplication::activeModalWidget() : page.get();
        QWidget* to = window->focusWidget() ? window->focusWidget() : window;
        QCoreApplication::postEvent(
            to, new QKeyEvent(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, "\r", true));
    });
    held.start(30);
    QTest::keyPress(ui().pbEraseFlash, Qt::Key_Return);
    QVERIFY(
        WaitFor([&] { return !held.isActive() && !letGo.isActive() && !page->SequenceRunning(); }, 30000));
    QCOMPARE(asked, QStringList{"All settings will be erased, are you sure?"});
    QCOMPARE(Commands().count("CLR"), 0);
    QVERIFY(QApplication::focusWidget() != ui().pbEraseFlash);
    page->hide();
    ModalAnswerer::Clear();
}

void tst_FactoryPage::gainGeneration_data()
{
    QTest::addColumn<double>("luminance");
    QTest::addColumn<QString>("holder"); // who else has the port
    QTest::addColumn<QString>("message");
    QTest::newRow("white of 400") << 400.0 << ""
                                  << "RGE succeed!";
    QTest::newRow("too dark") << 100.0 << ""
                              << "RGE failed!";
    // The gain waits for another dialog's request, then runs.
    QTest::newRow("another request") << 400.0 << "request"
                                     << "RGE succeed!";
    QTest::newRow("port reserved") << 400.0 << "reserved"
                                   << "The probe is busy, please try again later!";
}

void tst_FactoryPage::gainGeneration()
{
    QFETCH(double, luminance);
    QFETCH(QString, holder);
    QFETCH(QString, message);
    const bool busy = holder == "reserved";
    StartPage();
    Model([&](ProbeModel& m) { m.SetxyLv(0.3127, 0.329, luminance / 0.97); });
    probe->Sim().ClearReceived();
    // Another dialog's request holds the port while the box is open.
    std::unique_ptr<qxPublicConfig> other;
    if (!holder.isEmpty()) {
        other.reset(new qxPublicConfig(nullptr));
        probe->Sim().SetDelayMs(800);
        ModalAnswerer::Run([&](QWidget* box) {
            if (busy)
                QVERIFY(other->ReservePort());
            else
                other->SendMES(QString(), 5);
            static_cast<QDialog*>(box)->reject(); // the title-bar close goes on too
        });
    } else {
        ModalAnswerer::RejectNext(); // the title-bar close goes on too
    }
    ui().pbRGE->click();
    QCOMPARE(ModalAnswerer::LastTexts().join(' '),
        QString("Please set the device top of display, and tune brightness to white 400nit!"));
    const QString pane = PaneText();
    QVERIFY(pane.contains("Please set the device top of display, and turn on display!"));
    QVERIFY2(pane.contains(message), qPrintable(pane));
    QCOMPARE(Commands().contains("RGE"), !busy);
    if (busy)
        other->ReleaseReservation();
    if (other)
        QVERIFY(WaitFor([&] { return !other->PortBusy(); }, 5000));
    probe->Sim().SetDelayMs(0);
}

void tst_FactoryPage::mesTimesRange_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("kept");
    for (const char* t : {"1", "9", "10", "49", "50"})
        QTest::newRow(t) << QString(t) << true;
    for (const char* t : {"0", "05", "51", ""})
        QTest::newRow(qPrintable(QString("bad '%1'").arg(t))) << QString(t) << false;
}

void tst_FactoryPage::mesTimesRange()
{
    QFETCH(QString, text);
    QFETCH(bool, kept);
    NewPage();
    page->show();
    QVERIFY(QTest::qWaitForWindowExposed(page.get()));
    page->activateWindow();
    ui().le_mestimes->setFocus();
    QVERIFY(WaitFor([this] { return ui().le_mestimes->hasFocus(); }, 2000));
    ui().le_mestimes->setText(text);
    if (!kept)
        ModalAnswerer::AcceptNext();
    // A click on the page itself takes the focus away.
    QTest::mouseClick(page.get(), Qt::LeftButton, {}, QPoint(3, 3));
    QVERIFY(WaitFor([this] { return !ui().le_mestimes->hasFocus(); }, 2000));
    QCOMPARE(ui().le_mestimes->text(), kept ? text : QString("10"));
    if (!kept)
        QCOMPARE(ModalAnswerer::LastTexts().join(' '), QString("Over range,mes times range is 1-50!"));
}

void tst_FactoryPage::languageSwitchKeepsTheValues()
{
    Model([](ProbeModel& m) { m.memoryChannel = 7; });
    StartPage();
    ui().cb_mode->setCurrentIndex(0);
    const QList<QLineEdit*> edits = page->findChildren<QLineEdit*>(
        QRegularExpression("^le_[MER]?Flicker[XYZ][1-5]$|^le_VariableGain_[1-9]$"));
    QCOMPARE(edits.size(), 63);
    for (int i = 0; i < edits.size(); ++i)
        edits[i]->setText(QString::number(i + 0.5));
    QVERIFY(TintaroTest::UseChinese(true));
    QVERIFY(WaitFor([this] { return ui().pbRead->text() != QString("Read"); }, 2000));
    for (int i = 0; i < edits.size(); ++i)
        QCOMPARE(edits[i]->text(), QString::number(i + 0.5));
    QCOMPARE(ui().lb_X1->text(), QString("X:"));
    // The title of the last read follows the language, channel and all.
    QCOMPARE(ui().gb_para->title(), QString::fromUtf8("参数 (读取 MCH07)"));
    QCOMPARE(page->windowTitle(), QString("FactoryCalibration"));
    QVERIFY(TintaroTest::UseChinese(false));
    QVERIFY(WaitFor([this] { return ui().pbRead->text() == QString("Read"); }, 2000));
    QCOMPARE(ui().gb_para->title(), QString("Para (Read MCH07)"));
    QCOMPARE(edits[62]->text(), QString::number(62.5));
    QCOMPARE(page->windowTitle(), QString("FactoryCalibration"));
}

// No answer at all: each exchange gives up after its time-out and the page
// stays usable.
void tst_FactoryPage::silentProbe()
{
    StartPage();
    probe->Sim().SetMute(true);
    QElapsedTimer t;
    t.start();
    ui().pbRead->click();
    QVERIFY(t.elapsed() < 8000);
    QVERIFY(PaneText().contains("Command execution error time out!"));
    QVERIFY(PaneText().contains("Read memory channel failed!"));
    QVERIFY(ui().pbRead->isEnabled() && ui().pbmes1->isEnabled());

    // After the failed read a download reads first, says so, and writes
    // nothing: its refusal names what its read met.
    Edit("le_MFlickerX1")->setText("0.3");
    probe->Sim().ClearReceived();
    ModalAnswerer::AcceptNext();
    ui().pbDownload->click();
    QCOMPARE(Commands(), QStringList{"STR,3"});
    QVERIFY2(PaneText().contains("before the download..."), qPrintable(PaneText()));
    QCOMPARE(ModalAnswerer::LastTexts().join(' '),
        QString("Read memory channel failed! The probe did not answer. Download refused!"));
    QCOMPARE(page->FailureText(), ModalAnswerer::LastTexts().join(' '));
    QCOMPARE(Edit("le_MFlickerX1")->text(), QString("0.3"));
    probe->Sim().SetMute(false);
}

// Replies later than the time-out: failure, and the late reply is not taken
// for the answer to the next command.
void tst_FactoryPage::slowProbe()
{
    Model([](ProbeModel& m) { m.memoryChannel = 7; });
    StartPage();
    // A second after the five-second time-out, as long before the end of
    // the drain that follows it.
    probe->Sim().SetDelayMs(6000);
    ui().pbRead->click();
    QVERIFY(PaneText().contains("Read memory channel failed!"));
    probe->Sim().SetDelayMs(0);
    WaitMs(600);
    ui().le_memorychannelname->clear();
    ui().pbRead->click();
    QCOMPARE(ui().le_memorychannelname->text(), QString("Panel 7"));
    QCOMPARE(ui().cb_memorychannnel->currentText(), QString("MCH07"));
}

void tst_FactoryPage::portClosedAndReopened()
{
    StartPage();
    QSignalSpy closed(page.get(), &qxPublicConfig::Signal_SendClosePort);
    probe->CloseSharedPort();
    page->UpdateWidget();
    QCOMPARE(closed.count(), 1);
    QVERIFY(!page->PortOpenFlag());
    ui().pbRead->click();
    QVERIFY(PaneText().contains("Serial port is not opened!"));
    QVERIFY(ui().pbRead->isEnabled());

    // The channel table needs the port.
    ModalAnswerer::AcceptNext();
    ui().pb_ShowCHInfo->click();
    QCOMPARE(ModalAnswerer::LastTexts().join(' '), QString("Serial port is not opened!"));

    // The probe's memory may have changed while the port was closed.
    Model([](ProbeModel& m) { m.channels[m.memoryChannel].name = "Changed meanwhile"; });
    QVERIFY(probe->OpenSharedPort());
    probe->Sim().ClearReceived();
    page->UpdateWidget();
    // The same probe: the page sets its mode again and reads its channel
    // again.
    QVERIFY(WaitFor([this] { return TakenUp(); }, 5000));
    QCOMPARE(Commands(),
        (QStringList{"RPR", "MDS,0", "STR,3", "CMR,11", "CMR,12", "FCS,1", "CMR,0", "CMR,1", "CMR,2", "CMR,3",
            "CMR,4", "CMR,5", "CMR,6", "CMR,7", "CMR,8", "RGM"}));
    QCOMPARE(ui().le_memorychannelname->text(), QString("Changed meanwhile"));
    QVERIFY(page->PortOpenFlag());
}

void tst_FactoryPage::reconnectKeepsTheWork_data()
{
    QTest::addColumn<QByteArray>("deviceTag"); // empty: the same probe
    QTest::addColumn<int>("answer"); // -1 no question, 0 Cancel, 1 OK
    QTest::addColumn<bool>("kept");

    QTest::newRow("the same probe") << QByteArray() << -1 << true;
    QTest::newRow("another probe, kept") << QByteArray("SIM0002") << 0 << true;
    QTest::newRow("another probe, cleared") << QByteArray("SIM0002") << 1 << false;
}

// A probe coming back finds the page's measurements, fit, error table and
// settings as they were; another probe clears them only when the user says
// so, and then its channel is read.
void tst_FactoryPage::reconnectKeepsTheWork()
{
    QFETCH(QByteArray, deviceTag);
    QFETCH(int, answer);
    QFETCH(bool, kept);
    Model([](ProbeModel& m) { m.memoryChannel = 7; });
    StartPage();
    ui().cb_mode->setCurrentIndex(0);
    ui().cb_datagroupcount->setCurrentText("3");
    ui().le_mestimes->setText("5");
    TypeThreeGroupsLowInX();
    ui().pbGenerate->click();
    QVERIFY2(PaneText().contains("Generate calibration coefficient succeed!"), qPrintable(PaneText()));
    const QStringList fitted = Matrix();
    const QStringList measured = Measured(2);
    const QString error = Edit("le_EFlickerY2")->text();
    QVERIFY(error != "0.0");
    const QStringList log = PaneText().split('\n');

    // Nothing holds the port while the question waits for the user.
    QString asked;
    PortKeeper::Hold holdAtQuestion = PortKeeper::Reservation;
    if (answer >= 0) {
        ModalAnswerer::Run([&](QWidget* box) {
            asked = ModalAnswerer::VisibleTexts(box).join(' ');
            holdAtQuestion = PortKeeper::HoldNow();
            ModalAnswerer::ClickButton(box, answer == 1 ? "pbOK" : "pbCancel");
        });
    }
    probe->Sim().ClearReceived();
    Reconnect(deviceTag);
    if (answer >= 0) {
        QVERIFY2(asked.contains("Another probe is connected"), qPrintable(asked));
        QCOMPARE(int(holdAtQuestion), int(PortKeeper::Free));
    }
    QCOMPARE(page->DeviceId(), deviceTag.isEmpty() ? QString("SIM0001") : QString::fromLatin1(deviceTag));

    // The settings are the user's, whatever the probe.
    QCOMPARE(ui().cb_mode->currentText(), QString("XYZ"));
    QCOMPARE(ui().cb_datagroupcount->currentText(), QString("3"));
    QCOMPARE(ui().le_mestimes->text(), QString("5"));
    QVERIFY(ui().gb_ref3->isVisibleTo(page.get()) && !ui().gb_ref4->isVisibleTo(page.get()));
    for (const QString& line : log)
        QVERIFY2(PaneText().contains(line), qPrintable(line));
    if (kept) {
        // The channel is read again (anything may have changed it while the
        // port was closed): the fit, the measurements and the errors stay.
        QCOMPARE(Commands().mid(0, 3), (QStringList{"RPR", "MDS,7", "STR,3"}));
        QCOMPARE(Commands().last(), QString("RGM"));
        QCOMPARE(Matrix(), fitted);
        QCOMPARE(Measured(2), measured);
        QCOMPARE(Edit("le_EFlickerY2")->text(), error);
        QCOMPARE(ui().cb_memorychannnel->currentText(), QString("MCH07"));
        // The fit still goes where it was meant to, once the user agrees to
        // write it over what may have changed the channel.
        TypeReference(4, "0.3127", "0.329", "100");
        ui().cb_datagroupcount->setCurrentText("4");
        QString question;
        ModalAnswerer::Run([&](QWidget* box) {
            question = ModalAnswerer::VisibleTexts(box).join(' ');
            ModalAnswerer::ClickButton(box, "pbOK");
        });
        Download("Download color matrix parameter succeed!");
        const QString change = deviceTag.isEmpty()
            ? "Memory channel MCH07 may have changed while the port was closed"
            : "Another probe replaced the one holding memory channel MCH07";
        QVERIFY2(
            question.startsWith(change + " after the values shown were made for it."), qPrintable(question));
        QVERIFY(Writes().contains("CMW,0," + fitted[0]));
    } else {
        QCOMPARE(Commands().mid(0, 3), (QStringList{"RPR", "MDS,7", "STR,3"}));
        QCOMPARE(Commands().last(), QString("RGM"));
        QCOMPARE(Matrix(), (QStringList{"1", "0", "0", "0", "1", "0", "0", "0", "1"}));
        QCOMPARE(Measured(2), (QStringList{"0.0", "0.0", "0.0"}));
        QCOMPARE(Edit("le_EFlickerY2")->text(), QString("0.0"));
        QCOMPARE(ui().le_memorychannelname->text(), QString("Panel 7"));
    }
}

// A message box that comes up while the take-up waits for the probe (the
// readings field left out of range) ends it: nothing of the page holds the
// port while the box waits, and the take-up goes on after it.
void tst_FactoryPage::takeUpGivesWayToABox()
{
    QStringList tapped;
    struct Untap {
        ~Untap() { qxPublicConfig::SetTransportTap(nullptr); }
    } untap;
    qxPublicConfig::SetTransportTap([&](const ProbeTransportCall& call) {
        tapped << QString::fromLatin1(call.command).trimmed();
        if (call.command == "STR,3\r")
            probe->Sim().SetDelayMs(800);
    });
    Model([](ProbeModel& m) { m.memoryChannel = 7; });
    NewPage();
    PortKeeper::Hold hold = PortKeeper::Reservation;
    int sentAtBox = -1;
    ModalAnswerer::Run([&](QWidget* box) {
        hold = PortKeeper::HoldNow();
        sentAtBox = tapped.size();
        WaitMs(TintaroTest::Scaled(800) * 2);
        ModalAnswerer::ClickButton(box, "pbOK");
    });
    bool left = false;
    QObject leave;
    When(
        &leave, [&] { return tapped.contains("CMR,11"); },
        [&] {
            ui().le_mestimes->setText("0");
            QFocusEvent out(QEvent::FocusOut);
            QCoreApplication::sendEvent(ui().le_mestimes, &out);
            left = true;
        });
    page->SetPageActive(true);
    page->UpdateWidget();
    QVERIFY(WaitFor([&] { return left; }, 10000));
    QCOMPARE(ModalAnswerer::AnsweredCount(), 1);
    QVERIFY2(hold == PortKeeper::Free || hold == PortKeeper::Drain, qPrintable(QString::number(int(hold))));
    QCOMPARE(sentAtBox, tapped.indexOf("CMR,11") + 1); // nothing went out while it waited
    QCOMPARE(ui().le_mestimes->text(), QString("10"));
    QVERIFY(WaitFor([this] { return TakenUp(); }, 10000));
    QCOMPARE(tapped.count("STR,3"), 2);
    QCOMPARE(ui().le_memorychannelname->text(), QString("Panel 7"));
}

// The channel copy dialog writes and selects channels: the page follows its
// channel notices in the background, so nothing of the page goes out among
// the copy's commands and nothing fails; once the copy has ended the page
// reads the channel it left selected.
void tst_FactoryPage::channelsSelectedByACopyAreReadAfterIt()
{
    Model([](ProbeModel& m) { m.memoryChannel = 7; });
    StartPage();
    QStringList tapped;
    struct Untap {
        ~Untap() { qxPublicConfig::SetTransportTap(nullptr); }
    } untap;
    qxPublicConfig::SetTransportTap(
        [&](const ProbeTransportCall& call) { tapped << QString::fromLatin1(call.command).trimmed(); });
    {
        qxDownloadCoef copy(hub.get());
        copy.findChild<QComboBox*>("cb_memoryCH_from")->setCurrentText("MCH08");
        copy.findChild<QComboBox*>("cb_memoryCH")->setCurrentText("MCH09");
        copy.on_pbDownload_clicked();
        // The copy's writes go on after the click, until it has told how they went.
        QVERIFY(WaitFor([&] { return !copy.IsCopying(); }, 30000));
        QCOMPARE(copy.findChild<QTextEdit*>("textEdit_information")->toPlainText(),
            QString("Download color matrix parameter succeed!"));
    }
    // Nothing of the page went out among the copy's commands: it reads the
    // channel the copy left selected once the copy has ended.
    QVERIFY(WaitFor([this] { return !page->ChannelReadOwed() && !page->SequenceRunning(); }, 10000));
    const int copyEnd = tapped.indexOf(QRegularExpression("^CMW,12,.*")) + 1;
    QVERIFY2(copyEnd > 0, qPrintable(tapped.join(' ')));
    for (const char* pages : {"STR,3", "CMR,12", "FCS,1", "RGM"})
        QVERIFY2(!tapped.mid(0, copyEnd).contains(pages), qPrintable(tapped.join(' ')));
    QVERIFY2(tapped.mid(copyEnd, 1) == QStringList{"STR,3"}, qPrintable(tapped.join(" ")));
    QCOMPARE(tapped.last(), QString("RGM"));
    QCOMPARE(ui().cb_memorychannnel->currentText(), QString("MCH09"));
    QCOMPARE(page->FailureText(), QString());
}

// The page's take-up of a newly opened port, of a slow probe here (each
// answer 800 ms late from the read's first command on), gives way: leaving
// the tab in the middle of the read sends nothing more and fails nothing,
// coming back goes on with the read, and a click on Read (twice) ends it and
// reads once.
void tst_FactoryPage::takeUpGivesWay()
{
    // What the page hands to its reader, in order; the probe slows down as
    // the read begins (before it has the command).
    QStringList tapped;
    struct Untap {
        ~Untap() { qxPublicConfig::SetTransportTap(nullptr); }
    } untap;
    qxPublicConfig::SetTransportTap([&](const ProbeTransportCall& call) {
        tapped << QString::fromLatin1(call.command).trimmed();
        if (call.command == "STR,3\r")
            probe->Sim().SetDelayMs(800);
    });
    Model([](ProbeModel& m) { m.memoryChannel = 7; });
    NewPage();

    // The tab is left while the read waits for the probe's answer.
    bool running = false;
    bool free = false; // nothing the user needs waits for it
    int sent = -1;
    QObject leave;
    When(
        &leave, [&] { return tapped.contains("CMR,12"); },
        [&] {
            running = page->TakeUpState() == QXFactoryCalibration::TakeUp::Running;
            free = ui().pbRead->isEnabled() && ui().pbmes1->isEnabled() && ui().pb_ShowCHInfo->isEnabled()
                && !page->Busy().IsBusy();
            page->SetPageActive(false);
            sent = tapped.size();
        });
    page->SetPageActive(true);
    page->UpdateWidget();
    QVERIFY2(WaitFor([&] { return sent >= 0; }, 10000), qPrintable(tapped.join(' ')));
    QVERIFY(running);
    QVERIFY(free);
    QVERIFY(WaitFor([this] { return ReadOwedAfterTakeUp(); }));
    WaitMs(TintaroTest::Scaled(800) * 4);
    QCOMPARE(tapped.mid(sent), QStringList());
    QVERIFY2(!PaneText().contains("failed"), qPrintable(PaneText()));
    QCOMPARE(page->FailureText(), QString());

    // Back on the page the read is taken up again; Read, clicked twice
    // inside its wait, ends it and reads once.
    tapped.clear();
    ui().le_memorychannelname->clear();
    bool clicked = false;
    QStringList takenUp;
    QObject click;
    When(
        &click, [&] { return tapped.contains("CMR,0"); },
        [&] {
            takenUp = tapped;
            ui().pbRead->click();
            ui().pbRead->click();
            clicked = true;
        });
    page->SetPageActive(true);
    page->UpdateWidget();
    QVERIFY(WaitFor([&] { return clicked; }, 10000));
    QCOMPARE(takenUp, (QStringList{"STR,3", "CMR,11", "CMR,12", "FCS,1", "CMR,0"}));
    QVERIFY(WaitFor([&] { return !page->SequenceRunning() && tapped.count("RGM") == 1; }, 20000));
    WaitMs(TintaroTest::Scaled(800) * 2);
    QCOMPARE(tapped.count("STR,3"), 2);
    QCOMPARE(tapped.last(), QString("RGM"));
    QVERIFY(TakenUp());
    QCOMPARE(ui().le_memorychannelname->text(), QString("Panel 7"));
    QVERIFY2(!PaneText().contains("failed"), qPrintable(PaneText()));
    QCOMPARE(page->FailureText(), QString());
}

void tst_FactoryPage::screenshots()
{
    TINTARO_SCREENSHOTS_ONLY();
    Model([](ProbeModel& m) { m.memoryChannel = 7; });
    StartPage();
    PrepareFit(false, 4);
    page->resize(page->minimumSizeHint());
    page->show();
    QVERIFY(QTest::qWaitForWindowExposed(page.get()));
    QVERIFY(!TintaroTest::Grab(page.get(), "factorycal_page_min_en").isEmpty());
    page->resize(1110, 643);
    QVERIFY(!TintaroTest::Grab(page.get(), "factorycal_page_en").isEmpty());
    QVERIFY(TintaroTest::UseChinese(true));
    QVERIFY(WaitFor([this] { return ui().pbRead->text() != QString("Read"); }, 2000));
    QVERIFY(!TintaroTest::Grab(page.get(), "factorycal_page_zh").isEmpty());
    page->resize(page->minimumSizeHint());
    QVERIFY(!TintaroTest::Grab(page.get(), "factorycal_page_min_zh").isEmpty());
    ModalAnswerer::Run([](QWidget* box) {
        TintaroTest::Grab(box, "factorycal_box_zh");
        static_cast<QDialog*>(box)->reject();
    });
    ui().pbEraseFlash->click();
    QVERIFY(TintaroTest::UseChinese(false));
    QVERIFY(WaitFor([this] { return ui().pbRead->text() == QString("Read"); }, 2000));
    ModalAnswerer::Run([](QWidget* box) {
        TintaroTest::Grab(box, "factorycal_box_en");
        static_cast<QDialog*>(box)->reject();
    });
    ui().pbEraseFlash->click();
}

TINTARO_TEST_MAIN(tst_FactoryPage)
#include "tst_FactoryPage.moc"
