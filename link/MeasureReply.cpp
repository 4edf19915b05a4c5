/*
 * Parses a colour reply into texts and derives colour temperature, Duv, u', v', dominant
 * wavelength and purity from it, each formatted to six significant digits. BuildBrightResult
 * chains ParseMeasureReply, CalcTcpDuv and CalcDominantWave into one record. Undefined inputs
 * carry through as "nan", and Fixed and Shown turn that into "--" for display. ReadWhitePoint
 * reads the dominant-wavelength white point from setting.ini and falls back on the default key by
 * key.
 */
#include "MeasureReply.h"

#include "CalcCctDuv.h"
#include "Lumbrix.h"
#include "link/ProbeReply.h"
#include "platform/AppPaths.h"

#include <QFile>
#include <QSettings>
#include <QStringList>

#include <cmath>
#include <limits>

const QString MeasureReply::ModeXyLv = ProbeReply::ModeCode(DisplayMode::XyLv);
const QString MeasureReply::ModeXYZ = ProbeReply::ModeCode(DisplayMode::XYZ);
const QString MeasureReply::ModeTcp = ProbeReply::ModeCode(DisplayMode::ColourTemperature);

namespace
{
constexpr double kDefaultWhite = 0.3333;

double ToDouble(const QString& text)
{
    return text.toDouble(); // unreadable text gives 0
}

} // namespace

bool MeasureReply::ParseMeasureReply(const QString& reply, const QString& mode,
    ProbeReply::Unreadable unreadable, const QString& elapsedIn, QString& X, QString& Y, QString& Z,
    QString& x, QString& y, QString& elapsed)
{
    DisplayMode displayMode;
    ProbeReply::Colour colour;
    // The mode text must map to a display mode before the reply is split. Either failure returns
    // before any output is written.
    if (!ProbeReply::ModeFromCode(mode, displayMode)
        || !ProbeReply::ParseMes1(reply, displayMode, unreadable, colour))
        return false;
    X = colour.X;
    Y = colour.Y;
    Z = colour.Z;
    x = colour.x;
    y = colour.y;
    elapsed = elapsedIn;
    return true;
}

void MeasureReply::CalcTcpDuv(
    const QString& X, const QString& Y, const QString& Z, QString& Tcp, QString& Duv, QString& u, QString& v)
{
    const double tristimulus[3] = {ToDouble(X), ToDouble(Y), ToDouble(Z)};
    auto undefined = [](const QString& text) {
        double value = 0;
        return ProbeReply::ReadField(text, value) == ProbeReply::Field::Undefined;
    };
    if (undefined(X) || undefined(Y) || undefined(Z)) {
        // Nothing derived from an undefined value is a number (an infinite
        // Y would give u' and v' of 0).
        Tcp = Duv = u = v = Format(std::numeric_limits<double>::quiet_NaN());
        return;
    }
    const CctResult r = CalcCctDuv(tristimulus[0], tristimulus[1], tristimulus[2]);
    Tcp = Format(static_cast<double>(r.CCT));
    Duv = Format(static_cast<double>(r.Duv));
    u = Format(static_cast<double>(r.uPrime));
    v = Format(static_cast<double>(r.vPrime));
}

void MeasureReply::CalcDominantWave(const QString& x, const QString& y, QString& wave, QString& purity)
{
    double waveLength = 0;
    double fraction = 0;
    // IsColour turns away 0, 0 and any point whose sum is over 1. For example, x 0.7 and y 0.4 sum
    // to 1.1 and give NaN for both outputs.
    if (IsColour(x, y)) {
        calcWaveLength(ToDouble(x), ToDouble(y), &waveLength, &fraction);
    } else {
        // A dark reading or an error row has no hue.
        waveLength = fraction = std::numeric_limits<double>::quiet_NaN();
    }
    wave = Format(waveLength);
    // The fraction is scaled before formatting, so 0.452 gives "45.2", while NaN stays "nan".
    purity = Format(fraction * 100);
}

void MeasureReply::ReadWhitePoint(double& whiteX, double& whiteY)
{
    const QString path = AppPaths::ApplicationDir() + "//sysconfig//setting.ini";
    if (!QFile::exists(path))
        return;
    QSettings settings(path, QSettings::IniFormat);
    auto read = [&settings](const char* key) {
        bool ok = false;
        const double value = settings.value(key).toString().toDouble(&ok);
        // A chromaticity lies strictly between 0 and 1.
        return ok && value > 0 && value < 1 ? value : kDefaultWhite;
    };
    // Each key falls back on its own, so a valid x with an unreadable y keeps x as read and gives
    // y 0.3333.
    whiteX = read("WhitePoint_DominantWave/White_x");
    whiteY = read("WhitePoint_DominantWave/White_y");
}

bool MeasureReply::BuildBrightResult(const QString& reply, const QString& mode,
    ProbeReply::Unreadable unreadable, const QString& elapsed, BrightResult& result)
{
    BrightResult r;
    if (!ParseMeasureReply(reply, mode, unreadable, elapsed, r.X, r.Y, r.Z, r.x, r.y, r.elapsed))
        return false;
    CalcTcpDuv(r.X, r.Y, r.Z, r.Tcp, r.Duv, r.u, r.v);
    CalcDominantWave(r.x, r.y, r.waveLength, r.Pe);
    // The record is filled in a local copy and assigned once, so a rejected reply leaves `result`
    // as it was.
    result = r;
    return true;
}

bool MeasureReply::IsColour(const QString& x, const QString& y)
{
    bool okX = false, okY = false;
    const double cx = x.toDouble(&okX);
    const double cy = y.toDouble(&okY);
    // A sum of exactly 1 still counts. Text that does not parse, or that parses to an infinity or
    // NaN, is not a colour.
    return okX && okY && std::isfinite(cx) && std::isfinite(cy) && cx > 0 && cy > 0 && cx + cy <= 1;
}

QString MeasureReply::Fixed(const QString& text, int decimals)
{
    bool ok = false;
    const double value = text.toDouble(&ok);
    // For example, "0.12345" with 3 decimals gives "0.123", while "nan" or "abc" gives "--".
    if (!ok || !std::isfinite(value))
        return QStringLiteral("--");
    return QString::number(value, 'f', decimals);
}

QString MeasureReply::Shown(const QString& text)
{
    bool ok = false;
    const double value = text.toDouble(&ok);
    // Only a parsed non-finite value is replaced. Text that is not a number at all, such as an
    // empty slot, is shown as it is.
    return ok && !std::isfinite(value) ? QStringLiteral("--") : text;
}
