#include "TextFileEditor.h"

#include <QDesktopServices>
#include <QEventLoop>
#include <QProcess>
#include <QUrl>

QString TextFileEditor::EditorCommand()
{
#ifdef Q_OS_WIN
    return QStringLiteral("notepad");
#else
    for (const char* name : {"VISUAL", "EDITOR"}) {
        const QString value = qEnvironmentVariable(name).trimmed();
        if (!value.isEmpty())
            return value;
    }
    return QString();
#endif
}

TextFileEditor::Outcome TextFileEditor::Edit(const QString& path, QString* error)
{
    const QString command = EditorCommand();
    if (command.isEmpty()) {
        if (QDesktopServices::openUrl(QUrl::fromLocalFile(path)))
            return HandedToDesktop;
        if (error)
            *error = QStringLiteral(
                "no editor is set ($VISUAL, $EDITOR) and the desktop has none for text files");
        return NotStarted;
    }

    QStringList arguments = QProcess::splitCommand(command);
    if (arguments.isEmpty()) {
        if (error)
            *error = command;
        return NotStarted;
    }
    const QString program = arguments.takeFirst();
    arguments << path;

    QProcess process;
    QEventLoop loop;
    bool ended = false;
    QObject::connect(&process, QOverload<int, QProcess::ExitStatus>::of(&QProcess::finished), &loop, [&] {
        ended = true;
        loop.quit();
    });
    QObject::connect(&process, &QProcess::errorOccurred, &loop, [&](QProcess::ProcessError e) {
        if (e == QProcess::FailedToStart) {
            ended = true;
            loop.quit();
        }
    });
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.start(program, arguments);
    if (!ended)
        loop.exec();
    if (process.error() == QProcess::FailedToStart) {
        if (error)
            *error = program;
        return NotStarted;
    }
    return Finished;
}
