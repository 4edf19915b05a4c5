#pragma once

#include <QString>

// Colour texts of the scans: red, green and blue as decimal integers 0..255
// joined by commas without blanks ("0,0,0" is black). The colour window and
// the preview labels paste them into a style sheet, so only checked texts
// may reach them.
class ColourText
{
public:
    static const QString Black; // "0,0,0"

    // Exactly three comma-separated whole numbers, each 0..255, digits only.
    static bool IsValid(const QString& text);

    // The colour of one level on the channels of a colour bit of
    // GrayLevelSelection: white "v,v,v", red "v,0,0", green "0,v,0",
    // blue "0,0,v". Other bits give an empty text.
    static QString ForChannel(int colourBit, const QString& level);

    // "background-color: rgb(<text>);"
    static QString StyleSheet(const QString& text);
};
