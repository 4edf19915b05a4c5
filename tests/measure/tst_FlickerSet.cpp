// The main measurement page against the simulated probe, driven through its
// buttons: measuring in every display mode, the mode-switch rules, failures,
// zero calibration and the memory channel.

#include "TintaroTest.h"

#include "DailyLogFile.h"
#include "DailyLogTail.h"
#include "Lumbrix.h"
#include "SerialPortHolder.h"
#include "SimProbe.h"
#include "link/CalcCctDuv.h"
#include "link/ProbeState.h"
#include "qxCfgData.h"
#include "qxFlickerSet.h"
#include "qxMessageDlg.h"
#include "ui_qxFlickerSet.h"
#include "widgets/qxHorseShoe.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QSerialPort>
#include <QTableWidget>
#include <QTranslator>

#include <memory>

namespace
{
QString F(double v, int decimals)
{
    return QString::number(v, 'f', decimals);
}

QStringList RowTexts(QTableWidget* table, int row, int columns)
{
    QStringList texts;
    for (int c = 0; c < columns; ++c)
        texts << (table->item(row, c) ? table->item(row, c)->text() : QString("<none>"));
    return texts;
}

QString HeaderText(QTableWidget* table, int row)
{
    QTableWidgetItem* item = table->verticalHeaderItem(row);
    return item ? item->text() : QString();
}
} // namespace

class tst_FlickerSet : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<SimProbe> probe;
    std::unique_ptr<qxPublicConfig> hub;
    std::unique_ptr<qxFlickerSet> page;
    DailyLogTail logTail;

    Ui::qxFlickerSetClass& ui() { return page->Form(); }

    void StartPage()
    {
        hub.reset(new qxPublicConfig(nullptr));
        page.reset(new qxFlickerSet(hub.get()));
        page->UpdateWidget(); // the refresh tick that sees the open port
        QVERIFY(WaitFor([this] { return page->TakenUp() && ui().pbMeasure->isEnabled(); }, 5000));
    }

    QStringList Commands()
    {
        QStringList lines;
        for (const QByteArray& line : probe->Sim().ReceivedCommands())
            lines << QString::fromLatin1(line);
        return lines;
    }

    QString Log() { return logTail.Text(); }

    void SetXYZ(double X, double Y, double Z)
    {
        auto lock = probe->Sim().Lock();
        probe->Model().SetXYZ(X, Y, Z);
    }

    void SetxyLv(double x, double y, double Lv)
    {
        auto lock = probe->Sim().Lock();
        probe->Model().SetxyLv(x, y, Lv);
    }

    void SetValue(const QByteArray& key, const QByteArray& value)
    {
        auto lock = probe->Sim().Lock();
        probe->Model().values[key] = value;
    }

    // Clicks Measure and waits for the request to end (reply or time-out).
    void MeasureOnce(int waitMs = 5000)
    {
        ui().pbMeasure->click();
        QVERIFY(WaitFor([this] { return !page->PortBusy(); }, waitMs));
    }

    QAbstractButton* ModeButton(int id)
    {
        switch (id) {
        case qxFlickerSet::ModeXYZ:
            return ui().rb_ColorXYZ;
        case qxFlickerSet::ModeFMA:
            return ui().rb_FMA;
        case qxFlickerSet::ModeJEITA:
            return ui().rb_MeasureJEITA;
        case qxFlickerSet::ModeTcp:
            return ui().rb_Tcpduv;
        case qxFlickerSet::ModeWave:
            return ui().rb_DominantWave;
        default:
            return ui().rb_Color;
        }
    }

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void colourModes_data();
    void colourModes();
    void fmaAndJeita();
    void failedReplies_data();
    void failedReplies();
    void measurementTimeout();
    void modeButtonWithPortClosed();
    void ownModeSwitchResendsOnce();
    void modeSetElsewhere_data();
    void modeSetElsewhere();
    void keptResultsUndoTheSwitch();
    void zeroCalibration_data();
    void zeroCalibration();
    void zeroCalibrationTimeout();
    void channelReadAndChange();
    void channelReadStopsAtTheFirstTimeOut_data();
    void channelReadStopsAtTheFirstTimeOut();
    void channelReadOfAGarbledNumber_data();
    void channelReadOfAGarbledNumber();
    void channelChangeRefused();
    void channelBoxShowsWhatOthersLearn_data();
    void channelBoxShowsWhatOthersLearn();
    void resetRetriedWhilePortBusy();
    void closeAndReopenKeepsResults();
    void languageChangeKeepsFlickerHeaders();
    void activationFollowsThePort();
    void colourRowFormatting();
    void colourTableGrows();
    void flickerRowFormatting();
    void outstandingRequestKeepsOldMode();
    void secondClickSendsNothing();
    void doublePortModeRefusesMeasure();
    void channelNoticeDuringMeasurement();
    void screenshot();
};

void tst_FlickerSet::initTestCase()
{
    QVERIFY(DailyLogFile::GetInstance()->Open());
}

void tst_FlickerSet::init()
{
    ModalAnswerer::Clear();
    TestEnv::Current()->WriteFile(
        "sysconfig/setting.ini", "[WhitePoint_DominantWave]\nWhite_x=0.3127\nWhite_y=0.329\n");
    setWhiteCoordinate(0.3333, 0.3333);
    probe.reset(new SimProbe);
    probe->SteadyReadings();
    QVERIFY(probe->IsStarted());
    QVERIFY(probe->OpenSharedPort());
    logTail.Mark();
    StartPage();
    probe->Sim().ClearReceived();
}

void tst_FlickerSet::cleanup()
{
    page.reset();
    hub.reset();
    probe.reset();
    QCOMPARE(ModalAnswerer::UnexpectedCount(), 0);
}

void tst_FlickerSet::colourModes_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QByteArray>("tcpFields");
    QTest::addColumn<QList<double>>("colour"); // X, Y, Z or x, y, Lv (xyLv modes)
    QTest::addColumn<QStringList>("record"); // X, Y, Z, x, y as shown
    QTest::addColumn<QStringList>("labels");

    const QList<double> xyz = {95.04, 100, 108.9};
    const QStringList xyzRecord = {"95.04", "100", "108.9", "0.312693", "0.329012"};
    QTest::newRow("xyLv") << int(qxFlickerSet::ModeXyLv) << "0" << QByteArray()
                          << QList<double>{0.3127, 0.329, 100}
                          << QStringList{"95.0456", "100", "108.906", "0.3127", "0.3290"}
                          << QStringList{"x:", "y:", "Lv:"};
    QTest::newRow("XYZ") << int(qxFlickerSet::ModeXYZ) << "7" << QByteArray() << xyz << xyzRecord
                         << QStringList{"X:", "Y:", "Z:"};
    QTest::newRow("Tcp,duv ten fields") << int(qxFlickerSet::ModeTcp) << "1" << QByteArray("10") << xyz
                                        << xyzRecord << QStringList{"Lv:", "Tcp:", "duv:"};
    QTest::newRow("Tcp,duv five fields") << int(qxFlickerSet::ModeTcp) << "1" << QByteArray("5") << xyz
                                         << xyzRecord << QStringList{"Lv:", "Tcp:", "duv:"};
    QTest::newRow("dominant wave") << int(qxFlickerSet::ModeWave) << "0" << QByteArray()
                                   << QList<double>{0.64, 0.33, 50}
                                   << QStringList{"96.9697", "50", "4.54545", "0.6400", "0.3300"}
                                   << QStringList{"Lv:", "λd:", "Pe:"};
}

// One measurement gives one row whose numbers follow the probe's colour.
void tst_FlickerSet::colourModes()
{
    QFETCH(int, mode);
    QFETCH(QString, code);
    QFETCH(QByteArray, tcpFields);
    QFETCH(QList<double>, colour);
    QFETCH(QStringList, record);
    QFETCH(QStringList, labels);

    SetValue("MES1.TcpFields", tcpFields);
    if (mode == qxFlickerSet::ModeXyLv || mode == qxFlickerSet::ModeWave)
        SetxyLv(colour[0], colour[1], colour[2]);
    else
        SetXYZ(colour[0], colour[1], colour[2]);

    if (mode != qxFlickerSet::ModeXyLv) {
        ModeButton(mode)->click();
        QCOMPARE(page->measureMode, code);
        QCOMPARE(Commands().value(0), "MDS," + code);
    }
    QCOMPARE((QStringList{ui().lb_X->text(), ui().lb_Y->text(), ui().lb_LV->text()}), labels);

    // The probe took the mode: the measurement does not send it again.
    probe->Sim().ClearReceived();
    MeasureOnce();
    QCOMPARE(Commands(), QStringList{"MES,1"});
    QCOMPARE(page->BrightRowCount(), 1);

    // Expected derived values straight from the colour routines.
    const double X = record[0].toDouble(), Y = record[1].toDouble(), Z = record[2].toDouble();
    const CctResult cct = CalcCctDuv(X, Y, Z);
    // Only the dominant-wave mode hands the configured white point over.
    if (mode == qxFlickerSet::ModeWave)
        setWhiteCoordinate(0.3127, 0.329);
    else
        setWhiteCoordinate(0.3333, 0.3333);
    double wave = 0, purity = 0;
    calcWaveLength(record[3].toDouble(), record[4].toDouble(), &wave, &purity);
    const QString tcp = F(double(cct.CCT), 0), duv = F(double(cct.Duv), 4);
    const QString waveText = F(wave, 2), pe = F(purity * 100, 2);

    QTableWidget* table = ui().twMeasureBright;
    const QStringList row = RowTexts(table, 0, 19);
    QCOMPARE(row.mid(0, 6).join('|'), (record + QStringList{record[1]}).join('|'));
    const QStringList derived = {F(double(cct.uPrime), 4), F(double(cct.vPrime), 4), tcp, duv, waveText, pe};
    QCOMPARE(row.mid(6, 6).join('|'), derived.join('|'));
    bool elapsedIsNumber = false;
    row[12].toInt(&elapsedIsNumber);
    QVERIFY(elapsedIsNumber);
    QCOMPARE(row[12], page->ElapsedText());
    QVERIFY(QRegularExpression("^\\d{4}/\\d\\d/\\d\\d$").match(row[17]).hasMatch());
    QVERIFY(QRegularExpression("^ \\d\\d:\\d\\d:\\d\\d$").match(row[18]).hasMatch());
    QCOMPARE(HeaderText(table, 0), QString("1"));
    QVERIFY(waveText != QLatin1String("476.99"));

    QStringList boxes = {ui().le_FlickerX->text(), ui().le_FlickerY->text(), ui().le_FlickerZ->text()};
    if (mode == qxFlickerSet::ModeXyLv)
        QCOMPARE(boxes, (QStringList{record[3], record[4], record[1]}));
    else if (mode == qxFlickerSet::ModeXYZ)
        QCOMPARE(boxes, record.mid(0, 3));
    else if (mode == qxFlickerSet::ModeTcp)
        QCOMPARE(boxes, (QStringList{record[1], tcp, duv}));
    else
        QCOMPARE(boxes, (QStringList{record[1], waveText, pe + "%"}));

    // The diagram got the point.
    const QPointF expected = qxHorseShoe::MapToWidget(
        record[3].toDouble(), record[4].toDouble(), qxHorseShoe::PlotRect(246, 246));
    page->HorseShoe()->grab();
    QCOMPARE(page->HorseShoe()->PointHistory().value(0), expected);
    QVERIFY(!Log().contains("failed") && !Log().contains("error"));
}

void tst_FlickerSet::fmaAndJeita()
{
    SetValue("FMA", "3.21");
    ui().rb_FMA->click();
    QCOMPARE(Commands().value(0), QString("MDS,6"));
    QVERIFY(ui().twMeasureBright->isHidden() && !ui().twMeasureFlicker->isHidden());
    QCOMPARE(ui().twMeasureFlicker->columnCount(), 4);
    probe->Sim().ClearReceived();
    MeasureOnce();
    QCOMPARE(Commands(), QStringList{"MES"});
    QCOMPARE(RowTexts(ui().twMeasureFlicker, 0, 2), (QStringList{"3.21", ""}));
    QCOMPARE(ui().le_FlickerValue->text(), QString("3.21"));

    ModalAnswerer::AcceptNext(); // clear the FMA row
    ui().rb_MeasureJEITA->click();
    QCOMPARE(ui().twMeasureFlicker->columnCount(), 64);
    QCOMPARE(ui().twMeasureFlicker->horizontalHeaderItem(1)->text(), QString("6Hz"));
    QCOMPARE(ui().twMeasureFlicker->horizontalHeaderItem(60)->text(), QString("65Hz"));
    QCOMPARE(page->FlickRowCount(), 0);
    probe->Sim().ClearReceived();
    MeasureOnce();
    QCOMPARE(Commands(), QStringList{"JAD"});
    QStringList row = RowTexts(ui().twMeasureFlicker, 0, 64);
    QCOMPARE(row[0], QString("-20")); // the highest level
    QCOMPARE(row[1], QString("-20.0")); // 6 Hz
    QCOMPARE(row[60], QString("-49.5"));
    QCOMPARE(row[61], QString());

    SetValue("JAD.Code", "OK04");
    MeasureOnce();
    row = RowTexts(ui().twMeasureFlicker, 1, 64);
    QCOMPARE(row[0], QString("-20"));
    QCOMPARE(row[61], QString("Outside of measurement range!"));
    QCOMPARE(page->FlickRowCount(), 2);
}

void tst_FlickerSet::failedReplies_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QByteArray>("mnemonic");
    QTest::addColumn<QByteArray>("reply"); // an error code, or the whole reply when it starts with "OK"
    QTest::addColumn<QString>("logLine");
    QTest::addColumn<QStringList>("row"); // header and first cells of the new row; empty: no row

    QTest::newRow("xyLv error") << int(qxFlickerSet::ModeXyLv) << QByteArray("MES") << QByteArray("ER20")
                                << "Mes failed!" << QStringList();
    QTest::newRow("XYZ error") << int(qxFlickerSet::ModeXYZ) << QByteArray("MES") << QByteArray("ER20")
                               << "Mes failed!" << QStringList();
    QTest::newRow("xyLv short reply")
        << int(qxFlickerSet::ModeXyLv) << QByteArray("MES") << QByteArray("OK00,P1,0,0.3,0.3,1")
        << "Format error!" << QStringList();
    QTest::newRow("Tcp,duv error row")
        << int(qxFlickerSet::ModeTcp) << QByteArray("MES") << QByteArray("ER20") << QString()
        << QStringList{"ER20", "--", "--", "--", "--", "--"};
    QTest::newRow("FMA error row") << int(qxFlickerSet::ModeFMA) << QByteArray("MES") << QByteArray("ER20")
                                   << "Mes failed!" << QStringList{"1", "-", "20"};
    QTest::newRow("JEITA error row") << int(qxFlickerSet::ModeJEITA) << QByteArray("JAD")
                                     << QByteArray("ER31") << "Mes JTA flicker failed!"
                                     << QStringList{"1", "-", "-"};
    QTest::newRow("JEITA three parts")
        << int(qxFlickerSet::ModeJEITA) << QByteArray("JAD") << QByteArray("OK00,JA:1;2,3")
        << "Mes JTA flicker failed!" << QStringList();
}

void tst_FlickerSet::failedReplies()
{
    QFETCH(int, mode);
    QFETCH(QByteArray, mnemonic);
    QFETCH(QByteArray, reply);
    QFETCH(QString, logLine);
    QFETCH(QStringList, row);

    if (mode != qxFlickerSet::ModeXyLv)
        ModeButton(mode)->click();
    if (reply.startsWith("OK")) {
        auto lock = probe->Sim().Lock();
        probe->Model().fixedReplies[mnemonic == "MES" ? QByteArray("MES,1") : mnemonic] = reply;
    } else {
        probe->Sim().SetErrorFor(mnemonic, reply);
    }
    MeasureOnce();

    const QString log = Log();
    if (logLine.isEmpty())
        QVERIFY2(!log.contains("failed"), qPrintable(log));
    else
        QVERIFY2(log.contains("] " + logLine), qPrintable(log));

    const bool flicker = mode == qxFlickerSet::ModeFMA || mode == qxFlickerSet::ModeJEITA;
    QTableWidget* table = flicker ? ui().twMeasureFlicker : ui().twMeasureBright;
    const int rows = flicker ? page->FlickRowCount() : page->BrightRowCount();
    if (row.isEmpty()) {
        QCOMPARE(rows, 0);
        QCOMPARE(table->item(0, 0), nullptr);
        QCOMPARE(page->HorseShoe()->PointHistory().size(), 0);
        return;
    }
    QCOMPARE(rows, 1);
    QCOMPARE(HeaderText(table, 0), row[0]);
    QCOMPARE(RowTexts(table, 0, row.size() - 1), row.mid(1));
    if (mode == qxFlickerSet::ModeTcp) {
        QStringList dashes;
        for (int c = 0; c < 12; ++c)
            dashes << "--";
        QCOMPARE(RowTexts(table, 0, 12), dashes);
        QCOMPARE(ui().le_FlickerX->text(), QString("--"));
    }
}

void tst_FlickerSet::measurementTimeout()
{
    probe->Sim().SetMute(true);
    MeasureOnce(15000);
    const QString log = Log();
    QVERIFY(log.contains("] Command execution error time out!"));
    QVERIFY(log.contains("] Measurement time out!"));
    QCOMPARE(page->BrightRowCount(), 0);
    QVERIFY(ui().pbMeasure->isEnabled() && ui().rb_Single->isEnabled());
}

// With the port closed the page stays in its mode: the button clicked does
// not stay checked over the old mode's table.
void tst_FlickerSet::modeButtonWithPortClosed()
{
    ui().le_InterValMin->setText("5");
    ui().le_Delay->setText("7");
    SerialPortHolder::GetInstance()->GetInstrumentPort()->close();
    ui().rb_ColorXYZ->click();

    QVERIFY(Log().contains("] Serial port is not opened!"));
    QCOMPARE(page->FailureText(), QString("Serial port is not opened!"));
    QCOMPARE(page->measureMode, QString("0"));
    QVERIFY(ui().rb_Color->isChecked());
    QVERIFY(!ui().rb_ColorXYZ->isChecked());
    QCOMPARE(ui().lb_X->text(), QString("x:"));
    QCOMPARE(ui().le_InterValMin->text(), QString("0"));
    QCOMPARE(ui().le_Delay->text(), QString("0"));
    QVERIFY(Commands().isEmpty());
}

// A mode the probe took is not sent again before a measurement; a switch
// back and forth sends each mode once.
void tst_FlickerSet::ownModeSwitchResendsOnce()
{
    ui().rb_ColorXYZ->click();
    ui().rb_Color->click();
    QCOMPARE(page->measureMode, QString("0"));
    QVERIFY(!page->ModeOwed());
    QCOMPARE(Commands(), (QStringList{"MDS,7", "MDS,0"}));
    probe->Sim().ClearReceived();

    MeasureOnce();
    QCOMPARE(Commands(), QStringList{"MES,1"});

    // xyLv and the dominant wave share code 0, but the white point is
    // pushed each time the dominant wave is chosen.
    ModalAnswerer::AcceptNext();
    ui().rb_DominantWave->click();
    QVERIFY(!page->ModeOwed());
    double whiteX = 0, whiteY = 0;
    getWhiteCoordinate(&whiteX, &whiteY);
    QCOMPARE(whiteX, 0.3127);
    QCOMPARE(whiteY, 0.329);
}

void tst_FlickerSet::modeSetElsewhere_data()
{
    QTest::addColumn<bool>("resendFails");
    QTest::newRow("re-send accepted") << false;
    QTest::newRow("re-send refused") << true;
}

// Another dialog put the probe into XYZ: the next measurement sets the
// page's mode first. Refused, the probe stays in XYZ, and nothing is
// measured: its X, Y, Z would be stored as x, y, Lv.
void tst_FlickerSet::modeSetElsewhere()
{
    QFETCH(bool, resendFails);

    qxPublicConfig other(nullptr);
    connect(&other, &qxPublicConfig::Signal_SendChangeMDS, hub.get(), &qxPublicConfig::Slot_ChangeMDS);
    QVERIFY(other.ExecMDS("7"));
    QVERIFY(page->ModeOwed());
    if (resendFails)
        probe->Sim().SetErrorFor("MDS", "ER10");
    probe->Sim().ClearReceived();

    MeasureOnce();
    QCOMPARE(Commands(), resendFails ? QStringList{"MDS,0"} : (QStringList{"MDS,0", "MES,1"}));
    QCOMPARE(Log().contains("] Set display mode failed!"), resendFails);
    QCOMPARE(page->BrightRowCount(), resendFails ? 0 : 1);
    QCOMPARE(page->ModeOwed(), resendFails);
    QCOMPARE(page->FailureText().startsWith("Set display mode failed"), resendFails);
}

void tst_FlickerSet::keptResultsUndoTheSwitch()
{
    MeasureOnce();
    QCOMPARE(page->BrightRowCount(), 1);
    probe->Sim().ClearReceived();

    ModalAnswerer::RejectNext();
    QSignalSpy colourClicks(ui().rb_Color, &QAbstractButton::clicked);
    ui().rb_ColorXYZ->click();
    QCOMPARE(ModalAnswerer::LastTexts().join(' ').contains("Clear Data, Confirm?"), true);
    QVERIFY(ui().rb_Color->isChecked());
    QCOMPARE(colourClicks.count(), 0);
    QVERIFY(Commands().isEmpty());
    QCOMPARE(page->BrightRowCount(), 1);
    QCOMPARE(page->measureMode, QString("0"));

    ModalAnswerer::AcceptNext();
    ui().rb_ColorXYZ->click();
    QCOMPARE(Commands(), QStringList{"MDS,7"});
    QCOMPARE(page->BrightRowCount(), 0);
    QCOMPARE(ui().twMeasureBright->item(0, 0), nullptr);
    QCOMPARE(ui().le_FlickerX->text(), QString("0.0000"));
}

void tst_FlickerSet::zeroCalibration_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QString>("result");
    QTest::newRow("OK00") << QByteArray("OK00") << "Zero calibration succeed!";
    QTest::newRow("OK21") << QByteArray("OK21") << "Zero calibration succeed!";
    QTest::newRow("OK01") << QByteArray("OK01") << "Zero calibration failed!";
    QTest::newRow("ER") << QByteArray("ER21") << "Zero calibration failed!";
}

void tst_FlickerSet::zeroCalibration()
{
    QFETCH(QByteArray, reply);
    QFETCH(QString, result);
    {
        auto lock = probe->Sim().Lock();
        probe->Model().zeroCalReply = reply;
    }

    probe->Sim().SetDelayMs(2000); // a fifth of the time-out: the progress box is seen first
    QStringList firstTexts;
    QString shownResult;
    ModalAnswerer::Run([&](QWidget* box) {
        firstTexts = ModalAnswerer::VisibleTexts(box);
        WaitFor(
            [&] {
                return ModalAnswerer::VisibleTexts(box).join(' ').contains("Zero calibration s")
                    || ModalAnswerer::VisibleTexts(box).join(' ').contains("failed");
            },
            15000);
        shownResult = ModalAnswerer::VisibleTexts(box).join(' ');
        ModalAnswerer::ClickButton(box, "pbOK");
    });
    ui().pb0Cal->click();

    QCOMPARE(Commands(), QStringList{"ZRC"});
    QVERIFY2(
        firstTexts.join(' ').contains("Zero calibration in progress..."), qPrintable(firstTexts.join('|')));
    QVERIFY2(shownResult.contains(result), qPrintable(shownResult));
    QVERIFY(!page->messageDlg->isVisible());
}

void tst_FlickerSet::zeroCalibrationTimeout()
{
    probe->Sim().SetMute(true);
    QString shownResult;
    ModalAnswerer::Run([&](QWidget* box) {
        WaitFor([&] { return ModalAnswerer::VisibleTexts(box).join(' ').contains("failed"); }, 15000);
        shownResult = ModalAnswerer::VisibleTexts(box).join(' ');
        ModalAnswerer::ClickButton(box, "pbOK");
    });
    ui().pb0Cal->click();
    QVERIFY(shownResult.contains("Zero calibration failed!"));
    QVERIFY(Log().contains("] Command execution error time out!"));

    // With the port closed nothing is sent.
    probe->Sim().SetMute(false);
    probe->Sim().ClearReceived();
    SerialPortHolder::GetInstance()->GetInstrumentPort()->close();
    ui().pb0Cal->click();
    QVERIFY(Log().contains("] Serial port is not opened!"));
    QVERIFY(Commands().isEmpty());
}

void tst_FlickerSet::channelReadAndChange()
{
    {
        auto lock = probe->Sim().Lock();
        probe->Model().memoryChannel = 7;
        probe->Model().channels[7].name = "Panel A";
        probe->Model().channels[12].name = "Panel B";
    }
    ui().pbreadmemorych->click();
    QCOMPARE(ui().cb_memorychannnel->currentText(), QString("MCH07"));
    QCOMPARE(ui().le_rprTag->text(), QString("SIM0001"));
    QCOMPARE(ui().le_devicemodel->text(), QString("VTR2-K40"));
    QVERIFY(!Commands().join(' ').contains("MCH"));
    QVERIFY(ui().le_memoryname->text().contains("Panel A"));

    probe->Sim().ClearReceived();
    ui().cb_memorychannnel->setCurrentIndex(12);
    // The page's own notice reads the block, then the handler reads the name.
    QCOMPARE(Commands(), (QStringList{"MCH,12", "STR,3", "CMR,11", "RPR", "TYP", "CMR,11"}));
    QCOMPARE(probe->Model().memoryChannel, 12);
    QVERIFY(ui().le_memoryname->text().contains("Panel B"));
    QCOMPARE(ui().cb_memorychannnel->currentText(), QString("MCH12"));
}

// The page's read of channel, name, tag and model asks a silent probe once:
// every further read would hold the port (and the page) for seconds more.
// A refusal by the probe is an answer, and the reads go on.
void tst_FlickerSet::channelReadStopsAtTheFirstTimeOut_data()
{
    QTest::addColumn<bool>("silent");
    QTest::addColumn<QStringList>("sent");
    QTest::newRow("silent probe") << true << QStringList{"STR,3"};
    QTest::newRow("channel read refused") << false << QStringList{"STR,3", "CMR,11", "RPR", "TYP"};
}

void tst_FlickerSet::channelReadStopsAtTheFirstTimeOut()
{
    QFETCH(bool, silent);
    QFETCH(QStringList, sent);
    if (silent)
        probe->Sim().SetMute(true);
    else
        probe->Sim().SetErrorFor("STR", "ER10");
    QElapsedTimer clock;
    clock.start();
    ui().pbreadmemorych->click();
    QVERIFY(clock.elapsed() < TintaroTest::Scaled(5000) + 1000);
    QCOMPARE(Commands(), sent);
    QVERIFY(Log().contains("] Read memory channel failed!"));
    QCOMPARE(page->FailureText(), silent ? QString("The probe does not answer!") : QString());
    if (!silent)
        QCOMPARE(ui().le_devicemodel->text(), QString("VTR2-K40"));
    QVERIFY(ui().pbreadmemorych->isEnabled() && ui().pbMeasure->isEnabled());

    // The probe answers again: a read that completes takes the line off.
    probe->Sim().ClearFaults();
    QVERIFY(SimProbe::WaitSharedPortFree());
    ui().pbreadmemorych->click();
    QCOMPARE(ui().le_devicemodel->text(), QString("VTR2-K40"));
    QCOMPARE(page->FailureText(), QString());
}

// An answer to "STR,3" without a channel number is no channel 0: the box
// keeps the channel it showed (later writes go where the probe really is),
// the page says so, and the other reads go on.
void tst_FlickerSet::channelReadOfAGarbledNumber_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QString>("shown");
    QTest::newRow("letter after the number") << QByteArray("OK00,7x") << "MCH05";
    QTest::newRow("no number") << QByteArray("OK00,") << "MCH05";
    QTest::newRow("no comma") << QByteArray("OK00") << "MCH05";
    QTest::newRow("code not first") << QByteArray("STR,3OK00,7") << "MCH05";
    QTest::newRow("beyond the channels") << QByteArray("OK00,100") << "MCH05";
    // The line feed a probe leaves after a reply arrives before the next.
    QTest::newRow("line feed before") << QByteArray("\nOK00,7") << "MCH07";
}

void tst_FlickerSet::channelReadOfAGarbledNumber()
{
    QFETCH(QByteArray, reply);
    QFETCH(QString, shown);
    {
        auto lock = probe->Sim().Lock();
        probe->Model().memoryChannel = 5;
    }
    ui().pbreadmemorych->click();
    QCOMPARE(ui().cb_memorychannnel->currentText(), QString("MCH05"));
    QCOMPARE(page->FailureText(), QString());

    probe->Sim().Edit([reply](ProbeModel& m) { m.fixedReplies["STR,3"] = reply; });
    probe->Sim().ClearReceived();
    ui().pbreadmemorych->click();
    QCOMPARE(ui().cb_memorychannnel->currentText(), shown);
    const bool garbled = shown == "MCH05";
    QCOMPARE(page->FailureText(), garbled ? QString("Read memory channel failed!") : QString());
    QCOMPARE(Commands(), (QStringList{"STR,3", "CMR,11", "RPR", "TYP"}));
    QVERIFY(ui().pbreadmemorych->isEnabled() && ui().pbMeasure->isEnabled());

    // A read that completes takes the stale line off.
    probe->Sim().Edit([](ProbeModel& m) { m.fixedReplies.remove("STR,3"); });
    ui().pbreadmemorych->click();
    QCOMPARE(ui().cb_memorychannnel->currentText(), QString("MCH05"));
    QCOMPARE(page->FailureText(), QString());
}

// A channel command refused by the probe leaves nobody knowing its channel:
// the box shows none (not the channel chosen) until a read finds it.
void tst_FlickerSet::channelChangeRefused()
{
    ui().pbreadmemorych->click();
    QCOMPARE(ui().cb_memorychannnel->currentText(), QString("MCH00"));
    probe->Sim().SetErrorFor("MCH", "ER10");
    ui().cb_memorychannnel->setCurrentIndex(5);
    QVERIFY(Log().contains("] Set memory channel failed!"));
    QCOMPARE(ui().cb_memorychannnel->currentText(), QString());
    QCOMPARE(probe->Model().memoryChannel, 0);

    probe->Sim().SetErrorFor("MCH", QByteArray());
    ui().pbreadmemorych->click(); // the next read puts the combo back
    QCOMPARE(ui().cb_memorychannnel->currentText(), QString("MCH00"));
    QVERIFY(!Commands().contains("MCH,00"));
}

void tst_FlickerSet::channelBoxShowsWhatOthersLearn_data()
{
    QTest::addColumn<QString>("other"); // what another window does
    QTest::addColumn<QString>("shown");
    QTest::newRow("reads the channel") << "STR,3"
                                       << "MCH09";
    QTest::newRow("selects a channel") << "MCH,09"
                                       << "MCH09";
    QTest::newRow("selects a channel, no answer") << "MCH,09 silent"
                                                  << "";
}

// The page has read channel 05. Another window, which sends the page no
// notice, reads or selects the probe's channel (9): the box shows what that
// taught the record, without a command of the page's own; a selection left
// unanswered leaves the channel unknown, and the box shows none.
void tst_FlickerSet::channelBoxShowsWhatOthersLearn()
{
    QFETCH(QString, other);
    QFETCH(QString, shown);
    probe->Sim().Edit([](ProbeModel& m) { m.memoryChannel = 5; });
    ui().pbreadmemorych->click();
    QCOMPARE(ui().cb_memorychannnel->currentText(), QString("MCH05"));

    probe->Sim().Edit([other](ProbeModel& m) {
        if (other == "STR,3")
            m.memoryChannel = 9;
        if (other.endsWith("silent"))
            m.fixedReplies["MCH,09"] = QByteArray();
    });
    probe->Sim().ClearReceived();
    qxPublicConfig window(nullptr);
    QString reply;
    if (other == "STR,3")
        QVERIFY(window.ExecSTR("3", reply));
    else
        QCOMPARE(window.ExecMCH("09"), !other.endsWith("silent"));
    QVERIFY(SimProbe::WaitSharedPortFree(5000));
    QCOMPARE(ui().cb_memorychannnel->currentText(), shown);
    QCOMPARE(Commands(), QStringList{other.section(' ', 0, 0)});
}

// When the port opens the main window queries the probe at the same time;
// the page's reset must still reach the probe, and the page stays usable
// while it is owed.
void tst_FlickerSet::resetRetriedWhilePortBusy()
{
    page.reset();
    probe->Sim().ClearReceived();
    probe->Sim().SetDelayMs(1500);

    page.reset(new qxFlickerSet(hub.get()));
    QString version;
    // The page's tick comes while the query is with the probe.
    When(
        page.get(), [this] { return probe->Sim().ReceivedCommands().contains("VER,1"); },
        [this] { page->UpdateWidget(); });
    QVERIFY(hub->ExecVER1(version));
    QVERIFY(ui().pbMeasure->isEnabled());
    QVERIFY(!page->TakenUp());
    QCOMPARE(Commands(), QStringList{"VER,1"});

    probe->Sim().SetDelayMs(0);
    page->UpdateWidget(); // the next tick
    QVERIFY(WaitFor([this] { return page->TakenUp(); }, 5000));
    // The probe is known to be in the page's mode already (the last page
    // set it on this connection): only the reads go out.
    QCOMPARE(Commands(), (QStringList{"VER,1", "STR,3", "CMR,11", "RPR", "TYP"}));
    QCOMPARE(ui().le_devicemodel->text(), QString("VTR2-K40"));
    const QString log = Log();
    QVERIFY2(!log.contains("failed"), qPrintable(log));
}

void tst_FlickerSet::closeAndReopenKeepsResults()
{
    QSignalSpy closeNotices(hub.get(), &qxPublicConfig::Signal_RecvClosePort);
    ui().rb_ColorXYZ->click();
    MeasureOnce();
    SerialPortHolder::GetInstance()->GetInstrumentPort()->close();
    page->UpdateWidget();
    QCOMPARE(closeNotices.count(), 1);
    page->UpdateWidget();
    QCOMPARE(closeNotices.count(), 1);

    QVERIFY(probe->OpenSharedPort());
    probe->Sim().ClearReceived();
    page->UpdateWidget();
    QVERIFY(WaitFor([this] { return page->TakenUp(); }, 5000));
    // The unsaved row stays, and so does its mode, on the page and the probe.
    QCOMPARE(Commands().value(0), QString("MDS,7"));
    QVERIFY(ui().rb_ColorXYZ->isChecked());
    QCOMPARE(page->BrightRowCount(), 1);
    QCOMPARE(ui().le_Count->text(), QString("100"));
}

void tst_FlickerSet::languageChangeKeepsFlickerHeaders()
{
    ui().rb_FMA->click();
    ui().rb_Cont->click();
    ui().le_Count->setText("20");
    QEvent change(QEvent::LanguageChange);
    QApplication::sendEvent(page.get(), &change);
    QCOMPARE(ui().twMeasureFlicker->columnCount(), 4);
    QCOMPARE(ui().twMeasureFlicker->horizontalHeaderItem(1)->text(), QString("ErrCode"));
    // The count typed stays: the next run uses it.
    QCOMPARE(ui().le_Count->text(), QString("20"));
    QVERIFY(ui().rb_Cont->isChecked());
}

void tst_FlickerSet::activationFollowsThePort()
{
    page.reset(new qxFlickerSet(hub.get()));
    QSignalSpy closeNotices(hub.get(), &qxPublicConfig::Signal_RecvClosePort);
    page->SetPageActive(true);
    // The channel read ends the reset.
    QVERIFY(WaitFor([this] { return ui().le_devicemodel->text() == QLatin1String("VTR2-K40"); }, 5000));
    QVERIFY(ProbeState::Instance()->InMode(QStringLiteral("0")));

    // Switched off, the page does not watch the port; back on, it catches up.
    page->SetPageActive(false);
    SerialPortHolder::GetInstance()->GetInstrumentPort()->close();
    WaitMs(1500);
    QCOMPARE(closeNotices.count(), 0);
    page->SetPageActive(true);
    QVERIFY(WaitFor([&] { return closeNotices.count() == 1; }, 5000));
}

void tst_FlickerSet::colourRowFormatting()
{
    page->RecvBrightResult("1", "2", "3", "0.3", "0.4", "15", "", "", "", "6504.23", "0.003214", "nan",
        "0.46", "585.467", "12.345");
    QCOMPARE(RowTexts(ui().twMeasureBright, 0, 13).join('|'),
        QString("1|2|3|0.3|0.4|2|--|0.4600|6504|0.0032|585.47|12.35|15"));
    QCOMPARE(HeaderText(ui().twMeasureBright, 0), QString("1"));
}

void tst_FlickerSet::colourTableGrows()
{
    QTableWidget* table = ui().twMeasureBright;
    for (int i = 1; i <= 19; ++i)
        page->RecvBrightResult("1", "1", "1", "0.3", "0.3", "1", "", "", "", "1", "0", "0", "0", "500", "1");
    QCOMPARE(table->rowCount(), 20);
    page->RecvBrightResult("1", "1", "1", "0.3", "0.3", "1", "", "", "", "1", "0", "0", "0", "500", "1");
    QCOMPARE(table->rowCount(), 21);
    QCOMPARE(HeaderText(table, 19), QString("20"));
    QCOMPARE(HeaderText(table, 20), QString());
    QCOMPARE(table->item(20, 0), nullptr);
}

void tst_FlickerSet::flickerRowFormatting()
{
    QTableWidget* table = ui().twMeasureFlicker;
    ui().rb_FMA->click();
    page->RecvFlickResult("OVER", "");
    QCOMPARE(RowTexts(table, 0, 2).join('|'), QString("0|OVER"));
    QCOMPARE(ui().le_FlickerValue->text(), QString("0"));
    page->RecvFlickResult("", "21");
    QCOMPARE(RowTexts(table, 1, 2).join('|'), QString("-|21"));

    ModalAnswerer::AcceptNext();
    ui().rb_MeasureJEITA->click();
    QStringList levels;
    for (int i = 0; i < 59; ++i)
        levels << QString::number(30 + i);
    page->RecvJeitaResult("JA:" + levels.join(';'), "OK00", "");
    const QStringList row = RowTexts(table, 0, 62);
    QCOMPARE(row[0], QString("-30"));
    QCOMPARE(row[1], QString("-"));
    QCOMPARE(row[60], QString("-"));
}

// A switch while the page's measurement awaits its reply is refused, said
// on the page: the reply is read in the mode it was measured in, into that
// mode's table, shown.
void tst_FlickerSet::outstandingRequestKeepsOldMode()
{
    SetxyLv(0.3127, 0.329, 100);
    probe->Sim().SetDelayMs(800);
    ui().pbMeasure->click();
    ui().rb_ColorXYZ->click();
    QCOMPARE(ui().lb_X->text(), QString("x:"));
    QVERIFY(ui().rb_Color->isChecked());
    QCOMPARE(page->FailureText(), QString("The probe is busy!"));
    QCOMPARE(page->measureMode, QString("0"));

    QVERIFY(WaitFor([this] { return page->BrightRowCount() == 1; }, 5000));
    QCOMPARE(RowTexts(ui().twMeasureBright, 0, 5).join('|'), QString("95.0456|100|108.906|0.3127|0.3290"));
    QCOMPARE(Commands(), QStringList{"MES,1"});
}

void tst_FlickerSet::secondClickSendsNothing()
{
    probe->Sim().SetDelayMs(300);
    ui().pbMeasure->click();
    QVERIFY(ui().pbMeasure->isEnabled());
    // The page's own measurement awaits its reply: the second click adds
    // nothing, and says so.
    ui().pbMeasure->click();
    QVERIFY(WaitFor([this] { return page->BrightRowCount() == 1; }, 5000));
    WaitMs(400);
    QCOMPARE(Commands(), QStringList{"MES,1"});
    QCOMPARE(page->BrightRowCount(), 1);
    QCOMPARE(page->FailureText(), QString("A measurement is already under way: this click adds none."));
    QVERIFY2(!Log().contains("busy"), qPrintable(Log()));
}

void tst_FlickerSet::doublePortModeRefusesMeasure()
{
    qxCfgData::GetInstance()->serialPortMode = 1;
    ModalAnswerer::AcceptNext();
    ui().pbMeasure->click();
    qxCfgData::GetInstance()->serialPortMode = 0;
    QVERIFY(ModalAnswerer::LastTexts().join(' ').contains("Configure a single serial port!"));
    QVERIFY(Commands().isEmpty());
}

// A channel notice from another window (which put the probe on channel 7)
// while the page waits for its reading's reply: the page's reads of the
// channel block are owed, not refused; they follow the reading, and none
// fails.
void tst_FlickerSet::channelNoticeDuringMeasurement()
{
    const QString model = ui().le_devicemodel->text();
    QVERIFY(!model.isEmpty());
    probe->Sim().SetDelayMs(500);
    ui().pbMeasure->click();
    probe->Sim().Edit([](ProbeModel& m) {
        m.memoryChannel = 7;
        m.channels[7].name = "Panel C";
    });
    hub->Slot_UpdateMCH();
    QCOMPARE(ui().le_devicemodel->text(), model);
    QVERIFY(WaitFor([this] { return page->BrightRowCount() == 1; }, 5000));
    QVERIFY(WaitFor(
        [this] {
            return ui().le_memoryname->text() == "Panel C" && ui().cb_memorychannnel->currentText() == "MCH07"
                && page->TakenUp();
        },
        10000));
    QCOMPARE(ui().le_devicemodel->text(), model);
    QCOMPARE(Commands(), (QStringList{"MES,1", "STR,3", "CMR,11", "RPR", "TYP"}));
    const QString log = Log();
    for (const char* line : {"Read memory channel failed!", "Read memory channel name failed!",
             "Read Tag failed!", "Read Device Model failed!"})
        QVERIFY2(!log.contains(line), line);
    QCOMPARE(page->FailureText(), QString());
}

// Offscreen pictures of the page with a few points, for a look by eye.
void tst_FlickerSet::screenshot()
{
    TINTARO_SCREENSHOTS_ONLY();
    const QString dir = TintaroTest::ShotDir();
    page->resize(1218, 680);
    page->show();
    const QList<QList<double>> colours
        = {{0.64, 0.33, 40}, {0.3, 0.6, 120}, {0.15, 0.06, 12}, {0.3127, 0.329, 200}};
    for (const QList<double>& c : colours) {
        SetxyLv(c[0], c[1], c[2]);
        MeasureOnce();
        WaitMs(50); // the diagram repaints and keeps the point
    }
    QVERIFY(page->grab().save(dir + "/measure_en.png"));

    QTranslator translator;
    QVERIFY(translator.load(":/Tintaro/Resources/Translation_zh_CN.qm"));
    qApp->installTranslator(&translator);
    WaitMs(50); // the language change is posted to the windows
    QVERIFY(page->grab().save(dir + "/measure_zh.png"));
    qApp->removeTranslator(&translator);
}

TINTARO_TEST_MAIN(tst_FlickerSet)
#include "tst_FlickerSet.moc"
