// The conditioning guard in front of every downloaded fit, against the table
// its threshold was chosen from: display primaries measured with 1 % noise
// pass, any two groups within 1 % of each other are refused.

#include "TintaroTest.h"

#include "FitConditioning.h"

#include <algorithm>
#include <random>

namespace
{
struct Gamut {
    const char* name;
    double xy[3][2]; // red, green, blue
};

const Gamut kGamuts[] = {
    {"sRGB", {{0.64, 0.33}, {0.30, 0.60}, {0.15, 0.06}}},
    {"DCI-P3", {{0.680, 0.320}, {0.265, 0.690}, {0.150, 0.060}}},
    {"BT.2020", {{0.708, 0.292}, {0.170, 0.797}, {0.131, 0.046}}},
};

Eigen::Vector3d FromxyY(double x, double y, double Y)
{
    return Eigen::Vector3d(x * Y / y, Y, (1 - x - y) * Y / y);
}

// Red, green, blue and a D65 white of 100 cd/m² as columns of X, Y, Z, the
// primaries scaled so that they add up to the white.
Eigen::MatrixXd Rgbw(const Gamut& g)
{
    Eigen::Matrix3d p;
    for (int k = 0; k < 3; ++k)
        p.col(k) = FromxyY(g.xy[k][0], g.xy[k][1], 1.0);
    const Eigen::Vector3d white = FromxyY(0.3127, 0.3290, 100.0);
    const Eigen::Vector3d scale = p.partialPivLu().solve(white);
    Eigen::MatrixXd m(3, 4);
    for (int k = 0; k < 3; ++k)
        m.col(k) = p.col(k) * scale(k);
    m.col(3) = white;
    return m;
}

// The smallest figure over `draws` measurements of `m`, each value off by up
// to `noise` (relative, uniform).
double WorstWithNoise(const Eigen::MatrixXd& m, double noise, int draws)
{
    std::mt19937 random(20261212);
    std::uniform_real_distribution<double> off(-noise, noise);
    double worst = 1.0;
    for (int d = 0; d < draws; ++d) {
        Eigen::MatrixXd noisy = m;
        for (Eigen::Index k = 0; k < noisy.size(); ++k)
            noisy.data()[k] *= 1.0 + off(random);
        worst = std::min(worst, FitConditioning::Figure(noisy));
    }
    return worst;
}

// The largest figure when group `copy` measures group `of` again, each of its
// components off by exactly ±`apart` (every sign pattern).
double BestDuplicate(const Eigen::MatrixXd& m, int copy, int of, double apart)
{
    double best = 0.0;
    for (int signs = 0; signs < 8; ++signs) {
        Eigen::MatrixXd dup = m;
        for (int k = 0; k < 3; ++k)
            dup(k, copy) = m(k, of) * (1.0 + ((signs >> k) & 1 ? apart : -apart));
        best = std::max(best, FitConditioning::Figure(dup));
    }
    return best;
}
} // namespace

class tst_FitConditioning : public QObject
{
    Q_OBJECT

private slots:
    void thresholdTable_data();
    void thresholdTable();
    void degenerateInputs_data();
    void degenerateInputs();
    void xyLvColumns();
};

void tst_FitConditioning::thresholdTable_data()
{
    QTest::addColumn<double>("figure");
    QTest::addColumn<bool>("pass");

    const char* names[4] = {"R", "G", "B", "W"};
    for (const Gamut& g : kGamuts) {
        const Eigen::MatrixXd rgbw = Rgbw(g);
        QTest::addRow("%s RGBW, 1 %% noise", g.name) << WorstWithNoise(rgbw, 0.01, 500) << true;
        QTest::addRow("%s RGB, 1 %% noise", g.name) << WorstWithNoise(rgbw.leftCols(3), 0.01, 500) << true;
        Eigen::MatrixXd withGrey(3, 5);
        withGrey << rgbw, rgbw.col(3) * 0.3;
        QTest::addRow("%s RGBW and a grey at 30 %%, 1 %% noise", g.name)
            << WorstWithNoise(withGrey, 0.01, 500) << true;
        for (int of = 0; of < 4; ++of) {
            for (int copy = 0; copy < 4; ++copy) {
                if (copy == of)
                    continue;
                QTest::addRow(
                    "%s, %s measured again in place of %s, 1 %% apart", g.name, names[of], names[copy])
                    << BestDuplicate(rgbw, copy, of, 0.01) << false;
            }
        }
        // The same patch twice with a sensor's small noise; three groups of
        // which two are one colour at different luminances (no third dimension).
        Eigen::MatrixXd twice = rgbw;
        twice.col(1) = rgbw.col(0) * 1.002;
        QTest::addRow("%s, R, R (0.2 %%), B, W", g.name) << WorstWithNoise(twice, 0.002, 200) << false;
        Eigen::MatrixXd dim = rgbw.leftCols(3);
        dim.col(2) = rgbw.col(1) * 0.5;
        QTest::addRow("%s, R, G, G at half luminance", g.name) << FitConditioning::Figure(dim) << false;
    }
}

// Every figure of the table falls on its side of the threshold; the figures
// are printed for the record.
void tst_FitConditioning::thresholdTable()
{
    QFETCH(double, figure);
    QFETCH(bool, pass);
    qInfo("%s: %.5f", QTest::currentDataTag(), figure);
    if (pass)
        QVERIFY2(figure >= 2 * FitConditioning::kMinFigure, qPrintable(QString::number(figure)));
    else
        QVERIFY2(figure <= FitConditioning::kMinFigure / 2, qPrintable(QString::number(figure)));
    QCOMPARE(FitConditioning::WellConditioned(Eigen::MatrixXd()), false);
}

void tst_FitConditioning::degenerateInputs_data()
{
    QTest::addColumn<QList<double>>("values"); // column by column
    QTest::addColumn<bool>("pass");
    const double inf = std::numeric_limits<double>::infinity();
    QTest::newRow("three colours in one plane") << QList<double>{1, 0, 0, 0, 1, 0, 1, 1, 0} << false;
    QTest::newRow("a zero group") << QList<double>{1, 0, 0, 0, 1, 0, 0, 0, 0} << false;
    QTest::newRow("an infinite value") << QList<double>{1, 0, 0, 0, 1, 0, 0, 0, inf} << false;
    QTest::newRow("scale does not matter") << QList<double>{1e-6, 0, 0, 0, 1e6, 0, 0, 0, 1} << true;
    QTest::newRow("two groups, distinct") << QList<double>{1, 0, 0, 0, 1, 0} << true;
}

void tst_FitConditioning::degenerateInputs()
{
    QFETCH(QList<double>, values);
    QFETCH(bool, pass);
    Eigen::MatrixXd m(3, values.size() / 3);
    for (int k = 0; k < values.size(); ++k)
        m(k % 3, k / 3) = values[k];
    QCOMPARE(FitConditioning::WellConditioned(m), pass);
}

void tst_FitConditioning::xyLvColumns()
{
    Eigen::MatrixXd xyLv(3, 2);
    xyLv << 0.3127, 0.3, 0.3290, 0.0, 100, 50;
    const Eigen::MatrixXd xyz = FitConditioning::XYZFromxyLv(xyLv);
    QVERIFY(std::abs(xyz(0, 0) - 95.0456) < 1e-3);
    QCOMPARE(xyz(1, 0), 100.0);
    QVERIFY(std::abs(xyz(2, 0) - 108.9058) < 1e-3);
    QCOMPARE(xyz.col(1), Eigen::Vector3d::Zero().eval());
    QVERIFY(!FitConditioning::WellConditioned(xyz));
}

TINTARO_TEST_MAIN(tst_FitConditioning)
#include "tst_FitConditioning.moc"
