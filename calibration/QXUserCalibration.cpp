#include "QXUserCalibration.h"

#include "GroupMatrices.h"
#include "UserDownloadPlan.h"
#include "UserDownloadRecord.h"
#include "UserErrorTable.h"
#include "UserGroupMeasure.h"
#include "UserMatrixGen.h"
#include "link/EventLoopWait.h"
#include "qxMemeryCHInfo.h"
#include "qxUserCaliHelp.h"
#include "ui_QXUserCalibration.h"

#include "link/DailyLogFile.h"
#include "link/InstrumentPort.h"
#include "link/PageBusy.h"
#include "link/PortCause.h"
#include "link/PortKeeper.h"
#include "link/ProbeReply.h"
#include "link/ProbeState.h"
#include "link/SaveChoice.h"
#include "link/SerialPortHolder.h"
#include "link/UserDownloadRecovery.h"
#include "link/WriteSteps.h"
#include "link/qxMessageDlg.h"
#include "platform/AppPaths.h"
#include "platform/FileDialogs.h"
#include "widgets/DialogLook.h"
#include "widgets/FormInputs.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDateTime>
#include <QDir>
#include <QDoubleValidator>
#include <QGuiApplication>
#include <QLabel>
#include <QRegExpValidator>
#include <QScopeGuard>
#include <QSerialPort>
#include <QShowEvent>

#include <algorithm>
#include <optional>

std::function<void(QWidget*, const QString&)> QXUserCalibration::channelTableDialog
    = [](QWidget* hub, const QString& deviceId) {
          qxMemeryCHInfo* table = new qxMemeryCHInfo(hub);
          table->SetDeviceId(deviceId);
          table->exec();
          delete table;
      };
std::function<void(QWidget*, const QString&)> QXUserCalibration::helpDialog
    = [](QWidget* page, const QString& picture) {
          qxUserCaliHelp* help = new qxUserCaliHelp(page);
          help->ShowHelpImage(picture);
          help->exec();
          delete help;
      };

namespace
{

const QString kRed = QStringLiteral("red");
const QString kGreen = QStringLiteral("green");
const char kRows[] = "XYZ";

const char kIndicatorStyle[]
    = "QGroupBox{border:1px solid #ffffff;border-radius:5px;margin-top:16px;}"
      "QGroupBox::title{subcontrol-origin:margin;subcontrol-position:top left;left:10px;}"
      "QGroupBox::indicator:checked {background-color: rgb(%1);border: 1px solid #000000;}";

bool PortOpen()
{
    return SerialPortHolder::GetInstance()->GetInstrumentPort()->isOpen();
}

// Another window's code than `own`'s waits on the call stack (its box, its
// exchange, its wait for the port's turn): what the page does by itself
// would run inside that wait, where the waiting window cannot end it.
bool OtherWindowWaits(const PageBusy& own)
{
    const QList<const PageBusy*> guards = PageBusy::Live();
    return std::any_of(guards.cbegin(), guards.cend(),
        [&own](const PageBusy* guard) { return guard != &own && guard->IsWaiting(); });
}

} // namespace

// ---------------------------------------------------------------------------
// Construction

// The controls are off while the page talks to the probe; once it is idle
// again they come back, what waited for that goes ahead, and a deletion that
// arrived meanwhile.
void QXUserCalibration::BusyChanged(bool busy)
{
    for (QWidget* w : std::initializer_list<QWidget*>{
             form->groupBox_CaliData, form->groupBox_Setting, form->pbHelp, form->gb_ref, form->gb_mes})
        w->setEnabled(!busy);
    if (busy)
        return;
    // A page on its way out does nothing more.
    if (m_deleteWhenIdle) {
        deleteLater();
        return;
    }
    for (const std::function<void()>& act : std::exchange(m_whenIdle, {}))
        act();
    PostHeldNotices();
}

void QXUserCalibration::PostHeldNotices()
{
    // The page's queue alone decides when: once none of the page's code
    // waits (its box, its exchange) and no read of its own runs in the
    // background. Each then looks whether the page's own work or question
    // comes first; their ends post it again.
    if (m_notices.Owed())
        m_afterRead.Post(QStringLiteral("owed notice"), [this] { FollowChannelNotice(); });
    if (!m_otherProbe.isEmpty())
        m_afterRead.Post(QStringLiteral("other probe"), [this] { AskAboutOtherProbe(); });
    // The read is tried from the event loop: a click that runs the queue
    // first goes ahead of it (and reads the channel itself when it needs it).
    if (m_pace.Due())
        m_afterRead.Post(QStringLiteral("read owed"),
            [this] { QTimer::singleShot(0, this, &QXUserCalibration::TryOwedRead); });
    if (m_groupsKept)
        m_afterRead.Post(QStringLiteral("kept line"), [this] { RestoreKeptLine(); });
}

QXUserCalibration::QXUserCalibration(QWidget* parent)
    : qxPublicConfig(parent)
{
    HideBasePanels();
    form = new Ui::QXUserCalibration;
    form->setupUi(this);

    m_hub = qobject_cast<qxPublicConfig*>(parent);
    connect(&Busy(), &PageBusy::busyChanged, this, &QXUserCalibration::BusyChanged);
    // A notice or question held while the page's own code waited (its box,
    // its exchange) comes once that has returned.
    connect(&Busy(), &PageBusy::waitsEnded, this, &QXUserCalibration::PostHeldNotices);
    setWindowFlags(Qt::CustomizeWindowHint | Qt::FramelessWindowHint);
    hide();
    DialogLook::Apply(this);

    installEventFilter(this);
    form->le_mestimes->installEventFilter(this);

    m_delayTimer = new QTimer(this);
    m_delayTimer->setSingleShot(true);
    connect(m_delayTimer, &QTimer::timeout, this, &QXUserCalibration::DelayTriggel);
    // The page's tick is the window's: it stops with the window's other
    // timers when the window is retired.
    m_updateTimer.setParent(this);
    m_updateTimer.setInterval(1000);
    connect(&m_updateTimer, &QTimer::timeout, this, &QXUserCalibration::UpdateWidget);
    // While the page is shown it follows the port as it opens and closes;
    // its tick looks again for what is owed.
    const auto lookAtPort = [this] {
        if (m_updateTimer.isActive())
            QTimer::singleShot(0, this, &QXUserCalibration::UpdateWidget);
    };
    connect(
        SerialPortHolder::GetInstance()->InstrumentPortSignals(), &InstrumentPort::opened, this, lookAtPort);
    connect(
        SerialPortHolder::GetInstance()->InstrumentPortSignals(), &InstrumentPort::closed, this, lookAtPort);

    InitControls();
    // The channel-state line keeps its room whether it says anything or not,
    // so nothing on the page moves when it appears.
    QLabel* state = form->lb_channelState;
    QSizePolicy keepRoom = state->sizePolicy();
    keepRoom.setRetainSizeWhenHidden(true);
    state->setSizePolicy(keepRoom);
    state->setFixedHeight(5 * state->fontMetrics().lineSpacing() + 8);
    state->hide();
    connect(form->le_memorychannelname, &QLineEdit::textEdited, this, [this] {
        m_name = ChannelRecord::Instance()->MadeNow(
            ChannelRecord::Source::Typed, ProbeState::Instance()->ChannelNumber());
    });
    for (int g = 1; g <= 5; ++g)
        for (char row : {'X', 'Y', 'Z'})
            connect(Edit("le_MFlicker", row, g), &QLineEdit::textEdited, this, [this, g] { NoteEntered(g); });

    if (m_hub) {
        connect(this, &qxPublicConfig::Signal_SendUpdateMCH, m_hub, &qxPublicConfig::Slot_UpdateMCH);
        connect(m_hub, &qxPublicConfig::Signal_RecvUpdateMCH, this, &QXUserCalibration::Slot_UpdateCtrl);
        connect(this, &qxPublicConfig::Signal_SendClosePort, m_hub, &qxPublicConfig::Slot_PortClosed);
        connect(m_hub, &qxPublicConfig::Signal_RecvClosePort, this, &QXUserCalibration::Slot_ClosePort);
        connect(this, &qxPublicConfig::Signal_SendChangeMDS, m_hub, &qxPublicConfig::Slot_ChangeMDS);
    }
    // Somebody changed the channel the page read: what the page read of it
    // (its matrix, its name, whether an interrupted download left it
    // half-written) may be over, and it reads the channel again, by itself
    // (a page not shown owes the read until it is shown). A name read from
    // it the record tells of when it is used; the groups carry the matrix
    // they were measured through.
    connect(
        ChannelRecord::Instance(), &ChannelRecord::written, this, &QXUserCalibration::FollowWrittenNotice);
    // The channel shown is the one the record of the probe's state holds,
    // whoever's command or reply taught it; what the failure line says of
    // the probe's channel or mode may be over then. The probe on another
    // channel than the one the user kept the groups against: its next notice
    // asks again.
    connect(ProbeState::Instance(), &ProbeState::channelChanged, this, [this] {
        ShowRecordedChannel();
        m_notices.ChannelNow(ProbeState::Instance()->ChannelNumber());
        // Kept groups back on their own channel: nothing is kept any more.
        if (m_groupsKept && !GroupsKeptHold())
            m_groupsKept = false;
        // Back on the channel the page read, changed since: read it again.
        FollowWrittenNotice();
    });
    // Whoever closes the port: the channel shown was the probe's on it.
    connect(SerialPortHolder::GetInstance()->GetInstrumentPort(), &QIODevice::aboutToClose, this,
        &QXUserCalibration::PortClosing);
    // Closing the program while a measurement waits ends the measurement
    // after the reading in progress.
    connect(qApp, &QGuiApplication::lastWindowClosed, this, [this] { m_closeRequested = true; });
}

QXUserCalibration::~QXUserCalibration()
{
    // The member timers (the read's pace's too) leave the window as its
    // members go: the window's filter, which reads the form, sees no more.
    removeEventFilter(this);
    // They leave the window while it is whole: their leaving is an event
    // the window's filters still see.
    m_updateTimer.setParent(nullptr);
    delete m_delayTimer;
    m_delayTimer = nullptr;
    m_updateTimer.stop();
    delete form;
}

void QXUserCalibration::InitControls()
{
    form->le_mestimes->setText(QStringLiteral("10"));
    SetDefaultGroupCount();
    // The page measures in xyLv until the user picks another mode; the
    // probe is told when the page takes its port up.
    {
        const QSignalBlocker quiet(form->cb_mode);
        form->cb_mode->setCurrentIndex(form->cb_mode->findText(QStringLiteral("xyLv")));
    }
    ApplyModeLocally(form->cb_mode->currentText());
    form->gb_para->hide();
    HideError(m_errorsHidden = true);
    HideSetting(m_settingsHidden = true);
    {
        // The page fills the combo: no choice of the user's.
        const QSignalBlocker quiet(form->cb_memorychannnel);
        for (int n = 1; n <= 99; ++n)
            form->cb_memorychannnel->addItem(UserGroupMeasure::ChannelText(n));
        // The channel shown is the record's (none while it is not known);
        // nothing is downloaded before the page has read it.
        form->cb_memorychannnel->setCurrentIndex(RecordedIndex());
    }
    form->pbDownload->setEnabled(false);
    for (int g = 1; g <= 5; ++g)
        connect(Box("gb_ref", g), &QGroupBox::clicked, this, &QXUserCalibration::CheckeboxChanged);
}

// ---------------------------------------------------------------------------
// Small operations

QLineEdit* QXUserCalibration::Edit(const char* prefix, char row, int index) const
{
    return findChild<QLineEdit*>(QLatin1String(prefix) + QLatin1Char(row) + QString::number(index));
}

QLineEdit* QXUserCalibration::Para(int reg) const
{
    return Edit("le_RFlicker", kRows[reg / 3], reg % 3 + 1);
}

QPushButton* QXUserCalibration::MesButton(int group) const
{
    return findChild<QPushButton*>(QStringLiteral("pbmes%1").arg(group));
}

QGroupBox* QXUserCalibration::Box(const char* prefix, int group) const
{
    return findChild<QGroupBox*>(QLatin1String(prefix) + QString::number(group));
}

unsigned QXUserCalibration::GroupCount() const
{
    return form->cb_datagroupcount->currentText().toUInt(nullptr, 10);
}

bool QXUserCalibration::IsXyLvMode() const
{
    return form->cb_mode->currentText().contains(QLatin1String("xyLv"));
}

DisplayMode QXUserCalibration::WantedMode() const
{
    return form->cb_mode->currentText().contains(QLatin1String("XYZ")) ? DisplayMode::XYZ : DisplayMode::XyLv;
}

void QXUserCalibration::ShowLog(const QString& text, const QString& colour)
{
    Q_UNUSED(colour);
    QString line = text;
    const int cut = line.indexOf(QLatin1Char('<'));
    if (cut >= 0)
        line.truncate(cut);
    DailyLogFile::GetInstance()->WriteLine(QLatin1Char('[')
        + QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz"))
        + QStringLiteral("] ") + line);
}

void QXUserCalibration::SetMesValues(
    QGroupBox* box, const QString& first, const QString& second, const QString& third)
{
    for (QObject* child : box->children()) {
        QLineEdit* edit = qobject_cast<QLineEdit*>(child);
        if (!edit)
            continue;
        const QString name = edit->objectName();
        if (name.contains(QLatin1String("le_MFlickerX")))
            edit->setText(first);
        else if (name.contains(QLatin1String("le_MFlickerY")))
            edit->setText(second);
        else if (name.contains(QLatin1String("le_MFlickerZ")))
            edit->setText(third);
    }
}

void QXUserCalibration::SetMesButtonsEnabled(bool enabled)
{
    for (int g = 1; g <= 5; ++g)
        MesButton(g)->setEnabled(enabled);
}

void QXUserCalibration::ClearMesData()
{
    for (int g = 1; g <= 5; ++g)
        for (char row : {'X', 'Y', 'Z'})
            Edit("le_MFlicker", row, g)->setText(QStringLiteral("0.0"));
    m_origins.ClearAll();
    ReviewFailureLine();
}

void QXUserCalibration::SetValidators()
{
    // One validator per group and row, shared by its reference and measured edit.
    for (int g = 1; g <= 5; ++g)
        for (char row : {'X', 'Y', 'Z'}) {
            QValidator* v = nullptr;
            if (IsXyLvMode() && row != 'Z') {
                v = new QRegExpValidator(QRegExp(QStringLiteral("(0{0,1})\\.(\\d+)")), this);
            } else {
                auto* d = new QDoubleValidator(0, 10000, 10, this);
                d->setNotation(QDoubleValidator::StandardNotation);
                v = d;
            }
            Edit("le_Flicker", row, g)->setValidator(v);
            Edit("le_MFlicker", row, g)->setValidator(v);
        }
}

// ---------------------------------------------------------------------------
// Group count, mode and panels

void QXUserCalibration::SetDefaultGroupCount()
{
    form->cb_datagroupcount->setCurrentIndex(2);
    m_groupCount = GroupCount();
    UpdateGroupWidgets(m_groupCount);
}

void QXUserCalibration::UpdateGroupWidgets(unsigned n)
{
    FillCalcuGroupCount(static_cast<int>(n));
    if (n != m_groupCount && (n == 1 || m_groupCount == 1))
        SwapOneGroup(n == 1);
    m_groupCount = n;
    for (unsigned k = 1; k <= 5; ++k) {
        Box("gb_ref", k)->setVisible(k <= n);
        Box("gb_mes", k)->setVisible(k <= n);
        Box("gb_err", k)->setVisible(k <= n && !m_errorsHidden);
    }
}

void QXUserCalibration::SwapOneGroup(bool enter)
{
    form->gb_ref1->setStyleSheet(
        QString::fromLatin1(kIndicatorStyle)
            .arg(enter ? QStringLiteral("255, 255, 255") : QStringLiteral("255, 0, 0")));
    int i = 0;
    for (const char* prefix : {"le_Flicker", "le_MFlicker", "le_EFlicker"})
        for (char row : {'X', 'Y', 'Z'}) {
            QLineEdit* one = Edit(prefix, row, 1);
            QLineEdit* four = Edit(prefix, row, 4);
            if (enter) {
                m_savedGroup1[i++] = one->text();
                one->setText(four->text());
            } else {
                four->setText(one->text());
                one->setText(m_savedGroup1[i++]);
            }
        }
    if (enter)
        m_origins.EnterOneGroup();
    else
        m_origins.LeaveOneGroup();
}

void QXUserCalibration::FillCalcuGroupCount(int count)
{
    QComboBox* box = form->cb_CalcuGroupCount;
    box->clear();
    box->setEnabled(count != 1);
    const QStringList counts{
        QStringLiteral("1"), QStringLiteral("3"), QStringLiteral("4"), QStringLiteral("5")};
    const int last = counts.indexOf(QString::number(count));
    if (last < 0)
        return;
    box->addItems(counts.mid(0, last + 1));
    box->setCurrentIndex(std::min(last, 1));
}

void QXUserCalibration::on_cb_mode_currentIndexChanged(const QString& text)
{
    // The groups follow the box at once, whatever the port: they are never
    // shown or exported under the other mode's headings. The probe is told
    // once the page may talk to it (and before every reading anyway).
    ShowGroupsIn(WantedMode());
    ApplyModeLocally(text);
    const auto tell = [this, text] {
        TakeUpFirst();
        SetDisplayMode(text);
    };
    if (!DeferWhileReading(QStringLiteral("mode"), tell))
        tell();
}

void QXUserCalibration::ApplyModeLocally(const QString& text)
{
    RelabelAxes(form->gb_ref, text);
    RelabelAxes(form->gb_mes, text);
    SetValidators();
}

void QXUserCalibration::ShowGroupsIn(DisplayMode mode)
{
    // The box has two modes: the groups were in the other one. Group 1's own
    // values, kept aside while one group is shown, follow too.
    const bool oneGroup = m_groupCount == 1;
    if (oneGroup)
        SwapOneGroup(false);
    for (int g = 1; g <= 5; ++g) {
        for (const char* prefix : {"le_Flicker", "le_MFlicker"}) {
            QString values[3];
            for (int r = 0; r < 3; ++r)
                values[r] = Edit(prefix, kRows[r], g)->text();
            UserGroupMeasure::ConvertGroup(values, mode == DisplayMode::XYZ);
            for (int r = 0; r < 3; ++r)
                Edit(prefix, kRows[r], g)->setText(values[r]);
        }
        const GroupOrigins::Origin origin = m_origins.Of(g);
        if (origin.kind == GroupOrigins::Kind::Through)
            m_origins.Measured(g, mode, origin.through);
        else if (origin.kind == GroupOrigins::Kind::Entered)
            m_origins.Entered(g, mode);
    }
    if (oneGroup)
        SwapOneGroup(true);
}

// The probe is put in the mode the box names unless it is known to be in it
// already. Every reading makes sure of it again, so a failure here loses
// nothing.
void QXUserCalibration::SetDisplayMode(const QString& mode)
{
    if (!PortOpen()) {
        ShowLog(tr("Serial port is not opened!"), kRed);
        return;
    }
    const DisplayMode wanted = mode.contains(QLatin1String("XYZ")) ? DisplayMode::XYZ : DisplayMode::XyLv;
    const PageBusy::Scope busy(Busy());
    const int mark = PortCause::Mark();
    if (EnsureDisplayMode(wanted)) {
        ReviewFailureLine();
        return;
    }
    ModeFailed(mark, true);
}

void QXUserCalibration::ModeFailed(int mark, bool lineToo)
{
    // A mode command that the port's close ended, or its rule kept back,
    // was not refused by the probe.
    const TextMaker failed = FailureWordsFollowing(
        PortCause::ModeCommand, [] { return tr("Set display mode failed!"); }, mark);
    ShowLog(failed(), kRed);
    if (lineToo)
        ShowFailureLine(failed, ModeNotSet());
}

void QXUserCalibration::HideError(bool hidden)
{
    form->pbHideError->setText(hidden ? tr("Show Error") : tr("Hide Error"));
    form->gb_err->setVisible(!hidden);
    for (unsigned k = 1; k <= 5 && !hidden; ++k)
        Box("gb_err", k)->setVisible(k <= GroupCount());
}

void QXUserCalibration::HideSetting(bool hidden)
{
    form->pbSetting->setText(hidden ? tr("Show Set") : tr("Hide Set"));
    form->groupBox_Setting->setVisible(!hidden);
}

void QXUserCalibration::CheckeboxChanged(bool checked)
{
    if (checked)
        return;
    for (int g = 1; g <= 5; ++g) {
        if (!Box("gb_ref", g)->isChecked()) {
            Box("gb_ref", g)->setChecked(true);
            return;
        }
    }
}

// ---------------------------------------------------------------------------
// Activation, port watching and notices

void QXUserCalibration::SetPageActive(bool active)
{
    if (active) {
        // Coming to the page is the user's: a read still owed is tried at
        // once, its pace afresh.
        m_pace.Restart();
        m_updateTimer.start(1000);
        m_delayTimer->start(1);
        // A channel notice that came meanwhile is followed first.
        PostHeldNotices();
    } else {
        m_updateTimer.stop();
        // Nothing goes to the probe for a page that is not shown.
        StopBackground();
    }
}

void QXUserCalibration::SetConnectChecksRunning(bool running)
{
    m_connectChecks = running;
    // What waited for the checks goes ahead on the page's next turn.
    if (!running && IsPageActive())
        QTimer::singleShot(0, this, &QXUserCalibration::UpdateWidget);
}

void QXUserCalibration::DelayTriggel()
{
    // Coming to the page takes up a port opened meanwhile at once.
    if (!PortInitialised() && PortOpen()) {
        UpdateWidget();
        return;
    }
    MoveOff00();
}

void QXUserCalibration::MoveOff00()
{
    if (ChannelText() != QLatin1String("MCH00") || m_pace.Trying() || !IsPageActive())
        return;
    if (Busy().IsBusy()) {
        // The probe is busy with this page; try once it is free.
        m_delayTimer->start(200);
        return;
    }
    // What the page does by itself waits for nobody (and for the page's own
    // question): the next time the user comes to the page it tries again.
    if (!PortInitialised() || !PortOpen() || m_asking || OtherWindowWaits(Busy())
        || !PortKeeper::BackgroundMayBegin(this))
        return;
    ReadInBackground([this](const Background& stretch) {
        // The page's own move is no change of the user's: the read that
        // follows is this stretch's, and the values on the page stay.
        m_ownMove = OwnMove::Off00;
        const bool moved = ExecMCH(QStringLiteral("01"));
        m_ownMove = OwnMove::None;
        if (!moved && !stretch.Stopped()) {
            ShowLog(tr("Set memory channel failed!"), kRed);
            ShowFailureLine([] { return tr("Set memory channel failed!"); },
                [this] { return ChannelText() == QLatin1String("MCH00"); });
        }
        return moved;
    });
}

void QXUserCalibration::ReadInBackground(const std::function<bool(const Background&)>& first)
{
    m_pace.Begin();
    TextMaker failure;
    bool complete = false;
    bool gaveWay = false;
    {
        // A probe that does not answer would add a time-out line to the log
        // at every try: the first failure has said it.
        const Background stretch(*this, m_pace.Cause().isEmpty());
        const bool went = first(stretch);
        if (went && !stretch.Stopped())
            complete = ReadChannel(failure);
        gaveWay = !went || stretch.Stopped();
    }
    if (gaveWay) {
        // Another user of the port came first, or the channel may have
        // moved: the read is owed as before, and nothing more is said.
        m_pace.GaveWay();
        ShowChannelState();
    } else {
        EndRead(complete, failure);
    }
    // What the user asked for meanwhile goes ahead now.
    PostHeldNotices();
    m_afterRead.RunSoon();
    if (m_deleteWhenIdle && !Busy().IsBusy())
        deleteLater();
}

void QXUserCalibration::UpdateWidget()
{
    // A notice whose question waited for another window is looked at again.
    if (m_notices.Owed())
        PostHeldNotices();
    if (Busy().IsBusy() || m_pace.Trying())
        return; // the next tick looks again
    if (PortKeeper::HeldWhole())
        return; // the port's holder may close and reopen it; the page goes on when it is free
    const bool open = PortOpen();
    if (open && !PortInitialised()) {
        // The main window asks the probe first; the page starts when it has.
        if (m_connectChecks)
            return;
        InitPage();
    } else if (!open && PortInitialised()) {
        m_takeUp = TakeUp::None;
        emit Signal_SendClosePort();
    } else if (open) {
        // A read owed that found the port held goes once it is free.
        TryOwedRead();
    }
}

void QXUserCalibration::TryOwedRead()
{
    if (!IsPageActive() || m_connectChecks || Busy().IsBusy() || Busy().OwesOutcome() || !m_pace.Due())
        return;
    if (!PortInitialised() || !PortOpen())
        return; // the next opened port is taken up afresh
    // What the page does by itself waits for nobody: while another page or
    // dialog holds or uses the port the read waits (and a command of theirs
    // ends it at once); while the page asks the user, or a click of the
    // user's waits to run, it waits for that.
    if (m_asking || m_notices.Owed() || !m_afterRead.IsEmpty() || ReadWaitsForItsChannel()
        || OtherWindowWaits(Busy()) || !PortKeeper::BackgroundMayBegin(this))
        return;
    ReadInBackground([this](const Background& stretch) {
        // Taking the port up: the page's display mode, then the read.
        if (m_takeUp == TakeUp::Mode)
            SendTakeUpMode([&stretch] { return stretch.Stopped(); });
        return true;
    });
}

bool QXUserCalibration::DeferWhileReading(const QString& key, std::function<void()> action)
{
    m_pace.Restart();
    if (!m_afterRead.Defer(key, std::move(action)))
        return false;
    StopBackground();
    return true;
}

void QXUserCalibration::TakeUpFirst()
{
    if (!PortOpen() || PortKeeper::HeldWhole(this))
        return;
    if (!PortInitialised())
        InitPage();
    // The take-up's mode, and a read owed that no try has failed yet (the
    // take-up's, or one after a change of the channel), go first; a read
    // that failed is the background's to try again.
    const bool readFirst = m_pace.Owed() && m_pace.Cause().isEmpty() && !ReadWaitsForItsChannel();
    if (m_takeUp == TakeUp::Mode || readFirst) {
        const PageBusy::Scope busy(Busy());
        if (m_takeUp == TakeUp::Mode)
            SendTakeUpMode([] { return false; });
        if (readFirst) {
            TextMaker failure;
            const bool complete = ReadChannel(failure);
            EndRead(complete, failure);
        }
    }
    // Nothing holds the port now: what becomes of groups measured with
    // another probe is settled before the action goes on.
    AskAboutOtherProbe();
}

void QXUserCalibration::SendTakeUpMode(const std::function<bool()>& stopped)
{
    const int mark = PortCause::Mark();
    const bool set = EnsureDisplayMode(WantedMode());
    if (stopped())
        return; // still owed
    m_takeUp = TakeUp::FirstRead;
    if (set) {
        ReviewFailureLine();
        return;
    }
    // The next group measurement sends the page's mode again (and says so
    // on the page when that fails too). In the background the read that
    // follows says what is wrong with the probe.
    ModeFailed(mark, !m_pace.Trying());
}

bool QXUserCalibration::MeasuredDataPresent() const
{
    for (int g = 1; g <= 5; ++g)
        if (GroupHasValues(g))
            return true;
    return false;
}

void QXUserCalibration::DecideProbe(const QString& id)
{
    // A probe whose ID is not known is no other probe: the work stays, and
    // is decided on once a read gets the ID.
    if (id.isEmpty())
        return;
    if (id != m_workProbe && !m_workProbe.isEmpty() && MeasuredDataPresent()) {
        m_otherProbe = id;
        PostHeldNotices();
        return;
    }
    // The probe of the page's work came back, or there is no work to ask about.
    m_workProbe = id;
    m_otherProbe.clear();
}

void QXUserCalibration::AskAboutOtherProbe()
{
    // Asked while the page is shown and nothing of it holds the port: from
    // the page's queue, once none of its code waits on the call stack (its
    // box has returned) and its read in the background has ended, or as the
    // first thing of an action of the user's (TakeUpFirst).
    if (m_otherProbe.isEmpty() || m_asking || !IsPageActive() || Busy().IsBusy())
        return;
    const QString other = m_otherProbe;
    m_asking = true;
    messageDlg->SetMessage(tr("Another probe (device ID %1) is connected; the measured groups were measured "
                              "with the probe %2. OK clears the measured groups, Cancel keeps them.")
                               .arg(other, m_workProbe),
        true, true);
    messageDlg->exec();
    m_asking = false;
    // The answer is about the probe that was connected when it was asked: it
    // counts only while that one still is. Unplugged meanwhile (the first
    // one back, or none yet), the page decides again for the probe connected
    // now, once its ID is known.
    const QString now = PortOpen() ? ProbeState::Instance()->DeviceId() : QString();
    if (m_otherProbe != other || now != other) {
        m_otherProbe.clear();
        DecideProbe(now);
        return;
    }
    if (messageDlg->m_bResult) {
        ClearMesData();
        for (int g = 1; g <= 5; ++g)
            for (char row : {'X', 'Y', 'Z'})
                Edit("le_EFlicker", row, g)->setText(QStringLiteral("0.0"));
    }
    m_workProbe = other;
    m_otherProbe.clear();
    PostHeldNotices();
}

QXUserCalibration::StillTrue QXUserCalibration::ModeNotSet() const
{
    return [this] { return !ProbeState::Instance()->InMode(ProbeReply::ModeCode(WantedMode())); };
}

QXUserCalibration::StillTrue QXUserCalibration::UntilNext(const int& done) const
{
    return [&done, seen = done] { return done == seen; };
}

void QXUserCalibration::PortClosing()
{
    // A run hands the port back when it ends, and an upgrade reopens it at
    // other speeds: the same probe, the page's state stands.
    if (PortKeeper::HeldWhole())
        return;
    // Whatever opens next is taken up afresh: its read finds its channel,
    // and the probe it is is decided once its ID is known.
    m_otherProbe.clear();
    const bool takenUp = PortInitialised();
    Slot_ClosePort();
    if (takenUp)
        emit Signal_SendClosePort();
}

void QXUserCalibration::ForgetChannel()
{
    m_deviceId.clear();
    m_readMade = ChannelRecord::Made();
    ShowRecordedChannel();
    if (!m_downloading) {
        form->le_memorychannelname->clear();
        m_name = ChannelRecord::Made();
    }
    form->pbDownload->setEnabled(false);
}

void QXUserCalibration::ReadNameAfterDownload()
{
    if (!PortOpen())
        return;
    const PageBusy::Scope busy(Busy());
    const ChannelRecord::Made made = ChannelRecord::Instance()->MadeNow(
        ChannelRecord::Source::Read, ProbeState::Instance()->ChannelNumber());
    QString name;
    if (ExecCMR11(name)) {
        form->le_memorychannelname->setText(name);
        m_name = made;
    } else {
        ShowLog(tr("Read memory channel name failed!"), kRed);
        ShowFailureLine([] { return tr("Read memory channel name failed!"); }, UntilNext(m_downloadsWhole));
    }
}

int QXUserCalibration::NameChannel() const
{
    // A name read before another window wrote into its channel is no longer
    // known to be the channel's; one the user typed stays the user's.
    if (m_name.source == ChannelRecord::Source::Read && ChannelRecord::Instance()->Overtaken(m_name, this))
        return -1;
    return m_name.source == ChannelRecord::Source::None ? -1 : m_name.channel;
}

void QXUserCalibration::FollowWrittenNotice()
{
    // Read by itself once it may (TryOwedRead): the page's own work, its
    // question and another window's notice first, and only once the probe
    // is on the channel (ReadWaitsForItsChannel).
    if (ReadOvertaken() && PortInitialised()) {
        m_pace.Owe();
        ShowChannelState();
    }
}

bool QXUserCalibration::ReadWaitsForItsChannel() const
{
    // The probe is on another channel, which the user kept the groups
    // against and read nothing of: the page reads the changed channel again
    // once the probe is back on it. Meanwhile the name shown is read again
    // before a download.
    const int now = ProbeState::Instance()->ChannelNumber();
    return LastReadComplete() && ReadOvertaken() && now >= 0 && now != m_readMade.channel;
}

void QXUserCalibration::InitPage()
{
    // Taking a newly opened port up is what the page does by itself: here it
    // only sets itself up; the display mode and the first read go to the
    // probe in the background (TryOwedRead), or first thing in an action of
    // the user's (TakeUpFirst). Nothing the user needs is turned off.
    form->pbDownload->setEnabled(false);
    // The page's settings and groups stay as the user left them (a reconnect
    // keeps the calibration work); the probe is told the page's mode.
    ApplyModeLocally(form->cb_mode->currentText());
    m_downloading = false;
    // The mode, then the first read, owed at once, the pace afresh.
    m_takeUp = TakeUp::Mode;
    m_pace.Forget();
    m_pace.Owe();
    ForgetChannel();
    ShowChannelState();
    for (int reg = 0; reg < 9; ++reg)
        Para(reg)->setText(QStringLiteral("0.0"));
}

void QXUserCalibration::Slot_UpdateCtrl()
{
    // The page's own move off channel 00 is no change of the user's: the
    // read goes on with channel 01, and the values typed stay. The page's
    // own choice has asked about the groups already.
    if (m_ownMove == OwnMove::Off00)
        return;
    if (m_ownMove == OwnMove::Chosen) {
        pbRead_clicked();
        return;
    }
    // The notice is owed: a page not shown sends nothing for it and follows
    // it once shown. A page shown follows it from its queue, never inside
    // the other window's command: once none of the page's code waits (its
    // question never lands in the page's open box) and the page's own read
    // in the background, which the notice ends, has ended.
    m_notices.Came();
    if (!IsPageActive())
        return;
    if (m_pace.Trying())
        StopBackground();
    PostHeldNotices();
}

int QXUserCalibration::RecordedIndex()
{
    // The combo holds MCH01..MCH99; a probe on channel 00 shows as MCH01,
    // the channel the page moves it to.
    const int channel = ProbeState::Instance()->ChannelNumber();
    return channel < 0 ? -1 : std::max(channel, 1) - 1;
}

void QXUserCalibration::ShowRecordedChannel()
{
    // The page showing the probe's channel is no choice of the user's.
    const QSignalBlocker quiet(form->cb_memorychannnel);
    form->cb_memorychannnel->setCurrentIndex(RecordedIndex());
}

bool QXUserCalibration::GroupHasValues(int group) const
{
    for (char row : {'X', 'Y', 'Z'})
        if (Edit("le_MFlicker", row, group)->text().toDouble() != 0.0)
            return true;
    return false;
}

void QXUserCalibration::NoteEntered(int group)
{
    if (GroupHasValues(group))
        m_origins.Entered(group, WantedMode());
    else
        m_origins.Clear(group);
}

bool QXUserCalibration::GroupsLostOn(int channel) const
{
    // Typed values went through no channel: they are lost on any.
    for (int g = 1; g <= 5; ++g)
        if (GroupHasValues(g) && (channel < 0 || m_origins.Of(g).through.channel != channel))
            return true;
    return false;
}

void QXUserCalibration::FollowChannelNotice()
{
    // The page's own work and question come first: their ends post the
    // notice again (BusyChanged, the question's box).
    if (!m_notices.Owed() || !IsPageActive() || Busy().IsBusy() || m_asking)
        return;
    // The channel the notice selected, as the record learned it from the
    // command; -1 when not known.
    const int named = ProbeState::Instance()->ChannelNumber();
    // The rule every calibration page follows for another window's notice.
    const ChannelNotice::Step step = m_notices.Next(named, m_readMade.channel, GroupsLostOn(named));
    // Asked once the other window has done (no window of another's is up,
    // nobody else holds or uses the port: that window's remaining commands
    // go first); until then the notice stays owed (the page's tick looks
    // again).
    if (step == ChannelNotice::Step::Ask
        && (QApplication::activeModalWidget() || !PortKeeper::BackgroundMayBegin(this)))
        return;
    m_notices.Followed();
    switch (step) {
    case ChannelNotice::Step::Keep:
        // The channel the page's values belong to: nothing changed, nothing
        // is read (a name typed for it stays) and nothing is asked.
        ReviewFailureLine();
        return;
    case ChannelNotice::Step::Learn:
        // A channel nobody knows is no change: the page's read learns it and
        // asks nothing (a group of another channel is refused by Download,
        // which names both).
    case ChannelNotice::Step::Read:
        break;
    case ChannelNotice::Step::Ask: {
        m_asking = true;
        messageDlg->SetMessage(tr("Another window changed the probe's memory channel. Reading it clears the "
                                  "measure data: read it now?"),
            true, true);
        messageDlg->exec();
        m_asking = false;
        if (!messageDlg->m_bResult) {
            // The groups stay with the channel they were measured through; a
            // fit refuses them while the probe is on another one. The answer
            // holds while the probe stays on the channel it was asked for.
            if (ProbeState::Instance()->ChannelNumber() == named)
                m_notices.Kept(named);
            ShowKeptLine(true);
            return;
        }
        ClearMesData();
        break;
    }
    }
    // Read by itself, giving way to every user of the port. The channel the
    // page read before no longer stands for what it reads now.
    if (named != m_readMade.channel)
        m_readMade.source = ChannelRecord::Source::None;
    m_pace.Owe();
    ShowChannelState();
}

bool QXUserCalibration::GroupsKeptHold() const
{
    // Some group was measured through another channel than the probe's (or
    // through one, while the probe's is not known: it may well be another).
    return m_origins.FirstThroughOtherChannel(GroupOrigins::Groups, ProbeState::Instance()->ChannelNumber())
        != 0;
}

void QXUserCalibration::ShowKeptLine(bool logged)
{
    const auto kept = [] {
        return tr("The page keeps its data; Download is refused while the probe is on another memory "
                  "channel.");
    };
    if (logged)
        ShowLog(kept(), kRed);
    m_groupsKept = true;
    ShowFailureLine(kept, [this] { return GroupsKeptHold(); });
}

void QXUserCalibration::RestoreKeptLine()
{
    if (!m_groupsKept)
        return;
    if (!GroupsKeptHold()) {
        m_groupsKept = false; // over: the line has gone for good
        return;
    }
    // The user's action took the line off; once it has been answered the
    // line says again what still holds, unless another failure is shown.
    if (FailureText().isEmpty())
        ShowKeptLine(false);
}

void QXUserCalibration::Slot_ClosePort()
{
    m_takeUp = TakeUp::None;
    m_pace.Forget();
    ForgetChannel();
    ShowChannelState();
    m_notices.Forget();
}

// ---------------------------------------------------------------------------
// Channel choice, channel table, help

void QXUserCalibration::on_cb_memorychannnel_currentIndexChanged(const QString& text)
{
    // The combo goes back to the channel the download writes into.
    if (RefusedWhileWriting()) {
        ShowRecordedChannel();
        return;
    }
    // A choice made while the page reads in the background is carried out
    // once the read has ended (and has perhaps shown no channel meanwhile).
    if (DeferWhileReading(QStringLiteral("channel"), [this, text] {
            const QSignalBlocker quiet(form->cb_memorychannnel);
            form->cb_memorychannnel->setCurrentIndex(form->cb_memorychannnel->findText(text));
            on_cb_memorychannnel_currentIndexChanged(text);
        }))
        return;
    // Not answered OK: back to the channel the probe is on, as far as
    // anybody knows.
    if (MeasuredDataPresent()) {
        messageDlg->SetMessage(
            tr("Change memory channel will clear measure data,are you sure to change?"), true, true);
        messageDlg->exec();
        if (!messageDlg->m_bResult) {
            ShowRecordedChannel();
            return;
        }
        ClearMesData();
    }
    if (text.isEmpty())
        return;
    TakeUpFirst();
    if (!PortOpen()) {
        ShowLog(tr("Serial port is not opened!"), kRed);
        return;
    }
    bool ok = false;
    {
        const PageBusy::Scope busy(Busy());
        m_ownMove = OwnMove::Chosen;
        ok = ExecMCH(text.right(2));
        m_ownMove = OwnMove::None;
    }
    if (ok)
        return;
    ShowLog(tr("Set memory channel failed!"), kRed);
    ShowNotice(tr("Set memory channel failed!"));
    ShowRecordedChannel();
}

void QXUserCalibration::on_pb_ShowCHInfo_clicked()
{
    if (RefusedWhileWriting())
        return;
    if (DeferWhileReading(QStringLiteral("channel table"), [this] { on_pb_ShowCHInfo_clicked(); }))
        return;
    TakeUpFirst();
    if (!PortOpen()) {
        ShowNotice(tr("Serial port is not opened!"));
        return;
    }
    // The page's code waits beneath the table: what the page owes (a
    // question, a queued click) follows once it has returned.
    const PageBusy::Waiting waiting(&Busy());
    if (channelTableDialog)
        channelTableDialog(m_hub, m_deviceId);
}

void QXUserCalibration::on_pbHelp_clicked()
{
    // The same beneath the help picture.
    const PageBusy::Waiting waiting(&Busy());
    if (helpDialog)
        helpDialog(this, QStringLiteral(":/Tintaro/Resources/calihelp.png"));
}

// ---------------------------------------------------------------------------
// Events

bool QXUserCalibration::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == this && event->type() == QEvent::MouseButtonPress && form->le_mestimes->hasFocus())
        form->le_mestimes->clearFocus();
    // The page's window becomes active: it leaves channel 00 by itself.
    if (watched == this && event->type() == QEvent::WindowActivate && ChannelText() == QLatin1String("MCH00"))
        m_delayTimer->start(1);
    if (watched == form->le_mestimes && event->type() == QEvent::FocusOut
        && !UserGroupMeasure::ValidMesTimes(form->le_mestimes->text())) {
        ShowNotice(tr("Over range,mes times range is 1-50!"));
        form->le_mestimes->setText(QStringLiteral("10"));
    }
    return false;
}

void QXUserCalibration::changeEvent(QEvent* event)
{
    if (event->type() != QEvent::LanguageChange)
        return;
    FormInputs::Retranslate(this, [this] { form->retranslateUi(this); });
    // Texts the page set itself follow its state again.
    HideError(m_errorsHidden);
    HideSetting(m_settingsHidden);
    if (m_paraTitle)
        form->gb_para->setTitle(m_paraTitle());
    ShowChannelState();
    RelabelAxes(form->gb_ref, form->cb_mode->currentText());
    RelabelAxes(form->gb_mes, form->cb_mode->currentText());
}

void QXUserCalibration::showEvent(QShowEvent* event)
{
    qxPublicConfig::showEvent(event);
    // A channel notice that came while the page was not shown.
    PostHeldNotices();
}

void QXUserCalibration::SetParaTitle(const char* text, const QString& channel)
{
    m_paraTitle = [text, channel] { return tr(text).arg(channel); };
    form->gb_para->setTitle(m_paraTitle());
}

void QXUserCalibration::closeEvent(QCloseEvent* event)
{
    if (Busy().IsBusy())
        m_closeRequested = true;
    QDialog::closeEvent(event);
}

bool QXUserCalibration::event(QEvent* event)
{
    // Never deleted in the middle of an exchange: the deletion waits until
    // the page's operation has returned.
    if (event->type() == QEvent::DeferredDelete && (Busy().IsBusy() || m_pace.Trying())) {
        m_deleteWhenIdle = true;
        return true;
    }
    return qxPublicConfig::event(event);
}

// ---------------------------------------------------------------------------
// Channel read and group measurement

void QXUserCalibration::pbRead_clicked()
{
    if (RefusedWhileWriting())
        return;
    // A read asked for while one runs in the background follows it.
    if (DeferWhileReading(QStringLiteral("read"), [this] { pbRead_clicked(); }))
        return;
    const PageBusy::Scope busy(Busy());
    TextMaker failure;
    const bool complete = ReadChannel(failure);
    EndRead(complete, failure);
}

bool QXUserCalibration::ReadChannel(TextMaker& failure)
{
    const bool portWasOpen = PortOpen();
    m_deviceId.clear();
    ChannelRecord* record = ChannelRecord::Instance();

    // Each step either goes on or ends the read with what it says (false).
    bool channelKnown = false; // the combo shows the channel this read found
    bool nameKnown = false; // the name edit holds this channel's name (or the typed one)
    const auto fail = [&failure](TextMaker said) {
        failure = std::move(said);
        return false;
    };
    auto read = [&]() -> bool {
        if (!PortOpen())
            return fail([] { return tr("Serial port is not opened!"); });
        QString reply;
        if (!ExecRPR(reply))
            return fail([] { return tr("Read Device ID failed!"); });
        m_deviceId = reply;
        // What the read finds is what the channel holds unless somebody
        // changes it after this (another probe is told by the answer above).
        const quint64 begun = record->Now();
        // A garbled answer is no channel: read as 0 it would move the probe to
        // channel 01.
        int channel = 0;
        if (!ExecSTR(QStringLiteral("3"), reply) || !ProbeReply::StatusIndex(reply, 99, channel))
            return fail([] { return tr("Read memory channel failed!"); });
        if (channel == 0) {
            channel = 1;
            if (FirstReadOwed()) {
                // The notice of the move comes back to this page: the read
                // goes on with channel 01 itself.
                m_ownMove = OwnMove::Off00;
                const bool moved = ExecMCH(QStringLiteral("01"));
                m_ownMove = OwnMove::None;
                if (!moved)
                    return fail([] { return tr("Set memory channel failed!"); });
            }
        }
        // The record has learned the channel from the answers: the combo
        // shows it, and what this read finds belongs to it.
        ShowRecordedChannel();
        const int found = ProbeState::Instance()->ChannelNumber();
        m_readMade = ChannelRecord::Made{ChannelRecord::Source::None, found, begun};
        channelKnown = true;
        ChannelRecord::Matrix holds{};
        // A name the user typed for this channel stays when it is read
        // again. A download keeps the name shown, the one it writes (one
        // shown for another channel it refuses), unless no channel holds it
        // any more: somebody changed the channel it was read from.
        nameKnown = (m_name.source == ChannelRecord::Source::Typed && m_name.channel == found)
            || (m_downloading && NameChannel() >= 0);
        if (!nameKnown) {
            if (!ExecCMR11(reply))
                return fail([] { return tr("Read memory channel name failed!"); });
            form->le_memorychannelname->setText(reply);
            m_name = ChannelRecord::Made{ChannelRecord::Source::Read, found, begun};
            nameKnown = true;
        }
        int reg = 0;
        for (; reg < 9 && ExecCMR(QString::number(reg), reply); ++reg) {
            Para(reg)->setText(reply);
            holds[reg] = UserCalFloat(reply);
        }
        SetParaTitle(QT_TR_NOOP("Para (Read %1)"), form->cb_memorychannnel->currentText());
        if (reg < 9)
            return fail([reg] { return tr("Read color matrix parameter %1 failed!").arg(reg); });
        m_readMade.source = ChannelRecord::Source::Read;
        // What the channel holds, for every page, and for the groups the
        // page measures through it from now on.
        record->Found(found, begun, holds);
        return true;
    };
    const bool complete = read();
    if (!complete) {
        // The port closed under the read (Close Port, an unplug): that, not
        // the probe, ended it.
        if (portWasOpen && !PortOpen())
            failure = PortCause::WordsFollowing(PortCause::Read, PortCause::LastClose());
        // A channel this read did not find is not shown as read, nor a name
        // it did not read from the channel.
        if (!channelKnown) {
            ForgetChannel();
        } else if (!nameKnown) {
            form->le_memorychannelname->clear();
            m_name = ChannelRecord::Made();
        }
    }
    return complete;
}

void QXUserCalibration::EndRead(bool complete, const TextMaker& failure)
{
    if (complete) {
        m_pace.Done();
        if (m_takeUp == TakeUp::FirstRead)
            m_takeUp = TakeUp::Done;
    } else {
        TextMaker said = failure ? failure : TextMaker([] { return QString(); });
        // Another page writing, a run or an upgrade kept the port: say so.
        const QString why = PortOpen() ? RefusalReason() : QString();
        if (!why.isEmpty()) {
            const TextMaker reason = PortCause::RefusalFollowing(why);
            said = [step = said, reason] { return step() + QLatin1Char(' ') + reason(); };
        }
        // The read stays owed, tried again ever later. It mostly fails as the
        // one before: that is said once (the channel-state line says
        // meanwhile that the page keeps trying), not at every try.
        if (m_pace.Failed(said())) {
            ShowLog(failure ? failure() : QString(), kRed);
            ShowFailureLine(said, [this] { return !LastReadComplete(); });
        }
        // On a closed port there is nothing to read until it opens again.
        if (!PortOpen())
            m_pace.Forget();
    }
    DecideProbe(m_deviceId);
    CheckRecovery();
    ShowChannelState();
    // A read that completes takes a read's failure off the page, and groups
    // kept against another window's channel may fit the channel again.
    ReviewFailureLine();
    SetMesButtonsEnabled(true);
    form->pb_ShowCHInfo->setEnabled(true);
    form->pbDownload->setEnabled(complete);
}

void QXUserCalibration::MeasureGroup(QObject* button)
{
    QGroupBox* box = button ? qobject_cast<QGroupBox*>(button->parent()) : nullptr;
    if (!box || RefusedWhileWriting())
        return;
    // While the page talks to the probe its controls are off: a click that
    // still arrives starts nothing.
    if (Busy().IsBusy())
        return;
    // Each group clicked meanwhile is measured after the read, in the order
    // clicked; a group clicked twice is measured once.
    if (DeferWhileReading(
            QStringLiteral("measure %1").arg(button->objectName()), [this, button] { MeasureGroup(button); }))
        return;
    TakeUpFirst();
    // The readings go on until they are done: whoever else asks for the port
    // meanwhile is told so at once.
    const PageBusy::Scope busy(Busy(), PageBusy::Sequence, PageBusy::Words([] {
        return tr("The user calibration page is measuring a group: try again when its readings are done!");
    }));
    SetMesButtonsEnabled(false);
    const auto enableAgain = qScopeGuard([this] { SetMesButtonsEnabled(true); });
    m_closeRequested = false;

    // Another window's exchange (a mode command on its way, say) is waited
    // for while it can end by itself; a click that came inside its wait
    // cannot wait for it, and says so at once.
    const QString why = PortKeeper::AwaitTurn(this);
    if (!why.isEmpty()) {
        MeasureFailed(PortCause::RefusalFollowing(why), false, UntilNext(m_turnsGot));
        return;
    }
    ++m_turnsGot;
    ReviewFailureLine();

    // A reading is kept only in the mode the page wants, with the probe known
    // to be in it from before the first reading to after the last.
    const DisplayMode mode = WantedMode();
    const QString code = ProbeReply::ModeCode(mode);
    ProbeState* probe = ProbeState::Instance();
    if (!PortOpen()) {
        MeasureFailed([] { return tr("Serial port is not opened!"); }, true);
        return;
    }
    if (!EnsureDisplayMode(mode)) {
        MeasureFailed(
            StepFailureFollowing(PortCause::Measurement, [] { return tr("Set display mode failed!"); }),
            !PortOpen(), ModeNotSet());
        return;
    }
    ReviewFailureLine();
    const quint64 epoch = probe->ModeEpoch();
    // The readings go through the channel's matrix: the group carries it, as
    // the record knows it while they run.
    ChannelRecord* record = ChannelRecord::Instance();
    const ChannelRecord::Through through = record->ReadingsBegin(probe->ChannelNumber());

    if (form->le_mestimes->text().isEmpty())
        form->le_mestimes->setText(QStringLiteral("10"));
    const int count = form->le_mestimes->text().toInt(nullptr, 10);

    UserGroupMeasure::Average average;
    TextMaker failure;
    bool modeLost = false;
    for (int i = 0; i < count; ++i) {
        EventLoopWait::Sleep(100);
        if (m_closeRequested)
            return; // the window went away: the group keeps what it had
        QString reply;
        if (!ExecMES(reply)) {
            failure
                = StepFailureFollowing(PortCause::Measurement, [] { return tr("Measurement is failed!"); });
            break;
        }
        if (!probe->InMode(code) || probe->ModeEpoch() != epoch) {
            failure = [] { return tr("The probe's display mode changed during the measurement!"); };
            modeLost = true;
            break;
        }
        ProbeReply::MesReading reading;
        if (!ProbeReply::ParseMes(reply, mode, reading)) {
            failure = [] { return tr("Format error!"); };
            break;
        }
        average.Add(reading.value);
    }
    if (failure) {
        // A failed measurement stores nothing: not the readings before the
        // failure either.
        MeasureFailed(failure, !modeLost);
        return;
    }
    if (average.Count() == 0) {
        ShowNotice(tr("Over range,mes times range is 1-50!"));
        return;
    }
    const bool hadData = MeasuredDataPresent();
    SetMesValues(box, average.Text(0), average.Text(1), average.Text(2));
    ++m_measurementsStored;
    ReviewFailureLine();
    for (int g = 0; g < 5; ++g) {
        // Through the channel the probe is known to be on; a group measured
        // while nobody knew it fits no channel.
        if (box->objectName() == QStringLiteral("gb_mes%1").arg(g + 1))
            m_origins.Measured(g + 1, mode, record->ReadingsEnded(through));
    }
    // The groups belong to the probe they were measured with (one whose ID
    // is not known yet is decided on once it is).
    if (!hadData || m_workProbe.isEmpty()) {
        const QString id = ProbeState::Instance()->DeviceId();
        m_workProbe = id.isEmpty() ? m_deviceId : id;
    }
}

void QXUserCalibration::MeasureFailed(const TextMaker& text, bool box, StillTrue stillTrue)
{
    ShowLog(text(), kRed);
    ShowFailureLine([text] { return text() + QLatin1Char(' ') + tr("The group keeps its previous values."); },
        stillTrue ? stillTrue : UntilNext(m_measurementsStored));
    if (box)
        ShowNotice(
            [text] { return text() + QLatin1Char('\n') + tr("The group keeps its previous values."); });
}

// ---------------------------------------------------------------------------
// Generation and error table

UserGroupArrays QXUserCalibration::ReadGroups() const
{
    UserGroupArrays g;
    for (int j = 0; j < 5; ++j)
        for (int r = 0; r < 3; ++r) {
            g.ref[r][j] = UserCalFloat(Edit("le_Flicker", kRows[r], j + 1)->text());
            g.mes[r][j] = UserCalFloat(Edit("le_MFlicker", kRows[r], j + 1)->text());
        }
    return g;
}

bool QXUserCalibration::CheckGroupXY(QGroupBox* box)
{
    QLineEdit* invalid = nullptr; // the first x or y out of range
    bool values = false; // the group holds any value
    for (QObject* child : box->children()) {
        QLineEdit* edit = qobject_cast<QLineEdit*>(child);
        if (!edit)
            continue;
        const QString name = edit->objectName();
        const double v = edit->text().toDouble();
        values = values || v != 0.0;
        if (!invalid && (name.contains(QLatin1String("FlickerX")) || name.contains(QLatin1String("FlickerY")))
            && (v >= 1.0 || v <= 0.0))
            invalid = edit;
    }
    if (!invalid)
        return true;
    // A disabled edit takes no focus: it gets it once the page is idle.
    if (Busy().IsBusy())
        m_whenIdle << [edit = QPointer<QLineEdit>(invalid)] {
            if (edit)
                edit->setFocus();
        };
    else
        invalid->setFocus();
    // A measured group that holds nothing (a download cleared it) was not
    // measured: that is what is wrong with it, not its x or y.
    if (!values && box->objectName().startsWith(QLatin1String("gb_mes")))
        ShowNotice(tr("Mes.%1 is empty: measure it first!").arg(box->objectName().right(1)));
    else
        ShowNotice(invalid->objectName().contains(QLatin1String("FlickerX"))
                ? tr("Invalid calibration data, x should be in (0, 1)!")
                : tr("Invalid calibration data, y should be in (0, 1)!"));
    return false;
}

bool QXUserCalibration::CheckCalibrationData()
{
    const int n = form->cb_datagroupcount->currentText().toInt();
    QList<QGroupBox*> boxes{form->gb_ref1, form->gb_mes1};
    if (n >= 3)
        boxes << form->gb_ref2 << form->gb_ref3 << form->gb_mes2 << form->gb_mes3;
    if (n >= 4)
        boxes << form->gb_ref4 << form->gb_mes4;
    if (n == 5)
        boxes << form->gb_ref5 << form->gb_mes5;
    for (QGroupBox* box : boxes)
        if (!CheckGroupXY(box))
            return false;
    return true;
}

bool QXUserCalibration::pbGenerate_clicked()
{
    const bool ok = GenerateMatrix(GroupCount(), WantedMode() == DisplayMode::XYZ,
        form->cb_CalcuGroupCount->currentText().toUInt(nullptr, 10));
    SetParaTitle(QT_TR_NOOP("Para (Generate %1)"), form->cb_memorychannnel->currentText());
    return ok;
}

bool QXUserCalibration::Refuse(const QString& text)
{
    ShowLog(text, kRed);
    ShowNotice(text);
    return false;
}

bool QXUserCalibration::GenerateMatrix(unsigned groupCount, bool isXYZ, unsigned calcCount)
{
    // Every group follows the mode box (ShowGroupsIn): one of another mode
    // would be read in the wrong coordinates. (The page takes no raw
    // readings, which the fit would refuse too.)
    const QString otherMode = m_origins.Refusal(
        groupCount, isXYZ ? DisplayMode::XYZ : DisplayMode::XyLv, GroupMatrices::Fit::Composed);
    if (!otherMode.isEmpty())
        return Refuse(otherMode);
    if (IsXyLvMode() && !CheckCalibrationData())
        return false;

    const UserMatrixGen::FitResult fit = UserMatrixGen::Fit({ReadGroups(), groupCount, isXYZ, calcCount});
    DailyLogFile* log = DailyLogFile::GetInstance();
    if (fit.logRefMes) {
        log->WriteLine(QStringLiteral("UserCalibration Calibration Ref:"));
        log->WriteLine(UserMatrixGen::LogForm(fit.ref));
        log->WriteLine(QStringLiteral("UserCalibration Calibration Mes:"));
        log->WriteLine(UserMatrixGen::LogForm(fit.mes));
    }
    if (fit.refusal != UserMatrixGen::Refusal::None)
        return Refuse(tr(UserMatrixGen::RefusalText(fit.refusal)));

    const int columns = static_cast<int>(std::min<qint64>(groupCount, fit.err.cols()));
    for (int r = 0; r < 3; ++r)
        for (int j = 0; j < columns; ++j)
            Edit("le_EFlicker", kRows[r], j + 1)->setText(UserErrorTable::Text(fit.err(r, j)));

    log->WriteLine(QStringLiteral("UserCalibration Calibration Weight:"));
    log->WriteLine(UserMatrixGen::LogForm(fit.coef));

    pbRead_clicked();
    // The new matrix is composed with a matrix the channel held: without a
    // complete read (which also names the recovery file by the device ID)
    // there is nothing sound to compose with.
    if (!LastReadComplete()) {
        // What ended the read (the probe, the port's close, another page's
        // sequence or write, a run or an upgrade) is said with the refusal.
        const QString failed = tr("Read memory channel failed, no calibration matrix was generated!");
        const QString cause = PortOpen() ? m_pace.Cause() : tr("Serial port is not opened!");
        return Refuse(cause.isEmpty() ? failed : failed + QLatin1Char('\n') + cause);
    }
    // The channel the probe is on, as the record holds it: the one the read
    // found, unless something changed it since.
    const QString channel = ChannelText();
    if (channel.isEmpty() || channel != ReadChannelText())
        return Refuse(tr("The probe's memory channel is not known: no calibration matrix was generated!"));
    if (channel == QLatin1String("MCH00"))
        return Refuse(tr("Memory channel 00 holds the factory calibration and cannot be calibrated!"));
    // The readings were corrected by the channel they were measured through:
    // composed with another one's matrix they would be wrong.
    if (const int group = m_origins.FirstThroughOtherChannel(groupCount, m_readMade.channel)) {
        const ChannelRecord::Through& through = m_origins.Of(group).through;
        if (through.channel < 0)
            return Refuse(
                tr("Group %1 was measured while the probe's memory channel was not known: measure it "
                   "again through %2")
                    .arg(group)
                    .arg(channel));
        // The user's click took the page's line off: it says again that the
        // groups are kept against another channel, for as long as they are.
        ShowKeptLine(false);
        return Refuse(tr("Group %1 was measured through %2: measure it again through %3")
                          .arg(group)
                          .arg(MemoryCHFormat::ChannelText(through.channel), channel));
    }
    // The fit maps readings taken through the matrix the measured groups
    // went through: composed with it, the new matrix maps the probe's own
    // readings, whatever the channel holds now. Typed or imported values
    // ask nothing: with no group measured, the fit composes with what the
    // read found (not known when somebody changed the channel meanwhile).
    const std::optional<ChannelRecord::Matrix> found = ReadFound();
    if (!found)
        return Refuse(tr("Read memory channel failed, no calibration matrix was generated!"));
    const GroupMatrices::Shared shared = GroupMatrices::Of(m_origins.Matrices(groupCount), found);
    if (shared.Refused())
        return Refuse(GroupMatrices::Refusal(shared));
    const ChannelRecord::Matrix with = shared.matrix.value_or(*found);
    Eigen::MatrixXd read(3, 3);
    for (int reg = 0; reg < 9; ++reg)
        read(reg / 3, reg % 3) = m_before[reg / 3][reg % 3] = with[reg];

    UserMatrixGen::WriteExistingFile(QStringLiteral("log.txt"), UserMatrixGen::LogTxtDump(read, fit.coef));

    const Eigen::MatrixXd final = fit.coef * read;
    for (int reg = 0; reg < 9; ++reg) {
        Para(reg)->setText(UserMatrixGen::CoefText(final(reg / 3, reg % 3)));
        ShowLog(tr("Calibration coefficient index %1: %2").arg(reg).arg(Para(reg)->text()), kGreen);
    }
    ShowLog(tr("Generate calibration coefficient succeed!"), kGreen);
    return true;
}

// ---------------------------------------------------------------------------
// Download

// What a download's write keeps for its end.
struct QXUserCalibration::DownloadRun {
    QList<UserDownloadPlan::Write> plan;
    ChannelRecord::Matrix sent{}; // the matrix the writes of registers 0..8 send
    QString name;
    unsigned groupCount = 0;
    QString recoveryPath;
    bool wasHalfWritten = false;
    UserDownloadRecovery::Entry entry;
};

bool QXUserCalibration::RefusedWhileWriting()
{
    // From the click on Download until the box that tells how the write went
    // has been shown, nothing else of the page goes to the probe: a click
    // that still arrives sends nothing and acts neither now nor later.
    if (!Busy().OwesOutcome())
        return false;
    const auto words = [] {
        return tr("The user calibration page is writing the memory channel: try again when the download has "
                  "finished!");
    };
    ShowLog(words(), kRed);
    ShowFailureLine(words, [this] { return Busy().OwesOutcome(); });
    return true;
}

void QXUserCalibration::on_pbDownload_clicked()
{
    if (RefusedWhileWriting() || Busy().IsBusy())
        return;
    // The channel is read first (the generation's read): a read owed is
    // said at once, and one that runs in the background now ends and the
    // download goes ahead once it has, its own read finding what that one
    // would have.
    if (m_pace.Owed()) {
        const QString shown = form->cb_memorychannnel->currentText();
        form->lb_channelState->setText(
            tr("Reading %1 before the download...").arg(shown.isEmpty() ? ReadChannelText() : shown));
        form->lb_channelState->show();
    }
    if (DeferWhileReading(QStringLiteral("download"), [this] { on_pbDownload_clicked(); }))
        return;
    // A port the page has not taken up yet is taken up first: the probe on
    // it says who it is, and another probe is asked about before the groups
    // are fitted or anything is written. Once taken up, the generation's
    // read is the download's one read of the channel.
    if (m_takeUp != TakeUp::Done)
        TakeUpFirst();
    // Nothing is held while the download is checked and the matrix
    // generated (the generation's read is a short exchange of its own): a
    // refusal leaves the port, the other pages and the status as they were,
    // and ends the download once its box has been answered.
    m_closeRequested = false;
    m_downloading = true;
    auto notWriting = qScopeGuard([this] { m_downloading = false; });
    // An empty name is not written: the channel keeps the name it has.
    const auto nameRefused = [this](const QString& name) {
        if (UserDownloadPlan::NameAllowed(name))
            return false;
        Refuse(tr("Invalid memory channel name: \";\", line breaks and characters outside Latin-1 cannot be "
                  "stored in the probe!"));
        return true;
    };
    if (nameRefused(form->le_memorychannelname->text())) {
        ShowChannelState();
        return;
    }
    // The generation reads the channel again and composes the new fit with
    // the matrix the measured groups went through. A name shown from before
    // somebody changed the channel is read again with it.
    const bool generated = pbGenerate_clicked();
    ShowChannelState();
    const QString name = form->le_memorychannelname->text();
    if (!generated || nameRefused(name))
        return;
    if (!name.isEmpty() && NameChannel() != ProbeState::Instance()->ChannelNumber()) {
        Refuse(tr("The memory channel name was not read from this channel: please read the channel again or "
                  "type the name, download refused!"));
        return;
    }

    const auto run = std::make_shared<DownloadRun>();
    run->name = name;
    run->groupCount = GroupCount();
    const int white = UserDownloadPlan::WhiteGroupIndex(run->groupCount);
    QString whiteTexts[3], whiteValues[3], matrix[9];
    for (int r = 0; r < 3; ++r)
        whiteTexts[r] = Edit("le_Flicker", kRows[r], white + 1)->text();
    if (run->groupCount != 3 && !UserDownloadPlan::WhitePoint(whiteTexts, !IsXyLvMode(), whiteValues)) {
        Refuse(tr("Invalid white point: x and y should be in (0, 1) and Lv should be positive, download "
                  "refused!"));
        return;
    }
    for (int reg = 0; reg < 9; ++reg)
        matrix[reg] = Para(reg)->text();
    run->plan
        = UserDownloadPlan::Plan(matrix, run->groupCount, whiteValues, name, QDateTime::currentDateTime());
    MemoryCHInfo sent;
    UserDownloadPlan::Contents(run->plan, nullptr, sent);
    run->sent = ChannelRecord::MatrixIn(sent);
    // The program went away while the channel was read: nothing is written.
    if (m_closeRequested)
        return;
    // Before the first write: what the channel's matrix registers hold (as
    // the generation's read found them) and what the download writes go to
    // the recovery file, so that a download that stops half-way is known,
    // by this page and by one started after the program was closed, until a
    // download into the channel completes.
    run->recoveryPath = RecoveryPath();
    // The generation's read has just looked at the channel.
    run->wasHalfWritten = m_channelState == ChannelState::HalfWritten;
    const ChannelRecord::Matrix held = ReadFound().value_or(run->sent);
    UserDownloadRecovery::Entry& entry = run->entry;
    entry.deviceId = m_deviceId;
    entry.channel = ReadChannelText();
    entry.started = run->wasHalfWritten ? m_recovery.started : QDateTime::currentDateTime();
    for (int reg = 0; reg < 9; ++reg) {
        entry.held[reg] = QString::number(held[reg], 'g', 9);
        entry.original[reg] = run->wasHalfWritten ? m_recovery.original[reg] : entry.held[reg];
        entry.written[reg] = matrix[reg];
    }
    if (!UserDownloadRecovery::Write(run->recoveryPath, entry)) {
        Refuse(tr("Write recovery file %1 failed: download refused, nothing was written!")
                   .arg(QDir::toNativeSeparators(run->recoveryPath)));
        return;
    }

    // The write holds the port from its first command on, and the main
    // window's close waits for it, so that a channel is never left
    // half-written because the program went away. It ends with its last
    // command, before the box that tells how it went: the other pages and
    // the status line are free while the box is up. The box itself is owed
    // to the user: a close that waited for the write waits for its answer
    // too, and the page refuses its own clicks until it has been shown
    // (ChannelDownload).
    notWriting.dismiss();
    QList<WriteSteps::Step> steps;
    for (const UserDownloadPlan::Write& w : run->plan) {
        WriteSteps::Step step;
        step.command = [w] { return QStringLiteral("CMW,%1,%2").arg(w.reg).arg(w.value); };
        WriteSteps::WritesRegister(step, w.reg);
        steps << step;
    }
    ChannelDownload::Start(*this, MemoryCHFormat::ChannelNumber(run->entry.channel), steps, run->sent,
        [this, run](const ChannelDownload::End& end, ChannelDownload& download) {
            DownloadEnded(*run, end, download);
        });
}

void QXUserCalibration::DownloadEnded(
    DownloadRun& run, const ChannelDownload::End& end, ChannelDownload& download)
{
    // The write has ended: the port and the other pages are free while its
    // box is up, and know already what it did to the channel.
    const int channel = MemoryCHFormat::ChannelNumber(run.entry.channel);
    const QString recoveryName = QDir::toNativeSeparators(run.recoveryPath);
    // The box is answered: the page may talk to the probe again.
    const auto told = [this, &download] {
        m_downloading = false;
        download.Told();
    };
    if (end.Failed()) {
        const UserDownloadPlan::Write w = run.plan.at(end.result.failed);
        // A probe that did not answer is named: the channel may hold the
        // value sent last, and the probe may be unplugged or stuck. The
        // port's close (or its rule) that cut the write short is the cause:
        // the log has the step's own line and then the port's words.
        const TextMaker stepLine = end.Said([w] {
            const QString log = tr(w.logText);
            return w.reg < 9 ? log.arg(w.reg) : log;
        });
        if (end.cut)
            ShowLog(stepLine(), kRed);
        const TextMaker logged = end.cut ? end.cut : stepLine;
        const TextMaker said = end.cut ? end.cut : end.Said([w] { return tr(w.boxText); });
        TextMaker state; // what the channel holds now, when it is not as it was
        if (end.recorded != 0) {
            // The write that got no answer may have been stored: the channel
            // may be half-written even when none was confirmed.
            state = [written = end.written, total = end.writes, lastMayBeNew = end.lastMayBeNew,
                        recoveryName] {
                const QString half = lastMayBeNew
                    ? tr("The memory channel is half-written: %1 of %2 values are new, and the value sent "
                         "last may be new too.")
                    : tr("The memory channel is half-written: %1 of %2 values are new.");
                return half.arg(written).arg(total) + QLatin1Char('\n')
                    + tr("%1 records this, so it is still known after a restart.").arg(recoveryName);
            };
        } else if (run.wasHalfWritten) {
            state = [] { return tr("The memory channel is still half-written from an earlier download."); };
        } else {
            // Nothing was written: the channel is as it was.
            UserDownloadRecovery::Remove(run.recoveryPath);
        }
        // The half-write's own record names the channel and its file, also
        // once the port has gone and the page knows no channel.
        if (state) {
            m_recovery = run.entry;
            SetChannelState(ChannelState::HalfWritten, run.entry.channel, run.recoveryPath);
        }
        ShowLog(state ? logged() + QLatin1Char(' ') + state().replace(QLatin1Char('\n'), QLatin1Char(' '))
                      : logged(),
            kRed);
        ShowFailureLine(said, UntilNext(m_downloadsWhole));
        ShowNotice([said, state] { return state ? said() + QLatin1Char('\n') + state() : said(); });
        told();
        // A channel whose matrix is no longer known is read again, so that
        // the groups measured from now on carry the matrix they go through.
        if (end.recorded != 0 && !ChannelRecord::Instance()->MatrixOf(channel))
            m_pace.Owe();
        return;
    }
    ++m_downloadsWhole;
    ReviewFailureLine();

    QStringList notes;
    const auto note = [this, &notes](const QString& text) {
        ShowLog(text, kRed);
        notes << text;
    };
    if (run.name.isEmpty())
        note(tr("The memory channel name is empty: the name was not written, the channel keeps its name."));
    if (!UserDownloadRecovery::Remove(run.recoveryPath))
        note(tr("Remove recovery file %1 failed: please delete it, the memory channel is whole.")
                 .arg(recoveryName));
    m_retiredFor.clear();
    SetChannelState(ChannelState::Whole, run.entry.channel, run.recoveryPath);
    // The record of a download that completed.
    const QString recordPath = UserDownloadRecord::Path(
        AppPaths::ApplicationDir(), QDate::currentDate(), m_deviceId, form->cb_memorychannnel->currentText());
    const bool recorded = ExportDataFile(recordPath, run.groupCount, UserCalFiles::DownloadRecord);
    const QString success = tr("Download color matrix parameter succeed!");
    ShowLog(success, kGreen);
    if (!recorded)
        note(tr("Write download record %1 failed!")
                 .arg(QDir::toNativeSeparators(QDir::cleanPath(recordPath))));
    ShowNotice(notes.isEmpty() ? success : success + QLatin1Char('\n') + notes.join(QLatin1Char('\n')));
    ClearMesData();
    told();
    // A click refused while the page wrote said so until now.
    ReviewFailureLine();
    // The channel kept its name: the page shows it once idle after the box
    // (at once when it is idle already), and what waited for the box (a
    // notice owed) follows.
    if (run.name.isEmpty())
        m_whenIdle << [this] { ReadNameAfterDownload(); };
    if (!Busy().IsBusy())
        BusyChanged(false);
}

QString QXUserCalibration::RecoveryPath() const
{
    return UserDownloadRecovery::Path(AppPaths::ApplicationDir(), m_deviceId, ReadChannelText());
}

std::optional<ChannelRecord::Matrix> QXUserCalibration::ReadFound() const
{
    const ChannelRecord* record = ChannelRecord::Instance();
    if (!LastReadComplete() || record->ChangedAfter(m_readMade.channel, m_readMade.at))
        return std::nullopt;
    return record->MatrixOf(m_readMade.channel);
}

// ---------------------------------------------------------------------------
// A channel left half-written by an interrupted download

void QXUserCalibration::CheckRecovery()
{
    if (!LastReadComplete())
        return; // nothing new is known of the channel (a complete read has the device ID)
    const QString channel = ReadChannelText();
    UserDownloadRecovery::AdoptFileOfOtherName(AppPaths::ApplicationDir(), m_deviceId, channel);
    const QString path = RecoveryPath();
    const QString key = m_deviceId + QLatin1Char('|') + channel;
    if (m_retiredFor != key)
        m_retiredFor.clear(); // another probe or channel
    QString registers[9];
    for (int reg = 0; reg < 9; ++reg)
        registers[reg] = Para(reg)->text();
    ChannelState state = ChannelState::Unreadable;
    switch (UserDownloadRecovery::Find(path, m_deviceId, channel, m_recovery)) {
    case UserDownloadRecovery::Found::None:
        // A file retired by an earlier read stays said until another channel is read.
        state = m_retiredFor.isEmpty() ? ChannelState::Whole : ChannelState::Retired;
        break;
    case UserDownloadRecovery::Found::Unreadable:
        break;
    case UserDownloadRecovery::Found::Entry:
        if (UserDownloadRecovery::StillHalfWritten(m_recovery, registers)) {
            state = ChannelState::HalfWritten;
            break;
        }
        // Rewritten since (another page, the channel copy, another computer):
        // the file no longer tells of the channel.
        state = UserDownloadRecovery::Remove(path) ? ChannelState::Retired : ChannelState::RetiredFileLeft;
        m_retiredFor = key;
        break;
    }
    SetChannelState(state, channel, path);
    if (state != ChannelState::Whole)
        ShowLog(form->lb_channelState->toolTip().replace(QLatin1Char('\n'), QLatin1Char(' ')), kRed);
}

void QXUserCalibration::SetChannelState(ChannelState state, const QString& channel, const QString& path)
{
    m_channelState = state;
    m_stateChannel = channel;
    m_statePath = path;
    ShowChannelState();
}

void QXUserCalibration::ShowChannelState()
{
    // The line stays short; its tip also names the recovery file.
    QString text;
    bool namesFile = false;
    // Without a complete read the page shows no channel: what an earlier
    // read found of a channel waits until one is read again.
    const bool keepsTrying = m_pace.Owed() && !m_pace.Cause().isEmpty() && PortInitialised() && PortOpen();
    const ChannelState state = keepsTrying ? ChannelState::Unknown : m_channelState;
    if (keepsTrying)
        text = tr("The memory channel is not read yet: the page keeps trying. Download stays off until it "
                  "is read.");
    switch (state) {
    case ChannelState::Unknown:
    case ChannelState::Whole:
        break;
    case ChannelState::HalfWritten:
        text = tr("%1 is half-written: a Download begun %2 stopped part-way. Measurements through it are "
                  "wrong until a Download into it completes.")
                   .arg(m_stateChannel, m_recovery.started.toString(QStringLiteral("yyyy-MM-dd hh:mm")));
        namesFile = true;
        break;
    case ChannelState::Unreadable:
        text = tr("%1 may be half-written: its recovery file cannot be read. Measure every group again "
                  "before Download, or delete the file if the channel was rewritten since.")
                   .arg(m_stateChannel);
        namesFile = true;
        break;
    case ChannelState::Retired:
    case ChannelState::RetiredFileLeft:
        namesFile = state == ChannelState::RetiredFileLeft;
        text = namesFile
            ? tr("%1 was rewritten since a Download left it half-written: its recovery file could not be "
                 "removed, please delete it. Measure every group again before Download.")
                  .arg(m_stateChannel)
            : tr("%1 was rewritten since a Download left it half-written: its recovery file is retired. "
                 "Measure every group again before Download.")
                  .arg(m_stateChannel);
        break;
    }
    form->lb_channelState->setText(text);
    form->lb_channelState->setToolTip(
        namesFile ? text + QLatin1Char('\n') + QDir::toNativeSeparators(m_statePath) : text);
    form->lb_channelState->setVisible(!text.isEmpty());
}

// ---------------------------------------------------------------------------
// Data files

UserCalTexts QXUserCalibration::ReadTexts() const
{
    UserCalTexts t;
    for (int g = 0; g < 5; ++g)
        for (int r = 0; r < 3; ++r) {
            t.ref[g][r] = Edit("le_Flicker", kRows[r], g + 1)->text();
            t.mes[g][r] = Edit("le_MFlicker", kRows[r], g + 1)->text();
            t.err[g][r] = Edit("le_EFlicker", kRows[r], g + 1)->text();
        }
    for (int reg = 0; reg < 9; ++reg)
        t.para[reg / 3][reg % 3] = Para(reg)->text();
    return t;
}

void QXUserCalibration::on_pbImportRef_clicked()
{
    const QString path = FileDialogs::GetOpenFileName(
        this, QStringLiteral("open file dialog"), GetFileDir(0), tr("file (*.userRef)"));
    if (path.isEmpty())
        return;
    const bool ok = ImportDataFile(path, GroupCount());
    ShowLog((ok ? tr("Import data file %1 succeed!") : tr("Import data file %1 failed!")).arg(path),
        ok ? kGreen : kRed);
    ShowNotice(ok ? tr("Import data file succeed!") : tr("Import data file failed!"));
}

bool QXUserCalibration::ImportDataFile(const QString& path, unsigned groupCount)
{
    SetFileDir(0, UserCalFiles::FolderOf(path));
    if (groupCount > 5)
        return false;
    UserCalTexts texts = ReadTexts();
    UserCalFiles::ImportFault fault;
    const bool ok = UserCalFiles::Import(path, groupCount, IsXyLvMode(), texts, &fault);
    for (unsigned g = 0; g < groupCount && g < 5; ++g) {
        for (int r = 0; r < 3; ++r) {
            Edit("le_Flicker", kRows[r], g + 1)->setText(texts.ref[g][r]);
            Edit("le_MFlicker", kRows[r], g + 1)->setText(texts.mes[g][r]);
        }
        // Imported values are taken as the page's mode shows them: the file
        // does not say which mode they were measured in.
        NoteEntered(int(g) + 1);
    }
    if (!ok)
        ShowLog((fault.chroma ? tr("data %1 error, should be in (0, 1)!") : tr("data %1 error!"))
                    .arg(fault.value),
            kRed);
    return ok;
}

void QXUserCalibration::on_pbExportRef_clicked()
{
    const QString path = SaveChoice::Ask(this, messageDlg, tr("Save File"), GetFileDir(1),
        tr("file (*.userRef)"), QStringLiteral("userRef"), SaveChoice::AskToReplace, FileNames::AlwaysOfType);
    if (path.isEmpty())
        return;
    const bool ok = ExportDataFile(path, GroupCount(), UserCalFiles::ReferenceFile);
    ShowLog((ok ? tr("Export data file %1 succeed!") : tr("Export data file %1 failed!")).arg(path),
        ok ? kGreen : kRed);
    ShowNotice(ok ? tr("Export data file succeed!") : tr("Export data file failed!"));
}

bool QXUserCalibration::ExportDataFile(const QString& path, unsigned groupCount, int kind)
{
    if (kind == UserCalFiles::ReferenceFile)
        SetFileDir(1, UserCalFiles::FolderOf(path));
    return UserCalFiles::Export(
        path, groupCount, static_cast<UserCalFiles::Kind>(kind), ReadTexts(), m_before);
}
