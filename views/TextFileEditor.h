#pragma once

#include <QString>

// Opens a text file in the user's editor and waits for it to end. On Windows
// that is "notepad"; elsewhere the command in $VISUAL, else $EDITOR (it may
// carry arguments, e.g. "gedit --wait"), else the desktop's default
// application for the file, which cannot be waited for. The wait sleeps in
// the event loop, so the program's windows keep drawing.
class TextFileEditor
{
public:
    enum Outcome {
        Finished, // the editor ran and has ended
        HandedToDesktop, // opened by the desktop; no end to wait for
        NotStarted, // no editor could be started; see the error text
    };

    static Outcome Edit(const QString& path, QString* error = nullptr);

    // The editor command that Edit would run ("" for the desktop default).
    static QString EditorCommand();
};
