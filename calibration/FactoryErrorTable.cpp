/*
 * Measures how far a correction matrix C leaves each used group from its reference. Each measured
 * group is turned into X, Y, Z, mapped through C, and compared with its reference by chromaticity
 * and luminance, filling one column of Errors.
 */
#include "FactoryErrorTable.h"

#include <algorithm>

namespace FactoryErrorTable
{

bool Compute(const Eigen::Matrix3d& C, const FactoryGroup ref[FactoryFit::kGroups],
    const FactoryGroup mes[FactoryFit::kGroups], unsigned groupCount, bool isXYZ, Errors& out)
{
    if ((C.array() == 0.0).all())
        return false;
    // Clamped so that a groupCount above kGroups never reads past the five groups.
    const unsigned n = std::min(groupCount, FactoryFit::kGroups);
    for (unsigned j = 0; j < n; ++j) {
        const float* r = ref[j].v;
        const float* m = mes[j].v;
        Eigen::Vector3d measured;
        if (isXYZ) {
            measured << double(m[0]), double(m[1]), double(m[2]);
        } else {
            double xyz[3];
            FactoryFit::XyLvToXYZ(m[0], m[1], m[2], xyz);
            measured << xyz[0], xyz[1], xyz[2];
        }
        const Eigen::Vector3d p = C * measured;
        const double predictedSum = (p(0) + p(1)) + p(2);
        const double referenceSum = double((r[0] + r[1]) + r[2]);
        for (int i = 0; i < 2; ++i) {
            // In xyLv mode the reference x and y are taken as entered, and in XYZ mode they are
            // divided by X+Y+Z. Example: a predicted x of 0.3128 against a reference of 0.3127
            // gives 1.0.
            const double predicted = predictedSum == 0.0 ? 0.0 : p(i) / predictedSum;
            double reference = double(r[i]);
            if (isXYZ)
                reference = referenceSum == 0.0 ? 0.0 : double(r[i]) / referenceSum;
            out.v[i][j] = (predicted - reference) * 10000.0;
        }
        const double referenceLv = isXYZ ? double(r[1]) : double(r[2]);
        // Example: a predicted Y of 102 against a reference of 100 gives 2 %.
        out.v[2][j] = referenceLv == 0.0 ? 0.0 : (p(1) - referenceLv) / referenceLv * 100.0;
    }
    return true;
}

QString Text(double value)
{
    return QString::number(value, 'f', 4);
}

} // namespace FactoryErrorTable
