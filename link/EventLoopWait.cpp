#include "EventLoopWait.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

namespace EventLoopWait
{

Outcome Sleep(int ms, const QObject* sender, const char* wakeSignal)
{
    if (QCoreApplication::closingDown())
        return Quitting;
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, &loop, [&loop] { loop.exit(1); });
    if (sender && wakeSignal)
        QObject::connect(sender, wakeSignal, &loop, SLOT(quit()));
    timer.start(qMax(0, ms));
    // exec() returns -1 without running when the thread's loops have been
    // told to quit; 0 when a quit reached this loop (woken or quitting).
    const int code = loop.exec(QEventLoop::AllEvents);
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

bool QuitRequested()
{
    if (QCoreApplication::closingDown())
        return true;
    QEventLoop probe;
    QTimer::singleShot(0, &probe, [&probe] { probe.exit(0); });
    return probe.exec() < 0;
}

} // namespace EventLoopWait
