#pragma once

// The correction-matrix fit written out pass by pass, solving the normal
// equations afresh in every pass. The library factorises them once per row;
// its results must match this loop bit for bit.

#include <Eigen/Dense>

// Row i of the fit: reference values a, weights w = a^2 / (150 max a), the
// weighted measured colours J and the tolerance 1e-5 * sum(a).
struct KorvexRow {
    Eigen::VectorXd a;
    Eigen::VectorXd w;
    Eigen::MatrixXd J;
    double tol;

    KorvexRow(const Eigen::MatrixXd& refT, const Eigen::MatrixXd& B, int i)
        : a(refT.col(i))
        , w(B.rows())
        , J(B)
        , tol(0.00001 * a.sum())
    {
        const double s = 1.0 / (a.maxCoeff() * 150.0);
        for (Eigen::Index k = 0; k < B.rows(); ++k)
            w(k) = s * a(k) * a(k);
        for (Eigen::Index k = 0; k < B.rows(); ++k)
            J.row(k) /= w(k);
    }
};

inline Eigen::MatrixXd ReferenceFitXYZ(const Eigen::MatrixXd& ref, const Eigen::MatrixXd& mes)
{
    using Eigen::MatrixXd;
    using Eigen::VectorXd;
    const MatrixXd refT = ref.transpose();
    const MatrixXd B = mes.transpose();
    MatrixXd C = MatrixXd::Zero(3, 3);
    for (int i = 0; i < 3; ++i) {
        const KorvexRow row(refT, B, i);
        const VectorXd& a = row.a;
        const VectorXd& w = row.w;
        const MatrixXd& J = row.J;
        const double tol = row.tol;
        VectorXd c = VectorXd::Unit(3, i);
        double prevErr = 10000000.0;
        int passesLeft = 100000;
        do {
            --passesLeft;
            const VectorXd r = (B * c - a).cwiseQuotient(w);
            const double err = r.squaredNorm();
            const VectorXd d = (J.transpose() * J).partialPivLu().solve(J.transpose() * r);
            if (err < tol)
                break;
            const double step = prevErr > err ? 0.1 : 0.025;
            c -= step * d;
            prevErr = err;
        } while (passesLeft != 0);
        C.row(i) = c.transpose();
    }
    return C;
}

// The same loop with J'J factorised once per row, as the library runs it,
// but always through every pass: quick enough to check many data sets.
// earlyRows, when given, counts the rows left by the tolerance.
inline Eigen::MatrixXd FullPassFitXYZ(
    const Eigen::MatrixXd& ref, const Eigen::MatrixXd& mes, int* earlyRows = nullptr)
{
    using Eigen::MatrixXd;
    using Eigen::VectorXd;
    const MatrixXd refT = ref.transpose();
    const MatrixXd B = mes.transpose();
    const Eigen::Index n = B.rows();
    MatrixXd C = MatrixXd::Zero(3, 3);
    for (int i = 0; i < 3; ++i) {
        const KorvexRow row(refT, B, i);
        const VectorXd& a = row.a;
        const VectorXd& w = row.w;
        const MatrixXd& J = row.J;
        const double tol = row.tol;
        const Eigen::PartialPivLU<MatrixXd> lu(J.transpose() * J);
        VectorXd c = VectorXd::Unit(3, i);
        VectorXd fitted(n), r(n), gradient(3), d(3);
        double prevErr = 10000000.0;
        int passesLeft = 100000;
        do {
            --passesLeft;
            fitted.noalias() = B * c;
            r = (fitted - a).cwiseQuotient(w);
            const double err = r.squaredNorm();
            gradient.noalias() = J.transpose() * r;
            d = lu.solve(gradient);
            if (err < tol) {
                if (earlyRows && passesLeft > 0)
                    ++*earlyRows;
                break;
            }
            const double step = prevErr > err ? 0.1 : 0.025;
            c -= step * d;
            prevErr = err;
        } while (passesLeft != 0);
        C.row(i) = c.transpose();
    }
    return C;
}
