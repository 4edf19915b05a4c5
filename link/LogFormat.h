#pragma once

#include <QDateTime>
#include <QString>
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
    // " Tx " / " Rx " + length in characters + "--- " + frame.
    static QString TxLine(const QString& command);
    static QString RxLine(const QString& reply);

    // The current date and time used by every log writer. Tests may install
    // a clock of their own; an empty function restores the system clock.
    static QDateTime Now();
    static void SetClock(std::function<QDateTime()> clock);
};
