/*
 * Shows the probe's memory channels in a table whose row 0 holds the header and whose later rows
 * hold one channel each, the row number being the channel number. RefreshTable reads every record
 * at once into m_records, fills the rows from it, and marks channels that a recovery file says a
 * download left half-written. A context menu refreshes the table, copies MCH00 into a row's
 * channel through a qxDownloadCoef that writes on its own and reports back through InitEnded,
 * opens that copy dialog modally, or saves a row's record to a file. Each of these holds the page
 * busy with EnterBusy and LeaveBusy while it talks to the probe, and the menu and the init action
 * do nothing while that hold is taken.
 */
#include "qxMemeryCHInfo.h"
#include "ui_qxMemeryCHInfo.h"

#include "MemoryCHFormat.h"
#include "qxDownloadCoef.h"

#include "link/DailyLogFile.h"
#include "link/PageBusy.h"
#include "link/PortCause.h"
#include "link/SaveChoice.h"
#include "link/SerialPortHolder.h"
#include "link/UserDownloadRecovery.h"
#include "link/qxMessageDlg.h"
#include "platform/AppPaths.h"
#include "widgets/DeleteFocusGate.h"
#include "widgets/DialogLook.h"
#include "widgets/FormInputs.h"
#include "widgets/LanguageTexts.h"

#include <QAction>
#include <QColor>
#include <QCursor>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QPointer>
#include <QSerialPort>
#include <QSettings>
#include <QTimer>

namespace
{
const char* const kScrollBarStyle
    = "QScrollBar:vertical{width:10px;background:transparent;margin:10px 0px 10px 0px;}"
      "QScrollBar:horizontal{height:10px;background:transparent;margin:0px 10px 0px 10px;}"
      "QScrollBar::handle:vertical,QScrollBar::handle:horizontal{"
      "background:qlineargradient(x1:0,y1:0,x2:0,y2:1,stop:0 #5CACEE,stop:1 #4F94CD);border-radius:4px;}"
      "QScrollBar::handle:vertical:hover,QScrollBar::handle:horizontal:hover{"
      "background:qlineargradient(x1:0,y1:0,x2:0,y2:1,stop:0 #1B89CA,stop:1 rgb(16,119,181));}"
      "QScrollBar::add-line:vertical{height:10px;width:10px;subcontrol-position:bottom;"
      "border-image:url(:/Tintaro/Resources/add-line_vertical.png);}"
      "QScrollBar::sub-line:vertical{height:10px;width:10px;subcontrol-position:top;"
      "border-image:url(:/Tintaro/Resources/sub-line_vertical.png);}"
      "QScrollBar::add-line:horizontal{height:10px;width:10px;subcontrol-position:right;"
      "border-image:url(:/Tintaro/Resources/add-line_horizontal.png);}"
      "QScrollBar::sub-line:horizontal{height:10px;width:10px;subcontrol-position:left;"
      "border-image:url(:/Tintaro/Resources/sub-line_horizontal.png);}"
      "QScrollBar::add-page,QScrollBar::sub-page{background:#C0C0C0;}"
      "QAbstractScrollArea{border:none;}";

// The settings file under the application directory; the last save location is kept there under
// FilePath/MemoryCHPath.
QString SettingsFile()
{
    return AppPaths::ApplicationDir() + QStringLiteral("//sysconfig//setting.ini");
}

// A table cell with its text centred both ways; the table owns the item once it is passed to
// setItem.
QTableWidgetItem* CentredItem(const QString& text)
{
    QTableWidgetItem* item = new QTableWidgetItem(text);
    item->setTextAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    return item;
}
} // namespace

qxMemeryCHInfo::qxMemeryCHInfo(QWidget* parent)
    : qxPublicConfig(parent)
    , m_ui(new Ui::qxMemeryCHInfo)
    , m_parent(parent)
{
    HideBasePanels();
    m_ui->setupUi(this);
    DialogLook::Apply(this);
    // Parentless, so the destructor deletes it; as a single shot it defers the first read of the
    // probe until the window has been shown.
    m_delayTimer = new QTimer;
    m_delayTimer->setSingleShot(true);
    connect(m_delayTimer, &QTimer::timeout, this, &qxMemeryCHInfo::DelayTriggel);
    InitTable();
}

qxMemeryCHInfo::~qxMemeryCHInfo()
{
    delete m_delayTimer;
    delete m_ui;
}

void qxMemeryCHInfo::InitTable()
{
    QTableWidget* t = m_ui->table_CHInfo;
    t->setItemDelegate(new DeleteFocusGate);
    t->setStyleSheet(QLatin1String(kScrollBarStyle));
    // The table's own texts: its header row and the marks of half-written
    // channels.
    LanguageTexts::Keep(t, [this] {
        ShowHeaderRow();
        // Each stored half-written mark is applied again, so the tips and the "(half-written)"
        // names follow the language as the header does.
        for (auto mark = m_halfWrittenMarks.cbegin(); mark != m_halfWrittenMarks.cend(); ++mark)
            ShowHalfWrittenMark(mark.key(), mark.value());
    });
    t->setColumnWidth(0, 75);
    t->setColumnWidth(5, 195);

    // The actions start with no text; the callback kept with LanguageTexts gives them their words
    // in the language of the moment.
    m_menu = new QMenu(t);
    m_actRefresh = m_menu->addAction(QString());
    m_actInit = m_menu->addAction(QString());
    m_actDownload = m_menu->addAction(QString());
    m_actExport = m_menu->addAction(QString());
    LanguageTexts::Keep(m_menu, [this] {
        m_actRefresh->setText(tr("Refresh"));
        m_actInit->setText(tr("Initialize channel"));
        m_actDownload->setText(tr("Dump"));
        m_actExport->setText(tr("Save as"));
    });

    connect(t, &QWidget::customContextMenuRequested, this, &qxMemeryCHInfo::slot_table_CHInfo_MenuRequested);
    connect(m_actRefresh, &QAction::triggered, this, &qxMemeryCHInfo::slot_table_CHInfo_Refresh);
    connect(m_actInit, &QAction::triggered, this, &qxMemeryCHInfo::slot_table_CHInfo_Init);
    connect(m_actDownload, &QAction::triggered, this, &qxMemeryCHInfo::slot_table_CHInfo_Download);
    connect(m_actExport, &QAction::triggered, this, &qxMemeryCHInfo::slot_table_CHInfo_Export);
    connect(t, &QTableWidget::cellClicked, this, &qxMemeryCHInfo::slot_table_CHInfo_Clicked);
}

void qxMemeryCHInfo::ShowHeaderRow()
{
    QTableWidget* t = m_ui->table_CHInfo;
    // x, y and Lv are symbols and stay untranslated; header items that already exist only get new
    // text.
    const QStringList header = {tr("CH"), tr("CH Name"), QStringLiteral("x"), QStringLiteral("y"),
        QStringLiteral("Lv"), tr("Cali. Date")};
    for (int c = 0; c < header.size(); ++c) {
        if (QTableWidgetItem* item = t->item(0, c))
            item->setText(header.at(c));
        else
            t->setItem(0, c, CentredItem(header.at(c)));
    }
}

void qxMemeryCHInfo::WriteLog(const QString& text)
{
    DailyLogFile::GetInstance()->WriteLine(QStringLiteral("[%1] %2").arg(
        QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz")), text));
}

void qxMemeryCHInfo::EnterBusy()
{
    Busy().Enter();
}

void qxMemeryCHInfo::LeaveBusy()
{
    Busy().Leave();
}

// Row 0 is the header, and rows past the table or absent from the last read name no channel; after
// a failed read m_records is empty, so no row has a record.
bool qxMemeryCHInfo::RowHasRecord(int row) const
{
    return row >= 1 && row < m_ui->table_CHInfo->rowCount() && m_records.contains(row);
}

void qxMemeryCHInfo::showEvent(QShowEvent* event)
{
    // The base fits the window onto the screen.
    qxPublicConfig::showEvent(event);
    // A 1 ms single shot lets the show finish and runs RefreshTable from the event loop, so the
    // window appears before the probe is read.
    m_delayTimer->start(1);
}

void qxMemeryCHInfo::DelayTriggel()
{
    RefreshTable();
}

void qxMemeryCHInfo::slot_table_CHInfo_Refresh()
{
    RefreshTable();
}

// RefreshTable passes record 0 as `a`, so this says whether a channel's matrix differs from
// MCH00's.
bool qxMemeryCHInfo::IsMatrixDifferent(const MemoryCHInfo& a, const MemoryCHInfo& b)
{
    return MemoryCHFormat::MatricesDiffer(a, b);
}

void qxMemeryCHInfo::RefreshTable()
{
    EnterBusy();
    m_records.clear();
    // ExecCMR13 fills m_records keyed by channel number; it is cleared first so that nothing from
    // an earlier read is left behind.
    if (!ExecCMR13(m_records)) {
        // Closing the port ends the read at once: it did not run out of time.
        const bool closed = !SerialPortHolder::GetInstance()->GetInstrumentPort()->isOpen();
        const TextMaker failure = closed
            ? PortCause::WordsFollowing(PortCause::Read, PortCause::LastClose())
            : TextMaker([] { return tr("Read all memory channal information failed"); });
        WriteLog(failure());
        SayOnFailureLine(failure);
        // Cleared again so that whatever the failed read left is dropped: RowHasRecord is then
        // false for every row, so Initialize and Save as are disabled, while the cells keep what
        // the last good read showed.
        m_records.clear();
        LeaveBusy();
        return;
    }
    // What the last refresh said (its failure, the channels it found
    // half-written) is over: this one says what holds now.
    if (m_said)
        WithdrawFailureLine(m_said());
    m_said = TextMaker();
    QTableWidget* t = m_ui->table_CHInfo;
    // Marks are rebuilt from scratch; every row filled below gets new items, so an old mark's
    // colours go with them.
    m_halfWritten.clear();
    m_halfWrittenMarks.clear();
    const MemoryCHInfo reference = m_records.value(0);
    // Rows past the records or the table are left as they are: records for channels 0..99 (size
    // 100) in a 120-row table give last = min(99, 119) = 99, so rows 1..99 are filled. Record 0 is
    // only the reference and gets no row.
    const int last = qMin(m_records.size() - 1, t->rowCount() - 1);
    for (int row = 1; row <= last; ++row) {
        const MemoryCHInfo& r = m_records[row];
        const QStringList white = MemoryCHFormat::WhiteCells(r);
        t->setItem(row, 0, CentredItem(QString::number(r.channel)));
        // The name shows only for a channel whose matrix differs from record 0's; a channel still
        // holding MCH00's matrix shows a blank name.
        t->setItem(row, 1, CentredItem(IsMatrixDifferent(reference, r) ? r.name : QString()));
        for (int c = 0; c < 3; ++c)
            t->setItem(row, 2 + c, CentredItem(white.at(c)));
        t->setItem(row, 5, CentredItem(r.date));
        MarkHalfWritten(row, r);
    }
    // All half-written channels go into one failure line, such as "MCH03, MCH07"; it is kept in
    // m_said and withdrawn by the next successful refresh.
    if (!m_halfWritten.isEmpty()) {
        const QString channels = m_halfWritten.join(QStringLiteral(", "));
        SayOnFailureLine(
            [channels] { return tr("Half-written by an interrupted download: %1").arg(channels); });
    }
    LeaveBusy();
}

// Remembers the words shown so that the next good refresh withdraws exactly these from the failure
// line.
void qxMemeryCHInfo::SayOnFailureLine(const TextMaker& text)
{
    m_said = text;
    ShowFailureLine(text);
}

void qxMemeryCHInfo::MarkHalfWritten(int row, const MemoryCHInfo& record)
{
    const QString channel = MemoryCHFormat::ChannelText(record.channel);
    // Without a device id or a recovery file for the channel there is nothing to go on, and the
    // row stays unmarked.
    if (m_deviceId.isEmpty() || channel.isEmpty()
        || !UserDownloadRecovery::Exists(AppPaths::ApplicationDir(), m_deviceId, channel))
        return;
    UserDownloadRecovery::Entry entry;
    const UserDownloadRecovery::Found found = UserDownloadRecovery::Find(
        UserDownloadRecovery::Path(AppPaths::ApplicationDir(), m_deviceId, channel), m_deviceId, channel,
        entry);
    // A readable entry is checked against the registers the channel holds now; a file that exists
    // but yields no entry marks the row anyway, as possibly half-written.
    if (found == UserDownloadRecovery::Found::Entry) {
        double registers[9];
        // Registers 0..8 in register order, picked out of the record's matrix layout through
        // MatrixIndexOfRegister.
        for (int reg = 0; reg < 9; ++reg)
            registers[reg] = record.matrix[MemoryCHInfo::MatrixIndexOfRegister(reg)];
        // Rewritten since: the user calibration page retires the file when
        // it reads the channel.
        if (!UserDownloadRecovery::StillHalfWritten(entry, registers))
            return;
    }
    m_halfWritten << channel;
    // The mark keeps whether the entry was read and the channel's own name, because
    // ShowHalfWrittenMark rewrites the name cell and must do so again at each change of language.
    const HalfWrittenMark mark{found == UserDownloadRecovery::Found::Entry, record.name};
    m_halfWrittenMarks.insert(row, mark);
    QTableWidget* t = m_ui->table_CHInfo;
    for (int c = 0; c < t->columnCount(); ++c) {
        if (QTableWidgetItem* item = t->item(row, c)) {
            item->setBackground(QColor(0xb3, 0x26, 0x1e));
            item->setForeground(Qt::white);
        }
    }
    ShowHalfWrittenMark(row, mark);
}

void qxMemeryCHInfo::ShowHalfWrittenMark(int row, const HalfWrittenMark& mark)
{
    const QString tip = mark.recoveryRead
        ? tr("Half-written by a user calibration download that stopped part-way.")
        : tr("Its recovery file cannot be read: it may be half-written.");
    QTableWidget* t = m_ui->table_CHInfo;
    for (int c = 0; c < t->columnCount(); ++c) {
        if (QTableWidgetItem* item = t->item(row, c))
            item->setToolTip(tip);
    }
    // The record's own name is used even when column 1 was left blank for a matrix equal to
    // MCH00's.
    if (QTableWidgetItem* name = t->item(row, 1))
        name->setText(mark.name.isEmpty() ? tr("(half-written)") : tr("%1 (half-written)").arg(mark.name));
}

// The header is made of ordinary items in row 0, so a click can select them; they are deselected
// so that the header never looks chosen.
void qxMemeryCHInfo::UnselectHeaderRow()
{
    QTableWidget* t = m_ui->table_CHInfo;
    for (int c = 0; c < t->columnCount(); ++c) {
        if (QTableWidgetItem* item = t->item(0, c))
            item->setSelected(false);
    }
}

void qxMemeryCHInfo::slot_table_CHInfo_MenuRequested(QPoint)
{
    // Nothing of the table's own runs beside its read or a write it started.
    if (IsBusy())
        return;
    const int row = m_ui->table_CHInfo->currentRow();
    // On the header row no menu opens.
    if (row == 0) {
        UnselectHeaderRow();
        return;
    }
    // A row without a record names no channel: nothing may be written to
    // it or saved from it.
    const bool hasRecord = RowHasRecord(row);
    // Refresh and Dump stay enabled: neither of them needs the row's channel.
    m_actInit->setEnabled(hasRecord);
    m_actExport->setEnabled(hasRecord);
    m_menu->exec(QCursor::pos());
}

void qxMemeryCHInfo::slot_table_CHInfo_Clicked(int row, int)
{
    if (row == 0)
        UnselectHeaderRow();
}

void qxMemeryCHInfo::slot_table_CHInfo_Init()
{
    if (IsBusy())
        return;
    const int row = m_ui->table_CHInfo->currentRow();
    // Row 0 fails RowHasRecord, and rows above 99 have no channel the copy accepts, since it
    // writes only MCH01..MCH99.
    if (!RowHasRecord(row) || row > 99) {
        ShowNotice(tr("This row holds no memory channel!"));
        return;
    }
    // The row number is the channel number: row 7 targets channel 7.
    const QString target = MemoryCHFormat::ChannelText(row);
    messageDlg->SetMessage(tr("Override %1 with MCH00?").arg(target), true, true);
    messageDlg->exec();
    if (!messageDlg->m_bResult)
        return;
    // The copy writes on by itself: the table stays busy (its rows take no
    // click, its close waits) until the outcome has been told and the table
    // read again.
    EnterBusy();
    m_ui->table_CHInfo->setEnabled(false);
    // Given the page's own parent, as the Dump copy is; it is never shown here and is deleted by
    // whichever branch of the callback runs.
    qxDownloadCoef* copy = new qxDownloadCoef(m_parent);
    // The callback runs later from the event loop, by which time this page may have been deleted;
    // the QPointer tells which branch applies.
    const QPointer<qxMemeryCHInfo> table(this);
    copy->InitChannelFromMCH00(target, [table, copy](bool copied) {
        if (table) {
            table->InitEnded(copy, copied);
            return;
        }
        // The table went meanwhile: the copy tells how its writes went in a
        // box of its own before it goes.
        copy->ShowOutcome();
        delete copy;
    });
}

void qxMemeryCHInfo::InitEnded(qxDownloadCoef* copy, bool copied)
{
    // The copy owes the user the outcome of its writes until it goes: a close
    // of the main window that waited for them waits for this box too.
    if (copied) {
        ShowNotice(tr("Initialize channel ok!"));
    } else {
        // A failed or refused copy is told in its information box's words, which say why nothing
        // was written or that the target is half-written.
        messageDlg->SetMessage(copy->Information(), false, true);
        messageDlg->exec();
    }
    // The copy goes only after its outcome has been shown; the table is then read again to show
    // what the channel holds now, and the hold taken in slot_table_CHInfo_Init is released last.
    delete copy;
    RefreshTable();
    m_ui->table_CHInfo->setEnabled(true);
    LeaveBusy();
}

// Opens the copy dialog modally; the page stays busy until it closes, then reads the table again,
// since the copy may have written any channel.
void qxMemeryCHInfo::slot_table_CHInfo_Download()
{
    EnterBusy();
    qxDownloadCoef* copy = new qxDownloadCoef(m_parent);
    copy->exec();
    delete copy;
    RefreshTable();
    LeaveBusy();
}

void qxMemeryCHInfo::slot_table_CHInfo_Export()
{
    const int row = m_ui->table_CHInfo->currentRow();
    if (!RowHasRecord(row)) {
        ShowNotice(tr("This row holds no memory channel!"));
        return;
    }
    const QString path
        = SaveChoice::Ask(this, messageDlg, tr("Save File"), GetFileDir(), tr("file (*.MemoryCHInfo)"),
            QStringLiteral("MemoryCHInfo"), SaveChoice::AskToReplace, FileNames::AlwaysOfType);
    // With an empty path nothing is saved.
    if (path.isEmpty())
        return;
    const QByteArray text = MemoryCHFormat::ExportText(m_records.value(row));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        WriteLog(QStringLiteral("%1: %2").arg(path, file.errorString()));
        ShowNotice(tr("Save failed!"));
        return;
    }
    // A short write or a failed flush counts as a failure; the error is checked again after close,
    // which flushes once more.
    const bool written = file.write(text) == text.size() && file.flush();
    file.close();
    if (!written || file.error() != QFileDevice::NoError) {
        WriteLog(QStringLiteral("%1: %2").arg(path, file.errorString()));
        ShowNotice(tr("Save failed!"));
        return;
    }
    // Stores the saved file's absolute path, which GetFileDir offers as the starting point of the
    // next save.
    SetFileDir(QFileInfo(path).absoluteFilePath());
    ShowNotice(tr("Save successfully!"));
}

QString qxMemeryCHInfo::GetFileDir()
{
    const QString file = SettingsFile();
    if (QFileInfo::exists(file)) {
        QSettings settings(file, QSettings::IniFormat);
        const QString stored = settings.value(QStringLiteral("FilePath/MemoryCHPath")).toString();
        if (!stored.isEmpty())
            return stored;
    }
    // With no settings file or no stored path, the application directory with a trailing
    // separator, in native separators.
    return QDir::toNativeSeparators(AppPaths::ApplicationDir() + QLatin1Char('/'));
}

void qxMemeryCHInfo::SetFileDir(const QString& path)
{
    const QString file = SettingsFile();
    // A missing settings file is not created, so the path is then not remembered.
    if (!QFileInfo::exists(file))
        return;
    QSettings settings(file, QSettings::IniFormat);
    settings.setValue(QStringLiteral("FilePath/MemoryCHPath"), path);
}

void qxMemeryCHInfo::changeEvent(QEvent* event)
{
    // Only the form is retranslated here; the header, the half-written marks and the menu texts
    // follow through their LanguageTexts callbacks.
    if (event->type() == QEvent::LanguageChange)
        FormInputs::Retranslate(this, [this] { m_ui->retranslateUi(this); });
}
