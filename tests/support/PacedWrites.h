#pragma once

#include <QList>

#include <chrono>
#include <functional>
#include <memory>

class SimProbe;

// The probe's register writes ("CMW") at a pace the test chooses: each is
// answered as the probe answers it, after `delayMs(n)` more (n counts the
// writes from 1; in the protocol's time, which the tests' time scale
// shortens with the time-outs), or never when that is negative (the write is
// not taken either). The moment each write came is recorded from now on.
class PacedWrites
{
public:
    using Clock = std::chrono::steady_clock;
    using Delay = std::function<int(int n)>;

    PacedWrites(SimProbe& probe, Delay delayMs);
    // Every write `delayMs` more.
    PacedWrites(SimProbe& probe, int delayMs);

    int Count() const; // the writes received so far
    QList<Clock::time_point> Times() const;
    // The longest time between two writes received, in milliseconds.
    qint64 LongestGapMs() const;

private:
    SimProbe& m_probe;
    std::shared_ptr<QList<Clock::time_point>> m_times;
};
