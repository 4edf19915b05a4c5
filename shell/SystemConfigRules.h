#pragma once

#include <QString>
#include <QStringList>

// How the system configuration dialog shows and writes the port settings of
// "config.ini".
class SystemConfigRules
{
public:
    // The list as shown for a stored value: a listed value is moved to the
    // end; otherwise the list stays as it is. The last entry is the one to
    // select in both cases.
    static QStringList ListWithStoredLast(const QStringList& list, const QString& stored);

    // Parity as stored ("0", "1", "2") to its list text; empty for other values.
    static QString ParityText(const QString& stored);
    // Parity list text to the stored value ("Even" 2, "None" 0, "Odd" 3);
    // empty for other texts.
    static QString ParityValue(const QString& text);

    // "COM7" gives 7: the text without its first three characters.
    static int PortNumber(const QString& portText);
};
