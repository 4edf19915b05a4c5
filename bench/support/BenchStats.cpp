/*
 * Gives the benchmarks their shared figures: medians and percentiles of timings, CPU seconds of
 * the process or of the calling thread, resident and heap bytes, an event-pumping wait, a message
 * handler that keeps only serious messages, and the BENCH_SMALLEST switch. SideBySide holds
 * several measuring runs and calls them round by round in a rotating order, so each run goes first
 * in turn. It keeps each run's measures from the kept rounds, then compares runs round by round by
 * difference or ratio. InterleavedMedianMicros wraps two bodies as such runs.
 */
#include "BenchStats.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTimer>
#include <QtGlobal>

#include <algorithm>
#include <cstdio>
#include <malloc.h>
#include <sys/resource.h>
#include <time.h>
#include <unistd.h>
#include <utility>

namespace Bench
{
double Median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    // An even count averages the middle pair: {1, 2, 3, 4} gives (2 + 3) / 2 = 2.5.
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2.0;
}

double Percentile(std::vector<double> values, double p)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    // The index is p × (n − 1) truncated: p = 0.9 over 11 values picks index 9, so p must lie in
    // [0, 1] to stay in range.
    return values[static_cast<size_t>(p * static_cast<double>(values.size() - 1))];
}

double MedianMicros(int runs, const std::function<void()>& body)
{
    std::vector<double> times;
    for (int r = 0; r < runs; ++r) {
        QElapsedTimer timer;
        timer.start();
        body();
        times.push_back(static_cast<double>(timer.nsecsElapsed()) / 1000.0);
    }
    return Median(times);
}

void InterleavedMedianMicros(int runs, const std::function<void()>& first,
    const std::function<void()>& second, double& firstMicros, double& secondMicros)
{
    const auto timed = [](const std::function<void()>& body) {
        return [body] {
            QElapsedTimer timer;
            timer.start();
            body();
            return static_cast<double>(timer.nsecsElapsed()) / 1000.0;
        };
    };
    SideBySide rounds({timed(first), timed(second)});
    // No warm-up, so every round is kept and the two bodies take turns going first.
    rounds.RunRounds(0, runs);
    firstMicros = rounds.Median(0);
    secondMicros = rounds.Median(1);
}

SideBySide::SideBySide(size_t count)
    : m_values(count)
{
}

SideBySide::SideBySide(std::vector<Run> runs)
    : m_runs(std::move(runs))
    , m_values(m_runs.size())
{
}

std::vector<size_t> SideBySide::Order(size_t count, int round)
{
    std::vector<size_t> order;
    for (size_t i = 0; i < count; ++i)
        order.push_back((static_cast<size_t>(round) + i) % count);
    return order;
}

bool SideBySide::Before(size_t count, int round, size_t run, size_t other)
{
    const std::vector<size_t> order = Order(count, round);
    // Compares the positions of the two runs in that round's rotation.
    return std::find(order.begin(), order.end(), run) < std::find(order.begin(), order.end(), other);
}

bool SideBySide::RunRound(int round, bool keep)
{
    std::vector<double> measures(m_runs.size());
    // Measures are stored by run index, not by call position, so Keep files each one under its own
    // run.
    for (size_t run : Order(m_runs.size(), round)) {
        measures[run] = m_runs[run]();
        // A negative measure marks a failed run: the round is not kept, and RunRounds stops.
        if (measures[run] < 0)
            return false;
    }
    if (keep)
        Keep(measures);
    return true;
}

bool SideBySide::RunRounds(int warmUp, int rounds)
{
    for (int round = 0; round < warmUp + rounds; ++round) {
        // Warm-up rounds still rotate but their measures are dropped.
        if (!RunRound(round, round >= warmUp))
            return false;
    }
    return true;
}

void SideBySide::Keep(const std::vector<double>& measures)
{
    for (size_t run = 0; run < m_values.size(); ++run)
        m_values[run].push_back(measures.at(run));
}

namespace
{
// Round by round, `figure` of the measures of one run and of another.
std::vector<double> PerRound(
    const std::vector<double>& run, const std::vector<double>& other, double (*figure)(double, double))
{
    std::vector<double> figures;
    // Runs paired by round; all runs gain one value per kept round, so the sizes match.
    for (size_t round = 0; round < run.size(); ++round)
        figures.push_back(figure(run[round], other[round]));
    return figures;
}
} // namespace

std::vector<double> SideBySide::Differences(size_t run, size_t reference) const
{
    return PerRound(Values(run), Values(reference), [](double a, double b) { return a - b; });
}

double SideBySide::MedianDifference(size_t run, size_t reference) const
{
    return Bench::Median(Differences(run, reference));
}

double SideBySide::MedianRatio(size_t run, size_t reference) const
{
    return Bench::Median(PerRound(Values(run), Values(reference), [](double a, double b) { return a / b; }));
}

double ProcessCpuSeconds()
{
    rusage ru{};
    getrusage(RUSAGE_SELF, &ru);
    return ru.ru_utime.tv_sec + ru.ru_utime.tv_usec / 1e6 + ru.ru_stime.tv_sec + ru.ru_stime.tv_usec / 1e6;
}

double ThreadCpuSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return ts.tv_sec + ts.tv_nsec / 1e9;
}

double ResidentBytes()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return -1;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    // The second field of statm is the resident page count; multiplied by the page size it gives
    // bytes.
    return fields.value(1).toDouble() * static_cast<double>(sysconf(_SC_PAGESIZE));
}

double HeapBytes()
{
    const struct mallinfo2 info = mallinfo2();
    // Bytes in allocated arena chunks plus bytes in mmapped blocks, so memory freed but kept by
    // the allocator is not counted.
    return static_cast<double>(info.uordblks + info.hblkhd);
}

void WaitUntil(const std::function<bool()>& done, int timeoutMs)
{
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < timeoutMs) {
        QEventLoop loop;
        // Each pass runs the event loop for up to 5 ms so timers and I/O advance; the condition is
        // checked between passes.
        QTimer::singleShot(5, &loop, &QEventLoop::quit);
        loop.exec();
    }
}

namespace
{
void Quiet(QtMsgType type, const QMessageLogContext&, const QString& text)
{
    // Debug, info and warning messages are dropped.
    if (type == QtCriticalMsg || type == QtFatalMsg)
        fprintf(stderr, "%s\n", qPrintable(text));
}
} // namespace

void QuietMessages()
{
    qInstallMessageHandler(Quiet);
}

bool Smallest()
{
    // An unset or non-numeric value reads as 0, so false.
    return qEnvironmentVariableIntValue("BENCH_SMALLEST") != 0;
}

int End(const char* program)
{
    // Flushing stderr first keeps earlier error lines ahead of the end line.
    std::fflush(stderr);
    std::printf("%s: end\n", program);
    std::fflush(stdout);
    return 0;
}
} // namespace Bench
