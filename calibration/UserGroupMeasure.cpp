#include "UserGroupMeasure.h"

#include <QRegularExpression>

namespace UserGroupMeasure
{

QString ChannelText(unsigned channel)
{
    return QStringLiteral("MCH%1").arg(channel, 2, 10, QLatin1Char('0'));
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
