/*
 * Computes gamut triangle areas and their percentage of a reference area, and lays out the
 * dialog's export text from cell texts that are already formatted.
 */
#include "GamutMath.h"

#include <QtMath>

namespace GamutMath
{
double TriangleArea(float x1, float y1, float x2, float y2, float x3, float y3)
{
    // For (0,0), (1,0), (0,1) the sum s is 1, giving an area of 0.5. The absolute value makes the
    // result independent of the order the vertices wind in.
    const float s = x1 * y2 + x2 * y3 + x3 * y1 - x1 * y3 - x2 * y1 - x3 * y2;
    const float area = std::fabs(s) / 2.0f;
    return double(area);
}

QString PercentText(double area, double referenceArea)
{
    if (!qIsFinite(referenceArea) || referenceArea <= 0 || !qIsFinite(area))
        return QStringLiteral("--");
    // An area of 0.1 against a reference of 0.2 gives "50.0%".
    return QString::number(area / referenceArea * 100.0, 'f', 1) + QLatin1Char('%');
}
} // namespace GamutMath

namespace GamutMath
{
QString ExportText(const QString (&values)[3][3], const QString (&percents)[4])
{
    static const char* const rows[3] = {"x,", "y,", "Lv,"};
    static const char* const spaces[4] = {"NTSC:,", "sRGB:,", "DCI-P3:,", "BT.2020:,"};
    QString text = QStringLiteral(" ,R,G,B\n");
    for (int r = 0; r < 3; ++r)
        text += QLatin1String(rows[r]) + values[r][0] + QLatin1Char(',') + values[r][1] + QLatin1Char(',')
            + values[r][2] + QLatin1Char('\n');
    text += QStringLiteral("\n\n");
    for (int s = 0; s < 4; ++s)
        text += QLatin1String(spaces[s]) + percents[s] + QLatin1Char('\n');
    return text;
}
} // namespace GamutMath
