#include "DailyLogFile.h"

#include "LogFormat.h"
#include "platform/AppPaths.h"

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
    // The line ends are written out in full (CR CR LF) by WriteLine, so the
    // file is not opened in text mode: the bytes are the same everywhere.
    return m_file->open(QIODevice::ReadWrite | QIODevice::Append);
}

bool DailyLogFile::WriteLine(const QString& text)
{
    if (PathForDate(LogFormat::Now().date()) != m_fileName)
        Open();
    if (m_file == nullptr)
        return false;
    if (m_file->isOpen()) {
        QTextStream stream(m_file);
        stream << text << "\r\r\n";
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
