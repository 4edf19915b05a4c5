/*
 * Runs the gamma page: Measure asks a non-modal question and waits for its answer in a nested
 * event loop, builds the tone selection from the check boxes, takes the port, then steps through
 * each planned colour's patterns, measuring each level into a table row and a curve record and
 * redrawing the plots. m_state moves from Idle to Confirming to Scanning and back, and shuts out a
 * second Measure. scanStopped and colorWindowClosed, set by Stop, the colour window's closing and
 * the page's closing, are polled between steps. Each row's first cell carries its colour for the
 * CSV export. Two plots are hosted in placeholder widgets: luminance curves by colour with two
 * power-law references, and dx, dy, dz drift of the chosen colour.
 */
#include "qxGamma.h"
#include "ui_qxGamma.h"

#include "ColourResultRow.h"
#include "ColourText.h"
#include "GammaExport.h"
#include "GreyToneRule.h"
#include "widgets/ResultTableTools.h"

#include "link/DailyLogFile.h"
#include "link/EventLoopWait.h"
#include "link/LogFormat.h"
#include "link/PageBusy.h"
#include "link/SaveChoice.h"
#include "link/SerialPortHolder.h"
#include "link/qxMessageDlg.h"
#include "platform/AppPaths.h"
#include "widgets/DialogLook.h"
#include "widgets/FormInputs.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QCursor>
#include <QDate>
#include <QFile>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QRegularExpressionValidator>
#include <QSerialPort>
#include <QSettings>
#include <QSignalBlocker>
#include <QStandardPaths>
#include <QTextStream>

#include <qcustomplot.h>

#include <cmath>

namespace
{
// The result table's columns as the export names them, whatever the language
// on show; the words among them are shown translated (HeaderTexts).
const char* const kHeaders[] = {"Tone", "X", "Y", "Z", "x", "y", "Lv", "u'", "v'", "Tcp", "duv", "λd", "Pe",
    "Δt", QT_TRANSLATE_NOOP("qxGamma", "Sync Mode"), QT_TRANSLATE_NOOP("qxGamma", "Measure Speed"),
    QT_TRANSLATE_NOOP("qxGamma", "Averaging Times"), QT_TRANSLATE_NOOP("qxGamma", "Integration Time"),
    QT_TRANSLATE_NOOP("qxGamma", "Date"), QT_TRANSLATE_NOOP("qxGamma", "Time")};
// The tone column is given its own translation, with a disambiguating comment, in place of the
// plain lookup.
constexpr int kToneColumn = 0;
// The colour names of the records, in the order of the chromaticity
// chooser's items (whose texts are translated).
const char* const kChromaticityColours[] = {"Red", "Green", "Blue", "White"};

QStringList ExportHeaders()
{
    QStringList headers;
    for (const char* h : kHeaders)
        headers << QString::fromUtf8(h);
    return headers;
}

QStringList HeaderTexts()
{
    QStringList headers;
    for (const char* h : kHeaders)
        headers << QCoreApplication::translate("qxGamma", h);
    headers[kToneColumn] = qxGamma::tr("Tone", "result table column: the grey level");
    return headers;
}

// The cell at this index in RecvBrightResult repeats strBrightY, so the Lv column shows the Y
// value.
constexpr int kLvColumn = 6;
// Item data of a result row's first cell: the colour the row was measured for.
constexpr int kColourRole = Qt::UserRole + 1;

struct GraphStyle {
    QColor colour;
};
// Graph order of the gamma plot: red, green, blue, white (grey), then the 2.1 and 2.3 references;
// GammaGraphOf and the check boxes in ApplyGraphVisibility use the same indices.
const QColor kGammaColours[] = {QColor(255, 0, 0), QColor(0, 255, 0), QColor(0, 0, 255),
    QColor(180, 180, 180), QColor(255, 152, 0), QColor(115, 115, 172)};
const QColor kDeltaColours[] = {QColor(255, 0, 0), QColor(0, 255, 0), QColor(0, 0, 255)};

// "Red" and any name not listed fall to graph 0.
int GammaGraphOf(const QString& colourName)
{
    if (colourName == QLatin1String("White"))
        return 3;
    if (colourName == QLatin1String("Green"))
        return 1;
    if (colourName == QLatin1String("Blue"))
        return 2;
    return 0;
}

// Discs take the graph's own pen colour at size 6; otherwise plain dots are used.
void SetMarkers(QCPGraph* graph, bool discs)
{
    if (discs)
        graph->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssDisc, graph->pen().color(), 6));
    else
        graph->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssDot, 6));
}

// Rebuilds the plot with count empty graphs over x 0..255; colours must hold at least count
// entries.
void ResetPlot(QCustomPlot* plot, double yLow, double yHigh, const QColor* colours, int count)
{
    plot->clearGraphs();
    plot->clearPlottables();
    plot->xAxis->setRange(0, 255);
    plot->yAxis->setRange(yLow, yHigh);
    plot->setInteractions(QCP::iRangeDrag | QCP::iRangeZoom | QCP::iSelectPlottables);
    for (int i = 0; i < count; ++i) {
        QCPGraph* graph = plot->addGraph();
        graph->setPen(QPen(colours[i], 1));
    }
}

} // namespace

qxGamma::qxGamma(QWidget* parent)
    : ColourScanPage(parent)
    , m_ui(new Ui::qxGamma)
{
    colorText = ColourText::Black;
    m_ui->setupUi(this);
    m_ui->pb_0cal->hide();
    DialogLook::Apply(this);

    usedRows = 0;
    m_ui->le_ms->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d+")), this));
    m_ui->pb_stop->setEnabled(false);
    // One empty label per minimum table row.
    for (int i = 0; i < ResultTableTools::MinimumRows; ++i)
        emptyRowLabels << QString();
    ConnectModeNotice(parent);
    // tipClosed records that the message box has been closed.
    connect(messageDlg, &QDialog::finished, this, &qxGamma::slot_TipFinished);
    {
        // Not yet a change of the chosen colour: the plots come below.
        const QSignalBlocker quiet(m_ui->cbbChromaticity);
        // Item data holds the untranslated names, so DrawChromaticityCurves still finds the
        // matching record after a change of language.
        for (int i = 0; i < m_ui->cbbChromaticity->count() && i < 4; ++i)
            m_ui->cbbChromaticity->setItemData(i, QString::fromLatin1(kChromaticityColours[i]));
    }
    InitResultTable(m_ui->twMeasureData, &usedRows, HeaderTexts());
    // Columns 14 to 17 are the instrument-setting columns (Sync Mode to Integration Time), widened
    // to fit their texts.
    for (int c = 14; c <= 17; ++c)
        m_ui->twMeasureData->setColumnWidth(c, 140);
    // Must follow setupUi, as the plots are hosted in the form's placeholder widgets.
    ResetCurvePlots();
}

qxGamma::~qxGamma()
{
    // The plots are deleted and their pointers nulled before the form goes.
    DeleteCurvePlots();
    delete m_ui;
}

// ---- measuring ----

void qxGamma::on_pb_measure_clicked()
{
    // Confirming or scanning: Measure is not taken again.
    if (m_state != Idle)
        return;
    if (!ReadyToMeasure())
        return;
    // The question holds nothing on the probe: another page may use it, and
    // the port may be closed, while the user thinks it over.
    m_state = Confirming;
    // Set through the reference by the signal's receiver when this showing opened the colour
    // window; it decides later whether the window is closed again.
    bool opened = false;
    emit signalShowColorWindow(opened);

    // The question follows a change of language while it is open: its
    // parts are translated again, with the values asked about now.
    const bool clearsResult = usedRows > 0;
    const QString tones = m_ui->cbbTones->currentText();
    const QString interval = m_ui->le_ms->text();
    const auto questionText = [clearsResult, tones, interval] {
        QString text;
        if (clearsResult)
            text = tr("Will clear current result! ") + QLatin1Char('\n');
        return text + tr("Tones : %1, Interval : %2 ms ? ").arg(tones, interval);
    };
    // The shared box's result is reset before it is reused for this question.
    messageDlg->m_bResult = false;
    messageDlg->SetMessage(qxMessageDlg::TextMaker(questionText), true, true);
    // Only a start that clears results loses anything: otherwise Return
    // starts the scan.
    if (!clearsResult)
        messageDlg->OkByDefault();
    // Identifies this asking, so the wait below ends on its own answer and not on another message
    // shown in the same box.
    const quint64 question = messageDlg->Question();
    messageDlg->setModal(false);
    messageDlg->show();
    // Its own showing's end: the box may be showing another message first
    // (then this question has a box of its own).
    const bool closed = EventLoopWait::Until([this, question] { return messageDlg->Answered(question); },
                            EventLoopWait::kNoLimit)
        == EventLoopWait::Woken;
    if (!closed || !messageDlg->Consented(question)) {
        // Not started (Cancel, Escape, the box closed): the colour window
        // opened for the scan goes again; one open before stays.
        if (opened)
            emit signalCloseColorWindow();
        m_state = Idle;
        return;
    }

    // BuildToneLevels overwrites toneSelection before it is known whether the scan gets the port,
    // so the old one is kept for a refused start.
    const GrayLevelSelection lastSelection = toneSelection;
    BuildToneLevels();
    if (GammaCurveData::Plan(toneSelection).isEmpty()) {
        // No colour chosen: the results go and nothing is measured.
        curveData.clear();
        ResetCurvePlots();
        on_pb_clear_clicked();
    } else if (!RunGammaScan()) {
        // Refused: the last scan's table, curves and choice stay, and the
        // colour window opened for it goes again.
        toneSelection = lastSelection;
        if (opened)
            emit signalCloseColorWindow();
    }
    // Reached on every path after the question was answered, so Measure can be taken again.
    m_state = Idle;
}

void qxGamma::BuildToneLevels()
{
    toneSelection.Reset();
    toneSelection.tone = m_ui->cbbTones->currentText();
    int mask = 0;
    if (m_ui->cbGammaCurveW->isChecked())
        mask |= GrayLevelSelection::White;
    if (m_ui->cbGammaCurveR->isChecked())
        mask |= GrayLevelSelection::Red;
    if (m_ui->cbGammaCurveG->isChecked())
        mask |= GrayLevelSelection::Green;
    if (m_ui->cbGammaCurveB->isChecked())
        mask |= GrayLevelSelection::Blue;
    toneSelection.mask = mask;
    // The levels follow from the chosen tone text alone; the mask picks which colours Plan lays
    // out.
    toneSelection.levels = GreyToneRule::Levels(toneSelection.tone);
}

void qxGamma::ShowColour(const QString& colour)
{
    colorText = colour;
    // The signal takes a non-const reference, so it is given a copy and colorText stays as set.
    QString copy = colour;
    emit signalShowColor(copy);
}

bool qxGamma::RunGammaScan()
{
    m_state = Scanning;
    m_ui->pb_save->setEnabled(false);
    m_ui->pb_measure->setEnabled(false);
    m_ui->pb_stop->setEnabled(true);

    // The wait per level is the interval box plus ReadGrayScanTime(): for example 500 in the box
    // and a scan time of 300 give 800.
    const int wait = m_ui->le_ms->text().toInt() + ReadGrayScanTime();
    scanStopped = false;
    colorWindowClosed = false;
    BeginScanCount();

    // The probe is taken only once the user has said yes; the results of
    // the last scan make way only for a scan that has the port.
    if (!TakePortForScan([this] { return !scanStopped; })) {
        if (!scanStopped)
            on_pb_stop_clicked();
        return false;
    }
    // on_pb_clear_clicked also empties curveData, so the plan is assigned only after it.
    curveData.clear();
    ResetCurvePlots();
    on_pb_clear_clicked();
    curveData = GammaCurveData::Plan(toneSelection);

    ScanEnd end;
    {
        // The busy scope ends at the closing brace, before the outcome is reported.
        const PageBusy::Scope busy(Busy(), PageBusy::Sequence, PageBusy::Words([] {
            return tr("The gamma tab is scanning: stop the scan on its page first!");
        }));
        end = ScanColours(wait);
    }
    // The port is free again before anything waits for the user.
    switch (end) {
    case ScanFinished:
        // A finished scan restores the buttons the way Stop does before its readings are reported;
        // after a stop or a closed window the buttons were already restored by their handlers.
        on_pb_stop_clicked();
        ReportScanReadings();
        break;
    case ScanWindowClosed:
        ShowNotice(tr("Color window is closed!  measurement aborted!"));
        break;
    case ScanCut:
        on_pb_stop_clicked(); // said on the page by the step
        break;
    case ScanStopped:
        break;
    }
    // True on every outcome here, because the port was taken and the last results were cleared.
    return true;
}

qxGamma::ScanEnd qxGamma::ScanColours(int wait)
{
    for (int k = 0; k < curveData.size(); ++k) {
        // The patterns and colour name are copied, since a clear during the wait below may empty
        // curveData while this loop still runs.
        const QStringList patterns = curveData[k].patterns;
        const QString colour = curveData[k].colorName;
        for (int i = 0; i < patterns.size(); ++i) {
            if (scanStopped)
                return ScanStopped;
            if (colorWindowClosed)
                return ScanWindowClosed;
            const QString tone = QString::number(curveData[k].levels[i], 'g', 6);
            WriteLog(QStringLiteral("Show Picture:") + patterns[i]);
            ShowColour(patterns[i]);
            // Waits up to `wait` or until Stop or a closed port; an application quitting during
            // the wait is treated as a stop.
            if (EventLoopWait::Until([this] { return scanStopped || ScanPortClosed(); }, wait)
                == EventLoopWait::Quitting)
                scanStopped = true;
            if (scanStopped)
                return ScanStopped;
            QStringList row;
            // ScanEnds ends the whole scan; ColourEnds leaves this colour's remaining levels but
            // still shows black and adds its separator row; any other unmeasured step moves to the
            // next level.
            const StepResult step = MeasureStep(tone, row);
            if (step == ScanEnds)
                return ScanCut;
            if (step == ColourEnds)
                break;
            if (step != StepMeasured)
                continue;
            RecvBrightResult(row[0], row[1], row[2], row[3], row[4], row[5], row[6], row[7], row[8], row[9],
                row[10], row[11], row[12], row[13], row[14], row[15]);
            // The row just placed by RecvBrightResult is read at usedRows - 1 and tagged with its
            // colour for the export.
            if (QTableWidgetItem* first = m_ui->twMeasureData->item(usedRows - 1, 0))
                first->setData(kColourRole, colour);
            // The table may have been cleared meanwhile; the record stays.
            if (k < curveData.size())
                curveData[k].AddMeasurement(i, row[ColourResultRow::Y].toDouble(),
                    row[ColourResultRow::SmallX].toDouble(), row[ColourResultRow::SmallY].toDouble());
            // Curves are redrawn after every measured level, so they grow during the scan.
            DrawGammaCurves();
        }
        ShowColour(ColourText::Black);
        // Advancing the count without a row leaves an empty separator row between colours.
        ++usedRows;
    }
    return ScanFinished;
}

void qxGamma::on_pb_stop_clicked()
{
    // Polled by ScanColours and by its wait predicate, so a running scan ends at its next check.
    scanStopped = true;
    m_ui->pb_measure->setEnabled(true);
    m_ui->pb_stop->setEnabled(false);
    m_ui->pb_save->setEnabled(true);
}

void qxGamma::on_pb_save_clicked()
{
    ExportGammaCsv();
}

void qxGamma::on_pb_clear_clicked()
{
    // Only the row count, records and table are reset; the plots keep their graphs until the next
    // ResetCurvePlots or redraw.
    usedRows = 0;
    curveData.clear();
    ResultTableTools::Clear(m_ui->twMeasureData);
}

void qxGamma::slot_TipFinished(int)
{
    tipClosed = true;
}

void qxGamma::slot_RGBWindowClose()
{
    // Polled at the start of the next level, which then ends the scan as ScanWindowClosed.
    colorWindowClosed = true;
    m_ui->pb_measure->setEnabled(true);
    m_ui->pb_stop->setEnabled(false);
    m_ui->pb_save->setEnabled(true);
}

void qxGamma::RecvBrightResult(QString strRGB, QString strBrightX, QString strBrightY, QString strBrightZ,
    QString strInitX, QString strInitZ, QString strCtt, QString, QString, QString, QString strTcp,
    QString strDuv, QString stru, QString strv, QString strWaveLength, QString strPe)
{
    // The holder supplies the instrument settings shown in the last columns of each row.
    const SerialPortHolder* holder = SerialPortHolder::GetInstance();
    const QDateTime now = QDateTime::currentDateTime();
    // Twenty cells in header order: strInitX fills x, strInitZ fills y, strCtt fills Δt, and the
    // three unnamed parameters are not used.
    const QStringList cells = {strRGB, strBrightX, strBrightY, strBrightZ, strInitX, strInitZ, strBrightY,
        ColourResultRow::TableText(stru, 4), ColourResultRow::TableText(strv, 4),
        ColourResultRow::TableText(strTcp, 0), ColourResultRow::TableText(strDuv, 4),
        ColourResultRow::TableText(strWaveLength, 2), ColourResultRow::TableText(strPe, 2), strCtt,
        holder->syncModeText, holder->speedModeText, holder->averagingText, holder->integrationTimeText,
        ColourResultRow::DateCell(now), ColourResultRow::TimeCell(now)};
    ResultTableTools::PlaceRow(m_ui->twMeasureData, usedRows, cells, kLvColumn);
}

// Port errors are not handled on this page.
void qxGamma::Slot_ComError(QString&, QString&) { }

// ---- curves ----

void qxGamma::ResetCurvePlots()
{
    // Plots are created only if missing, then both are rebuilt empty with their visibility taken
    // from the check boxes.
    CreateCurvePlots();
    InitGammaPlot();
    InitChromaticityPlot();
}

void qxGamma::CreateCurvePlots()
{
    // Each plot fills its placeholder through a zero-margin grid layout.
    const auto host = [](QWidget* widget) {
        QCustomPlot* plot = new QCustomPlot;
        QGridLayout* layout = new QGridLayout(widget);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(plot);
        return plot;
    };
    // Guarded so a reset does not add a second plot and layout to a placeholder.
    if (!gammaPlot)
        gammaPlot = host(m_ui->widgetGamma);
    if (!chromaticityPlot)
        chromaticityPlot = host(m_ui->widgetGammaChromaticity);
}

void qxGamma::DeleteCurvePlots()
{
    delete gammaPlot;
    gammaPlot = nullptr;
    delete chromaticityPlot;
    chromaticityPlot = nullptr;
}

void qxGamma::InitGammaPlot()
{
    // Six gamma graphs on a 0..1 axis; the chromaticity plot below gets three drift graphs on
    // -1..1.
    ResetPlot(gammaPlot, 0, 1, kGammaColours, 6);
    ApplyGraphVisibility();
    gammaPlot->replot(QCustomPlot::rpRefreshHint);
}

void qxGamma::InitChromaticityPlot()
{
    ResetPlot(chromaticityPlot, -1, 1, kDeltaColours, 3);
    ApplyGraphVisibility();
    chromaticityPlot->replot(QCustomPlot::rpRefreshHint);
}

void qxGamma::ApplyGraphVisibility()
{
    // New graphs follow the check boxes, as the boxes' own changes do.
    const QCheckBox* gammaBoxes[] = {m_ui->cbGammaCurveR, m_ui->cbGammaCurveG, m_ui->cbGammaCurveB,
        m_ui->cbGammaCurveW, m_ui->cbGammaCurve21, m_ui->cbGammaCurve23};
    // Guards keep this usable while either plot is missing or still has fewer graphs.
    for (int i = 0; i < 6 && gammaPlot && i < gammaPlot->graphCount(); ++i)
        gammaPlot->graph(i)->setVisible(gammaBoxes[i]->isChecked());
    const QCheckBox* deltaBoxes[] = {m_ui->cbDeltaX, m_ui->cbDeltaY, m_ui->cbDeltaZ};
    for (int i = 0; i < 3 && chromaticityPlot && i < chromaticityPlot->graphCount(); ++i)
        chromaticityPlot->graph(i)->setVisible(deltaBoxes[i]->isChecked());
}

void qxGamma::DrawGammaCurves()
{
    const bool discs = m_ui->cbGammaCurveDotDisplay->isChecked();
    for (GammaCurveData& record : curveData) {
        // Each record is recomputed before its normalised luminance is read.
        record.Recompute();
        QCPGraph* graph = gammaPlot->graph(GammaGraphOf(record.colorName));
        const QVector<double> keys = record.MeasuredLevels();
        // The x axis narrows to the measured span only when it has two distinct levels; one level
        // would give a zero-width range.
        if (!keys.isEmpty() && keys.first() != keys.last())
            gammaPlot->xAxis->setRange(keys.first(), keys.last());
        graph->setData(keys, record.lvNorm);
        SetMarkers(graph, discs);
    }
    // The references use the first record's levels: at level 128, (128/255)^2.1 is about 0.235 and
    // (128/255)^2.3 about 0.205.
    if (!curveData.isEmpty()) {
        const QVector<double>& levels = curveData.first().levels;
        QVector<double> ref21, ref23;
        for (double v : levels) {
            ref21 << std::pow(v / 255.0, 2.1);
            ref23 << std::pow(v / 255.0, 2.3);
        }
        gammaPlot->graph(4)->setData(levels, ref21);
        gammaPlot->graph(5)->setData(levels, ref23);
        SetMarkers(gammaPlot->graph(4), discs);
        SetMarkers(gammaPlot->graph(5), discs);
    }
    gammaPlot->replot(QCustomPlot::rpRefreshHint);
    // The drift plot is redrawn as well, since it reads the same records.
    DrawChromaticityCurves();
}

void qxGamma::DrawChromaticityCurves()
{
    // The item data is the untranslated colour name, matched against the records; the first match
    // is used.
    const QString chosen = m_ui->cbbChromaticity->currentData().toString();
    const GammaCurveData* record = nullptr;
    for (const GammaCurveData& r : curveData) {
        if (r.colorName == chosen) {
            record = &r;
            break;
        }
    }
    if (!record) {
        // No record of the chosen colour leaves the drift plot empty.
        InitChromaticityPlot();
        return;
    }
    const QVector<double> keys = record->MeasuredLevels();
    if (!keys.isEmpty() && keys.first() != keys.last())
        chromaticityPlot->xAxis->setRange(keys.first(), keys.last());
    chromaticityPlot->graph(0)->setData(keys, record->dx);
    chromaticityPlot->graph(1)->setData(keys, record->dy);
    chromaticityPlot->graph(2)->setData(keys, record->dz);
    const bool discs = m_ui->cbChromaticityDotDisplay->isChecked();
    for (int i = 0; i < chromaticityPlot->graphCount(); ++i)
        SetMarkers(chromaticityPlot->graph(i), discs);
    chromaticityPlot->replot(QCustomPlot::rpRefreshHint);
}

void qxGamma::SetGraphVisible(QCustomPlot* plot, int graph, int state)
{
    if (!plot || graph >= plot->graphCount())
        return;
    // A partly checked state counts as hidden.
    plot->graph(graph)->setVisible(state == Qt::Checked);
    plot->replot(QCustomPlot::rpRefreshHint);
}

void qxGamma::on_cbGammaCurveR_stateChanged(int state)
{
    SetGraphVisible(gammaPlot, 0, state);
}

void qxGamma::on_cbGammaCurveG_stateChanged(int state)
{
    SetGraphVisible(gammaPlot, 1, state);
}

void qxGamma::on_cbGammaCurveB_stateChanged(int state)
{
    SetGraphVisible(gammaPlot, 2, state);
}

void qxGamma::on_cbGammaCurveW_stateChanged(int state)
{
    SetGraphVisible(gammaPlot, 3, state);
}

void qxGamma::on_cbGammaCurve21_stateChanged(int state)
{
    // Graphs 4 and 5 are the 2.1 and 2.3 power-law references.
    SetGraphVisible(gammaPlot, 4, state);
}

void qxGamma::on_cbGammaCurve23_stateChanged(int state)
{
    SetGraphVisible(gammaPlot, 5, state);
}

void qxGamma::on_cbGammaCurveDotDisplay_stateChanged(int)
{
    // The marker style is applied while redrawing, so a full redraw is needed.
    DrawGammaCurves();
}

void qxGamma::on_cbDeltaX_stateChanged(int state)
{
    SetGraphVisible(chromaticityPlot, 0, state);
}

void qxGamma::on_cbDeltaY_stateChanged(int state)
{
    SetGraphVisible(chromaticityPlot, 1, state);
}

void qxGamma::on_cbDeltaZ_stateChanged(int state)
{
    SetGraphVisible(chromaticityPlot, 2, state);
}

void qxGamma::on_cbChromaticityDotDisplay_stateChanged(int)
{
    DrawChromaticityCurves();
}

void qxGamma::on_cbbChromaticity_currentTextChanged(const QString&)
{
    DrawChromaticityCurves();
}

// ---- table ----

void qxGamma::ExportGammaCsv()
{
    QSettings store(QStringLiteral("QXVO"), QStringLiteral("qxTintaro"));
    // Holds the last file name saved, offered as the next starting point.
    QString start = store.value(QStringLiteral("file/OpenGammaCsvDir")).toString();
    if (start.isEmpty())
        start = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation)
            + QStringLiteral("/GammaData.csv");
    const QString name = SaveChoice::Ask(this, messageDlg, tr("Save File"), start, tr("file (*.csv)"),
        QStringLiteral("csv"), SaveChoice::AskToReplace);
    // A cancelled dialog or no records writes nothing and leaves the stored name unchanged.
    if (name.isEmpty() || curveData.isEmpty())
        return;
    store.setValue(QStringLiteral("file/OpenGammaCsvDir"), name);

    for (GammaCurveData& record : curveData)
        record.Recompute();
    // Each result row carries the colour it was measured for, so rows deleted
    // from the table (separators included) move no row into another colour.
    QStringList rowColours;
    // A row without a first cell gives an empty colour.
    for (int r = 0; r < m_ui->twMeasureData->rowCount(); ++r) {
        const QTableWidgetItem* first = m_ui->twMeasureData->item(r, 0);
        rowColours << (first ? first->data(kColourRole).toString() : QString());
    }
    // The file keeps its column names in every language.
    ResultTableSnapshot snapshot = ResultTableTools::Snapshot(m_ui->twMeasureData);
    snapshot.header = ExportHeaders();
    SaveExport(name,
        GammaExport::Text(
            curveData, snapshot, rowColours, QDate::currentDate().toString(QStringLiteral("yyyy/MM/dd"))));
}

// ---- events ----

void qxGamma::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        FormInputs::Retranslate(this, [this] { m_ui->retranslateUi(this); });
        // The table's headers are set in code rather than by the form, so they are set again here
        // in the new language.
        m_ui->twMeasureData->setHorizontalHeaderLabels(HeaderTexts());
    }
    QDialog::changeEvent(event);
}

void qxGamma::closeEvent(QCloseEvent* event)
{
    // Only the flag is set here; the scan loop ends at its next check.
    if (m_state == Scanning)
        on_pb_stop_clicked();
    event->accept();
}
