// Dominant wavelength and purity through the exported C functions, and the
// locus tables the library is built from.

#include "Lumbrix.h"
#include "SpectralLocus.h"
#include "SpectralLocusTables.h"

#include <QtTest>

#include <cmath>

namespace
{

// Six significant digits let expected values be compared as strings, so noise beyond the sixth
// digit cannot fail a row: 611.41894 and 611.41901 both print as "611.419".
QString G6(double v)
{
    return QString::number(v, 'g', 6);
}

// Both outputs of calcWaveLength start at zero, so a call that writes nothing would show up as 0
// rather than as garbage.
struct Result {
    double wavelength = 0;
    double purity = 0;
};

// The result depends on the white point set earlier through setWhiteCoordinate, which is kept
// between calls, as whitePointChangesLaterCalls shows.
Result Calc(double x, double y)
{
    Result r;
    calcWaveLength(x, y, &r.wavelength, &r.purity);
    return r;
}

} // namespace

class tst_Lumbrix : public QObject
{
    Q_OBJECT

private slots:
    // Several test functions change the white point, and every later call reads it, so it is reset
    // before each one; without this, results would depend on the order the tests run in.
    void init() { setWhiteCoordinate(0.3333, 0.3333); }
    void cleanupTestCase() { setWhiteCoordinate(0.3333, 0.3333); }

    void defaultWhitePoint();

    void locusRows_data();
    void locusRows();
    void locusRedEndIsFlat();

    void wavelengthAndPurity_data();
    void wavelengthAndPurity();
    void levelWithWhiteIsPurpleOnlyExactly();

    void whitePointChangesLaterCalls();
    void srgbPrimariesAgainstD65_data();
    void srgbPrimariesAgainstD65();

    void aroundStraightUp_data();
    void aroundStraightUp();
    void whitePointHasNoHue();
    void gridMatchesExactCrossing_data();
    void gridMatchesExactCrossing();
    void notANumberPassesThrough();

    void purpleWedgeExcludesBoundingRays();
    void parallelLinesGiveBasicSolution();
};

// Runs after init, so it checks that the getter returns exactly the values stored by
// setWhiteCoordinate, with no rounding.
void tst_Lumbrix::defaultWhitePoint()
{
    double x = -1, y = -1;
    getWhiteCoordinate(&x, &y);
    QCOMPARE(x, 0.3333);
    QCOMPARE(y, 0.3333);
}

// Rows are picked at the ends of the table, around the smallest x, at 553 to 555 nm near the white
// x, and where the red end turns flat.
void tst_Lumbrix::locusRows_data()
{
    QTest::addColumn<int>("nm");
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("y");
    QTest::newRow("360") << 360 << 0.17556 << 0.00529;
    QTest::newRow("361") << 361 << 0.17548 << 0.00529;
    QTest::newRow("380") << 380 << 0.17411 << 0.00496;
    QTest::newRow("450") << 450 << 0.15664 << 0.01771;
    QTest::newRow("504 smallest x") << 504 << 0.00364 << 0.63301;
    QTest::newRow("520") << 520 << 0.0743 << 0.8338;
    QTest::newRow("553") << 553 << 0.32306 << 0.67237;
    QTest::newRow("554") << 554 << 0.33021 << 0.66563;
    QTest::newRow("555") << 555 << 0.33736 << 0.65885;
    QTest::newRow("600") << 600 << 0.62704 << 0.37249;
    QTest::newRow("698") << 698 << 0.73467 << 0.26533;
    QTest::newRow("699") << 699 << 0.73469 << 0.26531;
    QTest::newRow("830") << 830 << 0.73469 << 0.26531;
}

void tst_Lumbrix::locusRows()
{
    QFETCH(int, nm);
    QFETCH(double, x);
    QFETCH(double, y);
    // Index 0 is 360 nm, one row per nanometre; for example, 504 nm is index 144.
    QCOMPARE(LocusTables::kLocusX[nm - 360], x);
    QCOMPARE(LocusTables::kLocusY[nm - 360], y);
}

void tst_Lumbrix::locusRedEndIsFlat()
{
    // 699 nm to 830 nm is one point; below 699 nm neighbouring x always
    // differ, which the interpolation of the wavelength relies on.
    for (int i = 699 - 360; i < LocusTables::kLocusSize; ++i) {
        QCOMPARE(LocusTables::kLocusX[i], 0.73469);
        QCOMPARE(LocusTables::kLocusY[i], 0.26531);
    }
    // Compares each pair from 360/361 up to 697/698 nm, which is every neighbour pair before the
    // flat red end starts.
    for (int i = 0; i < 698 - 360; ++i)
        QVERIFY2(
            LocusTables::kLocusX[i] != LocusTables::kLocusX[i + 1], qPrintable(QString::number(360 + i)));
    // The strict comparison keeps the first minimum, so a tie further along could not move the
    // answer past 504.
    int smallest = 0;
    for (int i = 1; i < LocusTables::kLocusSize; ++i)
        if (LocusTables::kLocusX[i] < LocusTables::kLocusX[smallest])
            smallest = i;
    QCOMPARE(smallest + 360, 504);
}

// Purple points come back with the wavelength of the opposite side and a positive purity. A point
// outside the locus gets a purity above 1, since nothing clamps it. The flat red end reports 699,
// its first row.
void tst_Lumbrix::wavelengthAndPurity_data()
{
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("y");
    QTest::addColumn<QString>("wavelength");
    QTest::addColumn<QString>("purity");
    QTest::newRow("red") << 0.64 << 0.33 << "611.419"
                         << "0.910569";
    QTest::newRow("green") << 0.3 << 0.6 << "547.931"
                           << "0.716044";
    QTest::newRow("blue") << 0.15 << 0.06 << "464.715"
                          << "0.929194";
    QTest::newRow("near white") << 0.3127 << 0.329 << "489.008"
                                << "0.0727129";
    QTest::newRow("purple, reflected") << 0.4 << 0.2 << "521.089"
                                       << "0.266217";
    // Level with the white point on the left counts as purple, so it gets the same answer as its
    // mirror image on the right.
    QTest::newRow("level with white, left") << 0.2 << 0.3333 << "610.23"
                                            << "0.400091";
    QTest::newRow("its mirror image") << 0.4666 << 0.3333 << "610.23"
                                      << "0.400091";
    QTest::newRow("locus 360 nm") << 0.17556 << 0.00529 << "360"
                                  << "1";
    QTest::newRow("locus red end") << 0.73469 << 0.26531 << "699"
                                   << "1";
    QTest::newRow("outside the locus") << 0.0 << 0.0 << "476.993"
                                       << "1.44601";
}

void tst_Lumbrix::wavelengthAndPurity()
{
    QFETCH(double, x);
    QFETCH(double, y);
    QFETCH(QString, wavelength);
    QFETCH(QString, purity);
    const Result r = Calc(x, y);
    QCOMPARE(G6(r.wavelength), wavelength);
    QCOMPARE(G6(r.purity), purity);
}

// Only a point exactly level with the white point is treated as purple. 0.00001 higher, the ray
// goes forward to the blue-green side instead.
void tst_Lumbrix::levelWithWhiteIsPurpleOnlyExactly()
{
    // A hair above the white y the point is an ordinary blue-green.
    const Result r = Calc(0.2, 0.33331);
    QVERIFY2(r.wavelength > 491 && r.wavelength < 493, qPrintable(G6(r.wavelength)));
    QVERIFY(r.purity > 0 && r.purity < 1);
}

void tst_Lumbrix::whitePointChangesLaterCalls()
{
    const Result before = Calc(0.64, 0.33);
    setWhiteCoordinate(0.3127, 0.329);
    double x = 0, y = 0;
    getWhiteCoordinate(&x, &y);
    QCOMPARE(x, 0.3127);
    QCOMPARE(y, 0.329);
    const Result after = Calc(0.64, 0.33);
    QVERIFY(after.wavelength != before.wavelength);
    // A repeated call with the same white point gives exactly the same wavelength.
    QCOMPARE(Calc(0.64, 0.33).wavelength, after.wavelength);
    // A point equal to the new white point has no direction, so its purity is NaN.
    QVERIFY(std::isnan(Calc(0.3127, 0.329).purity));
}

void tst_Lumbrix::srgbPrimariesAgainstD65_data()
{
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("y");
    QTest::addColumn<QString>("wavelength");
    QTest::newRow("R") << 0.64 << 0.33 << "611.3";
    QTest::newRow("G") << 0.30 << 0.60 << "549.1";
    QTest::newRow("B") << 0.15 << 0.06 << "464.3";
}

void tst_Lumbrix::srgbPrimariesAgainstD65()
{
    QFETCH(double, x);
    QFETCH(double, y);
    QFETCH(QString, wavelength);
    // This is set inside the row because init resets the white point before every data row.
    setWhiteCoordinate(0.3127, 0.3290);
    const Result r = Calc(x, y);
    QCOMPARE(QString::number(r.wavelength, 'f', 1), wavelength);
    QVERIFY(r.purity > 0.5 && r.purity <= 1.0);
}

void tst_Lumbrix::aroundStraightUp_data()
{
    // Rays near straight up cross the segment from 554 nm to 555 nm, which
    // straddles the white x, whichever side of the white point they leave.
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("y");
    QTest::newRow("just left of straight up") << 0.333 << 0.4;
    QTest::newRow("straight up") << 0.3333 << 0.5;
    QTest::newRow("straight down, reflected up") << 0.3333 << 0.2;
    QTest::newRow("just right of straight up") << 0.3336 << 0.4;
}

void tst_Lumbrix::aroundStraightUp()
{
    QFETCH(double, x);
    QFETCH(double, y);
    const Result r = Calc(x, y);
    QVERIFY2(r.wavelength >= 554 && r.wavelength <= 555, qPrintable(G6(r.wavelength)));
    // Straight up from the white point, the locus crossing lies at y ≈ 0.662, so purity is the
    // distance ratio. For example, y = 0.5 gives 0.1667 / 0.3287 ≈ 0.507. The 0.01 tolerance
    // covers the rounded 0.662 and the slight tilt of the rays.
    const double expectedPurity = std::fabs(y - 0.3333) / (0.662 - 0.3333);
    QVERIFY2(std::fabs(r.purity - expectedPurity) < 0.01, qPrintable(G6(r.purity)));
}

void tst_Lumbrix::whitePointHasNoHue()
{
    // Checked for both white points, because the NaN must follow whatever white point is currently
    // set, not a fixed one.
    for (const auto& white : {std::make_pair(0.3333, 0.3333), std::make_pair(0.3127, 0.329)}) {
        setWhiteCoordinate(white.first, white.second);
        const Result r = Calc(white.first, white.second);
        QVERIFY(std::isnan(r.wavelength));
        QVERIFY(std::isnan(r.purity));
    }
}

namespace
{
// Where the ray from the white point through (x, y) first leaves the
// locus, as 360 + segment + fraction along it, and the purity as the ratio
// of the distances; solved on its own in long double.
bool ExactCrossing(double xw, double yw, double x, double y, double* wavelength, double* purity)
{
    using LD = long double;
    // The ray is white + t·(dx, dy), so the point being tested lies at t = 1.
    const LD dx = LD(x) - xw, dy = LD(y) - yw;
    LD bestT = -1;
    LD bestWave = 0;
    for (int j = 0; j < LocusTables::kLocusSize - 1; ++j) {
        const LD ax = LocusTables::kLocusX[j], ay = LocusTables::kLocusY[j];
        const LD ex = LocusTables::kLocusX[j + 1] - ax, ey = LocusTables::kLocusY[j + 1] - ay;
        // This is the determinant of white + t·d = a + s·e. A zero value means the ray and the
        // segment are parallel; that includes the zero-length segments of the flat red end, and
        // all of these are skipped.
        const LD det = dx * (-ey) - dy * (-ex);
        if (det == 0)
            continue;
        const LD rx = ax - xw, ry = ay - yw;
        // Cramer's rule gives t along the ray and s along the segment.
        const LD t = (rx * (-ey) - ry * (-ex)) / det;
        const LD s = (dx * ry - dy * rx) / det;
        // The crossing must lie ahead of the white point (t > 0) and on the segment (0 ≤ s ≤ 1).
        // The smallest t is the first exit from the locus.
        if (t > 0 && s >= 0 && s <= 1 && (bestT < 0 || t < bestT)) {
            bestT = t;
            // The wavelength is interpolated linearly in nanometres: segment 144 at s = 0.25 gives
            // 504.25.
            bestWave = 360 + j + s;
        }
    }
    // No forward crossing happens, for example, when the ray leaves through the line of purples.
    if (bestT < 0)
        return false;
    *wavelength = double(bestWave);
    *purity = double(1 / bestT);
    // Purity is the distance to the point over the distance to the crossing, which is 1/t; a
    // crossing at t = 2 gives 0.5.
    return true;
}

// Inside the locus closed by the line of purples (even-odd rule).
bool InsideLocus(double x, double y)
{
    bool inside = false;
    const int n = LocusTables::kLocusSize;
    // Starting with j = n − 1 joins the last row to the first, closing the polygon with the line
    // of purples.
    for (int i = 0, j = n - 1; i < n; j = i++) {
        const double xi = LocusTables::kLocusX[i], yi = LocusTables::kLocusY[i];
        const double xj = LocusTables::kLocusX[j], yj = LocusTables::kLocusY[j];
        // The straddle test rejects horizontal edges, so the division by (yj − yi) never sees
        // zero.
        if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi)
            inside = !inside;
    }
    return inside;
}
} // namespace

void tst_Lumbrix::gridMatchesExactCrossing_data()
{
    QTest::addColumn<double>("xw");
    QTest::addColumn<double>("yw");
    QTest::newRow("equal-energy white") << 0.3333 << 0.3333;
    QTest::newRow("D65") << 0.3127 << 0.329;
    QTest::newRow("warm white") << 0.45 << 0.41;
}

void tst_Lumbrix::gridMatchesExactCrossing()
{
    QFETCH(double, xw);
    QFETCH(double, yw);
    // The library and the local SpectralLocus share a white point, so the local one only decides
    // which points are purple. ExactCrossing does not reflect purple points, so they are skipped.
    setWhiteCoordinate(xw, yw);
    SpectralLocus locus;
    locus.SetWhite(xw, yw);
    int checked = 0;
    // A 0.001 grid over x in (0, 0.75) and y in (0, 0.85) gives about 636,000 points before
    // filtering.
    for (int ix = 1; ix < 750; ++ix) {
        for (int iy = 1; iy < 850; ++iy) {
            const double x = ix * 0.001, y = iy * 0.001;
            // (A point a rounding error away from the white point has no hue.)
            if (!InsideLocus(x, y) || locus.IsPurpleRegion(x, y) || std::hypot(x - xw, y - yw) < 1e-9)
                continue;
            double wave = 0, purity = 0;
            QVERIFY2(ExactCrossing(xw, yw, x, y, &wave, &purity), qPrintable(QString("%1 %2").arg(x).arg(y)));
            const Result r = Calc(x, y);
            // The library's answer may differ from the long double crossing by at most 0.01 nm and
            // 1e-6 in purity.
            if (!(std::fabs(r.wavelength - wave) <= 0.01 && std::fabs(r.purity - purity) <= 1e-6)) {
                QFAIL(qPrintable(QString("(%1, %2): %3 nm, purity %4; the crossing is at %5 nm, %6")
                                     .arg(x)
                                     .arg(y)
                                     .arg(r.wavelength, 0, 'g', 8)
                                     .arg(r.purity, 0, 'g', 8)
                                     .arg(wave, 0, 'g', 8)
                                     .arg(purity, 0, 'g', 8)));
            }
            ++checked;
        }
    }
    // This guards against the filter silently leaving almost nothing to compare.
    QVERIFY(checked > 100000);
}

void tst_Lumbrix::notANumberPassesThrough()
{
    // A NaN coordinate must give NaN for both outputs, not a number.
    const Result r = Calc(std::nan(""), 0.3);
    QVERIFY(std::isnan(r.wavelength));
    QVERIFY(std::isnan(r.purity));
}

void tst_Lumbrix::purpleWedgeExcludesBoundingRays()
{
    SpectralLocus locus;
    const double xw = locus.WhiteX(), yw = locus.WhiteY();
    const double x0 = LocusTables::kLocusX[0], y0 = LocusTables::kLocusY[0];
    // Index 470 is 830 nm, the last row, so the two points are the ends of the line of purples.
    const double x1 = LocusTables::kLocusX[470], y1 = LocusTables::kLocusY[470];
    // On the rays to the two ends of the locus: not purple.
    QVERIFY(!locus.IsPurpleRegion(x0, y0));
    QVERIFY(!locus.IsPurpleRegion(x1, y1));
    // Halfway between them: purple; just outside either ray: not.
    QVERIFY(locus.IsPurpleRegion((x0 + x1) / 2, (y0 + y1) / 2));
    QVERIFY(!locus.IsPurpleRegion(x0 - 0.001, y0));
    QVERIFY(!locus.IsPurpleRegion(x1, y1 + 0.001));
    // The same left and right split as the "level with white" rows in wavelengthAndPurity.
    QVERIFY(locus.IsPurpleRegion(xw - 0.1, yw));
    QVERIFY(!locus.IsPurpleRegion(xw + 0.1, yw));
}

void tst_Lumbrix::parallelLinesGiveBasicSolution()
{
    using L = SpectralLocus::Line;
    // The coefficients are read as a·x + b·y + c = 0, which the expected crossings fit: x − y = 0
    // and x + y − 1 = 0 meet at (0.5, 0.5).
    const SpectralLocus::Point crossing = SpectralLocus::IntersectLines(L{1, -1, 0}, L{1, 1, -1});
    QVERIFY(std::fabs(crossing.x - 0.5) < 1e-15 && std::fabs(crossing.y - 0.5) < 1e-15);
    // 1 = 0 and 2 = 0 have no solution, and the result is (0, 0).
    const SpectralLocus::Point none = SpectralLocus::IntersectLines(L{0, 0, 1}, L{0, 0, 2});
    QCOMPARE(none.x, 0.0);
    QCOMPARE(none.y, 0.0);
    // Rank 1: one unknown is taken as 0 and the other solves the system.
    const SpectralLocus::Point basic = SpectralLocus::IntersectLines(L{0, 2, -1}, L{0, 4, -2});
    QCOMPARE(basic.x, 0.0);
    QVERIFY(std::fabs(basic.y - 0.5) < 1e-15);
}

// No QApplication is created, because these tests use neither widgets nor an event loop.
QTEST_APPLESS_MAIN(tst_Lumbrix)
#include "tst_Lumbrix.moc"
