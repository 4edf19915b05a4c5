#include "FirmwareDialogBase.h"

#include "link/EventLoopWait.h"
#include "link/PageBusy.h"
#include "link/PortKeeper.h"
#include "link/ProbeReply.h"
#include "link/SerialPortHolder.h"
#include "link/qxMessageDlg.h"
#include "platform/AppPaths.h"
#include "platform/FileDialogs.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QLayout>
#include <QSerialPort>
#include <QSettings>
#include <QTimer>

#include <limits>

namespace
{
QString SettingsFile()
{
    return AppPaths::ApplicationDir() + QStringLiteral("//sysconfig//setting.ini");
}
} // namespace

FirmwareDialogBase::FirmwareDialogBase(QWidget* parent, const QString& portPath)
    : qxPublicConfig(parent)
    , m_portPath(portPath)
{
    HideBasePanels();
}

FirmwareDialogBase::~FirmwareDialogBase()
{
    ReleaseReservation();
}

QString FirmwareDialogBase::SelectBinFile(const QString& filter)
{
    // The caption in each dialog's own translation context.
    [[maybe_unused]] static const char* const kCaptions[]
        = {QT_TRANSLATE_NOOP("qxFirmwareUpgrade", "Open File"),
            QT_TRANSLATE_NOOP("qxFirmwareUpgradeArm", "Open File")};
    const QString caption = QCoreApplication::translate(metaObject()->className(), "Open File");
    const QString path = FileDialogs::GetOpenFileName(this, caption, LoadUpgradePath(), filter);
    if (path.isEmpty())
        return QString();
    QString folder = path;
    folder.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const int cut = folder.lastIndexOf(QLatin1Char('/'));
    if (cut >= 0)
        folder.truncate(cut);
    SaveUpgradePath(folder);
    return path;
}

QString FirmwareDialogBase::LoadUpgradePath()
{
    QString path = AppPaths::ApplicationDir() + QLatin1Char('/');
    if (QFile::exists(SettingsFile())) {
        QSettings settings(SettingsFile(), QSettings::IniFormat);
        const QString stored = settings.value(QStringLiteral("FilePath/FirmwareUpgradePath")).toString();
        if (!stored.isEmpty())
            path = stored;
    }
    return path;
}

void FirmwareDialogBase::SaveUpgradePath(const QString& folder)
{
    if (!QFile::exists(SettingsFile()))
        return;
    QSettings settings(SettingsFile(), QSettings::IniFormat);
    settings.setValue(QStringLiteral("FilePath/FirmwareUpgradePath"), folder);
}

int FirmwareDialogBase::GetPortType()
{
    // Whether the exchange succeeded does not matter: any answer without a
    // number, and no answer, mean 0.
    QString reply;
    ExecSTR(QStringLiteral("30"), reply);
    int type = 0;
    ProbeReply::StatusIndex(reply, std::numeric_limits<int>::max(), type);
    return type;
}

QString FirmwareDialogBase::ReadMcuVersion()
{
    return ReadFirmwareVersion();
}

bool FirmwareDialogBase::BeginRun()
{
    if (m_running)
        return false;
    // Marked before the first wait: a second click or a close that comes
    // in while the port is waited for finds the run under way.
    m_running = true;
    EnterBusy();
    // What the program does by itself gives way. The reply its query still
    // owes is drained first, however long its time-out may still run: it
    // ends by itself, and it must not reach the boot loader. A mere exchange
    // of another page ends soon: it is waited for, a moment. Another page
    // busy with the probe past that moment, a download, a run or another
    // upgrade keeps the port: the upgrade does not start.
    // A close asked for meanwhile ends the wait: the upgrade does not start.
    // A wait is said before it begins, so the click is seen to be taken.
    PortKeeper::StopBackground(this);
    m_waitingForPort = PortKeeper::Decide(this).verdict == PortKeeper::Turn::Wait;
    if (m_waitingForPort)
        ShowPortWait(true, QString());
    const QString why = PortKeeper::AwaitTurnWhile(
        this, [this] { return !Busy().ClosePending(); }, m_portWaitMs);
    const bool goes = !Busy().ClosePending() && why.isEmpty() && ReservePort();
    QString refusal;
    if (!goes && !Busy().ClosePending())
        refusal = why.isEmpty() ? tr("The probe is busy with another exchange, please try again in a moment!")
                                : why;
    m_waitingForPort = false;
    ShowPortWait(false, refusal);
    if (goes)
        return true;
    m_running = false;
    if (!refusal.isEmpty())
        ShowNotice(refusal);
    LeaveBusy(); // a close asked for meanwhile follows now
    return false;
}

QString FirmwareDialogBase::PortWaitText() const
{
    return tr("Waiting for the probe's port to be free: the upgrade starts as soon as it is.");
}

void FirmwareDialogBase::ShowFileRefusal(
    FirmwareFile::Verdict verdict, const QString& path, const QString& suffix, qint64 maxSize)
{
    const QString name = QFileInfo(path).fileName();
    switch (verdict) {
    case FirmwareFile::WrongType:
        ShowNotice(tr("%1 is not firmware for this upgrade, which takes only .%2 files. Nothing was sent to "
                      "the probe.")
                       .arg(name, suffix));
        return;
    case FirmwareFile::Empty:
        ShowNotice(tr("%1 is empty: it holds no firmware. Nothing was sent to the probe.").arg(name));
        return;
    case FirmwareFile::TooLarge:
        ShowNotice(tr("%1 is too large: the firmware file must hold 1 to %2 bytes! Nothing was sent to the "
                      "probe.")
                       .arg(name)
                       .arg(maxSize));
        return;
    case FirmwareFile::Usable:
    case FirmwareFile::NoName:
    case FirmwareFile::Missing:
        return;
    }
}

void FirmwareDialogBase::EndRun()
{
    ReleaseReservation();
    m_running = false;
    LeaveBusy();
}

void FirmwareDialogBase::EnterBusy()
{
    Busy().Enter();
}

void FirmwareDialogBase::LeaveBusy()
{
    Busy().Leave();
}

void FirmwareDialogBase::CloseRequestedWhileBusy()
{
    if (m_waitingForPort)
        return; // the close ends the wait at once, and nothing starts
    // A close held only while a box or a file dialog of this dialog returns
    // is no upgrade that runs.
    if (IsBusy())
        ShowDialogNote(tr("The upgrade is still running: the window closes when it has ended."));
}

void FirmwareDialogBase::GrowToFit()
{
    QLayout* grid = layout();
    if (!grid)
        return;
    grid->activate();
    const int needed
        = grid->hasHeightForWidth() ? grid->totalHeightForWidth(width()) : grid->totalMinimumSize().height();
    if (height() < needed)
        resize(width(), needed);
}

void FirmwareDialogBase::SleepEvents(int ms)
{
    EventLoopWait::Sleep(ms);
}
