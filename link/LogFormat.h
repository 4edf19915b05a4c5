#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>

// Line formats shared by the log pane, the daily log file and the regulate
// log, and the clock all three take their time stamps from.
class LogFormat
{
public:
    // "yyyy-MM-dd hh:mm:ss.zzz"
    static QString PaneTime(const QDateTime& time);
    // "<font color=" + colour + ">[time] text</font>"; the colour goes in
    // without quotes, the text unchanged (escape it first if it is not HTML).
    static QString PaneLine(const QDateTime& time, const QString& text, const QString& colour);
    // The daily-file form of a pane line: between the font tag and its end
    // tag, i.e. "[time] text", the whole text whatever it holds.
    static QString FileLine(const QString& paneLine);
    // The lines an entry of the daily or regulate log is written as, each
    // with the entry's time: its text cut at every line break (LF, CR LF,
    // U+2028, U+2029), blank lines left out. A text without a break is one
    // line as it is (a frame line keeps its CR), and a text of breaks and
    // blanks only is one empty line.
    static QStringList EntryLines(const QString& text);
    // A daily-file line "[yyyy-MM-dd hh:mm:ss.zzz] text": its stamp "[time] "
    // and its text. False for a line without the stamp (the fit's matrices
    // go to the daily file as lines of their own, without a time).
    static bool SplitStamp(const QString& line, QString* stamp, QString* text);
    // " Tx " / " Rx " + length in characters + "--- " + frame.
    static QString TxLine(const QString& command);
    static QString RxLine(const QString& reply);

    // The current date and time used by every log writer. Tests may install
    // a clock of their own; an empty function restores the system clock.
    static QDateTime Now();
    static void SetClock(std::function<QDateTime()> clock);
};
