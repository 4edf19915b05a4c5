#include "SpectrumChart.h"

#include "SpectrumColourTable.h"
#include "SpectrumReply.h"

#include <qcustomplot.h>

#include <QtMath>

namespace
{
constexpr double kDisplayScale = 1000000.0; // values shown in units of 1e-6
constexpr double kFirstNm = SpectrumReply::kFirstNm;
constexpr double kLastNm = kFirstNm + 400;
constexpr double kHeadroom = 1.08; // top of the value axis over the peak

// Each cell of the map holds (wavelength - 380) / 400, or 1 above the curve.
// The gradient gives a cell the colour the eye sees at its wavelength (from
// the CIE 1931 colour-matching functions), and 1 white.
QCPColorGradient WavelengthGradient()
{
    QCPColorGradient gradient;
    gradient.setColorInterpolation(QCPColorGradient::ciRGB);
    // Fine enough that neighbouring nanometres keep their own colour.
    gradient.setLevelCount(4001);
    for (int i = 0; i < SpectrumChart::kKeyCells; ++i) {
        const unsigned char* rgb = kSpectrumColours[i];
        gradient.setColorStopAt(double(i) / SpectrumChart::kKeyCells, QColor(rgb[0], rgb[1], rgb[2]));
    }
    gradient.setColorStopAt(1, QColor(255, 255, 255));
    return gradient;
}

QSharedPointer<QCPAxisTickerText> WavelengthTicker()
{
    QSharedPointer<QCPAxisTickerText> ticker(new QCPAxisTickerText);
    for (int nm = 380; nm <= 780; nm += 80) {
        ticker->addTick(nm, QString::number(nm));
        if (nm < 780)
            ticker->addTick(nm + 40, QString());
    }
    return ticker;
}

QCPColorScale* FindScale(QCustomPlot* plot)
{
    QCPLayoutGrid* layout = plot->plotLayout();
    for (int i = 0; i < layout->elementCount(); ++i) {
        if (auto* scale = qobject_cast<QCPColorScale*>(layout->elementAt(i)))
            return scale;
    }
    return nullptr;
}

// The wavelength legend beside the map: the same colours over 380 to 780 nm.
void ShowScale(QCustomPlot* plot, bool show)
{
    QCPColorScale* scale = FindScale(plot);
    if (show && !scale) {
        scale = new QCPColorScale(plot);
        plot->plotLayout()->addElement(0, 1, scale);
        scale->setType(QCPAxis::atRight);
        scale->setGradient(WavelengthGradient());
        scale->setDataRange(QCPRange(kFirstNm, kLastNm));
        scale->axis()->setTicker(WavelengthTicker());
        scale->setBarWidth(12);
    } else if (!show && scale) {
        plot->plotLayout()->remove(scale);
        plot->plotLayout()->simplify();
    }
}

void FillColourMap(QCPColorMap* map, const QVector<double>& values, double yMax)
{
    // One cell per unit of the value axis, or kMaxValueCells cells of a
    // larger step for larger values.
    const double step = qMax(1.0, yMax / SpectrumChart::kMaxValueCells);
    const int valueCells = yMax > SpectrumChart::kMaxValueCells ? SpectrumChart::kMaxValueCells : int(yMax);
    QCPColorMapData* data = map->data();
    data->setSize(SpectrumChart::kKeyCells, valueCells);
    data->setRange(QCPRange(kFirstNm, kLastNm), QCPRange(0, yMax));
    data->fill(1);
    for (int i = 0; i < values.size() && i < SpectrumChart::kKeyCells; ++i) {
        const double colour = double(i) / SpectrumChart::kKeyCells;
        for (int j = 0; j < valueCells && j * step < values[i]; ++j)
            data->setCell(i, j, colour);
    }
    map->setGradient(WavelengthGradient());
    // The whole gradient, whatever wavelengths the spectrum reaches: a
    // range fitted to the values written would shift every colour.
    map->setDataRange(QCPRange(0, 1));
}
} // namespace

void SpectrumChart::Init(QCustomPlot* plot, const QString& xLabel, const QString& yLabel)
{
    plot->clearGraphs();
    plot->clearPlottables();
    plot->xAxis->setLabel(xLabel);
    plot->yAxis->setLabel(yLabel);
    plot->xAxis->setRange(kFirstNm, kLastNm);
    plot->xAxis->setTicker(WavelengthTicker());
    // Room for the last wavelength label when no colour scale stands beside.
    plot->axisRect()->setMinimumMargins(QMargins(0, 0, 24, 0));
    plot->replot();
}

SpectrumChart::Drawn SpectrumChart::Draw(QCustomPlot* plot, const QVector<double>& spectrum, bool colourMap,
    const QString& xLabel, const QString& yLabel)
{
    plot->clearGraphs();
    plot->clearPlottables();
    plot->xAxis->setLabel(xLabel);
    plot->yAxis->setLabel(yLabel);

    Drawn drawn;
    const int count = qMin(spectrum.size(), kKeyCells);
    QVector<double> keys(count);
    QVector<double> values(count);
    int top = 0;
    for (int i = 0; i < count; ++i) {
        keys[i] = kFirstNm + i;
        values[i] = spectrum[i] * kDisplayScale;
        if (values[i] > values[top])
            top = i;
    }
    drawn.points = count;
    drawn.yMax = count > 0 ? values[top] : 0;

    plot->addGraph();
    plot->graph(0)->setData(keys, values, true);
    plot->xAxis->setRange(kFirstNm, kLastNm);
    plot->xAxis->setTicker(WavelengthTicker());
    // Room above the tallest peak, so that it shows whole; a spectrum
    // without light still gets a visible value axis.
    drawn.yTop = drawn.yMax > 0 ? drawn.yMax * kHeadroom : 1;
    plot->yAxis->setRange(0, drawn.yTop);

    const bool withMap = colourMap && drawn.yMax >= 1;
    if (withMap) {
        auto* map = new QCPColorMap(plot->xAxis, plot->yAxis);
        FillColourMap(map, values, drawn.yMax);
        drawn.keyCells = map->data()->keySize();
        drawn.valueCells = map->data()->valueSize();
    }
    ShowScale(plot, withMap);
    plot->replot();
    return drawn;
}
