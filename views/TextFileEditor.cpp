/*
 * Picks the editor command, starts it on the file and waits in the event loop until it ends or
 * fails to start; with no command, the desktop opens the file instead.
 */
#include "TextFileEditor.h"

#include "link/EventLoopWait.h"

#include <QDesktopServices>
#include <QProcess>
#include <QUrl>

QString TextFileEditor::EditorCommand()
{
#ifdef Q_OS_WIN
    return QStringLiteral("notepad");
#else
    // $VISUAL wins over $EDITOR; blank values are skipped.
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
        // Success means only that the desktop took the request; there is nothing to wait for.
        if (QDesktopServices::openUrl(QUrl::fromLocalFile(path)))
            return HandedToDesktop;
        if (error)
            *error = QStringLiteral(
                "no editor is set ($VISUAL, $EDITOR) and the desktop has none for text files");
        return NotStarted;
    }

    QStringList arguments = QProcess::splitCommand(command);
    // If splitting gives no words, the command itself becomes the error text.
    if (arguments.isEmpty()) {
        if (error)
            *error = command;
        return NotStarted;
    }
    const QString program = arguments.takeFirst();
    // The path always comes last, after any arguments the command carried: "gedit --wait" runs
    // gedit with --wait and then the path.
    arguments << path;

    QProcess process;
    bool ended = false;
    // Any end of the process, or a failure to start, sets `ended`; other errors leave the wait
    // running.
    QObject::connect(
        &process, QOverload<int, QProcess::ExitStatus>::of(&QProcess::finished), [&] { ended = true; });
    QObject::connect(&process, &QProcess::errorOccurred, [&](QProcess::ProcessError e) {
        if (e == QProcess::FailedToStart)
            ended = true;
    });
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.start(program, arguments);
    // The user ends this wait by closing the editor; quitting ends it too.
    EventLoopWait::Until([&ended] { return ended; }, EventLoopWait::kNoLimit, &process,
        SIGNAL(stateChanged(QProcess::ProcessState)));
    // This tells a program that could not be started apart from one that ran and ended.
    if (process.error() == QProcess::FailedToStart) {
        if (error)
            *error = program;
        return NotStarted;
    }
    return Finished;
}
