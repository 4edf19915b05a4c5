#include "SerialPortReader.h"

#include "EventLoopWait.h"
#include "InstrumentPort.h"
#include "PortCause.h"
#include "ProbeState.h"
#include "ProtocolTime.h"

#include <QHash>
#include <QSet>

#include <climits>

namespace
{

// Which reader has an exchange outstanding on which port, and the grace
// after a time-out during which the port stays reserved for a late frame.
// Readers, the port and all of this state live on the user-interface thread
// alone (the measurement worker has a port of its own and no reader): no
// lock guards it.
struct PortHold {
    const SerialPortReader* owner = nullptr;
    bool ownerBlocking = false; // the owner waits in a blocking exchange
    // Since the owner's command went out (since it took the port, until
    // then); while a blocking command is still going out, the probe may
    // answer it the whole time-out from whenever it has gone.
    QElapsedTimer heldClock;
    bool commandGoing = false;
    int heldTimeoutMs = 0; // the owner's time-out, unscaled
    QElapsedTimer graceClock; // invalid: no grace
    qint64 graceMs = 0;
    char graceTerminator = '\r';
    bool closeWatched = false; // the port's close ends the grace
    bool silent = false; // the last exchange ran out of time, nothing came since

    bool InGrace() const { return graceClock.isValid() && graceClock.elapsed() < graceMs; }
};

QHash<const QSerialPort*, PortHold>& portHolds()
{
    static QHash<const QSerialPort*, PortHold> holds;
    return holds;
}

// Whatever a closed connection still owed is gone with it, also when no
// reader is left to see the close.
void EndGraceOnClose(QSerialPort* port)
{
    QObject::connect(port, &QIODevice::aboutToClose, port, [port] {
        auto& holds = portHolds();
        auto it = holds.find(port);
        if (it != holds.end()) {
            it->graceClock.invalidate();
            it->silent = false;
        }
    });
}

// Readers that reserved a port for a run of exchanges.
QHash<const QSerialPort*, const SerialPortReader*>& portReservations()
{
    static QHash<const QSerialPort*, const SerialPortReader*> reservations;
    return reservations;
}

// Readers in a background stretch (see SerialPortReader::BeginBackground).
QSet<SerialPortReader*>& backgroundReaders()
{
    static QSet<SerialPortReader*> readers;
    return readers;
}

bool ReservedByOther(const QSerialPort* port, const SerialPortReader* reader)
{
    const auto& r = portReservations();
    auto it = r.constFind(port);
    return it != r.constEnd() && it.value() != reader;
}

// Length of one wait of the blocking form.
constexpr int kSliceMs = 50;
// Length of one look of the wait for a free port.
constexpr int kFreeLookMs = 20;
// What the wait for a free port allows beyond the holder's time-out and
// drain: the timers that end them fire late on a busy machine, a second
// and more when the program gets no processor for a while.
constexpr int kFreeSlackMs = 1000;

} // namespace

void SerialPortReader::WatchPort(QSerialPort* port)
{
    // What is known of a port goes with it (a new one may get its address).
    static QSet<const QSerialPort*> watched;
    if (watched.contains(port))
        return;
    watched.insert(port);
    const QSerialPort* key = port;
    connect(port, &QObject::destroyed, [key] {
        portHolds().remove(key);
        portReservations().remove(key);
        watched.remove(key);
    });
    // Connected before any reader's own watch of the close, which lets the
    // port go: a reply still owed when the connection closes is owed on
    // the device's next connection too, should it open again in time.
    connect(port, &QIODevice::aboutToClose, port,
        [port] { ProbeState::Instance()->PortClosing(port->portName(), OwedMs(port)); });
    if (auto* instrument = qobject_cast<InstrumentPort*>(port)) {
        // Whose close it was, for what the pages say of what it cut short.
        PortCause::Follow(port);
        connect(instrument, &InstrumentPort::opened, instrument, [port] {
            const qint64 owed = ProbeState::Instance()->PortOpened(port->portName());
            if (owed > 0)
                DrainOnOpen(port, owed);
        });
    }
}

SerialPortReader::SerialPortReader(QSerialPort* port, QObject* parent)
    : QObject(parent)
    , m_port(port)
{
    WatchPort(port);
    connect(m_port, &QSerialPort::readyRead, this, &SerialPortReader::handleReadyRead);
    connect(m_port, &QSerialPort::errorOccurred, this, &SerialPortReader::handleError);
    connect(&m_timer, &QTimer::timeout, this, &SerialPortReader::handleTimeout);
    connect(m_port, &QIODevice::aboutToClose, this, [this] {
        m_tail.clear();
        // A request outstanding on a connection that closes is owed nothing
        // by whatever opens next (perhaps another probe): it lets the port go
        // now, and no byte that comes later is its reply; it still ends with
        // its time-out, as its caller expects.
        if (m_busy && !m_requestLost) {
            m_requestLost = true;
            ReleasePort();
        }
    });
    m_timer.setSingleShot(true);
    // A time-out ends no sooner than stated: Qt's default timer may fire up
    // to 5 % early to share a wake-up.
    m_timer.setTimerType(Qt::PreciseTimer);
}

SerialPortReader::~SerialPortReader()
{
    backgroundReaders().remove(this);
    // A reader that dies with an exchange outstanding must not leave the
    // port locked for everybody else.
    auto& holds = portHolds();
    auto it = holds.find(m_port);
    if (it != holds.end() && it->owner == this)
        it->owner = nullptr;
    ReleaseReservation();
}

bool SerialPortReader::ReservePort()
{
    StopBackgrounds(m_port, this);
    auto it = portHolds().constFind(m_port);
    if ((it != portHolds().constEnd() && it->owner != nullptr && it->owner != this)
        || ReservedByOther(m_port, this))
        return false;
    portReservations().insert(m_port, this);
    return true;
}

void SerialPortReader::ReleaseReservation()
{
    auto& reservations = portReservations();
    auto it = reservations.find(m_port);
    if (it == reservations.end() || it.value() != this)
        return;
    reservations.erase(it);
    // Whoever follows the shared port learns that the upgrade gave it back.
    if (auto* shared = qobject_cast<InstrumentPort*>(m_port))
        emit shared->heldWholeEnded(true);
}

bool SerialPortReader::IsPortReserved(const QSerialPort* port)
{
    return portReservations().contains(port);
}

const SerialPortReader* SerialPortReader::PortReserver(const QSerialPort* port)
{
    return portReservations().value(port, nullptr);
}

const SerialPortReader* SerialPortReader::PortHolder(const QSerialPort* port)
{
    auto it = portHolds().constFind(port);
    return it != portHolds().constEnd() ? it->owner : nullptr;
}

bool SerialPortReader::PortInUse(const QSerialPort* port)
{
    auto it = portHolds().constFind(port);
    return it != portHolds().constEnd() && (it->owner != nullptr || it->InGrace());
}

bool SerialPortReader::HolderBlocking(const QSerialPort* port)
{
    auto it = portHolds().constFind(port);
    return it != portHolds().constEnd() && it->owner != nullptr && it->ownerBlocking;
}

int SerialPortReader::DrainLeftMs(const QSerialPort* port)
{
    auto it = portHolds().constFind(port);
    if (it == portHolds().constEnd() || it->owner != nullptr || !it->InGrace())
        return 0;
    return int(qMin<qint64>(INT_MAX, qMax<qint64>(1, it->graceMs - it->graceClock.elapsed())));
}

int SerialPortReader::HolderLeftMs(const QSerialPort* port)
{
    auto it = portHolds().constFind(port);
    if (it == portHolds().constEnd() || it->owner == nullptr)
        return 0;
    const qint64 left = qMax<qint64>(0, ProtocolTime::Scaled(it->heldTimeoutMs) - it->heldClock.elapsed());
    return int(qMin<qint64>(INT_MAX, left + GraceMs(it->heldTimeoutMs)));
}

qint64 SerialPortReader::OwedMs(const QSerialPort* port)
{
    auto it = portHolds().constFind(port);
    if (it == portHolds().constEnd())
        return 0;
    qint64 owed = 0;
    if (it->owner != nullptr && it->heldClock.isValid()) {
        const qint64 timeout = ProtocolTime::Scaled(it->heldTimeoutMs);
        const qint64 left = it->commandGoing ? timeout : timeout - it->heldClock.elapsed();
        owed = qMax<qint64>(0, left) + GraceMs(it->heldTimeoutMs);
    }
    if (it->InGrace())
        owed = qMax<qint64>(owed, it->graceMs - it->graceClock.elapsed());
    return owed;
}

void SerialPortReader::DrainOnOpen(QSerialPort* port, qint64 owedMs)
{
    PortHold& hold = portHolds()[port];
    if (hold.owner != nullptr)
        return;
    hold.graceMs = owedMs;
    hold.graceTerminator = '\r';
    hold.graceClock.start();
    hold.silent = false;
    if (!hold.closeWatched) {
        hold.closeWatched = true;
        EndGraceOnClose(port);
    }
}

int SerialPortReader::GraceMs(int timeoutMs)
{
    return ProtocolTime::Scaled(qBound(500, 2 * qMax(0, timeoutMs), 2000));
}

bool SerialPortReader::PortTaken() const
{
    const auto& holds = portHolds();
    auto it = holds.constFind(m_port);
    return (it != holds.constEnd() && (it->owner != nullptr || it->InGrace()))
        || ReservedByOther(m_port, this);
}

bool SerialPortReader::TryHoldPort(int timeoutMs, bool blocking)
{
    if (ReservedByOther(m_port, this))
        return false;
    PortHold& hold = portHolds()[m_port];
    if (hold.owner != nullptr || hold.InGrace())
        return false;
    hold.owner = this;
    hold.ownerBlocking = blocking;
    hold.heldClock.start();
    hold.commandGoing = false;
    hold.heldTimeoutMs = timeoutMs;
    hold.graceClock.invalidate();
    return true;
}

void SerialPortReader::ReleasePort(bool timedOut, int timeoutMs, char terminator, int graceMs, bool silent)
{
    bool watchClose = false;
    {
        auto& holds = portHolds();
        auto it = holds.find(m_port);
        if (it == holds.end() || it->owner != this)
            return;
        it->owner = nullptr;
        it->silent = silent && timedOut && m_port->isOpen();
        if (timedOut && m_port->isOpen()) {
            it->graceMs = graceMs >= 0 ? graceMs : GraceMs(timeoutMs);
            it->graceTerminator = terminator;
            it->graceClock.start();
            watchClose = !it->closeWatched;
            it->closeWatched = true;
        } else {
            it->graceClock.invalidate();
        }
    }
    if (watchClose)
        EndGraceOnClose(m_port);
}

void SerialPortReader::EndGrace()
{
    auto& holds = portHolds();
    auto it = holds.find(m_port);
    if (it != holds.end()) {
        it->graceClock.invalidate();
        it->silent = false; // late, but the probe answered
    }
}

bool SerialPortReader::ProbeSilent() const
{
    auto it = portHolds().constFind(m_port);
    return it != portHolds().constEnd() && it->silent && m_port->isOpen();
}

void SerialPortReader::DrainLateFrame()
{
    char terminator = '\r';
    {
        auto& holds = portHolds();
        auto it = holds.find(m_port);
        if (it == holds.end())
            return;
        // Whatever comes from the probe shows it is not silent.
        if (m_port->bytesAvailable() > 0)
            it->silent = false;
        if (it->owner != nullptr || !it->InGrace())
            return;
        terminator = it->graceTerminator;
    }
    if (m_port->readAll().contains(terminator))
        EndGrace();
}

void SerialPortReader::DiscardInput()
{
    if (!m_port->isOpen())
        return;
    m_port->clear(QSerialPort::Input);
    if (m_port->bytesAvailable() > 0)
        m_port->readAll();
}

bool SerialPortReader::IsBusy()
{
    return m_busy || PortTaken() || BackgroundStopped();
}

void SerialPortReader::BeginBackground()
{
    m_background = true;
    m_backgroundStopped = false;
    backgroundReaders().insert(this);
}

void SerialPortReader::EndBackground()
{
    m_background = false;
    m_backgroundStopped = false;
    backgroundReaders().remove(this);
}

void SerialPortReader::StopBackground()
{
    bool holding = false;
    {
        if (!m_background || m_backgroundStopped)
            return;
        m_backgroundStopped = true;
        auto it = portHolds().constFind(m_port);
        holding = it != portHolds().constEnd() && it->owner == this;
    }
    if (!holding)
        return;
    // The exchange under way gives the port up now. What has not gone out
    // never goes (its end, and the probe's answer to it, would reach the
    // next exchange); a reply to what did go out is drained like a late one.
    // The probe may still answer until the exchange's own time is up: the
    // drain lasts that long, plus the grace of a late reply (an answer that
    // comes ends it at once).
    if (m_port->isOpen() && m_port->bytesToWrite() > 0)
        m_port->clear(QSerialPort::Output);
    const qint64 scaledTimeoutMs = ProtocolTime::Scaled(m_syncTimeoutMs);
    const qint64 owed
        = m_stopwatch.isValid() ? qMax<qint64>(0, scaledTimeoutMs - m_stopwatch.elapsed()) : scaledTimeoutMs;
    ReleasePort(true, m_syncTimeoutMs, m_syncTerminator,
        int(qMin<qint64>(owed + GraceMs(m_syncTimeoutMs), INT_MAX)), false);
}

void SerialPortReader::StopBackgrounds(const QSerialPort* port, const SerialPortReader* except)
{
    for (SerialPortReader* reader : BackgroundReaders(port)) {
        if (reader != except)
            reader->StopBackground();
    }
}

QList<SerialPortReader*> SerialPortReader::BackgroundReaders(const QSerialPort* port)
{
    QList<SerialPortReader*> readers;
    for (SerialPortReader* reader : backgroundReaders()) {
        if (reader->m_port == port && !reader->m_backgroundStopped)
            readers << reader;
    }
    return readers;
}

void SerialPortReader::SendCommandAsync(
    unsigned int type, unsigned int operation, const QByteArray& command, char terminator, int timeoutMs)
{
    if (m_busy || m_background)
        return;
    StopBackgrounds(m_port, this);
    if (!TryHoldPort(timeoutMs, false))
        return;

    m_timeoutMs = timeoutMs;
    m_requestLost = false;
    m_type = type;
    m_terminator = terminator;
    m_operation = operation;
    m_busy = true;

    m_buffer.clear();
    DiscardInput();

    // The outcome of the write is not checked: a request that never reaches
    // the probe ends by its time-out like an unanswered one.
    if (m_port->isOpen()) {
        ProbeState::Instance()->Sending(QString::fromLatin1(command));
        m_port->write(command);
    }
    m_timer.start(ProtocolTime::Scaled(timeoutMs));
}

void SerialPortReader::handleReadyRead()
{
    if (!m_busy || m_requestLost) {
        // A late reply during the grace is dropped here; other bytes stay
        // for the reader or blocking exchange they belong to.
        DrainLateFrame();
        return;
    }

    const QByteArray data = m_port->readAll();
    for (char byte : data) {
        if (byte != static_cast<char>(m_terminator)) {
            m_buffer.append(byte);
            continue;
        }
        m_timer.stop();
        m_busy = false;
        ReleasePort();
        QString portName = m_port->portName();
        emit Signal_RecvMessage(portName, m_type, m_operation, m_buffer);
        m_buffer.clear();
        break;
    }
}

void SerialPortReader::handleTimeout()
{
    if (!m_busy)
        return;
    m_busy = false;
    // A request whose connection closed holds nothing and owes nothing.
    if (m_requestLost)
        m_requestLost = false;
    else
        ReleasePort(true, m_timeoutMs, static_cast<char>(m_terminator));
    m_buffer.clear();
    QString portName = m_port->portName();
    emit Signal_Timeout(portName, m_type, m_operation);
}

void SerialPortReader::handleError(QSerialPort::SerialPortError error)
{
    if (error != QSerialPort::ReadError)
        return;
    m_buffer.clear();
    QString portName = m_port->portName();
    QString errorText = m_port->errorString();
    emit Signal_ComError(portName, errorText);
}

void SerialPortReader::DropLostRequest()
{
    if (!m_busy || !m_requestLost)
        return;
    m_timer.stop();
    m_busy = false;
    m_requestLost = false;
    m_buffer.clear();
}

void SerialPortReader::AbortWait()
{
    m_abortWait = true;
}

qint64 SerialPortReader::FreeWaitBoundMs() const
{
    if (ReservedByOther(m_port, this))
        return -1;
    auto it = portHolds().constFind(m_port);
    if (it == portHolds().constEnd())
        return 0;
    if (it->owner == this || (it->owner != nullptr && it->ownerBlocking))
        return -1;
    if (it->owner != nullptr) {
        // What the holder may still take, then the drain of a late reply.
        const qint64 left
            = qMax<qint64>(0, ProtocolTime::Scaled(it->heldTimeoutMs) - it->heldClock.elapsed());
        return left + GraceMs(it->heldTimeoutMs) + kFreeSlackMs;
    }
    return it->InGrace() ? qMax<qint64>(0, it->graceMs - it->graceClock.elapsed()) + kFreeSlackMs : 0;
}

namespace
{
// The readers that wait for their turn, per port (background stretches
// excepted).
QHash<const QSerialPort*, int>& askersWaiting()
{
    static QHash<const QSerialPort*, int> waiting;
    return waiting;
}
} // namespace

bool SerialPortReader::AskerWaits(const QSerialPort* port)
{
    return askersWaiting().value(port, 0) > 0;
}

bool SerialPortReader::SleepUntilPort(const std::function<bool()>& done, qint64 limitMs)
{
    // From its first look on, a user's command waiting for the port keeps
    // what the program does by itself from beginning beneath it.
    struct Asking {
        const QSerialPort* port;
        bool counted;
        ~Asking()
        {
            if (counted && --askersWaiting()[port] <= 0)
                askersWaiting().remove(port);
        }
    } asking{m_port, !m_background};
    if (asking.counted)
        ++askersWaiting()[m_port];
    // What is waiting runs first: a quit it brings ends the wait. From then
    // on `done` is the last thing asked before returning, with no event
    // loop in between in which another reader could take the port.
    if (EventLoopWait::RunPendingEvents() == EventLoopWait::Quitting)
        return false;
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        if (done())
            return true;
        const qint64 left = limitMs - clock.elapsed();
        if (left <= 0)
            return false;
        if (EventLoopWait::Sleep(int(qMin<qint64>(left, kFreeLookMs)), m_port, SIGNAL(readyRead()))
            == EventLoopWait::Quitting)
            return false;
    }
}

bool SerialPortReader::WaitPortFree(int maxMs)
{
    if (m_busy)
        return false;
    if (m_background) {
        // The background waits for nobody: a port in use ends the stretch.
        if (!m_backgroundStopped && PortTaken())
            StopBackground();
        return !m_backgroundStopped;
    }
    // A wait the user ends (AbortWait: Stop, the window closing) gives up
    // (WaitAborted() tells so).
    m_abortWait = false;
    m_waitAborted = false;
    StopBackgrounds(m_port, this);
    const qint64 bound = FreeWaitBoundMs();
    if (bound < 0)
        return false;
    const qint64 limit = maxMs < 0 ? bound : qMin<qint64>(bound, maxMs);
    const bool free = SleepUntilPort([this] { return m_abortWait || !PortTaken(); }, limit);
    m_waitAborted = m_abortWait;
    m_abortWait = false;
    return free && !m_waitAborted;
}

bool SerialPortReader::HoldPortWhenFree(int timeoutMs, bool blocking, bool waitForHolder)
{
    if (m_busy)
        return false;
    if (m_background) {
        if (!m_backgroundStopped && TryHoldPort(timeoutMs, blocking))
            return true;
        StopBackground(); // the port is another's: the stretch gives way
        return false;
    }
    // The user ended the wait before the port was free (AbortWait during
    // the wait for the port): the exchange does not go out.
    if (m_abortWait) {
        m_abortWait = false;
        return false;
    }
    StopBackgrounds(m_port, this);
    if (TryHoldPort(timeoutMs, blocking))
        return true;
    const qint64 bound = FreeWaitBoundMs();
    if (bound < 0)
        return false;
    // The port is looked at and taken in one step, so no other reader can
    // take it between the two.
    bool gaveUp = false;
    const bool held = SleepUntilPort(
        [&] {
            if (!m_busy && !m_abortWait && TryHoldPort(timeoutMs, blocking))
                return true;
            gaveUp = m_busy || m_abortWait || (!waitForHolder && PortHolder(m_port) != nullptr);
            return gaveUp;
        },
        bound);
    m_abortWait = false;
    return held && !gaveUp;
}

bool SerialPortReader::WriteWithin(const QByteArray& command, int timeoutMs, const bool& closed)
{
    portHolds()[m_port].commandGoing = true;
    if (m_port->write(command) < 0)
        return false;
    // The bytes go out while the event loop runs, at most for the command's
    // own time-out: a stalled line does not hold the window.
    EventLoopWait::Until(
        [this, &closed] {
            return closed || !m_port->isOpen() || m_port->bytesToWrite() <= 0 || BackgroundStopped();
        },
        ProtocolTime::Scaled(timeoutMs), m_port, SIGNAL(bytesWritten(qint64)));
    if (closed || !m_port->isOpen() || m_port->bytesToWrite() > 0)
        return false;
    // Gone: the reply's time counts from now.
    auto it = portHolds().find(m_port);
    if (it != portHolds().end() && it->owner == this) {
        it->commandGoing = false;
        it->heldClock.start();
    }
    return true;
}

bool SerialPortReader::SendCommandSync(
    const QByteArray& command, QByteArray& reply, char terminator, int timeoutMs)
{
    return SyncExchange(command, reply, terminator, timeoutMs, false);
}

bool SerialPortReader::SendCommandSyncInTurn(
    const QByteArray& command, QByteArray& reply, char terminator, int timeoutMs)
{
    return SyncExchange(command, reply, terminator, timeoutMs, true);
}

bool SerialPortReader::SyncExchange(
    const QByteArray& command, QByteArray& reply, char terminator, int timeoutMs, bool waitForHolder)
{
    reply.clear();
    m_commandWent = false;
    m_syncTimeoutMs = timeoutMs;
    m_syncTerminator = terminator;
    m_stopwatch.invalidate(); // started once the command has gone out
    // A blocking exchange right after another one ran out of time waits for
    // the late reply to be drained (and, in turn, for another reader's
    // exchange to end), instead of failing.
    if (!HoldPortWhenFree(timeoutMs, true, waitForHolder))
        return false;
    m_abortWait = false;

    // An empty command writes nothing and only waits for what the device
    // says by itself (a probe greeting after its restart). What already
    // arrived is where it starts: the bytes that came after the previous
    // reply's terminator and those waiting on the port.
    const bool listenOnly = command.isEmpty();
    if (listenOnly)
        reply = m_tail;
    else
        DiscardInput();
    m_tail.clear();

    if (!m_port->isOpen()) {
        ReleasePort();
        return false;
    }

    // A port closed from here on (and perhaps opened again on another
    // probe), while the command goes out or in the wait for its reply, owes
    // this command nothing any more. The close lets the port go at once,
    // not when the wait's slice ends: a connection opened in the same step
    // drains the reply this one was still owed before its first command.
    bool closed = false;
    const QMetaObject::Connection closeWatch
        = connect(m_port, &QIODevice::aboutToClose, this, [this, &closed] {
              closed = true;
              ReleasePort();
          });
    struct Disconnect {
        QMetaObject::Connection connection;
        ~Disconnect() { QObject::disconnect(connection); }
    } disconnectOnReturn{closeWatch};

    m_commandWent = !command.isEmpty();
    // From here on the probe may act on the command, whatever its outcome:
    // the record learns so before the first wait.
    if (m_commandWent)
        ProbeState::Instance()->Sending(QString::fromLatin1(command));
    if (!command.isEmpty() && !WriteWithin(command, timeoutMs, closed)) {
        // A stopped background stretch gave the port up in the wait; a
        // close let it go.
        if (BackgroundStopped() || closed)
            return false;
        // The line stalled: what has not gone out never goes (it would carry
        // the command's end, and the probe's answer to it, into the next
        // exchange), and a reply to what did go out is drained like a late
        // one.
        if (m_port->isOpen())
            m_port->clear(QSerialPort::Output);
        ReleasePort(true, timeoutMs, terminator);
        return false;
    }

    // The reply up to its terminator; what follows stays for a listener.
    const auto complete = [&]() {
        const int end = reply.indexOf(terminator);
        if (end < 0)
            return false;
        m_tail = reply.mid(end + 1);
        reply.truncate(end);
        ReleasePort();
        return true;
    };
    if (listenOnly) {
        reply.append(m_port->readAll());
        if (complete())
            return true;
    }

    const int scaledTimeoutMs = ProtocolTime::Scaled(timeoutMs);
    m_stopwatch.start();
    while (m_stopwatch.elapsed() <= scaledTimeoutMs) {
        // A stopped background stretch has given the port up: it belongs to
        // whoever stopped it now, bytes and all.
        if (BackgroundStopped())
            return false;
        // Closed (and perhaps opened again) since the last look: what the
        // port holds now is the new connection's.
        if (closed)
            return false;
        if (m_abortWait) {
            // The reply is still on its way: keep the port from the next
            // command until it has come and gone.
            m_abortWait = false;
            const qint64 owed = qMax<qint64>(0, scaledTimeoutMs - m_stopwatch.elapsed());
            ReleasePort(true, timeoutMs, terminator, int(qMin<qint64>(owed + GraceMs(timeoutMs), INT_MAX)));
            return false;
        }
        if (m_port->bytesAvailable() <= 0) {
            // Sleep in the event loop until bytes arrive or the slice ends;
            // timers, input and other signals are handled meanwhile.
            const qint64 left = scaledTimeoutMs - m_stopwatch.elapsed();
            const int slice = static_cast<int>(qBound<qint64>(1, left + 1, kSliceMs));
            const EventLoopWait::Outcome outcome = EventLoopWait::Sleep(slice, m_port, SIGNAL(readyRead()));
            if (BackgroundStopped())
                return false;
            if (outcome == EventLoopWait::Quitting || closed || !m_port->isOpen()) {
                // Nobody waits for the answer any more.
                ReleasePort();
                return false;
            }
            if (m_port->bytesAvailable() <= 0)
                continue;
        }
        reply.append(m_port->readAll());
        if (complete())
            return true;
    }
    ReleasePort(true, timeoutMs, terminator);
    return false;
}
