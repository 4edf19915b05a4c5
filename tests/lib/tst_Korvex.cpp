// The correction-matrix fit and error table through the exported functions.

#include "Korvex.h"
#include "KorvexCore.h"
#include "KorvexReferenceFit.h"

#include <QtTest>

#include <cmath>
#include <cstring>
#include <random>

using Eigen::MatrixXd;
using Eigen::VectorXd;

// Lets MatrixXd be used as a QFETCH data column.
Q_DECLARE_METATYPE(MatrixXd)

namespace
{

// Reference X, Y, Z of red, green, blue and white patches of a display.
MatrixXd Reference4()
{
    // Rows are X, Y, Z; columns are the red, green, blue and white patches.
    MatrixXd r(3, 4);
    r << 41.24, 35.76, 18.05, 95.05, //
        21.26, 71.52, 7.22, 100.0, //
        1.93, 11.92, 95.05, 108.9;
    return r;
}

// A probe that reads a little off, with some noise, so that no matrix fits
// exactly and every row runs all its passes.
MatrixXd Measured(const MatrixXd& ref)
{
    MatrixXd a(3, 3);
    a << 1.03, 0.02, -0.01, //
        -0.015, 0.97, 0.01, //
        0.005, -0.02, 1.05;
    MatrixXd noise = MatrixXd::Zero(3, ref.cols());
    // Fifteen entries, three rows times up to five colours, so with (3j + i) % 15 no two elements
    // of a five-colour set share a value.
    const double pattern[]
        = {0.31, -0.27, 0.19, -0.42, 0.23, 0.36, -0.18, 0.29, -0.33, 0.12, 0.4, -0.21, 0.15, -0.38, 0.26};
    for (Eigen::Index j = 0; j < ref.cols(); ++j)
        for (int i = 0; i < 3; ++i)
            noise(i, j) = pattern[(3 * j + i) % 15];
    return a * ref + noise;
}

MatrixXd Reference5()
{
    MatrixXd r(3, 5);
    r.leftCols(4) = Reference4();
    // A fifth, mixed colour.
    r.col(4) << 60.2, 48.7, 30.1;
    return r;
}

// x, y, Lv rows from X, Y, Z rows.
MatrixXd ToxyLv(const MatrixXd& xyz)
{
    MatrixXd out(3, xyz.cols());
    for (Eigen::Index k = 0; k < xyz.cols(); ++k) {
        const double s = xyz.col(k).sum();
        // x = X / s, y = Y / s with s = X + Y + Z, Lv = Y; the white column gives 95.05 / 303.95 =
        // 0.3127 and 100 / 303.95 = 0.3290.
        out.col(k) << xyz(0, k) / s, xyz(1, k) / s, xyz(1, k);
    }
    return out;
}

bool BitIdentical(const MatrixXd& a, const MatrixXd& b)
{
    // Compares bits, so only exactly equal results pass; identical NaN bits pass, while 0 and -0
    // differ.
    return a.rows() == b.rows() && a.cols() == b.cols()
        && std::memcmp(a.data(), b.data(), sizeof(double) * a.size()) == 0;
}

// The weighted least-squares row fit solved directly: minimise
// sum_k ((mes_k . c - a_k) / w_k)^2 with w_k = a_k^2 / (150 max a).
MatrixXd WeightedLeastSquares(const MatrixXd& ref, const MatrixXd& mes)
{
    MatrixXd C(3, 3);
    for (int i = 0; i < 3; ++i) {
        const VectorXd a = ref.row(i).transpose();
        const VectorXd w = a.cwiseProduct(a) / (150.0 * a.maxCoeff());
        // Each measured row is divided by its weight and the reference by the same weight, so QR
        // solves the weighted system directly, with no iteration.
        const MatrixXd J = w.cwiseInverse().asDiagonal() * mes.transpose();
        const VectorXd rhs = a.cwiseQuotient(w);
        C.row(i) = J.colPivHouseholderQr().solve(rhs).transpose();
    }
    return C;
}

double WeightedError(const MatrixXd& ref, const MatrixXd& mes, const MatrixXd& C, int row)
{
    const VectorXd a = ref.row(row).transpose();
    const VectorXd w = a.cwiseProduct(a) / (150.0 * a.maxCoeff());
    // The same squared weighted residual that the fit loop compares against its tolerance.
    return ((mes.transpose() * C.row(row).transpose() - a).cwiseQuotient(w)).squaredNorm();
}

} // namespace

class tst_Korvex : public QObject
{
    Q_OBJECT

private slots:
    void identicalColoursGiveIdentity_data();
    void identicalColoursGiveIdentity();
    void fitIsWeightedLeastSquares_data();
    void fitIsWeightedLeastSquares();
    void fitMatchesPassByPassLoop_data();
    void fitMatchesPassByPassLoop();
    void fitMatchesFullLoopOnManyDataSets_data();
    void fitMatchesFullLoopOnManyDataSets();
    void xyLvFitsOnConvertedColours();

    void conversions();

    void errorTable_data();
    void errorTable();
    void xyLvErrorTableComparesRecomputedChromaticity();
    void nonFiniteInputsGiveNonFiniteElements();

    void outputBufferAndInputs();
    void unsupportedShapesGiveEmptyOutput_data();
    void unsupportedShapesGiveEmptyOutput();
};

void tst_Korvex::identicalColoursGiveIdentity_data()
{
    QTest::addColumn<MatrixXd>("colours");
    QTest::newRow("4 colours") << Reference4();
    QTest::newRow("5 colours") << Reference5();
}

void tst_Korvex::identicalColoursGiveIdentity()
{
    QFETCH(MatrixXd, colours);
    MatrixXd C;
    // Identical inputs give a zero residual in the first pass, so the loop stops on its unit start
    // vectors and the matrix is exactly the identity.
    QCOMPARE(KorvexMatrix_XYZ(colours, colours, &C), 0);
    QVERIFY(C == MatrixXd::Identity(3, 3));
    MatrixXd Cxy;
    QCOMPARE(KorvexMatrix_xyLv(ToxyLv(colours), ToxyLv(colours), &Cxy), 0);
    QVERIFY(Cxy == MatrixXd::Identity(3, 3));
}

void tst_Korvex::fitIsWeightedLeastSquares_data()
{
    QTest::addColumn<MatrixXd>("ref");
    QTest::newRow("4 colours") << Reference4();
    QTest::newRow("5 colours") << Reference5();
}

void tst_Korvex::fitIsWeightedLeastSquares()
{
    QFETCH(MatrixXd, ref);
    const MatrixXd mes = Measured(ref);
    const MatrixXd expected = WeightedLeastSquares(ref, mes);
    // The data must leave a residual above the stopping threshold, or the
    // loop could stop short of the solution.
    for (int i = 0; i < 3; ++i)
        QVERIFY(WeightedError(ref, mes, expected, i) >= 0.00001 * ref.row(i).sum());

    MatrixXd C;
    KorvexMatrix_XYZ(ref, mes, &C);
    QCOMPARE(C.rows(), 3);
    QCOMPARE(C.cols(), 3);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            QVERIFY2(std::fabs(C(i, j) - expected(i, j)) <= 1e-9 * std::fabs(expected(i, j)),
                qPrintable(QString("(%1,%2) %3 vs %4")
                               .arg(i)
                               .arg(j)
                               .arg(C(i, j), 0, 'g', 17)
                               .arg(expected(i, j), 0, 'g', 17)));
}

void tst_Korvex::fitMatchesPassByPassLoop_data()
{
    QTest::addColumn<MatrixXd>("ref");
    QTest::addColumn<MatrixXd>("mes");
    QTest::newRow("4 colours, all passes") << Reference4() << Measured(Reference4());
    QTest::newRow("5 colours, all passes") << Reference5() << Measured(Reference5());
    // Measured equals reference: the residual is 0 in the first pass.
    QTest::newRow("stops in the first pass") << Reference4() << Reference4();
    // Slightly off but consistent: converges and stops part-way.
    const MatrixXd ref = Reference4();
    MatrixXd scaled = ref;
    // Red X read 2 % high: an exact matrix exists, so the residual falls below the tolerance after
    // some passes.
    scaled.row(0) *= 1.02;
    QTest::newRow("stops part-way") << ref << scaled;
    MatrixXd dependent = Measured(ref);
    // The blue readings are the sum of the other two, which makes the normal matrix singular; the
    // bits must still match whatever the solver gives.
    dependent.row(2) = dependent.row(0) + dependent.row(1);
    QTest::newRow("singular normal matrix") << ref << dependent;
    MatrixXd zeroRef = ref;
    // A zero reference value makes its weight zero, so divisions give infinities or NaN; the bits
    // must still match.
    zeroRef(1, 2) = 0;
    QTest::newRow("zero reference value") << zeroRef << Measured(ref);
}

void tst_Korvex::fitMatchesPassByPassLoop()
{
    QFETCH(MatrixXd, ref);
    QFETCH(MatrixXd, mes);
    MatrixXd C;
    KorvexMatrix_XYZ(ref, mes, &C);
    const MatrixXd expected = ReferenceFitXYZ(ref, mes);
    // Bit for bit, not within a tolerance.
    QVERIFY2(BitIdentical(C, expected),
        qPrintable(QString("got %1, expected %2").arg(C(0, 0), 0, 'g', 17).arg(expected(0, 0), 0, 'g', 17)));
}

// Random and realistic data sets, 3 to 6 colours: probes that read off by a
// random matrix with noise (all passes), consistent readings that stop part
// way by the tolerance, and a few degenerate ones.
void tst_Korvex::fitMatchesFullLoopOnManyDataSets_data()
{
    QTest::addColumn<int>("kind");
    QTest::newRow("random colours, noisy probe") << 0;
    QTest::newRow("display primaries, noisy probe") << 1;
    QTest::newRow("consistent probe, stops by tolerance") << 2;
    QTest::newRow("rounded readings, mixed signs and zeros") << 3;
}

void tst_Korvex::fitMatchesFullLoopOnManyDataSets()
{
    QFETCH(int, kind);
    // One seed per kind, so each data set is the same on every run.
    std::mt19937_64 rng(0x5eed + kind);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    auto uniform = [&](double lo, double hi) { return lo + (hi - lo) * unit(rng); };
    const int sets = 300;
    int stoppedEarly = 0;
    for (int set = 0; set < sets; ++set) {
        // Display sets alternate between 4 and 5 colours; the others cycle from 3 to 6.
        const int groups = kind == 1 ? 4 + set % 2 : 3 + set % 4;
        MatrixXd ref(3, groups);
        if (kind == 1) {
            ref.leftCols(4) = Reference4();
            if (groups == 5)
                ref.col(4) << 60.2, 48.7, 30.1;
            // The whole display set is scaled by one factor from 0.01 to 20.
            ref *= uniform(0.01, 20.0);
        } else {
            for (int j = 0; j < groups; ++j)
                for (int i = 0; i < 3; ++i)
                    ref(i, j) = uniform(0.05, 400.0);
        }
        // A probe matrix of identity plus up to 0.08 in each element.
        MatrixXd m = MatrixXd::Identity(3, 3);
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                m(i, j) += uniform(-0.08, 0.08);
        MatrixXd mes = m * ref;
        // Without noise in kind 2 an exact matrix exists, so rows can stop by the tolerance.
        if (kind != 2) {
            const double noise = uniform(0.0, 0.02);
            for (int j = 0; j < groups; ++j)
                for (int i = 0; i < 3; ++i)
                    mes(i, j) *= 1.0 + uniform(-noise, noise);
        }
        if (kind == 3) {
            for (int j = 0; j < groups; ++j)
                for (int i = 0; i < 3; ++i) {
                    // Rounds both sides to two decimals.
                    mes(i, j) = std::round(mes(i, j) * 100) / 100;
                    ref(i, j) = std::round(ref(i, j) * 100) / 100;
                }
            // Every seventh set gets one zero reference value, and every eleventh has its first
            // measured colour negated.
            if (set % 7 == 0)
                ref(set % 3, set % groups) = 0;
            if (set % 11 == 0)
                mes.col(0) *= -1;
        }
        MatrixXd C;
        QCOMPARE(KorvexMatrix_XYZ(ref, mes, &C), 0);
        // Early stops from all sets add up in stoppedEarly.
        const MatrixXd expected = FullPassFitXYZ(ref, mes, &stoppedEarly);
        if (!BitIdentical(C, expected)) {
            QFAIL(qPrintable(QString("set %1 (%2 colours): C(0,0) %3, loop gives %4")
                                 .arg(set)
                                 .arg(groups)
                                 .arg(C(0, 0), 0, 'g', 17)
                                 .arg(expected(0, 0), 0, 'g', 17)));
        }
    }
    if (kind == 2)
        QVERIFY(stoppedEarly > sets); // rows left by the tolerance part way
}

void tst_Korvex::xyLvFitsOnConvertedColours()
{
    const MatrixXd ref = Reference4();
    const MatrixXd mes = Measured(ref);
    const MatrixXd refxy = ToxyLv(ref), mesxy = ToxyLv(mes);
    MatrixXd fromxy, fromXYZ;
    KorvexMatrix_xyLv(refxy, mesxy, &fromxy);
    // The conversions take one colour per row, the fits one per column, hence the transposes.
    KorvexMatrix_XYZ(KorvexCore::ConvertxyLvToXYZ(refxy.transpose()).transpose(),
        KorvexCore::ConvertxyLvToXYZ(mesxy.transpose()).transpose(), &fromXYZ);
    // Fitting on x, y, Lv must equal converting to X, Y, Z and fitting that, bit for bit.
    QVERIFY(BitIdentical(fromxy, fromXYZ));
    // And close to the fit on the original X, Y, Z.
    MatrixXd direct;
    KorvexMatrix_XYZ(ref, mes, &direct);
    // The round trip through x, y, Lv moves the matrix by less than 1e-9.
    QVERIFY((fromxy - direct).cwiseAbs().maxCoeff() < 1e-9);
}

void tst_Korvex::conversions()
{
    MatrixXd xyLv(4, 3);
    // One colour per row: x, y, Lv.
    xyLv << 0.3127, 0.3290, 100, //
        0.3, 0.7, 50, //
        0.64, 0.33, 21.26, //
        0.15, 0.06, 7.22;
    const MatrixXd XYZ = KorvexCore::ConvertxyLvToXYZ(xyLv);
    QCOMPARE(XYZ.rows(), 4);
    // X = x / y * Lv = 0.3127 / 0.3290 * 100 = 95.0456, and Z = (1 - x - y) / y * Lv = 0.3583 /
    // 0.329 * 100 = 108.9058.
    QCOMPARE(QString::number(XYZ(0, 0), 'f', 4), QString("95.0456"));
    QCOMPARE(XYZ(0, 1), 100.0);
    QCOMPARE(QString::number(XYZ(0, 2), 'f', 4), QString("108.9058"));
    QVERIFY(std::fabs(XYZ(1, 2)) < 1e-12); // x + y = 1: no Z
    const MatrixXd back = KorvexCore::ConvertXYZToxyLv(XYZ);
    QVERIFY((back - xyLv).cwiseAbs().maxCoeff() < 1e-12);
}

void tst_Korvex::errorTable_data()
{
    QTest::addColumn<MatrixXd>("coef");
    QTest::addColumn<MatrixXd>("mes");
    QTest::addColumn<MatrixXd>("expected");
    const MatrixXd ref = Reference4();
    // The table has a row of x errors, a row of y errors, both times 10000, and a row of luminance
    // errors in percent, one column per colour.
    QTest::newRow("identity, exact") << MatrixXd(MatrixXd::Identity(3, 3)) << ref
                                     << MatrixXd(MatrixXd::Zero(3, 4));

    // Colour 2 predicted 1 % brighter with the same chromaticity.
    MatrixXd mes = ref;
    mes.col(2) *= 1.01;
    MatrixXd expected = MatrixXd::Zero(3, 4);
    // Scaling a colour keeps x and y, so only its luminance error, 1 %, is non-zero.
    expected(2, 2) = 1.0;
    QTest::newRow("one colour 1 % bright") << MatrixXd(MatrixXd::Identity(3, 3)) << mes << expected;

    // A matrix that halves everything: chromaticity unchanged, -50 %.
    MatrixXd half = MatrixXd::Zero(3, 4);
    half.row(2).setConstant(-50.0);
    QTest::newRow("half luminance") << MatrixXd(0.5 * MatrixXd::Identity(3, 3)) << ref << half;

    // A matrix that moves X only: the x, y errors of every colour follow.
    MatrixXd shift = MatrixXd::Identity(3, 3);
    shift(0, 0) = 1.1;
    MatrixXd moved(3, 4);
    for (int k = 0; k < 4; ++k) {
        const double X = ref(0, k), Y = ref(1, k), Z = ref(2, k);
        const double S = X + Y + Z, Sp = 1.1 * X + Y + Z;
        // Predicted minus reference chromaticity times 10000; Y is unchanged, so the luminance
        // error is 0.
        moved.col(k) << (1.1 * X / Sp - X / S) * 10000, (Y / Sp - Y / S) * 10000, 0.0;
    }
    QTest::newRow("X raised 10 %") << shift << ref << moved;
}

void tst_Korvex::errorTable()
{
    QFETCH(MatrixXd, coef);
    QFETCH(MatrixXd, mes);
    QFETCH(MatrixXd, expected);
    MatrixXd err;
    // 0 is the success code.
    QCOMPARE(CalcuErrorMatrix_XYZ(coef, Reference4(), mes, &err), 0);
    QCOMPARE(err.rows(), 3);
    QCOMPARE(err.cols(), 4);
    QVERIFY2((err - expected).cwiseAbs().maxCoeff() < 1e-9,
        qPrintable(QString::number((err - expected).cwiseAbs().maxCoeff())));

    MatrixXd errxy;
    // The same inputs as x, y, Lv must give the same table.
    QCOMPARE(CalcuErrorMatrix_xyLv(coef, ToxyLv(Reference4()), ToxyLv(mes), &errxy), 0);
    QVERIFY((errxy - expected).cwiseAbs().maxCoeff() < 1e-9);
}

void tst_Korvex::xyLvErrorTableComparesRecomputedChromaticity()
{
    // Reference and measured identical as x, y, Lv: the recomputed reference
    // chromaticity equals the given one to rounding, so all errors vanish.
    MatrixXd xy(3, 4);
    xy << 0.64, 0.30, 0.15, 0.3127, //
        0.33, 0.60, 0.06, 0.3290, //
        21.3, 71.5, 7.2, 100.0;
    MatrixXd err;
    CalcuErrorMatrix_xyLv(MatrixXd::Identity(3, 3), xy, xy, &err);
    QVERIFY(err.cwiseAbs().maxCoeff() < 1e-9);
}

void tst_Korvex::nonFiniteInputsGiveNonFiniteElements()
{
    // y = 0 for one colour in x, y, Lv: the fit's rows come out non-finite.
    MatrixXd xy = ToxyLv(Reference4());
    // Converting the reference divides by y, so this colour's X and Z become non-finite; the call
    // still returns 0.
    xy(1, 1) = 0;
    MatrixXd C;
    QCOMPARE(KorvexMatrix_xyLv(xy, ToxyLv(Measured(Reference4())), &C), 0);
    QCOMPARE(C.rows(), 3);
    QVERIFY(!C.allFinite());

    // X + Y + Z = 0 for one measured colour: only that colour's x, y errors
    // are non-finite.
    MatrixXd mes = Reference4();
    // X + Y + Z = 0 makes the measured white's x and y 0 / 0, while its luminance error is (0 -
    // 100) / 100 = -100 %.
    mes.col(3).setZero();
    MatrixXd err;
    QCOMPARE(CalcuErrorMatrix_XYZ(MatrixXd::Identity(3, 3), Reference4(), mes, &err), 0);
    QVERIFY(!std::isfinite(err(0, 3)) && !std::isfinite(err(1, 3)));
    QCOMPARE(err(2, 3), -100.0);
    QVERIFY(err.leftCols(3).allFinite());
}

void tst_Korvex::outputBufferAndInputs()
{
    const MatrixXd ref = Reference4();
    const MatrixXd mes = Measured(ref);
    const MatrixXd refCopy = ref, mesCopy = mes;

    // An output of the right shape keeps its buffer; an empty one gets one;
    // one of another size is given the result's shape.
    MatrixXd C = MatrixXd::Constant(3, 3, -7);
    // Kept to show that the result is written into this buffer, not a new one.
    const double* buffer = C.data();
    KorvexMatrix_XYZ(ref, mes, &C);
    QCOMPARE(C.data(), buffer);
    // Every element is overwritten.
    QVERIFY(C.allFinite() && (C.array() != -7).all());
    const MatrixXd coef = C;

    MatrixXd fresh;
    KorvexMatrix_XYZ(ref, mes, &fresh);
    QVERIFY(fresh.data() != nullptr);
    QVERIFY(BitIdentical(fresh, coef));

    MatrixXd wrongShape = MatrixXd::Zero(5, 7);
    // A 5 by 7 output is reshaped to 3 by 3.
    KorvexMatrix_xyLv(ToxyLv(ref), ToxyLv(mes), &wrongShape);
    QCOMPARE(wrongShape.rows(), 3);
    QCOMPARE(wrongShape.cols(), 3);

    MatrixXd err = MatrixXd::Constant(3, 4, -7);
    const double* errBuffer = err.data();
    CalcuErrorMatrix_XYZ(coef, ref, mes, &err);
    QCOMPARE(err.data(), errBuffer);
    // Every element is overwritten with a finite error below 100 in size.
    QVERIFY(err.allFinite() && err.cwiseAbs().maxCoeff() < 100);

    // The inputs are left unchanged.
    QVERIFY(BitIdentical(ref, refCopy));
    QVERIFY(BitIdentical(mes, mesCopy));
    QVERIFY(BitIdentical(coef, C));

    // No output at all: nothing is written, nothing breaks.
    QCOMPARE(KorvexMatrix_XYZ(ref, mes, nullptr), 0);
    QCOMPARE(CalcuErrorMatrix_xyLv(coef, ref, mes, nullptr), 0);
}

void tst_Korvex::unsupportedShapesGiveEmptyOutput_data()
{
    QTest::addColumn<MatrixXd>("coef");
    QTest::addColumn<MatrixXd>("ref");
    QTest::addColumn<MatrixXd>("mes");
    const MatrixXd ref = Reference4();
    const MatrixXd id = MatrixXd::Identity(3, 3);
    QTest::newRow("column counts differ") << id << ref << MatrixXd(ref.leftCols(3));
    QTest::newRow("two rows") << id << MatrixXd(ref.topRows(2)) << MatrixXd(ref.topRows(2));
    QTest::newRow("empty") << id << MatrixXd() << MatrixXd();
    QTest::newRow("coef 2x2") << MatrixXd(MatrixXd::Identity(2, 2)) << ref << ref;
}

void tst_Korvex::unsupportedShapesGiveEmptyOutput()
{
    QFETCH(MatrixXd, coef);
    QFETCH(MatrixXd, ref);
    QFETCH(MatrixXd, mes);
    // Only the "coef 2x2" row has a coefficient matrix that is not 3 by 3, and its colours suit
    // the fits.
    const bool fitShapes = coef.rows() == 3 && coef.cols() == 3;
    MatrixXd out = MatrixXd::Ones(3, 3);
    if (!fitShapes) {
        // Only the error table takes a matrix; the fits are fine here.
        QCOMPARE(CalcuErrorMatrix_XYZ(coef, ref, mes, &out), 0);
        // The output is emptied, though it held a 3 by 3 matrix before.
        QCOMPARE(out.size(), Eigen::Index(0));
        out = MatrixXd::Ones(3, 4);
        QCOMPARE(CalcuErrorMatrix_xyLv(coef, ref, mes, &out), 0);
        QCOMPARE(out.size(), Eigen::Index(0));
        return;
    }
    QCOMPARE(KorvexMatrix_XYZ(ref, mes, &out), 0);
    QCOMPARE(out.size(), Eigen::Index(0));
    // Refilled before each call so that each call's emptying shows on its own.
    out = MatrixXd::Ones(3, 3);
    QCOMPARE(KorvexMatrix_xyLv(ref, mes, &out), 0);
    QCOMPARE(out.size(), Eigen::Index(0));
    out = MatrixXd::Ones(3, 4);
    QCOMPARE(CalcuErrorMatrix_XYZ(coef, ref, mes, &out), 0);
    QCOMPARE(out.size(), Eigen::Index(0));
    out = MatrixXd::Ones(3, 4);
    QCOMPARE(CalcuErrorMatrix_xyLv(coef, ref, mes, &out), 0);
    QCOMPARE(out.size(), Eigen::Index(0));
}

QTEST_APPLESS_MAIN(tst_Korvex)
#include "tst_Korvex.moc"
