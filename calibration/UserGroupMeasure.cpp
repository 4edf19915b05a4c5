/*
 * Small helpers for the group measurement: the channel label text, a running average of readings,
 * conversion of one group's texts between xyLv and XYZ, and validation of the repeat count.
 */
#include "UserGroupMeasure.h"

#include <QRegularExpression>

namespace UserGroupMeasure
{

QString ChannelText(unsigned channel)
{
    // Width 2 is only a minimum: 7 gives "MCH07", and 123 stays "MCH123".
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
    // With no readings the raw sum, 0, is shown instead of dividing by zero.
    const double v = m_count ? m_sum[index] / m_count : m_sum[index];
    return QString::number(v, 'g', 6);
}

void ConvertGroup(QString values[3], bool toXYZ)
{
    double v[3];
    for (int i = 0; i < 3; ++i) {
        bool ok = false;
        v[i] = values[i].toDouble(&ok);
        if (!ok)
            v[i] = 0.0;
    }
    if (v[0] == 0.0 && v[1] == 0.0 && v[2] == 0.0)
        return;
    double out[3];
    if (toXYZ) {
        // Example: x 0.25, y 0.5, Lv 100 give X 50, Y 100, Z 50, and the other branch maps these
        // back again.
        out[0] = v[1] == 0.0 ? 0.0 : v[0] * v[2] / v[1];
        out[1] = v[2];
        out[2] = v[1] == 0.0 ? 0.0 : (1.0 - v[0] - v[1]) * v[2] / v[1];
    } else {
        const double sum = v[0] + v[1] + v[2];
        out[0] = sum == 0.0 ? 0.0 : v[0] / sum;
        out[1] = sum == 0.0 ? 0.0 : v[1] / sum;
        out[2] = v[1];
    }
    for (int i = 0; i < 3; ++i)
        values[i] = QString::number(out[i], 'g', 6);
}

bool ValidMesTimes(const QString& text)
{
    static const QRegularExpression pattern(QStringLiteral("^(?:[1-9]|[1-4][0-9]|50)$"));
    return pattern.match(text).hasMatch();
}

} // namespace UserGroupMeasure
