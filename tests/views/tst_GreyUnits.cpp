// The pieces of the grey scan and the gamma tab that hold no widget: the tone
// rule, colour texts, the result row of one reply, the scan plans, the gamma
// records and both CSV files, and the simulated display.

#include "TintaroTest.h"

#include "ColourResultRow.h"
#include "ColourText.h"
#include "GammaCurveData.h"
#include "GammaExport.h"
#include "GreyScanCsv.h"
#include "GreyScanPlan.h"
#include "GreyToneRule.h"
#include "Lumbrix.h"

#include "sim/DisplayModel.h"
#include "sim/ProbeModel.h"

#include <QFile>
#include <QRegularExpression>

#include <cmath>

namespace
{
// Unit tests for the widget-free parts of the grey scan and the gamma tab, each checked against
// fixed expected values. Each data-driven slot has a `_data` table of rows and a body that fetches
// one row and compares. The helpers in the anonymous namespace build probe replies, snapshot rows
// and gamma result cells, so the export tests can build a ResultTableSnapshot the way the result
// table would hold it. The gamma export test compares its text with a CSV fixture in
// GREY_DATA_DIR. If GREY_WRITE_FIXTURE names a file, it also writes its own text to that file.
const QString kHeader = QStringLiteral("OK00,P1,0,"); // ten characters

// Turns box states into the indices that are set, as decimal text, so they can be compared with
// the string lists GreyToneRule::Levels returns. An empty vector gives an empty list.
QStringList Checked(const QVector<bool>& states)
{
    QStringList levels;
    for (int i = 0; i < states.size(); ++i) {
        if (states[i])
            levels << QString::number(i);
    }
    return levels;
}

// The row gets exactly as many cells as given, in order, so a caller that needs a full-width row
// must resize it afterwards.
ResultTableSnapshot::Row Row(const QString& label, const QStringList& cells)
{
    ResultTableSnapshot::Row row;
    row.label = label;
    for (const QString& c : cells)
        row.cells.append(c);
    return row;
}

// A row with no label and the given number of empty cells, which stands for a separator row of the
// table.
ResultTableSnapshot::Row BlankRow(int columns)
{
    ResultTableSnapshot::Row row;
    row.cells.resize(columns);
    return row;
}

// The twenty column titles of the gamma result table. GammaCells returns its cells in this same
// order, and each section of the gamma export repeats these titles with a trailing comma.
const QStringList kGammaHeader = {"Tone", "X", "Y", "Z", "x", "y", "Lv", "u'", "v'", "Tcp", "duv", "λd", "Pe",
    "Δt", "Sync Mode", "Measure Speed", "Averaging Times", "Integration Time", "Date", "Time"};

// A gamma result row as the table holds it (derived cells as shown).
QStringList GammaCells(const QString& tone, double x, double y, double Lv)
{
    // X and Z are derived from chromaticity and luminance as X = x/y·Lv and Z = (1−x−y)/y·Lv, to
    // six significant digits. For example, x 0.64, y 0.33 and Lv 50 give X 96.9697 and Z 4.54545.
    const QString X = QString::number(x / y * Lv, 'g', 6);
    const QString Z = QString::number((1 - x - y) / y * Lv, 'g', 6);
    const QString L = QString::number(Lv, 'g', 6);
    // Y and Lv are the same text. The remaining cells are fixed values, with the elapsed time "35"
    // at index 13 and the date and time last; the time has a leading space, as TimeCell writes it.
    return {tone, X, L, Z, QString::number(x, 'f', 4), QString::number(y, 'f', 4), L, "0.1", "0.2", "6500",
        "0.001", "--", "--", "35", "Sync 60Hz", "Fast", "1", "-----", "2024/05/01", " 10:00:00"};
}
} // namespace

// Each private slot other than init and the `_data` slots is one test. Each `_data` slot feeds its
// rows to the slot of the same name without the suffix.
class tst_GreyUnits : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this before every test function, so each test starts from the white coordinate
    // 0.3333, 0.3333, whatever an earlier test set.
    void init() { setWhiteCoordinate(0.3333, 0.3333); }

    // Each row gives a tone text, the expected number of levels, the first few levels and the last
    // one.
    void toneLevels_data()
    {
        QTest::addColumn<QString>("tones");
        QTest::addColumn<int>("count");
        QTest::addColumn<QStringList>("head");
        QTest::addColumn<QString>("last");

        // For n of 16 to 128 the rows expect 0 followed by k·256/n − 1 for k = 1..n. For 16 that
        // gives 0, 15, 31, 47 … 255, which is 17 levels.
        QTest::newRow("16") << "16" << 17 << QStringList{"0", "15", "31", "47"} << "255";
        QTest::newRow("32") << "32" << 33 << QStringList{"0", "7", "15"} << "255";
        QTest::newRow("64") << "64" << 65 << QStringList{"0", "3", "7"} << "255";
        QTest::newRow("128") << "128" << 129 << QStringList{"0", "1", "3", "5"} << "255";
        // Here the step is 1, so the same rule would repeat 0. The row expects 256 levels, so 0
        // appears only once.
        QTest::newRow("256") << "256" << 256 << QStringList{"0", "1", "2"} << "255";
        QTest::newRow("gamma's 255 is every level once")
            << "255" << 256 << QStringList{"0", "1", "2"} << "255";
        // Text that is not a number, and a count of zero, both fall back to every level from 0 to
        // 255.
        QTest::newRow("unreadable tone: every level") << "x" << 256 << QStringList{"0", "1"} << "255";
        QTest::newRow("zero tones: every level") << "0" << 256 << QStringList{"0", "1"} << "255";
    }

    // The gamma list and the chooser's boxes on the full range agree.
    void toneLevels()
    {
        QFETCH(QString, tones);
        QFETCH(int, count);
        QFETCH(QStringList, head);
        QFETCH(QString, last);

        const QStringList levels = GreyToneRule::Levels(tones);
        QCOMPARE(levels.size(), count);
        // mid compares only the first head.size() levels, so each row lists just the start of the
        // sequence.
        QCOMPARE(levels.mid(0, head.size()), head);
        QCOMPARE(levels.last(), last);
        // A set drops duplicates, so equal sizes mean no level appears twice.
        QCOMPARE(QSet<QString>(levels.begin(), levels.end()).size(), levels.size());
        // With 256 boxes over the full range 0..255, the checked boxes must be exactly the listed
        // levels, which ties the chooser to the gamma list.
        QCOMPARE(Checked(GreyToneRule::BoxStates(256, tones, 0, 255)), levels);
    }

    // Rows give a box count, a tone text, a range lo..hi and the indices expected to be checked.
    void boxStates_data()
    {
        QTest::addColumn<int>("boxes");
        QTest::addColumn<QString>("tones");
        QTest::addColumn<int>("lo");
        QTest::addColumn<int>("hi");
        QTest::addColumn<QStringList>("checked");

        // With 16 tones over 20..100, the steps 31 to 95 inside the range are checked, and box 0
        // stays checked although 0 lies below 20.
        QTest::newRow("range keeps box 0")
            << 256 << "16" << 20 << 100 << QStringList{"0", "31", "47", "63", "79", "95"};
        // No step of 15, 31 and so on falls inside 16..30, so only box 0 is left.
        QTest::newRow("range without any step") << 256 << "16" << 16 << 30 << QStringList{"0"};
        // The first step, 15, is beyond box index 9, so only box 0 can be checked.
        QTest::newRow("fewer boxes than the first step") << 10 << "16" << 0 << 255 << QStringList{"0"};
        QTest::newRow("a few custom boxes, every level")
            << 3 << "256" << 0 << 255 << QStringList{"0", "1", "2"};
        QTest::newRow("no boxes") << 0 << "16" << 0 << 255 << QStringList{};
    }

    void boxStates()
    {
        QFETCH(int, boxes);
        QFETCH(QString, tones);
        QFETCH(int, lo);
        QFETCH(int, hi);
        QFETCH(QStringList, checked);
        const QVector<bool> states = GreyToneRule::BoxStates(boxes, tones, lo, hi);
        // In every row the vector holds one entry per box, including the row with no boxes.
        QCOMPARE(states.size(), boxes);
        QCOMPARE(Checked(states), checked);
    }

    // Valid text has exactly three comma-separated parts of one to three decimal digits, each
    // 0..255. Leading zeros pass ("007"), but a fourth digit fails even when the value is in range
    // ("0255"). Signs, spaces, empty parts and any text after the third part all fail.
    void colourText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");

        QTest::newRow("black") << "0,0,0" << true;
        QTest::newRow("white") << "255,255,255" << true;
        QTest::newRow("mixed") << "12,34,56" << true;
        QTest::newRow("leading zeros") << "007,0,0" << true;
        QTest::newRow("over range") << "256,0,0" << false;
        QTest::newRow("negative") << "-1,0,0" << false;
        QTest::newRow("two parts") << "10,20" << false;
        QTest::newRow("four parts") << "1,2,3,4" << false;
        QTest::newRow("letters") << "a,b,c" << false;
        QTest::newRow("empty part") << "1,,3" << false;
        QTest::newRow("blank") << " 1,2,3" << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("style sheet injection") << "0,0,0);color:red;x:rgb(1" << false;
        QTest::newRow("four digits") << "0255,0,0" << false;
    }

    void colourText()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QCOMPARE(ColourText::IsValid(text), valid);
    }

    // Each fields text is what follows kHeader in a probe reply: x, y, Lv and two more fields. For
    // 0.3127, 0.3290 and 120.5, X = 0.3127/0.3290·120.5 = 114.53 and Z = 0.3583/0.3290·120.5 =
    // 131.231. x and y keep the received text, so 0.3290 keeps its trailing zero.
    void resultRow_data()
    {
        QTest::addColumn<QString>("fields");
        QTest::addColumn<QStringList>("expected"); // X, Y, Z, x, y

        QTest::newRow("fields kept as received")
            << "0.3127,0.3290,120.5,a,b" << QStringList{"114.53", "120.5", "131.231", "0.3127", "0.3290"};
        QTest::newRow("two empty fields")
            << "0.3127,0.3290,120.5,," << QStringList{"114.53", "120.5", "131.231", "0.3127", "0.3290"};
        QTest::newRow("red") << "0.64,0.33,50,0,0" << QStringList{"96.9697", "50", "4.54545", "0.64", "0.33"};
        // When 1 − x − y is zero or below, Z is written as 0.0 rather than as a negative value.
        // For example, 0.8, 0.3 and 10 give X = 26.6667 and Z 0.0.
        QTest::newRow("x + y exactly 1")
            << "0.75,0.25,10,0,0" << QStringList{"30", "10", "0.0", "0.75", "0.25"};
        QTest::newRow("x + y above 1")
            << "0.8,0.3,10,0,0" << QStringList{"26.6667", "10", "0.0", "0.8", "0.3"};
        // Luminance below 0.000001, and also zero, negative, empty or unreadable luminance, counts
        // as dark: all five cells become 0.0, including x and y.
        QTest::newRow("dark") << "0.3127,0.3290,0.0000009,0,0"
                              << QStringList{"0.0", "0.0", "0.0", "0.0", "0.0"};
        QTest::newRow("zero") << "0.3127,0.3290,0,0,0" << QStringList{"0.0", "0.0", "0.0", "0.0", "0.0"};
        QTest::newRow("negative") << "0.3127,0.3290,-0.5,0,0"
                                  << QStringList{"0.0", "0.0", "0.0", "0.0", "0.0"};
        // Level 0 of a scan: the probe may leave the luminance empty.
        QTest::newRow("dark, Lv empty")
            << "0.3127,0.3290,,0,0" << QStringList{"0.0", "0.0", "0.0", "0.0", "0.0"};
        QTest::newRow("dark, Lv unreadable")
            << "0.3127,0.3290,----,0,0" << QStringList{"0.0", "0.0", "0.0", "0.0", "0.0"};
        // Exactly 0.000001 is not dark. Y keeps the received text, and X = 0.950456·1e-6 is
        // written in exponent form.
        QTest::newRow("at the dark limit")
            << "0.3127,0.3290,0.000001,0,0"
            << QStringList{"9.50456e-07", "0.000001", "1.08906e-06", "0.3127", "0.3290"};
        // An undefined luminance is no dark reading: kept as sent, with
        // nothing derived from it a number.
        QTest::newRow("Lv nan") << "0.3127,0.3290,nan,0,0"
                                << QStringList{"nan", "nan", "nan", "0.3127", "0.3290"};
        // For a luminance beyond the double range, Y keeps the received text while X and Z are
        // expected as nan.
        QTest::newRow("Lv over range")
            << "0.15,0.06,1e400,0,0" << QStringList{"nan", "1e400", "nan", "0.15", "0.06"};
    }

    void resultRow()
    {
        QFETCH(QString, fields);
        QFETCH(QStringList, expected);
        QStringList row;
        // A reply of kHeader plus five fields must succeed. The label and the elapsed text are
        // copied into the row as given.
        QVERIFY(ColourResultRow::Build("15,15,15", kHeader + fields, "42", row));
        QCOMPARE(row.size(), int(ColourResultRow::FieldCount));
        QCOMPARE(row[ColourResultRow::Label], QString("15,15,15"));
        QCOMPARE(row.mid(ColourResultRow::X, 5), expected);
        QCOMPARE(row[ColourResultRow::Elapsed], QString("42"));
        // Build leaves the three cells from LStar onward empty.
        QCOMPARE(row.mid(ColourResultRow::LStar, 3), (QStringList{"", "", ""}));
        // Derived returns six values computed from X, Y, Z, x and y.
        const QStringList d
            = ColourResultRow::Derived(expected[0], expected[1], expected[2], expected[3], expected[4]);
        // From Tcp onward the row holds the six derived values reordered: the third and fourth
        // come first, then the first two, then the last two.
        QCOMPARE(row.mid(ColourResultRow::Tcp, 6), (QStringList{d[2], d[3], d[0], d[1], d[4], d[5]}));
    }

    // In decimal 0.7 + 0.3 is 1, but in binary floating point 1 − 0.7 − 0.3 leaves a remainder
    // near 5.6e-17. Z is therefore a tiny positive number written with an exponent, not the 0.0
    // that the "x + y exactly 1" row gets.
    void tinyPositiveZInExponentForm()
    {
        QStringList row;
        QVERIFY(ColourResultRow::Build("1", kHeader + "0.7,0.3,10,0,0", "", row));
        QVERIFY2(row[ColourResultRow::Z].contains("e-"), qPrintable(row[ColourResultRow::Z]));
    }

    // Each of these replies must make Build fail: four or six fields, nothing after the
    // ten-character header, a reply shorter than the header, or an unreadable y while Lv is
    // bright.
    void rejectedReplyLeavesRow_data()
    {
        QTest::addColumn<QString>("reply");
        QTest::newRow("four fields") << kHeader + "0.3,0.3,10,0";
        QTest::newRow("six fields") << kHeader + "0.3,0.3,10,0,0,0";
        QTest::newRow("ten characters") << kHeader;
        QTest::newRow("short") << QString("OK00");
        QTest::newRow("bright, y unreadable") << kHeader + "0.3127,y,10,0,0";
    }

    void rejectedReplyLeavesRow()
    {
        QFETCH(QString, reply);
        // The row is pre-filled, so the comparison proves that a failed Build neither clears it
        // nor writes part of it.
        QStringList row{"untouched"};
        QVERIFY(!ColourResultRow::Build("1", reply, "5", row));
        QCOMPARE(row, QStringList{"untouched"});
    }

    // TableText rounds a value to the given decimals: 6504.21 at 0 decimals shows 6504 and 12.3456
    // at 2 shows 12.35. nan shows as "--", while unreadable text reads as 0 and shows 0.00.
    void tableText_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<QString>("shown");
        QTest::newRow("Tcp") << "6504.21" << 0 << "6504";
        QTest::newRow("duv") << "0.003212" << 4 << "0.0032";
        QTest::newRow("u'") << "0.197831" << 4 << "0.1978";
        QTest::newRow("wavelength") << "560.123" << 2 << "560.12";
        QTest::newRow("purity") << "12.3456" << 2 << "12.35";
        QTest::newRow("undefined") << "nan" << 4 << "--";
        QTest::newRow("unreadable") << "abc" << 2 << "0.00";
    }

    void tableText()
    {
        QFETCH(QString, value);
        QFETCH(int, decimals);
        QFETCH(QString, shown);
        QCOMPARE(ColourResultRow::TableText(value, decimals), shown);
    }

    // DateCell writes year/month/day with zero padding, and TimeCell writes hh:mm:ss after one
    // leading space.
    void dateAndTimeCells()
    {
        const QDateTime t(QDate(2024, 5, 1), QTime(9, 8, 7));
        QCOMPARE(ColourResultRow::DateCell(t), QString("2024/05/01"));
        QCOMPARE(ColourResultRow::TimeCell(t), QString(" 09:08:07"));
    }

    // The mask picks colours: 9 selects White and Blue, 15 all four colours, and 16 the custom
    // list. Each level n becomes a pattern with n in that colour's channels (all three for White).
    // Groups come out as White, Red, Green, Blue. With the custom bit the levels are whole colour
    // texts used as listed, and lines that are not valid colours are reported instead.
    void greyPlan_data()
    {
        QTest::addColumn<int>("mask");
        QTest::addColumn<QStringList>("levels");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QList<QStringList>>("patterns");
        QTest::addColumn<QStringList>("rejected");

        QTest::newRow("white and blue")
            << 9 << QStringList{"0", "15"} << QStringList{"White", "Blue"}
            << QList<QStringList>{{"0,0,0", "15,15,15"}, {"0,0,0", "0,0,15"}} << QStringList{};
        QTest::newRow("all four in fixed order")
            << 15 << QStringList{"255"} << QStringList{"White", "Red", "Green", "Blue"}
            << QList<QStringList>{{"255,255,255"}, {"255,0,0"}, {"0,255,0"}, {"0,0,255"}} << QStringList{};
        QTest::newRow("custom list as listed")
            << 16 << QStringList{"255,0,0", "0,255,0"} << QStringList{"Custom"}
            << QList<QStringList>{{"255,0,0", "0,255,0"}} << QStringList{};
        QTest::newRow("custom list with a bad line")
            << 16 << QStringList{"255,0,0", "300,0,0", ""} << QStringList{"Custom"}
            << QList<QStringList>{{"255,0,0"}} << QStringList{"300,0,0", ""};
        QTest::newRow("no colour bit")
            << 0 << QStringList{"0", "15"} << QStringList{} << QList<QStringList>{} << QStringList{};
    }

    void greyPlan()
    {
        QFETCH(int, mask);
        QFETCH(QStringList, levels);
        QFETCH(QStringList, names);
        QFETCH(QList<QStringList>, patterns);
        QFETCH(QStringList, rejected);

        GrayLevelSelection sel;
        sel.mask = mask;
        sel.levels = levels;
        QStringList bad;
        // Build returns one group per selected colour with its name and patterns. It adds rejected
        // custom lines to the list passed by pointer.
        const QList<GrayScanGroup> groups = GreyScanPlan::Build(sel, &bad);
        QStringList gotNames;
        QList<QStringList> gotPatterns;
        for (const GrayScanGroup& g : groups) {
            gotNames << g.colorName;
            gotPatterns << g.patterns;
        }
        QCOMPARE(gotNames, names);
        QCOMPARE(gotPatterns, patterns);
        QCOMPARE(bad, rejected);
    }

    // The gamma plan puts Red and Blue before White, whereas the scan plan puts White first. Each
    // record also keeps its levels as numbers for the curve.
    void gammaPlanOrder()
    {
        GrayLevelSelection sel;
        sel.mask = GrayLevelSelection::White | GrayLevelSelection::Red | GrayLevelSelection::Blue;
        sel.levels = QStringList{"0", "15"};
        const QList<GammaCurveData> records = GammaCurveData::Plan(sel);
        QCOMPARE(records.size(), 3);
        QCOMPARE(records[0].colorName, QString("Red"));
        QCOMPARE(records[0].patterns, (QStringList{"0,0,0", "15,0,0"}));
        QCOMPARE(records[1].colorName, QString("Blue"));
        QCOMPARE(records[1].patterns, (QStringList{"0,0,0", "0,0,15"}));
        QCOMPARE(records[2].colorName, QString("White"));
        QCOMPARE(records[2].levels, (QVector<double>{0, 15}));
    }

    // Recompute builds per-level series. lvNorm is each Lv divided by the last level's Lv, so 0.5,
    // 50 and 200 over 200 give 0.0025, 0.25 and 1. dx and dy are offsets from the last level's x
    // and y, and dz = −(dx + dy).
    void derivedSeries()
    {
        GammaCurveData r;
        r.levels = {0, 128, 255};
        r.AddMeasurement(0, 0.5, 0.30, 0.32);
        r.AddMeasurement(1, 50, 0.31, 0.33);
        r.AddMeasurement(2, 200, 0.3127, 0.329);
        r.Recompute();
        QCOMPARE(r.lvNorm, (QVector<double>{0.0025, 0.25, 1.0}));
        QCOMPARE(r.dx.last(), 0.0);
        QCOMPARE(r.dy.last(), 0.0);
        for (int i = 0; i < 3; ++i)
            QCOMPARE(r.dz[i], -(r.dx[i] + r.dy[i]));
        QVERIFY(qAbs(r.dx[0] - (0.30 - 0.3127)) < 1e-12);

        // When the reference luminance is 0, each normalised value is nan.
        GammaCurveData dark;
        dark.levels = {0, 255};
        dark.AddMeasurement(0, 0, 0, 0);
        dark.AddMeasurement(1, 0, 0, 0);
        dark.Recompute();
        QVERIFY(std::isnan(dark.lvNorm[0]) && std::isnan(dark.lvNorm[1]));
    }

    // The file of a red and white scan with 16 tones, as kept in the data folder.
    void gammaExportMatchesFixture()
    {
        GrayLevelSelection sel;
        sel.mask = GrayLevelSelection::Red | GrayLevelSelection::White;
        // Sixteen tones give 17 levels per colour, from 0 to 255.
        sel.levels = GreyToneRule::Levels("16");
        QList<GammaCurveData> records = GammaCurveData::Plan(sel);
        QCOMPARE(records.size(), 2);

        ResultTableSnapshot table;
        table.header = kGammaHeader;
        QStringList rowColours;
        int rowNumber = 0;
        for (GammaCurveData& record : records) {
            const bool red = record.colorName == "Red";
            for (int i = 0; i < record.levels.size(); ++i) {
                const double level = record.levels[i];
                // The simulated readings follow a 2.2 power curve above a black level of 0.05,
                // reaching 42.5 at full red and 200 at full white. Red's chromaticity moves
                // linearly from 0.3127, 0.329 to 0.64, 0.33.
                const double Lv = 0.05 + (red ? 42.5 : 200.0) * std::pow(level / 255.0, 2.2);
                const double x = red ? 0.3127 + (0.64 - 0.3127) * level / 255.0 : 0.3127;
                const double y = red ? 0.329 + (0.33 - 0.329) * level / 255.0 : 0.329;
                // x and y are rounded to four decimals before GammaCells. The record then reads
                // Lv, x and y back from the cell texts, so the curve data and the table cells hold
                // the same rounded values.
                const QStringList cells = GammaCells(QString::number(level, 'g', 6),
                    QString::number(x, 'f', 4).toDouble(), QString::number(y, 'f', 4).toDouble(), Lv);
                record.AddMeasurement(i, cells[2].toDouble(), cells[4].toDouble(), cells[5].toDouble());
                // rowColours gets one entry per table row, including an empty one for each
                // separator, which keeps it aligned with table.rows.
                table.rows << Row(QString::number(++rowNumber), cells);
                rowColours << record.colorName;
            }
            table.rows << BlankRow(kGammaHeader.size());
            rowColours << QString();
            // The separator takes a row number too, so numbering continues across colours.
            ++rowNumber;
        }
        // These trailing blank rows, and White's separator, add no lines to the export, which
        // stops after the last result row, as the line count below shows.
        for (int i = 0; i < 5; ++i)
            table.rows << BlankRow(kGammaHeader.size());
        for (GammaCurveData& record : records)
            record.Recompute();

        // The date is passed in, so the text does not depend on the day the test runs.
        const QString text = GammaExport::Text(records, table, rowColours, "2024/05/01");
        QFile fixture(QStringLiteral(GREY_DATA_DIR "/gamma_red_white_16.csv"));
        QVERIFY(fixture.open(QIODevice::ReadOnly));
        const QString expected = QString::fromUtf8(fixture.readAll());
        // The fixture is read before this write, so the comparison below still uses the old file's
        // content.
        if (qEnvironmentVariableIsSet("GREY_WRITE_FIXTURE")) {
            QFile out(qEnvironmentVariable("GREY_WRITE_FIXTURE"));
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write(text.toUtf8());
        }
        QCOMPARE(text, expected);

        const QStringList lines = text.split('\n');
        QCOMPARE(lines.size(), 60); // 59 lines, each ended by a line feed
        QCOMPARE(lines[0], QString("Date,2024/05/01"));
        QCOMPARE(lines[1], QString("Tone,Red,White,R_Δx,R_Δy,R_Δz,W_Δx,W_Δy,W_Δz"));
        // At 255 both normalised luminances are 1, and red's offsets from its own last level are
        // 0.
        QVERIFY(lines[18].startsWith("255,1,1,0,0,"));
        QCOMPARE(lines[19], QString());
        QCOMPARE(lines[20], QString("Red"));
        // Each section repeats the table header, with a comma after every title.
        QCOMPARE(lines[21],
            QString("Tone,X,Y,Z,x,y,Lv,u',v',Tcp,duv,λd,Pe,Δt,Sync Mode,Measure Speed,"
                    "Averaging Times,Integration Time,Date,Time,"));
        QCOMPARE(lines[39], QString());
        QCOMPARE(lines[40], QString("White"));
        QCOMPARE(lines[41], lines[21]);
        // The last White row has 20 cells, each followed by a comma.
        QCOMPARE(lines[58].count(','), 20);
        QCOMPARE(lines[59], QString());
    }

    // A colour that ended early, or a level whose reply could not be read,
    // leaves empty fields in the first block instead of values of other levels.
    void gammaExportLeavesMissingLevelsEmpty()
    {
        GammaCurveData red;
        red.colorName = "Red";
        red.levels = {0, 15, 31, 47};
        red.AddMeasurement(0, 0.1, 0.30, 0.30);
        // Level 15 (index 1) is never measured for red, and white gets only level 0.
        red.AddMeasurement(2, 2.0, 0.50, 0.32);
        red.AddMeasurement(3, 4.0, 0.60, 0.33);
        GammaCurveData white;
        white.colorName = "White";
        white.levels = red.levels;
        white.AddMeasurement(0, 1.0, 0.31, 0.33);
        red.Recompute();
        white.Recompute();

        ResultTableSnapshot table;
        table.header = kGammaHeader;
        const QStringList lines = GammaExport::Text({red, white}, table, {}, "2024/05/01").split('\n');
        // At level 0, red's lvNorm is 0.1/4 = 0.025, with dx = 0.30 − 0.60 = −0.3, dy = −0.03 and
        // dz = 0.33. White's only reading serves as its own reference, so white shows 1 and zero
        // offsets.
        QCOMPARE(lines[2], QString("0,0.025,1,-0.3,-0.03,0.33,0,0,0"));
        QCOMPARE(lines[3], QString("15,,,,,,,,"));
        // Red's level 31 gives 2.0/4 = 0.5. White has no reading there, so its fields stay empty
        // rather than borrowing level 0's values.
        QCOMPARE(lines[4], QString("31,0.5,,-0.1,-0.01,0.11,,,"));
        QCOMPARE(lines[5], QString("47,1,,0,0,0,,,"));
    }

    // Sections follow the colour each row was measured for, not the blank
    // rows: after a Delete Row that took the separator between red and green
    // the green row still opens its own section, and a row with missing
    // cells is written with what it has.
    void gammaExportSections()
    {
        GammaCurveData red, green;
        red.colorName = "Red";
        green.colorName = "Green";
        red.levels = green.levels = {255};
        red.AddMeasurement(0, 10, 0.64, 0.33);
        green.AddMeasurement(0, 30, 0.3, 0.6);
        red.Recompute();
        green.Recompute();
        ResultTableSnapshot table;
        table.header = kGammaHeader;
        // This row holds only tone, X and Y; the resize adds empty cells up to the header width.
        ResultTableSnapshot::Row partial = Row("1", {"255", "19.3939", "10"});
        partial.cells.resize(kGammaHeader.size());
        table.rows << partial << Row("2", GammaCells("255", 0.64, 0.33, 10))
                   << Row("3", GammaCells("255", 0.3, 0.6, 30)) << BlankRow(20) << BlankRow(20);
        // There is one colour per result row and none for the blank rows, so sections come from
        // this list alone.
        const QStringList colours = {"Red", "Red", "Green"};

        const QStringList lines = GammaExport::Text({red, green}, table, colours, "d").split('\n');
        QCOMPARE(lines[1], QString("Tone,Red,Green,R_Δx,R_Δy,R_Δz,G_Δx,G_Δy,G_Δz"));
        QCOMPARE(lines[4], QString("Red"));
        QVERIFY(lines[6].startsWith("255,19.3939,10,"));
        QCOMPARE(lines[6].count(','), 9); // three cells and the six derived values
        QVERIFY(lines[7].startsWith("255,"));
        QCOMPARE(lines[8], QString());
        QCOMPARE(lines[9], QString("Green"));
        // Green's X is 0.3/0.6·30 = 15 and Z is 0.1/0.6·30 = 5, with x and y written as 0.3000 and
        // 0.6000.
        QVERIFY(lines[11].startsWith("255,15,30,5,0.3000,0.6000,30,"));
        // The table part ends with the last result row.
        QCOMPARE(lines.size(), 13);

        // Rows of one colour with another in between: each run of rows is a
        // section under its own title.
        const QStringList apart
            = GammaExport::Text({red, green}, table, {"Red", "Green", "Red"}, "d").split('\n');
        // The filter keeps only the title lines; three titles show that the green row split the
        // red rows into two sections.
        QCOMPARE(apart.filter(QRegularExpression("^(Red|Green)$")), (QStringList{"Red", "Green", "Red"}));
    }

    // Differences of equal values are rounding dust: written as 0.
    void gammaExportWritesZeroForRoundingDust()
    {
        GammaCurveData red;
        red.colorName = "Red";
        red.levels = {0, 255};
        // 0.1 + 0.2 is slightly above 0.3 in binary, so dx at level 0 is tiny but not zero, as the
        // next check confirms.
        red.AddMeasurement(0, 1, 0.1 + 0.2, 0.3);
        red.AddMeasurement(1, 2, 0.3, 0.3);
        red.Recompute();
        QVERIFY(red.dx[0] != 0 && std::abs(red.dx[0]) < 1e-12);
        ResultTableSnapshot table;
        table.header = kGammaHeader;
        const QStringList lines = GammaExport::Text({red}, table, {}, "d").split('\n');
        // Level 0 writes lvNorm 1/2 = 0.5 and 0 for the three tiny offsets, and no value anywhere
        // falls back to exponent form.
        QCOMPARE(lines[2], QString("0,0.5,0,0,0"));
        QVERIFY(!lines.join('\n').contains("e-"));
    }

    // The grey CSV starts with a blank-titled column for the row label and puts a comma after
    // every header and cell. Commas inside colour texts become spaces. u', v', Tcp, duv, λd and Pe
    // are computed from X, Y, Z, x and y rather than copied from the cells.
    void greyCsv()
    {
        ResultTableSnapshot table;
        table.header = QStringList{
            "RGB", "X", "Y", "Z", "x", "y", "Lv", "u'", "v'", "Tcp", "duv", "λd", "Pe", "Δt", "Date", "Time"};
        table.rows << Row("1",
            {"255,0,0", "96.9697", "50", "4.54545", "0.64", "0.33", "50", "x", "x", "x", "x", "x", "x", "31",
                "2024/05/01", " 10:00:00"})
                   << Row("2",
                          {"0,0,0", "0.0", "0.0", "0.0", "0.0", "0.0", "0.0", "--", "--", "--", "--", "--",
                              "--", "30", "2024/05/01", " 10:00:01"})
                   << BlankRow(16) << Row("9", {"never", "written"});
        const QStringList lines = GreyScanCsv::Text(table).split('\n');
        QCOMPARE(lines[0], QString(" ,RGB,X,Y,Z,x,y,Lv,u',v',Tcp,duv,λd,Pe,Δt,Date,Time,"));
        const QStringList red = ColourResultRow::Derived("96.9697", "50", "4.54545", "0.64", "0.33");
        QCOMPARE(lines[1],
            "1,255 0 0,96.9697,50,4.54545,0.64,0.33,50," + red.join(',') + ",31,2024/05/01, 10:00:00,");
        // The dark row's zeros give nan for the computed values, where the table shows "--".
        QVERIFY(lines[2].startsWith("2,0 0 0,0.0,0.0,0.0,0.0,0.0,0.0,nan,nan,nan,nan,"));
        // Neither the blank row nor the row after it is written, leaving the header, two rows and
        // the empty text after the last line feed.
        QCOMPARE(lines.size(), 4);

        // An edited X moves u', v', Tcp and duv in the file.
        ResultTableSnapshot edited = table;
        // Only X changes here. u' and Tcp still move because the file computes them from the
        // edited cells.
        edited.rows[0].cells[1] = QString("120");
        const QStringList editedLine = GreyScanCsv::Text(edited).split('\n')[1].split(',');
        QVERIFY(editedLine[8] != lines[1].split(',')[8]); // u'
        QVERIFY(editedLine[10] != lines[1].split(',')[10]); // Tcp
        QCOMPARE(editedLine[12], lines[1].split(',')[12]); // λd from x, y only

        ResultTableSnapshot empty;
        empty.header = table.header;
        // A table with no rows still gets its header line and a line feed.
        QCOMPARE(GreyScanCsv::Text(empty), lines[0] + "\n");
    }

    // With the black level at 0, full red gives Y 42.5 at chromaticity x 0.64, and grey 128 gives
    // Y = 200·(128/255)^2.2, the curve the fixture readings also use.
    void displayModel()
    {
        DisplayModel display;
        display.blackLv = 0;
        double X, Y, Z;
        display.ToXYZ(255, 0, 0, X, Y, Z);
        QVERIFY(qAbs(Y - 42.5) < 1e-9);
        QVERIFY(qAbs(X / (X + Y + Z) - 0.64) < 1e-9);
        display.ToXYZ(128, 128, 128, X, Y, Z);
        QVERIFY(qAbs(Y - 200.0 * std::pow(128 / 255.0, 2.2)) < 1e-9);

        // Show accepts text only in the three-part colour form. The R() check proves that the two
        // rejected texts left 10,20,30 on display.
        QVERIFY(display.Show(QString("10,20,30")));
        QVERIFY(!display.Show(QString("10,20,300")));
        QVERIFY(!display.Show(QString("Tintaro")));
        QCOMPARE(display.R(), 10);

        ProbeModel probe;
        // Once the display is installed, the probe's MES,1 reply reports what is shown. Full green
        // is expected near x 0.3, y 0.6 and Lv 143, after the same ten-character prefix that
        // kHeader holds.
        display.Install(probe);
        display.Show(0, 255, 0);
        const QByteArray reply = probe.Answer("MES,1");
        // mid(10) skips that prefix, leaving the five comma-separated fields.
        const QList<QByteArray> fields = reply.mid(10).split(',');
        QVERIFY2(reply.startsWith("OK00,P1,0,") && fields.size() == 5, reply.constData());
        // Reading noise of the probe, if any, stays within 0.1 % and 2e-4.
        QVERIFY2(qAbs(fields[0].toDouble() - 0.3) < 3e-4, reply.constData());
        QVERIFY2(qAbs(fields[1].toDouble() - 0.6) < 3e-4, reply.constData());
        QVERIFY2(qAbs(fields[2].toDouble() - 143) < 0.15, reply.constData());
    }
};

// Expands to the test program's main for this class. The moc include after it supplies the
// Q_OBJECT code, since the class is declared in this source file.
TINTARO_TEST_MAIN(tst_GreyUnits)
#include "tst_GreyUnits.moc"
