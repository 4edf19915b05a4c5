#include "DailyLogTail.h"

#include "link/DailyLogFile.h"
#include "link/LogFormat.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace
{

const char kDayFormat[] = "yyyy-MM-dd";

// The file the log writes to now, or would open now.
QString CurrentFile()
{
    const QString open = DailyLogFile::GetInstance()->FileName();
    return open.isEmpty() ? DailyLogFile::PathForDate(LogFormat::Now().date()) : open;
}

QDate DayOf(const QString& file)
{
    return QDate::fromString(QFileInfo(file).fileName(), QLatin1String(kDayFormat));
}

// From `offset` to the end; the whole file when it is shorter than that
// (it was started anew since).
QByteArray ReadFrom(const QString& path, qint64 offset)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    if (offset > file.size())
        offset = 0;
    file.seek(offset);
    return file.readAll();
}

} // namespace

void DailyLogTail::Mark()
{
    m_file = CurrentFile();
    m_offset = QFileInfo(m_file).size();
}

QByteArray DailyLogTail::Bytes() const
{
    const QString current = CurrentFile();
    // The log's day now: by its clock, or the day of the file it writes to
    // when that is later.
    QDate lastDay = LogFormat::Now().date();
    const QDate currentDay = DayOf(current);
    if (currentDay.isValid() && (!lastDay.isValid() || currentDay > lastDay))
        lastDay = currentDay;

    QByteArray bytes;
    QDate firstDay; // the day files from this one on are read whole
    QDir folder = QFileInfo(current).absoluteDir();
    if (!m_file.isEmpty()) {
        bytes = ReadFrom(m_file, m_offset);
        firstDay = DayOf(m_file);
        if (!firstDay.isValid())
            return bytes;
        firstDay = firstDay.addDays(1);
        folder = QFileInfo(m_file).absoluteDir();
    }
    QStringList days;
    for (const QString& name : folder.entryList(QDir::Files)) {
        const QDate day = QDate::fromString(name, QLatin1String(kDayFormat));
        if (day.isValid() && day <= lastDay && (!firstDay.isValid() || day >= firstDay))
            days << name;
    }
    std::sort(days.begin(), days.end()); // "yyyy-MM-dd" sorts by date
    for (const QString& name : days)
        bytes += ReadFrom(folder.filePath(name), 0);
    return bytes;
}

QString DailyLogTail::Text() const
{
    return QString::fromUtf8(Bytes());
}
