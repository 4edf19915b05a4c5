/*
 * Builds the pane, daily-file and frame lines the logs share, and supplies the clock they stamp
 * with. FileLine turns a pane line back into its file form, and EntryLines cuts a text into file
 * lines.
 */
#include "LogFormat.h"

#include <QRegularExpression>

namespace
{
// A function-local static holds the installed clock; while it is empty, Now() falls back to the
// system clock.
std::function<QDateTime()>& clockFunction()
{
    static std::function<QDateTime()> clock;
    return clock;
}
} // namespace

QString LogFormat::PaneTime(const QDateTime& time)
{
    return time.toString("yyyy-MM-dd hh:mm:ss.zzz");
}

QString LogFormat::PaneLine(const QDateTime& time, const QString& text, const QString& colour)
{
    // One-pass arg(): a "%1" inside the text stays as it is.
    return QString("<font color=" + colour + ">[%1] %2</font>").arg(PaneTime(time), text);
}

QString LogFormat::FileLine(const QString& paneLine)
{
    // Without a '>', indexOf gives -1 and mid(0) keeps the whole line. Otherwise everything after
    // the first '>' is kept, so "<font color=red>[t] a>b</font>" becomes "[t] a>b".
    QString afterTag = paneLine.mid(paneLine.indexOf('>') + 1);
    if (afterTag.endsWith(QLatin1String("</font>")))
        afterTag.chop(7);
    return afterTag;
}

QStringList LogFormat::EntryLines(const QString& text)
{
    static const QRegularExpression lineBreak(QStringLiteral("\\r?\\n|\\x{2028}|\\x{2029}"));
    const QStringList parts = text.split(lineBreak);
    // A single part means the text had no break, so it is returned unchanged, even when blank or
    // holding a lone CR.
    if (parts.size() == 1)
        return parts;
    QStringList lines;
    for (const QString& part : parts) {
        if (!part.trimmed().isEmpty())
            lines << part;
    }
    // A text such as "\n \n" leaves no line after the blanks are dropped; one empty line keeps the
    // entry.
    if (lines.isEmpty())
        lines << QString();
    return lines;
}

bool LogFormat::SplitStamp(const QString& line, QString* stamp, QString* text)
{
    static const QRegularExpression stamped(
        QStringLiteral("^\\[\\d{4}-\\d{2}-\\d{2} \\d{2}:\\d{2}:\\d{2}\\.\\d{3}\\] "));
    const QRegularExpressionMatch match = stamped.match(line);
    if (!match.hasMatch())
        return false;
    *stamp = match.captured();
    *text = line.mid(match.capturedLength());
    return true;
}

QString LogFormat::TxLine(const QString& command)
{
    return " Tx " + QString::number(command.length()) + "--- " + command;
}

QString LogFormat::RxLine(const QString& reply)
{
    return " Rx " + QString::number(reply.length()) + "--- " + reply;
}

QDateTime LogFormat::Now()
{
    const auto& clock = clockFunction();
    return clock ? clock() : QDateTime::currentDateTime();
}

void LogFormat::SetClock(std::function<QDateTime()> clock)
{
    clockFunction() = std::move(clock);
}
