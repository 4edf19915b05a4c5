/*
 * Runs the Lv waveform page: a Qt Charts time plot, a QCustomPlot flicker spectrum computed by
 * FlickerSpectrum with the page's fft object, max/min/mean fields, and a CSV export. Measuring
 * needs an open instrument port and takes its values from the member `samples`. It fills lvPoints,
 * which the export writes, and lvMax/lvMin, which UpdateTimeChart uses for the y range. The
 * decimation interval text feeds both the sample times and the spectrum, which is why its handler
 * resets invalid input to "1".
 */
#include "qxWaveForm.h"

#include "FlickerSpectrum.h"
#include "WaveExport.h"
#include "WavePage.h"
#include "WaveRun.h"
#include "fft.h"
#include "link/SaveChoice.h"
#include "link/qxMessageDlg.h"
#include "ui_qxWaveForm.h"
#include "widgets/FormInputs.h"

#include <QFileInfo>
#include <QtCharts/QChart>
#include <QtCharts/QSplineSeries>
#include <QtCharts/QValueAxis>

#include <qcustomplot.h>

namespace
{
// The flicker plot's axis titles in the current language.
void LabelFlickerAxes(QCustomPlot* plot)
{
    // The labels use the qxWaveForm translation context and are set again in changeEvent when the
    // language changes.
    plot->xAxis->setLabel(qxWaveForm::tr("Frequency[Hz]"));
    plot->yAxis->setLabel(qxWaveForm::tr("Flicker[dB]"));
    plot->yAxis2->setLabel(qxWaveForm::tr("Flicker[dB]"));
}
} // namespace

using namespace QtCharts;

qxWaveForm::qxWaveForm(QWidget* parent)
    : qxPublicConfig(parent)
{
    HideBasePanels();
    MakeFilePanel()->hide();
    ui_ = new Ui::qxWaveForm;
    ui_->setupUi(this);
    WavePage::SetUpFrame(this);
    // The same rate that WaveRun::SampleTime uses, passed to the spectrum.
    sampleRate = 3072;

    buttonGroupSwd = WavePage::MakeGroup(this, {ui_->rb_AutoSWD, ui_->rb_ManualSWD});
    buttonGroupFilter = WavePage::MakeGroup(this, {ui_->rb_Nomal, ui_->rb_Filter});
    // These controls stay hidden; ChangeMeasureMode below still toggles cb_changemode and lb_recv.
    for (QWidget* w : {static_cast<QWidget*>(ui_->rb_AutoSWD), static_cast<QWidget*>(ui_->rb_ManualSWD),
             static_cast<QWidget*>(ui_->cb_changemode), static_cast<QWidget*>(ui_->lb_recv),
             static_cast<QWidget*>(ui_->rb_Nomal), static_cast<QWidget*>(ui_->rb_Filter),
             static_cast<QWidget*>(ui_->chb_SyncMode)})
        w->hide();

    ui_->cb_SamplingNumber->setCurrentIndex(3);
    // The text is set before the connection, so the startup value triggers no check.
    ui_->le_Decimationinterval->setText(QStringLiteral("1"));
    connect(ui_->le_Decimationinterval, &QLineEdit::textChanged, this, &qxWaveForm::DeciIntervalTextChanged);
    connect(ui_->rb_AutoSWD, &QRadioButton::clicked, this, &qxWaveForm::ChangeMeasureMode);
    connect(ui_->rb_ManualSWD, &QRadioButton::clicked, this, &qxWaveForm::ChangeMeasureMode);

    // Created without a parent, so the destructor deletes it.
    transform = new fft(nullptr);
    flickerMaxDb = 0;
    flickerMaxFreq = 0;
    InitLvChart();
    InitFlickerPlot();
    // MakeGroup checked rb_AutoSWD, so this hides the manual-mode widgets at startup.
    ChangeMeasureMode();

    // The MDS signal is connected only when the parent is a qxPublicConfig.
    if (auto* hub = qobject_cast<qxPublicConfig*>(parent)) {
        connect(this, &qxPublicConfig::Signal_SendChangeMDS, hub, &qxPublicConfig::Slot_ChangeMDS);
    }
}

qxWaveForm::~qxWaveForm()
{
    delete transform;
    delete ui_;
    // The chart and its series belong to the chart view in widget_lv.
}

void qxWaveForm::InitLvChart()
{
    // Initial y range until the first measurement sets real extremes.
    lvMax = 100;
    lvMin = 0;
    axisTime = new QValueAxis;
    axisLv = new QValueAxis;
    axisTime->setRange(0, 1);
    axisTime->setLabelFormat(QStringLiteral("%.3f"));
    axisLv->setRange(0, 100);
    WavePage::StyleAxis(axisTime, tr("Time[sec]"), true);
    WavePage::StyleAxis(axisLv, QStringLiteral("Lv[cd/m") + QChar(0x00B2) + QLatin1Char(']'), true);
    seriesLv = WavePage::MakeSeries(QStringLiteral("spline"), Qt::blue);

    lvChart = WavePage::MakeChart(ui_->widget_lv);
    lvChart->addSeries(seriesLv);
    lvChart->addAxis(axisTime, Qt::AlignBottom);
    lvChart->addAxis(axisLv, Qt::AlignLeft);
    seriesLv->attachAxis(axisTime);
    seriesLv->attachAxis(axisLv);
}

void qxWaveForm::UpdateTimeChart(const QVector<QPointF>& points)
{
    // No points: the axes keep their ranges.
    if (!points.isEmpty()) {
        // The time axis runs from 0 to the last point's time; a single sample at t = 0 gives a
        // zero-width range.
        axisTime->setRange(0, points.last().x());
        // A quarter of the span is added on each side: lvMin 10 and lvMax 50 give m = 10 and a
        // range of 0 to 60.
        const double m = (lvMax - lvMin) / 4;
        axisLv->setRange(lvMin - m, lvMax + m);
    }
    seriesLv->replace(points);
}

void qxWaveForm::InitFlickerPlot()
{
    FlickerSpectrum::InitPlot(ui_->widget_flicker);
    LabelFlickerAxes(ui_->widget_flicker);
}

void qxWaveForm::CalcFlicker(const QVector<double>& values)
{
    // The decimation interval comes straight from the field, which the text handler keeps within 1
    // to 100.
    const FlickerSpectrum s = FlickerSpectrum::Compute(
        values, sampleRate, ui_->le_Decimationinterval->text().toInt(), *transform);
    // An invalid spectrum stores NaN, so its fields show the same text as empty statistics.
    flickerMaxDb = s.valid ? s.maxDb : qQNaN();
    flickerMaxFreq = s.valid ? s.maxFreq : qQNaN();
    s.Draw(ui_->widget_flicker);
}

void qxWaveForm::on_pb_Measure_clicked()
{
    if (!WavePage::InstrumentPortOpen()) {
        ShowNotice(tr("Serial port is not opened!"));
        return;
    }
    QVector<QPointF> points;
    // Each point's time uses the interval currently in the field.
    for (int i = 0; i < samples.size(); ++i)
        points.append(
            QPointF(WaveRun::SampleTime(i, ui_->le_Decimationinterval->text().toInt()), samples[i]));
    // Kept for on_pb_Export_clicked, which writes these points.
    lvPoints = points;

    // Statistics of no values read "--".
    const WaveStats stats = WaveStats::Of(samples);
    // With no samples, the previous extremes are kept, so the y range does not change.
    if (!samples.isEmpty()) {
        lvMax = stats.max;
        lvMin = stats.min;
    }
    ui_->le_max->setText(FlickerSpectrum::FieldText(stats.max));
    ui_->le_min->setText(FlickerSpectrum::FieldText(stats.min));
    ui_->le_ave->setText(FlickerSpectrum::FieldText(stats.mean));
    UpdateTimeChart(points);
    CalcFlicker(samples);
    ui_->le_flicker->setText(FlickerSpectrum::FieldText(flickerMaxDb));
    ui_->le_freq->setText(FlickerSpectrum::FieldText(flickerMaxFreq));
}

void qxWaveForm::on_pb_Export_clicked()
{
    const QString file = SaveChoice::Ask(this, messageDlg, tr("Save File"), LoadWaveFormPath(),
        tr("file (*.csv)"), QStringLiteral("csv"), SaveChoice::CallerRefuses);
    if (file.isEmpty())
        return;
    // Existing files are refused here rather than overwritten.
    if (QFileInfo::exists(file)) {
        ShowNotice(tr("The file already exists,please rename this file!"));
        return;
    }
    if (!WaveExport::WriteFile(file, WaveExport::ValuesCsv(lvPoints))) {
        ShowNotice(tr("The file could not be written!"));
        return;
    }
    // The path is remembered only after a successful write.
    SaveWaveFormPath(file);
}

QString qxWaveForm::LoadWaveFormPath()
{
    return WaveExport::LoadWaveFormPath();
}

void qxWaveForm::SaveWaveFormPath(const QString& path)
{
    WaveExport::SaveWaveFormPath(path);
}

void qxWaveForm::DeciIntervalTextChanged(const QString& text)
{
    if (WavePage::IsDecimationText(text))
        return;
    ShowNotice(tr("Over range,decimation interval range is 1-100!"));
    // This setText fires textChanged again, but "1" passes the check, so the handler does not
    // recurse further.
    ui_->le_Decimationinterval->setText(QStringLiteral("1"));
}

void qxWaveForm::ChangeMeasureMode()
{
    // Manual mode requires the manual button checked and the auto button not checked.
    const bool manual = !ui_->rb_AutoSWD->isChecked() && ui_->rb_ManualSWD->isChecked();
    ui_->cb_changemode->setVisible(manual);
    ui_->lb_recv->setVisible(manual);
}

void qxWaveForm::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        // The chart and plot titles are not part of the generated UI, so they are set by hand
        // after retranslateUi.
        FormInputs::Retranslate(this, [this] { ui_->retranslateUi(this); });
        axisTime->setTitleText(tr("Time[sec]"));
        LabelFlickerAxes(ui_->widget_flicker);
        // A queued replot redraws the new labels once the event loop runs.
        ui_->widget_flicker->replot(QCustomPlot::rpQueuedReplot);
    }
}
