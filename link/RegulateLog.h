#pragma once

#include <QDate>
#include <QString>

// The regulate log: one text file per day, "yyyy-M-d.txt", in the folder
// "pcfg/RegulateLogFlie" of the application directory (built with the
// platform's separators). Lines are "hh:mm:ss.zzz text" ending in CR LF; a
// text that holds line breaks is written as one such line per line.
// The folder and its parent "pcfg" are created when missing; when that
// fails, one line in the daily log says so and nothing is written.
class RegulateLog
{
public:
    // Appends one line; failures are silent. The caller filters out the
    // placeholder line.
    static void Write(const QString& text);

    static QString FolderPath();
    static QString PathForDate(const QDate& date);
};
