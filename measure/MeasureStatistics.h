#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

// The three statistics rows that close a continuous colour run: group
// captions, column captions and values over the x, y and Lv of every data
// row. Column k of each list goes into column k of the colour table.
class MeasureStatistics
{
public:
    // Columns holding a group caption, and how many columns each one spans.
    struct Group {
        int column;
        int span;
        QString caption;
    };
    static QList<Group> GroupCaptions();
    // The thirteen column captions, "x-2σ" to "lv-max/min".
    static QStringList ValueCaptions();
    // The thirteen values: twice the sample standard deviations (Lv's as a
    // ratio to its mean), the means, the spreads, min/max and max/min in
    // percent. The series have equal length; one value gives "nan" for the
    // deviations, an empty series "nan" everywhere.
    static QStringList Values(const QVector<double>& x, const QVector<double>& y, const QVector<double>& lv);
};
