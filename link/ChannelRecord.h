#pragma once

#include "MemoryCHInfo.h"

#include <QHash>
#include <QObject>

// What each of the probe's memory channels holds, as the program last
// learned it: one record for every page and dialog, beside the record of the
// probe's state (ProbeState).
//
// Every write into a channel, by whichever window, is recorded here as it
// ends (whole, stopped part-way, or perhaps taken: sent without its answer),
// with what the channel holds after it when the writer knows; every complete
// read records what it found. Writes are numbered in one sequence for all
// channels (Now()). A page's values carry their source and the number Now()
// gave when they were made (Made); one rule then answers, for every page:
// - do the values still match the channel (no other window wrote it since);
// - is a read owed (the channel was written since what the page shows was
//   read, whatever the probe's channel and however the last try ended);
// - does Download write, ask first, or refuse (Verdict()).
//
// What a channel holds is known after a complete read or a whole write of
// it. A write that stopped part-way (or may have been taken in part) leaves
// it half-written: what it holds then is not known, but the matrix it held
// before that write began is kept when it was known, for a fit that composes
// with it (the readings were corrected by that matrix). Another probe (a
// device ID other than the last one known) forgets what every channel holds;
// the numbering goes on.
//
// All of it lives on the user-interface thread.
class ChannelRecord : public QObject
{
    Q_OBJECT

public:
    static constexpr int kChannels = 100;

    static ChannelRecord* Instance();

    // How a write into a channel ended.
    enum class Write {
        Whole, // every value was answered
        PartWay, // it stopped after some values were answered
        Maybe, // it stopped with a value sent and not answered: the probe may have taken it
    };

    // What a channel is known to hold.
    struct Holding {
        // The last complete read or whole write: `contents` is what it holds.
        bool known = false;
        MemoryCHInfo contents;
        // A write stopped part-way since the last whole write (a read since
        // does not undo that: part is new, part old).
        bool halfWritten = false;
        // The matrix it held before that write began, when it was known.
        bool beforeKnown = false;
        MemoryCHInfo before;
    };

    // Where a page's value came from.
    enum class Source {
        None, // nothing of the channel's, or a read that did not complete
        Read, // a complete read of the channel
        Fit, // fitted for it
        Import, // imported for it
        Typed, // typed for it
    };

    // A page's value for a channel: its source, the channel it was made for
    // and the number of the last write recorded when it was made.
    struct Made {
        Source source = Source::None;
        int channel = -1; // -1: none, or not known then
        quint64 at = 0; // Now() when made

        bool UserMade() const
        {
            return source == Source::Fit || source == Source::Import || source == Source::Typed;
        }
    };

    // What Download does with a page's value for the channel.
    enum class Verdict {
        Write, // nothing was written into the channel since it was made by another window
        Ask, // the user's, made before another window wrote the channel: asked first
        Refuse, // read before another window wrote the channel: never written back
    };

    // The number of the last write recorded (0 before any).
    quint64 Now() const { return m_now; }
    // Made now for `channel`.
    Made MadeNow(Source source, int channel) const { return Made{source, channel, m_now}; }

    // Whether a window other than `except` wrote `channel` after the write
    // numbered `since` (-1: into any channel). A write whose channel nobody
    // knew counts for every channel.
    bool WrittenSince(int channel, quint64 since, const QObject* except = nullptr) const;
    // Whether another window than `except` wrote the channel of `made` after
    // it was made. False for values made for no channel.
    bool Overtaken(const Made& made, const QObject* except = nullptr) const
    {
        return made.channel >= 0 && WrittenSince(made.channel, made.at, except);
    }
    // What Download does with `made` (see Verdict).
    Verdict VerdictOn(const Made& made, const QObject* except) const;

    const Holding& Holds(int channel) const;
    // The matrix the channel held before a write stopped part-way, or else
    // what it holds: what readings taken through it were corrected by, as
    // long as nobody wrote it since. False when not known.
    bool MatrixBefore(int channel, MemoryCHInfo& held) const;

    // A write into `channel` (-1: which one is not known; any may have
    // changed) by `writer` has ended as `how`; `contents` (may be null: not
    // known) is what a whole write left in it. Numbers the write and tells
    // every listener (written(), from the event loop). Returns its number.
    quint64 Written(int channel, Write how, const MemoryCHInfo* contents, QObject* writer);
    // A complete read of `channel`, begun when Now() was `begun`, found
    // `found`. False (nothing recorded) when the channel was written after
    // the read began: what it found may be part old, part new.
    bool Found(int channel, quint64 begun, const MemoryCHInfo& found);

    // Forgets what every channel holds and every write (tests, between cases).
    void Reset();

signals:
    // `writer` (null once gone) wrote `channel` (-1: not known which).
    void written(int channel, QObject* writer);

private:
    ChannelRecord();
    void DeviceIdNow(const QString& id);
    static bool Valid(int channel) { return channel >= 0 && channel < kChannels; }

    // Per channel, each writer's last write into it; `m_anyChannel` holds
    // the writes whose channel nobody knew.
    using LastWrites = QHash<const QObject*, quint64>;
    static bool WroteAfter(const LastWrites& writes, quint64 since, const QObject* except);
    LastWrites m_writes[kChannels];
    LastWrites m_anyChannel;
    Holding m_holds[kChannels];
    quint64 m_now = 0;
    QString m_device; // the last device ID known
    quint64 m_resets = 0; // a notice queued before the last Reset() is not told
};
