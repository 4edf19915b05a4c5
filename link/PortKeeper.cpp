#include "PortKeeper.h"

#include "EventLoopWait.h"
#include "InstrumentPort.h"
#include "PageBusy.h"
#include "ProtocolTime.h"
#include "SerialPortHolder.h"
#include "SerialPortReader.h"

#include <QElapsedTimer>
#include <QHash>
#include <QScopeGuard>

#include <QList>
#include <QPointer>
#include <algorithm>

namespace
{

// Close() is closing the port.
bool closingByUser = false;
// The askers that wait in AwaitTurnWhile for their turn, and how often each
// (a nested wait of the same asker counts again).
QHash<const QObject*, int> turnWaiters;

// BeginEnding() or EndProgram() was called.
bool programEnding = false;
// EndProgram() was called: the port closes (once no write holds it).
bool portClosesAtEnd = false;

QSerialPort* sharedPort()
{
    return SerialPortHolder::GetInstance()->GetInstrumentPort();
}

// A guard or a reader stands for the page it belongs to.
const QObject* OwnerOf(const QObject* object)
{
    if (object && (qobject_cast<const PageBusy*>(object) || qobject_cast<const SerialPortReader*>(object)))
        return object->parent() ? object->parent() : object;
    return object;
}

bool SameOwner(const QObject* object, const QObject* asker)
{
    return asker && object && OwnerOf(object) == OwnerOf(asker);
}

QList<QPointer<const QObject>>& runOwners()
{
    static QList<QPointer<const QObject>> owners;
    return owners;
}

bool RunOfOther(const QObject* asker)
{
    for (const QPointer<const QObject>& owner : runOwners()) {
        if (owner && !SameOwner(owner, asker))
            return true;
    }
    return false;
}

bool RunOf(const QObject* asker)
{
    for (const QPointer<const QObject>& owner : runOwners()) {
        if (owner && SameOwner(owner, asker))
            return true;
    }
    return false;
}

// Who holds the port for `asker`, with what the answer needs to know of the
// holder. Without `countDrain` the drain of a late reply that nobody holds
// does not count (closing the port ends it).
struct Holder {
    PortKeeper::Hold hold = PortKeeper::Free;
    bool beneath = false; // the asker runs inside the holder's wait
    QString words; // the holder's own words, for a refusal
    int leftMs = 0; // a reader's exchange: how long it may still take
};

// `asker` writes into the probe's memory.
bool WritingOf(const QObject* asker)
{
    for (const PageBusy* guard : PageBusy::Live()) {
        if (guard->IsWriting() && SameOwner(guard, asker))
            return true;
    }
    return false;
}

Holder HolderFor(const QObject* asker, bool countDrain)
{
    using H = PortKeeper::Hold;
    // Once the program ends only a write still under way goes on, to its end.
    if (programEnding && !WritingOf(asker))
        return {H::Ending, false, {}};
    const QSerialPort* port = sharedPort();
    const SerialPortReader* reserver = SerialPortReader::PortReserver(port);
    if (reserver && !SameOwner(reserver, asker))
        return {H::Reservation, false, {}};
    if (RunOfOther(asker))
        return {H::Run, false, {}};
    // The port is the reservation's or the run's: nobody else sends a
    // command on it meanwhile, so what other pages are busy with does not
    // keep its holder from closing, opening or reconfiguring it.
    if (reserver || RunOf(asker))
        return {H::Free, false, {}};
    Holder strongest;
    for (const PageBusy* guard : PageBusy::Live()) {
        if (SameOwner(guard, asker) || !guard->IsBusy())
            continue;
        Holder found;
        found.hold = guard->IsWriting() ? H::Write : guard->InSequence() ? H::Sequence : H::Exchange;
        found.beneath = guard->EnteredBeneath();
        found.words = guard->UnderWay();
        if (found.hold > strongest.hold || (found.hold == strongest.hold && found.beneath))
            strongest = found;
    }
    if (strongest.hold != H::Free)
        return strongest;
    if (const SerialPortReader* holder = SerialPortReader::PortHolder(port)) {
        if (SameOwner(holder, asker))
            return {H::Free, false, {}};
        if (holder->InBackground())
            return {H::Background, false, {}};
        return {
            H::Exchange, SerialPortReader::HolderBlocking(port), {}, SerialPortReader::HolderLeftMs(port)};
    }
    if (countDrain && SerialPortReader::DrainLeftMs(port) > 0)
        return {H::Drain, false, {}};
    for (const SerialPortReader* reader : SerialPortReader::BackgroundReaders(port)) {
        if (!SameOwner(reader, asker))
            return {H::Background, false, {}};
    }
    return {H::Free, false, {}};
}

// What the wait for the turn allows beyond the drain's own end: its timer
// fires a little late on a busy machine.
constexpr int kDrainSlackMs = 200;

} // namespace

PortKeeper::Turn PortKeeper::Decide(const QObject* asker, Purpose purpose)
{
    const Holder holder = HolderFor(asker, purpose == UsePort);
    Turn turn;
    turn.hold = holder.hold;
    switch (holder.hold) {
    case Free:
    case Background:
        turn.verdict = Turn::Go;
        return turn;
    case Drain:
        turn.verdict = Turn::Wait;
        turn.waitMs = SerialPortReader::DrainLeftMs(sharedPort()) + kDrainSlackMs;
        turn.reason = Reason(Exchange);
        return turn;
    case Exchange:
        // A page's short read is no reason to keep the port open: closing
        // ends it at once (its wait ends with the close, and the page says
        // so), where waiting would last its whole time-out against a probe
        // that does not answer.
        if (purpose == ClosePort) {
            turn.verdict = Turn::Go;
            return turn;
        }
        turn.reason = holder.words.isEmpty() ? Reason(Exchange) : holder.words;
        turn.verdict = holder.beneath ? Turn::Refuse : Turn::Wait;
        // A page's read is waited for a moment; a reader's exchange for
        // what its time-out and the drain of its reply may still take.
        turn.waitMs = qMax(ProtocolTime::Scaled(kTurnWaitMs), holder.leftMs + kDrainSlackMs);
        return turn;
    case Sequence:
        turn.verdict = Turn::Refuse;
        turn.reason = holder.words.isEmpty() ? Reason(Sequence) : holder.words;
        return turn;
    case Write:
    case Run:
    case Reservation:
    case Ending:
        turn.verdict = Turn::Refuse;
        turn.reason = Reason(holder.hold);
        return turn;
    }
    return turn;
}

PortKeeper::Hold PortKeeper::HoldNow(const QObject* asker)
{
    return HolderFor(asker, true).hold;
}

QString PortKeeper::Reason(Hold hold)
{
    switch (hold) {
    case Free:
    case Background:
        return QString();
    case Drain:
    case Exchange:
        return tr("The probe is busy with another page: try again when it has finished!");
    case Sequence:
        return tr("Another page is measuring with the probe: stop it there first!");
    case Write:
        return tr("A download into the probe's memory is running: the probe's port is kept for it until it "
                  "has ended!");
    case Run:
        return tr("A continuous measurement is running: the probe's port is kept for it until it has "
                  "ended!");
    case Reservation:
        return tr("A firmware upgrade is running: the probe's port is kept for it until it has ended!");
    case Ending:
        return tr("The program is ending: nothing more is sent to the probe!");
    }
    return QString();
}

QString PortKeeper::AwaitTurn(const QObject* asker, int maxMs, Purpose purpose)
{
    return AwaitTurnWhile(
        asker, [] { return true; }, maxMs, purpose);
}

QString PortKeeper::AwaitTurnWhile(
    const QObject* asker, const std::function<bool()>& asked, int maxMs, Purpose purpose)
{
    // The asker's window stays while it waits here, and a close of it ends
    // the wait: it follows once the wait has returned.
    PageBusy* guard = PageBusy::Of(asker);
    const PageBusy::Waiting waiting(guard);
    // No background stretch begins while it waits: it would run inside this
    // wait, and take the port the asker waits for as soon as it is free.
    ++turnWaiters[asker];
    const auto waited = qScopeGuard([asker] {
        if (--turnWaiters[asker] <= 0)
            turnWaiters.remove(asker);
    });
    const auto wanted = [&] { return asked() && !(guard && guard->ClosePending()); };
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        // What the program does by itself gives way to every asker.
        StopBackground(asker);
        const Turn turn = Decide(asker, purpose);
        if (turn.verdict != Turn::Wait)
            return turn.verdict == Turn::Go ? QString() : turn.reason;
        if (!wanted())
            return QString();
        // A drain ends by itself within its time; an exchange is waited for
        // at most the common moment. A drain that follows the exchange (its
        // reply came late) is waited for in the next round.
        qint64 limit = turn.waitMs;
        if (maxMs >= 0)
            limit = qMin<qint64>(limit, maxMs - clock.elapsed());
        if (limit <= 0)
            return turn.reason;
        const Hold waitedFor = turn.hold;
        const EventLoopWait::Outcome outcome
            = EventLoopWait::Until([&] { return !wanted() || Decide(asker, purpose).hold != waitedFor; },
                int(limit), sharedPort(), SIGNAL(readyRead()));
        if (outcome == EventLoopWait::Quitting)
            return Decide(asker, purpose).reason;
        if (outcome == EventLoopWait::Elapsed) {
            const Turn after = Decide(asker, purpose);
            return after.verdict == Turn::Go ? QString() : after.reason;
        }
        if (!wanted())
            return QString();
    }
}

bool PortKeeper::MayExchange(const QObject* asker, QString* why)
{
    const Turn turn = Decide(asker);
    const bool may = turn.verdict != Turn::Refuse || turn.hold == Exchange;
    if (why)
        *why = may ? QString() : turn.reason;
    return may;
}

bool PortKeeper::WriteRunning()
{
    for (const PageBusy* guard : PageBusy::Live()) {
        if (guard->IsWriting())
            return true;
    }
    return false;
}

bool PortKeeper::HeldWhole(const QObject* except)
{
    const SerialPortReader* reserver = SerialPortReader::PortReserver(sharedPort());
    return programEnding || RunOfOther(except) || (reserver && !SameOwner(reserver, except));
}

void PortKeeper::StopBackground(const QObject* asker)
{
    for (SerialPortReader* reader : SerialPortReader::BackgroundReaders(sharedPort())) {
        if (!SameOwner(reader, asker))
            reader->StopBackground();
    }
}

bool PortKeeper::BackgroundMayBegin(const QObject* asker)
{
    const QSerialPort* port = sharedPort();
    const bool otherWaits = std::any_of(turnWaiters.keyBegin(), turnWaiters.keyEnd(),
        [asker](const QObject* waiter) { return OwnerOf(waiter) != OwnerOf(asker); });
    return port->isOpen() && HoldNow(asker) == Free && !SerialPortReader::PortInUse(port)
        && !SerialPortReader::AskerWaits(port) && !otherWaits;
}

namespace
{
void ApplySettings(QSerialPort* port, const PortKeeper::LineSettings& settings)
{
    if (!settings.portName.isEmpty())
        port->setPortName(settings.portName);
    port->setBaudRate(settings.baudRate, QSerialPort::AllDirections);
    port->setDataBits(settings.dataBits);
    port->setStopBits(settings.stopBits);
    port->setParity(settings.parity);
}
} // namespace

bool PortKeeper::Open(
    const LineSettings& settings, const QObject* asker, QString* why, QSerialPort::SerialPortError* error)
{
    QSerialPort* port = sharedPort();
    if (error)
        *error = QSerialPort::NoError;
    const QString refusal = AwaitTurn(asker);
    if (why)
        *why = refusal;
    if (!refusal.isEmpty() || port->isOpen())
        return false;
    ApplySettings(port, settings);
    if (port->open(QIODevice::ReadWrite))
        return true;
    if (why)
        *why = port->errorString();
    if (error)
        *error = port->error();
    return false;
}

bool PortKeeper::Reopen(const QObject* asker, QString* why)
{
    QSerialPort* port = sharedPort();
    const QString refusal = AwaitTurn(asker);
    if (why)
        *why = refusal;
    if (!refusal.isEmpty() || port->isOpen())
        return false;
    if (port->open(QIODevice::ReadWrite))
        return true;
    if (why)
        *why = port->errorString();
    return false;
}

PortKeeper::LineSettings PortKeeper::Current()
{
    const QSerialPort* port = sharedPort();
    LineSettings settings;
    settings.portName = port->portName();
    settings.baudRate = port->baudRate();
    settings.dataBits = port->dataBits();
    settings.stopBits = port->stopBits();
    settings.parity = port->parity();
    return settings;
}

bool PortKeeper::Reconfigure(const LineSettings& settings, const QObject* asker, QString* why)
{
    QSerialPort* port = sharedPort();
    const QString refusal = AwaitTurn(asker);
    if (why)
        *why = refusal;
    if (!refusal.isEmpty())
        return false;
    const bool open = port->isOpen();
    if (open)
        port->close();
    ApplySettings(port, settings);
    if (!open || port->open(QIODevice::ReadWrite))
        return true;
    if (why)
        *why = port->errorString();
    return false;
}

bool PortKeeper::Close(const QObject* asker, QString* why)
{
    const QString refusal = AwaitTurn(asker, -1, ClosePort);
    if (why)
        *why = refusal;
    if (!refusal.isEmpty())
        return false;
    closingByUser = true;
    sharedPort()->close();
    closingByUser = false;
    return true;
}

void PortKeeper::CloseLost()
{
    sharedPort()->close();
}

bool PortKeeper::ClosingByUser()
{
    return closingByUser;
}

void PortKeeper::CloseSecondPort()
{
    SerialPortHolder::GetInstance()->GetSecondPort()->close();
}

bool PortKeeper::BeginRun(const QObject* owner, QString* why)
{
    const QString refusal = AwaitTurn(owner);
    if (why)
        *why = refusal;
    if (!refusal.isEmpty())
        return false;
    runOwners().append(QPointer<const QObject>(owner));
    emit Watch().holderChanged();
    return true;
}

void PortKeeper::EndRun(const QObject* owner)
{
    const bool wasWhole = HeldWhole();
    auto& owners = runOwners();
    for (int i = owners.size() - 1; i >= 0; --i) {
        if (!owners[i] || owners[i] == owner)
            owners.removeAt(i);
    }
    if (wasWhole && !HeldWhole())
        emit SerialPortHolder::GetInstance()->InstrumentPortSignals()->heldWholeEnded(false);
    emit Watch().holderChanged();
}

PortHolderWatch& PortKeeper::Watch()
{
    static PortHolderWatch* const watch = [] {
        auto* made = new PortHolderWatch;
        const InstrumentPort* port = SerialPortHolder::GetInstance()->InstrumentPortSignals();
        QObject::connect(port, &InstrumentPort::opened, made, &PortHolderWatch::Changed);
        QObject::connect(port, &InstrumentPort::closed, made, &PortHolderWatch::Changed);
        QObject::connect(port, &InstrumentPort::heldWholeEnded, made, &PortHolderWatch::Changed);
        QObject::connect(&PageBusy::AnyWrite(), &PageBusy::writingChanged, made, &PortHolderWatch::Changed);
        return made;
    }();
    return *watch;
}

PortHolderWatch& PortKeeper::HolderWatch()
{
    PortHolderWatch& watch = Watch();
    for (const PageBusy* guard : PageBusy::Live())
        QObject::connect(
            guard, &PageBusy::busyChanged, &watch, &PortHolderWatch::Changed, Qt::UniqueConnection);
    return watch;
}

void PortKeeper::BeginEnding()
{
    const bool began = !programEnding;
    programEnding = true;
    StopBackground();
    if (began)
        emit Watch().holderChanged();
}

bool PortKeeper::EndingBegun()
{
    return programEnding;
}

bool PortKeeper::ProgramEnded()
{
    return portClosesAtEnd;
}

void PortKeeper::EndProgram()
{
    if (portClosesAtEnd)
        return;
    portClosesAtEnd = true;
    BeginEnding();
    // A write is never cut off half-way: the port closes once it has ended.
    if (!WriteRunning()) {
        CloseLost();
        return;
    }
    QObject::connect(&PageBusy::AnyWrite(), &PageBusy::writingChanged, [](bool writing) {
        if (!writing)
            CloseLost();
    });
}

bool PortKeeper::RunActive()
{
    for (const QPointer<const QObject>& owner : runOwners()) {
        if (owner)
            return true;
    }
    return false;
}
