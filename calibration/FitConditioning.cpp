/*
 * Scores whether measured groups can carry a 3 × 3 correction. Figure scales each X, Y, Z column
 * to unit length and takes the reciprocal condition number when there are three columns or more.
 * It then lowers the score to the closest pair's relative distance. WellConditioned compares the
 * score with kMinFigure, and XYZFromxyLv converts x, y, Lv columns first.
 */
#include "FitConditioning.h"

#include <algorithm>
#include <cmath>

namespace FitConditioning
{

namespace
{
double ReciprocalCondition(const Eigen::MatrixXd& m)
{
    const Eigen::JacobiSVD<Eigen::MatrixXd> svd(m);
    const Eigen::VectorXd s = svd.singularValues();
    // Singular values come sorted in descending order, so s(0) is the largest; an empty or zero
    // spectrum counts as degenerate.
    if (s.size() == 0 || !(s(0) > 0.0))
        return 0.0;
    return s(s.size() - 1) / s(0);
}
} // namespace

double Figure(const Eigen::MatrixXd& measuredXYZ)
{
    if (measuredXYZ.rows() != 3 || measuredXYZ.cols() == 0 || !measuredXYZ.allFinite())
        return 0.0;
    Eigen::MatrixXd unit = measuredXYZ;
    for (Eigen::Index j = 0; j < unit.cols(); ++j) {
        const double length = unit.col(j).norm();
        if (!(length > 0.0))
            return 0.0;
        unit.col(j) /= length;
    }
    double figure = unit.cols() >= 3 ? ReciprocalCondition(unit) : 1.0;
    for (Eigen::Index a = 0; a < measuredXYZ.cols(); ++a) {
        for (Eigen::Index b = a + 1; b < measuredXYZ.cols(); ++b) {
            const Eigen::Vector3d u = measuredXYZ.col(a), v = measuredXYZ.col(b);
            // Example: u = (1,1,1) and v = (1,1,1.02) give 0.02 / 3.48 ≈ 0.0058, below kMinFigure.
            figure = std::min(figure, (u - v).norm() / (u.norm() + v.norm()));
        }
    }
    return figure;
}

bool WellConditioned(const Eigen::MatrixXd& measuredXYZ)
{
    return Figure(measuredXYZ) >= kMinFigure;
}

Eigen::MatrixXd XYZFromxyLv(const Eigen::MatrixXd& xyLv)
{
    Eigen::MatrixXd out(xyLv.rows(), xyLv.cols());
    for (Eigen::Index j = 0; j < xyLv.cols(); ++j) {
        const double x = xyLv(0, j), y = xyLv(1, j), Lv = xyLv(2, j);
        if (y == 0.0) {
            out.col(j).setZero();
            continue;
        }
        out(0, j) = x * Lv / y;
        out(1, j) = Lv;
        out(2, j) = (1.0 - x - y) * Lv / y;
    }
    return out;
}

} // namespace FitConditioning
