#include "qxTintaro.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QColorDialog>
#include <QCoreApplication>
#include <QDate>
#include <QDesktopServices>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QHideEvent>
#include <QLabel>
#include <QLibraryInfo>
#include <QMenuBar>
#include <QRegularExpression>
#include <QResizeEvent>
#include <QScreen>
#include <QSerialPort>
#include <QSettings>
#include <QSpinBox>
#include <QStatusBar>
#include <QTabBar>
#include <QTextStream>
#include <QTime>
#include <QTranslator>
#include <QUrl>

#include <optional>

#include "ui_qxTintaro.h"

#include "ModalGate.h"

#include "calibration/QXFactoryCalibration.h"
#include "calibration/QXUserCalibration.h"
#include "firmware/qxFirmwareUpgrade.h"
#include "firmware/qxFirmwareUpgradeArm.h"
#include "link/DailyLogFile.h"
#include "link/DeviceModel.h"
#include "link/EventLoopWait.h"
#include "link/InstrumentPort.h"
#include "link/LogFormat.h"
#include "link/PageBusy.h"
#include "link/PortKeeper.h"
#include "link/SerialPortHolder.h"
#include "link/qxCfgData.h"
#include "link/qxMessageDlg.h"
#include "link/qxPublicConfig.h"
#include "link/qxSerialPortSetting.h"
#include "measure/qxFlickerSet.h"
#include "platform/AppPaths.h"
#include "platform/PortPaths.h"
#include "shell/QXCommandTooler.h"
#include "shell/qxLogin.h"
#include "shell/qxPublicConfigNEW.h"
#include "shell/qxSyncFreq.h"
#include "shell/qxSystemConfig.h"
#include "shell/qxVersionInfo.h"
#include "views/GamutReference.h"
#include "views/qxColorGamut.h"
#include "views/qxGamma.h"
#include "views/qxMeasure.h"
#include "views/qxSpectrum.h"
#include "wave/qxWaveForm.h"
#include "wave/qxWaveFormJWA.h"
#include "wave/qxWaveResponseTime.h"
#include "widgets/DpiScale.h"
#include "widgets/qxShowRGB.h"

namespace
{
const char* const kVersion = "1.1.0.34";
const char* const kHiddenModeValue = "KWP7";
const char* const kZhCatalogue = ":/Tintaro/Resources/Translation_zh_CN.qm";
const char* const kEnCatalogue = ":/Tintaro/Resources/Translation_en.qm";

QSettings UserStore()
{
    return QSettings(
        QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("QXVO"), QStringLiteral("qxTintaro"));
}
} // namespace

qxTintaro::qxTintaro(QWidget* parent, Qt::WindowFlags flags)
    : QMainWindow(parent)
    , ui(new Ui_qxTintaroClass())
    , m_checks(this, [this] { RunConnectChecks(); })
{
    Q_UNUSED(flags);
    const bool logOpened = DailyLogFile::GetInstance()->Open();

    ui->setupUi(this);
    ScaleWidgetForDpi(this);
    const double scale = GetDpiScale();
    resize(int(width() * scale), int(height() * scale));
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    // The window's close button ends the program whatever modal window is
    // up (a dialog of the menu scanning, a box waiting for its answer):
    // modal windows hold the user's input to it, not its close.
    new ModalGate(this);

    m_background = new QLabel(ui->centralWidget);
    m_background->resize(size());
    m_background->stackUnder(ui->gb_showport);
    m_background->stackUnder(ui->groupBox);
    m_background->setStyleSheet(QStringLiteral("border-image: url(:/Tintaro/Resources/background.bmp);"));
    m_background->setText(QString());

    // The status bar itself stays hidden and takes no room; its message
    // shows in the status line.
    statusBar()->hide();
    m_statusLine = new QLabel(this);
    m_statusLine->setObjectName(QStringLiteral("lb_statusLine"));
    m_statusLine->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_statusLine->setWordWrap(true);
    m_statusLine->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_statusLine->setStyleSheet(QStringLiteral("QLabel#lb_statusLine{color:#ffffff;}"));
    m_statusLine->hide();
    connect(statusBar(), &QStatusBar::messageChanged, this, [this](const QString& text) {
        m_statusLine->setText(text);
        PlaceStatusLine();
        m_statusLine->setVisible(!text.isEmpty());
        m_statusLine->raise();
    });

    ui->le_vertion->setText(QString::fromLatin1(kVersion));

    ui->menuFirmwareUpgrade->setTitle(tr("FirmwareUpgrade"));
    ui->actionFirmwareUpgrade->setText(tr("Firmware Upgrade"));

    m_messageDlg = new qxMessageDlg(this);
    m_hub = new qxPublicConfig(this);
    m_colorWindow = new qxShowRGB(this);

    connect(ui->sbR, QOverload<int>::of(&QSpinBox::valueChanged), this, &qxTintaro::slot_colorChanged);
    connect(ui->sbG, QOverload<int>::of(&QSpinBox::valueChanged), this, &qxTintaro::slot_colorChanged);
    connect(ui->sbB, QOverload<int>::of(&QSpinBox::valueChanged), this, &qxTintaro::slot_colorChanged);

    ReadSettings();
    CreateDefaultSettings();
    GamutReference::WriteDefaultIfMissing(GamutReference::DefaultPath());
    InitTabWidget();
    InitSerialPortStatus();
    connect(&PageBusy::AnyWrite(), &PageBusy::writingChanged, this, [this](bool writing) {
        FollowWrites(writing);
        if (writing || !m_closeAfterDownload)
            return;
        // The write has ended: the box that tells how it went shows in front
        // of the notice, and the close follows once it is answered. The
        // notice stays behind it until the close goes through, so that no
        // other window takes the user's input meanwhile, and says now what
        // the close waits for.
        if (m_closeNotice && m_closeNotice->isVisible() && PageBusy::OutcomeOwed())
            m_closeNotice->SetMessage(
                tr("The download into the probe's memory has ended: the window closes once its outcome has "
                   "been answered."),
                false, false);
        QTimer::singleShot(0, this, &QWidget::close);
    });
    connect(&PageBusy::AnyWrite(), &PageBusy::outcomeOwedChanged, this, [this](bool owed) {
        if (!owed && m_closeAfterDownload)
            QTimer::singleShot(0, this, &QWidget::close);
    });

    if (!logOpened) {
        // Told once the window is up; the program runs on without the log.
        const QString reason = DailyLogFile::GetInstance()->ErrorText();
        QTimer::singleShot(
            0, this, [this, reason] { ShowNotice(tr("The daily log cannot be written: %1").arg(reason)); });
    }

    const QString lang = UserStore().value(QStringLiteral("lang/value"), QStringLiteral("eng")).toString();
    if (lang == QLatin1String("eng"))
        on_actionENG_triggered();
    else
        on_actionCHN_triggered();
}

qxTintaro::~qxTintaro()
{
    disconnect(ui->tabWidget, &QTabWidget::currentChanged, this, &qxTintaro::tabWidget_IndexChanged);
    if (m_versionWaitTimer.isActive())
        m_versionWaitTimer.stop();

    // The windows that go with the main window go quiet before any of them
    // is destroyed: none of their code (a slot, a put-off click, a box's or
    // wait's end, a timer) runs into a window that is partly gone. At the
    // program's end that is every window there is.
    if (PortKeeper::ProgramEnded()) {
        PageBusy::RetireAll();
    } else {
        const QList<const QObject*> going{this, m_measurePage, m_userCalibrationPage,
            m_factoryCalibrationPage, m_waveFormJWAPage, m_waveFormPage, m_responseTimePage, m_spectrumPage,
            m_gammaPage, m_portSetting, m_hub};
        for (const QObject* window : going)
            PageBusy::RetireWithin(window);
        for (const QPointer<QDialog>& dlg : qAsConst(m_menuDialogs))
            PageBusy::RetireWithin(dlg.data());
    }

    // Dialogs of the menu still open go before the pages and the hub.
    for (const QPointer<QDialog>& dlg : qAsConst(m_menuDialogs))
        delete dlg.data();
    m_menuDialogs.clear();

    delete m_measurePage;
    m_measurePage = nullptr;
    delete m_userCalibrationPage;
    m_userCalibrationPage = nullptr;
    if (m_factoryPageEnabled) {
        delete m_factoryCalibrationPage;
        m_factoryCalibrationPage = nullptr;
    }
    delete m_waveFormJWAPage;
    m_waveFormJWAPage = nullptr;
    delete m_waveFormPage;
    m_waveFormPage = nullptr;
    delete m_responseTimePage;
    m_responseTimePage = nullptr;
    delete m_spectrumPage;
    m_spectrumPage = nullptr;
    delete m_gammaPage;
    m_gammaPage = nullptr;

    delete m_portSetting;
    m_portSetting = nullptr;
    delete m_messageDlg;
    m_messageDlg = nullptr;
    delete m_hub;
    m_hub = nullptr;
    delete m_colorWindow;
    m_colorWindow = nullptr;

    m_checks.Forget();
    m_gapTimer.stop();
    PortKeeper::CloseLost();
    if (m_translator) {
        QCoreApplication::removeTranslator(m_translator);
        delete m_translator;
        m_translator = nullptr;
    }
    if (m_qtTranslator) {
        QCoreApplication::removeTranslator(m_qtTranslator);
        delete m_qtTranslator;
        m_qtTranslator = nullptr;
    }
    delete ui;
}

QString qxTintaro::SettingsPath()
{
    return AppPaths::ApplicationDir() + QStringLiteral("//sysconfig//setting.ini");
}

// ---------------------------------------------------------------------------
// Settings file

void qxTintaro::CreateDefaultSettings()
{
    const QString path = SettingsPath();
    if (QFile::exists(path))
        return;
    QSettings settings(path, QSettings::IniFormat);
    settings.beginGroup(QStringLiteral("FilePath"));
    for (const char* key : {"FirmwareUpgradePath", "ImportPath", "ExportPath", "MesPath", "WaveFormPath",
             "MemoryCHPath", "ColorGamutPath", "WaveResponseTimePath"})
        settings.setValue(QLatin1String(key), QString());
    settings.endGroup();
    settings.beginGroup(QStringLiteral("GrayScanning"));
    settings.setValue(QStringLiteral("GrayLevelDataPath"), QString());
    settings.setValue(QStringLiteral("Time"), QStringLiteral("50"));
    settings.endGroup();
    settings.beginGroup(QStringLiteral("SyncFreq"));
    settings.setValue(QStringLiteral("Step"), QStringLiteral("0.1"));
    settings.setValue(QStringLiteral("Range"), QStringLiteral("1"));
    settings.setValue(QStringLiteral("MesTimes"), QStringLiteral("10"));
    settings.endGroup();
    settings.beginGroup(QStringLiteral("sysConfig"));
    settings.setValue(QStringLiteral("FactoryCalibrationVisible"), QString());
    settings.endGroup();
    settings.beginGroup(QStringLiteral("WhiteXYZ_100"));
    settings.setValue(QStringLiteral("X"), QStringLiteral("95.017"));
    settings.setValue(QStringLiteral("Y"), QStringLiteral("100.0"));
    settings.setValue(QStringLiteral("Z"), QStringLiteral("108.813"));
    settings.endGroup();
    settings.beginGroup(QStringLiteral("WhitePoint_DominantWave"));
    settings.setValue(QStringLiteral("White_x"), QStringLiteral("0.3333"));
    settings.setValue(QStringLiteral("White_y"), QStringLiteral("0.3333"));
    settings.endGroup();
    settings.beginGroup(QStringLiteral("ExtendTab"));
    settings.setValue(QStringLiteral("extendTab"), QString());
    settings.endGroup();
}

void qxTintaro::ReadSettings()
{
    const QString path = SettingsPath();
    QSettings settings(path, QSettings::IniFormat);
    if (!QFile::exists(path)) {
        m_factoryPageEnabled = false;
        return;
    }
    m_factoryPageEnabled = settings.value(QStringLiteral("sysConfig/FactoryCalibrationVisible")).toString()
        == QLatin1String(kHiddenModeValue);
    m_extendTabs = settings.value(QStringLiteral("ExtendTab/extendTab")).toStringList();
}

// ---------------------------------------------------------------------------
// Tabs

void qxTintaro::InitTabWidget()
{
    m_measurePage = new qxFlickerSet(m_hub);
    ui->tabWidget->addTab(m_measurePage, m_measurePage->windowTitle());

    m_userCalibrationPage = new QXUserCalibration(m_hub);
    ui->tabWidget->addTab(m_userCalibrationPage, m_userCalibrationPage->windowTitle());

    if (m_factoryPageEnabled) {
        m_factoryCalibrationPage = new QXFactoryCalibration(m_hub);
        ui->tabWidget->addTab(m_factoryCalibrationPage, m_factoryCalibrationPage->windowTitle());
    }

    if (m_extendTabs.contains(QStringLiteral("WAVEFORM_JWA"))) {
        m_waveFormJWAPage = new qxWaveFormJWA(m_hub);
        ui->tabWidget->addTab(m_waveFormJWAPage, m_waveFormJWAPage->windowTitle());
    } else if (m_extendTabs.contains(QStringLiteral("WAVEFORM_DSP"))) {
        m_waveFormPage = new qxWaveForm(m_hub);
        ui->tabWidget->addTab(m_waveFormPage, m_waveFormPage->windowTitle());
    }

    if (m_extendTabs.contains(QStringLiteral("WAVERESPONSETIME_JWA"))) {
        m_responseTimePage = new qxWaveResponseTime(m_hub);
        ui->tabWidget->addTab(m_responseTimePage, m_responseTimePage->windowTitle());
    }

    m_gammaPage = new qxGamma(m_hub);
    ui->tabWidget->addTab(m_gammaPage, m_gammaPage->windowTitle());
    connect(m_gammaPage, &qxGamma::signalShowColorWindow, this, &qxTintaro::slot_ShowColorWindow);
    connect(m_gammaPage, &qxGamma::signalShowColor, this, &qxTintaro::slot_ShowColor);
    connect(m_gammaPage, &qxGamma::signalCloseColorWindow, m_colorWindow, &QWidget::hide);
    connect(m_colorWindow, &qxShowRGB::signal_CloseRGBWindow, m_gammaPage, &qxGamma::slot_RGBWindowClose);

    if (m_extendTabs.contains(QStringLiteral("SPECTRUM"))) {
        m_spectrumPage = new qxSpectrum(m_hub);
        ui->tabWidget->addTab(m_spectrumPage, m_spectrumPage->windowTitle());
    }

    connect(ui->tabWidget, &QTabWidget::currentChanged, this, &qxTintaro::tabWidget_IndexChanged);
    tabWidget_IndexChanged(0);
}

void qxTintaro::tabWidget_IndexChanged(int iIndex)
{
    if (m_measurePage)
        m_measurePage->SetPageActive(iIndex == 0);
    if (m_userCalibrationPage)
        m_userCalibrationPage->SetPageActive(iIndex == 1);
    if (m_factoryCalibrationPage)
        m_factoryCalibrationPage->SetPageActive(iIndex == 2);
    if (m_waveFormJWAPage) {
        const int jwaIndex = m_factoryCalibrationPage ? 3 : 2;
        m_waveFormJWAPage->SetPageActive(iIndex == jwaIndex);
    }
}

// ---------------------------------------------------------------------------
// Port watch

void qxTintaro::InitSerialPortStatus()
{
    m_portName.clear();
    m_portWasOpen = false;
    m_portSetting = new qxSerialPortSetting(this);
    // Modal only while the menu has it open.
    connect(m_portSetting, &QDialog::finished, this, [this] { m_portSetting->setModal(false); });

    QSerialPort* port = SerialPortHolder::GetInstance()->GetInstrumentPort();
    if (port->isOpen()) {
        m_portName = PortPaths::DisplayName(port->portName());
        ui->le_port->setText(m_portName);
        SetLampStyle(ui->pbportstatus, QStringLiteral("GREEN"));
        m_portWasOpen = true;
    } else {
        ui->le_port->setText(tr("Not Open"));
        SetLampStyle(ui->pbportstatus, QStringLiteral("RED"));
    }
    // The port says when it opens and when it closes. A close that no run or
    // upgrade made ends the connection, even when the port is open again
    // (Save onto another port) by the time the watch looks.
    InstrumentPort* portSignals = SerialPortHolder::GetInstance()->InstrumentPortSignals();
    connect(portSignals, &InstrumentPort::opened, this, &qxTintaro::LookAtPortSoon);
    connect(portSignals, &InstrumentPort::closed, this, [this] {
        if (!PortKeeper::HeldWhole())
            m_connectionEnded = true;
        LookAtPortSoon();
    });
    connect(port, &QIODevice::readyRead, this, &qxTintaro::ProbeAnswered);
    // A run or an upgrade says when it gives the port back. After an
    // upgrade the probe may be another firmware: its checks are owed again.
    connect(portSignals, &InstrumentPort::heldWholeEnded, this, [this](bool upgrade) {
        if (upgrade)
            m_checksOwedAfterUpgrade = true;
        LookAtPortSoon();
    });
    m_gapTimer.setSingleShot(true);
    connect(&m_gapTimer, &QTimer::timeout, this, &qxTintaro::RunConnectChecks);
}

void qxTintaro::LookAtPortSoon()
{
    QTimer::singleShot(0, this, &qxTintaro::UpdateSerialPortStatus);
}

void qxTintaro::UpdateSerialPortStatus()
{
    QSerialPort* port = SerialPortHolder::GetInstance()->GetInstrumentPort();
    // A run may close the shared port to work the probe over one of its own,
    // and a firmware upload closes and reopens it at other speeds: not a
    // disconnect. The port shows open meanwhile, and its checks wait.
    if (PortKeeper::HeldWhole()) {
        if (port->isOpen() && !m_portWasOpen)
            ShowNewConnection();
        return;
    }
    const bool open = port->isOpen();
    if (m_portWasOpen && (!open || m_connectionEnded))
        ShowPortClosed();
    m_connectionEnded = false;
    if (open && !m_portWasOpen) {
        ShowNewConnection();
    } else if (open && m_checksOwedAfterUpgrade) {
        // The probe may be another firmware now: its checks are owed again,
        // a second after it came back, as to a port opened again.
        m_connectionClock.start();
        m_checks.Restart();
        m_checks.Owe();
    }
    m_checksOwedAfterUpgrade = false;
}

void qxTintaro::ShowNewConnection()
{
    m_portName = PortPaths::DisplayName(SerialPortHolder::GetInstance()->GetInstrumentPort()->portName());
    ui->le_port->setText(m_portName);
    SetLampStyle(ui->pbportstatus, QStringLiteral("GREEN"));
    WriteLog(tr("Serial port is opened: %1!").arg(m_portName), QStringLiteral("green"));
    m_portWasOpen = true;
    ++m_connection;
    // The probe is given a second after its port opened. Checks still under
    // way belong to the last connection: this one's are owed once they have
    // ended. A port opened again starts the pace afresh.
    m_connectionClock.start();
    m_checks.Restart();
    m_checks.Owe();
    // The calibration page's first read on the port waits for the checks.
    if (m_userCalibrationPage)
        m_userCalibrationPage->SetConnectChecksRunning(true);
}

void qxTintaro::ShowPortClosed()
{
    ui->le_port->setText(tr("Not Open"));
    SetLampStyle(ui->pbportstatus, QStringLiteral("RED"));
    WriteLog(tr("Serial port is not opened: %1!").arg(m_portName), QStringLiteral("red"));
    ClearStatus(StatusWord::ProbeSilent); // no word of a probe that is no longer there
    m_portWasOpen = false;
    // Checks under way end with the connection when their wait returns.
    if (m_checks.Trying())
        return;
    // Checks still owed end with it: those of a probe that did not answer
    // have been told already.
    const bool untold = m_checks.Owed() && m_checks.Failures() == 0;
    m_checks.Forget();
    m_gapTimer.stop();
    if (m_userCalibrationPage)
        m_userCalibrationPage->SetConnectChecksRunning(false);
    if (untold)
        emit Signal_ConnectChecksDone();
}

void qxTintaro::RunConnectChecks()
{
    // The probe's firmware version and model (which tabs it can serve) and
    // its settings (the status texts of the result rows) are owed to each
    // connection until they have been asked and answered: an answer that
    // refuses a query is an answer too. That is what the program does by
    // itself: it asks only in a gap of the user's work, and whatever else
    // wants the port ends it; ended so, the checks are still owed and come
    // back once the port is free. A probe that did not answer is asked again
    // ever more rarely (m_checks keeps the pace).
    if (!m_checks.Due())
        return; // not owed, under way, or its pause is not over
    // What is waiting runs first, so that a close or a quit it brings is seen.
    if (EventLoopWait::RunPendingEvents() == EventLoopWait::Quitting || !m_checks.Due())
        return;
    if (!m_portWasOpen || PortKeeper::EndingBegun())
        return;
    const qint64 settling = kFirstCheckDelayMs - m_connectionClock.elapsed();
    if (settling > 0) {
        m_gapTimer.start(int(settling));
        return;
    }
    // The mode setting dialog the user opened reads the probe first: the
    // checks would take the port from under its read (or it from theirs).
    const bool dialogReads = m_modeSetting && m_modeSetting->isVisible() && !m_modeSetting->ReadTried();
    if (dialogReads || !PortKeeper::BackgroundMayBegin(m_hub)) {
        m_portFree.invalidate();
        m_gapTimer.start(kCheckGapLookMs);
        return;
    }
    // A probe that did not answer is asked again only once the port has been
    // free for a while: what the pages ask by themselves, on their
    // one-second tick, goes first.
    if (!m_portFree.isValid())
        m_portFree.start();
    if (m_checks.Failures() > 0 && m_portFree.elapsed() < kRetryGapMs) {
        m_gapTimer.start(kCheckGapLookMs);
        return;
    }
    m_portFree.invalidate();
    const int connection = m_connection;
    m_checks.Begin();
    ChecksEnded(AskConnectChecks(connection), connection);
}

qxTintaro::CheckOutcome qxTintaro::AskConnectChecks(int connection)
{
    QSerialPort* port = SerialPortHolder::GetInstance()->GetInstrumentPort();
    auto gone = [this, port, connection] { return connection != m_connection || !port->isOpen(); };
    CheckOutcome outcome;
    {
        const qxPublicConfig::Background stretch(*m_hub);
        outcome = CheckDeviceCapability(connection, [&stretch] { return stretch.Stopped(); });
        if (outcome == CheckOutcome::Answered && stretch.Stopped())
            outcome = CheckOutcome::Ended;
    }
    if (gone())
        return CheckOutcome::ConnectionGone;
    if (outcome != CheckOutcome::Answered)
        return outcome;
    // The settings are read only on a port that stayed open.
    if (EventLoopWait::RunPendingEvents() == EventLoopWait::Quitting)
        return CheckOutcome::Ended;
    if (gone())
        return CheckOutcome::ConnectionGone;
    const bool read = qxPublicConfigNEW::ReadStatusInBackground();
    if (gone())
        return CheckOutcome::ConnectionGone;
    if (!read)
        return CheckOutcome::Ended;
    return m_hub->ProbeSilent() ? CheckOutcome::Unanswered : CheckOutcome::Answered;
}

void qxTintaro::ChecksEnded(CheckOutcome outcome, int connection)
{
    const bool sameConnection = connection == m_connection && m_portWasOpen;
    if (!sameConnection) {
        // The port closed (and perhaps opened again) meanwhile: the checks
        // ended with their connection, and a new one is owed its own (it
        // made them owed as it opened).
        emit Signal_ConnectChecksDone();
        if (m_portWasOpen) {
            m_checks.Done();
        } else {
            m_checks.Forget();
            if (m_userCalibrationPage)
                m_userCalibrationPage->SetConnectChecksRunning(false);
        }
        return;
    }
    switch (outcome) {
    case CheckOutcome::Ended:
    case CheckOutcome::ConnectionGone:
        // Ended by a user of the port on the connection that goes on: they
        // are owed, and come back once the port is free.
        m_checks.GaveWay();
        return;
    case CheckOutcome::Unanswered:
        // Asked again after a pause that grows with every silence; said once
        // (the pace knows the silence by a name of its own, whatever the
        // language of the moment).
        ShowProbeSilent(m_checks.Failed(QStringLiteral("silent")));
        break;
    case CheckOutcome::Answered:
        m_checks.Done();
        break;
    }
    if (m_userCalibrationPage)
        m_userCalibrationPage->SetConnectChecksRunning(false);
    emit Signal_ConnectChecksDone();
}

void qxTintaro::ProbeAnswered()
{
    // The word of its silence goes: it is no longer true. Its first answer
    // to a command starts the pace of the checks afresh (m_checks hears of
    // it from the record of the probe).
    ClearStatus(StatusWord::ProbeSilent);
}

void qxTintaro::ShowStatus(StatusWord word, const QString& text)
{
    m_statusWord = word;
    statusBar()->showMessage(text);
}

void qxTintaro::ClearStatus(StatusWord word)
{
    if (m_statusWord != word)
        return;
    m_statusWord = StatusWord::None;
    statusBar()->clearMessage();
}

qxTintaro::CheckOutcome qxTintaro::CheckDeviceCapability(int connection, const std::function<bool()>& stopped)
{
    // The check decides for the probe connected now, on its answers only: one
    // that can serve a page enables it again after a probe that could not. A
    // query the probe refused decides nothing, and the next one is asked; a
    // query that got no answer ends the checks (the probe is not asked the
    // rest); one another user of the port kept from the probe leaves them
    // owed.
    auto serve = [](QWidget* page, bool can) {
        if (page)
            page->setEnabled(can);
    };
    // A query that gave no value: ended by another user of the port or
    // unanswered, or nothing when the probe answered it with a refusal.
    auto notAnswered = [this, &stopped]() -> std::optional<CheckOutcome> {
        if (stopped())
            return CheckOutcome::Ended;
        if (m_hub->ProbeSilent())
            return CheckOutcome::Unanswered;
        return std::nullopt;
    };
    QString version;
    const bool versionRead = m_hub->ExecVER1(version);
    if (connection != m_connection)
        return CheckOutcome::ConnectionGone;
    if (versionRead) {
        const bool waveforms = version.startsWith(QLatin1String("5.00"));
        serve(m_waveFormPage, waveforms);
        serve(m_waveFormJWAPage, waveforms);
        serve(m_responseTimePage, waveforms);
    } else if (const std::optional<CheckOutcome> ended = notAnswered()) {
        return *ended;
    }
    QString model;
    const bool modelRead = m_hub->ExecTYP(model);
    if (connection != m_connection)
        return CheckOutcome::ConnectionGone;
    if (modelRead)
        serve(m_spectrumPage, model.contains(QLatin1String("VTR2-K40")));
    else if (const std::optional<CheckOutcome> ended = notAnswered())
        return *ended;
    return CheckOutcome::Answered;
}

void qxTintaro::SetLampStyle(QWidget* lamp, QString colour)
{
    const QString sheet = qxSerialPortSetting::LampStyleSheet(colour);
    if (!sheet.isEmpty())
        lamp->setStyleSheet(sheet);
}

bool qxTintaro::WaitMsec(int ms)
{
    // Sleeps in a local event loop: timers, paint events and other slots run
    // meanwhile, and no core is kept busy.
    return EventLoopWait::Sleep(ms) != EventLoopWait::Quitting;
}

void qxTintaro::ShowProbeSilent(bool newWord)
{
    const QString text = tr("The probe does not answer!");
    // The log tells it once while the checks stay owed; the window shows it
    // for as long as it is true.
    if (newWord)
        WriteLog(text, QStringLiteral("red"));
    ShowStatus(StatusWord::ProbeSilent, text);
}

void qxTintaro::WriteLog(QString text, QString colour)
{
    // The daily-file form of a pane line: "[time] text", cut at a "<".
    DailyLogFile::GetInstance()->WriteLine(
        LogFormat::FileLine(LogFormat::PaneLine(LogFormat::Now(), text, colour)));
}

void qxTintaro::ReBootGetVer(QString strVer)
{
    m_reconnectTimer.stop();
    m_versionAfter = strVer;
    disconnect(this, &qxTintaro::Signal_QdlVersion, this, &qxTintaro::ReBootGetVer);
    ShowNotice(tr("Update Success! Before the update Version: ") + m_versionBefore
        + tr("After the update Version: ") + strVer);
}

void qxTintaro::ReConnetFunc()
{
    ++m_reconnectCount;
    if (m_reconnectCount == 1)
        connect(this, &qxTintaro::Signal_QdlVersion, this, &qxTintaro::ReBootGetVer);
    if (m_reconnectCount > 30) {
        m_reconnectTimer.stop();
        m_reconnectCount = 0;
        ShowNotice(tr("Unable to connect QDL, upgrade failed!"));
    }
}

void qxTintaro::EndWaitVersionFun()
{
    if (m_versionWaitTimer.isActive())
        m_versionWaitTimer.stop();
}

void qxTintaro::WriteReboot()
{
    const QString frame = QStringLiteral("REBOOT\r");
    SerialPortHolder::GetInstance()->GetInstrumentPort()->write(frame.toLatin1());
    LogUpgradeTx(frame);
}

void qxTintaro::LogUpgradeTx(const QString& frame)
{
    const QString line
        = QStringLiteral("--- ") + QString::number(frame.size()) + QStringLiteral(" Tx ") + frame;
    if (qxCfgData::GetInstance()->debugEnabled) {
        WriteLog(line, QStringLiteral("green"));
        WriteUpgradeLog(line);
    }
}

void qxTintaro::LogUpgradeRx(const QString& frame)
{
    m_versionWaitTimer.stop();
    const QString line
        = QStringLiteral("--- ") + QString::number(frame.size()) + QStringLiteral(" Rx ") + frame;
    if (qxCfgData::GetInstance()->debugEnabled) {
        WriteLog(line, QStringLiteral("green"));
        WriteUpgradeLog(line);
    }
}

QString qxTintaro::UpgradeLogFolder()
{
    return QDir(AppPaths::ApplicationDir()).filePath(QStringLiteral("pcfg/UpdateLogFlie"));
}

void qxTintaro::WriteUpgradeLog(const QString& text)
{
    const QString folder = UpgradeLogFolder();
    if (!QDir().mkpath(folder))
        return;
    QFile file(QDir(folder).filePath(
        QDate::currentDate().toString(QStringLiteral("yyyy-M-d")) + QStringLiteral(".txt")));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return;
    QTextStream out(&file);
    out << QTime::currentTime().toString(QStringLiteral("hh:mm:ss.zzz")) << text << "\r\n";
}

int qxTintaro::HexDigit(int value)
{
    if (value >= 0 && value <= 9)
        return '0' + value;
    if (value >= 10 && value <= 15)
        return 'A' + value - 10;
    return -1;
}

bool qxTintaro::IsInstrumentPortOpen()
{
    return SerialPortHolder::GetInstance()->GetInstrumentPort()->isOpen();
}

// ---------------------------------------------------------------------------
// Menu actions

void qxTintaro::on_actionPortSetting_triggered()
{
    // The panel shown since the start becomes modal while the menu has it
    // open; it runs no loop of its own (see ShowMenuDialog).
    if (!m_portSetting->isModal()) {
        m_portSetting->hide(); // a shown window takes its modality at the next show
        m_portSetting->setModal(true);
    }
    m_portSetting->show();
    m_portSetting->raise();
    m_portSetting->activateWindow();
}

void qxTintaro::on_actionModeSetting_triggered()
{
    if (RefusedWhilePortHeld())
        return;
    if (!SerialPortHolder::GetInstance()->GetInstrumentPort()->isOpen()) {
        ShowNotice(tr("Serial port is not opened!"));
        return;
    }
    // What the program does by itself on the port (the checks of a new
    // connection) gives way to the user's dialog: it is owed again and
    // asked once the dialog has read the probe.
    PortKeeper::StopBackground();
    auto* dlg = new qxPublicConfigNEW(m_hub, QString());
    m_modeSetting = dlg;
    ShowMenuDialog(dlg);
}

void qxTintaro::on_actionFirmwareUpgrade_triggered()
{
    if (RefusedWhilePortHeld(PortUse::Whole))
        return;
    {
        qxLogin login(this);
        login.exec();
        if (!login.IsPasswordOk())
            return;
    }
    const QString portPath
        = PortPaths::DevicePath(SerialPortHolder::GetInstance()->GetInstrumentPort()->portName());

    // The version picks the upgrade dialog. (A port busy with another
    // exchange is waited for by the version's command itself, so a refused
    // query is not taken for a silent probe.) A probe that says no version (one left in its boot
    // loader by a failed upgrade) gets the serial dialog in mode Manual,
    // which re-flashes it from the boot loader's handshake.
    qxVersionInfo versionInfo(m_hub);
    const QString version = versionInfo.GetMcuVersion();
    if (version.startsWith(QLatin1String("5.00"))) {
        qxFirmwareUpgradeArm* dlg = new qxFirmwareUpgradeArm(m_hub, portPath);
        dlg->exec();
        delete dlg;
    } else {
        qxFirmwareUpgrade* dlg = new qxFirmwareUpgrade(m_hub, portPath);
        if (version.isEmpty())
            dlg->SetVersionUnreadable();
        dlg->exec();
        delete dlg;
    }
    SetLampStyle(ui->pbportstatus,
        SerialPortHolder::GetInstance()->GetInstrumentPort()->isOpen() ? QStringLiteral("GREEN")
                                                                       : QStringLiteral("RED"));
}

void qxTintaro::on_actionCommandTool_triggered()
{
    if (RefusedWhilePortHeld())
        return;
    // Without a loop of its own, deleted once closed: the window holds its
    // close back while it waits for the probe.
    ShowMenuDialog(new QXCommandTooler(m_hub, tr("Command Tool")));
}

void qxTintaro::on_actionMeasure_triggered()
{
    if (RefusedWhilePortHeld())
        return;
    // Without a loop of its own, deleted once closed: the window holds its
    // close back while it waits for the probe.
    ShowMenuDialog(new qxMeasure(m_hub));
}

void qxTintaro::on_actionSyncFreq_triggered()
{
    if (RefusedWhilePortHeld())
        return;
    // Without a loop of its own, deleted once closed: the window holds its
    // close back while it waits for the probe.
    ShowMenuDialog(new qxSyncFreq(m_hub));
}

void qxTintaro::on_actionColorGamut_triggered()
{
    // One window at a time: while it is open the menu brings it forward.
    if (m_colorGamut && m_colorGamut->isVisible()) {
        m_colorGamut->setWindowState(m_colorGamut->windowState() & ~Qt::WindowMinimized);
        m_colorGamut->raise();
        m_colorGamut->activateWindow();
        return;
    }
    // Modeless, and nothing waits on it: the window shows at once (it asks
    // the probe once shown), and goes once it has been closed (it holds its
    // close back while it waits for the probe), or when the program quits
    // with it still open.
    m_colorGamut = new qxColorGamut(m_hub);
    ShowMenuDialog(m_colorGamut, false);
}

void qxTintaro::on_actionSystem_Config_triggered()
{
    ShowMenuDialog(new qxSystemConfig(m_hub));
}

void qxTintaro::ShowMenuDialog(QDialog* dlg, bool modal)
{
    // A dialog of the menu runs no event loop of its own: the menu's click
    // may have come in the middle of a page's scan or run, whose waits must
    // go on while the dialog waits for the user. Modal or not, it is a
    // window without a parent that never keeps the program going: closing
    // the main window ends the program, and the dialog with it.
    dlg->setAttribute(Qt::WA_QuitOnClose, false);
    dlg->setModal(modal);
    connect(dlg, &QDialog::finished, dlg, &QObject::deleteLater);
    connect(qApp, &QCoreApplication::aboutToQuit, dlg, &QObject::deleteLater);
    m_menuDialogs << QPointer<QDialog>(dlg);
    dlg->show();
}

void qxTintaro::ShowNotice(const QString& text)
{
    // Like the dialogs of the menu, a notice runs no loop of its own.
    m_messageDlg->SetMessage(text, false, true);
    m_messageDlg->setModal(true);
    m_messageDlg->show();
}

void qxTintaro::on_actionExit_triggered()
{
    close();
}

bool qxTintaro::DownloadRunning() const
{
    // Any page or dialog writing into the probe's memory, tab or not.
    return PortKeeper::WriteRunning();
}

bool qxTintaro::DownloadOwed() const
{
    return DownloadRunning() || PageBusy::OutcomeOwed();
}

void qxTintaro::FollowWrites(bool writing)
{
    if (writing) {
        for (int i = 0; i < ui->tabWidget->count(); ++i) {
            QWidget* page = ui->tabWidget->widget(i);
            auto* dialog = qobject_cast<qxPublicConfig*>(page);
            if (!page->isEnabled() || (dialog && dialog->Busy().IsWriting()))
                continue;
            page->setEnabled(false);
            m_pagesWaitingForWrite << page;
        }
        ShowStatus(StatusWord::PagesWaitForWrite, PortKeeper::Reason(PortKeeper::Write));
        return;
    }
    for (const QPointer<QWidget>& page : qAsConst(m_pagesWaitingForWrite)) {
        if (page)
            page->setEnabled(true);
    }
    m_pagesWaitingForWrite.clear();
    ClearStatus(StatusWord::PagesWaitForWrite);
}

bool qxTintaro::RefusedWhilePortHeld(PortUse use)
{
    QString why;
    if (use == PortUse::Commands) {
        // The dialog's own commands wait their turn; only a holder nobody
        // waits for keeps the dialog from opening.
        const PortKeeper::Turn turn = PortKeeper::Decide(nullptr);
        if (turn.verdict == PortKeeper::Turn::Refuse && turn.hold != PortKeeper::Exchange)
            why = turn.reason;
    } else {
        // An upgrade takes the port whole: what the program does by itself
        // gives way, another page's exchange is waited for a moment, a page
        // that stays busy with the probe keeps it.
        why = PortKeeper::AwaitTurn();
    }
    if (why.isEmpty())
        return false;
    ShowNotice(why);
    return true;
}

// Closing (or Exit) during a calibration download waits for the download to
// end: stopping between two register writes would leave the channel
// half-written. A box without buttons says so. It keeps every other window
// of the program from the user's input (application-modal, without a loop
// of its own) and stays in front until the close goes through: from Exit
// on nothing the user does elsewhere starts, so nothing is done or dropped
// without a word. Then the page's box tells how the download went (written
// whole, failed, the channel half-written), in front of the notice: the
// window closes once the user has answered it, so that the outcome of a
// write into the probe is never lost with the program.
void qxTintaro::closeEvent(QCloseEvent* event)
{
    if (DownloadOwed()) {
        event->ignore();
        if (!m_closeAfterDownload) {
            m_closeAfterDownload = true;
            // The program's end has begun: the write goes on to its end and
            // its outcome is shown, but nothing else goes to the probe any
            // more (a page's read after the box, the checks of the
            // connection) and nothing begins on it by itself.
            if (QGuiApplication::quitOnLastWindowClosed()) {
                PortKeeper::BeginEnding();
                m_checks.Forget();
                m_gapTimer.stop();
            }
        }
        // Once the write has ended, the box that tells how it went is the
        // one to answer.
        if (!DownloadRunning() || (m_closeNotice && m_closeNotice->isVisible()))
            return;
        if (!m_closeNotice) {
            m_closeNotice = new qxMessageDlg(this);
            // It tells of the end itself: it shows after the end has begun.
            m_closeNotice->ShowsAtTheEnd();
            // Nobody sends it away while the close waits: it has no button,
            // Escape leaves it up, and it asks for no title bar, whose
            // buttons some window managers draw whatever a window asks for
            // and which would do nothing here.
            m_closeNotice->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint);
            m_closeNotice->StaysWhile([this] { return m_closeAfterDownload; });
        }
        m_closeNotice->SetMessage(
            tr("A download into the probe's memory is running: the window closes when it has ended."), false,
            false);
        m_closeNotice->setWindowModality(Qt::ApplicationModal);
        m_closeNotice->show();
        return;
    }
    m_closeAfterDownload = false;
    if (m_closeNotice)
        m_closeNotice->hide();
    QMainWindow::closeEvent(event);
    // The program ends with its main window, unless whoever runs the
    // application keeps it going without windows (a test).
    if (event->isAccepted() && QGuiApplication::quitOnLastWindowClosed())
        EndProgram();
}

void qxTintaro::EndProgram()
{
    if (m_ending)
        return;
    m_ending = true;
    // The program ends by this path alone: Qt's quit on the last window
    // would close every window once more and give up while one of them
    // holds its close.
    QGuiApplication::setQuitOnLastWindowClosed(false);
    // Nothing more goes to the probe, nothing opens the port again, and the
    // port closes (once no write holds it).
    PortKeeper::EndProgram();
    m_checks.Forget();
    m_gapTimer.stop();
    // Every other window is asked to close: what the end cuts short there (a
    // reading, a wait for the port) ends without a word, rather than being
    // told as a failure in a box as the program goes; a dialog whose close
    // is held goes once its wait has returned.
    QList<QPointer<QWidget>> others;
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (top != this)
            others << top;
    }
    for (const QPointer<QWidget>& top : qAsConst(others)) {
        if (top && top->isVisible())
            top->close();
    }
    // The event loop ends; every wait still on the call stack ends with it
    // (EventLoopWait), and the program returns from its main loop once
    // they have returned.
    QCoreApplication::quit();
}

QString qxTintaro::ManualPath(const QString& deviceModel)
{
    QString suffix = QStringLiteral("100");
    if (!deviceModel.isEmpty()) {
        const QString tail = deviceModel.mid(deviceModel.lastIndexOf(QLatin1Char('-')) + 1);
        // The model comes from the probe: only a plain word may name a file.
        static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_-]+$"));
        if (plain.match(tail).hasMatch())
            suffix = tail;
    }
    return AppPaths::ApplicationDir() + QStringLiteral("/Manual/VTR2-") + suffix + QStringLiteral("-cn.pdf");
}

void qxTintaro::on_actionHelp_triggered()
{
    QDesktopServices::openUrl(QUrl::fromLocalFile(ManualPath(DeviceModel)));
}

void qxTintaro::on_actionVersion_triggered()
{
    if (RefusedWhilePortHeld())
        return;
    auto* dlg = new qxVersionInfo(m_hub);
    connect(dlg, &qxVersionInfo::Signal_EndWait, this, &qxTintaro::EndWaitVersionFun);
    ShowMenuDialog(dlg);
}

// ---------------------------------------------------------------------------
// Language

bool qxTintaro::SwitchLanguage(const QString& catalogue, const QString& value, const QString& qtCatalogue)
{
    if (!QFile::exists(catalogue))
        return false;
    QTranslator* translator = new QTranslator;
    if (!translator->load(catalogue)) {
        delete translator;
        return false;
    }
    // Qt's own dialogs (the file dialogs, the colour dialog) speak the same
    // language from the catalogue of the Qt installed beside the program; the
    // program's own catalogue goes in after it, so its texts come first.
    // Without Qt's catalogue they stay English.
    if (m_qtTranslator) {
        QCoreApplication::removeTranslator(m_qtTranslator);
        delete m_qtTranslator;
        m_qtTranslator = nullptr;
    }
    if (!qtCatalogue.isEmpty()) {
        auto* qtTranslator = new QTranslator;
        if (qtTranslator->load(qtCatalogue, QLibraryInfo::location(QLibraryInfo::TranslationsPath))) {
            m_qtTranslator = qtTranslator;
            QCoreApplication::installTranslator(m_qtTranslator);
        } else {
            delete qtTranslator;
        }
    }
    if (m_translator) {
        QCoreApplication::removeTranslator(m_translator);
        delete m_translator;
    }
    m_translator = translator;
    QCoreApplication::installTranslator(m_translator);
    UserStore().setValue(QStringLiteral("lang/value"), value);
    return true;
}

void qxTintaro::on_actionCHN_triggered()
{
    SwitchLanguage(QString::fromLatin1(kZhCatalogue), QStringLiteral("chn"), QStringLiteral("qtbase_zh_CN"));
}

void qxTintaro::on_actionENG_triggered()
{
    SwitchLanguage(QString::fromLatin1(kEnCatalogue), QStringLiteral("eng"), QString());
}

void qxTintaro::Slot_RetranslateUi()
{
    ui->retranslateUi(this);
}

void qxTintaro::changeEvent(QEvent* event)
{
    // The form sends change events of its own while it is being built.
    if (!ui->tabWidget || !ui->le_port) {
        QMainWindow::changeEvent(event);
        return;
    }
    if (event->type() == QEvent::LanguageChange) {
        ui->retranslateUi(this);
        ui->le_port->setText(m_portName);
    }
    static const char* const titles[]
        = {QT_TR_NOOP("UserCalibration"), QT_TR_NOOP("Measure"), QT_TR_NOOP("FactoryCalibration"),
            QT_TR_NOOP("WaveForm"), QT_TR_NOOP("WaveResponseTimeTest"), QT_TR_NOOP("Spectrum")};
    for (int i = 0; i < ui->tabWidget->count(); ++i) {
        const QString title = ui->tabWidget->widget(i)->windowTitle();
        for (const char* t : titles) {
            if (title == QLatin1String(t)) {
                ui->tabWidget->setTabText(i, tr(t));
                break;
            }
        }
    }
    ui->tabWidget->update();
    PlaceStatusLine();
    QMainWindow::changeEvent(event);
}

// ---------------------------------------------------------------------------
// Colour window

QString qxTintaro::ColorText() const
{
    return QStringLiteral("%1,%2,%3").arg(ui->sbR->value()).arg(ui->sbG->value()).arg(ui->sbB->value());
}

void qxTintaro::slot_colorChanged(int i)
{
    Q_UNUSED(i);
    const QString text = ColorText();
    ui->pbColorSelect->setStyleSheet(QStringLiteral("background-color: rgb(%1);").arg(text));
    m_colorWindow->setColor(text);
}

void qxTintaro::on_pbColorSelect_clicked()
{
    const QColor initial(ui->sbR->value(), ui->sbG->value(), ui->sbB->value());
    const QColor color = QColorDialog::getColor(initial, this, tr("Color Dialog"));
    if (!color.isValid())
        return;
    const QString text = QStringLiteral("%1,%2,%3").arg(color.red()).arg(color.green()).arg(color.blue());
    ui->pbColorSelect->setStyleSheet(QStringLiteral("background-color: rgb(%1);").arg(text));
    ui->sbR->setValue(color.red());
    ui->sbG->setValue(color.green());
    ui->sbB->setValue(color.blue());
    m_colorWindow->setColor(text);
}

void qxTintaro::on_pbShowColorWindow_clicked()
{
    m_colorWindow->setColor(ColorText());
    m_colorWindow->setModal(false);
    m_colorWindow->show();
}

void qxTintaro::slot_ShowColor(QString& color)
{
    const QStringList parts = color.split(QLatin1Char(','));
    if (parts.size() < 3)
        return;
    QSpinBox* boxes[] = {ui->sbR, ui->sbG, ui->sbB};
    for (int i = 0; i < 3; ++i) {
        const bool blocked = boxes[i]->blockSignals(true);
        boxes[i]->setValue(parts[i].toInt());
        boxes[i]->blockSignals(blocked);
    }
    ui->pbColorSelect->setStyleSheet(QStringLiteral("background-color: rgb(%1);").arg(color));
    m_colorWindow->setColor(color);
}

void qxTintaro::slot_ShowColorWindow(bool& opened)
{
    if (m_colorWindow->isVisible())
        return;
    opened = true;
    on_pbShowColorWindow_clicked();
    const QList<QScreen*> screens = QGuiApplication::screens();
    if (!screens.isEmpty())
        m_colorWindow->move(0, screens.first()->geometry().height() - m_colorWindow->height() - 50);
}

void qxTintaro::StepSpinBox(QSpinBox* box, bool up)
{
    const int value = qBound(0, box->value() + (up ? 1 : -1), 255);
    box->setValue(value);
}

void qxTintaro::StepColorLoop(bool up)
{
    // The loop runs while its button is held: it ends on release, when the
    // button stops being down without a release (a key-held button losing
    // the focus), when the window is hidden or closed, and when the program
    // quits.
    const QAbstractButton* button = up ? ui->pbColorUp : ui->pbColorDown;
    auto held = [this, button] { return !m_colorStepStop && button->isDown() && isVisible(); };
    StepSpinBox(ui->sbR, up);
    StepSpinBox(ui->sbG, up);
    StepSpinBox(ui->sbB, up);
    if (!WaitMsec(300))
        return;
    int steps = 1;
    int delay = 300;
    while (held()) {
        StepSpinBox(ui->sbR, up);
        StepSpinBox(ui->sbG, up);
        StepSpinBox(ui->sbB, up);
        if (!WaitMsec(delay))
            return;
        ++steps;
        if (steps % 3 == 0)
            delay = qMax(10, delay / 2);
    }
}

void qxTintaro::on_pbColorUp_pressed()
{
    m_colorStepStop = false;
    StepColorLoop(true);
}

void qxTintaro::on_pbColorDown_pressed()
{
    m_colorStepStop = false;
    StepColorLoop(false);
}

void qxTintaro::on_pbColorUp_released()
{
    m_colorStepStop = true;
}

void qxTintaro::on_pbColorDown_released()
{
    m_colorStepStop = true;
}

void qxTintaro::hideEvent(QHideEvent* event)
{
    m_colorStepStop = true;
    QMainWindow::hideEvent(event);
}

void qxTintaro::resizeEvent(QResizeEvent* event)
{
    if (m_background)
        m_background->resize(event->size());
    QMainWindow::resizeEvent(event);
    PlaceStatusLine();
}

void qxTintaro::PlaceStatusLine()
{
    if (!m_statusLine)
        return;
    // Right of the last menu and of the last tab, from the menu bar's top
    // to the tab bar's bottom.
    QMenuBar* menus = menuBar();
    int left = 0;
    for (QAction* action : menus->actions())
        if (action->isVisible())
            left = qMax(left, menus->mapTo(this, menus->actionGeometry(action).topRight()).x());
    QTabBar* tabs = ui->tabWidget->tabBar();
    left = qMax(left, tabs->mapTo(this, QPoint(tabs->width(), 0)).x());
    const int top = menus->mapTo(this, QPoint()).y();
    const int bottom = tabs->mapTo(this, QPoint(0, tabs->height())).y();
    const int margin = 10;
    m_statusLine->setGeometry(left + margin, top + 2, qMax(0, width() - left - 2 * margin), bottom - top - 4);
}
