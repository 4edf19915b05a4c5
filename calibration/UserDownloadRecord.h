#pragma once

#include <QDate>
#include <QString>

// Where a download record goes: the application's "Datas" folder, one file
// per day, probe and channel.
namespace UserDownloadRecord
{

// The device ID as it may stand in a file name: only A-Z, a-z, 0-9, ".",
// "_" and "-" are kept.
QString SafeDeviceId(const QString& deviceId);

// "yyyy-MM-dd_<device ID>_<channel>.ini".
QString FileName(const QDate& date, const QString& deviceId, const QString& channelText);

// Application directory + "//Datas//" + FileName().
QString Path(const QString& appDir, const QDate& date, const QString& deviceId, const QString& channelText);

} // namespace UserDownloadRecord
