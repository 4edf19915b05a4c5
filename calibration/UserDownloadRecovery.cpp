/*
 * Saves and restores the matrix a channel held before a download, in one INI file per probe and
 * channel, so that a half-finished download can be undone. Write replaces the file whole, and Read
 * parses it and refuses an incomplete matrix. Find adds the check that the file belongs to the
 * probe and channel asked for, and Remove deletes the file once it is no longer needed.
 */
#include "UserDownloadRecovery.h"

#include "UserDownloadRecord.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

#include <cmath>

namespace UserDownloadRecovery
{

namespace
{
const char kRows[] = "XYZ";
const QString kDateFormat = QStringLiteral("yyyy-MM-dd hh:mm:ss");

QString Key(const char* section, int reg)
{
    // Registers 0..8 map to a row letter and a 1-based column: register 5 gives "<section>/Y3".
    return QLatin1String(section) + QLatin1Char('/') + QLatin1Char(kRows[reg / 3])
        + QString::number(reg % 3 + 1);
}
} // namespace

QString Path(const QString& appDir, const QString& deviceId, const QString& channel)
{
    // The name carries no date, so a later entry for the same probe and channel overwrites the
    // earlier one.
    return appDir + QStringLiteral("//Datas//") + UserDownloadRecord::SafeDeviceId(deviceId)
        + QLatin1Char('_') + channel + QStringLiteral(".recovery");
}

bool Write(const QString& path, const Entry& entry)
{
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    QSettings file(path, QSettings::IniFormat);
    // Written as a whole: nothing of an earlier entry stays.
    file.clear();
    file.setValue(QStringLiteral("MemoryChannel/DeviceId"), entry.deviceId);
    file.setValue(QStringLiteral("MemoryChannel/Channel"), entry.channel);
    file.setValue(QStringLiteral("MemoryChannel/Started"), entry.started.toString(kDateFormat));
    // Enough digits to read back exactly what the page composed with.
    for (int reg = 0; reg < 9; ++reg)
        file.setValue(
            Key("MatrixParaData_Before", reg), QString::number(entry.before[reg / 3][reg % 3], 'g', 17));
    for (int reg = 0; reg < 9; ++reg)
        file.setValue(Key("MatrixParaData", reg), entry.written[reg]);
    // sync pushes the settings to disk so that status reflects the write; a file still missing
    // afterwards also counts as failure.
    file.sync();
    return file.status() == QSettings::NoError && QFileInfo(path).isFile();
}

bool Read(const QString& path, Entry& entry)
{
    if (!QFileInfo(path).isFile())
        return false;
    QSettings file(path, QSettings::IniFormat);
    if (file.status() != QSettings::NoError)
        return false;
    Entry read;
    read.deviceId = file.value(QStringLiteral("MemoryChannel/DeviceId")).toString();
    read.channel = file.value(QStringLiteral("MemoryChannel/Channel")).toString();
    read.started
        = QDateTime::fromString(file.value(QStringLiteral("MemoryChannel/Started")).toString(), kDateFormat);
    for (int reg = 0; reg < 9; ++reg) {
        bool ok = false;
        const double v = file.value(Key("MatrixParaData_Before", reg)).toString().trimmed().toDouble(&ok);
        if (!ok || !std::isfinite(v))
            return false;
        read.before[reg / 3][reg % 3] = v;
        read.written[reg] = file.value(Key("MatrixParaData", reg)).toString();
    }
    entry = read;
    return true;
}

Found Find(const QString& path, const QString& deviceId, const QString& channel, Entry& entry)
{
    if (!QFileInfo::exists(path))
        return Found::None;
    Entry read;
    // A readable file that names another probe or channel is reported as Unreadable, not None, so
    // the caller does not treat the channel as whole.
    if (!Read(path, read) || read.deviceId != deviceId || read.channel != channel)
        return Found::Unreadable;
    entry = read;
    return Found::Entry;
}

bool Remove(const QString& path)
{
    return !QFileInfo::exists(path) || QFile::remove(path);
}

} // namespace UserDownloadRecovery
