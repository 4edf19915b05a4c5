#include "DailyLogFile.h"

#include "LogFormat.h"
#include "platform/AppPaths.h"

#include <QDir>
#include <QFile>
#include <QTextStream>

DailyLogFile* DailyLogFile::GetInstance()
{
    return Singleton<DailyLogFile>::GetInstance();
}

DailyLogFile::DailyLogFile() = default;

DailyLogFile::~DailyLogFile()
{
    Close();
}

QString DailyLogFile::PathForDate(const QDate& date)
{
    return AppPaths::DocumentsDir() + "//" + date.toString("yyyy-MM-dd");
}

bool DailyLogFile::Open()
{
    Close();
    m_file = new QFile;
    m_fileName = PathForDate(LogFormat::Now().date());
    m_file->setFileName(m_fileName);
    m_error.clear();
    const QString folder = AppPaths::DocumentsDir();
    if (!QDir().mkpath(folder)) {
        m_error = QStringLiteral("the folder %1 could not be created").arg(QDir::toNativeSeparators(folder));
        return false;
    }
    // The line ends are written out in full (CR CR LF) by WriteLine, so the
    // file is not opened in text mode: the bytes are the same everywhere.
    if (!m_file->open(QIODevice::ReadWrite | QIODevice::Append)) {
        m_error = QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(m_fileName), m_file->errorString());
        return false;
    }
    return true;
}

bool DailyLogFile::WriteLine(const QString& text)
{
    if (PathForDate(LogFormat::Now().date()) != m_fileName)
        Open();
    if (m_file == nullptr)
        return false;
    if (m_file->isOpen()) {
        // An entry "[time] text" whose text holds line breaks is written as
        // lines that each carry its time: no line of the file goes without
        // one. A line written without a time is written as it is given.
        QTextStream stream(m_file);
        QString stamp;
        QString entry;
        if (LogFormat::SplitStamp(text, &stamp, &entry)) {
            const QStringList lines = LogFormat::EntryLines(entry);
            for (const QString& line : lines)
                stream << stamp << line << "\r\r\n";
        } else {
            stream << text << "\r\r\n";
        }
        stream.flush();
    }
    return true;
}

void DailyLogFile::Close()
{
    if (m_file == nullptr)
        return;
    m_file->flush();
    m_file->close();
    delete m_file;
    m_file = nullptr;
}
