#pragma once

#include <QString>

// The colour groups of the user calibration as the page holds them: up to
// five groups, each a reference and a measured colour of three values (X, Y, Z
// or x, y, Lv), read as single-precision numbers.
struct UserGroupArrays {
    static constexpr int Groups = 5;
    float ref[3][Groups] = {}; // [row X/x, Y/y, Z/Lv][group]
    float mes[3][Groups] = {};
};

// The texts of the page's edits, as files and the download store them.
struct UserCalTexts {
    QString ref[5][3]; // [group][row]
    QString mes[5][3];
    QString err[5][3];
    QString para[3][3]; // [row][column]
};

// A text read the way the page reads an edit: 0 when it is not a number.
inline float UserCalFloat(const QString& text)
{
    bool ok = false;
    const float v = text.toFloat(&ok);
    return ok ? v : 0.0f;
}
