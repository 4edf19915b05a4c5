#pragma once

#include <QDialog>
#include <QPointer>
#include <QString>

#include <functional>

class PageBusy;

namespace Ui
{
class qxMessageDlg;
}

// The program's message box: an icon, a text, OK and Cancel. Each owner keeps
// one box; a message is shown with SetMessage(text, showCancel, showOk)
// followed by exec() (or setModal(false) + show()), and the answer is read
// from m_bResult once the box has closed.
//
// m_bResult is cleared every time the box is shown, so only a click on OK
// during that showing reads as consent; Cancel, Escape and the title bar's
// close button all leave it false.
//
// One OK click answers one question: a message set while the box is already
// showing replaces the open question and starts without consent, and an
// exec() whose question was replaced meanwhile returns without consent. A
// caller that shows the box without blocking keeps Question() and asks
// Consented() with it once the box has closed.
//
// A box is run by one exec() at a time. An exec() of a box that is shown
// already, or whose earlier exec() has not yet returned (a wait further in
// holds it), runs no loop of its own: the box shows the new message (again,
// if it was closed meanwhile) and the call returns at once, without consent.
// The earlier exec() returns when the box is closed.
//
// While the box is shown or runs, its owner's window (the nearest one with
// a PageBusy guard) does not close: a close waits until it has returned.
class qxMessageDlg : public QDialog
{
    Q_OBJECT
public:
    explicit qxMessageDlg(QWidget* parent = nullptr);
    ~qxMessageDlg() override;

    // Sets the text and which buttons are visible; does not show the box and
    // does not touch m_bResult. The box keeps the text for a change of
    // language while it holds it: the text is looked up again in the
    // translation contexts of the box's owner (its class and the classes it
    // derives from), and one with no translation there stays as it is.
    void SetMessage(QString text, bool showCancel, bool showOk);
    // The same for a text the caller builds (translated parts, arguments put
    // in): `text` is asked for it now and again at each change of language
    // while the box holds it, so the whole message follows the language.
    using TextMaker = std::function<QString()>;
    void SetMessage(TextMaker text, bool showCancel, bool showOk);

    // Number of the current question (changes with every SetMessage).
    quint64 Question() const { return m_question; }
    // True when OK was clicked while `question` was the one shown.
    bool Consented(quint64 question) const { return m_bResult && m_answered == question; }

    int exec() override;

    bool m_bResult = false;

public slots:
    void on_pbOK_clicked();
    void on_pbCancel_clicked();
    void changeEvent(QEvent* event) override;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    // Shows `text`; the box grows (never shrinks) to hold all its lines.
    void ShowText(const QString& text);

    Ui::qxMessageDlg* ui;
    TextMaker m_text; // the message held, in the language chosen now
    quint64 m_question = 0;
    quint64 m_answered = 0;
    bool m_running = false; // an exec() of the box has not returned yet
    QPointer<PageBusy> m_shownHold; // the owner's guard, held while the box is shown
};
