/*
 * Runs a grey scan page. The chosen colours are either one typed RGB text or the groups
 * GreyScanPlan builds from the qxGrayLevel selection; they are shown one after another in the
 * colour window, each is measured through MeasureStep, and its reading becomes a row of the result
 * table. RunGrayScan drives the scan through nested event waits, and it checks scanStopped before
 * and after each wait; the stop button, a close request or a quitting wait sets that flag. A zero
 * calibration sends one command and follows the instrument port's close until the answer or a
 * time-out arrives; it keeps the last failure text so that a later success can withdraw it.
 * Results can be cleared after a confirmation or saved as CSV, and the export folder is remembered
 * in the settings file.
 */
#include "qxMeasure.h"
#include "ui_qxMeasure.h"

#include "ColourResultRow.h"
#include "ColourText.h"
#include "GreyScanCsv.h"
#include "qxGrayLevel.h"
#include "widgets/ResultTableTools.h"

#include "link/DailyLogFile.h"
#include "link/EventLoopWait.h"
#include "link/LogFormat.h"
#include "link/PageBusy.h"
#include "link/PortCause.h"
#include "link/SaveChoice.h"
#include "link/SerialPortHolder.h"
#include "link/qxMessageDlg.h"
#include "platform/AppPaths.h"
#include "widgets/DialogLook.h"
#include "widgets/FormInputs.h"
#include "widgets/qxShowRGB.h"

#include <QColorDialog>
#include <QCursor>
#include <QFile>
#include <QKeyEvent>
#include <QMenu>
#include <QRegularExpressionValidator>
#include <QSerialPort>
#include <QSettings>
#include <QTextStream>
#include <QTimer>

namespace
{
// Sixteen columns, one for each cell RecvBrightResult builds; Lv is index 6, the column kLvColumn
// names for PlaceRow.
const QStringList kHeaders = {QStringLiteral("RGB"), QStringLiteral("X"), QStringLiteral("Y"),
    QStringLiteral("Z"), QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("Lv"), QStringLiteral("u'"),
    QStringLiteral("v'"), QStringLiteral("Tcp"), QStringLiteral("duv"), QStringLiteral("λd"),
    QStringLiteral("Pe"), QStringLiteral("Δt"), QStringLiteral("Date"), QStringLiteral("Time")};
constexpr int kLvColumn = 6;
constexpr int kZeroCalOperation = 5;

QString SettingsFile()
{
    return AppPaths::ApplicationDir() + QStringLiteral("//sysconfig//setting.ini");
}
} // namespace

qxMeasure::qxMeasure(QWidget* parent)
    : ColourScanPage(parent)
    , m_ui(new Ui::qxMeasure)
{
    m_ui->setupUi(this);
    setWindowFlags(Qt::CustomizeWindowHint | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    // Double-clicks on the colour label reach eventFilter, which opens the colour window.
    m_ui->lb_color->installEventFilter(this);
    DialogLook::Apply(this);

    colorWindow = new qxShowRGB(this);
    colorText = ColourText::Black;
    m_ui->lb_color->setStyleSheet(ColourText::StyleSheet(colorText));
    usedRows = 0;

    // Digits only, so toInt in RunGrayScan gets a whole number; an empty field counts as 0.
    m_ui->le_ms->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d+")), this));
    m_ui->pb_stop->setEnabled(false);
    connect(m_ui->rb_graylevel, &QAbstractButton::clicked, this, &qxMeasure::CtrlStatusChange);
    connect(m_ui->rb_RGB, &QAbstractButton::clicked, this, &qxMeasure::CtrlStatusChange);
    // Sets the enabled controls for whichever mode the form starts in.
    CtrlStatusChange();
    for (int i = 0; i < ResultTableTools::MinimumRows; ++i)
        emptyRowLabels << QString();
    ConnectModeNotice(parent);
    // The table helpers get the address of usedRows, the row count that on_pb_clear_clicked sets
    // back to 0.
    InitResultTable(m_ui->twMeasureData, &usedRows, kHeaders);
}

qxMeasure::~qxMeasure()
{
    delete colorWindow;
    delete m_ui;
}

void qxMeasure::CtrlStatusChange()
{
    if (m_ui->rb_graylevel->isChecked()) {
        m_ui->le_RGB->setEnabled(false);
        m_ui->pb_RGBcustom->setEnabled(false);
        m_ui->pb_graycustom->setEnabled(true);
    } else if (m_ui->rb_RGB->isChecked()) {
        m_ui->pb_graycustom->setEnabled(false);
        m_ui->le_RGB->setEnabled(true);
        m_ui->pb_RGBcustom->setEnabled(true);
    }
}

void qxMeasure::on_pb_graycustom_clicked()
{
    // The window stays while its chooser is open.
    const PageBusy::Waiting waiting(&Busy());
    qxGrayLevel chooser(this);
    chooser.SetSelection(levelSelection);
    chooser.ExecSelection();
    if (chooser.accepted) {
        // GetSelection appends, so the old levels are reset first; a cancelled chooser leaves the
        // selection as it was.
        levelSelection.Reset();
        chooser.GetSelection(levelSelection);
    }
}

void qxMeasure::on_pb_RGBcustom_clicked()
{
    QColor colour;
    {
        const PageBusy::Waiting waiting(&Busy());
        colour = QColorDialog::getColor(Qt::black, this, tr("Color Dialog"));
    }
    // A cancelled colour dialog returns an invalid colour, and the field keeps its text.
    if (!colour.isValid())
        return;
    // Pure orange, for example, gives "255,165,0".
    const QString text = QStringLiteral("%1,%2,%3").arg(colour.red()).arg(colour.green()).arg(colour.blue());
    m_ui->le_RGB->setText(text);
    m_ui->lb_color->setStyleSheet(ColourText::StyleSheet(text));
}

void qxMeasure::RGBDoubleClicked()
{
    colorWindow->setColor(colorText);
    colorWindow->setModal(false);
    colorWindow->show();
}

bool qxMeasure::CheckRGB(const QString& text)
{
    if (ColourText::IsValid(text))
        return true;
    ShowNotice(tr("Over range,RGB range is rgb(0,0,0) - rgb(255,255,255)!"));
    m_ui->le_RGB->setText(ColourText::Black);
    return false;
}

void qxMeasure::on_pb_measure_clicked()
{
    // A second click while a scan runs is ignored.
    if (m_scanning)
        return;
    if (!ReadyToMeasure())
        return;
    if (m_ui->rb_graylevel->isChecked() && levelSelection.levels.isEmpty()) {
        ShowNotice(tr("Please select gray level first!"));
        return;
    }

    // Groups are rebuilt on every start; in RGB mode there is one group, named RGB, that holds
    // only the typed text.
    grayGroups.clear();
    if (m_ui->rb_RGB->isChecked()) {
        const QString text = m_ui->le_RGB->text();
        if (!CheckRGB(text))
            return;
        grayGroups << GrayScanGroup{QStringLiteral("RGB"), {text}};
    } else if (m_ui->rb_graylevel->isChecked()) {
        QStringList rejected;
        grayGroups = GreyScanPlan::Build(levelSelection, &rejected);
        for (const QString& bad : rejected)
            WriteLog(QStringLiteral("Colour \"%1\" is no colour text; skipped").arg(bad));
    }
    // An empty plan starts nothing.
    if (!grayGroups.isEmpty())
        RunGrayScan();
}

void qxMeasure::ShowColour(const QString& colour)
{
    // colorText keeps the colour on show, so a double-click opens the colour window with that
    // colour.
    colorText = colour;
    m_ui->le_currentRGB->setText(colour);
    m_ui->lb_color->setStyleSheet(ColourText::StyleSheet(colour));
    colorWindow->setColor(colour);
}

void qxMeasure::RunGrayScan()
{
    m_ui->pb_stop->setEnabled(true);
    m_ui->pb_save->setEnabled(false);
    m_ui->pb_measure->setEnabled(false);
    m_ui->pb_0cal->setEnabled(false);
    m_ui->pb_clear->setEnabled(false);

    // The wait for each colour is the typed milliseconds plus ReadGrayScanTime; 200 typed and 300
    // read give 500 for every wait.
    const int wait = m_ui->le_ms->text().toInt() + ReadGrayScanTime();
    scanStopped = false;
    m_scanning = true;
    BeginScanCount();
    // A close that comes in while the window waits for its turn stops the
    // scan, which ends that wait; the window goes once it has returned.
    if (!TakePortForScan([this] { return !scanStopped; })) {
        m_scanning = false;
        // A stop has already reset the buttons; otherwise they are reset here after the failed
        // wait for the port.
        if (!scanStopped)
            on_pb_stop_clicked();
        return;
    }
    // Nobody waits for the scan: whoever asks for the port meanwhile is told
    // at once what runs and how to end it.
    const PageBusy::Scope busy(Busy(), PageBusy::Sequence, PageBusy::Words([] {
        return tr("The grey scanning window is scanning: stop the scan there first!");
    }));
    // The loop walks a copy, so a change to grayGroups during the nested waits cannot disturb it.
    const QList<GrayScanGroup> groups = grayGroups;
    for (const GrayScanGroup& group : groups) {
        for (const QString& colour : group.patterns) {
            if (scanStopped) {
                m_scanning = false;
                return;
            }
            WriteLog(QStringLiteral("Show Picture:%1").arg(colour));
            ShowColour(colour);
            // Waits up to `wait` while events run and ends early on a stop or a closed port; a
            // Quitting result counts as a stop.
            if (EventLoopWait::Until([this] { return scanStopped || ScanPortClosed(); }, wait)
                == EventLoopWait::Quitting)
                scanStopped = true;
            if (scanStopped) {
                m_scanning = false;
                return;
            }
            QStringList row;
            const StepResult step = MeasureStep(colour, row);
            if (step == ScanEnds) {
                // Said on the page; what was measured stays.
                m_scanning = false;
                on_pb_stop_clicked();
                return;
            }
            // ColourEnds skips the rest of this group's colours; the group still ends on black,
            // and the next group starts.
            if (step == ColourEnds)
                break;
            // Any other step result moves on to the next colour without adding a row.
            if (step != StepMeasured)
                continue;
            // All sixteen fields of the row go in order; RecvBrightResult picks and reorders the
            // ones it shows.
            RecvBrightResult(row[0], row[1], row[2], row[3], row[4], row[5], row[6], row[7], row[8], row[9],
                row[10], row[11], row[12], row[13], row[14], row[15]);
        }
        // Black is shown between groups.
        ShowColour(ColourText::Black);
    }
    m_scanning = false;
    // A scan that ran through resets the buttons the same way a stop does, then reports its
    // readings.
    on_pb_stop_clicked();
    ReportScanReadings();
}

void qxMeasure::on_pb_stop_clicked()
{
    // RunGrayScan sees the flag at its next check, before or after a colour's wait.
    scanStopped = true;
    m_ui->pb_stop->setEnabled(false);
    m_ui->pb_measure->setEnabled(true);
    m_ui->pb_0cal->setEnabled(true);
    m_ui->pb_save->setEnabled(true);
    m_ui->pb_clear->setEnabled(true);
}

void qxMeasure::on_pb_0cal_clicked()
{
    if (!PortIsOpen()) {
        WriteLog(tr("Serial port is not opened!"));
        ShowZeroCalFailure([] { return tr("Serial port is not opened!"); });
        return;
    }
    if (!SendZRC(QString(), kZeroCalOperation)) {
        // Said on the page too: the message goes, the line stays.
        ShowZeroCalFailure([] { return tr("The probe is busy!"); });
        ShowNotice(tr("The probe is busy!"));
        return;
    }
    // Its answer can come only while the port stays open: a close ends it
    // at once, instead of its time-out.
    QSerialPort* port = SerialPortHolder::GetInstance()->GetInstrumentPort();
    // Any earlier watch is dropped first, so only one close handler follows the port.
    disconnect(m_zeroCalClose);
    m_zeroCalClose = connect(port, &QIODevice::aboutToClose, this, [this] {
        // Whose close it is is known only now; the box waits for the close
        // to have run.
        const PortCause::Cause cause = PortCause::Closing();
        // The watch ends before the deferred report, so one close reports the calibration once.
        EndZeroCalWatch();
        // A zero timer defers the report until the port's close has finished running.
        QTimer::singleShot(0, this, [this, cause] { ZeroCalCut(cause); });
    });
    messageDlg->SetMessage(tr("Zero calibration in progress..."), false, false);
    // exec runs a nested event loop, so the handlers for the answer, a time-out or the close run
    // while this box is up.
    messageDlg->exec();
}

void qxMeasure::EndZeroCalWatch()
{
    disconnect(m_zeroCalClose);
    m_zeroCalClose = QMetaObject::Connection();
}

void qxMeasure::ZeroCalCut(PortCause::Cause cause)
{
    // A text maker, so the failure line is rebuilt in the language of the moment; the log gets the
    // text once, as it reads now.
    const TextMaker text = [cause] {
        return tr("Zero calibration failed!") + QLatin1Char(' ')
            + PortCause::Words(PortCause::Measurement, cause);
    };
    ShowZeroCalFailure(text);
    WriteLog(text());
    // In place of "in progress", when that box is still up.
    messageDlg->SetMessage(qxMessageDlg::TextMaker(text), false, true);
    messageDlg->exec();
}

void qxMeasure::Slot_RecvMessage(QString&, unsigned int type, unsigned int, QByteArray& data)
{
    LogRecv(data.constData());
    if (type != CmdTypeZRC)
        return;
    // Any answer ends the close watch, so a later close no longer reports this calibration.
    EndZeroCalWatch();
    // A reply containing OK00 or OK21 counts as success; any other reply is a failure.
    const bool ok = data.contains("OK00") || data.contains("OK21");
    if (ok && m_zeroCalFailure) {
        // The failure an earlier zero calibration showed is over.
        WithdrawFailureLine(m_zeroCalFailure());
        m_zeroCalFailure = nullptr;
    }
    if (!ok)
        ShowZeroCalFailure([] { return tr("Zero calibration failed!"); });
    ShowNotice(ok ? tr("Zero calibration succeed!") : tr("Zero calibration failed!"));
}

void qxMeasure::ShowZeroCalFailure(TextMaker text)
{
    m_zeroCalFailure = text;
    ShowFailureLine(text);
}

void qxMeasure::Slot_RecvTimeout(QString&, unsigned int type, unsigned int)
{
    // A time-out for a calibration whose watch is already gone is skipped, because ZeroCalCut has
    // reported it.
    if (type == CmdTypeZRC) {
        // A zero calibration the port's close ended was said then.
        if (!m_zeroCalClose)
            return;
        EndZeroCalWatch();
    }
    // Other command types only log the time-out.
    WriteLog(tr("Command execution error time out!"));
    if (type == CmdTypeZRC) {
        ShowZeroCalFailure([] { return tr("Zero calibration failed!"); });
        ShowNotice(tr("Zero calibration failed!"));
    }
}

void qxMeasure::Slot_ComError(QString&, QString&) { }

void qxMeasure::CloseRequestedWhileBusy()
{
    // A scan ends without a further reading (also one that still waits for
    // its turn), the reading under way is not waited for, and the window
    // goes once the scan, and any box of it, has returned.
    if (m_scanning) {
        on_pb_stop_clicked();
        AbortWait();
    }
}

void qxMeasure::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        FormInputs::Retranslate(this, [this] { m_ui->retranslateUi(this); });
    }
    // Every event, a language change included, also goes to the base handler.
    QDialog::changeEvent(event);
}

bool qxMeasure::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_ui->lb_color && event->type() == QEvent::MouseButtonDblClick)
        RGBDoubleClicked();
    // The double-click is not consumed, so the base filter still sees it.
    return ColourScanPage::eventFilter(watched, event);
}

// ---- results ----

void qxMeasure::RecvBrightResult(QString label, QString X, QString Y, QString Z, QString x, QString y,
    QString elapsed, QString, QString, QString, QString Tcp, QString duv, QString u, QString v,
    QString waveLength, QString purity)
{
    const QDateTime now = QDateTime::currentDateTime();
    // The Lv column shows Y again, elapsed goes to the Δt column, and L, a and b are unused; u, v,
    // Tcp, duv, wavelength and purity pass through TableText with the counts given.
    const QStringList cells
        = {label, X, Y, Z, x, y, Y, ColourResultRow::TableText(u, 4), ColourResultRow::TableText(v, 4),
            ColourResultRow::TableText(Tcp, 0), ColourResultRow::TableText(duv, 4),
            ColourResultRow::TableText(waveLength, 2), ColourResultRow::TableText(purity, 2), elapsed,
            ColourResultRow::DateCell(now), ColourResultRow::TimeCell(now)};
    ResultTableTools::PlaceRow(m_ui->twMeasureData, usedRows, cells, kLvColumn);
}

void qxMeasure::on_pb_clear_clicked()
{
    // Asks only when the table has rows; a declined confirmation keeps everything.
    if (usedRows > 0) {
        messageDlg->SetMessage(tr("Clear Data, Confirm?"), true, true);
        messageDlg->exec();
        if (!messageDlg->m_bResult)
            return;
    }
    usedRows = 0;
    // Also drops the plan of the last scan.
    grayGroups.clear();
    ResultTableTools::Clear(m_ui->twMeasureData);
}

void qxMeasure::on_pb_save_clicked()
{
    SaveCsv();
}

void qxMeasure::SaveCsv()
{
    const QString name = SaveChoice::Ask(this, messageDlg, tr("Save File"), ReadGrayLevelDataPath(),
        tr("file (*.csv)"), QStringLiteral("csv"), SaveChoice::AskToReplace);
    // An empty name means no file was chosen.
    if (name.isEmpty())
        return;
    if (!SaveExport(name, GreyScanCsv::Text(ResultTableTools::Snapshot(m_ui->twMeasureData))))
        return;
    // The folder is remembered only after the export has succeeded.
    WriteGrayLevelDataPath(name);
}

QString qxMeasure::ReadGrayLevelDataPath()
{
    const QString fallback = AppPaths::ApplicationDir() + QStringLiteral("/");
    // Falls back to the application folder, with a trailing slash, when the settings file is
    // missing or holds no path.
    if (!QFile::exists(SettingsFile()))
        return fallback;
    QSettings settings(SettingsFile(), QSettings::IniFormat);
    const QString path = settings.value(QStringLiteral("GrayScanning/GrayLevelDataPath")).toString();
    return path.isEmpty() ? fallback : path;
}

void qxMeasure::WriteGrayLevelDataPath(const QString& path)
{
    // A missing settings file is not created, so the path is then not kept.
    if (!QFile::exists(SettingsFile()))
        return;
    QSettings settings(SettingsFile(), QSettings::IniFormat);
    settings.setValue(QStringLiteral("GrayScanning/GrayLevelDataPath"), path);
}
