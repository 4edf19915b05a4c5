#pragma once

#include <QList>
#include <QString>

// Serial port names and the device paths behind them.
//
// On Windows a port "COM7" is opened as "\\.\COM7"; elsewhere as "/dev/COM7",
// unless TINTARO_EXTRA_PORTS maps the name to another path. The variable
// holds "NAME=PATH" pairs separated by ':' (for example
// "COM7=/tmp/sim/COM7"); such a port is listed only while PATH exists.
struct PortEntry {
    QString name; // as shown to the user, e.g. "COM7" or "ttyUSB0"
    QString path; // what QSerialPort opens
    QString description; // the system's description, empty for extra ports
};

class PortPaths
{
public:
    // The path QSerialPort::setPortName() must get to open the port `name`.
    // An absolute path is used as it is.
    static QString DevicePath(const QString& name);
    // The system's serial ports followed by the extra ports that exist now.
    static QList<PortEntry> AvailablePorts();
    static QList<PortEntry> SystemPorts(); // a scan of every tty: slow
    static QList<PortEntry> PresentExtraPorts(); // the extra ports that exist now
    // The name a user knows a port by: an extra port's path gives back its
    // NAME; any other port name is returned unchanged.
    static QString DisplayName(const QString& portName);
    // The extra ports from TINTARO_EXTRA_PORTS, whether they exist or not.
    static QList<PortEntry> ExtraPorts();
};
