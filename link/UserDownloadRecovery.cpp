/*
 * Maps a probe and channel to a recovery file in the Datas folder, writes and reads its INI
 * sections, and decides whether the channel still holds what an interrupted download left. Path
 * builds on FileName, which builds on EscapedDeviceId. Write stores the three nine-register
 * matrices under keys made by Key, and Read restores them with fallbacks for older files. Find and
 * Exists depend on the file being present, StillHalfWritten compares live register values with an
 * Entry, and AdoptFileOfOtherName renames a matching file to the current name.
 */
#include "UserDownloadRecovery.h"

#include "ChannelRecord.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

#include <cmath>

namespace UserDownloadRecovery
{

namespace
{
// Row letters of the 3x3 matrix: register reg sits in row reg / 3 and column reg % 3 + 1.
const char kRows[] = "XYZ";
const QString kDateFormat = QStringLiteral("yyyy-MM-dd hh:mm:ss");
const QString kOriginalFlag = QStringLiteral("MatrixParaData_Original/X1");

// Example: section MatrixParaData and reg 5 give row letter kRows[1] and column 3, so the key is
// "MatrixParaData/Y3".
QString Key(const char* section, int reg)
{
    return QLatin1String(section) + QLatin1Char('/') + QLatin1Char(kRows[reg / 3])
        + QString::number(reg % 3 + 1);
}

// Accepts only text that converts completely after trimming and is finite, so infinities and NaN
// count as unreadable; value is left untouched on failure.
bool ReadNumber(const QString& text, double& value)
{
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return false;
    value = v;
    return true;
}

// Unreadable text never matches; otherwise the match is whatever ChannelRecord::SameCoefficient
// decides, not an exact comparison.
bool Holds(double value, const QString& text)
{
    double v = 0;
    return ReadNumber(text, v) && ChannelRecord::SameCoefficient(value, v);
}
} // namespace

QString EscapedDeviceId(const QString& deviceId)
{
    QString out;
    const QByteArray bytes = deviceId.toUtf8();
    for (const char ch : bytes) {
        const uchar c = static_cast<uchar>(ch);
        if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_') {
            out += QLatin1Char(ch);
        } else if (c >= 'a' && c <= 'z') {
            out += QLatin1Char('!');
            out += QLatin1Char(ch);
        } else {
            // arg pads to two hex digits with '0' (byte 0x0A gives "%0a"), and toUpper then turns
            // this into "%0A".
            out += QStringLiteral("%%1").arg(uint(c), 2, 16, QLatin1Char('0')).toUpper();
        }
    }
    return out;
}

QString FileName(const QString& deviceId, const QString& channel)
{
    if (deviceId.isEmpty())
        return QString();
    return EscapedDeviceId(deviceId) + QLatin1Char('_') + channel + QStringLiteral(".recovery");
}

QString Path(const QString& appDir, const QString& deviceId, const QString& channel)
{
    const QString name = FileName(deviceId, channel);
    if (name.isEmpty())
        return QString();
    QString dir = appDir;
    // Trailing slashes and backslashes are dropped so the join below adds exactly one separator; a
    // lone one-character directory is kept because size must stay above 1.
    while (dir.size() > 1 && (dir.endsWith(QLatin1Char('/')) || dir.endsWith(QLatin1Char('\\'))))
        dir.chop(1);
    return dir + QStringLiteral("/Datas/") + name;
}

bool Write(const QString& path, const Entry& entry)
{
    // Fails before touching the file when the path is empty or its folder cannot be made.
    if (path.isEmpty() || !QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    QSettings file(path, QSettings::IniFormat);
    // Written as a whole: nothing of an earlier entry stays.
    file.clear();
    file.setValue(QStringLiteral("MemoryChannel/DeviceId"), entry.deviceId);
    file.setValue(QStringLiteral("MemoryChannel/Channel"), entry.channel);
    file.setValue(QStringLiteral("MemoryChannel/Started"), entry.started.toString(kDateFormat));
    for (int reg = 0; reg < 9; ++reg)
        file.setValue(Key("MatrixParaData_Original", reg), entry.original[reg]);
    for (int reg = 0; reg < 9; ++reg)
        file.setValue(Key("MatrixParaData_Held", reg), entry.held[reg]);
    for (int reg = 0; reg < 9; ++reg)
        file.setValue(Key("MatrixParaData", reg), entry.written[reg]);
    // sync writes now so that status() reflects this write, and success also requires the file to
    // exist afterwards.
    file.sync();
    return file.status() == QSettings::NoError && QFileInfo(path).isFile();
}

bool Read(const QString& path, Entry& entry)
{
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return false;
    QSettings file(path, QSettings::IniFormat);
    if (file.status() != QSettings::NoError)
        return false;
    // Filled in a local Entry so that on any failure the caller's entry is left unchanged.
    Entry read;
    read.deviceId = file.value(QStringLiteral("MemoryChannel/DeviceId")).toString();
    read.channel = file.value(QStringLiteral("MemoryChannel/Channel")).toString();
    read.started
        = QDateTime::fromString(file.value(QStringLiteral("MemoryChannel/Started")).toString(), kDateFormat);
    // Whether the single key Original/X1 is present decides whether all nine original registers
    // come from the file or are copied from held.
    const bool hasOriginal = file.contains(kOriginalFlag);
    for (int reg = 0; reg < 9; ++reg) {
        // An earlier version kept the matrix before the download in place
        // of what the channel held.
        const QString held = file.value(Key("MatrixParaData_Held", reg)).toString();
        read.held[reg] = held.isEmpty() ? file.value(Key("MatrixParaData_Before", reg)).toString() : held;
        double v = 0;
        // Only held registers are validated: an unreadable held value fails the whole read, while
        // original and written texts are taken as they are.
        if (!ReadNumber(read.held[reg], v))
            return false;
        read.original[reg]
            = hasOriginal ? file.value(Key("MatrixParaData_Original", reg)).toString() : read.held[reg];
        read.written[reg] = file.value(Key("MatrixParaData", reg)).toString();
    }
    entry = read;
    return true;
}

// None only when nothing is at the path; a file that exists but fails Read or records another
// device ID or channel is Unreadable, and entry changes only for Found::Entry.
Found Find(const QString& path, const QString& deviceId, const QString& channel, Entry& entry)
{
    if (path.isEmpty() || !QFileInfo::exists(path))
        return Found::None;
    Entry read;
    if (!Read(path, read) || read.deviceId != deviceId || read.channel != channel)
        return Found::Unreadable;
    entry = read;
    return Found::Entry;
}

bool Exists(const QString& appDir, const QString& deviceId, const QString& channel)
{
    const QString path = Path(appDir, deviceId, channel);
    return !path.isEmpty() && QFileInfo::exists(path);
}

// Every register must match its held or its written value; the result is then true unless all nine
// also match the original matrix. Example: nine registers equal to the original matrix give false,
// and so does one register that matches neither held nor written.
bool StillHalfWritten(const Entry& entry, const double registers[9])
{
    bool original = true;
    for (int reg = 0; reg < 9; ++reg) {
        if (!Holds(registers[reg], entry.held[reg]) && !Holds(registers[reg], entry.written[reg]))
            return false;
        original = original && Holds(registers[reg], entry.original[reg]);
    }
    // Back to what it held before any of it was written: whole again.
    return !original;
}

bool StillHalfWritten(const Entry& entry, const QString registers[9])
{
    // Any register text that is not a finite number makes the answer false.
    double values[9];
    for (int reg = 0; reg < 9; ++reg)
        if (!ReadNumber(registers[reg], values[reg]))
            return false;
    return StillHalfWritten(entry, values);
}

// Runs only while the current name is free. Candidates are files in the Datas folder ending in
// channel + ".recovery"; the first whose recorded device ID and channel both match is renamed, and
// a failed rename returns false without trying the rest.
bool AdoptFileOfOtherName(const QString& appDir, const QString& deviceId, const QString& channel)
{
    const QString path = Path(appDir, deviceId, channel);
    if (path.isEmpty() || QFileInfo::exists(path))
        return false;
    const QDir dir(QFileInfo(path).absolutePath());
    const QStringList names
        = dir.entryList({QLatin1Char('*') + channel + QStringLiteral(".recovery")}, QDir::Files);
    for (const QString& name : names) {
        Entry entry;
        if (Read(dir.filePath(name), entry) && entry.deviceId == deviceId && entry.channel == channel)
            return QFile::rename(dir.filePath(name), path);
    }
    return false;
}

bool Remove(const QString& path)
{
    // True for an empty path or an absent file, so a second call after a successful one is also
    // true.
    return path.isEmpty() || !QFileInfo::exists(path) || QFile::remove(path);
}

} // namespace UserDownloadRecovery
