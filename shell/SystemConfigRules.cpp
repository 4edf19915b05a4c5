/*
 * Converts between the port settings stored in the configuration and the texts the dialog lists;
 * the functions keep no state and each maps only its own argument.
 */
#include "SystemConfigRules.h"

QStringList SystemConfigRules::ListWithStoredLast(const QStringList& list, const QString& stored)
{
    QStringList out = list;
    // indexOf finds only the first match, so with duplicates just that entry moves; e.g.
    // {"9600","19200"} with stored "9600" becomes {"19200","9600"}.
    const int at = out.indexOf(stored);
    if (at >= 0)
        out.move(at, out.size() - 1);
    return out;
}

QString SystemConfigRules::ParityText(const QString& stored)
{
    if (stored == QLatin1String("0"))
        return QStringLiteral("None");
    if (stored == QLatin1String("1"))
        return QStringLiteral("Odd");
    if (stored == QLatin1String("2"))
        return QStringLiteral("Even");
    return QString();
}

QString SystemConfigRules::ParityValue(const QString& text)
{
    if (text == QLatin1String("Even"))
        return QStringLiteral("2");
    if (text == QLatin1String("None"))
        return QStringLiteral("0");
    if (text == QLatin1String("Odd"))
        return QStringLiteral("3");
    return QString();
}

int SystemConfigRules::PortNumber(const QString& portText)
{
    // Text shorter than three characters leaves an empty string, and toInt then gives 0, as it
    // does for any non-numeric tail.
    return portText.mid(3).toInt();
}
