// The measurement reply parser, the derived colour texts and the white point.

#include "TintaroTest.h"

#include "Lumbrix.h"
#include "WhitePoint.h"
#include "link/CalcCctDuv.h"
#include "link/MeasureReply.h"

namespace
{
// Each reply in these tests is this header followed by the comma-separated fields of its mode.
const QString kHeader = QStringLiteral("OK00,P1,0,"); // ten characters
}

class tst_MeasureReply : public QObject
{
    Q_OBJECT

private slots:
    // Runs before every test, so a white point changed by one test does not carry into the next.
    void init() { setWhiteCoordinate(0.3333, 0.3333); }

    void rejectedReplyTouchesNothing_data();
    void rejectedReplyTouchesNothing();
    void darkRecord_data();
    void darkRecord();
    void undefinedLuminanceRecord_data();
    void undefinedLuminanceRecord();
    void shortTcpReplyGetsChromaticity();
    void dominantWaveInPercent();
    void colourTemperatureTexts();
    void whitePoint_data();
    void whitePoint();
    void whitePointWithoutFileKeepsCallerValues();
    void noHueWithoutAColour_data();
    void noHueWithoutAColour();
    void whitePointInsideLocus_data();
    void whitePointInsideLocus();
};

void tst_MeasureReply::rejectedReplyTouchesNothing_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<bool>("fit"); // read as a fit reads it, else as a result row
    QTest::addColumn<QString>("reply");

    // The formats are tested with the reply parser; here only that the
    // page's record stays as it was.
    QTest::newRow("four fields") << "7" << false << kHeader + "1,2,3,4";
    // Mode 0 sends x, y and Lv first; an unreadable x rejects the reply even under the Zero rule.
    QTest::newRow("bright, x unreadable") << "0" << false << kHeader + "x,0.3,100,0,0";
    // Under the Refused rule an unreadable luminance rejects the reply, where the Zero rule would
    // make it a dark record.
    QTest::newRow("unreadable luminance, fit") << "0" << true << kHeader + "0.3,0.3,dark,0,0";
    // Mode 6 builds no bright record, so five numeric fields are still rejected.
    QTest::newRow("FMA mode") << "6" << false << kHeader + "1,2,3,4,5";
}

void tst_MeasureReply::rejectedReplyTouchesNothing()
{
    QFETCH(QString, mode);
    QFETCH(bool, fit);
    QFETCH(QString, reply);
    // Refused makes an unreadable field reject the reply; Zero is the rule used for result rows.
    const ProbeReply::Unreadable rule = fit ? ProbeReply::Unreadable::Refused : ProbeReply::Unreadable::Zero;

    // Distinct sentinels show whether a rejected parse wrote any of its outputs, even partly.
    QString X = "a", Y = "b", Z = "c", x = "d", y = "e", elapsed = "f";
    // The fourth argument, "12" here, is the elapsed-time text a record stores as elapsed.
    QVERIFY(!MeasureReply::ParseMeasureReply(reply, mode, rule, "12", X, Y, Z, x, y, elapsed));
    QCOMPARE((QStringList{X, Y, Z, x, y, elapsed}), (QStringList{"a", "b", "c", "d", "e", "f"}));

    BrightResult record;
    // Only this field is seeded; a rejected build must leave it unchanged.
    record.Tcp = "kept";
    QVERIFY(!MeasureReply::BuildBrightResult(reply, mode, rule, "12", record));
    QCOMPARE(record.Tcp, QString("kept"));
}

// A dark reading is a record of 0.0 with its elapsed time, whatever the
// probe put in the luminance field; its derived values are undefined and
// shown "--", not as numbers of a colour that was not there.
void tst_MeasureReply::darkRecord_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("fields");
    // The x and y sent before an empty Lv are dropped as well: the whole record becomes 0.0.
    QTest::newRow("xyLv, Lv empty") << "0"
                                    << "0.3127,0.3290,,0,0";
    QTest::newRow("xyLv, Lv unreadable") << "0"
                                         << "0.3127,0.3290,Under,0,0";
    // In XYZ mode a Y below 1e-6 counts as dark even though it reads as a number.
    QTest::newRow("XYZ, Y below 1e-6") << "7"
                                       << "0.0000002,0.0000001,0.0000003,0,0";
    QTest::newRow("XYZ, Y empty") << "7"
                                  << "1,,1,0,0";
    // Mode 1 replies with ten fields; a line feed alone in the Y field counts as empty.
    QTest::newRow("Tcp, Y empty, LF inside") << "1"
                                             << "95.04,\n,108.9,0,0,0,0,0,0,0";
}

void tst_MeasureReply::darkRecord()
{
    QFETCH(QString, mode);
    QFETCH(QString, fields);
    BrightResult r;
    QVERIFY(MeasureReply::BuildBrightResult(kHeader + fields, mode, ProbeReply::Unreadable::Zero, "37", r));
    QCOMPARE((QStringList{r.X, r.Y, r.Z, r.x, r.y, r.elapsed}),
        (QStringList{"0.0", "0.0", "0.0", "0.0", "0.0", "37"}));
    // Each derived text is the literal "nan", which Shown and Fixed both turn into "--".
    for (const QString& derived : {r.Tcp, r.Duv, r.u, r.v, r.waveLength, r.Pe}) {
        QCOMPARE(derived, QString("nan"));
        QCOMPARE(MeasureReply::Shown(derived), QString("--"));
        QCOMPARE(MeasureReply::Fixed(derived, 2), QString("--"));
    }
    // L, a and b stay empty rather than becoming "nan".
    QVERIFY(r.L.isEmpty() && r.a.isEmpty() && r.b.isEmpty());
}

// An undefined luminance is no dark reading: the record keeps the texts as
// sent, and every value derived from it is "nan" (shown "--"), u' and v'
// included, which an infinite Y would otherwise make 0. The dominant
// wavelength of x and y sent as numbers is still theirs.
void tst_MeasureReply::undefinedLuminanceRecord_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("fields");
    QTest::addColumn<QStringList>("colour"); // X, Y, Z, x, y
    QTest::addColumn<bool>("hue");
    QTest::newRow("xyLv, Lv nan") << "0"
                                  << "0.64,0.33,nan,0,0" << QStringList{"nan", "nan", "nan", "0.64", "0.33"}
                                  << true;
    // 1e400 does not fit a double, yet the record keeps the text "1e400" as sent while X and Z
    // become "nan".
    QTest::newRow("xyLv, Lv over range")
        << "0"
        << "0.15,0.06,1e400,0,0" << QStringList{"nan", "1e400", "nan", "0.15", "0.06"} << true;
    // In the XYZ modes x and y are derived from X, Y and Z, so an infinite Y leaves them "nan" and
    // no hue; "infinity" below reads the same as "inf".
    QTest::newRow("XYZ, Y inf") << "7"
                                << "95.04,inf,108.9,0,0" << QStringList{"95.04", "inf", "108.9", "nan", "nan"}
                                << false;
    QTest::newRow("XYZ, Y spelled infinity")
        << "7"
        << "95.04,infinity,108.9,0,0" << QStringList{"95.04", "infinity", "108.9", "nan", "nan"} << false;
    QTest::newRow("Tcp, Y over range")
        << "1"
        << "95.04,1e400,108.9,0,0,0,0,0,0,0" << QStringList{"95.04", "1e400", "108.9", "nan", "nan"} << false;
}

void tst_MeasureReply::undefinedLuminanceRecord()
{
    QFETCH(QString, mode);
    QFETCH(QString, fields);
    QFETCH(QStringList, colour);
    QFETCH(bool, hue);
    BrightResult r;
    QVERIFY(MeasureReply::BuildBrightResult(kHeader + fields, mode, ProbeReply::Unreadable::Zero, "37", r));
    QCOMPARE((QStringList{r.X, r.Y, r.Z, r.x, r.y}), colour);
    QCOMPARE(r.elapsed, QString("37"));
    for (const QString& derived : {r.Tcp, r.Duv, r.u, r.v})
        QCOMPARE(MeasureReply::Shown(derived), QString("--"));
    // Only the rows that sent x and y as numbers keep a wavelength and a purity.
    QCOMPARE(MeasureReply::Fixed(r.waveLength, 2) != "--", hue);
    QCOMPARE(MeasureReply::Fixed(r.Pe, 2) != "--", hue);

    // A fit takes no undefined luminance.
    QVERIFY(
        !MeasureReply::BuildBrightResult(kHeader + fields, mode, ProbeReply::Unreadable::Refused, "37", r));
}

// The short colour-temperature reply carries X, Y, Z only; its record must
// still get x, y and a dominant wavelength of that colour, not of (0, 0).
void tst_MeasureReply::shortTcpReplyGetsChromaticity()
{
    BrightResult r;
    // X + Y + Z = 303.94, so x = 95.04 / 303.94 = 0.312693 and y = 100 / 303.94 = 0.329012.
    QVERIFY(MeasureReply::BuildBrightResult(
        kHeader + "95.04,100.0,108.9,0,0", "1", ProbeReply::Unreadable::Zero, "5", r));
    QCOMPARE(r.x, QString("0.312693"));
    QCOMPARE(r.y, QString("0.329012"));

    double wave = 0, purity = 0;
    // The expected wavelength is the library's own result for the same x and y, formatted with six
    // significant digits as the record's text is.
    calcWaveLength(0.312693, 0.329012, &wave, &purity);
    QCOMPARE(r.waveLength, QString::number(wave, 'g', 6));
    QVERIFY(r.waveLength != QLatin1String("476.993"));
    QVERIFY(r.L.isEmpty() && r.a.isEmpty() && r.b.isEmpty());
}

void tst_MeasureReply::dominantWaveInPercent()
{
    QString wave, purity;
    // Measured against the white point 0.3333, 0.3333 set by init; purity comes out in percent,
    // 91.0569 rather than 0.910569.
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
    // u' = 4X / (X + 15Y + 3Z) = 380.188 / 1921.696 = 0.19784 and v' = 9Y / 1921.696 = 900 /
    // 1921.696 = 0.468336.
    MeasureReply::CalcTcpDuv("95.047", "100", "108.883", Tcp, Duv, u, v);
    const CctResult r = CalcCctDuv(95.047, 100, 108.883);
    // Tcp and Duv are the library's CCT and Duv formatted with 'g' and six significant digits.
    QCOMPARE(Tcp, QString::number(double(r.CCT), 'g', 6));
    QCOMPARE(Duv, QString::number(double(r.Duv), 'g', 6));
    QCOMPARE(u, QString("0.19784"));
    QCOMPARE(v, QString("0.468336"));
    QVERIFY(Tcp.startsWith("650"));

    // All-zero tristimulus values are no colour, so all four texts are "nan".
    MeasureReply::CalcTcpDuv("0.0", "0.0", "0.0", Tcp, Duv, u, v);
    QCOMPARE((QStringList{Tcp, Duv, u, v}), (QStringList{"nan", "nan", "nan", "nan"}));
}

void tst_MeasureReply::whitePoint_data()
{
    QTest::addColumn<QByteArray>("ini");
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("y");

    // Each row's text is written as the settings file, then the white point read from it is
    // compared.
    QTest::newRow("configured") << QByteArray("[WhitePoint_DominantWave]\nWhite_x=0.3127\nWhite_y=0.329\n")
                                << 0.3127 << 0.329;
    QTest::newRow("keys missing") << QByteArray("[FilePath]\nMesPath=\n") << 0.3333 << 0.3333;
    // Each key falls back to 0.3333 on its own: the present White_x is used while the missing
    // White_y defaults.
    QTest::newRow("one key missing") << QByteArray("[WhitePoint_DominantWave]\nWhite_x=0.31\n") << 0.31
                                     << 0.3333;
    // A value that does not parse as a number, or is empty, falls back like a missing key.
    QTest::newRow("unreadable") << QByteArray("[WhitePoint_DominantWave]\nWhite_x=abc\nWhite_y=\n") << 0.3333
                                << 0.3333;
}

void tst_MeasureReply::whitePoint()
{
    QFETCH(QByteArray, ini);
    QFETCH(double, x);
    QFETCH(double, y);

    TestEnv env;
    // The file is written where ReadWhitePoint looks for it inside this test environment.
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
    // With no settings file at all the reader leaves the caller's values, unlike a file lacking
    // the keys, which gives 0.3333.
    MeasureReply::ReadWhitePoint(whiteX, whiteY);
    QCOMPARE(whiteX, 0.25);
    QCOMPARE(whiteY, 0.35);
}

// Where x, y are not a colour there is no dominant wavelength: the page
// shows and saves "--" instead of the wavelength of (0, 0).
void tst_MeasureReply::noHueWithoutAColour_data()
{
    QTest::addColumn<QString>("x");
    QTest::addColumn<QString>("y");
    QTest::newRow("dark reading") << "0.0"
                                  << "0.0";
    QTest::newRow("error row") << "--"
                               << "--";
    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("negative y") << "0.3"
                                << "-0.1";
    QTest::newRow("x + y above 1") << "0.7"
                                   << "0.5";
    // A colour at the white point has no direction from it, so it has no dominant wavelength
    // either.
    QTest::newRow("the white point") << "0.3333"
                                     << "0.3333";
}

void tst_MeasureReply::noHueWithoutAColour()
{
    QFETCH(QString, x);
    QFETCH(QString, y);
    QString wave, purity;
    MeasureReply::CalcDominantWave(x, y, wave, purity);
    QCOMPARE(MeasureReply::Shown(wave), QString("--"));
    QCOMPARE(MeasureReply::Shown(purity), QString("--"));
    QCOMPARE(MeasureReply::Fixed(wave, 2), QString("--"));
    // Fixed rounds a number text to the given number of decimals, 611.4189 to 611.42, and Shown
    // passes a number text through unchanged.
    QCOMPARE(MeasureReply::Fixed("611.4189", 2), QString("611.42"));
    QCOMPARE(MeasureReply::Shown("611.419"), QString("611.419"));
}

void tst_MeasureReply::whitePointInsideLocus_data()
{
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("y");
    QTest::addColumn<bool>("inside");
    QTest::newRow("equal energy") << 0.3333 << 0.3333 << true;
    QTest::newRow("D65") << 0.3127 << 0.329 << true;
    QTest::newRow("illuminant A") << 0.4476 << 0.4074 << true;
    // (0.45, 0.2) still lies inside, while (0.45, 0.1) further down falls below the line of
    // purples.
    QTest::newRow("near the line of purples") << 0.45 << 0.2 << true;
    QTest::newRow("White_y 0.9") << 0.3333 << 0.9 << false;
    QTest::newRow("missing keys, 0 0") << 0.0 << 0.0 << false;
    QTest::newRow("below the line of purples") << 0.45 << 0.1 << false;
    QTest::newRow("left of the locus") << 0.02 << 0.3 << false;
    // A NaN coordinate counts as outside the locus.
    QTest::newRow("not a number") << qQNaN() << 0.3 << false;
}

void tst_MeasureReply::whitePointInsideLocus()
{
    QFETCH(double, x);
    QFETCH(double, y);
    QFETCH(bool, inside);
    // The library's white point is set to D65 first, so the end of the test can show that the
    // check did not replace it.
    setWhiteCoordinate(0.3127, 0.329);
    QCOMPARE(WhitePoint::InsideLocus(x, y), inside);
    double wx = x, wy = y;
    // Accept returns an empty reason for a point inside the locus and leaves it unchanged;
    // otherwise it returns a reason and resets both coordinates to 0.3333.
    const QString reason = WhitePoint::Accept(wx, wy);
    QCOMPARE(reason.isEmpty(), inside);
    if (!inside) {
        QCOMPARE(wx, 0.3333);
        QCOMPARE(wy, 0.3333);
    }
    // The check leaves the library's white point as it was.
    double gx = 0, gy = 0;
    getWhiteCoordinate(&gx, &gy);
    QCOMPARE(gx, 0.3127);
    QCOMPARE(gy, 0.329);
}

TINTARO_TEST_MAIN(tst_MeasureReply)
#include "tst_MeasureReply.moc"
