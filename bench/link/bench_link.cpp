// Measures what the request/reply transport adds to an exchange with the
// simulated probe, and what a blocking wait for a silent probe costs in CPU.
//
// The reference is the simulator's own reply time as a bare client sees it:
// write the command, then block in waitForReadyRead until the carriage return.
// Against it: one asynchronous exchange (SendCommandAsync until
// Signal_RecvMessage, driven by the event loop) and one blocking exchange
// (SendCommandSync). The three are timed side by side, round by round in
// turning order (Bench::SideBySide); each one's median is reported, and what
// the transport adds over the bare client is the median of the per-round
// differences, which a busy machine moves no more than it moves a round.
//
//     bench_link [rounds]      (200 by default; the smoke test runs 1)

#include "link/SerialPortReader.h"

#include "ProbeSimulator.h"

#include "BenchStats.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QSerialPort>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <sys/resource.h>
#include <time.h>
#include <vector>

namespace
{

const QByteArray kCommand = "MES,1\r";

// One exchange with no reader in between; microseconds, or -1 on failure.
double BareExchange(QSerialPort& port)
{
    if (port.bytesAvailable() > 0)
        port.readAll();
    QElapsedTimer t;
    t.start();
    port.write(kCommand);
    port.waitForBytesWritten(1000);
    QByteArray got;
    while (!got.contains('\r')) {
        if (!port.waitForReadyRead(1000))
            return -1;
        got += port.readAll();
    }
    return t.nsecsElapsed() / 1000.0;
}

double AsyncExchange(SerialPortReader& reader)
{
    QEventLoop loop;
    bool ok = false;
    auto c1 = QObject::connect(&reader, &SerialPortReader::Signal_RecvMessage,
        [&](QString&, unsigned int, unsigned int, QByteArray&) {
            ok = true;
            loop.quit();
        });
    auto c2 = QObject::connect(&reader, &SerialPortReader::Signal_Timeout,
        [&](QString&, unsigned int, unsigned int) { loop.quit(); });
    QElapsedTimer t;
    t.start();
    reader.SendCommandAsync(32, 5, kCommand, '\r', 10000);
    loop.exec();
    const double us = t.nsecsElapsed() / 1000.0;
    QObject::disconnect(c1);
    QObject::disconnect(c2);
    return ok ? us : -1;
}

double SyncExchange(SerialPortReader& reader)
{
    QByteArray reply;
    QElapsedTimer t;
    t.start();
    const bool ok = reader.SendCommandSync(kCommand, reply, '\r', 10000);
    const double us = t.nsecsElapsed() / 1000.0;
    return ok ? us : -1;
}

enum Kind : size_t { Bare, Async, Sync };

void Report(const char* name, const Bench::SideBySide& rounds, Kind kind)
{
    std::printf("%-28s median %8.1f us   p90 %8.1f us   added over bare %+8.1f us\n", name,
        rounds.Median(kind), rounds.Percentile(kind, 0.9), rounds.MedianDifference(kind, Bare));
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 200;
    const int warmUp = std::min(10, rounds);

    ProbeSimulator sim;
    if (!sim.Start()) {
        std::fprintf(stderr, "bench_link: the simulator did not start\n");
        return 1;
    }
    QSerialPort port;
    port.setPortName(sim.PortPath());
    port.setBaudRate(115200);
    if (!port.open(QIODevice::ReadWrite)) {
        std::fprintf(stderr, "bench_link: cannot open %s: %s\n", qPrintable(sim.PortPath()),
            qPrintable(port.errorString()));
        return 1;
    }

    {
        SerialPortReader reader(&port);
        Bench::SideBySide side({[&] { return BareExchange(port); }, [&] { return AsyncExchange(reader); },
            [&] { return SyncExchange(reader); }});
        if (!side.RunRounds(warmUp, rounds)) {
            std::fprintf(stderr, "bench_link: an exchange failed\n");
            return 1;
        }
        std::printf("Exchanges of \"MES,1\" with the simulated probe, %d rounds side by side\n", rounds);
        Report("bare client (simulator)", side, Bare);
        Report("asynchronous exchange", side, Async);
        Report("blocking exchange", side, Sync);
    }

    // A blocking wait for a probe that never answers.
    sim.SetMute(true);
    SerialPortReader reader(&port);
    QByteArray reply;
    QElapsedTimer wall;
    const double cpu0 = Bench::ProcessCpuSeconds();
    const double thread0 = Bench::ThreadCpuSeconds();
    wall.start();
    const bool answered = reader.SendCommandSync(kCommand, reply, '\r', 2000);
    const double wallS = wall.nsecsElapsed() / 1e9;
    const double cpu = Bench::ProcessCpuSeconds() - cpu0;
    const double threadCpu = Bench::ThreadCpuSeconds() - thread0;
    std::printf("\nBlocking wait for a mute probe (time-out 2000 ms): %s after %.3f s\n",
        answered ? "answered (unexpected)" : "timed out", wallS);
    std::printf("  CPU time of the process  %.4f s (%.2f %% of one core)\n", cpu, 100.0 * cpu / wallS);
    std::printf("  CPU time of the waiting thread  %.4f s (%.2f %% of one core)\n", threadCpu,
        100.0 * threadCpu / wallS);
    if (answered) {
        std::fprintf(stderr, "bench_link: the mute probe answered\n");
        return 1;
    }
    return Bench::End("bench_link");
}
