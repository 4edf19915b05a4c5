#include "ColourScanPage.h"

#include "ColourResultRow.h"
#include "ReadingMode.h"
#include "widgets/LanguageTexts.h"
#include "widgets/ResultTableTools.h"

#include "link/DailyLogFile.h"
#include "link/LogFormat.h"
#include "link/PageBusy.h"
#include "link/PortCause.h"
#include "link/PortKeeper.h"
#include "link/SerialPortHolder.h"
#include "link/qxCfgData.h"
#include "link/qxMessageDlg.h"
#include "platform/AppPaths.h"

#include <QCursor>
#include <QFile>
#include <QKeyEvent>
#include <QMenu>
#include <QSerialPort>
#include <QSettings>
#include <QTableWidget>
#include <QTextStream>

ColourScanPage::ColourScanPage(QWidget* parent)
    : qxPublicConfig(parent)
{
    HideBasePanels();
}

bool ColourScanPage::PortIsOpen()
{
    QSerialPort* port = SerialPortHolder::GetInstance()->GetInstrumentPort();
    return port && port->isOpen();
}

int ColourScanPage::ReadGrayScanTime()
{
    const QString file = AppPaths::ApplicationDir() + QStringLiteral("//sysconfig//setting.ini");
    if (!QFile::exists(file))
        return 0;
    QSettings settings(file, QSettings::IniFormat);
    return settings.value(QStringLiteral("GrayScanning/Time")).toString().toInt();
}

void ColourScanPage::WriteLog(const QString& text, const QString&)
{
    DailyLogFile::GetInstance()->WriteLine(
        QStringLiteral("[%1] %2").arg(LogFormat::PaneTime(LogFormat::Now()), text));
}

bool ColourScanPage::ReadyToMeasure()
{
    if (!PortIsOpen()) {
        ShowNotice(tr("Serial port is not opened!"));
        return false;
    }
    if (qxCfgData::GetInstance()->serialPortMode == 1) {
        ShowNotice(tr("Configure a single serial port!"));
        return false;
    }
    return true;
}

void ColourScanPage::ConnectModeNotice(QWidget* hub)
{
    if (auto* relay = qobject_cast<qxPublicConfig*>(hub))
        connect(this, &qxPublicConfig::Signal_SendChangeMDS, relay, &qxPublicConfig::Slot_ChangeMDS);
}

void ColourScanPage::InitResultTable(QTableWidget* table, int* usedRows, const QStringList& headers)
{
    m_table = table;
    m_usedRows = usedRows;
    table->installEventFilter(this);

    tableMenu = new QMenu(table);
    QAction* copy = tableMenu->addAction(QString());
    QAction* remove = tableMenu->addAction(QString());
    LanguageTexts::Keep(tableMenu, [copy, remove] {
        copy->setText(tr("Copy"));
        remove->setText(tr("Delete Row"));
    });
    connect(
        table, &QWidget::customContextMenuRequested, this, &ColourScanPage::slot_twMeasureData_MenuRequested);
    connect(copy, &QAction::triggered, this, &ColourScanPage::slot_twMeasureData_Copy);
    connect(remove, &QAction::triggered, this, &ColourScanPage::slot_twMeasureData_DeleteRow);

    ResultTableTools::Init(table, headers);
    if (PortIsOpen()) {
        if (!ExecMDS(kScanMode))
            WriteLog(tr("Set display mode failed!"));
    } else {
        WriteLog(tr("Serial port is not opened!"));
    }
}

ColourScanPage::StepResult ColourScanPage::MeasureStep(const QString& label, QStringList& row)
{
    // The port closed since the scan took it (in the wait before this step,
    // also when it has opened again since): what the probe was in is not
    // known any more, and the scan was cut by the port, not by the probe.
    const PortCause::Cause closed = PortCause::Of(m_scanMark, QString());
    if (closed != PortCause::None) {
        ShowScanFailure(PortCause::WordsFollowing(PortCause::Measurement, closed));
        return ScanEnds;
    }
    // Another page may have put the probe into another mode (or left it in
    // one nobody knows) since the last step: its replies would be read here
    // as x, y and Lv.
    ReadingMode mode(kScanMode);
    if (!mode.Ensure(*this)) {
        // The port's close (or its rule) is the cause, not the probe.
        ShowScanFailure(FailureWordsFollowing(
            PortCause::ModeCommand, [] { return tr("Set display mode failed!"); }, m_scanMark));
        return ScanEnds;
    }
    WriteLog(tr("SyncMeasure"));
    QString reply;
    if (!ExecMES1(reply, &elapsedText)) {
        // A reading the port's close cut short ends the scan: no step after
        // it can be measured, and nothing more is sent to a closed port.
        ++m_scanMissed;
        const PortCause::Cause cut = PortCause::Of(m_scanMark, QString());
        if (cut != PortCause::None) {
            ShowScanFailure(PortCause::WordsFollowing(PortCause::Measurement, cut));
            return ScanEnds;
        }
        return ColourEnds;
    }
    WriteLog(tr("RecvMeasure"));
    if (!mode.Held()) {
        ++m_scanMissed;
        m_scanModeLost = true;
        ShowScanFailure([] { return ReadingMode::NotKeptText(); });
        return StepNotKept;
    }
    if (!reply.contains(QLatin1String("OK"))) {
        WriteLog(tr("Mes failed!"));
        ++m_scanMissed;
        return ColourEnds;
    }
    if (!ColourResultRow::Build(label, reply, elapsedText, row)) {
        WriteLog(tr("Format error!"));
        ++m_scanMissed;
        return StepUnreadable;
    }
    ++m_scanReadings;
    return StepMeasured;
}

void ColourScanPage::BeginScanCount()
{
    m_scanReadings = 0;
    m_scanMissed = 0;
    m_scanModeLost = false;
    m_scanMark = PortCause::Mark();
}

bool ColourScanPage::ScanPortClosed() const
{
    return PortCause::Of(m_scanMark, QString()) != PortCause::None;
}

void ColourScanPage::ReportScanReadings()
{
    if (m_scanModeLost)
        return; // said when it happened, and still on the line
    if (m_scanReadings == 0)
        ShowScanFailure([] { return tr("The scan got no reading from the probe!"); });
    else if (m_scanMissed > 0)
        ShowScanFailure([] { return tr("Part of the scan got no reading from the probe!"); });
    else if (m_scanFailure)
        WithdrawFailureLine(m_scanFailure());
}

void ColourScanPage::ShowScanFailure(TextMaker text)
{
    m_scanFailure = text;
    ShowFailure(text);
}

bool ColourScanPage::TakePortForScan(const std::function<bool()>& wanted)
{
    // The port was open at the click (ReadyToMeasure): it went, or the user
    // closed it, while the user chose what to scan or answered the page's
    // question.
    if (!PortIsOpen()) {
        ShowScanFailure(PortCause::WordsFollowing(PortCause::MeasureStart, PortCause::LastClose()));
        return false;
    }
    // What the program does by itself gives way; another reader's exchange
    // (or the drain of its late reply) ends by itself within its own
    // time-out: the port rule waits for it as a command waits for it.
    const QString refusal = PortKeeper::AwaitTurnWhile(this, wanted);
    if (!refusal.isEmpty()) {
        ShowScanFailure(PortCause::WordsFollowing(PortCause::MeasureStart, PortCause::Refused, refusal));
        return false;
    }
    if (!wanted())
        return false;
    // Close Port (or an unplug) while the scan waited for its turn: the
    // closing ended the exchange it waited for, and the scan never began.
    const PortCause::Cause closed = PortCause::Of(m_scanMark, QString());
    if (closed != PortCause::None) {
        ShowScanFailure(PortCause::WordsFollowing(PortCause::MeasureStart, closed));
        return false;
    }
    return true;
}

bool ColourScanPage::SaveExport(const QString& path, const QString& text)
{
    QFile file(path);
    bool written = file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    if (written) {
        QTextStream out(&file);
        out << text;
        out.flush();
        written = out.status() == QTextStream::Ok && file.error() == QFileDevice::NoError;
        file.close();
        written = written && file.error() == QFileDevice::NoError;
    }
    if (!written)
        ShowFailure([] { return tr("Export failed!"); });
    return written;
}

void ColourScanPage::slot_twMeasureData_MenuRequested(QPoint)
{
    // The window stays while its menu is open.
    const PageBusy::Waiting waiting(&Busy());
    tableMenu->exec(QCursor::pos());
}

void ColourScanPage::slot_twMeasureData_Copy()
{
    ResultTableTools::CopySelection(m_table);
}

void ColourScanPage::slot_twMeasureData_DeleteRow()
{
    if (!ResultTableTools::HasSelectedItem(m_table))
        return;
    messageDlg->SetMessage(tr("Are you sure to delete data of this line?"), true, true);
    messageDlg->exec();
    if (!messageDlg->m_bResult)
        return;
    ResultTableTools::RemoveSelectedRows(m_table, *m_usedRows);
}

bool ColourScanPage::eventFilter(QObject* watched, QEvent* event)
{
    if (m_table && watched == m_table && event->type() == QEvent::KeyRelease) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_C && (key->modifiers() & Qt::ControlModifier))
            ResultTableTools::CopySelection(m_table);
    }
    return qxPublicConfig::eventFilter(watched, event);
}
