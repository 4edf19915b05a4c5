#include "UserGroupMeasure.h"

#include <QRegularExpression>
#include <QStringList>

namespace UserGroupMeasure
{

unsigned ChannelNumber(const QString& reply)
{
    const int comma = reply.indexOf(QLatin1Char(','));
    bool ok = false;
    const unsigned n = reply.mid(comma + 1).toUInt(&ok, 10);
    return ok ? n : 0;
}

QString ChannelText(unsigned channel)
{
    return QStringLiteral("MCH%1").arg(channel, 2, 10, QLatin1Char('0'));
}

bool ParseReading(const QString& reply, bool xyLv, double values[3])
{
    QStringList parts = reply.mid(8).split(QLatin1Char(';'));
    // The probe may close its fields with a ";" (the fixed-column form).
    if (parts.size() == 4 && parts.last().isEmpty())
        parts.removeLast();
    if (parts.size() != 3)
        return false;
    for (int i = 0; i < 3; ++i) {
        if (xyLv && i < 2 && !parts[i].contains(QLatin1Char('.')))
            parts[i].prepend(QStringLiteral("0."));
        bool ok = false;
        const double v = parts[i].toDouble(&ok);
        values[i] = ok ? v : 0.0;
    }
    return true;
}

void Average::Add(const double values[3])
{
    for (int i = 0; i < 3; ++i)
        m_sum[i] += values[i];
    ++m_count;
}

QString Average::Text(int index) const
{
    const double v = m_count ? m_sum[index] / m_count : m_sum[index];
    return QString::number(v, 'g', 6);
}

bool ValidMesTimes(const QString& text)
{
    static const QRegularExpression pattern(QStringLiteral("^(?:[1-9]|[1-4][0-9]|50)$"));
    return pattern.match(text).hasMatch();
}

} // namespace UserGroupMeasure
