#pragma once

// The sRGB colour of each wavelength from 380 nm to 780 nm in 1 nm steps,
// computed from the CIE 1931 colour-matching functions by
// scripts/gen_colour_tables.py.
constexpr int kSpectrumColourFirstNm = 380;
constexpr int kSpectrumColourRows = 401;
extern const unsigned char kSpectrumColours[kSpectrumColourRows][3];
