// The user calibration page and the probe's display mode: a reading is kept
// only in the mode the page wants, with the probe known to be in it; a slow
// probe measures all the same; the groups follow the mode box, shown and
// exported in its coordinates.

#include "UserCalPageFixture.h"

#include "ClosePortClick.h"
#include "ModeCutRows.h"
#include "PortKeeper.h"
#include "ProbeState.h"
#include "WaitFor.h"
#include "qxSerialPortSetting.h"

#include <QTimer>

#include <optional>

class tst_UserCalModes : public QObject, public UserCalPageFixture
{
    Q_OBJECT

    // A reading of the red patch as X, Y, Z (not x·10000, y·10000, Lv read so).
    bool RedAsXYZ(int group)
    {
        const QList<double> v = Measured(group);
        return v[0] > 20 && v[0] < 100 && v[1] > 10 && v[1] < 100;
    }

    QStringList Texts(const char* prefix, int group)
    {
        return {Edit(prefix, 'X', group)->text(), Edit(prefix, 'Y', group)->text(),
            Edit(prefix, 'Z', group)->text()};
    }

    // A group's three values in `mode`'s coordinates, from the other mode's.
    static QList<double> Converted(const QStringList& from, const QString& mode)
    {
        const double a = from[0].toDouble(), b = from[1].toDouble(), c = from[2].toDouble();
        if (mode == "XYZ")
            return {a * c / b, c, (1 - a - b) * c / b};
        return {a / (a + b + c), b / (a + b + c), b};
    }

    static bool SameColour(const QStringList& texts, const QList<double>& expected)
    {
        for (int i = 0; i < 3; ++i)
            if (std::abs(texts[i].toDouble() - expected[i]) > 1e-5 * std::max(std::abs(expected[i]), 1.0))
                return false;
        return true;
    }

private slots:
    void initTestCase() { InitTestCase(); }
    void init() { Init(); }
    void cleanup() { Cleanup(); }

    void readingOnlyInThePagesMode_data();
    void readingOnlyInThePagesMode();
    void slowProbeMeasuresAGroup();
    void mesWhileAModeCommandIsOnItsWay_data();
    void mesWhileAModeCommandIsOnItsWay();
    void groupsFollowTheModeBox_data();
    void groupsFollowTheModeBox();
    void importedGroupsTakeThePagesMode();
    void modeCommandCutShort_data();
    void modeCommandCutShort();
};

void tst_UserCalModes::readingOnlyInThePagesMode_data()
{
    QTest::addColumn<QString>("fault");
    QTest::newRow("another dialog's xyLv answered late") << "late";
    QTest::newRow("another dialog's xyLv left unanswered") << "silent";
    QTest::newRow("the page's XYZ left unanswered") << "XYZ unanswered";
    QTest::newRow("the page's XYZ refused") << "XYZ refused";
}

// The page measures in XYZ. Another dialog sends xyLv; the probe switches but
// answers after the command's time or never: Mes puts the probe back in XYZ
// before its first reading and stores X, Y, Z. The mode box set to XYZ while
// the probe leaves "MDS,7" unanswered or refuses it: Mes tries the mode
// again, measures nothing in xyLv, and the group keeps what it held.
void tst_UserCalModes::readingOnlyInThePagesMode()
{
    QFETCH(QString, fault);
    if (fault == "late" || fault == "silent") {
        SelectMode("XYZ");
        Measure(1, kColours[3]);
        const bool late = fault == "late";
        probe->Sim().Edit([late](ProbeModel& m) {
            m.SetHandler("MDS", [late](ProbeModel& pm, const QList<QByteArray>& args) -> QByteArray {
                pm.displayMode = args.value(0).toInt();
                if (args.value(0) != "0")
                    return ProbeModel::Ok();
                if (!late)
                    return QByteArray();
                pm.replyDelayMs = 6000; // a second after the command's 5 s
                return ProbeModel::Ok();
            });
        });
        qxPublicConfig other(nullptr);
        QVERIFY(!other.ExecMDS("0"));
        probe->Sim().Edit([](ProbeModel& m) { QCOMPARE(m.displayMode, 0); });
        QVERIFY(!ProbeState::Instance()->ModeKnown());

        probe->Sim().ClearReceived();
        Measure(1, kColours[0]);
        QCOMPARE(Commands(), (QList<QByteArray>{"MDS,7", "MES", "MES"}));
        QVERIFY2(RedAsXYZ(1), qPrintable(MeasuredTexts().join(QLatin1Char(' '))));
        QCOMPARE(page->FailureText(), QString());
        return;
    }
    Measure(1, kColours[3]); // x, y, Lv
    probe->Sim().Edit([&](ProbeModel& m) {
        m.fixedReplies["MDS,7"] = fault == "XYZ refused" ? QByteArray("ER10") : QByteArray();
    });
    SelectMode("XYZ");
    QCOMPARE(page->FailureText(), QStringLiteral("Set display mode failed!"));
    QCOMPARE(ui().lb_XM1->text(), QStringLiteral("X:"));
    const QList<double> before = Measured(1); // shown as X, Y, Z
    probe->Sim().ClearReceived();
    Measure(1, kColours[0]);
    QCOMPARE(Commands(), QList<QByteArray>{"MDS,7"});
    QCOMPARE(Measured(1), before);
    QCOMPARE(
        page->FailureText(), QStringLiteral("Set display mode failed! The group keeps its previous values."));

    // The probe takes the mode again: measured in it, and the failure is off.
    probe->Sim().Edit([](ProbeModel& m) { m.fixedReplies.clear(); });
    Measure(1, kColours[0]);
    QVERIFY2(RedAsXYZ(1), qPrintable(MeasuredTexts().join(QLatin1Char(' '))));
    QCOMPARE(page->FailureText(), QString());
}

// Every reply 1.5 s late (the display-mode command gets its 5 s like every
// other): Mes puts the probe in the page's mode and measures. A second click
// while the page waits finds the measure buttons off and starts nothing.
void tst_UserCalModes::slowProbeMeasuresAGroup()
{
    SelectMode("XYZ");
    qxPublicConfig other(nullptr);
    QVERIFY(other.ExecMDS("0"));
    probe->Sim().SetDelayMs(1500);
    probe->Sim().ClearReceived();
    const QList<double> group2 = Measured(2);
    bool offWhileWaiting = false;
    bool clicked = false;
    When(
        this, [this] { return Commands().contains("MDS,7"); },
        [&] {
            offWhileWaiting = !MesButton(1)->isEnabled() && !MesButton(2)->isEnabled();
            QTest::mouseClick(MesButton(2), Qt::LeftButton);
            clicked = true;
        });
    Show(kColours[0]);
    MesButton(1)->click();
    QVERIFY(clicked);
    QVERIFY(offWhileWaiting);
    QCOMPARE(Commands(), (QList<QByteArray>{"MDS,7", "MES", "MES"}));
    QVERIFY2(RedAsXYZ(1), qPrintable(MeasuredTexts().join(QLatin1Char(' '))));
    QCOMPARE(Measured(2), group2);
    QCOMPARE(page->FailureText(), QString());
    QVERIFY(MesButton(1)->isEnabled() && MesButton(2)->isEnabled());
}

void tst_UserCalModes::mesWhileAModeCommandIsOnItsWay_data()
{
    QTest::addColumn<bool>("insideItsWait");
    QTest::newRow("clicked inside another window's wait, answered 6.5 s late") << true;
    QTest::newRow("another window's typed command, answered in 1.5 s") << false;
}

// The page measures in XYZ, the probe known to be in it. Another window
// sends xyLv, and Mes is clicked while that command is on its way. Inside
// the other window's wait the click cannot wait for it: it says at once that
// the probe is busy and sends nothing, the group keeps its values, and Mes
// once the port is free puts the probe back in XYZ and measures. Outside
// such a wait the click waits its turn, then does the same.
void tst_UserCalModes::mesWhileAModeCommandIsOnItsWay()
{
    QFETCH(bool, insideItsWait);
    SelectMode("XYZ");
    Measure(1, kColours[3]);
    const QList<double> before = Measured(1);
    const int lateMs = insideItsWait ? 6500 : 1500;
    probe->Sim().Edit([lateMs](ProbeModel& m) {
        m.SetHandler("MDS", [lateMs](ProbeModel& pm, const QList<QByteArray>& args) -> QByteArray {
            pm.displayMode = args.value(0).toInt();
            if (args.value(0) == "0")
                pm.replyDelayMs = lateMs;
            return ProbeModel::Ok();
        });
    });
    Show(kColours[0]);
    qxPublicConfig other(nullptr);
    probe->Sim().ClearReceived();
    QList<QByteArray> expected{"MDS,0"};
    if (insideItsWait) {
        qint64 clickMs = -1;
        QList<QByteArray> sentByClick;
        // Once the other window's command has reached the probe: its wait
        // runs then, whatever the machine's load.
        When(
            this, [this] { return Commands().contains("MDS,0"); },
            [&] {
                QElapsedTimer clock;
                clock.start();
                MesButton(1)->click();
                clickMs = clock.elapsed();
                sentByClick = Commands();
            });
        QVERIFY(!other.ExecMDS("0"));
        QVERIFY2(clickMs >= 0 && clickMs < TintaroTest::Scaled(1000), qPrintable(QString::number(clickMs)));
        QCOMPARE(sentByClick, expected);
        QCOMPARE(Measured(1), before);
        QCOMPARE(page->FailureText(),
            QStringLiteral(
                "The probe is busy with another page: try again when it has finished! The group keeps "
                "its previous values."));
        QVERIFY(SimProbe::WaitSharedPortFree(10000));
        probe->Sim().ClearReceived();
        expected.clear();
    } else {
        other.SendMDS("0", 0);
    }
    Measure(1, kColours[0]);
    expected << "MDS,7"
             << "MES"
             << "MES";
    QCOMPARE(Commands(), expected);
    QVERIFY2(RedAsXYZ(1), qPrintable(MeasuredTexts().join(QLatin1Char(' '))));
    QCOMPARE(page->FailureText(), QString());
}

void tst_UserCalModes::groupsFollowTheModeBox_data()
{
    QTest::addColumn<QString>("measuredIn");
    QTest::addColumn<QString>("switchedTo");
    QTest::addColumn<bool>("portClosed"); // the box changed while the port is closed
    QTest::addColumn<bool>("oneGroup"); // ... while the page shows one group
    QTest::newRow("xyLv to XYZ") << "xyLv"
                                 << "XYZ" << false << false;
    QTest::newRow("XYZ to xyLv") << "XYZ"
                                 << "xyLv" << false << false;
    QTest::newRow("xyLv to XYZ, the port closed") << "xyLv"
                                                  << "XYZ" << true << false;
    QTest::newRow("xyLv to XYZ, one group shown") << "xyLv"
                                                  << "XYZ" << false << true;
}

// Four groups typed and measured in one mode; the mode box is switched to
// the other. The groups follow the box at once, whatever the port: every
// reference and measured group shows the same colour in the box's
// coordinates under its headings (group 1's own values too, kept aside while
// the page shows one group), and Export writes those. Download then needs no
// group measured again: it completes, and in XYZ the channel reads the
// references.
void tst_UserCalModes::groupsFollowTheModeBox()
{
    QFETCH(QString, measuredIn);
    QFETCH(QString, switchedTo);
    QFETCH(bool, portClosed);
    QFETCH(bool, oneGroup);
    SelectMode(measuredIn);
    Calibrate(4);
    // What each group holds before the switch, reference and measured.
    QList<QStringList> before;
    for (const char* prefix : {"le_Flicker", "le_MFlicker"})
        for (int g = 1; g <= 4; ++g)
            before << Texts(prefix, g);
    if (oneGroup)
        ui().cb_datagroupcount->setCurrentText("1");
    if (portClosed) {
        probe->CloseSharedPort();
        QVERIFY(WaitFor([this] { return !page->PortInitialised(); }, 3000));
    }
    logTail.Mark();
    SelectMode(switchedTo);
    if (oneGroup) {
        // Group 1 shows the white group.
        QVERIFY2(SameColour(Texts("le_MFlicker", 1), Converted(before[4 + 3], switchedTo)),
            qPrintable(Texts("le_MFlicker", 1).join(' ')));
        ui().cb_datagroupcount->setCurrentText("4");
    }
    const bool xyz = switchedTo == "XYZ";
    for (QLabel* label : {ui().lb_X1, ui().lb_XM1})
        QCOMPARE(label->text(), QString(xyz ? "X:" : "x:"));
    for (QLabel* label : {ui().lb_LV1, ui().lb_LVM1})
        QCOMPARE(label->text(), QString(xyz ? "Z:" : "Lv:"));
    int k = 0;
    for (const char* prefix : {"le_Flicker", "le_MFlicker"})
        for (int g = 1; g <= 4; ++g, ++k)
            QVERIFY2(SameColour(Texts(prefix, g), Converted(before[k], switchedTo)),
                qPrintable(QStringLiteral("%1%2: %3 from %4")
                               .arg(prefix)
                               .arg(g)
                               .arg(Texts(prefix, g).join(' '), before[k].join(' '))));
    QCOMPARE(Log().contains("Serial port is not opened!"), portClosed);

    const QString path = TestEnv::Current()->Path("refs/switched.userRef");
    QDir().mkpath(TestEnv::Current()->Path("refs"));
    {
        FileDialogAnswer answer(path);
        ModalAnswerer::AcceptNext();
        ui().pbExportRef->click();
        QCOMPARE(ModalAnswerer::LastTexts().value(0), QStringLiteral("Export data file succeed!"));
        ModalAnswerer::Clear();
    }
    QSettings file(path, QSettings::IniFormat);
    for (int g = 1; g <= 4; ++g)
        QCOMPARE(
            file.value(QStringLiteral("MatrixMesData/X%1").arg(g)).toString(), Texts("le_MFlicker", g)[0]);

    if (portClosed) {
        QVERIFY(probe->OpenSharedPort());
        QVERIFY(WaitFor([this] { return page->LastReadComplete() && Idle(); }, 10000));
    }
    Download("Download color matrix parameter succeed!");
    if (xyz)
        ChannelReadsTheReferences();
}

// The reference file keeps no mode: groups imported count as of the mode the
// page shows at the import. A file written in XYZ is refused by an import
// in xyLv (its X is no chromaticity); imported in XYZ, it calibrates.
void tst_UserCalModes::importedGroupsTakeThePagesMode()
{
    SelectMode("XYZ");
    Calibrate(4);
    const QString path = TestEnv::Current()->Path("refs/xyz.userRef");
    QDir().mkpath(TestEnv::Current()->Path("refs"));
    {
        FileDialogAnswer answer(path);
        ModalAnswerer::AcceptNext();
        ui().pbExportRef->click();
        QCOMPARE(ModalAnswerer::LastTexts().value(0), QStringLiteral("Export data file succeed!"));
        ModalAnswerer::Clear();
    }
    const QString firstX = Edit("le_Flicker", 'X', 1)->text();
    SelectMode("xyLv");
    Measure(1, kColours[0]);
    {
        FileDialogAnswer answer(path);
        ModalAnswerer::AcceptNext();
        ui().pbImportRef->click();
        QCOMPARE(ModalAnswerer::LastTexts().value(0), QStringLiteral("Import data file failed!"));
        ModalAnswerer::Clear();
    }
    QVERIFY(Log().contains(QStringLiteral("data %1 error, should be in (0, 1)!").arg(firstX)));
    SelectMode("XYZ");
    {
        FileDialogAnswer answer(path);
        ModalAnswerer::AcceptNext();
        ui().pbImportRef->click();
        QCOMPARE(ModalAnswerer::LastTexts().value(0), QStringLiteral("Import data file succeed!"));
        ModalAnswerer::Clear();
    }
    Download("Download color matrix parameter succeed!");
    ChannelReadsTheReferences();
}

void tst_UserCalModes::modeCommandCutShort_data()
{
    AddModeCutRows();
}

// The mode box set to XYZ and the mode command's wait ended by the port's
// close (Close Port, an unplug), kept back by the port's rule (another page
// writes into the probe) or refused by the probe: the failure line names
// what happened, a mode command, not a read.
void tst_UserCalModes::modeCommandCutShort()
{
    QFETCH(QString, reply);
    QFETCH(QString, end);
    QFETCH(bool, chinese);
    QFETCH(QString, said);
    struct English {
        ~English() { TintaroTest::UseChinese(false); }
    } english;
    if (chinese)
        QVERIFY(TintaroTest::UseChinese(true));
    probe->Sim().Edit([reply](ProbeModel& m) { m.fixedReplies["MDS,7"] = reply.toLatin1(); });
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
    ui().cb_mode->setCurrentText("XYZ");
    QVERIFY(WaitFor([&] { return !page->FailureText().isEmpty(); }, 10000));
    QCOMPARE(closed, end == "close" || end == "unplug");
    QCOMPARE(Commands(), end == "write" ? QList<QByteArray>() : QList<QByteArray>{"MDS,7"});
    QCOMPARE(page->FailureText(), said);
}

TINTARO_TEST_MAIN(tst_UserCalModes)
#include "tst_UserCalModes.moc"
