#pragma once

#include <QString>

// The user calibration's channel text and the average of several readings.
namespace UserGroupMeasure
{

// "MCH" and the number in two digits ("MCH07").
QString ChannelText(unsigned channel);

// Sums the good readings of one group measurement.
class Average
{
public:
    void Add(const double values[3]);
    int Count() const { return m_count; }
    // The averages in 'g' format with 6 significant digits; only meaningful
    // when Count() > 0.
    QString Text(int index) const;

private:
    double m_sum[3] = {0, 0, 0};
    int m_count = 0;
};

// A MES-times text the page accepts: 1 to 50 without leading zeros, signs
// or blanks.
bool ValidMesTimes(const QString& text);

} // namespace UserGroupMeasure
