#include "RegulateLog.h"

#include "LogFormat.h"
#include "platform/AppPaths.h"

#include <QDir>
#include <QFile>
#include <QTextStream>

QString RegulateLog::FolderPath()
{
    return QDir::toNativeSeparators(QDir::cleanPath(AppPaths::ApplicationDir() + "/pcfg/RegulateLogFlie"));
}

QString RegulateLog::PathForDate(const QDate& date)
{
    return FolderPath() + QDir::separator() + date.toString("yyyy-M-d") + ".txt";
}

void RegulateLog::Write(const QString& text)
{
    const QDateTime now = LogFormat::Now();
    const QString folder = FolderPath();
    QDir dir(folder);
    // One level only: without the "pcfg" folder the log stays off.
    if (!dir.exists() && !dir.mkdir(folder))
        return;

    QFile file(PathForDate(now.date()));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return;
    QTextStream stream(&file);
    stream << now.toString("hh:mm:ss.zzz") << " " << text << "\r\n";
    stream.flush();
    file.close();
}
