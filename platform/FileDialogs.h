#pragma once

#include <QString>

#include "FileNames.h"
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
    // The name of a file to write, with `defaultSuffix` ("csv") added to a
    // name typed without an extension (FileNames::WithExtension). The dialog
    // is told not to ask about an existing file: not every desktop's dialog
    // adds the suffix before its question, so the question would name
    // another file than the one written. The caller decides what an existing
    // file means (SaveChoice in link/ asks).
    // With FileNames::AlwaysOfType the suffix is added unless the name
    // already ends in it (a file the program reads back by its type).
    static QString GetSaveFileName(QWidget* parent, const QString& caption, const QString& dir,
        const QString& filter, const QString& defaultSuffix = QString(),
        FileNames::SuffixRule rule = FileNames::KeepTypedExtension);
    static QString GetExistingDirectory(QWidget* parent, const QString& caption, const QString& dir);

    static void SetAnswerer(Answerer answerer);
};
