/*
 * Wraps the simulated probe's CMW handler so that each write is timestamped into a shared list and
 * its reply is delayed by the chosen amount. Count, Times and LongestGapMs read that list back.
 */
#include "PacedWrites.h"

#include "ProbeModel.h"
#include "SimProbe.h"

#include <QByteArray>

PacedWrites::PacedWrites(SimProbe& probe, Delay delayMs)
    : m_probe(probe)
    , m_times(std::make_shared<QList<Clock::time_point>>())
{
    // The list is shared, so the installed handler keeps it alive even after this object is gone.
    probe.Sim().Edit([times = m_times, delayMs = std::move(delayMs)](ProbeModel& m) {
        const ProbeModel::Handler answer = m.HandlerOf("CMW");
        m.SetHandler("CMW", [answer, times, delayMs](ProbeModel& model, const QList<QByteArray>& args) {
            *times << Clock::now();
            const int delay = delayMs(times->size());
            // With a negative delay the original handler never runs, so the write gets no reply.
            if (delay < 0)
                return QByteArray();
            // The delay adds to the model's delay rather than replacing it.
            model.replyDelayMs += delay;
            return answer(model, args);
        });
    });
}

PacedWrites::PacedWrites(SimProbe& probe, int delayMs)
    : PacedWrites(probe, [delayMs](int) { return delayMs; })
{
}

int PacedWrites::Count() const
{
    return Times().size();
}

QList<PacedWrites::Clock::time_point> PacedWrites::Times() const
{
    QList<Clock::time_point> copy;
    m_probe.Sim().Edit([&](ProbeModel&) { copy = *m_times; });
    return copy;
}

qint64 PacedWrites::LongestGapMs() const
{
    const QList<Clock::time_point> at = Times();
    qint64 longest = 0;
    // Times at 0, 50 and 130 ms give 80; fewer than two writes give 0.
    for (int i = 1; i < at.size(); ++i)
        longest = qMax<qint64>(
            longest, std::chrono::duration_cast<std::chrono::milliseconds>(at[i] - at[i - 1]).count());
    return longest;
}
