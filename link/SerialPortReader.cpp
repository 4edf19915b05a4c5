#include "SerialPortReader.h"

#include <QEventLoop>
#include <QHash>

#include <mutex>

namespace
{

// Which reader has an exchange outstanding on which port, and how many (the
// holder may nest its own exchanges). Readers live on the user-interface
// thread; the lock only keeps a reader used elsewhere from corrupting it.
struct PortHold {
    const SerialPortReader* owner = nullptr;
    int count = 0;
};

std::mutex& holdsMutex()
{
    static std::mutex mutex;
    return mutex;
}

QHash<const QSerialPort*, PortHold>& portHolds()
{
    static QHash<const QSerialPort*, PortHold> holds;
    return holds;
}

// Readers that reserved a port for a run of exchanges.
QHash<const QSerialPort*, const SerialPortReader*>& portReservations()
{
    static QHash<const QSerialPort*, const SerialPortReader*> reservations;
    return reservations;
}

bool ReservedByOther(const QSerialPort* port, const SerialPortReader* reader)
{
    const auto& r = portReservations();
    auto it = r.constFind(port);
    return it != r.constEnd() && it.value() != reader;
}

// Length of one wait of the blocking form.
constexpr int kSliceMs = 50;

} // namespace

SerialPortReader::SerialPortReader(QSerialPort* port, QObject* parent)
    : QObject(parent)
    , m_port(port)
{
    connect(m_port, &QSerialPort::readyRead, this, &SerialPortReader::handleReadyRead);
    connect(m_port, &QSerialPort::errorOccurred, this, &SerialPortReader::handleError);
    connect(&m_timer, &QTimer::timeout, this, &SerialPortReader::handleTimeout);
    m_timer.setSingleShot(true);
}

SerialPortReader::~SerialPortReader()
{
    std::lock_guard<std::mutex> lock(holdsMutex());
    // A reader that dies with an exchange outstanding must not leave the
    // port locked for everybody else.
    auto& holds = portHolds();
    auto it = holds.find(m_port);
    if (it != holds.end() && it->owner == this)
        holds.erase(it);
    auto& reservations = portReservations();
    auto r = reservations.find(m_port);
    if (r != reservations.end() && r.value() == this)
        reservations.erase(r);
}

bool SerialPortReader::ReservePort()
{
    std::lock_guard<std::mutex> lock(holdsMutex());
    auto it = portHolds().constFind(m_port);
    if ((it != portHolds().constEnd() && it->owner != this) || ReservedByOther(m_port, this))
        return false;
    portReservations().insert(m_port, this);
    return true;
}

void SerialPortReader::ReleaseReservation()
{
    std::lock_guard<std::mutex> lock(holdsMutex());
    auto& reservations = portReservations();
    auto it = reservations.find(m_port);
    if (it != reservations.end() && it.value() == this)
        reservations.erase(it);
}

bool SerialPortReader::IsPortReserved(const QSerialPort* port)
{
    std::lock_guard<std::mutex> lock(holdsMutex());
    return portReservations().contains(port);
}

bool SerialPortReader::PortHeldByOther() const
{
    std::lock_guard<std::mutex> lock(holdsMutex());
    const auto& holds = portHolds();
    auto it = holds.constFind(m_port);
    return (it != holds.constEnd() && it->owner != this) || ReservedByOther(m_port, this);
}

bool SerialPortReader::TryHoldPort()
{
    std::lock_guard<std::mutex> lock(holdsMutex());
    if (ReservedByOther(m_port, this))
        return false;
    PortHold& hold = portHolds()[m_port];
    if (hold.owner != nullptr && hold.owner != this)
        return false;
    hold.owner = this;
    ++hold.count;
    return true;
}

void SerialPortReader::ReleasePort()
{
    std::lock_guard<std::mutex> lock(holdsMutex());
    auto& holds = portHolds();
    auto it = holds.find(m_port);
    if (it == holds.end() || it->owner != this)
        return;
    if (--it->count <= 0)
        holds.erase(it);
}

bool SerialPortReader::IsBusy()
{
    return m_busy || PortHeldByOther();
}

void SerialPortReader::SendCommandAsync(
    unsigned int type, unsigned int operation, const QByteArray& command, char terminator, int timeoutMs)
{
    if (m_busy || !TryHoldPort())
        return;

    m_type = type;
    m_terminator = terminator;
    m_operation = operation;
    m_busy = true;

    m_buffer.clear();
    if (m_port->bytesAvailable() > 0)
        m_port->readAll();

    // The outcome of the write is not checked: a request that never reaches
    // the probe ends by its time-out like an unanswered one.
    if (m_port->isOpen())
        m_port->write(command);
    m_timer.start(timeoutMs);
}

void SerialPortReader::handleReadyRead()
{
    if (!m_busy)
        return; // leave the bytes for the reader or blocking exchange they belong to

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
    ReleasePort();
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

bool SerialPortReader::SendCommandSync(
    const QByteArray& command, QByteArray& reply, char terminator, int timeoutMs)
{
    reply.clear();
    if (!TryHoldPort())
        return false;

    if (m_port->bytesAvailable() > 0)
        m_port->readAll();

    // An empty command writes nothing and only waits for what the device
    // says by itself (a probe greeting after its restart).
    if (!m_port->isOpen()
        || (!command.isEmpty() && (m_port->write(command) < 0 || !m_port->waitForBytesWritten(30000)))) {
        ReleasePort();
        return false;
    }

    m_stopwatch.start();
    while (m_stopwatch.elapsed() <= timeoutMs) {
        if (m_port->bytesAvailable() <= 0) {
            // Sleep in the event loop until bytes arrive or the slice ends;
            // timers, input and other signals are handled meanwhile.
            const qint64 left = timeoutMs - m_stopwatch.elapsed();
            const int slice = static_cast<int>(qBound<qint64>(1, left + 1, kSliceMs));
            QEventLoop loop;
            QTimer sliceTimer;
            sliceTimer.setSingleShot(true);
            connect(&sliceTimer, &QTimer::timeout, &loop, &QEventLoop::quit);
            connect(m_port, &QSerialPort::readyRead, &loop, &QEventLoop::quit);
            sliceTimer.start(slice);
            loop.exec(QEventLoop::AllEvents);
            if (m_port->bytesAvailable() <= 0)
                continue;
        }
        reply.append(m_port->readAll());
        const int end = reply.indexOf(terminator);
        if (end >= 0) {
            reply.truncate(end);
            ReleasePort();
            return true;
        }
    }
    ReleasePort();
    return false;
}
