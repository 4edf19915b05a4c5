#include "FileDialogs.h"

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
    answerer() = std::move(a);
}

QString FileDialogs::GetOpenFileName(
    QWidget* parent, const QString& caption, const QString& dir, const QString& filter)
{
    if (answerer())
        return answerer()(OpenFile, caption, dir, filter);
    return QFileDialog::getOpenFileName(parent, caption, dir, filter);
}

QString FileDialogs::GetSaveFileName(
    QWidget* parent, const QString& caption, const QString& dir, const QString& filter)
{
    if (answerer())
        return answerer()(SaveFile, caption, dir, filter);
    return QFileDialog::getSaveFileName(parent, caption, dir, filter);
}

QString FileDialogs::GetExistingDirectory(QWidget* parent, const QString& caption, const QString& dir)
{
    if (answerer())
        return answerer()(ExistingDirectory, caption, dir, QString());
    return QFileDialog::getExistingDirectory(parent, caption, dir);
}
