#pragma once

#include <QString>

#include "platform/FileNames.h"

class QWidget;
class qxMessageDlg;

// The file a save or an export writes, chosen in whatever save dialog the
// desktop shows.
//
// Qt's own dialog adds a default suffix before it asks whether an existing
// file may be replaced; a desktop's own dialog (the GTK one, for instance)
// may ask about the name as typed and add the suffix after, or hand the
// name back bare. So the dialog asks nothing (FileDialogs), and the program
// asks here, about the file it will really write.
namespace SaveChoice
{

// What an existing file of the chosen name means.
enum Existing {
    // The owner's message box asks whether it may be replaced; Cancel reads
    // as no choice.
    AskToReplace,
    // Nothing is asked: the caller refuses an existing file itself, once.
    CallerRefuses,
};

// The chosen file with `defaultSuffix` ("csv") added when its name has no
// extension (FileNames::WithExtension: "gamma2.2" gives "gamma2.2.csv");
// empty when the dialog was cancelled or the user kept the existing file.
// With FileNames::AlwaysOfType the suffix is added unless the name already
// ends in it (FileNames::WithType: "panel.OLED" gives "panel.OLED.userRef").
QString Ask(QWidget* parent, qxMessageDlg* box, const QString& caption, const QString& dir,
    const QString& filter, const QString& defaultSuffix, Existing existing,
    FileNames::SuffixRule rule = FileNames::KeepTypedExtension);

// The question asked about the existing file `path`.
QString ReplaceQuestion(const QString& path);

} // namespace SaveChoice
