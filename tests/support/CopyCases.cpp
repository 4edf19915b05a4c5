#include "CopyCases.h"

#include "SimProbe.h"
#include "WindowSystem.h"

#include <QStringList>
#include <QtTest>

namespace CopyCases
{

void AddClosedMidWriteRows()
{
    QTest::addColumn<bool>("initialize");
    QTest::addColumn<QString>("close"); // "Escape", or the window's close button ("X")
    for (bool initialize : {false, true}) {
        for (const char* close : {"Escape", "X"})
            QTest::addRow("%s, %s", initialize ? "initialize" : "copy", close)
                << initialize << QString::fromLatin1(close);
    }
}

void Close(QWidget* window, const QString& close)
{
    if (close == QLatin1String("Escape"))
        QTest::keyClick(window, Qt::Key_Escape);
    else
        WindowSystem::Close(window);
}

void NameWriteUnanswered(SimProbe& probe)
{
    probe.Sim().Edit([](ProbeModel& m) {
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

QString NameUnansweredOutcome(const QString& source)
{
    return QStringList({QStringLiteral("Download color matrix parameter failed!"),
                           QStringLiteral("Solidify memory channel name failed! The probe did not answer."),
                           HalfWritten(source)})
        .join(QLatin1Char('\n'));
}

} // namespace CopyCases
