#include "WaitFor.h"

#include <QTest>

bool WaitFor(const std::function<bool()>& condition, int timeoutMs)
{
    return QTest::qWaitFor(condition, timeoutMs);
}

void WaitMs(int ms)
{
    QTest::qWait(ms);
}
