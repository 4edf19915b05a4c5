/*
 * Emits opened only after a successful open, and closed only when an open port closes.
 */
#include "InstrumentPort.h"

bool InstrumentPort::open(OpenMode mode)
{
    if (!QSerialPort::open(mode))
        return false;
    emit opened();
    return true;
}

void InstrumentPort::close()
{
    const bool wasOpen = isOpen();
    QSerialPort::close();
    if (wasOpen)
        emit closed();
}
