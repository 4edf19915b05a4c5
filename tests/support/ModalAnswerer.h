#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

// Answers modal dialogs from a test. Queue the answers before the code under
// test opens its boxes; a poll timer watches QApplication::activeModalWidget()
// and answers each new modal widget with the next queued action, after
// recording its visible texts (labels, buttons' texts are not included).
//
//     ModalAnswerer::AcceptNext();         // OK of the next box
//     page.on_pbDelete_clicked();          // runs the box's exec()
//     QCOMPARE(ModalAnswerer::LastTexts(), QStringList{"Delete?"});
//
// Accept clicks the box's OK button (object name pbOK/pbOk/pb_OK/okButton,
// or a button whose text is "OK"), so flags that the button sets are set;
// without such a button it calls QDialog::accept(). Reject clicks Cancel the
// same way, else QDialog::reject(). A modal that appears with nothing queued
// is recorded and, when it is still open after UnexpectedTimeoutMs, rejected
// so that a test fails instead of hanging. A modal answered before that is on
// top again once a box over it has closed is the same showing: it takes no
// queued answer and counts as unexpected only when it stays that long.
class ModalAnswerer
{
public:
    static void AcceptNext(int count = 1);
    static void RejectNext(int count = 1);
    // Clicks the QPushButton/QAbstractButton whose object name or text is `button`.
    static void ClickNext(const QString& button);
    static void Run(std::function<void(QWidget*)> action);
    // What AcceptNext() does to the box `w`, for a Run() action.
    static void Accept(QWidget* w);

    static int Pending(); // queued answers not used yet
    static int AnsweredCount(); // modals answered since the last Clear()
    static int UnexpectedCount(); // modals that came with nothing queued
    static QStringList LastTexts();
    static QList<QStringList> AllTexts();
    // Drops queued answers and records, and starts watching if nothing was
    // queued yet, so that an unexpected box is recorded and closed.
    static void Clear();

    // The visible label texts of a widget's tree, in tree order.
    static QStringList VisibleTexts(QWidget* w);
    // Clicks a visible, enabled button found by object name or text; false if none.
    static bool ClickButton(QWidget* w, const QString& nameOrText);

    static int UnexpectedTimeoutMs;
};
