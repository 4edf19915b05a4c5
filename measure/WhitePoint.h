#pragma once

#include <QString>

// The white point against which the page measures dominant wavelength and
// purity. One read from setting.ini is used only when it is a colour inside
// the spectral locus; anything else (a typing error, the (0, 0) of missing
// keys) would turn every wavelength into nonsense.
class WhitePoint
{
public:
    static constexpr double kDefault = 0.3333;

    // True for a finite point inside the CIE 1931 spectral locus closed by
    // the line of purples.
    static bool InsideLocus(double x, double y);

    // Keeps (x, y) when it is inside the locus; otherwise sets the default
    // and returns the reason, for the log.
    static QString Accept(double& x, double& y);
};
