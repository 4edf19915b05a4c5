#include "WhitePoint.h"

#include "Lumbrix.h"

#include <QCoreApplication>

#include <cmath>

namespace
{
// The two ends of the spectral locus, 360 nm and 830 nm: the line of purples.
constexpr double kBlueEndX = 0.17556;
constexpr double kBlueEndY = 0.00529;
constexpr double kRedEndX = 0.73469;
constexpr double kRedEndY = 0.26531;
} // namespace

bool WhitePoint::InsideLocus(double x, double y)
{
    if (!std::isfinite(x) || !std::isfinite(y))
        return false;
    // Above the line of purples.
    const double cross = (kRedEndX - kBlueEndX) * (y - kBlueEndY) - (kRedEndY - kBlueEndY) * (x - kBlueEndX);
    if (cross <= 0)
        return false;
    if (x == kDefault && y == kDefault)
        return true;

    // Seen from the default white, a point in the wedge towards the line of
    // purples is inside (it is above that line); any other point is inside
    // when it lies before the locus on its ray, i.e. its purity is below 1.
    const double angle = std::atan2(y - kDefault, x - kDefault);
    const double blueEnd = std::atan2(kBlueEndY - kDefault, kBlueEndX - kDefault);
    const double redEnd = std::atan2(kRedEndY - kDefault, kRedEndX - kDefault);
    if (blueEnd < angle && angle < redEnd)
        return true;

    double savedX = 0, savedY = 0;
    getWhiteCoordinate(&savedX, &savedY);
    setWhiteCoordinate(kDefault, kDefault);
    double wavelength = 0, purity = 0;
    calcWaveLength(x, y, &wavelength, &purity);
    setWhiteCoordinate(savedX, savedY);
    return std::isfinite(purity) && purity >= 0 && purity < 1;
}

QString WhitePoint::Accept(double& x, double& y)
{
    if (InsideLocus(x, y))
        return QString();
    const QString reason = QCoreApplication::translate(
        "qxFlickerSet", "White point %1, %2 in setting.ini is not inside the spectral locus; %3, %3 is used.")
                               .arg(x)
                               .arg(y)
                               .arg(kDefault);
    x = kDefault;
    y = kDefault;
    return reason;
}
