#include "qxDownloadCoef.h"
#include "ui_qxDownloadCoef.h"

#include "MemoryCHFormat.h"
#include "UserDownloadPlan.h"
#include "qxUserCaliHelp.h"

#include "link/ChannelRecord.h"
#include "link/DailyLogFile.h"
#include "link/PageBusy.h"
#include "link/PortCause.h"
#include "link/PortKeeper.h"
#include "link/ProbeState.h"
#include "link/SerialPortHolder.h"
#include "link/WriteSteps.h"
#include "link/qxMessageDlg.h"
#include "widgets/DialogLook.h"
#include "widgets/FormInputs.h"

#include <QDateTime>
#include <QSerialPort>
#include <QTimer>

#include <memory>
#include <optional>

namespace
{
const char* const kDateFormat = "yyyy-MM-dd hh:mm:ss";
}

qxDownloadCoef::qxDownloadCoef(QWidget* parent)
    : qxPublicConfig(parent)
    , m_ui(new Ui::qxDownloadCoef)
{
    HideBasePanels();
    m_ui->setupUi(this);
    DialogLook::Apply(this);
    for (int ch = 1; ch <= 99; ++ch)
        m_ui->cb_memoryCH->addItem(MemoryCHFormat::ChannelText(ch));
    for (int ch = 0; ch <= 99; ++ch)
        m_ui->cb_memoryCH_from->addItem(MemoryCHFormat::ChannelText(ch));
    m_ui->lb_writing->hide();
    connect(m_ui->cb_memoryCH, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
        [this](int index) { SelectTarget(m_ui->cb_memoryCH->itemText(index)); });
    connect(m_ui->le_memorychannelname, &QLineEdit::textEdited, this,
        [this] { m_nameChannel = m_ui->cb_memoryCH->currentText(); });
    if (qxPublicConfig* hub = qobject_cast<qxPublicConfig*>(parent))
        connect(this, &qxPublicConfig::Signal_SendUpdateMCH, hub, &qxPublicConfig::Slot_UpdateMCH);
    SelectTarget(m_ui->cb_memoryCH->currentText());
    m_ui->dateTimeEdit->setDateTime(QDateTime::currentDateTime());
}

qxDownloadCoef::~qxDownloadCoef()
{
    // Going while its writes run: they end here, with nothing of the dialog
    // hearing of it. The target may hold some of them, and no window may
    // keep offering what it read of it.
    if (m_unrecorded >= 0) {
        EndForGood();
        ChannelRecord::Instance()->Written(m_unrecorded, ChannelRecord::Write::Maybe, nullptr, this);
    }
    delete m_ui;
}

void qxDownloadCoef::WriteLog(const QString& text)
{
    DailyLogFile::GetInstance()->WriteLine(QStringLiteral("[%1] %2").arg(
        QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz")), text));
}

void qxDownloadCoef::SetInformation(const TextMaker& text)
{
    m_information = text;
    m_ui->textEdit_information->setText(text ? text() : QString());
}

void qxDownloadCoef::ShowWriting(const QString& target)
{
    m_writingInto = target;
    if (!target.isEmpty())
        m_ui->lb_writing->setText(tr("Writing memory channel %1...").arg(target));
    m_ui->lb_writing->setVisible(!target.isEmpty());
}

bool qxDownloadCoef::Fail(const TextMaker& step, const QString& source, const QString& target, int writes,
    int mark, PortCause::Doing doing, bool silent)
{
    if (step)
        WriteLog(step());
    bool refused = false; // the failed command changed nothing
    bool cut = false; // the port cut the copy short: its words say all
    const TextMaker cause = CauseOf(mark, doing, silent, refused, cut);
    // The port that cut the copy short is logged after the step it cut.
    if (cut)
        WriteLog(cause());
    // Nothing is undone: the registers written so far hold the source's
    // values, the others the target's old ones (a write that went unanswered
    // may have been stored). The source is untouched, so a second copy puts
    // the target right.
    const bool half = writes > 1 || (writes == 1 && !refused);
    if (half)
        WriteLog(tr("%1 is half-written: Download from %2 again to put it right.").arg(target, source));
    SetInformation([step, cause, cut, half, source, target] {
        QStringList lines{tr("Download color matrix parameter failed!")};
        lines << (step && !cut ? step() + QLatin1Char(' ') + cause() : cause());
        if (half)
            lines << tr("%1 is half-written: Download from %2 again to put it right.").arg(target, source);
        return lines.join(QLatin1Char('\n'));
    });
    return half;
}

qxDownloadCoef::TextMaker qxDownloadCoef::CauseOf(
    int mark, PortCause::Doing doing, bool silent, bool& refused, bool& cut)
{
    // The port's rule kept the command back (another page's sequence or
    // write, a run or an upgrade holds the port), the port was closed or
    // went away, the probe stayed silent, or it answered with a refusal.
    refused = false;
    cut = false;
    const PortCause::Cause portCause = PortCause::Of(mark, RefusalReason());
    if (portCause != PortCause::None) {
        // A cut from the target's selection on stopped the download; one
        // before it ended the read of the source.
        refused = portCause == PortCause::Refused;
        cut = !refused;
        return PortCause::WordsFollowing(doing, portCause, RefusalReason());
    }
    if (silent)
        return [] { return WriteSteps::UnansweredWords(); };
    refused = true;
    return [] { return tr("The probe refused it."); };
}

void qxDownloadCoef::SetControlsEnabled(bool on)
{
    for (QWidget* w : {static_cast<QWidget*>(m_ui->cb_memoryCH),
             static_cast<QWidget*>(m_ui->cb_memoryCH_from), static_cast<QWidget*>(m_ui->le_memorychannelname),
             static_cast<QWidget*>(m_ui->dateTimeEdit), static_cast<QWidget*>(m_ui->pbDownload),
             static_cast<QWidget*>(m_ui->pbClose), static_cast<QWidget*>(m_ui->pbHelp)})
        w->setEnabled(on);
}

qxDownloadCoef::TextMaker qxDownloadCoef::CopyRefusal()
{
    QSerialPort* port = SerialPortHolder::GetInstance()->GetInstrumentPort();
    if (!port || !port->isOpen()) {
        WriteLog(tr("Serial port is not opened!"));
        return [] { return tr("Serial port is not opened!"); };
    }
    auto refused = [this](const char* why) -> TextMaker {
        WriteLog(tr(why));
        return [why] { return tr("Download color matrix parameter failed!") + QLatin1Char('\n') + tr(why); };
    };
    const QString source = m_ui->cb_memoryCH_from->currentText();
    const QString target = m_ui->cb_memoryCH->currentText();
    // Channel 00 holds the factory calibration and is never a target.
    if (MemoryCHFormat::ChannelNumber(target) < 1 || MemoryCHFormat::ChannelNumber(source) < 0)
        return refused(QT_TR_NOOP("Set memory channel failed!"));
    // The name register takes only a name read from the target itself or
    // typed for it; an empty name read from it is left as it is.
    if (m_nameChannel != target) {
        // The target could not be selected: that is the cause.
        if (m_selectFailed && m_selectFailed->channel == target) {
            const TextMaker failure = m_selectFailed->words;
            return [failure] {
                return tr("Download color matrix parameter failed!") + QLatin1Char('\n') + failure();
            };
        }
        return refused(
            QT_TR_NOOP("The memory channel name was not read from the target channel, download refused!"));
    }
    if (!UserDownloadPlan::NameAllowed(m_ui->le_memorychannelname->text()))
        return refused(QT_TR_NOOP("Invalid memory channel name: \";\", line breaks and characters outside "
                                  "Latin-1 cannot be stored in the probe!"));
    return TextMaker();
}

struct qxDownloadCoef::CopyWrite {
    QString source;
    QString target;
    int mark = -1; // the port's closes when the copy began (PortCause::Mark)
    // The write's hold on the port, from the target's selection until the
    // last write has been answered or one has failed.
    std::optional<PageBusy::Scope> writing;
    // Of each step: the words of its failure, and how many writes the
    // target holds when it fails (the failed one counted: it may be stored).
    QList<TextMaker> words;
    QList<int> writes;
    // The probe answered the target's selection: it is on the target.
    bool selected = false;
    // What the target holds once every write has been answered; none when
    // the copy does not know it all (an empty name is not written: the
    // target keeps its own).
    std::optional<MemoryCHInfo> contents;
};

bool qxDownloadCoef::StartCopy(const Ended& ended, const std::function<void()>& restore)
{
    if (Busy().IsBusy())
        return false;
    // Every check comes before anything is held: a refusal leaves the port,
    // the other pages and the main window's status as they were.
    const TextMaker refusal = CopyRefusal();
    if (refusal) {
        SetInformation(refusal);
        return false;
    }
    SetControlsEnabled(false);
    const QString source = m_ui->cb_memoryCH_from->currentText();
    const QString target = m_ui->cb_memoryCH->currentText();
    const QString name = m_ui->le_memorychannelname->text();

    // Reading the source is a short exchange of the dialog's own; the
    // controls are off and a close waits for the whole copy.
    const PageBusy::Scope reading(Busy(), PageBusy::Exchange);
    // A copy the port cuts short says so: the port is the cause.
    const int mark = PortCause::Mark();
    const auto readFailed = [&](const TextMaker& step) {
        Fail(step, source, target, 0, mark, PortCause::Read, ProbeSilent());
        SetControlsEnabled(true);
        return false;
    };
    if (!ExecMCH(source.right(2)))
        return readFailed([] { return tr("Set memory channel failed!"); });
    QStringList matrix;
    for (int r = 0; r <= 8; ++r) {
        QString value;
        if (!ExecCMR(QString::number(r), value))
            return readFailed([r] { return tr("Read color matrix parameter %1 failed!").arg(r); });
        matrix << value;
    }
    QStringList white;
    for (int r = 14; r <= 16; ++r) {
        QString value;
        if (!ExecCMR(QString::number(r), value))
            return readFailed([r] { return tr("Read white color parameter %1 failed!").arg(r); });
        white << value;
    }
    QString date = m_ui->dateTimeEdit->dateTime().toString(QLatin1String(kDateFormat));
    if (source == QLatin1String("MCH00")) {
        QString value;
        if (!ExecCMR(QStringLiteral("12"), value))
            return readFailed(TextMaker());
        date = value;
    }

    // From the target's selection on the copy writes: it holds the port, and
    // closing the dialog or the program waits for it, so that the target is
    // never left half-written. How the writes went is owed to the user from
    // before the write ends (see on_pbDownload_clicked).
    auto copy = std::make_shared<CopyWrite>();
    copy->source = source;
    copy->target = target;
    copy->mark = mark;
    if (!name.isEmpty()) {
        MemoryCHInfo& held = copy->contents.emplace();
        held.channel = MemoryCHFormat::ChannelNumber(target);
        held.name = name;
        held.date = date;
        for (int r = 0; r <= 8; ++r)
            held.matrix[MemoryCHInfo::MatrixIndexOfRegister(r)] = matrix.at(r).toFloat();
        held.whiteX = white.at(0).toFloat();
        held.whiteY = white.at(1).toFloat();
        held.whiteLv = white.at(2).toFloat();
    }
    if (!m_outcome)
        m_outcome.emplace(Busy());
    copy->writing.emplace(Busy(), PageBusy::Write);
    QList<WriteSteps::Step> steps;
    const auto add = [&](WriteSteps::Step step, const TextMaker& words, int writes) {
        steps << step;
        copy->words << words;
        copy->writes << writes;
    };
    WriteSteps::Step select;
    select.command = [channel = target.right(2)] { return QStringLiteral("MCH,") + channel; };
    // The pages hear of the selection once the writes have ended: a read of
    // theirs on the notice now would find the port kept for the write.
    select.succeeded = [copy] { copy->selected = true; };
    add(
        select, [] { return tr("Set memory channel failed!"); }, 0);
    // Each write, with the words of its failure and how many writes the
    // target holds then.
    const auto write = [&](const QString& reg, const QString& value, const TextMaker& words, int writes) {
        WriteSteps::Step step;
        step.command = [this, reg, value, channel = MemoryCHFormat::ChannelNumber(target)] {
            // From here on the target may hold what is written.
            m_unrecorded = channel;
            return QStringLiteral("CMW,") + reg + QLatin1Char(',') + value;
        };
        step.timeoutMs = 8000;
        // The white point registers answer "ER10" when the value is kept as is.
        const int n = reg.toInt();
        if (n >= 14 && n <= 16)
            step.alsoAccepted = QStringLiteral("ER10");
        add(step, words, writes);
    };
    for (int r = 0; r <= 8; ++r)
        write(
            QString::number(r), matrix.at(r),
            [r] { return tr("Solidify color matrix parameter %1 failed!").arg(r); }, r + 1);
    for (int i = 0; i < 3; ++i)
        write(
            QString::number(14 + i), white.at(i),
            [i] { return tr("Solidify white color parameter %1 failed!").arg(i); }, 10 + i);
    if (!name.isEmpty())
        write(
            QStringLiteral("11"), name, [] { return tr("Solidify memory channel name failed!"); }, 13);
    write(
        QStringLiteral("12"), date, [] { return tr("Solidify calibration date&time failed!"); }, 14);
    ShowWriting(target);
    WriteSteps::Start(*this, steps, [this, copy, ended, restore](const WriteSteps::Result& result) {
        // From here until the outcome has been told, what the other windows
        // do on the notices below (a page reads the probe's channel at once,
        // in a wait) runs with this code beneath it: a close that came
        // during the writes stays held until then, so that the box telling
        // the outcome shows before the dialog goes.
        const PageBusy::Waiting telling(&Busy());
        WritesEnded(*copy, result);
        if (restore)
            restore();
        // The lists put back have selected their channel and told it; the
        // probe's selection of the target is told once the port is free.
        if (copy->selected
            && ProbeState::Instance()->ChannelNumber() == MemoryCHFormat::ChannelNumber(copy->target))
            emit Signal_SendUpdateMCH();
        if (ended)
            ended(result.failed < 0);
    });
    return true;
}

void qxDownloadCoef::WritesEnded(CopyWrite& copy, const WriteSteps::Result& result)
{
    m_unrecorded = -1;
    bool written = true; // the target may hold values of the copy
    if (result.failed >= 0) {
        written = Fail(copy.words.value(result.failed), copy.source, copy.target,
            copy.writes.value(result.failed), copy.mark, PortCause::Write, result.silent);
    } else {
        WriteLog(tr("Download color matrix parameter succeed!"));
        SetInformation([] { return tr("Download color matrix parameter succeed!"); });
    }
    // Recorded as the writes end, before anything else runs: what a window
    // reads of the target from now on is not what it held before.
    if (written) {
        const ChannelRecord::Write how = result.failed < 0 ? ChannelRecord::Write::Whole
            : result.mayBeTaken                            ? ChannelRecord::Write::Maybe
                                                           : ChannelRecord::Write::PartWay;
        std::optional<ChannelRecord::Matrix> matrix;
        if (how == ChannelRecord::Write::Whole && copy.contents)
            matrix = ChannelRecord::MatrixIn(*copy.contents);
        ChannelRecord::Instance()->Written(
            MemoryCHFormat::ChannelNumber(copy.target), how, matrix ? &*matrix : nullptr, this);
    }
    // The write has ended: the port is free again.
    copy.writing.reset();
    ShowWriting(QString());
    SetControlsEnabled(true);
}

void qxDownloadCoef::on_pbDownload_clicked()
{
    StartCopy([this](bool) {
        // The dialog goes now with its information box unseen: the user
        // closed it during the copy, or a close of the main window waited
        // for the copy's writes. It goes, or the program ends, once the user
        // has answered the box that tells how they went, in the information
        // box's words (which name a half-written target).
        if (m_outcome && (Busy().ClosePending() || PortKeeper::EndingBegun()))
            ShowOutcome();
        m_outcome.reset();
    });
}

void qxDownloadCoef::ShowOutcome()
{
    ShowNotice(m_information);
}

void qxDownloadCoef::InitChannelFromMCH00(const QString& target, Ended done)
{
    // Told from the event loop, once this dialog's code has returned.
    const auto tell = [this, done](bool copied) {
        QTimer::singleShot(0, this, [done, copied] {
            if (done)
                done(copied);
        });
    };
    const TextMaker failed = [] { return tr("Download color matrix parameter failed!"); };
    if (Busy().IsBusy()) {
        SetInformation(failed);
        tell(false);
        return;
    }
    const int channel = MemoryCHFormat::ChannelNumber(target);
    if (channel < 1 || channel > 99) {
        WriteLog(tr("Set memory channel failed!"));
        SetInformation(failed);
        tell(false);
        return;
    }
    const QString oldSource = m_ui->cb_memoryCH_from->currentText();
    const QString oldTarget = m_ui->cb_memoryCH->currentText();
    m_ui->cb_memoryCH_from->setCurrentText(QStringLiteral("MCH00"));
    m_ui->cb_memoryCH->setCurrentText(target);
    // Once the copy has ended the lists show their former channels again:
    // the target list's change selects its channel on the probe.
    const auto restore = [this, oldSource, oldTarget] {
        m_ui->cb_memoryCH_from->setCurrentText(oldSource);
        m_ui->cb_memoryCH->setCurrentText(oldTarget);
    };
    if (StartCopy(tell, restore))
        return;
    restore();
    tell(false);
}

void qxDownloadCoef::SelectTarget(const QString& text)
{
    m_nameChannel.clear();
    m_selectFailed.reset();
    // Selecting the target and reading its name is one short exchange of
    // the dialog's own: what another page does by itself on the selection's
    // notice follows it, and a close waits until the name has been read.
    const PageBusy::Scope selecting(Busy(), PageBusy::Exchange);
    const int mark = PortCause::Mark();
    if (!ExecMCH(text.right(2))) {
        bool refused = false, cut = false;
        const TextMaker cause = CauseOf(mark, PortCause::Read, ProbeSilent(), refused, cut);
        const TextMaker failure = [cause, cut] {
            return cut ? cause() : tr("Set memory channel failed!") + QLatin1Char(' ') + cause();
        };
        m_selectFailed = SelectFailure{text, failure};
        WriteLog(failure());
        return;
    }
    QString name;
    if (ExecCMR11(name)) {
        m_ui->le_memorychannelname->setText(name);
        m_nameChannel = text;
    } else {
        WriteLog(tr("Read memory channel name failed!"));
    }
}

void qxDownloadCoef::on_pbClose_clicked()
{
    close();
}

void qxDownloadCoef::on_pbHelp_clicked()
{
    qxUserCaliHelp* help = new qxUserCaliHelp(this);
    help->ShowHelpImage(QStringLiteral(":/Tintaro/Resources/downloadhelp.png"));
    help->exec();
    delete help;
}

void qxDownloadCoef::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        FormInputs::Retranslate(this, [this] { m_ui->retranslateUi(this); });
        // The information box tells how the last copy went: in the language
        // shown now.
        if (m_information)
            m_ui->textEdit_information->setText(m_information());
        ShowWriting(m_writingInto);
    } else {
        qxPublicConfig::changeEvent(event);
    }
}
