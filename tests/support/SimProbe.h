#pragma once

#include "ProbeSimulator.h"

#include <QString>

class QSerialPort;

// A started simulated probe for a test, plus the port plumbing:
//
//     SimProbe probe;                 // started on a unique temp link
//     QVERIFY(probe.OpenSharedPort()); // the program's instrument port, 115200 8N1
//     probe.Sim().SetErrorFor("MES", "ER10");
//
// The destructor closes the shared port if this fixture opened it, then
// stops the simulator.
class SimProbe
{
public:
    explicit SimProbe(const QString& linkPath = QString());
    ~SimProbe();
    SimProbe(const SimProbe&) = delete;
    SimProbe& operator=(const SimProbe&) = delete;

    ProbeSimulator& Sim() { return m_sim; }
    ProbeModel& Model() { return m_sim.Model(); } // take Sim().Lock() while changing it
    QString PortPath() const { return m_sim.PortPath(); }
    bool IsStarted() const { return m_started; }
    // Readings without the sensor's small variation, for tests that compare
    // exact values (ProbeModel::readingNoise).
    void SteadyReadings();

    // Names any port after the simulator, sets 115200 8N1 without flow
    // control and opens it read-write.
    bool OpenPort(QSerialPort* port);
    // The same on SerialPortHolder's instrument port.
    bool OpenSharedPort();
    void CloseSharedPort();
    // Whether this process has made a simulated probe: without one no test
    // has opened a port.
    static bool AnyMade();
    // Waits, sleeping in the event loop, until no exchange holds the shared
    // port and the reservation after a time-out has ended.
    static bool WaitSharedPortFree(int timeoutMs = 3000);

    // Lists the simulator as the serial port `name` (e.g. "COM7") through
    // TINTARO_EXTRA_PORTS, so PortPaths::AvailablePorts() shows it and
    // opening that name opens the simulator. A later listing of the same
    // name (by any fixture) replaces this one; the destructor removes it.
    void ListAs(const QString& name);

private:
    ProbeSimulator m_sim;
    bool m_started = false;
    bool m_openedShared = false;
    QString m_listedEntry;
};
