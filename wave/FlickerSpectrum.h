#pragma once

#include <QString>
#include <QVector>

class QCustomPlot;
class fft;

// The flicker spectrum of a luminance series: levels in dB relative to the
// DC term for the bins 1 .. n/2 - 1, the strongest level at or below 200 Hz
// (Flicker(Max)) and its frequency refined between the bins.
struct FlickerSpectrum {
    bool valid = false; // false: the series has no spectrum (see Compute)
    QVector<double> frequencies; // Hz, bin k at k * (rate / interval) / n
    QVector<double> levels; // dB re the DC term
    double maxDb = 0; // Flicker(Max)
    double maxFreq = 0; // Detected Freq.

    // The spectrum of `values` sampled at `sampleRate` / `interval` per
    // second. Invalid, with empty lists, for fewer than 4 values, a length
    // that is not a power of two, a zero DC term or an interval below 1.
    static FlickerSpectrum Compute(
        const QVector<double>& values, int sampleRate, int interval, fft& transform);

    // A result field's text: six significant digits, "--" for a value that
    // is not a finite number.
    static QString FieldText(double value);

    // The spectrum plot: 0 to 200 Hz against -100 to 0 dB, one impulse graph
    // drawn on a hidden 0 to 100 axis so that a level L shows at L.
    static void InitPlot(QCustomPlot* plot);
    // Shows the spectrum on a plot set up by InitPlot (empty when invalid).
    void Draw(QCustomPlot* plot) const;
};
