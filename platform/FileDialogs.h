#pragma once

#include <QString>
#include <functional>

class QWidget;

// The file dialogs the program asks. A test installs an answerer, which then
// replies in place of the modal dialog; an empty answer means Cancel.
class FileDialogs
{
public:
    enum Kind { OpenFile, SaveFile, ExistingDirectory };
    using Answerer = std::function<QString(
        Kind kind, const QString& caption, const QString& dir, const QString& filter)>;

    static QString GetOpenFileName(
        QWidget* parent, const QString& caption, const QString& dir, const QString& filter);
    static QString GetSaveFileName(
        QWidget* parent, const QString& caption, const QString& dir, const QString& filter);
    static QString GetExistingDirectory(QWidget* parent, const QString& caption, const QString& dir);

    static void SetAnswerer(Answerer answerer);
};
