/*
 * Tests MemoryCHFormat's text conversions of a memory-channel record, each case comparing one
 * static call's result with a fixed expectation: the CRLF-separated export, the three white-point
 * table cells, the matrix comparison and the conversion between channel numbers and their "MCH"
 * texts. Most of the tests are data-driven, with one QTest row per case.
 */
#include "TintaroTest.h"

#include "calibration/MemoryCHFormat.h"

#include <QTextCodec>
#include <limits>

class tst_MemoryCHFormat : public QObject
{
    Q_OBJECT

private slots:
    void exportIsByteExact();
    void whiteCells_data();
    void whiteCells();
    void matricesDiffer_data();
    void matricesDiffer();
    void channelTexts_data();
    void channelTexts();
};

void tst_MemoryCHFormat::exportIsByteExact()
{
    MemoryCHInfo r;
    r.channel = 5;
    r.name = QStringLiteral("Panel A");
    r.date = QStringLiteral("2026-03-04 05:06:07");
    // The values exercise the number formatting: 0.00001 becomes "1e-05", 1234567 becomes
    // "1.23457e+06" (six significant digits) and 0.0 becomes "0".
    const float m[9] = {1.0f, 0.00001f, -0.25f, 1234567.0f, 0.999999f, 0.0f, 3.5f, -0.0001f, 2.0f};
    std::copy(m, m + 9, r.matrix);
    r.whiteX = 0.3127f;
    r.whiteY = 0.329f;
    r.whiteLv = 100.0f;
    // Compared byte for byte, so the "Channal" spelling, the space after each "Values:" header and
    // the CRLF endings are all part of what the export must produce.
    const QByteArray expected = "Memory Channal: 5\r\n"
                                "Memory Channal Name: Panel A\r\n"
                                "Calibration Date: 2026-03-04 05:06:07\r\n"
                                "Matrix Values: \r\n"
                                "X1 = 1\r\n"
                                "Y1 = 1e-05\r\n"
                                "Z1 = -0.25\r\n"
                                "X2 = 1.23457e+06\r\n"
                                "Y2 = 0.999999\r\n"
                                "Z2 = 0\r\n"
                                "X3 = 3.5\r\n"
                                "Y3 = -0.0001\r\n"
                                "Z3 = 2\r\n"
                                "White Values: \r\n"
                                "White_x = 0.3127\r\n"
                                "White_y = 0.329\r\n"
                                "White_Lv = 100\r\n";
    QCOMPARE(MemoryCHFormat::ExportText(r, QTextCodec::codecForName("UTF-8")), expected);
}

void tst_MemoryCHFormat::whiteCells_data()
{
    const float inf = std::numeric_limits<float>::infinity();
    QTest::addColumn<float>("x");
    QTest::addColumn<float>("y");
    QTest::addColumn<float>("lv");
    QTest::addColumn<QStringList>("cells");
    QTest::newRow("plain") << 0.3127f << 0.329f << 100.0f << QStringList{"0.3127", "0.329", "100"};
    QTest::newRow("six digits") << 0.31271234f << 0.0f << 1234567.0f
                                << QStringList{"0.312712", "0", "1.23457e+06"};
    // A single non-finite value blanks all three cells, not only its own.
    QTest::newRow("infinite Lv") << 0.3127f << 0.329f << inf << QStringList{"", "", ""};
    QTest::newRow("minus infinite x") << -inf << 0.329f << 100.0f << QStringList{"", "", ""};
}

void tst_MemoryCHFormat::whiteCells()
{
    QFETCH(float, x);
    QFETCH(float, y);
    QFETCH(float, lv);
    QFETCH(QStringList, cells);
    MemoryCHInfo r;
    r.whiteX = x;
    r.whiteY = y;
    r.whiteLv = lv;
    QCOMPARE(MemoryCHFormat::WhiteCells(r), cells);
}

void tst_MemoryCHFormat::matricesDiffer_data()
{
    QTest::addColumn<int>("slot");
    QTest::addColumn<float>("value");
    QTest::addColumn<bool>("differ");
    QTest::newRow("same") << 0 << 1.0f << false;
    // A change of 1e-6 in one coefficient counts as equal while 1e-5 differs, so the comparison
    // tolerance lies between those two.
    QTest::newRow("sixth decimal") << 4 << 1.000001f << false;
    QTest::newRow("fifth decimal") << 4 << 1.00001f << true;
    QTest::newRow("last coefficient") << 8 << 0.5f << true;
}

void tst_MemoryCHFormat::matricesDiffer()
{
    QFETCH(int, slot);
    QFETCH(float, value);
    QFETCH(bool, differ);
    MemoryCHInfo a;
    // a holds the identity matrix and b starts as a copy, so only b.matrix[slot] can make the two
    // differ.
    a.matrix[0] = a.matrix[4] = a.matrix[8] = 1.0f;
    MemoryCHInfo b = a;
    b.matrix[slot] = value;
    QCOMPARE(MemoryCHFormat::MatricesDiffer(a, b), differ);
}

void tst_MemoryCHFormat::channelTexts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("number");
    QTest::newRow("MCH00") << "MCH00" << 0;
    QTest::newRow("MCH07") << "MCH07" << 7;
    QTest::newRow("MCH99") << "MCH99" << 99;
    // Only exactly two digits after an upper-case "MCH" are accepted; anything else, including an
    // empty text, gives -1.
    QTest::newRow("three digits") << "MCH100" << -1;
    QTest::newRow("one digit") << "MCH7" << -1;
    QTest::newRow("lower case") << "mch07" << -1;
    QTest::newRow("empty") << "" << -1;
}

void tst_MemoryCHFormat::channelTexts()
{
    QFETCH(QString, text);
    QFETCH(int, number);
    QCOMPARE(MemoryCHFormat::ChannelNumber(text), number);
    // The round trip back to text is checked only for valid numbers, since -1 has no expected
    // text.
    if (number >= 0)
        QCOMPARE(MemoryCHFormat::ChannelText(number), text);
}

TINTARO_TEST_MAIN(tst_MemoryCHFormat)
#include "tst_MemoryCHFormat.moc"
