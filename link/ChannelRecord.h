#pragma once

#include "MemoryCHInfo.h"

#include <QHash>
#include <QObject>

#include <array>
#include <optional>

// What each of the probe's memory channels holds, as the program last
// learned it: one record for every page and dialog, beside the record of the
// probe's state (ProbeState).
//
// Every way a channel may change is a write here, numbered in one sequence
// for all channels (Now()):
// - a window's write (a calibration page's Download, the channel copy,
//   Initialize), recorded by its writer as it ends: whole, stopped part-way,
//   or perhaps taken (a value sent without its answer);
// - what nobody's values were made against (Changed()): the console's CMW and
//   CLR, an Erase flash whatever its answer (erased when the probe confirmed
//   it, else perhaps), the port closed and opened again (anything may have
//   changed meanwhile), another probe.
// A page's values carry their source and the number Now() gave when they
// were made (Made); one rule then answers, for every page:
// - do the values still match the channel (nobody but the page wrote it
//   since);
// - is a read owed (the channel was written since what the page shows was
//   read, whatever the probe's channel and however the last try ended);
// - does Download write, ask first, or refuse (VerdictOn()).
//
// Of what a channel holds the record keeps what the pages ask of it: its
// correction matrix, known after a complete read or after a write whose nine
// matrix registers were all answered (whatever became of the rest of that
// write), not known after any other change; and whether a write stopped
// inside the matrix (part of it new, part old): only a write of the whole
// matrix, an erase the probe confirmed or another probe ends that. Readings
// the probe takes
// through a channel go through the matrix it holds then: a measured group
// carries that matrix as the record knew it (ReadingsBegin / ReadingsEnded).
//
// All of it lives on the user-interface thread.
class ChannelRecord : public QObject
{
    Q_OBJECT

public:
    static constexpr int kChannels = 100;

    static ChannelRecord* Instance();

    // A correction matrix as the probe's registers 0..8 hold it: row by row
    // (register 3 · row + column).
    using Matrix = std::array<double, 9>;
    // The same coefficient as the probe keeps it: it stores single precision
    // and answers a read with about seven digits, so a value written and the
    // same one read back differ in the last digits. A value that is no
    // number is the same as none, an infinite one only as itself.
    static bool SameCoefficient(double a, double b);
    static bool SameMatrix(const Matrix& a, const Matrix& b);
    // The matrix of `info` (held there column by column), as the registers
    // hold it.
    static Matrix MatrixIn(const MemoryCHInfo& info);

    // How a window's write into a channel ended.
    enum class Write {
        Whole, // every value was answered
        PartWay, // it stopped after some values were answered
        Maybe, // it stopped with a value sent and not answered: the probe may have taken it
    };

    // What changed a channel.
    enum class Cause {
        None, // nothing
        Window, // a window's write
        Console, // CMW or CLR typed in the command console
        Erase, // Erase flash, confirmed by the probe: every channel erased
        MaybeErased, // Erase flash sent, not confirmed (refused, unanswered): perhaps erased
        Reopened, // the port closed and opened again
        OtherProbe, // another probe answered
    };

    // What a channel is known to hold.
    struct Holding {
        // Its matrix, when known.
        std::optional<Matrix> matrix;
        // A write stopped inside the matrix since the last write that wrote
        // it whole or a confirmed erase (a read since does not undo that:
        // part is new, part old).
        bool halfWritten = false;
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
        Write, // nobody but the page wrote the channel since it was made
        Ask, // the user's, made before the channel was written: asked first
        Refuse, // read before the channel was written: never written back
    };

    // What a group's readings went through: the channel the probe was on and
    // its matrix as the record knew it then (none when either was not known,
    // or the channel was written while the readings ran).
    struct Through {
        int channel = -1;
        quint64 at = 0; // Now() as the readings began
        std::optional<Matrix> matrix;
    };

    // The number of the last write recorded (0 before any).
    quint64 Now() const { return m_now; }
    // Made now for `channel`.
    Made MadeNow(Source source, int channel) const { return Made{source, channel, m_now}; }

    // Whether anything but `except`'s writes changed `channel` (-1: any
    // channel) after the change numbered `since`: another window's write or
    // any change nobody wrote. A change whose channel nobody knew counts for
    // every channel.
    bool ChangedAfter(int channel, quint64 since, const QObject* except = nullptr) const
    {
        return ChangedSince(channel, since, except) != Cause::None;
    }
    // What made the latest such change; None when there was none.
    Cause ChangedSince(int channel, quint64 since, const QObject* except = nullptr) const;
    // Whether the channel of `made` was written by anybody other than
    // `except` after it was made. False for values made for no channel.
    bool Overtaken(const Made& made, const QObject* except = nullptr) const
    {
        return made.channel >= 0 && ChangedAfter(made.channel, made.at, except);
    }
    // What Download does with `made` (see Verdict).
    Verdict VerdictOn(const Made& made, const QObject* except) const;

    const Holding& Holds(int channel) const;
    // The channel's matrix, when known.
    std::optional<Matrix> MatrixOf(int channel) const { return Holds(channel).matrix; }

    // Readings begin now through `channel` (-1: the probe's channel is not
    // known).
    Through ReadingsBegin(int channel) const;
    // The readings begun as `begun` have ended: their matrix stands only when
    // nobody (the page itself included) wrote the channel meanwhile.
    Through ReadingsEnded(const Through& begun) const;

    // A window's write into `channel` (-1: which one is not known; any may
    // have changed) by `writer` has ended as `how`. `matrix`: the nine matrix
    // registers were all answered and the channel's matrix is this now (null:
    // not known). Numbers the write and tells every listener (written(), from
    // the event loop). Returns its number.
    quint64 Written(int channel, Write how, const Matrix* matrix, QObject* writer);
    // `channel` (-1: every channel) may have changed for `cause` (not Window):
    // nothing is known of what it holds, and everybody's values made before
    // are overtaken. A channel left half-written stays so, unless the cause
    // is an erase the probe confirmed or another probe (whose channels carry
    // none of the marks). Numbers it and tells every listener. Returns its
    // number.
    quint64 Changed(int channel, Cause cause);
    // A complete read of `channel`, begun when Now() was `begun`, found its
    // matrix to be `matrix`. False (nothing recorded) when the channel was
    // written after the read began: what it found may be part old, part new.
    bool Found(int channel, quint64 begun, const Matrix& matrix);

    // Forgets what every channel holds and every write (tests, between cases).
    void Reset();

signals:
    // `writer` (null once gone, or for a change nobody wrote) wrote
    // `channel` (-1: not known which, or every channel).
    void written(int channel, QObject* writer);

private:
    ChannelRecord();
    void DeviceIdNow(const QString& id);
    quint64 Record(int channel, QObject* writer, Cause cause);
    static bool Valid(int channel) { return channel >= 0 && channel < kChannels; }

    // Per channel, each writer's last write into it (a change nobody wrote
    // is filed under null); `m_anyChannel` holds the writes whose channel
    // nobody knew.
    struct LastWrite {
        quint64 at = 0;
        Cause cause = Cause::None;
    };
    using LastWrites = QHash<const QObject*, LastWrite>;
    static void Latest(const LastWrites& writes, quint64 since, const QObject* except, LastWrite& latest);
    LastWrites m_writes[kChannels];
    LastWrites m_anyChannel;
    Holding m_holds[kChannels];
    quint64 m_now = 0;
    QString m_device; // the last device ID known
    quint64 m_resets = 0; // a notice queued before the last Reset() is not told
};
