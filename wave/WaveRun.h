#pragma once

#include <QList>
#include <QPointF>
#include <QString>
#include <QVector>

// One sample of a waveform run, in the order of the export columns.
struct WaveSample {
    double time = 0; // seconds from the start of the capture
    double x = 0;
    double y = 0;
    double Lv = 0;
    double X = 0;
    double Y = 0;
    double Z = 0;
};

// One parsed waveform capture. The plotted channel is the run's sensor
// (0 X, 1 Y, 2 Z); x and y curves exist only for JWA runs with the Y sensor.
struct WaveRun {
    QVector<WaveSample> samples;
    QVector<QPointF> points; // (time, plotted value)
    QVector<double> values; // plotted values, for the statistics and the spectrum
    QVector<QPointF> xPoints, yPoints;
    QVector<double> xValues, yValues;

    // The run of a "JWA,N,d" or "JAA,N,d" reply (formats in ProbeReply).
    // False when the reply is rejected; `run` then holds the samples read
    // before the faulty record.
    static bool ParseJwa(const QString& reply, int interval, int sensorId, WaveRun& run);
    static bool ParseJaa(const QString& reply, int interval, int sensorId, WaveRun& run);

    // Time of sample i at decimation `interval`: i * interval / 3072 s.
    static double SampleTime(int i, int interval);
};

// The runs a waveform page keeps for its export: at most 100, oldest first.
class WaveRunList
{
public:
    static constexpr int kMaxRuns = 100;

    void Append(const QVector<WaveSample>& run); // drops the oldest beyond the cap
    void Clear() { m_runs.clear(); }
    int Count() const { return m_runs.size(); }
    const QList<QVector<WaveSample>>& Runs() const { return m_runs; }

private:
    QList<QVector<WaveSample>> m_runs;
};

// Extremes and mean of a series (NaN for none; the first one wins a tie).
struct WaveStats {
    double max = 0;
    double min = 0;
    double mean = 0;
    static WaveStats Of(const QVector<double>& values);
};
