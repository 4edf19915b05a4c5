#pragma once

#include <QString>

// Chromaticity arithmetic of the colour-gamut dialog: the triangle area in
// the CIE 1931 xy plane and the percentages.
namespace GamutMath
{
// Half the absolute shoelace sum of the triangle (x1, y1), (x2, y2),
// (x3, y3), computed in single precision, as the reference areas of
// "ColorGamut.ini" are.
double TriangleArea(float x1, float y1, float x2, float y2, float x3, float y3);

// The area as a percentage of a reference area with one decimal and "%";
// "--" when the reference area is missing, zero, negative or not finite.
QString PercentText(double area, double referenceArea);
} // namespace GamutMath

namespace GamutMath
{
// The export table: a header " ,R,G,B", the rows "x,", "y," and "Lv," with
// the three groups' texts, two empty lines, then "NTSC:,", "sRGB:,",
// "DCI-P3:," and "BT.2020:," with the percentage texts; lines end in LF.
QString ExportText(const QString (&values)[3][3], const QString (&percents)[4]);
} // namespace GamutMath
