/*
 * Checks and builds the "r,g,b" colour texts of the scans and wraps one into a background style
 * sheet.
 */
#include "ColourText.h"

#include "GrayLevelSelection.h"

#include <QRegularExpression>
#include <QStringList>

const QString ColourText::Black = QStringLiteral("0,0,0");

bool ColourText::IsValid(const QString& text)
{
    // Anchored to one to three digits, so signs, blanks and empty parts fail; "256" matches the
    // pattern and is then refused by value.
    static const QRegularExpression part(QStringLiteral("^\\d{1,3}$"));
    // Empty parts are kept, so "1,,2" has three parts and fails on the empty one.
    const QStringList parts = text.split(QLatin1Char(','));
    if (parts.size() != 3)
        return false;
    for (const QString& p : parts) {
        if (!part.match(p).hasMatch() || p.toInt() > 255)
            return false;
    }
    return true;
}

// The level text is pasted unchecked into each lit channel.
QString ColourText::ForChannel(int colourBit, const QString& level)
{
    switch (colourBit) {
    case GrayLevelSelection::White:
        return level + QLatin1Char(',') + level + QLatin1Char(',') + level;
    case GrayLevelSelection::Red:
        return level + QStringLiteral(",0,0");
    case GrayLevelSelection::Green:
        return QStringLiteral("0,") + level + QStringLiteral(",0");
    case GrayLevelSelection::Blue:
        return QStringLiteral("0,0,") + level;
    default:
        return QString();
    }
}

QString ColourText::StyleSheet(const QString& text)
{
    return QStringLiteral("background-color: rgb(%1);").arg(text);
}
