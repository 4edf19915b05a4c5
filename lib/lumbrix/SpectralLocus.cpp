#include "SpectralLocus.h"

#include <Eigen/Dense>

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
    Eigen::Matrix2d m;
    m << first.a, first.b, second.a, second.b;
    const Eigen::Vector2d rhs(-first.c, -second.c);
    const Eigen::ColPivHouseholderQR<Eigen::Matrix2d> qr(m);
    if (qr.rank() == 0)
        return {0.0, 0.0};
    // For rank 1 the solver yields the basic solution: the component of the
    // column not taken as pivot is 0.
    const Eigen::Vector2d p = qr.solve(rhs);
    return {p(0), p(1)};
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
