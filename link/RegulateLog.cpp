/*
 * Appends timestamped lines to a per-day text file in the regulate log folder of the application
 * directory. Write first makes sure the folder exists, names the file from the current date, and
 * gives every line of the entry the same time prefix.
 */
#include "RegulateLog.h"

#include "DailyLogFile.h"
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
    if (!QDir().mkpath(folder)) {
        // The static flag limits the daily-log report to the first failed folder creation in the
        // process; later failures return silently.
        static bool reported = false;
        if (!reported) {
            reported = true;
            DailyLogFile::GetInstance()->WriteLine(
                QStringLiteral("[%1] The regulate log folder %2 could not be created!")
                    .arg(LogFormat::PaneTime(now), folder));
        }
        return;
    }

    QFile file(PathForDate(now.date()));
    // Opening for append creates the day's file when missing; when it cannot be opened, the entry
    // is dropped.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return;
    // A text that holds line breaks is one line per line, each with the time.
    const QString time = now.toString("hh:mm:ss.zzz");
    const QStringList lines = LogFormat::EntryLines(text);
    QTextStream stream(&file);
    for (const QString& line : lines)
        stream << time << " " << line << "\r\n";
    stream.flush();
    file.close();
}
