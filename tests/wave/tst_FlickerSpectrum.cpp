// The transform against Eigen's FFT, and the flicker spectrum on synthetic
// tones: levels, the peak search up to 200 Hz, the refined frequency, the
// frequency scale of the decimation interval and unusable series.

#include "TintaroTest.h"

#include "FlickerSpectrum.h"
#include "fft.h"

#include <qcustomplot.h>

#include <unsupported/Eigen/FFT>

#include <algorithm>
#include <cmath>
#include <complex>
#include <random>
#include <vector>

// A frequency in Hz and the amplitude of the cosine Series adds at that frequency.
// Q_DECLARE_METATYPE lets QList<Tone> serve as a QTest data column.
struct Tone {
    double freq;
    double amplitude;
};
Q_DECLARE_METATYPE(Tone)

namespace
{

// n samples of DC plus cosine tones, taken every `interval` / 3072 s.
QVector<double> Series(int n, int interval, double dc, const QList<Tone>& tones)
{
    QVector<double> v(n);
    for (int i = 0; i < n; ++i) {
        // The sampling rate is 3072 / interval per second. With interval 7 that is about 438.9
        // samples a second, and with interval 1 it is 3072.
        const double t = double(i * interval) / 3072.0;
        double y = dc;
        for (const Tone& tone : tones)
            y += tone.amplitude * std::cos(2 * M_PI * tone.freq * t);
        v[i] = y;
    }
    return v;
}

double Db(double ratio)
{
    // Converts an amplitude ratio to decibels. A cosine of amplitude A on a DC of 100 shows as
    // A/(2·100) of the DC bin, because its energy splits between the positive and negative
    // frequency bins. For example, A = 10 gives Db(0.05) ≈ -26.02.
    return 20 * std::log10(ratio);
}
} // namespace

class tst_FlickerSpectrum : public QObject
{
    Q_OBJECT

private slots:
    void forwardMatchesEigen_data()
    {
        QTest::addColumn<int>("n");
        // Thirteen sizes are tested, from 2 to 8192, each a power of two.
        for (int n = 2; n <= 8192; n *= 2)
            QTest::newRow(qPrintable(QString::number(n))) << n;
    }

    void forwardMatchesEigen()
    {
        QFETCH(int, n);
        // The generator is seeded with n, so each size gets its own input that repeats from run to
        // run.
        std::mt19937 gen{static_cast<unsigned>(n)};
        std::uniform_real_distribution<double> dist(-1, 1);
        // The transform uses interleaved complex data: element 2i is the real part of sample i and
        // element 2i+1 its imaginary part.
        std::vector<double> in(size_t(2 * n));
        std::vector<std::complex<double>> eigenIn(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i) {
            in[size_t(2 * i)] = dist(gen);
            in[size_t(2 * i + 1)] = dist(gen);
            eigenIn[size_t(i)] = {in[size_t(2 * i)], in[size_t(2 * i + 1)]};
        }
        const std::vector<double> kept = in;
        std::vector<double> out(size_t(2 * n));
        fft transform;
        QVERIFY(transform.Forward(in.data(), n, out.data()));
        // An out-of-place call must leave its input unchanged.
        QVERIFY(in == kept);

        Eigen::FFT<double> eigen;
        std::vector<std::complex<double>> ref;
        eigen.fwd(ref, eigenIn);
        double worst = 0;
        for (int k = 0; k < n; ++k)
            worst = std::max(worst,
                std::abs(std::complex<double>(out[size_t(2 * k)], out[size_t(2 * k + 1)]) - ref[size_t(k)]));
        // The bound is absolute, per bin, on the complex difference, so it grows no looser with n.
        QVERIFY2(worst < 1e-8, qPrintable(QString("largest difference %1").arg(worst)));

        // In place gives the same.
        QVERIFY(transform.Forward(in.data(), n, in.data()));
        QVERIFY(in == out);
    }

    void forwardSmallCases()
    {
        fft transform;
        // Two complex samples, 3+1i and 2-1i, transform to 5+0i and 1+2i: their sum and their
        // difference. This shows that the forward transform applies no 1/n scaling.
        const double pair[] = {3, 1, 2, -1};
        double out[4] = {};
        QVERIFY(transform.Forward(pair, 2, out));
        QCOMPARE(std::vector<double>(out, out + 4), (std::vector<double>{5, 0, 1, 2}));

        // A unit impulse at sample 0 gives 1+0i in every one of the four bins.
        const double impulse[] = {1, 0, 0, 0, 0, 0, 0, 0};
        double spectrum[8] = {};
        QVERIFY(transform.Forward(impulse, 4, spectrum));
        for (int k = 0; k < 4; ++k) {
            QCOMPARE(spectrum[2 * k], 1.0);
            QCOMPARE(spectrum[2 * k + 1], 0.0);
        }
    }

    void forwardRefusesBadArguments_data()
    {
        QTest::addColumn<int>("n");
        QTest::addColumn<bool>("nullInput");
        QTest::addColumn<bool>("nullOutput");
        // These rows cover a size that is not a power of two, n = 1, zero, a negative size and
        // both null pointers. In every case the output, filled with 7.0, must stay untouched.
        QTest::newRow("six") << 6 << false << false;
        QTest::newRow("one") << 1 << false << false;
        QTest::newRow("zero") << 0 << false << false;
        QTest::newRow("negative") << -4 << false << false;
        QTest::newRow("null input") << 4 << true << false;
        QTest::newRow("null output") << 4 << false << true;
    }

    void forwardRefusesBadArguments()
    {
        QFETCH(int, n);
        QFETCH(bool, nullInput);
        QFETCH(bool, nullOutput);
        std::vector<double> in(16, 1.0), out(16, 7.0);
        fft transform;
        QVERIFY(!transform.Forward(nullInput ? nullptr : in.data(), n, nullOutput ? nullptr : out.data()));
        QVERIFY(out == std::vector<double>(16, 7.0));
    }

    void powersOfTwo()
    {
        const QList<QPair<int, bool>> cases
            = {{1, false}, {2, true}, {6, false}, {8, true}, {0, false}, {-4, false}, {8192, true}};
        for (const auto& c : cases)
            QCOMPARE(fft::IsPowerOfTwo(c.first), c.second);
        QCOMPARE(fft::Log2(2), 1);
        QCOMPARE(fft::Log2(1024), 10);
    }

    void flickerOfTones_data()
    {
        QTest::addColumn<int>("n");
        QTest::addColumn<int>("interval");
        QTest::addColumn<QList<Tone>>("tones");
        QTest::addColumn<double>("maxDb");
        QTest::addColumn<double>("maxFreq");
        QTest::addColumn<double>("freqTolerance");

        // Levels are relative to the DC bin, so every expected maxDb uses this DC of 100.
        const double dc = 100;
        // Bins every 3 Hz: 60 Hz is bin 20.
        QTest::newRow("on bin 60 Hz")
            << 1024 << 1 << QList<Tone>{{60, 10}} << Db(10 / (2 * dc)) << 60.0 << 1e-9;
        // The 600 Hz tone is four times stronger, but it lies above 200 Hz, so the peak search
        // reports the 30 Hz tone.
        QTest::newRow("on bin, weaker tone above 200 Hz ignored")
            << 1024 << 1 << QList<Tone>{{30, 2}, {600, 40}} << Db(2 / (2 * dc)) << 30.0 << 1e-9;
        // When two peaks are equal, the lower frequency wins, even though the 120 Hz tone is
        // listed first.
        QTest::newRow("equal tones: the lower one")
            << 1024 << 1 << QList<Tone>{{120, 5}, {45, 5}} << Db(5 / (2 * dc)) << 45.0 << 1e-9;
        // Interval 7: 3072 / 7 samples per second, bin 8 of 256.
        const double rate7 = 3072.0 / 7;
        QTest::newRow("interval 7 on bin")
            << 256 << 7 << QList<Tone>{{8 * rate7 / 256, 20}} << Db(20 / (2 * dc)) << 8 * rate7 / 256 << 1e-9;
        // Between bins (3 Hz spacing): within a tenth of a bin.
        QTest::newRow("between bins 61.3 Hz")
            << 1024 << 1 << QList<Tone>{{61.3, 10}} << qQNaN() << 61.3 << 0.3;
        QTest::newRow("half way 64.5 Hz") << 1024 << 1 << QList<Tone>{{64.5, 10}} << qQNaN() << 64.5 << 0.3;
        QTest::newRow("8192 samples 100 Hz")
            << 8192 << 1 << QList<Tone>{{100, 1}} << qQNaN() << 100.0 << 0.375 / 10;
        // Interval 3: 1024 Hz sampling, 2 Hz bins at 512 samples.
        QTest::newRow("interval 3, 50 Hz mains")
            << 512 << 3 << QList<Tone>{{50, 10}} << qQNaN() << 50.0 << 0.2;
    }

    void flickerOfTones()
    {
        QFETCH(int, n);
        QFETCH(int, interval);
        QFETCH(QList<Tone>, tones);
        QFETCH(double, maxDb);
        QFETCH(double, maxFreq);
        QFETCH(double, freqTolerance);

        fft transform;
        const FlickerSpectrum s
            = FlickerSpectrum::Compute(Series(n, interval, 100, tones), 3072, interval, transform);
        QVERIFY(s.valid);
        // Both the DC bin and the bin at half the sampling rate are left out, giving n/2 - 1
        // entries that start one bin above zero. For n = 1024 at interval 1 that is 511 entries
        // from 3 Hz.
        QCOMPARE(s.levels.size(), n / 2 - 1);
        QCOMPARE(s.frequencies.size(), n / 2 - 1);
        QCOMPARE(s.frequencies.first(), 3072.0 / interval / n);
        if (!std::isnan(maxDb))
            QVERIFY2(std::abs(s.maxDb - maxDb) < 1e-6, qPrintable(QString::number(s.maxDb)));
        QVERIFY2(
            std::abs(s.maxFreq - maxFreq) <= freqTolerance, qPrintable(QString::number(s.maxFreq, 'g', 10)));
    }

    // The detected frequency over a sweep of tones, 20 to 190 Hz in 0.7 Hz
    // steps plus the mains' 50 and 100 Hz: mean error at most 0.1 Hz, 95 % of
    // the tones within 0.3 Hz, none off by more than 0.2 bin, 50 and 100 Hz
    // each within 0.3 Hz.
    void detectedFrequencyOverToneSweep_data()
    {
        QTest::addColumn<int>("n");
        QTest::addColumn<double>("amplitude");
        QTest::newRow("512 samples, 10 % flicker") << 512 << 10.0;
        QTest::newRow("1024 samples, 10 % flicker") << 1024 << 10.0;
        QTest::newRow("512 samples, 80 % flicker") << 512 << 80.0;
        QTest::newRow("1024 samples, 80 % flicker") << 1024 << 80.0;
    }

    void detectedFrequencyOverToneSweep()
    {
        QFETCH(int, n);
        QFETCH(double, amplitude);
        // This is the bin width in Hz at interval 1: 6 Hz for 512 samples, 3 Hz for 1024.
        const double bin = 3072.0 / n;
        QVector<double> tones;
        // The sweep runs from i = 0 to i = 242, ending at 189.4 Hz: 243 tones, plus 50 and 100 Hz,
        // for 245 series in all.
        for (int i = 0; 20 + 0.7 * i <= 190 + 1e-9; ++i)
            tones << 20 + 0.7 * i;
        tones << 50 << 100;

        fft transform;
        QVector<double> errors;
        for (double f : tones) {
            const FlickerSpectrum s
                = FlickerSpectrum::Compute(Series(n, 1, 100, {{f, amplitude}}), 3072, 1, transform);
            QVERIFY(s.valid);
            const double error = std::abs(s.maxFreq - f);
            QVERIFY2(
                error <= 0.2 * bin, qPrintable(QString("%1 Hz read %2 Hz").arg(f).arg(s.maxFreq, 0, 'g', 8)));
            if (f == 50 || f == 100)
                QVERIFY2(
                    error <= 0.3, qPrintable(QString("%1 Hz read %2 Hz").arg(f).arg(s.maxFreq, 0, 'g', 8)));
            errors << error;
        }
        double mean = 0;
        for (double e : errors)
            mean += e;
        mean /= errors.size();
        std::sort(errors.begin(), errors.end());
        // This is the nearest-rank 95th percentile: ceil(0.95 · 245) = 233, so the 233rd smallest
        // error (index 232) is taken.
        const double p95 = errors.at(int(std::ceil(0.95 * errors.size())) - 1);
        QVERIFY2(mean <= 0.1, qPrintable(QString("mean error %1 Hz").arg(mean)));
        QVERIFY2(p95 <= 0.3, qPrintable(QString("95th percentile %1 Hz").arg(p95)));
    }

    // A tone on a bin reads its bin's frequency.
    void onBinTonesReadExactly_data()
    {
        QTest::addColumn<int>("n");
        QTest::addColumn<int>("k");
        QTest::newRow("512, bin 4 (24 Hz)") << 512 << 4;
        QTest::newRow("512, bin 25 (150 Hz)") << 512 << 25;
        QTest::newRow("1024, bin 20 (60 Hz)") << 1024 << 20;
        QTest::newRow("1024, bin 63 (189 Hz)") << 1024 << 63;
    }

    void onBinTonesReadExactly()
    {
        QFETCH(int, n);
        QFETCH(int, k);
        // f is the centre of bin k. For example, n = 512 and k = 25 give 25 · 6 = 150 Hz, and the
        // refined frequency must equal it to 1e-9.
        const double f = k * 3072.0 / n;
        fft transform;
        const FlickerSpectrum s = FlickerSpectrum::Compute(Series(n, 1, 100, {{f, 10}}), 3072, 1, transform);
        QVERIFY2(std::abs(s.maxFreq - f) < 1e-9, qPrintable(QString::number(s.maxFreq, 'g', 15)));
    }

    void peakAtTheListEnds()
    {
        fft transform;
        // n = 4 at interval 1: the only bin lies at 768 Hz, above the limit;
        // it is still the one reported.
        const FlickerSpectrum s = FlickerSpectrum::Compute({10, 12, 10, 8}, 3072, 1, transform);
        QVERIFY(s.valid);
        QCOMPARE(s.levels.size(), 1);
        QCOMPARE(s.maxFreq, 768.0);
        // X[0] is the sum, 40, and |X[1]| is 4, so the level is Db(0.1) = -20 dB.
        QCOMPARE(s.maxDb, Db(4.0 / 40.0)); // X[1] = 10 - 12i - 10 + 8i

        // A peak on the first bin keeps its bin frequency.
        const FlickerSpectrum first
            = FlickerSpectrum::Compute(Series(1024, 1, 100, {{3, 10}}), 3072, 1, transform);
        QCOMPARE(first.maxFreq, 3.0);
    }

    void unusableSeriesGiveNoResult_data()
    {
        QTest::addColumn<QVector<double>>("values");
        QTest::addColumn<int>("interval");
        // Each row is refused on its own ground: no samples, too few, a size that is not a power
        // of two, a mean of zero, all zeros, a constant series, and a zero interval.
        QTest::newRow("empty") << QVector<double>{} << 1;
        QTest::newRow("two values") << QVector<double>{1, 2} << 1;
        QTest::newRow("six values") << QVector<double>{1, 2, 3, 4, 5, 6} << 1;
        QTest::newRow("zero DC") << QVector<double>{1, -1, 1, -1, 1, -1, 1, -1} << 1;
        QTest::newRow("all zero") << QVector<double>(16, 0.0) << 1;
        QTest::newRow("steady light") << QVector<double>(16, 5.0) << 1;
        QTest::newRow("interval 0") << QVector<double>(16, 5.0) << 0;
    }

    void unusableSeriesGiveNoResult()
    {
        QFETCH(QVector<double>, values);
        QFETCH(int, interval);
        fft transform;
        const FlickerSpectrum s = FlickerSpectrum::Compute(values, 3072, interval, transform);
        QVERIFY(!s.valid);
    }

    void fieldTexts()
    {
        // Finite numbers print as they are, with no padding, so 60 shows no decimals. NaN and
        // negative infinity both print as "--".
        QCOMPARE(FlickerSpectrum::FieldText(-26.0206), QString("-26.0206"));
        QCOMPARE(FlickerSpectrum::FieldText(60), QString("60"));
        QCOMPARE(FlickerSpectrum::FieldText(qQNaN()), QString("--"));
        QCOMPARE(FlickerSpectrum::FieldText(-qInf()), QString("--"));
    }

    void plotShowsLevelsOnTheLeftScale()
    {
        QCustomPlot plot;
        plot.resize(600, 300);
        // InitPlot sets up one impulse graph on 0 to 200 Hz and -100 to 0 dB, with the right value
        // axis hidden.
        FlickerSpectrum::InitPlot(&plot);
        QCOMPARE(plot.graphCount(), 1);
        QCOMPARE(plot.xAxis->range(), QCPRange(0, 200));
        QCOMPARE(plot.yAxis->range(), QCPRange(-100, 0));
        QVERIFY(!plot.yAxis2->visible());
        QCOMPARE(plot.graph(0)->lineStyle(), QCPGraph::lsImpulse);

        FlickerSpectrum s;
        s.valid = true;
        // Three points are drawn, including the 300 Hz entry beyond the visible range. A -inf
        // level is stored as NaN, which QCustomPlot treats as a gap, so no impulse is drawn for
        // it.
        s.frequencies = {30, 60, 300};
        s.levels = {-35, -qInf(), -10};
        s.Draw(&plot);
        QCOMPARE(plot.graph(0)->dataCount(), 3);
        const double drawn = plot.graph(0)->data()->at(0)->value;
        // The stored value need not equal -35. It is checked through pixels instead: on the hidden
        // right axis it must land where -35 sits on the visible left scale.
        QCOMPARE(plot.yAxis2->coordToPixel(drawn), plot.yAxis->coordToPixel(-35));
        QVERIFY(std::isnan(plot.graph(0)->data()->at(1)->value));
    }
};

TINTARO_TEST_MAIN(tst_FlickerSpectrum)
#include "tst_FlickerSpectrum.moc"
