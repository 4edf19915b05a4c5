/*
 * Turns serial port names into the paths QSerialPort opens and back again, and lists the ports to
 * offer. Every function except SystemPorts rereads the extra-ports environment variable through
 * ExtraPorts on each call, so a change to it shows at the next call. AvailablePorts joins the
 * system scan with only those extra ports whose paths exist.
 */
#include "PortPaths.h"

#include <QDir>
#include <QFileInfo>
#include <QSerialPortInfo>

QList<PortEntry> PortPaths::ExtraPorts()
{
    QList<PortEntry> ports;
    const QString spec = qEnvironmentVariable("TINTARO_EXTRA_PORTS");
    // Each ':'-separated piece is one NAME=PATH pair; empty pieces from "::" or a trailing colon
    // are skipped.
    const QStringList pairs = spec.split(QLatin1Char(':'), Qt::SkipEmptyParts);
    for (const QString& pair : pairs) {
        const int eq = pair.indexOf(QLatin1Char('='));
        // A piece with no '=', or with '=' first or last, is dropped: "COM7=" and "=/tmp/x" give
        // no port.
        if (eq <= 0 || eq == pair.size() - 1)
            continue;
        ports.append({pair.left(eq).trimmed(), pair.mid(eq + 1).trimmed(), QString()});
    }
    return ports;
}

QString PortPaths::DevicePath(const QString& name)
{
    // An absolute path other than a "\\.\" device path is opened as given; the extra mappings are
    // looked at next, so they win over the platform prefix.
    if (QDir::isAbsolutePath(name) && !name.startsWith(QLatin1String("\\\\.\\")))
        return name;
    const QList<PortEntry> extra = ExtraPorts();
    for (const PortEntry& e : extra) {
        if (e.name == name)
            return e.path;
    }
#ifdef Q_OS_WIN
    if (name.startsWith(QLatin1String("\\\\.\\")))
        return name;
    return QStringLiteral("\\\\.\\") + name;
#else
    // Off Windows a "\\.\COM7" name loses its four-character prefix and is resolved again as
    // "COM7", so a mapping for "COM7" still applies.
    if (name.startsWith(QLatin1String("\\\\.\\")))
        return DevicePath(name.mid(4));
    return QStringLiteral("/dev/") + name;
#endif
}

QString PortPaths::DisplayName(const QString& portName)
{
    const QList<PortEntry> extra = ExtraPorts();
    for (const PortEntry& e : extra) {
        // Matched by path, not name, undoing DevicePath for a mapped port; the first pair with
        // that path wins.
        if (e.path == portName)
            return e.name;
    }
    return portName;
}

QList<PortEntry> PortPaths::SystemPorts()
{
    QList<PortEntry> ports;
    const QList<QSerialPortInfo> infos = QSerialPortInfo::availablePorts();
    for (const QSerialPortInfo& info : infos)
        ports.append({info.portName(), info.systemLocation(), info.description()});
    return ports;
}

QList<PortEntry> PortPaths::PresentExtraPorts()
{
    QList<PortEntry> ports;
    const QList<PortEntry> extra = ExtraPorts();
    for (const PortEntry& e : extra) {
        if (QFileInfo::exists(e.path))
            ports.append(e);
    }
    return ports;
}

QList<PortEntry> PortPaths::AvailablePorts()
{
    return SystemPorts() + PresentExtraPorts();
}
