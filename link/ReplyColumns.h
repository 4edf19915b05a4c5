#pragma once

#include <QString>

// The fixed-column measurement replies of the typed requests.
//
// XYZ layout (reply to "XYZ"): X, Y and Z are the nine characters at
// positions 8..16, 18..26 and 28..36.
// xyLv layout (every other measurement reply): x and y are the four digits
// at 8..11 and 13..16, in units of 1/10000; Lv is the five characters before
// the reply's last one, a leading "." read as "0." (".1234" -> "0.123").
//
// All result texts have six significant digits.
struct BrightTexts {
    QString x;
    QString y;
    QString Lv;
    QString X;
    QString Z;
    QString cct; // empty for the XYZ layout
    // False when the reply is too short for its layout, a field is not a
    // number or a derived X, Z, x or y is not finite (a y of 0, X+Y+Z of 0);
    // the texts are then not a measurement.
    bool parsed = false;
};

class ReplyColumns
{
public:
    static BrightTexts ParseXYZ(const QString& reply);
    static BrightTexts ParseXyLv(const QString& reply);

    // The Lv column of the xyLv layout as text.
    static QString LvField(const QString& reply);
    // Colour temperature from x, y (McCamy's cubic).
    static double Cct(double x, double y);
};
