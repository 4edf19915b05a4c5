// Waveform figures: the transform against Eigen's FFT, the time from a JWA
// reply's last byte to the painted charts, and memory over a long
// continuous run. Prints one line per figure.
//
//     bench_wave fft | paint [runs] | memory [captures]
//
// The exit code is not 0 when a figure could not be taken (the transform
// disagrees with Eigen's, a capture did not come); the figures themselves
// are only reported, against their targets.

#include "AppPaths.h"
#include "FlickerLight.h"
#include "ProbeSimulator.h"
#include "SerialPortHolder.h"
#include "fft.h"
#include "qxWaveFormJWA.h"
#include "ui_qxWaveFormJWA.h"

#include "BenchStats.h"

#include <unsupported/Eigen/FFT>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QSerialPort>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>

#include <unistd.h>

#include <algorithm>
#include <complex>
#include <cstdio>
#include <random>
#include <vector>

namespace
{
QTextStream& Out()
{
    static QTextStream out(stdout);
    return out;
}

int BenchFft()
{
    int failures = 0;
    Out() << "n, fft::Forward us, Eigen FFT us, largest difference\n";
    for (int n = 64; n <= 8192; n *= 2) {
        std::mt19937 gen{static_cast<unsigned>(n)};
        std::uniform_real_distribution<double> dist(-1, 1);
        std::vector<double> in(static_cast<size_t>(2 * n)), out(static_cast<size_t>(2 * n));
        std::vector<std::complex<double>> cin(static_cast<size_t>(n)), cout;
        for (int i = 0; i < n; ++i) {
            in[size_t(2 * i)] = dist(gen);
            in[size_t(2 * i + 1)] = dist(gen);
            cin[size_t(i)] = {in[size_t(2 * i)], in[size_t(2 * i + 1)]};
        }
        fft transform;
        Eigen::FFT<double> eigen;
        eigen.fwd(cout, cin); // the plan is made once, as a caller would keep it
        const int runs = std::max(50, 400000 / n);
        double ours = 0, theirs = 0;
        Bench::InterleavedMedianMicros(
            runs, [&] { transform.Forward(in.data(), n, out.data()); }, [&] { eigen.fwd(cout, cin); }, ours,
            theirs);
        double worst = 0;
        for (int k = 0; k < n; ++k)
            worst = std::max(worst,
                std::abs(std::complex<double>(out[size_t(2 * k)], out[size_t(2 * k + 1)]) - cout[size_t(k)]));
        Out() << n << ", " << ours << ", " << theirs << ", " << worst << "\n";
        if (worst > 1e-8)
            ++failures;
    }
    Out().flush();
    return failures;
}

double RssMiB()
{
    return Bench::ResidentBytes() / (1024.0 * 1024.0);
}

// The JWA page on the shared port, its probe simulated with a 60 Hz ripple.
struct PageOnProbe {
    ProbeSimulator sim;
    qxPublicConfig hub{nullptr};
    std::unique_ptr<qxWaveFormJWA> page;

    bool Start()
    {
        if (!sim.Start())
            return false;
        sim.Edit([](ProbeModel& m) {
            m.firmwareVersion = "5.00.1594";
            m.lightWaveform = FlickerLight(m.Y, {{60, 10}});
        });
        QSerialPort* port = SerialPortHolder::GetInstance()->GetInstrumentPort();
        port->setPortName(sim.PortPath());
        port->setBaudRate(QSerialPort::Baud115200);
        if (!port->open(QIODevice::ReadWrite))
            return false;
        page.reset(new qxWaveFormJWA(&hub));
        page->resize(1110, 600);
        page->show();
        QMetaObject::invokeMethod(page.get(), "UpdateWidget"); // reads the build: 8192 offered
        return page->Form().cb_SamplingNumber->findText(QStringLiteral("8192")) >= 0;
    }
};

// From the last byte of an 8192-sample JAA reply to the page repainted
// with its charts and statistics.
int BenchPaint(int runs)
{
    PageOnProbe p;
    if (!p.Start()) {
        std::fprintf(stderr, "bench_wave: the page on the simulated probe did not start\n");
        return 1;
    }
    Ui::qxWaveFormJWA& ui = p.page->Form();
    ui.cb_SamplingNumber->setCurrentText(QStringLiteral("8192"));
    QSerialPort* port = SerialPortHolder::GetInstance()->GetInstrumentPort();

    QElapsedTimer clock;
    clock.start();
    qint64 lastByte = -1;
    qint64 painted = -1;
    QObject::connect(port, &QSerialPort::readyRead, [&] {
        if (lastByte < 0 && p.page->IsWaiting() && port->peek(port->bytesAvailable()).contains('\r'))
            lastByte = clock.nsecsElapsed();
    });
    // The run's end enables Measure again: paint the page there and then.
    struct EnableWatch : QObject {
        std::function<void()> onEnabled;
        bool eventFilter(QObject* o, QEvent* e) override
        {
            if (e->type() == QEvent::EnabledChange && static_cast<QWidget*>(o)->isEnabled() && onEnabled)
                onEnabled();
            return false;
        }
    } watch;
    watch.onEnabled = [&] {
        p.page->repaint();
        painted = clock.nsecsElapsed();
    };
    ui.pb_Measure->installEventFilter(&watch);

    // One small run first, as a user's session would have had: the first
    // paint of any chart pays for fonts and caches once.
    ui.cb_SamplingNumber->setCurrentText(QStringLiteral("64"));
    ui.pb_Measure->click();
    Bench::WaitUntil([&] { return painted >= 0; }, 30000);
    ui.cb_SamplingNumber->setCurrentText(QStringLiteral("8192"));

    std::vector<double> ms;
    for (int r = 0; r < runs; ++r) {
        lastByte = painted = -1;
        ui.pb_Measure->click();
        Bench::WaitUntil([&] { return painted >= 0; }, 30000);
        if (painted < 0 || lastByte < 0 || ui.le_max->text().isEmpty()) {
            std::fprintf(stderr, "bench_wave: run %d was not painted\n", r + 1);
            return 1;
        }
        ms.push_back((painted - lastByte) / 1e6);
        Out() << "run " << r + 1 << ": " << ms.back() << " ms\n";
    }
    std::sort(ms.begin(), ms.end());
    Out() << "8192-sample JAA reply, last byte to painted: median " << ms[ms.size() / 2] << " ms, max "
          << ms.back() << " ms over " << runs << " runs (target below 50 ms)\n";
    Out().flush();
    return 0;
}

// RSS over a continuous run past the 100-run cap.
int BenchMemory(int totalRuns)
{
    PageOnProbe p;
    if (!p.Start()) {
        std::fprintf(stderr, "bench_wave: the page on the simulated probe did not start\n");
        return 1;
    }
    Ui::qxWaveFormJWA& ui = p.page->Form();
    ui.cb_SamplingNumber->setCurrentText(QStringLiteral("4096"));
    ui.le_Decimationinterval->setText(QStringLiteral("1"));
    // Captures answered at once keep the bench short; the reply is the same.
    p.sim.Edit([](ProbeModel& m) {
        m.lightWaveform = FlickerLight(m.Y, {{60, 10}});
        m.values["JWA.instant"] = "1";
    });
    ui.rb_Continuous->setChecked(true);
    ui.pb_Measure->click();
    Out() << "runs held, runs made, RSS MiB\n";
    int lastReported = 0;
    QElapsedTimer t;
    t.start();
    while (lastReported < totalRuns && t.elapsed() < 600000) {
        Bench::WaitUntil([&] { return p.sim.ReceivedCount() >= lastReported + 25; }, 60000);
        if (p.sim.ReceivedCount() < lastReported + 25) {
            std::fprintf(stderr, "bench_wave: the captures stopped coming\n");
            return 1;
        }
        lastReported += 25;
        Out() << p.page->Runs().Count() << ", " << p.sim.ReceivedCount() << ", " << RssMiB() << "\n";
        Out().flush();
    }
    ui.pb_Measure->click();
    Bench::WaitUntil([&] { return ui.pb_Measure->isEnabled(); }, 30000);
    if (!ui.pb_Measure->isEnabled()) {
        std::fprintf(stderr, "bench_wave: the continuous run did not stop\n");
        return 1;
    }
    return 0;
}
} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir appDir;
    QTemporaryDir home;
    qputenv("HOME", home.path().toLocal8Bit());
    QApplication app(argc, argv);
    AppPaths::SetApplicationDir(appDir.path());
    const QString what = argc > 1 ? QString::fromLatin1(argv[1]) : QStringLiteral("fft");
    const int count = argc > 2 ? QString::fromLatin1(argv[2]).toInt() : 0;
    int rc = 0;
    if (what == QLatin1String("fft")) {
        rc = BenchFft();
    } else if (what == QLatin1String("paint")) {
        rc = BenchPaint(count > 0 ? count : 10);
    } else if (what == QLatin1String("memory")) {
        rc = BenchMemory(count > 0 ? count : 300);
    } else {
        std::fprintf(stderr, "usage: bench_wave fft | paint [runs] | memory [captures]\n");
        return 1;
    }
    Out().flush();
    return rc == 0 ? Bench::End("bench_wave") : rc;
}
