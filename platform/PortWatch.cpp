/*
 * Caches the system port scan and repeats it only after a watched folder reports a change, or on
 * every call when watching is off; the extra ports are looked up fresh each time.
 */
#include "PortWatch.h"

#include <QFileInfo>

PortWatch::PortWatch(QObject* parent)
    : PortWatch(QStringList{QStringLiteral("/dev")}, &PortPaths::SystemPorts, parent)
{
}

PortWatch::PortWatch(const QStringList& folders, Scanner scan, QObject* parent)
    : QObject(parent)
    , m_scan(std::move(scan))
{
    // Watching holds only if the list is non-empty and every folder was added; one failed addPath
    // makes every call scan.
    m_watching = !folders.isEmpty();
    for (const QString& folder : folders)
        m_watching = m_watching && m_watcher.addPath(folder);
    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, this, [this] { m_stale = true; });
}

QList<PortEntry> PortWatch::AvailablePorts()
{
    if (m_stale || !m_watching) {
        // m_stale starts true, so the first call always scans.
        m_system = m_scan();
        ++m_scans;
        m_stale = false;
    }
    QList<PortEntry> ports = m_system;
    ports += PortPaths::PresentExtraPorts();
    return ports;
}
