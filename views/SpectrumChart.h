#pragma once

#include <QString>
#include <QVector>

class QCustomPlot;

// Lays out and fills the spectrum plot: the line of the first 400 values
// (380 nm to 779 nm, scaled by 1e6) below a little headroom and, in the
// "Hist." view, a colour map that paints the area under the curve in the
// colour of each wavelength and the area above it white.
class SpectrumChart
{
public:
    // Upper bound of the colour map's value cells. The spectral scale is
    // open-ended, so a large value divides the height into this many cells
    // instead of one cell per unit.
    static constexpr int kMaxValueCells = 1000;
    static constexpr int kKeyCells = 400;

    struct Drawn {
        int points = 0; // points of the line
        double yMax = 0; // the largest value drawn
        double yTop = 0; // top of the value axis, a little above yMax
        int keyCells = 0; // colour map size, 0 x 0 without a map
        int valueCells = 0;
    };

    // Empty plot with its axis labels and the x range 380 to 780.
    static void Init(QCustomPlot* plot, const QString& xLabel, const QString& yLabel);
    // Clears the plot and draws `spectrum` (raw probe values); with
    // `colourMap` adds the map. Replots.
    static Drawn Draw(QCustomPlot* plot, const QVector<double>& spectrum, bool colourMap,
        const QString& xLabel, const QString& yLabel);
};
