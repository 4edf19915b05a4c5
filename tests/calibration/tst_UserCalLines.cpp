// What the user calibration page says of a failure, and for how long: a
// download the port cut short names the port and the channel it left
// half-written; the failure line follows a change of language both ways and
// goes once what it says is over.

#include "UserCalPageFixture.h"

#include "PanelOpen.h"
#include "PortKeeper.h"
#include "qxSerialPortSetting.h"

#include <QPushButton>

class tst_UserCalLines : public QObject, public UserCalPageFixture
{
    Q_OBJECT

    // Restores English whatever a case ends with.
    struct English {
        ~English() { TintaroTest::UseChinese(false); }
    };

    static QString Text(bool chinese, const char* english, const char* chineseText)
    {
        return chinese ? QString::fromUtf8(chineseText) : QString::fromUtf8(english);
    }

    // What the channel holds of register `reg`, as text.
    static QString Stored(const ProbeChannel& ch, int reg)
    {
        switch (reg) {
        case 11:
            return ch.name;
        case 12:
            return ch.date;
        case 14:
            return QString::number(ch.whiteX, 'g', 17);
        case 15:
            return QString::number(ch.whiteY, 'g', 17);
        case 16:
            return QString::number(ch.whiteLv, 'g', 17);
        default:
            return QString::number(ch.matrix[reg], 'g', 17);
        }
    }

private slots:
    void initTestCase() { InitTestCase(); }
    void init() { Init(); }
    void cleanup() { Cleanup(); }

    void downloadCutByThePort_data();
    void downloadCutByThePort();
    void lineFollowsTheLanguage_data();
    void lineFollowsTheLanguage();
};

void tst_UserCalLines::downloadCutByThePort_data()
{
    QTest::addColumn<QString>("cut"); // "unplug", or "close": Close Port in the port panel
    QTest::addColumn<int>("at"); // the write (1 to 14) that waits for its answer at the cut
    QTest::addColumn<bool>("chinese");
    QTest::newRow("unplugged") << "unplug" << 6 << false;
    QTest::newRow("unplugged, Chinese") << "unplug" << 6 << true;
    QTest::newRow("unplugged at the first write") << "unplug" << 1 << false;
    QTest::newRow("Close Port") << "close" << 6 << false;
}

// A probe that answers each write in 0.7 s, unplugged while one of the
// download's 14 writes (the first, or the sixth) has gone out and waits for
// its answer, which the probe never gives although it stored the value: the
// box, the log and the failure line say that the port was lost, the box
// counts the values confirmed and says that the one sent last may be new
// too, the recovery file stays, and the channel-state line names the
// channel although the page knows none once the port is gone; the box is up
// while the outcome is owed. Both lines then follow a change of language.
// The channel holds what was written and nothing after it. The write ends
// as the port goes, well before the unanswered write's time-out. Close Port
// meanwhile is refused with the port's words, and the download completes.
void tst_UserCalLines::downloadCutByThePort()
{
    QFETCH(QString, cut);
    QFETCH(int, at);
    QFETCH(bool, chinese);
    English english;
    // The port opened through the port panel, as in the main window: the
    // panel closes it when its device goes.
    qxSerialPortSetting panel;
    probe->CloseSharedPort();
    QVERIFY(PanelOpen::On(&panel, *probe));
    page->UpdateWidget();
    QVERIFY(WaitFor([this] { return page->LastReadComplete() && Idle(); }, 8000));
    SelectMode("XYZ");
    Calibrate(4);
    ui().le_memorychannelname->setText("Cut");
    const ProbeChannel before = Channel(1);
    const QString recovery
        = QDir::toNativeSeparators(TestEnv::Current()->AppDir() + "/Datas/SIM0001_MCH01.recovery");
    if (chinese)
        QVERIFY(TintaroTest::UseChinese(true));

    probe->Sim().SetDelayMs(700);
    if (cut == "unplug") {
        // The write cut stays unanswered, whenever the unplug comes.
        probe->Sim().Edit([at](ProbeModel& m) {
            auto plain = std::make_shared<ProbeModel>(ProbeModel::BasicSetsOnly);
            auto writes = std::make_shared<int>(0);
            m.SetHandler("CMW", [plain, writes, at](ProbeModel& model, const QList<QByteArray>& args) {
                plain->memoryChannel = model.memoryChannel;
                plain->channels[model.memoryChannel] = model.channels[model.memoryChannel];
                const QByteArray reply = plain->Answer("CMW," + args.join(','));
                model.channels[model.memoryChannel] = plain->channels[model.memoryChannel];
                return ++*writes == at ? QByteArray() : reply;
            });
        });
    }
    probe->Sim().ClearReceived();
    logTail.Mark();
    int sent = 0;
    QElapsedTimer sinceCut;
    qint64 endedMs = -1; // when the write had ended, since the cut
    When(
        page, [this, at] { return CmwRegisters(Commands()).size() >= at; },
        [&] {
            sent = CmwRegisters(Commands()).size();
            sinceCut.start();
            if (cut == "unplug")
                probe->Sim().Unplug();
            else
                panel.findChild<QPushButton*>("pbcloseport")->click();
        });
    QStringList boxes;
    bool owed = true;
    const auto answer = [&](QWidget* modal) {
        if (endedMs < 0 && !page->Busy().IsWriting())
            endedMs = sinceCut.elapsed();
        boxes << ModalAnswerer::VisibleTexts(modal).join('\n');
        owed = owed && PageBusy::OutcomeOwed() && page->Busy().OwesOutcome();
        ModalAnswerer::ClickButton(modal, "pbOK");
    };
    if (cut == "close")
        ModalAnswerer::Run([&](QWidget* modal) {
            boxes << ModalAnswerer::VisibleTexts(modal).join('\n');
            ModalAnswerer::ClickButton(modal, "pbOK");
        });
    ModalAnswerer::Run(answer);
    ClickDownload();
    probe->Sim().SetDelayMs(0);
    QVERIFY(sent >= at);
    QVERIFY(owed);
    QVERIFY(!PageBusy::OutcomeOwed());

    if (cut == "close") {
        QCOMPARE(boxes.size(), 2);
        QCOMPARE(boxes[0], PortKeeper::Reason(PortKeeper::Write));
        QVERIFY2(boxes[1].startsWith("Download color matrix parameter succeed!"), qPrintable(boxes[1]));
        QVERIFY(SerialPortHolder::GetInstance()->GetInstrumentPort()->isOpen());
        QCOMPARE(CmwRegisters(Commands()), kMatrixRegs + Registers({14, 15, 16, 11, 12}));
        QCOMPARE(Channel(1).name, QStringLiteral("Cut"));
        QCOMPARE(StateLine(), QString());
        QCOMPARE(page->FailureText(), QString());
        return;
    }

    // The write ends as the port goes, not when the write's 8-s time-out
    // would have run out (half of it leaves room for a busy machine).
    QVERIFY2(endedMs >= 0 && endedMs < TintaroTest::Scaled(8000) / 2, qPrintable(QString::number(endedMs)));
    const QString lost = Text(chinese, "Download stopped: serial port lost!", "烧录已停止：串口已断开！");
    QCOMPARE(boxes.size(), 1);
    const QString box = boxes[0];
    QVERIFY2(box.startsWith(lost + '\n'), qPrintable(box));
    // The values the probe confirmed, and the cut write's own, which may
    // have landed.
    QCOMPARE(sent, at);
    const int confirmed = sent - 1;
    const QString count = chinese
        ? QString::fromUtf8("通道只写入了一部分：14个数值中%1个已更新，最后发送的数值也可能已更新。")
              .arg(confirmed)
        : QStringLiteral(
            "The memory channel is half-written: %1 of 14 values are new, and the value sent last "
            "may be new too.")
              .arg(confirmed);
    QVERIFY2(box.contains(count), qPrintable(box));
    QVERIFY2(box.contains(recovery), qPrintable(box));
    QCOMPARE(page->FailureText(), lost);
    // The log has the write the port cut, with its own line, and then the
    // port's words.
    const QList<int>& order = kDownloadOrder;
    const QString step = Text(chinese, "Solidify color matrix parameter %1 failed!", "烧录矩阵参数%1失败！")
                             .arg(order[at - 1]);
    const int stepAt = Log().indexOf(step);
    QVERIFY2(stepAt >= 0, qPrintable(Log()));
    QVERIFY2(Log().indexOf(lost, stepAt) > stepAt, qPrintable(Log()));
    const QString halfWritten
        = Text(chinese, "MCH01 is half-written: a Download begun ", "MCH01只写入了一部分：");
    QVERIFY2(StateLine().startsWith(halfWritten), qPrintable(StateLine()));
    QVERIFY(ui().lb_channelState->toolTip().endsWith(recovery));
    QCOMPARE(page->ChannelText(), QString());
    TintaroTest::Grab(page.data(), QStringLiteral("usercal_download_cut_%1").arg(chinese ? "zh" : "en"));

    // Read back: what went out is in the channel, nothing after it.
    const ProbeChannel after = Channel(1);
    for (int i = 0; i < order.size(); ++i) {
        const int reg = order[i];
        if (i >= sent)
            QCOMPARE(Stored(after, reg), Stored(before, reg));
        else if (i < confirmed)
            QCOMPARE(after.matrix[reg], Edit("le_RFlicker", "XYZ"[reg / 3], reg % 3 + 1)->text().toDouble());
    }
    QVERIFY(QFile::exists(QDir::fromNativeSeparators(recovery)));

    // Both lines follow the language, the other way round.
    QVERIFY(TintaroTest::UseChinese(!chinese));
    WaitMs(50);
    QCOMPARE(page->FailureText(),
        Text(!chinese, "Download stopped: serial port lost!", "烧录已停止：串口已断开！"));
    QVERIFY2(StateLine().startsWith(
                 Text(!chinese, "MCH01 is half-written: a Download begun ", "MCH01只写入了一部分：")),
        qPrintable(StateLine()));
    TintaroTest::Grab(page.data(), QStringLiteral("usercal_download_cut_%1").arg(chinese ? "en" : "zh"));
    probe->Sim().Replug();
}

void tst_UserCalLines::lineFollowsTheLanguage_data()
{
    QTest::addColumn<QString>("line"); // "register": a read's failure that names its register; "kept": the
                                       // groups kept against another window's channel
    QTest::addColumn<bool>("chinese"); // the language it is shown in
    QTest::addColumn<QString>("english");
    QTest::addColumn<QString>("chineseText");
    QTest::newRow("a read's failure, shown in English")
        << "register" << false << "Read color matrix parameter 4 failed!"
        << QString::fromUtf8("读取矩阵参数4失败！");
    QTest::newRow("a read's failure, shown in Chinese")
        << "register" << true << "Read color matrix parameter 4 failed!"
        << QString::fromUtf8("读取矩阵参数4失败！");
    QTest::newRow("groups kept, shown in Chinese")
        << "kept" << true
        << "The page keeps its data; Download is refused while the probe is on another memory channel."
        << QString::fromUtf8("页面保留其数据；设备处于其他通道时拒绝烧录。");
}

// The failure line says what it says in the language of the moment, switched
// either way and back; it goes once what it says is over: a read that
// completes, the probe back on the channel the kept groups were measured
// through (another window selects it: nothing is read or asked).
void tst_UserCalLines::lineFollowsTheLanguage()
{
    QFETCH(QString, line);
    QFETCH(bool, chinese);
    QFETCH(QString, english);
    QFETCH(QString, chineseText);
    English restore;
    qxPublicConfig other(nullptr);
    connect(&other, &qxPublicConfig::Signal_SendUpdateMCH, hub.get(), &qxPublicConfig::Slot_UpdateMCH);
    if (line == "kept")
        Calibrate(1);
    if (chinese)
        QVERIFY(TintaroTest::UseChinese(true));
    if (line == "register") {
        // The page tries a failed read again while it is shown: not here.
        page->SetPageActive(false);
        probe->Sim().Edit([](ProbeModel& m) { m.fixedReplies["CMR,4"] = "ER10"; });
        page->pbRead_clicked();
    } else {
        ModalAnswerer::RejectNext();
        QVERIFY(other.ExecMCH("05"));
        QVERIFY(WaitFor([this] { return ModalAnswerer::AnsweredCount() == 1 && Idle(); }, 5000));
    }
    QCOMPARE(page->FailureText(), chinese ? chineseText : english);
    for (bool language : {!chinese, chinese}) {
        QVERIFY(TintaroTest::UseChinese(language));
        WaitMs(50);
        QCOMPARE(page->FailureText(), language ? chineseText : english);
        TintaroTest::Grab(
            page.data(), QStringLiteral("usercal_line_%1_%2").arg(line, language ? "zh" : "en"));
    }

    const QStringList measured = MeasuredTexts();
    probe->Sim().ClearReceived();
    if (line == "register") {
        probe->Sim().Edit([](ProbeModel& m) { m.fixedReplies.remove("CMR,4"); });
        page->pbRead_clicked();
        QVERIFY(page->LastReadComplete());
    } else {
        QVERIFY(other.ExecMCH("01"));
        WaitMs(TintaroTest::Scaled(300));
        QCOMPARE(Commands(), QList<QByteArray>{"MCH,01"});
        QCOMPARE(ModalAnswerer::AnsweredCount(), 1);
        QCOMPARE(MeasuredTexts(), measured);
    }
    QCOMPARE(page->FailureText(), QString());
}

TINTARO_TEST_MAIN(tst_UserCalLines)
#include "tst_UserCalLines.moc"
