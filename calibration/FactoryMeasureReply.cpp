#include "FactoryMeasureReply.h"

#include <QStringList>

namespace FactoryMeasureReply
{

bool Parse(const QString& reply, bool xyLvMode, double out[3])
{
    QStringList parts = reply.mid(8).split(QLatin1Char(';'));
    // The probe may close its fields with a ";" (the fixed-column form).
    if (parts.size() == 4 && parts.last().isEmpty())
        parts.removeLast();
    if (parts.size() != 3)
        return false;
    if (xyLvMode) {
        for (int k = 0; k < 2; ++k) {
            if (!parts[k].contains(QLatin1Char('.')))
                parts[k].prepend(QStringLiteral("0."));
        }
    }
    for (int k = 0; k < 3; ++k)
        out[k] = parts[k].toDouble();
    return true;
}

QString ValueText(double value)
{
    return QString::number(value, 'g', 6);
}

} // namespace FactoryMeasureReply
