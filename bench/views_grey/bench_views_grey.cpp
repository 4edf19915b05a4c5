// Time a colour scan takes beyond what the probe and the scan's own waits
// set, and the longest stall of the user-interface thread during it:
// - the gamma tab's default scan (16 tones of red, green, blue and white,
//   interval 100 ms plus GrayScanning/Time 50 ms);
// - the grey scanning dialog over 64 tones of white (65 steps, same waits);
// both against the simulated probe answering after a delay (100 ms unless
// given), with the simulated display following the colour window.
//
// overhead = scan time - (exchanges x reply delay) - (steps x wait); the
// limit is 3 % of the scan time plus 0.5 s. The stall is the largest gap
// between the ticks of a 5 ms timer, less its interval; the same meter over
// an idle event loop first shows what the machine itself adds.
//
// The page's own share is timed side by side with a bare run of the same
// waits and exchanges (the scan's steps x the wait, its exchanges x one
// "MES,1" exchange of the dialog base): round by round, the scan first in
// one round and the bare run first in the next (Bench::SideBySide); the
// figure is the median of the per-round differences, which holds on a
// busy machine.
//
//     bench_views_grey [delayMs] [rounds]      (100 ms and 3 rounds by default)
//
// BENCH_SMALLEST=1: the idle meter for 1 s, the gamma scan of white alone
// (17 tones) and the grey scan over 4 tones, one round each (the smoke test,
// at delay 0).

#include "qxGamma.h"
#include "qxMeasure.h"
#include "ui_qxGamma.h"
#include "ui_qxMeasure.h"

#include "AppPaths.h"
#include "DisplayModel.h"
#include "EventLoopWait.h"
#include "ProbeSimulator.h"
#include "SerialPortHolder.h"
#include "qxMessageDlg.h"
#include "widgets/qxShowRGB.h"

#include "BenchStats.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPushButton>
#include <QSerialPort>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <limits>

namespace
{
constexpr int kWaitMs = 150; // interval 100 + GrayScanning/Time 50

// Waits as long as it takes: each scan ends on its own.
void WaitUntil(const std::function<bool()>& done)
{
    Bench::WaitUntil(done, std::numeric_limits<int>::max());
}

// Largest gap between the ticks of a 5 ms timer while it runs.
class StallMeter
{
public:
    StallMeter()
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            const qint64 now = m_clock.nsecsElapsed();
            const double cpu = Bench::ThreadCpuSeconds() * 1e3;
            if (m_last >= 0 && now - m_last > m_worst) {
                m_worst = now - m_last;
                m_worstAt = m_last;
                m_worstCpuMs = cpu - m_lastCpu;
            }
            m_last = now;
            m_lastCpu = cpu;
        });
    }
    void Start()
    {
        m_worst = 0;
        m_last = -1;
        m_clock.start();
        m_timer.start();
    }
    double NowMs() const { return m_clock.nsecsElapsed() / 1e6; }
    double StallMs()
    {
        m_timer.stop();
        return qMax(0.0, m_worst / 1e6 - 5.0);
    }

private:
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_last = -1;
    qint64 m_worst = 0;

    double m_lastCpu = 0;

public:
    qint64 m_worstAt = 0;
    double m_worstCpuMs = 0; // CPU time the thread used within the worst gap
};

struct Result {
    const char* name;
    int steps;
    int exchanges;
    double totalMs;
    double stallMs;
    double stallCpuMs;
    double stallAtMs;
};

enum Side : size_t { Scan, Bare };

void Report(const Result& r, int delayMs)
{
    const double floorMs = double(r.exchanges) * delayMs + double(r.steps) * kWaitMs;
    const double overhead = r.totalMs - floorMs;
    const double limit = 0.03 * r.totalMs + 500.0;
    std::printf("%-28s steps %3d  exchanges %3d  scan %8.0f ms  delays+waits %8.0f ms  overhead %6.0f ms "
                "(limit %5.0f, %s)  longest stall %5.1f ms (%s)\n",
        r.name, r.steps, r.exchanges, r.totalMs, floorMs, overhead, limit, overhead < limit ? "ok" : "OVER",
        r.stallMs, r.stallMs < 50 ? "ok" : "OVER");
    std::printf("%-28s the thread ran %.1f ms of CPU within that stall\n", "", r.stallCpuMs);
    if (getenv("BENCH_TRACE"))
        std::fprintf(stderr, "worst gap at %.1f ms\n", r.stallAtMs);
}

// The scan's waits and exchanges with no page around them: `steps` waits of
// the scan's length, each followed by its share of `exchanges` bare "MES,1"
// exchanges of the dialog base; milliseconds.
double BareScan(qxPublicConfig& hub, int steps, int exchanges)
{
    qxPublicConfig probePage(&hub);
    const bool never = false;
    QString reply, elapsed;
    QElapsedTimer t;
    t.start();
    int done = 0;
    for (int step = 1; step <= steps; ++step) {
        EventLoopWait::Until([&never] { return never; }, kWaitMs);
        for (const int due = exchanges * step / steps; done < due; ++done)
            probePage.ExecMES1(reply, &elapsed);
    }
    return t.nsecsElapsed() / 1e6;
}

// Runs `rounds` rounds of the page's scan (`scan`, which reports its own
// figures) side by side with the bare run of its waits and exchanges, the
// scan first in round 0 (the bare run then knows how many); prints the
// page's own share.
void OwnShare(const char* name, int rounds, qxPublicConfig& hub, const std::function<Result()>& scan)
{
    Result last{};
    const auto scanMs = [&] {
        last = scan();
        return last.totalMs;
    };
    const auto bareMs = [&] { return BareScan(hub, last.steps, last.exchanges); };
    Bench::SideBySide side({scanMs, bareMs}); // by Side
    side.RunRounds(0, rounds);
    std::printf("%-28s the page's own share (scan - bare run of its waits and exchanges, side by side): "
                "median %.0f ms over %d round%s (bare run median %.0f ms)\n",
        name, side.MedianDifference(Scan, Bare), rounds, rounds == 1 ? "" : "s", side.Median(Bare));
}
} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", (home.path() + "/.config").toUtf8());
    Bench::QuietMessages();
    QApplication app(argc, argv);
    const int delayMs = argc > 1 ? std::max(0, std::atoi(argv[1])) : 100;
    const bool smallest = Bench::Smallest();
    const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : smallest ? 1 : 3;
    const int idleMs = smallest ? 1000 : 15000;

    QTemporaryDir appDir;
    AppPaths::SetApplicationDir(appDir.path());
    QDir().mkpath(appDir.path() + "/sysconfig");
    {
        QFile ini(appDir.path() + "/sysconfig/setting.ini");
        ini.open(QIODevice::WriteOnly);
        ini.write("[GrayScanning]\nTime=50\n");
    }

    ProbeSimulator sim;
    DisplayModel display;
    display.noise = 0.001;
    sim.Edit([&](ProbeModel& m) { display.Install(m); });
    if (!sim.Start()) {
        std::fprintf(stderr, "simulator did not start\n");
        return 1;
    }
    QSerialPort* port = SerialPortHolder::GetInstance()->GetInstrumentPort();
    port->setPortName(sim.PortPath());
    if (!port->open(QIODevice::ReadWrite)) {
        std::fprintf(stderr, "cannot open the simulator's port\n");
        return 1;
    }
    port->setBaudRate(QSerialPort::Baud115200);
    sim.SetDelayMs(delayMs);
    std::printf("reply delay %d ms, wait per step %d ms\n", delayMs, kWaitMs);

    qxPublicConfig hub(nullptr);
    StallMeter meter;

    // The machine's own share: the same meter over an idle event loop, and
    // the cost of one bare exchange and of one wait.
    {
        meter.Start();
        QElapsedTimer idle;
        idle.start();
        WaitUntil([&] { return idle.elapsed() >= idleMs; });
        std::printf("idle event loop, %d s: longest stall %.1f ms\n", idleMs / 1000, meter.StallMs());
        qxPublicConfig probePage(&hub);
        QElapsedTimer t;
        t.start();
        QString reply, elapsed;
        const int samples = smallest ? 5 : 20;
        for (int i = 0; i < samples; ++i)
            probePage.ExecMES1(reply, &elapsed);
        std::printf(
            "bare MES,1 exchange: %.1f ms each (reply delay included)\n", t.nsecsElapsed() / 1e6 / samples);
        t.restart();
        const bool never = false;
        for (int i = 0; i < samples; ++i)
            EventLoopWait::Until([&never] { return never; }, kWaitMs);
        std::printf("scan wait of %d ms: %.2f ms each\n", kWaitMs, t.nsecsElapsed() / 1e6 / samples);
    }

    // ---- gamma tab, default form (white alone at the smallest size)
    bool unexpected = false;
    {
        qxGamma page(&hub);
        const int colours = smallest ? 1 : 4;
        const int steps = colours * 17;
        if (smallest) {
            page.Form()->cbGammaCurveR->setChecked(false);
            page.Form()->cbGammaCurveG->setChecked(false);
            page.Form()->cbGammaCurveB->setChecked(false);
        }
        qxShowRGB window(nullptr);
        QObject::connect(&page, &qxGamma::signalShowColor, &window, [&](QString& c) { window.setColor(c); });
        DisplayFeed feed(display, &window);
        feed.onShown = [&](const QString& c) {
            if (getenv("BENCH_TRACE"))
                std::fprintf(stderr, "%8.1f %s\n", meter.NowMs(), qPrintable(c));
        };
        page.show();
        {
            // The first paint of the page is not part of the scan.
            QElapsedTimer settle;
            settle.start();
            WaitUntil([&] { return settle.elapsed() >= 300; });
        }
        const QByteArray name = QStringLiteral("gamma, %1 colour%2 x 17 tones")
                                    .arg(colours)
                                    .arg(colours == 1 ? "" : "s")
                                    .toLatin1();

        // One scan: the clock starts with the OK on the page's question (a
        // scan after the first clears the table it left).
        const auto scan = [&] {
            sim.ClearReceived();
            QElapsedTimer clock;
            double cpuAtStart = 0;
            bool started = false;
            QTimer answer;
            answer.setInterval(5);
            QObject::connect(&answer, &QTimer::timeout, [&] {
                if (page.messageDlg->isVisible() && !page.messageDlg->isModal()) {
                    answer.stop();
                    meter.Start();
                    clock.start();
                    cpuAtStart = Bench::ThreadCpuSeconds() * 1e3;
                    started = true;
                    page.messageDlg->findChild<QPushButton*>("pbOK")->click();
                }
            });
            answer.start();
            QTimer::singleShot(0, page.Form()->pb_measure, &QPushButton::click);
            WaitUntil([&] { return started && !page.IsBusy(); });
            const double total = clock.nsecsElapsed() / 1e6;
            std::printf(
                "  user-interface thread CPU during the scan (the 5 ms meter included): %.1f ms per step\n",
                (Bench::ThreadCpuSeconds() * 1e3 - cpuAtStart) / steps);
            const double stall = meter.StallMs();
            const Result r{name.constData(), steps, int(sim.ReceivedCommands().size()), total, stall,
                meter.m_worstCpuMs, meter.m_worstAt / 1e6};
            Report(r, delayMs);
            if (page.usedRows != steps + colours) {
                std::printf("  unexpected: %d rows\n", page.usedRows);
                unexpected = true;
            }
            return r;
        };
        OwnShare(name.constData(), rounds, hub, scan);

        // The work of one measured level: recompute and redraw both plots.
        QElapsedTimer redraw;
        redraw.start();
        qint64 worst = 0;
        for (int i = 0; i < 50; ++i) {
            const qint64 before = redraw.nsecsElapsed();
            page.DrawGammaCurves();
            QCoreApplication::processEvents();
            worst = qMax(worst, redraw.nsecsElapsed() - before);
        }
        std::printf("  curve redraw after a level: mean %.1f ms, worst %.1f ms\n",
            redraw.nsecsElapsed() / 50e6, worst / 1e6);
    }

    // ---- grey scanning dialog, white over 64 tones (4 at the smallest size)
    {
        qxMeasure page(&hub);
        DisplayFeed feed(display, page.ColorWindow());
        feed.onShown = [&](const QString& c) {
            if (getenv("BENCH_TRACE"))
                std::fprintf(stderr, "%8.1f %s\n", meter.NowMs(), qPrintable(c));
        };
        page.levelSelection.mask = GrayLevelSelection::White;
        page.levelSelection.tone = "64";
        page.levelSelection.levels.clear();
        for (int v = 0; v <= 255; v += smallest ? 85 : 4)
            page.levelSelection.levels << QString::number(v == 0 ? 0 : v - 1);
        page.levelSelection.levels << "255";
        page.levelSelection.levels.removeDuplicates();
        const int steps = page.levelSelection.levels.size();
        page.show();
        {
            // The first paint of the page is not part of the scan.
            QElapsedTimer settle;
            settle.start();
            WaitUntil([&] { return settle.elapsed() >= 300; });
        }
        const QByteArray name = QStringLiteral("grey scan, white x %1 tones").arg(steps - 1).toLatin1();

        // One scan; each adds its rows to the table.
        const auto scan = [&] {
            sim.ClearReceived();
            const int rowsBefore = page.usedRows;
            meter.Start();
            QElapsedTimer clock;
            clock.start();
            bool done = false;
            QTimer::singleShot(0, [&] {
                page.Form()->pb_measure->click();
                done = true;
            });
            WaitUntil([&] { return done; });
            const double total = clock.nsecsElapsed() / 1e6;
            const double stall = meter.StallMs();
            const Result r{name.constData(), steps, int(sim.ReceivedCommands().size()), total, stall,
                meter.m_worstCpuMs, meter.m_worstAt / 1e6};
            Report(r, delayMs);
            if (page.usedRows - rowsBefore != steps) {
                std::printf("  unexpected: %d rows\n", page.usedRows - rowsBefore);
                unexpected = true;
            }
            return r;
        };
        OwnShare(name.constData(), rounds, hub, scan);
    }
    port->close();
    sim.Stop();
    if (unexpected) {
        std::fprintf(stderr, "bench_views_grey: a scan left rows it should not have\n");
        return 1;
    }
    return Bench::End("bench_views_grey");
}
