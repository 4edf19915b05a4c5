#pragma once

#include <QByteArray>
#include <QDialog>
#include <QList>
#include <QMap>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

class PageBusy;

namespace Ui
{
class qxMessageDlg;
}

// The program's message box: an icon, a text, OK and Cancel. Each owner keeps
// one box; a message is shown with SetMessage(text, showCancel, showOk)
// followed by exec() (or setModal(false) + show()). exec() returns Accepted
// when OK answered that showing, else Rejected, and leaves the same answer in
// m_bResult for its caller.
//
// m_bResult is cleared every time the box is shown, so only a click on OK
// during that showing reads as consent; Cancel, Escape and the title bar's
// close button all leave it false.
//
// A box shows one message at a time, and each showing keeps its own answer.
// While the box is shown, or an exec() of it has not returned yet (a wait
// further in holds it, even when the box was already answered), it is busy:
// - SetMessage does not touch what the box shows: the message is kept as the
//   next one. Only a notice without buttons (a progress notice, which waits
//   for its outcome) gives way at once to a message without Cancel (its
//   outcome): that one is shown in its place, in the showing that runs, and
//   an exec() of it returns at once (it asks nothing; the progress notice's
//   exec() returns once it is answered).
// - exec() of the next message runs it in a box of its own (a second box of
//   the same owner), and returns that box's answer to its caller; the
//   earlier exec() still returns the answer given to its own showing. An
//   exec() of the message the box shows now without blocking (nothing new
//   was set) waits until that showing is answered and returns its answer.
// - show() of the next message (a notice or question that does not block)
//   gives it a box of its own, too, shown at once beside the first one;
//   setModal() meanwhile applies to that box, not to the one shown. Its
//   caller keeps Question() and waits for Answered() and asks Consented()
//   with it; the answers of such boxes do not touch m_bResult.
// So no message replaces a question that is up, no question is answered by
// the program, and no box is shown again while its exec() is on the stack.
// A message set while the box is busy and never run becomes the box's own
// once the box is free again (the next exec() or show() runs it).
//
// While a box is shown or runs, its owner's window (the nearest one with a
// PageBusy guard) does not close: a close waits until it has returned.
//
// A key pressed before a message showed (typed into another window as the
// box opens) answers nothing: the box takes keys once the event loop has
// delivered what was queued before it showed (see TakeKeysSoon()). A
// question (Cancel shown) asks before something that erases, overwrites or
// clears: Cancel is its default button and has the focus, so that Return
// answers "no". A question that loses nothing when answered "yes" says so
// with OkByDefault(): OK is its default, as a notice's is.
//
// A message may be true only for a while (a refusal that names who holds
// the probe's port): HoldsWhile() gives it the condition and the signal at
// which the box asks it again. A showing whose message no longer holds ends
// by itself, as a close of the box ends it: unanswered, "no". One that no
// longer holds when it is to be shown is not shown.
//
// From the program's end on (PortKeeper::EndingBegun: the main window's
// close waits for a write into the probe's memory, or it went through), a
// box shows nothing more, and its exec() returns Rejected at once (a
// question so asked is answered "no"), but for the box that tells how the
// write went and the notice that the program waits for it (ShowsAtTheEnd):
// what the end cuts short ends without a word. The box that tells the
// write's outcome is one shown once the write has ended while its outcome
// is owed (PageBusy::Outcome): the writer's own, or, when another window
// tells it, the first box shown then. A box that shows from the end on is
// application-modal, so that the notice, which keeps every other window
// from the user's input, never stands in front of it. A message already on
// screen when the end began keeps its showing and is never answered for the
// user: it stays behind that notice, unanswered, until the program ends.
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

    // Number of the latest message set (changes with every SetMessage).
    quint64 Question() const { return m_question; }
    // True once the showing of `question` has ended (answered or closed).
    bool Answered(quint64 question) const { return m_answers.contains(question); }
    // True when OK was clicked while `question` was the one shown.
    bool Consented(quint64 question) const { return m_answers.value(question, false); }
    // True once a key pressed now reaches the message shown (not in the
    // turns in which it came up).
    bool TakesKeys() const { return m_takesKeys && isVisible(); }

    int exec() override;
    void setVisible(bool visible) override;
    // While the box is busy this applies to the next message's showing.
    void setModal(bool modal);

    // The message set last is true only while `holds()` is: the box asks it
    // again whenever `sender` emits `signal` (from the event loop, after
    // the signal), and as the message is to be shown. A showing whose
    // message no longer holds ends by itself, unanswered (its exec() returns
    // Rejected, m_bResult false); one that no longer holds when it is to be
    // shown is not shown at all.
    void HoldsWhile(std::function<bool()> holds, const QObject* sender, const char* signal);

    // The message set last is a question that erases, overwrites and clears
    // nothing (a scan's start with no results to lose): OK is its default
    // button and has the focus, so that Return answers "yes". Every other
    // question keeps Cancel as its default.
    void OkByDefault();

    // This box tells of the program's end itself (the notice that the close
    // waits for a write into the probe's memory): it shows after the end has
    // begun, as the write's outcome does.
    void ShowsAtTheEnd(bool shows = true) { m_showsAtTheEnd = shows; }

    // While `stays()` holds, the user cannot send the box away: Escape and
    // the title bar's close button leave it up (a notice without buttons
    // that says what the program waits for). Its owner hides it. Null: the
    // box goes as any box does.
    void StaysWhile(std::function<bool()> stays) { m_stays = std::move(stays); }

    bool m_bResult = false;

public slots:
    void on_pbOK_clicked();
    void on_pbCancel_clicked();
    void changeEvent(QEvent* event) override;
    // Escape and the title bar's close button; nothing while the box stays
    // (StaysWhile).
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    // Drops the keys that reach the box before it takes keys.
    bool eventFilter(QObject* watched, QEvent* event) override;

private slots:
    // Asks the shown message's condition again: ends the showing once the
    // message no longer holds.
    void Recheck();

private:
    struct Message {
        TextMaker text;
        bool showCancel = false;
        bool showOk = true;
        quint64 question = 0;
        // True while the message holds (HoldsWhile); null: always.
        std::function<bool()> holds;
        QPointer<const QObject> recheckSender; // asked again at its signal
        QByteArray recheckSignal;
        bool okDefault = false; // a question that loses nothing: OK is its default
        bool Holds() const { return !holds || holds(); }
    };

    // The program's end has begun and this box is neither the write's
    // outcome nor the notice that the program waits for it: nothing shows.
    bool Silenced() const;
    // The message an exec() or show() would run now.
    const Message& ToRun() const { return Busy() && m_next ? *m_next : m_held; }
    // The message set last, held or next; null once it ran in a box of its
    // own.
    Message* Latest();
    // exec() or show() of the message `question` that is not shown: it is
    // answered "no" at once.
    int NotShown(quint64 question);
    // Asks the shown message's condition again at its signal.
    void FollowCondition();
    // Shown, or an exec() of it not yet returned.
    bool Busy() const { return isVisible() || m_running; }
    // Puts `message` in the form; the box grows (never shrinks) to hold all
    // its lines.
    void Hold(Message message);
    // The default button, with the focus: Cancel for a question, OK for a
    // notice and for a question that loses nothing (OkByDefault).
    void FocusDefaultAnswer();
    void ShowText(const QString& text);
    // The showing of `question` ended with this answer.
    void Record(quint64 question, bool consent);
    // The message set while the box was busy is the box's own now.
    void TakeNext();
    // A message shows now: keys reach it only from the event loop's second
    // turn on, once every event posted before now and every key the window
    // system had queued with them has been delivered (and dropped).
    void TakeKeysSoon();
    // Runs `message` in a new box of the same owner: blocking (its answer is
    // returned) or shown without blocking.
    bool RunInOwnBox(const Message& message, bool blocking);

    Ui::qxMessageDlg* ui;
    Message m_held; // in the form: the one shown, or the next to show
    std::optional<Message> m_next; // set while the box was busy
    std::optional<bool> m_modalNext; // asked while the box was busy
    quint64 m_question = 0;
    QMap<quint64, bool> m_answers; // per message: consent, once its showing ended
    bool m_running = false; // an exec() of the box has not returned yet
    bool m_execShows = false; // the box's own exec() is showing it
    bool m_inPlace = false; // the held notice took a progress notice's place
    std::function<void(bool)> m_onEnded; // a box of its own tells its owner box
    QPointer<PageBusy> m_shownHold; // the owner's guard, held while the box is shown
    bool m_showsAtTheEnd = false; // ShowsAtTheEnd
    std::function<bool()> m_stays; // StaysWhile
    QMetaObject::Connection m_recheck; // the shown message's condition is asked again
    bool m_takesKeys = false; // TakeKeysSoon
    quint64 m_keysShowing = 0; // which showing the keys wait for
};
