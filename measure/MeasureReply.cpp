#include "MeasureReply.h"

#include <cmath>

#include "platform/AppPaths.h"
#include "CalcCctDuv.h"
#include "Lumbrix.h"

#include <QFile>
#include <QSettings>
#include <QStringList>

#include <cmath>
#include <limits>

const QString MeasureReply::ModeXyLv = QStringLiteral("0");
const QString MeasureReply::ModeXYZ = QStringLiteral("7");
const QString MeasureReply::ModeTcp = QStringLiteral("1");

namespace
{
// Replies to "MES,1\r" start with a fixed header before the first field.
constexpr int kReplyHeaderLength = 10;
// Replies to "MES\r" in FMA mode carry seven characters before the value.
constexpr int kFlickerHeaderLength = 7;
// Below this luminance the reading is dark and all colour texts are zero.
constexpr double kDarkLimit = 0.000001;
constexpr double kDefaultWhite = 0.3333;

double ToDouble(const QString& text)
{
    return text.toDouble(); // unreadable text gives 0
}

void ChromaticityFromXYZ(const QString& X, const QString& Y, const QString& Z, QString& x, QString& y)
{
    const double dX = ToDouble(X);
    const double dY = ToDouble(Y);
    const double sum = dX + dY + ToDouble(Z);
    x = MeasureReply::Format(dX / sum);
    y = MeasureReply::Format(dY / sum);
}
} // namespace

bool MeasureReply::ParseMeasureReply(const QString& reply, const QString& mode, const QString& elapsedIn,
    QString& X, QString& Y, QString& Z, QString& x, QString& y, QString& elapsed)
{
    const QStringList fields = reply.mid(kReplyHeaderLength).split(QLatin1Char(','));
    const int count = fields.size();

    QString outX, outY, outZ, outx, outy;
    if (mode == ModeXYZ && count == 5) {
        outX = fields[0];
        outY = fields[1];
        outZ = fields[2];
        ChromaticityFromXYZ(outX, outY, outZ, outx, outy);
    } else if (mode == ModeXyLv && count == 5) {
        outx = fields[0];
        outy = fields[1];
        outY = fields[2];
        const double cx = ToDouble(outx);
        const double cy = ToDouble(outy);
        const double lv = ToDouble(outY);
        outX = Format(cx / cy * lv);
        const double rest = 1.0 - cx - cy;
        outZ = rest > 0 ? Format(rest / cy * lv) : QStringLiteral("0.0");
    } else if (mode == ModeTcp && (count == 5 || count == 10)) {
        // Both forms carry X, Y, Z first. x and y are derived for the short
        // form as well: left empty they would give every row the dominant
        // wavelength of (0, 0).
        outX = fields[0];
        outY = fields[1];
        outZ = fields[2];
        ChromaticityFromXYZ(outX, outY, outZ, outx, outy);
    } else {
        return false;
    }
    // The fields read must be numbers (an unreadable luminance reads as a
    // dark reading), and what is derived from them finite (checked below,
    // after a dark reading became zeros): a damaged reply, a chromaticity y
    // of 0 among them, is no measurement.
    const int luminanceField = mode == ModeXyLv ? 2 : 1;
    for (int i = 0; i < 3; ++i) {
        bool ok = false;
        fields[i].toDouble(&ok);
        if (!ok && i != luminanceField)
            return false;
    }

    if (ToDouble(outY) < kDarkLimit) {
        const QString zero = QStringLiteral("0.0");
        outX = outY = outZ = outx = outy = zero;
    }
    for (const QString* v : {&outX, &outY, &outZ, &outx, &outy})
        if (!std::isfinite(ToDouble(*v)))
            return false;
    X = outX;
    Y = outY;
    Z = outZ;
    x = outx;
    y = outy;
    elapsed = elapsedIn;
    return true;
}

void MeasureReply::CalcTcpDuv(
    const QString& X, const QString& Y, const QString& Z, QString& Tcp, QString& Duv, QString& u, QString& v)
{
    const CctResult r = CalcCctDuv(ToDouble(X), ToDouble(Y), ToDouble(Z));
    Tcp = Format(static_cast<double>(r.CCT));
    Duv = Format(static_cast<double>(r.Duv));
    u = Format(static_cast<double>(r.uPrime));
    v = Format(static_cast<double>(r.vPrime));
}

void MeasureReply::CalcDominantWave(const QString& x, const QString& y, QString& wave, QString& purity)
{
    double waveLength = 0;
    double fraction = 0;
    if (IsColour(x, y)) {
        calcWaveLength(ToDouble(x), ToDouble(y), &waveLength, &fraction);
    } else {
        // A dark reading or an error row has no hue.
        waveLength = fraction = std::numeric_limits<double>::quiet_NaN();
    }
    wave = Format(waveLength);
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
    whiteX = read("WhitePoint_DominantWave/White_x");
    whiteY = read("WhitePoint_DominantWave/White_y");
}

bool MeasureReply::BuildBrightResult(
    const QString& reply, const QString& mode, const QString& elapsed, BrightResult& result)
{
    BrightResult r;
    if (!ParseMeasureReply(reply, mode, elapsed, r.X, r.Y, r.Z, r.x, r.y, r.elapsed))
        return false;
    CalcTcpDuv(r.X, r.Y, r.Z, r.Tcp, r.Duv, r.u, r.v);
    CalcDominantWave(r.x, r.y, r.waveLength, r.Pe);
    result = r;
    return true;
}

bool MeasureReply::ParseFlickerReply(const QString& reply, QString& value)
{
    const QString text = reply.mid(kFlickerHeaderLength).trimmed();
    bool ok = false;
    const double number = text.toDouble(&ok);
    if (!ok || !std::isfinite(number))
        return false;
    value = text;
    return true;
}

QString MeasureReply::JeitaLevel(const QString& level)
{
    const QString text = level.trimmed();
    if (text.startsWith(QLatin1Char('-')) || text.startsWith(QLatin1Char('+')))
        return text;
    return QLatin1Char('-') + text;
}

bool MeasureReply::IsColour(const QString& x, const QString& y)
{
    bool okX = false, okY = false;
    const double cx = x.toDouble(&okX);
    const double cy = y.toDouble(&okY);
    return okX && okY && std::isfinite(cx) && std::isfinite(cy) && cx > 0 && cy > 0 && cx + cy <= 1;
}

QString MeasureReply::Fixed(const QString& text, int decimals)
{
    bool ok = false;
    const double value = text.toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return QStringLiteral("--");
    return QString::number(value, 'f', decimals);
}

QString MeasureReply::Shown(const QString& text)
{
    bool ok = false;
    const double value = text.toDouble(&ok);
    return ok && !std::isfinite(value) ? QStringLiteral("--") : text;
}
