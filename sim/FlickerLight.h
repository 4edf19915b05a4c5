#pragma once

#include <QList>

#include <functional>

// One tone of a flickering light: amplitude in cd/m2 at a frequency in Hz,
// with a phase in radians.
struct FlickerTone {
    double frequency = 0;
    double amplitude = 0;
    double phase = 0;
};

// A light of steady luminance `dc` plus the tones, as a function of the time
// in seconds; what ProbeModel::lightWaveform takes.
std::function<double(double)> FlickerLight(double dc, const QList<FlickerTone>& tones);
