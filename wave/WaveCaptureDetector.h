#pragma once

#include <cstdint>

// Finds, in the luminance samples of one run (3072 per second), the first
// step of the light level from one grey level to another. It sums the samples
// of each display frame into a ring and, once a window of frames is complete,
// compares the mean frame sum of the oldest frames with that of the newest;
// the two frames between them may hold the transition.
class WaveCaptureDetector
{
public:
    enum Result {
        NoStep = 0,
        UnusableFrequency = 2, // SetScreenFrequency: no usable frame length
        TooFewSamples = 3,
        NoSamples = 4,
        // any other value: the samples consumed up to the frame that showed the step
    };

    WaveCaptureDetector() = default;

    int GetSamplesPerFrame() const { return samplesPerFrame; }
    int GetWindowFrames() const { return windowFrames; }
    int GetStepPercent() const { return stepPercent; }

    // Sets the samples per frame from the refresh frequency and returns them.
    // A frequency that is not finite, not positive or so high that a frame
    // holds less than one sample changes nothing and returns
    // UnusableFrequency.
    int SetScreenFrequency(float hz);
    static bool IsUsableFrequency(float hz);

    int Process(int count, const float* samples);

private:
    int PushSample(float value);
    static int RoundHalfUp(double value);
    static float AbsFloat(double value);

    static constexpr int kRing = 200;

    int32_t samplesPerFrame = 51;
    int32_t windowFrames = 12;
    int32_t stepPercent = 2;
    float frameSums[kRing] = {};
    uint32_t sampleCount = 0;
    uint32_t writeIndex = 0;
    uint32_t framesDone = 0;
};
