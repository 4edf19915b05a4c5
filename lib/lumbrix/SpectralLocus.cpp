#include "SpectralLocus.h"

#include <algorithm>
#include <cmath>
#include <limits>

SpectralLocus::SpectralLocus()
{
    LoadLocusTables();
}

void SpectralLocus::LoadLocusTables()
{
    for (int i = 0; i < kSize; ++i) {
        m_x[i] = LocusTables::kLocusX[i];
        m_y[i] = LocusTables::kLocusY[i];
    }
}

bool SpectralLocus::IsPurpleRegion(double x, double y) const
{
    if (y == m_whiteY && x < m_whiteX)
        return true;
    const double angle = std::atan2(y - m_whiteY, x - m_whiteX);
    const double blueEnd = std::atan2(m_y[0] - m_whiteY, m_x[0] - m_whiteX);
    const double redEnd = std::atan2(m_y[kSize - 1] - m_whiteY, m_x[kSize - 1] - m_whiteX);
    return blueEnd < angle && angle < redEnd;
}

SpectralLocus::Point SpectralLocus::IntersectLines(const Line& first, const Line& second)
{
    // Solves [a1 b1; a2 b2] p = -[c1; c2] the way a column-pivoting QR does:
    // the column of larger norm is the pivot; when the other column adds
    // nothing beyond rounding (parallel lines) the result is the least-squares
    // solution along the pivot column alone, and with both columns zero it is
    // the origin.
    const double a1 = first.a, b1 = first.b, a2 = second.a, b2 = second.b;
    const double r1 = -first.c, r2 = -second.c;
    const double norm0 = std::hypot(a1, a2);
    const double norm1 = std::hypot(b1, b2);
    const double pivotNorm = std::max(norm0, norm1);
    if (pivotNorm == 0)
        return {0.0, 0.0};
    const double det = a1 * b2 - a2 * b1;
    // |R11| of the QR factor is |det| / |R00|, with |R00| the pivot norm.
    const double threshold = 2 * std::numeric_limits<double>::epsilon();
    if (std::fabs(det) / pivotNorm > threshold * pivotNorm)
        return {(r1 * b2 - r2 * b1) / det, (a1 * r2 - a2 * r1) / det};
    if (norm1 > norm0)
        return {0.0, (b1 * r1 + b2 * r2) / (norm1 * norm1)};
    return {(a1 * r1 + a2 * r2) / (norm0 * norm0), 0.0};
}

int SpectralLocus::SplitIndex() const
{
    int split = 0;
    for (int i = 0; i <= kSize - 2; ++i) {
        if (m_x[i] < m_whiteX && m_x[i + 1] < m_whiteX)
            split = i;
    }
    return split;
}

void SpectralLocus::DominantWaveLength(double x, double y, double* wavelength, double* purity) const
{
    const double xw = m_whiteX;
    const double yw = m_whiteY;
    const double nan = std::numeric_limits<double>::quiet_NaN();

    // The white point has no hue; neither has a point that is not a number.
    if ((x == xw && y == yw) || std::isnan(x) || std::isnan(y)) {
        *wavelength = nan;
        *purity = nan;
        return;
    }

    double px = x;
    double py = y;
    if (IsPurpleRegion(x, y)) {
        px = (xw - x) + xw;
        py = (yw - y) + yw;
    }
    const bool right = px - xw > 0;
    const int split = SplitIndex();
    const int straddle = split + 1;

    const Line ray{py - yw, xw - px, yw * px - xw * py};
    auto side = [&](int i) { return ray.a * m_x[i] + ray.b * m_y[i] + ray.c; };

    // Segment i joins entries i and i + 1. Segments up to the split form the
    // left branch, the rest the right. The segment straddling the white x
    // belongs to both: rays just either side of straight up cross it.
    int segment = -1;
    for (int i = 0; i <= kSize - 2; ++i) {
        if (!(side(i) * side(i + 1) <= 0))
            continue;
        if (i == straddle || (i > split) == right) {
            segment = i;
            break;
        }
    }
    if (segment < 0) {
        *wavelength = nan;
        *purity = nan;
        return;
    }

    const int j = segment;
    const Line chord{m_y[j + 1] - m_y[j], m_x[j] - m_x[j + 1], m_x[j + 1] * m_y[j] - m_y[j + 1] * m_x[j]};
    const Point cross = IntersectLines(ray, chord);

    // Along the segment and along the ray, the coordinate that changes more
    // gives the better ratio (x alone fails on a vertical ray or segment).
    const double dxSeg = m_x[j + 1] - m_x[j];
    const double dySeg = m_y[j + 1] - m_y[j];
    const double along
        = std::fabs(dxSeg) >= std::fabs(dySeg) ? (cross.x - m_x[j]) / dxSeg : (cross.y - m_y[j]) / dySeg;
    *wavelength = kFirstWaveLength + j + along;
    *purity = std::fabs(cross.x - xw) >= std::fabs(cross.y - yw) ? (px - xw) / (cross.x - xw)
                                                                 : (py - yw) / (cross.y - yw);
}
