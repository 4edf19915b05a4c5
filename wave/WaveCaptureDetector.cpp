/*
 * SetScreenFrequency sets the frame length in samples. Process resets the counters and feeds the
 * samples to PushSample, which sums each frame into a ring and, once the window is full, compares
 * its oldest and newest frames at each frame end. Process returns the sample count at the first
 * step.
 */
#include "WaveCaptureDetector.h"

#include <cmath>

namespace
{
double FrameLength(float hz)
{
    const float periodMs = float(1000.0 / hz);
    // Example: 60 Hz gives 16.667 ms, that is 51.2 samples, rounded to 51.
    return double(periodMs * 3072.0f) / 1000.0;
}
} // namespace

bool WaveCaptureDetector::IsUsableFrequency(float hz)
{
    if (!std::isfinite(hz) || !(hz > 0))
        return false;
    return RoundHalfUp(FrameLength(hz)) >= 1;
}

int WaveCaptureDetector::SetScreenFrequency(float hz)
{
    if (!IsUsableFrequency(hz))
        return UnusableFrequency;
    samplesPerFrame = RoundHalfUp(FrameLength(hz));
    return samplesPerFrame;
}

int WaveCaptureDetector::RoundHalfUp(double value)
{
    const int n = int(std::floor(value));
    return value - n >= 0.5 ? n + 1 : n;
}

float WaveCaptureDetector::AbsFloat(double value)
{
    return float(std::fabs(value));
}

int WaveCaptureDetector::Process(int count, const float* samples)
{
    if (count < samplesPerFrame * windowFrames)
        return TooFewSamples;
    if (!samples)
        return NoSamples;
    sampleCount = 0;
    writeIndex = 0;
    framesDone = 0;
    for (int i = 0; i < count; ++i) {
        if (PushSample(samples[i]) != 0)
            return int(sampleCount);
    }
    return NoStep;
}

int WaveCaptureDetector::PushSample(float value)
{
    const uint32_t spf = uint32_t(samplesPerFrame);
    const int w = windowFrames;
    // With 12 frames h is 5: the oldest 5 and the newest 5 frames are compared, and the 2 between
    // them are skipped.
    const int h = int(std::floor((w - 2) / 2.0));
    ++sampleCount;
    if ((sampleCount - 1) % spf == 0)
        frameSums[writeIndex] = 0;
    frameSums[writeIndex] += value;
    if (sampleCount % spf != 0)
        return 0;
    writeIndex = (writeIndex + 1) % kRing;
    ++framesDone;
    if (framesDone < uint32_t(w))
        return 0;

    // back counts frames before writeIndex, which already points past the newest frame, so
    // group(w) reads the oldest h frames and group(h) the newest h.
    auto group = [&](int back, float& mean, float& sd) {
        float sum = 0;
        for (int k = 0; k < h; ++k)
            sum += frameSums[(int(writeIndex) - back + k + kRing) % kRing];
        mean = sum / h;
        float squares = 0;
        for (int k = 0; k < h; ++k) {
            const double d = double(frameSums[(int(writeIndex) - back + k + kRing) % kRing]) - mean;
            squares += float(d * d);
        }
        sd = h > 1 ? std::sqrt(squares / (h - 1)) : 0.0f;
    };
    float meanA, sdA, meanB, sdB;
    group(w, meanA, sdA);
    group(h, meanB, sdB);
    const float diff = AbsFloat(double(meanB) - meanA);
    const float larger = meanA > meanB ? meanA : meanB;
    const float limit = float((stepPercent * larger) / 100.0);
    // A step needs the means to differ by more than six standard deviations of each group
    // combined, and by more than stepPercent of the larger mean.
    return diff > 6 * sdA + 6 * sdB && diff > limit ? 1 : 0;
}
