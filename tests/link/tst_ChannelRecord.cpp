// The one record of what each memory channel holds: every change of a
// channel numbered in one sequence for every channel, what made the latest
// one, the matrix a channel is known to hold and whether a write stopped
// inside it, the matrix a group's readings went through, the verdict on a
// page's values for Download, the changes the record learns by itself (the
// port opened again, another probe), and the notice of a change heard from
// the event loop.

#include "TaggedMatrix.h"
#include "TintaroTest.h"

#include "link/ChannelRecord.h"
#include "link/PortKeeper.h"
#include "link/ProbeState.h"

#include <QPointer>

#include <memory>

namespace
{

using Write = ChannelRecord::Write;
using Cause = ChannelRecord::Cause;
using Source = ChannelRecord::Source;
using Verdict = ChannelRecord::Verdict;
using Matrix = ChannelRecord::Matrix;

// The device the port is opened on in these cases.
const QString kDevice = QStringLiteral("ttyProbe0");

QString CauseName(Cause cause)
{
    switch (cause) {
    case Cause::None:
        return QStringLiteral("-");
    case Cause::Window:
        return QStringLiteral("window");
    case Cause::Console:
        return QStringLiteral("console");
    case Cause::Erase:
        return QStringLiteral("erase");
    case Cause::MaybeErased:
        return QStringLiteral("erase not confirmed");
    case Cause::Reopened:
        return QStringLiteral("reopened");
    case Cause::OtherProbe:
        return QStringLiteral("other probe");
    }
    return QStringLiteral("?");
}

} // namespace

class tst_ChannelRecord : public QObject
{
    Q_OBJECT

    ChannelRecord* Record() { return ChannelRecord::Instance(); }

    // The windows that write: the page whose values are asked about, and
    // two others; and the owner of a continuous run.
    std::unique_ptr<QObject> m_page, m_other, m_third, m_run;
    // Now() when the last "mark" or "begin" step ran.
    quint64 m_mark = 0;
    quint64 m_begun = 0;

    QObject* Writer(const QString& name)
    {
        if (name == QLatin1String("page"))
            return m_page.get();
        if (name == QLatin1String("other"))
            return m_other.get();
        if (name == QLatin1String("third"))
            return m_third.get();
        return nullptr;
    }

    // Runs the steps, one a line:
    //   "whole|part|maybe <channel> <tag or -> <writer>"
    //        a window's write ended so; the tag is the matrix when its nine
    //        matrix registers were all answered
    //   "console|erase|unconfirmed <channel>"
    //                               a change nobody's values were made against
    //                               (unconfirmed: an erase the probe did not confirm)
    //   "mark"                      since = Now()
    //   "begin"                     a read begins now
    //   "found <channel> <tag>"     the read found it ("... refused": not recorded)
    //   "read <channel> <tag>"      begin, then found
    //   "device <id or ->"          the probe says who it is (-: not known, the port closed)
    //   "reopened"                  the port closed and opened again on the same device
    //   "run reopened"              a continuous run closed it and opened it again
    //   "run reopened elsewhere"    ... on another device
    void Run(const QStringList& steps)
    {
        for (const QString& step : steps) {
            const QStringList w = step.split(QLatin1Char(' '));
            const QString& what = w.at(0);
            ProbeState* probe = ProbeState::Instance();
            if (what == QLatin1String("mark")) {
                m_mark = Record()->Now();
            } else if (what == QLatin1String("begin")) {
                m_begun = Record()->Now();
            } else if (what == QLatin1String("read") || what == QLatin1String("found")) {
                if (what == QLatin1String("read"))
                    m_begun = Record()->Now();
                const bool refused = w.size() > 3 && w.at(3) == QLatin1String("refused");
                const quint64 before = Record()->Now();
                QVERIFY2(Record()->Found(w.at(1).toInt(), m_begun, TaggedMatrix::Of(w.at(2))) != refused,
                    qPrintable(step));
                QCOMPARE(Record()->Now(), before); // a read changes nothing
            } else if (what == QLatin1String("device")) {
                probe->SetDeviceId(w.at(1) == QLatin1String("-") ? QString() : w.at(1));
            } else if (what == QLatin1String("console") || what == QLatin1String("erase")
                || what == QLatin1String("unconfirmed")) {
                const Cause cause = what == QLatin1String("console") ? Cause::Console
                    : what == QLatin1String("erase")                 ? Cause::Erase
                                                                     : Cause::MaybeErased;
                const quint64 at = Record()->Changed(w.at(1).toInt(), cause);
                QCOMPARE(at, Record()->Now());
            } else if (what == QLatin1String("reopened")) {
                probe->PortClosing(kDevice, 0);
                probe->PortOpened(kDevice);
            } else if (what == QLatin1String("run")) {
                QVERIFY(PortKeeper::BeginRun(m_run.get()));
                probe->PortClosing(kDevice, 0);
                probe->PortOpened(w.size() > 2 ? QStringLiteral("ttyProbe1") : kDevice);
                PortKeeper::EndRun(m_run.get());
            } else {
                QVERIFY2(what == QLatin1String("whole") || what == QLatin1String("part")
                        || what == QLatin1String("maybe"),
                    qPrintable(step));
                const Write how = what == QLatin1String("whole") ? Write::Whole
                    : what == QLatin1String("part")              ? Write::PartWay
                                                                 : Write::Maybe;
                const Matrix matrix = w.at(2) == QLatin1String("-") ? Matrix{} : TaggedMatrix::Of(w.at(2));
                const quint64 at = Record()->Written(
                    w.at(1).toInt(), how, w.at(2) == QLatin1String("-") ? nullptr : &matrix, Writer(w.at(3)));
                QCOMPARE(at, Record()->Now());
            }
        }
    }

private slots:
    void init()
    {
        m_page.reset(new QObject);
        m_other.reset(new QObject);
        m_third.reset(new QObject);
        m_run.reset(new QObject);
        m_mark = m_begun = 0;
    }
    void cleanup()
    {
        // The notices of this case's writes are heard here, not in the next.
        QCoreApplication::processEvents();
        m_page.reset();
        m_other.reset();
        m_third.reset();
        m_run.reset();
    }

    // Every change gets the next number, whatever its channel (none known
    // included), its end, its writer or its cause, the ones the record
    // learns by itself included; a read numbers nothing, nor does a probe
    // that says nothing new of who it is.
    void numbering()
    {
        QCOMPARE(Record()->Now(), quint64(0));
        QCOMPARE(Record()->Written(7, Write::Whole, nullptr, m_page.get()), quint64(1));
        QCOMPARE(Record()->Written(12, Write::PartWay, nullptr, m_other.get()), quint64(2));
        QCOMPARE(Record()->Written(-1, Write::Maybe, nullptr, m_other.get()), quint64(3));
        QCOMPARE(Record()->Changed(7, Cause::Console), quint64(4));
        QCOMPARE(Record()->Changed(-1, Cause::Erase), quint64(5));
        QCOMPARE(Record()->Now(), quint64(5));
        QVERIFY(Record()->Found(7, Record()->Now(), TaggedMatrix::Of("A")));
        QCOMPARE(Record()->Now(), quint64(5));

        const ChannelRecord::Made made = Record()->MadeNow(Source::Fit, 7);
        QCOMPARE(made.source, Source::Fit);
        QCOMPARE(made.channel, 7);
        QCOMPARE(made.at, quint64(5));

        Run({"reopened"});
        QCOMPARE(Record()->Now(), quint64(6));
        Run({"device P1", "device -", "device P1", "run reopened"});
        QCOMPARE(Record()->Now(), quint64(6));
        Run({"device P2"});
        QCOMPARE(Record()->Now(), quint64(7));
        QCOMPARE(Record()->Written(3, Write::Whole, nullptr, m_other.get()), quint64(8));
    }

    // What made the latest change of the channel (-1: of any channel) that
    // anybody but `except` made since "mark".
    void changedSince_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<int>("channel");
        QTest::addColumn<QString>("except");
        QTest::addColumn<QString>("cause");

        const QString none;
        const QString page = QStringLiteral("page");
        QTest::newRow("nothing written") << QStringList{"mark"} << 7 << none << "-";
        QTest::newRow("written before the mark only")
            << QStringList{"whole 7 A other", "part 7 - third", "console 7", "mark"} << 7 << none << "-";
        QTest::newRow("another window wrote it whole")
            << QStringList{"mark", "whole 7 A other"} << 7 << page << "window";
        QTest::newRow("another window's write stopped part-way")
            << QStringList{"mark", "part 7 - other"} << 7 << page << "window";
        QTest::newRow("another window's write perhaps taken")
            << QStringList{"mark", "maybe 7 - other"} << 7 << page << "window";
        QTest::newRow("another channel written") << QStringList{"mark", "whole 8 A other", "part 6 - other",
            "console 8", "erase 6"} << 7 << page << "-";
        QTest::newRow("the page's own write, the page excepted")
            << QStringList{"mark", "whole 7 A page", "maybe 7 - page"} << 7 << page << "-";
        QTest::newRow("the page's own write, nobody excepted")
            << QStringList{"mark", "whole 7 A page"} << 7 << none << "window";
        QTest::newRow("another's write, then the page's own")
            << QStringList{"mark", "whole 7 A other", "whole 7 B page"} << 7 << page << "window";
        QTest::newRow("the page's own write, then another's")
            << QStringList{"mark", "whole 7 A page", "part 7 - other"} << 7 << page << "window";
        QTest::newRow("another's before the mark, the page's own after")
            << QStringList{"whole 7 A other", "mark", "whole 7 B page"} << 7 << page << "-";
        QTest::newRow("another's write, the other excepted, a third's before the mark")
            << QStringList{"whole 7 A third", "mark", "whole 7 B other"} << 7 << QString("other") << "-";
        // A write whose channel nobody knew may have changed any channel.
        QTest::newRow("another's write into a channel not known")
            << QStringList{"mark", "maybe -1 - other"} << 7 << page << "window";
        QTest::newRow("the page's own write into a channel not known")
            << QStringList{"mark", "maybe -1 - page"} << 7 << page << "-";
        QTest::newRow("a write into a channel not known, before the mark")
            << QStringList{"part -1 - other", "mark"} << 7 << none << "-";
        // Changes nobody's values were made against: no window is
        // excepted from them.
        QTest::newRow("the console wrote the channel")
            << QStringList{"mark", "console 7"} << 7 << page << "console";
        QTest::newRow("the console cleared every channel")
            << QStringList{"mark", "console -1"} << 7 << page << "console";
        QTest::newRow("erased") << QStringList{"mark", "erase -1"} << 7 << page << "erase";
        QTest::newRow("an erase not confirmed")
            << QStringList{"mark", "unconfirmed -1"} << 7 << page << "erase not confirmed";
        QTest::newRow("the port closed and opened again")
            << QStringList{"mark", "reopened"} << 7 << page << "reopened";
        QTest::newRow("a run closed the port and opened the same device again")
            << QStringList{"mark", "run reopened"} << 7 << page << "-";
        QTest::newRow("a run closed the port and opened another device")
            << QStringList{"mark", "run reopened elsewhere"} << 7 << page << "reopened";
        QTest::newRow("another probe")
            << QStringList{"device P1", "mark", "device P2"} << 7 << page << "other probe";
        QTest::newRow("another probe after a close")
            << QStringList{"device P1", "mark", "device -", "device P2"} << 7 << page << "other probe";
        QTest::newRow("the same probe after a close")
            << QStringList{"device P1", "mark", "device -", "device P1"} << 7 << page << "-";
        QTest::newRow("the first probe to say who it is")
            << QStringList{"mark", "device P1"} << 7 << page << "-";
        // The latest change tells the words.
        QTest::newRow("the console, then another window")
            << QStringList{"mark", "console 7", "whole 7 A other"} << 7 << page << "window";
        QTest::newRow("another window, then an erase")
            << QStringList{"mark", "whole 7 A other", "erase -1"} << 7 << page << "erase";
        QTest::newRow("the console, then the page's own write") << QStringList{"mark", "whole 7 A other",
            "console 7", "whole 7 B page"} << 7 << page << "console";
        QTest::newRow("another window, then the port opened again, then the page's own write")
            << QStringList{"mark", "part 7 - other", "reopened", "whole 7 B page"} << 7 << page << "reopened";
        // Asked of any channel.
        QTest::newRow("any channel: another's write into one")
            << QStringList{"mark", "whole 42 A other"} << -1 << page << "window";
        QTest::newRow("any channel: another's write into the last one")
            << QStringList{"mark", "part 99 - other"} << -1 << page << "window";
        QTest::newRow("any channel: another's write into one not known")
            << QStringList{"mark", "maybe -1 - other"} << -1 << page << "window";
        QTest::newRow("any channel: the console wrote one")
            << QStringList{"mark", "console 3"} << -1 << page << "console";
        QTest::newRow("any channel: only the page's own writes")
            << QStringList{"mark", "whole 42 A page", "maybe -1 - page"} << -1 << page << "-";
        QTest::newRow("any channel: written before the mark only")
            << QStringList{"whole 3 A other", "maybe -1 - other", "erase -1", "mark"} << -1 << none << "-";
    }

    void changedSince()
    {
        QFETCH(QStringList, steps);
        QFETCH(int, channel);
        QFETCH(QString, except);
        QFETCH(QString, cause);
        Run(steps);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(CauseName(Record()->ChangedSince(channel, m_mark, Writer(except))), cause);
        const bool changed = cause != QLatin1String("-");
        QCOMPARE(Record()->ChangedAfter(channel, m_mark, Writer(except)), changed);
        // A page's value made at the mark for the channel is overtaken alike.
        ChannelRecord::Made made{Source::Read, channel, m_mark};
        QCOMPARE(Record()->Overtaken(made, Writer(except)), changed && channel >= 0);
    }

    // What channel 7 is known to hold after the steps: its matrix, and
    // whether a write stopped inside it.
    void holdings_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QString>("matrix"); // its tag, "-" for not known
        QTest::addColumn<bool>("halfWritten");

        QTest::newRow("nothing learned") << QStringList{} << "-" << false;
        QTest::newRow("a complete read") << QStringList{"read 7 A"} << "A" << false;
        QTest::newRow("a read of another channel") << QStringList{"read 8 A"} << "-" << false;
        QTest::newRow("another channel changed")
            << QStringList{"read 7 A", "whole 8 B other", "part 6 - other", "console 8"} << "A" << false;
        // A write whose nine matrix registers were all answered leaves the
        // matrix known, whatever became of its name, date or white point.
        QTest::newRow("a whole write") << QStringList{"read 7 A", "whole 7 B other"} << "B" << false;
        QTest::newRow("stopped after the matrix")
            << QStringList{"read 7 A", "part 7 B other"} << "B" << false;
        QTest::newRow("perhaps taken after the matrix")
            << QStringList{"read 7 A", "maybe 7 B other"} << "B" << false;
        QTest::newRow("a whole write whose matrix the writer does not say")
            << QStringList{"read 7 A", "whole 7 - other"} << "-" << false;
        // A write stopped inside the matrix: part of it new, part old.
        QTest::newRow("stopped inside the matrix") << QStringList{"read 7 A", "part 7 - page"} << "-" << true;
        QTest::newRow("perhaps taken inside the matrix")
            << QStringList{"whole 7 B other", "maybe 7 - page"} << "-" << true;
        QTest::newRow("a second write stopped inside the matrix")
            << QStringList{"read 7 A", "part 7 - page", "maybe 7 - other"} << "-" << true;
        // A complete read since finds what the channel holds now (groups
        // measured then went through it); the channel stays half-written.
        QTest::newRow("a read after a write stopped inside the matrix")
            << QStringList{"read 7 A", "part 7 - page", "read 7 B"} << "B" << true;
        QTest::newRow("a read, then another write stopped inside the matrix")
            << QStringList{"read 7 A", "part 7 - page", "read 7 B", "part 7 - page"} << "-" << true;
        QTest::newRow("a whole write after a write stopped inside the matrix")
            << QStringList{"read 7 A", "part 7 - page", "whole 7 C other"} << "C" << false;
        QTest::newRow("a write stopped after the matrix, after one stopped inside it")
            << QStringList{"part 7 - page", "part 7 C other"} << "C" << false;
        QTest::newRow("a write stopped inside the matrix after a whole one")
            << QStringList{"read 7 A", "part 7 - page", "whole 7 C other", "part 7 - page"} << "-" << true;
        // Changes nobody wrote: nothing is known of the matrix after them.
        QTest::newRow("the console wrote the channel")
            << QStringList{"read 7 A", "console 7"} << "-" << false;
        QTest::newRow("the console cleared every channel")
            << QStringList{"read 7 A", "console -1"} << "-" << false;
        QTest::newRow("the console wrote a half-written channel")
            << QStringList{"read 7 A", "part 7 - page", "read 7 B", "console 7"} << "-" << true;
        QTest::newRow("erased") << QStringList{"read 7 A", "erase -1"} << "-" << false;
        QTest::newRow("a half-written channel erased")
            << QStringList{"read 7 A", "part 7 - page", "read 7 B", "erase -1"} << "-" << false;
        // An erase the probe refused or did not answer may have erased
        // nothing: what is half-written stays so.
        QTest::newRow("an erase not confirmed") << QStringList{"read 7 A", "unconfirmed -1"} << "-" << false;
        QTest::newRow("a half-written channel, an erase not confirmed")
            << QStringList{"read 7 A", "part 7 - page", "read 7 B", "unconfirmed -1"} << "-" << true;
        QTest::newRow("a half-written channel, an erase not confirmed, then one confirmed")
            << QStringList{"part 7 - page", "unconfirmed -1", "read 7 B", "erase -1"} << "-" << false;
        QTest::newRow("the port closed and opened again")
            << QStringList{"read 7 A", "reopened"} << "-" << false;
        QTest::newRow("a half-written channel, the port opened again")
            << QStringList{"part 7 - page", "read 7 B", "reopened"} << "-" << true;
        QTest::newRow("a run's own close and open")
            << QStringList{"read 7 A", "run reopened"} << "A" << false;
        QTest::newRow("read again after the port opened again")
            << QStringList{"read 7 A", "reopened", "read 7 B"} << "B" << false;
        // A read that a change overtook found part old, part new: it is not
        // recorded.
        QTest::newRow("a read overtaken by another window's write")
            << QStringList{"read 7 A", "begin", "whole 7 - other", "found 7 B refused"} << "-" << false;
        QTest::newRow("a read overtaken by the reader's own write")
            << QStringList{"begin", "maybe 7 - page", "found 7 B refused"} << "-" << true;
        QTest::newRow("a read overtaken by a write into a channel not known")
            << QStringList{"begin", "whole -1 - other", "found 7 B refused"} << "-" << false;
        QTest::newRow("a read overtaken by the console")
            << QStringList{"read 7 A", "begin", "console 7", "found 7 B refused"} << "-" << false;
        QTest::newRow("a read overtaken by the port opened again")
            << QStringList{"read 7 A", "begin", "reopened", "found 7 B refused"} << "-" << false;
        QTest::newRow("a read overtaken by another probe")
            << QStringList{"device P1", "begin", "device P2", "found 7 B refused"} << "-" << false;
        QTest::newRow("a read while another channel was written")
            << QStringList{"begin", "whole 8 C other", "console 9", "found 7 B"} << "B" << false;
        // A write whose channel nobody knew may have changed any of them.
        QTest::newRow("a write into a channel not known forgets every matrix")
            << QStringList{"read 7 A", "maybe -1 - other"} << "-" << false;
        QTest::newRow("a write into a channel not known leaves a half-written channel so")
            << QStringList{"read 7 A", "part 7 - page", "read 7 B", "whole -1 C other"} << "-" << true;
        QTest::newRow("read again after a write into a channel not known")
            << QStringList{"read 7 A", "whole -1 - other", "read 7 B"} << "B" << false;
        // Another probe holds other channels.
        QTest::newRow("another probe")
            << QStringList{"device P1", "read 7 A", "part 7 - page", "device P2"} << "-" << false;
        QTest::newRow("another probe after a close")
            << QStringList{"device P1", "read 7 A", "device -", "device P2"} << "-" << false;
        QTest::newRow("the same probe after a close")
            << QStringList{"device P1", "part 7 - page", "read 7 A", "device -", "device P1"} << "A" << true;
        QTest::newRow("a probe that has not said who it is")
            << QStringList{"device P1", "read 7 A", "device -"} << "A" << false;
        QTest::newRow("the first probe to say who it is")
            << QStringList{"read 7 A", "device P1"} << "A" << false;
        QTest::newRow("read from the other probe")
            << QStringList{"device P1", "read 7 A", "device P2", "read 7 B"} << "B" << false;
    }

    void holdings()
    {
        QFETCH(QStringList, steps);
        QFETCH(QString, matrix);
        QFETCH(bool, halfWritten);
        Run(steps);
        if (QTest::currentTestFailed())
            return;
        const ChannelRecord::Holding& h = Record()->Holds(7);
        QCOMPARE(TaggedMatrix::TagOf(h.matrix), matrix);
        QCOMPARE(TaggedMatrix::TagOf(Record()->MatrixOf(7)), matrix);
        QCOMPARE(h.halfWritten, halfWritten);
    }

    // What a group's readings went through: the channel the probe was on
    // and its matrix as the record knew it as they began, standing only
    // when nothing changed the channel while they ran.
    void readingsThrough_data()
    {
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<int>("channel"); // the probe's, -1: not known
        QTest::addColumn<QStringList>("during");
        QTest::addColumn<QString>("begun"); // the matrix's tag as they began, "-" for none
        QTest::addColumn<QString>("ended");

        QTest::newRow("read, nothing meanwhile") << QStringList{"read 7 A"} << 7 << QStringList{} << "A"
                                                 << "A";
        QTest::newRow("the probe's channel not known")
            << QStringList{"read 7 A"} << -1 << QStringList{} << "-"
            << "-";
        QTest::newRow("the matrix not known") << QStringList{"read 8 A"} << 7 << QStringList{} << "-"
                                              << "-";
        QTest::newRow("after a write whose matrix was whole")
            << QStringList{"read 7 A", "part 7 B other"} << 7 << QStringList{} << "B"
            << "B";
        QTest::newRow("after a write stopped inside the matrix")
            << QStringList{"read 7 A", "part 7 - page"} << 7 << QStringList{} << "-"
            << "-";
        QTest::newRow("after a write stopped inside the matrix and a complete read")
            << QStringList{"read 7 A", "part 7 - page", "read 7 B"} << 7 << QStringList{} << "B"
            << "B";
        QTest::newRow("another window wrote the channel meanwhile")
            << QStringList{"read 7 A"} << 7 << QStringList{"whole 7 B other"} << "A"
            << "-";
        QTest::newRow("the page itself wrote it meanwhile")
            << QStringList{"read 7 A"} << 7 << QStringList{"whole 7 B page"} << "A"
            << "-";
        QTest::newRow("the console wrote it meanwhile")
            << QStringList{"read 7 A"} << 7 << QStringList{"console 7"} << "A"
            << "-";
        QTest::newRow("the port opened again meanwhile")
            << QStringList{"read 7 A"} << 7 << QStringList{"reopened"} << "A"
            << "-";
        QTest::newRow("a write into a channel not known meanwhile")
            << QStringList{"read 7 A"} << 7 << QStringList{"maybe -1 - other"} << "A"
            << "-";
        QTest::newRow("another channel written meanwhile")
            << QStringList{"read 7 A"} << 7 << QStringList{"whole 8 B other", "console 9"} << "A"
            << "A";
    }

    void readingsThrough()
    {
        QFETCH(QStringList, before);
        QFETCH(int, channel);
        QFETCH(QStringList, during);
        QFETCH(QString, begun);
        QFETCH(QString, ended);
        Run(before);
        const ChannelRecord::Through through = Record()->ReadingsBegin(channel);
        QCOMPARE(through.channel, channel);
        QCOMPARE(through.at, Record()->Now());
        QCOMPARE(TaggedMatrix::TagOf(through.matrix), begun);
        Run(during);
        if (QTest::currentTestFailed())
            return;
        const ChannelRecord::Through done = Record()->ReadingsEnded(through);
        QCOMPARE(done.channel, channel);
        QCOMPARE(done.at, through.at);
        QCOMPARE(TaggedMatrix::TagOf(done.matrix), ended);
    }

    // What Download does with a page's value made for a channel: writes it
    // while nobody but the page changed the channel since; asks first for
    // the user's own (a fit, an import, typed values); never writes back a
    // read that a change overtook.
    void verdict_data()
    {
        QTest::addColumn<int>("source");
        QTest::addColumn<int>("channel"); // what it was made for
        QTest::addColumn<QStringList>("after"); // the changes since it was made
        QTest::addColumn<int>("verdict");

        const int read = int(Source::Read);
        const int fit = int(Source::Fit);
        QTest::newRow("read, nothing written since") << read << 7 << QStringList{} << int(Verdict::Write);
        QTest::newRow("read, written by another window since")
            << read << 7 << QStringList{"whole 7 A other"} << int(Verdict::Refuse);
        QTest::newRow("read, part-way by another window since")
            << read << 7 << QStringList{"part 7 - other"} << int(Verdict::Refuse);
        QTest::newRow("read, the page's own write since")
            << read << 7 << QStringList{"whole 7 A page", "part 7 - page"} << int(Verdict::Write);
        QTest::newRow("read, another channel written since")
            << read << 7 << QStringList{"whole 9 A other", "console 9"} << int(Verdict::Write);
        QTest::newRow("read, a channel not known written since")
            << read << 7 << QStringList{"maybe -1 - other"} << int(Verdict::Refuse);
        QTest::newRow("read, the console wrote it since")
            << read << 7 << QStringList{"console 7"} << int(Verdict::Refuse);
        QTest::newRow("read, erased since") << read << 7 << QStringList{"erase -1"} << int(Verdict::Refuse);
        QTest::newRow("read, an erase not confirmed since")
            << read << 7 << QStringList{"unconfirmed -1"} << int(Verdict::Refuse);
        QTest::newRow("fit, an erase not confirmed since")
            << fit << 7 << QStringList{"unconfirmed -1"} << int(Verdict::Ask);
        QTest::newRow("read, the port opened again since")
            << read << 7 << QStringList{"reopened"} << int(Verdict::Refuse);
        QTest::newRow("read, a run's own close and open since")
            << read << 7 << QStringList{"run reopened"} << int(Verdict::Write);
        QTest::newRow("read, another probe since")
            << read << 7 << QStringList{"device P1", "device P2"} << int(Verdict::Refuse);
        QTest::newRow("fit, nothing written since") << fit << 7 << QStringList{} << int(Verdict::Write);
        QTest::newRow("fit, written by another window since")
            << fit << 7 << QStringList{"whole 7 A other"} << int(Verdict::Ask);
        QTest::newRow("import, written by another window since")
            << int(Source::Import) << 7 << QStringList{"maybe 7 - other"} << int(Verdict::Ask);
        QTest::newRow("typed, written by another window since")
            << int(Source::Typed) << 7 << QStringList{"part 7 - other"} << int(Verdict::Ask);
        QTest::newRow("fit, a channel not known written since")
            << fit << 7 << QStringList{"whole -1 - other"} << int(Verdict::Ask);
        QTest::newRow("fit, the console cleared every channel since")
            << fit << 7 << QStringList{"console -1"} << int(Verdict::Ask);
        QTest::newRow("typed, the port opened again since")
            << int(Source::Typed) << 7 << QStringList{"reopened"} << int(Verdict::Ask);
        QTest::newRow("fit, the page's own write since")
            << fit << 7 << QStringList{"whole 7 A page"} << int(Verdict::Write);
        QTest::newRow("a read that did not complete, written since")
            << int(Source::None) << 7 << QStringList{"whole 7 A other"} << int(Verdict::Refuse);
        QTest::newRow("made for no channel, any written since")
            << read << -1 << QStringList{"whole 7 A other", "maybe -1 - other", "erase -1"}
            << int(Verdict::Write);
    }

    void verdict()
    {
        QFETCH(int, source);
        QFETCH(int, channel);
        QFETCH(QStringList, after);
        QFETCH(int, verdict);
        // Before it was made: no matter.
        Run({"whole 7 - other", "whole -1 - third", "console 7", "reopened"});
        const ChannelRecord::Made made = Record()->MadeNow(Source(source), channel);
        Run(after);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(int(Record()->VerdictOn(made, m_page.get())), verdict);
    }

    // Listeners hear of a change from the event loop, never inside the
    // step that made it, with the channel (-1 when not known, or every
    // channel) and the writer (null once it is gone, and for a change
    // nobody wrote); what they ask of the record is true by then.
    void writtenNotice_data()
    {
        QTest::addColumn<QString>("how"); // a window's "write", "console", "reopened", "other probe"
        QTest::addColumn<int>("channel");
        QTest::addColumn<int>("heard");
        QTest::addColumn<bool>("writerGone");
        QTest::newRow("a channel") << "write" << 7 << 7 << false;
        QTest::newRow("channel 0") << "write" << 0 << 0 << false;
        QTest::newRow("a channel not known") << "write" << -1 << -1 << false;
        QTest::newRow("out of range: not known") << "write" << 100 << -1 << false;
        QTest::newRow("the writer gone before the notice") << "write" << 7 << 7 << true;
        QTest::newRow("the console wrote a channel") << "console" << 7 << 7 << false;
        QTest::newRow("the console cleared every channel") << "console" << -1 << -1 << false;
        QTest::newRow("the port opened again") << "reopened" << -1 << -1 << false;
        QTest::newRow("another probe") << "other probe" << -1 << -1 << false;
    }

    void writtenNotice()
    {
        QFETCH(QString, how);
        QFETCH(int, channel);
        QFETCH(int, heard);
        QFETCH(bool, writerGone);
        struct Heard {
            int channel;
            QPointer<QObject> writer;
            bool writerNull;
            bool writtenSince;
        };
        if (how == QLatin1String("other probe")) {
            Run({"device P1"});
            QCoreApplication::processEvents();
        }
        QList<Heard> notices;
        const quint64 since = Record()->Now();
        QObject listener;
        connect(Record(), &ChannelRecord::written, &listener, [&](int c, QObject* writer) {
            notices << Heard{c, writer, writer == nullptr, Record()->ChangedAfter(c < 0 ? 42 : c, since)};
        });
        auto* writer = new QObject;
        QPointer<QObject> watch(writer);
        if (how == QLatin1String("write"))
            Record()->Written(channel, Write::Whole, nullptr, writer);
        else if (how == QLatin1String("console"))
            Record()->Changed(channel, Cause::Console);
        else if (how == QLatin1String("reopened"))
            Run({"reopened"});
        else
            Run({"device P2"});
        QVERIFY(notices.isEmpty()); // not inside the step that made it
        if (writerGone)
            delete writer;
        QVERIFY(WaitFor([&] { return !notices.isEmpty(); }, 2000));
        QCoreApplication::processEvents();
        QCOMPARE(notices.size(), 1);
        QCOMPARE(notices.at(0).channel, heard);
        const bool nobody = how != QLatin1String("write");
        QCOMPARE(notices.at(0).writerNull, writerGone || nobody);
        if (!writerGone && !nobody)
            QCOMPARE(notices.at(0).writer.data(), writer);
        QVERIFY(notices.at(0).writtenSince);
        delete watch.data();
    }

    // What one case wrote is not heard in the next: the record's reset
    // (every case starts with it) drops the notices not yet heard.
    void resetDropsNoticesNotYetHeard()
    {
        int heard = 0;
        QObject listener;
        connect(Record(), &ChannelRecord::written, &listener, [&heard] { ++heard; });
        Record()->Written(7, Write::Whole, nullptr, m_other.get());
        Record()->Changed(-1, Cause::Erase);
        Record()->Reset();
        QCOMPARE(Record()->Now(), quint64(0));
        Record()->Written(8, Write::Whole, nullptr, m_other.get());
        QVERIFY(WaitFor([&] { return heard > 0; }, 2000));
        WaitMs(20);
        QCOMPARE(heard, 1);
    }
};

TINTARO_TEST_MAIN(tst_ChannelRecord)
#include "tst_ChannelRecord.moc"
