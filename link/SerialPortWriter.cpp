/*
 * Writes one block of data to a serial port, reports the outcome on standard output and asks the
 * event loop to exit with code 1 on any failure. write() hands the whole block to the port and
 * starts a single-shot timer, and the port's bytesWritten signals add up toward the block's size.
 * Once all of it has gone out, the timer is stopped; if the timer runs out first, or the port
 * reports a write error, the program is ended.
 */
#include "SerialPortWriter.h"

#include <QCoreApplication>
#include <QTextStream>

namespace
{
// One stream on stdout, made on first use and shared by every message.
QTextStream& out()
{
    static QTextStream stream(stdout);
    return stream;
}
} // namespace

SerialPortWriter::SerialPortWriter(QSerialPort* port, QObject* parent)
    : QObject(parent)
    , m_port(port)
{
    m_timer.setSingleShot(true);
    connect(m_port, &QSerialPort::bytesWritten, this, &SerialPortWriter::handleBytesWritten);
    connect(m_port, &QSerialPort::errorOccurred, this, &SerialPortWriter::handleError);
    connect(&m_timer, &QTimer::timeout, this, &SerialPortWriter::handleTimeout);
}

SerialPortWriter::~SerialPortWriter() = default;

void SerialPortWriter::write(const QByteArray& data)
{
    m_data = data;
    // The count starts over so that handleBytesWritten measures only this block.
    m_bytesWritten = 0;
    const qint64 written = m_port->write(data);
    if (written == -1) {
        out() << QString("Failed to write the data to port %1, error: %2")
                     .arg(m_port->portName(), m_port->errorString())
              << Qt::endl;
        QCoreApplication::exit(1);
    } else if (written != data.size()) {
        out() << QString("Failed to write all the data to port %1, error: %2")
                     .arg(m_port->portName(), m_port->errorString())
              << Qt::endl;
        QCoreApplication::exit(1);
    }
    // Five seconds for the port to report the whole block written.
    m_timer.start(5000);
}

void SerialPortWriter::handleBytesWritten(qint64 bytes)
{
    m_bytesWritten += bytes;
    // A 100-byte block reported as 60 and then 40 bytes stops the timer at the second signal.
    if (m_bytesWritten >= m_data.size()) {
        m_timer.stop();
        m_bytesWritten = 0;
        out() << QString("Data successfully sent to port %1").arg(m_port->portName()) << Qt::endl;
    }
}

void SerialPortWriter::handleTimeout()
{
    out() << QString("Operation timed out for port %1, error: %2")
                 .arg(m_port->portName(), m_port->errorString())
          << Qt::endl;
    QCoreApplication::exit(1);
}

void SerialPortWriter::handleError(QSerialPort::SerialPortError error)
{
    // Only write errors end the program; other port errors are left to other handlers.
    if (error != QSerialPort::WriteError)
        return;
    out() << QString("An I/O error occurred while writing the data to port %1, error: %2")
                 .arg(m_port->portName(), m_port->errorString())
          << Qt::endl;
    QCoreApplication::exit(1);
}
