#pragma once

// Lumbrix: dominant wavelength and excitation purity of a CIE 1931
// chromaticity against a white point that the library keeps for the whole
// process (0.3333, 0.3333 until it is set).
//
// All three functions have C linkage, undecorated names and the cdecl
// convention. They check nothing: every pointer must be valid. The library
// takes no lock; callers on several threads must keep setWhiteCoordinate from
// running while another call runs.

#if defined(_WIN32)
#if defined(LUMBRIX_BUILD)
#define LUMBRIX_API __declspec(dllexport)
#else
#define LUMBRIX_API __declspec(dllimport)
#endif
#define LUMBRIX_CALL __cdecl
#else
#define LUMBRIX_API __attribute__((visibility("default")))
#define LUMBRIX_CALL
#endif

#ifdef __cplusplus
extern "C" {
#endif

// Writes the dominant wavelength in nanometres (the complementary one, in the
// same form, for a point in the purple region) and the excitation purity as a
// fraction (1 on the spectral locus, above 1 outside it).
LUMBRIX_API void LUMBRIX_CALL calcWaveLength(double x, double y, double* wavelength, double* purity);

// Replaces the white point used by every later calcWaveLength.
LUMBRIX_API void LUMBRIX_CALL setWhiteCoordinate(double x, double y);

// Writes the current white point.
LUMBRIX_API void LUMBRIX_CALL getWhiteCoordinate(double* x, double* y);

#ifdef __cplusplus
}
#endif
