#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QObject>
#include <QSerialPort>
#include <QString>
#include <QTimer>

// Carries one request and its reply at a time over the shared probe port.
//
// Every probe dialog has a reader of its own on the one instrument port; the
// reader never opens, closes or configures the port. Two forms:
// - SendCommandAsync writes the command and returns at once; the reply (the
//   bytes before the terminator) comes back as Signal_RecvMessage, or the
//   expiry of the time-out as Signal_Timeout, both tagged with the caller's
//   command type and operation code;
// - SendCommandSync writes the command and waits, sleeping in the event loop,
//   until the reply or the time-out.
//
// Exchanges on one port never interleave: while any reader has an exchange
// (of either form) outstanding on a port, every other reader on that port
// reports IsBusy() and refuses at once - SendCommandAsync does nothing,
// SendCommandSync returns false with an empty reply - without writing.
//
// The signals pass references for direct connections on the user-interface
// thread only. `reply` refers to the reader's own buffer and is valid until
// the slot returns.
class SerialPortReader : public QObject
{
    Q_OBJECT
public:
    SerialPortReader(QSerialPort* port, QObject* parent = nullptr);
    ~SerialPortReader() override;

    void SendCommandAsync(
        unsigned int type, unsigned int operation, const QByteArray& command, char terminator, int timeoutMs);
    // True when a reply ending in the terminator arrived in time; `reply` then
    // holds the bytes before the first terminator. On false it keeps whatever
    // partial bytes arrived (empty when refused).
    bool SendCommandSync(const QByteArray& command, QByteArray& reply, char terminator, int timeoutMs);
    // True while this reader's asynchronous request is outstanding, or while
    // another reader has an exchange outstanding on the same port.
    bool IsBusy();

    // Keeps the port to this reader alone across many exchanges (a firmware
    // upload): until ReleaseReservation(), every other reader is refused as
    // busy even between this reader's exchanges. Returns false when another
    // reader holds or reserves the port.
    bool ReservePort();
    void ReleaseReservation();
    // Whether some reader has reserved `port`.
    static bool IsPortReserved(const QSerialPort* port);

signals:
    void Signal_RecvMessage(QString& portName, unsigned int type, unsigned int operation, QByteArray& reply);
    void Signal_Timeout(QString& portName, unsigned int type, unsigned int operation);
    void Signal_ComError(QString& portName, QString& errorText);

private slots:
    void handleReadyRead();
    void handleTimeout();
    void handleError(QSerialPort::SerialPortError error);

private:
    bool PortHeldByOther() const;
    bool TryHoldPort(); // takes the port unless another reader holds it
    void ReleasePort();

    QSerialPort* m_port;
    QByteArray m_buffer;
    QTimer m_timer;
    int m_terminator = 0;
    unsigned int m_type = 0xFFFFFFFF;
    unsigned int m_operation = 0;
    bool m_busy = false;
    QElapsedTimer m_stopwatch;
};
