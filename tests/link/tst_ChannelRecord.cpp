// The one record of what each memory channel holds: writes numbered in one
// sequence for every channel and window, what a channel is known to hold
// after a complete read or a whole write, the half-written channel with the
// matrix it held before, the verdict on a page's values for Download, and
// the notice of a write heard from the event loop.

#include "TintaroTest.h"

#include "link/ChannelRecord.h"
#include "link/ProbeState.h"

#include <QPointer>

#include <memory>

namespace
{

using Write = ChannelRecord::Write;
using Source = ChannelRecord::Source;
using Verdict = ChannelRecord::Verdict;

// Contents told apart by a tag: every field differs from tag to tag.
MemoryCHInfo Contents(const QString& tag)
{
    const int n = tag.isEmpty() ? 0 : tag.at(0).unicode() - 'A' + 1;
    MemoryCHInfo info;
    info.channel = 0; // the record files it under the channel it was read from or written to
    info.name = QStringLiteral("CH-") + tag;
    for (int i = 0; i < 9; ++i)
        info.matrix[i] = float(n) + float(i) / 10.0f;
    info.date = QStringLiteral("2024-0%1-01").arg(n);
    info.whiteX = 0.3f + float(n) / 100.0f;
    info.whiteY = 0.32f + float(n) / 100.0f;
    info.whiteLv = 100.0f + float(n);
    return info;
}

// The tag of `info` filed under `channel`, "?" when it is none of them.
QString TagOf(const MemoryCHInfo& info, int channel)
{
    for (const QString& tag : {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}) {
        const MemoryCHInfo expected = Contents(tag);
        bool same = info.channel == channel && info.name == expected.name && info.date == expected.date
            && info.whiteX == expected.whiteX && info.whiteY == expected.whiteY
            && info.whiteLv == expected.whiteLv;
        for (int i = 0; i < 9; ++i)
            same = same && info.matrix[i] == expected.matrix[i];
        if (same)
            return tag;
    }
    return QStringLiteral("?");
}

} // namespace

class tst_ChannelRecord : public QObject
{
    Q_OBJECT

    ChannelRecord* Record() { return ChannelRecord::Instance(); }

    // The windows that write: the page whose values are asked about, and
    // two others.
    std::unique_ptr<QObject> m_page, m_other, m_third;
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
    //   "whole|part|maybe <channel> <tag or -> <writer>"  a write ended so
    //   "mark"                                              since = Now()
    //   "begin"                                             a read begins now
    //   "found <channel> <tag>" / "... refused"            the read found it
    //   "read <channel> <tag>"                              begin, then found
    //   "device <id or ->"                                  the probe says who it is
    void Run(const QStringList& steps)
    {
        for (const QString& step : steps) {
            const QStringList w = step.split(QLatin1Char(' '));
            const QString& what = w.at(0);
            if (what == QLatin1String("mark")) {
                m_mark = Record()->Now();
            } else if (what == QLatin1String("begin")) {
                m_begun = Record()->Now();
            } else if (what == QLatin1String("read") || what == QLatin1String("found")) {
                if (what == QLatin1String("read"))
                    m_begun = Record()->Now();
                const bool refused = w.size() > 3 && w.at(3) == QLatin1String("refused");
                const quint64 before = Record()->Now();
                QVERIFY2(Record()->Found(w.at(1).toInt(), m_begun, Contents(w.at(2))) != refused,
                    qPrintable(step));
                QCOMPARE(Record()->Now(), before); // a read is no write
            } else if (what == QLatin1String("device")) {
                ProbeState::Instance()->SetDeviceId(w.at(1) == QLatin1String("-") ? QString() : w.at(1));
            } else {
                const Write how = what == QLatin1String("whole") ? Write::Whole
                    : what == QLatin1String("part")              ? Write::PartWay
                                                                 : Write::Maybe;
                QVERIFY2(what == QLatin1String("whole") || what == QLatin1String("part")
                        || what == QLatin1String("maybe"),
                    qPrintable(step));
                const MemoryCHInfo contents = Contents(w.at(2));
                const quint64 at = Record()->Written(w.at(1).toInt(), how,
                    w.at(2) == QLatin1String("-") ? nullptr : &contents, Writer(w.at(3)));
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
        m_mark = m_begun = 0;
    }
    void cleanup()
    {
        // The notices of this case's writes are heard here, not in the next.
        QCoreApplication::processEvents();
        m_page.reset();
        m_other.reset();
        m_third.reset();
    }

    // Every write gets the next number, whatever its channel (none known
    // included), its end and its writer; a read numbers nothing. Another
    // probe forgets what the channels hold, never the numbering or the
    // writes counted.
    void numbering()
    {
        QCOMPARE(Record()->Now(), quint64(0));
        QCOMPARE(Record()->Written(7, Write::Whole, nullptr, m_page.get()), quint64(1));
        QCOMPARE(Record()->Written(12, Write::PartWay, nullptr, m_other.get()), quint64(2));
        QCOMPARE(Record()->Written(-1, Write::Maybe, nullptr, m_other.get()), quint64(3));
        QCOMPARE(Record()->Written(7, Write::Whole, nullptr, m_page.get()), quint64(4));
        QCOMPARE(Record()->Now(), quint64(4));
        QVERIFY(Record()->Found(7, Record()->Now(), Contents("A")));
        QCOMPARE(Record()->Now(), quint64(4));

        const ChannelRecord::Made made = Record()->MadeNow(Source::Fit, 7);
        QCOMPARE(made.source, Source::Fit);
        QCOMPARE(made.channel, 7);
        QCOMPARE(made.at, quint64(4));

        ProbeState::Instance()->SetDeviceId("P1");
        const quint64 before = Record()->Now();
        Record()->Written(3, Write::Whole, nullptr, m_other.get());
        ProbeState::Instance()->SetDeviceId(QString());
        ProbeState::Instance()->SetDeviceId("P2");
        QCOMPARE(Record()->Now(), before + 1);
        QVERIFY(Record()->WrittenSince(3, before));
        QVERIFY(!Record()->WrittenSince(3, before + 1));
        QCOMPARE(Record()->Written(5, Write::Whole, nullptr, m_other.get()), before + 2);
        QVERIFY(!Record()->Holds(7).known);
    }

    // Whether a window other than `except` wrote the channel (-1: any)
    // since "mark".
    void writtenSince_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<int>("channel");
        QTest::addColumn<QString>("except");
        QTest::addColumn<bool>("written");

        const QString none;
        QTest::newRow("nothing written") << QStringList{"mark"} << 7 << none << false;
        QTest::newRow("written before the mark only")
            << QStringList{"whole 7 A other", "part 7 - third", "mark"} << 7 << none << false;
        QTest::newRow("another window wrote it whole")
            << QStringList{"mark", "whole 7 A other"} << 7 << QString("page") << true;
        QTest::newRow("another window's write stopped part-way")
            << QStringList{"mark", "part 7 - other"} << 7 << QString("page") << true;
        QTest::newRow("another window's write perhaps taken")
            << QStringList{"mark", "maybe 7 - other"} << 7 << QString("page") << true;
        QTest::newRow("another channel written")
            << QStringList{"mark", "whole 8 A other", "part 6 - other"} << 7 << QString("page") << false;
        QTest::newRow("the page's own write, the page excepted")
            << QStringList{"mark", "whole 7 A page", "maybe 7 - page"} << 7 << QString("page") << false;
        QTest::newRow("the page's own write, nobody excepted")
            << QStringList{"mark", "whole 7 A page"} << 7 << none << true;
        QTest::newRow("another's write, then the page's own")
            << QStringList{"mark", "whole 7 A other", "whole 7 B page"} << 7 << QString("page") << true;
        QTest::newRow("the page's own write, then another's")
            << QStringList{"mark", "whole 7 A page", "part 7 - other"} << 7 << QString("page") << true;
        QTest::newRow("another's before the mark, the page's own after")
            << QStringList{"whole 7 A other", "mark", "whole 7 B page"} << 7 << QString("page") << false;
        QTest::newRow("another's write, the other excepted, a third's before the mark")
            << QStringList{"whole 7 A third", "mark", "whole 7 B other"} << 7 << QString("other") << false;
        // A write whose channel nobody knew may have changed any channel.
        QTest::newRow("another's write into a channel not known")
            << QStringList{"mark", "maybe -1 - other"} << 7 << QString("page") << true;
        QTest::newRow("the page's own write into a channel not known")
            << QStringList{"mark", "maybe -1 - page"} << 7 << QString("page") << false;
        QTest::newRow("a write into a channel not known, before the mark")
            << QStringList{"part -1 - other", "mark"} << 7 << none << false;
        // Asked of any channel.
        QTest::newRow("any channel: another's write into one")
            << QStringList{"mark", "whole 42 A other"} << -1 << QString("page") << true;
        QTest::newRow("any channel: another's write into the last one")
            << QStringList{"mark", "part 99 - other"} << -1 << QString("page") << true;
        QTest::newRow("any channel: another's write into one not known")
            << QStringList{"mark", "maybe -1 - other"} << -1 << QString("page") << true;
        QTest::newRow("any channel: only the page's own writes")
            << QStringList{"mark", "whole 42 A page", "maybe -1 - page"} << -1 << QString("page") << false;
        QTest::newRow("any channel: written before the mark only")
            << QStringList{"whole 3 A other", "maybe -1 - other", "mark"} << -1 << none << false;
    }

    void writtenSince()
    {
        QFETCH(QStringList, steps);
        QFETCH(int, channel);
        QFETCH(QString, except);
        QFETCH(bool, written);
        Run(steps);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(Record()->WrittenSince(channel, m_mark, Writer(except)), written);
        // A page's value made at the mark for the channel is overtaken alike.
        ChannelRecord::Made made{Source::Read, channel, m_mark};
        QCOMPARE(Record()->Overtaken(made, Writer(except)), written && channel >= 0);
    }

    // What channel 7 is known to hold after the steps, and the matrix that
    // readings through it were corrected by.
    void holdings_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QString>("known"); // the contents' tag, "-" for not known
        QTest::addColumn<bool>("halfWritten");
        QTest::addColumn<QString>("before"); // the matrix held before, "-" for not known
        QTest::addColumn<QString>("matrix"); // MatrixBefore(), "-" for false

        QTest::newRow("nothing learned") << QStringList{} << "-" << false << "-"
                                         << "-";
        QTest::newRow("a complete read") << QStringList{"read 7 A"} << "A" << false << "-"
                                         << "A";
        QTest::newRow("a whole write") << QStringList{"read 7 A", "whole 7 B other"} << "B" << false << "-"
                                       << "B";
        QTest::newRow("a whole write whose contents the writer does not know")
            << QStringList{"read 7 A", "whole 7 - other"} << "-" << false << "-"
            << "-";
        QTest::newRow("a read of another channel") << QStringList{"read 8 A"} << "-" << false << "-"
                                                   << "-";
        QTest::newRow("another channel written")
            << QStringList{"read 7 A", "whole 8 B other", "part 6 - other"} << "A" << false << "-"
            << "A";
        QTest::newRow("stopped part-way after a read")
            << QStringList{"read 7 A", "part 7 - page"} << "-" << true << "A"
            << "A";
        QTest::newRow("perhaps taken after a whole write")
            << QStringList{"whole 7 B other", "maybe 7 - page"} << "-" << true << "B"
            << "B";
        QTest::newRow("stopped part-way, nothing known before")
            << QStringList{"part 7 - page"} << "-" << true << "-"
            << "-";
        // The matrix before is the one before the first write that stopped:
        // a second one finds the channel half-written already.
        QTest::newRow("a second part-way write keeps the matrix before")
            << QStringList{"read 7 A", "part 7 - page", "maybe 7 - other"} << "-" << true << "A"
            << "A";
        QTest::newRow("a read after a part-way write keeps the matrix before")
            << QStringList{"read 7 A", "part 7 - page", "read 7 B"} << "B" << true << "A"
            << "A";
        QTest::newRow("a part-way write after reading the half-written channel")
            << QStringList{"read 7 A", "part 7 - page", "read 7 B", "part 7 - page"} << "-" << true << "A"
            << "A";
        QTest::newRow("another window's whole write drops the half-written record")
            << QStringList{"read 7 A", "part 7 - page", "whole 7 C other"} << "C" << false << "-"
            << "C";
        QTest::newRow("a whole write of contents not known drops it too")
            << QStringList{"read 7 A", "part 7 - page", "whole 7 - other"} << "-" << false << "-"
            << "-";
        QTest::newRow("a part-way write after the whole write starts afresh")
            << QStringList{"read 7 A", "part 7 - page", "whole 7 C other", "part 7 - page"} << "-" << true
            << "C"
            << "C";
        // A read that another write overtook found part old, part new: it
        // is not recorded, and is never the matrix before.
        QTest::newRow("a read overtaken by another window's write")
            << QStringList{"read 7 A", "begin", "whole 7 - other", "found 7 B refused"} << "-" << false << "-"
            << "-";
        QTest::newRow("a part-way write after an overtaken read")
            << QStringList{"begin", "whole 7 - other", "found 7 B refused", "part 7 - page"} << "-" << true
            << "-"
            << "-";
        QTest::newRow("a part-way write after a read overtaken by a whole write")
            << QStringList{"begin", "whole 7 C other", "found 7 B refused", "part 7 - page"} << "-" << true
            << "C"
            << "C";
        QTest::newRow("a read overtaken by the reader's own write")
            << QStringList{"begin", "maybe 7 - page", "found 7 B refused"} << "-" << true << "-"
            << "-";
        QTest::newRow("a read overtaken by a write into a channel not known")
            << QStringList{"begin", "whole -1 - other", "found 7 B refused"} << "-" << false << "-"
            << "-";
        QTest::newRow("a read while another channel was written")
            << QStringList{"begin", "whole 8 C other", "found 7 B"} << "B" << false << "-"
            << "B";
        // A write whose channel nobody knew may have changed any of them.
        QTest::newRow("a write into a channel not known forgets every holding")
            << QStringList{"read 7 A", "part 7 - page", "read 7 B", "maybe -1 - other"} << "-" << false << "-"
            << "-";
        QTest::newRow("read again after a write into a channel not known")
            << QStringList{"read 7 A", "whole -1 - other", "read 7 B"} << "B" << false << "-"
            << "B";
        // Another probe holds other channels.
        QTest::newRow("another probe")
            << QStringList{"device P1", "read 7 A", "part 7 - page", "device P2"} << "-" << false << "-"
            << "-";
        QTest::newRow("another probe after a close")
            << QStringList{"device P1", "read 7 A", "device -", "device P2"} << "-" << false << "-"
            << "-";
        QTest::newRow("the same probe after a close")
            << QStringList{"device P1", "read 7 A", "part 7 - page", "device -", "device P1"} << "-" << true
            << "A"
            << "A";
        QTest::newRow("a probe that has not said who it is")
            << QStringList{"device P1", "read 7 A", "device -"} << "A" << false << "-"
            << "A";
        QTest::newRow("the first probe to say who it is")
            << QStringList{"read 7 A", "device P1"} << "A" << false << "-"
            << "A";
        QTest::newRow("read from the other probe")
            << QStringList{"device P1", "read 7 A", "device P2", "read 7 B"} << "B" << false << "-"
            << "B";
    }

    void holdings()
    {
        QFETCH(QStringList, steps);
        QFETCH(QString, known);
        QFETCH(bool, halfWritten);
        QFETCH(QString, before);
        QFETCH(QString, matrix);
        Run(steps);
        if (QTest::currentTestFailed())
            return;
        const ChannelRecord::Holding& h = Record()->Holds(7);
        QCOMPARE(h.known ? TagOf(h.contents, 7) : QString("-"), known);
        QCOMPARE(h.halfWritten, halfWritten);
        QCOMPARE(h.beforeKnown ? TagOf(h.before, 7) : QString("-"), before);
        MemoryCHInfo held = Contents("C");
        held.channel = -5;
        const bool got = Record()->MatrixBefore(7, held);
        QCOMPARE(got ? TagOf(held, 7) : QString("-"), matrix);
        if (!got)
            QCOMPARE(held.channel, -5); // left as it was
    }

    // What Download does with a page's value made for a channel: writes it
    // while no other window wrote the channel since; asks first for the
    // user's own (a fit, an import, typed values); never writes back a read
    // another window overtook.
    void verdict_data()
    {
        QTest::addColumn<int>("source");
        QTest::addColumn<int>("channel"); // what it was made for
        QTest::addColumn<QStringList>("after"); // the writes since it was made
        QTest::addColumn<int>("verdict");

        const int read = int(Source::Read);
        QTest::newRow("read, nothing written since") << read << 7 << QStringList{} << int(Verdict::Write);
        QTest::newRow("read, written by another window since")
            << read << 7 << QStringList{"whole 7 A other"} << int(Verdict::Refuse);
        QTest::newRow("read, part-way by another window since")
            << read << 7 << QStringList{"part 7 - other"} << int(Verdict::Refuse);
        QTest::newRow("read, the page's own write since")
            << read << 7 << QStringList{"whole 7 A page", "part 7 - page"} << int(Verdict::Write);
        QTest::newRow("read, another channel written since")
            << read << 7 << QStringList{"whole 9 A other"} << int(Verdict::Write);
        QTest::newRow("read, a channel not known written since")
            << read << 7 << QStringList{"maybe -1 - other"} << int(Verdict::Refuse);
        QTest::newRow("fit, nothing written since")
            << int(Source::Fit) << 7 << QStringList{} << int(Verdict::Write);
        QTest::newRow("fit, written by another window since")
            << int(Source::Fit) << 7 << QStringList{"whole 7 A other"} << int(Verdict::Ask);
        QTest::newRow("import, written by another window since")
            << int(Source::Import) << 7 << QStringList{"maybe 7 - other"} << int(Verdict::Ask);
        QTest::newRow("typed, written by another window since")
            << int(Source::Typed) << 7 << QStringList{"part 7 - other"} << int(Verdict::Ask);
        QTest::newRow("fit, a channel not known written since")
            << int(Source::Fit) << 7 << QStringList{"whole -1 - other"} << int(Verdict::Ask);
        QTest::newRow("fit, the page's own write since")
            << int(Source::Fit) << 7 << QStringList{"whole 7 A page"} << int(Verdict::Write);
        QTest::newRow("a read that did not complete, written since")
            << int(Source::None) << 7 << QStringList{"whole 7 A other"} << int(Verdict::Refuse);
        QTest::newRow("made for no channel, any written since")
            << read << -1 << QStringList{"whole 7 A other", "maybe -1 - other"} << int(Verdict::Write);
    }

    void verdict()
    {
        QFETCH(int, source);
        QFETCH(int, channel);
        QFETCH(QStringList, after);
        QFETCH(int, verdict);
        Run({"whole 7 - other", "whole -1 - third"}); // before it was made: no matter
        const ChannelRecord::Made made = Record()->MadeNow(Source(source), channel);
        Run(after);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(int(Record()->VerdictOn(made, m_page.get())), verdict);
    }

    // Listeners hear of a write from the event loop, never inside the
    // writer's step, with the channel (-1 when not known) and the writer
    // (null once it is gone); what they ask of the record is true by then.
    void writtenNotice_data()
    {
        QTest::addColumn<int>("channel");
        QTest::addColumn<int>("heard");
        QTest::addColumn<bool>("writerGone");
        QTest::newRow("a channel") << 7 << 7 << false;
        QTest::newRow("channel 0") << 0 << 0 << false;
        QTest::newRow("a channel not known") << -1 << -1 << false;
        QTest::newRow("out of range: not known") << 100 << -1 << false;
        QTest::newRow("the writer gone before the notice") << 7 << 7 << true;
    }

    void writtenNotice()
    {
        QFETCH(int, channel);
        QFETCH(int, heard);
        QFETCH(bool, writerGone);
        struct Heard {
            int channel;
            QPointer<QObject> writer;
            bool writerNull;
            bool writtenSince;
        };
        QList<Heard> notices;
        const quint64 since = Record()->Now();
        QObject listener;
        connect(Record(), &ChannelRecord::written, &listener, [&](int c, QObject* writer) {
            notices << Heard{c, writer, writer == nullptr, Record()->WrittenSince(c, since)};
        });
        auto* writer = new QObject;
        QPointer<QObject> watch(writer);
        Record()->Written(channel, Write::Whole, nullptr, writer);
        QVERIFY(notices.isEmpty()); // not inside the writer's step
        if (writerGone)
            delete writer;
        QVERIFY(WaitFor([&] { return !notices.isEmpty(); }, 2000));
        QCoreApplication::processEvents();
        QCOMPARE(notices.size(), 1);
        QCOMPARE(notices.at(0).channel, heard);
        QCOMPARE(notices.at(0).writerNull, writerGone);
        if (!writerGone)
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
