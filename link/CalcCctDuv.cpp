#include "CalcCctDuv.h"

#include "PlanckTable.h"

#include <cmath>

// The table is read in single precision; squares, sums and roots of
// distances are taken in double precision and each distance is kept in
// single precision; the interpolation along the chord runs in single
// precision. The sixth significant digit of the result depends on this.

namespace
{

const float kUvLimit = 0.9999f;

float Distance(double du, double dv)
{
    return static_cast<float>(std::sqrt(du * du + dv * dv));
}

} // namespace

CctUvResult CalcCctFromUv(double u, double v)
{
    // Nearest row; the last row is never a candidate so that the chord always
    // has a row above it. Ties keep the lower row.
    int best = 0;
    float smallest
        = Distance(u - static_cast<float>(kPlanckTable[0].u), v - static_cast<float>(kPlanckTable[0].v));
    for (int i = 1; i <= kPlanckRows - 2; ++i) {
        const float d
            = Distance(u - static_cast<float>(kPlanckTable[i].u), v - static_cast<float>(kPlanckTable[i].v));
        if (d < smallest) {
            smallest = d;
            best = i;
        }
    }

    const PlanckRow& prev = kPlanckTable[best > 0 ? best - 1 : 0];
    const PlanckRow& next = kPlanckTable[best + 1];
    const float prevU = static_cast<float>(prev.u);
    const float prevV = static_cast<float>(prev.v);
    const float prevT = static_cast<float>(prev.T);
    const float nextU = static_cast<float>(next.u);
    const float nextV = static_cast<float>(next.v);
    const float nextT = static_cast<float>(next.T);

    const float chordU = nextU - prevU;
    const float chordV = nextV - prevV;
    const float l = Distance(chordU, chordV);
    const float dn = Distance(u - nextU, v - nextV);
    const float dp = Distance(u - prevU, v - prevV);

    // Distance from the chord's start to the foot of the perpendicular; not
    // limited, so a foot beyond either end extrapolates.
    const float t = static_cast<float>((double(dp) * dp - double(dn) * dn + double(l) * l) / (2.0 * l));

    const float uc = chordU * t / l + prevU;
    const float vc = chordV * t / l + prevV;

    CctUvResult r;
    r.CCT = (nextT - prevT) * t / l + prevT;
    // Rounding can leave dp^2 - t^2 a hair below 0 for a point on the chord.
    double square = double(dp) * dp - double(t) * t;
    if (square < 0)
        square = 0;
    r.Duv = static_cast<float>(std::sqrt(square));
    if (v - vc < 0)
        r.Duv = -r.Duv;
    r.du = static_cast<float>(u - uc);
    r.dv = static_cast<float>(v - vc);
    return r;
}

CctResult CalcCctDuv(double X, double Y, double Z)
{
    const double D = X + 15 * Y + 3 * Z;

    float uPrime = static_cast<float>(4 * X / D);
    float vPrime = static_cast<float>(9 * Y / D);
    if (uPrime > kUvLimit)
        uPrime = kUvLimit;
    if (vPrime > kUvLimit)
        vPrime = kUvLimit;

    const float u = static_cast<float>(4 * X / D);
    const float v = static_cast<float>(6 * Y / D);
    const CctUvResult uv = CalcCctFromUv(u, v);

    CctResult r;
    r.CCT = uv.CCT;
    r.Duv = uv.Duv;
    r.Lv = static_cast<float>(Y);
    r.du = uv.du;
    r.dv = uv.dv;
    r.uPrime = uPrime;
    r.vPrime = vPrime;
    r.X = static_cast<float>(X);
    r.Y = static_cast<float>(Y);
    r.Z = static_cast<float>(Z);
    return r;
}
