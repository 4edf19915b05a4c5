#pragma once

#include "link/ChannelRecord.h"
#include "link/PageBusy.h"
#include "link/WriteSteps.h"
#include "link/qxPublicConfig.h"

#include <QList>

#include <functional>
#include <optional>

// A calibration page's Download into a memory channel, from its first write
// until the box that tells how it went has been answered: what both pages
// set up alike around their write steps (WriteSteps).
//
// Start() is called once everything is checked and read. From the first
// command on the page counts as writing (PageBusy::Write) and owes the user
// the box that tells the outcome (PageBusy::Outcome), so that the main
// window's close waits for the write and that box and a channel is never
// left half-written because the program went away. The port's closes are
// marked (PortCause::Mark): a write they cut short names the port as the
// cause. Once the last step has been answered or one has failed, from the
// event loop: the write scope ends (the other pages and the status line are
// free while the page's box is up), the record of the channels is told what
// the write did to the channel (WriteSteps::Record), and the page's `ended`
// says it. The outcome stays owed until the page calls Told() (once its box
// has been answered) or `ended` has returned. A page that goes meanwhile
// takes the write along, and `ended` does not run.
class ChannelDownload
{
public:
    using TextMaker = qxPublicConfig::TextMaker;

    // How the write ended, for the page's words.
    struct End {
        WriteSteps::Result result;
        // The write's number in the record of the channels; 0 when nothing
        // was written (no register write answered or perhaps taken).
        quint64 recorded = 0;
        // Register writes the probe confirmed before the step that failed
        // (every one when none failed), of `writes` in the whole download.
        int written = 0;
        int writes = 0;
        // The step that failed wrote a register, and the probe may have
        // taken it (sent without its answer).
        bool lastMayBeNew = false;
        // The port's words when its close (or its rule) cut the write short
        // (PortCause::Write); empty otherwise.
        TextMaker cut;

        bool Failed() const { return result.failed >= 0; }
        // `failure`, followed by the words of a probe that did not answer
        // when it did not.
        TextMaker Said(const TextMaker& failure) const;
    };
    using Ended = std::function<void(const End& end, ChannelDownload& download)>;

    // Writes `steps` into `channel` (-1: which one is not known) for `page`;
    // `sent`: registers 0..8 as the steps send them. The first command goes
    // out before this returns; `ended` runs later, from the event loop.
    static void Start(qxPublicConfig& page, int channel, const QList<WriteSteps::Step>& steps,
        const ChannelRecord::Matrix& sent, Ended ended);

    // The box that tells the outcome has been answered.
    void Told() { m_outcome.reset(); }

private:
    ChannelDownload(qxPublicConfig& page, int channel, const QList<WriteSteps::Step>& steps,
        const ChannelRecord::Matrix& sent);
    void Finish(const WriteSteps::Result& result, const Ended& ended);

    qxPublicConfig& m_page;
    std::optional<PageBusy::Outcome> m_outcome;
    std::optional<PageBusy::Scope> m_writing;
    int m_mark = -1;
    int m_channel = -1;
    QList<WriteSteps::Step> m_steps;
    ChannelRecord::Matrix m_sent{};
};
