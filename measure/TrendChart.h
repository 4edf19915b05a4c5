#pragma once

#include <QString>
#include <QVector>

class QCustomPlot;

// The trend chart of the main measurement page: which graphs each display
// mode shows, on which axes, and the axis ranges a refresh sets. The page
// keeps the points (row numbers as keys, up to three value series); this
// unit lays out and fills the QCustomPlot it is given.
class TrendChart
{
public:
    enum Mode { XYZ, FMA, JEITA, Tcp, Wave, XyLv };

    struct Range {
        bool set = false; // false: the axis keeps its range
        double lower = 0;
        double upper = 0;
    };
    struct Ranges {
        Range bottom;
        Range left;
        Range right;
    };

    // The ranges a refresh sets. Empty keys set none; a range is not set
    // from a series without a number in it (not-a-number entries are
    // skipped).
    static Ranges ComputeRanges(Mode mode, const QVector<double>& keys, const QVector<double>& series1,
        const QVector<double>& series2, const QVector<double>& series3);

    // Removes every graph and sets up legend, fonts, axes and the mode's
    // graphs, then replots.
    static void Init(QCustomPlot* plot, Mode mode);
    // All: every graph gets its series anew. NewPoints: the series only
    // grew since the last refresh; the graphs get the points they lack.
    enum Fill { All, NewPoints };

    // Gives every graph of the mode its series against the keys, sets the
    // computed ranges and replots.
    static void Refresh(QCustomPlot* plot, Mode mode, const QVector<double>& keys,
        const QVector<double>& series1, const QVector<double>& series2, const QVector<double>& series3,
        Fill fill = All);
};
