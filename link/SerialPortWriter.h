#pragma once

#include <QByteArray>
#include <QObject>
#include <QSerialPort>
#include <QTimer>

// Writes a block of bytes asynchronously to a serial port and reports the
// outcome on the standard output; a failed or timed-out write ends the
// application with exit code 1.
class SerialPortWriter : public QObject
{
    Q_OBJECT
public:
    explicit SerialPortWriter(QSerialPort* port, QObject* parent = nullptr);
    ~SerialPortWriter() override;

    void write(const QByteArray& data);

private slots:
    void handleBytesWritten(qint64 bytes);
    void handleTimeout();
    void handleError(QSerialPort::SerialPortError error);

private:
    QSerialPort* m_port;
    QByteArray m_data;
    qint64 m_bytesWritten = 0;
    QTimer m_timer;
};
