// The factory calibration page's measurement and fit against the simulated
// probe: the readings on the wire, failed and interrupted readings, other
// buttons during a run, Generate's checks, repeated colours, and ReGen
// composing the fit with the channel's matrix.

#include "ClosePortClick.h"
#include "DailyLogTail.h"
#include "FactoryPageFixture.h"
#include "PanelOpen.h"
#include "ProbeState.h"
#include "qxSerialPortSetting.h"

class tst_FactoryMeasureFit : public QObject, public FactoryPageFixture
{
    Q_OBJECT

private slots:
    void initTestCase() { InitTestCase(); }
    void init() { Init(); }
    void cleanup() { Cleanup(); }
    void cleanupTestCase() { CleanupTestCase(); }

    void measurementWire_data();
    void measurementWire();
    void measurementFailures_data();
    void measurementFailures();
    void otherButtonsWaitForARun();
    void generateChecks_data();
    void generateChecks();
    void repeatedColoursAreNotFitted_data();
    void repeatedColoursAreNotFitted();
    void regenComposesWithTheChannel();
    void regenStopsOnAFailedRead();
    void portOrModeLostMidGroup_data();
    void portOrModeLostMidGroup();
};

void tst_FactoryMeasureFit::measurementWire_data()
{
    QTest::addColumn<bool>("regen");
    QTest::addColumn<QString>("times");
    QTest::addColumn<QStringList>("wire");
    QTest::newRow("raw and factory mode")
        << false << "2" << QStringList{"RAW", "FCS,0", "MES", "RAW", "FCS,0", "MES"};
    QTest::newRow("ReGen: ordinary readings") << true << "3" << QStringList{"MES", "MES", "MES"};
    QStringList ten;
    for (int i = 0; i < 10; ++i)
        ten << "MES";
    QTest::newRow("empty count reads ten") << true << "" << ten;
}

void tst_FactoryMeasureFit::measurementWire()
{
    QFETCH(bool, regen);
    QFETCH(QString, times);
    QFETCH(QStringList, wire);
    StartPage();
    ui().chb_ReGen->setChecked(regen);
    ui().le_mestimes->setText(times);
    probe->Sim().ClearReceived();
    Model([](ProbeModel& m) { m.fixedReplies["MES"] = "OK00,P1;3127;3290;120.5"; });
    ui().pbmes3->click();
    QCOMPARE(Commands(), wire);
    QCOMPARE(Measured(3), (QStringList{"0.3127", "0.329", "120.5"}));
    QCOMPARE(Measured(2), (QStringList{"0.0", "0.0", "0.0"}));
    QCOMPARE(ui().le_mestimes->text(), times.isEmpty() ? QString("10") : times);
    QVERIFY(ui().pbmes1->isEnabled());
}

void tst_FactoryMeasureFit::measurementFailures_data()
{
    QTest::addColumn<int>("failAt"); // reading (1-based) that fails
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QString>("message");
    QTest::newRow("format on the fourth") << 4 << QByteArray("OK00,P1;0.3;0.3;5;6") << "Format error!";
    QTest::newRow("error reply on the second") << 2 << QByteArray("ER10") << "Measurement is failed!";
    QTest::newRow("first fails") << 1 << QByteArray("ER10") << "Measurement is failed!";
    QTest::newRow("last fails") << 10 << QByteArray("ER10") << "Measurement is failed!";
}

// A reading that fails ends the group's measurement, and the group keeps
// what it held: the readings before the failure are no measurement of it.
void tst_FactoryMeasureFit::measurementFailures()
{
    QFETCH(int, failAt);
    QFETCH(QByteArray, reply);
    QFETCH(QString, message);
    StartPage();
    ui().chb_ReGen->setChecked(true);
    const QStringList held{"0.2871", "0.3012", "87.5"};
    Edit("le_MFlickerX2")->setText(held[0]);
    Edit("le_MFlickerY2")->setText(held[1]);
    Edit("le_MFlickerZ2")->setText(held[2]);
    Model([&](ProbeModel& m) {
        m.SetHandler("MES", [failAt, reply](ProbeModel& m, const QList<QByteArray>&) -> QByteArray {
            const int call = m.values.value("calls").toInt() + 1;
            m.values["calls"] = QByteArray::number(call);
            if (call == failAt)
                return reply;
            return "OK00,P1;" + QByteArray::number(0.29 + 0.01 * call) + ";0.33;"
                + QByteArray::number(90 + 10 * call);
        });
    });
    ui().pbmes2->click();
    QVERIFY2(PaneText().contains(message), qPrintable(PaneText()));
    QCOMPARE(Commands().count("MES"), failAt);
    QCOMPARE(Measured(2), held);
    QCOMPARE(page->FailureText(), message + " Group 2 keeps its previous values.");
    QVERIFY(!PaneText().contains("readings were used"));
}

// The window answers during a measurement, but another sequence started
// meanwhile is held off instead of mixing its commands into the run.
void tst_FactoryMeasureFit::otherButtonsWaitForARun()
{
    StartPage();
    ui().chb_ReGen->setChecked(true);
    ui().le_mestimes->setText("3");
    probe->Sim().ClearReceived();
    int fired = 0;
    // After the first of the three readings, each 100 ms apart.
    When(
        page.get(), [this] { return Commands().count("MES") == 1; },
        [&] {
            ui().pbRead->click();
            ui().pbDownload->click();
            ui().pbEraseFlash->click();
            ++fired;
        });
    ui().pbmes1->click();
    QCOMPARE(fired, 1);
    QCOMPARE(Commands(), (QStringList{"MES", "MES", "MES"}));
    QCOMPARE(ModalAnswerer::AnsweredCount(), 0);
}

void tst_FactoryMeasureFit::generateChecks_data()
{
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("box");
    QTest::addColumn<QString>("message");
    QTest::newRow("x of 0 stops in the check")
        << "le_FlickerX2"
        << "0" << true << "Invalid calibration data, x should be in (0, 1)!";
    QTest::newRow("y of 1 measured") << "le_MFlickerY3"
                                     << "1" << true << "Invalid calibration data, y should be in (0, 1)!";
    QTest::newRow("x just below 1 in single precision")
        << "le_FlickerX1"
        << "0.99999999" << false << "Invalid calibration data, x should be in (0, 1)!";
    QTest::newRow("Lv of 0") << "le_MFlickerZ4"
                             << "0" << false << "Invalid calibration data, Lv should be positive!";
}

void tst_FactoryMeasureFit::generateChecks()
{
    QFETCH(QString, edit);
    QFETCH(QString, value);
    QFETCH(bool, box);
    QFETCH(QString, message);
    StartPage();
    for (int g = 1; g <= 4; ++g) {
        TypeReference(g, kColours[g - 1], false);
        const QString n = QString::number(g);
        Edit("le_MFlickerX" + n)->setText(Edit("le_FlickerX" + n)->text());
        Edit("le_MFlickerY" + n)->setText(Edit("le_FlickerY" + n)->text());
        Edit("le_MFlickerZ" + n)->setText(Edit("le_FlickerZ" + n)->text());
    }
    Edit(edit)->setText(value);
    const QStringList before = Matrix();
    if (box)
        ModalAnswerer::AcceptNext();
    ui().pbGenerate->click();
    if (box) {
        QCOMPARE(ModalAnswerer::LastTexts().join(' '), message);
        QVERIFY(!PaneText().contains(message));
    } else {
        QVERIFY2(PaneText().contains(message), qPrintable(PaneText()));
    }
    QCOMPARE(Matrix(), before);
    QVERIFY(!PaneText().contains("succeed"));
}

void tst_FactoryMeasureFit::repeatedColoursAreNotFitted_data()
{
    QTest::addColumn<bool>("xyz");
    QTest::addColumn<QList<int>>("shown"); // the colour in front of the probe for each group
    QTest::addColumn<double>("apart"); // the repeated colour's X and Z off by this much
    QTest::newRow("R, G, G, XYZ") << true << QList<int>{0, 1, 1} << 0.0;
    QTest::newRow("R, R at 0.2 %, B, XYZ") << true << QList<int>{0, 0, 2} << 0.002;
    QTest::newRow("R, R, B, W, xyLv") << false << QList<int>{0, 0, 2, 3} << 0.0;
    QTest::newRow("R, G, B, W, B at 1 %, xyLv") << false << QList<int>{0, 1, 2, 3, 2} << 0.01;
}

// Two groups of the same colour (the test patch not changed) give no matrix:
// Generate refuses and says why, and Download then writes nothing until a
// fit succeeds.
void tst_FactoryMeasureFit::repeatedColoursAreNotFitted()
{
    QFETCH(bool, xyz);
    QFETCH(QList<int>, shown);
    QFETCH(double, apart);
    Model([](ProbeModel& m) {
        m.memoryChannel = 7;
        const double start[9] = {0.98, 0.01, 0.0, -0.02, 1.03, 0.0, 0.01, 0.0, 0.97};
        for (int k = 0; k < 9; ++k)
            m.channels[7].matrix[k] = start[k];
        m.channels[7].whiteX = 0.31;
        m.channels[7].whiteY = 0.33;
        m.channels[7].whiteLv = 150;
    });
    StartPage();
    if (xyz)
        ui().cb_mode->setCurrentIndex(0);
    const int groups = shown.size();
    ui().cb_datagroupcount->setCurrentText(QString::number(groups));
    ui().le_mestimes->setText("2");
    QList<int> seen;
    for (int g = 1; g <= groups; ++g) {
        TypeReference(g, kColours[g - 1], xyz);
        const Colour& c = kColours[shown[g - 1]];
        const bool again = seen.contains(shown[g - 1]);
        seen << shown[g - 1];
        Measure(g, again ? Colour{c.X * (1 + apart), c.Y, c.Z * (1 - apart)} : c);
    }
    const QStringList before = Matrix();
    const QList<QStringList> registers = Registers();
    ui().pbGenerate->click();
    QVERIFY2(
        PaneText().contains("two groups measure the same colour (was the test colour changed between them?)"),
        qPrintable(PaneText()));
    QVERIFY(!PaneText().contains("Generate calibration coefficient succeed!"));
    QCOMPARE(Matrix(), before);
    QCOMPARE(ui().gb_para->title(), QString("Para (Read MCH07)"));

    // The edits still hold the channel's own values, but not what the user
    // asked for: nothing is written.
    probe->Sim().ClearReceived();
    Download("Download refused: the matrix shown is not a complete read, fit or import of this channel.");
    QCOMPARE(Writes(), QStringList());
    QCOMPARE(Registers(), registers);

    // A fit of the right colours lifts the refusal.
    for (int g = 1; g <= groups; ++g)
        Measure(g, kColours[g - 1]);
    ui().pbGenerate->click();
    QVERIFY2(PaneText().contains("Generate calibration coefficient succeed!"), qPrintable(PaneText()));
    Download("Download color matrix parameter succeed!");
    QCOMPARE(Writes().first(), "CMW,0," + Matrix().first());
}

void tst_FactoryMeasureFit::regenComposesWithTheChannel()
{
    Model([](ProbeModel& m) {
        m.memoryChannel = 7;
        m.channels[7].matrix[0] = 2;
    });
    QFile old(workDir.filePath("log.txt"));
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write(QByteArray(5000, '#'));
    old.close();
    StartPage();
    ui().cb_mode->setCurrentIndex(0);
    ui().cb_datagroupcount->setCurrentText("3");
    ui().chb_ReGen->setChecked(true);
    TypeThreeGroupsLowInX(); // C = diag(1.1111, 1, 1)
    probe->Sim().ClearReceived();
    ui().pbGenerate->click();
    QVERIFY(Commands().contains("STR,3") && Commands().contains("RGM")); // read first
    QVERIFY2(Matrix()[0].startsWith("2.2222222e+00"), qPrintable(Matrix().join(' ')));
    QCOMPARE(Matrix()[4], QString("1.0000000e+00"));
    QCOMPARE(ui().gb_para->title(), QString("Para (Generate MCH07)"));
    QFile dumpFile(workDir.filePath("log.txt"));
    QVERIFY(dumpFile.open(QIODevice::ReadOnly));
    const QString dump = QString::fromLatin1(dumpFile.readAll());
    QVERIFY2(dump.startsWith("mRead\n2 0 0\n0 1 0\n0 0 1\nmWeig\n"), qPrintable(dump));
    QVERIFY(!dump.contains('#')); // the old, longer content is gone
    QVERIFY(dump.contains("mWeigFT\n"));
    QVERIFY(PaneText().contains("Calibration coefficient index 8: 1.0000000e+00"));

    // The daily log keeps the fit's inputs and result.
    const QString log = DailyLogTail().Text();
    QVERIFY(log.contains(QRegularExpression("Factory Calibration Mes:\\s+\\[")));
    QVERIFY2(log.contains(QRegularExpression("Factory Calibration Weight:\\s+\\[\\s*1\\.11111")),
        qPrintable(log.right(600)));
}

void tst_FactoryMeasureFit::regenStopsOnAFailedRead()
{
    StartPage();
    ui().cb_mode->setCurrentIndex(0);
    ui().cb_datagroupcount->setCurrentText("3");
    ui().chb_ReGen->setChecked(true);
    TypeThreeGroupsLowInX();
    Model([](ProbeModel& m) { m.fixedReplies["CMR,2"] = "ER10"; });
    const QStringList before = Matrix();
    const QString errorBefore = Edit("le_EFlickerX1")->text();
    ui().pbGenerate->click();
    QVERIFY(PaneText().contains("Read color matrix parameter 2 failed!"));
    QVERIFY(PaneText().contains("Generate calibration coefficient failed!"));
    QVERIFY(!PaneText().contains("Generate calibration coefficient succeed!"));
    QCOMPARE(Matrix().mid(3), before.mid(3));
    QCOMPARE(Edit("le_EFlickerX1")->text(), errorBefore);
    QVERIFY(!QFile::exists(workDir.filePath("log.txt"))); // never created
}

void tst_FactoryMeasureFit::portOrModeLostMidGroup_data()
{
    QTest::addColumn<QString>("cut");
    QTest::addColumn<bool>("chinese");
    QTest::addColumn<QString>("failure"); // the failure line; empty: the group is measured
    QTest::newRow("unplugged mid-run")
        << "unplug" << false << "Measurement stopped: serial port lost! Group 1 keeps its previous values.";
    QTest::newRow("unplugged mid-run, Chinese")
        << "unplug" << true << QString::fromUtf8("测量已停止：串口已断开！ 组1保留原来的数值。");
    QTest::newRow("Close Port during the readings") << "close during" << false << "";
    QTest::newRow("Close Port before the click")
        << "close before" << false << "Serial port is not opened! Group 1 keeps its previous values.";
    QTest::newRow("mode command refused")
        << "mode" << false << "Set display mode failed! Group 1 keeps its previous values.";
    QTest::newRow("mode command refused, Chinese")
        << "mode" << true << QString::fromUtf8("设置测量模式失败！ 组1保留原来的数值。");
}

// A group whose readings are cut short names what cut them, in the page's
// language: the port lost under them (an unplug, which the port panel
// closes), a port closed before they began, the probe refusing its mode.
// The group keeps what it held. Close Port while the readings go on is
// refused with the page's words, and the group is measured.
void tst_FactoryMeasureFit::portOrModeLostMidGroup()
{
    QFETCH(QString, cut);
    QFETCH(bool, chinese);
    QFETCH(QString, failure);
    StartPage();
    // The port opened through the port panel, as in the main window: the
    // panel closes it when its device goes.
    qxSerialPortSetting panel;
    probe->CloseSharedPort();
    page->UpdateWidget();
    QVERIFY(PanelOpen::On(&panel, *probe));
    page->UpdateWidget();
    QVERIFY(WaitFor([this] { return TakenUp(); }, 10000));
    ui().chb_ReGen->setChecked(true);
    ui().le_mestimes->setText("6");
    const QStringList held{"0.2871", "0.3012", "87.5"};
    Edit("le_MFlickerX1")->setText(held[0]);
    Edit("le_MFlickerY1")->setText(held[1]);
    Edit("le_MFlickerZ1")->setText(held[2]);
    Model([](ProbeModel& m) {
        m.fixedReplies["MES"] = "OK00,P1;0.3;0.32;50";
        m.beforeMeasure = nullptr;
    });
    if (chinese)
        QVERIFY(TintaroTest::UseChinese(true));
    ClosePortClick::Answer closedDuring;
    if (cut == "unplug" || cut == "close during") {
        When(
            page.get(), [this] { return probe->Sim().ReceivedCommands().count("MES") >= 2; },
            [&] {
                if (cut == "unplug")
                    probe->Sim().Unplug();
                else
                    closedDuring = ClosePortClick::On(&panel);
            });
    } else if (cut == "close before") {
        QCOMPARE(ClosePortClick::On(&panel).said, QStringList());
        ModalAnswerer::Clear();
    } else {
        // Another dialog's mode command went unanswered: the mode is unknown,
        // and the probe refuses the one the group sends.
        ProbeState::Instance()->ForgetMode();
        Model([](ProbeModel& m) { m.fixedReplies["MDS,0"] = "ER10"; });
    }
    probe->Sim().ClearReceived();
    QElapsedTimer t;
    t.start();
    ui().pbmes1->click();
    QVERIFY(t.elapsed() < 15000);
    QVERIFY(ui().pbmes1->isEnabled());
    QCOMPARE(page->FailureText(), failure);
    if (failure.isEmpty()) {
        QCOMPARE(Measured(1), (QStringList{"0.3", "0.32", "50"}));
        QVERIFY2(
            closedDuring.said.join(' ').contains(
                "The factory calibration page is measuring a group: try again when its readings are done!"),
            qPrintable(closedDuring.said.join(' ')));
        QVERIFY(SerialPortHolder::GetInstance()->GetInstrumentPort()->isOpen());
    } else {
        QCOMPARE(Measured(1), held);
        QVERIFY2(PaneText().contains(failure.section(QString::fromUtf8(" "), 0, 0)), qPrintable(PaneText()));
    }
    if (cut == "close before")
        QCOMPARE(Commands(), QStringList());
    if (cut == "mode")
        QCOMPARE(Commands(), QStringList{"MDS,0"});
    if (cut == "unplug")
        probe->Sim().Replug();
}

TINTARO_TEST_MAIN(tst_FactoryMeasureFit)
#include "tst_FactoryMeasureFit.moc"
