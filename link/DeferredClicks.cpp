#include "DeferredClicks.h"

#include "InstrumentPort.h"
#include "SerialPortHolder.h"

#include <QTimer>

DeferredClicks::DeferredClicks(Waiting waiting, QObject* parent)
    : QObject(parent)
    , m_waiting(std::move(waiting))
{
    // Clicks queued for one connection are not carried to the next.
    connect(SerialPortHolder::GetInstance()->InstrumentPortSignals(), &InstrumentPort::opened, this,
        &DeferredClicks::Clear);
}

DeferredClicks::~DeferredClicks()
{
    *m_alive = false;
}

bool DeferredClicks::Defer(const QString& key, Action action)
{
    if (!Waits()) {
        // What came earlier goes first; a call from inside a queued click
        // is part of that click and goes on at once.
        Run();
        if (!Waits())
            return false;
    }
    Queue(key, std::move(action));
    return true;
}

void DeferredClicks::Queue(const QString& key, Action action)
{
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
    while (!m_queue.isEmpty() && !Waits()) {
        const Action action = m_queue.takeFirst().action;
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
