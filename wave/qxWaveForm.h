#pragma once

#include "link/qxPublicConfig.h"

#include <QPointF>
#include <QVector>

class QButtonGroup;
class QEvent;
class fft;

namespace QtCharts
{
class QChart;
class QSplineSeries;
class QValueAxis;
} // namespace QtCharts

namespace Ui
{
class qxWaveForm;
}

// The DSP waveform tab: sampling settings, a time chart of the luminance,
// the flicker spectrum and the statistics of the page's sample series, and
// its CSV export. This probe sends no samples to the page: Measure evaluates
// the (empty) series after checking the port.
class qxWaveForm : public qxPublicConfig
{
    Q_OBJECT

public:
    explicit qxWaveForm(QWidget* parent);
    ~qxWaveForm() override;

    Ui::qxWaveForm& Form() { return *ui_; } // for the page's tests
    QtCharts::QChart* LvChart() const { return lvChart; }

private slots:
    void on_pb_Measure_clicked();
    void on_pb_Export_clicked();
    void DeciIntervalTextChanged(const QString& text);
    void ChangeMeasureMode();

protected:
    void changeEvent(QEvent* event) override;

private:
    void InitLvChart();
    void UpdateTimeChart(const QVector<QPointF>& points);
    QString LoadWaveFormPath();
    void SaveWaveFormPath(const QString& path);
    void InitFlickerPlot();
    void CalcFlicker(const QVector<double>& values);

    Ui::qxWaveForm* ui_ = nullptr;
    int sampleRate = 3072;
    double flickerMaxDb = 0;
    double flickerMaxFreq = 0;
    fft* transform = nullptr;
    double lvMax = 100;
    double lvMin = 0;
    QVector<QPointF> lvPoints;
    QVector<double> samples; // the page's sample series: none arrive
    QtCharts::QChart* lvChart = nullptr;
    QtCharts::QSplineSeries* seriesLv = nullptr;
    QtCharts::QValueAxis* axisTime = nullptr;
    QtCharts::QValueAxis* axisLv = nullptr;
    QButtonGroup* buttonGroupSwd = nullptr;
    QButtonGroup* buttonGroupFilter = nullptr;
};
