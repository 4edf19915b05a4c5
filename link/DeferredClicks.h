#pragma once

#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

// The clicks a page puts off while it waits in a stretch of its own (its
// take-up of a new port, a read on coming to it, its own query of the
// probe): a click handled inside that wait would run beneath it, so the
// page queues it and runs it once the wait has unwound.
//
// The rules, the same on every page:
// - Order. Queued clicks run in the order they came, each after the one
//   before has returned (also when it waited itself). Clicks queued while
//   they run (by them or inside their waits) run after them, in order too.
// - The page's wait. `waiting` tells whether the page is inside its own
//   wait: while it is, clicks are queued and Run() leaves them queued; the
//   page calls Run() (or RunSoon()) when the wait is over. A click that
//   comes when the page does not wait, while earlier ones are still queued,
//   lets those run first.
// - A second click of the same action. Every click names its action (a
//   key). A click whose action is still queued is one request with it: it
//   takes the queued one's place, with its own arguments (the latest choice
//   in a box, the latest sensor picked); Read clicked twice reads once. A
//   click that comes after its action has run is a new one.
// - The port. Its close drops nothing: the close ends the page's wait, and
//   the queued clicks run with the port closed, each saying so on its page
//   as any click then does, and a choice made in a box stays made. A click
//   never reaches a port opened after it was queued: the port's next
//   opening drops whatever is still queued.
class DeferredClicks : public QObject
{
    Q_OBJECT

public:
    using Action = std::function<void()>;
    using Waiting = std::function<bool()>;

    explicit DeferredClicks(Waiting waiting, QObject* parent = nullptr);
    ~DeferredClicks() override;

    // Queues the click of action `key` and returns true when the page
    // waits; otherwise runs what is still queued and returns false: the
    // caller goes on at once.
    bool Defer(const QString& key, Action action);

    // Runs the queued clicks, in order, until none is left or the page
    // waits again. Called from inside a click it runs, it returns at once:
    // the run under way goes on after that click.
    void Run();
    // The same from the event loop, once the caller's own stack has
    // unwound (one run however often it is asked for; none when nothing is
    // queued).
    void RunSoon();

    // Drops every queued click.
    void Clear();
    bool IsEmpty() const { return m_queue.isEmpty(); }
    // Whether a click of action `key` is queued.
    bool Holds(const QString& key) const;

private:
    struct Entry {
        QString key;
        Action action;
    };

    bool Waits() const { return m_waiting && m_waiting(); }
    void Queue(const QString& key, Action action);

    Waiting m_waiting;
    QList<Entry> m_queue;
    bool m_running = false;
    bool m_runPosted = false;
    // Tells a run under way that the queue has gone with its page.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
