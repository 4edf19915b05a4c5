#pragma once

#include "FactoryFit.h"

#include <QString>

// How far a correction matrix leaves each used colour group from its
// reference: chromaticity x and y in units of 0.0001 and luminance in percent.
namespace FactoryErrorTable
{
struct Errors {
    double v[3][FactoryFit::kGroups] = {}; // rows x, y, Lv; column = group - 1
};

// Errors of groups 1 … groupCount (at most five) under C, from the values as
// the edits hold them (x, y, Lv or X, Y, Z). False, nothing computed, when
// all nine elements of C are exactly 0.
bool Compute(const Eigen::Matrix3d& C, const FactoryGroup ref[FactoryFit::kGroups],
    const FactoryGroup mes[FactoryFit::kGroups], unsigned groupCount, bool isXYZ, Errors& out);

// How an error edit shows a value: fixed, 4 digits after the point.
QString Text(double value);
} // namespace FactoryErrorTable
