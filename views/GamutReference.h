#pragma once

#include <QPointF>
#include <QString>

#include <array>

// The reference colour spaces of the colour-gamut dialog, read from the
// settings file "//sysconfig//ColorGamut.ini" (group ColorGamut): for each
// of NTSC, sRGB, DCI-P3 and BT.2020 the xy chromaticities of its red, green
// and blue primaries and the area of its triangle, the divisor of the
// dialog's percentages.
//
// Every value starts at 0 and a missing or unreadable key stays 0. The
// program ships a default file, written into the sysconfig folder when
// none is there; a file that is there is never changed.
class GamutReference
{
public:
    enum Space { NTSC, SRGB, DCIP3, BT2020 };
    static constexpr int kSpaces = 4;
    static constexpr int kValuesPerSpace = 7; // Rx, Ry, Gx, Gy, Bx, By, Gamut
    static constexpr int kValues = kSpaces * kValuesPerSpace;

    // AppPaths::ApplicationDir() + "//sysconfig//ColorGamut.ini".
    static QString DefaultPath();
    // Compiled-in copy of the shipped file.
    static QString ShippedFile() { return QStringLiteral(":/Tintaro/sysconfig/ColorGamut.ini"); }
    // Writes the shipped file to `path` unless a file exists there; true
    // when a file is there afterwards.
    static bool WriteDefaultIfMissing(const QString& path);

    // Key prefix ("NTSC", "sRGB", "DCI-P3", "BT2020") and label ("NTSC",
    // "sRGB", "DCI-P3", "BT.2020") of a space.
    static QString KeyPrefix(int space);
    static QString Label(int space);
    // "NTSC_Rx" ... "BT2020_Gamut", in the order of the values.
    static QString Key(int index);

    // Reads the file when it exists; otherwise every value stays 0.
    void Read(const QString& path);

    double Value(int index) const { return m_values[index]; }
    // Primary 0 red, 1 green, 2 blue of a space, as (x, y).
    QPointF Primary(int space, int primary) const;
    double Area(int space) const { return m_values[space * kValuesPerSpace + 6]; }

private:
    std::array<double, kValues> m_values{};
};
