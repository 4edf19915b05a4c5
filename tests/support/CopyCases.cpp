/*
 * Builds the data rows of the channel-copy tests and acts them out: AddClosedMidWriteRows lays
 * down the columns and rows, Answer sets how the simulated probe replies to the later writes,
 * Close shuts the window the row's way, and Outcome gives the box text the row should end with.
 */
#include "CopyCases.h"

#include "SimProbe.h"
#include "WindowSystem.h"

#include <QStringList>
#include <QtTest>

namespace CopyCases
{

void Answer(SimProbe& probe, const QString& answers)
{
    // Any other text, such as "all answered", leaves the probe as it is.
    if (answers == QLatin1String("name unanswered"))
        NameWriteUnanswered(probe);
    else if (answers == QLatin1String("date refused"))
        probe.Sim().Edit([](ProbeModel& m) { m.values["CMW.Refuse"] = "12"; });
}

void AddClosedMidWriteColumns()
{
    QTest::addColumn<bool>("initialize");
    QTest::addColumn<QString>("close");
    QTest::addColumn<QString>("answers");
}

QTestData& AddClosedMidWriteRow(bool initialize, const char* close, const char* answers, const char* more)
{
    const char* write = initialize ? "initialize" : "copy";
    // With initialize true, "X", "name unanswered" and no `more`, the row is named "initialize, X,
    // name unanswered".
    QTestData& row = more ? QTest::addRow("%s, %s, %s, %s", write, close, answers, more)
                          : QTest::addRow("%s, %s, %s", write, close, answers);
    return row << initialize << QString::fromLatin1(close) << QString::fromLatin1(answers);
}

void AddClosedMidWriteRows()
{
    AddClosedMidWriteColumns();
    // Five rows for each kind of write, ten in all, with the copy first.
    for (bool initialize : {false, true}) {
        AddClosedMidWriteRow(initialize, "Escape", "name unanswered");
        AddClosedMidWriteRow(initialize, "X", "name unanswered");
        AddClosedMidWriteRow(initialize, "Escape", "date refused");
        AddClosedMidWriteRow(initialize, "Escape", "all answered");
        AddClosedMidWriteRow(initialize, "close()", "all answered");
    }
}

void Close(QWidget* window, const QString& close)
{
    // Any text but "Escape" or "X" ends in the window's own close().
    if (close == QLatin1String("Escape"))
        QTest::keyClick(window, Qt::Key_Escape);
    else if (close == QLatin1String("X"))
        WindowSystem::Close(window);
    else
        window->close();
}

void NameWriteUnanswered(SimProbe& probe)
{
    probe.Sim().Edit([](ProbeModel& m) {
        // The handler in place is captured before it is replaced, so other writes still reach it;
        // an empty reply is what leaves a write unanswered.
        const ProbeModel::Handler answer = m.HandlerOf("CMW");
        m.SetHandler("CMW", [answer](ProbeModel& model, const QList<QByteArray>& args) {
            return args.value(0) == "11" ? QByteArray() : answer(model, args);
        });
    });
}

QString HalfWritten(const QString& source)
{
    return QStringLiteral("MCH07 is half-written: Download from %1 again to put it right.").arg(source);
}

QString Outcome(const QString& answers, bool initialize)
{
    const QString source = initialize ? QStringLiteral("MCH00") : QStringLiteral("MCH05");
    // The step that failed, and why.
    QString failed;
    if (answers == QLatin1String("name unanswered"))
        failed = QStringLiteral("Solidify memory channel name failed! The probe did not answer.");
    else if (answers == QLatin1String("date refused"))
        failed = QStringLiteral("Solidify calibration date&time failed! The probe refused it.");
    else
        return initialize ? QStringLiteral("Initialize channel ok!")
                          : QStringLiteral("Download color matrix parameter succeed!");
    // A copy with "date refused" gives three lines, ending with the line that names MCH05 as the
    // source.
    return QStringList(
        {QStringLiteral("Download color matrix parameter failed!"), failed, HalfWritten(source)})
        .join(QLatin1Char('\n'));
}

} // namespace CopyCases
