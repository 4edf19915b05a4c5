// Correlated colour temperature and Duv from X, Y, Z.

#include "link/CalcCctDuv.h"
#include "link/PlanckTable.h"

#include <QtTest>

#include <cmath>
#include <vector>

namespace
{

QString G6(float v)
{
    // Six significant digits of the float, compared as text, so the checks do not depend on float
    // noise past that.
    return QString::number(double(v), 'g', 6);
}

struct Cmf {
    double nm, x, y, z;
};

std::vector<Cmf> ReadCmf()
{
    std::vector<Cmf> rows;
    // A missing file gives an empty list, which planckianPointsComeBack reports.
    QFile f(QStringLiteral(TINTARO_CMF_CSV));
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return rows;
    // Drops the header line.
    f.readLine();
    while (!f.atEnd()) {
        const QList<QByteArray> p = f.readLine().trimmed().split(',');
        // Only lines with exactly four comma-separated fields count; others are skipped silently.
        if (p.size() == 4)
            rows.push_back({p[0].toDouble(), p[1].toDouble(), p[2].toDouble(), p[3].toDouble()});
    }
    return rows;
}

// X, Y, Z (Y = 100) of a black body at T, 380 nm to 780 nm at 1 nm.
void BlackBody(const std::vector<Cmf>& cmf, double T, double* X, double* Y, double* Z)
{
    double sx = 0, sy = 0, sz = 0;
    for (const Cmf& c : cmf) {
        if (c.nm < 380 || c.nm > 780)
            continue;
        const double l = c.nm * 1e-9;
        // Planck's law with the second radiation constant in m·K and the wavelength in metres; the
        // first constant is left out because it cancels when the sums are scaled to Y = 100.
        const double m = 1.0 / (std::pow(l, 5) * (std::exp(1.4388e-2 / (l * T)) - 1.0));
        // Plain sums with no step width, which also cancels in the ratios as long as the rows are
        // evenly spaced.
        sx += m * c.x;
        sy += m * c.y;
        sz += m * c.z;
    }
    *X = 100 * sx / sy;
    *Y = 100;
    *Z = 100 * sz / sy;
}

} // namespace

class tst_CalcCctDuv : public QObject
{
    Q_OBJECT

private slots:
    void tableRows_data();
    void tableRows();
    void tableTemperatures();

    void knownColours_data();
    void knownColours();
    void planckianPointsComeBack();
    void beyondTheTableExtrapolates();
    void pointsOnTheChordHaveFiniteDuv();
    void uvPrimeLimit_data();
    void uvPrimeLimit();
    void darkReadingGivesNotANumber();
};

void tst_CalcCctDuv::tableRows_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<double>("T");
    QTest::addColumn<double>("u");
    QTest::addColumn<double>("v");
    // Row 1 is row 0 times 1.01; the rows cover the start, the middle and the last two of the
    // table.
    QTest::newRow("0") << 0 << 1000.0 << 0.447962738156346 << 0.354629640002219;
    QTest::newRow("1") << 1 << 1010.0 << 0.445635018961864 << 0.354830646475946;
    QTest::newRow("100") << 100 << 2704.81382942153 << 0.262282202760031 << 0.351507177823596;
    QTest::newRow("188") << 188 << 6492.59437463252 << 0.200482277812693 << 0.310437073947374;
    QTest::newRow("301") << 301 << 19986.3509245437 << 0.183872021028966 << 0.277157282680326;
    QTest::newRow("302") << 302 << 20186.2144337891 << 0.183822308196263 << 0.277005329163414;
}

void tst_CalcCctDuv::tableRows()
{
    QFETCH(int, row);
    QFETCH(double, T);
    QFETCH(double, u);
    QFETCH(double, v);
    // QCOMPARE on doubles is Qt's relative fuzzy comparison, so the table must agree to about
    // twelve significant digits.
    QCOMPARE(kPlanckTable[row].T, T);
    QCOMPARE(kPlanckTable[row].u, u);
    QCOMPARE(kPlanckTable[row].v, v);
}

void tst_CalcCctDuv::tableTemperatures()
{
    // 1 % steps, and the locus runs monotonically towards blue.
    for (int i = 1; i < kPlanckRows; ++i) {
        // Each temperature is within 1e-12 of 1.01 times the one before.
        QVERIFY(std::fabs(kPlanckTable[i].T / kPlanckTable[i - 1].T - 1.01) < 1e-12);
        QVERIFY(kPlanckTable[i].u < kPlanckTable[i - 1].u);
    }
}

void tst_CalcCctDuv::knownColours_data()
{
    QTest::addColumn<double>("X");
    QTest::addColumn<double>("Y");
    QTest::addColumn<double>("Z");
    QTest::addColumn<QString>("cct");
    QTest::addColumn<QString>("duv"); // empty: |Duv| below 1e-5
    QTest::newRow("D65") << 95.047 << 100.0 << 108.883 << "6505.64"
                         << "0.00319";
    QTest::newRow("illuminant A") << 109.85 << 100.0 << 35.585 << "2855.75"
                                  << "";
    QTest::newRow("equal energy") << 100.0 << 100.0 << 100.0 << "5457.75"
                                  << "-0.00444";
}

void tst_CalcCctDuv::knownColours()
{
    QFETCH(double, X);
    QFETCH(double, Y);
    QFETCH(double, Z);
    QFETCH(QString, cct);
    QFETCH(QString, duv);
    const CctResult r = CalcCctDuv(X, Y, Z);
    // CCT is checked as six-digit text.
    QCOMPARE(G6(r.CCT), cct);
    if (duv.isEmpty())
        QVERIFY2(std::fabs(r.Duv) < 1e-5, qPrintable(G6(r.Duv)));
    else
        QCOMPARE(QString::number(double(r.Duv), 'f', 5), duv);
    // The inputs come back as floats, with Lv equal to Y.
    QCOMPARE(r.X, float(X));
    QCOMPARE(r.Y, float(Y));
    QCOMPARE(r.Lv, float(Y));
    QCOMPARE(r.Z, float(Z));
    // du and dv form the offset from the locus whose length is |Duv|.
    QVERIFY(std::fabs(std::hypot(r.du, r.dv) - std::fabs(r.Duv)) < 1e-6);
    if (QTest::currentDataTag() == QLatin1String("D65")) {
        QCOMPARE(G6(r.uPrime), QString("0.19784"));
        QCOMPARE(G6(r.vPrime), QString("0.468336"));
    }
}

void tst_CalcCctDuv::planckianPointsComeBack()
{
    const std::vector<Cmf> cmf = ReadCmf();
    QVERIFY2(!cmf.empty(), "colour-matching functions not found in resources/data");
    // From just above the table's first row to just below its last, on a
    // grid that does not follow the table's 1 % steps.
    for (double T = 1010; T < 20000; T *= 1.00731) {
        double X, Y, Z;
        BlackBody(cmf, T, &X, &Y, &Z);
        const CctResult r = CalcCctDuv(X, Y, Z);
        const double off = r.CCT - T;
        // One-sided: the CCT may come out up to 2.5 K above T but never below it.
        QVERIFY2(off >= 0 && off <= 2.5, qPrintable(QString("T %1 K: %2 K").arg(T).arg(r.CCT, 0, 'f', 3)));
        QVERIFY2(std::fabs(r.Duv) < 5e-5, qPrintable(QString("T %1 K: Duv %2").arg(T).arg(r.Duv)));
    }
}

void tst_CalcCctDuv::beyondTheTableExtrapolates()
{
    const PlanckRow& last = kPlanckTable[kPlanckRows - 1];
    const PlanckRow& first = kPlanckTable[0];

    // Far beyond the hot end: extrapolated along the last chord (rows 300 to
    // 302), so above the table's top temperature but finite.
    const CctUvResult hot = CalcCctFromUv(last.u - 0.01, last.v - 0.02);
    QVERIFY(std::isfinite(hot.CCT));
    QVERIFY(hot.CCT > last.T);

    // Redder than 1000 K: the chord is rows 0 to 1 and the foot lies before
    // its start.
    const double du = first.u - kPlanckTable[1].u, dv = first.v - kPlanckTable[1].v;
    // du, dv point from row 1 to row 0, so adding them twice goes past row 0 along the first
    // chord, which keeps Duv at about 0 and puts the CCT between 900 K and 1000 K.
    const CctUvResult red = CalcCctFromUv(first.u + 2 * du, first.v + 2 * dv);
    QVERIFY(red.CCT < 1000);
    QVERIFY(red.CCT > 900);
    QVERIFY(std::fabs(red.Duv) < 1e-6);

    // On a row exactly: that row's temperature, give or take the chord.
    const CctUvResult onRow = CalcCctFromUv(float(kPlanckTable[150].u), float(kPlanckTable[150].v));
    QVERIFY(std::fabs(onRow.CCT - kPlanckTable[150].T) < 1.0);
}

void tst_CalcCctDuv::pointsOnTheChordHaveFiniteDuv()
{
    // Points on the chord between two rows (as far as floats allow) may put
    // dp^2 - t^2 a rounding below 0; Duv must then be 0, not undefined.
    for (int best = 1; best < kPlanckRows - 1; ++best) {
        const float pu = float(kPlanckTable[best - 1].u), pv = float(kPlanckTable[best - 1].v);
        const float nu = float(kPlanckTable[best + 1].u), nv = float(kPlanckTable[best + 1].v);
        // Fractions of the way from row best - 1 to row best + 1.
        for (float f : {0.25f, 0.4f, 0.5f, 0.6f, 0.75f}) {
            const float u = pu + (nu - pu) * f;
            const float v = pv + (nv - pv) * f;
            const CctUvResult r = CalcCctFromUv(u, v);
            QVERIFY2(std::isfinite(r.Duv) && std::fabs(r.Duv) < 1e-5,
                qPrintable(QString("row %1, %2: Duv %3").arg(best).arg(f).arg(r.Duv)));
            QVERIFY(std::isfinite(r.CCT));
        }
    }
}

void tst_CalcCctDuv::uvPrimeLimit_data()
{
    QTest::addColumn<double>("X");
    QTest::addColumn<double>("Y");
    QTest::addColumn<double>("Z");
    QTest::addColumn<float>("uPrime");
    QTest::addColumn<float>("vPrime");
    // With u' = 4X / (X + 15Y + 3Z): X = 1 alone gives 4, and X = 1, Z = 1/3 gives 4 / 2 = 2, both
    // cut to 0.9999; X = 0.98 with Z = (4 - 0.98) / 3 gives 3.92 / 4 = 0.98, which stays; Y = 1
    // alone gives v' = 9 / 15 = 0.6.
    QTest::newRow("u' 4 is limited") << 1.0 << 0.0 << 0.0 << 0.9999f << 0.0f;
    QTest::newRow("u' 2 is limited") << 1.0 << 0.0 << 1.0 / 3 << 0.9999f << 0.0f;
    QTest::newRow("u' 0.98 stays") << 0.98 << 0.0 << (4 - 0.98) / 3 << 0.98f << 0.0f;
    QTest::newRow("v' 0.6 stays") << 0.0 << 1.0 << 0.0 << 0.0f << 0.6f;
}

void tst_CalcCctDuv::uvPrimeLimit()
{
    QFETCH(double, X);
    QFETCH(double, Y);
    QFETCH(double, Z);
    QFETCH(float, uPrime);
    QFETCH(float, vPrime);
    const CctResult r = CalcCctDuv(X, Y, Z);
    QCOMPARE(r.uPrime, uPrime);
    QCOMPARE(r.vPrime, vPrime);
}

void tst_CalcCctDuv::darkReadingGivesNotANumber()
{
    // All zero makes every chromaticity denominator zero, so everything derived is NaN while X, Y
    // and Z stay 0.
    const CctResult r = CalcCctDuv(0, 0, 0);
    QVERIFY(std::isnan(r.CCT));
    QVERIFY(std::isnan(r.Duv));
    QVERIFY(std::isnan(r.du));
    QVERIFY(std::isnan(r.dv));
    QVERIFY(std::isnan(r.uPrime));
    QVERIFY(std::isnan(r.vPrime));
    QCOMPARE(r.X, 0.0f);
    QCOMPARE(r.Y, 0.0f);
    QCOMPARE(r.Z, 0.0f);
    // The NaN must also print as "nan" through the same formatting as the other checks.
    QCOMPARE(QString::number(double(r.CCT), 'g', 6), QString("nan"));
}

QTEST_APPLESS_MAIN(tst_CalcCctDuv)
#include "tst_CalcCctDuv.moc"
