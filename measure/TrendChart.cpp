#include "TrendChart.h"

#include <qcustomplot.h>

#include <algorithm>
#include <cmath>

namespace
{
const QString kFontFamily = QStringLiteral("Microsoft JhengHei UI");
constexpr int kFontPoints = 9;
constexpr int kMarkedPoints = 200; // points drawn with a mark up to this count

// Largest and smallest number of the given series together.
bool Extremes(std::initializer_list<const QVector<double>*> series, double& min, double& max)
{
    bool any = false;
    for (const QVector<double>* values : series) {
        for (double v : *values) {
            if (std::isnan(v))
                continue;
            if (!any || v < min)
                min = v;
            if (!any || v > max)
                max = v;
            any = true;
        }
    }
    return any;
}

// An axis range; one that would have no width (a single point, values all
// 0) is opened around its value so that the point shows.
TrendChart::Range Span(double lower, double upper)
{
    TrendChart::Range r;
    r.set = true;
    r.lower = std::min(lower, upper);
    r.upper = std::max(lower, upper);
    if (r.upper - r.lower <= 1e-12 * std::max(1.0, std::fabs(r.upper))) {
        const double pad = r.upper == 0 ? 1.0 : 0.1 * std::fabs(r.upper);
        r.lower -= r.upper == 0 && lower == 0 ? 0 : pad;
        r.upper += pad;
    }
    return r;
}

QCPGraph* AddGraph(QCustomPlot* plot, QCPAxis* valueAxis, const QColor& colour, const QString& name)
{
    QCPGraph* graph = plot->addGraph(plot->xAxis, valueAxis);
    graph->setPen(QPen(colour));
    graph->setName(name);
    // Points as well as lines: the first result shows before there is a line.
    graph->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssDisc, colour, 4));
    return graph;
}

// The legend stands in a row of its own above the axes, where it covers no
// point; a mode without legend gives the row back to the axes (the hidden
// legend waits in the axes' inset layout, where it takes no room).
void PlaceLegend(QCustomPlot* plot, bool shown)
{
    QCPLegend* legend = plot->legend;
    QCPLayoutGrid* grid = plot->plotLayout();
    QCPLayoutInset* inset = plot->axisRect()->insetLayout();
    if (legend->layout() == grid) {
        grid->take(legend);
        grid->simplify();
    }
    if (shown) {
        if (legend->layout() == inset)
            inset->take(legend);
        grid->insertRow(0);
        grid->addElement(0, 0, legend);
        grid->setRowStretchFactor(0, 0.001);
        legend->setFillOrder(QCPLayoutGrid::foColumnsFirst);
        legend->setMargins(QMargins(4, 2, 4, 2));
    } else if (legend->layout() != inset) {
        inset->addElement(legend, Qt::AlignTop | Qt::AlignRight);
    }
    legend->setVisible(shown);
}

void SetInteractions(QCustomPlot* plot)
{
    plot->setInteractions(QCP::iRangeDrag | QCP::iRangeZoom | QCP::iSelectPlottables);
}
} // namespace

TrendChart::Ranges TrendChart::ComputeRanges(Mode mode, const QVector<double>& keys,
    const QVector<double>& series1, const QVector<double>& series2, const QVector<double>& series3)
{
    Ranges r;
    if (keys.isEmpty())
        return r;
    r.bottom = keys.size() == 1 ? Span(keys.first() - 1, keys.first() + 1) : Span(keys.first(), keys.last());
    double min = 0;
    double max = 0;
    switch (mode) {
    case XYZ:
        if (Extremes({&series1, &series2, &series3}, min, max))
            r.left = Span(0, 1.2 * max);
        break;
    case FMA:
        if (Extremes({&series1}, min, max))
            r.left = Span(0, 1.2 * max);
        break;
    case JEITA:
        if (Extremes({&series1}, min, max))
            r.left = Span(1.2 * min, 0);
        break;
    case Tcp:
        if (Extremes({&series1}, min, max))
            r.left = Span(0, 1.2 * max);
        if (Extremes({&series2}, min, max))
            r.right = Span(0.7 * min, 1.1 * max);
        break;
    case Wave:
        if (Extremes({&series1}, min, max))
            r.left = Span(0.8 * min, 1.2 * max);
        if (Extremes({&series2}, min, max))
            r.right = Span(0.7 * min, 1.1 * max);
        break;
    case XyLv:
        if (Extremes({&series3}, min, max))
            r.left = Span(0, 1.2 * max);
        if (Extremes({&series1, &series2}, min, max))
            r.right = Span(0, 1.1 * max);
        break;
    }
    return r;
}

void TrendChart::Init(QCustomPlot* plot, Mode mode)
{
    plot->clearPlottables();

    const QFont font(kFontFamily, kFontPoints);
    plot->legend->setBrush(QBrush(QColor(255, 255, 255, 100), Qt::SolidPattern));
    plot->legend->setFont(font);
    plot->xAxis->setLabelFont(font);
    plot->yAxis->setLabelFont(font);
    plot->yAxis2->setLabelFont(font);

    const QColor red(255, 0, 0);
    const QColor green(0, 255, 0);
    const QColor blue(0, 0, 255);
    const QColor black(0, 0, 0);
    plot->xAxis->setLabel(QStringLiteral("No."));
    // Results are counted: ticks on whole numbers only, so that a short run
    // on a narrow chart does not crowd "1.2", "1.4", ... under its points.
    QSharedPointer<QCPAxisTickerFixed> counted(new QCPAxisTickerFixed);
    counted->setTickStep(1.0);
    counted->setScaleStrategy(QCPAxisTickerFixed::ssMultiples);
    plot->xAxis->setTicker(counted);
    switch (mode) {
    case XYZ:
        plot->yAxis->setLabel(QStringLiteral("X,Y,Z"));
        plot->yAxis2->setVisible(false);
        AddGraph(plot, plot->yAxis, red, QStringLiteral("X"));
        AddGraph(plot, plot->yAxis, green, QStringLiteral("Y"));
        AddGraph(plot, plot->yAxis, blue, QStringLiteral("Z"));
        break;
    case FMA:
    case JEITA:
        plot->yAxis->setLabel(mode == FMA ? QStringLiteral("Flicker[%]") : QStringLiteral("Flicker[dB]"));
        plot->yAxis2->setVisible(false);
        AddGraph(plot, plot->yAxis, red, QString());
        break;
    case Tcp:
        plot->yAxis->setLabel(QStringLiteral("Tcp[K]"));
        plot->yAxis2->setVisible(true);
        plot->yAxis2->setLabel(QStringLiteral("duv"));
        AddGraph(plot, plot->yAxis, red, QStringLiteral("Tcp"));
        AddGraph(plot, plot->yAxis2, green, QStringLiteral("duv"));
        break;
    case Wave:
        plot->yAxis->setLabel(QStringLiteral("λd/λc[nm]"));
        plot->yAxis2->setVisible(true);
        plot->yAxis2->setLabel(QStringLiteral("Pe[%]"));
        AddGraph(plot, plot->yAxis, red, QStringLiteral("λd/λc"));
        AddGraph(plot, plot->yAxis2, green, QStringLiteral("Pe"));
        break;
    case XyLv:
        plot->yAxis->setLabel(QStringLiteral("Lv[cd/m") + QChar(0x00B2) + QStringLiteral("]"));
        plot->yAxis2->setVisible(true);
        plot->yAxis2->setLabel(QStringLiteral("x,y"));
        AddGraph(plot, plot->yAxis, black, QStringLiteral("Lv"));
        AddGraph(plot, plot->yAxis2, red, QStringLiteral("x"));
        AddGraph(plot, plot->yAxis2, green, QStringLiteral("y"));
        break;
    }
    PlaceLegend(plot, mode != FMA && mode != JEITA);
    // A new mode starts from neutral ranges, not from the last mode's.
    plot->xAxis->setRange(0, 10);
    plot->yAxis->setRange(mode == JEITA ? -1 : 0, mode == JEITA ? 0 : 1);
    plot->yAxis2->setRange(0, 1);
    SetInteractions(plot);
    plot->replot();
}

void TrendChart::Refresh(QCustomPlot* plot, Mode mode, const QVector<double>& keys,
    const QVector<double>& series1, const QVector<double>& series2, const QVector<double>& series3, Fill fill)
{
    // The graphs in the order Init added them, with the series each shows.
    QList<const QVector<double>*> data;
    switch (mode) {
    case XYZ:
        data = {&series1, &series2, &series3};
        break;
    case FMA:
    case JEITA:
        data = {&series1};
        break;
    case Tcp:
    case Wave:
        data = {&series1, &series2};
        break;
    case XyLv:
        data = {&series3, &series1, &series2};
        break;
    }
    // Marks on the points while there are few of them (the first shows
    // before there is a line); past that the lines alone show the trend and
    // a redraw does not cost a mark per point.
    for (int i = 0; i < data.size() && i < plot->graphCount(); ++i) {
        QCPGraph* graph = plot->graph(i);
        const bool marks = keys.size() <= kMarkedPoints;
        if ((graph->scatterStyle().shape() != QCPScatterStyle::ssNone) != marks) {
            graph->setScatterStyle(marks ? QCPScatterStyle(QCPScatterStyle::ssDisc, graph->pen().color(), 4)
                                         : QCPScatterStyle(QCPScatterStyle::ssNone));
        }
    }

    // A series shorter than the keys (rows of another mode) shows what it
    // has. With NewPoints the points already in a graph stay and only the
    // ones beyond them are added.
    for (int i = 0; i < data.size() && i < plot->graphCount(); ++i) {
        QCPGraph* graph = plot->graph(i);
        const int n = std::min(keys.size(), data[i]->size());
        const int have = graph->dataCount();
        if (fill == All || have > n)
            graph->setData(keys.mid(0, n), data[i]->mid(0, n), true);
        else if (have < n)
            graph->addData(keys.mid(have, n - have), data[i]->mid(have, n - have), true);
    }

    const Ranges r = ComputeRanges(mode, keys, series1, series2, series3);
    if (r.bottom.set)
        plot->xAxis->setRange(r.bottom.lower, r.bottom.upper);
    if (r.left.set)
        plot->yAxis->setRange(r.left.lower, r.left.upper);
    if (r.right.set)
        plot->yAxis2->setRange(r.right.lower, r.right.upper);

    SetInteractions(plot);
    plot->replot();
}
