#pragma once

#include <QString>

// The user calibration's channel text, the average of several readings and
// a group's values in the other display mode.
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

// The three values of a group (x, y, Lv or X, Y, Z, as texts) in the other
// mode's coordinates: to X, Y, Z (X = x·Lv / y, Y = Lv, Z = (1 − x − y)·Lv / y;
// X = Z = 0 when y is 0) or to x, y, Lv (x = X / (X + Y + Z), y = Y / (X + Y +
// Z), Lv = Y; x = y = 0 when the sum is 0), each in 'g' format with 6
// significant digits. A group whose values all read as 0 (a text that is no
// number reads so) holds nothing and stays as it is.
void ConvertGroup(QString values[3], bool toXYZ);

// A MES-times text the page accepts: 1 to 50 without leading zeros, signs
// or blanks.
bool ValidMesTimes(const QString& text);

} // namespace UserGroupMeasure
