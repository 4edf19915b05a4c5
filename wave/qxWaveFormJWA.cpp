#include "qxWaveFormJWA.h"

#include "FlickerSpectrum.h"
#include "WaveExport.h"
#include "WavePage.h"
#include "fft.h"
#include "link/DailyLogFile.h"
#include "link/PageBusy.h"
#include "link/PortKeeper.h"
#include "link/ProbeReply.h"
#include "link/ProbeState.h"
#include "link/SaveChoice.h"
#include "link/qxMessageDlg.h"
#include "ui_qxWaveFormJWA.h"
#include "widgets/FormInputs.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QPointer>
#include <QtCharts/QChart>
#include <QtCharts/QSplineSeries>
#include <QtCharts/QValueAxis>

#include <algorithm>
#include <limits>

using namespace QtCharts;

namespace
{
const QString kJaaCount = QStringLiteral("8192");
constexpr int kFirst8192Build = 1592; // builds that can sample 8192 values
constexpr int kFirstSensor8192Build = 1594; // ... with any sensor
constexpr int kRefreshMs = 1000;
constexpr int kNextRunMs = 1;
// A run that failed without waiting (port refused or gone) paces the loop.
constexpr int kRetryAfterFailureMs = 200;
// The display mode the page's readings are taken in.
constexpr DisplayMode kMode = DisplayMode::Jeita;

QString LvTitle()
{
    return QStringLiteral("Y[cd/m") + QChar(0x00B2) + QLatin1Char(']');
}

void MinMax(const QVector<double>& values, double& max, double& min)
{
    const WaveStats s = WaveStats::Of(values);
    max = s.max;
    min = s.min;
}
// The flicker plot's axis titles in the current language (the time chart's
// titles stay as they are in every language).
void LabelFlickerAxes(QCustomPlot* plot)
{
    plot->xAxis->setLabel(qxWaveFormJWA::tr("Frequency[Hz]"));
    plot->yAxis->setLabel(qxWaveFormJWA::tr("Flicker[dB]"));
    plot->yAxis2->setLabel(qxWaveFormJWA::tr("Flicker[dB]"));
}
} // namespace

qxWaveFormJWA::qxWaveFormJWA(QWidget* parent)
    : qxPublicConfig(parent)
    , hub(qobject_cast<qxPublicConfig*>(parent))
{
    HideBasePanels();
    MakeFilePanel()->hide();
    refreshTimer.setParent(this); // stopped with the page's guard
    ui_ = new Ui::qxWaveFormJWA;
    ui_->setupUi(this);
    WavePage::SetUpFrame(this);
    sampleRate = 3072;

    buttonGroupSwd = WavePage::MakeGroup(this, {ui_->rb_AutoSWD, ui_->rb_ManualSWD});
    buttonGroupFilter = WavePage::MakeGroup(this, {ui_->rb_Nomal, ui_->rb_Filter});
    buttonGroupSensor = WavePage::MakeGroup(this, {ui_->rb_SensorX, ui_->rb_SensorY, ui_->rb_SensorZ});
    ui_->rb_SensorY->setChecked(true);

    for (QWidget* w : {static_cast<QWidget*>(ui_->rb_AutoSWD), static_cast<QWidget*>(ui_->rb_ManualSWD),
             static_cast<QWidget*>(ui_->cb_changemode), static_cast<QWidget*>(ui_->lb_recv),
             static_cast<QWidget*>(ui_->rb_Nomal), static_cast<QWidget*>(ui_->rb_Filter)})
        w->hide();
    ui_->gBox_legend->show();
    ui_->chb_SyncMode->hide();

    ui_->rb_Continuous->setChecked(false);
    ui_->cb_SamplingNumber->setCurrentIndex(3);
    on_cb_SamplingNumber_currentTextChanged(ui_->cb_SamplingNumber->currentText());
    ui_->le_Decimationinterval->setText(QStringLiteral("1"));

    connect(
        ui_->le_Decimationinterval, &QLineEdit::textChanged, this, &qxWaveFormJWA::DeciIntervalTextChanged);
    connect(ui_->cb_changemode, &QComboBox::currentTextChanged, this, &qxWaveFormJWA::ChangeMode);
    connect(ui_->rb_AutoSWD, &QRadioButton::clicked, this, &qxWaveFormJWA::ChangeMeasureMode);
    connect(ui_->rb_ManualSWD, &QRadioButton::clicked, this, &qxWaveFormJWA::ChangeMeasureMode);
    for (QRadioButton* rb : {ui_->rb_SensorX, ui_->rb_SensorY, ui_->rb_SensorZ})
        connect(rb, &QRadioButton::clicked, this, &qxWaveFormJWA::ChangeSensorType);
    connect(ui_->chb_Lv, &QCheckBox::clicked, this, &qxWaveFormJWA::ChangeCheckedState_Lv);
    connect(ui_->chb_x, &QCheckBox::clicked, this, &qxWaveFormJWA::ChangeCheckedState_x);
    connect(ui_->chb_y, &QCheckBox::clicked, this, &qxWaveFormJWA::ChangeCheckedState_y);

    transform = new fft(nullptr);
    flickerMaxDb = 0;
    flickerMaxFreq = 0;
    InitLvChart();
    InitFlickerPlot();
    ChangeMeasureMode();

    // What the probe is in is the record's (ProbeState): each reading sets
    // the page's mode first unless the record knows the probe is in it.
    portWasOpen = false;
    refreshTimer.setInterval(kRefreshMs);
    connect(&refreshTimer, &QTimer::timeout, this, &qxWaveFormJWA::UpdateWidget);
    if (hub) {
        connect(this, &qxPublicConfig::Signal_SendChangeMDS, hub, &qxPublicConfig::Slot_ChangeMDS);
        connect(this, &qxPublicConfig::Signal_SendClosePort, hub, &qxPublicConfig::Slot_PortClosed);
        connect(hub, &qxPublicConfig::Signal_RecvClosePort, this, &qxWaveFormJWA::Slot_ClosePort);
    }
}

qxWaveFormJWA::~qxWaveFormJWA()
{
    // The member timer leaves the window while it is whole: its leaving
    // is an event the window's filters still see.
    refreshTimer.setParent(nullptr);
    refreshTimer.stop();
    delete transform;
    delete ui_;
    // The chart belongs to its view, the view to widget_lv.
}

bool qxWaveFormJWA::PortOpen() const
{
    return WavePage::InstrumentPortOpen();
}

// ---------------------------------------------------------------------------
// Device state

void qxWaveFormJWA::SetControls(bool settings, bool exportOn, const QString& measureText, bool measureOn)
{
    ui_->rb_Continuous->setEnabled(settings);
    ui_->cb_SamplingNumber->setEnabled(settings);
    ui_->le_Decimationinterval->setEnabled(settings);
    ui_->pb_Export->setEnabled(exportOn);
    ui_->pb_Measure->setText(measureText);
    ui_->pb_Measure->setEnabled(measureOn);
}

void qxWaveFormJWA::SetMeasureState(int state)
{
    // The continuous loop goes on until the user stops it: whoever asks for
    // the port meanwhile is told at once how to end it.
    // The state is set first: the end of the stretch may close the page.
    const int was = measureState;
    measureState = state;
    if (state == 2 && was != 2)
        Busy().Enter(PageBusy::Sequence, [] {
            return tr("A continuous waveform measurement is running: stop it on the waveform page first!");
        });
    else if (state != 2 && was == 2)
        Busy().Leave(PageBusy::Sequence);
}

void qxWaveFormJWA::ResetControls()
{
    SetControls(true, true, tr("Measure"), true);
    SetMeasureState(0);
}

void qxWaveFormJWA::QueryDevice()
{
    deviceQueryOwed = true;
    TryOwedQuery();
}

void qxWaveFormJWA::TryOwedQuery()
{
    // What the page asks by itself is background work: it waits for
    // nobody, gives way to every other user of the port and to the user of
    // this page (a run started, scheduled or under way), and what another
    // user ended is owed again (the page's tick tries again).
    if (!deviceQueryOwed || pageLeft || !PortOpen() || Busy().IsBusy() || OwnExchange() || runScheduled
        || measureState == 2 || !PortKeeper::BackgroundMayBegin(this))
        return;
    queryOutstanding = true;
    const bool asked = AskDevice();
    queryOutstanding = false;
    if (asked)
        deviceQueryOwed = false;
    // What the user asked for meanwhile (a run, a sensor) follows the query
    // once its wait has unwound.
    deferred.RunSoon();
}

bool qxWaveFormJWA::AskDevice()
{
    const Background stretch(*this);
    QString version;
    const bool versionRead = ExecVER1(version);
    if (stretch.Stopped())
        return false;
    if (versionRead) {
        const QString build = version.mid(version.lastIndexOf(QLatin1Char('.')) + 1);
        firmwareBuild = build.trimmed().toInt();
        if (firmwareBuild >= kFirst8192Build
            && ui_->cb_SamplingNumber->findText(kJaaCount, Qt::MatchExactly | Qt::MatchCaseSensitive) < 0)
            ui_->cb_SamplingNumber->addItem(kJaaCount);
        on_cb_SamplingNumber_currentTextChanged(ui_->cb_SamplingNumber->currentText());
    }
    QString status;
    const bool statusRead = ExecSTR(QStringLiteral("40"), status);
    if (stretch.Stopped())
        return false;
    if (statusRead) {
        // An answer without a number selects the X sensor; a number of no
        // sensor leaves the radios as they are.
        int sensor = 0;
        ProbeReply::StatusIndex(status, std::numeric_limits<int>::max(), sensor);
        if (QAbstractButton* rb = buttonGroupSensor->button(sensor))
            rb->setChecked(true);
    }
    return true;
}

void qxWaveFormJWA::RefreshDeviceState()
{
    if (exchangeOutstanding) {
        // The loop ends now; the controls and the queries follow the run's
        // exchange, which still completes and is then discarded.
        SetMeasureState(0);
        ui_->pb_Measure->setEnabled(false);
        WhenPortFree(QStringLiteral("refresh"), [this] {
            ResetControls();
            QueryDevice();
        });
        return;
    }
    ResetControls();
    QueryDevice();
}

void qxWaveFormJWA::on_cb_SamplingNumber_currentTextChanged(const QString& text)
{
    const bool disable = text == kJaaCount && firmwareBuild < kFirstSensor8192Build;
    for (QRadioButton* rb : {ui_->rb_SensorX, ui_->rb_SensorY, ui_->rb_SensorZ})
        rb->setEnabled(!disable);
}

void qxWaveFormJWA::DeciIntervalTextChanged(const QString& text)
{
    if (WavePage::IsDecimationText(text))
        return;
    ShowNotice([] { return tr("Over range,decimation interval range is 1-100!"); });
    ui_->le_Decimationinterval->setText(QStringLiteral("1"));
}

void qxWaveFormJWA::ChangeSensorType()
{
    const QString command = QStringLiteral("SEN,%1\r").arg(buttonGroupSensor->checkedId());
    // The user's click comes before what the page asks by itself.
    StopBackground();
    WhenPortFree(QStringLiteral("sensor"), [this, command] { ExecCommand(command); });
}

void qxWaveFormJWA::ChangeMeasureMode()
{
    const bool manual = !ui_->rb_AutoSWD->isChecked() && ui_->rb_ManualSWD->isChecked();
    ui_->cb_changemode->setVisible(manual);
    ui_->lb_recv->setVisible(manual);
}

void qxWaveFormJWA::ChangeMode(const QString& text)
{
    // The waveform-mode controls are never shown: a text set by the form
    // (a language change) sends nothing.
    if (!ui_->cb_changemode->isVisible())
        return;
    const QString code = text.mid(4);
    WhenPortFree(QStringLiteral("swd"),
        [this, code] { ui_->lb_recv->setText(ExecSWD(code) ? QStringLiteral("OK") : QStringLiteral("NG")); });
}

void qxWaveFormJWA::Slot_ClosePort()
{
    portWasOpen = false;
}

void qxWaveFormJWA::UpdateWidget()
{
    const bool open = PortOpen();
    if (open && !portWasOpen) {
        // A newly opened port: the probe's build and sensor are asked in the
        // background. A measurement the user has started goes on; the query
        // is owed until it is free to go.
        portWasOpen = true;
        // A run's line that said the port was not open says so no more.
        WithdrawFailureLine([] { return tr("Serial port is not opened!"); });
        if (!UserRunGoing())
            ResetControls();
        QueryDevice();
    } else if (!open && portWasOpen) {
        portWasOpen = false;
        emit Signal_SendClosePort();
    } else if (open) {
        TryOwedQuery();
    }
}

void qxWaveFormJWA::SetPageActive(bool active)
{
    pageLeft = !active;
    if (active) {
        refreshTimer.start(kRefreshMs);
        return;
    }
    if (measureState > 1)
        RefreshDeviceState();
    refreshTimer.stop();
    // What the page asks by itself ends with the page: it is owed for when
    // the page comes back.
    StopBackground();
}

void qxWaveFormJWA::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        FormInputs::Retranslate(this, [this] { ui_->retranslateUi(this); });
        LabelFlickerAxes(ui_->widget_flicker);
        ui_->widget_flicker->replot(QCustomPlot::rpQueuedReplot);
        // The form's texts are the idle ones; a running loop keeps its Stop
        // button, and the curve box keeps the name of the plotted sensor.
        if (measureState == 2)
            ui_->pb_Measure->setText(tr("Stop"));
        if (!lvPoints.isEmpty())
            UpdateChartLable();
    }
}

void qxWaveFormJWA::closeEvent(QCloseEvent* event)
{
    // A loop does not go on behind a closed window; a run in flight ends
    // with its exchange.
    if (measureState == 2)
        RefreshDeviceState();
    qxPublicConfig::closeEvent(event);
}

// ---------------------------------------------------------------------------
// Exchanges that wait for the run

bool qxWaveFormJWA::UserRunGoing() const
{
    return measureState == 2 || exchangeOutstanding || runScheduled;
}

void qxWaveFormJWA::WhenPortFree(const QString& key, std::function<void()> action)
{
    if (!deferred.Defer(key, action))
        action();
}

// ---------------------------------------------------------------------------
// Measuring

void qxWaveFormJWA::on_pb_Measure_clicked()
{
    if (!PortOpen()) {
        ShowNotice([] { return tr("Serial port is not opened!"); });
        return;
    }
    // Start or stop by the page's state, not by the button's text: a
    // language change shows the form's texts again.
    if (measureState == 2) {
        SetControls(true, false, tr("Measure"), false);
        SetMeasureState(0);
        if (!exchangeOutstanding && !runScheduled) {
            ui_->pb_Measure->setEnabled(true);
            ui_->pb_Export->setEnabled(true);
        }
    } else if (exchangeOutstanding || runScheduled) {
        return; // the previous run is still on its way
    } else if (const PortKeeper::Turn turn = PortKeeper::Decide(this);
               turn.verdict == PortKeeper::Turn::Refuse) {
        // Another page's sequence, download, run or upgrade keeps the port.
        WriteLog(turn.reason, QStringLiteral("red"));
        ShowRunFailure(PortCause::RefusalFollowing(turn.reason));
        return;
    } else if (ui_->rb_Continuous->isChecked()) {
        runList.Clear();
        SetControls(false, false, tr("Stop"), true);
        SetMeasureState(2);
    } else {
        runList.Clear();
        SetControls(true, false, tr("Measure"), false);
        SetMeasureState(1);
    }

    if (measureState > 0) {
        // The page's own query of the probe (a click inside its wait) gives
        // way to the user: the run follows it, and the query is owed.
        StopBackground();
        runScheduled = true;
        QTimer::singleShot(kNextRunMs, this, &qxWaveFormJWA::DealWithLoopMeasure);
    }
}

qxWaveFormJWA::RunOutcome qxWaveFormJWA::SampleRun(int count, int interval, WaveRun& run)
{
    QString reply;
    bool ok;
    exchangeOutstanding = true;
    // The reading is taken in the page's mode: set first unless the record
    // knows the probe is in it, and kept only when no other mode went out
    // before the reading came.
    if (!EnsureDisplayMode(kMode)) {
        exchangeOutstanding = false;
        if (!PortOpen())
            return PortClosedUnderRead(PortCause::ModeCommand);
        WriteLog(tr("Set display mode failed!"), QStringLiteral("red"));
        ShowRunFailure(RefusalReason().isEmpty() ? TextMaker([] { return tr("Set display mode failed!"); })
                                                 : PortCause::RefusalFollowing(RefusalReason()));
        return RunOutcome::ModeFailed;
    }
    if (measureState < 1) {
        exchangeOutstanding = false;
        return RunOutcome::Failed; // stopped while the mode went out: nothing is sampled
    }
    const quint64 modeEpoch = ProbeState::Instance()->ModeEpoch();
    sampling = true;
    if (count != kJaaCount.toInt()) {
        ok = ExecJWA(count, interval, reply);
        if (ok && measureState >= 1) {
            xPoints.clear();
            yPoints.clear();
        }
    } else {
        xPoints.clear();
        yPoints.clear();
        ok = ExecJAA(count, interval, reply);
    }
    sampling = false;
    exchangeOutstanding = false;
    if (!ok) {
        if (!PortOpen())
            return PortClosedUnderRead(PortCause::Read);
        WriteLog(tr("Sampling measure is failed!"), QStringLiteral("red"));
        ShowRunFailure([] { return tr("Sampling measure is failed!"); });
        return RunOutcome::Failed;
    }
    if (measureState < 1)
        return RunOutcome::Failed; // stopped meanwhile: the reply is not recorded
    if (!ProbeState::Instance()->InMode(ProbeReply::ModeCode(kMode))
        || ProbeState::Instance()->ModeEpoch() != modeEpoch) {
        const TextMaker text = [] {
            return tr("The display mode changed during the measurement: the waveform was not kept.");
        };
        WriteLog(text(), QStringLiteral("red"));
        ShowRunFailure(text);
        return RunOutcome::Failed;
    }
    const bool parsed = count != kJaaCount.toInt() ? WaveRun::ParseJwa(reply, interval, sensorId, run)
                                                   : WaveRun::ParseJaa(reply, interval, sensorId, run);
    if (!parsed) {
        WriteLog(tr("Received measure datas format is error!"), QStringLiteral("red"));
        ShowRunFailure([] { return tr("Received measure datas format is error!"); });
        return RunOutcome::Failed;
    }
    return RunOutcome::Good;
}

qxWaveFormJWA::RunOutcome qxWaveFormJWA::PortClosedUnderRead(PortCause::Doing doing)
{
    // A command that the port's close ended did not run out of time.
    const TextMaker cut = PortCause::WordsFollowing(doing, PortCause::LastClose());
    WriteLog(cut(), QStringLiteral("red"));
    ShowRunFailure(cut);
    return RunOutcome::PortClosed;
}

void qxWaveFormJWA::DealWithLoopMeasure()
{
    if (queryOutstanding) {
        // The page's own query, stopped for this run, is still unwinding:
        // the run follows it (and stays scheduled meanwhile).
        WhenPortFree(QStringLiteral("run"), [this] { DealWithLoopMeasure(); });
        return;
    }
    runScheduled = false;
    if (exchangeOutstanding)
        return;
    if (measureState == 0) {
        // Stopped (or ended) before the run went out: nothing is sent.
        EndRun(false);
        return;
    }
    const int count = ui_->cb_SamplingNumber->currentText().toInt();
    const QString intervalText = ui_->le_Decimationinterval->text();
    const int interval = intervalText.toInt();
    sensorId = buttonGroupSensor->checkedId();

    if (!WavePage::IsDecimationText(intervalText)) {
        // Never "JWA,N,0": a decimation the probe cannot take is not sent.
        // The loop ends before the message waits for the user.
        ResetControls();
        ShowNotice([] { return tr("Over range,decimation interval range is 1-100!"); });
        return;
    }
    if (!PortOpen()) {
        // The probe went away: a loop would only fail again and again.
        WriteLog(tr("Serial port is not opened!"), QStringLiteral("red"));
        ShowRunFailure([] { return tr("Serial port is not opened!"); });
        ResetControls();
        return;
    }

    QPointer<qxWaveFormJWA> self(this);
    QElapsedTimer waited;
    waited.start();
    WaveRun run;
    const RunOutcome outcome = SampleRun(count, interval, run);
    if (!self)
        return;
    const bool good = outcome == RunOutcome::Good;
    if (outcome == RunOutcome::ModeFailed || outcome == RunOutcome::PortClosed) {
        // No reading can follow: the measurement ends with its failure
        // said; a mode that failed has the probe's state asked again.
        deferred.Run();
        if (outcome == RunOutcome::ModeFailed)
            RefreshDeviceState();
        else
            ResetControls();
        return;
    }
    if (good) {
        // A run came and is shown: the failure an earlier one showed is over.
        if (m_runFailure) {
            WithdrawFailureLine(m_runFailure);
            m_runFailure = nullptr;
        }
        runList.Append(run.samples);
        if (count != kJaaCount.toInt() && sensorId == 1) {
            MinMax(run.xValues, xMax, xMin);
            MinMax(run.yValues, yMax, yMin);
            ApplyXYRangeAfterRun();
        }
        xPoints = run.xPoints;
        yPoints = run.yPoints;
        ShowRun(run, interval);
    }
    deferred.Run();
    EndRun(!good && waited.elapsed() < 50);
}

void qxWaveFormJWA::ShowRunFailure(const TextMaker& text)
{
    m_runFailure = text;
    ShowFailureLine(text);
}

void qxWaveFormJWA::ShowRun(const WaveRun& run, int interval)
{
    lvPoints = run.points;
    const WaveStats stats = WaveStats::Of(run.values);
    lvMax = stats.max;
    lvMin = stats.min;
    ui_->le_max->setText(FlickerSpectrum::FieldText(lvMax));
    ui_->le_min->setText(FlickerSpectrum::FieldText(lvMin));
    ui_->le_ave->setText(FlickerSpectrum::FieldText(stats.mean));
    UpdateTimeChart();
    CalcFlicker(run.values, interval);
    UpdateChartLable();
    ui_->le_flicker->setText(FlickerSpectrum::FieldText(flickerMaxDb));
    ui_->le_freq->setText(FlickerSpectrum::FieldText(flickerMaxFreq));
}

void qxWaveFormJWA::EndRun(bool failedAtOnce)
{
    if (measureState == 2) {
        runScheduled = true;
        QTimer::singleShot(
            failedAtOnce ? kRetryAfterFailureMs : kNextRunMs, this, &qxWaveFormJWA::DealWithLoopMeasure);
        return;
    }
    deferred.Run();
    ui_->pb_Export->setEnabled(true);
    ui_->pb_Measure->setEnabled(true);
}

// ---------------------------------------------------------------------------
// Charts and statistics

void qxWaveFormJWA::InitLvChart()
{
    lvMax = 100;
    lvMin = 0;
    xMax = 1;
    xMin = 0;
    yMax = 1;
    yMin = 0;
    xyAxisMax = 1;
    xyAxisMin = 0;

    axisTime = new QValueAxis;
    axisLv = new QValueAxis;
    axisXY = new QValueAxis;
    axisTime->setRange(0, 1);
    axisLv->setRange(0, 100);
    axisXY->setRange(0, 1);
    WavePage::StyleAxis(axisTime, QStringLiteral("Time[sec]"), true);
    WavePage::StyleAxis(axisLv, LvTitle(), true);
    WavePage::StyleAxis(axisXY, QStringLiteral("x,y"), false);
    axisTime->setLabelFormat(QStringLiteral("%.3f"));

    seriesLv = WavePage::MakeSeries(QStringLiteral("Lv"), Qt::blue);
    seriesX = WavePage::MakeSeries(QStringLiteral("x"), Qt::red);
    seriesY = WavePage::MakeSeries(QStringLiteral("y"), Qt::green);

    lvChart = WavePage::MakeChart(ui_->widget_lv);
    lvChart->addSeries(seriesLv);
    lvChart->addAxis(axisTime, Qt::AlignBottom);
    lvChart->addAxis(axisLv, Qt::AlignLeft);
    seriesLv->attachAxis(axisTime);
    seriesLv->attachAxis(axisLv);
    lvChart->addSeries(seriesX);
    lvChart->addSeries(seriesY);
    lvChart->addAxis(axisXY, Qt::AlignRight);
    for (QSplineSeries* s : {seriesX, seriesY}) {
        s->attachAxis(axisTime);
        s->attachAxis(axisXY);
    }
}

void qxWaveFormJWA::UpdateTimeChart()
{
    if (lvPoints.isEmpty())
        return;
    axisTime->setRange(0, lvPoints.last().x());
    const double d = (lvMax - lvMin) / 4;
    axisLv->setRange(lvMin - d, lvMax + d);
    seriesLv->replace(lvPoints);
    const double e = (xyAxisMax - xyAxisMin) / 4;
    axisXY->setRange(xyAxisMin - e, xyAxisMax + e);
    seriesX->replace(xPoints);
    seriesY->replace(yPoints);
}

void qxWaveFormJWA::ApplyXYRangeAfterRun()
{
    const bool x = ui_->chb_x->isChecked();
    const bool y = ui_->chb_y->isChecked();
    if (x && y) {
        xyAxisMax = std::max(xMax, yMax);
        xyAxisMin = std::min(xMin, yMin);
    } else if (x) {
        xyAxisMax = xMax;
        xyAxisMin = xMin;
    } else if (y) {
        xyAxisMax = yMax;
        xyAxisMin = yMin;
    } else {
        xyAxisMax = 1;
        xyAxisMin = 0;
    }
}

bool qxWaveFormJWA::ApplyXYRangeOnClick()
{
    const bool x = ui_->chb_x->isChecked();
    const bool y = ui_->chb_y->isChecked();
    if (!x && !y)
        return false;
    ApplyXYRangeAfterRun();
    axisXY->setTitleText(x && y ? QStringLiteral("x,y") : (x ? QStringLiteral("x") : QStringLiteral("y")));
    return true;
}

void qxWaveFormJWA::CurveClicked(QAbstractButton* box, QSplineSeries* series, bool xyBox)
{
    if (!ui_->chb_Lv->isChecked() && !ui_->chb_x->isChecked() && !ui_->chb_y->isChecked()) {
        ShowNotice([] { return tr("At least one curve must be checked to show!"); });
        box->setChecked(true);
        return;
    }
    series->setVisible(box->isChecked());
    if (xyBox)
        ApplyXYRangeOnClick();
    if (!lvPoints.isEmpty())
        UpdateTimeChart();
}

void qxWaveFormJWA::ChangeCheckedState_Lv()
{
    CurveClicked(ui_->chb_Lv, seriesLv, false);
}

void qxWaveFormJWA::ChangeCheckedState_x()
{
    CurveClicked(ui_->chb_x, seriesX, true);
}

void qxWaveFormJWA::ChangeCheckedState_y()
{
    CurveClicked(ui_->chb_y, seriesY, true);
}

void qxWaveFormJWA::UpdateChartLable()
{
    const bool lastRunY = sensorId == 1;
    const bool is8192 = ui_->cb_SamplingNumber->currentText() == kJaaCount;
    if (!axisLv)
        return;
    const bool xy = lastRunY && !is8192;
    ui_->chb_x->setVisible(xy);
    ui_->chb_y->setVisible(xy);
    ui_->chb_Lv->setVisible(xy);
    axisXY->setVisible(xy);
    ui_->chb_Lv->setChecked(true);
    // The box and the curve agree: a curve hidden before the run shows again.
    seriesLv->setVisible(true);
    if (ui_->rb_SensorX->isChecked()) {
        ui_->chb_Lv->setText(QStringLiteral("X"));
        axisLv->setTitleText(QStringLiteral("X"));
    } else if (ui_->rb_SensorY->isChecked()) {
        ui_->chb_Lv->setText(QStringLiteral("Y(Lv)"));
        axisLv->setTitleText(LvTitle());
    } else if (ui_->rb_SensorZ->isChecked()) {
        ui_->chb_Lv->setText(QStringLiteral("Z"));
        axisLv->setTitleText(QStringLiteral("Z"));
    }
    for (QLabel* unit : {ui_->lb_unit3, ui_->lb_unit4, ui_->lb_unit5})
        unit->setVisible(lastRunY);
}

void qxWaveFormJWA::InitFlickerPlot()
{
    FlickerSpectrum::InitPlot(ui_->widget_flicker);
    LabelFlickerAxes(ui_->widget_flicker);
}

void qxWaveFormJWA::CalcFlicker(const QVector<double>& values, int interval)
{
    const FlickerSpectrum s = FlickerSpectrum::Compute(values, sampleRate, interval, *transform);
    flickerMaxDb = s.valid ? s.maxDb : qQNaN();
    flickerMaxFreq = s.valid ? s.maxFreq : qQNaN();
    s.Draw(ui_->widget_flicker);
}

void qxWaveFormJWA::WriteLog(const QString& text, const QString& colour)
{
    Q_UNUSED(colour)
    WriteRegulateLog(text);
    DailyLogFile::GetInstance()->WriteLine(QStringLiteral("[")
        + QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz"))
        + QStringLiteral("] ") + text);
}

// ---------------------------------------------------------------------------
// Export

QString qxWaveFormJWA::LoadWaveFormPath()
{
    return WaveExport::LoadWaveFormPath();
}

void qxWaveFormJWA::SaveWaveFormPath(const QString& path)
{
    WaveExport::SaveWaveFormPath(path);
}

void qxWaveFormJWA::on_pb_Export_clicked()
{
    const QString file = SaveChoice::Ask(this, messageDlg, tr("Save File"), LoadWaveFormPath(),
        tr("file (*.csv)"), QStringLiteral("csv"), SaveChoice::CallerRefuses);
    if (file.isEmpty())
        return;
    if (QFileInfo::exists(file)) {
        ShowNotice([] { return tr("The file already exists,please rename this file!"); });
        return;
    }
    if (!WaveExport::WriteFile(file, WaveExport::RunsCsv(runList.Runs()))) {
        ShowNotice([] { return tr("The file could not be written!"); });
        return;
    }
    SaveWaveFormPath(file);
    ShowNotice([] { return tr("Export datas successfully!"); });
}
