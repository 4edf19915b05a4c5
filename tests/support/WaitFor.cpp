/*
 * Thin waits over QTest's event-loop waits, plus When(), which polls a condition from a 5 ms timer
 * owned by `owner` and runs the action once.
 */
#include "WaitFor.h"

#include <QTest>
#include <QTimer>

bool WaitFor(const std::function<bool()>& condition, int timeoutMs)
{
    return QTest::qWaitFor(condition, timeoutMs);
}

void WaitMs(int ms)
{
    QTest::qWait(ms);
}

void When(QObject* owner, std::function<bool()> condition, std::function<void()> action)
{
    auto* timer = new QTimer(owner);
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, owner, [timer, condition, action] {
        if (!condition())
            return;
        timer->stop();
        timer->deleteLater();
        action();
    });
    timer->start();
}
