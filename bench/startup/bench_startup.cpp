// What the program costs when it starts and while it sits idle:
//   - cold start: from starting the process to the main window shown
//     (offscreen), measured by the parent around a child process;
//   - resident memory of the child right after that;
//   - CPU of the child over an idle period (30 s by default) with the port
//     open to the simulated probe, the way a user leaves it connected;
//   - for reference, one scan of the system's serial ports.
//
//     bench_startup [--idle-seconds N] [--runs N]
//
// (the smoke test runs --idle-seconds 1 --runs 1).
//
// BENCH_NO_PALETTE=1 in the environment starts the child without the
// application palette, to see what the palette's style sheet costs.

#include "TintaroResources.h"
#include "app/qxTintaro.h"
#include "link/SerialPortHolder.h"
#include "link/qxSerialPortSetting.h"
#include "widgets/AppPalette.h"

#include "ProbeSimulator.h"

#include "BenchStats.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QSerialPort>
#include <QSerialPortInfo>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <sys/resource.h>
#include <vector>

namespace
{
long RssKiB()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    return -1;
}

// Runs the event loop for `ms`, sleeping while nothing happens.
void Pump(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// The program as main() starts it; prints "shown", the RSS, then idles with
// the port open to COM7 and prints its CPU.
int Child(int argc, char* argv[], int idleSeconds)
{
    QElapsedTimer phase;
    phase.start();
    QApplication app(argc, argv);
    Tintaro::InitResources();
    const qint64 appMs = phase.restart();
    if (!qEnvironmentVariableIsSet("BENCH_NO_PALETTE"))
        AppPalette::Apply(app);
    const qint64 paletteMs = phase.restart();
    qxTintaro window;
    const qint64 windowMs = phase.restart();
    window.show();
    window.PortSetting()->show();
    QTimer::singleShot(0, [&] {
        std::printf("shown\n");
        std::printf("phases_ms application %lld palette %lld window %lld show %lld\n", appMs, paletteMs,
            windowMs, phase.elapsed());
        std::fflush(stdout);
    });
    Pump(300);
    std::printf("rss_kib %ld\n", RssKiB());

    qxSerialPortSetting* panel = window.PortSetting();
    auto* ports = panel->findChild<QComboBox*>(QStringLiteral("cbQDLCom"));
    // The panel's first refresh lists the simulator.
    Bench::WaitUntil([ports] { return ports && ports->findText(QStringLiteral("COM7")) >= 0; }, 20000);
    if (ports)
        ports->setCurrentText(QStringLiteral("COM7"));
    QMetaObject::invokeMethod(panel, "on_pbopenport_clicked");
    const bool open = SerialPortHolder::GetInstance()->GetInstrumentPort()->isOpen();
    Pump(4000); // the port watch and its checks settle
    const double cpu0 = Bench::ProcessCpuSeconds();
    QElapsedTimer wall;
    wall.start();
    Pump(idleSeconds * 1000);
    const double cpu = Bench::ProcessCpuSeconds() - cpu0;
    std::printf("idle port_open %d cpu_s %.3f wall_s %.3f\n", open ? 1 : 0, cpu, wall.elapsed() / 1000.0);
    std::fflush(stdout);
    return 0;
}
} // namespace

int main(int argc, char* argv[])
{
    int idleSeconds = 30, runs = 5;
    bool child = false;
    for (int i = 1; i < argc; ++i) {
        const QByteArray a = argv[i];
        if (a == "--child")
            child = true;
        else if (a == "--idle-seconds" && i + 1 < argc)
            idleSeconds = std::max(1, atoi(argv[++i]));
        else if (a == "--runs" && i + 1 < argc)
            runs = std::max(1, atoi(argv[++i]));
    }
    if (child)
        return Child(argc, argv, idleSeconds);

    QCoreApplication app(argc, argv);
    QTemporaryDir appDir, home;
    ProbeSimulator sim;
    sim.Model().readingNoise = false;
    if (!sim.Start()) {
        std::fprintf(stderr, "bench_startup: the simulator did not start\n");
        return 1;
    }

    QElapsedTimer scan;
    scan.start();
    const int scans = 20;
    for (int i = 0; i < scans; ++i)
        QSerialPortInfo::availablePorts();
    std::printf("one system port scan: %.2f ms\n", scan.nsecsElapsed() / 1e6 / scans);

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("HOME"), home.path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path());
    env.insert(QStringLiteral("TINTARO_APP_DIR"), appDir.path());
    env.insert(QStringLiteral("TINTARO_EXTRA_PORTS"), QStringLiteral("COM7=") + sim.PortPath());

    std::vector<double> starts;
    long rss = 0;
    QByteArray idleLine;
    for (int r = 0; r < runs; ++r) {
        const bool idleRun = r == runs - 1;
        QProcess p;
        p.setProcessEnvironment(env);
        p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        QElapsedTimer t;
        t.start();
        p.start(QCoreApplication::applicationFilePath(),
            {"--child", "--idle-seconds", QString::number(idleRun ? idleSeconds : 1)});
        QByteArray out;
        while (!out.contains("shown\n") && p.waitForReadyRead(30000))
            out += p.readAllStandardOutput();
        starts.push_back(t.nsecsElapsed() / 1e6);
        if (!idleRun) {
            p.kill();
            p.waitForFinished(5000);
            continue;
        }
        p.waitForFinished((idleSeconds + 60) * 1000);
        out += p.readAllStandardOutput();
        for (const QByteArray& line : out.split('\n')) {
            if (line.startsWith("rss_kib"))
                rss = line.mid(8).toLong();
            if (line.startsWith("idle"))
                idleLine = line;
            if (line.startsWith("phases_ms"))
                std::printf("start phases (ms): %s\n", line.mid(10).constData());
        }
    }
    std::sort(starts.begin(), starts.end());
    std::printf("cold start to main window shown: median %.0f ms (min %.0f, max %.0f, %d runs)\n",
        starts[starts.size() / 2], starts.front(), starts.back(), runs);
    std::printf("resident memory after start: %.1f MiB\n", rss / 1024.0);
    const QList<QByteArray> f = idleLine.split(' ');
    if (f.size() >= 7) {
        const double cpu = f[4].toDouble(), wall = f[6].toDouble();
        std::printf("idle CPU over %.0f s, port %s: %.3f s = %.2f %% of a core\n", wall,
            f[2] == "1" ? "open to the simulator" : "NOT open", cpu, wall > 0 ? 100 * cpu / wall : 0);
    } else {
        std::fprintf(stderr, "bench_startup: the idle run gave no figures\n");
        return 1;
    }
    if (f[2] != "1") {
        std::fprintf(stderr, "bench_startup: the port to the simulator did not open\n");
        return 1;
    }
    return Bench::End("bench_startup");
}
