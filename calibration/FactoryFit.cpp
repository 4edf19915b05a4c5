/*
 * Builds and solves the factory correction fit, then turns its results into text. BuildMatrices
 * checks the groups and lays them out as 3 × columns reference and measured matrices in X, Y, Z.
 * Fit solves R ≈ C · M from those, and IsFinite checks its result. The other functions format a
 * fitted matrix for the coefficient edits and the daily log, write the composed dump over an
 * existing file, and give the message for a refused check.
 */
#include "FactoryFit.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <cmath>
#include <sstream>

namespace FactoryFit
{

void XyLvToXYZ(float x, float y, float Lv, double out[3])
{
    // The products are taken in float and only then widened. Example: x 0.3127, y 0.329, Lv 100
    // gives X ≈ 95.05 and Z ≈ 108.9.
    out[0] = y == 0.0f ? 0.0 : double((x * Lv) / y);
    out[1] = double(Lv);
    out[2] = y == 0.0f ? 0.0 : double(((1.0f - x) - y) * Lv / y);
}

namespace
{
bool InOpenUnit(float v)
{
    return v > 0.0f && v < 1.0f;
}
} // namespace

Check BuildMatrices(const FactoryGroup ref[kGroups], const FactoryGroup mes[kGroups], unsigned groupCount,
    unsigned columns, bool isXYZ, Eigen::MatrixXd& R, Eigen::MatrixXd& M)
{
    // Checked before any resize, so R and M are left untouched on overflow. groupCount is only
    // bounded here; columns decides how many groups are read.
    if (groupCount > kGroups || columns > kGroups)
        return Check::Overflow;
    R.resize(3, columns);
    M.resize(3, columns);
    bool refZero = true;
    bool mesZero = true;
    // Rows are the outer loop, so in xyLv mode every group's x is checked before any y. An x out
    // of range in a later group is reported ahead of a bad y in an earlier one.
    for (int i = 0; i < 3; ++i) {
        for (unsigned j = 0; j < columns; ++j) {
            const float* r = ref[j].v;
            const float* m = mes[j].v;
            if (isXYZ) {
                R(i, j) = double(r[i]);
                M(i, j) = double(m[i]);
            } else {
                if (i == 0 && !(InOpenUnit(r[0]) && InOpenUnit(m[0])))
                    return Check::XOutOfRange;
                if (i == 1 && !(InOpenUnit(r[1]) && InOpenUnit(m[1])))
                    return Check::YOutOfRange;
                if (i == 2 && !(r[2] > 0.0f && m[2] > 0.0f))
                    return Check::LvNotPositive;
                // Each element converts the whole group again and keeps only component i.
                double rXYZ[3], mXYZ[3];
                XyLvToXYZ(r[0], r[1], r[2], rXYZ);
                XyLvToXYZ(m[0], m[1], m[2], mXYZ);
                R(i, j) = rXYZ[i];
                M(i, j) = mXYZ[i];
            }
            // One nonzero element on a side is enough to pass. Reference all zero is reported
            // before measured all zero.
            if (R(i, j) != 0.0)
                refZero = false;
            if (M(i, j) != 0.0)
                mesZero = false;
        }
    }
    if (refZero)
        return Check::ReferenceAllZero;
    if (mesZero)
        return Check::MeasuredAllZero;
    return Check::Ok;
}

bool IsFinite(const Eigen::Matrix3d& C)
{
    for (int k = 0; k < 9; ++k) {
        // k walks in column-major order: k / 3 is the column and k % 3 the row.
        if (!std::isfinite(C(k % 3, k / 3)))
            return false;
    }
    return true;
}

bool Fit(const Eigen::MatrixXd& R, const Eigen::MatrixXd& M, unsigned groupCount, Eigen::Matrix3d& C)
{
    // Zeroed first, so a rejected shape leaves zeros rather than an earlier fit.
    C.setZero();
    if (R.rows() != 3 || M.rows() != 3 || R.cols() != M.cols() || M.cols() == 0)
        return false;
    if (groupCount >= 3) {
        // M·Mᵀ is 3 × 3 whatever the number of columns.
        const Eigen::Matrix3d normal = M * M.transpose();
        const Eigen::PartialPivLU<Eigen::Matrix3d> lu(normal);
        // A reciprocal condition number at rounding level means the measured
        // groups do not span three dimensions: the "inverse" is noise.
        const double rcond = lu.rcond();
        if (!std::isfinite(rcond) || rcond < 1e-13)
            return false;
        C = (R * M.transpose()) * lu.inverse();
    } else {
        // Only column 0 (group 1) is used, so a second group is ignored. Example: R(0,0) = 95 and
        // M(0,0) = 100 give C(0,0) = 0.95; the off-diagonal elements stay 0.
        for (int i = 0; i < 3; ++i)
            C(i, i) = M(i, 0) == 0.0 ? 0.0 : R(i, 0) / M(i, 0);
    }
    return IsFinite(C);
}

QString CoefficientText(double value)
{
    return QString::number(value, 'e', 7);
}

QString LogText(const Eigen::MatrixXd& m)
{
    std::ostringstream s;
    s << m.format(Eigen::IOFormat(15, 0, ", ", "\n", "[", "]"));
    return QString::fromStdString(s.str());
}

QByteArray ComposedDump(const Eigen::Matrix3d& K, const Eigen::Matrix3d& C)
{
    const Eigen::Matrix3d F = C * K;
    const Eigen::IOFormat format(6, 0, " ", "\n");
    std::ostringstream s;
    const auto block = [&](const char* label, const Eigen::Matrix3d& m) {
        s << label << '\n' << m.format(format) << '\n';
    };
    block("mRead", K);
    block("mWeig", C);
    block("mReadT", K.transpose());
    block("mWeigT", C.transpose());
    block("mWeigF", F.transpose());
    block("mWeigFT", F);
    return QByteArray::fromStdString(s.str());
}

bool OverwriteExisting(const QString& path, const QByteArray& bytes)
{
    if (!QFileInfo(path).isFile())
        return false;
    QFile file(path);
    // Truncating: a shorter dump must not leave the tail of an older one.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    // A short write or a failed flush makes the result false.
    const bool ok = file.write(bytes) == bytes.size();
    return file.flush() && ok;
}

const char* CheckText(Check check)
{
    switch (check) {
    case Check::Overflow:
        return QT_TRANSLATE_NOOP("QXFactoryCalibration", "Input parameter is overflow!");
    case Check::XOutOfRange:
        return QT_TRANSLATE_NOOP("QXFactoryCalibration", "Invalid calibration data, x should be in (0, 1)!");
    case Check::YOutOfRange:
        return QT_TRANSLATE_NOOP("QXFactoryCalibration", "Invalid calibration data, y should be in (0, 1)!");
    case Check::LvNotPositive:
        return QT_TRANSLATE_NOOP("QXFactoryCalibration", "Invalid calibration data, Lv should be positive!");
    case Check::ReferenceAllZero:
        return QT_TRANSLATE_NOOP(
            "QXFactoryCalibration", "Invalid calibration reference data, all the data are 0!");
    case Check::MeasuredAllZero:
        return QT_TRANSLATE_NOOP(
            "QXFactoryCalibration", "Invalid calibration measure data, all the data are 0!");
    case Check::Ok:
        break;
    }
    // Ok, and any value outside the enum, give the empty string.
    return "";
}

} // namespace FactoryFit
