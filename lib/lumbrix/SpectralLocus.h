#pragma once

#include "SpectralLocusTables.h"

// The CIE 1931 2-degree spectral locus (360 nm to 830 nm at 1 nm) and the
// white point against which dominant wavelength and purity are measured.
class SpectralLocus
{
public:
    // A straight line a*x + b*y + c = 0.
    struct Line {
        double a;
        double b;
        double c;
    };
    struct Point {
        double x;
        double y;
    };

    static constexpr int kSize = LocusTables::kLocusSize;
    static constexpr double kFirstWaveLength = 360.0;

    SpectralLocus();

    void LoadLocusTables();

    void SetWhite(double x, double y)
    {
        m_whiteX = x;
        m_whiteY = y;
    }
    double WhiteX() const { return m_whiteX; }
    double WhiteY() const { return m_whiteY; }

    // True for a point in the wedge below the white point bounded by the
    // directions to the two ends of the locus (the bounding rays excluded),
    // and for a point level with the white point on its left.
    bool IsPurpleRegion(double x, double y) const;

    // Where two lines meet. Parallel lines give the basic solution of the
    // rank-deficient system; two degenerate lines give (0, 0).
    static Point IntersectLines(const Line& first, const Line& second);

    // Dominant (or, for a purple point, complementary) wavelength in nm and
    // excitation purity as a fraction. The white point itself, and a point
    // whose ray meets no segment, give not-a-number for both.
    void DominantWaveLength(double x, double y, double* wavelength, double* purity) const;

    // Index of the last segment of the branch left of the white point.
    int SplitIndex() const;

private:
    double m_x[kSize];
    double m_y[kSize];
    double m_whiteX = 0.3333;
    double m_whiteY = 0.3333;
};
