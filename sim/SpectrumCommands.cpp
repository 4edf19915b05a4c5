#include "CieObserver.h"
#include "ProbeCommands.h"
#include "ProbeModel.h"

#include <QtMath>

#include <array>

// The probe's emission spectrum ("RSD"): 401 spectral radiance values in
// W/(sr m2 nm) from 380 nm to 780 nm, after a five-character header.
//
// The display in front of the probe is a mix of three primaries (a blue LED
// and green and red phosphors, each a bell-shaped band). The mix is chosen
// so that the spectrum, weighted with the CIE 1931 observer, gives the
// tristimulus values of the current reading; a colour outside the
// primaries' triangle gets the nearest mix with no negative part, scaled to
// the reading's luminance.
//
// Test knobs (ProbeModel::values):
//   "RSD.Count"  number of values sent (401 by default);
//   "RSD.Blank"  index of a value sent as an empty field;
//   "RSD.Scale"  factor applied to every value (e.g. "1e3" for huge values).

namespace
{
using Args = QList<QByteArray>;

struct Band {
    double peakNm;
    double sigmaNm;
};
const Band kPrimaries[3] = {{630, 10}, {528, 14}, {456, 9}}; // red, green, blue

double Emission(const Band& band, int index)
{
    const double d = (CieObserver::kFirstNm + index - band.peakNm) / band.sigmaNm;
    return qExp(-0.5 * d * d);
}

using Spectrum = std::array<double, CieObserver::kCount>;

// X, Y, Z of one unit-weight primary, columns of the mixing matrix.
const std::array<std::array<double, 3>, 3>& PrimaryTristimulus()
{
    static const auto table = [] {
        std::array<std::array<double, 3>, 3> t{};
        for (int p = 0; p < 3; ++p) {
            Spectrum s{};
            for (int i = 0; i < CieObserver::kCount; ++i)
                s[i] = Emission(kPrimaries[p], i);
            CieObserver::Integrate(s.data(), t[p][0], t[p][1], t[p][2]);
        }
        return t;
    }();
    return table;
}

double Det3(const double m[3][3])
{
    return m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1])
        - m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0])
        + m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
}

// Weights of the three primaries whose mix has the given X, Y, Z.
std::array<double, 3> MixFor(double X, double Y, double Z)
{
    const auto& t = PrimaryTristimulus();
    double m[3][3];
    for (int r = 0; r < 3; ++r)
        for (int p = 0; p < 3; ++p)
            m[r][p] = t[p][r];
    const double target[3] = {X, Y, Z};
    const double det = Det3(m);
    std::array<double, 3> w{};
    for (int p = 0; p < 3; ++p) {
        double mp[3][3];
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                mp[r][c] = c == p ? target[r] : m[r][c];
        w[p] = Det3(mp) / det;
    }
    // Outside the triangle: drop the negative parts, keep the luminance.
    bool clipped = false;
    for (double& v : w) {
        if (v < 0) {
            v = 0;
            clipped = true;
        }
    }
    if (clipped) {
        const double y = w[0] * t[0][1] + w[1] * t[1][1] + w[2] * t[2][1];
        const double scale = y > 0 ? Y / y : 0;
        for (double& v : w)
            v *= scale;
    }
    return w;
}

QByteArray SpectrumReply(ProbeModel& m)
{
    double X, Y, Z;
    m.Reading(X, Y, Z);
    const std::array<double, 3> w = MixFor(X, Y, Z);
    const double scale = m.values.value("RSD.Scale", "1").toDouble();
    const int count = m.values.value("RSD.Count", "401").toInt();
    bool blankSet = false;
    const int blank = m.values.value("RSD.Blank").toInt(&blankSet);

    QByteArray r = "OK00,";
    for (int i = 0; i < count; ++i) {
        if (i)
            r += ',';
        if (blankSet && i == blank)
            continue;
        const int k = qMin(i, CieObserver::kCount - 1);
        double v = 0;
        for (int p = 0; p < 3; ++p)
            v += w[p] * Emission(kPrimaries[p], k);
        r += QByteArray::number(v * scale, 'e', 6);
    }
    return r;
}
} // namespace

void InstallSpectrumCommands(ProbeModel& m)
{
    m.SetHandler("RSD", [](ProbeModel& m, const Args&) -> QByteArray { return SpectrumReply(m); });
}
