#include "FlickerSpectrum.h"

#include "fft.h"

#include <qcustomplot.h>

#include <cmath>
#include <complex>
#include <limits>
#include <vector>

namespace
{
constexpr double kPeakLimitHz = 200.0;
constexpr double kPlotShiftDb = 100.0;

// Offset of the true peak from bin p, in bins, from the complex spectrum at
// bins p - 1, p and p + 1: Jacobsen's three-bin estimate with Candan's
// correction for an unwindowed series of n values. A tone on a bin has
// (near) zero neighbours and reads exactly; between bins it is within a few
// hundredths of a bin.
double PeakOffset(std::complex<double> prev, std::complex<double> peak, std::complex<double> next, int n)
{
    const std::complex<double> denominator = 2.0 * peak - prev - next;
    if (!(std::abs(denominator) > 0) || !std::isfinite(std::abs(denominator)))
        return 0.0;
    const double jacobsen = ((prev - next) / denominator).real();
    const double correction = std::tan(M_PI / n) / (M_PI / n);
    const double offset = correction * jacobsen;
    if (!std::isfinite(offset))
        return 0.0;
    return std::max(-0.5, std::min(0.5, offset));
}
} // namespace

FlickerSpectrum FlickerSpectrum::Compute(
    const QVector<double>& values, int sampleRate, int interval, fft& transform)
{
    FlickerSpectrum s;
    const int n = values.size();
    if (n < 4 || !fft::IsPowerOfTwo(n) || interval < 1 || sampleRate < 1)
        return s;

    std::vector<double> series(size_t(2 * n), 0.0);
    for (int i = 0; i < n; ++i)
        series[size_t(2 * i)] = values[i];
    std::vector<double> spectrum(size_t(2 * n), 0.0);
    if (!transform.Forward(series.data(), n, spectrum.data()))
        return s;

    auto bin = [&spectrum](int k) {
        return std::complex<double>(spectrum[size_t(2 * k)], spectrum[size_t(2 * k + 1)]);
    };
    auto magnitude = [&bin](int k) { return std::abs(bin(k)); };
    const double ref = magnitude(0);
    if (!(ref > 0) || !std::isfinite(ref))
        return s;

    const double rate = double(sampleRate) / double(interval);
    const int count = n / 2 - 1;
    s.frequencies.resize(count);
    s.levels.resize(count);
    for (int i = 0; i < count; ++i) {
        const int k = i + 1;
        s.levels[i] = 20.0 * std::log10(magnitude(k) / ref);
        s.frequencies[i] = k * rate / n;
    }

    // The strongest level at or below 200 Hz; of equal levels the lowest
    // frequency. Levels are compared at single precision, as held.
    float held = -1000.0f;
    int p = 0;
    for (int i = 0; i < count; ++i) {
        if (s.frequencies[i] <= kPeakLimitHz && s.levels[i] > double(held)) {
            held = float(s.levels[i]);
            p = i;
        }
    }
    s.maxDb = s.levels[p];
    const bool inside = p > 0 && p + 1 < count;
    // Bin p + 1 is entry p; its neighbours are bins p and p + 2.
    const double offset = inside ? PeakOffset(bin(p), bin(p + 1), bin(p + 2), n) : 0.0;
    s.maxFreq = (p + 1 + offset) * rate / n;
    s.valid = std::isfinite(s.maxDb) && std::isfinite(s.maxFreq);
    return s;
}

QString FlickerSpectrum::FieldText(double value)
{
    if (!std::isfinite(value))
        return QStringLiteral("--");
    return QString::number(value, 'g', 6);
}

void FlickerSpectrum::InitPlot(QCustomPlot* plot)
{
    plot->legend->setVisible(false);
    plot->xAxis->setLabel(QStringLiteral("Frequency[Hz]"));
    plot->yAxis->setLabel(QStringLiteral("Flicker[dB]"));
    plot->yAxis2->setLabel(QStringLiteral("Flicker[dB]"));

    const QFont labelFont(QStringLiteral("Microsoft YaHei UI"), 9);
    QFont tickFont;
    tickFont.setPointSize(8);
    for (QCPAxis* axis : {plot->xAxis, plot->yAxis}) {
        axis->setLabelFont(labelFont);
        axis->setTickLabelFont(tickFont);
    }
    plot->xAxis->setRange(0, 200);
    plot->xAxis->ticker()->setTickCount(20);
    plot->yAxis->setRange(-100, 0);
    plot->yAxis2->setRange(0, kPlotShiftDb);
    plot->yAxis2->setVisible(false);

    QCPGraph* graph = plot->addGraph(plot->xAxis, plot->yAxis2);
    graph->setName(QStringLiteral("Point"));
    graph->setPen(QPen(QBrush(Qt::blue), 2, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    graph->setLineStyle(QCPGraph::lsImpulse);
    graph->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssNone, 6));
    graph->rescaleAxes(true);
    plot->replot(QCustomPlot::rpRefreshHint);
}

void FlickerSpectrum::Draw(QCustomPlot* plot) const
{
    if (!plot || plot->graphCount() < 1)
        return;
    QVector<double> shifted(levels.size());
    for (int i = 0; i < levels.size(); ++i)
        shifted[i]
            = std::isfinite(levels[i]) ? levels[i] + kPlotShiftDb : std::numeric_limits<double>::quiet_NaN();
    plot->graph(0)->setData(frequencies, shifted, false);
    plot->replot(QCustomPlot::rpRefreshHint);
}
