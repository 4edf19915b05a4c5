#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>

// Marks the stretches in which a page or dialog talks to the probe.
//
// Scopes nest (a depth count) and the owner is busy while any of them lives.
// Three kinds:
// - Exchange: a few commands that end by themselves within their time-outs
//   (a read, one measurement). Whoever asks for the port meanwhile may wait
//   for it, unless the asker runs inside its wait (see EnteredBeneath).
// - Sequence: a user's run of many exchanges that goes on until it has
//   ended or the user stops it (a group measurement, a scan, a capture).
//   Nobody waits for it: an asker is refused at once, with the words the
//   scope was given (what is under way and how to end it).
// - Write: a sequence that writes into the probe's memory.
// A close that arrives while busy is remembered and handed back with
// closeDue() once the last scope has ended. A write scope (a sequence that
// writes into the probe's memory) also holds the main window's close: the
// program waits for it rather than leave a half-written channel.
//
// Apart from those, the owner's code may lie on the call stack beneath a
// loop that runs events: its message box is shown or runs its exec(), a
// chooser or file dialog of it is open, it waits in an exchange or for its
// turn on the port. A Waiting scope marks such a stretch. It holds nothing on
// the port and makes nobody wait, but a close that arrives meanwhile is held
// like a busy one: the window goes only once nothing of its own waits any
// more, so that none of its code runs on a deleted window.
class PageBusy : public QObject
{
    Q_OBJECT

public:
    enum Kind { Exchange, Sequence, Write };
    // Words made in the language of the moment.
    using Words = std::function<QString()>;

    class Scope
    {
    public:
        // `underWay`: what is under way and how the user ends it, said to
        // whoever is refused the port meanwhile (empty: the common words).
        // Given as a text, it follows a change of language only as a whole
        // text of the owner's in the source language; given as words, in
        // both directions.
        explicit Scope(PageBusy& busy, Kind kind = Exchange, const QString& underWay = QString());
        Scope(PageBusy& busy, Kind kind, Words underWay);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        PageBusy& m_busy;
        Kind m_kind;
    };

    // The owner's code waits on the call stack (see above); a null guard
    // holds nothing.
    class Waiting
    {
    public:
        explicit Waiting(PageBusy* busy);
        ~Waiting();
        Waiting(const Waiting&) = delete;
        Waiting& operator=(const Waiting&) = delete;

    private:
        QPointer<PageBusy> m_busy;
    };

    // The outcome of a write into the probe's memory is owed to the user:
    // from before the write scope ends until the box that tells how the
    // write went (success, failure, a channel left half-written) has been
    // answered. It holds the main window's close as the write does, so that
    // the program never ends with that box unseen, and nothing else: the
    // port, the other pages and the status line are free while the box is
    // up.
    class Outcome
    {
    public:
        explicit Outcome(PageBusy& busy);
        ~Outcome();
        Outcome(const Outcome&) = delete;
        Outcome& operator=(const Outcome&) = delete;

    private:
        QPointer<PageBusy> m_busy;
    };

    explicit PageBusy(QObject* parent = nullptr);
    ~PageBusy() override;

    // The guard of `owner` (a guard that is its child), else of the nearest
    // object above it that has one; null when there is none.
    static PageBusy* Of(const QObject* owner);

    // Every guard alive now: the shared port's rule looks at them all.
    static QList<const PageBusy*> Live();
    // A guard no scope enters and that Live() leaves out: its
    // writingChanged() tells when the first write scope of any guard starts
    // and when the last one ends.
    static PageBusy& AnyWrite();

    bool IsBusy() const { return m_depth > 0; }
    bool IsWriting() const { return m_writeDepth > 0; }
    // A sequence or a write scope is open: nobody waits for it.
    bool InSequence() const { return m_sequenceDepth > 0 || m_writeDepth > 0; }
    // The words of the innermost open scope that was given any; empty when
    // none was.
    QString UnderWay() const;
    // The same words, made again in the language of the moment for as long
    // as they are shown (also once the scope has ended); null when none.
    Words UnderWayFollowing() const;
    // True while the outermost scope was entered in an event loop further
    // out than the one running now: the caller runs inside a wait of this
    // stretch, which cannot end before the caller has returned.
    bool EnteredBeneath() const;
    // Some of the owner's code waits on the call stack (Waiting).
    bool IsWaiting() const { return m_waitDepth > 0; }
    // The outcome of a write of this owner is owed (Outcome).
    bool OwesOutcome() const { return m_outcomeDepth > 0; }
    // Some guard owes the outcome of a write; AnyWrite()'s
    // outcomeOwedChanged() tells when the first is owed and when the last
    // has been answered.
    static bool OutcomeOwed();
    // A close request: while busy or waiting it is remembered (true: the
    // caller keeps the window open for now); otherwise it returns false and
    // the close goes through.
    bool DeferClose();
    // A close was held and has not gone through yet (also once closeDue()
    // has handed it back).
    bool ClosePending() const { return m_closePending; }
    // The same as a Scope, for a stretch that does not end in one block.
    void Enter(Kind kind = Exchange, const QString& underWay = QString());
    void Enter(Kind kind, Words underWay);
    void Leave(Kind kind = Exchange);
    // The same as a Waiting scope.
    void EnterWait();
    void LeaveWait();

    // The owner goes: its destruction has begun, or is about to. From now
    // on nothing of the owner runs any more: the guard tells nobody
    // anything (a box or wait of the owner that ends as it is deleted
    // releases no put-off click, no notice and no close), a close is no
    // longer held, and the owner's timers are stopped. For good.
    void Retire();
    bool Retired() const { return m_retired; }
    // Retires the guards of `window` and of everything it holds (pages in
    // its tabs, the dialogs that are its children).
    static void RetireWithin(const QObject* window);
    // Retires every guard alive: the program's windows all go now.
    static void RetireAll();

signals:
    void busyChanged(bool busy);
    void writingChanged(bool writing);
    void outcomeOwedChanged(bool owed);
    // The last scope or wait ended while a close was pending.
    void closeDue();
    // The last Waiting scope ended: none of the owner's code waits on the
    // call stack any more (its box has returned, its exchange has ended).
    void waitsEnded();

private:
    // Hands the pending close back once nothing holds it any more.
    void CloseIfDue();

    int m_depth = 0;
    int m_waitDepth = 0; // Waiting scopes open
    int m_writeDepth = 0;
    int m_outcomeDepth = 0; // Outcome scopes open
    int m_sequenceDepth = 0;
    int m_enteredLoopLevel = 0; // the event-loop level of the outermost Enter
    QList<Words> m_underWay; // one entry per open scope
    bool m_closePending = false;
    bool m_retired = false;
};
