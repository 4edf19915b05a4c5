/*
 * Builds the name and path of a day's download record file from the date, a filtered device ID and
 * the channel text.
 */
#include "UserDownloadRecord.h"

namespace UserDownloadRecord
{

QString SafeDeviceId(const QString& deviceId)
{
    // Other characters are dropped, not replaced, so "AB 12/x" becomes "AB12x". An ID made only of
    // such characters leaves an empty part between the underscores.
    QString safe;
    for (const QChar c : deviceId) {
        const ushort u = c.unicode();
        const bool keep = (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9')
            || u == '.' || u == '_' || u == '-';
        if (keep)
            safe += c;
    }
    return safe;
}

QString FileName(const QDate& date, const QString& deviceId, const QString& channelText)
{
    return date.toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char('_') + SafeDeviceId(deviceId)
        + QLatin1Char('_') + channelText + QStringLiteral(".ini");
}

QString Path(const QString& appDir, const QDate& date, const QString& deviceId, const QString& channelText)
{
    return appDir + QStringLiteral("//Datas//") + FileName(date, deviceId, channelText);
}

} // namespace UserDownloadRecord
