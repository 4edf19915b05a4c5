// The user calibration page's refusals before a download: groups out of
// range, repeated colours, a white point out of range, channel 00, a channel
// name not read from the channel or not allowed, a failed channel read. None
// of them writes a register, and none holds the port while it says why.

#include "HeldUnderBox.h"
#include "UserCalPageFixture.h"

class tst_UserCalRefusals : public QObject, public UserCalPageFixture
{
    Q_OBJECT

private slots:
    void initTestCase() { InitTestCase(); }
    void init() { Init(); }
    void cleanup() { Cleanup(); }

    void emptyGroupsRefusedByRangeCheck();
    void repeatedColoursWriteNothing_data();
    void repeatedColoursWriteNothing();
    void whitePointOutOfRange_data();
    void whitePointOutOfRange();
    void nameOnlyFromThisChannel();
    void channel00IsNeverWritten();
    void failedChannelReadWritesNothing();
    void channelNameRefused_data();
    void channelNameRefused();
    void refusalHoldsNothing_data();
    void refusalHoldsNothing();
};

void tst_UserCalRefusals::emptyGroupsRefusedByRangeCheck()
{
    // A fresh page in xyLv: the first x/y edit of Ref.1 in the form's order
    // is y, which takes the focus; only the box speaks.
    page->show();
    Download("Invalid calibration data, y should be in (0, 1)!");
    QCOMPARE(page->focusWidget(), static_cast<QWidget*>(ui().le_FlickerY1));
    QVERIFY(!Log().contains("should be in (0, 1)"));
    QCOMPARE(ui().gb_para->title(), QStringLiteral("Para (Generate MCH01)"));
    QVERIFY(Commands().isEmpty());
}

void tst_UserCalRefusals::repeatedColoursWriteNothing_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("fitted"); // Calcu params: "4" is the library fit
    QTest::addColumn<QList<int>>("shown"); // the colour in front of the probe for groups 1..4
    QTest::addColumn<double>("apart"); // a repeated colour's X and Z off by this much
    QTest::newRow("one colour four times, least squares") << "XYZ"
                                                          << "3" << QList<int>{0, 0, 0, 0} << 0.0;
    QTest::newRow("R, R, B, W, least squares") << "xyLv"
                                               << "3" << QList<int>{0, 0, 2, 3} << 0.0;
    QTest::newRow("R, R at 0.2 %, B, W, least squares") << "XYZ"
                                                        << "3" << QList<int>{0, 0, 2, 3} << 0.002;
    QTest::newRow("R, R, B, W, library") << "xyLv"
                                         << "4" << QList<int>{0, 0, 2, 3} << 0.0;
    QTest::newRow("R, G, B, B at 1 %, library") << "XYZ"
                                                << "4" << QList<int>{0, 1, 2, 2} << 0.01;
}

// Groups that repeat a colour (the test patch not changed) give no matrix on
// either fitting path: the download names the likely cause and writes nothing.
void tst_UserCalRefusals::repeatedColoursWriteNothing()
{
    QFETCH(QString, mode);
    QFETCH(QString, fitted);
    QFETCH(QList<int>, shown);
    QFETCH(double, apart);
    SelectMode(mode);
    ui().cb_CalcuGroupCount->setCurrentText(fitted);
    QCOMPARE(ui().cb_CalcuGroupCount->currentText(), fitted);
    QList<int> seen;
    for (int g = 1; g <= 4; ++g) {
        TypeRef(g, kColours[g - 1]);
        const Colour& c = kColours[shown[g - 1]];
        const bool again = seen.contains(shown[g - 1]);
        seen << shown[g - 1];
        Measure(g, again ? Colour{c.X * (1 + apart), c.Y, c.Z * (1 - apart)} : c);
    }
    const ProbeChannel before = Channel(1);
    probe->Sim().ClearReceived();
    Download(
        "Invalid calibration measure data, two groups measure the same colour (was the test colour changed "
        "between them?)!");
    QVERIFY(CmwRegisters(Commands()).isEmpty());
    QVERIFY(!QFile::exists(RecordPath()));
    const ProbeChannel after = Channel(1);
    for (int k = 0; k < 9; ++k)
        QCOMPARE(after.matrix[k], before.matrix[k]);
    QCOMPARE(after.name, before.name);
    QCOMPARE(after.whiteLv, before.whiteLv);
}

void tst_UserCalRefusals::whitePointOutOfRange_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QStringList>("white"); // reference group 4, not fitted (Calcu params 3)
    QTest::newRow("xyLv, Lv 0") << "xyLv" << QStringList{"0.3127", "0.329", "0"};
    QTest::newRow("xyLv, Lv negative") << "xyLv" << QStringList{"0.3127", "0.329", "-5"};
    QTest::newRow("XYZ, X negative") << "XYZ" << QStringList{"-10", "50", "50"};
    QTest::newRow("XYZ, all 0") << "XYZ" << QStringList{"0", "0", "0"};
}

// The white point follows the fit's range rule before anything is written.
void tst_UserCalRefusals::whitePointOutOfRange()
{
    QFETCH(QString, mode);
    QFETCH(QStringList, white);
    SelectMode(mode);
    Calibrate(4);
    for (int r = 0; r < 3; ++r)
        Edit("le_Flicker", "XYZ"[r], 4)->setText(white[r]);
    const ProbeChannel before = Channel(1);
    probe->Sim().ClearReceived();
    Download("Invalid white point: x and y should be in (0, 1) and Lv should be positive, download refused!");
    QVERIFY(CmwRegisters(Commands()).isEmpty());
    const ProbeChannel after = Channel(1);
    for (int k = 0; k < 9; ++k)
        QCOMPARE(after.matrix[k], before.matrix[k]);
    QCOMPARE(after.whiteX, before.whiteX);
    QCOMPARE(after.whiteLv, before.whiteLv);
    QCOMPARE(after.name, before.name);
}

void tst_UserCalRefusals::channel00IsNeverWritten()
{
    Calibrate(4);
    // Something else put the probe back on channel 00.
    probe->Sim().Edit([](ProbeModel& m) { m.memoryChannel = 0; });
    probe->Sim().ClearReceived();
    Download("Memory channel 00 holds the factory calibration");
    QVERIFY(CmwRegisters(Commands()).isEmpty());
    QCOMPARE(Channel(0).name, QStringLiteral("Standard"));
    QCOMPARE(Channel(0).matrix[0], 1.0);
}

// The name written is the channel's own (read after selecting it) or one the
// user typed for it: a failed name read of a newly selected channel does not
// pass the previous channel's name on, and nothing is downloaded until a read
// of the channel has completed.
void tst_UserCalRefusals::nameOnlyFromThisChannel()
{
    Calibrate(4);
    probe->Sim().Edit([](ProbeModel& m) { m.fixedReplies["CMR,11"] = "ER10"; });
    ModalAnswerer::AcceptNext(); // changing the channel clears the measured values
    ui().cb_memorychannnel->setCurrentText("MCH02");
    ModalAnswerer::Clear();
    QCOMPARE(page->ChannelText(), QStringLiteral("MCH02"));
    QCOMPARE(ui().cb_memorychannnel->currentText(), QStringLiteral("MCH02"));
    QCOMPARE(ui().le_memorychannelname->text(), QString());
    QCOMPARE(page->FailureText(), QStringLiteral("Read memory channel name failed!"));
    QVERIFY(!ui().pbDownload->isEnabled());
    Calibrate(4);
    const ProbeChannel before = Channel(2);
    probe->Sim().ClearReceived();
    ui().pbDownload->click();
    QVERIFY(CmwRegisters(Commands()).isEmpty());
    const ProbeChannel after = Channel(2);
    QCOMPARE(after.name, before.name);
    for (int k = 0; k < 9; ++k)
        QCOMPARE(after.matrix[k], before.matrix[k]);

    // Coming back to the page reads the channel again.
    probe->Sim().Edit([](ProbeModel& m) { m.fixedReplies.remove("CMR,11"); });
    page->SetPageActive(false);
    page->SetPageActive(true);
    QVERIFY(WaitFor([this] { return page->LastReadComplete() && !page->Busy().IsBusy(); }, 8000));
    QCOMPARE(ui().le_memorychannelname->text(), QStringLiteral("Old 2"));
    QVERIFY(ui().pbDownload->isEnabled());

    // A name typed for this channel is written.
    Calibrate(4);
    ui().le_memorychannelname->clear();
    QTest::keyClicks(ui().le_memorychannelname, "Two");
    Download("Download color matrix parameter succeed!");
    QCOMPARE(Channel(2).name, QStringLiteral("Two"));
}

void tst_UserCalRefusals::failedChannelReadWritesNothing()
{
    Calibrate(4);
    probe->Sim().SetErrorFor("CMR", "ER10");
    probe->Sim().ClearReceived();
    Download("Read memory channel failed, no calibration matrix was generated!");
    QVERIFY(CmwRegisters(Commands()).isEmpty());
    QVERIFY(Log().contains("Read color matrix parameter 0 failed!"));
}

void tst_UserCalRefusals::channelNameRefused_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("semicolon") << "A;B";
    QTest::newRow("line feed") << "A\nB";
    QTest::newRow("carriage return") << "A\rB";
    QTest::newRow("Chinese") << QString::fromUtf8("面板");
}

void tst_UserCalRefusals::channelNameRefused()
{
    QFETCH(QString, name);
    Calibrate(4);
    ui().le_memorychannelname->setText(name);
    probe->Sim().ClearReceived();
    Download("Invalid memory channel name");
    QVERIFY(Commands().isEmpty());
    QCOMPARE(Channel(1).name, QStringLiteral("Old 1"));
    QVERIFY(Measured(1)[1] > 0); // measurements kept for the next try
}

void tst_UserCalRefusals::refusalHoldsNothing_data()
{
    QTest::addColumn<QString>("refusal");
    QTest::addColumn<QString>("box");
    QTest::newRow("nothing measured") << "nothing measured"
                                      << "Invalid calibration data, y should be in (0, 1)!";
    QTest::newRow("the measured groups a download cleared") << "cleared"
                                                            << "Mes.1 is empty: measure it first!";
    QTest::newRow("a reference Lv of 0") << "Lv"
                                         << "Invalid calibration data, Lv should be positive!";
    QTest::newRow("name not allowed") << "name"
                                      << "Invalid memory channel name";
    QTest::newRow("white point out of range") << "white"
                                              << "Invalid white point";
    QTest::newRow("the probe moved to channel 00") << "channel 00"
                                                   << "Memory channel 00 holds the factory calibration";
    QTest::newRow("recovery file cannot be written") << "recovery"
                                                     << "Write recovery file";
    QTest::newRow("port closed")
        << "port closed"
        << "Read memory channel failed, no calibration matrix was generated!\nSerial "
           "port is not opened!";
    QTest::newRow("another page measuring a group") << "held"
                                                    << "Read memory channel failed, no calibration matrix "
                                                       "was generated!\nRead Device ID failed! The other "
                                                       "page is measuring a group.";
}

// Every check of Download, and the generation it runs, comes before the
// first write: while its refusal is shown nothing is held (no write began,
// so the main window neither disables its pages nor says a download runs),
// another dialog's command goes at once, and nothing reached the channel.
void tst_UserCalRefusals::refusalHoldsNothing()
{
    QFETCH(QString, refusal);
    QFETCH(QString, box);
    if (refusal != "nothing measured")
        Calibrate(4);
    if (refusal == "cleared") {
        // The typed references are valid; the groups' measured values are
        // what is missing.
        Download("Download color matrix parameter succeed!");
    } else if (refusal == "Lv") {
        Edit("le_Flicker", 'Z', 2)->setText("0");
    } else if (refusal == "name") {
        ui().le_memorychannelname->setText("Panel;1");
    } else if (refusal == "white") {
        Edit("le_Flicker", 'Z', 4)->setText("0");
    } else if (refusal == "channel 00") {
        probe->Sim().Edit([](ProbeModel& m) { m.memoryChannel = 0; });
    } else if (refusal == "recovery") {
        TestEnv::Current()->WriteFile("Datas", "a file where the folder should be");
    }
    const int target = refusal == "channel 00" ? 0 : 1; // the channel a write would reach
    const ProbeChannel before = Channel(target);
    probe->Sim().ClearReceived();
    if (refusal == "port closed")
        probe->CloseSharedPort();
    {
        std::unique_ptr<PageBusy::Scope> held;
        if (refusal == "held")
            held.reset(
                new PageBusy::Scope(hub->Busy(), PageBusy::Sequence, "The other page is measuring a group."));
        const HeldUnderBox under(*page, *hub, refusal != "port closed");
        if (refusal == "port closed") {
            // The page follows the close: Download is off. A click that came
            // in just before it still finds nothing to hold.
            QVERIFY(!ui().pbDownload->isEnabled());
            page->on_pbDownload_clicked();
        } else {
            ui().pbDownload->click();
        }
        QVERIFY2(under.Text().startsWith(box), qPrintable(under.Text()));
        QVERIFY2(under.HeldNothing().isEmpty(), qPrintable(under.HeldNothing()));
        QCOMPARE(under.OtherAnswered(), refusal != "port closed");
    }
    QVERIFY(!page->Busy().IsBusy());
    QVERIFY(CmwRegisters(Commands()).isEmpty());
    const ProbeChannel after = Channel(target);
    for (int k = 0; k < 9; ++k)
        QCOMPARE(after.matrix[k], before.matrix[k]);
    QCOMPARE(after.name, before.name);
    QCOMPARE(after.whiteX, before.whiteX);
    QCOMPARE(after.whiteLv, before.whiteLv);
}

TINTARO_TEST_MAIN(tst_UserCalRefusals)
#include "tst_UserCalRefusals.moc"
