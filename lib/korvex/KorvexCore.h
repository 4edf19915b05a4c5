#pragma once

#include <Eigen/Dense>

// The arithmetic behind the Korvex exports. Colours are columns of the 3-row
// inputs; the conversions work on the transposed form, one colour per row.
namespace KorvexCore
{

// True when ref and mes are 3 x n (n >= 1, the same n) and, if given, coef
// is 3 x 3: the shapes the routines below can work on.
bool ShapesFit(const Eigen::MatrixXd& ref, const Eigen::MatrixXd& mes, const Eigen::MatrixXd* coef = nullptr);

// Rows x, y, Lv -> X = x Lv / y, Y = Lv, Z = Lv / y - X - Y.
Eigen::MatrixXd ConvertxyLvToXYZ(const Eigen::MatrixXd& t);

// Rows X, Y, Z -> x = X / S, y = Y / S, Lv = Y with S = (X + Y) + Z.
Eigen::MatrixXd ConvertXYZToxyLv(const Eigen::MatrixXd& t);

// Correction matrix C (3 x 3) with ref column k close to C * mes column k.
int CoefMatrixCore_XYZ(const Eigen::MatrixXd& ref, const Eigen::MatrixXd& mes, Eigen::MatrixXd& out);
int CoefMatrixCore_xyLv(const Eigen::MatrixXd& ref, const Eigen::MatrixXd& mes, Eigen::MatrixXd& out);

// Error table (3 x n) that C leaves on the colours.
int ErrorMatrixCore_XYZ(const Eigen::MatrixXd& coef, const Eigen::MatrixXd& ref, const Eigen::MatrixXd& mes,
    Eigen::MatrixXd& out);
int ErrorMatrixCore_xyLv(const Eigen::MatrixXd& coef, const Eigen::MatrixXd& ref, const Eigen::MatrixXd& mes,
    Eigen::MatrixXd& out);

} // namespace KorvexCore
