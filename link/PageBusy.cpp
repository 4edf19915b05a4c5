#include "PageBusy.h"

#include <QSet>

namespace
{
QSet<const PageBusy*>& liveGuards()
{
    static QSet<const PageBusy*> guards;
    return guards;
}

int writingGuards = 0; // guards with a write scope open
} // namespace

PageBusy::Scope::Scope(PageBusy& busy, Kind kind)
    : m_busy(busy)
    , m_kind(kind)
{
    m_busy.Enter(m_kind);
}

PageBusy::Scope::~Scope()
{
    m_busy.Leave(m_kind);
}

PageBusy::PageBusy(QObject* parent)
    : QObject(parent)
{
    liveGuards().insert(this);
}

PageBusy::~PageBusy()
{
    liveGuards().remove(this);
    if (m_writeDepth > 0 && --writingGuards == 0)
        emit AnyWrite().writingChanged(false);
}

PageBusy& PageBusy::AnyWrite()
{
    static PageBusy* const any = [] {
        auto* guard = new PageBusy;
        liveGuards().remove(guard);
        return guard;
    }();
    return *any;
}

QList<const PageBusy*> PageBusy::Live()
{
    return liveGuards().values();
}

bool PageBusy::DeferClose()
{
    if (m_depth == 0)
        return false;
    m_closePending = true;
    return true;
}

void PageBusy::Enter(Kind kind)
{
    if (kind == Write && m_writeDepth++ == 0) {
        emit writingChanged(true);
        if (writingGuards++ == 0)
            emit AnyWrite().writingChanged(true);
    }
    if (m_depth++ == 0)
        emit busyChanged(true);
}

void PageBusy::Leave(Kind kind)
{
    if (kind == Write && --m_writeDepth == 0) {
        emit writingChanged(false);
        if (--writingGuards == 0)
            emit AnyWrite().writingChanged(false);
    }
    if (--m_depth > 0)
        return;
    emit busyChanged(false);
    if (m_closePending && m_depth == 0) {
        m_closePending = false;
        emit closeDue();
    }
}
