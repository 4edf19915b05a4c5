#pragma once

#include <Eigen/Dense>

// Whether the measured colour groups of a calibration can carry a 3x3
// correction matrix. Every fit that is downloaded into the probe (the user
// page's least squares and library fit, the factory fit) asks this first.
//
// The figure is scale-free and lies between 0 (degenerate) and 1:
//   - the reciprocal condition number (smallest over largest singular value)
//     of the measured matrix with every group (a column of X, Y, Z) scaled to
//     unit length: the groups must span three dimensions, and a dim colour
//     counts as much as a bright one;
//   - for every pair of groups u, v: |u - v| / (|u| + |v|). Two groups of the
//     same colour (the test patch not changed between them) add nothing but
//     noise to the fit. For two groups of equal length this is the reciprocal
//     condition number of the pair; a grey at a lower luminance than the
//     white is a different measurement and stays far from 0.
// The figure is the smallest of these.
//
// Threshold, from the figures of the unit test's table:
//   display primaries (sRGB, DCI-P3, BT.2020 red, green, blue and white)
//   measured with 1 % noise, also with a grey at 30 %         >= about 0.2
//   two groups within 1 % of each other (any component)       <= about 0.005
// kMinFigure lies between the two with a margin on either side.
namespace FitConditioning
{
constexpr double kMinFigure = 0.015;

// `measuredXYZ` is 3 x K (K >= 1), column j the measured X, Y, Z of group j.
// 0 when a column is zero or not finite.
double Figure(const Eigen::MatrixXd& measuredXYZ);

// Figure() >= kMinFigure.
bool WellConditioned(const Eigen::MatrixXd& measuredXYZ);

// The same for x, y, Lv columns (converted to X, Y, Z first; a y of 0 gives
// a figure of 0).
Eigen::MatrixXd XYZFromxyLv(const Eigen::MatrixXd& xyLv);
} // namespace FitConditioning
