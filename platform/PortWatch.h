#pragma once

#include "PortPaths.h"

#include <QFileSystemWatcher>
#include <QObject>
#include <QStringList>

#include <functional>

// The list of serial ports, kept current without scanning the system every
// time it is asked for. A scan of the system's ports reads every tty the
// system has (tens of milliseconds); it is repeated only after a device
// folder changed (a port was plugged in or removed). The extra ports of
// TINTARO_EXTRA_PORTS are a handful of paths and are looked at on every
// call. Where the folders cannot be watched, every call scans.
class PortWatch : public QObject
{
    Q_OBJECT

public:
    using Scanner = std::function<QList<PortEntry>()>;

    // Watches "/dev" and scans with PortPaths::SystemPorts().
    explicit PortWatch(QObject* parent = nullptr);
    PortWatch(const QStringList& folders, Scanner scan, QObject* parent = nullptr);

    // The system's ports followed by the extra ports that exist now, like
    // PortPaths::AvailablePorts().
    QList<PortEntry> AvailablePorts();
    int ScanCount() const { return m_scans; }

private:
    QFileSystemWatcher m_watcher;
    Scanner m_scan;
    QList<PortEntry> m_system;
    bool m_stale = true;
    bool m_watching = false;
    int m_scans = 0;
};
