// The user calibration page against the simulated probe, driven through its
// widgets: the channel read, group measurements, the download into a memory
// channel (and what the probe reads afterwards), the reference files, the
// refusals, and a probe that is silent, slow or unplugged.

#include "TintaroTest.h"

#include "DailyLogFile.h"
#include "DailyLogTail.h"
#include "PageBusy.h"
#include "QXUserCalibration.h"
#include "SerialPortHolder.h"
#include "SimProbe.h"
#include "qxMessageDlg.h"
#include "qxUserCaliHelp.h"
#include "ui_QXUserCalibration.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QSerialPort>
#include <QSettings>
#include <QTemporaryDir>

#include <cmath>
#include <memory>

namespace
{

// The probe's sensor mixes the components; channel 1 and 2 start with their
// own (non-identity) correction.
const double kSensor[9] = {1.08, 0.05, -0.02, 0.03, 0.95, 0.01, -0.01, 0.04, 1.12};
const double kChannelStart[9] = {0.98, 0.01, 0.0, -0.02, 1.03, 0.0, 0.01, 0.0, 0.97};

struct Colour {
    double X, Y, Z;
    double x() const { return X / (X + Y + Z); }
    double y() const { return Y / (X + Y + Z); }
};
// Red, green, blue, white, grey of a display.
const Colour kColours[5] = {{41.24, 21.26, 1.93}, {35.76, 71.52, 11.92}, {18.05, 7.22, 95.05},
    {95.05, 100.0, 108.9}, {30.0, 31.6, 34.4}};

QStringList CmwRegisters(const QList<QByteArray>& commands)
{
    QStringList regs;
    for (const QByteArray& c : commands)
        if (c.startsWith("CMW,"))
            regs << QString::fromLatin1(c.split(',').value(1));
    return regs;
}

QStringList Registers(std::initializer_list<int> regs)
{
    QStringList out;
    for (int r : regs)
        out << QString::number(r);
    return out;
}

const QStringList kMatrixRegs = Registers({0, 1, 2, 3, 4, 5, 6, 7, 8});

} // namespace

class tst_UserCalPage : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<SimProbe> probe;
    std::unique_ptr<qxPublicConfig> hub;
    QPointer<QXUserCalibration> page;
    DailyLogTail logTail;

    Ui::QXUserCalibration& ui() { return page->Form(); }

    QList<QByteArray> Commands() { return probe->Sim().ReceivedCommands(); }

    QString Log() { return logTail.Text(); }

    QLineEdit* Edit(const QString& prefix, char row, int group)
    {
        return page->findChild<QLineEdit*>(prefix + QLatin1Char(row) + QString::number(group));
    }

    QPushButton* MesButton(int group)
    {
        return page->findChild<QPushButton*>("pbmes" + QString::number(group));
    }

    // Types a reference colour as the page's mode wants it.
    void TypeRef(int group, const Colour& c)
    {
        const bool xyz = ui().cb_mode->currentText() == "XYZ";
        Edit("le_Flicker", 'X', group)->setText(QString::number(xyz ? c.X : c.x(), 'g', 8));
        Edit("le_Flicker", 'Y', group)->setText(QString::number(xyz ? c.Y : c.y(), 'g', 8));
        Edit("le_Flicker", 'Z', group)->setText(QString::number(xyz ? c.Z : c.Y, 'g', 8));
    }

    void Show(const Colour& c)
    {
        probe->Sim().Edit([&](ProbeModel& m) { m.SetXYZ(c.X, c.Y, c.Z); });
    }

    // Shows the colour and clicks the group's Mes button (returns when done).
    void Measure(int group, const Colour& c)
    {
        Show(c);
        MesButton(group)->click();
        QVERIFY(!page->Busy().IsBusy());
    }

    QList<double> Measured(int group)
    {
        return {Edit("le_MFlicker", 'X', group)->text().toDouble(),
            Edit("le_MFlicker", 'Y', group)->text().toDouble(),
            Edit("le_MFlicker", 'Z', group)->text().toDouble()};
    }

    ProbeChannel Channel(int n)
    {
        auto lock = probe->Sim().Lock();
        return probe->Model().channels[n];
    }

    void StartPage()
    {
        hub.reset(new qxPublicConfig(nullptr));
        page = new QXUserCalibration(hub.get());
        page->SetPageActive(true);
        QVERIFY(WaitFor(
            [this] {
                return page->PortInitialised() && ui().pbDownload->isEnabled() && !page->Busy().IsBusy();
            },
            8000));
        ui().le_mestimes->setText("2");
    }

    void SelectMode(const QString& mode)
    {
        ui().cb_mode->setCurrentText(mode);
        QCOMPARE(ui().cb_mode->currentText(), mode);
    }

    // Types the references and measures the groups 1..n of kColours.
    void Calibrate(int n)
    {
        for (int g = 1; g <= n; ++g) {
            TypeRef(g, kColours[g - 1]);
            Measure(g, kColours[g - 1]);
        }
    }

    QString RecordPath()
    {
        return TestEnv::Current()->AppDir() + "//Datas//" + QDate::currentDate().toString("yyyy-MM-dd") + "_"
            + page->DeviceId() + "_" + ui().cb_memorychannnel->currentText() + ".ini";
    }

    QString RecoveryPath()
    {
        return TestEnv::Current()->AppDir() + "//Datas//" + page->DeviceId() + "_" + page->ChannelText()
            + ".recovery";
    }

    // Clicks Download and returns the text of the box it shows.
    QString DownloadText()
    {
        ModalAnswerer::AcceptNext();
        ui().pbDownload->click();
        const QString text = ModalAnswerer::LastTexts().join('\n');
        ModalAnswerer::Clear();
        return text;
    }

    // The nine matrix registers of a channel as the probe holds them.
    QList<double> MatrixOf(int channel)
    {
        const ProbeChannel ch = Channel(channel);
        return QList<double>(ch.matrix, ch.matrix + 9);
    }

    // Measures groups 1 and 4 again and checks that the probe now reads them
    // as their references.
    void ChannelReadsTheReferences()
    {
        for (int g : {1, 4}) {
            Measure(g, kColours[g - 1]);
            const QList<double> v = Measured(g);
            QVERIFY2(std::abs(v[0] - kColours[g - 1].X) < 1e-3 * kColours[g - 1].X
                    && std::abs(v[1] - kColours[g - 1].Y) < 1e-3 * kColours[g - 1].Y
                    && std::abs(v[2] - kColours[g - 1].Z) < 1e-3 * kColours[g - 1].Z,
                qPrintable(QString("group %1: %2 %3 %4").arg(g).arg(v[0]).arg(v[1]).arg(v[2])));
        }
    }

    void Download(const QString& expectedBoxStart)
    {
        ModalAnswerer::AcceptNext();
        ui().pbDownload->click();
        QCOMPARE(ModalAnswerer::AnsweredCount(), 1);
        QVERIFY2(ModalAnswerer::LastTexts().join('\n').startsWith(expectedBoxStart),
            qPrintable(ModalAnswerer::LastTexts().join('\n')));
        ModalAnswerer::Clear();
    }

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void constructionSendsNothing();
    void firstReadLeavesChannel00();
    void noticesAndActivation();
    void modeChangeResentBeforeMeasuring();
    void calibrateAndReadBack_data();
    void calibrateAndReadBack();
    void programClosingMidDownloadKeepsTheChannelWhole();
    void downloadSequence_data();
    void downloadSequence();
    void logTxtRewrittenWhenPresent();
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
    void garbledChannelNumberMovesNothing();
    void emptyNameKeepsTheChannelsName();
    void halfWrittenChannel();
    void restartedPageCompletesTheChannel_data();
    void restartedPageCompletesTheChannel();
    void failedDownloadKeepsTheDaysRecord();
    void recoveryFileUnusable_data();
    void recoveryFileUnusable();
    void recordNameAndFailedRecord();
    void measurementWithoutGoodReading();
    void measurementAveragesGoodReadings();
    void controlsDisabledWhileBusy();
    void referenceFileRoundTrip();
    void exportFailureReported();
    void groupCountSwapsGroupOne();
    void channelChangeAsksAndFollows();
    void mesTimesChecked();
    void channelTableAndHelp();
    void silentProbe();
    void slowProbe();
    void unplugMidMeasurement();
    void windowClosedMidWait();
    void screenshots();
};

void tst_UserCalPage::initTestCase()
{
    QVERIFY(DailyLogFile::GetInstance()->Open());
}

void tst_UserCalPage::init()
{
    ModalAnswerer::Clear();
    TestEnv::Current()->WriteFile("sysconfig/setting.ini", "[FilePath]\nImportPath=\nExportPath=\n");
    QDir(TestEnv::Current()->AppDir() + "/Datas").removeRecursively();
    QFile::remove(TestEnv::Current()->AppDir() + "/Datas"); // a file a test put in the folder's place
    probe.reset(new SimProbe);
    QVERIFY(probe->IsStarted());
    probe->Sim().Edit([](ProbeModel& m) {
        m.readingNoise = false;
        std::copy(kSensor, kSensor + 9, m.sensorMatrix);
        for (int ch : {1, 2}) {
            std::copy(kChannelStart, kChannelStart + 9, m.channels[ch].matrix);
            m.channels[ch].name = QStringLiteral("Old %1").arg(ch);
        }
    });
    QVERIFY(probe->OpenSharedPort());
    logTail.Mark();
    if (QString(QTest::currentTestFunction()) != "constructionSendsNothing") {
        StartPage();
        probe->Sim().ClearReceived();
    }
}

void tst_UserCalPage::cleanup()
{
    delete page.data();
    hub.reset();
    probe.reset();
    QCOMPARE(ModalAnswerer::UnexpectedCount(), 0);
}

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
    // still follows and clears its measured values.
    Measure(1, kColours[0]);
    page->SetPageActive(false);
    qxPublicConfig other(nullptr);
    connect(&other, &qxPublicConfig::Signal_SendUpdateMCH, hub.get(), &qxPublicConfig::Slot_UpdateMCH);
    QVERIFY(other.ExecMCH("05"));
    QCOMPARE(page->ChannelText(), QStringLiteral("MCH05"));
    QCOMPARE(ui().cb_memorychannnel->currentText(), QStringLiteral("MCH05"));
    QCOMPARE(Measured(1), (QList<double>{0, 0, 0}));

    // Back on channel 00 after a later read, the page leaves it when shown.
    probe->Sim().Edit([](ProbeModel& m) { m.memoryChannel = 0; });
    page->pbRead_clicked();
    QCOMPARE(page->ChannelText(), QStringLiteral("MCH00"));
    QCOMPARE(ui().cb_memorychannnel->currentText(), QStringLiteral("MCH01"));
    QCOMPARE(ui().le_memorychannelname->text(), QStringLiteral("Standard"));
    page->SetPageActive(true);
    QVERIFY(WaitFor([this] { return page->ChannelText() == "MCH01" && !page->Busy().IsBusy(); }, 3000));
    QCOMPARE(ui().le_memorychannelname->text(), QStringLiteral("Old 1"));
}

void tst_UserCalPage::modeChangeResentBeforeMeasuring()
{
    SelectMode("XYZ");
    QCOMPARE(Commands(), (QList<QByteArray>{"MDS,7"}));
    QCOMPARE(ui().lb_X1->text(), QStringLiteral("X:"));
    QCOMPARE(ui().lb_LVM1->text(), QStringLiteral("Z:"));
    QVERIFY(page->ModeChanged());
    probe->Sim().ClearReceived();
    Measure(1, kColours[0]);
    QCOMPARE(Commands().value(0), QByteArray("MDS,7"));
    QVERIFY(!page->ModeChanged());
    probe->Sim().ClearReceived();
    Measure(1, kColours[0]);
    QCOMPARE(Commands(), (QList<QByteArray>{"MES", "MES"}));
}

// The program going away mid-download (the main window waits for a write
// sequence) never leaves the channel half-written: every register is written
// and read back from the probe.
void tst_UserCalPage::programClosingMidDownloadKeepsTheChannelWhole()
{
    Calibrate(4);
    ui().le_memorychannelname->setText("Panel C");
    probe->Sim().ClearReceived();
    probe->Sim().SetDelayMs(100);
    bool writingAtClose = false;
    QTimer::singleShot(400, page, [this, &writingAtClose] {
        writingAtClose = page->Busy().IsWriting();
        emit qApp->lastWindowClosed();
    });
    Download("Download color matrix parameter succeed!");
    probe->Sim().SetDelayMs(0);
    QVERIFY(writingAtClose);
    QVERIFY(!page->Busy().IsWriting());
    QCOMPARE(CmwRegisters(Commands()), kMatrixRegs + Registers({14, 15, 16, 11, 12}));
    const ProbeChannel ch = Channel(1);
    QCOMPARE(ch.name, QStringLiteral("Panel C"));
    for (int k = 0; k < 9; ++k)
        QCOMPARE(ch.matrix[k], Edit("le_RFlicker", "XYZ"[k / 3], k % 3 + 1)->text().toDouble());
}

void tst_UserCalPage::calibrateAndReadBack_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("fitted");
    QTest::addColumn<double>("xyTolerance");
    QTest::addColumn<double>("lvTolerance"); // relative
    QTest::newRow("XYZ, least squares") << "XYZ"
                                        << "3" << 1e-4 << 1e-3;
    // The probe reports x and y with four decimals: the fit and the check
    // each see up to 5e-5 of rounding.
    QTest::newRow("xyLv, least squares") << "xyLv"
                                         << "3" << 2e-4 << 1e-3;
    QTest::newRow("XYZ, library fit") << "XYZ"
                                      << "4" << 1e-4 << 1e-3;
}

void tst_UserCalPage::calibrateAndReadBack()
{
    QFETCH(QString, mode);
    QFETCH(QString, fitted);
    QFETCH(double, xyTolerance);
    QFETCH(double, lvTolerance);
    SelectMode(mode);
    ui().cb_CalcuGroupCount->setCurrentText(fitted);
    const bool xyz = mode == "XYZ";
    Calibrate(4);
    const QList<double> oldWhite = Measured(4);
    ui().le_memorychannelname->setText("Panel A");
    probe->Sim().ClearReceived();

    Download("Download color matrix parameter succeed!");

    QCOMPARE(CmwRegisters(Commands()), kMatrixRegs + Registers({14, 15, 16, 11, 12}));
    const ProbeChannel ch = Channel(1);
    QCOMPARE(ch.name, QStringLiteral("Panel A"));
    const QDateTime written = QDateTime::fromString(ch.date, "yyyy-MM-dd hh:mm:ss");
    QVERIFY(qAbs(written.secsTo(QDateTime::currentDateTime())) < 60);
    // White point as x, y, Lv in both modes.
    QVERIFY(std::abs(ch.whiteX - kColours[3].x()) < 1e-5);
    QVERIFY(std::abs(ch.whiteY - kColours[3].y()) < 1e-5);
    QVERIFY(std::abs(ch.whiteLv - kColours[3].Y) < 1e-3);
    // The measured values are cleared; the record holds the download.
    QCOMPARE(Measured(1), (QList<double>{0, 0, 0}));
    QSettings record(RecordPath(), QSettings::IniFormat);
    QCOMPARE(record.value("MatrixParaData/X1").toString(), ui().le_RFlickerX1->text());
    QCOMPARE(record.value("MatrixParaData_Before/Y2").toString(), QStringLiteral("1.03"));
    QCOMPARE(record.value("MatrixRefData/Z4").toString(), Edit("le_Flicker", 'Z', 4)->text());

    // The same colours measured again through the channel read as the references.
    for (int g = 1; g <= 4; ++g) {
        Measure(g, kColours[g - 1]);
        const QList<double> v = Measured(g);
        const Colour& c = kColours[g - 1];
        const double x = xyz ? v[0] / (v[0] + v[1] + v[2]) : v[0];
        const double y = xyz ? v[1] / (v[0] + v[1] + v[2]) : v[1];
        const double lv = xyz ? v[1] : v[2];
        QVERIFY2(std::abs(x - c.x()) < xyTolerance && std::abs(y - c.y()) < xyTolerance
                && std::abs(lv - c.Y) / c.Y < lvTolerance,
            qPrintable(
                QString("group %1: %2 %3 %4").arg(g).arg(x, 0, 'g', 8).arg(y, 0, 'g', 8).arg(lv, 0, 'g', 8)));
    }

    // Channel 2 still reads the way channel 1 did before the download.
    ModalAnswerer::AcceptNext(); // measured values are present: change anyway
    ui().cb_memorychannnel->setCurrentText("MCH02");
    QCOMPARE(page->ChannelText(), QStringLiteral("MCH02"));
    Measure(4, kColours[3]);
    const QList<double> other = Measured(4);
    for (int i = 0; i < 3; ++i)
        QVERIFY2(std::abs(other[i] - oldWhite[i]) <= 1e-4 * std::max(1.0, std::abs(oldWhite[i])),
            qPrintable(QString::number(other[i]) + " vs " + QString::number(oldWhite[i])));
    QCOMPARE(Channel(2).name, QStringLiteral("Old 2"));
}

void tst_UserCalPage::downloadSequence_data()
{
    QTest::addColumn<int>("groups");
    QTest::addColumn<QStringList>("registers");
    QTest::addColumn<QString>("whiteX"); // "" when no white point is written
    QTest::newRow("1 group") << 1 << kMatrixRegs + Registers({14, 15, 16, 11, 12}) << "0.3127";
    QTest::newRow("3 groups") << 3 << kMatrixRegs + Registers({11, 12}) << "";
    QTest::newRow("4 groups") << 4 << kMatrixRegs + Registers({14, 15, 16, 11, 12}) << "0.3128";
}

void tst_UserCalPage::downloadSequence()
{
    QFETCH(int, groups);
    QFETCH(QStringList, registers);
    QFETCH(QString, whiteX);
    ui().cb_datagroupcount->setCurrentText(QString::number(groups));
    Calibrate(groups == 1 ? 0 : std::min(groups, 3));
    // The white group: group 4, or in one-group mode the one group shown.
    const int white = groups == 1 ? 1 : 4;
    if (groups != 3) {
        Edit("le_Flicker", 'X', white)->setText(whiteX);
        Edit("le_Flicker", 'Y', white)->setText("0.329");
        Edit("le_Flicker", 'Z', white)->setText("100");
        Measure(white, kColours[3]);
    }
    probe->Sim().ClearReceived();
    Download("Download color matrix parameter succeed!");
    const QList<QByteArray> commands = Commands();
    QCOMPARE(CmwRegisters(commands), registers);
    for (const QByteArray& c : commands)
        if (c.startsWith("CMW,14,"))
            QCOMPARE(c, "CMW,14," + whiteX.toLatin1());
    // Nothing but the channel read and the writes: no channel command.
    for (const QByteArray& c : commands)
        QVERIFY2(!c.startsWith("MCH"), c.constData());
}

void tst_UserCalPage::logTxtRewrittenWhenPresent()
{
    const QString before = QDir::currentPath();
    QTemporaryDir work;
    QVERIFY(QDir::setCurrent(work.path()));
    Calibrate(4);
    Download("Download color matrix parameter succeed!");
    QVERIFY(!QFile::exists(work.filePath("log.txt")));
    QVERIFY(Log().contains("UserCalibration Calibration Ref:\r\r\n["));
    QVERIFY(Log().contains("UserCalibration Calibration Weight:"));
    QVERIFY(Log().contains("Generate calibration coefficient succeed!"));

    QFile old(work.filePath("log.txt"));
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write(QByteArray(4000, '#'));
    old.close();
    Calibrate(4);
    Download("Download color matrix parameter succeed!");
    QVERIFY(old.open(QIODevice::ReadOnly));
    const QByteArray dump = old.readAll();
    QVERIFY(dump.startsWith("mRead\n"));
    QVERIFY(!dump.contains('#'));
    QVERIFY(dump.contains("mWeigFT\n"));
    QDir::setCurrent(before);
}

void tst_UserCalPage::emptyGroupsRefusedByRangeCheck()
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

void tst_UserCalPage::repeatedColoursWriteNothing_data()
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
void tst_UserCalPage::repeatedColoursWriteNothing()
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

void tst_UserCalPage::whitePointOutOfRange_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QStringList>("white"); // reference group 4, not fitted (Calcu params 3)
    QTest::newRow("xyLv, Lv 0") << "xyLv" << QStringList{"0.3127", "0.329", "0"};
    QTest::newRow("xyLv, Lv negative") << "xyLv" << QStringList{"0.3127", "0.329", "-5"};
    QTest::newRow("XYZ, X negative") << "XYZ" << QStringList{"-10", "50", "50"};
    QTest::newRow("XYZ, all 0") << "XYZ" << QStringList{"0", "0", "0"};
}

// The white point follows the fit's range rule before anything is written.
void tst_UserCalPage::whitePointOutOfRange()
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

// The name written is the channel's own (read after selecting it) or one the
// user typed for it: a failed name read of a newly selected channel does not
// pass the previous channel's name on.
void tst_UserCalPage::nameOnlyFromThisChannel()
{
    Calibrate(4);
    probe->Sim().Edit([](ProbeModel& m) { m.fixedReplies["CMR,11"] = "ER10"; });
    ModalAnswerer::AcceptNext(); // changing the channel clears the measured values
    ui().cb_memorychannnel->setCurrentText("MCH02");
    ModalAnswerer::Clear();
    QCOMPARE(page->ChannelText(), QStringLiteral("MCH02"));
    QCOMPARE(ui().le_memorychannelname->text(), QStringLiteral("Old 1"));
    Calibrate(4);
    const ProbeChannel before = Channel(2);
    probe->Sim().ClearReceived();
    Download("The memory channel name was not read from this channel");
    QVERIFY(CmwRegisters(Commands()).isEmpty());
    const ProbeChannel after = Channel(2);
    QCOMPARE(after.name, before.name);
    for (int k = 0; k < 9; ++k)
        QCOMPARE(after.matrix[k], before.matrix[k]);

    // A name typed for this channel is written.
    ui().le_memorychannelname->clear();
    QTest::keyClicks(ui().le_memorychannelname, "Two");
    Download("Download color matrix parameter succeed!");
    QCOMPARE(Channel(2).name, QStringLiteral("Two"));
}

void tst_UserCalPage::channel00IsNeverWritten()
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

void tst_UserCalPage::failedChannelReadWritesNothing()
{
    Calibrate(4);
    probe->Sim().SetErrorFor("CMR", "ER10");
    probe->Sim().ClearReceived();
    Download("Read memory channel failed, no calibration matrix was generated!");
    QVERIFY(CmwRegisters(Commands()).isEmpty());
    QVERIFY(Log().contains("Read color matrix parameter 0 failed!"));
}

// An answer to "STR,3" without a channel number is no channel 00: read so,
// the page would move the probe to channel 01 and show that one.
void tst_UserCalPage::garbledChannelNumberMovesNothing()
{
    probe->Sim().Edit([](ProbeModel& m) {
        m.memoryChannel = 5;
        m.fixedReplies["STR,3"] = "OK00,5x";
    });
    probe->Sim().ClearReceived();
    page->pbRead_clicked();
    QCOMPARE(Commands(), (QList<QByteArray>{"RPR", "STR,3"}));
    QVERIFY(Log().contains("Read memory channel failed!"));
    QCOMPARE(page->FailureText(), QStringLiteral("Read memory channel failed!"));
    QCOMPARE(page->ChannelText(), QStringLiteral("MCH01"));
    QCOMPARE(ui().cb_memorychannnel->currentText(), QStringLiteral("MCH01"));
    QCOMPARE(ui().le_memorychannelname->text(), QStringLiteral("Old 1"));
    probe->Sim().Edit([](ProbeModel& m) { QCOMPARE(m.memoryChannel, 5); });
}

void tst_UserCalPage::channelNameRefused_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("semicolon") << "A;B";
    QTest::newRow("line feed") << "A\nB";
    QTest::newRow("carriage return") << "A\rB";
    QTest::newRow("Chinese") << QString::fromUtf8("面板");
}

void tst_UserCalPage::channelNameRefused()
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

void tst_UserCalPage::halfWrittenChannel()
{
    SelectMode("XYZ");
    Calibrate(4);
    probe->Sim().Edit([](ProbeModel& m) { m.values["CMW.Refuse"] = "5"; });
    Download("Solidify color matrix parameter failed!");
    QVERIFY(Log().contains("Solidify color matrix parameter 5 failed!"));
    // No record of a download that did not complete; the matrix the channel
    // held before is in the recovery file.
    QVERIFY(!QFile::exists(RecordPath()));
    {
        QSettings recovery(RecoveryPath(), QSettings::IniFormat);
        QCOMPARE(recovery.value("MatrixParaData_Before/Y2").toDouble(), double(1.03f));
        QCOMPARE(recovery.value("MatrixParaData_Before/X1").toDouble(), double(0.98f));
    }
    ProbeChannel ch = Channel(1);
    QVERIFY(ch.matrix[4] != 1.03); // written
    QCOMPARE(ch.matrix[5], 0.0); // refused: the old value
    QCOMPARE(ch.name, QStringLiteral("Old 1"));
    QVERIFY(Measured(1)[1] > 0);

    // Again, stopped later: the box says how much is new.
    auto downloadRefusing = [this](const char* reg) {
        probe->Sim().Edit([reg](ProbeModel& m) { m.values["CMW.Refuse"] = reg; });
        return DownloadText();
    };
    const QString text = downloadRefusing("11");
    QVERIFY2(text.contains("Solidify memory channel name failed!") && text.contains("half-written: 12 of 14")
            && text.contains("The matrix is kept in " + QDir::toNativeSeparators(RecoveryPath())),
        qPrintable(text));
    QCOMPARE(Channel(1).name, QStringLiteral("Old 1"));

    // Completed with an input changed (the same value typed differently): the
    // fit is composed with the matrix the channel held before the
    // interrupted download, not with the half-written one.
    probe->Sim().Edit([](ProbeModel& m) { m.values.remove("CMW.Refuse"); });
    Edit("le_Flicker", 'Z', 1)->setText(Edit("le_Flicker", 'Z', 1)->text() + "0");
    Download("Download color matrix parameter succeed!");
    QVERIFY(!QFile::exists(RecoveryPath()));
    QCOMPARE(QSettings(RecordPath(), QSettings::IniFormat).value("MatrixParaData_Before/Y2").toString(),
        QStringLiteral("1.03"));
    ChannelReadsTheReferences();

    // A refused first write leaves the channel as it was, says nothing of
    // half-writing and leaves no recovery file.
    Calibrate(4);
    const QList<double> whole = MatrixOf(1);
    QVERIFY(!downloadRefusing("0").contains("half-written"));
    QCOMPARE(MatrixOf(1), whole);
    QVERIFY(!QFile::exists(RecoveryPath()));
}

// An empty name is not written: the download completes and the channel keeps
// the name it had.
void tst_UserCalPage::emptyNameKeepsTheChannelsName()
{
    Calibrate(4);
    ui().le_memorychannelname->clear();
    probe->Sim().ClearReceived();
    const QString text = DownloadText();
    QVERIFY2(text.startsWith("Download color matrix parameter succeed!")
            && text.contains("The memory channel name is empty: the name was not written"),
        qPrintable(text));
    QCOMPARE(CmwRegisters(Commands()), kMatrixRegs + Registers({14, 15, 16, 12}));
    const ProbeChannel ch = Channel(1);
    QCOMPARE(ch.name, QStringLiteral("Old 1"));
    for (int k = 0; k < 9; ++k)
        QCOMPARE(ch.matrix[k], Edit("le_RFlicker", "XYZ"[k / 3], k % 3 + 1)->text().toDouble());
    QVERIFY(QFile::exists(RecordPath()));
}

void tst_UserCalPage::restartedPageCompletesTheChannel_data()
{
    QTest::addColumn<QString>("after"); // what the restarted page measures with
    QTest::newRow("values measured before, typed again") << "typed";
    QTest::newRow("all groups measured again") << "measured";
    QTest::newRow("some measured again, some typed") << "mixed";
}

// A download stopped half-way; the program is closed and started again. The
// recovery file lets the new page compose the fit with the matrix the values
// were measured through: the one the channel held before the download for
// values measured then, the half-written one for values measured since.
void tst_UserCalPage::restartedPageCompletesTheChannel()
{
    QFETCH(QString, after);
    SelectMode("XYZ");
    Calibrate(4);
    QStringList measuredTexts;
    for (int g = 1; g <= 4; ++g)
        for (char row : {'X', 'Y', 'Z'})
            measuredTexts << Edit("le_MFlicker", row, g)->text();
    probe->Sim().Edit([](ProbeModel& m) { m.values["CMW.Refuse"] = "5"; });
    QVERIFY(DownloadText().startsWith("Solidify color matrix parameter failed!"));
    const QList<double> halfWritten = MatrixOf(1);
    QCOMPARE(halfWritten.mid(5), QList<double>(kChannelStart + 5, kChannelStart + 9));
    QVERIFY(halfWritten.mid(0, 5) != QList<double>(kChannelStart, kChannelStart + 5));
    const QString recovery = RecoveryPath();
    QVERIFY(QFile::exists(recovery));
    QVERIFY(!QFile::exists(RecordPath()));

    // The program goes away and starts again.
    delete page.data();
    hub.reset();
    probe->Sim().Edit([](ProbeModel& m) { m.values.remove("CMW.Refuse"); });
    StartPage();
    QCOMPARE(page->ChannelText(), QStringLiteral("MCH01"));
    SelectMode("XYZ");
    for (int g = 1; g <= 4; ++g)
        TypeRef(g, kColours[g - 1]);
    auto typeMeasured = [&](int g) {
        for (int r = 0; r < 3; ++r)
            Edit("le_MFlicker", "XYZ"[r], g)->setText(measuredTexts[3 * (g - 1) + r]);
    };
    for (int g = 1; g <= 4; ++g) {
        if (after == "typed" || (after == "mixed" && g > 1))
            typeMeasured(g);
        else
            Measure(g, kColours[g - 1]);
    }
    probe->Sim().ClearReceived();
    const QString text = DownloadText();

    if (after == "mixed") {
        QVERIFY2(
            text.startsWith("Some groups were measured before an interrupted download"), qPrintable(text));
        QVERIFY(CmwRegisters(Commands()).isEmpty());
        QCOMPARE(MatrixOf(1), halfWritten);
        QVERIFY(QFile::exists(recovery));
        return;
    }
    QVERIFY2(text.startsWith("Download color matrix parameter succeed!"), qPrintable(text));
    QVERIFY2(text.contains(after == "typed" ? "composed with the matrix it held before"
                                            : "measured through it as it is now"),
        qPrintable(text));
    QCOMPARE(CmwRegisters(Commands()), kMatrixRegs + Registers({14, 15, 16, 11, 12}));
    QVERIFY(!QFile::exists(recovery));
    QCOMPARE(QSettings(RecordPath(), QSettings::IniFormat).value("MatrixParaData_Before/Y2").toString(),
        after == "typed" ? QStringLiteral("1.03") : QString::number(halfWritten[4], 'g', 6));
    ChannelReadsTheReferences();
}

// The day's record of the channel's last good download stays as it was when
// a later download fails, whether before or after its first write.
void tst_UserCalPage::failedDownloadKeepsTheDaysRecord()
{
    Calibrate(4);
    ui().le_memorychannelname->setText("Good");
    Download("Download color matrix parameter succeed!");
    QFile record(RecordPath());
    QVERIFY(record.open(QIODevice::ReadOnly));
    const QByteArray good = record.readAll();
    record.close();
    const QList<double> goodMatrix = MatrixOf(1);

    for (const char* refused : {"0", "3", "12"}) {
        Calibrate(4);
        ui().le_memorychannelname->setText("Bad");
        probe->Sim().Edit([refused](ProbeModel& m) { m.values["CMW.Refuse"] = refused; });
        QVERIFY(!DownloadText().startsWith("Download color matrix parameter succeed!"));
        QVERIFY(record.open(QIODevice::ReadOnly));
        QCOMPARE(record.readAll(), good);
        record.close();
        // What the probe holds: untouched before the first write, else the
        // registers up to the refused one.
        const ProbeChannel ch = Channel(1);
        if (QByteArray(refused) == "0") {
            QCOMPARE(MatrixOf(1), goodMatrix);
            QVERIFY(!QFile::exists(RecoveryPath()));
        } else {
            QVERIFY(QFile::exists(RecoveryPath()));
        }
        QCOMPARE(ch.name, QByteArray(refused) == "12" ? QStringLiteral("Bad") : QStringLiteral("Good"));
    }
}

void tst_UserCalPage::recoveryFileUnusable_data()
{
    QTest::addColumn<QString>("fault");
    QTest::newRow("recovery file unreadable") << "unreadable";
    QTest::newRow("recovery file cannot be written") << "unwritable";
}

// Without a sound recovery file the page writes nothing: it could not put the
// channel right should the download stop half-way.
void tst_UserCalPage::recoveryFileUnusable()
{
    QFETCH(QString, fault);
    Calibrate(4);
    const QString datas = TestEnv::Current()->AppDir() + "/Datas";
    if (fault == "unreadable") {
        QVERIFY(QDir().mkpath(datas));
        TestEnv::Current()->WriteFile("Datas/" + QFileInfo(RecoveryPath()).fileName(),
            "[MemoryChannel]\nDeviceId=SIM0001\nChannel=MCH01\n");
    } else {
        QDir(datas).removeRecursively();
        TestEnv::Current()->WriteFile("Datas", "a file where the folder should be");
    }
    const ProbeChannel before = Channel(1);
    probe->Sim().ClearReceived();
    const QString text = DownloadText();
    QVERIFY2(text.startsWith(fault == "unreadable" ? "The recovery file" : "Write recovery file"),
        qPrintable(text));
    QVERIFY(CmwRegisters(Commands()).isEmpty());
    QCOMPARE(MatrixOf(1), QList<double>(before.matrix, before.matrix + 9));
    QCOMPARE(Channel(1).name, before.name);
    QVERIFY(Measured(1)[1] > 0);
}

void tst_UserCalPage::recordNameAndFailedRecord()
{
    probe->Sim().Edit([](ProbeModel& m) { m.deviceTag = "../VTR 2:7"; });
    Calibrate(4);
    Download("Download color matrix parameter succeed!");
    const QString name = QDate::currentDate().toString("yyyy-MM-dd") + "_..VTR27_MCH01.ini";
    QVERIFY2(QFile::exists(TestEnv::Current()->AppDir() + "/Datas/" + name),
        qPrintable(QDir(TestEnv::Current()->AppDir() + "/Datas").entryList().join(',')));

    // A record that cannot be written is reported with the success.
    QVERIFY(QFile::remove(TestEnv::Current()->AppDir() + "/Datas/" + name));
    QVERIFY(QDir().mkpath(TestEnv::Current()->AppDir() + "/Datas/" + name + "/in the way"));
    Calibrate(4);
    Download("Download color matrix parameter succeed!\nWrite download record");
    QVERIFY(Log().contains("Write download record"));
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

void tst_UserCalPage::measurementAveragesGoodReadings()
{
    ui().le_mestimes->setText("4");
    probe->Sim().Edit([](ProbeModel& m) {
        // A plain sensor and channel, so the readings are the colours shown.
        const double id[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
        std::copy(id, id + 9, m.sensorMatrix);
        std::copy(id, id + 9, m.channels[1].matrix);
        const int first = m.measureCount;
        m.beforeMeasure = [first](ProbeModel& pm) {
            // Lv 100, 102, then the third reading fails below.
            pm.SetxyLv(0.3127, 0.329, 100 + 2 * (pm.measureCount - first - 1));
        };
    });
    probe->Sim().ClearReceived();
    // Fail the third MES once it is asked.
    QTimer watch;
    connect(&watch, &QTimer::timeout, this, [this] {
        int mes = 0;
        for (const QByteArray& c : Commands())
            mes += c == "MES";
        if (mes >= 2)
            probe->Sim().SetErrorFor("MES", "ER10");
    });
    watch.start(5);
    ModalAnswerer::AcceptNext();
    MesButton(1)->click();
    watch.stop();
    QCOMPARE(Edit("le_MFlicker", 'Z', 1)->text(), QStringLiteral("101"));
    QCOMPARE(Edit("le_MFlicker", 'X', 1)->text(), QStringLiteral("0.3127"));
    QVERIFY(Log().contains("Measurement is failed!"));
    // The page says how many readings the values stand on.
    QCOMPARE(ModalAnswerer::AnsweredCount(), 1);
    QCOMPARE(ModalAnswerer::LastTexts().join('\n'),
        QStringLiteral("Measurement is failed!\n2 of 4 readings were used."));
}

void tst_UserCalPage::controlsDisabledWhileBusy()
{
    probe->Sim().SetDelayMs(150);
    Calibrate(4);
    QStringList seen;
    auto watch = [&](const QString& what) {
        QTimer::singleShot(200, this, [&, what] {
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
    QTimer::singleShot(100, this, [this] { page->on_pbDownload_clicked(); });
    MesButton(1)->click();
    QVERIFY(CmwRegisters(Commands()).isEmpty());
}

void tst_UserCalPage::referenceFileRoundTrip()
{
    ui().cb_datagroupcount->setCurrentText("5");
    Calibrate(5);
    const QString path = TestEnv::Current()->Path("refs/panel.userRef");
    QDir().mkpath(TestEnv::Current()->Path("refs"));
    QStringList texts;
    for (int g = 1; g <= 5; ++g)
        for (char r : {'X', 'Y', 'Z'})
            texts << Edit("le_Flicker", r, g)->text() << Edit("le_MFlicker", r, g)->text();
    {
        FileDialogAnswer answer(path);
        ModalAnswerer::AcceptNext();
        ui().pbExportRef->click();
        QCOMPARE(answer.Captions(), QStringList{"Save File"});
        QCOMPARE(answer.Filters(), QStringList{"file (*.userRef)"});
        QCOMPARE(ModalAnswerer::LastTexts().value(0), QStringLiteral("Export data file succeed!"));
    }
    QSettings stored(TestEnv::Current()->Path("sysconfig/setting.ini"), QSettings::IniFormat);
    QCOMPARE(stored.value("FilePath/ExportPath").toString(), TestEnv::Current()->Path("refs"));

    for (int g = 1; g <= 5; ++g)
        for (char r : {'X', 'Y', 'Z'}) {
            Edit("le_Flicker", r, g)->setText("0.0");
            Edit("le_MFlicker", r, g)->setText("0.0");
        }
    {
        FileDialogAnswer answer(path);
        ModalAnswerer::Clear();
        ModalAnswerer::AcceptNext();
        ui().pbImportRef->click();
        QCOMPARE(answer.Captions(), QStringList{"open file dialog"});
        QCOMPARE(ModalAnswerer::LastTexts().value(0), QStringLiteral("Import data file succeed!"));
    }
    QStringList back;
    for (int g = 1; g <= 5; ++g)
        for (char r : {'X', 'Y', 'Z'})
            back << Edit("le_Flicker", r, g)->text() << Edit("le_MFlicker", r, g)->text();
    QCOMPARE(back, texts);

    // A bad value: the red line names it, the box says the import failed.
    TestEnv::Current()->WriteFile("refs/bad.userRef", "[MatrixRefData]\nX1=1\n");
    FileDialogAnswer answer(TestEnv::Current()->Path("refs/bad.userRef"));
    ModalAnswerer::Clear();
    ModalAnswerer::AcceptNext();
    ui().pbImportRef->click();
    QCOMPARE(ModalAnswerer::LastTexts().value(0), QStringLiteral("Import data file failed!"));
    QVERIFY(Log().contains("data 1 error, should be in (0, 1)!"));
    // Cancelled dialogs do nothing.
    ui().pbImportRef->click();
    ui().pbExportRef->click();
}

void tst_UserCalPage::exportFailureReported()
{
    TestEnv::Current()->WriteFile("blocker", "x");
    FileDialogAnswer answer(TestEnv::Current()->Path("blocker/sub/a.userRef"));
    ModalAnswerer::AcceptNext();
    ui().pbExportRef->click();
    QCOMPARE(ModalAnswerer::LastTexts().value(0), QStringLiteral("Export data file failed!"));
    QVERIFY(
        Log().contains("Export data file " + TestEnv::Current()->Path("blocker/sub/a.userRef") + " failed!"));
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

    // Measured values and Cancel twice: back on channel 7, values kept.
    Measure(1, kColours[0]);
    ModalAnswerer::RejectNext(2);
    ui().cb_memorychannnel->setCurrentText("MCH09");
    QCOMPARE(ModalAnswerer::AnsweredCount(), 2);
    QCOMPARE(ui().cb_memorychannnel->currentText(), QStringLiteral("MCH07"));
    QVERIFY(Measured(1)[1] > 0);
    {
        auto lock = probe->Sim().Lock();
        QCOMPARE(probe->Model().memoryChannel, 7);
    }

    // A refused channel command: message, combo back.
    // Setting the combo back asks the probe for the old channel again, which
    // fails the same way.
    ModalAnswerer::Clear();
    ModalAnswerer::AcceptNext(3);
    probe->Sim().SetErrorFor("MCH", "ER10");
    ui().cb_memorychannnel->setCurrentText("MCH09");
    QCOMPARE(ModalAnswerer::AnsweredCount(), 3);
    QCOMPARE(ModalAnswerer::LastTexts().value(0), QStringLiteral("Set memory channel failed!"));
    QCOMPARE(ui().cb_memorychannnel->currentText(), QStringLiteral("MCH07"));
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
    QXUserCalibration::channelTableDialog = [&tables](QWidget* parent) { tables << parent; };
    QXUserCalibration::helpDialog = [&pictures](QWidget*, const QString& path) { pictures << path; };
    ui().pb_ShowCHInfo->click();
    ui().pbHelp->click();
    QCOMPARE(tables, (QList<QWidget*>{hub.get()}));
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

void tst_UserCalPage::silentProbe()
{
    Calibrate(4);
    const QList<double> before = Measured(1);
    probe->Sim().SetMute(true);
    probe->Sim().ClearReceived();
    // A measurement: its reading times out; the group keeps its values.
    ModalAnswerer::AcceptNext();
    QElapsedTimer clock;
    clock.start();
    MesButton(1)->click();
    QVERIFY(clock.elapsed() < 12000);
    QVERIFY(ModalAnswerer::LastTexts().join('\n').startsWith("Measurement is failed!"));
    QCOMPARE(Measured(1), before);
    QVERIFY(Log().contains("Command execution error time out!"));
    // A download: the generation's channel read fails, nothing is written.
    ModalAnswerer::Clear();
    Download("Read memory channel failed, no calibration matrix was generated!");
    QVERIFY(CmwRegisters(Commands()).isEmpty());
    QVERIFY(ui().pbDownload->isEnabled() && MesButton(1)->isEnabled());
    QCOMPARE(Measured(1), before);
}

void tst_UserCalPage::slowProbe()
{
    // Every reply 400 ms late, within the time-outs: the download completes
    // and the event loop keeps running meanwhile.
    probe->Sim().SetDelayMs(400);
    Calibrate(4);
    int ticks = 0;
    QTimer ticker;
    connect(&ticker, &QTimer::timeout, this, [&ticks] { ++ticks; });
    ticker.start(TintaroTest::Scaled(100));
    Download("Download color matrix parameter succeed!");
    QVERIFY2(ticks > 20, qPrintable(QString::number(ticks)));
    QCOMPARE(Channel(1).name, ui().le_memorychannelname->text());
}

void tst_UserCalPage::unplugMidMeasurement()
{
    ui().le_mestimes->setText("6");
    Show(kColours[3]);
    probe->Sim().ClearReceived();
    QTimer watch;
    connect(&watch, &QTimer::timeout, this, [this, &watch] {
        if (Commands().count("MES") >= 2) {
            watch.stop();
            probe->Sim().Unplug();
        }
    });
    watch.start(5);
    ModalAnswerer::AcceptNext();
    MesButton(4)->click();
    // The readings before the unplug count; the failure is logged and the
    // page says how many readings were used.
    QVERIFY(Measured(4)[2] > 90);
    QVERIFY(Log().contains("Measurement is failed!"));
    QVERIFY2(ModalAnswerer::LastTexts().join(' ').contains(" of 6 readings were used."),
        qPrintable(ModalAnswerer::LastTexts().join(' ')));
    QVERIFY(MesButton(4)->isEnabled());
    // The page sees the port closed and takes it up again after a replug.
    SerialPortHolder::GetInstance()->GetInstrumentPort()->close();
    page->UpdateWidget();
    QVERIFY(!page->PortInitialised());
    probe->Sim().Replug();
    QVERIFY(probe->OpenSharedPort());
    page->UpdateWidget();
    QVERIFY(WaitFor([this] { return page->LastReadComplete() && !page->Busy().IsBusy(); }, 8000));
}

void tst_UserCalPage::windowClosedMidWait()
{
    probe->Sim().SetDelayMs(300);
    ui().le_mestimes->setText("5");
    Measure(2, kColours[1]);
    Show(kColours[2]);
    QTimer::singleShot(500, this, [this] {
        page->close();
        page->deleteLater();
    });
    MesButton(2)->click();
    // The click returned: the page went only after its exchange had ended.
    QVERIFY(WaitFor([this] { return page.isNull(); }, 3000));
    QVERIFY(Commands().count("MES") < 10);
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

TINTARO_TEST_MAIN(tst_UserCalPage)
#include "tst_UserCalPage.moc"
