// Slots of the base parameter form, the mode list and the reference-meter
// settings and regulate sequence.

#include "qxPublicConfig.h"
#include "ui_qxPublicConfig.h"

#include "SerialPortHolder.h"
#include "qxCfgData.h"
#include "qxMessageDlg.h"

#include "platform/AppPaths.h"
#include "platform/FileDialogs.h"

#include <QDebug>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QSerialPort>
#include <QSettings>
#include <QTimer>
#include <QUrl>

#include <cmath>
#include <cstring>

// ---------------------------------------------------------------------------
// Form slots

void qxPublicConfig::MemoryCHFunc(int iIndex)
{
    // The two memory combos mirror each other by index. Setting an unchanged index emits no
    // currentIndexChanged, so the mirroring stops after one round.
    ui->cb_ZMemoryID->setCurrentIndex(iIndex);
}

void qxPublicConfig::MemoryIDFunc(int iIndex)
{
    ui->cb_ZMemoryCH->setCurrentIndex(iIndex);
}

void qxPublicConfig::on_pbClear_clicked()
{
    // GetTextLog may return null, so the pane is cleared only when one exists.
    if (QTextEdit* pane = GetTextLog())
        pane->clear();
}

void qxPublicConfig::VsyncfFunc(int tubePosition)
{
    // Only tube position 4 enables the Vsyncf field. Any other position disables it and greys its
    // background, keeping the same border.
    if (tubePosition == 4) {
        ui->le_Vsyncf->setEnabled(true);
        ui->le_Vsyncf->setStyleSheet(QStringLiteral("background:#fff; border:1px solid  rgb(153,153,153);"));
    } else {
        ui->le_Vsyncf->setEnabled(false);
        ui->le_Vsyncf->setStyleSheet(
            QStringLiteral("background:#e0e0e0; border:1px solid  rgb(153,153,153);"));
    }
}

void qxPublicConfig::FileEditFunc()
{
    // The checkbox switches between two groups: the file-editing widgets are enabled exactly when
    // Get Mode and Memory Set are disabled, so both groups are never usable at once.
    const bool editing = ui->ck_FileEdit->isChecked();
    for (QWidget* w : {static_cast<QWidget*>(ui->tb_ModeEdit), static_cast<QWidget*>(ui->lb_FileName),
             static_cast<QWidget*>(ui->cb_FileName), static_cast<QWidget*>(ui->pbPath),
             static_cast<QWidget*>(ui->pbNewFile), static_cast<QWidget*>(ui->pbDelete),
             static_cast<QWidget*>(ui->pbSave)})
        w->setEnabled(editing);
    ui->pbGetMode->setEnabled(!editing);
    ui->pbMemorySet->setEnabled(!editing);
}

QString qxPublicConfig::SelectDefaultFileName()
{
    // If no item reads "Default", findText gives -1, the combo ends with no selection, and an
    // empty name is returned and passed on.
    ui->cb_FileName->setCurrentIndex(ui->cb_FileName->findText(QStringLiteral("Default")));
    return ui->cb_FileName->currentText();
}

void qxPublicConfig::on_pbGetMode_clicked()
{
    // Serial port mode 1 is refused with a notice before any file is chosen or anything is sent.
    if (qxCfgData::GetInstance()->serialPortMode == 1) {
        ShowNotice(tr("Configure a single serial port!"));
        return;
    }
    const QString fileName = SelectDefaultFileName();
    NotifyModeFile(1, fileName);
    SetModeFileState(1);
    // The file is chosen and notified even when the port is closed. In that case only the red log
    // line follows: no IDO is sent and Signal_ConfigSave is not emitted.
    if (!SerialPortHolder::GetInstance()->GetInstrumentPort()->isOpen()) {
        AppendLog(GetTextLog(), tr("Serial connection failed!"), QStringLiteral("red"));
        return;
    }
    SendIDO(1);
    emit Signal_ConfigSave();
}

void qxPublicConfig::on_pbMemorySet_clicked()
{
    if (qxCfgData::GetInstance()->serialPortMode == 1) {
        ShowNotice(tr("Configure a single serial port!"));
        return;
    }
    const QString fileName = SelectDefaultFileName();
    // The cursor, count and record list are emptied before the file is notified, so each Memory
    // Set starts again from record 0.
    modeRecordPos = 0;
    modeRecordCount = 0;
    modeList.clear();
    NotifyModeFile(2, fileName);
    SetModeFileState(1);
    if (!SerialPortHolder::GetInstance()->GetInstrumentPort()->isOpen()) {
        AppendLog(GetTextLog(), tr("Serial connection failed!"), QStringLiteral("red"));
        return;
    }
    // State 1 is set before the port check and state 2 only after it, so a closed port leaves the
    // state at 1.
    SetModeFileState(2);
    // If the list is still empty here, ApplyModeRecord(0) only sends MCH with the preset channel
    // and resets the cursor.
    ApplyModeRecord(0);
    emit Signal_ConfigSave();
}

void qxPublicConfig::on_pb_MakeFile_clicked() { }

void qxPublicConfig::on_pbNewFile_clicked()
{
    AppendEmptyEntry(ui->cb_FileName);
}

void qxPublicConfig::on_pbSave_clicked()
{
    NotifyModeFile(0, ui->cb_FileName->currentText());
}

void qxPublicConfig::on_pbDelete_clicked() { }

void qxPublicConfig::RefreshModeList()
{
    FillModeFileList(QStringList(), 0);
}

void qxPublicConfig::on_cb_FileName_currentIndexChanged(int) { }

void qxPublicConfig::on_pbPath_clicked()
{
    // Open the mode-file folder in the desktop's file manager.
    const QString folder = AppPaths::ApplicationDir() + QStringLiteral("/pcfg/tim/");
    // cleanPath drops the trailing slash before the path is turned into a file URL for the
    // desktop.
    QDesktopServices::openUrl(QUrl::fromLocalFile(QDir::cleanPath(folder)));
}

void qxPublicConfig::on_pbFreqAdd_clicked() { }

void qxPublicConfig::SelectFuc()
{
    const QString path = FileDialogs::GetOpenFileName(this, tr("Open File"),
        AppPaths::ApplicationDir() + QStringLiteral("/pcfg/") + QStringLiteral("/fre"),
        tr("setup files(*.fre);;All(*.*)"));
    if (path.isEmpty())
        return;
    // For "/a/b/x.fre", folder is "/a/b" and name becomes "/x": mid starts at the slash, and chop
    // removes the last four characters, whatever the file's extension.
    const int cut = path.lastIndexOf(QLatin1Char('/'));
    const QString folder = cut >= 0 ? path.left(cut) : QString();
    QString name = path.mid(folder.size());
    name.chop(4);

    QTableWidget* table = ui->twReguList;
    qDebug() << "rowcount" << table->rowCount();
    qDebug() << "colcount" << table->columnCount();
    // The picked file goes into the last existing row, replacing both cells. With zero rows
    // nothing is written.
    table->selectAll();
    const int row = table->rowCount() - 1;
    if (row < 0)
        return;
    table->setItem(row, 0, new QTableWidgetItem(name));
    table->setItem(row, 1, new QTableWidgetItem(folder));
}

void qxPublicConfig::on_pbFreqDelete_clicked()
{
    QTableWidget* table = ui->twReguList;
    // Deletion goes ahead only when CheckSingleRowSelected agrees and a current row exists.
    if (!CheckSingleRowSelected())
        return;
    const int row = table->currentRow();
    if (row < 0)
        return;
    table->removeRow(row);
    // After the removal, column 0 is renumbered 1..n, creating an item where a cell had none.
    for (int r = 0; r < table->rowCount(); ++r) {
        QTableWidgetItem* item = table->item(r, 0);
        if (!item) {
            item = new QTableWidgetItem;
            table->setItem(r, 0, item);
        }
        item->setText(QString::number(r + 1));
    }
}

namespace
{

// A cell without an item reads as an empty string.
QString CellText(QTableWidget* table, int row, int col)
{
    QTableWidgetItem* item = table->item(row, col);
    return item ? item->text() : QString();
}

// Creates the item if the cell has none, so writing into an empty cell never touches null.
void SetCellText(QTableWidget* table, int row, int col, const QString& text)
{
    QTableWidgetItem* item = table->item(row, col);
    if (!item) {
        item = new QTableWidgetItem;
        table->setItem(row, col, item);
    }
    item->setText(text);
}

// Only columns 0 and 1 are exchanged; any other column stays with its row.
void SwapRows(QTableWidget* table, int a, int b)
{
    for (int col = 0; col < 2; ++col) {
        const QString ta = CellText(table, a, col);
        SetCellText(table, a, col, CellText(table, b, col));
        SetCellText(table, b, col, ta);
    }
}

} // namespace

// Moves the current row by step, normally ±1. With three rows, moving row 2 by +1 gives target 3,
// which is out of range: the notice shows and row 2 is reselected. Moving row 1 by +1 swaps rows 1
// and 2, and the selection follows to row 2.
void qxPublicConfig::MoveReguRow(int step, const QString& limitNotice)
{
    QTableWidget* table = ui->twReguList;
    if (table->rowCount() == 0)
        return;
    if (!CheckSingleRowSelected())
        return;
    const int row = table->currentRow();
    if (row < 0)
        return;
    const int target = row + step;
    if (target < 0 || target >= table->rowCount()) {
        ShowNotice(limitNotice);
        table->setCurrentCell(row, 0);
        return;
    }
    SwapRows(table, row, target);
    table->setCurrentCell(target, 0);
    table->viewport()->update();
}

void qxPublicConfig::on_pbFreqDown_clicked()
{
    MoveReguRow(1, tr("Already The Bottom!"));
}

void qxPublicConfig::on_pbFreqUp_clicked()
{
    MoveReguRow(-1, tr("Already The Top!"));
}

// ---------------------------------------------------------------------------
// Mode list

void qxPublicConfig::NotifyModeFile(int, const QString&) { }

// Records are appended in call order, and ApplyModeRecord reads them back by index.
void qxPublicConfig::AddModeRecord(int type, const QString& first, const QString& second, int operation)
{
    ModeRecord record;
    record.type = type;
    record.first = first;
    record.second = second;
    record.operation = operation;
    modeList.append(record);
}

void qxPublicConfig::ApplyModeRecord(int index)
{
    // The count is taken before the ARS pair collapse below, so it can be larger than the list
    // that is then used.
    modeRecordCount = modeList.size();
    // An index equal to the size means the sequence has run past its last record. Like an empty
    // list, this sends MCH with the preset channel and operation 0, then clears the cursor, count
    // and list.
    if (modeList.isEmpty() || index == modeList.size()) {
        SendMCH(presetChannel, 0);
        modeRecordPos = 0;
        modeRecordCount = 0;
        modeList.clear();
        return;
    }
    // When the last record is an ARS pair, it replaces the three records before it: [A,B,C,D]
    // becomes [A,D]. This runs on every call while the condition holds, so five records drop to
    // three on one call and to one on the next.
    if (modeList.size() > 2 && modeList.last().type == CmdTypeARSPair) {
        const ModeRecord last = modeList.last();
        modeList.removeLast();
        modeList.removeLast();
        modeList.removeLast();
        modeList.append(last);
    }
    // An index beyond the shrunk list returns without sending anything.
    if (index < 0 || index >= modeList.size())
        return;
    const ModeRecord record = modeList.at(index);
    // STR and STR5 share SendSTR, and MDS0 and MDS6 share SendMDS. Only the ARS pair uses the
    // second text, and unknown types send nothing. This method does not advance modeRecordPos.
    switch (record.type) {
    case CmdTypeRPR:
        SendRPR(record.first, record.operation);
        break;
    case CmdTypeSTR:
    case CmdTypeSTR5:
        SendSTR(record.first, record.operation);
        break;
    case CmdTypeMDS0:
    case CmdTypeMDS6:
        SendMDS(record.first, record.operation);
        break;
    case CmdTypeMCH:
        SendMCH(record.first, record.operation);
        break;
    case CmdTypeSCS:
        SendSCS(record.first, record.operation);
        break;
    case CmdTypeFSC:
        SendFSC(record.first, record.operation);
        break;
    case CmdTypeSNF:
        SendSNF(record.first, record.operation);
        break;
    case CmdTypeARSPair:
        SendARSPair(record.first, record.second, record.operation);
        break;
    case CmdTypeARS:
        SendARS(record.first, record.operation);
        break;
    case CmdTypeMSS:
        SendMSS(record.first, record.operation);
        break;
    default:
        break;
    }
}

// ---------------------------------------------------------------------------
// Reference meter

void qxPublicConfig::ReadRegulateConfig()
{
    const QString path = AppPaths::ApplicationDir() + QStringLiteral("//sysconfig//RegulateConfig.ini");
    // Without the file, built-in values are used. channelText, probeMode and manualGearFlag are
    // then left as they were.
    if (!QFile::exists(path)) {
        refMeterCom = 1;
        rmBaudRate = 38400;
        rmStartbits = 1;
        rmDatabits = 7;
        rmStopbits = 2;
        rmTestMethods = 2;
        qdlCom = 4;
        baudRate = 38400;
        startbits = 1;
        databits = 7;
        stopbits = 2;
        testMethods = 2;
        startIP.clear();
        localIp.clear();
        operationTypeText = QStringLiteral("Manual");
        manualGear = 0;
        userChannel = 1;
        userGear = 5;
        referenceMeterMode = eRegulateSingleProbe;
        return;
    }
    QSettings s(path, QSettings::IniFormat);
    // Values are read through text with toInt, so a missing or non-numeric key yields 0.
    auto readInt = [&s](const char* key) {
        return s.value(QStringLiteral("RegulateConfig/") + QLatin1String(key)).toString().toInt();
    };
    auto readText = [&s](const char* key) {
        return s.value(QStringLiteral("RegulateConfig/") + QLatin1String(key)).toString();
    };
    refMeterCom = readInt("RefMeterCom");
    rmBaudRate = readInt("RmBaudRate");
    rmStartbits = readInt("RmStartbits");
    rmDatabits = readInt("RmDatabits");
    rmStopbits = readInt("RmStopbits");
    rmTestMethods = readInt("RmTestMethods");
    qdlCom = readInt("QDLCom");
    baudRate = readInt("BaudRate");
    startbits = readInt("Startbits");
    databits = readInt("Databits");
    stopbits = readInt("Stopbits");
    testMethods = readInt("TestMethods");
    startIP = readText("StartIP");
    localIp = readText("LocalIp");
    operationTypeText = readText("OpearType");
    manualGear = readInt("ManualGear");
    userChannel = readInt("UserChannel");
    userGear = readInt("UserGear");

    const QString yes = QStringLiteral("true");
    // The mode flags must read exactly "true". If neither flag of the Manual or Automatic pair is
    // set, referenceMeterMode keeps its previous value. Any other operation text falls back to
    // single probe.
    if (operationTypeText == QLatin1String("Manual")) {
        if (readText("eSingleProbeMode") == yes)
            referenceMeterMode = eRegulateSingleProbe;
        else if (readText("eDoubleProbeMode") == yes)
            referenceMeterMode = eRegulateDoubleProbe;
    } else if (operationTypeText == QLatin1String("Automatic")) {
        if (readText("pcMode") == yes)
            referenceMeterMode = eRegulatePcMode;
        else if (readText("pgMode") == yes)
            referenceMeterMode = eRegulatePgMode;
    } else {
        referenceMeterMode = eRegulateSingleProbe;
    }

    // probeMode changes only for the texts "0" and "1"; anything else leaves it.
    channelText = readText("strChannel");
    if (channelText == QLatin1String("0"))
        qxCfgData::GetInstance()->probeMode = 0;
    else if (channelText == QLatin1String("1"))
        qxCfgData::GetInstance()->probeMode = 1;

    // manualGearFlag changes only for 0 or 1; any other gear value leaves it.
    if (manualGear == 1)
        manualGearFlag = true;
    else if (manualGear == 0)
        manualGearFlag = false;
}

void qxPublicConfig::RegulateStep()
{
    // Each call with a positive countdown decrements it and schedules one RmReguSent. From 2, two
    // calls schedule two sends, and the third call reaches the point checks below.
    if (regulateCountdown > 0) {
        --regulateCountdown;
        QTimer::singleShot(regulateIntervalMs, this, &qxPublicConfig::RmReguSent);
        return;
    }
    // Point 1 emits the start without touching the countdown. Points 2..pointTotal first set the
    // countdown to -1, so later calls do nothing until it is set again.
    if (regulateCountdown == 0 && referenceMeterMode == eRegulateSingleProbe) {
        if (pointCounter == 1) {
            emit Signal_UserRegulate(QStringLiteral("SinglePotQdlStart"));
        } else if (pointCounter >= 2 && pointCounter <= pointTotal) {
            regulateCountdown = -1;
            emit Signal_UserRegulate(QStringLiteral("ReadQdlConfigFile"));
        }
    }
}

void qxPublicConfig::RmReguSent()
{
    // In single probe mode, MES 8 goes out at once. Otherwise this marks the first side sent and
    // waits until the second side is also marked.
    if (referenceMeterMode == eRegulateSingleProbe) {
        SendMES(QString(), 8);
        return;
    }
    firstSent = true;
    if (secondSent)
        SendRegulateMeasure();
}

void qxPublicConfig::SendRegulateMeasure()
{
    // MES 8 is sent only when both sent counts match their expected counts and both sides are
    // ready. Only then are both flags cleared, so the next measure needs both sides again.
    if (rmSentCount == rmExpectedCount && qdlSentCount == qdlExpectedCount && rmReady && qdlReady) {
        SendMES(QString(), 8);
        firstSent = false;
        secondSent = false;
    }
}

void qxPublicConfig::RmContrastFuc()
{
    SendMES(QString(), 6);
}

void qxPublicConfig::QdlContrastFuc()
{
    SendMES(QString(), 6);
}

void qxPublicConfig::RmFDDSentFuc()
{
    SendFFD(QString(), 7);
}

void qxPublicConfig::MesgFuc()
{
    ShowNotice(tr("Regulate Success!"));
    emit Signal_PushEndOk();
}

// Example: (1, 3, 2) returns 3. On a tie, the earlier argument's value is kept.
double qxPublicConfig::MaxOfThree(double a, double b, double c) const
{
    double m = a > b ? a : b;
    if (c > m)
        m = c;
    return m;
}

// Picks the exponent i in 0..7 that brings 2^i·f closest to 500000. With f = 10000: i=5 is off by
// 180000, i=6 by 140000 and i=7 by 780000, so userGear becomes 6. The strict < keeps the lowest i
// on ties, and with f = 0 every distance equals the start value, leaving 0.
void qxPublicConfig::NearestPow2Exponent(double f)
{
    double best = 500000;
    int bestI = 0;
    for (int i = 0; i < 8; ++i) {
        const double d = std::fabs(500000 - std::pow(2.0, i) * f);
        if (d < best) {
            best = d;
            bestI = i;
        }
    }
    userGear = bestI;
}

// ---------------------------------------------------------------------------
// Bit and frame decoders of the reference meter

quint8 qxPublicConfig::ReverseByteBits(quint8 byte)
{
    // Mirrors the bit order: 0x01 becomes 0x80, and 0x0D (00001101) becomes 0xB0 (10110000).
    quint8 r = 0;
    for (int i = 0; i < 8; ++i) {
        if (byte & (1u << i))
            r |= quint8(1u << (7 - i));
    }
    return r;
}

// Always eight characters, most significant bit first: 5 gives "00000101".
QString qxPublicConfig::ByteToBitText(quint8 byte)
{
    QString s;
    for (int i = 7; i >= 0; --i)
        s += (byte & (1u << i)) ? QLatin1Char('1') : QLatin1Char('0');
    return s;
}

// The first character ends up most significant, and any character other than '1' counts as 0. At
// most 64 are read, and a shorter text fills only the low bits. The bits are copied unchanged into
// the double: "0011111111110000" followed by 48 zeros gives 1.0.
double qxPublicConfig::BitTextToDouble(const QString& text)
{
    quint64 bits = 0;
    for (int i = 0; i < 64 && i < text.size(); ++i)
        bits = (bits << 1) | (text.at(i) == QLatin1Char('1') ? 1u : 0u);
    double d;
    std::memcpy(&d, &bits, sizeof d);
    return d;
}

// Most significant first, up to 32 characters: "110" gives 6.
quint32 qxPublicConfig::BitTextToWord(const QString& text)
{
    quint32 w = 0;
    for (int i = 0; i < 32 && i < text.size(); ++i)
        w = (w << 1) | (text.at(i) == QLatin1Char('1') ? 1u : 0u);
    return w;
}

// The reverse order of BitTextToWord: character i sets bit i, so "110" gives 3. At most 31
// characters are read, keeping clear of the sign bit.
int qxPublicConfig::BitTextToInt(const QString& text)
{
    int v = 0;
    for (int i = 0; i < text.size() && i < 31; ++i) {
        if (text.at(i) == QLatin1Char('1'))
            v |= 1 << i;
    }
    return v;
}

namespace
{

// A value spread over `groups` bytes of 7 bits each, least significant
// first; the bytes are taken as signed as the meter sends them.
qint64 SevenBitValue(const QByteArray& bytes, int from, int groups)
{
    // Each byte is sign-extended, so a byte of 0x80 or more adds a negative amount that wraps in
    // the unsigned sum. The bytes 0x05, 0x01 give 5 + 128 = 133.
    quint64 v = 0;
    for (int k = 0; k < groups; ++k) {
        const qint64 b = static_cast<signed char>(bytes.at(from + k));
        v += static_cast<quint64>(b) << (7 * k);
    }
    return static_cast<qint64>(v);
}

} // namespace

bool qxPublicConfig::CheckValueSumBlock(const QByteArray& bytes)
{
    // Needs 52 bytes: four 10-byte groups at offsets 12, 22, 32 and 42.
    if (bytes.size() < 12 + 4 * 10)
        return false;
    quint64 sum = 0;
    qint64 values[4];
    for (int i = 0; i < 4; ++i)
        values[i] = SevenBitValue(bytes, 12 + 10 * i, 10);
    for (int i = 0; i < 3; ++i) {
        const quint64 v = static_cast<quint64>(values[i]);
        // Each of the first three values adds its high and low 32-bit halves: 0x100000002 adds 1 +
        // 2 = 3. The total must equal the fourth value.
        sum += (v >> 32) + (v & 0xFFFFFFFFu);
    }
    return sum == static_cast<quint64>(values[3]);
}

bool qxPublicConfig::DecodeRgbValueFrame(const QByteArray& bytes, int n)
{
    // n values of 5 bytes start at offset 7, followed by a 5-byte checksum. For n = 2 the frame
    // needs 22 bytes.
    if (n < 1 || bytes.size() < 7 + 5 * (n + 1))
        return false;
    quint32 sum = 0;
    quint32 check = 0;
    for (int i = 0; i <= n; ++i) {
        const quint32 raw = static_cast<quint32>(SevenBitValue(bytes, 7 + 5 * i, 5));
        if (i == n) {
            check = raw;
            break;
        }
        sum += raw;
        float value;
        std::memcpy(&value, &raw, sizeof value);
        // Each value is emitted as a float before the checksum is compared, with the last-value
        // flag set for value n-1. A final (0, true) follows in every case, and the 32-bit sum
        // wraps.
        emit Signal_QdlRgbValue(value, i == n - 1);
    }
    emit Signal_QdlRgbValue(0.0f, true);
    return sum == check;
}
