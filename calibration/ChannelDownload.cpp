/*
 * Runs one channel download. Start builds a shared download that takes its busy marks (outcome
 * owed, page writing) and its port-close mark, then hands the steps to WriteSteps. Finish drops
 * the writing mark, sums the result into an End for `ended`, and then releases the outcome.
 */
#include "ChannelDownload.h"

#include "link/PortCause.h"

#include <memory>

ChannelDownload::ChannelDownload(qxPublicConfig& page, int channel, const QList<WriteSteps::Step>& steps,
    const ChannelRecord::Matrix& sent)
    : m_page(page)
    , m_channel(channel)
    , m_steps(steps)
    , m_sent(sent)
{
    m_outcome.emplace(page.Busy());
    m_writing.emplace(page.Busy(), PageBusy::Write);
    m_mark = PortCause::Mark();
}

void ChannelDownload::Start(qxPublicConfig& page, int channel, const QList<WriteSteps::Step>& steps,
    const ChannelRecord::Matrix& sent, Ended ended)
{
    // The lambda's copy of `run` keeps the download alive after Start returns, until WriteSteps
    // calls back.
    std::shared_ptr<ChannelDownload> run(new ChannelDownload(page, channel, steps, sent));
    // The writes go out as the probe answers; nothing waits for them here.
    WriteSteps::Start(page, run->m_steps,
        [run, ended = std::move(ended)](const WriteSteps::Result& result) { run->Finish(result, ended); });
}

void ChannelDownload::Finish(const WriteSteps::Result& result, const Ended& ended)
{
    m_writing.reset();
    End end;
    end.result = result;
    end.recorded = WriteSteps::Record(m_channel, m_steps, result, m_sent, &m_page);
    for (int i = 0; i < m_steps.size(); ++i) {
        if (m_steps.at(i).reg < 0)
            continue;
        ++end.writes;
        // Only register steps (reg >= 0) count, and one is confirmed when nothing failed or it
        // comes before the failed step. For example, regs -1, 0, 1, 2 with failed = 2 give writes
        // 3 and written 1.
        end.written += result.failed < 0 || i < result.failed ? 1 : 0;
    }
    if (end.Failed()) {
        end.lastMayBeNew = m_steps.at(result.failed).reg >= 0 && result.mayBeTaken;
        end.cut = m_page.FailureWordsFollowing(PortCause::Write, TextMaker(), m_mark);
    }
    ended(end, *this);
    m_outcome.reset();
}

ChannelDownload::TextMaker ChannelDownload::End::Said(const TextMaker& failure) const
{
    if (!result.silent)
        return failure;
    return [failure] { return failure() + QLatin1Char(' ') + WriteSteps::UnansweredWords(); };
}
