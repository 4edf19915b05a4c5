/*
 * Installs a FileDialogs answerer that records each dialog's kind, caption, directory and filter,
 * and returns the given paths one by one in order.
 */
#include "FileDialogAnswer.h"

FileDialogAnswer::FileDialogAnswer(const QStringList& answers)
    : m_answers(answers)
{
    FileDialogs::SetAnswerer(
        [this](FileDialogs::Kind kind, const QString& caption, const QString& dir, const QString& filter) {
            m_kinds.append(kind);
            m_captions.append(caption);
            m_dirs.append(dir);
            m_filters.append(filter);
            // An empty string once the answers run out reads as cancelled.
            return m_answers.isEmpty() ? QString() : m_answers.takeFirst();
        });
}

FileDialogAnswer::FileDialogAnswer(const QString& answer)
    : FileDialogAnswer(QStringList{answer})
{
}

FileDialogAnswer::~FileDialogAnswer()
{
    // The lambda captures `this`, so it is removed before the object goes.
    FileDialogs::SetAnswerer(nullptr);
}
