// The factory calibration page against the simulated probe, driven through
// its buttons, boxes and file dialogs: set-up, channel read, measurement,
// fit, download, erase, gain table, data files, and a probe that is silent,
// slow, unplugged or left behind by a closing window.

#include "TintaroTest.h"

#include "DailyLogFile.h"
#include "QXFactoryCalibration.h"
#include "SerialPortHolder.h"
#include "SimProbe.h"
#include "qxMessageDlg.h"
#include "ui_QXFactoryCalibration.h"

#include <QDir>
#include <QFile>
#include <QScrollArea>
#include <QScrollBar>
#include <QSerialPort>
#include <QSettings>
#include <QTemporaryDir>
#include <QTextCodec>

#include <cmath>
#include <memory>

namespace
{
struct Colour {
    double X, Y, Z;
};

// Red, green, blue, white and a fifth colour of a display, as X, Y, Z.
const Colour kColours[5] = {{41.24, 21.26, 1.93}, {35.76, 71.52, 11.92}, {18.05, 7.22, 95.05},
    {95.05, 100.0, 108.9}, {50.0, 52.0, 60.0}};

// What the probe's sensor makes of a colour before any channel correction.
const double kSensor[9] = {1.05, 0.02, -0.01, 0.03, 0.97, 0.01, -0.02, 0.04, 1.08};

double ChromaX(const Colour& c)
{
    return c.X / (c.X + c.Y + c.Z);
}

double ChromaY(const Colour& c)
{
    return c.Y / (c.X + c.Y + c.Z);
}

QString G6(double v)
{
    return QString::number(v, 'g', 6);
}
} // namespace

class tst_FactoryPage : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<SimProbe> probe;
    std::unique_ptr<qxPublicConfig> hub;
    std::unique_ptr<QXFactoryCalibration> page;
    QTemporaryDir workDir;
    QString oldCurrent;

    Ui::QXFactoryCalibration& ui() { return page->Form(); }

    QStringList Commands()
    {
        QStringList lines;
        for (const QByteArray& line : probe->Sim().ReceivedCommands())
            lines << QString::fromLatin1(line);
        return lines;
    }

    QString PaneText() { return ui().textLog->toPlainText(); }

    QLineEdit* Edit(const QString& name) { return page->findChild<QLineEdit*>(name); }

    QPushButton* Button(const QString& name) { return page->findChild<QPushButton*>(name); }

    void Model(const std::function<void(ProbeModel&)>& edit) { probe->Sim().Edit(edit); }

    void NewPage()
    {
        hub.reset(new qxPublicConfig(nullptr));
        page.reset(new QXFactoryCalibration(hub.get()));
    }

    // Activation with the port open: set-up, then the channel read.
    void StartPage()
    {
        NewPage();
        page->SetPageActive(true);
        page->UpdateWidget();
        QVERIFY(WaitFor([this] { return ui().pbRead->isEnabled() && !page->SequenceRunning(); }, 10000));
    }

    void TypeReference(int group, const QString& a, const QString& b, const QString& c)
    {
        const QString n = QString::number(group);
        Edit("le_FlickerX" + n)->setText(a);
        Edit("le_FlickerY" + n)->setText(b);
        Edit("le_FlickerZ" + n)->setText(c);
    }

    void TypeReference(int group, const Colour& c, bool xyz)
    {
        if (xyz)
            TypeReference(group, G6(c.X), G6(c.Y), G6(c.Z));
        else
            TypeReference(
                group, QString::number(ChromaX(c), 'f', 4), QString::number(ChromaY(c), 'f', 4), G6(c.Y));
    }

    // Three XYZ groups whose measured X reads 10 % low.
    void TypeThreeGroupsLowInX()
    {
        for (int g = 1; g <= 3; ++g) {
            TypeReference(g, kColours[g - 1], true);
            const QString n = QString::number(g);
            Edit("le_MFlickerX" + n)->setText(G6(kColours[g - 1].X * 0.9));
            Edit("le_MFlickerY" + n)->setText(G6(kColours[g - 1].Y));
            Edit("le_MFlickerZ" + n)->setText(G6(kColours[g - 1].Z));
        }
    }

    QStringList Measured(int group)
    {
        const QString n = QString::number(group);
        return {Edit("le_MFlickerX" + n)->text(), Edit("le_MFlickerY" + n)->text(),
            Edit("le_MFlickerZ" + n)->text()};
    }

    QStringList Matrix()
    {
        QStringList m;
        for (const char* r : {"X", "Y", "Z"}) {
            for (int c = 1; c <= 3; ++c)
                m << Edit(QString("le_RFlicker%1%2").arg(r).arg(c))->text();
        }
        return m;
    }

    void Measure(int group, const Colour& c)
    {
        Model([&](ProbeModel& m) { m.SetXYZ(c.X, c.Y, c.Z); });
        Button("pbmes" + QString::number(group))->click();
    }

    // Everything channels 7, 8 and 9 hold, register by register.
    QList<QStringList> Registers()
    {
        QList<QStringList> out;
        Model([&](ProbeModel& m) {
            for (int c : {7, 8, 9}) {
                const ProbeChannel& ch = m.channels[c];
                QStringList regs{ch.name, ch.date, QString::number(ch.whiteX, 'g', 17),
                    QString::number(ch.whiteY, 'g', 17), QString::number(ch.whiteLv, 'g', 17)};
                for (double v : ch.matrix)
                    regs << QString::number(v, 'g', 17);
                out << regs;
            }
        });
        return out;
    }

    QStringList Writes() { return Commands().filter(QRegularExpression("^(CMW|RGU|MCH|CLR)")); }

    void Download(const QString& box)
    {
        ModalAnswerer::AcceptNext();
        ui().pbDownload->click();
        QVERIFY2(ModalAnswerer::LastTexts().join(' ').contains(box),
            qPrintable(ModalAnswerer::LastTexts().join(' ')));
    }

    void SelectChannel(int index)
    {
        ui().cb_memorychannnel->setCurrentIndex(index);
        QVERIFY(!page->SequenceRunning());
    }

    // Four groups measured and a matrix fitted on the page.
    void PrepareFit(bool xyz, int groups)
    {
        if (xyz)
            ui().cb_mode->setCurrentIndex(0);
        ui().cb_datagroupcount->setCurrentText(QString::number(groups));
        ui().le_mestimes->setText("2");
        for (int g = 1; g <= groups; ++g) {
            TypeReference(g, kColours[g - 1], xyz);
            Measure(g, kColours[g - 1]);
        }
        ui().pbGenerate->click();
        QVERIFY2(PaneText().contains("Generate calibration coefficient succeed!"), qPrintable(PaneText()));
    }

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void constructionSendsNothing();
    void activationSetsUpAndReadsTheChannel();
    void readFailures_data();
    void readFailures();
    void calibrateAndDownload_data();
    void calibrateAndDownload();
    void measurementWire_data();
    void measurementWire();
    void measurementFailures_data();
    void measurementFailures();
    void otherButtonsWaitForARun();
    void modeSwitchResendsTheMode();
    void groupCountMovesTheWhite();
    void generateChecks_data();
    void generateChecks();
    void repeatedColoursAreNotFitted_data();
    void repeatedColoursAreNotFitted();
    void downloadRefusedBeforeAnyWrite_data();
    void downloadRefusedBeforeAnyWrite();
    void emptyNameIsNotWritten_data();
    void emptyNameIsNotWritten();
    void failuresOnTheFailureLine_data();
    void failuresOnTheFailureLine();
    void interruptedDownloadKeepsTheMatrixBefore();
    void channelChangedElsewhereAsksFirst();
    void regenComposesWithTheChannel();
    void regenStopsOnAFailedRead();
    void downloadRefusesABadMatrix_data();
    void downloadRefusesABadMatrix();
    void downloadFailures_data();
    void downloadFailures();
    void downloadWritesTheGainTable();
    void whitePointSource_data();
    void whitePointSource();
    void channelBoxFollowsTheProbe();
    void channelChangeFailureReverts();
    void eraseFlash_data();
    void eraseFlash();
    void gainGeneration_data();
    void gainGeneration();
    void filesThroughTheButtons();
    void importFailureIsShownAsText();
    void noSettingsFileRemembersNothing();
    void exportFailureIsReported();
    void mesTimesRange_data();
    void mesTimesRange();
    void languageSwitchKeepsTheValues();
    void silentProbe();
    void slowProbe();
    void unplugMidMeasurement();
    void windowClosedMidDownload();
    void portClosedAndReopened();
    void screenshots();
};

void tst_FactoryPage::initTestCase()
{
    QVERIFY(DailyLogFile::GetInstance()->Open());
    oldCurrent = QDir::currentPath();
    QVERIFY(QDir::setCurrent(workDir.path())); // where "log.txt" lives
}

void tst_FactoryPage::cleanupTestCase()
{
    QDir::setCurrent(oldCurrent);
}

void tst_FactoryPage::init()
{
    ModalAnswerer::Clear();
    TestEnv::Current()->WriteFile("sysconfig/setting.ini", "[FilePath]\nImportPath=\nExportPath=\n");
    QFile::remove(workDir.filePath("log.txt"));
    probe.reset(new SimProbe);
    QVERIFY(probe->IsStarted());
    Model([](ProbeModel& m) {
        m.readingNoise = false;
        for (int k = 0; k < 9; ++k)
            m.sensorMatrix[k] = kSensor[k];
        m.channels[7].name = "Panel 7";
        m.channels[7].date = "2026-03-05 14:20:00";
        m.channels[8].name = "Panel 8";
    });
    QVERIFY(probe->OpenSharedPort());
}

void tst_FactoryPage::cleanup()
{
    TintaroTest::UseChinese(false);
    page.reset();
    hub.reset();
    probe.reset();
    QCOMPARE(ModalAnswerer::UnexpectedCount(), 0);
    ModalAnswerer::Clear();
}

void tst_FactoryPage::constructionSendsNothing()
{
    NewPage();
    WaitMs(300);
    QCOMPARE(Commands(), QStringList());
    QCOMPARE(page->windowTitle(), QString("FactoryCalibration"));
    QCOMPARE(ui().cb_memorychannnel->count(), 100);
    QCOMPARE(ui().cb_memorychannnel->currentText(), QString("ALL00"));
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
    QVERIFY(WaitFor([this] { return ui().pbRead->isEnabled() && !page->SequenceRunning(); }, 5000));
    QCOMPARE(Commands(),
        (QStringList{"MDS,0", "STR,3", "CMR,11", "CMR,12", "FCS,1", "CMR,0", "CMR,1", "CMR,2", "CMR,3",
            "CMR,4", "CMR,5", "CMR,6", "CMR,7", "CMR,8", "RGM"}));
    QVERIFY(page->PortOpenFlag());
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
    probe->Sim().ClearReceived();
    QCOMPARE(page->ReadChannel(), matrixRead);
}

void tst_FactoryPage::calibrateAndDownload_data()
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
void tst_FactoryPage::calibrateAndDownload()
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
    ui().pbDownload->click();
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

void tst_FactoryPage::measurementWire_data()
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

void tst_FactoryPage::measurementWire()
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

void tst_FactoryPage::measurementFailures_data()
{
    QTest::addColumn<int>("failAt"); // reading (1-based) that fails
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QStringList>("values");
    QTest::addColumn<int>("used");
    // readings 1, 2, 3 give 0.30, 0.31, 0.32 in x
    QTest::newRow("format on the fourth") << 4 << QByteArray("OK00,P1;0.3;0.3;5;6") << "Format error!"
                                          << QStringList{"0.31", "0.33", "110"} << 3;
    QTest::newRow("error reply on the second")
        << 2 << QByteArray("ER10") << "Measurement is failed!" << QStringList{"0.3", "0.33", "100"} << 1;
    QTest::newRow("first fails") << 1 << QByteArray("ER10") << "Measurement is failed!"
                                 << QStringList{"0", "0", "0"} << 0;
}

void tst_FactoryPage::measurementFailures()
{
    QFETCH(int, failAt);
    QFETCH(QByteArray, reply);
    QFETCH(QString, message);
    QFETCH(QStringList, values);
    QFETCH(int, used);
    StartPage();
    ui().chb_ReGen->setChecked(true);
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
    QCOMPARE(Measured(2), values);
    // The page says how many readings the values stand on.
    QVERIFY2(PaneText().contains(QString("%1 of 10 readings were used for group 2.").arg(used)),
        qPrintable(PaneText()));
}

// The window answers during a measurement, but another sequence started
// meanwhile is held off instead of mixing its commands into the run.
void tst_FactoryPage::otherButtonsWaitForARun()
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

void tst_FactoryPage::modeSwitchResendsTheMode()
{
    StartPage();
    probe->Sim().ClearReceived();
    ui().cb_mode->setCurrentIndex(0); // XYZ
    QCOMPARE(Commands(), QStringList{"MDS,7"});
    QCOMPARE(ui().lb_X1->text(), QString("X:"));
    QCOMPARE(ui().lb_LVM1->text(), QString("Z:"));
    QCOMPARE(ui().lb_XE1->text(), QString("x:")); // the error labels keep theirs
    QVERIFY(qobject_cast<const QDoubleValidator*>(Edit("le_FlickerX1")->validator()));
    QVERIFY(page->ModeChangedFlag());
    probe->Sim().ClearReceived();
    ui().chb_ReGen->setChecked(true);
    ui().le_mestimes->setText("1");
    ui().pbmes1->click();
    QCOMPARE(Commands(), (QStringList{"MDS,7", "MES"}));
    QVERIFY(!page->ModeChangedFlag());
    probe->Sim().ClearReceived();
    ui().pbmes1->click();
    QCOMPARE(Commands(), QStringList{"MES"});

    // With the port closed the validators follow, the labels and probe do not.
    probe->CloseSharedPort();
    probe->Sim().ClearReceived();
    ui().cb_mode->setCurrentIndex(1);
    QCOMPARE(Commands(), QStringList());
    QCOMPARE(ui().lb_X1->text(), QString("X:"));
    QVERIFY(qobject_cast<const QRegularExpressionValidator*>(Edit("le_FlickerX1")->validator()));
    QVERIFY(PaneText().contains("Serial port is not opened!"));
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

void tst_FactoryPage::generateChecks_data()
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

void tst_FactoryPage::generateChecks()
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

void tst_FactoryPage::repeatedColoursAreNotFitted_data()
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
void tst_FactoryPage::repeatedColoursAreNotFitted()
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

void tst_FactoryPage::downloadRefusedBeforeAnyWrite_data()
{
    QTest::addColumn<bool>("xyz");
    QTest::addColumn<QStringList>("white"); // reference group 4
    QTest::addColumn<QString>("name"); // "-": as the read left it
    QTest::addColumn<QByteArray>("readFault"); // a command failing while MCH08 is read
    QTest::addColumn<int>("probeMovesTo"); // the probe's channel changed behind the page (-1: not)
    QTest::addColumn<QString>("box");
    QTest::addColumn<bool>("fitFirst"); // a three-group fit in XYZ mode before Download

    const QStringList white{"0.3127", "0.329", "100"};
    const QString readFirst = "Download refused: the matrix shown is not a complete read";
    QTest::newRow("name read failed on MCH08")
        << false << white << "-" << QByteArray("CMR,11") << -1 << readFirst << false;
    QTest::newRow("date read failed on MCH08")
        << false << white << "-" << QByteArray("CMR,12") << -1 << readFirst << false;
    QTest::newRow("register 4 of MCH08 unread")
        << false << white << "-" << QByteArray("CMR,4") << -1 << readFirst << false;
    QTest::newRow("channel query failed")
        << false << white << "-" << QByteArray("STR,3") << -1 << readFirst << false;
    QTest::newRow("probe moved to MCH09")
        << false << white << "-" << QByteArray() << 9
        << "The probe is on memory channel MCH09, not on MCH08: download refused!" << false;
    QTest::newRow("fit after the name read failed on MCH08")
        << true << white << "-" << QByteArray("CMR,11") << -1
        << "The memory channel name was not read from this channel" << true;
    const QString badWhite = "Invalid white color, download refused!";
    QTest::newRow("white left at 0.0")
        << false << QStringList{"0.0", "0.0", "0.0"} << "New name" << QByteArray() << -1 << badWhite << false;
    QTest::newRow("white y 1.2") << false << QStringList{"0.3127", "1.2", "100"} << "-" << QByteArray() << -1
                                 << badWhite << false;
    QTest::newRow("white Lv 0") << false << QStringList{"0.3127", "0.329", "0"} << "-" << QByteArray() << -1
                                << badWhite << false;
    QTest::newRow("white XYZ, Y negative")
        << true << QStringList{"10", "-20", "50"} << "-" << QByteArray() << -1 << badWhite << false;
    QTest::newRow("name with ';'") << false << white << "Panel;8" << QByteArray() << -1
                                   << "Invalid memory channel name" << false;
    QTest::newRow("name with a line feed")
        << false << white << "Panel\n8" << QByteArray() << -1 << "Invalid memory channel name" << false;
}

// What Download would write is checked before the first write: values of
// the channel the box shows (read completely, with the probe still on it),
// a white point in range and a name the probe can keep.
void tst_FactoryPage::downloadRefusedBeforeAnyWrite()
{
    QFETCH(bool, xyz);
    QFETCH(QStringList, white);
    QFETCH(QString, name);
    QFETCH(QByteArray, readFault);
    QFETCH(int, probeMovesTo);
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
    Download(box);
    QCOMPARE(Writes(), QStringList());
    QCOMPARE(Registers(), registers);

    // Put right, the same page downloads into the probe's channel.
    Model([](ProbeModel& m) { m.fixedReplies.clear(); });
    ui().pbRead->click();
    TypeReference(4, "0.3127", "0.329", "100");
    if (ui().le_memorychannelname->text().isEmpty())
        ui().le_memorychannelname->setText("Panel");
    Download("Download color matrix parameter succeed!");
}

void tst_FactoryPage::emptyNameIsNotWritten_data()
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
void tst_FactoryPage::emptyNameIsNotWritten()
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

// A download stopped half-way keeps the matrix the channel held before it:
// ReGen composes the new fit with that matrix, not with the half-written one.
void tst_FactoryPage::interruptedDownloadKeepsTheMatrixBefore()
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
    QVERIFY2(
        PaneText().contains("composing with the matrix it held before the download"), qPrintable(PaneText()));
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

// Another window selecting a channel asks before the page's measurements or
// its fit are wiped; declined, the page keeps them and Download finds the
// probe on another channel.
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
    QVERIFY2(
        ModalAnswerer::LastTexts().join(' ').contains("Another window changed the probe's memory channel"),
        qPrintable(ModalAnswerer::LastTexts().join(' ')));
    QCOMPARE(Matrix(), fitted);
    QCOMPARE(Measured(1), (QStringList{G6(kColours[0].X * 0.9), G6(kColours[0].Y), G6(kColours[0].Z)}));
    QCOMPARE(ui().cb_memorychannnel->currentText(), QString("MCH07"));
    const QList<QStringList> registers = Registers();
    probe->Sim().ClearReceived();
    Download("The probe is on memory channel MCH08, not on MCH07: download refused!");
    QCOMPARE(Writes(), QStringList());
    QCOMPARE(Registers(), registers);

    // Accepted, the channel is read and the measurements go.
    ModalAnswerer::AcceptNext();
    QVERIFY(other.ExecMCH("09"));
    QCOMPARE(ui().cb_memorychannnel->currentText(), QString("MCH09"));
    QCOMPARE(Measured(1), (QStringList{"0.0", "0.0", "0.0"}));
}

void tst_FactoryPage::regenComposesWithTheChannel()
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
    QFile daily(DailyLogFile::GetInstance()->FileName());
    QVERIFY(daily.open(QIODevice::ReadOnly));
    const QString log = QString::fromUtf8(daily.readAll());
    QVERIFY(log.contains(QRegularExpression("Factory Calibration Mes:\\s+\\[")));
    QVERIFY2(log.contains(QRegularExpression("Factory Calibration Weight:\\s+\\[\\s*1\\.11111")),
        qPrintable(log.right(600)));
}

void tst_FactoryPage::regenStopsOnAFailedRead()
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

void tst_FactoryPage::downloadRefusesABadMatrix_data()
{
    QTest::addColumn<QString>("x1");
    QTest::addColumn<bool>("allZero");
    QTest::newRow("nan") << "nan" << false;
    QTest::newRow("inf") << "inf" << false;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("all zero") << "0.0" << true;
}

void tst_FactoryPage::downloadRefusesABadMatrix()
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
    ui().pbDownload->click();
    QCOMPARE(Commands(), QStringList());
    QCOMPARE(
        ModalAnswerer::LastTexts().join(' '), QString("Invalid color matrix parameter, download refused!"));
    QCOMPARE(Edit("le_MFlickerX1")->text(), QString("0.3"));
}

void tst_FactoryPage::downloadFailures_data()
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

void tst_FactoryPage::downloadFailures()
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
    ui().pbDownload->click();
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

void tst_FactoryPage::downloadWritesTheGainTable()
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
    ui().pbDownload->click();
    QCOMPARE(Commands().last(), QString("RGU 2.5;1;1;1;1;1;3;-1;"));
    // The probe refuses a negative gain: the success line stands, then the error.
    QVERIFY(PaneText().contains("Download color matrix parameter succeed!"));
    QVERIFY(PaneText().indexOf("WriteVariableGain error!") > PaneText().indexOf("Download color matrix"));
    QCOMPARE(ModalAnswerer::LastTexts().join(' '), QString("WriteVariableGain error!"));

    Edit("le_VariableGain_8")->setText("1.25");
    ModalAnswerer::AcceptNext();
    ui().pbDownload->click();
    Model([](ProbeModel& m) { QCOMPARE(m.gainTable, QByteArray("2.5;1;1;1;1;1;3;1.25;")); });
    QCOMPARE(ModalAnswerer::LastTexts().join(' '), QString("Download color matrix parameter succeed!"));
}

void tst_FactoryPage::whitePointSource_data()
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

void tst_FactoryPage::whitePointSource()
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
    ui().pbDownload->click();
    QCOMPARE(Commands().value(10), "CMW,14," + white);
}

// The box only ever shows the channel the probe has selected.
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

    // No measured values: nothing asked. Port closed: back to MCH03.
    page->SetPageActive(false); // no set-up when the port comes back below
    probe->CloseSharedPort();
    probe->Sim().ClearReceived();
    SelectChannel(9);
    QCOMPARE(ui().cb_memorychannnel->currentText(), QString("MCH03"));
    QVERIFY(PaneText().contains("Serial port is not opened!"));
    QCOMPARE(Commands(), QStringList());

    // A channel changed elsewhere is read here too.
    QVERIFY(probe->OpenSharedPort());
    qxPublicConfig other(nullptr);
    QObject::connect(
        &other, &qxPublicConfig::Signal_SendUpdateMCH, hub.get(), &qxPublicConfig::Slot_UpdateMCH);
    Edit("le_MFlickerY2")->setText("0.3");
    ModalAnswerer::AcceptNext(); // the page holds a measurement: it asks first
    QVERIFY(other.ExecMCH("08"));
    QCOMPARE(ui().cb_memorychannnel->currentText(), QString("MCH08"));
    QCOMPARE(ui().le_memorychannelname->text(), QString("Panel 8"));
    QCOMPARE(Edit("le_MFlickerY2")->text(), QString("0.0"));
}

void tst_FactoryPage::channelChangeFailureReverts()
{
    StartPage();
    Model([](ProbeModel& m) { m.fixedReplies["MCH,05"] = "ER10"; });
    ModalAnswerer::AcceptNext();
    SelectChannel(5);
    QCOMPARE(ModalAnswerer::LastTexts().join(' '), QString("Set memory channel failed!"));
    QVERIFY(PaneText().contains("Set memory channel failed!"));
    QCOMPARE(ui().cb_memorychannnel->currentText(), QString("ALL00"));
}

void tst_FactoryPage::eraseFlash_data()
{
    QTest::addColumn<int>("okClicks"); // before the first Cancel; 2: both confirmed
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<bool>("portOpen");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("sent");
    QTest::newRow("cancel first") << 0 << QByteArray() << true << QString() << false;
    QTest::newRow("cancel second") << 1 << QByteArray() << true << QString() << false;
    QTest::newRow("erased") << 2 << QByteArray() << true << "Erase flash succeed!" << true;
    QTest::newRow("refused") << 2 << QByteArray("ER10") << true << "Erase flash failed!" << true;
    QTest::newRow("port closed") << 2 << QByteArray() << false << "Serial port is not opened!" << false;
}

void tst_FactoryPage::eraseFlash()
{
    QFETCH(int, okClicks);
    QFETCH(QByteArray, reply);
    QFETCH(bool, portOpen);
    QFETCH(QString, message);
    QFETCH(bool, sent);
    Model([](ProbeModel& m) { m.memoryChannel = 7; });
    StartPage();
    Model([&](ProbeModel& m) { m.values["CLR.Reply"] = reply; });
    if (!portOpen)
        probe->CloseSharedPort();
    probe->Sim().ClearReceived();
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
    const bool erased = sent && reply.isEmpty();
    Model([&](ProbeModel& m) { QCOMPARE(m.memoryChannel, erased ? 0 : 7); });
    // Erased, the probe is read again: the box shows the channel it is on.
    QCOMPARE(Commands().mid(1, 1), erased ? QStringList{"STR,3"} : QStringList());
    QCOMPARE(ui().cb_memorychannnel->currentText(), QString(erased ? "ALL00" : "MCH07"));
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

void tst_FactoryPage::filesThroughTheButtons()
{
    StartPage();
    QTemporaryDir dir;
    for (int g = 1; g <= 4; ++g) {
        TypeReference(g, kColours[g - 1], false);
        const QString n = QString::number(g);
        Edit("le_MFlickerX" + n)->setText(QString("0.%1").arg(31 + g));
        Edit("le_MFlickerY" + n)->setText(QString("0.%1").arg(41 + g));
        Edit("le_MFlickerZ" + n)->setText(QString::number(100 + g));
    }
    const QString refPath = dir.filePath("panel.factoryRef");
    {
        FileDialogAnswer answer(refPath);
        ModalAnswerer::AcceptNext();
        ui().pbExportRef->click();
        QCOMPARE(answer.Captions(), QStringList{"Save File"});
        QCOMPARE(answer.Filters(), QStringList{"file (*.factoryRef)"});
        QCOMPARE(answer.Dirs().value(0), TestEnv::Current()->AppDir() + "/");
    }
    QCOMPARE(ModalAnswerer::LastTexts().join(' '), QString("Export data file succeed!"));
    QVERIFY(PaneText().contains("Export data file " + refPath + " succeed!"));

    // Back in after the edits changed.
    const QStringList before = {Edit("le_FlickerX2")->text(), Edit("le_MFlickerZ4")->text()};
    Edit("le_FlickerX2")->setText("0.5");
    Edit("le_MFlickerZ4")->setText("1");
    {
        FileDialogAnswer answer(refPath);
        ModalAnswerer::AcceptNext();
        ui().pbImportRef->click();
        QCOMPARE(answer.Captions(), QStringList{"open file dialog"});
        QCOMPARE(answer.Dirs().value(0), TestEnv::Current()->AppDir() + "/");
    }
    QCOMPARE(ModalAnswerer::LastTexts().join(' '), QString("Import data file succeed!"));
    QCOMPARE((QStringList{Edit("le_FlickerX2")->text(), Edit("le_MFlickerZ4")->text()}), before);
    QSettings settings(TestEnv::Current()->Path("sysconfig/setting.ini"), QSettings::IniFormat);
    QCOMPARE(settings.value("FilePath/ImportPath").toString(), dir.path());
    QCOMPARE(settings.value("FilePath/ExportPath").toString(), dir.path());

    // Result file: matrix and gains.
    Edit("le_RFlickerY2")->setText("-2.5000000e-03");
    Edit("le_VariableGain_8")->setText("1.02");
    const QString resultPath = dir.filePath("panel.factoryResult");
    {
        FileDialogAnswer answer(resultPath);
        ModalAnswerer::AcceptNext();
        ui().pbExportResult->click();
    }
    Edit("le_RFlickerY2")->setText("7");
    Edit("le_VariableGain_8")->setText("7");
    {
        FileDialogAnswer answer(resultPath);
        ModalAnswerer::AcceptNext();
        ui().pbImportResult->click();
        QCOMPARE(answer.Dirs().value(0), dir.path()); // the remembered folder
    }
    QCOMPARE(Edit("le_RFlickerY2")->text(), QString("-2.5000000e-03"));
    QCOMPARE(Edit("le_VariableGain_8")->text(), QString("1.02"));

    // A cancelled dialog does nothing.
    FileDialogAnswer cancel(QString{});
    ui().pbImportRef->click();
    QCOMPARE(ModalAnswerer::AnsweredCount(), 4);
}

void tst_FactoryPage::importFailureIsShownAsText()
{
    StartPage();
    QTemporaryDir dir;
    const QString path = dir.filePath("bad.factoryRef");
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(QTextCodec::codecForName("GB18030")->fromUnicode(
        QString::fromUtf8("[MatrixRefData]\nX1=0.64\nY1=0.33\nZ1=<b>亮度</b>\n")));
    f.close();
    FileDialogAnswer answer(path);
    ModalAnswerer::AcceptNext();
    ui().pbImportRef->click();
    QCOMPARE(ModalAnswerer::LastTexts().join(' '), QString("Import data file failed!"));
    QVERIFY2(PaneText().contains(QString::fromUtf8("data <b>亮度</b> error!")), qPrintable(PaneText()));
    QVERIFY(PaneText().contains("Import data file " + path + " failed!"));
    QCOMPARE(Edit("le_FlickerX1")->text(), QString("0.64")); // read before the bad one
    QCOMPARE(Edit("le_FlickerZ1")->text(), QString("0.0"));
}

void tst_FactoryPage::noSettingsFileRemembersNothing()
{
    StartPage();
    QVERIFY(QFile::remove(TestEnv::Current()->Path("sysconfig/setting.ini")));
    QTemporaryDir dir;
    for (int round = 0; round < 2; ++round) {
        FileDialogAnswer answer(dir.filePath(QString("x%1.factoryResult").arg(round)));
        ModalAnswerer::AcceptNext();
        ui().pbExportResult->click();
        QCOMPARE(answer.Dirs().value(0), TestEnv::Current()->AppDir() + "/");
    }
    QVERIFY(!TestEnv::Current()->Exists("sysconfig/setting.ini"));
}

void tst_FactoryPage::exportFailureIsReported()
{
    StartPage();
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir("taken.factoryResult"));
    FileDialogAnswer answer(dir.filePath("taken.factoryResult"));
    ModalAnswerer::AcceptNext();
    ui().pbExportResult->click();
    QCOMPARE(ModalAnswerer::LastTexts().join(' '), QString("Export data file failed!"));
    QVERIFY(PaneText().contains("failed!"));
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

    // After the failed read a download writes nothing.
    Edit("le_MFlickerX1")->setText("0.3");
    probe->Sim().ClearReceived();
    ModalAnswerer::AcceptNext();
    ui().pbDownload->click();
    QCOMPARE(Commands(), QStringList());
    QVERIFY(ModalAnswerer::LastTexts().join(' ').startsWith("Download refused: the matrix shown"));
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

void tst_FactoryPage::unplugMidMeasurement()
{
    StartPage();
    ui().chb_ReGen->setChecked(true);
    ui().le_mestimes->setText("20");
    Model([](ProbeModel& m) {
        m.fixedReplies["MES"] = "OK00,P1;0.3;0.32;50";
        m.beforeMeasure = nullptr;
    });
    int seen = 0;
    QTimer poll;
    connect(&poll, &QTimer::timeout, [&] {
        if (probe->Sim().ReceivedCommands().count("MES") >= 3 && probe->Sim().IsPlugged())
            probe->Sim().Unplug();
        seen = probe->Sim().ReceivedCommands().count("MES");
    });
    poll.start(5);
    QElapsedTimer t;
    t.start();
    ui().pbmes1->click();
    poll.stop();
    QVERIFY(t.elapsed() < 15000);
    QVERIFY(seen < 20);
    QVERIFY2(PaneText().contains("Measurement is failed!"), qPrintable(PaneText()));
    QCOMPARE(Measured(1), (QStringList{"0.3", "0.32", "50"})); // the readings before the unplug
    QVERIFY(ui().pbmes1->isEnabled());
    probe->Sim().Replug();
}

// The program going away mid-download never leaves the channel half-written:
// the writes run to their end (read back from the probe), without a box.
void tst_FactoryPage::windowClosedMidDownload()
{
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
    probe->Sim().SetDelayMs(100);
    TypeReference(4, "0.3127", "0.329", "100"); // the white point written with it
    ui().le_memorychannelname->setText("Closed mid-way");
    QTimer::singleShot(TintaroTest::Scaled(350), page.get(), [] { emit qApp->lastWindowClosed(); });
    probe->Sim().ClearReceived();
    ui().pbDownload->click();
    probe->Sim().SetDelayMs(0);
    QVERIFY2(Commands().filter(QRegularExpression("^CMW,(0|8|11|12),")).size() == 4,
        qPrintable(Commands().join(QLatin1Char(' ')) + " | " + ModalAnswerer::LastTexts().join(" / ")));
    QCOMPARE(ModalAnswerer::AnsweredCount(), 0); // no box after the close
    Model([](ProbeModel& m) {
        QCOMPARE(m.channels[7].matrix[0], 1.5);
        QCOMPARE(m.channels[7].matrix[8], 0.75);
        QCOMPARE(m.channels[7].name, QString("Closed mid-way"));
    });
    QVERIFY(!page->SequenceRunning());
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

    QVERIFY(probe->OpenSharedPort());
    probe->Sim().ClearReceived();
    page->UpdateWidget();
    QVERIFY(WaitFor([this] { return Commands().contains("RGM"); }, 5000));
    QCOMPARE(Commands().value(0), QString("MDS,0"));
    QVERIFY(page->PortOpenFlag());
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
