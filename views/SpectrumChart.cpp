#include "SpectrumChart.h"

#include "SpectrumReply.h"

#include <qcustomplot.h>

#include <QtMath>

namespace
{
constexpr double kDisplayScale = 1000000.0; // values shown in units of 1e-6
constexpr double kFirstNm = SpectrumReply::kFirstNm;
constexpr double kLastNm = kFirstNm + 400;

QCPColorGradient WavelengthGradient()
{
    QCPColorGradient gradient;
    gradient.setColorInterpolation(QCPColorGradient::ciRGB);
    gradient.setColorStopAt(0, QColor(0, 0, 100));
    gradient.setColorStopAt(0.15, QColor(0, 50, 255));
    gradient.setColorStopAt(0.35, QColor(0, 255, 255));
    gradient.setColorStopAt(0.65, QColor(255, 255, 0));
    gradient.setColorStopAt(0.85, QColor(255, 30, 0));
    gradient.setColorStopAt(0.9999, QColor(100, 0, 0));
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
    map->rescaleDataRange(true);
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
    // A spectrum without light still gets a visible value axis.
    plot->yAxis->setRange(0, drawn.yMax > 0 ? drawn.yMax : 1);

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
