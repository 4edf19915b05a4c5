#pragma once

// Figures the benchmark programs share: order statistics of timings, CPU
// time of the process and of the calling thread, resident and heap memory,
// and an event-loop wait with a deadline.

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
// Median times of two bodies, run alternately so that both see the same
// machine load; microseconds.
void InterleavedMedianMicros(int runs, const std::function<void()>& first,
    const std::function<void()>& second, double& firstMicros, double& secondMicros);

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
