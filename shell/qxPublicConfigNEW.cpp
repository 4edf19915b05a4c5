#include "qxPublicConfigNEW.h"
#include "ui_qxPublicConfigNEW.h"

#include "FormSlots.h"
#include "ParamStatusTexts.h"
#include "SyncFreqRules.h"
#include "link/PageBusy.h"
#include "link/PortKeeper.h"
#include "link/ProbeReply.h"
#include "link/SerialPortHolder.h"
#include "link/qxMessageDlg.h"
#include "widgets/DialogLook.h"
#include "widgets/FormInputs.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QFile>
#include <QIntValidator>
#include <QLabel>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QSerialPort>
#include <QTimer>

#include <limits>

namespace
{
// Fields whose text becomes a command argument accept a plain decimal number
// only, so that no "," or carriage return can reach the probe from them.
const QRegularExpression kNumberText(QStringLiteral("^[0-9]{0,6}(\\.[0-9]{0,4})?$"));

// How soon a read that found the port in use tries again.
constexpr int kReadRetryMs = 100;

bool IsNumberArgument(const QString& text)
{
    return kNumberText.match(text).hasMatch() && SyncFreqRules::IsPlainNumber(text);
}

// Checks the button of `group` with `id`; an id the group does not have
// leaves no button checked, since the probe's mode is then unknown.
void CheckButtonById(QButtonGroup* group, int id)
{
    if (QAbstractButton* button = group->button(id)) {
        button->setChecked(true);
        return;
    }
    if (QAbstractButton* checked = group->checkedButton()) {
        group->setExclusive(false);
        checked->setChecked(false);
        group->setExclusive(true);
    }
}
} // namespace

qxPublicConfigNEW::qxPublicConfigNEW(QWidget* parent, QString title)
    : qxPublicConfigNEW(parent, Unshown())
{
    Q_UNUSED(title);
    // Nothing of the probe is known until the dialog has shown and read it.
    m_ui->lb_readFailed->hide();
    m_readingLine = new QLabel(this);
    m_readingLine->setObjectName(QStringLiteral("lb_reading"));
    m_readingLine->setWordWrap(true);
    m_readingLine->setText(tr("Reading the probe's settings..."));
    m_readingLine->hide();
    m_ui->verticalLayout->insertWidget(0, m_readingLine);
}

qxPublicConfigNEW::qxPublicConfigNEW(QWidget* parent, Unshown)
    : qxPublicConfig(parent)
    , m_ui(new Ui::qxPublicConfigNEWClass)
{
    HideBasePanels();
    m_ui->setupUi(this);
    FormSlots::BindClicked(this, m_ui->pbOK, SLOT(on_pbOK_clicked()));
    FormSlots::BindClicked(this, m_ui->pbCancel, SLOT(on_pbCancel_clicked()));
    DialogLook::Apply(this);
    m_ui->lb_prejudgemode->hide();
    m_ui->cb_selectmode->hide();
    // The radio buttons draw their state with two images; without them they
    // would show no state at all, so they keep the style's own indicator.
    if (!QFile::exists(QStringLiteral(":/Tintaro/Resources/radio_normal.png"))
        || !QFile::exists(QStringLiteral(":/Tintaro/Resources/radio_selected.png"))) {
        const QList<QRadioButton*> radios = m_ui->gb_SyncMode->findChildren<QRadioButton*>()
            + m_ui->gb_AveragingMode->findChildren<QRadioButton*>();
        for (QRadioButton* radio : radios)
            radio->setStyleSheet(QString());
    }

    m_syncGroup = new QButtonGroup(this);
    m_syncGroup->addButton(m_ui->rb_SyncMode0, 0);
    m_syncGroup->addButton(m_ui->rb_SyncMode1, 1);
    m_syncGroup->addButton(m_ui->rb_SyncMode2, 2);
    m_syncGroup->addButton(m_ui->rb_SyncMode3, 3);
    m_syncGroup->addButton(m_ui->rb_SyncMode4, 4);
    m_syncGroup->addButton(m_ui->rb_SyncMode5, 5);
    m_speedGroup = new QButtonGroup(this);
    m_speedGroup->addButton(m_ui->rb_speedMode0, 0);
    m_speedGroup->addButton(m_ui->rb_speedMode1, 1);
    m_speedGroup->addButton(m_ui->rb_speedMode2, 2);
    m_speedGroup->addButton(m_ui->rb_speedMode3, 3);

    m_ui->le_avgtime->setValidator(new QIntValidator(0, 999, this));
    m_ui->le_Vsyncf->setValidator(new QRegularExpressionValidator(kNumberText, this));
    m_ui->le_ManualTime->setValidator(new QRegularExpressionValidator(kNumberText, this));
    for (int ch = 0; ch < 100; ++ch)
        m_ui->cb_memorychannnel->addItem(QStringLiteral("MCH%1").arg(ch, 2, 10, QLatin1Char('0')));

    connect(m_syncGroup, &QButtonGroup::idClicked, this, &qxPublicConfigNEW::SetEditStatus);
    if (auto* hub = qobject_cast<qxPublicConfig*>(parent))
        connect(this, &qxPublicConfig::Signal_SendUpdateMCH, hub, &qxPublicConfig::Slot_UpdateMCH);
}

void qxPublicConfigNEW::ReadSettings()
{
    ReadProbeParameters();
    if (!m_settingsRead)
        AppendLog(GetTextLog(), m_ui->lb_readFailed->text(), QStringLiteral("red"));
}

void qxPublicConfigNEW::showEvent(QShowEvent* event)
{
    qxPublicConfig::showEvent(event);
    // The dialog shows first; its read follows in the event loop.
    if (m_step == Step::ReadDue)
        QTimer::singleShot(0, this, &qxPublicConfigNEW::ReadWhenShown);
}

void qxPublicConfigNEW::hideEvent(QHideEvent* event)
{
    // Closed or hidden: its read and any exchange of it end at once (the
    // reply still owed is drained by the port's transport).
    if (m_step != Step::Ready) {
        m_step = Step::Closing;
        StopBackground();
        AbortWait();
    }
    qxPublicConfig::hideEvent(event);
}

void qxPublicConfigNEW::CloseRequestedWhileBusy()
{
    // The read, or OK's sequence, stops at its next command; the window
    // closes once it has unwound.
    m_step = Step::Closing;
    if (m_reading)
        StopBackground();
    AbortWait();
}

void qxPublicConfigNEW::ReadWhenShown()
{
    if (m_step != Step::ReadDue || !isVisible())
        return;
    const bool portOpen = SerialPortHolder::GetInstance()->GetInstrumentPort()->isOpen();
    if (!portOpen) {
        // Nothing to ask: the form says that nothing was read.
        m_step = Step::Ready;
        ShowReading(false);
        ReadSettings();
        return;
    }
    ShowReading(true);
    // The user opened the dialog: what the program does by itself on the
    // port (the checks of a new connection, a page's take-up) gives way to
    // its read and is owed again, also a stretch that sleeps beneath the
    // loop this dialog runs in. Its reply still owed is drained first.
    PortKeeper::StopBackground(this);
    if (!PortKeeper::BackgroundMayBegin(this) || PortBusy()) {
        QTimer::singleShot(kReadRetryMs, this, &qxPublicConfigNEW::ReadWhenShown);
        return;
    }
    m_step = Step::BackgroundRead;
    bool stopped = false;
    // Marked before the first wait: a close meanwhile ends the read and
    // follows once it has unwound.
    m_reading = true;
    {
        const Background stretch(*this);
        ReadProbeParameters();
        stopped = stretch.Stopped();
    }
    m_reading = false;
    if (Busy().ClosePending())
        return;
    ShowReading(false);
    switch (m_step) {
    case Step::BackgroundRead:
        if (stopped) {
            // Another user of the port came first: read again once it is free.
            m_step = Step::ReadDue;
            QTimer::singleShot(kReadRetryMs, this, &qxPublicConfigNEW::ReadWhenShown);
            return;
        }
        m_step = Step::Ready;
        if (!m_settingsRead)
            AppendLog(GetTextLog(), m_ui->lb_readFailed->text(), QStringLiteral("red"));
        return;
    case Step::OkAfterRead:
        m_step = Step::Ready;
        QTimer::singleShot(0, this, &qxPublicConfigNEW::on_pbOK_clicked);
        return;
    default:
        return; // closing: nothing of it counts
    }
}

bool qxPublicConfigNEW::ReadStatusInBackground()
{
    qxPublicConfigNEW dialog(nullptr, Unshown());
    if (!PortKeeper::BackgroundMayBegin(&dialog))
        return false;
    const Background stretch(dialog);
    dialog.ReadProbeParameters();
    if (stretch.Stopped())
        return false; // nothing of it is said: it was not done
    if (!dialog.m_settingsRead)
        dialog.AppendLog(dialog.GetTextLog(), dialog.m_ui->lb_readFailed->text(), QStringLiteral("red"));
    return true;
}

qxPublicConfigNEW::~qxPublicConfigNEW()
{
    delete m_ui;
}

bool qxPublicConfigNEW::ReadProbeParameters()
{
    QString reply;
    bool read = true;
    // A probe that lets one read run out of time is not asked the others:
    // their values stay unread, and the dialog opens at once.
    bool silent = false;
    auto readItem = [this, &silent](const QString& item, QString& out) {
        if (silent || m_step == Step::Closing)
            return false;
        if (ExecSTR(item, out))
            return true;
        silent = ProbeSilent();
        return false;
    };

    // A mode id that does not read counts as 0. The texts of the frequency,
    // time and averaging come only from a reply that opens with its code.
    auto id = [](const QString& r) {
        int n = 0;
        return ProbeReply::StatusIndex(r, std::numeric_limits<int>::max(), n) ? n : 0;
    };
    QString value;
    int syncId = -1;
    if (readItem(QStringLiteral("1"), reply)) {
        syncId = id(reply);
        CheckButtonById(m_syncGroup, syncId);
    } else {
        // The form's default is no news of the probe: nothing is shown.
        CheckButtonById(m_syncGroup, -1);
        read = false;
    }
    if (readItem(QStringLiteral("28"), reply) && ProbeReply::StatusValue(reply, value))
        m_ui->le_Vsyncf->setText(StrReply::DropLastTwo(value));
    else
        read = false;
    if (readItem(QStringLiteral("17"), reply) && ProbeReply::StatusValue(reply, value))
        m_ui->le_ManualTime->setText(StrReply::DropLastTwo(value));
    else
        read = false;
    SetEditStatus(syncId);

    if (readItem(QStringLiteral("7"), reply)) {
        CheckButtonById(m_speedGroup, id(reply));
    } else {
        CheckButtonById(m_speedGroup, -1);
        read = false;
    }
    if (readItem(QStringLiteral("8"), reply) && ProbeReply::StatusValue(reply, value))
        m_ui->le_avgtime->setText(value);
    else
        read = false;
    if (readItem(QStringLiteral("31"), reply)) {
        if (reply.contains(QLatin1String("ER"))) {
            m_ui->cb_IntegrationTime->clear();
            m_ui->cb_IntegrationTime->setEnabled(false);
        } else {
            m_ui->cb_IntegrationTime->setCurrentIndex(id(reply) - 1);
        }
    } else {
        read = false;
    }
    // OK selects the channel shown: one the probe's answer does not give is
    // not shown as if it had.
    int channel = 0;
    if (readItem(QStringLiteral("3"), reply)
        && ProbeReply::StatusIndex(reply, m_ui->cb_memorychannnel->count() - 1, channel))
        m_ui->cb_memorychannnel->setCurrentIndex(channel);
    else
        read = false;

    m_settingsRead = read;
    m_ui->lb_readFailed->setVisible(!read);
    // The form's own values are no news of the probe.
    if (read)
        UpdateStatusTexts();
    return read;
}

void qxPublicConfigNEW::ShowReading(bool reading)
{
    if (!m_readingLine)
        return;
    if (reading) {
        m_ui->lb_readFailed->hide();
        CheckButtonById(m_syncGroup, -1);
        CheckButtonById(m_speedGroup, -1);
    }
    m_readingLine->setVisible(reading);
}

ParamFormState qxPublicConfigNEW::FormState() const
{
    ParamFormState form;
    if (QAbstractButton* sync = m_syncGroup->checkedButton()) {
        form.hasSyncMode = true;
        form.syncModeText = sync->text();
    }
    if (QAbstractButton* speed = m_speedGroup->checkedButton()) {
        form.hasSpeedMode = true;
        form.speedModeText = speed->text();
    }
    form.averagingText = m_ui->le_avgtime->text();
    form.integrationText = m_ui->cb_IntegrationTime->currentText();
    form.frequencyText = m_ui->le_Vsyncf->text();
    form.manualTimeText = m_ui->le_ManualTime->text();
    return form;
}

void qxPublicConfigNEW::UpdateStatusTexts()
{
    SerialPortHolder* holder = SerialPortHolder::GetInstance();
    ParamStatusTexts texts{
        holder->syncModeText, holder->speedModeText, holder->averagingText, holder->integrationTimeText};
    texts.UpdateFrom(FormState());
    holder->syncModeText = texts.syncModeText;
    holder->speedModeText = texts.speedModeText;
    holder->averagingText = texts.averagingText;
    holder->integrationTimeText = texts.integrationTimeText;
}

void qxPublicConfigNEW::SetEditStatus(int iIndex)
{
    m_ui->le_Vsyncf->setEnabled(iIndex == 4);
    m_ui->le_ManualTime->setEnabled(iIndex == 5);
}

bool qxPublicConfigNEW::ChangeSyncMode(int iIndex)
{
    QString argument = QString::number(iIndex, 10);
    if (iIndex == 4 || iIndex == 5) {
        const QString value = iIndex == 4 ? m_ui->le_Vsyncf->text() : m_ui->le_ManualTime->text();
        // The field may also have been filled from a probe reply; anything
        // but a number is not passed on as an argument.
        if (!IsNumberArgument(value))
            return false;
        argument += QLatin1Char(',') + value;
    }
    return ExecSCS(argument);
}

bool qxPublicConfigNEW::ChangeSpeedMode(int iIndex)
{
    return ExecFSC(QString::number(iIndex, 10));
}

bool qxPublicConfigNEW::ChangeAvgTimes()
{
    const int n = m_ui->le_avgtime->text().toInt(nullptr, 10);
    if (n < 1 || n > 100) {
        ShowNotice(QStringLiteral("The range of averaging times is 1-100"));
        return false;
    }
    if (!ExecMSC(QString::number(n, 10))) {
        ReportRefusedWrite(QStringLiteral("MSC"));
        return false;
    }
    return true;
}

void qxPublicConfigNEW::ReportRefusedWrite(const QString& command)
{
    const QString text
        = tr("The probe did not take the setting (%1); the settings after it were not sent.").arg(command);
    AppendLog(GetTextLog(), text, QStringLiteral("red"));
    if (m_step != Step::Closing) // closed by the user: nobody to tell
        ShowNotice(text);
}

bool qxPublicConfigNEW::SendINI()
{
    if (Refused())
        return false;
    const QString command = QStringLiteral("INI\r");
    LogSend(command);
    QByteArray reply;
    if (SyncRequest(command.toLatin1(), reply, '\r', 5000)) {
        LogRecv(reply.constData());
        if (QString(reply).contains(QLatin1String("OK00")))
            return true;
        AppendLog(GetTextLog(), tr("Command execution error!"), QStringLiteral("red"));
    } else {
        AppendLog(GetTextLog(), tr("Command execution error time out!"), QStringLiteral("red"));
    }
    return false;
}

void qxPublicConfigNEW::on_pbOK_clicked()
{
    // The commands wait in the event loop; a second click meanwhile would
    // start a second sequence on the same port.
    if (Busy().IsBusy())
        return;
    switch (m_step) {
    case Step::BackgroundRead:
        // The dialog's own read gives way; OK follows once it has unwound.
        m_step = Step::OkAfterRead;
        StopBackground();
        return;
    case Step::OkAfterRead:
    case Step::Closing:
        return;
    case Step::ReadDue:
    case Step::Ready:
        m_step = Step::Ready;
        ShowReading(false);
        break;
    }
    const PageBusy::Scope busy(Busy());
    if (m_settingsRead) {
        ApplySettings();
    } else if (ReadProbeParameters()) {
        ShowNotice(tr("The probe's settings have been read. Check them and press OK to send them."));
    } else if (m_step != Step::Closing) {
        ShowNotice(tr("The probe's settings could not be read: nothing was sent."));
    }
}

void qxPublicConfigNEW::ApplySettings()
{
    if (m_step == Step::Closing)
        return;
    if (!ExecMCH(m_ui->cb_memorychannnel->currentText().right(2))) {
        ReportRefusedWrite(QStringLiteral("MCH"));
        return;
    }
    if (!ChangeAvgTimes())
        return;

    const int integration = m_ui->cb_IntegrationTime->currentIndex();
    if ((integration == 0 || integration == 1) && !ExecVSN(QString::number(integration + 1))) {
        ReportRefusedWrite(QStringLiteral("VSN"));
        return;
    }

    const int syncId = m_syncGroup->checkedId();
    const int speedId = m_speedGroup->checkedId();
    if (syncId >= 0 && speedId >= 0) {
        if (!ChangeSyncMode(syncId)) {
            ReportRefusedWrite(QStringLiteral("SCS"));
            return;
        }
        if (!ChangeSpeedMode(speedId)) {
            ReportRefusedWrite(QStringLiteral("FSC"));
            return;
        }
    }

    if (!SendINI()) {
        ReportRefusedWrite(QStringLiteral("INI"));
        return;
    }
    UpdateStatusTexts();
    close();
}

void qxPublicConfigNEW::on_pbCancel_clicked()
{
    close();
}

void qxPublicConfigNEW::changeEvent(QEvent* event)
{
    if (event->type() != QEvent::LanguageChange)
        return;
    FormInputs::Retranslate(this, [this] { m_ui->retranslateUi(this); });
    if (m_readingLine)
        m_readingLine->setText(tr("Reading the probe's settings..."));
}
