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
#include <QSignalBlocker>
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
    // The writing line keeps one line's height while it is empty.
    m_ui->lb_writing->setMinimumHeight(m_ui->lb_writing->fontMetrics().height());
    connect(m_ui->cb_memoryCH, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
        [this](int index) { ShowNameRead(ReadName(m_ui->cb_memoryCH->itemText(index))); });
    connect(m_ui->le_memorychannelname, &QLineEdit::textEdited, this, [this] {
        m_name = ChannelRecord::Instance()->MadeNow(
            ChannelRecord::Source::Typed, MemoryCHFormat::ChannelNumber(m_ui->cb_memoryCH->currentText()));
    });
    if (qxPublicConfig* hub = qobject_cast<qxPublicConfig*>(parent))
        connect(this, &qxPublicConfig::Signal_SendUpdateMCH, hub, &qxPublicConfig::Slot_UpdateMCH);
    ShowNameRead(ReadName(m_ui->cb_memoryCH->currentText()));
    m_ui->dateTimeEdit->setDateTime(QDateTime::currentDateTime());
}

qxDownloadCoef::~qxDownloadCoef()
{
    // Writes still under way end here, and are recorded as they go (see
    // CopyWrite): none of the dialog's own code runs for them.
    EndForGood();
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
    m_nameUnreadShown = false;
    m_ui->textEdit_information->setText(text ? text() : QString());
}

void qxDownloadCoef::ShowNameRead(const TextMaker& failure)
{
    if (failure) {
        SetInformation(failure);
        m_nameUnreadShown = true;
    } else if (m_nameUnreadShown) {
        SetInformation(TextMaker());
    }
}

void qxDownloadCoef::ShowWriting(const QString& target)
{
    m_writingInto = target;
    m_ui->lb_writing->setText(target.isEmpty() ? QString() : tr("Writing memory channel %1...").arg(target));
}

void qxDownloadCoef::Fail(const TextMaker& step, const QString& source, const QString& target, bool half,
    int mark, PortCause::Doing doing, bool silent)
{
    if (step)
        WriteLog(step());
    bool cut = false; // the port cut the copy short: its words say all
    const TextMaker cause = CauseOf(mark, doing, silent, cut);
    // The port that cut the copy short is logged after the step it cut.
    if (cut)
        WriteLog(cause());
    // Nothing is undone: the registers written so far hold the source's
    // values, the others the target's old ones (a write that went unanswered
    // may have been stored). The source is untouched, so a second copy puts
    // the target right.
    if (half)
        WriteLog(tr("%1 is half-written: Download from %2 again to put it right.").arg(target, source));
    SetInformation([step, cause, cut, half, source, target] {
        QStringList lines{tr("Download color matrix parameter failed!")};
        lines << (step && !cut ? step() + QLatin1Char(' ') + cause() : cause());
        if (half)
            lines << tr("%1 is half-written: Download from %2 again to put it right.").arg(target, source);
        return lines.join(QLatin1Char('\n'));
    });
}

qxDownloadCoef::TextMaker qxDownloadCoef::CauseOf(int mark, PortCause::Doing doing, bool silent, bool& cut)
{
    // The port's rule kept the command back (another page's sequence or
    // write, a run or an upgrade holds the port), the port was closed or
    // went away, the probe stayed silent, or it answered with a refusal.
    const PortCause::Cause portCause = PortCause::Of(mark, RefusalReason());
    cut = portCause != PortCause::None && portCause != PortCause::Refused;
    if (portCause != PortCause::None)
        return PortCause::WordsFollowing(doing, portCause, RefusalReason());
    if (silent)
        return [] { return WriteSteps::UnansweredWords(); };
    return [] { return tr("The probe refused it."); };
}

void qxDownloadCoef::SetControlsEnabled(bool on)
{
    for (QWidget* w : QList<QWidget*>{m_ui->cb_memoryCH, m_ui->cb_memoryCH_from, m_ui->le_memorychannelname,
             m_ui->dateTimeEdit, m_ui->pbDownload, m_ui->pbClose, m_ui->pbHelp})
        w->setEnabled(on);
}

qxDownloadCoef::TextMaker qxDownloadCoef::NameFor(const QString& target)
{
    ChannelRecord* const record = ChannelRecord::Instance();
    if (m_name.channel == MemoryCHFormat::ChannelNumber(target)) {
        // An empty name is not written: the target keeps its own.
        if (m_ui->le_memorychannelname->text().isEmpty())
            return TextMaker();
        const ChannelRecord::Verdict verdict = record->VerdictOn(m_name, this);
        if (verdict == ChannelRecord::Verdict::Write)
            return TextMaker();
        if (verdict == ChannelRecord::Verdict::Ask) {
            // Asked once: a later change of the target is asked about again.
            const quint64 asked = record->Now();
            messageDlg->SetMessage(
                [target] {
                    return tr("Memory channel %1 may have changed since the name shown was typed for it. "
                              "Download writes that name over it: download anyway?")
                        .arg(target);
                },
                true, true);
            messageDlg->exec();
            if (!messageDlg->m_bResult)
                return [] { return tr("Cancelled: nothing was written."); };
            m_name.at = qMax(m_name.at, asked);
            return TextMaker();
        }
    }
    // Read before the target changed, or not read from it at all (the field
    // empty or holding another channel's name): its own name is read again,
    // and written.
    return ReadName(target);
}

bool qxDownloadCoef::ReadSource(const QString& source, QStringList& values, TextMaker& failedStep)
{
    // A short exchange of the dialog's own; the controls are off and a
    // close waits for the whole copy.
    const PageBusy::Scope reading(Busy(), PageBusy::Exchange);
    if (!ExecMCH(source.right(2))) {
        failedStep = [] { return tr("Set memory channel failed!"); };
        return false;
    }
    QList<int> registers{0, 1, 2, 3, 4, 5, 6, 7, 8, 14, 15, 16};
    if (source == QLatin1String("MCH00"))
        registers << 12;
    for (int r : registers) {
        QString value;
        if (!ExecCMR(QString::number(r), value)) {
            if (r < 9)
                failedStep = [r] { return tr("Read color matrix parameter %1 failed!").arg(r); };
            else if (r >= 14)
                failedStep = [r] { return tr("Read white color parameter %1 failed!").arg(r); };
            return false;
        }
        values << value;
    }
    return true;
}

// A copy's writes, from their start until they are recorded. Whoever ends
// them records what the target may hold: their outcome, or, when the
// dialog goes meanwhile, the run's going (the command in flight may have
// been taken).
struct qxDownloadCoef::CopyWrite {
    QString source;
    QString target;
    int mark = -1; // the port's closes when the copy began (PortCause::Mark)
    QObject* writer = nullptr;
    // The write's hold on the port, from the target's selection until the
    // last write has been answered or one has failed.
    std::optional<PageBusy::Scope> writing{};
    QList<WriteSteps::Step> steps{};
    QList<TextMaker> words{}; // of each step's failure
    ChannelRecord::Matrix sent{}; // registers 0..8 as written
    int inFlight = -1; // the step sent last
    // The probe answered the target's selection: it is on the target.
    bool selected = false;
    bool recorded = false;

    // The number of the write recorded; 0 when the target holds nothing of
    // the copy.
    quint64 Record(const WriteSteps::Result& result)
    {
        recorded = true;
        return WriteSteps::Record(MemoryCHFormat::ChannelNumber(target), steps, result, sent, writer);
    }
    ~CopyWrite()
    {
        if (!recorded)
            Record({inFlight, true});
    }
};

void qxDownloadCoef::StartCopy(const Ended& ended, const std::function<void()>& restore)
{
    const QString source = m_ui->cb_memoryCH_from->currentText();
    const QString target = m_ui->cb_memoryCH->currentText();
    // A copy that ends before its writes says why (after the failure's
    // first line; none: said already), and its end is told.
    const auto endsHere = [&](const TextMaker& why) {
        SetControlsEnabled(true);
        if (why)
            SetInformation(
                [why] { return tr("Download color matrix parameter failed!") + QLatin1Char('\n') + why(); });
        if (restore)
            restore();
        if (ended)
            ended(false);
    };
    const auto refuse = [&](const char* why) {
        WriteLog(tr(why));
        endsHere([why] { return tr(why); });
    };
    // The checks that ask nothing of the probe come before anything is
    // held: a refusal leaves the port, the other pages and the main
    // window's status as they were.
    QSerialPort* port = SerialPortHolder::GetInstance()->GetInstrumentPort();
    if (!port || !port->isOpen()) {
        WriteLog(tr("Serial port is not opened!"));
        SetInformation([] { return tr("Serial port is not opened!"); });
        return endsHere(TextMaker());
    }
    // Channel 00 holds the factory calibration and is never a target.
    if (MemoryCHFormat::ChannelNumber(target) < 1 || MemoryCHFormat::ChannelNumber(source) < 0)
        return refuse(QT_TR_NOOP("Set memory channel failed!"));
    SetControlsEnabled(false);
    if (const TextMaker refusal = NameFor(target))
        return endsHere(refusal);
    const QString name = m_ui->le_memorychannelname->text();
    if (!UserDownloadPlan::NameAllowed(name))
        return refuse(QT_TR_NOOP("Invalid memory channel name: \";\", line breaks and characters outside "
                                 "Latin-1 cannot be stored in the probe!"));

    ChannelRecord* const record = ChannelRecord::Instance();
    const ChannelRecord::Made read
        = record->MadeNow(ChannelRecord::Source::Read, MemoryCHFormat::ChannelNumber(source));
    // A copy the port cuts short says so: the port is the cause.
    const int mark = PortCause::Mark();
    QStringList values;
    TextMaker failedStep;
    if (!ReadSource(source, values, failedStep)) {
        Fail(failedStep, source, target, false, mark, PortCause::Read, ProbeSilent());
        return endsHere(TextMaker());
    }
    // Nothing the copy sends may be older than a change of its channels
    // since it was read: the source's values, the target's name.
    if (record->VerdictOn(read, this) != ChannelRecord::Verdict::Write
        || (!name.isEmpty() && record->VerdictOn(m_name, this) != ChannelRecord::Verdict::Write))
        return refuse(QT_TR_NOOP("The probe's memory changed while the copy read it: nothing was written, "
                                 "please download again!"));
    const QString date = source == QLatin1String("MCH00")
        ? values.value(12)
        : m_ui->dateTimeEdit->dateTime().toString(QLatin1String(kDateFormat));

    // From the target's selection on the copy writes: it holds the port, and
    // closing the dialog or the program waits for it, so that the target is
    // never left half-written. How the writes went is owed to the user from
    // before the write ends (see on_pbDownload_clicked).
    const std::shared_ptr<CopyWrite> copy(new CopyWrite{source, target, mark, this});
    CopyWrite* const run = copy.get(); // the steps go with the run, which holds the copy
    const auto add = [&](const QString& command, int reg, const TextMaker& words) {
        WriteSteps::Step step;
        step.command = [run, index = run->steps.size(), command] {
            run->inFlight = index;
            return command;
        };
        if (reg >= 0)
            WriteSteps::WritesRegister(step, reg);
        run->steps << step;
        run->words << words;
    };
    add(QStringLiteral("MCH,") + target.right(2), -1, [] { return tr("Set memory channel failed!"); });
    // The pages hear of the selection once the writes have ended: a read of
    // theirs on the notice now would find the port kept for the write.
    run->steps[0].succeeded = [run] { run->selected = true; };
    for (int r = 0; r <= 8; ++r) {
        run->sent[r] = values.at(r).toDouble();
        add(QStringLiteral("CMW,%1,").arg(r) + values.at(r), r,
            [r] { return tr("Solidify color matrix parameter %1 failed!").arg(r); });
    }
    for (int i = 0; i < 3; ++i)
        add(QStringLiteral("CMW,%1,").arg(14 + i) + values.at(9 + i), 14 + i,
            [i] { return tr("Solidify white color parameter %1 failed!").arg(i); });
    // An empty name is not written: the target keeps its own.
    if (!name.isEmpty())
        add(QStringLiteral("CMW,11,") + name, 11, [] { return tr("Solidify memory channel name failed!"); });
    add(QStringLiteral("CMW,12,") + date, 12, [] { return tr("Solidify calibration date&time failed!"); });
    if (!m_outcome)
        m_outcome.emplace(Busy());
    copy->writing.emplace(Busy(), PageBusy::Write);
    ShowWriting(target);
    WriteSteps::Start(*this, copy->steps, [this, copy, ended, restore](const WriteSteps::Result& result) {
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
}

void qxDownloadCoef::WritesEnded(CopyWrite& copy, const WriteSteps::Result& result)
{
    // Recorded as the writes end, before anything else runs: what a window
    // reads of the target from now on is not what it held before.
    const bool written = copy.Record(result) != 0;
    if (result.failed >= 0) {
        Fail(copy.words.value(result.failed), copy.source, copy.target, written, copy.mark, PortCause::Write,
            result.silent);
    } else {
        WriteLog(tr("Download color matrix parameter succeed!"));
        SetInformation([] { return tr("Download color matrix parameter succeed!"); });
    }
    // The write has ended: the port is free again.
    copy.writing.reset();
    ShowWriting(QString());
    SetControlsEnabled(true);
}

void qxDownloadCoef::on_pbDownload_clicked()
{
    // One copy at a time: its controls are off until it has ended.
    if (Busy().IsBusy())
        return;
    StartCopy([this](bool) {
        // The dialog goes now with its information box unseen: the user
        // closed it during the copy (its reads too), or a close of the main
        // window waited for the copy's writes. It goes, or the program
        // ends, once the user has answered the box that tells how the copy
        // went, in the information box's words (which name a half-written
        // target, or why nothing was written).
        if (Busy().ClosePending() || PortKeeper::EndingBegun())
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
    if (Busy().IsBusy() || MemoryCHFormat::ChannelNumber(target) < 1) {
        if (!Busy().IsBusy())
            WriteLog(tr("Set memory channel failed!"));
        SetInformation([] { return tr("Download color matrix parameter failed!"); });
        tell(false);
        return;
    }
    const QString oldSource = m_ui->cb_memoryCH_from->currentText();
    const QString oldTarget = m_ui->cb_memoryCH->currentText();
    m_ui->cb_memoryCH_from->setCurrentText(QStringLiteral("MCH00"));
    m_ui->cb_memoryCH->setCurrentText(target);
    // Once the copy has ended the lists show their former channels again:
    // the target list's change selects its channel on the probe and reads
    // its name. The information box keeps the copy's outcome.
    StartCopy(tell, [this, oldSource, oldTarget] {
        m_ui->cb_memoryCH_from->setCurrentText(oldSource);
        if (m_ui->cb_memoryCH->currentText() == oldTarget)
            return;
        {
            const QSignalBlocker quiet(m_ui->cb_memoryCH);
            m_ui->cb_memoryCH->setCurrentText(oldTarget);
        }
        ReadName(oldTarget);
    });
}

qxDownloadCoef::TextMaker qxDownloadCoef::ReadName(const QString& target)
{
    m_name = ChannelRecord::Made();
    // Selecting the target and reading its name is one short exchange of
    // the dialog's own: what another page does by itself on the selection's
    // notice follows it, and a close waits until the name has been read.
    const PageBusy::Scope selecting(Busy(), PageBusy::Exchange);
    // What the name is read from is the target as it is now: a change of
    // it while the name is read overtakes the name.
    const ChannelRecord::Made read = ChannelRecord::Instance()->MadeNow(
        ChannelRecord::Source::Read, MemoryCHFormat::ChannelNumber(target));
    const int mark = PortCause::Mark();
    // A port closed before the read (not by the program's end) is said as
    // such, not as a read the port cut short.
    QSerialPort* port = SerialPortHolder::GetInstance()->GetInstrumentPort();
    const bool notOpened = (!port || !port->isOpen()) && !PortKeeper::EndingBegun();
    TextMaker step = [] { return tr("Set memory channel failed!"); };
    QString name;
    if (ExecMCH(target.right(2))) {
        step = [] { return tr("Read memory channel name failed!"); };
        if (ExecCMR11(name)) {
            m_ui->le_memorychannelname->setText(name);
            m_name = read;
            return TextMaker();
        }
    }
    bool cut = false;
    const TextMaker cause = notOpened ? [] { return tr("Serial port is not opened!"); }
                                      : CauseOf(mark, PortCause::Read, ProbeSilent(), cut);
    const TextMaker failure
        = [step, cause, cut] { return cut ? cause() : step() + QLatin1Char(' ') + cause(); };
    WriteLog(failure());
    return failure;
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
