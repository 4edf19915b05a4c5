#include "qxPublicConfig.h"
#include "ui_qxPublicConfig.h"

#include "DailyLogFile.h"
#include "InstrumentPort.h"
#include "LogFormat.h"
#include "PageBusy.h"
#include "PortConfigFile.h"
#include "ProbeState.h"
#include "RegulateLog.h"
#include "SerialPortHolder.h"
#include "SerialPortReader.h"
#include "WriteSteps.h"
#include "qxCfgData.h"
#include "qxMessageDlg.h"
#include "widgets/DpiScale.h"

#include "platform/AppPaths.h"
#include "widgets/FailureLine.h"
#include "widgets/FormInputs.h"
#include "widgets/LanguageTexts.h"
#include "widgets/ScreenFit.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QEvent>
#include <QSerialPort>
#include <QSet>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QUrl>

namespace
{

const char kPlaceholder[] = QT_TRANSLATE_NOOP("qxPublicConfig", "Is getting data...");

} // namespace

qxPublicConfig::qxPublicConfig(QWidget* /*parent*/)
    : QDialog(nullptr)
    , ui(new Ui::qxPublicConfigClass)
{
    ui->setupUi(this);
    setWindowFlags(Qt::CustomizeWindowHint | Qt::WindowCloseButtonHint);

    const double factor = GetDpiScale();
    resize(int(width() * factor), int(height() * factor));
    ScaleWidgetForDpi(this);

    messageDlg = new qxMessageDlg(this);
    m_pageBusy = new PageBusy(this);
    // A close that was held goes through from the event loop, once the code
    // that held it has returned: nothing of this window is on the call stack
    // then.
    connect(m_pageBusy, &PageBusy::closeDue, this, &QWidget::close, Qt::QueuedConnection);

    ResetRegulateState(0);
    qxCfgData::GetInstance()->serialPortMode = 0;

    reader = new SerialPortReader(SerialPortHolder::GetInstance()->GetInstrumentPort(), this);
    // The record of what the probe is in learns from a typed request's
    // outcome before the dialog's own slots see it.
    connect(reader, &SerialPortReader::Signal_RecvMessage, this,
        [this](QString&, unsigned int, unsigned int, QByteArray& reply) {
            ProbeState::Instance()->Learn(
                m_asyncCommand, ProbeState::Outcome::Answered, QString::fromLatin1(reply));
        });
    connect(reader, &SerialPortReader::Signal_Timeout, this, [this](QString&, unsigned int, unsigned int) {
        ProbeState::Instance()->Learn(m_asyncCommand, ProbeState::Outcome::NoAnswer);
    });
    connect(reader, SIGNAL(Signal_RecvMessage(QString&, unsigned int, unsigned int, QByteArray&)), this,
        SLOT(Slot_RecvMessage(QString&, unsigned int, unsigned int, QByteArray&)));
    connect(reader, SIGNAL(Signal_Timeout(QString&, unsigned int, unsigned int)), this,
        SLOT(Slot_RecvTimeout(QString&, unsigned int, unsigned int)));
    connect(
        reader, SIGNAL(Signal_ComError(QString&, QString&)), this, SLOT(Slot_ComError(QString&, QString&)));
    // A write's command hears of its outcome after the record and the log.
    connect(reader, &SerialPortReader::Signal_RecvMessage, this,
        [this](QString&, unsigned int type, unsigned int, QByteArray& reply) {
            if (type != CmdTypeWrite)
                return;
            LogRecv(reply.constData());
            emit Signal_WriteAnswered(QString::fromLatin1(reply));
        });
    connect(
        reader, &SerialPortReader::Signal_Timeout, this, [this](QString&, unsigned int type, unsigned int) {
            if (type == CmdTypeWrite)
                emit Signal_WriteUnanswered();
        });

    // Base form wiring.
    ui->wd_makefile->hide();
    ui->twReguList->setColumnWidth(0, 60);
    ui->twReguList->setColumnWidth(1, 180);
    ui->twReguList->setColumnWidth(2, 80);
    connect(ui->cb_ZMemoryCH, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
        &qxPublicConfig::MemoryCHFunc);
    connect(ui->cb_ZMemoryID, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
        &qxPublicConfig::MemoryIDFunc);
    connect(ui->ck_FileEdit, &QCheckBox::clicked, this, [this] { FileEditFunc(); });

    syncModeGroup = new QButtonGroup(this);
    syncModeGroup->addButton(ui->rb_SyncMode0, 0);
    syncModeGroup->addButton(ui->rb_SyncMode1, 1);
    syncModeGroup->addButton(ui->rb_SyncMode2, 2);
    syncModeGroup->addButton(ui->rb_SyncMode3, 3);
    syncModeGroup->addButton(ui->rb_SyncMode4, 4);
    checkedSyncButton = syncModeGroup->checkedButton();
    connect(syncModeGroup, &QButtonGroup::idClicked, this, &qxPublicConfig::VsyncfFunc);
    if (ui->rb_SyncMode4->isChecked())
        VsyncfFunc(4);

    ReadSysConfig();

    ui->cb_FileName->setCurrentIndex(ui->cb_FileName->findText(QStringLiteral("Default")));
}

qxPublicConfig::~qxPublicConfig()
{
    EndForGood();
    delete reader;
    reader = nullptr;
    delete messageDlg;
    messageDlg = nullptr;
    delete ui;
}

void qxPublicConfig::EndForGood()
{
    // What the dialog base and the children of the window end from here on
    // (its boxes, its waits) runs none of the window's code: the parts that
    // code would touch are gone already.
    m_pageBusy->Retire();
    // A write still under way goes first, with what its writer kept for
    // its end (its scope on the guard).
    qDeleteAll(findChildren<WriteSteps*>(QString(), Qt::FindDirectChildrenOnly));
}

// ---------------------------------------------------------------------------
// Base form panels

QWidget* qxPublicConfig::PublicConfigPanel() const
{
    return ui->gbPublicConfig;
}

QWidget* qxPublicConfig::PublicEditPanel() const
{
    return ui->gbPublicEdit;
}

QWidget* qxPublicConfig::MakeFilePanel() const
{
    return ui->wd_makefile;
}

void qxPublicConfig::HideBasePanels()
{
    ui->gbPublicConfig->hide();
    ui->gbPublicEdit->hide();
}

QTextEdit* qxPublicConfig::GetTextLog()
{
    return ui->textLog;
}

// ---------------------------------------------------------------------------
// Settings

void qxPublicConfig::ReadSysConfig()
{
    qxCfgData* cfg = qxCfgData::GetInstance();
    const PortConfigFile::BaseSettings s = PortConfigFile::ReadBaseSettings(cfg->serialPortMode);
    refMeterCom = s.refMeterCom;
    rmBaudRate = s.rmBaudRate;
    rmStartbits = s.rmStartBits;
    rmDatabits = s.rmDataBits;
    rmStopbits = s.rmStopBits;
    rmTestMethods = s.rmParity;
    qdlCom = s.portNumber;
    baudRate = s.baudRate;
    startbits = s.startBits;
    databits = s.dataBits;
    stopbits = s.stopBits;
    testMethods = s.parity;
    startIP = s.startIp;
    localIp = s.localIp;
    cfg->serialPortMode = s.portMode;
}

// ---------------------------------------------------------------------------
// Logs

void qxPublicConfig::AppendLog(QTextEdit* pane, const QString& text, const QString& colour)
{
    WriteRegulateLog(text);

    const QDateTime now = LogFormat::Now();
    // The pane is rich text: what the probe or a file supplies must not turn
    // into markup there. The daily file gets the text as it is.
    const QString paneLine = LogFormat::PaneLine(now, text.toHtmlEscaped(), colour);
    const QString placeholder = tr(kPlaceholder);

    if (text != placeholder) {
        if (pane)
            pane->append(paneLine);
        lastLineIsPlaceholder = false;
        DailyLogFile::GetInstance()->WriteLine(LogFormat::FileLine(LogFormat::PaneLine(now, text, colour)));
        return;
    }

    if (!pane) {
        lastLineIsPlaceholder = true;
        return;
    }
    if (!lastLineIsPlaceholder) {
        pane->append(paneLine);
        lastLineIsPlaceholder = true;
        return;
    }
    // Collapse a run of placeholders: the previous placeholder line is
    // replaced, unless it is the pane's first line (nothing above it). Only
    // a whole placeholder line is ever removed, whatever the pane's width.
    QTextDocument* doc = pane->document();
    const QTextBlock last = doc->lastBlock();
    if (last.isValid() && last != doc->firstBlock() && last.text().endsWith(placeholder)) {
        QTextCursor cursor(doc);
        cursor.setPosition(last.position() - 1);
        cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
    }
    pane->append(paneLine);
}

void qxPublicConfig::AppendLog(const QString& text, const QString& colour)
{
    AppendLog(GetTextLog(), text, colour);
}

void qxPublicConfig::ShowLogLine(QTextEdit*, const QString&, const QString&)
{
    if (qxCfgData::GetInstance()->debugEnabled)
        AppendLog(GetTextLog(), lastFrameLine, QStringLiteral("green"));
    else
        AppendLog(GetTextLog(), tr(kPlaceholder), QStringLiteral("green"));
}

void qxPublicConfig::LogSend(const QString& command)
{
    lastFrameLine = LogFormat::TxLine(command);
    ShowLogLine(GetTextLog(), QString(), QString());
    recvCounter = 0;
    replyComplete = false;
    if (QTextEdit* pane = GetTextLog())
        pane->moveCursor(QTextCursor::End);
}

void qxPublicConfig::LogRecv(const char* reply)
{
    const QString text = QString::fromLatin1(reply ? reply : "");
    lastFrameLine = LogFormat::RxLine(text);
    ShowLogLine(GetTextLog(), QString(), QString());
    if (QTextEdit* pane = GetTextLog())
        pane->moveCursor(QTextCursor::End);
}

void qxPublicConfig::WriteRegulateLog(const QString& text)
{
    if (text == tr(kPlaceholder) || text == QLatin1String(kPlaceholder))
        return;
    RegulateLog::Write(text);
}

// ---------------------------------------------------------------------------
// Small helpers

void qxPublicConfig::SetOperateType(int operation)
{
    operationCode = operation;
}

bool qxPublicConfig::HasLetter(const QString& text) const
{
    const QByteArray bytes = text.toUpper().toLatin1();
    for (char c : bytes) {
        if (c >= 'A' && c <= 'Z')
            return true;
    }
    return false;
}

void qxPublicConfig::CheckDisplayModeButton(unsigned int mode, int kind)
{
    if (kind != 4 || mode >= 8)
        return;
    switch (mode) {
    case 1:
        ui->rb_Dispalymode1->setChecked(true);
        break;
    case 5:
        ui->rb_Dispalymode5->setChecked(true);
        break;
    case 6:
        ui->rb_Dispalymode6->setChecked(true);
        break;
    case 7:
        ui->rb_Dispalymode7->setChecked(true);
        break;
    default: // 0, 2, 3, 4
        ui->rb_Dispalymode0->setChecked(true);
        break;
    }
}

bool qxPublicConfig::CheckSingleRowSelected()
{
    QSet<int> rows;
    const QList<QTableWidgetItem*> items = ui->twReguList->selectedItems();
    for (QTableWidgetItem* item : items)
        rows.insert(item->row());
    if (rows.size() > 1) {
        ShowNotice(tr("Only Select One!"));
        return false;
    }
    return true;
}

void qxPublicConfig::AppendEmptyEntry(QComboBox* box)
{
    box->addItem(QString(), QString());
    box->setCurrentIndex(box->count() - 1);
    box->setEditable(true);
}

void qxPublicConfig::ShowNotice(const QString& text)
{
    // The port's words follow both ways; the page's own whole texts from
    // the source language.
    if (const TextMaker words = PortCause::Following(text))
        messageDlg->SetMessage(words, false, true);
    else
        messageDlg->SetMessage(text, false, true);
    messageDlg->exec();
}

void qxPublicConfig::ShowNotice(const TextMaker& text)
{
    messageDlg->SetMessage(text, false, true);
    messageDlg->exec();
}

// ---------------------------------------------------------------------------
// Reply slots and hub relays

void qxPublicConfig::Slot_RecvMessage(
    QString& strPortName, unsigned int type, unsigned int operation, QByteArray& reply)
{
    // A write's reply is logged where the write hears of it.
    if (type == CmdTypeWrite)
        return;
    LogRecv(reply.constData());
    if (operation == 5)
        DispatchReply(strPortName, type, operation, reply);
}

void qxPublicConfig::Slot_RecvTimeout(QString&, unsigned int type, unsigned int)
{
    recvCounter = 0;
    AppendLog(GetTextLog(), tr("Command execution error time out!"), QStringLiteral("red"));
    if (type != CmdTypeWrite && operationCode >= 4 && operationCode <= 8)
        emit Signal_Timeout();
}

void qxPublicConfig::Slot_ComError(QString&, QString&) { }

void qxPublicConfig::changeEvent(QEvent* event)
{
    if (event->type() != QEvent::LanguageChange)
        return;
    // The base form's texts include its window title "Para Setting"; a
    // derived dialog or page keeps its own title, which its tab is named by.
    const QString title = windowTitle();
    FormInputs::Retranslate(this, [this] { ui->retranslateUi(this); });
    if (IsDerived())
        setWindowTitle(title);
}

bool qxPublicConfig::IsDerived() const
{
    return metaObject() != &qxPublicConfig::staticMetaObject;
}

void qxPublicConfig::showEvent(QShowEvent* event)
{
    // A derived dialog or page never shows the base form's panels, whose
    // buttons would talk to the probe, even when it does not hide them
    // itself (the hub, a plain instance, shows them).
    if (!basePanelsSettled) {
        basePanelsSettled = true;
        if (IsDerived())
            HideBasePanels();
    }
    QDialog::showEvent(event);
    // A dialog of its own opens whole on its screen; a page in a tab is
    // placed by its tab.
    if (isWindow())
        ScreenFit::Apply(this);
}

void qxPublicConfig::ShowFailure(const TextMaker& text)
{
    AppendLog(text ? text() : QString(), QStringLiteral("red"));
    ShowFailureLine(text);
}

void qxPublicConfig::ShowFailure(const QString& text)
{
    ShowFailure(FollowingText(text));
}

void qxPublicConfig::ShowFailureLine(TextMaker text)
{
    ShowFailureLine(std::move(text), StillTrue());
}

void qxPublicConfig::ShowFailureLine(TextMaker text, StillTrue stillTrue)
{
    if (!m_failureLine)
        m_failureLine = new FailureLine(this);
    if (stillTrue && !m_linesFollowState) {
        m_linesFollowState = true;
        // What the line says of the probe's mode or channel, or of the
        // port, may stop being true whoever's command or close changed it.
        connect(ProbeState::Instance(), &ProbeState::modeChanged, this, &qxPublicConfig::ReviewFailureLine);
        connect(
            ProbeState::Instance(), &ProbeState::channelChanged, this, &qxPublicConfig::ReviewFailureLine);
        const InstrumentPort* port = SerialPortHolder::GetInstance()->InstrumentPortSignals();
        connect(port, &InstrumentPort::opened, this, &qxPublicConfig::ReviewFailureLine);
        connect(port, &InstrumentPort::closed, this, &qxPublicConfig::ReviewFailureLine);
    }
    m_lineText = text;
    m_lineStillTrue = std::move(stillTrue);
    m_failureLine->Show(std::move(text));
}

void qxPublicConfig::ReviewFailureLine()
{
    if (!m_lineStillTrue || m_lineStillTrue())
        return;
    m_lineStillTrue = nullptr;
    WithdrawFailureLine(m_lineText());
}

void qxPublicConfig::ShowFailureLine(const QString& text)
{
    ShowFailureLine(FollowingText(text));
}

qxPublicConfig::TextMaker qxPublicConfig::FollowingText(const QString& text) const
{
    // The port's words follow both ways; the page's own whole texts from
    // the source language.
    if (TextMaker words = PortCause::Following(text))
        return words;
    return LanguageTexts::Following(this, text);
}

void qxPublicConfig::WithdrawFailureLine(const QString& text)
{
    if (m_failureLine)
        m_failureLine->Withdraw(text);
}

void qxPublicConfig::WithdrawFailureLine(const TextMaker& text)
{
    if (text)
        WithdrawFailureLine(text());
}

PageBusy& qxPublicConfig::Busy() const
{
    return *m_pageBusy;
}

QString qxPublicConfig::FailureWords(PortCause::Doing doing, const QString& probeFailed, int mark) const
{
    const QString cut
        = mark < 0 ? PortCause::SayNow(doing, RefusalReason()) : PortCause::Say(doing, mark, RefusalReason());
    return cut.isEmpty() ? probeFailed : cut;
}

qxPublicConfig::TextMaker qxPublicConfig::FailureWordsFollowing(
    PortCause::Doing doing, TextMaker probeFailed, int mark) const
{
    const PortCause::Cause cause
        = mark < 0 ? PortCause::Now(RefusalReason()) : PortCause::Of(mark, RefusalReason());
    if (cause == PortCause::None)
        return probeFailed;
    return PortCause::WordsFollowing(doing, cause, RefusalReason());
}

qxPublicConfig::TextMaker qxPublicConfig::StepFailureFollowing(
    PortCause::Doing doing, const TextMaker& stepFailed) const
{
    if (!SerialPortHolder::GetInstance()->GetInstrumentPort()->isOpen())
        return PortCause::WordsFollowing(doing, PortCause::LastClose());
    if (RefusalReason().isEmpty())
        return stepFailed;
    const TextMaker why = PortCause::RefusalFollowing(RefusalReason());
    return [stepFailed, why] { return stepFailed() + QLatin1Char(' ') + why(); };
}

QString qxPublicConfig::FailureText() const
{
    return m_failureLine ? m_failureLine->Text() : QString();
}

bool qxPublicConfig::HoldClose()
{
    if (!m_pageBusy->DeferClose())
        return false;
    CloseRequestedWhileBusy();
    return true;
}

bool qxPublicConfig::event(QEvent* event)
{
    if (event->type() == QEvent::DeferredDelete)
        m_pageBusy->Retire();
    return QDialog::event(event);
}

void qxPublicConfig::closeEvent(QCloseEvent* event)
{
    if (HoldClose()) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void qxPublicConfig::reject()
{
    // A page shown inside a tab is no window of its own: Escape (or Cancel)
    // there would hide it and leave its tab empty.
    if (!isWindow())
        return;
    if (HoldClose())
        return;
    QDialog::reject();
}

void qxPublicConfig::done(int result)
{
    // Every way a dialog ends (its close button, Escape, OK, a close() of
    // its own code) passes here: while its box or a wait of it is on the
    // call stack, it stays until they have returned.
    if (HoldClose())
        return;
    QDialog::done(result);
}

void qxPublicConfig::Slot_UpdateMCH()
{
    emit Signal_RecvUpdateMCH();
}

void qxPublicConfig::Slot_ChangeMDS(QString strMDS)
{
    emit Signal_RecvChangeMDS(strMDS);
}

void qxPublicConfig::Slot_PortClosed()
{
    emit Signal_RecvClosePort();
}
