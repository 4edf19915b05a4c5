#pragma once

#include "Singleton.h"

#include <QDate>
#include <QString>

class QFile;

// The daily log: one append-only text file per day in the user's documents
// folder, named by the date "yyyy-MM-dd" without extension. Every line ends
// with the bytes CR CR LF.
class DailyLogFile
{
public:
    static DailyLogFile* GetInstance();

    // Closes any open file and opens today's, creating the documents folder
    // when it is missing; returns whether it opened (else see ErrorText()).
    bool Open();
    // Why the last Open() failed; empty after a success.
    QString ErrorText() const { return m_error; }
    // Appends one line, re-opening first when the day has changed. A line
    // "[time] text" whose text holds line breaks becomes one line per line of
    // the text, each with that time (LogFormat::EntryLines). False only when
    // no file was ever opened (a file that failed to open swallows the line
    // and still answers true).
    bool WriteLine(const QString& text);
    void Close();

    // The full path of the file last opened.
    QString FileName() const { return m_fileName; }
    // The path of the daily file for a given date.
    static QString PathForDate(const QDate& date);

private:
    friend class Singleton<DailyLogFile>;
    DailyLogFile();
    ~DailyLogFile();
    DailyLogFile(const DailyLogFile&) = delete;
    DailyLogFile& operator=(const DailyLogFile&) = delete;

    QFile* m_file = nullptr;
    QString m_fileName;
    QString m_error;
};
