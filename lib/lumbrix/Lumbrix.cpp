#include "Lumbrix.h"

#include "SpectralLocus.h"

namespace
{

// One locus and white point per process, built on first use.
SpectralLocus& Locus()
{
    static SpectralLocus locus;
    return locus;
}

} // namespace

extern "C" {

LUMBRIX_API void LUMBRIX_CALL calcWaveLength(double x, double y, double* wavelength, double* purity)
{
    Locus().DominantWaveLength(x, y, wavelength, purity);
}

LUMBRIX_API void LUMBRIX_CALL setWhiteCoordinate(double x, double y)
{
    Locus().SetWhite(x, y);
}

LUMBRIX_API void LUMBRIX_CALL getWhiteCoordinate(double* x, double* y)
{
    *x = Locus().WhiteX();
    *y = Locus().WhiteY();
}
}
