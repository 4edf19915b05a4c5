#pragma once

// Figures the benchmark programs share: order statistics of timings,
// compared runs timed side by side, CPU time of the process and of the
// calling thread, resident and heap memory, and an event-loop wait with a
// deadline.

#include <functional>
#include <vector>

namespace Bench
{
// Median of the values (the mean of the two middle ones for an even count).
double Median(std::vector<double> values);
// The value at fraction p (0 … 1) of the sorted values, nearest rank below.
double Percentile(std::vector<double> values, double p);
// Median time of `runs` calls of `body`, in microseconds.
double MedianMicros(int runs, const std::function<void()>& body);
// Median times of two bodies timed side by side (see SideBySide), so that
// both see the same machine load; microseconds.
void InterleavedMedianMicros(int runs, const std::function<void()>& first,
    const std::function<void()>& second, double& firstMicros, double& secondMicros);

// Compared runs timed side by side. Every round runs each of them once, the
// order turning by one from round to round (A B C, B C A, C A B, ...), so
// that what the machine does in a stretch of time falls on all of them and
// none always goes first or right after another. A figure of one run against
// another (what it adds, its share) is taken round by round and the median
// of those is reported: a busy stretch that slows a round slows both of its
// runs, and leaves the figure where it is.
class SideBySide
{
public:
    // One of the compared runs: its measure (a time, a rate), negative when
    // the run failed.
    using Run = std::function<double()>;

    // `count` runs whose measures the caller takes and keeps (Keep()).
    explicit SideBySide(size_t count);
    // The runs RunRound() runs.
    explicit SideBySide(std::vector<Run> runs);

    // The order of round `round` over `count` runs: round r starts with run
    // r mod count and goes on from there. Round 0 runs them in their order.
    static std::vector<size_t> Order(size_t count, int round);
    // True when `run` goes before `other` in round `round`.
    static bool Before(size_t count, int round, size_t run, size_t other);

    // Round `round`: each run once, in Order(). Its measures are kept unless
    // it is a warm-up round (`keep` false). False when a run failed; nothing
    // of that round is kept then.
    bool RunRound(int round, bool keep = true);
    // `warmUp` rounds left out, then `rounds` kept ones; false at the first
    // failed round.
    bool RunRounds(int warmUp, int rounds);
    // One round's measures taken by the caller (in the round's Order()),
    // listed by run.
    void Keep(const std::vector<double>& measures);

    // The measures of `run`, round by round.
    const std::vector<double>& Values(size_t run) const { return m_values.at(run); }
    double Median(size_t run) const { return Bench::Median(Values(run)); }
    double Percentile(size_t run, double p) const { return Bench::Percentile(Values(run), p); }
    // Round by round, the measure of `run` less that of `reference`.
    std::vector<double> Differences(size_t run, size_t reference) const;
    // The median of Differences().
    double MedianDifference(size_t run, size_t reference) const;
    // The median over the rounds of the measure of `run` divided by that of
    // `reference`.
    double MedianRatio(size_t run, size_t reference) const;

private:
    std::vector<Run> m_runs;
    std::vector<std::vector<double>> m_values; // by run, then by round
};

double ProcessCpuSeconds();
double ThreadCpuSeconds();
// Resident memory of the process in bytes, or -1.
double ResidentBytes();
// Bytes the heap has handed out and not taken back: the in-use chunks plus
// the large blocks the allocator maps on their own (malloc's own count).
double HeapBytes();

// Runs the event loop in short slices until `done` or `timeoutMs` passes.
void WaitUntil(const std::function<bool()>& done, int timeoutMs);
// Installs a message handler that drops Qt's debug and warning lines.
void QuietMessages();

// BENCH_SMALLEST=1 in the environment: every figure at its smallest size
// (the benchmarks' smoke tests), so that the program runs to its end in a
// few seconds; its figures then say little.
bool Smallest();
// The last line of a benchmark that ran to its end: "<program>: end". The
// smoke tests look for it besides the exit code.
int End(const char* program);
} // namespace Bench
