#include "EventLoopWait.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QTimer>

namespace EventLoopWait
{

namespace
{
// Closing the last window posts a quit event to the application; entering a
// new event loop throws posted quit events away. Delivered first, the quit
// takes effect, and the loop below sees it.
void DeliverPendingQuit()
{
    QCoreApplication::sendPostedEvents(QCoreApplication::instance(), QEvent::Quit);
}

} // namespace

Outcome Sleep(int ms, const QObject* sender, const char* wakeSignal)
{
    if (QCoreApplication::closingDown())
        return Quitting;
    DeliverPendingQuit();
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    // Never shorter than asked: the default timer may end up to 5 % early.
    timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer, &QTimer::timeout, &loop, [&loop] { loop.exit(1); });
    if (sender && wakeSignal)
        QObject::connect(sender, wakeSignal, &loop, SLOT(quit()));
    timer.start(qMax(0, ms));
    // exec() returns -1 without running when the thread's loops have been
    // told to quit; 0 when a quit reached this loop (woken or quitting).
    const int code = loop.exec();
    if (code == 1)
        return Elapsed;
    if (code < 0)
        return Quitting;
    if (!timer.isActive())
        return Elapsed;
    // Woken early: by the wake signal, or by a quit of every loop (the next
    // wait then sees it at once).
    return sender && wakeSignal ? Woken : Quitting;
}

Outcome Until(const std::function<bool()>& done, int maxMs, const QObject* sender, const char* wakeSignal)
{
    constexpr int kLookMs = 20;
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        if (done())
            return Woken;
        const qint64 left = maxMs == kNoLimit ? kLookMs : maxMs - clock.elapsed();
        if (left <= 0)
            return Elapsed;
        if (Sleep(int(qMin<qint64>(left, kLookMs)), sender, wakeSignal) == Quitting)
            return done() ? Woken : Quitting;
    }
}

Outcome RunPendingEvents()
{
    if (QCoreApplication::closingDown())
        return Quitting;
    DeliverPendingQuit();
    QEventLoop loop;
    QTimer::singleShot(0, &loop, [&loop] { loop.exit(0); });
    return loop.exec() < 0 ? Quitting : Elapsed;
}

} // namespace EventLoopWait
