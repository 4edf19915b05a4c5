#include "DeferredClicks.h"

#include "InstrumentPort.h"
#include "PageBusy.h"
#include "PortKeeper.h"
#include "SerialPortHolder.h"

#include <QThread>
#include <QTimer>

namespace
{
int LoopLevel()
{
    return QThread::currentThread()->loopLevel();
}
} // namespace

DeferredClicks::DeferredClicks(const QObject* page, Waiting waiting, QObject* parent)
    : QObject(parent)
    , m_page(page)
    , m_waiting(std::move(waiting))
{
    // Clicks queued for one connection are not carried to the next.
    connect(SerialPortHolder::GetInstance()->InstrumentPortSignals(), &InstrumentPort::opened, this,
        &DeferredClicks::Clear);
    // What another window's write held goes ahead once the last write and
    // the box that tells how it went are over.
    const auto over = [this](bool on) {
        if (!on)
            RunSoon();
    };
    connect(&PageBusy::AnyWrite(), &PageBusy::writingChanged, this, over);
    connect(&PageBusy::AnyWrite(), &PageBusy::outcomeOwedChanged, this, over);
}

DeferredClicks::~DeferredClicks()
{
    *m_alive = false;
}

PageBusy* DeferredClicks::Guard()
{
    // The page's members are built before (or beside) its guard: it is
    // looked for when first needed.
    if (!m_guard && m_page) {
        m_guard = PageBusy::Of(m_page);
        if (m_guard) {
            // Once the last wait of the page's code has returned, what it
            // held goes ahead.
            connect(m_guard, &PageBusy::waitsEnded, this, &DeferredClicks::RunSoon);
        }
    }
    return m_guard;
}

bool DeferredClicks::PageWaits()
{
    const PageBusy* guard = Guard();
    return guard && guard->IsWaiting();
}

bool DeferredClicks::OtherWindowWrites()
{
    const PageBusy* own = Guard();
    for (const PageBusy* guard : PageBusy::Live()) {
        if (guard != own && (guard->IsWriting() || guard->OwesOutcome()))
            return true;
    }
    return false;
}

bool DeferredClicks::Ended()
{
    const PageBusy* guard = Guard();
    if (!(guard && guard->Retired()) && !PortKeeper::ProgramEnded())
        return false;
    m_queue.clear();
    return true;
}

bool DeferredClicks::Defer(const QString& key, Action action)
{
    if (Ended())
        return true;
    if (!OwnerWaits()) {
        // A call the running click makes itself is part of that click.
        if (m_running && LoopLevel() == m_runLevel)
            return false;
        if (m_queue.isEmpty())
            return false;
        // What came earlier goes first: now, when nothing holds it.
        if (!m_running && !Held()) {
            Run();
            if (m_queue.isEmpty() && !OwnerWaits())
                return false;
        }
    }
    Queue(key, std::move(action));
    return true;
}

void DeferredClicks::Post(const QString& key, Action action)
{
    Queue(key, std::move(action));
    RunSoon();
}

void DeferredClicks::Queue(const QString& key, Action action)
{
    if (Ended())
        return;
    for (Entry& entry : m_queue) {
        if (entry.key == key) {
            entry.action = std::move(action);
            return;
        }
    }
    m_queue.append(Entry{key, std::move(action)});
}

void DeferredClicks::Run()
{
    if (m_running)
        return;
    m_running = true;
    const std::shared_ptr<bool> alive = m_alive;
    while (!Ended() && !m_queue.isEmpty() && !Waits()) {
        const Action action = m_queue.takeFirst().action;
        m_runLevel = LoopLevel();
        action();
        if (!*alive)
            return; // the page went with the click
    }
    m_running = false;
}

void DeferredClicks::RunSoon()
{
    if (m_runPosted || m_queue.isEmpty())
        return;
    m_runPosted = true;
    QTimer::singleShot(0, this, [this] {
        m_runPosted = false;
        Run();
    });
}

void DeferredClicks::Clear()
{
    m_queue.clear();
}

bool DeferredClicks::Holds(const QString& key) const
{
    for (const Entry& entry : m_queue) {
        if (entry.key == key)
            return true;
    }
    return false;
}
