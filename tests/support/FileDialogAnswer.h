#pragma once

#include "platform/FileDialogs.h"

#include <QList>
#include <QString>
#include <QStringList>

// Answers the program's file dialogs (FileDialogs::) while it lives: each
// dialog takes the next of the given paths; once they are used up, or for an
// empty path, the dialog reads as cancelled. Records what was asked.
//
// A save dialog answers as a desktop's own dialog may: the name exactly as
// given (a bare "data" as well as "data.csv"), and no question about an
// existing file. What the program does with that name (the suffix, its own
// replace question in the page's message box) is the program's.
//
//     FileDialogAnswer answer(env.Path("out.csv"));
//     page.on_pbExport_clicked();
//     QCOMPARE(answer.Calls(), 1);
class FileDialogAnswer
{
public:
    explicit FileDialogAnswer(const QStringList& answers);
    explicit FileDialogAnswer(const QString& answer);
    ~FileDialogAnswer(); // removes the answerer

    int Calls() const { return m_captions.size(); }
    QStringList Captions() const { return m_captions; }
    QStringList Dirs() const { return m_dirs; }
    QStringList Filters() const { return m_filters; }
    QList<FileDialogs::Kind> Kinds() const { return m_kinds; }
    int Remaining() const { return m_answers.size(); }

private:
    QStringList m_answers;
    QStringList m_captions;
    QStringList m_dirs;
    QStringList m_filters;
    QList<FileDialogs::Kind> m_kinds;
};
