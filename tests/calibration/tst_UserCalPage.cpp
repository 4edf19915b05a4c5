// The user calibration page against the simulated probe, driven through its
// widgets: the channel read and choice, group measurements, the group count,
// the controls while the page is busy, the channel table and the help.
// (The reference files: tst_UserCalRefFiles; a silent, slow or unplugged
// probe: tst_UserCalProbeFaults.)

#include "UserCalPageFixture.h"

#include "ProbeState.h"

class tst_UserCalPage : public QObject, public UserCalPageFixture
{
    Q_OBJECT

private slots:
    void initTestCase() { InitTestCase(); }
    void init() { Init(); }
    void cleanup() { Cleanup(); }

    void constructionSendsNothing();
    void firstReadLeavesChannel00();
    void noticesAndActivation();
    void modeSentWhenNotKnown();
    void garbledChannelNumberMovesNothing();
    void measurementWithoutGoodReading();
    void failedMeasurementStoresNothing();
    void controlsDisabledWhileBusy();
    void groupCountSwapsGroupOne();
    void channelChangeAsksAndFollows();
    void mesTimesChecked();
    void channelTableAndHelp();
    void retiredPageTicksNoMore();
    void screenshots();
};

void tst_UserCalPage::constructionSendsNothing()
{
    hub.reset(new qxPublicConfig(nullptr));
    page = new QXUserCalibration(hub.get());
    WaitMs(300);
    QVERIFY(Commands().isEmpty());
    QCOMPARE(ui().cb_memorychannnel->count(), 99);
    QCOMPARE(ui().cb_memorychannnel->itemText(0), QStringLiteral("MCH01"));
    QCOMPARE(ui().cb_memorychannnel->itemText(98), QStringLiteral("MCH99"));
    QCOMPARE(ui().cb_datagroupcount->currentText(), QStringLiteral("4"));
    QCOMPARE(ui().cb_CalcuGroupCount->count(), 3);
    QCOMPARE(ui().cb_CalcuGroupCount->currentText(), QStringLiteral("3"));
    QVERIFY(ui().gb_ref5->isHidden() && ui().gb_mes5->isHidden() && ui().gb_err5->isHidden());
    QVERIFY(ui().gb_para->isHidden() && ui().groupBox_Setting->isHidden() && ui().gb_err->isHidden());
    QCOMPARE(ui().pbSetting->text(), QStringLiteral("Show Set"));
    QCOMPARE(ui().pbHideError->text(), QStringLiteral("Show Error"));
    QCOMPARE(ui().le_mestimes->text(), QStringLiteral("10"));
    QCOMPARE(page->windowTitle(), QStringLiteral("UserCalibration"));
    QVERIFY(page->PublicConfigPanel()->isHidden() && page->PublicEditPanel()->isHidden());
}

void tst_UserCalPage::firstReadLeavesChannel00()
{
    // init() opened the page with the probe on channel 00.
    QCOMPARE(Channel(0).name, QStringLiteral("Standard"));
    {
        auto lock = probe->Sim().Lock();
        QCOMPARE(probe->Model().memoryChannel, 1);
    }
    QCOMPARE(page->ChannelText(), QStringLiteral("MCH01"));
    QCOMPARE(ui().cb_memorychannnel->currentText(), QStringLiteral("MCH01"));
    QCOMPARE(ui().le_memorychannelname->text(), QStringLiteral("Old 1"));
    QCOMPARE(ui().gb_para->title(), QStringLiteral("Para (Read MCH01)"));
    // The title follows the language, channel and all.
    QVERIFY(TintaroTest::UseChinese(true));
    WaitMs(50);
    QCOMPARE(ui().gb_para->title(), QString::fromUtf8("参数 (读取 MCH01)"));
    QVERIFY(TintaroTest::UseChinese(false));
    WaitMs(50);
    QCOMPARE(ui().gb_para->title(), QStringLiteral("Para (Read MCH01)"));
    QCOMPARE(ui().le_RFlickerY2->text().toDouble(), 1.03);
    QCOMPARE(page->DeviceId(), QStringLiteral("SIM0001"));
    QCOMPARE(ui().cb_mode->currentText(), QStringLiteral("xyLv"));
    QVERIFY(page->LastReadComplete());
}

void tst_UserCalPage::noticesAndActivation()
{
    // Another dialog selects channel 5 while the page is not shown: the page
    // shows the channel, sends nothing for it and keeps its measured values
    // until it is shown; then it asks, and OK reads channel 5 and clears them.
    Measure(1, kColours[0]);
    const QList<double> measured = Measured(1);
    page->SetPageActive(false);
    qxPublicConfig other(nullptr);
    connect(&other, &qxPublicConfig::Signal_SendUpdateMCH, hub.get(), &qxPublicConfig::Slot_UpdateMCH);
    probe->Sim().ClearReceived();
    QVERIFY(other.ExecMCH("05"));
    WaitMs(300);
    QCOMPARE(Commands(), QList<QByteArray>{"MCH,05"});
    QVERIFY(page->ChannelNoticeOwed());
    QCOMPARE(page->ChannelText(), QStringLiteral("MCH05"));
    QCOMPARE(ui().cb_memorychannnel->currentText(), QStringLiteral("MCH05"));
    QCOMPARE(Measured(1), measured);
    ModalAnswerer::AcceptNext();
    page->SetPageActive(true);
    QVERIFY(
        WaitFor([this] { return !page->ChannelNoticeOwed() && page->LastReadComplete() && Idle(); }, 5000));
    QCOMPARE(ModalAnswerer::AnsweredCount(), 1);
    QCOMPARE(Measured(1), (QList<double>{0, 0, 0}));
    QCOMPARE(ModalAnswerer::LastTexts().value(0),
        QStringLiteral("Another window changed the probe's memory channel. Reading it clears the measure "
                       "data: read it now?"));
    QCOMPARE(ui().cb_memorychannnel->currentText(), QStringLiteral("MCH05"));
    QCOMPARE(Measured(1), (QList<double>{0, 0, 0}));
    QVERIFY(!page->ChannelNoticeOwed());

    // Back on channel 00 after a later read, the page leaves it when shown.
    page->SetPageActive(false);
    probe->Sim().Edit([](ProbeModel& m) { m.memoryChannel = 0; });
    page->pbRead_clicked();
    QCOMPARE(page->ChannelText(), QStringLiteral("MCH00"));
    QCOMPARE(ui().cb_memorychannnel->currentText(), QStringLiteral("MCH01"));
    QCOMPARE(ui().le_memorychannelname->text(), QStringLiteral("Standard"));
    page->SetPageActive(true);
    QVERIFY(WaitFor([this] { return page->ChannelText() == "MCH01" && !page->Busy().IsBusy(); }, 3000));
    QCOMPARE(ui().le_memorychannelname->text(), QStringLiteral("Old 1"));
}

// The page sends its mode when the probe is not known to be in it: once when
// the user picks it, not again for a measurement while the probe is known to
// be in it, and again after another dialog's mode command.
void tst_UserCalPage::modeSentWhenNotKnown()
{
    SelectMode("XYZ");
    QCOMPARE(Commands(), (QList<QByteArray>{"MDS,7"}));
    QCOMPARE(ui().lb_X1->text(), QStringLiteral("X:"));
    QCOMPARE(ui().lb_LVM1->text(), QStringLiteral("Z:"));
    probe->Sim().ClearReceived();
    Measure(1, kColours[0]);
    QCOMPARE(Commands(), (QList<QByteArray>{"MES", "MES"}));
    qxPublicConfig other(nullptr);
    QVERIFY(other.ExecMDS("0"));
    probe->Sim().ClearReceived();
    Measure(1, kColours[0]);
    QCOMPARE(Commands(), (QList<QByteArray>{"MDS,7", "MES", "MES"}));
    QVERIFY(Measured(1)[0] > 1); // X, not x
}

// An answer to "STR,3" without a channel number is no channel 00: read so,
// the page would move the probe to channel 01. It tells nothing of the
// channel either: the page shows the channel known before (a query changes
// none), without its name, and keeps Download off.
void tst_UserCalPage::garbledChannelNumberMovesNothing()
{
    probe->Sim().Edit([](ProbeModel& m) { m.fixedReplies["STR,3"] = "OK00,5x"; });
    probe->Sim().ClearReceived();
    page->pbRead_clicked();
    QCOMPARE(Commands(), (QList<QByteArray>{"RPR", "STR,3"}));
    QVERIFY(Log().contains("Read memory channel failed!"));
    QCOMPARE(page->FailureText(), QStringLiteral("Read memory channel failed!"));
    QCOMPARE(page->ChannelText(), QStringLiteral("MCH01"));
    QCOMPARE(ui().cb_memorychannnel->currentText(), QStringLiteral("MCH01"));
    QCOMPARE(ui().le_memorychannelname->text(), QString());
    QVERIFY(!ui().pbDownload->isEnabled());
    probe->Sim().Edit([](ProbeModel& m) { QCOMPARE(m.memoryChannel, 1); });
}

void tst_UserCalPage::measurementWithoutGoodReading()
{
    Measure(2, kColours[1]);
    const QList<double> before = Measured(2);
    probe->Sim().SetErrorFor("MES", "ER10");
    ModalAnswerer::AcceptNext();
    MesButton(2)->click();
    QVERIFY(ModalAnswerer::LastTexts().join('\n').startsWith("Measurement is failed!"));
    QCOMPARE(Measured(2), before);

    // A reply of the wrong shape: same, with its own reason.
    probe->Sim().SetErrorFor("MES", "");
    probe->Sim().Edit([](ProbeModel& m) { m.fixedReplies["MES"] = "OK00,P1;1;2"; });
    ModalAnswerer::Clear();
    ModalAnswerer::AcceptNext();
    MesButton(2)->click();
    QVERIFY(ModalAnswerer::LastTexts().join('\n').startsWith("Format error!"));
    QCOMPARE(Measured(2), before);
    QVERIFY(MesButton(2)->isEnabled());
}

// A group holds the mean of all its readings; a measurement whose third of
// four readings fails stores nothing, not the mean of the first two: the
// group keeps what it held, and the page says so.
void tst_UserCalPage::failedMeasurementStoresNothing()
{
    ui().le_mestimes->setText("4");
    probe->Sim().Edit([](ProbeModel& m) {
        // A plain sensor and channel, so the readings are the colours shown.
        const double id[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
        std::copy(id, id + 9, m.sensorMatrix);
        std::copy(id, id + 9, m.channels[1].matrix);
        m.beforeMeasure = [](ProbeModel& pm) {
            // Lv 100, 102, 104, 106, 100, 102, ...
            pm.SetxyLv(0.3127, 0.329, 100 + 2 * ((pm.measureCount - 1) % 4));
        };
        m.measureCount = 0;
    });
    MesButton(1)->click();
    QCOMPARE(Edit("le_MFlicker", 'Z', 1)->text(), QStringLiteral("103"));
    QCOMPARE(Edit("le_MFlicker", 'X', 1)->text(), QStringLiteral("0.3127"));
    QCOMPARE(page->FailureText(), QString());

    probe->Sim().ClearReceived();
    // Fail the third MES once it is asked.
    QTimer watch;
    connect(&watch, &QTimer::timeout, this, [this] {
        if (Commands().count("MES") >= 2)
            probe->Sim().SetErrorFor("MES", "ER10");
    });
    watch.start(5);
    ModalAnswerer::AcceptNext();
    MesButton(1)->click();
    watch.stop();
    QCOMPARE(Commands().count("MES"), 3);
    QCOMPARE(Edit("le_MFlicker", 'Z', 1)->text(), QStringLiteral("103"));
    QCOMPARE(Edit("le_MFlicker", 'X', 1)->text(), QStringLiteral("0.3127"));
    QVERIFY(Log().contains("Measurement is failed!"));
    QCOMPARE(ModalAnswerer::AnsweredCount(), 1);
    QCOMPARE(ModalAnswerer::LastTexts().join('\n'),
        QStringLiteral("Measurement is failed!\nThe group keeps its previous values."));
    QCOMPARE(
        page->FailureText(), QStringLiteral("Measurement is failed! The group keeps its previous values."));
}

void tst_UserCalPage::controlsDisabledWhileBusy()
{
    probe->Sim().SetDelayMs(150);
    Calibrate(4);
    QStringList seen;
    // Looks once the operation's first command has gone out.
    auto watch = [&](const QString& what) {
        const int sentBefore = probe->Sim().ReceivedCount();
        When(
            this, [this, sentBefore] { return probe->Sim().ReceivedCount() > sentBefore; },
            [&, what] {
                seen << QString("%1:%2%3%4%5")
                            .arg(what)
                            .arg(ui().pbDownload->isEnabled())
                            .arg(MesButton(1)->isEnabled())
                            .arg(ui().cb_memorychannnel->isEnabled())
                            .arg(ui().pbImportRef->isEnabled());
            });
    };
    watch("measure");
    MesButton(3)->click();
    watch("read");
    page->pbRead_clicked();
    watch("download");
    Download("Download color matrix parameter succeed!");
    QCOMPARE(seen, (QStringList{"measure:0000", "read:0000", "download:0000"}));
    QVERIFY(ui().pbDownload->isEnabled() && MesButton(1)->isEnabled() && ui().cb_memorychannnel->isEnabled());

    // A click that still arrives while busy starts nothing.
    probe->Sim().ClearReceived();
    When(
        this, [this] { return Commands().count("MES") == 1; }, [this] { page->on_pbDownload_clicked(); });
    MesButton(1)->click();
    QVERIFY(CmwRegisters(Commands()).isEmpty());
}

void tst_UserCalPage::groupCountSwapsGroupOne()
{
    Edit("le_Flicker", 'X', 1)->setText("0.64");
    Edit("le_Flicker", 'X', 4)->setText("0.3127");
    ui().cb_datagroupcount->setCurrentText("1");
    QCOMPARE(Edit("le_Flicker", 'X', 1)->text(), QStringLiteral("0.3127"));
    QCOMPARE(ui().cb_CalcuGroupCount->count(), 1);
    QVERIFY(!ui().cb_CalcuGroupCount->isEnabled());
    QVERIFY(ui().gb_ref1->styleSheet().contains("rgb(255, 255, 255)"));
    QVERIFY(ui().gb_ref1->styleSheet().contains("border:1px solid #ffffff")); // keeps its frame
    Edit("le_Flicker", 'X', 1)->setText("0.313");
    ui().cb_datagroupcount->setCurrentText("4");
    QCOMPARE(Edit("le_Flicker", 'X', 1)->text(), QStringLiteral("0.64"));
    QCOMPARE(Edit("le_Flicker", 'X', 4)->text(), QStringLiteral("0.313"));
    QVERIFY(ui().gb_ref1->styleSheet().contains("rgb(255, 0, 0)"));

    // Error boxes follow the group count only while the panel is shown.
    ui().cb_datagroupcount->setCurrentText("5");
    QVERIFY(ui().gb_err->isHidden());
    ui().pbHideError->click();
    QCOMPARE(ui().pbHideError->text(), QStringLiteral("Hide Error"));
    QVERIFY(!ui().gb_err5->isHidden());
    ui().cb_datagroupcount->setCurrentText("3");
    QVERIFY(ui().gb_err4->isHidden() && !ui().gb_err3->isHidden());

    // A reference box clicked off is checked again.
    ui().gb_ref2->setChecked(false);
    page->CheckeboxChanged(false);
    QVERIFY(ui().gb_ref2->isChecked());
}

void tst_UserCalPage::channelChangeAsksAndFollows()
{
    // No measured values: no question; the page reads channel 7.
    probe->Sim().Edit([](ProbeModel& m) { m.channels[7].name = "Seven"; });
    ui().cb_memorychannnel->setCurrentText("MCH07");
    QCOMPARE(page->ChannelText(), QStringLiteral("MCH07"));
    QCOMPARE(ui().le_memorychannelname->text(), QStringLiteral("Seven"));
    QCOMPARE(ModalAnswerer::AnsweredCount(), 0);

    // Measured values and Cancel: back on channel 7 (asked once), values
    // kept.
    Measure(1, kColours[0]);
    ModalAnswerer::RejectNext();
    ui().cb_memorychannnel->setCurrentText("MCH09");
    QCOMPARE(ModalAnswerer::AnsweredCount(), 1);
    QCOMPARE(ui().cb_memorychannnel->currentText(), QStringLiteral("MCH07"));
    QVERIFY(Measured(1)[1] > 0);
    {
        auto lock = probe->Sim().Lock();
        QCOMPARE(probe->Model().memoryChannel, 7);
    }

    // A refused channel command: message; nobody knows the probe's channel
    // now, and the combo shows none. Setting it so sends nothing.
    ModalAnswerer::Clear();
    ModalAnswerer::AcceptNext(2);
    probe->Sim().SetErrorFor("MCH", "ER10");
    probe->Sim().ClearReceived();
    ui().cb_memorychannnel->setCurrentText("MCH09");
    QCOMPARE(ModalAnswerer::AnsweredCount(), 2);
    QCOMPARE(ModalAnswerer::LastTexts().value(0), QStringLiteral("Set memory channel failed!"));
    QCOMPARE(Commands(), QList<QByteArray>{"MCH,09"});
    QCOMPARE(ui().cb_memorychannnel->currentText(), QString());
    QVERIFY(Measured(1)[1] == 0); // cleared after the question was answered
}

void tst_UserCalPage::mesTimesChecked()
{
    ui().le_mestimes->setFocus();
    ui().le_mestimes->setText("51");
    ModalAnswerer::AcceptNext();
    QFocusEvent out(QEvent::FocusOut);
    page->eventFilter(ui().le_mestimes, &out);
    QCOMPARE(ModalAnswerer::LastTexts().value(0), QStringLiteral("Over range,mes times range is 1-50!"));
    QCOMPARE(ui().le_mestimes->text(), QStringLiteral("10"));
    ui().le_mestimes->setText("50");
    page->eventFilter(ui().le_mestimes, &out);
    QCOMPARE(ModalAnswerer::AnsweredCount(), 1);
}

void tst_UserCalPage::channelTableAndHelp()
{
    QList<QWidget*> tables;
    QStringList pictures;
    const auto realTable = QXUserCalibration::channelTableDialog;
    const auto realHelp = QXUserCalibration::helpDialog;
    QVERIFY(realTable && realHelp);
    QStringList ids;
    QXUserCalibration::channelTableDialog = [&tables, &ids](QWidget* parent, const QString& id) {
        tables << parent;
        ids << id;
    };
    QXUserCalibration::helpDialog = [&pictures](QWidget*, const QString& path) { pictures << path; };
    ui().pb_ShowCHInfo->click();
    ui().pbHelp->click();
    QCOMPARE(tables, (QList<QWidget*>{hub.get()}));
    QCOMPARE(ids, QStringList{"SIM0001"}); // the table marks this probe's half-written channels
    QCOMPARE(pictures, QStringList{":/Tintaro/Resources/calihelp.png"});
    // The picture is there in the language shown.
    QVERIFY(QFile::exists(qxUserCaliHelp::LocalisedPicture(pictures.first())));

    // Without the port the table is not offered; the help still is.
    probe->CloseSharedPort();
    ModalAnswerer::AcceptNext();
    ui().pb_ShowCHInfo->click();
    QCOMPARE(ModalAnswerer::LastTexts().value(0), QStringLiteral("Serial port is not opened!"));
    ui().pbHelp->click();
    QCOMPARE(tables.size(), 1);
    QCOMPARE(pictures.size(), 2);
    QXUserCalibration::channelTableDialog = realTable;
    QXUserCalibration::helpDialog = realHelp;
}

void tst_UserCalPage::screenshots()
{
    TINTARO_SCREENSHOTS_ONLY();
    SelectMode("XYZ");
    Calibrate(4);
    ui().pbSetting->click();
    ui().pbHideError->click();
    page->resize(page->minimumSizeHint());
    QVERIFY(!TintaroTest::Grab(page, "usercal-page-en").isEmpty());
    QVERIFY(TintaroTest::UseChinese(true));
    WaitMs(50); // the language change is posted
    QCOMPARE(ui().pbSetting->text(), QString::fromUtf8("隐藏设置"));
    QCOMPARE(ui().lb_X1->text(), QStringLiteral("X:"));
    QCOMPARE(page->windowTitle(), QStringLiteral("UserCalibration"));
    page->resize(page->minimumSizeHint());
    QVERIFY(!TintaroTest::Grab(page, "usercal-page-zh").isEmpty());
    // Nothing cut at the minimum size, in the longer language.
    for (QWidget* w : page->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(page) || !(qobject_cast<QLabel*>(w) || qobject_cast<QAbstractButton*>(w)))
            continue;
        QVERIFY2(w->width() >= w->minimumSizeHint().width() && w->height() >= w->minimumSizeHint().height(),
            qPrintable(w->objectName()));
    }
    // Measured values are present: the channel change asks; Cancel twice
    // (the return to the old channel asks again).
    ModalAnswerer::Run([](QWidget* box) {
        TintaroTest::Grab(box, "usercal-message-zh");
        box->close();
    });
    ModalAnswerer::RejectNext();
    ui().cb_memorychannnel->setCurrentText("MCH03");
    QVERIFY(TintaroTest::UseChinese(false));
    WaitMs(50);
    ModalAnswerer::Run([](QWidget* box) {
        TintaroTest::Grab(box, "usercal-message-en");
        box->close();
    });
    ModalAnswerer::RejectNext();
    ui().cb_memorychannnel->setCurrentText("MCH03");
    QCOMPARE(ui().cb_memorychannnel->currentText(), QStringLiteral("MCH01"));
}

// A page whose window goes is retired first: its tick stops with the
// window's other timers, so a port opened afterwards is not taken up and
// nothing goes to the probe.
void tst_UserCalPage::retiredPageTicksNoMore()
{
    probe->CloseSharedPort();
    QVERIFY(!page->PortInitialised());
    WaitMs(50); // the page has looked at the closed port
    QVERIFY(page->IsPageActive());
    page->Busy().Retire();
    QVERIFY(!page->IsPageActive());
    probe->Sim().ClearReceived();
    QVERIFY(probe->OpenSharedPort());
    // A tick of the page's, and the take-up it would begin, have had their
    // time.
    WaitMs(1500 + TintaroTest::Scaled(1000));
    QCOMPARE(Commands(), QList<QByteArray>());
    QVERIFY(!page->PortInitialised());
}

TINTARO_TEST_MAIN(tst_UserCalPage)
#include "tst_UserCalPage.moc"
