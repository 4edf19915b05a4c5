#include "KorvexCore.h"

#include <cstdint>
#include <cstring>

using Eigen::MatrixXd;
using Eigen::VectorXd;

namespace KorvexCore
{

namespace
{

const double kScaleFactor = 150.0;
const double kToleranceFactor = 0.00001;
const double kStartError = 10000000.0;
const double kStepAfterFall = 0.1;
const double kStepOtherwise = 0.025;
const int kPassesPerRow = 100000;

// The whole state a pass of the fit depends on, compared bit for bit.
struct RowState {
    std::uint64_t bits[4];

    static RowState Of(const VectorXd& c, double prevErr)
    {
        RowState s;
        std::memcpy(&s.bits[0], &c(0), sizeof(double));
        std::memcpy(&s.bits[1], &c(1), sizeof(double));
        std::memcpy(&s.bits[2], &c(2), sizeof(double));
        std::memcpy(&s.bits[3], &prevErr, sizeof(double));
        return s;
    }
    bool operator==(const RowState& o) const { return std::memcmp(bits, o.bits, sizeof bits) == 0; }
};

// Each row c of C is fitted on its own by a damped Gauss-Newton iteration,
// started from the identity row, on the residual (B c - a) / w where a holds
// the reference values of that component and w_k = a_k^2 / (150 max a): a
// colour's residual counts relative to the square of its reference value.
// Every pass takes the step 0.1 (0.025 when the error did not fall) along the
// least-squares direction; the loop ends when the error drops below
// 1e-5 * sum(a) or after 100000 passes.
//
// B: one measured colour per row (X, Y, Z); refT: one reference colour per row.
MatrixXd FitRows(const MatrixXd& refT, const MatrixXd& B)
{
    const Eigen::Index n = B.rows();
    MatrixXd C = MatrixXd::Zero(3, 3);
    for (int i = 0; i < 3; ++i) {
        const VectorXd a = refT.col(i);
        const double s = 1.0 / (a.maxCoeff() * kScaleFactor);
        VectorXd w(n);
        for (Eigen::Index k = 0; k < n; ++k)
            w(k) = s * a(k) * a(k);
        MatrixXd J = B;
        for (Eigen::Index k = 0; k < n; ++k)
            J.row(k) /= w(k);
        const double tol = kToleranceFactor * a.sum();

        // J'J is the same in every pass of this row: factorise it once.
        const Eigen::PartialPivLU<MatrixXd> lu(J.transpose() * J);

        // The pass's vectors are allocated once; the products go through the
        // same kernels as they would into temporaries.
        VectorXd c = VectorXd::Unit(3, i);
        VectorXd fitted(n), r(n), gradient(3), d(3);
        double prevErr = kStartError;
        int passesLeft = kPassesPerRow;

        // One pass: true when the row stops by the tolerance.
        auto pass = [&]() {
            fitted.noalias() = B * c;
            r = (fitted - a).cwiseQuotient(w);
            const double err = r.squaredNorm();
            gradient.noalias() = J.transpose() * r;
            d = lu.solve(gradient);
            if (err < tol)
                return true;
            const double step = prevErr > err ? kStepAfterFall : kStepOtherwise;
            c -= step * d;
            prevErr = err;
            return false;
        };

        // A pass depends on nothing but (c, prevErr). Once that state comes
        // back bit for bit, the passes repeat with its period and none of
        // them stops by the tolerance, so the passes still to come reduce to
        // their count modulo the period (Brent's cycle search finds it).
        RowState saved = RowState::Of(c, prevErr);
        int power = 1;
        int period = 0;
        bool stopped = false;
        while (passesLeft != 0) {
            --passesLeft;
            if (pass()) {
                stopped = true;
                break;
            }
            ++period;
            const RowState now = RowState::Of(c, prevErr);
            if (now == saved) {
                passesLeft %= period;
                break;
            }
            if (period == power) {
                saved = now;
                power *= 2;
                period = 0;
            }
        }
        while (!stopped && passesLeft != 0) {
            --passesLeft;
            stopped = pass();
        }
        C.row(i) = c.transpose();
    }
    return C;
}

MatrixXd ErrorTable(const MatrixXd& coef, const MatrixXd& refT, const MatrixXd& mesT)
{
    const MatrixXd predicted = ConvertXYZToxyLv((coef * mesT.transpose()).transpose());
    const MatrixXd reference = ConvertXYZToxyLv(refT);
    MatrixXd D = predicted - reference;
    D.col(0) *= 10000.0;
    D.col(1) *= 10000.0;
    for (Eigen::Index k = 0; k < D.rows(); ++k)
        D(k, 2) = 100.0 * (D(k, 2) / refT(k, 1));
    return D.transpose();
}

} // namespace

bool ShapesFit(const MatrixXd& ref, const MatrixXd& mes, const MatrixXd* coef)
{
    if (ref.rows() != 3 || mes.rows() != 3 || ref.cols() < 1 || ref.cols() != mes.cols())
        return false;
    return !coef || (coef->rows() == 3 && coef->cols() == 3);
}

MatrixXd ConvertxyLvToXYZ(const MatrixXd& t)
{
    MatrixXd out(t.rows(), 3);
    for (Eigen::Index k = 0; k < t.rows(); ++k) {
        const double x = t(k, 0);
        const double y = t(k, 1);
        const double lv = t(k, 2);
        const double X = (x * lv) / y;
        out(k, 0) = X;
        out(k, 1) = lv;
        out(k, 2) = lv / y - X - lv;
    }
    return out;
}

MatrixXd ConvertXYZToxyLv(const MatrixXd& t)
{
    MatrixXd out(t.rows(), 3);
    for (Eigen::Index k = 0; k < t.rows(); ++k) {
        const double X = t(k, 0);
        const double Y = t(k, 1);
        const double Z = t(k, 2);
        const double S = (X + Y) + Z;
        out(k, 0) = X / S;
        out(k, 1) = Y / S;
        out(k, 2) = Y;
    }
    return out;
}

int CoefMatrixCore_XYZ(const MatrixXd& ref, const MatrixXd& mes, MatrixXd& out)
{
    out = FitRows(ref.transpose(), mes.transpose());
    return 0;
}

int CoefMatrixCore_xyLv(const MatrixXd& ref, const MatrixXd& mes, MatrixXd& out)
{
    out = FitRows(ConvertxyLvToXYZ(ref.transpose()), ConvertxyLvToXYZ(mes.transpose()));
    return 0;
}

int ErrorMatrixCore_XYZ(const MatrixXd& coef, const MatrixXd& ref, const MatrixXd& mes, MatrixXd& out)
{
    out = ErrorTable(coef, ref.transpose(), mes.transpose());
    return 0;
}

int ErrorMatrixCore_xyLv(const MatrixXd& coef, const MatrixXd& ref, const MatrixXd& mes, MatrixXd& out)
{
    out = ErrorTable(coef, ConvertxyLvToXYZ(ref.transpose()), ConvertxyLvToXYZ(mes.transpose()));
    return 0;
}

} // namespace KorvexCore
