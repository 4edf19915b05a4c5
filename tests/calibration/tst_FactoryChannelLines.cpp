// The factory calibration page and the probe's memory channel: another
// window's channel notice changes nothing and asks nothing for the channel
// the page's values belong to (Mode Setting's OK, shown page and owed
// notice), a real change still asks, a channel nobody knows is learned first;
// and the page's failure lines follow the language both ways and go when what
// they say stops being true.

#include "FactoryPageFixture.h"

#include "ModeSettingOk.h"
#include "link/ProbeState.h"
#include "qxMemeryCHInfo.h"

class tst_FactoryChannelLines : public QObject, public FactoryPageFixture
{
    Q_OBJECT

    // The page read MCH01, three groups are measured and a matrix is fitted.
    void WorkOnChannel1()
    {
        Model([](ProbeModel& m) {
            m.memoryChannel = 1;
            m.channels[1].name = "Panel 1";
            m.channels[2].name = "Panel 2";
            m.channels[2].matrix[0] = 1.25;
        });
        StartPage();
        QCOMPARE(ui().cb_memorychannnel->currentText(), QString("MCH01"));
        ui().cb_mode->setCurrentIndex(0);
        ui().cb_datagroupcount->setCurrentText("3");
        TypeThreeGroupsLowInX();
        ui().pbGenerate->click();
        QVERIFY2(PaneText().contains("Generate calibration coefficient succeed!"), qPrintable(PaneText()));
    }

    QList<QStringList> Groups() { return {Measured(1), Measured(2), Measured(3)}; }

    // Setting > Mode Setting, OK, with `channel` chosen (empty: left as
    // read). The page not `shown` meanwhile is shown once the dialog has
    // gone. The page's question is answered `answer` ("OK", "Cancel"; empty:
    // none may come, and one that comes is answered Cancel) and recorded in
    // `asked`. Returns once the page has followed what it owes.
    void RunModeSetting(const QString& channel, bool shown, const QString& answer, QuestionSeen& asked)
    {
        if (!shown)
            page->SetPageActive(false);
        const bool read = ModeSettingOk(
            hub.get(), channel, answer, [this] { probe->Sim().ClearReceived(); },
            [this] { return Commands(); }, asked);
        QVERIFY(read);
        QVERIFY2(Commands().contains("INI"), qPrintable(Commands().join(' ')));
        if (!shown)
            page->SetPageActive(true);
        QVERIFY(WaitFor([&] { return (answer.isEmpty() || !asked.text.isEmpty()) && Settled(); }, 10000));
        QCOMPARE(ModalAnswerer::UnexpectedCount(), 0);
        ModalAnswerer::Clear();
    }

private slots:
    void initTestCase() { InitTestCase(); }
    void init() { Init(); }
    void cleanup() { Cleanup(); }
    void cleanupTestCase() { CleanupTestCase(); }

    void modeSettingOk_data();
    void modeSettingOk();
    void unknownChannelIsLearnedFirst_data();
    void unknownChannelIsLearnedFirst();
    void keptChannelIsAskedAgainAfterAClose_data();
    void keptChannelIsAskedAgainAfterAClose();
    void linesGoWhenUntrue_data();
    void linesGoWhenUntrue();
    void linesFollowTheLanguage_data();
    void linesFollowTheLanguage();
};

void tst_FactoryChannelLines::modeSettingOk_data()
{
    QTest::addColumn<bool>("shown"); // the factory page is the current tab meanwhile
    QTest::addColumn<QString>("channel"); // chosen in the dialog; empty: left as read
    QTest::addColumn<QString>("answer"); // to the page's question; empty: none may come
    QTest::newRow("shown, same channel") << true << QString() << QString();
    QTest::newRow("not shown, same channel") << false << QString() << QString();
    QTest::newRow("shown, MCH02, OK") << true << "MCH02"
                                      << "OK";
    QTest::newRow("shown, MCH02, Cancel") << true << "MCH02"
                                          << "Cancel";
    QTest::newRow("not shown, MCH02, OK") << false << "MCH02"
                                          << "OK";
    QTest::newRow("not shown, MCH02, Cancel") << false << "MCH02"
                                              << "Cancel";
}

// Setting > Mode Setting, built as the menu builds it, OK once it has read
// the probe: it sends the channel it read (MCH,01) or the one chosen. The
// page's own channel keeps the groups and the fit, asks nothing and sends
// nothing; another one asks, once the dialog's writes are all done and it
// has gone: OK reads it and clears the groups, Cancel keeps them and says
// so. Kept, the next OK with nothing changed (MCH,02 again) asks nothing.
void tst_FactoryChannelLines::modeSettingOk()
{
    QFETCH(bool, shown);
    QFETCH(QString, channel);
    QFETCH(QString, answer);
    WorkOnChannel1();
    const QStringList fitted = Matrix();
    const QList<QStringList> groups = Groups();
    QuestionSeen asked;
    RunModeSetting(channel, shown, answer, asked);
    QVERIFY(!QTest::currentTestFailed());
    const QString sent = "MCH," + (channel.isEmpty() ? QString("01") : channel.right(2));
    QCOMPARE(Commands().value(0), sent);
    const int dialogCommands = Commands().indexOf("INI") + 1;

    if (answer.isEmpty()) {
        // Nothing asked, nothing sent by the page, nothing cleared.
        QCOMPARE(asked.text, QString());
        QCOMPARE(Commands().mid(dialogCommands), QStringList());
        QCOMPARE(Matrix(), fitted);
        QCOMPARE(Groups(), groups);
        QCOMPARE(page->FailureText(), QString());
        QCOMPARE(ui().cb_memorychannnel->currentText(), QString("MCH01"));
        return;
    }
    // Asked once the dialog's last write (INI) was answered and the dialog
    // had gone: the question never holds the dialog's writes back.
    QVERIFY2(
        asked.text.startsWith("Another window changed the probe's memory channel."), qPrintable(asked.text));
    QCOMPARE(asked.sentBefore.value(dialogCommands - 1), QString("INI"));
    QVERIFY(asked.dialogGone);
    QCOMPARE(ui().cb_memorychannnel->currentText(), QString("MCH02"));
    if (answer == "OK") {
        QCOMPARE(Commands().value(dialogCommands), QString("STR,3"));
        QCOMPARE(ui().le_memorychannelname->text(), QString("Panel 2"));
        QCOMPARE(Edit("le_RFlickerX1")->text().toDouble(), 1.25);
        const QStringList cleared{"0.0", "0.0", "0.0"};
        QCOMPARE(Groups(), (QList<QStringList>{cleared, cleared, cleared}));
        QCOMPARE(page->FailureText(), QString());
        return;
    }
    const QString kept("The page keeps its data; Download is refused while the probe is on another memory "
                       "channel.");
    QCOMPARE(Commands().mid(dialogCommands), QStringList());
    QCOMPARE(Matrix(), fitted);
    QCOMPARE(Groups(), groups);
    QCOMPARE(page->FailureText(), kept);

    RunModeSetting(QString(), shown, QString(), asked);
    QVERIFY(!QTest::currentTestFailed());
    QCOMPARE(asked.text, QString());
    QCOMPARE(Commands().value(0), QString("MCH,02"));
    QCOMPARE(Commands().mid(Commands().indexOf("INI") + 1), QStringList());
    QCOMPARE(Matrix(), fitted);
    QCOMPARE(Groups(), groups);
    QCOMPARE(page->FailureText(), kept);
}

void tst_FactoryChannelLines::unknownChannelIsLearnedFirst_data()
{
    QTest::addColumn<int>("probeOn"); // the channel the probe is on when the page looks
    QTest::newRow("still on the page's channel") << 1;
    QTest::newRow("on another channel") << 3;
}

// Another window selected MCH01 while the page was not shown; then a channel
// command of another window went out without its answer, so nobody knows the
// channel when the page is shown again. Unknown is no change: the page asks
// the probe first, and only a channel other than its own asks the question.
void tst_FactoryChannelLines::unknownChannelIsLearnedFirst()
{
    QFETCH(int, probeOn);
    WorkOnChannel1();
    const QStringList fitted = Matrix();
    const QList<QStringList> groups = Groups();
    page->SetPageActive(false);
    qxPublicConfig other(nullptr);
    QObject::connect(
        &other, &qxPublicConfig::Signal_SendUpdateMCH, hub.get(), &qxPublicConfig::Slot_UpdateMCH);
    QVERIFY(other.ExecMCH("01"));
    QVERIFY(page->ChannelReadOwed());
    ProbeState::Instance()->Learn("MCH,03", ProbeState::Outcome::NoAnswer);
    QCOMPARE(ProbeState::Instance()->ChannelNumber(), -1);
    Model([probeOn](ProbeModel& m) { m.memoryChannel = probeOn; });
    if (probeOn != 1)
        ModalAnswerer::RejectNext();

    probe->Sim().ClearReceived();
    page->SetPageActive(true);
    QVERIFY(WaitFor([this] { return ModalAnswerer::Pending() == 0 && Settled(); }, 10000));
    QCOMPARE(Commands().value(0), QString("STR,3"));
    QCOMPARE(ModalAnswerer::AnsweredCount(), probeOn == 1 ? 0 : 1);
    if (probeOn != 1) {
        QVERIFY(ModalAnswerer::LastTexts().join(' ').startsWith(
            "Another window changed the probe's memory channel."));
    }
    QCOMPARE(Commands(), QStringList{"STR,3"}); // declined or kept: nothing read
    QCOMPARE(Matrix(), fitted);
    QCOMPARE(Groups(), groups);
    QCOMPARE(ui().cb_memorychannnel->currentIndex(), probeOn);
}

void tst_FactoryChannelLines::keptChannelIsAskedAgainAfterAClose_data()
{
    QTest::addColumn<bool>("shown"); // the page is the current tab while the port closes and opens
    QTest::newRow("shown") << true;
    QTest::newRow("not shown") << false;
}

// Another window selected MCH02 and the user kept the page's data (Cancel):
// while the probe stays on MCH02 a notice naming it again asks nothing. The
// port's close ends that answer, whether the page saw the close or only
// finds the port open again: the same probe taken up afresh, the next
// notice naming MCH02 asks again.
void tst_FactoryChannelLines::keptChannelIsAskedAgainAfterAClose()
{
    QFETCH(bool, shown);
    WorkOnChannel1();
    const QStringList fitted = Matrix();
    qxPublicConfig other(nullptr);
    QObject::connect(
        &other, &qxPublicConfig::Signal_SendUpdateMCH, hub.get(), &qxPublicConfig::Slot_UpdateMCH);
    const auto select = [&] {
        QVERIFY(other.ExecMCH("02"));
        QVERIFY(WaitFor([this] { return Settled(); }, 10000));
    };
    ModalAnswerer::RejectNext();
    select();
    QCOMPARE(ModalAnswerer::AnsweredCount(), 1);
    select(); // kept against MCH02: nothing asked
    QCOMPARE(ModalAnswerer::AnsweredCount(), 1);

    // The port closes and the same probe opens again.
    if (!shown)
        page->SetPageActive(false);
    probe->CloseSharedPort();
    if (shown)
        page->UpdateWidget();
    QVERIFY(probe->OpenSharedPort());
    if (!shown)
        page->SetPageActive(true);
    page->UpdateWidget();
    QVERIFY(WaitFor([this] { return Settled() && page->PortOpenFlag(); }, 10000));
    QCOMPARE(page->DeviceId(), QString("SIM0001"));
    QCOMPARE(ModalAnswerer::AnsweredCount(), 1);

    ModalAnswerer::RejectNext();
    select();
    QCOMPARE(ModalAnswerer::AnsweredCount(), 2);
    QVERIFY2(
        ModalAnswerer::LastTexts().join(' ').startsWith("Another window changed the probe's memory channel."),
        qPrintable(ModalAnswerer::LastTexts().join(' ')));
    QCOMPARE(Matrix(), fitted);
    QCOMPARE(page->FailureText(),
        QString(
            "The page keeps its data; Download is refused while the probe is on another memory channel."));
}

void tst_FactoryChannelLines::linesGoWhenUntrue_data()
{
    QTest::addColumn<QString>("what");
    QTest::addColumn<QString>("line"); // on the page until what it says stops being true
    QTest::newRow("refusal, Erase reads the channel back")
        << "erase"
        << "The probe is on memory channel MCH05, not on MCH07: download refused!";
    QTest::newRow("refusal, the probe back on the values' channel")
        << "back"
        << "The probe is on memory channel MCH05, not on MCH07: download refused!";
    QTest::newRow("data kept, the probe back on the page's channel")
        << "kept"
        << "The page keeps its data; Download is refused while the probe is on another memory channel.";
    QTest::newRow("port closed, the port opens") << "port"
                                                 << "Serial port is not opened!";
    QTest::newRow("read failed, a read completes") << "read"
                                                   << "Read memory channel name failed!";
    QTest::newRow("channel table read failed, a refresh reads it")
        << "table"
        << "Read all memory channal information failed";
}

// A failure line that says how things stand goes once they stand otherwise,
// whatever put them right (one rule for every such line); until then it
// stays.
void tst_FactoryChannelLines::linesGoWhenUntrue()
{
    QFETCH(QString, what);
    QFETCH(QString, line);
    Model([](ProbeModel& m) { m.memoryChannel = 7; });
    StartPage();
    TypeReference(4, "0.3127", "0.329", "100");
    qxPublicConfig other(nullptr);
    QObject::connect(
        &other, &qxPublicConfig::Signal_SendUpdateMCH, hub.get(), &qxPublicConfig::Slot_UpdateMCH);
    std::unique_ptr<qxMemeryCHInfo> table;
    qxPublicConfig* shownOn = page.get();

    if (what == "erase" || what == "back") {
        // The probe was moved without a word: Download finds it elsewhere.
        Model([](ProbeModel& m) { m.memoryChannel = 5; });
        Download(line);
    } else if (what == "kept") {
        Edit("le_MFlickerX1")->setText("0.64");
        ModalAnswerer::RejectNext();
        QVERIFY(other.ExecMCH("08"));
        QVERIFY(WaitFor([this] { return ModalAnswerer::Pending() == 0 && Settled(); }, 10000));
    } else if (what == "port") {
        probe->CloseSharedPort();
        Download(line);
    } else if (what == "read") {
        Model([](ProbeModel& m) { m.fixedReplies["CMR,11"] = "ER10"; });
        ui().pbRead->click();
        Model([](ProbeModel& m) { m.fixedReplies.remove("CMR,11"); });
    } else {
        Model([](ProbeModel& m) { m.fixedReplies["CMR,13"] = "ER10"; });
        table.reset(new qxMemeryCHInfo(hub.get()));
        table->RefreshTable();
        Model([](ProbeModel& m) { m.fixedReplies.remove("CMR,13"); });
        shownOn = table.get();
    }
    QCOMPARE(shownOn->FailureText(), line);
    WaitMs(TintaroTest::Scaled(100));
    QCOMPARE(shownOn->FailureText(), line); // it stands while it is true

    if (what == "erase") {
        // The erase leaves the probe on MCH05, which the page reads back: a
        // Download would now go there.
        Model([](ProbeModel& m) { m.values["CLR.Reply"] = "OK00"; });
        ModalAnswerer::AcceptNext(2);
        ui().pbEraseFlash->click();
        QCOMPARE(ui().cb_memorychannnel->currentText(), QString("MCH05"));
    } else if (what == "back") {
        QVERIFY(other.ExecMCH("07"));
    } else if (what == "kept") {
        QVERIFY(other.ExecMCH("07")); // the page's own channel: nothing to ask
        QVERIFY(WaitFor([this] { return Settled(); }, 10000));
        QCOMPARE(ModalAnswerer::AnsweredCount(), 1);
    } else if (what == "port") {
        QVERIFY(probe->OpenSharedPort());
    } else if (what == "read") {
        ui().pbRead->click();
    } else {
        table->RefreshTable();
    }
    QVERIFY2(
        WaitFor([&] { return shownOn->FailureText().isEmpty(); }, 5000), qPrintable(shownOn->FailureText()));
}

void tst_FactoryChannelLines::linesFollowTheLanguage_data()
{
    QTest::addColumn<QString>("what");
    QTest::addColumn<bool>("chineseFirst"); // shown in Chinese, then English; else the other way
    QTest::addColumn<QString>("english");
    QTest::addColumn<QString>("chinese");
    const QString refusal = "The probe is on memory channel MCH05, not on MCH07: download refused!";
    const QString refusalZh = QString::fromUtf8("设备当前在通道MCH05，不是MCH07：拒绝烧录！");
    QTest::newRow("refusal naming channels, English first") << "refusal" << false << refusal << refusalZh;
    QTest::newRow("refusal naming channels, Chinese first") << "refusal" << true << refusal << refusalZh;
    QTest::newRow("data kept, Chinese first")
        << "kept" << true
        << "The page keeps its data; Download is refused while the probe is on another memory channel."
        << QString::fromUtf8("页面保留其数据；设备处于其他通道时拒绝烧录。");
    QTest::newRow("channel table, Chinese first")
        << "table" << true << "Read all memory channal information failed"
        << QString::fromUtf8("读取通道名称失败");
}

// A failure line shown in one language says the same in the other after a
// switch, arguments and all, while the log pane keeps the words it was
// written in.
void tst_FactoryChannelLines::linesFollowTheLanguage()
{
    QFETCH(QString, what);
    QFETCH(bool, chineseFirst);
    QFETCH(QString, english);
    QFETCH(QString, chinese);
    Model([](ProbeModel& m) { m.memoryChannel = 7; });
    StartPage();
    QVERIFY(TintaroTest::UseChinese(chineseFirst));
    const QString first = chineseFirst ? chinese : english;
    const QString then = chineseFirst ? english : chinese;
    std::unique_ptr<qxMemeryCHInfo> table;
    qxPublicConfig* shownOn = page.get();
    if (what == "refusal") {
        TypeReference(4, "0.3127", "0.329", "100");
        Model([](ProbeModel& m) { m.memoryChannel = 5; });
        Download(first);
    } else if (what == "kept") {
        Edit("le_MFlickerX1")->setText("0.64");
        qxPublicConfig other(nullptr);
        QObject::connect(
            &other, &qxPublicConfig::Signal_SendUpdateMCH, hub.get(), &qxPublicConfig::Slot_UpdateMCH);
        ModalAnswerer::RejectNext();
        QVERIFY(other.ExecMCH("08"));
        QVERIFY(WaitFor([this] { return ModalAnswerer::Pending() == 0 && Settled(); }, 10000));
    } else {
        Model([](ProbeModel& m) { m.fixedReplies["CMR,13"] = "ER10"; });
        table.reset(new qxMemeryCHInfo(hub.get()));
        table->RefreshTable();
        shownOn = table.get();
    }
    QCOMPARE(shownOn->FailureText(), first);
    const QString shot = QStringLiteral("factory_line_%1_").arg(what);
    TintaroTest::Grab(shownOn, shot + (chineseFirst ? "zh" : "en"));
    QVERIFY(TintaroTest::UseChinese(!chineseFirst));
    QVERIFY2(
        WaitFor([&] { return shownOn->FailureText() == then; }, 2000), qPrintable(shownOn->FailureText()));
    TintaroTest::Grab(shownOn, shot + (chineseFirst ? "en" : "zh"));
    if (shownOn == page.get()) {
        QVERIFY2(PaneText().contains(first), qPrintable(PaneText()));
        QVERIFY(!PaneText().contains(then));
    }
}

TINTARO_TEST_MAIN(tst_FactoryChannelLines)
#include "tst_FactoryChannelLines.moc"
