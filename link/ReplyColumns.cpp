#include "ReplyColumns.h"

#include "ProbeReply.h"

#include <cmath>
#include <initializer_list>

namespace
{

QString Num(double v)
{
    return QString::number(v, 'g', 6);
}

// Number in `text`; `ok` is cleared when it is not one.
double Field(const QString& text, bool& ok)
{
    double v = 0;
    if (!ProbeReply::Number(text, v))
        ok = false;
    return v;
}

bool AllFinite(std::initializer_list<double> values)
{
    for (double v : values)
        if (!std::isfinite(v))
            return false;
    return true;
}

} // namespace

QString ReplyColumns::LvField(const QString& reply)
{
    QString lv = reply.right(6).left(5);
    if (lv.startsWith(QLatin1Char('.')))
        lv = QLatin1Char('0') + lv.left(4);
    return lv;
}

double ReplyColumns::Cct(double x, double y)
{
    const double n = (x - 0.332) / (0.1858 - y);
    return 437 * n * n * n + 3601 * n * n + 6861 * n + 5517;
}

BrightTexts ReplyColumns::ParseXYZ(const QString& reply)
{
    BrightTexts t;
    bool ok = reply.size() >= 37;
    const double X = Field(reply.left(17).right(9), ok);
    const double Y = Field(reply.left(27).right(9), ok);
    const double Z = Field(reply.left(37).right(9), ok);
    const double sum = X + Z + Y;
    t.x = Num(X / sum);
    t.y = Num(Y / sum);
    t.Lv = Num(Y);
    t.X = Num(X);
    t.Z = Num(Z);
    // All three zero leaves x and y undefined: no measurement either.
    t.parsed = ok && AllFinite({X / sum, Y / sum, X, Y, Z});
    return t;
}

BrightTexts ReplyColumns::ParseXyLv(const QString& reply)
{
    BrightTexts t;
    // The Lv column must lie behind the y column.
    bool ok = reply.size() >= 23;
    const double x = Field(reply.left(12).right(4), ok) / 10000;
    const double y = Field(reply.left(17).right(4), ok) / 10000;
    const double lv = Field(LvField(reply), ok);
    t.x = Num(x);
    t.y = Num(y);
    t.Lv = Num(lv);
    t.X = Num(x * lv / y);
    t.Z = Num((1 - x - y) * lv / y);
    t.cct = Num(Cct(x, y));
    // A y column of 0 leaves X and Z undefined: no measurement either. (The
    // colour temperature may be infinite near its formula's pole.)
    t.parsed = ok && AllFinite({x, y, lv, x * lv / y, (1 - x - y) * lv / y});
    return t;
}
