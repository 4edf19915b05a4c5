/*
 * Implements the guard's counters. Each kind of scope raises a depth on Enter and lowers it on
 * Leave, and only the first and last steps of a depth emit busyChanged or writingChanged.
 * File-wide counts of guards that are writing, or that owe an outcome, drive the signals of the
 * AnyWrite() guard. A close refused by DeferClose while a scope or wait is open is handed back by
 * CloseIfDue once Leave or LeaveWait brings both depths to zero. Retire blocks the guard's signals
 * and stops the owner's timers.
 */
#include "PageBusy.h"

#include "widgets/LanguageTexts.h"

#include <QSet>
#include <QThread>
#include <QTimer>

namespace
{
// A function-local static, so the set exists before the first guard's constructor inserts into it.
QSet<const PageBusy*>& liveGuards()
{
    static QSet<const PageBusy*> guards;
    return guards;
}

// These count guards, not scopes: a guard adds one only when its own depth goes from 0 to 1, so
// AnyWrite() signals once for the first guard and once for the last.
int writingGuards = 0; // guards with a write scope open
int owingGuards = 0; // guards that owe the outcome of a write
} // namespace

PageBusy::Scope::Scope(PageBusy& busy, Kind kind, const QString& underWay)
    : m_busy(busy)
    , m_kind(kind)
{
    m_busy.Enter(m_kind, underWay);
}

PageBusy::Scope::Scope(PageBusy& busy, Kind kind, Words underWay)
    : m_busy(busy)
    , m_kind(kind)
{
    m_busy.Enter(m_kind, std::move(underWay));
}

PageBusy::Scope::~Scope()
{
    m_busy.Leave(m_kind);
}

PageBusy::Waiting::Waiting(PageBusy* busy)
    : m_busy(busy)
{
    if (m_busy)
        m_busy->EnterWait();
}

PageBusy::Waiting::~Waiting()
{
    if (m_busy)
        m_busy->LeaveWait();
}

PageBusy::Outcome::Outcome(PageBusy& busy)
    : m_busy(&busy)
{
    // Both counters must start from 0: two nested Outcomes on one guard raise m_outcomeDepth to 2
    // but owingGuards only to 1.
    if (busy.m_outcomeDepth++ == 0 && owingGuards++ == 0)
        emit AnyWrite().outcomeOwedChanged(true);
}

PageBusy::Outcome::~Outcome()
{
    // A guard that went first has answered for itself.
    if (m_busy && --m_busy->m_outcomeDepth == 0 && --owingGuards == 0)
        emit AnyWrite().outcomeOwedChanged(false);
}

bool PageBusy::OutcomeOwed()
{
    return owingGuards > 0;
}

PageBusy* PageBusy::Of(const QObject* owner)
{
    // Only direct children are searched at each level, so the nearest ancestor that owns a guard
    // wins over guards deeper in its tree.
    for (const QObject* o = owner; o; o = o->parent()) {
        if (auto* busy = o->findChild<PageBusy*>(QString(), Qt::FindDirectChildrenOnly))
            return busy;
    }
    return nullptr;
}

PageBusy::PageBusy(QObject* parent)
    : QObject(parent)
{
    liveGuards().insert(this);
}

PageBusy::~PageBusy()
{
    liveGuards().remove(this);
    // A guard deleted with scopes still open gives back its share of the file-wide counts, so
    // AnyWrite()'s signals stay paired.
    if (m_writeDepth > 0 && --writingGuards == 0)
        emit AnyWrite().writingChanged(false);
    if (m_outcomeDepth > 0 && --owingGuards == 0)
        emit AnyWrite().outcomeOwedChanged(false);
}

PageBusy& PageBusy::AnyWrite()
{
    // Made on first call and taken out of the live set, so Live() and RetireAll() never include
    // it.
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
    // A retired guard never holds a close. Clearing the flag here keeps a later Leave from
    // emitting closeDue for a close that has already gone through.
    if (m_retired || (m_depth == 0 && m_waitDepth == 0)) {
        m_closePending = false; // the close goes through now
        return false;
    }
    m_closePending = true;
    return true;
}

QString PageBusy::UnderWay() const
{
    const Words words = UnderWayFollowing();
    return words ? words() : QString();
}

PageBusy::Words PageBusy::UnderWayFollowing() const
{
    // Newest entry first: the innermost scope whose words are not empty wins. A scope given empty
    // text holds a null entry and is skipped.
    for (int i = m_underWay.size() - 1; i >= 0; --i) {
        if (m_underWay[i] && !m_underWay[i]().isEmpty())
            return m_underWay[i];
    }
    return nullptr;
}

bool PageBusy::EnteredBeneath() const
{
    // Example: a scope is entered at loop level 0, and its code then runs exec() at level 1. A
    // caller reached from that inner loop sees 1 > 0.
    return m_depth > 0 && QThread::currentThread()->loopLevel() > m_enteredLoopLevel;
}

void PageBusy::Enter(Kind kind, const QString& underWay)
{
    // Empty text becomes null Words, so an outer scope's words show through this one.
    Enter(kind, underWay.isEmpty() ? Words() : LanguageTexts::Following(parent(), underWay));
}

void PageBusy::Enter(Kind kind, Words underWay)
{
    // Only the outermost Enter records the loop level; nested ones keep it.
    if (m_depth == 0)
        m_enteredLoopLevel = QThread::currentThread()->loopLevel();
    // Appended even when null, keeping one entry per open scope so that Leave's removeLast stays
    // paired with it.
    m_underWay.append(std::move(underWay));
    if (kind == Sequence)
        ++m_sequenceDepth;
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
    if (!m_underWay.isEmpty())
        m_underWay.removeLast();
    if (kind == Sequence)
        --m_sequenceDepth;
    if (kind == Write && --m_writeDepth == 0) {
        emit writingChanged(false);
        if (--writingGuards == 0)
            emit AnyWrite().writingChanged(false);
    }
    // Inner scopes stop here. Only the outermost end announces that the guard is idle and may hand
    // back a held close.
    if (--m_depth > 0)
        return;
    emit busyChanged(false);
    CloseIfDue();
}

void PageBusy::EnterWait()
{
    ++m_waitDepth;
}

void PageBusy::LeaveWait()
{
    // Only the last wait ends the stretch: the held close is handed back first, then waitsEnded is
    // emitted.
    if (--m_waitDepth > 0)
        return;
    CloseIfDue();
    emit waitsEnded();
}

void PageBusy::CloseIfDue()
{
    // Still pending until the close itself comes (DeferClose): what the
    // page does until then knows that it is closing.
    if (!m_closePending || m_depth > 0 || m_waitDepth > 0)
        return;
    emit closeDue();
}

void PageBusy::Retire()
{
    if (m_retired)
        return;
    m_retired = true;
    m_closePending = false;
    // Whoever follows the guard is code of the owner (its slots, its queue
    // of put-off clicks): it hears nothing more.
    blockSignals(true);
    // findChildren searches recursively, so the timers of the owner's child pages are stopped too.
    if (QObject* owner = parent()) {
        for (QTimer* timer : owner->findChildren<QTimer*>())
            timer->stop();
    }
}

void PageBusy::RetireWithin(const QObject* window)
{
    if (!window)
        return;
    // The recursive search reaches the window's own guard and the guards of its tab pages and
    // child dialogs.
    for (PageBusy* guard : window->findChildren<PageBusy*>())
        guard->Retire();
}

void PageBusy::RetireAll()
{
    // AnyWrite() is not in the set, so it is never retired and keeps signalling.
    for (const PageBusy* guard : liveGuards().values())
        const_cast<PageBusy*>(guard)->Retire();
}
