#pragma once

#include <QByteArray>
#include <QString>

// What the program writes to its daily log from a mark on: a test marks the
// log before it acts, then reads what the action logged. The log is one file
// per day; a tail that spans midnight reads the rest of the marked day's
// file and then on into the files of the days after it, up to the log's
// current day (by the log's own clock, LogFormat::Now()).
//
// A tail never marked reads the whole log: every day's file from the first.
class DailyLogTail
{
public:
    // From the log's current end on: the file being written (today's by the
    // log's clock when none is open yet) and its size now.
    void Mark();
    // Everything logged since the mark; empty when nothing can be read.
    QString Text() const;
    QByteArray Bytes() const;

private:
    QString m_file; // empty: not marked
    qint64 m_offset = 0;
};
