#include "qxFirmwareUpgradeArm.h"
#include "ui_qxFirmwareUpgradeArm.h"

#include "DfuFileCheck.h"
#include "DfuProgress.h"
#include "FirmwareFile.h"

#include "link/EventLoopWait.h"
#include "link/SerialPortHolder.h"
#include "platform/AppPaths.h"
#include "widgets/DialogLook.h"
#include "widgets/FormInputs.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QSerialPort>
#include <QTimer>

namespace
{
bool PortOpen()
{
    return SerialPortHolder::GetInstance()->GetInstrumentPort()->isOpen();
}

const char* const kBlueButton
    = "QPushButton{border:1px solid "
      "#FFFFFF;padding:5px;border-radius:5px;color:#F0F0F0;background-color:#3B8ACC;}"
      "QPushButton:hover{background:qlineargradient(x1:0,y1:0,x2:0,y2:1,stop:0 #5CACEE,stop:1 #4F94CD);}"
      "QPushButton:pressed{background:qlineargradient(x1:0,y1:0,x2:0,y2:1,stop:0 #1B89CA,stop:1 "
      "rgb(16,119,181));}";
} // namespace

qxFirmwareUpgradeArm::qxFirmwareUpgradeArm(QWidget* parent, QString portPath)
    : FirmwareDialogBase(parent, portPath)
    , m_ui(new Ui::qxFirmwareUpgradeARMWidget)
{
    m_ui->setupUi(this);
    m_ui->pbUpgrade->setEnabled(false);
    m_ui->textEdit->hide();
    m_ui->lb_Notice->hide();
    DialogLook::Apply(this);
    ShowMcuVersion();
    m_versionTimer = new QTimer(this);
    connect(m_versionTimer, &QTimer::timeout, this, &qxFirmwareUpgradeArm::VersionWaitStep);
    QTimer::singleShot(1000, this, &qxFirmwareUpgradeArm::updateVersion);
}

qxFirmwareUpgradeArm::~qxFirmwareUpgradeArm()
{
    delete m_ui;
}

QString qxFirmwareUpgradeArm::ToolPath()
{
    return AppPaths::ApplicationDir() + QStringLiteral("/DfuSeCommand.exe");
}

void qxFirmwareUpgradeArm::on_pbSelectBinFile_clicked()
{
    m_ui->le_BinFileName->setText(SelectBinFile(QStringLiteral("*.dfu")));
}

void qxFirmwareUpgradeArm::on_le_BinFileName_textChanged()
{
    m_ui->pbUpgrade->setEnabled(!m_ui->le_BinFileName->text().isEmpty() && !WaitingForPort());
}

void qxFirmwareUpgradeArm::ShowMcuVersion()
{
    if (!PortOpen())
        return;
    EnterBusy();
    m_ui->le_McuVersion->setText(ReadMcuVersion());
    LeaveBusy();
}

// Waits (without blocking the window) for the port to be open, at most 10 s,
// then one more second, and shows the version the probe now reports.
void qxFirmwareUpgradeArm::updateVersion()
{
    m_versionWaitStart = QDateTime::currentMSecsSinceEpoch();
    m_versionPortSeen = false;
    m_versionTimer->start(100);
}

void qxFirmwareUpgradeArm::VersionWaitStep()
{
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    if (!m_versionPortSeen) {
        if (!PortOpen() && now - m_versionWaitStart < 10000)
            return;
        m_versionPortSeen = true;
        m_versionWaitStart = now;
        return;
    }
    if (now - m_versionWaitStart < 1000)
        return;
    m_versionTimer->stop();
    if (IsRunning())
        return; // the run reads the version itself when it ends
    ShowMcuVersion();
}

void qxFirmwareUpgradeArm::ShowManualDfuSteps(const QString& text)
{
    QMessageBox box;
    box.setWindowIcon(QIcon(QStringLiteral(":/Tintaro/Resources/windows.ico")));
    box.setIcon(QMessageBox::NoIcon);
    box.setText(text);
    box.setWindowTitle(tr("Message"));
    box.setWindowFlags(
        Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint | Qt::WindowCloseButtonHint);
    DialogLook::Apply(&box);
    box.setStyleSheet(box.styleSheet() + QStringLiteral("QLabel{color:#F0F0F0;}"));
    QPushButton* ok = box.addButton(tr("OK"), QMessageBox::ActionRole);
    ok->setMinimumSize(81, 32);
    ok->setFlat(false);
    ok->setStyleSheet(QLatin1String(kBlueButton));
    box.exec();
}

void qxFirmwareUpgradeArm::ShowDialogNote(const QString& text)
{
    m_ui->lb_Notice->setText(text);
    m_ui->lb_Notice->setVisible(!text.isEmpty());
    if (!text.isEmpty())
        GrowToFit();
}

void qxFirmwareUpgradeArm::ShowPortWait(bool waiting, const QString& refusal)
{
    // The file stays as the click found it while it waits.
    m_ui->pbUpgrade->setEnabled(!waiting && !m_ui->le_BinFileName->text().isEmpty());
    m_ui->pbSelectBinFile->setEnabled(!waiting);
    ShowDialogNote(waiting ? PortWaitText() : refusal);
}

bool qxFirmwareUpgradeArm::RunTool(const QString& file, QString& output)
{
    QProcess tool;
    tool.start(ToolPath(), {QStringLiteral("-c"), QStringLiteral("-d"), QStringLiteral("--fn"), file},
        QIODevice::ReadWrite);
    if (!tool.waitForStarted(5000)) {
        output = tr("The upgrade tool cannot be started: %1").arg(tool.errorString());
        return false;
    }
    QElapsedTimer silence;
    silence.start();
    bool noDevice = false;
    while (tool.state() == QProcess::Running) {
        // Sleeps in the event loop until the tool writes, at most 100 ms.
        // Quitting, no event loop runs any more: the tool (which may be
        // writing the probe's flash) is then awaited here.
        if (EventLoopWait::Sleep(100, &tool, SIGNAL(readyReadStandardOutput())) == EventLoopWait::Quitting)
            tool.waitForReadyRead(100);
        const QByteArray chunk = tool.readAllStandardOutput();
        if (!chunk.isEmpty()) {
            silence.restart();
            const QString pass = QString::fromUtf8(chunk);
            output += pass;
            const DfuProgress::Pass p = DfuProgress::Read(pass);
            if (p.phase == DfuProgress::Erase) {
                m_ui->progressBar->setFormat(tr("Erase Phase %p%"));
                m_ui->progressBar->setValue(p.value);
            } else if (p.phase == DfuProgress::Download) {
                m_ui->progressBar->setFormat(tr("Download Phase %p%"));
                m_ui->progressBar->setValue(p.value);
            } else if (p.phase == DfuProgress::NoDevice) {
                noDevice = true;
                tool.kill();
            }
        }
        // A close request does not stop the tool: it waits for its end.
        if (silence.elapsed() > m_silenceLimitMs) {
            output += QLatin1Char('\n') + tr("The upgrade tool stopped answering.");
            tool.kill();
        }
    }
    tool.waitForFinished(5000);
    output += QString::fromUtf8(tool.readAllStandardOutput());
    return !noDevice && tool.exitStatus() == QProcess::NormalExit && tool.exitCode() == 0
        && output.contains(QLatin1String("Upgrade successful !"));
}

void qxFirmwareUpgradeArm::on_pbUpgrade_clicked()
{
    if (IsRunning())
        return;
    m_ui->textEdit->hide();
    const QString file = m_ui->le_BinFileName->text();
    // Only a DfuSe file goes to the tool, whatever the file dialog let through.
    const FirmwareFile::Verdict verdict = FirmwareFile::Check(file, QStringLiteral("dfu"));
    if (verdict == FirmwareFile::NoName || verdict == FirmwareFile::Missing) {
        ShowNotice(tr("Bin File not exist, Please check!"));
        return;
    }
    if (verdict != FirmwareFile::Usable) {
        ShowFileRefusal(verdict, file, QStringLiteral("dfu"), -1);
        return;
    }
    // The file is checked before the user is told to restart the probe into
    // its DFU mode or the probe is switched into it.
    QFile dfu(file);
    if (!dfu.open(QIODevice::ReadOnly)) {
        ShowNotice(tr("The firmware file cannot be read!"));
        return;
    }
    const QString problem = DfuFileCheck::Problem(dfu.readAll());
    dfu.close();
    if (!problem.isEmpty()) {
        ShowNotice(tr("%1 is not a valid DfuSe file: %2. Nothing was sent to the probe.")
                       .arg(QFileInfo(file).fileName(), problem));
        return;
    }
    if (!BeginRun())
        return;
    m_ui->progressBar->setValue(0);
    if (PortOpen() && GetPortType() == 1) {
        EndRun();
        ShowNotice(tr("Upgrade File only by USB, Please check the COM!"));
        return;
    }

    const QString version = m_ui->le_McuVersion->text();
    if (!version.isEmpty()) {
        if (DfuProgress::BuildNumber(version) >= DfuProgress::kFirstSelfSwitchingBuild) {
            ExecCommand(QStringLiteral("UDP,") + DfuGuard() + QLatin1Char('\r'));
            SleepEvents(1000);
        } else {
            ShowManualDfuSteps(tr(
                "<html><head/><body><p><span style=\"font-size:10pt; \">Please follow the steps below in "
                "order "
                "to manually execute the following operations:</span></p><p>1. First, disconnect the power "
                "supply for VT2.</p><p>2. Then, hold down the zero adjustment button and keep it "
                "pressed.</p><p>3. Next, reconnect the power supply.</p><p>4. After 8 seconds, release the "
                "zero adjustment button.</p></body></html>"));
        }
    }

    if (ClosePending()) {
        // Closed before the tool started: nothing has been written.
        EndRun();
        return;
    }
    QString output;
    const bool ok = RunTool(file, output);
    if (ok) {
        // The box speaks the dialog's own words; what the tool said after its
        // progress is the tool's, and shows below as it said it.
        const QStringList said = DfuProgress::ClosingLines(output);
        m_ui->textEdit->setPlainText(said.join(QLatin1Char('\n')));
        m_ui->textEdit->setVisible(!said.isEmpty());
        // A tool that wrote no device (the stand-in) did not upgrade the probe.
        ShowNotice(DfuProgress::WroteNoDevice(output) ? tr("No device was written: the upgrade tool only "
                                                           "checked the firmware file. The probe's firmware "
                                                           "is as it was.")
                                                      : tr("Upgrade successful !"));
    } else {
        m_ui->textEdit->setPlainText(output);
        ShowNotice(tr("Upgrade failed !"));
        m_ui->textEdit->show();
    }
    EndRun();
    updateVersion();
}

void qxFirmwareUpgradeArm::changeEvent(QEvent* event)
{
    if (event->type() != QEvent::LanguageChange)
        return;
    // The form's texts empty the file field; a running upgrade keeps its file.
    const QString file = m_ui->le_BinFileName->text();
    FormInputs::Retranslate(this, [this] { m_ui->retranslateUi(this); });
    if (IsRunning())
        m_ui->le_BinFileName->setText(file);
    if (WaitingForPort())
        ShowDialogNote(PortWaitText());
}
