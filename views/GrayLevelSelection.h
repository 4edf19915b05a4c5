#pragma once

#include <QString>
#include <QStringList>

// Which colours and grey levels a scan steps through: a colour mask, the tone
// count as the tone combo box shows it, and the chosen level texts (for the
// custom mask, the colour texts of the custom list).
struct GrayLevelSelection {
    enum ColourBit {
        White = 1,
        Red = 2,
        Green = 4,
        Blue = 8,
        Custom = 16, // used alone
    };

    int mask = White;
    QString tone = QStringLiteral("256");
    QStringList levels;

    // Back to white, tone "256", no levels.
    void Reset();
};
