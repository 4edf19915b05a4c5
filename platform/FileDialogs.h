#pragma once

#include <QString>
#include <functional>

class QWidget;

// The file dialogs the program asks. A test installs an answerer, which then
// replies in place of the modal dialog; an empty answer means Cancel.
class FileDialogs
{
public:
    // ReplaceFile is the save dialog's own question whether an existing file
    // may be replaced: `caption` holds its full name, and a non-empty answer
    // means Yes.
    enum Kind { OpenFile, SaveFile, ExistingDirectory, ReplaceFile };
    using Answerer = std::function<QString(
        Kind kind, const QString& caption, const QString& dir, const QString& filter)>;

    static QString GetOpenFileName(
        QWidget* parent, const QString& caption, const QString& dir, const QString& filter);
    // With a `defaultSuffix` ("csv") the dialog adds it to a name typed
    // without a suffix before it asks whether an existing file may be
    // replaced, so that question and the name returned are the file that
    // will be written.
    static QString GetSaveFileName(QWidget* parent, const QString& caption, const QString& dir,
        const QString& filter, const QString& defaultSuffix = QString());
    // `name` as the save dialog returns it with `defaultSuffix`: the suffix
    // added when the file name has none ("data" becomes "data.csv",
    // "data.txt" stays).
    static QString WithDefaultSuffix(const QString& name, const QString& defaultSuffix);
    static QString GetExistingDirectory(QWidget* parent, const QString& caption, const QString& dir);

    static void SetAnswerer(Answerer answerer);
};
