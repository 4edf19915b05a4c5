/*
 * Wraps a started ProbeSimulator for a test and connects ports to it. OpenPort points any
 * QSerialPort at the simulator's path, and OpenSharedPort does so for the program's instrument
 * port and remembers that it did. ListAs publishes the simulator under a port name in
 * TINTARO_EXTRA_PORTS. The destructor removes its own listing and closes the shared port before
 * stopping the simulator. A flag at file scope records that some probe was made in this process.
 */
#include "SimProbe.h"

#include "link/ProtocolTime.h"
#include "link/SerialPortHolder.h"

#include "OtherReader.h"
#include "WaitFor.h"

#include <QSerialPort>
#include <QStringList>

#include <algorithm>

namespace
{
bool anyMade = false;
} // namespace

bool SimProbe::AnyMade()
{
    return anyMade;
}

SimProbe::SimProbe(const QString& linkPath)
    : m_sim(linkPath)
{
    // Set before starting, so AnyMade() reports true even when the simulator fails to start.
    anyMade = true;
    // The probe keeps its pace relative to the program's time-outs.
    m_sim.SetTimeScale(ProtocolTime::Scale());
    m_started = m_sim.Start();
    if (!m_started)
        qWarning("SimProbe: the simulator did not start at %s", qPrintable(m_sim.PortPath()));
}

SimProbe::~SimProbe()
{
    // Removes only this fixture's own name=path entry; other fixtures' entries stay, and the
    // variable is unset when none remain.
    if (!m_listedEntry.isEmpty()) {
        QStringList entries = qEnvironmentVariable("TINTARO_EXTRA_PORTS").split(':', Qt::SkipEmptyParts);
        entries.removeAll(m_listedEntry);
        if (entries.isEmpty())
            qunsetenv("TINTARO_EXTRA_PORTS");
        else
            qputenv("TINTARO_EXTRA_PORTS", entries.join(':').toLocal8Bit());
    }
    CloseSharedPort();
    m_sim.Stop();
}

void SimProbe::SteadyReadings()
{
    m_sim.Edit([](ProbeModel& m) { m.readingNoise = false; });
}

bool SimProbe::OpenPort(QSerialPort* port)
{
    if (!port)
        return false;
    if (port->isOpen())
        port->close();
    port->setPortName(m_sim.PortPath());
    if (!port->open(QIODevice::ReadWrite))
        return false;
    // The line settings are applied only after open() succeeds; a failed open returns false with
    // the port left closed.
    port->setBaudRate(QSerialPort::Baud115200);
    port->setDataBits(QSerialPort::Data8);
    port->setParity(QSerialPort::NoParity);
    port->setStopBits(QSerialPort::OneStop);
    port->setFlowControl(QSerialPort::NoFlowControl);
    return true;
}

bool SimProbe::OpenSharedPort()
{
    m_openedShared = OpenPort(SerialPortHolder::GetInstance()->GetInstrumentPort());
    return m_openedShared;
}

void SimProbe::CloseSharedPort()
{
    if (!m_openedShared)
        return;
    m_openedShared = false;
    QSerialPort* port = SerialPortHolder::GetInstance()->GetInstrumentPort();
    if (port && port->isOpen())
        port->close();
}

void SimProbe::ListAs(const QString& name)
{
    QStringList entries = qEnvironmentVariable("TINTARO_EXTRA_PORTS").split(':', Qt::SkipEmptyParts);
    // Example: with COM7=/tmp/x listed by another fixture, ListAs("COM7") drops that entry by the
    // text before '=' and appends COM7=<this path>, so the name maps to one path.
    if (!m_listedEntry.isEmpty())
        entries.removeAll(m_listedEntry);
    // One name stands for one path: a new listing replaces an older one.
    entries.erase(std::remove_if(entries.begin(), entries.end(),
                      [&](const QString& e) { return e.section('=', 0, 0) == name; }),
        entries.end());
    m_listedEntry = name + QLatin1Char('=') + m_sim.PortPath();
    entries.append(m_listedEntry);
    qputenv("TINTARO_EXTRA_PORTS", entries.join(':').toLocal8Bit());
}

bool SimProbe::WaitSharedPortFree(int timeoutMs)
{
    const OtherReader reader;
    return WaitFor([&reader] { return !reader.PortBusy(); }, timeoutMs);
}
