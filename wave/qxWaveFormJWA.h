#pragma once

#include "WaveRun.h"
#include "link/DeferredClicks.h"
#include "link/PortCause.h"
#include "link/qxPublicConfig.h"

#include <QPointF>
#include <QTimer>
#include <QVector>

#include <functional>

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
class qxWaveFormJWA;
}

// The waveform tab: samples one light channel of the probe at 3072 samples
// per second ("JWA,N,d" records of X, Y, Z; "JAA,8192,d" single values),
// once or in a continuous loop, keeps the last 100 runs, draws the Lv, x and
// y curves and the flicker spectrum, shows the statistics and exports the
// runs as CSV.
//
// One probe exchange at a time: while a run waits for its mode or its
// samples, the sensor buttons and a tab switch wait for the run's exchange
// to end and go out after it. What the page asks by itself (the build and
// the sensor of a newly opened probe) is background work: it never ends
// the user's run, a click inside it stops it and goes first, and what it did
// not ask is owed until the port is free again.
class qxWaveFormJWA : public qxPublicConfig
{
    Q_OBJECT

public:
    explicit qxWaveFormJWA(QWidget* parent);
    ~qxWaveFormJWA() override;

    void SetPageActive(bool active);
    bool IsPageActive() const { return refreshTimer.isActive(); }

    // For the page's tests.
    Ui::qxWaveFormJWA& Form() { return *ui_; }
    int MeasureState() const { return measureState; }
    int FirmwareBuild() const { return firmwareBuild; }
    const WaveRunList& Runs() const { return runList; }
    bool IsWaiting() const { return exchangeOutstanding; } // a run's mode or samples
    bool IsSampling() const { return sampling; } // a run's samples
    double FlickerMaxDb() const { return flickerMaxDb; }
    double FlickerMaxFreq() const { return flickerMaxFreq; }
    QtCharts::QChart* LvChart() const { return lvChart; }
    QtCharts::QValueAxis* AxisLv() const { return axisLv; }
    QtCharts::QValueAxis* AxisXY() const { return axisXY; }
    QtCharts::QSplineSeries* SeriesLv() const { return seriesLv; }
    QtCharts::QSplineSeries* SeriesX() const { return seriesX; }
    QtCharts::QSplineSeries* SeriesY() const { return seriesY; }

private slots:
    void on_pb_Measure_clicked();
    void on_pb_Export_clicked();
    void DeciIntervalTextChanged(const QString& text);
    void ChangeMeasureMode();
    void ChangeSensorType();
    void ChangeCheckedState_Lv();
    void ChangeCheckedState_x();
    void ChangeCheckedState_y();
    void DealWithLoopMeasure();
    void on_cb_SamplingNumber_currentTextChanged(const QString& text);
    void UpdateWidget();
    void Slot_ClosePort();
    void ChangeMode(const QString& text);
    void UpdateChartLable();

protected:
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void RefreshDeviceState();
    void SetControls(bool settings, bool exportOn, const QString& measureText, bool measureOn);
    void ResetControls();
    // 0 idle, 1 single run, 2 continuous loop (a sequence on the port).
    void SetMeasureState(int state);
    // The probe's firmware build and sensor, asked by the page itself on a
    // newly opened port and after a run: owed until asked in full.
    void QueryDevice();
    void TryOwedQuery();
    // One background stretch asking the build and the sensor; false when
    // another user of the port ended it.
    bool AskDevice();
    void InitLvChart();
    void UpdateTimeChart();
    void InitFlickerPlot();
    // The spectrum of a run sampled at decimation `interval` (the run's own,
    // not the field's, which may have changed while the run was out).
    void CalcFlicker(const QVector<double>& values, int interval);
    void WriteLog(const QString& text, const QString& colour);
    QString LoadWaveFormPath();
    void SaveWaveFormPath(const QString& path);

    bool PortOpen() const;
    enum class RunOutcome {
        Good, // the run came in the page's mode and is to be shown
        Failed, // nothing to show; a loop goes on
        ModeFailed, // the display mode could not be set: the measurement ends
        PortClosed, // the port closed under the read: the measurement ends
    };
    RunOutcome SampleRun(int count, int interval, WaveRun& run);
    // Says that the port's close ended the run's read.
    RunOutcome PortClosedUnderRead(PortCause::Doing doing);
    void ShowRun(const WaveRun& run, int interval);
    void EndRun(bool failedAtOnce);
    // The failure line of a run; the next run that is shown takes it off.
    void ShowRunFailure(const TextMaker& text);
    void ApplyXYRangeAfterRun();
    bool ApplyXYRangeOnClick();
    void CurveClicked(QAbstractButton* box, QtCharts::QSplineSeries* series, bool xyBox);
    // A run the user started is under way, scheduled or looping.
    bool UserRunGoing() const;
    // The page waits in an exchange of its own: a run's or its query's.
    bool OwnExchange() const { return exchangeOutstanding || queryOutstanding; }
    // Runs `action` now, or after the page's own exchange when one is
    // outstanding; put off, the latest request of a kind (`key`) wins.
    void WhenPortFree(const QString& key, std::function<void()> action);

    Ui::qxWaveFormJWA* ui_ = nullptr;
    qxPublicConfig* hub = nullptr;

    int measureState = 0; // 0 idle, 1 single run, 2 continuous loop
    int sensorId = 1;
    int firmwareBuild = 0;
    int sampleRate = 3072;
    bool portWasOpen = false;
    bool deviceQueryOwed = false; // see QueryDevice
    bool pageLeft = false; // its tab was left: it asks nothing by itself
    QTimer refreshTimer;
    QButtonGroup* buttonGroupSwd = nullptr;
    QButtonGroup* buttonGroupFilter = nullptr;
    QButtonGroup* buttonGroupSensor = nullptr;
    fft* transform = nullptr;

    WaveRunList runList;
    QVector<QPointF> lvPoints, xPoints, yPoints;
    double lvMax = 100, lvMin = 0;
    double xMax = 1, xMin = 0, yMax = 1, yMin = 0;
    double xyAxisMax = 1, xyAxisMin = 0;
    double flickerMaxDb = 0;
    double flickerMaxFreq = 0;

    QtCharts::QChart* lvChart = nullptr;
    QtCharts::QValueAxis* axisTime = nullptr;
    QtCharts::QValueAxis* axisLv = nullptr;
    QtCharts::QValueAxis* axisXY = nullptr;
    QtCharts::QSplineSeries* seriesLv = nullptr;
    QtCharts::QSplineSeries* seriesX = nullptr;
    QtCharts::QSplineSeries* seriesY = nullptr;

    bool exchangeOutstanding = false; // a run waits for its mode or its samples
    bool queryOutstanding = false; // the page's own query of the probe waits
    bool sampling = false; // ... the run's sampling command is out
    bool runScheduled = false; // a run is due on the 1 ms timer
    // What the user asked for while the page's own exchange was out.
    DeferredClicks deferred{this, [this] { return OwnExchange(); }};
    TextMaker m_runFailure; // what the failure line a run showed last says
};
