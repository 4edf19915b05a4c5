#include "SpectralLocus.h"

#include <Eigen/Dense>

#include <cmath>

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

    double px = x;
    double py = y;
    if (IsPurpleRegion(x, y)) {
        px = (xw - x) + xw;
        py = (yw - y) + yw;
    }
    const bool right = px - xw > 0;
    const int split = SplitIndex();

    const Line ray{py - yw, xw - px, yw * px - xw * py};
    auto side = [&](int i) { return ray.a * m_x[i] + ray.b * m_y[i] + ray.c; };

    // Segment i joins entries i and i + 1. Segments up to the split form the
    // left branch, the rest (the one straddling the white x included) the
    // right. Without a crossing on the point's side, segment 0 is used.
    int segment = 0;
    for (int i = 0; i <= kSize - 2; ++i) {
        if (!(side(i) * side(i + 1) <= 0))
            continue;
        if ((i > split) == right) {
            segment = i;
            break;
        }
    }

    const int j = segment;
    const Line chord{m_y[j + 1] - m_y[j], m_x[j] - m_x[j + 1], m_x[j + 1] * m_y[j] - m_y[j + 1] * m_x[j]};
    const Point cross = IntersectLines(ray, chord);

    *wavelength = kFirstWaveLength + j + (cross.x - m_x[j]) / (m_x[j + 1] - m_x[j]);
    *purity = (px - xw) / (cross.x - xw);
}
