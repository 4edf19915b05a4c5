#pragma once

// The CIE 1931 2-degree observer over the probe's spectral range (380 nm to
// 780 nm at 1 nm), for the simulated spectrum and the tests that check it.
class CieObserver
{
public:
    static constexpr int kCount = 401; // 380 + i nm, i = 0 .. 400
    static constexpr int kFirstNm = 380;
    static constexpr double kLuminousEfficacy = 683.0; // lm/W

    static double XBar(int i);
    static double YBar(int i);
    static double ZBar(int i);
    // X, Y, Z (in cd/m2 for a radiance in W/(sr m2 nm)) of a spectrum of
    // kCount values at 1 nm.
    static void Integrate(const double* radiance, double& X, double& Y, double& Z);
};
