// The factory calibration page's download into a memory channel against the
// simulated probe: calibrate and download end to end, what is refused before
// the first write, the name, the white point and the gain table written, and
// downloads that fail, stop half-way, are cut by the port or meet a closing
// window.

#include "ClosePortClick.h"
#include "DailyLogTail.h"
#include "FactoryPageFixture.h"
#include "HeldUnderBox.h"
#include "LogFormat.h"
#include "PanelOpen.h"
#include "PortKeeper.h"
#include "WindowSystem.h"
#include "qxSerialPortSetting.h"

#include <QElapsedTimer>

#include <atomic>

namespace
{
const QString kLost = QStringLiteral("Download stopped: serial port lost!");
} // namespace

class tst_FactoryDownload : public QObject, public FactoryPageFixture
{
    Q_OBJECT

    // The page's port panel (as in the main window: it closes the port
    // when its device goes) opens the port, and the page takes it up.
    void OpenThroughThePanel(QWidget* panel)
    {
        probe->CloseSharedPort();
        page->UpdateWidget();
        QVERIFY(PanelOpen::On(panel, *probe));
        page->UpdateWidget();
        QVERIFY(WaitFor([this] { return TakenUp(); }, 10000));
    }

    // The probe unplugged before plugged in again: the panel opens its port,
    // and the page takes it up.
    void ReplugThroughThePanel(QWidget* panel)
    {
        probe->Sim().Replug();
        QVERIFY(PanelOpen::On(panel, *probe));
        page->UpdateWidget();
        QVERIFY(WaitFor([this] { return TakenUp(); }, 10000));
    }

    // The probe unplugged while the download waits for the answer to the
    // command whose time-out is `timeoutMs`: the write ends at once, well
    // before that time-out (scaled as the tests scale), however busy the
    // machine; the download's own outcome box is accepted.
    void UnplugEndsTheWrite(int timeoutMs)
    {
        QElapsedTimer sinceUnplug;
        qint64 ended = -1;
        QObject listening;
        connect(&page->Busy(), &PageBusy::writingChanged, &listening, [&](bool writing) {
            if (!writing && ended < 0)
                ended = sinceUnplug.elapsed();
        });
        ModalAnswerer::AcceptNext(); // the download's own outcome
        sinceUnplug.start();
        probe->Sim().Unplug();
        QVERIFY(WaitFor([this] { return !Downloading(); }, 30000));
        QVERIFY(ended >= 0);
        QVERIFY2(ended < TintaroTest::Scaled(timeoutMs) / 2,
            qPrintable(QString("the write ended %1 ms after the unplug").arg(ended)));
    }

private slots:
    void initTestCase() { InitTestCase(); }
    void init() { Init(); }
    void cleanup() { Cleanup(); }
    void cleanupTestCase() { CleanupTestCase(); }

    void calibrateAndDownload_data();
    void calibrateAndDownload();
    void downloadRefusedBeforeAnyWrite_data();
    void downloadRefusedBeforeAnyWrite();
    void emptyNameIsNotWritten_data();
    void emptyNameIsNotWritten();
    void regenAfterAnInterruptedDownload();
    void downloadRefusesABadMatrix_data();
    void downloadRefusesABadMatrix();
    void downloadFailures_data();
    void downloadFailures();
    void downloadWritesTheGainTable();
    void whitePointSource_data();
    void whitePointSource();
    void windowClosedMidDownload_data();
    void windowClosedMidDownload();
    void downloadStoppedMidWay_data();
    void downloadStoppedMidWay();
    void cutDownloadOfReadValuesWritesThemAgain_data();
    void cutDownloadOfReadValuesWritesThemAgain();
    void unplugLogsTheStepAndThePort_data();
    void unplugLogsTheStepAndThePort();
};

void tst_FactoryDownload::calibrateAndDownload_data()
{
    QTest::addColumn<int>("channel");
    QTest::addColumn<int>("groups");
    QTest::addColumn<bool>("xyz");
    QTest::newRow("MCH07, four groups, XYZ") << 7 << 4 << true;
    QTest::newRow("MCH07, three groups, XYZ") << 7 << 3 << true;
    QTest::newRow("ALL00, four groups, XYZ") << 0 << 4 << true;
    QTest::newRow("ALL00, three groups, xyLv") << 0 << 3 << false;
    QTest::newRow("MCH07, five groups, xyLv") << 7 << 5 << false;
}

// Port open, read, measure, Generate, Download: the wire sequence, the matrix
// in the probe's channel, and the colours measured through that channel.
void tst_FactoryDownload::calibrateAndDownload()
{
    QFETCH(int, channel);
    QFETCH(int, groups);
    QFETCH(bool, xyz);
    StartPage();
    if (channel != 0)
        SelectChannel(channel);
    QCOMPARE(ui().cb_memorychannnel->currentIndex(), channel);
    PrepareFit(xyz, groups);
    if (ui().le_memorychannelname->text().isEmpty())
        ui().le_memorychannelname->setText("Panel");

    // The wire sequence, built from what the page shows.
    const QStringList coef = Matrix();
    const QString date = ui().dateTimeEdit->dateTime().toString("yyyy-MM-dd hh:mm:ss");
    const QStringList white = xyz ? QStringList{"0.3127", "0.3290", "100"}
                                  : QStringList{Edit("le_FlickerX4")->text(), Edit("le_FlickerY4")->text(),
                                      Edit("le_FlickerZ4")->text()};
    const QString factory = "FCS,0";
    QStringList expected{"STR,3"}; // the probe is still on the channel shown
    const auto step = [&](const QString& write) {
        if (channel == 0)
            expected << factory;
        expected << write;
    };
    if (channel == 0)
        expected << factory;
    for (int r = 0; r < 9; ++r)
        step(QString("CMW,%1,%2").arg(r).arg(coef[r]));
    if (groups != 3) {
        for (int k = 0; k < 3; ++k)
            step(QString("CMW,%1,%2").arg(14 + k).arg(white[k]));
    }
    step("CMW,11," + ui().le_memorychannelname->text());
    expected << factory << "CMW,12," + date;

    probe->Sim().ClearReceived();
    ModalAnswerer::AcceptNext();
    ClickDownload();
    QCOMPARE(Commands(), expected);
    QCOMPARE(Commands().count("FCS,0"), channel == 0 ? (groups == 3 ? 12 : 15) : 1);
    QCOMPARE(ModalAnswerer::LastTexts().join(' '), QString("Download color matrix parameter succeed!"));
    QVERIFY(PaneText().contains("Download color matrix parameter succeed!"));
    QCOMPARE(Measured(1), (QStringList{"0.0", "0.0", "0.0"}));

    // The channel now holds the inverse of the sensor's response.
    Eigen::Matrix3d sensor;
    for (int k = 0; k < 9; ++k)
        sensor(k / 3, k % 3) = kSensor[k];
    const Eigen::Matrix3d inverse = sensor.inverse();
    double stored[9];
    Model([&](ProbeModel& m) {
        for (int k = 0; k < 9; ++k)
            stored[k] = m.channels[channel].matrix[k];
    });
    for (int k = 0; k < 9; ++k)
        QVERIFY2(std::abs(stored[k] - inverse(k / 3, k % 3)) < (xyz ? 1e-5 : 2e-3),
            qPrintable(QString("%1: %2 vs %3").arg(k).arg(stored[k]).arg(inverse(k / 3, k % 3))));
    if (groups != 3) {
        Model([&](ProbeModel& m) {
            QVERIFY(std::abs(m.channels[channel].whiteX - 0.3127) < 1e-4);
            QVERIFY(std::abs(m.channels[channel].whiteY - 0.329) < 1e-4);
            QVERIFY(std::abs(m.channels[channel].whiteLv - 100) < 1e-6);
        });
    }

    // Ordinary readings through the channel give the reference colours back.
    ui().chb_ReGen->setChecked(true);
    for (int g = 1; g <= groups; ++g) {
        Measure(g, kColours[g - 1]);
        const QStringList m = Measured(g);
        double x, y, Lv;
        if (xyz) {
            const Colour got{m[0].toDouble(), m[1].toDouble(), m[2].toDouble()};
            x = ChromaX(got);
            y = ChromaY(got);
            Lv = got.Y;
        } else {
            x = m[0].toDouble();
            y = m[1].toDouble();
            Lv = m[2].toDouble();
        }
        const Colour& c = kColours[g - 1];
        const double tolerance = xyz ? 1e-4 : 3e-4; // the xyLv replies carry four decimals
        QVERIFY2(std::abs(x - ChromaX(c)) < tolerance && std::abs(y - ChromaY(c)) < tolerance,
            qPrintable(m.join(' ')));
        // In xyLv mode the fit itself works from four-decimal chromaticities,
        // which for a deep blue (y near 0.06) moves its luminance by a few 0.1 %.
        QVERIFY2(std::abs(Lv - c.Y) / c.Y < (xyz ? 0.001 : 0.005), qPrintable(m.join(' ')));
    }

    // Another channel still reads through its old matrix.
    ModalAnswerer::AcceptNext(); // changing the channel clears the measured values
    SelectChannel(channel == 8 ? 9 : 8);
    Measure(1, kColours[0]);
    const QStringList other = Measured(1);
    Eigen::Vector3d raw = sensor * Eigen::Vector3d(kColours[0].X, kColours[0].Y, kColours[0].Z);
    if (xyz) {
        QVERIFY2(std::abs(other[0].toDouble() - raw(0)) < 1e-3, qPrintable(other.join(' ')));
        QVERIFY(std::abs(other[0].toDouble() - kColours[0].X) > 0.1);
    } else {
        QVERIFY2(std::abs(other[0].toDouble() - raw(0) / raw.sum()) < 1e-4, qPrintable(other.join(' ')));
    }
}

void tst_FactoryDownload::downloadRefusedBeforeAnyWrite_data()
{
    QTest::addColumn<bool>("xyz");
    QTest::addColumn<QStringList>("white"); // reference group 4
    QTest::addColumn<QString>("name"); // "-": as the read left it
    QTest::addColumn<QByteArray>("readFault"); // a command failing while MCH08 is read
    QTest::addColumn<int>("probeMovesTo"); // the probe's channel changed behind the page (-1: not)
    QTest::addColumn<QString>("port"); // "closed" just before the click, "held" by another page's group
    QTest::addColumn<QString>("box");
    QTest::addColumn<bool>("fitFirst"); // a three-group fit in XYZ mode before Download

    const QStringList white{"0.3127", "0.329", "100"};
    // A read that failed is owed: Download reads first, and says what its
    // read met.
    const QString refused = " Download refused!";
    QTest::newRow("name read failed on MCH08") << false << white << "-" << QByteArray("CMR,11") << -1 << ""
                                               << "Read memory channel name failed!" + refused << false;
    QTest::newRow("date read failed on MCH08") << false << white << "-" << QByteArray("CMR,12") << -1 << ""
                                               << "Read date failed!" + refused << false;
    QTest::newRow("register 4 of MCH08 unread") << false << white << "-" << QByteArray("CMR,4") << -1 << ""
                                                << "Read color matrix parameter 4 failed!" + refused << false;
    QTest::newRow("channel query failed") << false << white << "-" << QByteArray("STR,3") << -1 << ""
                                          << "Read memory channel failed!" + refused << false;
    QTest::newRow("probe moved to MCH09")
        << false << white << "-" << QByteArray() << 9 << ""
        << "The probe is on memory channel MCH09, not on MCH08: download refused!" << false;
    QTest::newRow("fit after the name read failed on MCH08")
        << true << white << "-" << QByteArray("CMR,11") << -1 << ""
        << "Read memory channel name failed!" + refused << true;
    const QString badWhite = "Invalid white color, download refused!";
    QTest::newRow("white left at 0.0") << false << QStringList{"0.0", "0.0", "0.0"} << "New name"
                                       << QByteArray() << -1 << "" << badWhite << false;
    QTest::newRow("white y 1.2") << false << QStringList{"0.3127", "1.2", "100"} << "-" << QByteArray() << -1
                                 << "" << badWhite << false;
    QTest::newRow("white Lv 0") << false << QStringList{"0.3127", "0.329", "0"} << "-" << QByteArray() << -1
                                << "" << badWhite << false;
    QTest::newRow("white XYZ, Y negative")
        << true << QStringList{"10", "-20", "50"} << "-" << QByteArray() << -1 << "" << badWhite << false;
    QTest::newRow("name with ';'") << false << white << "Panel;8" << QByteArray() << -1 << ""
                                   << "Invalid memory channel name" << false;
    QTest::newRow("name with a line feed") << false << white << "Panel\n8" << QByteArray() << -1 << ""
                                           << "Invalid memory channel name" << false;
    QTest::newRow("port closed") << false << white << "-" << QByteArray() << -1 << "closed"
                                 << "Serial port is not opened!" << false;
    QTest::newRow("another page measuring a group")
        << false << white << "-" << QByteArray() << -1 << "held"
        << "Read memory channel failed, download refused! The other page is measuring a group." << false;
}

// What Download would write is checked before the first write: values of
// the channel the box shows (read completely, with the probe still on it),
// a white point in range, a name the probe can keep, an open port that no
// other page keeps. A refusal holds nothing: no write was begun, so the
// main window neither disables its pages nor says a download runs.
void tst_FactoryDownload::downloadRefusedBeforeAnyWrite()
{
    QFETCH(bool, xyz);
    QFETCH(QStringList, white);
    QFETCH(QString, name);
    QFETCH(QByteArray, readFault);
    QFETCH(int, probeMovesTo);
    QFETCH(QString, port);
    QFETCH(QString, box);
    QFETCH(bool, fitFirst);
    Model([](ProbeModel& m) {
        m.memoryChannel = 7;
        for (int c : {7, 8, 9}) {
            for (int k = 0; k < 9; ++k)
                m.channels[c].matrix[k] = c + 0.1 * k;
            m.channels[c].whiteX = 0.3;
            m.channels[c].whiteY = 0.31;
            m.channels[c].whiteLv = 10 * c;
            m.channels[c].date = "2026-01-0" + QString::number(c);
        }
        m.channels[9].name = "Panel 9";
    });
    StartPage();
    if (xyz)
        ui().cb_mode->setCurrentIndex(0);
    if (!readFault.isEmpty())
        Model([&](ProbeModel& m) { m.fixedReplies[readFault] = "ER10"; });
    SelectChannel(8);
    TypeReference(4, white[0], white[1], white[2]);
    if (name != "-")
        ui().le_memorychannelname->setText(name);
    if (probeMovesTo >= 0)
        Model([&](ProbeModel& m) { m.memoryChannel = probeMovesTo; });
    if (fitFirst) {
        ui().cb_datagroupcount->setCurrentText("3");
        TypeThreeGroupsLowInX();
        ui().pbGenerate->click();
        QVERIFY(PaneText().contains("Generate calibration coefficient succeed!"));
    }
    const QList<QStringList> registers = Registers();
    probe->Sim().ClearReceived();
    if (port == "closed")
        probe->CloseSharedPort(); // the click comes before the page's next look at the port
    {
        // The refusal holds nothing while its box is up: another dialog's
        // command goes out and is answered.
        std::unique_ptr<PageBusy::Scope> held;
        if (port == "held")
            held.reset(
                new PageBusy::Scope(hub->Busy(), PageBusy::Sequence, "The other page is measuring a group."));
        const HeldUnderBox under(*page, *hub, port != "closed");
        ui().pbDownload->click();
        QVERIFY2(under.Text().startsWith(box), qPrintable(under.Text()));
        QVERIFY2(under.HeldNothing().isEmpty(), qPrintable(under.HeldNothing()));
        QCOMPARE(under.OtherAnswered(), port != "closed");
    }
    QVERIFY(!page->SequenceRunning());
    QCOMPARE(Writes(), QStringList());
    QCOMPARE(Commands().filter(QRegularExpression("^FCS,0")), QStringList());
    QCOMPARE(Registers(), registers);

    // Put right, the same page downloads into the probe's channel.
    Model([](ProbeModel& m) { m.fixedReplies.clear(); });
    if (port == "closed") {
        QVERIFY(probe->OpenSharedPort());
        page->UpdateWidget();
        QVERIFY(WaitFor([this] { return TakenUp(); }, 10000));
    }
    ui().pbRead->click();
    TypeReference(4, "0.3127", "0.329", "100");
    if (ui().le_memorychannelname->text().isEmpty())
        ui().le_memorychannelname->setText("Panel");
    Download("Download color matrix parameter succeed!");
}

void tst_FactoryDownload::emptyNameIsNotWritten_data()
{
    QTest::addColumn<int>("channel");
    QTest::addColumn<QString>("keptName");
    QTest::addColumn<int>("factoryModes"); // "FCS,0" sent
    QTest::newRow("MCH07") << 7 << "Panel 7" << 1;
    // ALL00: factory mode before every write but the skipped name.
    QTest::newRow("ALL00") << 0 << "Standard" << 14;
}

// An empty name field downloads everything but the name: the channel keeps
// the name it has, and the page says so.
void tst_FactoryDownload::emptyNameIsNotWritten()
{
    QFETCH(int, channel);
    QFETCH(QString, keptName);
    QFETCH(int, factoryModes);
    Model([&](ProbeModel& m) { m.memoryChannel = channel; });
    StartPage();
    QCOMPARE(ui().cb_memorychannnel->currentIndex(), channel);
    TypeReference(4, "0.3127", "0.329", "100");
    ui().le_memorychannelname->clear();
    const QStringList matrix = Matrix();
    probe->Sim().ClearReceived();
    Download("Download color matrix parameter succeed!");
    QVERIFY2(ModalAnswerer::LastTexts().join(' ').contains(
                 "The memory channel name is empty: the name was not written, the channel keeps its name."),
        qPrintable(ModalAnswerer::LastTexts().join(' ')));
    QStringList registers;
    for (const QString& c : Commands().filter(QRegularExpression("^CMW,")))
        registers << c.section(',', 1, 1);
    QCOMPARE(registers, QString("0 1 2 3 4 5 6 7 8 14 15 16 12").split(' '));
    QCOMPARE(Commands().filter(QRegularExpression("^FCS,0$")).size(), factoryModes);
    Model([&](ProbeModel& m) {
        QCOMPARE(m.channels[channel].name, keptName);
        QCOMPARE(m.channels[channel].whiteLv, 100.0);
        for (int k = 0; k < 9; ++k)
            QCOMPARE(m.channels[channel].matrix[k], matrix[k].toDouble());
    });
}

// Groups measured with ReGen through the channel, a download of their fit
// stopped half-way: ReGen composes the fit again with the matrix the groups
// went through, not with the half-written one it reads, and the probe then
// measures the true colours.
void tst_FactoryDownload::regenAfterAnInterruptedDownload()
{
    Model([](ProbeModel& m) {
        m.memoryChannel = 7;
        const double start[9] = {0.98, 0.01, 0.0, -0.02, 1.03, 0.0, 0.01, 0.0, 0.97};
        for (int k = 0; k < 9; ++k)
            m.channels[7].matrix[k] = start[k];
    });
    StartPage();
    ui().cb_mode->setCurrentIndex(0);
    ui().chb_ReGen->setChecked(true); // ordinary readings, through the channel
    ui().le_mestimes->setText("1");
    for (int g = 1; g <= 4; ++g) {
        TypeReference(g, kColours[g - 1], true);
        Measure(g, kColours[g - 1]);
    }
    ui().pbGenerate->click();
    const QStringList fitted = Matrix();
    Model([](ProbeModel& m) { m.values["CMW.Refuse"] = "5"; });
    Download("Solidify color matrix parameter failed!");
    QVERIFY2(ModalAnswerer::LastTexts().join(' ').contains("half-written: 5 of 14 values are new"),
        qPrintable(ModalAnswerer::LastTexts().join(' ')));
    Model([&](ProbeModel& m) {
        QCOMPARE(QString::number(m.channels[7].matrix[4], 'e', 7), fitted[4]); // written
        QCOMPARE(m.channels[7].matrix[5], 0.0); // refused: as it was
    });

    // A second download refused at its first write: the channel is still
    // half-written, and the box says so.
    Model([](ProbeModel& m) { m.values["CMW.Refuse"] = "0"; });
    Download("Solidify color matrix parameter failed!");
    QVERIFY2(ModalAnswerer::LastTexts().join(' ').contains("still half-written from an earlier download"),
        qPrintable(ModalAnswerer::LastTexts().join(' ')));
    Model([](ProbeModel& m) { QCOMPARE(m.channels[7].matrix[5], 0.0); });

    // Generate again with ReGen: the read finds the half-written channel.
    Model([](ProbeModel& m) { m.values.remove("CMW.Refuse"); });
    ui().pbGenerate->click();
    QVERIFY2(PaneText().contains("Generate calibration coefficient succeed!"), qPrintable(PaneText()));
    QCOMPARE(Matrix(), fitted);
    Download("Download color matrix parameter succeed!");

    // Ordinary readings through the channel give the true colours back.
    for (int g = 1; g <= 4; ++g) {
        Measure(g, kColours[g - 1]);
        const QStringList m = Measured(g);
        const Colour got{m[0].toDouble(), m[1].toDouble(), m[2].toDouble()};
        const Colour& c = kColours[g - 1];
        QVERIFY2(std::abs(ChromaX(got) - ChromaX(c)) < 1e-4 && std::abs(ChromaY(got) - ChromaY(c)) < 1e-4
                && std::abs(got.Y - c.Y) / c.Y < 0.001,
            qPrintable(m.join(' ')));
    }
}

void tst_FactoryDownload::downloadRefusesABadMatrix_data()
{
    QTest::addColumn<QString>("x1");
    QTest::addColumn<bool>("allZero");
    QTest::newRow("nan") << "nan" << false;
    QTest::newRow("inf") << "inf" << false;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("all zero") << "0.0" << true;
}

void tst_FactoryDownload::downloadRefusesABadMatrix()
{
    QFETCH(QString, x1);
    QFETCH(bool, allZero);
    StartPage();
    if (allZero) {
        for (QLineEdit* e : page->findChildren<QLineEdit*>(QRegularExpression("^le_RFlicker")))
            e->setText("0.0");
    }
    Edit("le_RFlickerX1")->setText(x1);
    Edit("le_MFlickerX1")->setText("0.3");
    probe->Sim().ClearReceived();
    ModalAnswerer::AcceptNext();
    ClickDownload();
    QCOMPARE(Commands(), QStringList());
    QCOMPARE(
        ModalAnswerer::LastTexts().join(' '), QString("Invalid color matrix parameter, download refused!"));
    QCOMPARE(Edit("le_MFlickerX1")->text(), QString("0.3"));
}

void tst_FactoryDownload::downloadFailures_data()
{
    QTest::addColumn<QString>("line"); // the command answered with an error
    QTest::addColumn<QString>("logLine");
    QTest::addColumn<QString>("box");
    QTest::addColumn<int>("factoryLines");
    QTest::newRow("register 5") << "CMW,5,0"
                                << "Solidify color matrix parameter 5 failed!"
                                << "Solidify color matrix parameter failed!" << 0;
    QTest::newRow("register 11") << "CMW,11,Panel 7"
                                 << "Solidify memory channel name failed!"
                                 << "Solidify memory channel name failed!" << 0;
    // (ER10 counts as written for the white point, ER11 does not)
    QTest::newRow("register 16") << "CMW,16,100"
                                 << "Solidify white color Lv failed!"
                                 << "Solidify white color Lv failed!" << 0;
    QTest::newRow("factory mode before the date") << "FCS,0"
                                                  << "Set factory mode failed!"
                                                  << "Set factory mode failed!" << 1;
}

void tst_FactoryDownload::downloadFailures()
{
    QFETCH(QString, line);
    QFETCH(QString, logLine);
    QFETCH(QString, box);
    QFETCH(int, factoryLines);
    Model([](ProbeModel& m) { m.memoryChannel = 7; });
    StartPage();
    TypeReference(4, "0.3127", "0.329", "100");
    Edit("le_MFlickerX1")->setText("0.3");
    Model([&](ProbeModel& m) {
        m.fixedReplies[line.toLatin1()] = "ER11";
        m.fixedReplies["CMW,15,0.329"] = "ER10"; // counts as written
    });
    probe->Sim().ClearReceived();
    ModalAnswerer::AcceptNext();
    ClickDownload();
    QCOMPARE(Commands().last(), line);
    QVERIFY2(ModalAnswerer::LastTexts().join(' ').startsWith(box),
        qPrintable(ModalAnswerer::LastTexts().join(' ')));
    QVERIFY2(PaneText().contains(logLine), qPrintable(PaneText()));
    QCOMPARE(PaneText().count("Set factory mode failed!"), factoryLines);
    QVERIFY(!PaneText().contains("Download color matrix parameter succeed!"));
    QCOMPARE(Edit("le_MFlickerX1")->text(), QString("0.3")); // nothing cleared
    if (line == "CMW,5,0") {
        QCOMPARE(Commands().size(), 7);
        Model([](ProbeModel& m) { QCOMPARE(m.channels[7].matrix[4], 1.0); });
    }
}

void tst_FactoryDownload::downloadWritesTheGainTable()
{
    Model([](ProbeModel& m) { m.memoryChannel = 7; });
    StartPage();
    TypeReference(4, "0.3127", "0.329", "100");
    ui().gb_RGE->setChecked(true);
    const QStringList gains = {"2.5", "", "0", "abc", "0.0", "1", "3", "-1"};
    for (int k = 0; k < 8; ++k)
        Edit("le_VariableGain_" + QString::number(k + 1))->setText(gains[k]);
    probe->Sim().ClearReceived();
    ModalAnswerer::AcceptNext();
    ClickDownload();
    QCOMPARE(Commands().last(), QString("RGU 2.5;1;1;1;1;1;3;-1;"));
    // The probe refuses a negative gain: the success line stands, then the error.
    QVERIFY(PaneText().contains("Download color matrix parameter succeed!"));
    QVERIFY(PaneText().indexOf("WriteVariableGain error!") > PaneText().indexOf("Download color matrix"));
    QCOMPARE(ModalAnswerer::LastTexts().join(' '), QString("WriteVariableGain error!"));

    Edit("le_VariableGain_8")->setText("1.25");
    ModalAnswerer::AcceptNext();
    ClickDownload();
    Model([](ProbeModel& m) { QCOMPARE(m.gainTable, QByteArray("2.5;1;1;1;1;1;3;1.25;")); });
    QCOMPARE(ModalAnswerer::LastTexts().join(' '), QString("Download color matrix parameter succeed!"));
}

void tst_FactoryDownload::whitePointSource_data()
{
    QTest::addColumn<QString>("groups");
    QTest::addColumn<QString>("white"); // x written to register 14
    QTest::newRow("one group: group 1") << "1"
                                        << "0.64";
    QTest::newRow("four groups: group 4") << "4"
                                          << "0.3127";
    QTest::newRow("five groups: still group 4") << "5"
                                                << "0.3127";
}

void tst_FactoryDownload::whitePointSource()
{
    QFETCH(QString, groups);
    QFETCH(QString, white);
    Model([](ProbeModel& m) { m.memoryChannel = 7; });
    StartPage();
    TypeReference(1, "0.64", "0.33", "20");
    TypeReference(4, "0.3127", "0.329", "100");
    TypeReference(5, "0.35", "0.35", "50");
    ui().cb_datagroupcount->setCurrentText(groups);
    if (groups == "1") // one group shows the white in group 1; the red comes back later
        TypeReference(1, "0.64", "0.33", "20");
    probe->Sim().ClearReceived();
    ModalAnswerer::AcceptNext();
    ClickDownload();
    QCOMPARE(Commands().value(10), "CMW,14," + white);
}

void tst_FactoryDownload::windowClosedMidDownload_data()
{
    QTest::addColumn<QString>("close"); // "program": the main window's last window closed; "page": the
                                        // page's own close button
    QTest::addColumn<bool>("duringQuery"); // else once the first register has gone out
    QTest::newRow("program, after the first write") << "program" << false;
    QTest::newRow("program, while the probe's channel is asked") << "program" << true;
    QTest::newRow("page's close button, after the first write") << "page" << false;
}

// The program or the page going away mid-download never leaves the channel
// half-written: once the first register has gone out the writes run to
// their end (read back from the probe), and the box that tells how they went
// is shown all the same: the user who closed learns the outcome. The page's
// own close is held until that box has been answered, then goes through.
// While the probe is still asked which channel it is on, the program's end
// writes nothing and no box comes.
void tst_FactoryDownload::windowClosedMidDownload()
{
    QFETCH(QString, close);
    QFETCH(bool, duringQuery);
    // The channel's own matrix, read by the page, goes back with a new name.
    Model([](ProbeModel& m) {
        m.memoryChannel = 7;
        m.channels[7].matrix[0] = 1.5;
        m.channels[7].matrix[8] = 0.75;
    });
    StartPage();
    Model([](ProbeModel& m) {
        m.channels[7].matrix[0] = 1;
        m.channels[7].matrix[8] = 1;
    });
    if (close == "page") {
        page->show();
        QVERIFY(QTest::qWaitForWindowExposed(page.get()));
    }
    probe->Sim().SetDelayMs(100);
    TypeReference(4, "0.3127", "0.329", "100"); // the white point written with it
    ui().le_memorychannelname->setText("Closed mid-way");
    probe->Sim().ClearReceived();
    // What the box found: the page still there, every write out.
    QString said;
    bool shownAtBox = false;
    QStringList sentAtBox;
    if (!duringQuery) {
        ModalAnswerer::Run([&](QWidget* box) {
            said = ModalAnswerer::VisibleTexts(box).join(' ');
            shownAtBox = page->isVisible();
            sentAtBox = Commands();
            ModalAnswerer::ClickButton(box, "pbOK");
        });
    }
    bool closed = false;
    When(
        page.get(), [this, duringQuery] { return duringQuery ? !Commands().isEmpty() : !Writes().isEmpty(); },
        [&] {
            if (close == "page")
                closed = WindowSystem::Close(page.get());
            else
                emit qApp->lastWindowClosed();
        });
    ClickDownload();
    probe->Sim().SetDelayMs(0);
    QCOMPARE(ModalAnswerer::AnsweredCount(), duringQuery ? 0 : 1);
    QVERIFY(!page->SequenceRunning());
    if (duringQuery) {
        QCOMPARE(Commands(), QStringList{"STR,3"});
        Model([](ProbeModel& m) {
            QCOMPARE(m.channels[7].matrix[0], 1.0);
            QCOMPARE(m.channels[7].name, QString("Panel 7"));
        });
        return;
    }
    QCOMPARE(said, QString("Download color matrix parameter succeed!"));
    QVERIFY2(sentAtBox.filter(QRegularExpression("^CMW,(0|8|11|12),")).size() == 4,
        qPrintable(sentAtBox.join(QLatin1Char(' '))));
    QCOMPARE(Commands(), sentAtBox); // nothing after the box
    Model([](ProbeModel& m) {
        QCOMPARE(m.channels[7].matrix[0], 1.5);
        QCOMPARE(m.channels[7].matrix[8], 0.75);
        QCOMPARE(m.channels[7].name, QString("Closed mid-way"));
    });
    if (close == "page") {
        // Held while the writes ran and the box was up, gone once it was answered.
        QVERIFY(closed);
        QVERIFY(shownAtBox);
        QVERIFY(WaitFor([this] { return !page->isVisible(); }, 5000));
    }
}

void tst_FactoryDownload::downloadStoppedMidWay_data()
{
    QTest::addColumn<int>("channel");
    QTest::addColumn<bool>("gains"); // the gain table goes after the channel
    QTest::addColumn<QByteArray>("at"); // the command the probe takes its time over ("CMW,4": register 4)
    QTest::addColumn<QString>("cut"); // "unplug"; "silent": never answered; "Close Port": refused
    QTest::addColumn<QString>("line"); // the log's line and the failure line
    QTest::addColumn<QString>("box"); // the box's first line
    QTest::addColumn<QString>("note"); // the half-written note; empty: none
    QTest::addColumn<int>("stored"); // the values the channel holds new, in the order written

    const QString lost = "Download stopped: serial port lost!";
    const QString newValues = "The memory channel is half-written: %1 of 11 values are new.";
    const QString lastToo = "The memory channel is half-written: %1 of 11 values are new, and the value sent "
                            "last may be new too.";
    const QString silent = " The probe did not answer.";
    QTest::newRow("unplugged at the first factory mode, before any write")
        << 0 << false << QByteArray("FCS,0") << "unplug" << lost << lost << QString() << 0;
    QTest::newRow("unplugged at the factory mode before the date")
        << 7 << false << QByteArray("FCS,0") << "unplug" << lost << lost << newValues.arg(10) << 10;
    // The probe took register 4 before the port went.
    QTest::newRow("unplugged at register 4")
        << 7 << false << QByteArray("CMW,4") << "unplug" << lost << lost << lastToo.arg(4) << 5;
    QTest::newRow("unplugged at the gain table, the channel whole")
        << 7 << true << QByteArray("RGU") << "unplug" << lost << lost << QString() << 11;
    QTest::newRow("silent at register 4")
        << 7 << false << QByteArray("CMW,4") << "silent"
        << "Solidify color matrix parameter 4 failed!" + silent
        << "Solidify color matrix parameter failed!" + silent << lastToo.arg(4) << 4;
    QTest::newRow("silent at the factory mode before the date")
        << 7 << false << QByteArray("FCS,0") << "silent"
        << "Set factory mode failed!" + silent << "Set factory mode failed!" + silent << newValues.arg(10)
        << 10;
    QTest::newRow("Close Port at register 4")
        << 7 << false << QByteArray("CMW,4") << "Close Port" << QString()
        << "Download color matrix parameter succeed!" << QString() << 11;
}

// The port cut, or the probe silent, mid-writes (a fit of three groups: 11
// values). The download stops: its box, its log line and the failure line
// say why (the port with the words every page says, a silent probe by
// name), and the box and the log say what the channel holds: how many
// values are new, and that the value sent last may be new too only when a
// register write went out unanswered (a factory mode command holds no
// value; the gain table comes after the channel is whole). The registers
// read back hold exactly that. Close Port is refused while the writes run,
// and the download completes.
void tst_FactoryDownload::downloadStoppedMidWay()
{
    QFETCH(int, channel);
    QFETCH(bool, gains);
    QFETCH(QByteArray, at);
    QFETCH(QString, cut);
    QFETCH(QString, line);
    QFETCH(QString, box);
    QFETCH(QString, note);
    QFETCH(int, stored);
    Model([channel](ProbeModel& m) { m.memoryChannel = channel; });
    StartPage();
    // The port opened again through the port panel, as in the main window:
    // the panel closes it when its device goes.
    qxSerialPortSetting panel;
    OpenThroughThePanel(&panel);
    ui().cb_mode->setCurrentIndex(0);
    ui().cb_datagroupcount->setCurrentText("3");
    TypeThreeGroupsLowInX();
    ui().pbGenerate->click();
    const QStringList fitted = Matrix();
    ui().le_memorychannelname->setText("Stopped");
    ui().dateTimeEdit->setDateTime(QDateTime(QDate(2027, 1, 2), QTime(3, 4, 5)));
    ui().gb_RGE->setChecked(gains);
    const QList<int> channels{channel, 8, 9};
    const QList<QStringList> before = Registers(channels);

    // The probe takes half its time-out over the command, or never answers
    // it (and keeps nothing of it).
    const auto came = TakesItsTimeOver(at, cut == "silent");
    probe->Sim().ClearReceived();
    ui().pbDownload->click();
    QVERIFY(Downloading());
    QVERIFY(WaitFor([&] { return came->load(); }, 20000));
    ClosePortClick::Answer closed;
    if (cut == "unplug") {
        UnplugEndsTheWrite(TimeoutOf(at));
    } else {
        if (cut == "Close Port")
            closed = ClosePortClick::On(&panel);
        ModalAnswerer::AcceptNext(); // the download's own outcome
        QVERIFY(WaitFor([this] { return !Downloading(); }, 30000));
    }
    const QString said = ModalAnswerer::LastTexts().join(' ');
    QVERIFY2(said.startsWith(box), qPrintable(said));
    if (note.isEmpty()) {
        QVERIFY2(!said.contains("half-written"), qPrintable(said));
        QVERIFY2(!PaneText().contains("half-written"), qPrintable(PaneText()));
    } else {
        QVERIFY2(said.contains(box + '\n' + note), qPrintable(said));
        QVERIFY2(PaneText().contains(note), qPrintable(PaneText()));
    }
    if (cut == "Close Port") {
        QCOMPARE(closed.said, QStringList{PortKeeper::Reason(PortKeeper::Write)});
        QVERIFY(SerialPortHolder::GetInstance()->GetInstrumentPort()->isOpen());
        QCOMPARE(page->FailureText(), QString());
    } else {
        QCOMPARE(page->FailureText(), line);
        QVERIFY2(PaneText().contains(line), qPrintable(PaneText()));
    }
    // After the gain table the channel was whole: said before the stop.
    QCOMPARE(PaneText().contains("Download color matrix parameter succeed!"), stored == 11);

    // The registers hold the first `stored` values written, the rest as
    // they were; the other channels are untouched.
    const QString date = ui().dateTimeEdit->dateTime().toString("yyyy-MM-dd hh:mm:ss");
    QStringList expected = before[0];
    QList<QPair<int, QString>> written; // register's place in Registers(), value
    for (int r = 0; r < 9; ++r)
        written << qMakePair(5 + r, QString::number(fitted[r].toDouble(), 'g', 17));
    written << qMakePair(0, QString("Stopped")) << qMakePair(1, date);
    for (int k = 0; k < stored; ++k)
        expected[written[k].first] = written[k].second;
    QCOMPARE(Registers(channels)[0], expected);
    QCOMPARE(Registers(channels).mid(1), before.mid(1));

    // Read back through the page, once the port is open again.
    if (cut == "unplug")
        ReplugThroughThePanel(&panel);
    probe->Sim().ClearReceived();
    ui().pbRead->click();
    QVERIFY(WaitFor([this] { return !page->SequenceRunning(); }, 20000));
    QCOMPARE(Commands().value(0), QString("STR,3"));
    QCOMPARE(ui().le_memorychannelname->text(), expected[0]);
    // (the probe answers with seven significant digits)
    const QStringList read = Matrix();
    for (int r = 0; r < 9; ++r)
        QVERIFY2(qAbs(read[r].toDouble() - expected[5 + r].toDouble()) < 1e-6,
            qPrintable(QString("register %1: %2, holds %3").arg(r).arg(read[r], expected[5 + r])));
}

void tst_FactoryDownload::cutDownloadOfReadValuesWritesThemAgain_data()
{
    QTest::addColumn<QString>("cut"); // "silent": register 4 never answered; "unplug" while it is written
    QTest::newRow("silent at register 4") << "silent";
    QTest::newRow("unplugged at register 4") << "unplug";
}

// The page read MCH07 (a matrix of its own); a Download of that read, with a
// white point and a new name, is cut at register 4. Its box says the next
// Download writes the values shown again, and so it does: every value, read
// back from the probe and through Read. Values read from the channel while
// it is half-written are still not written back. Unplugged, the port opened
// again counts as a change of the channel: the page reads it again, and
// what it read before the cut is written no more.
void tst_FactoryDownload::cutDownloadOfReadValuesWritesThemAgain()
{
    QFETCH(QString, cut);
    // A Download of what was read of the half-written channel is refused,
    // and writes nothing.
    const auto RefusedAsHalfWritten = [&] {
        const QList<QStringList> halfWritten = Registers({7});
        probe->Sim().ClearReceived();
        ModalAnswerer::AcceptNext();
        ClickDownload();
        QCOMPARE(ModalAnswerer::LastTexts().join(' '),
            QString("The memory channel is half-written: generate or import its matrix before downloading!"));
        QCOMPARE(Writes(), QStringList());
        QCOMPARE(Registers({7}), halfWritten);
    };
    Model([](ProbeModel& m) {
        m.memoryChannel = 7;
        m.channels[7].matrix[0] = 1.5;
        m.channels[7].matrix[4] = 0.875;
        m.channels[7].matrix[8] = 0.75;
    });
    StartPage();
    qxSerialPortSetting panel;
    OpenThroughThePanel(&panel);
    const QStringList read = Matrix();
    QCOMPARE(read.value(4), QString("0.875"));
    TypeReference(4, "0.3127", "0.329", "100");
    ui().le_memorychannelname->setText("Written again");
    ui().dateTimeEdit->setDateTime(QDateTime(QDate(2027, 1, 2), QTime(3, 4, 5)));
    const QString date = "2027-01-02 03:04:05";
    // The channel holds something else before the download.
    Model([](ProbeModel& m) {
        m.channels[7].matrix[0] = 1;
        m.channels[7].matrix[4] = 1;
        m.channels[7].matrix[8] = 1;
    });

    auto came = TakesItsTimeOver("CMW,4", cut == "silent");
    ui().pbDownload->click();
    QVERIFY(WaitFor([&] { return came->load(); }, 20000));
    if (cut == "unplug") {
        UnplugEndsTheWrite(TimeoutOf("CMW,4"));
    } else {
        ModalAnswerer::AcceptNext();
        QVERIFY(WaitFor([this] { return !Downloading(); }, 30000));
    }
    const QString said = ModalAnswerer::LastTexts().join(' ');
    QVERIFY2(said.contains("The next Download writes the values shown again"), qPrintable(said));
    Model([&](ProbeModel& m) {
        QCOMPARE(m.channels[7].matrix[0], 1.5); // written before the cut
        QCOMPARE(m.channels[7].matrix[8], 1.0); // not yet
    });
    if (cut == "unplug") {
        ReplugThroughThePanel(&panel);
        QCOMPARE(Matrix().value(0), QString("1.5"));
        QCOMPARE(Matrix().value(8), QString("1"));
        RefusedAsHalfWritten();
        return;
    }
    QCOMPARE(Matrix(), read);

    // The next Download writes them again, whole.
    probe->Sim().ClearReceived();
    Download("Download color matrix parameter succeed!");
    QCOMPARE(Writes().size(), 14);
    Model([&](ProbeModel& m) {
        const ProbeChannel& ch = m.channels[7];
        for (int k = 0; k < 9; ++k)
            QCOMPARE(ch.matrix[k], read[k].toDouble());
        QCOMPARE(ch.whiteX, 0.3127);
        QCOMPARE(ch.whiteLv, 100.0);
        QCOMPARE(ch.name, QString("Written again"));
        QCOMPARE(ch.date, date);
    });
    probe->Sim().ClearReceived();
    ui().pbRead->click();
    QCOMPARE(Commands().value(0), QString("STR,3"));
    QCOMPARE(Matrix(), read);
    QCOMPARE(ui().le_memorychannelname->text(), QString("Written again"));

    // Cut again, then read while the channel is half-written: that read is
    // not written back.
    came = TakesItsTimeOver("CMW,4", true);
    Edit("le_RFlickerY2")->setText("0.5"); // register 4, never answered
    ModalAnswerer::AcceptNext();
    ClickDownload();
    QVERIFY(came->load());
    QVERIFY2(ModalAnswerer::LastTexts().join(' ').contains("half-written"),
        qPrintable(ModalAnswerer::LastTexts().join(' ')));
    ui().pbRead->click();
    RefusedAsHalfWritten();
}

void tst_FactoryDownload::unplugLogsTheStepAndThePort_data()
{
    QTest::addColumn<int>("channel");
    QTest::addColumn<QByteArray>("at"); // the command the probe is unplugged over
    QTest::addColumn<QStringList>("lines"); // the step's own lines, before the port's words
    QTest::addColumn<QString>("note"); // the half-written note's start; empty: none
    const QString factory = "Set factory mode failed!";
    const QString half = "The memory channel is half-written: ";
    QTest::newRow("factory mode before register 0, ALL00")
        << 0 << QByteArray("FCS,0") << QStringList{factory, factory} << QString();
    QTest::newRow("matrix register 3")
        << 7 << QByteArray("CMW,3") << QStringList{"Solidify color matrix parameter 3 failed!"}
        << half + "3 of 14 values are new, and the value sent last may be new too.";
    QTest::newRow("white x") << 7 << QByteArray("CMW,14") << QStringList{"Solidify white color x failed!"}
                             << half + "9 of 14";
    QTest::newRow("white Lv") << 7 << QByteArray("CMW,16") << QStringList{"Solidify white color Lv failed!"}
                              << half + "11 of 14";
    QTest::newRow("name") << 7 << QByteArray("CMW,11") << QStringList{"Solidify memory channel name failed!"}
                          << half + "12 of 14";
    QTest::newRow("factory mode before the date")
        << 7 << QByteArray("FCS,0") << QStringList{factory} << half + "13 of 14 values are new.";
    QTest::newRow("date") << 7 << QByteArray("CMW,12")
                          << QStringList{"Solidify calibration date&time failed!"} << half + "13 of 14";
    QTest::newRow("gain table, the channel whole")
        << 7 << QByteArray("RGU") << QStringList{"WriteVariableGain error!"} << QString();
}

// An unplug while the download waits for a step's answer: the page log and
// the daily log have the step's own line (the factory mode's twice, as when
// the probe refuses it), then the port's words, which are the failure line;
// what the channel holds is a line of its own. Every line of the daily log
// is one line with its time. The registers read back hold what the probe
// took.
void tst_FactoryDownload::unplugLogsTheStepAndThePort()
{
    QFETCH(int, channel);
    QFETCH(QByteArray, at);
    QFETCH(QStringList, lines);
    QFETCH(QString, note);
    Model([channel](ProbeModel& m) { m.memoryChannel = channel; });
    StartPage();
    qxSerialPortSetting panel;
    OpenThroughThePanel(&panel);
    TypeReference(4, "0.3127", "0.329", "100");
    ui().le_memorychannelname->setText("Unplugged");
    ui().gb_RGE->setChecked(at == "RGU");
    const QList<QStringList> before = Registers({channel});
    const auto came = TakesItsTimeOver(at, false);
    DailyLogTail daily;
    daily.Mark();
    const int paneBefore = PaneText().size();
    probe->Sim().ClearReceived();
    ui().pbDownload->click();
    QVERIFY(WaitFor([&] { return came->load(); }, 20000));
    UnplugEndsTheWrite(TimeoutOf(at));
    QVERIFY2(ModalAnswerer::LastTexts().join(' ').startsWith(kLost),
        qPrintable(ModalAnswerer::LastTexts().join(' ')));
    QCOMPARE(page->FailureText(), kLost);

    // In the page log and the daily log: the step's lines, then the port's
    // words, then the note.
    QStringList expected = lines;
    expected << kLost;
    if (!note.isEmpty())
        expected << note;
    const QRegularExpression lineEnd("[\r\n]+");
    const QStringList logged = daily.Text().split(lineEnd, Qt::SkipEmptyParts);
    // A line of the daily log: its time, then its text.
    for (const QString& line : logged) {
        QString stamp;
        QString text;
        QVERIFY2(LogFormat::SplitStamp(line, &stamp, &text), qPrintable("a line without its time: " + line));
    }
    for (const QStringList& log : {logged, PaneText().mid(paneBefore).split(lineEnd, Qt::SkipEmptyParts)}) {
        QStringList found;
        for (const QString& line : log) {
            const QString text = line.section("] ", 1);
            if (!note.isEmpty() && text.startsWith(note))
                found << note;
            else if (expected.contains(text))
                found << text;
        }
        QCOMPARE(found, expected);
    }

    // The registers hold what the probe took before the unplug: every
    // value sent (the one it was unplugged over too: it had stored it), and
    // nothing else.
    QStringList expectedRegisters = before[0];
    for (const QString& command : Commands().filter(QRegularExpression("^CMW,"))) {
        const int reg = command.section(',', 1, 1).toInt();
        const QString value = command.section(',', 2);
        const int index = reg <= 8 ? 5 + reg : reg == 11 ? 0 : reg == 12 ? 1 : 2 + reg - 14;
        expectedRegisters[index]
            = reg == 11 || reg == 12 ? value : QString::number(value.toDouble(), 'g', 17);
    }
    QCOMPARE(Registers({channel})[0], expectedRegisters);
}

TINTARO_TEST_MAIN(tst_FactoryDownload)
#include "tst_FactoryDownload.moc"
