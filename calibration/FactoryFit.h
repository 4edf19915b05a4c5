#pragma once

#include <Eigen/Dense>

#include <QString>

// The values of one colour group as the factory page's three edits hold
// them: x, y, Lv in the xyLv mode, X, Y, Z in the XYZ mode.
struct FactoryGroup {
    float v[3] = {0, 0, 0};
};

// The factory correction-matrix fit: reference ≈ C · measured, over the
// colour groups in use, all in X, Y, Z.
namespace FactoryFit
{
constexpr unsigned kGroups = 5;

enum class Check {
    Ok,
    Overflow, // more groups than there are
    XOutOfRange, // xyLv mode: an x not in (0, 1)
    YOutOfRange,
    LvNotPositive,
    ReferenceAllZero,
    MeasuredAllZero,
};

// The red line of a refused fit, in the factory page's words (marked for its
// catalogue context, translated by the page); empty for Ok.
const char* CheckText(Check check);

// x, y, Lv to X, Y, Z in single precision (X = x·Lv / y, Y = Lv,
// Z = (1 − x − y)·Lv / y); a y of exactly 0 gives X = Z = 0.
void XyLvToXYZ(float x, float y, float Lv, double out[3]);

// R and M (3 × columns, column j = group j + 1) in X, Y, Z. In the xyLv mode
// every used x and y must lie in (0, 1) and every Lv be positive; either way
// neither side may be all zero. The first fault is returned and R, M are then
// unusable.
Check BuildMatrices(const FactoryGroup ref[kGroups], const FactoryGroup mes[kGroups], unsigned groupCount,
    unsigned columns, bool isXYZ, Eigen::MatrixXd& R, Eigen::MatrixXd& M);

// C of R ≈ C · M. With three groups or more the least-squares solution
// (R·Mᵀ)(M·Mᵀ)⁻¹; with fewer the diagonal of per-axis ratios of group 1 (0
// where the measured value is 0). False, C unusable, when M·Mᵀ is singular
// (linearly dependent measured groups) or the result is not finite.
bool Fit(const Eigen::MatrixXd& R, const Eigen::MatrixXd& M, unsigned groupCount, Eigen::Matrix3d& C);

// True when all nine elements are finite.
bool IsFinite(const Eigen::Matrix3d& C);

// How a coefficient edit shows an element: exponent form, 7 digits after
// the point (1 -> "1.0000000e+00").
QString CoefficientText(double value);

// A matrix for the daily log: one "[a, b, c]" line per row, 15 significant
// digits, every element padded to the width of the widest.
QString LogText(const Eigen::MatrixXd& m);

// The matrices of a composed fit for "log.txt": six blocks "label\nmatrix\n"
// (K, C, Kᵀ, Cᵀ, (C·K)ᵀ, C·K), each matrix as rows of blank-separated
// elements with 6 significant digits padded to the widest.
QByteArray ComposedDump(const Eigen::Matrix3d& K, const Eigen::Matrix3d& C);

// Replaces the content of an existing file with `bytes`; a missing file is
// not created. False when the file is missing or cannot be written.
bool OverwriteExisting(const QString& path, const QByteArray& bytes);
} // namespace FactoryFit
