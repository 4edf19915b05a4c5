#include "WriteSteps.h"

#include "EventLoopWait.h"
#include "PageBusy.h"
#include "PortCause.h"
#include "SerialPortHolder.h"
#include "qxPublicConfig.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QObject>
#include <QSerialPort>
#include <QTimer>

#include <memory>

namespace WriteSteps
{

namespace
{
// Between two steps: long enough for the input queued meanwhile to be
// handed on before the next step is due, short beside any answer of the
// probe.
constexpr int kGapMs = 5;
} // namespace

Result Run(qxPublicConfig& dialog, const QList<Step>& steps, const std::function<void()>& ended)
{
    Result result;
    int next = 0;
    bool done = steps.isEmpty();
    // Runs the next step; true once the write has ended.
    const auto runOne = [&]() -> bool {
        const QSerialPort* port = SerialPortHolder::GetInstance()->GetInstrumentPort();
        const bool openBefore = port && port->isOpen();
        const int sent = PortCause::Mark();
        const int index = next++;
        bool ok = false;
        {
            // A click that comes meanwhile waits for the step's answer; what
            // it opens then runs the next steps in its own loop.
            const EventLoopWait::InputHeld held;
            ok = steps.at(index)();
        }
        if (!ok) {
            result.failed = index;
            result.mayBeTaken = openBefore && dialog.RefusalReason().isEmpty()
                && (dialog.ProbeSilent() || PortCause::Of(sent, QString()) != PortCause::None);
        }
        done = result.failed >= 0 || next == steps.size();
        if (done && ended)
            ended();
        return done;
    };
    if (done) {
        if (ended)
            ended();
        return result;
    }
    // Once the caller's wait has returned, no step starts from the event
    // loop any more.
    auto timer = std::make_unique<QTimer>();
    timer->setSingleShot(true);
    timer->setTimerType(Qt::PreciseTimer);
    timer->setInterval(kGapMs);
    QObject::connect(timer.get(), &QTimer::timeout, timer.get(), [&] {
        if (runOne())
            return;
        timer->start();
        // The input the step left queued is handed on now, before the next
        // step holds it again: the loop that fired this timer may not look
        // at it before the timer is due again. What it opens runs the next
        // step in its own loop.
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    });
    timer->start();
    {
        const PageBusy::Waiting waiting(&dialog.Busy());
        while (!done) {
            if (EventLoopWait::Until([&] { return done; }, EventLoopWait::kNoLimit)
                == EventLoopWait::Quitting)
                break;
        }
    }
    timer.reset();
    while (!done)
        runOne();
    return result;
}

} // namespace WriteSteps
