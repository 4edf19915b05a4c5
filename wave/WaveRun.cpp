/*
 * Turns instrument waveform replies into WaveRun data, trims the export history and computes
 * simple statistics. Both parsers reset the run and then convert every record the ProbeReply
 * parser delivered, even when it reports failure. Each sample's time comes from SampleTime. The
 * plotted channel goes to points and values, while samples keep all export columns.
 */
#include "WaveRun.h"

#include "link/ProbeReply.h"

#include <limits>

namespace
{
// Samples per second before decimation.
constexpr int kSampleRate = 3072;
} // namespace

double WaveRun::SampleTime(int i, int interval)
{
    // Example: i = 10 and interval 2 give 20 / 3072 ≈ 0.00651 s. The product i * interval is
    // computed as an int.
    return double(i * interval) / (kSampleRate * 1.0);
}

bool WaveRun::ParseJwa(const QString& reply, int interval, int sensorId, WaveRun& run)
{
    run = WaveRun();
    QVector<ProbeReply::Tristimulus> records;
    // `ok` is returned only at the end, so the records read before a rejected one are still
    // converted.
    const bool ok = ProbeReply::ParseJwa(reply, records);
    run.samples.reserve(records.size());
    run.points.reserve(records.size());
    run.values.reserve(records.size());
    for (int i = 0; i < records.size(); ++i) {
        const double X = records[i].X;
        const double Y = records[i].Y;
        const double Z = records[i].Z;
        // Chromaticity: X = 20, Y = 30, Z = 50 give x = 0.2 and y = 0.3.
        const double sum = X + Y + Z;
        const double x = X / sum;
        const double y = Y / sum;
        const double t = SampleTime(i, interval);
        // Sensor 0 plots X, sensor 2 plots Z, and any other id plots Y.
        const double plotted = sensorId == 0 ? X : (sensorId == 2 ? Z : Y);
        run.points.append(QPointF(t, plotted));
        run.values.append(plotted);
        if (sensorId == 1) {
            run.xPoints.append(QPointF(t, x));
            run.yPoints.append(QPointF(t, y));
            run.xValues.append(x);
            run.yValues.append(y);
        }
        // Lv takes the Y value.
        run.samples.append(WaveSample{t, x, y, Y, X, Y, Z});
    }
    return ok;
}

bool WaveRun::ParseJaa(const QString& reply, int interval, int sensorId, WaveRun& run)
{
    run = WaveRun();
    QVector<double> values;
    const bool ok = ProbeReply::ParseJaa(reply, values);
    run.samples.reserve(values.size());
    for (int i = 0; i < values.size(); ++i) {
        const double v = values[i];
        const double t = SampleTime(i, interval);
        run.points.append(QPointF(t, v));
        run.values.append(v);
        WaveSample s;
        s.time = t;
        // Channels other than the sensor's own stay 0, and x and y are never set, so the export
        // shows "---" for them.
        s.Lv = sensorId == 1 ? v : 0;
        s.X = sensorId == 0 ? v : 0;
        s.Y = sensorId == 1 ? v : 0;
        s.Z = sensorId == 2 ? v : 0;
        run.samples.append(s);
    }
    return ok;
}

void WaveRunList::Append(const QVector<WaveSample>& run)
{
    m_runs.append(run);
    // A loop rather than one removal, so the list always ends at kMaxRuns or fewer.
    while (m_runs.size() > kMaxRuns)
        m_runs.removeFirst();
}

WaveStats WaveStats::Of(const QVector<double>& values)
{
    WaveStats s;
    if (values.isEmpty()) {
        s.max = s.min = s.mean = std::numeric_limits<double>::quiet_NaN();
        return s;
    }
    s.max = s.min = values.first();
    double sum = 0;
    for (double v : values) {
        // Strict comparisons keep the earlier value on ties.
        if (v > s.max)
            s.max = v;
        if (v < s.min)
            s.min = v;
        sum += v;
    }
    s.mean = sum / values.size();
    return s;
}
