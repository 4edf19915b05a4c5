#include "PortKeeper.h"

#include "EventLoopWait.h"
#include "PageBusy.h"
#include "ProtocolTime.h"
#include "SerialPortHolder.h"
#include "SerialPortReader.h"

#include <QList>
#include <QPointer>

namespace
{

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

// Who holds the port, as HoldNow; without `countDrain` the drain of a late
// reply that nobody holds does not count (closing the port ends it).
PortKeeper::Hold HoldFor(const QObject* asker, bool countDrain)
{
    using H = PortKeeper::Hold;
    const QSerialPort* port = sharedPort();
    const SerialPortReader* reserver = SerialPortReader::PortReserver(port);
    if (reserver && !SameOwner(reserver, asker))
        return H::Reservation;
    if (RunOfOther(asker))
        return H::Run;
    // The port is the reservation's or the run's: nobody else sends a
    // command on it meanwhile, so what other pages are busy with does not
    // keep its holder from closing, opening or reconfiguring it.
    if (reserver || RunOf(asker))
        return H::Free;
    bool busy = false;
    for (const PageBusy* guard : PageBusy::Live()) {
        if (SameOwner(guard, asker))
            continue;
        if (guard->IsWriting())
            return H::Write;
        busy = busy || guard->IsBusy();
    }
    if (busy)
        return H::Exchange;
    if (SerialPortReader::PortInUse(port)) {
        const SerialPortReader* holder = SerialPortReader::PortHolder(port);
        if (holder ? !SameOwner(holder, asker) : countDrain)
            return H::Exchange;
    }
    return H::Free;
}

} // namespace

PortKeeper::Hold PortKeeper::HoldNow(const QObject* asker)
{
    return HoldFor(asker, true);
}

QString PortKeeper::Reason(Hold hold)
{
    switch (hold) {
    case Free:
        return QString();
    case Exchange:
        return tr("The probe is busy with another page: try again when it has finished!");
    case Write:
        return tr("A download into the probe's memory is running: the probe's port is kept for it until it "
                  "has ended!");
    case Run:
        return tr("A continuous measurement is running: the probe's port is kept for it until it has "
                  "ended!");
    case Reservation:
        return tr("A firmware upgrade is running: the probe's port is kept for it until it has ended!");
    }
    return QString();
}

QString PortKeeper::AwaitTurn(const QObject* asker, int maxMs, Purpose purpose)
{
    StopBackground(asker);
    const bool countDrain = purpose == UsePort;
    const int limit = maxMs < 0 ? ProtocolTime::Scaled(kTurnWaitMs) : maxMs;
    if (HoldFor(asker, countDrain) == Exchange) {
        EventLoopWait::Until([asker, countDrain] { return HoldFor(asker, countDrain) != Exchange; }, limit,
            sharedPort(), SIGNAL(readyRead()));
    }
    return Reason(HoldFor(asker, countDrain));
}

bool PortKeeper::MayExchange(const QObject* asker, QString* why)
{
    const Hold hold = HoldNow(asker);
    const bool may = hold == Free || hold == Exchange;
    if (why)
        *why = may ? QString() : Reason(hold);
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
    return RunOfOther(except) || (reserver && !SameOwner(reserver, except));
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
    if (!port->isOpen() || HoldNow(asker) != Free || SerialPortReader::PortInUse(port))
        return false;
    for (const SerialPortReader* reader : SerialPortReader::BackgroundReaders(port)) {
        if (!SameOwner(reader, asker))
            return false;
    }
    return true;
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

bool PortKeeper::Open(const LineSettings& settings, const QObject* asker, QString* why)
{
    QSerialPort* port = sharedPort();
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
    sharedPort()->close();
    return true;
}

void PortKeeper::CloseLost()
{
    sharedPort()->close();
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
    return true;
}

void PortKeeper::EndRun(const QObject* owner)
{
    auto& owners = runOwners();
    for (int i = owners.size() - 1; i >= 0; --i) {
        if (!owners[i] || owners[i] == owner)
            owners.removeAt(i);
    }
}

bool PortKeeper::RunActive()
{
    for (const QPointer<const QObject>& owner : runOwners()) {
        if (owner)
            return true;
    }
    return false;
}
