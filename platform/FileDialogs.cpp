/*
 * Wraps Qt's file dialogs behind one process-wide answerer. Once a test has installed one, each
 * call returns its answer instead of opening a modal dialog. Save names go through
 * FileNames::Completed on both paths, so a test's answer gets the same suffix handling as a name
 * typed in the dialog.
 */
#include "FileDialogs.h"

#include "FileNames.h"

#include <QFileDialog>

namespace
{
FileDialogs::Answerer& answerer()
{
    static FileDialogs::Answerer a;
    return a;
}
} // namespace

void FileDialogs::SetAnswerer(Answerer a)
{
    // Installing an empty function brings back the real dialogs, because each call tests the
    // answerer before using it.
    answerer() = std::move(a);
}

QString FileDialogs::GetOpenFileName(
    QWidget* parent, const QString& caption, const QString& dir, const QString& filter)
{
    if (answerer())
        return answerer()(OpenFile, caption, dir, filter);
    return QFileDialog::getOpenFileName(parent, caption, dir, filter);
}

QString FileDialogs::GetSaveFileName(QWidget* parent, const QString& caption, const QString& dir,
    const QString& filter, const QString& defaultSuffix, FileNames::SuffixRule rule)
{
    if (answerer())
        return FileNames::Completed(answerer()(SaveFile, caption, dir, filter), defaultSuffix, rule);
    QFileDialog dialog(parent, caption, dir, filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // Overwrite confirmation is off so the caller can ask about the completed name, not the one
    // typed.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
    dialog.setDefaultSuffix(defaultSuffix);
    if (dialog.exec() != QDialog::Accepted)
        return QString();
    // A desktop's own dialog may hand back the name as typed.
    return FileNames::Completed(dialog.selectedFiles().value(0), defaultSuffix, rule);
}

QString FileDialogs::GetExistingDirectory(QWidget* parent, const QString& caption, const QString& dir)
{
    if (answerer())
        return answerer()(ExistingDirectory, caption, dir, QString());
    return QFileDialog::getExistingDirectory(parent, caption, dir);
}
