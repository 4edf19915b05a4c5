// Every page and dialog the main window can show, in English and in Chinese,
// at the main window's default size and at each dialog's own size, is whole
// and readable: no widget squashed below the size it needs or reaching out of
// its parent, no widget over a group box's title, every text (combo box
// pop-up lists included) at least 4.5 : 1 against what is behind it on the
// grabbed picture, every line edit showing its whole text. The measurement
// page is shown with the widest values a bright reading gives in each colour
// mode, and with saturated primaries at a high luminance.
//
// What is not a fault: hidden widgets (a page behind another tab, a panel
// the page hides) are not looked at; the parts of compound widgets (table
// cells and headers, a combo box's or spin box's inner parts, a scroll
// area's viewport and bars) are sized by their owner; a size the form gives
// a widget (a minimum or maximum size) stands in for its size hint; the
// content of a scroll area may reach beyond its viewport, and a text
// scrolled out of view is not measured; a container that draws nothing is
// looked through to what it holds.

#include "LayoutCheck.h"
#include "SimProbe.h"
#include "TextContrast.h"
#include "TextFit.h"
#include "TintaroTest.h"

#include "app/qxTintaro.h"
#include "calibration/QXFactoryCalibration.h"
#include "calibration/QXUserCalibration.h"
#include "calibration/qxDownloadCoef.h"
#include "calibration/qxMemeryCHInfo.h"
#include "calibration/qxUserCaliHelp.h"
#include "firmware/qxFirmwareUpgrade.h"
#include "firmware/qxFirmwareUpgradeArm.h"
#include "link/MeasureReply.h"
#include "link/PageBusy.h"
#include "link/PortOpenFailure.h"
#include "link/qxMessageDlg.h"
#include "link/qxSerialPortSetting.h"
#include "measure/qxFlickerSet.h"
#include "shell/QXCommandTooler.h"
#include "shell/qxLogin.h"
#include "shell/qxPublicConfigNEW.h"
#include "shell/qxSyncFreq.h"
#include "shell/qxSystemConfig.h"
#include "shell/qxVersionInfo.h"
#include "ui_qxFlickerSet.h"
#include "ui_qxTintaro.h"
#include "views/qxColorGamut.h"
#include "views/qxGamma.h"
#include "views/qxGrayLevel.h"
#include "views/qxMeasure.h"
#include "views/qxSpectrum.h"
#include "wave/qxWaveForm.h"
#include "wave/qxWaveFormJWA.h"
#include "wave/qxWaveResponseTime.h"
#include "widgets/AppPalette.h"
#include "widgets/FailureLine.h"

#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QStatusBar>
#include <QTabWidget>

#include <functional>
#include <memory>

namespace
{
const char kAllPages[] = "[sysConfig]\nFactoryCalibrationVisible=KWP7\n[ExtendTab]\n"
                         "extendTab=WAVEFORM_JWA,WAVERESPONSETIME_JWA,SPECTRUM\n";
const char kDspWaveForm[] = "[ExtendTab]\nextendTab=WAVEFORM_DSP\n";

// Puts `page` of `main` in front and returns the window to check.
QWidget* InFront(qxTintaro& main, QWidget* page)
{
    QTabWidget* tabs = main.Form().tabWidget;
    const int index = tabs->indexOf(page);
    if (index < 0)
        return nullptr;
    tabs->setCurrentIndex(index);
    return &main;
}
} // namespace

// What a row shows: the window to check, made from the main window of all
// pages; `owned` windows are deleted after the check.
struct Shown {
    QWidget* window = nullptr;
    bool owned = false;
    std::function<void()> undo = [] {}; // puts a shared page back as it was
};
using ShowMaker = std::function<Shown(qxTintaro& main)>;
Q_DECLARE_METATYPE(ShowMaker)

namespace
{
// The factory page in front with `text` on its failure line.
Shown FactoryFailure(qxTintaro& main, FailureLine::TextMaker text)
{
    QXFactoryCalibration* page = main.FactoryCalibrationPage();
    QWidget* w = InFront(main, page);
    auto* line = page->findChild<FailureLine*>(QStringLiteral("lb_failure"));
    if (!line)
        return Shown{};
    line->Show(std::move(text));
    return Shown{w, false, [line] { line->hide(); }};
}

// A box of the main window with `text`, with OK and Cancel for a question.
Shown Message(qxTintaro& main, const QString& text, bool question)
{
    auto* box = new qxMessageDlg(&main);
    box->SetMessage(text, true, question);
    return Shown{box, true};
}

// Checks `button` on the measurement page and relabels the value boxes for
// it as a language change does (without a probe the page keeps its mode).
void CheckMode(qxFlickerSet* page, QAbstractButton* button)
{
    button->setChecked(true);
    QEvent change(QEvent::LanguageChange);
    QApplication::sendEvent(page, &change);
}

// The measurement page in front, `button`'s mode checked and its boxes
// holding the widest reading: five integer digits and four decimals.
Shown WidestReading(qxTintaro& m, QRadioButton* Ui::qxFlickerSetClass::*button, const QString& code)
{
    qxFlickerSet* page = m.MeasurePage();
    QWidget* w = InFront(m, page);
    Ui::qxFlickerSetClass& form = page->Form();
    CheckMode(page, form.*button);
    QString reply = QStringLiteral("OK00,P1,0,0.3127,0.3290,99999.9999,0,0");
    if (code == MeasureReply::ModeXYZ)
        reply = QStringLiteral("OK00,P1,0,95047.8888,99999.9999,98888.8888,0,0");
    else if (code == MeasureReply::ModeTcp)
        reply = QStringLiteral("OK00,P1,1,95047.8888,99999.9999,98888.8888,0.3323,0.3495,0,0,0,0,0");
    BrightResult r;
    if (MeasureReply::BuildBrightResult(reply, code, ProbeReply::Unreadable::Zero, QStringLiteral("250"), r))
        page->RecvBrightResult(
            r.X, r.Y, r.Z, r.x, r.y, r.elapsed, r.L, r.a, r.b, r.Tcp, r.Duv, r.u, r.v, r.waveLength, r.Pe);
    return Shown{w, false, [page] { CheckMode(page, page->Form().rb_Color); }};
}
// The response-time page in front, its log line under the buttons showing
// `text` as the page writes it.
Shown ResponseTimeLog(qxTintaro& m, const char* text, const char* colour)
{
    qxWaveResponseTime* page = m.ResponseTimePage();
    QWidget* w = InFront(m, page);
    auto* log = page->findChild<QLabel*>(QStringLiteral("lb_log"));
    if (!log)
        return Shown{};
    log->setText(
        QStringLiteral("<font color=%1>%2</font>")
            .arg(QLatin1String(colour), qApp->translate("qxWaveResponseTime", text).toHtmlEscaped()));
    return Shown{w, false, [log] { log->clear(); }};
}

// The measurement page in front, `button`'s mode checked and its boxes
// holding a saturated primary at a high luminance, as the probe sends it
// (four decimals): X and Z of a saturated blue reach 13 times Lv.
Shown SaturatedReading(
    qxTintaro& m, QRadioButton* Ui::qxFlickerSetClass::*button, const QString& code, double x, double y)
{
    qxFlickerSet* page = m.MeasurePage();
    QWidget* w = InFront(m, page);
    CheckMode(page, page->Form().*button);
    const double lv = 98765.4321;
    const double X = x / y * lv, Z = (1 - x - y) / y * lv;
    auto f4 = [](double v) { return QString::number(v, 'f', 4); };
    QString reply = QStringLiteral("OK00,P1,0,%1,%2,%3,0,0").arg(f4(x), f4(y), f4(lv));
    if (code == MeasureReply::ModeXYZ)
        reply = QStringLiteral("OK00,P1,0,%1,%2,%3,0,0").arg(f4(X), f4(lv), f4(Z));
    else if (code == MeasureReply::ModeTcp)
        reply = QStringLiteral("OK00,P1,1,%1,%2,%3,%4,%5,0,0,0,0,0").arg(f4(X), f4(lv), f4(Z), f4(x), f4(y));
    BrightResult r;
    if (MeasureReply::BuildBrightResult(reply, code, ProbeReply::Unreadable::Zero, QStringLiteral("250"), r))
        page->RecvBrightResult(
            r.X, r.Y, r.Z, r.x, r.y, r.elapsed, r.L, r.a, r.b, r.Tcp, r.Duv, r.u, r.v, r.waveLength, r.Pe);
    return Shown{w, false, [page] { CheckMode(page, page->Form().rb_Color); }};
}

// A row per colour mode and saturated primary.
QList<QPair<QString, ShowMaker>> SaturatedRows()
{
    struct Mode {
        const char* name;
        QRadioButton* Ui::qxFlickerSetClass::*button;
        QString code;
    };
    const Mode modes[] = {{"XyLv", &Ui::qxFlickerSetClass::rb_Color, MeasureReply::ModeXyLv},
        {"XYZ", &Ui::qxFlickerSetClass::rb_ColorXYZ, MeasureReply::ModeXYZ},
        {"TcpDuv", &Ui::qxFlickerSetClass::rb_Tcpduv, MeasureReply::ModeTcp},
        {"DominantWave", &Ui::qxFlickerSetClass::rb_DominantWave, MeasureReply::ModeXyLv}};
    struct Primary {
        const char* name;
        double x, y;
    };
    const Primary primaries[] = {{"Red", 0.64, 0.33}, {"Green", 0.30, 0.60}, {"Blue", 0.15, 0.06}};
    QList<QPair<QString, ShowMaker>> rows;
    for (const Mode& mode : modes)
        for (const Primary& p : primaries)
            rows.append({QStringLiteral("measure%1Saturated%2").arg(mode.name, p.name),
                [mode, p](qxTintaro& m) { return SaturatedReading(m, mode.button, mode.code, p.x, p.y); }});
    return rows;
}
} // namespace

class tst_Layout : public QObject
{
    Q_OBJECT

    std::unique_ptr<qxTintaro> m_main;

    // The faults of `w` as shown, each line prefixed with the check that
    // found it; the picture is kept as `shot`.
    static QStringList Faults(QWidget* w, const QString& shot)
    {
        QStringList faults;
        for (const QString& s : LayoutCheck::Squashed(w))
            faults << QStringLiteral("squashed: ") + s;
        for (const QString& s : LayoutCheck::CutOff(w))
            faults << QStringLiteral("cut off: ") + s;
        for (const QString& s : LayoutCheck::CoveredTitles(w))
            faults << QStringLiteral("title covered: ") + s;
        for (const QString& s : LayoutCheck::CutLines(w))
            faults << QStringLiteral("lines cut: ") + s;
        for (const QString& s : TextFit::Unfit(w))
            faults << QStringLiteral("text cut: ") + s;
        TintaroTest::Grab(w, shot);
        QList<TextContrast::Spot> spots = TextContrast::Measure(w, w->grab().toImage());
        spots += TextContrast::MeasurePopups(w);
        for (const QString& s : TextContrast::Below(spots, AppPalette::kMinimumContrast))
            faults << QStringLiteral("contrast: ") + s;
        return faults;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(TestEnv::Current()->WriteFile(QStringLiteral("sysconfig/setting.ini"), kAllPages));
        m_main.reset(new qxTintaro);
        // The default size, which is also the smallest.
        QCOMPARE(m_main->size(), QSize(1218, 680));
        QCOMPARE(m_main->minimumSize(), QSize(1218, 680));
        QCOMPARE(m_main->Form().tabWidget->count(), 7);
        for (int i = 0; i < m_main->Form().tabWidget->count(); ++i)
            QVERIFY(m_main->Form().tabWidget->isTabEnabled(i));
    }

    void cleanupTestCase()
    {
        TintaroTest::UseChinese(false);
        m_main.reset();
    }

    void cleanup() { ModalAnswerer::Clear(); }

    void wholeAndReadable_data()
    {
        QTest::addColumn<bool>("chinese");
        QTest::addColumn<ShowMaker>("make");
        const QList<QPair<QString, ShowMaker>> rows = {
            // The pages, in the main window at its default size.
            {"measure", [](qxTintaro& m) { return Shown{InFront(m, m.MeasurePage())}; }},
            {"measureXyLv",
                [](qxTintaro& m) {
                    return WidestReading(m, &Ui::qxFlickerSetClass::rb_Color, MeasureReply::ModeXyLv);
                }},
            {"measureXYZ",
                [](qxTintaro& m) {
                    return WidestReading(m, &Ui::qxFlickerSetClass::rb_ColorXYZ, MeasureReply::ModeXYZ);
                }},
            {"measureTcpDuv",
                [](qxTintaro& m) {
                    return WidestReading(m, &Ui::qxFlickerSetClass::rb_Tcpduv, MeasureReply::ModeTcp);
                }},
            {"measureDominantWave",
                [](qxTintaro& m) {
                    return WidestReading(m, &Ui::qxFlickerSetClass::rb_DominantWave, MeasureReply::ModeXyLv);
                }},
            {"userCalibration", [](qxTintaro& m) { return Shown{InFront(m, m.UserCalibrationPage())}; }},
            {"userCalibrationSetAndError",
                [](qxTintaro& m) {
                    QXUserCalibration* page = m.UserCalibrationPage();
                    QWidget* w = InFront(m, page);
                    auto toggle = [page] {
                        for (const char* name : {"pbSetting", "pbHideError"})
                            if (auto* button = page->findChild<QPushButton*>(name))
                                button->click();
                    };
                    toggle();
                    return Shown{w, false, toggle};
                }},
            {"factoryCalibration",
                [](qxTintaro& m) { return Shown{InFront(m, m.FactoryCalibrationPage())}; }},
            // A refused Generate: the failure line over the page, in view.
            {"factoryCalibrationFailure",
                [](qxTintaro& m) {
                    QXFactoryCalibration* page = m.FactoryCalibrationPage();
                    QWidget* w = InFront(m, page);
                    auto* mode = page->findChild<QComboBox*>("cb_mode");
                    mode->setCurrentIndex(0); // XYZ: no range check box; all references 0
                    page->findChild<QPushButton*>("pbGenerate")->click();
                    QWidget* line = page->findChild<QWidget*>("lb_failure");
                    if (!line || !line->isVisibleTo(page))
                        return Shown{};
                    return Shown{w, false, [line, mode] {
                                     mode->setCurrentIndex(1);
                                     line->hide();
                                 }};
                }},
            // The matrix's title after another window wrote the channel
            // read, at its widest channel.
            {"factoryCalibrationStaleRead",
                [](qxTintaro& m) {
                    QXFactoryCalibration* page = m.FactoryCalibrationPage();
                    QWidget* w = InFront(m, page);
                    auto* para = page->findChild<QGroupBox*>("gb_para");
                    const QString title = para->title();
                    para->setTitle(QCoreApplication::translate(
                        "QXFactoryCalibration", "Para (Read %1, since written by another window)")
                                       .arg(QStringLiteral("MCH99")));
                    return Shown{w, false, [para, title] { para->setTitle(title); }};
                }},
            // The factory page's refusals after another window wrote the
            // channel, at their widest channel and group, on the failure line.
            {"factoryCalibrationOverwrittenRead",
                [](qxTintaro& m) {
                    return FactoryFailure(m, [] {
                        return QCoreApplication::translate("QXFactoryCalibration",
                            "Another window wrote memory channel %1 after this page read it: what the page "
                            "read "
                            "of it is no longer what it holds, and is read again. Download refused!")
                            .arg(QStringLiteral("MCH99"));
                    });
                }},
            {"factoryCalibrationOverwrittenGroup",
                [](qxTintaro& m) {
                    return FactoryFailure(m, [] {
                        return QCoreApplication::translate("QXFactoryCalibration",
                            "Group %1 was measured while the probe's memory channel was not known: measure "
                            "it "
                            "again through %2")
                            .arg(5)
                            .arg(QStringLiteral("MCH99"));
                    });
                }},
            {"waveFormJWA", [](qxTintaro& m) { return Shown{InFront(m, m.WaveFormJWAPage())}; }},
            {"responseTime", [](qxTintaro& m) { return Shown{InFront(m, m.ResponseTimePage())}; }},
            {"gamma", [](qxTintaro& m) { return Shown{InFront(m, m.GammaPage())}; }},
            {"spectrum", [](qxTintaro& m) { return Shown{InFront(m, m.SpectrumPage())}; }},
            {"waveFormDSP",
                [](qxTintaro&) {
                    TestEnv::Current()->WriteFile(QStringLiteral("sysconfig/setting.ini"), kDspWaveForm);
                    auto* other = new qxTintaro;
                    TestEnv::Current()->WriteFile(QStringLiteral("sysconfig/setting.ini"), kAllPages);
                    return Shown{InFront(*other, other->WaveFormPage()), true};
                }},
            // The dialogs, at their own size.
            {"greyLevelChooser",
                [](qxTintaro& m) {
                    auto* chooser = new qxGrayLevel(m.Hub());
                    chooser->SetSelection(GrayLevelSelection());
                    chooser->SelectWRGBChanged();
                    return Shown{chooser, true};
                }},
            {"greyScan",
                [](qxTintaro& m) {
                    return Shown{new qxMeasure(m.Hub()), true};
                }},
            {"colourGamut",
                [](qxTintaro& m) {
                    return Shown{new qxColorGamut(m.Hub()), true};
                }},
            {"memoryChannels",
                [](qxTintaro& m) {
                    return Shown{new qxMemeryCHInfo(m.Hub()), true};
                }},
            {"channelCopy",
                [](qxTintaro& m) {
                    return Shown{new qxDownloadCoef(m.Hub()), true};
                }},
            {"help",
                [](qxTintaro& m) {
                    auto* help = new qxUserCaliHelp(m.Hub());
                    help->ShowHelpImage(QStringLiteral(":/Tintaro/Resources/calihelp.png"));
                    return Shown{help, true};
                }},
            {"port", [](qxTintaro& m) { return Shown{m.PortSetting()}; }},
            {"parameters",
                [](qxTintaro& m) {
                    return Shown{new qxPublicConfigNEW(m.Hub(), QString()), true};
                }},
            {"sync",
                [](qxTintaro& m) {
                    return Shown{new qxSyncFreq(m.Hub()), true};
                }},
            {"console",
                [](qxTintaro& m) {
                    return Shown{new QXCommandTooler(m.Hub(), QObject::tr("Command Tool")), true};
                }},
            {"version",
                [](qxTintaro& m) {
                    return Shown{new qxVersionInfo(&m), true};
                }},
            {"systemConfig",
                [](qxTintaro& m) {
                    return Shown{new qxSystemConfig(m.Hub()), true};
                }},
            {"login",
                [](qxTintaro& m) {
                    return Shown{new qxLogin(&m), true};
                }},
            {"firmwareUsb",
                [](qxTintaro& m) {
                    return Shown{new qxFirmwareUpgradeArm(m.Hub(), QString()), true};
                }},
            {"firmwareSerial",
                [](qxTintaro& m) {
                    return Shown{new qxFirmwareUpgrade(m.Hub(), QString()), true};
                }},
            {"message",
                [](qxTintaro& m) {
                    auto* box = new qxMessageDlg(&m);
                    box->SetMessage(QObject::tr("Serial port is not opened!"), true, true);
                    return Shown{box, true};
                }},
            // The longest boxes of a write another window overtook and of
            // the end waiting for a write's outcome.
            {"messageOverwriteQuestion",
                [](qxTintaro& m) {
                    return Message(m,
                        QCoreApplication::translate("QXFactoryCalibration",
                            "Another window wrote memory channel %1 after the values shown were "
                            "made for it. Download writes them over what it wrote: download anyway?")
                            .arg(QStringLiteral("MCH99")),
                        true);
                }},
            {"messageOvertakenGroup",
                [](qxTintaro& m) {
                    return Message(m,
                        QCoreApplication::translate("QXUserCalibration",
                            "Group %1 was measured through %2 before another window wrote into it: "
                            "measure it again")
                            .arg(5)
                            .arg(QStringLiteral("MCH99")),
                        false);
                }},
            {"messageEndWaitsForTheOutcome",
                [](qxTintaro& m) {
                    auto* box = new qxMessageDlg(&m);
                    box->SetMessage(
                        QCoreApplication::translate("qxTintaro",
                            "The download into the probe's memory has ended: the window closes once "
                            "its outcome has been answered."),
                        false, false);
                    return Shown{box, true};
                }},
        };
        // Pages with a status or log line showing its longest texts: the
        // line has room of its own and moves or covers nothing.
        const QList<QPair<QString, ShowMaker>> statusRows = {
            {"responseTimeStopping",
                [](qxTintaro& m) {
                    return ResponseTimeLog(
                        m, "Stopping: the run on its way is kept. Press Stop again to drop it.", "#F0F0F0");
                }},
            // The port panel's longest reasons for a failed Open, beside its
            // lamp, with a long port name and a long system text.
            {"portOpenFailureHeld",
                [](qxTintaro&) {
                    auto* panel = new qxSerialPortSetting(nullptr);
                    panel->ShowOpenFailure(PortOpenFailure::OfPort(
                        QStringLiteral("ttyUSB10"), QSerialPort::PermissionError, {}));
                    return Shown{panel, true};
                }},
            {"portOpenFailureSystemWords",
                [](qxTintaro&) {
                    auto* panel = new qxSerialPortSetting(nullptr);
                    panel->ShowOpenFailure(
                        PortOpenFailure::OfPort(QStringLiteral("ttyUSB10"), QSerialPort::UnknownError,
                            QStringLiteral("Permission error while locking the device")));
                    return Shown{panel, true};
                }},
            // Open with another port open: that port stays open, Close Port first.
            {"portOpenFailureOtherPortOpen",
                [](qxTintaro&) {
                    auto* panel = new qxSerialPortSetting(nullptr);
                    panel->ShowOpenFailure(PortOpenFailure::OfOtherPortOpen(
                        QStringLiteral("ttyUSB10"), QStringLiteral("ttyUSB11")));
                    return Shown{panel, true};
                }},
            {"responseTimeStillSending",
                [](qxTintaro& m) {
                    return ResponseTimeLog(m,
                        "The probe is still sending the stopped capture, please try again later!", "#FF7A7A");
                }},
        };
        for (bool zh : {false, true})
            for (const auto& r : rows + statusRows + SaturatedRows())
                QTest::newRow(qPrintable(r.first + (zh ? "_zh" : "_en"))) << zh << r.second;
    }

    void wholeAndReadable()
    {
        QFETCH(bool, chinese);
        QFETCH(ShowMaker, make);
        QVERIFY(TintaroTest::UseChinese(chinese));
        WaitMs(50);
        const Shown shown = make(*m_main);
        QVERIFY(shown.window);
        shown.window->show();
        QVERIFY(QTest::qWaitForWindowExposed(shown.window));
        WaitMs(100);
        // A dialog whose layout needs more than the size it was made with is
        // grown by Qt when shown; what the user sees is checked.
        const QStringList faults = Faults(shown.window, QStringLiteral("layout_") + QTest::currentDataTag());
        shown.undo();
        shown.window->hide();
        if (shown.owned)
            delete shown.window;
        // One line each (a failure message is cut short).
        for (const QString& f : faults)
            qInfo().noquote() << f;
        QVERIFY2(faults.isEmpty(), qPrintable(QStringLiteral("%1 faults, listed above").arg(faults.size())));
    }

    // The user calibration page with the lines that tell the user something:
    // the main window's status line (a download's notice while the other
    // pages wait, and after it), the page's failure line, and its
    // channel-state line saying that the channel is not read yet. Each lies
    // in room kept for it or over free space: no button is covered or cut
    // off, and none moves when a line comes or goes.
    void userCalibrationStatusLines_data()
    {
        QTest::addColumn<bool>("chinese");
        QTest::addColumn<bool>("writing"); // a download runs: the status line says so
        QTest::addColumn<bool>("failure"); // the page's failure line is shown
        QTest::addColumn<bool>("panels"); // the settings and error panels are shown
        // A probe on the port refuses its device ID: the page's read fails,
        // the failure line says so and the channel-state line that the
        // channel is not read.
        QTest::addColumn<bool>("notRead");
        for (bool zh : {false, true}) {
            const char* lang = zh ? "_zh" : "_en";
            QTest::newRow(qPrintable(QStringLiteral("userCalibrationWriteNotice") + lang))
                << zh << true << false << false << false;
            QTest::newRow(qPrintable(QStringLiteral("userCalibrationAfterDownload") + lang))
                << zh << false << false << false << false;
            QTest::newRow(qPrintable(QStringLiteral("userCalibrationFailureLine") + lang))
                << zh << false << true << false << false;
            QTest::newRow(qPrintable(QStringLiteral("userCalibrationFailureLinePanels") + lang))
                << zh << false << true << true << false;
            QTest::newRow(qPrintable(QStringLiteral("userCalibrationNotRead") + lang))
                << zh << false << true << false << true;
        }
    }

    void userCalibrationStatusLines()
    {
        QFETCH(bool, chinese);
        QFETCH(bool, writing);
        QFETCH(bool, failure);
        QFETCH(bool, panels);
        QFETCH(bool, notRead);
        QVERIFY(TintaroTest::UseChinese(chinese));
        WaitMs(50);
        QXUserCalibration* page = m_main->UserCalibrationPage();
        QWidget* w = InFront(*m_main, page);
        // The window serves every case: each case leaves it hidden.
        const auto hide = qScopeGuard([w] { w->hide(); });
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        auto toggle = [page] {
            for (const char* name : {"pbSetting", "pbHideError"})
                page->findChild<QPushButton*>(name)->click();
        };
        // The page hides the panels when it takes up an opened port.
        if (panels && !notRead)
            toggle();
        WaitMs(50);
        // Where every button of the page is before a line shows.
        QHash<QAbstractButton*, QRect> before;
        auto placeButtons = [&] {
            before.clear();
            for (QAbstractButton* b : page->findChildren<QAbstractButton*>())
                if (b->isVisible())
                    before[b] = QRect(b->mapTo(w, QPoint()), b->size());
        };
        placeButtons();

        // A download on another guard: the main window's status line says
        // that the pages wait; it stays or goes with the write.
        PageBusy download;
        std::unique_ptr<PageBusy::Scope> write(new PageBusy::Scope(download, PageBusy::Write));
        if (!writing)
            write.reset();
        QWidget* line = nullptr;
        QWidget* state = page->findChild<QWidget*>("lb_channelState");
        QVERIFY(state);
        QStringList lineFaults;
        std::unique_ptr<SimProbe> probe;
        if (notRead) {
            probe.reset(new SimProbe);
            probe->Sim().Edit([](ProbeModel& m) { m.fixedReplies["RPR"] = "ER10"; });
            bool checked = false;
            const QMetaObject::Connection checks
                = connect(m_main.get(), &qxTintaro::Signal_ConnectChecksDone, this, [&] { checked = true; });
            QVERIFY(probe->OpenSharedPort());
            // The main window asks the probe, and the page reads.
            QVERIFY(WaitFor([&] { return checked && state->isVisible() && !page->Busy().IsBusy(); }, 20000));
            disconnect(checks);
            // The page tries the read again every second, its controls off
            // for a moment each time: it waits while the picture is looked at.
            page->SetPageActive(false);
            if (panels)
                toggle();
            WaitMs(50);
            // Taking up the port set the page up: the buttons' places are
            // taken now, and the line's room is kept when it goes.
            placeButtons();
            state->hide();
            WaitMs(50);
            for (auto it = before.cbegin(); it != before.cend(); ++it)
                if (QRect(it.key()->mapTo(w, QPoint()), it.key()->size()) != it.value())
                    lineFaults << QStringLiteral("moved when the channel-state line went: ")
                            + LayoutCheck::Describe(it.key());
            state->show();
            WaitMs(50);
        } else if (failure) {
            page->pbRead_clicked(); // no probe: "Serial port is not opened!"
        }
        if (failure) {
            line = page->findChild<QWidget*>("lb_failure");
            QVERIFY(line && line->isVisibleTo(page));
        }
        WaitMs(100);

        QStringList faults = lineFaults + Faults(w, QStringLiteral("layout_") + QTest::currentDataTag());
        QList<QWidget*> lines;
        if (auto* bar = m_main->findChild<QStatusBar*>(); bar && bar->isVisible())
            lines << bar;
        if (line)
            lines << line;
        if (state->isVisible())
            lines << state;
        for (auto it = before.cbegin(); it != before.cend(); ++it) {
            QAbstractButton* b = it.key();
            const QRect now(b->mapTo(w, QPoint()), b->size());
            if (now != it.value())
                faults << QStringLiteral("moved: %1 from %2,%3 to %4,%5")
                              .arg(LayoutCheck::Describe(b))
                              .arg(it.value().x())
                              .arg(it.value().y())
                              .arg(now.x())
                              .arg(now.y());
            // What of the button the user sees: inside every parent up to
            // the window (a scroll area's content is meant to scroll).
            QRect seen = now;
            for (QWidget* p = b->parentWidget(); p && p != w; p = p->parentWidget()) {
                if (p->objectName() == QLatin1String("qt_scrollarea_viewport"))
                    break;
                seen &= QRect(p->mapTo(w, QPoint()), p->size());
            }
            if (seen != now)
                faults << QStringLiteral("cut off: ") + LayoutCheck::Describe(b);
            for (QWidget* l : lines)
                if (QRect(l->mapTo(w, QPoint()), l->size()).intersects(now))
                    faults << QStringLiteral("covered: %1 by %2")
                                  .arg(LayoutCheck::Describe(b), LayoutCheck::Describe(l));
        }
        // Nor does the failure line lie over a field the user types into.
        if (line) {
            const QRect at(line->mapTo(w, QPoint()), line->size());
            for (QWidget* field : page->findChildren<QWidget*>()) {
                const bool typed = qobject_cast<QLineEdit*>(field) || qobject_cast<QComboBox*>(field)
                    || qobject_cast<QAbstractSpinBox*>(field);
                if (typed && field->isVisible() && !qobject_cast<QComboBox*>(field->parentWidget())
                    && !qobject_cast<QAbstractSpinBox*>(field->parentWidget())
                    && at.intersects(QRect(field->mapTo(w, QPoint()), field->size())))
                    faults << QStringLiteral("covered: %1 by %2")
                                  .arg(LayoutCheck::Describe(field), LayoutCheck::Describe(line));
            }
        }
        write.reset();
        if (line)
            line->hide();
        if (panels)
            toggle();
        if (probe) {
            // Closed, the port takes the line with it; the main window sees
            // it closed before the next row.
            page->SetPageActive(true);
            probe->CloseSharedPort();
            if (state->isVisible())
                faults << QStringLiteral("the channel-state line stays after the port closed");
            const QString notOpen = QCoreApplication::translate("qxTintaro", "Not Open");
            QVERIFY(WaitFor([&] { return m_main->Form().le_port->text() == notOpen; }, 5000));
            probe.reset();
        }
        for (const QString& f : faults)
            qInfo().noquote() << f;
        QVERIFY2(faults.isEmpty(), qPrintable(QStringLiteral("%1 faults, listed above").arg(faults.size())));
    }

    // Each page's failure line, with a short and a long text, lies over no
    // control of the page (button, field, list, slider) and shows its text
    // whole, in both languages.
    void failureLineOnEveryPage_data()
    {
        QTest::addColumn<bool>("chinese");
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("text");
        const QStringList pages = {"measure", "userCalibration", "factoryCalibration", "waveFormJWA",
            "responseTime", "gamma", "spectrum"};
        const QString longest = QStringLiteral("Format error: ") + QString(48, QLatin1Char('W'));
        for (bool zh : {false, true})
            for (const QString& page : pages) {
                const QString lang = zh ? QStringLiteral("_zh") : QStringLiteral("_en");
                QTest::newRow(qPrintable(page + QStringLiteral("Short") + lang))
                    << zh << page << QStringLiteral("Serial port is not opened!");
                QTest::newRow(qPrintable(page + QStringLiteral("Long") + lang)) << zh << page << longest;
            }
        // A run that lost its port, at the largest count the page takes.
        QTest::newRow("measureRunLost_en")
            << false << "measure"
            << "Measurement stopped: serial port lost! 2147483647 of 2147483647 results.";
        QTest::newRow("measureRunLost_zh")
            << true << "measure"
            << QStringLiteral("测量已停止：串口已断开！共得到 2147483647 / 2147483647 个结果。");
    }

    void failureLineOnEveryPage()
    {
        QFETCH(bool, chinese);
        QFETCH(QString, page);
        QFETCH(QString, text);
        QVERIFY(TintaroTest::UseChinese(chinese));
        WaitMs(50);
        const QHash<QString, QWidget*> pages
            = {{"measure", m_main->MeasurePage()}, {"userCalibration", m_main->UserCalibrationPage()},
                {"factoryCalibration", m_main->FactoryCalibrationPage()},
                {"waveFormJWA", m_main->WaveFormJWAPage()}, {"responseTime", m_main->ResponseTimePage()},
                {"gamma", m_main->GammaPage()}, {"spectrum", m_main->SpectrumPage()}};
        QWidget* shown = pages.value(page);
        QVERIFY(shown);
        QWidget* w = InFront(*m_main, shown);
        // The window serves every case: each case leaves it hidden.
        const auto hide = qScopeGuard([w] { w->hide(); });
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        // The page's own line, or one made as the page makes it on its
        // first failure.
        auto* line = shown->findChild<FailureLine*>();
        std::unique_ptr<FailureLine> made;
        if (!line) {
            made.reset(new FailureLine(shown));
            line = made.get();
        }
        line->Show(text);
        WaitMs(50);
        QVERIFY(line->isVisible());
        QStringList faults = Faults(w, QStringLiteral("layout_failure_") + QTest::currentDataTag());
        const QRect at(line->mapTo(w, QPoint()), line->size());
        for (QWidget* control : shown->findChildren<QWidget*>()) {
            const bool isControl = qobject_cast<QAbstractButton*>(control)
                || qobject_cast<QLineEdit*>(control) || qobject_cast<QComboBox*>(control)
                || qobject_cast<QAbstractSpinBox*>(control) || qobject_cast<QAbstractSlider*>(control);
            if (!isControl || !control->isVisible() || line->isAncestorOf(control)
                || qobject_cast<QComboBox*>(control->parentWidget())
                || qobject_cast<QAbstractSpinBox*>(control->parentWidget()))
                continue;
            // What of the control the user sees: inside every parent up to
            // the window.
            QRect seen(control->mapTo(w, QPoint()), control->size());
            for (QWidget* p = control->parentWidget(); p && p != w; p = p->parentWidget())
                seen &= QRect(p->mapTo(w, QPoint()), p->size());
            if (at.intersects(seen))
                faults << QStringLiteral("covered: ") + LayoutCheck::Describe(control);
        }
        line->hide();
        for (const QString& f : faults)
            qInfo().noquote() << f;
        QVERIFY2(faults.isEmpty(), qPrintable(QStringLiteral("%1 faults, listed above").arg(faults.size())));
    }
};

TINTARO_TEST_MAIN(tst_Layout)
#include "tst_Layout.moc"
