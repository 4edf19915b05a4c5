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

namespace Bench
{
double Median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2.0;
}

double Percentile(std::vector<double> values, double p)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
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
    std::vector<double> a, b;
    for (int r = 0; r < runs; ++r) {
        QElapsedTimer timer;
        timer.start();
        first();
        a.push_back(static_cast<double>(timer.nsecsElapsed()) / 1000.0);
        timer.start();
        second();
        b.push_back(static_cast<double>(timer.nsecsElapsed()) / 1000.0);
    }
    firstMicros = Median(a);
    secondMicros = Median(b);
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
    return fields.value(1).toDouble() * static_cast<double>(sysconf(_SC_PAGESIZE));
}

double HeapBytes()
{
    const struct mallinfo2 info = mallinfo2();
    return static_cast<double>(info.uordblks + info.hblkhd);
}

void WaitUntil(const std::function<bool()>& done, int timeoutMs)
{
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < timeoutMs) {
        QEventLoop loop;
        QTimer::singleShot(5, &loop, &QEventLoop::quit);
        loop.exec();
    }
}

namespace
{
void Quiet(QtMsgType type, const QMessageLogContext&, const QString& text)
{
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
    return qEnvironmentVariableIntValue("BENCH_SMALLEST") != 0;
}

int End(const char* program)
{
    std::fflush(stderr);
    std::printf("%s: end\n", program);
    std::fflush(stdout);
    return 0;
}
} // namespace Bench
