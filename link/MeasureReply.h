#pragma once

#include "link/ProbeReply.h"

#include <QString>

// One colour result of the main measurement page: fifteen texts in the order
// the result slots take them. L*, a* and b* are never computed and stay empty.
struct BrightResult {
    QString X;
    QString Y; // the luminance Lv
    QString Z;
    QString x;
    QString y;
    QString elapsed; // ms from sending the command to the reply
    QString L;
    QString a;
    QString b;
    QString Tcp;
    QString Duv;
    QString u; // u'
    QString v; // v'
    QString waveLength;
    QString Pe; // purity in percent
};

// Turns a probe reply to "MES,1\r" into a colour record, and derives colour
// temperature, u', v', dominant wavelength and purity from the record's texts.
// None of it keeps state; other views use CalcTcpDuv and CalcDominantWave too.
class MeasureReply
{
public:
    // Display-mode codes of the colour modes.
    static const QString ModeXyLv; // "0"
    static const QString ModeXYZ; // "7"
    static const QString ModeTcp; // "1"

    // Splits the reply (without its carriage return) according to the display
    // mode and derives the missing tristimulus or chromaticity values; a
    // luminance below 1e-6 makes all five texts "0.0", an undefined one
    // (NaN, an infinity, over range) does not (see ProbeReply). Returns false,
    // touching no output, when the field count does not fit the mode, a
    // field is refused as `unreadable` says or a derived value is not finite.
    static bool ParseMeasureReply(const QString& reply, const QString& mode,
        ProbeReply::Unreadable unreadable, const QString& elapsedIn, QString& X, QString& Y, QString& Z,
        QString& x, QString& y, QString& elapsed);

    // Colour temperature, Duv, u' and v' of X, Y, Z, six significant digits;
    // all four "nan" when X, Y or Z is undefined (NaN, an infinity).
    static void CalcTcpDuv(const QString& X, const QString& Y, const QString& Z, QString& Tcp, QString& Duv,
        QString& u, QString& v);

    // Dominant wavelength (nm) and purity (percent) of x, y against the white
    // point currently held by the chromaticity library. Both are "nan" where
    // x, y are not a colour (a dark reading's 0, 0, an error row) and for
    // the white point itself.
    static void CalcDominantWave(const QString& x, const QString& y, QString& wave, QString& purity);

    // The white point for dominant-wavelength measurements from setting.ini.
    // Without the file both outputs are left as passed; a missing or unreadable
    // key, or a value outside 0..1, gives 0.3333, the default the program writes.
    static void ReadWhitePoint(double& whiteX, double& whiteY);

    // Parse plus both derivations, as the page records a colour reply. False
    // when the reply is rejected; the record is then left untouched.
    static bool BuildBrightResult(const QString& reply, const QString& mode,
        ProbeReply::Unreadable unreadable, const QString& elapsed, BrightResult& result);

    // True when x and y read as a chromaticity: finite, positive, sum <= 1.
    static bool IsColour(const QString& x, const QString& y);

    // A value rounded to `decimals` for the tables and boxes; "--" for a
    // text that is not a finite number.
    static QString Fixed(const QString& text, int decimals);

    // A computed text as shown and saved: "--" for not-a-number or infinity.
    static QString Shown(const QString& text);

    // Six significant digits, as every derived value is shown.
    static QString Format(double value) { return QString::number(value, 'g', 6); }
};
