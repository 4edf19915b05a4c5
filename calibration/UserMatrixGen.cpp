/*
 * Fits the 3 x 3 user-correction matrix from reference and measured colour groups, and formats
 * matrices for logs and files. Fit bounds the counts, then sends four-group fits to the Korvex
 * routines and every other count to an in-process least-squares fit. Both paths check the xyLv
 * ranges, refuse all-zero input and ill-conditioned measurements, and fill a FitResult whose
 * refusal names the first failure. The remaining functions render matrices as aligned text and
 * write a dump into an existing file.
 */
#include "UserMatrixGen.h"

#include "FitConditioning.h"
#include "Korvex.h"
#include "UserErrorTable.h"

#include <QFile>
#include <QtGlobal>

#include <algorithm>
#include <iomanip>
#include <sstream>

namespace UserMatrixGen
{

const char* RefusalText(Refusal refusal)
{
    // Returns untranslated source text for the caller to translate in the QXUserCalibration
    // context; None yields an empty string.
    switch (refusal) {
    case Refusal::Overflow:
        return QT_TRANSLATE_NOOP("QXUserCalibration", "Input parameter is overflow!");
    case Refusal::XRange:
        return QT_TRANSLATE_NOOP("QXUserCalibration", "Invalid calibration data, x should be in (0, 1)!");
    case Refusal::YRange:
        return QT_TRANSLATE_NOOP("QXUserCalibration", "Invalid calibration data, y should be in (0, 1)!");
    case Refusal::LvNotPositive:
        return QT_TRANSLATE_NOOP("QXUserCalibration", "Invalid calibration data, Lv should be positive!");
    case Refusal::RefAllZero:
        return QT_TRANSLATE_NOOP(
            "QXUserCalibration", "Invalid calibration reference data, all the data are 0!");
    case Refusal::MesAllZero:
        return QT_TRANSLATE_NOOP(
            "QXUserCalibration", "Invalid calibration measure data, all the data are 0!");
    case Refusal::ResultAllZero:
        return QT_TRANSLATE_NOOP("QXUserCalibration", "Invalid calibration result data, all the data are 0!");
    case Refusal::NotFinite:
        return QT_TRANSLATE_NOOP(
            "QXUserCalibration", "Invalid calibration result data, the groups do not determine a matrix!");
    case Refusal::IllConditioned:
        return QT_TRANSLATE_NOOP("QXUserCalibration",
            "Invalid calibration measure data, two groups measure the same colour (was the test colour "
            "changed "
            "between them?)!");
    case Refusal::None:
        break;
    }
    return "";
}

namespace
{

bool InOpenUnit(float v)
{
    return v > 0.0f && v < 1.0f;
}

// Row checks of the xyLv values of one group (reference and measured alike).
Refusal CheckRow(int row, float refValue, float mesValue)
{
    switch (row) {
    case 0:
        // Reference and measured values share one refusal, so the message names the row but not
        // which side failed.
        return InOpenUnit(refValue) && InOpenUnit(mesValue) ? Refusal::None : Refusal::XRange;
    case 1:
        return InOpenUnit(refValue) && InOpenUnit(mesValue) ? Refusal::None : Refusal::YRange;
    default:
        return refValue > 0.0f && mesValue > 0.0f ? Refusal::None : Refusal::LvNotPositive;
    }
}

// x, y, Lv of one colour -> X, Y, Z in single precision (X and Z 0 when y is 0).
float ToXYZ(int row, float x, float y, float lv)
{
    // Each call reads all three values of the colour but returns only row `row`, so a full
    // conversion takes three calls.
    switch (row) {
    case 0:
        return y == 0.0f ? 0.0f : x * lv / y;
    case 1:
        return lv;
    default:
        return y == 0.0f ? 0.0f : (1.0f - x - y) * lv / y;
    }
}

Refusal AllZero(const Eigen::MatrixXd& ref, const Eigen::MatrixXd& mes)
{
    if ((ref.array() == 0.0).all())
        return Refusal::RefAllZero;
    if ((mes.array() == 0.0).all())
        return Refusal::MesAllZero;
    return Refusal::None;
}

void LibraryFit(const FitInput& in, FitResult& r)
{
    const UserGroupArrays& g = in.groups;
    // This path always takes groups 1..4 from the arrays, whatever groupCount says, and hands xyLv
    // values over unconverted.
    r.ref.resize(3, 4);
    r.mes.resize(3, 4);
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 4; ++j) {
            if (!in.isXYZ) {
                const Refusal row = CheckRow(i, g.ref[i][j], g.mes[i][j]);
                if (row != Refusal::None) {
                    r.refusal = row;
                    return;
                }
            }
            r.ref(i, j) = g.ref[i][j];
            r.mes(i, j) = g.mes[i][j];
        }
    }
    r.refusal = AllZero(r.ref, r.mes);
    if (r.refusal != Refusal::None)
        return;
    r.logRefMes = true;
    // The library validates nothing: the groups are judged before it is called.
    if (!FitConditioning::WellConditioned(in.isXYZ ? r.mes : FitConditioning::XYZFromxyLv(r.mes))) {
        r.refusal = Refusal::IllConditioned;
        return;
    }
    r.libraryPath = true;
    Eigen::MatrixXd coef, err;
    if (in.isXYZ) {
        KorvexMatrix_XYZ(r.ref, r.mes, &coef);
        // Errors are requested only for a usable matrix; the same test after the branch then
        // decides the refusal.
        if (coef.rows() == 3 && coef.cols() == 3 && coef.allFinite())
            CalcuErrorMatrix_XYZ(coef, r.ref, r.mes, &err);
    } else {
        KorvexMatrix_xyLv(r.ref, r.mes, &coef);
        if (coef.rows() == 3 && coef.cols() == 3 && coef.allFinite())
            CalcuErrorMatrix_xyLv(coef, r.ref, r.mes, &err);
    }
    if (coef.rows() != 3 || coef.cols() != 3 || !coef.allFinite()) {
        r.refusal = Refusal::NotFinite;
        return;
    }
    r.coef = coef;
    r.err = err;
    // The library reports the fitted groups only; a fifth group in use is
    // evaluated with the same matrix by the page's own error table.
    Eigen::MatrixXd all;
    // Example with five groups: the page's table gives a 3 x 5 matrix, err grows to 3 x 5 while
    // keeping the library's four columns, and column 5 is copied in. If Calculate refuses, err
    // stays 3 x 4.
    if (in.groupCount > 4 && err.rows() == 3 && err.cols() == 4
        && UserErrorTable::Calculate(coef, g, in.groupCount, in.isXYZ, all)) {
        r.err.conservativeResize(3, all.cols());
        r.err.rightCols(all.cols() - 4) = all.rightCols(all.cols() - 4);
    }
}

void InProcessFit(const FitInput& in, FitResult& r)
{
    const UserGroupArrays& g = in.groups;
    const int k = static_cast<int>(in.calcCount);
    r.ref.resize(3, k);
    r.mes.resize(3, k);
    // With xyLv, the checks run row by row across the groups, so the first refusal is the lowest
    // row that has a bad value in any group.
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < k; ++j) {
            if (in.isXYZ) {
                r.ref(i, j) = g.ref[i][j];
                r.mes(i, j) = g.mes[i][j];
                continue;
            }
            const Refusal row = CheckRow(i, g.ref[i][j], g.mes[i][j]);
            if (row != Refusal::None) {
                r.refusal = row;
                return;
            }
            r.ref(i, j) = ToXYZ(i, g.ref[0][j], g.ref[1][j], g.ref[2][j]);
            r.mes(i, j) = ToXYZ(i, g.mes[0][j], g.mes[1][j], g.mes[2][j]);
        }
    }
    // With calcCount 0 the matrices are empty, and all() over no elements is true, so the fit
    // stops as RefAllZero.
    r.refusal = AllZero(r.ref, r.mes);
    if (r.refusal != Refusal::None)
        return;

    Eigen::MatrixXd coef = Eigen::MatrixXd::Zero(3, 3);
    if (k < 3) {
        // Too few colours for a full matrix: scale each component by group 1.
        for (int i = 0; i < 3; ++i)
            coef(i, i) = r.mes(i, 0) == 0.0 ? 0.0 : r.ref(i, 0) / r.mes(i, 0);
    } else {
        r.logRefMes = true;
        if (!FitConditioning::WellConditioned(r.mes)) {
            r.refusal = Refusal::IllConditioned;
            return;
        }
        const Eigen::MatrixXd normal = r.mes * r.mes.transpose();
        // Least squares through the normal equations: coef minimises the squared difference
        // between coef x mes and ref over the k groups. With k 3 this equals ref x mes inverse.
        coef = r.ref * r.mes.transpose() * normal.partialPivLu().inverse();
    }
    if (!coef.allFinite()) {
        r.refusal = Refusal::NotFinite;
        return;
    }
    Eigen::MatrixXd err;
    // The table covers groupCount groups, which may be more than the calcCount fitted. An all-zero
    // coef, as when every measured diagonal component is 0, refuses as ResultAllZero.
    if (!UserErrorTable::Calculate(coef, g, in.groupCount, in.isXYZ, err)) {
        r.refusal = Refusal::ResultAllZero;
        return;
    }
    r.coef = coef;
    r.err = err;
}

std::string Number(double v, int digits)
{
    std::ostringstream s;
    // Default float formatting, so digits counts significant digits and very large or small values
    // switch to exponent notation.
    s << std::setprecision(digits) << v;
    return s.str();
}

// Coefficient texts of a matrix, right-aligned to the widest one.
QStringList Cells(const Eigen::MatrixXd& m, int digits)
{
    QStringList cells;
    int width = 0;
    for (int r = 0; r < m.rows(); ++r)
        for (int c = 0; c < m.cols(); ++c) {
            cells << QString::fromStdString(Number(m(r, c), digits));
            width = std::max(width, cells.last().size());
        }
    for (QString& cell : cells)
        cell = cell.rightJustified(width, QLatin1Char(' '));
    return cells;
}

QString Form(
    const Eigen::MatrixXd& m, int digits, const QString& open, const QString& separator, const QString& close)
{
    const QStringList cells = Cells(m, digits);
    QStringList rows;
    for (int r = 0; r < m.rows(); ++r)
        rows << open + cells.mid(r * m.cols(), m.cols()).join(separator) + close;
    return rows.join(QLatin1Char('\n'));
}

} // namespace

FitResult Fit(const FitInput& input)
{
    FitResult r;
    // Counts above the five groups the arrays hold are refused before any array is indexed.
    if (input.groupCount > 5 || input.calcCount > 5) {
        r.refusal = Refusal::Overflow;
        return r;
    }
    if (input.calcCount == 4)
        LibraryFit(input, r);
    else
        InProcessFit(input, r);
    return r;
}

QString LogForm(const Eigen::MatrixXd& m)
{
    return Form(m, 15, QStringLiteral("["), QStringLiteral(", "), QStringLiteral("]"));
}

QString PlainForm(const Eigen::MatrixXd& m)
{
    return Form(m, 6, QString(), QStringLiteral(" "), QString());
}

QByteArray LogTxtDump(const Eigen::MatrixXd& read, const Eigen::MatrixXd& coef)
{
    // This is (coef x read) transposed, written as a product of transposes.
    const Eigen::MatrixXd weighF = read.transpose() * coef.transpose();
    const std::pair<const char*, Eigen::MatrixXd> parts[] = {
        {"mRead", read},
        {"mWeig", coef},
        {"mReadT", read.transpose()},
        {"mWeigT", coef.transpose()},
        {"mWeigF", weighF},
        {"mWeigFT", weighF.transpose()},
    };
    QByteArray text;
    for (const auto& part : parts) {
        text += part.first;
        text += '\n';
        text += PlainForm(part.second).toLatin1();
        text += '\n';
    }
    return text;
}

bool WriteExistingFile(const QString& path, const QByteArray& text)
{
    QFile file(path);
    // ExistingOnly means a missing file is not created and the call fails.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::ExistingOnly))
        return false;
    // A short write or a failed flush counts as failure, and the file's error state is checked
    // again after close.
    const bool written = file.write(text) == text.size() && file.flush();
    file.close();
    return written && file.error() == QFileDevice::NoError;
}

QString CoefText(double value)
{
    // Scientific notation with 7 decimals: 1.25 gives "1.2500000e+00".
    return QString::number(value, 'e', 7);
}

} // namespace UserMatrixGen
