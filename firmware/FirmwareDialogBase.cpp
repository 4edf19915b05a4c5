#include "FirmwareDialogBase.h"

#include "link/SerialPortHolder.h"
#include "link/SerialPortReader.h"
#include "link/qxMessageDlg.h"
#include "platform/AppPaths.h"
#include "platform/FileDialogs.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QSerialPort>
#include <QSettings>
#include <QThread>
#include <QTimer>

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
    reader->ReleaseReservation();
}

QString FirmwareDialogBase::SelectBinFile(const QString& filter)
{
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
    QString reply;
    ExecSTR(QStringLiteral("30"), reply);
    bool ok = false;
    const int type = reply.mid(5).toInt(&ok);
    return ok ? type : 0;
}

QString FirmwareDialogBase::ReadMcuVersion()
{
    QString text;
    if (!ExecVER(text))
        return QString();
    QString version;
    if (text.contains(QLatin1String("V2")))
        ExecVID(version);
    else
        ExecVER1(version);
    return version;
}

bool FirmwareDialogBase::BeginRun()
{
    if (m_running)
        return false;
    if (!reader->ReservePort())
        return false;
    m_running = true;
    EnterBusy();
    return true;
}

void FirmwareDialogBase::EndRun()
{
    reader->ReleaseReservation();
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

void FirmwareDialogBase::SleepEvents(int ms)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms) {
        const int left = int(ms - clock.elapsed());
        QEventLoop loop;
        QTimer::singleShot(left, &loop, &QEventLoop::quit);
        loop.exec(QEventLoop::AllEvents);
        // After quit the loop returns at once: sleep instead of spinning.
        const qint64 rest = ms - clock.elapsed();
        if (rest > 0)
            QThread::msleep(unsigned(qMin<qint64>(rest, 50)));
    }
}

bool FirmwareDialogBase::WaitPortFree(int maxMs)
{
    QElapsedTimer clock;
    clock.start();
    while (reader->IsBusy()) {
        if (clock.elapsed() >= maxMs)
            return false;
        SleepEvents(20);
    }
    return true;
}
