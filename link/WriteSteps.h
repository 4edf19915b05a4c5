#pragma once

#include "ChannelRecord.h"

#include <QList>
#include <QObject>
#include <QString>

#include <functional>

class qxPublicConfig;

// A write into the probe's memory, in the transport's typed asynchronous
// form: each command goes out when the one before it has been answered,
// from the event loop that delivered that answer, and nothing waits for it.
// No loop of its own runs, so no input is held and no code sits beneath a
// box: a click elsewhere acts at once, and a box or file dialog another
// window opens meanwhile holds none of the write, which goes on inside that
// dialog's loop at the probe's pace.
//
// The writer starts it and returns; it tells the outcome from `finished`,
// which runs from the event loop once the last step has been answered or
// one has failed. The writer keeps its write scope (PageBusy::Write) and
// the owed outcome (PageBusy::Outcome) in what `finished` holds, so that
// the window counts as writing until then.
//
// The run is a child of the dialog: a dialog that goes meanwhile takes it
// along, and `finished` does not run then.
class WriteSteps : public QObject
{
    Q_OBJECT
public:
    struct Step {
        // The command, without its carriage return, made when the step
        // starts (so it may use what earlier steps recorded). An empty one
        // sends nothing: the step succeeds at once.
        std::function<QString()> command;
        int timeoutMs = 5000;
        // Besides a reply holding "OK00", one holding this counts as
        // accepted (the white point registers' "ER10"); empty: none.
        QString alsoAccepted;
        // What the step records of its own success, as its answer comes.
        std::function<void()> succeeded;
        // The memory register of the channel the step writes ("CMW," reg);
        // -1: it writes none.
        int reg = -1;
    };

    struct Result {
        int failed = -1; // the step that failed; -1 when every step succeeded
        // The failed step's command went out and got no answer (the probe
        // stayed silent, or the port went away meanwhile): the probe may
        // have taken it. False for a command refused before a byte went out
        // and for one the probe answered with a refusal.
        bool mayBeTaken = false;
        // The failed step ran out of time with the port still open: the
        // probe did not answer.
        bool silent = false;
        // The failed step was kept back before a byte went out (the port's
        // rule, a closed port); the dialog's RefusalReason() tells the
        // rule's words.
        bool notSent = false;
    };

    using Finished = std::function<void(const Result&)>;

    // Starts the steps of `dialog` in order; the first one goes out before
    // this returns (unless the list is empty). `finished` runs later, from
    // the event loop, never from inside this call.
    static WriteSteps* Start(qxPublicConfig& dialog, const QList<Step>& steps, Finished finished);

    // Makes `step` the write of memory register `reg` ("CMW," reg): its
    // time-out, and for the white point registers their "ER10" (the value
    // kept as is) as an answer. The caller gives the command.
    static void WritesRegister(Step& step, int reg);

    // What every writer says of a step the probe left unanswered, in the
    // language of the moment.
    static QString UnansweredWords();

    // Tells the record of the channels what the steps of a write into
    // `channel` (-1: not known which) did, as they ended with `result`:
    // nothing when no register write was answered or perhaps taken;
    // otherwise a write whole, stopped part-way or perhaps taken, which
    // leaves the channel's matrix `sent` (registers 0..8 as the steps sent
    // them) when the steps writing all nine were answered. Returns the
    // write's number; 0 when nothing was recorded.
    static quint64 Record(int channel, const QList<Step>& steps, const Result& result,
        const ChannelRecord::Matrix& sent, QObject* writer);

    ~WriteSteps() override;

private:
    WriteSteps(qxPublicConfig& dialog, const QList<Step>& steps, Finished finished);
    void Next(); // starts the next step, or ends the run
    void Answered(const QString& reply);
    void Unanswered();
    void PortClosed();
    void End(int failed, bool mayBeTaken, bool silent, bool notSent);

    qxPublicConfig& m_dialog;
    QList<Step> m_steps;
    Finished m_finished;
    int m_next = 0;
    int m_waitingFor = -1; // the step whose answer is awaited; -1 when none
    bool m_ended = false;
};
