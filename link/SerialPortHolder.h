#pragma once

#include "Singleton.h"

#include <QString>

class QSerialPort;

// Holds the probe's one shared serial port object (and a second one that is
// never opened) and the probe's four status texts, which the parameter
// settings write and the result rows of the measuring views copy.
//
// The port objects are created without parent or settings and are never
// deleted; the port settings panel names, configures, opens and closes the
// instrument port.
class SerialPortHolder
{
public:
    static SerialPortHolder* GetInstance();

    QSerialPort* GetInstrumentPort();
    QSerialPort* GetSecondPort();

    QString syncModeText; // sync mode with its frequency or time
    QString speedModeText; // measuring speed
    QString averagingText; // averaging count
    QString integrationTimeText; // integration time

private:
    friend class Singleton<SerialPortHolder>;
    SerialPortHolder();
    ~SerialPortHolder();
    SerialPortHolder(const SerialPortHolder&) = delete;
    SerialPortHolder& operator=(const SerialPortHolder&) = delete;

    QSerialPort* m_instrumentPort = nullptr;
    QSerialPort* m_secondPort = nullptr;
};
