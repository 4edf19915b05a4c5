#include "qxWaveResponseTime.h"
#include "ui_qxWaveResponseTime.h"

#include "CalcResponseTime.h"
#include "CustomLable.h"
#include "ResponseWaveReply.h"
#include "WaveCaptureDetector.h"
#include "WavePage.h"

#include "link/DailyLogFile.h"
#include "link/EventLoopWait.h"
#include "link/PageBusy.h"
#include "link/PortCause.h"
#include "link/PortKeeper.h"
#include "link/ProbeReply.h"
#include "link/ProbeState.h"
#include "link/SaveChoice.h"
#include "link/SerialPortHolder.h"
#include "link/qxMessageDlg.h"
#include "platform/AppPaths.h"
#include "widgets/DialogLook.h"
#include "widgets/FormInputs.h"
#include "widgets/LanguageTexts.h"
#include "widgets/qxShowRGB.h"

#include <QAction>
#include <QCloseEvent>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QMouseEvent>
#include <QPointer>
#include <QRegularExpressionValidator>
#include <QSerialPort>
#include <QSettings>

namespace
{
QString SettingsFile()
{
    return AppPaths::ApplicationDir() + QStringLiteral("//sysconfig//setting.ini");
}

QString Num(double v)
{
    return QString::number(v, 'g', 6);
}

const char* const kColorStyle = "color: rgb(255, 255, 255);background-color: rgb(%1);";
} // namespace

qxWaveResponseTime::qxWaveResponseTime(qxPublicConfig* hub)
    : qxPublicConfig(hub)
    , ui(new Ui::qxWaveResponseTime)
{
    HideBasePanels();
    updateTimer.setParent(this); // stopped with the page's guard
    ui->setupUi(this);
    setWindowFlags(Qt::CustomizeWindowHint | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    DialogLook::Apply(this);

    ui->cb_SamplingNumber->setCurrentIndex(2);
    ui->le_Decimationinterval->setText(QStringLiteral("1"));
    ui->gb_GrayLevel->setChecked(false);
    ui->cb_waveMode->setChecked(true);
    ui->le_MesDelay->setEnabled(false);

    auto validator = [this](const char* pattern) {
        return new QRegularExpressionValidator(QRegularExpression(QLatin1String(pattern)), this);
    };
    ui->le_IntervalTime->setValidator(validator("[0-9]+$"));
    ui->le_MesDelay->setValidator(validator("[0-9]+$"));
    ui->le_StartThreshold->setValidator(validator("^(50|[0-9]|[1-4][0-9])$"));
    ui->le_EndThreshold->setValidator(validator("^(100|[0-9]|[1-9][0-9])$"));
    const char* grey = "^(255|[0-9]|[1-9][0-9]|[1][0-9][0-9]|[2][0-4][0-9]|[2][5][0-5])$";
    ui->le_GaryLevel1->setValidator(validator(grey));
    ui->le_GaryLevel2->setValidator(validator(grey));
    ui->le_GaryLevel3->setValidator(validator(grey));
    ui->le_Decimationinterval->setValidator(validator("([1-9]|[1-9][0-9])|100"));

    KeepLogRoom();

    colorWindow = new qxShowRGB(this);
    ui->lb_color->setStyleSheet(QString::fromLatin1(kColorStyle).arg(currentColor));

    for (QObject* o : {static_cast<QObject*>(ui->lb_color), static_cast<QObject*>(ui->hSlider_GaryLevel1),
             static_cast<QObject*>(ui->hSlider_GaryLevel2), static_cast<QObject*>(ui->hSlider_GaryLevel3),
             static_cast<QObject*>(ui->hSlider_StartThreshold),
             static_cast<QObject*>(ui->hSlider_EndThreshold)})
        o->installEventFilter(this);

    connect(
        ui->le_GaryLevel1, &QLineEdit::textChanged, this, &qxWaveResponseTime::slot_GaryLevel1TextChanged);
    connect(
        ui->le_GaryLevel2, &QLineEdit::textChanged, this, &qxWaveResponseTime::slot_GaryLevel2TextChanged);
    connect(
        ui->le_GaryLevel3, &QLineEdit::textChanged, this, &qxWaveResponseTime::slot_GaryLevel3TextChanged);
    connect(ui->le_StartThreshold, &QLineEdit::editingFinished, this,
        &qxWaveResponseTime::slot_StartThresholdEditingFinished);
    connect(ui->le_EndThreshold, &QLineEdit::editingFinished, this,
        &qxWaveResponseTime::slot_EndThresholdEditingFinished);
    connect(ui->cb_waveMode, &QCheckBox::stateChanged, this, &qxWaveResponseTime::slot_waveModeChanged);

    InitPlot();
    connect(&updateTimer, &QTimer::timeout, this, &qxWaveResponseTime::UpdateWidget);
    updateTimer.start(1000);
    pictureTimer = new QTimer(this);
    connect(pictureTimer, &QTimer::timeout, this, &qxWaveResponseTime::slot_ShowPic);

    if (hub) {
        connect(this, &qxPublicConfig::Signal_SendClosePort, hub, &qxPublicConfig::Slot_PortClosed);
        connect(hub, &qxPublicConfig::Signal_RecvClosePort, this, &qxWaveResponseTime::Slot_ClosePort);
        connect(this, &qxWaveResponseTime::Signal_SendChangeMDS, hub, &qxPublicConfig::Slot_ChangeMDS);
    }
    // The mode notice of the base's mode command goes out as the page's own.
    connect(static_cast<qxPublicConfig*>(this), &qxPublicConfig::Signal_SendChangeMDS, this,
        &qxWaveResponseTime::Signal_SendChangeMDS);
}

qxWaveResponseTime::~qxWaveResponseTime()
{
    // The member timer leaves the window while it is whole: its leaving
    // is an event the window's filters still see.
    updateTimer.setParent(nullptr);
    updateTimer.stop();
    pictureTimer->stop();
    ClearLabels();
    delete reanalysisAction;
    delete colorWindow;
    delete ui;
}

void qxWaveResponseTime::InitPlot()
{
    CustomPlotDrawPoint* plot = ui->widget_lv;
    QAction* zoom = new QAction(this);
    QAction* move = new QAction(this);
    QAction* reset = new QAction(this);
    reanalysisAction = new QAction(nullptr);
    QAction* reanalysis = reanalysisAction;
    LanguageTexts::Keep(plot, [zoom, move, reset, reanalysis] {
        zoom->setText(tr("Zoom"));
        move->setText(tr("Move"));
        reset->setText(tr("Reset"));
        reanalysis->setText(tr("Reanalysis"));
    });
    connect(zoom, &QAction::triggered, this, &qxWaveResponseTime::Slot_ZoomAction);
    connect(move, &QAction::triggered, this, &qxWaveResponseTime::Slot_MoveAction);
    connect(reset, &QAction::triggered, this, &qxWaveResponseTime::Slot_ResetAction);
    connect(reanalysisAction, &QAction::triggered, this, &qxWaveResponseTime::Slot_ReanalysisAction);
    reanalysisAction->setEnabled(false);
    plot->addAction(zoom);
    plot->addAction(move);
    plot->addAction(reset);
    plot->addAction(reanalysisAction);

    plot->legend->setVisible(false);
    QFont axisFont(QStringLiteral("Microsoft YaHei UI"));
    plot->xAxis->setLabelFont(axisFont);
    plot->yAxis->setLabelFont(axisFont);
    plot->xAxis->setLabel(tr("Time[sec]"));
    plot->yAxis->setLabel(QStringLiteral("Lv[cd/m") + QChar(0x00B2) + QStringLiteral("]"));
    plot->xAxis->setRange(0, 1000);
    plot->yAxis->setRange(0, 100);
    plot->setInteractions(QCP::iRangeDrag | QCP::iRangeZoom | QCP::iMultiSelect | QCP::iSelectPlottables);
    plot->axisRect()->setRangeZoomFactor(1.2, 1.0);
    connect(plot, &CustomPlotDrawPoint::signal_showResult, this, &qxWaveResponseTime::slot_showResult);
    plot->replot(QCustomPlot::rpQueuedReplot);
}

void qxWaveResponseTime::Slot_ZoomAction()
{
    ui->widget_lv->setInteraction(QCP::iRangeDrag, false);
    ui->widget_lv->setSelectionRectMode(QCP::srmZoom);
}

void qxWaveResponseTime::Slot_MoveAction()
{
    ui->widget_lv->setSelectionRectMode(QCP::srmNone);
    ui->widget_lv->setInteraction(QCP::iRangeDrag, true);
}

void qxWaveResponseTime::Slot_ResetAction()
{
    ui->widget_lv->xAxis->setRange(resetRange[0], resetRange[1]);
    ui->widget_lv->yAxis->setRange(resetRange[2], resetRange[3]);
    ui->widget_lv->replot(QCustomPlot::rpRefreshHint);
}

void qxWaveResponseTime::Slot_ReanalysisAction()
{
    ClearLabels();
    ui->widget_lv->ClearPoints();
}

void qxWaveResponseTime::ShowStopButton(bool stop)
{
    const bool wasShown = m_stopShown;
    m_stopShown = stop;
    ui->pb_Measure->setText(stop ? tr("Stop") : tr("Measure"));
    // A capture goes on until the user stops it, on this page or off it:
    // whoever asks for the port meanwhile is told at once how to end it.
    // The state is set first: the end of the stretch may close the page.
    if (stop && !wasShown)
        Busy().Enter(PageBusy::Sequence, PageBusy::Words([] {
            return tr(
                "A response-time capture is running: stop the response-time capture on its page first!");
        }));
    else if (!stop && wasShown)
        Busy().Leave(PageBusy::Sequence);
}

void qxWaveResponseTime::SetRunControlsEnabled(bool on)
{
    for (QWidget* w : {static_cast<QWidget*>(ui->cb_SamplingNumber),
             static_cast<QWidget*>(ui->le_Decimationinterval), static_cast<QWidget*>(ui->pb_Export),
             static_cast<QWidget*>(ui->pb_Measure), static_cast<QWidget*>(ui->cb_waveMode),
             static_cast<QWidget*>(ui->hSlider_StartThreshold), static_cast<QWidget*>(ui->le_StartThreshold),
             static_cast<QWidget*>(ui->hSlider_EndThreshold), static_cast<QWidget*>(ui->le_EndThreshold)})
        w->setEnabled(on);
    ui->le_MesDelay->setEnabled(on && !ui->cb_waveMode->isChecked());
}

void qxWaveResponseTime::ReturnToIdle()
{
    pictureTimer->stop();
    SetRunControlsEnabled(true);
    ShowStopButton(false);
}

void qxWaveResponseTime::on_pb_Measure_clicked()
{
    if (m_runActive) {
        if (!m_stopShown)
            return;
        if (!m_runSent) {
            // Still waiting to send: nothing goes out.
            m_stopPending = true;
            ui->pb_Measure->setEnabled(false);
        } else if (!m_stopPending) {
            // The run on its way is the capture's last: it is drawn when it
            // comes (a large one takes a while).
            m_stopPending = true;
            ShowLog([] { return tr("Stopping: the run on its way is kept. Press Stop again to drop it."); },
                QStringLiteral("black"));
        } else {
            // A second Stop: the wait ends now, without the run.
            m_dropRun = true;
            ui->pb_Measure->setEnabled(false);
            AbortWait();
        }
        return;
    }
    ClearLog();
    if (m_stopShown) {
        // "Stop" between two runs of a capture: the next run is not sent.
        ++m_runToken;
        ReturnToIdle();
        ShowLog([] { return tr("Measurement stopped."); }, QStringLiteral("black"));
        return;
    }
    if (!SerialPortHolder::GetInstance()->GetInstrumentPort()->isOpen()) {
        ShowNotice(tr("Serial port is not opened!"));
        return;
    }
    if (!WavePage::IsDecimationText(ui->le_Decimationinterval->text())) {
        ShowNotice(tr("Over range,decimation interval range is 1-100!"));
        return;
    }
    if (ui->cb_waveMode->isChecked()) {
        bool ok = false;
        const float hz = ui->le_ScreenFreq->text().toFloat(&ok);
        if (!ok || !WaveCaptureDetector::IsUsableFrequency(hz)) {
            ShowNotice(tr("The screen frequency must give at least one sample per frame!"));
            return;
        }
    }
    // The port's rule decides: another dialog's background query gives way
    // to the run, another page's exchange or a late reply's drain is waited
    // for by the commands themselves, and another page's sequence,
    // download, run or upgrade keeps the port.
    const PortKeeper::Turn turn = PortKeeper::Decide(this);
    if (turn.hold == PortKeeper::Drain && OwnCaptureOwed()) {
        // The reply of the capture this page stopped is still on its way.
        SayRunFailure(
            [] { return tr("The probe is still sending the stopped capture, please try again later!"); });
        return;
    }
    if (turn.verdict == PortKeeper::Turn::Refuse) {
        SayRunFailure(PortCause::WordsFollowing(PortCause::MeasureStart, PortCause::Refused, turn.reason));
        return;
    }
    if (ui->gb_GrayLevel->isChecked()) {
        pictureIndex = 0;
        pictureColors.clear();
        const QList<QPair<QCheckBox*, QLineEdit*>> levels = {{ui->cb_GaryLevel1, ui->le_GaryLevel1},
            {ui->cb_GaryLevel2, ui->le_GaryLevel2}, {ui->cb_GaryLevel3, ui->le_GaryLevel3}};
        for (const auto& level : levels) {
            if (level.first->isChecked()) {
                const QString v = level.second->text();
                pictureColors << QStringLiteral("%1,%1,%1").arg(v);
            }
        }
        // No level ticked: nothing to cycle.
        if (!pictureColors.isEmpty()) {
            pictureTimer->setInterval(qMax(1, ui->le_IntervalTime->text().toInt()));
            pictureTimer->start();
        }
    }
    ClearLabels();
    ui->widget_lv->ClearPoints();
    ui->widget_lv->clearGraphs();
    ui->widget_lv->replot(QCustomPlot::rpRefreshHint);
    times.clear();
    lvValues.clear();
    samples.clear();
    reanalysisAction->setEnabled(false);
    SetRunControlsEnabled(false);
    ui->le_MesDelay->setEnabled(false);

    if (ui->cb_waveMode->isChecked()) {
        ShowStopButton(true);
        ui->pb_Measure->setEnabled(true);
    }

    // Each run sets the display mode it needs before its reading. A close
    // of the port from now on ends the run, or the capture.
    m_runMark = PortCause::Mark();
    ++m_runToken;
    QueueRun();
}

void qxWaveResponseTime::NoteOwnCaptureOwed()
{
    const PortKeeper::Turn turn = PortKeeper::Decide(this);
    m_ownOwedMs = turn.hold == PortKeeper::Drain ? turn.waitMs : 0;
    m_ownOwedClock.start();
}

bool qxWaveResponseTime::OwnCaptureOwed() const
{
    return m_ownOwedClock.isValid() && m_ownOwedClock.elapsed() < m_ownOwedMs;
}

void qxWaveResponseTime::QueueRun()
{
    const int token = m_runToken;
    QTimer::singleShot(1, this, [this, token] {
        if (token == m_runToken)
            DealWithMeasure();
    });
}

void qxWaveResponseTime::WaitMs(int ms)
{
    // Stop, closing and the port's close end the wait.
    EventLoopWait::Until(
        [this] {
            return m_stopPending || m_closing || PortCause::Of(m_runMark, QString()) != PortCause::None;
        },
        ms);
}

void qxWaveResponseTime::DealWithMeasure()
{
    if (m_runActive || m_closing)
        return;
    m_runActive = true;
    QPointer<qxWaveResponseTime> self(this);
    WaitMs(ui->le_MesDelay->text().toInt());
    if (!self)
        return;
    // The run keeps the count and decimation it is sent with: the fields may
    // change while it waits for the probe.
    const int n = ui->cb_SamplingNumber->currentText().toInt();
    const QString decimation = ui->le_Decimationinterval->text();
    if (!WavePage::IsDecimationText(decimation) || m_stopPending || m_closing) {
        m_runActive = false;
        const bool badDecimation = !m_stopPending && !m_closing;
        m_stopPending = false;
        ReturnToIdle();
        if (badDecimation)
            ShowNotice(tr("Over range,decimation interval range is 1-100!"));
        return;
    }
    const int d = decimation.toInt();
    // The port closed since Measure (Close Port or an unplug in the delay
    // before a run, between two runs of a capture): nothing goes out to it.
    const PortCause::Cause gone = PortCause::Of(m_runMark, QString());
    if (gone != PortCause::None) {
        m_runActive = false;
        SayRunFailure(
            PortCause::WordsFollowing(m_stopShown ? PortCause::Measurement : PortCause::MeasureStart, gone));
        ReturnToIdle();
        return;
    }
    // The probe measures in the mode the record says it is in: the mode
    // goes out only when the record does not know the probe is in it.
    const QString mode = ProbeReply::ModeCode(DisplayMode::Jeita);
    const bool inMode = EnsureDisplayMode(DisplayMode::Jeita);
    if (!self)
        return;
    if (m_stopPending || m_closing) {
        // Stopped while the mode went out: the reading is not sent.
        m_runActive = false;
        m_stopPending = false;
        ReturnToIdle();
        return;
    }
    if (!inMode) {
        m_runActive = false;
        // A mode command that the port's close ended was not refused; the
        // port's rule's refusal is said on the failure line.
        const TextMaker failed = [] { return tr("Set display mode failed!"); };
        const bool refused = PortCause::Of(m_runMark, RefusalReason()) == PortCause::Refused;
        ShowLog(refused ? failed : FailureWordsFollowing(PortCause::ModeCommand, failed, m_runMark),
            QStringLiteral("red"));
        ShowRunFailure(FailureWordsFollowing(PortCause::ModeCommand, failed, m_runMark));
        ReturnToIdle();
        return;
    }
    const quint64 modeEpoch = ProbeState::Instance()->ModeEpoch();
    QString reply;
    m_runSent = true;
    const bool exchanged = ExecJWA(n, d, reply);
    if (!self)
        return;
    m_runActive = false;
    m_runSent = false;
    const bool dropped = m_dropRun || m_closing;
    const bool lastRun = m_stopPending;
    m_stopPending = false;
    m_dropRun = false;
    if (dropped) {
        // A second Stop or closing ended the wait: the capture is over and
        // its reply (still on its way) is not ours to show. Until it has
        // come or its time is up, a new Start is told so.
        NoteOwnCaptureOwed();
        ShowLog([] { return tr("Measurement stopped."); }, QStringLiteral("black"));
        ReturnToIdle();
        return;
    }
    if (!exchanged) {
        // The port's close (or its rule) cut the run short: the run, and a
        // capture with it, ends here; nothing more goes out.
        const PortCause::Cause cut = PortCause::Of(m_runMark, RefusalReason());
        if (cut != PortCause::None) {
            SayRunFailure(PortCause::WordsFollowing(PortCause::Measurement, cut, RefusalReason()));
            ReturnToIdle();
            return;
        }
    }
    if (exchanged
        && (!ProbeState::Instance()->InMode(mode) || ProbeState::Instance()->ModeEpoch() != modeEpoch)) {
        // Another mode went out while the probe sampled: the samples may be
        // of either mode, so none of them is kept.
        SayRunFailure(
            [] { return tr("The display mode changed during the measurement: the waveform was not kept."); });
        if (m_stopShown && !lastRun) {
            QueueRun(); // the capture goes on; its next run sets the mode again
            SetRunControlsEnabled(true);
            return;
        }
        ReturnToIdle();
        return;
    }
    if (lastRun) {
        // Stopped while this run was out: it is shown as a single run and
        // the capture goes no further.
        ShowStopButton(false);
    }
    if (!exchanged)
        SayRunFailure([] { return tr("Failed to measure waveform!"); });
    const bool capturing = m_stopShown;
    bool parsed = false;
    if (!reply.isEmpty()) {
        parsed = ParseWaveReply(reply, n, d);
        reanalysisAction->setEnabled(true);
    }
    if (exchanged && parsed && m_runFailure) {
        // A run came and was drawn: the failure an earlier one showed is over.
        WithdrawFailureLine(m_runFailure());
        m_runFailure = nullptr;
    }
    if (capturing && (!exchanged || !parsed)) {
        // A failed run ends the capture instead of leaving "Stop" with
        // nothing running.
        SayRunFailure([] { return tr("Failed to measure waveform! The automatic capture has stopped."); });
        ReturnToIdle();
        return;
    }
    if (pictureTimer->isActive() && !m_stopShown)
        pictureTimer->stop();
    SetRunControlsEnabled(true);
}

bool qxWaveResponseTime::ParseWaveReply(QString reply, int count, int d)
{
    times.clear();
    lvValues.clear();
    detectorSamples.clear();
    ResponseWaveReply::Data data;
    const bool ok = ResponseWaveReply::Parse(reply, d, data);
    times = data.times;
    lvValues = data.lv;
    detectorSamples = data.detectorSamples;
    // Only the run on show is kept (and exported): a capture on a static
    // screen runs for hours.
    samples = data.samples;
    m_runCount = count;
    m_runDecimation = d;
    if (!ok) {
        SayRunFailure([] { return tr("Received measure datas format is error!"); });
        return false;
    }
    DrawWave(times, lvValues);

    if (ui->cb_waveMode->isChecked()) {
        WaveCaptureDetector detector;
        detector.SetScreenFrequency(ui->le_ScreenFreq->text().toFloat());
        const int r = detector.Process(detectorSamples.size(), detectorSamples.constData());
        if (r == WaveCaptureDetector::TooFewSamples) {
            // No further run can find a step: the capture ends, and leaves
            // the port before the message waits for the user.
            if (m_stopShown)
                ReturnToIdle();
            ShowNotice(tr("Sampling Number is too low!"));
            return true;
        }
        if (m_stopShown) {
            if (r == WaveCaptureDetector::NoStep) {
                QueueRun();
            } else {
                ui->cb_SamplingNumber->setEnabled(true);
                ui->le_Decimationinterval->setEnabled(true);
                ui->pb_Export->setEnabled(false);
                ShowStopButton(false);
                ui->pb_Measure->setEnabled(true);
                const int left = r - detector.GetSamplesPerFrame() * detector.GetWindowFrames();
                const float axisLeft = float((qint64(left) * d) / 3072.0);
                const float axisRight = float((qint64(r) * d) / 3072.0);
                ui->widget_lv->SetFirstPoint(axisLeft);
                ui->widget_lv->SetSecondPoint(axisRight);
                DailyLogFile::GetInstance()->WriteLine(
                    QStringLiteral("indexLeft:%1 ,indexRight:%2, axisLeft:%3 , axisRight:%4")
                        .arg(left)
                        .arg(r)
                        .arg(Num(axisLeft))
                        .arg(Num(axisRight)));
                pictureTimer->stop();
            }
        }
    }
    ShowLog([] { return tr("Show wave successfully!"); }, QStringLiteral("black"));
    QTimer::singleShot(3000, this, &qxWaveResponseTime::Slot_HideTextLog);
    ui->pb_Export->setEnabled(true);
    return true;
}

void qxWaveResponseTime::DrawWave(QVector<double> t, QVector<double> lv)
{
    CustomPlotDrawPoint* plot = ui->widget_lv;
    if (plot->graphCount() == 0)
        plot->addGraph(plot->xAxis, plot->yAxis);
    QCPGraph* g = plot->graph(0);
    g->setName(QStringLiteral("Line"));
    g->setPen(QPen(Qt::blue));
    g->setLineStyle(QCPGraph::lsLine);
    g->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssDisc, 1));
    g->setData(t, lv, true);
    if (!t.isEmpty()) {
        const auto [tMin, tMax] = std::minmax_element(t.constBegin(), t.constEnd());
        const auto [lMin, lMax] = std::minmax_element(lv.constBegin(), lv.constEnd());
        const double m = (*lMax - *lMin) / 4;
        resetRange[0] = *tMin;
        resetRange[1] = *tMax;
        resetRange[2] = *lMin - m;
        resetRange[3] = *lMax + m;
        plot->xAxis->setRange(resetRange[0], resetRange[1]);
        plot->yAxis->setRange(resetRange[2], resetRange[3]);
    }
    plot->SetShowTracer(true);
    plot->replot(QCustomPlot::rpQueuedReplot);
}

void qxWaveResponseTime::CalcResponseTime(QVector<double> t, QVector<double> lv, double startPercent,
    double endPercent, QVector<ResponseResult>* results)
{
    CalcResponseTime::Run(t, lv, startPercent, endPercent, results);
}

void qxWaveResponseTime::slot_showResult(double dxMin, double dxMax)
{
    ClearLabels();
    const int s = ui->le_StartThreshold->text().toInt();
    const int e = ui->le_EndThreshold->text().toInt();
    QVector<double> t, lv;
    for (int i = 0; i < times.size(); ++i) {
        if (times[i] >= dxMin && times[i] <= dxMax) {
            t << times[i];
            lv << lvValues[i];
        }
    }
    QVector<ResponseResult> results;
    CalcResponseTime(t, lv, s, e, &results);
    QCPGraph* graph = ui->widget_lv->graphCount() ? ui->widget_lv->graph(0) : nullptr;
    for (const ResponseResult& r : results) {
        const QString text1
            = QStringLiteral("T%1\nTime: %2sec \nLv: %3 ").arg(s).arg(Num(r.t1.x())).arg(Num(r.t1.y()));
        const QString text2
            = QStringLiteral("T%1\nTime: %2sec \nLv: %3 ").arg(e).arg(Num(r.t2.x())).arg(Num(r.t2.y()));
        const bool t1Later = r.t1.x() > r.t2.x();
        AddLabel(r.t1, text1, t1Later ? 0 : 1);
        AddLabel(r.t2, text2, t1Later ? 1 : 0);
        const double mid = r.t1.x() + (r.t2.x() - r.t1.x()) / 2;
        double midLv = 0;
        if (graph && !graph->data()->isEmpty())
            midLv = graph->data()->findBegin(mid, true)->value;
        AddLabel(QPointF(mid, midLv), QStringLiteral("D-Time:%1sec").arg(Num(r.dTime)), 1);
    }
    ui->widget_lv->replot(QCustomPlot::rpQueuedReplot);
}

void qxWaveResponseTime::AddLabel(QPointF position, QString text, int align)
{
    CustomLable* label = new CustomLable(ui->widget_lv, align, nullptr);
    label->setText(text);
    label->setPosition(position.x(), position.y());
    labels.append(label);
}

void qxWaveResponseTime::ClearLabels()
{
    for (CustomLable* label : labels) {
        label->removeItems();
        delete label;
    }
    labels.clear();
}

QStringList qxWaveResponseTime::LabelTexts() const
{
    QStringList out;
    for (CustomLable* label : labels)
        out << (label->textItem() ? label->textItem()->text() : QString());
    return out;
}

void qxWaveResponseTime::ShowRunFailure(const TextMaker& text)
{
    m_runFailure = text;
    ShowFailureLine(text);
}

void qxWaveResponseTime::SayRunFailure(const TextMaker& text)
{
    ShowLog(text, QStringLiteral("red"));
    ShowRunFailure(text);
}

void qxWaveResponseTime::ShowLog(const TextMaker& text, const QString& colour)
{
    m_logText = text;
    m_logColour = colour;
    const QString said = ShowLogLine();
    WriteRegulateLog(said);
    DailyLogFile::GetInstance()->WriteLine(QStringLiteral("[%1] %2").arg(
        QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz")), said));
}

QString qxWaveResponseTime::ShowLogLine()
{
    // The log line stands on the dark background: black and pure red would be
    // hard to read there, so they are shown in light tones.
    const QString shown = m_logColour == QLatin1String("black") ? QStringLiteral("#F0F0F0")
        : m_logColour == QLatin1String("red")                   ? QStringLiteral("#FF7A7A")
                                                                : m_logColour;
    const QString said = m_logText ? m_logText() : QString();
    ui->lb_log->setText(QStringLiteral("<font color=") + shown + QStringLiteral(">") + said.toHtmlEscaped()
        + QStringLiteral("</font>"));
    return said;
}

void qxWaveResponseTime::ClearLog()
{
    m_logText = nullptr;
    ui->lb_log->clear();
}

void qxWaveResponseTime::KeepLogRoom()
{
    // The log line has its room under the buttons whether it shows a text or
    // not: a line that appears, wraps or goes never moves the buttons (a
    // second click on Stop lands where the first did).
    QLabel* log = ui->lb_log;
    log->ensurePolished();
    log->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The height of kLogLines lines as the line lays out its rich text.
    const QString shown = log->text();
    QString lines = QStringLiteral("M");
    for (int i = 1; i < kLogLines; ++i)
        lines += QStringLiteral("<br>M");
    log->setText(lines);
    const int height = log->heightForWidth(QWIDGETSIZE_MAX / 2);
    log->setText(shown);
    log->setFixedHeight(height);
    m_logRoomKept = true;
}

void qxWaveResponseTime::Slot_HideTextLog()
{
    ClearLog();
}

void qxWaveResponseTime::SetColor(const QString& color)
{
    currentColor = color;
    ui->lb_color->setStyleSheet(QString::fromLatin1(kColorStyle).arg(currentColor));
    colorWindow->setColor(currentColor);
}

void qxWaveResponseTime::slot_ShowPic()
{
    if (!ui->gb_GrayLevel->isChecked() || pictureColors.isEmpty())
        return;
    SetColor(pictureColors.at(pictureIndex % pictureColors.size()));
    ++pictureIndex;
}

void qxWaveResponseTime::RGBDoubleClicked()
{
    colorWindow->setColor(currentColor);
    colorWindow->setModal(false);
    colorWindow->show();
}

void qxWaveResponseTime::slot_StartThresholdEditingFinished()
{
    const int v = ui->le_StartThreshold->text().toInt();
    if (v < 0 || v > 50) {
        ShowNotice(tr("The start threshold range is 0 to 50!"));
        ui->le_StartThreshold->setText(QString::number(ui->hSlider_StartThreshold->value()));
        return;
    }
    ui->hSlider_StartThreshold->setValue(v);
}

void qxWaveResponseTime::slot_EndThresholdEditingFinished()
{
    const int v = ui->le_EndThreshold->text().toInt();
    if (v < 50 || v > 100) {
        ShowNotice(tr("The end threshold range is 50 to 100!"));
        ui->le_EndThreshold->setText(QString::number(ui->hSlider_EndThreshold->value()));
        return;
    }
    ui->hSlider_EndThreshold->setValue(v);
}

void qxWaveResponseTime::slot_GaryLevel1TextChanged(const QString& text)
{
    ui->hSlider_GaryLevel1->setValue(text.toInt());
}

void qxWaveResponseTime::slot_GaryLevel2TextChanged(const QString& text)
{
    ui->hSlider_GaryLevel2->setValue(text.toInt());
}

void qxWaveResponseTime::slot_GaryLevel3TextChanged(const QString& text)
{
    ui->hSlider_GaryLevel3->setValue(text.toInt());
}

void qxWaveResponseTime::slot_waveModeChanged(int state)
{
    ui->le_MesDelay->setEnabled(state == 0);
}

void qxWaveResponseTime::UpdateWidget() { }

void qxWaveResponseTime::Slot_ClosePort() { }

bool qxWaveResponseTime::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseMove) {
        const QList<QPair<QSlider*, QLineEdit*>> pairs = {{ui->hSlider_GaryLevel1, ui->le_GaryLevel1},
            {ui->hSlider_GaryLevel2, ui->le_GaryLevel2}, {ui->hSlider_GaryLevel3, ui->le_GaryLevel3},
            {ui->hSlider_StartThreshold, ui->le_StartThreshold},
            {ui->hSlider_EndThreshold, ui->le_EndThreshold}};
        for (const auto& p : pairs) {
            if (watched == p.first)
                p.second->setText(QString::number(p.first->value()));
        }
    } else if (event->type() == QEvent::MouseButtonDblClick && watched == ui->lb_color) {
        RGBDoubleClicked();
    }
    return qxPublicConfig::eventFilter(watched, event);
}

void qxWaveResponseTime::closeEvent(QCloseEvent* event)
{
    // Closing ends a run's wait for the probe (a large capture can take many
    // minutes) and the capture with it.
    if (m_runActive) {
        m_closing = true;
        AbortWait();
    } else if (m_stopShown) {
        ++m_runToken; // the queued next run of the capture is not sent
        ReturnToIdle();
    }
    qxPublicConfig::closeEvent(event);
}

void qxWaveResponseTime::showEvent(QShowEvent* event)
{
    m_closing = false;
    qxPublicConfig::showEvent(event);
}

void qxWaveResponseTime::changeEvent(QEvent* event)
{
    if (m_logRoomKept && (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange))
        KeepLogRoom();
    if (event->type() == QEvent::LanguageChange) {
        const QString title = windowTitle();
        FormInputs::Retranslate(this, [this] { ui->retranslateUi(this); });
        setWindowTitle(title);
        ui->widget_lv->xAxis->setLabel(tr("Time[sec]"));
        ui->widget_lv->replot(QCustomPlot::rpQueuedReplot);
        ShowStopButton(m_stopShown);
        // The form empties the log line: what it said is said again, in
        // the new language.
        if (m_logText)
            ShowLogLine();
    }
}

QString qxWaveResponseTime::GetWaveResponseTimePath()
{
    QString path = AppPaths::ApplicationDir() + QLatin1Char('/');
    if (QFileInfo::exists(SettingsFile())) {
        QSettings settings(SettingsFile(), QSettings::IniFormat);
        const QString stored = settings.value(QStringLiteral("FilePath/WaveResponseTimePath")).toString();
        if (!stored.isEmpty())
            path = stored;
    }
    return path;
}

void qxWaveResponseTime::SetWaveResponseTimePath(QString path)
{
    if (!QFileInfo::exists(SettingsFile()))
        return;
    QSettings settings(SettingsFile(), QSettings::IniFormat);
    settings.setValue(QStringLiteral("FilePath/WaveResponseTimePath"), path);
}

void qxWaveResponseTime::on_pb_Export_clicked()
{
    const QString name = SaveChoice::Ask(this, messageDlg, tr("Save File"), GetWaveResponseTimePath(),
        tr("file (*.csv)"), QStringLiteral("csv"), SaveChoice::CallerRefuses);
    if (name.isEmpty())
        return;
    if (QFileInfo::exists(name)) {
        ShowNotice(tr("The file already exists,please rename this file!"));
        return;
    }
    QByteArray text = "NO.,Time[ms],x,y,Lv\n";
    for (int i = 0; i < samples.size(); ++i) {
        const WaveSample& s = samples.at(i);
        text += QStringLiteral("%1,%2,%3,%4,%5\n")
                    .arg(i + 1)
                    .arg(Num(s.time * 1000.0))
                    .arg(Num(s.x))
                    .arg(Num(s.y))
                    .arg(Num(s.Lv))
                    .toLatin1();
    }
    QFile file(name);
    const bool ok = file.open(QIODevice::WriteOnly) && file.write(text) == text.size() && file.flush();
    file.close();
    if (!ok || file.error() != QFileDevice::NoError) {
        ShowNotice(tr("Export datas failed: %1").arg(file.errorString()));
        return;
    }
    SetWaveResponseTimePath(name);
    ShowNotice(tr("Export datas successfully!"));
}
