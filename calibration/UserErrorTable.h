#pragma once

#include "UserCalGroups.h"

#include <Eigen/Dense>

#include <QString>

// The residual error that a correction matrix leaves on the colour groups:
// for each group the predicted colour (matrix x measured) against the
// reference, as x and y differences times 10000 and the luminance difference
// in percent (predicted minus reference).
namespace UserErrorTable
{
// Fills err (3 x N) for the groups 1..N (at most 5). False, leaving err
// alone, when every element of coef is exactly 0.
bool Calculate(const Eigen::MatrixXd& coef, const UserGroupArrays& groups, unsigned groupCount, bool isXYZ,
    Eigen::MatrixXd& err);

// An error as the error edits show it: fixed, 4 decimals.
QString Text(double value);
} // namespace UserErrorTable
