/*
 * Runs a list of probe write commands one at a time through the dialog, advancing on each accepted
 * answer and stopping at the first failure, then reports a Result once from the event loop and
 * deletes itself. Next sends a step and stores its index in m_waitingFor; Answered, Unanswered and
 * PortClosed consume that index, and every ending goes through End, after which m_ended makes all
 * handlers ignore late signals. Record turns a finished run into an entry of the channel record.
 */
#include "WriteSteps.h"

#include "InstrumentPort.h"
#include "SerialPortHolder.h"
#include "qxPublicConfig.h"

#include <QSerialPort>
#include <QTimer>

WriteSteps* WriteSteps::Start(qxPublicConfig& dialog, const QList<Step>& steps, Finished finished)
{
    auto* run = new WriteSteps(dialog, steps, std::move(finished));
    run->Next();
    return run;
}

void WriteSteps::WritesRegister(Step& step, int reg)
{
    step.reg = reg;
    // Register writes get 8000 ms instead of the default 5000 ms.
    step.timeoutMs = 8000;
    if (reg >= 14 && reg <= 16)
        step.alsoAccepted = QStringLiteral("ER10");
}

QString WriteSteps::UnansweredWords()
{
    return tr("The probe did not answer.");
}

WriteSteps::WriteSteps(qxPublicConfig& dialog, const QList<Step>& steps, Finished finished)
    : QObject(&dialog)
    , m_dialog(dialog)
    , m_steps(steps)
    , m_finished(std::move(finished))
{
    connect(&dialog, &qxPublicConfig::Signal_WriteAnswered, this, &WriteSteps::Answered);
    connect(&dialog, &qxPublicConfig::Signal_WriteUnanswered, this, &WriteSteps::Unanswered);
    connect(SerialPortHolder::GetInstance()->InstrumentPortSignals(), &InstrumentPort::closed, this,
        &WriteSteps::PortClosed);
}

WriteSteps::~WriteSteps() = default;

void WriteSteps::Next()
{
    if (m_ended)
        return;
    // Steps with an empty command complete inline in this same loop, so a list made only of such
    // steps ends here without waiting for any answer.
    while (m_next < m_steps.size()) {
        const int index = m_next++;
        const Step& step = m_steps.at(index);
        const QString command = step.command ? step.command() : QString();
        if (command.isEmpty()) {
            if (step.succeeded)
                step.succeeded();
            continue;
        }
        // A send the dialog refuses ends the run as not sent: the command never went out, so it
        // cannot have been taken.
        if (!m_dialog.SendWriteCommand(command + QLatin1Char('\r'), step.timeoutMs)) {
            End(index, false, false, true);
            return;
        }
        m_waitingFor = index;
        return;
    }
    // Reached once every step is done; failed -1 reports success.
    End(-1, false, false, false);
}

void WriteSteps::Answered(const QString& reply)
{
    if (m_ended || m_waitingFor < 0)
        return;
    const int index = m_waitingFor;
    // Clearing m_waitingFor before End or Next means a second signal for the same step is ignored.
    m_waitingFor = -1;
    const Step& step = m_steps.at(index);
    // Example: reply "ER10" to a step set up by WritesRegister(step, 15) is accepted, while the
    // same reply to register 3 ends the run with that step failed.
    const bool accepted = reply.contains(QLatin1String("OK00"))
        || (!step.alsoAccepted.isEmpty() && reply.contains(step.alsoAccepted));
    if (!accepted) {
        End(index, false, false, false);
        return;
    }
    if (step.succeeded)
        step.succeeded();
    // The next command goes out from the event loop, not from inside the
    // transport's report of this answer.
    QTimer::singleShot(0, this, &WriteSteps::Next);
}

void WriteSteps::Unanswered()
{
    if (m_ended || m_waitingFor < 0)
        return;
    const int index = m_waitingFor;
    m_waitingFor = -1;
    // A timeout with the port still open: the command may have been taken, and the probe stayed
    // silent.
    End(index, true, true, false);
}

void WriteSteps::PortClosed()
{
    if (m_ended || m_waitingFor < 0)
        return;
    // The command went out and its answer can no longer come: the write
    // stops now, not when the command's time is up.
    const int index = m_waitingFor;
    m_waitingFor = -1;
    m_dialog.DropWriteCommand();
    End(index, true, false, false);
}

void WriteSteps::End(int failed, bool mayBeTaken, bool silent, bool notSent)
{
    m_ended = true;
    Result result;
    result.failed = failed;
    // The flags only describe a failed step, so they are forced false when failed is -1.
    result.mayBeTaken = failed >= 0 && mayBeTaken;
    result.silent = failed >= 0 && silent;
    result.notSent = failed >= 0 && notSent;
    // Told from the event loop: the writer's code never runs inside the
    // transport's report or inside Start().
    QTimer::singleShot(0, this, [this, result] {
        // m_finished is moved out and cleared before deleteLater and the call, so it runs at most
        // once.
        const Finished finished = std::move(m_finished);
        m_finished = nullptr;
        // Gone once the loop that runs this call takes events again, not
        // inside a box the writer shows now.
        deleteLater();
        if (finished)
            finished(result);
    });
}

quint64 WriteSteps::Record(int channel, const QList<Step>& steps, const Result& result,
    const ChannelRecord::Matrix& sent, QObject* writer)
{
    // Steps before the failed one were answered: failed 4 means steps 0..3 count, and with no
    // failure every step does.
    const int answered = result.failed < 0 ? steps.size() : result.failed;
    bool wrote = false;
    int matrix = 0; // matrix registers answered
    for (int i = 0; i < answered && i < steps.size(); ++i) {
        const int reg = steps.at(i).reg;
        wrote = wrote || reg >= 0;
        if (reg >= 0 && reg < 9)
            ++matrix;
    }
    // A failed step counts as perhaps taken only if it writes a register and its command went out
    // without an answer.
    const bool maybe = result.failed >= 0 && result.failed < steps.size() && steps.at(result.failed).reg >= 0
        && result.mayBeTaken;
    if (!wrote && !maybe)
        return 0;
    // No failure gives Whole; otherwise perhaps taken gives Maybe, and anything else gives
    // PartWay.
    const ChannelRecord::Write how = result.failed < 0 ? ChannelRecord::Write::Whole
        : maybe                                        ? ChannelRecord::Write::Maybe
                                                       : ChannelRecord::Write::PartWay;
    // The sent matrix is passed only when at least nine answered steps wrote registers in 0..8;
    // otherwise null.
    return ChannelRecord::Instance()->Written(channel, how, matrix >= 9 ? &sent : nullptr, writer);
}
