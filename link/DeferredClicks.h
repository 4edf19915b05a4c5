#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

class PageBusy;

// The clicks a page puts off while it waits in a stretch of its own (its
// take-up of a new port, a read on coming to it, its own query of the
// probe): a click handled inside that wait would run beneath it, so the
// page queues it and runs it once the wait has unwound. Work the page posts
// for later (a notice it still owes) goes the same way.
//
// The rules, the same on every page:
// - When. A queued click runs only when both are over: the page's own wait
//   (`waiting`, the page's condition) and every wait of the page's code on
//   the call stack (its PageBusy guard's Waiting scopes: its message box
//   while shown or while its exec() unwinds, its blocking exchanges, its
//   wait for the port's turn). So a click never runs inside the page's box,
//   where its own question would find that box running. The page calls
//   Run() (or RunSoon()) when its own wait is over; when the guard's last
//   wait ends the queue runs by itself, from the event loop.
// - Another window's write. While any other window writes into the probe's
//   memory (a PageBusy Write scope), or owes the box that tells how its
//   write went (PageBusy::Outcome), nothing queued runs: not from the
//   page's run, nor inside a wait of the writer's (its command's wait for
//   the port runs what the event loop holds), where a click that opens a
//   window of its own would hold the write beneath it. Once the last such
//   write and its box are over, the queue runs by itself, from the event
//   loop. A click that comes meanwhile goes behind the queued ones.
// - Order. Queued clicks run in the order they came, each after the one
//   before has returned (also when it waited itself). A click that comes
//   while earlier ones are still queued goes behind them, also one that
//   comes inside a queued click's wait; one the running click makes itself
//   is part of that click and goes on at once.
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
// - The end. Once the page goes (its guard retired) or the program ends,
//   nothing queued runs any more and nothing more is queued: a click put
//   off then is dropped.
class DeferredClicks : public QObject
{
    Q_OBJECT

public:
    using Action = std::function<void()>;
    using Waiting = std::function<bool()>;

    // `page`: the page or dialog whose clicks these are; its guard
    // (PageBusy::Of) is looked up when first needed, so a member built
    // before the guard may name its page. Null: only `waiting` counts.
    DeferredClicks(const QObject* page, Waiting waiting, QObject* parent = nullptr);
    ~DeferredClicks() override;

    // Queues the click of action `key` and returns true when it has to
    // wait (see When and Order); otherwise runs what may run of the queue
    // and returns false: the caller goes on at once.
    bool Defer(const QString& key, Action action);
    // Queues `action` (named `key`) and runs it from the event loop once
    // nothing holds it: work the page posts for later.
    void Post(const QString& key, Action action);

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

    // The page's own wait.
    bool OwnerWaits() const { return m_waiting && m_waiting(); }
    // Code of the page waits on the call stack.
    bool PageWaits();
    // Another window writes into the probe's memory, or owes the box that
    // tells how its write went.
    bool OtherWindowWrites();
    // What holds the queue besides the page's own wait.
    bool Held() { return PageWaits() || OtherWindowWrites(); }
    bool Waits() { return OwnerWaits() || Held(); }
    // The page goes or the program ends: the queue is dropped for good.
    bool Ended();
    PageBusy* Guard();
    void Queue(const QString& key, Action action);

    const QObject* m_page;
    Waiting m_waiting;
    QPointer<PageBusy> m_guard;
    QList<Entry> m_queue;
    bool m_running = false;
    int m_runLevel = 0; // the event-loop level the running click began in
    bool m_runPosted = false;
    // Tells a run under way that the queue has gone with its page.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
