#include "qxFirmwareUpgrade.h"
#include "ui_qxFirmwareUpgrade.h"

#include "FirmwareFile.h"
#include "FirmwareImage.h"

#include "link/PortKeeper.h"
#include "link/ProtocolTime.h"
#include "link/SerialPortHolder.h"
#include "widgets/DialogLook.h"
#include "widgets/FormInputs.h"

#include <QElapsedTimer>
#include <QFile>

namespace
{
QSerialPort* SharedPort()
{
    return SerialPortHolder::GetInstance()->GetInstrumentPort();
}

} // namespace

qxFirmwareUpgrade::qxFirmwareUpgrade(QWidget* parent, QString portPath)
    : FirmwareDialogBase(parent, portPath)
    , m_ui(new Ui::qxFirmwareUpgradeWidget)
{
    m_ui->setupUi(this);
    m_ui->lb_Notice->hide();
    DialogLook::Apply(this);
}

qxFirmwareUpgrade::~qxFirmwareUpgrade()
{
    delete m_ui;
}

quint8 qxFirmwareUpgrade::SumBytes(const QByteArray& bytes)
{
    return FirmwareImage::SumBytes(bytes);
}

QString qxFirmwareUpgrade::VersionUnreadableText() const
{
    return tr(
        "The probe did not say its firmware version. If it is waiting in its boot loader (after a "
        "failed upgrade), choose the firmware file and click Upgrade in mode Manual to write it again.");
}

void qxFirmwareUpgrade::SetVersionUnreadable()
{
    m_versionUnreadable = true;
    m_ui->rb_Manual->setChecked(true);
    ShowAttemptNote();
}

void qxFirmwareUpgrade::ShowAttemptNote()
{
    const QString text = m_attemptNote ? m_attemptNote() : QString();
    ShowDialogNote(text.isEmpty() && m_versionUnreadable ? VersionUnreadableText() : text);
}

void qxFirmwareUpgrade::ShowDialogNote(const QString& text)
{
    m_ui->lb_Notice->setText(text);
    m_ui->lb_Notice->setVisible(!text.isEmpty());
    if (!text.isEmpty())
        GrowToFit();
}

void qxFirmwareUpgrade::ShowPortWait(bool waiting, const QString& refusal)
{
    // The file and the mode stay as the click found them while it waits.
    m_ui->pbUpgrade->setEnabled(!waiting);
    m_ui->pbSelectBinFile->setEnabled(!waiting);
    m_ui->gb_SyncMode->setEnabled(!waiting);
    if (waiting) {
        ShowDialogNote(PortWaitText());
        return;
    }
    if (!refusal.isEmpty())
        m_attemptNote = [refusal] { return refusal; };
    ShowAttemptNote();
}

void qxFirmwareUpgrade::on_pbSelectBinFile_clicked()
{
    m_ui->le_BinFileName->setText(SelectBinFile(QStringLiteral("*.bin")));
}

bool qxFirmwareUpgrade::ReopenPort(qint32 baud, QSerialPort::DataBits dataBits,
    QSerialPort::StopBits stopBits, QSerialPort::Parity parity, QString* why)
{
    // Under the upload's own reservation: the port rule lets this dialog alone
    // reconfigure it.
    PortKeeper::LineSettings line;
    line.portName = PortPath();
    line.baudRate = baud;
    line.dataBits = dataBits;
    line.stopBits = stopBits;
    line.parity = parity;
    QString reason;
    const bool reopened = PortKeeper::Close(this, &reason) && PortKeeper::Open(line, this, &reason);
    if (why)
        *why = reopened ? QString() : reason;
    return reopened;
}

bool qxFirmwareUpgrade::ReopenAt(qint32 baud, Text& failure)
{
    QString why;
    if (ReopenPort(baud, QSerialPort::Data8, QSerialPort::OneStop, QSerialPort::NoParity, &why))
        return true;
    failure
        = [baud, why] { return tr("The probe's port could not be set to %1 baud: %2").arg(baud).arg(why); };
    return false;
}

void qxFirmwareUpgrade::CheckComAndShowVersion()
{
    if (!SharedPort()->isOpen())
        return;
    if (!ExecCommand(QStringLiteral("COM,1\r"))) {
        m_ui->rb_Auto->setEnabled(false);
        m_ui->rb_Manual->setChecked(true);
    }
    m_ui->le_McuVersion->setText(ReadMcuVersion());
}

void qxFirmwareUpgrade::StartClean()
{
    // Nothing of an earlier attempt stays: its progress, its failure and
    // whatever its note said about the port.
    m_ui->progressBar->setValue(0);
    m_attemptNote = nullptr;
    ShowAttemptNote();
}

void qxFirmwareUpgrade::on_pbUpgrade_clicked()
{
    if (IsRunning())
        return; // an upload is under way: this click came from inside its waits
    StartClean();
    const QString file = m_ui->le_BinFileName->text();
    // Only a file of the upload's own type that holds firmware goes, whatever
    // the file dialog let through.
    const FirmwareFile::Verdict verdict
        = FirmwareFile::Check(file, QStringLiteral("bin"), FirmwareImage::kMaxFileSize);
    if (verdict == FirmwareFile::NoName) {
        ShowNotice(tr("File is Empty, Please select first!"));
        return;
    }
    if (verdict == FirmwareFile::Missing) {
        ShowNotice(tr("Bin File not exist, Please check!"));
        return;
    }
    if (verdict != FirmwareFile::Usable) {
        ShowFileRefusal(verdict, file, QStringLiteral("bin"), FirmwareImage::kMaxFileSize);
        return;
    }
    // The whole file is read and checked before the probe hears anything.
    QByteArray firmware;
    QString why;
    if (!FirmwareImage::Load(file, firmware, why)) {
        ShowNotice(why);
        return;
    }
    if (!BeginRun())
        return;
    if (m_ui->rb_Auto->isChecked() && GetPortType() == 1) {
        EndRun();
        ShowNotice(tr("Upgrade File only by USB, Please check the COM!"));
        return;
    }
    m_ui->pbUpgrade->setEnabled(false);
    m_ui->pbSelectBinFile->setEnabled(false);
    m_ui->gb_SyncMode->setEnabled(false);
    // The line as the other pages use it, put back after the boot loader's speeds.
    const PortKeeper::LineSettings line = PortKeeper::Current();
    const bool wasOpen = SharedPort()->isOpen();
    const QString versionBefore = m_ui->le_McuVersion->text();
    Text cause;
    const Outcome outcome = Upload(firmware, cause);
    QString restore;
    if (outcome == Done) {
        ShowNotice(tr("Upgrade success!"));
        AwaitGreeting();
        CheckComAndShowVersion();
        if (!m_ui->le_McuVersion->text().isEmpty())
            m_versionUnreadable = false;
        PortKeeper::Close(this, &restore);
    } else {
        // Nothing runs any more: no progress, and no "Please wait!". Once the
        // probe is in its boot loader the version it had is not what it runs.
        m_ui->progressBar->setValue(0);
        m_ui->le_McuVersion->setText(m_inBootLoader ? QString() : versionBefore);
    }
    // A failed upload leaves the port as the pages had it, open when it was.
    if (restore.isEmpty() && PortKeeper::Reconfigure(line, this, &restore) && outcome != Done && wasOpen
        && !SharedPort()->isOpen())
        PortKeeper::Reopen(this, &restore);
    m_ui->pbUpgrade->setEnabled(true);
    m_ui->pbSelectBinFile->setEnabled(true);
    m_ui->gb_SyncMode->setEnabled(true);
    EndRun();
    Text failure;
    if (outcome == NotStarted) {
        failure = [cause] {
            return tr("The upgrade has not started: the probe is as it was.")
                + (cause ? QLatin1Char('\n') + cause() : QString());
        };
    } else if (outcome == Failed) {
        failure = [cause] {
            return tr("Upgrade Failed!, please reboot device and try again!")
                + (cause ? QLatin1Char('\n') + cause() : QString());
        };
    }
    if (!restore.isEmpty())
        AppendLog(restore, QStringLiteral("red"));
    // The dialog says what this attempt came to until the next one starts.
    m_attemptNote = [failure, restore] {
        QStringList note;
        if (failure)
            note << failure();
        if (!restore.isEmpty())
            note << tr("The probe's port could not be put back on its line settings: %1").arg(restore);
        return note.join(QLatin1Char('\n'));
    };
    ShowAttemptNote();
    if (failure)
        ShowNotice(failure());
}

// The probe restarts and greets; the greeting is awaited, not required. One
// that came right behind the last acknowledgement, or while the success
// message was shown, has already arrived and is read at once.
void qxFirmwareUpgrade::AwaitGreeting()
{
    // Awaited, not required; a probe time-out, scaled like the exchanges'.
    QElapsedTimer clock;
    clock.start();
    do {
        if (ExecExpectText(QString(), QStringLiteral("Initial OK")))
            return;
    } while (clock.elapsed() <= ProtocolTime::Scaled(3000));
}

qxFirmwareUpgrade::Outcome qxFirmwareUpgrade::Upload(const QByteArray& firmware, Text& cause)
{
    // Until "UPD,1" (in mode Manual: until the handshake) the probe has
    // heard nothing of the upgrade: a line speed that cannot be set ends it
    // there, with the probe untouched.
    m_inBootLoader = false;
    if (m_ui->rb_Auto->isChecked()) {
        if (!ReopenAt(baudRate, cause))
            return NotStarted;
        for (const QString& command : {QStringLiteral("COM,1"), QStringLiteral("UPD,1")}) {
            if (!ExecCommand(command + QLatin1Char('\r'))) {
                cause = [command] { return tr("The probe did not confirm \"%1\".").arg(command); };
                return Failed;
            }
        }
        m_inBootLoader = true;
        if (!ReopenAt(38400, cause))
            return Failed;
    } else if (!ReopenAt(38400, cause)) {
        return NotStarted;
    }
    m_inBootLoader = true;
    if (!ExecExpectText(QStringLiteral("A"), QStringLiteral("A"))) {
        cause = [] { return tr("The boot loader did not answer the handshake."); };
        return Failed;
    }

    QFile bootFile(QStringLiteral(":/boot/Boot.dat"));
    if (!bootFile.open(QIODevice::ReadOnly)) {
        cause = [] { return tr("The boot image cannot be read."); };
        return Failed;
    }
    const QByteArray boot = bootFile.readAll();
    for (int i = 0; i < boot.size(); ++i) {
        const QByteArray byte = boot.mid(i, 1);
        if (!ExecExpect(byte, byte)) {
            const int size = boot.size();
            cause = [i, size] {
                return tr("The boot loader did not echo byte %1 of %2 of the boot image.")
                    .arg(i + 1)
                    .arg(size);
            };
            return Failed;
        }
        m_ui->progressBar->setValue(FirmwareImage::ImageProgress(i, boot.size()));
    }

    m_ui->le_McuVersion->setText(tr("Please wait!"));
    if (!ReopenAt(115200, cause))
        return Failed;
    const int n = FirmwareImage::BlockCount(firmware.size());
    const QString count = QString(QChar(n));
    if (!ExecExpectText(count, count)) {
        cause = [] { return tr("The boot loader did not take the block count."); };
        return Failed;
    }
    if (!ExecExpect(QByteArray(1, char(0x55)), QByteArray(1, char(0xAA)))) {
        cause = [] { return tr("The boot loader did not answer the start byte."); };
        return Failed;
    }
    for (int i = 0; i < n; ++i) {
        if (!ExecExpect(FirmwareImage::BlockFrame(firmware, i), QByteArray(1, char(0xAA)))) {
            cause = [i, n] {
                return tr("The boot loader did not acknowledge block %1 of %2.").arg(i + 1).arg(n);
            };
            return Failed;
        }
        m_ui->progressBar->setValue(FirmwareImage::BlockProgress(i, n));
    }
    return Done;
}

void qxFirmwareUpgrade::changeEvent(QEvent* event)
{
    if (event->type() != QEvent::LanguageChange)
        return;
    const QString file = m_ui->le_BinFileName->text();
    FormInputs::Retranslate(this, [this] { m_ui->retranslateUi(this); });
    if (IsRunning())
        m_ui->le_BinFileName->setText(file);
    if (WaitingForPort())
        ShowDialogNote(PortWaitText());
    else if (!IsBusy())
        ShowAttemptNote();
}
