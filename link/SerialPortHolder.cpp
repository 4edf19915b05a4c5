#include "SerialPortHolder.h"

#include <QSerialPort>

SerialPortHolder* SerialPortHolder::GetInstance()
{
    return Singleton<SerialPortHolder>::GetInstance();
}

SerialPortHolder::SerialPortHolder()
    : m_instrumentPort(new QSerialPort)
    , m_secondPort(new QSerialPort)
{
}

// The port objects live until the process ends: the worker thread and late
// signal deliveries may still reach them while static objects are destroyed.
SerialPortHolder::~SerialPortHolder() = default;

QSerialPort* SerialPortHolder::GetInstrumentPort()
{
    return m_instrumentPort;
}

QSerialPort* SerialPortHolder::GetSecondPort()
{
    return m_secondPort;
}
