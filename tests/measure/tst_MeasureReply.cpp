// The measurement reply parser, the derived colour texts and the white point.

#include "TintaroTest.h"

#include "CalcCctDuv.h"
#include "Lumbrix.h"
#include "MeasureReply.h"

namespace
{
const QString kHeader = QStringLiteral("OK00,P1,0,"); // ten characters
}

class tst_MeasureReply : public QObject
{
    Q_OBJECT

private slots:
    void init() { setWhiteCoordinate(0.3333, 0.3333); }

    void parse_data();
    void parse();
    void rejectedReplyTouchesNothing_data();
    void rejectedReplyTouchesNothing();
    void darkReadingIsZero_data();
    void darkReadingIsZero();
    void shortTcpReplyGetsChromaticity();
    void dominantWaveInPercent();
    void colourTemperatureTexts();
    void whitePoint_data();
    void whitePoint();
    void whitePointWithoutFileKeepsCallerValues();
};

void tst_MeasureReply::parse_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("fields");
    QTest::addColumn<QStringList>("expected"); // X, Y, Z, x, y

    QTest::newRow("XYZ derives x, y")
        << "7"
        << "95.04,100.0,108.9,a,b" << QStringList{"95.04", "100.0", "108.9", "0.312693", "0.329012"};
    QTest::newRow("xyLv derives X, Z")
        << "0"
        << "0.3127,0.3290,100,a,b" << QStringList{"95.0456", "100", "108.906", "0.3127", "0.3290"};
    QTest::newRow("xyLv with x + y of 1") << "0"
                                          << "0.6,0.4,50,0,0" << QStringList{"75", "50", "0.0", "0.6", "0.4"};
    QTest::newRow("xyLv with x + y above 1")
        << "0"
        << "0.7,0.5,10,0,0" << QStringList{"14", "10", "0.0", "0.7", "0.5"};
    QTest::newRow("trailing comma is an empty fifth field")
        << "7"
        << "1,2,3,4," << QStringList{"1", "2", "3", "0.166667", "0.333333"};
    QTest::newRow("Tcp ten fields") << "1"
                                    << "95.04,100.0,108.9,0.31,0.33,0,0,0,0,0"
                                    << QStringList{"95.04", "100.0", "108.9", "0.312693", "0.329012"};
}

void tst_MeasureReply::parse()
{
    QFETCH(QString, mode);
    QFETCH(QString, fields);
    QFETCH(QStringList, expected);

    QString X, Y, Z, x, y, elapsed;
    QVERIFY(MeasureReply::ParseMeasureReply(kHeader + fields, mode, "37", X, Y, Z, x, y, elapsed));
    QCOMPARE((QStringList{X, Y, Z, x, y}), expected);
    QCOMPARE(elapsed, QString("37"));
}

void tst_MeasureReply::rejectedReplyTouchesNothing_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("reply");

    QTest::newRow("four fields") << "7" << kHeader + "1,2,3,4";
    QTest::newRow("six fields, XYZ") << "7" << kHeader + "1,2,3,4,5,6";
    QTest::newRow("six fields, xyLv") << "0" << kHeader + "0.3,0.3,1,4,5,6";
    QTest::newRow("ten fields, xyLv") << "0" << kHeader + "0.3,0.3,1,0,0,0,0,0,0,0";
    QTest::newRow("nine fields, Tcp") << "1" << kHeader + "1,2,3,0,0,0,0,0,0";
    QTest::newRow("header only") << "7" << kHeader;
    QTest::newRow("short reply") << "0" << QString("OK00");
    QTest::newRow("FMA mode") << "6" << kHeader + "1,2,3,4,5";
}

void tst_MeasureReply::rejectedReplyTouchesNothing()
{
    QFETCH(QString, mode);
    QFETCH(QString, reply);

    QString X = "a", Y = "b", Z = "c", x = "d", y = "e", elapsed = "f";
    QVERIFY(!MeasureReply::ParseMeasureReply(reply, mode, "12", X, Y, Z, x, y, elapsed));
    QCOMPARE((QStringList{X, Y, Z, x, y, elapsed}), (QStringList{"a", "b", "c", "d", "e", "f"}));

    BrightResult record;
    record.Tcp = "kept";
    QVERIFY(!MeasureReply::BuildBrightResult(reply, mode, "12", record));
    QCOMPARE(record.Tcp, QString("kept"));
}

void tst_MeasureReply::darkReadingIsZero_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("fields");

    QTest::newRow("XYZ, Y 0") << "7"
                              << "1,0,1,0,0";
    QTest::newRow("XYZ, Y tiny") << "7"
                                 << "1,0.0000009,1,0,0";
    QTest::newRow("xyLv, empty Lv") << "0"
                                    << "0.3,0.3,,0,0";
    QTest::newRow("xyLv, unreadable Lv") << "0"
                                         << "0.3,0.3,dark,0,0";
    QTest::newRow("Tcp, Y 0") << "1"
                              << "0,0,0,0,0";
}

void tst_MeasureReply::darkReadingIsZero()
{
    QFETCH(QString, mode);
    QFETCH(QString, fields);

    QString X, Y, Z, x, y, elapsed;
    QVERIFY(MeasureReply::ParseMeasureReply(kHeader + fields, mode, "8", X, Y, Z, x, y, elapsed));
    QCOMPARE((QStringList{X, Y, Z, x, y}), (QStringList{"0.0", "0.0", "0.0", "0.0", "0.0"}));
    QCOMPARE(elapsed, QString("8"));
}

// The short colour-temperature reply carries X, Y, Z only; its record must
// still get x, y and a dominant wavelength of that colour, not of (0, 0).
void tst_MeasureReply::shortTcpReplyGetsChromaticity()
{
    BrightResult r;
    QVERIFY(MeasureReply::BuildBrightResult(kHeader + "95.04,100.0,108.9,0,0", "1", "5", r));
    QCOMPARE(r.x, QString("0.312693"));
    QCOMPARE(r.y, QString("0.329012"));

    double wave = 0, purity = 0;
    calcWaveLength(0.312693, 0.329012, &wave, &purity);
    QCOMPARE(r.waveLength, QString::number(wave, 'g', 6));
    QVERIFY(r.waveLength != QLatin1String("476.993"));
    QVERIFY(r.L.isEmpty() && r.a.isEmpty() && r.b.isEmpty());
}

void tst_MeasureReply::dominantWaveInPercent()
{
    QString wave, purity;
    MeasureReply::CalcDominantWave("0.64", "0.33", wave, purity);
    QCOMPARE(wave, QString("611.419"));
    QCOMPARE(purity, QString("91.0569"));

    // Against another white point the same colour reads differently.
    setWhiteCoordinate(0.3127, 0.329);
    QString otherWave, otherPurity;
    MeasureReply::CalcDominantWave("0.64", "0.33", otherWave, otherPurity);
    QVERIFY(otherWave != wave);
}

void tst_MeasureReply::colourTemperatureTexts()
{
    QString Tcp, Duv, u, v;
    MeasureReply::CalcTcpDuv("95.047", "100", "108.883", Tcp, Duv, u, v);
    const CctResult r = CalcCctDuv(95.047, 100, 108.883);
    QCOMPARE(Tcp, QString::number(double(r.CCT), 'g', 6));
    QCOMPARE(Duv, QString::number(double(r.Duv), 'g', 6));
    QCOMPARE(u, QString("0.19784"));
    QCOMPARE(v, QString("0.468336"));
    QVERIFY(Tcp.startsWith("650"));

    MeasureReply::CalcTcpDuv("0.0", "0.0", "0.0", Tcp, Duv, u, v);
    QCOMPARE((QStringList{Tcp, Duv, u, v}), (QStringList{"nan", "nan", "nan", "nan"}));
}

void tst_MeasureReply::whitePoint_data()
{
    QTest::addColumn<QByteArray>("ini");
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("y");

    QTest::newRow("configured") << QByteArray("[WhitePoint_DominantWave]\nWhite_x=0.3127\nWhite_y=0.329\n")
                                << 0.3127 << 0.329;
    QTest::newRow("keys missing") << QByteArray("[FilePath]\nMesPath=\n") << 0.3333 << 0.3333;
    QTest::newRow("one key missing") << QByteArray("[WhitePoint_DominantWave]\nWhite_x=0.31\n") << 0.31
                                     << 0.3333;
    QTest::newRow("unreadable") << QByteArray("[WhitePoint_DominantWave]\nWhite_x=abc\nWhite_y=\n") << 0.3333
                                << 0.3333;
}

void tst_MeasureReply::whitePoint()
{
    QFETCH(QByteArray, ini);
    QFETCH(double, x);
    QFETCH(double, y);

    TestEnv env;
    QVERIFY(env.WriteFile("sysconfig/setting.ini", ini));
    double whiteX = 0, whiteY = 0;
    MeasureReply::ReadWhitePoint(whiteX, whiteY);
    QCOMPARE(whiteX, x);
    QCOMPARE(whiteY, y);
}

void tst_MeasureReply::whitePointWithoutFileKeepsCallerValues()
{
    TestEnv env;
    double whiteX = 0.25, whiteY = 0.35;
    MeasureReply::ReadWhitePoint(whiteX, whiteY);
    QCOMPARE(whiteX, 0.25);
    QCOMPARE(whiteY, 0.35);
}

TINTARO_TEST_MAIN(tst_MeasureReply)
#include "tst_MeasureReply.moc"
