#pragma once

#include "ResponseResult.h"
#include "WaveRun.h"

#include "link/qxPublicConfig.h"

#include <QElapsedTimer>
#include <QPointF>
#include <QStringList>
#include <QTimer>
#include <QVector>

class CustomLable;
class QAction;
class qxShowRGB;

namespace Ui
{
class qxWaveResponseTime;
}

// The response-time tab: the probe samples the luminance of one spot at
// 3072 Hz ("JWA") while the page's colour window switches grey levels; the
// curve is drawn, and a stretch picked with two cursors (by hand, or by the
// automatic capture's step detector) gives the times at which the luminance
// crossed the start and end thresholds, and their distance.
class qxWaveResponseTime : public qxPublicConfig
{
    Q_OBJECT

public:
    explicit qxWaveResponseTime(qxPublicConfig* hub);
    ~qxWaveResponseTime() override;

    static void CalcResponseTime(QVector<double> times, QVector<double> lv, double startPercent,
        double endPercent, QVector<ResponseResult>* results);

    const QVector<double>& Times() const { return times; }
    const QVector<double>& LvValues() const { return lvValues; }
    int LabelCount() const { return labels.size(); }
    QStringList LabelTexts() const;
    qxShowRGB* ColorWindow() const { return colorWindow; }
    QString CurrentColor() const { return currentColor; }
    bool IsRunning() const { return m_runActive; }
    // The rows the export writes: the samples of the run on show.
    const QVector<WaveSample>& Samples() const { return samples; }
    // Lines of text the log line under the buttons has room for.
    static constexpr int kLogLines = 3;
    // Count and decimation the run on show was sent with.
    int RunCount() const { return m_runCount; }
    int RunDecimation() const { return m_runDecimation; }

signals:
    void Signal_SendChangeMDS(QString strMDS);

public slots:
    void on_pb_Measure_clicked();
    void on_pb_Export_clicked();
    void slot_waveModeChanged(int state);
    void slot_GaryLevel1TextChanged(const QString& text);
    void slot_GaryLevel2TextChanged(const QString& text);
    void slot_GaryLevel3TextChanged(const QString& text);
    void slot_StartThresholdEditingFinished();
    void slot_EndThresholdEditingFinished();
    void UpdateWidget();
    void slot_ShowPic();
    void Slot_ClosePort();
    void Slot_ZoomAction();
    void Slot_MoveAction();
    void Slot_ResetAction();
    void Slot_ReanalysisAction();
    void slot_showResult(double dxMin, double dxMax);
    void DealWithMeasure();
    void Slot_HideTextLog();
    void RGBDoubleClicked();

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void InitPlot();
    void DrawWave(QVector<double> times, QVector<double> lv);
    // The log line under the buttons (and the logs): `text` makes it anew at
    // every change of language while the line holds it.
    void ShowLog(const TextMaker& text, const QString& colour);
    void ClearLog();
    // Shows what the log line says now; returns the text.
    QString ShowLogLine();
    // The failure line of a run, in the language of the moment; the next
    // run that is drawn takes it off.
    void ShowRunFailure(const TextMaker& text);
    // A run's failure on the log line and the failure line.
    void SayRunFailure(const TextMaker& text);
    void KeepLogRoom();
    QString GetWaveResponseTimePath();
    void SetWaveResponseTimePath(QString path);
    // Parses the reply of a run sent with `count` samples at decimation `d`;
    // false when its records are malformed.
    bool ParseWaveReply(QString reply, int count, int d);
    void ClearLabels();
    void AddLabel(QPointF position, QString text, int align);
    void WaitMs(int ms);
    void SetRunControlsEnabled(bool on);
    void ReturnToIdle();
    // The Measure button offers Stop (a capture is on) or Measure.
    void ShowStopButton(bool stop);
    void SetColor(const QString& color);
    // The next run, 1 ms from now, unless Stop or a new Measure comes first.
    void QueueRun();
    // A run this page dropped leaves its reply owed: remembered for as long
    // as the port drains it.
    void NoteOwnCaptureOwed();
    bool OwnCaptureOwed() const;

    Ui::qxWaveResponseTime* ui;
    qxShowRGB* colorWindow = nullptr;
    QString currentColor = QStringLiteral("0,0,0");
    QTimer updateTimer;
    QTimer* pictureTimer = nullptr;
    QVector<double> times;
    QVector<double> lvValues;
    double resetRange[4] = {0, 1000, 0, 100};
    QVector<CustomLable*> labels;
    QAction* reanalysisAction = nullptr;
    QStringList pictureColors;
    int pictureIndex = 0;
    QVector<WaveSample> samples;
    QVector<float> detectorSamples;

    bool m_stopShown = false; // the Measure button offers Stop: a capture is on
    bool m_runActive = false; // a sampling run is waiting for the probe
    bool m_runSent = false; // ... and its command has gone out
    bool m_stopPending = false; // "Stop" clicked during a run: the capture ends with it
    bool m_dropRun = false; // "Stop" clicked again: the run's wait ends without it
    bool m_closing = false; // the page closed during a run
    int m_runCount = 0; // count and decimation of the run on show
    int m_runDecimation = 1;
    int m_runToken = 0; // a queued run goes out only while this is unchanged
    bool m_logRoomKept = false; // the form is built and the log line has its room
    TextMaker m_runFailure; // the failure line a run showed last
    TextMaker m_logText; // what the log line says, while it says it
    QString m_logColour;
    int m_runMark = 0; // the port's closes when Measure began the run or capture (PortCause::Mark)
    QElapsedTimer m_ownOwedClock; // since a run of this page was dropped
    qint64 m_ownOwedMs = 0; // ... how long the port drains its reply
};
