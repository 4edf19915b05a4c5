/*
 * Checks MemoryDumpParser against dumps built in the test. A dump is "OK00," followed by one
 * record per line, with lines separated by LF and each record made of seven semicolon-separated
 * label:value fields. Parse accepts a dump only when it has at least 100 lines; it then fills the
 * map by line position and leaves other keys alone. ParseLine fills one record from the fields it
 * finds, reads non-numbers as 0 and keeps whatever a short line lacks.
 */
#include "TintaroTest.h"

#include "link/MemoryDumpParser.h"

namespace
{

// Builds one record line in the parser's field order: channel, nine matrix values, name, date,
// white x, white y and luminance.
QString Line(int channel, const QString& matrix = QStringLiteral("1,0,0,0,1,0,0,0,1"),
    const QString& name = QStringLiteral("Ch"), const QString& x = QStringLiteral("0.3127"))
{
    return QStringLiteral("CH:%1;MATRIX:%2;NAME:%3;DATE:2026-01-02 03:04:05;x:%4;y:0.329;Lv:100")
        .arg(channel)
        .arg(matrix, name, x);
}

QString Dump(int lines, bool trailingLf = true)
{
    QStringList all;
    for (int i = 0; i < lines; ++i)
        all << Line(i, QStringLiteral("1,0,0,0,1,0,0,0,1"), QStringLiteral("Ch%1").arg(i));
    // The reply code opens the first line; the lines are joined by LF, with one LF optionally at
    // the end.
    return QStringLiteral("OK00,") + all.join(QLatin1Char('\n'))
        + (trailingLf ? QStringLiteral("\n") : QString());
}

} // namespace

class tst_MemoryDumpParser : public QObject
{
    Q_OBJECT

private slots:
    void lineCountDecides_data()
    {
        QTest::addColumn<int>("lines");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("99 lines") << 99 << false;
        QTest::newRow("100 lines") << 100 << true;
        QTest::newRow("120 lines") << 120 << true;
    }
    void lineCountDecides()
    {
        QFETCH(int, lines);
        QFETCH(bool, accepted);
        MemoryCHMap map;
        map[0].name = QStringLiteral("before");
        // A rejected dump returns false and leaves the map as it was, with the "before" entry
        // intact.
        QCOMPARE(MemoryDumpParser::Parse(Dump(lines), map), accepted);
        if (!accepted) {
            QCOMPARE(map.size(), 1);
            QCOMPARE(map[0].name, QStringLiteral("before"));
            return;
        }
        QCOMPARE(map.size(), lines);
        QCOMPARE(map.firstKey(), 0);
        QCOMPARE(map.lastKey(), lines - 1);
        // The last key holds the last line's name, so the lines fill the keys in order.
        QCOMPARE(map[lines - 1].name, QStringLiteral("Ch%1").arg(lines - 1));
    }

    void fieldsOfOneLine()
    {
        MemoryCHInfo r;
        MemoryDumpParser::ParseLine(
            QStringLiteral(
                "CH:7;MATRIX:1,2,3,4,5,6,7,8,9;NAME: Panel A ;DATE:2026-01-02 03:04:05;x:0.31;y:nan;Lv:250"),
            r);
        QCOMPARE(r.channel, 7);
        // Registers come row by row and are held column by column.
        const float expected[9] = {1, 4, 7, 2, 5, 8, 3, 6, 9};
        for (int i = 0; i < 9; ++i)
            QCOMPARE(r.matrix[i], expected[i]);
        QCOMPARE(r.name, QStringLiteral(" Panel A ")); // not trimmed
        QCOMPARE(r.date, QStringLiteral("2026-01-02 03:04:05"));
        QCOMPARE(r.whiteX, 0.31f);
        QCOMPARE(r.whiteY, 0.0f); // "nan" reads as 0
        QCOMPARE(r.whiteLv, 250.0f);
    }

    void keyIsLinePositionNotChannel()
    {
        QStringList lines;
        for (int i = 0; i < 100; ++i)
            lines << Line(i == 3 ? 7 : i);
        MemoryCHMap map;
        QVERIFY(MemoryDumpParser::Parse(QStringLiteral("OK00,") + lines.join(QLatin1Char('\n')), map));
        QCOMPARE(map[3].channel, 7);
        // There are only 100 lines, so keys 0 to 99 are filled and no key 100 appears.
        QVERIFY(!map.contains(100));
    }

    void trailingLineFeeds()
    {
        MemoryCHMap with, without;
        QVERIFY(MemoryDumpParser::Parse(Dump(100, true), with));
        QVERIFY(MemoryDumpParser::Parse(Dump(100, false), without));
        // A single trailing LF adds no record, so both dumps give 100 entries.
        QCOMPARE(with.size(), without.size());
        for (int i = 0; i < 100; ++i)
            QCOMPARE(with[i].name, without[i].name);

        // A second LF leaves an empty last line, which fills nothing.
        MemoryCHMap two;
        QVERIFY(MemoryDumpParser::Parse(Dump(100, true) + QStringLiteral("\n"), two));
        QCOMPARE(two.size(), 101);
        // The 101st key holds a record with channel 0 and an empty name, since the empty line sets
        // no field.
        QCOMPARE(two[100].channel, 0);
        QVERIFY(two[100].name.isEmpty());
    }

    void keysBeyondTheDumpAreKept()
    {
        MemoryCHMap map;
        for (int i = 0; i <= 120; ++i)
            map[i].name = QStringLiteral("old%1").arg(i);
        // The map is not cleared: keys 0 to 99 take the dump's records, and keys 100 to 120 keep
        // their old ones.
        QVERIFY(MemoryDumpParser::Parse(Dump(100), map));
        QCOMPARE(map.size(), 121);
        QCOMPARE(map[99].name, QStringLiteral("Ch99"));
        for (int i = 100; i <= 120; ++i)
            QCOMPARE(map[i].name, QStringLiteral("old%1").arg(i));
    }

    // A damaged line fills what it has and nothing else.
    void shortLines_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<int>("channel");
        QTest::addColumn<QString>("name");
        QTest::addColumn<float>("m0");
        QTest::addColumn<float>("m8");
        QTest::addColumn<float>("whiteLv");
        // Each expected 9 is the value the record held before parsing, so a 9 means that field was
        // left alone.
        QTest::newRow("empty") << QString() << 0 << QStringLiteral("keep") << 9.f << 9.f << 9.f;
        QTest::newRow("channel only")
            << QStringLiteral("CH:5") << 5 << QStringLiteral("keep") << 9.f << 9.f << 9.f;
        QTest::newRow("short label") << QStringLiteral("C") << 0 << QStringLiteral("keep") << 9.f << 9.f
                                     << 9.f;
        QTest::newRow("two matrix values")
            << QStringLiteral("CH:5;MATRIX:1,2") << 5 << QStringLiteral("keep") << 1.f << 9.f << 9.f;
        QTest::newRow("no white") << QStringLiteral("CH:5;MATRIX:1,2,3,4,5,6,7,8,9;NAME:n") << 5
                                  << QStringLiteral("n") << 1.f << 9.f << 9.f;
        QTest::newRow("six fields") << QStringLiteral("CH:5;MATRIX:1,2,3,4,5,6,7,8,9;NAME:n;DATE:d;x:1;y:2")
                                    << 5 << QStringLiteral("n") << 1.f << 9.f << 9.f;
    }
    void shortLines()
    {
        QFETCH(QString, line);
        QFETCH(int, channel);
        QFETCH(QString, name);
        QFETCH(float, m0);
        QFETCH(float, m8);
        QFETCH(float, whiteLv);
        MemoryCHInfo r;
        // Pre-filling the record with "keep" and 9s makes any field the line leaves untouched
        // visible.
        r.name = QStringLiteral("keep");
        for (float& v : r.matrix)
            v = 9;
        r.whiteLv = 9;
        MemoryDumpParser::ParseLine(line, r);
        QCOMPARE(r.channel, channel);
        QCOMPARE(r.name, name);
        QCOMPARE(r.matrix[0], m0);
        QCOMPARE(r.matrix[8], m8);
        QCOMPARE(r.whiteLv, whiteLv);
    }

    void notNumbersReadAsZero()
    {
        MemoryCHInfo r;
        MemoryDumpParser::ParseLine(
            QStringLiteral("CH:xx;MATRIX:a,b,c,d,e,f,g,h,i;NAME:;DATE:;x:--;y:;Lv:abc"), r);
        QCOMPARE(r.channel, 0);
        for (float v : r.matrix)
            QCOMPARE(v, 0.f);
        QCOMPARE(r.whiteX, 0.f);
        QCOMPARE(r.whiteLv, 0.f);
    }
};

TINTARO_TEST_MAIN(tst_MemoryDumpParser)
#include "tst_MemoryDumpParser.moc"
