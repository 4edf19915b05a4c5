#include "ScanWait.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

namespace
{
constexpr int kSliceMs = 20;

// False once the application is quitting: every event loop then returns
// at once, and waiting on would spin.
bool Slice(int ms)
{
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    timer.start(ms);
    return loop.exec(QEventLoop::AllEvents) >= 0;
}
} // namespace

bool ScanWait::Sleep(int ms, const bool* stop)
{
    QElapsedTimer clock;
    clock.start();
    while (!(stop && *stop)) {
        const qint64 left = ms - clock.elapsed();
        if (left <= 0)
            break;
        if (!Slice(static_cast<int>(qMin<qint64>(left, kSliceMs))))
            return false;
    }
    return true;
}

bool ScanWait::Until(const bool* done)
{
    while (!*done) {
        if (!Slice(kSliceMs))
            return false;
    }
    return true;
}
