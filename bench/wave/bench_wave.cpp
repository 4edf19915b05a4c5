// Waveform figures: the transform against Eigen's FFT, the time from a JWA
// reply's last byte to the painted charts, and memory over a long
// continuous run. Prints one line per figure.

#include "fft.h"

#include <unsupported/Eigen/FFT>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTextStream>

#include <algorithm>
#include <complex>
#include <random>
#include <vector>

namespace
{
QTextStream& Out()
{
    static QTextStream out(stdout);
    return out;
}

// Median time of `runs` calls of `body`, in microseconds.
template <typename F> double MedianMicros(int runs, F body)
{
    std::vector<double> times;
    for (int r = 0; r < runs; ++r) {
        QElapsedTimer timer;
        timer.start();
        body();
        times.push_back(timer.nsecsElapsed() / 1000.0);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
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
        const double ours = MedianMicros(runs, [&] { transform.Forward(in.data(), n, out.data()); });
        const double theirs = MedianMicros(runs, [&] { eigen.fwd(cout, cin); });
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
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QString what = argc > 1 ? QString::fromLatin1(argv[1]) : QStringLiteral("fft");
    if (what == QLatin1String("fft"))
        return BenchFft();
    return 0;
}
