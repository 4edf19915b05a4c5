/*
 * Wraps a SerialPortReader on the instrument port that SerialPortHolder shares. m_ended counts
 * each reply or time-out signal of its async requests. The other members pass straight through to
 * the reader.
 */
#include "OtherReader.h"

#include "link/SerialPortHolder.h"
#include "link/SerialPortReader.h"

namespace
{
QSerialPort* SharedPort()
{
    return SerialPortHolder::GetInstance()->GetInstrumentPort();
}
} // namespace

OtherReader::OtherReader()
    : m_reader(std::make_unique<SerialPortReader>(SharedPort()))
{
    // The reader is the connection context, so both connections end when m_reader is destroyed.
    QObject::connect(m_reader.get(), &SerialPortReader::Signal_RecvMessage, m_reader.get(),
        [this](QString&, unsigned int, unsigned int, QByteArray&) { ++m_ended; });
    QObject::connect(m_reader.get(), &SerialPortReader::Signal_Timeout, m_reader.get(),
        [this](QString&, unsigned int, unsigned int) { ++m_ended; });
}

OtherReader::~OtherReader() = default;

void OtherReader::SendAsync(const QByteArray& command, int timeoutMs)
{
    m_reader->SendCommandAsync(31, 1, command, '\r', timeoutMs);
}

bool OtherReader::SendSync(const QByteArray& command, QByteArray& reply, int timeoutMs)
{
    // The same CR terminator as SendAsync.
    return m_reader->SendCommandSync(command, reply, '\r', timeoutMs);
}

bool OtherReader::Reserve()
{
    return m_reader->ReservePort();
}

void OtherReader::Release()
{
    m_reader->ReleaseReservation();
}

bool OtherReader::PortBusy() const
{
    return m_reader->IsBusy();
}

bool OtherReader::PortReserved()
{
    // Static: this asks about the shared port, not about this reader's own reservation.
    return SerialPortReader::IsPortReserved(SharedPort());
}
