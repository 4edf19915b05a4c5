/*
 * Computes the per-group residuals a 3 x 3 correction leaves. Measured colours are brought to X,
 * Y, Z, multiplied by the matrix, turned back into x, y and luminance, and compared with the
 * references.
 */
#include "UserErrorTable.h"

#include <algorithm>

namespace UserErrorTable
{

bool Calculate(const Eigen::MatrixXd& coef, const UserGroupArrays& g, unsigned groupCount, bool isXYZ,
    Eigen::MatrixXd& err)
{
    const Eigen::MatrixXd c = coef;
    if ((c.array() == 0.0).all())
        return false;

    // Only groups 1..min(groupCount, 5) are evaluated, so a groupCount of 0 yields a 3 x 0 err.
    const int n = static_cast<int>(std::min<unsigned>(groupCount, UserGroupArrays::Groups));
    Eigen::MatrixXd measured(3, n);
    for (int j = 0; j < n; ++j) {
        if (isXYZ) {
            for (int r = 0; r < 3; ++r)
                measured(r, j) = g.mes[r][j];
            continue;
        }
        const float x = g.mes[0][j], y = g.mes[1][j], lv = g.mes[2][j];
        const float X = y == 0.0f ? 0.0f : x * lv / y;
        const float Z = y == 0.0f ? 0.0f : (1.0f - x - y) * lv / y;
        measured(0, j) = X;
        measured(1, j) = lv;
        measured(2, j) = Z;
    }

    const Eigen::MatrixXd p = c * measured;
    Eigen::MatrixXd out(3, n);
    for (int j = 0; j < n; ++j) {
        const double sp = p(0, j) + p(1, j) + p(2, j);
        const double px = sp == 0.0 ? 0.0 : p(0, j) / sp;
        const double py = sp == 0.0 ? 0.0 : p(1, j) / sp;
        double rx, ry, rlv;
        if (isXYZ) {
            const float sr = g.ref[0][j] + g.ref[1][j] + g.ref[2][j];
            rx = sr == 0.0f ? 0.0 : g.ref[0][j] / double(sr);
            ry = sr == 0.0f ? 0.0 : g.ref[1][j] / double(sr);
            // In XYZ mode the reference luminance is its Y, which matches the predicted row 1 used
            // below.
            rlv = g.ref[1][j];
        } else {
            rx = g.ref[0][j];
            ry = g.ref[1][j];
            rlv = g.ref[2][j];
        }
        out(0, j) = (px - rx) * 10000.0;
        out(1, j) = (py - ry) * 10000.0;
        // Example: predicted x 0.3130 against reference 0.3125 gives 5.0, and predicted Y 102
        // against reference Lv 100 gives 2 percent.
        out(2, j) = rlv == 0.0 ? 0.0 : (p(1, j) - rlv) / rlv * 100.0;
    }
    err = out;
    return true;
}

QString Text(double value)
{
    return QString::number(value, 'f', 4);
}

} // namespace UserErrorTable
