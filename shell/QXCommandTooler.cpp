#include "QXCommandTooler.h"
#include "ui_QXCommandTooler.h"

#include "ConsoleNotices.h"
#include "FormSlots.h"
#include "link/ChannelRecord.h"
#include "link/DailyLogFile.h"
#include "link/LogFormat.h"
#include "link/PageBusy.h"
#include "link/PortCause.h"
#include "link/PortKeeper.h"
#include "link/ProbeState.h"
#include "link/SerialPortHolder.h"
#include "widgets/DialogLook.h"
#include "widgets/FormInputs.h"

#include <QDateTime>
#include <QIntValidator>
#include <QKeyEvent>

QXCommandTooler::QXCommandTooler(QWidget* parent, QString title)
    : qxPublicConfig(parent)
    , m_ui(new Ui::QXCommandTool)
{
    HideBasePanels();
    m_ui->setupUi(this);
    FormSlots::BindClicked(this, m_ui->pbSendCmd, SLOT(on_pbSendCmd_clicked()));
    FormSlots::BindClicked(this, m_ui->pbLogClear, SLOT(on_pbLogClear_clicked()));
    installEventFilter(this);
    DialogLook::Apply(this);
    m_ui->le_timeOut->setValidator(new QIntValidator(0, 30000, this));
    setWindowTitle(title);

    if (auto* hub = qobject_cast<qxPublicConfig*>(parent)) {
        connect(this, &qxPublicConfig::Signal_SendUpdateMCH, hub, &qxPublicConfig::Slot_UpdateMCH);
        connect(this, &qxPublicConfig::Signal_SendChangeMDS, hub, &qxPublicConfig::Slot_ChangeMDS);
    }
}

QXCommandTooler::~QXCommandTooler()
{
    delete m_ui;
}

QTextEdit* QXCommandTooler::GetTextLog()
{
    return m_ui->textLog;
}

void QXCommandTooler::WriteLog(QString text, QString colour)
{
    // The pane is rich text: what the probe answers must not turn into
    // markup there. The daily file gets the text as it is.
    const QDateTime now = LogFormat::Now();
    m_ui->textLog->append(LogFormat::PaneLine(now, text.toHtmlEscaped(), colour));
    DailyLogFile::GetInstance()->WriteLine(LogFormat::FileLine(LogFormat::PaneLine(now, text, colour)));
}

void QXCommandTooler::on_pbSendCmd_clicked()
{
    const QString typed = m_ui->le_commandText->text();
    if (typed.isEmpty() || Busy().IsBusy())
        return;

    // Marked before the first wait: a second click or Return inside the
    // waits below finds the console busy.
    m_ui->pbSendCmd->setEnabled(false);
    const PageBusy::Scope busy(Busy());
    // The port's rule alone decides: another dialog's background query
    // gives way, another page's exchange or the drain of a late reply is
    // waited for, and a sequence, a download, a run or an upgrade of
    // another page refuses the command with the holder's own words.
    if (Refused()) {
        ShowFailure(RefusedWords());
    } else {
        const QString command = typed + QLatin1Char('\r');
        LogSend(command);
        const int timeoutMs = m_ui->le_timeOut->text().toInt(nullptr, 10);
        QByteArray reply;
        const bool answered = SyncRequest(command.toLatin1(), reply, '\r', timeoutMs);
        RecordMemoryChange(command);
        if (answered) {
            LogRecv(reply.constData());
            const ConsoleNotices notices = ConsoleNotices::For(command, QString(reply));
            if (notices.updateMch)
                emit Signal_SendUpdateMCH();
            if (notices.changeMds)
                emit Signal_SendChangeMDS(notices.mdsText);
            if (notices.changeSync)
                SerialPortHolder::GetInstance()->FollowSyncCommand(notices.syncArgument);
        } else {
            WriteLog(tr("Command execution error time out!"), QStringLiteral("red"));
            ShowFailureLine([] { return tr("Command execution error time out!"); });
        }
    }
    m_ui->pbSendCmd->setEnabled(true);
}

void QXCommandTooler::RecordMemoryChange(const QString& command)
{
    // Kept back before a byte went out: the probe knows nothing of it.
    if (ProbeState::Instance()->LastOutcome() == ProbeState::Outcome::NotSent)
        return;
    // What the user typed is no page's write: every page's values for the
    // channel were made before it. The channel is the one the probe was on
    // as the command went (the exchange held the port meanwhile), none when
    // that is not known: then any channel may have changed.
    switch (ConsoleNotices::MemoryChangedBy(command)) {
    case ConsoleNotices::Memory::CurrentChannel:
        ChannelRecord::Instance()->Changed(
            ProbeState::Instance()->ChannelNumber(), ChannelRecord::Cause::Console);
        break;
    case ConsoleNotices::Memory::EveryChannel:
        ChannelRecord::Instance()->Changed(-1, ChannelRecord::Cause::Console);
        break;
    case ConsoleNotices::Memory::Unchanged:
        break;
    }
}

qxPublicConfig::TextMaker QXCommandTooler::RefusedWords()
{
    // The holder's words; without them (an exchange this console runs
    // inside, or its own reader's request) the port is simply busy.
    if (!RefusalReason().isEmpty())
        return PortCause::RefusalFollowing(RefusalReason());
    const QString reason = PortKeeper::Decide(this).reason;
    if (reason.isEmpty())
        return [] { return tr("is Waiting receive!"); };
    return PortCause::RefusalFollowing(reason);
}

void QXCommandTooler::on_pbLogClear_clicked()
{
    m_ui->textLog->clear();
}

void QXCommandTooler::CloseRequestedWhileBusy()
{
    AbortWait();
}

bool QXCommandTooler::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == this && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter)
            on_pbSendCmd_clicked();
    }
    return QObject::eventFilter(watched, event);
}

void QXCommandTooler::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        FormInputs::Retranslate(this, [this] { m_ui->retranslateUi(this); });
}

void QXCommandTooler::Slot_RecvMessage(
    QString& strPortName, unsigned int type, unsigned int operation, QByteArray& reply)
{
    Q_UNUSED(strPortName);
    Q_UNUSED(operation);
    LogRecv(reply.constData());
    if (type == CmdTypeMDS0 || type == CmdTypeMDS7) {
        if (QString(reply).contains(QLatin1String("OK00")))
            WriteLog(tr("Set display mode succeed!"), QStringLiteral("green"));
        else
            WriteLog(tr("Set display mode failed!"), QStringLiteral("red"));
    } else if (type == CmdTypeCOM) {
        WriteLog(tr("Set remote mode succeed!"), QStringLiteral("green"));
    }
}

void QXCommandTooler::Slot_RecvTimeout(QString& portName, unsigned int type, unsigned int operation)
{
    Q_UNUSED(portName);
    Q_UNUSED(operation);
    WriteLog(tr("Command execution error time out!"), QStringLiteral("red"));
    if (type == CmdTypeMDS0 || type == CmdTypeMDS7)
        WriteLog(tr("Set display mode failed!"), QStringLiteral("red"));
    else if (type == CmdTypeCOM)
        WriteLog(tr("Set remote mode failed!"), QStringLiteral("red"));
}

void QXCommandTooler::Slot_ComError(QString& portName, QString& errorText)
{
    Q_UNUSED(portName);
    Q_UNUSED(errorText);
}
