#pragma once

#include <QString>

// What the program writes to its daily log from a mark on: a test marks the
// log before it acts, then reads what the action logged.
class DailyLogTail
{
public:
    // From the log's current end on.
    void Mark();
    // Everything logged since the mark; empty when the log cannot be read.
    QString Text() const;

private:
    qint64 m_offset = 0;
};
