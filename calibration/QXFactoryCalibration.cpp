#include "QXFactoryCalibration.h"
#include "ui_QXFactoryCalibration.h"

#include "FactoryCalFiles.h"
#include "FactoryDownload.h"
#include "FactoryErrorTable.h"
#include "FactoryMeasureReply.h"
#include "FitConditioning.h"
#include "UserDownloadPlan.h"

#include "link/DailyLogFile.h"
#include "link/EventLoopWait.h"
#include "link/InstrumentPort.h"
#include "link/LogFormat.h"
#include "link/PageBusy.h"
#include "link/PortCause.h"
#include "link/PortKeeper.h"
#include "link/ProbeReply.h"
#include "link/ProbeState.h"
#include "link/ProtocolTime.h"
#include "link/SaveChoice.h"
#include "link/SerialPortHolder.h"
#include "link/WriteSteps.h"
#include "link/qxMessageDlg.h"
#include "platform/AppPaths.h"
#include "platform/FileDialogs.h"
#include "widgets/DialogLook.h"
#include "widgets/FormInputs.h"
#include "widgets/LanguageTexts.h"

#include "GroupAxisLabels.h"
#include "qxMemeryCHInfo.h"

#include <QApplication>
#include <QDoubleValidator>
#include <QEvent>
#include <QFileInfo>
#include <QFontDatabase>
#include <QMouseEvent>
#include <QRegularExpressionValidator>
#include <QSerialPort>
#include <QSettings>
#include <QSignalBlocker>
#include <QTextCursor>

#include <algorithm>
#include <optional>

namespace
{
constexpr int kRefreshMs = 1000;
// The probe gets a second after its port opened before the page takes it
// up: a probe cut off in the middle of an answer may still send it.
constexpr int kSettleMs = 1000;
constexpr int kReadingPauseMs = 100;
constexpr int kClearTimeoutMs = 15000;
constexpr int kGainTimeoutMs = 20000;
constexpr int kChannels = 100;

const QString kRed = QStringLiteral("red");
const QString kGreen = QStringLiteral("green");
const QString kZero = QStringLiteral("0.0");
const QString kDateFormat = QStringLiteral("yyyy-MM-dd hh:mm:ss");
const QString kLogFile = QStringLiteral("log.txt");

const char* const kAxes[3] = {"X", "Y", "Z"};

// What runs while a click is refused (translated in the page's context).
const char* const kMeasuringWords = QT_TRANSLATE_NOOP("QXFactoryCalibration",
    "The factory calibration page is measuring a group: try again when its readings are done!");
const char* const kWritingWords = QT_TRANSLATE_NOOP("QXFactoryCalibration",
    "The factory calibration page is writing the memory channel: try again when the download has finished!");

QString SettingsPath()
{
    return AppPaths::ApplicationDir() + QStringLiteral("/sysconfig/setting.ini");
}

QString StyleWithBackground(const char* colour)
{
    return QStringLiteral("border: 1px solid #5CACEE;border-radius: 3px;padding: 2px;background-color:%1;"
                          "selection-background-color: #1B89CA;")
        .arg(QLatin1String(colour));
}
} // namespace

QXFactoryCalibration::QXFactoryCalibration(QWidget* parent)
    : qxPublicConfig(parent)
{
    HideBasePanels();
    form = new Ui::QXFactoryCalibration;
    form->setupUi(this);
    hub = parent;

    DialogLook::Apply(this);
    form->le_VariableGain_9->hide();
    UseNarrowValueFont();

    installEventFilter(this);
    form->le_mestimes->installEventFilter(this);

    delayTimer = new QTimer(this);
    delayTimer->setSingleShot(true);
    connect(delayTimer, &QTimer::timeout, this, &QXFactoryCalibration::DelayTriggel);
    m_portOpen = false;
    connect(&updateTimer, &QTimer::timeout, this, &QXFactoryCalibration::UpdateWidget);
    // Clicks put off while the page talked to the probe go ahead once it is
    // done (and its boxes have returned: DeferredClicks).
    connect(&Busy(), &PageBusy::busyChanged, this, [this](bool busy) {
        if (!busy)
            m_clicks.RunSoon();
    });
    // A take-up owed while the page's code waited goes ahead once it has
    // returned (TryTakeUp looks whether one is owed).
    connect(&Busy(), &PageBusy::waitsEnded, this,
        [this] { QTimer::singleShot(0, this, &QXFactoryCalibration::TryTakeUp); });
    // While the page is shown it follows the port as it opens and closes;
    // its tick looks again for what is owed.
    const auto lookAtPort = [this] {
        if (updateTimer.isActive())
            QTimer::singleShot(0, this, &QXFactoryCalibration::UpdateWidget);
    };
    connect(
        SerialPortHolder::GetInstance()->InstrumentPortSignals(), &InstrumentPort::opened, this, lookAtPort);
    // A close is remembered until the page has seen it, also when the port
    // is open again (perhaps on another probe) by the time it looks.
    connect(SerialPortHolder::GetInstance()->InstrumentPortSignals(), &InstrumentPort::closed, this,
        [this, lookAtPort] {
            // A run or an upgrade closes and reopens the port it holds
            // whole: the same connection, not a close.
            if (!PortKeeper::HeldWhole()) {
                m_closedSince = true;
                ++m_connection;
                // Whatever opens next is taken up afresh.
                m_notices.Forget();
                m_noticeAgreed = false;
            }
            lookAtPort();
        });
    // A probe that has not said who it is decides what becomes of the
    // page's work as soon as anybody learns it.
    connect(ProbeState::Instance(), &ProbeState::deviceIdChanged, this, [this](const QString& id) {
        if (m_idOwed.Owed() && !id.isEmpty())
            QTimer::singleShot(0, this, &QXFactoryCalibration::TryTakeUp);
    });

    InitControls();
    // The channel shown is the one the record of the probe's state holds,
    // whoever's command or reply taught it.
    connect(ProbeState::Instance(), &ProbeState::channelChanged, this,
        &QXFactoryCalibration::ShowRecordedChannel);
    // The probe on another channel than the one the page's data were kept
    // against: its next notice asks again; back on one whose read is owed:
    // it is read now.
    connect(ProbeState::Instance(), &ProbeState::channelChanged, this, [this] {
        m_notices.ChannelNow(ProbeState::Instance()->ChannelNumber());
        if (ReadOwed().channel >= 0 && !m_readOwed.Trying())
            m_readOwed.Owe();
    });
    const auto typed = [this] {
        return ChannelRecord::Instance()->MadeNow(
            ChannelRecord::Source::Typed, form->cb_memorychannnel->currentIndex());
    };
    connect(form->le_memorychannelname, &QLineEdit::textEdited, this, [this, typed] { m_name = typed(); });
    // A date set is the user's; the page's own (the set-up time, a read's)
    // say so after they are shown (ShowDate).
    connect(form->dateTimeEdit, &QDateTimeEdit::dateTimeChanged, this, [this, typed] { m_date = typed(); });
    // Measured values typed in are of the mode the labels show.
    for (int g = 1; g <= 5; ++g) {
        for (const char* axis : kAxes) {
            connect(Edit(QStringLiteral("le_MFlicker") + QLatin1String(axis) + QString::number(g)),
                &QLineEdit::textEdited, this, [this, g] { m_origins.Entered(g, WantedMode()); });
        }
    }

    // Closing the main window ends a running sequence after its exchange.
    connect(qApp, &QGuiApplication::lastWindowClosed, this, [this] { m_closing = true; });

    if (auto* h = qobject_cast<qxPublicConfig*>(parent)) {
        connect(this, &qxPublicConfig::Signal_SendUpdateMCH, h, &qxPublicConfig::Slot_UpdateMCH);
        connect(h, &qxPublicConfig::Signal_RecvUpdateMCH, this, &QXFactoryCalibration::Slot_UpdateCtrl);
        connect(this, &qxPublicConfig::Signal_SendClosePort, h, &qxPublicConfig::Slot_PortClosed);
        connect(h, &qxPublicConfig::Signal_RecvClosePort, this, &QXFactoryCalibration::Slot_ClosePort);
        // The page's mode changes are told to the others; what the probe
        // is in is ProbeState's, not a notice's.
        FollowModeNotices(h);
    }
    // Every change of the probe's memory channels but the page's own writes
    // tells the page what it holds no longer.
    connect(ChannelRecord::Instance(), &ChannelRecord::written, this, &QXFactoryCalibration::ChannelWritten);
    // A click put off while another page's exchange held the port goes once
    // that has let go (the page's tick looks again too).
    connect(&PortKeeper::HolderWatch(), &PortHolderWatch::holderChanged, &m_clicks, &DeferredClicks::RunSoon);
}

QXFactoryCalibration::~QXFactoryCalibration()
{
    delete delayTimer;
    delayTimer = nullptr;
    updateTimer.stop();
    delete form;
    form = nullptr; // members that go after this still send the page events
}

// The value edits are meant for "Arial Narrow"; where that face is missing a
// condensed cut of the fallback stands in. Either way a coefficient edit is
// wide enough for a whole coefficient in exponent form.
void QXFactoryCalibration::UseNarrowValueFont()
{
    const bool narrow = QFontDatabase().families().contains(QStringLiteral("Arial Narrow"));
    for (QLineEdit* e : ValueEdits()) {
        if (!narrow) {
            QFont f = e->font();
            f.setStretch(QFont::Condensed);
            e->setFont(f);
        }
        if (e->objectName().startsWith(QLatin1String("le_RFlicker")))
            e->setMinimumWidth(e->fontMetrics().horizontalAdvance(QStringLiteral("-0.0000000e+00")) + 14);
    }
}

// ---------------------------------------------------------------------------
// Activation, port and notices

void QXFactoryCalibration::SetPageActive(bool active)
{
    m_active = active;
    if (active) {
        updateTimer.start(kRefreshMs);
        delayTimer->start(1);
        // What the page owes goes ahead as it comes back.
        QTimer::singleShot(0, this, &QXFactoryCalibration::TryTakeUp);
    } else {
        updateTimer.stop();
        // Nothing goes to the probe for a page that is not shown: what it
        // was doing by itself is owed until it is shown again.
        StopBackground();
    }
}

void QXFactoryCalibration::hideEvent(QHideEvent* event)
{
    StopBackground();
    qxPublicConfig::hideEvent(event);
}

void QXFactoryCalibration::showEvent(QShowEvent* event)
{
    qxPublicConfig::showEvent(event);
    // A read owed while the page was away goes ahead once it is shown.
    QTimer::singleShot(0, this, &QXFactoryCalibration::TryTakeUp);
}

bool QXFactoryCalibration::PortIsOpen() const
{
    QSerialPort* port = SerialPortHolder::GetInstance()->GetInstrumentPort();
    return port && port->isOpen();
}

void QXFactoryCalibration::UpdateWidget()
{
    ReviewFailureLine();
    m_clicks.RunSoon();
    if (Busy().IsBusy() || m_takeUp == TakeUp::Running)
        return; // what runs finishes first
    FollowPort();
}

void QXFactoryCalibration::FollowPort()
{
    // A run or an upgrade has the port whole: what it closes and reopens is
    // no new connection.
    if (PortKeeper::HeldWhole())
        return;
    const bool open = PortIsOpen();
    const bool closedSince = m_closedSince;
    m_closedSince = false;
    if (open && (!m_portOpen || closedSince)) {
        if (m_portOpen)
            emit Signal_SendClosePort();
        InitPage();
        m_portOpen = true;
    } else if (!open && m_portOpen) {
        m_portOpen = false;
        m_takeUp = TakeUp::NoPort;
        m_readOwed.Forget();
        m_idOwed.Forget();
        emit Signal_SendClosePort();
    } else if (open) {
        TryTakeUp();
    }
}

void QXFactoryCalibration::DelayTriggel() { }

void QXFactoryCalibration::InitPage()
{
    if (PortIsOpen())
        m_portOpen = true;
    ++m_connection;
    m_takeUp = TakeUp::Identify;
    m_reidentify = false;
    m_openedClock.start();
    // The first probe finds the page as set up; the channel is read after
    // every opening, at once with the first try.
    if (!m_probeTakenUp)
        ResetForProbe(true);
    m_probeTakenUp = true;
    m_readOwed.Restart();
    m_readOwed.Owe();
    m_idOwed.Restart();
    QTimer::singleShot(
        ProtocolTime::Scaled(kSettleMs), Qt::PreciseTimer, this, &QXFactoryCalibration::TryTakeUp);
}

bool QXFactoryCalibration::HasWork() const
{
    return HasMeasurements() || m_coef.UserMade();
}

QXFactoryCalibration::OwedRead QXFactoryCalibration::ReadOwed() const
{
    // Values made from or for a channel that changed since, with no
    // complete read of it since, owe a read of that channel.
    const ChannelRecord* record = ChannelRecord::Instance();
    const bool readSince = !record->Overtaken(m_read, this);
    OwedRead r;
    for (const ChannelRecord::Made* made : {&m_coef, &m_name, &m_date}) {
        if (record->Overtaken(*made, this) && !(readSince && m_read.channel == made->channel)) {
            r.channel = made->channel;
            break;
        }
    }
    const bool notice = m_notices.Owed();
    const int now = ProbeState::Instance()->ChannelNumber();
    r.owed = notice || m_readOwed.Owed() || r.channel >= 0;
    r.waits = !notice && r.channel >= 0 && now >= 0 && now != r.channel;
    // A notice of the page's own channel asks nothing: the read keeps it.
    r.beforeDownload = r.owed && !r.waits && (!notice || NoticeStep() == ChannelNotice::Step::Keep);
    return r;
}

bool QXFactoryCalibration::ChannelReadOwed() const
{
    const OwedRead r = ReadOwed();
    return r.owed && !r.waits;
}

bool QXFactoryCalibration::Ended() const
{
    return m_stretch && m_stretch->Stopped();
}

bool QXFactoryCalibration::TakeUpStep(const std::function<bool()>& step, bool timeoutLines)
{
    const TakeUp resume = m_takeUp;
    m_takeUp = TakeUp::Running;
    bool gaveWay = false;
    {
        const Background stretch(*this, timeoutLines);
        m_stretch = &stretch;
        gaveWay = step();
        m_stretch = nullptr;
    }
    m_takeUp = resume;
    return gaveWay;
}

void QXFactoryCalibration::TryTakeUp()
{
    // What the user asked for meanwhile comes first.
    if (!m_clicks.IsEmpty()) {
        m_clicks.RunSoon();
        return;
    }
    for (;;) {
        // A probe that had not said who it is is asked again after the rest
        // of the take-up, once its pause is over (at once when learned).
        if (m_takeUp == TakeUp::Done && m_idOwed.Owed()
            && (!ProbeState::Instance()->DeviceId().isEmpty() || m_idOwed.Due())) {
            m_takeUp = TakeUp::Identify;
            m_reidentify = true;
        }
        // The read owed follows the take-up's steps, once its pause is over.
        const bool step = m_takeUp == TakeUp::Identify || m_takeUp == TakeUp::Mode;
        const bool read = m_takeUp == TakeUp::Done && m_readOwed.Due() && !ReadOwed().waits;
        if ((!step && !read) || !m_active || Busy().IsBusy() || !m_portOpen || !PortIsOpen())
            return;
        if (m_openedClock.isValid() && m_openedClock.elapsed() < ProtocolTime::Scaled(kSettleMs))
            return; // the settle's end looks again
        // The page's own box, question or other wait returns first (the end
        // of its last wait looks again).
        if (Busy().IsWaiting())
            return;
        // Nor while another page or dialog holds or uses the port (or a late
        // answer is drained): the next tick looks again.
        if (!PortKeeper::BackgroundMayBegin(this) || PortBusy())
            return;
        // The port is the user's to use at once.
        form->pbRead->setEnabled(true);
        form->pb_ShowCHInfo->setEnabled(true);
        SetMesButtonsEnabled(true);

        // Each step either ends (done or failed, said on the page) or gives
        // way to another user of the port: then it is owed as before.
        bool gaveWay = false;
        if (m_takeUp == TakeUp::Identify) {
            // Whoever learned the probe's ID on this connection has told
            // the record.
            QString id = ProbeState::Instance()->DeviceId();
            bool known = !id.isEmpty();
            bool silent = false;
            if (!known) {
                // Asking again, a probe still silent adds no time-out line
                // each time.
                gaveWay = TakeUpStep(
                    [&] {
                        known = ExecRPR(id);
                        silent = !known && ProbeSilent();
                        return !known && Ended();
                    },
                    !m_reidentify);
            }
            if (!gaveWay && !Identified(known, id, silent))
                return;
        } else if (m_takeUp == TakeUp::Mode) {
            gaveWay = TakeUpStep([this] {
                SetDisplayMode(form->cb_mode->currentText());
                return Ended();
            });
            if (!gaveWay)
                m_takeUp = TakeUp::Done;
        } else if (!ReadStep(gaveWay)) {
            return;
        }
        // What the user asked for meanwhile comes first.
        if (gaveWay || !m_clicks.IsEmpty()) {
            m_clicks.RunSoon();
            return;
        }
    }
}

bool QXFactoryCalibration::ReadStep(bool& gaveWay)
{
    // A channel another window selected is followed by ChannelNotice's rule;
    // a read that follows a notice of another channel clears the page's
    // measurements (made through the channel it left). Without one, what
    // the user made stays.
    bool clears = m_notices.Owed();
    switch (clears ? NoticeStep() : ChannelNotice::Step::Read) {
    case ChannelNotice::Step::Learn: {
        int found = -1;
        TextMaker failure;
        gaveWay = TakeUpStep(
            [this, &found, &failure] {
                found = ProbeChannelNow();
                if (found < 0 && !Ended())
                    failure = ReadStepFailed(Said(QT_TR_NOOP("Read memory channel failed!")));
                return found < 0 && Ended();
            },
            m_readOwed.Failures() == 0);
        // Still not known: nothing is taken for a change, and the probe is
        // asked again once the pause is over.
        if (!gaveWay && found < 0 && m_readOwed.Failed(failure()))
            ShowLog(failure, kRed, UntilCompleteRead());
        return true; // decided again, with the channel the probe named
    }
    case ChannelNotice::Step::Keep:
        // The page's own channel: read again only when it changed since or a
        // read failed (the page's work is still that channel's).
        m_notices.Followed();
        clears = false;
        if (ReadOwed().channel < 0 && m_readOwed.Cause().isEmpty()) {
            m_readOwed.Done();
            ReviewFailureLine();
            return true;
        }
        break;
    case ChannelNotice::Step::Ask:
        if (m_noticeAgreed)
            break;
        {
            // Another window changed the channel: the page's measurements
            // go only when the user agrees.
            if (QApplication::activeModalWidget())
                return false; // asked once the other window's question is answered
            const quint64 connection = m_connection;
            const int asked = ProbeState::Instance()->ChannelNumber();
            const bool agreed
                = Confirm(tr("Another window changed the probe's memory channel. Reading it clears the "
                             "measure data and the generated matrix: read it now?"));
            if (connection != m_connection || !PortIsOpen() || m_takeUp != TakeUp::Done)
                return false; // the port went away while the question waited
            if (!agreed) {
                // The data stay with their channel: the line goes once the
                // probe is back on it or a read made the page the probe's
                // channel's; the answer holds while the probe stays put.
                if (ProbeState::Instance()->ChannelNumber() == asked)
                    m_notices.Kept(asked);
                const int own = m_read.channel;
                ShowLog(Said(QT_TR_NOOP("The page keeps its data; Download is refused while the probe is on "
                                        "another memory channel.")),
                    kRed, [this, own] {
                        return m_read.channel == own && ProbeState::Instance()->ChannelNumber() != own;
                    });
                m_notices.Followed();
                if (ReadOwed().channel < 0)
                    m_readOwed.Done();
                return true;
            }
            m_noticeAgreed = true;
        }
        break;
    case ChannelNotice::Step::Read:
        break;
    }
    const bool keep = !clears && KeepsOnRead();
    gaveWay = TakeUpStep([this, keep] { return !ReadChannel(keep) && Ended(); }, m_readOwed.Failures() == 0);
    if (!gaveWay && clears) {
        m_notices.Followed();
        ClearMesData();
    }
    return true;
}

bool QXFactoryCalibration::KeepsOnRead() const
{
    return m_read.source == ChannelRecord::Source::Read || HasWork() || m_name.UserMade()
        || m_date.UserMade();
}

bool QXFactoryCalibration::Identified(bool known, const QString& id, bool silent)
{
    if (!PortIsOpen())
        return false;
    if (!known || m_deviceId.isEmpty() || id == m_deviceId) {
        // The first probe, the same one back, or one that has not said who it
        // is (still starting, or refusing): the page's work stands.
        if (known)
            m_deviceId = id;
        if (known || !silent) {
            m_idOwed.Done();
        } else {
            const TextMaker words
                = Said(QT_TR_NOOP("The probe did not say who it is: the page keeps its data, "
                                  "asks again and writes nothing until it has."));
            if (m_idOwed.Failed(words()))
                ShowLog(words, kRed, [this] { return m_idOwed.Owed(); });
        }
    } else if (HasWork()) {
        // The question waits while another window's is open.
        if (QApplication::activeModalWidget())
            return false;
        const quint64 connection = m_connection;
        const bool clear = Confirm(tr("Another probe is connected. Taking it up clears the measure data, the "
                                      "errors and the generated matrix: clear them now?"));
        // The answer is for the probe connected when it was asked: a port
        // opened again meanwhile is taken up anew, nothing cleared.
        if (connection != m_connection || !PortIsOpen() || m_takeUp != TakeUp::Identify)
            return false;
        m_idOwed.Done();
        m_deviceId = id;
        if (clear)
            ResetForProbe(false);
        else
            ShowLog(tr("The page keeps the data of the probe connected before."), kGreen);
    } else {
        m_idOwed.Done();
        m_deviceId = id;
        ResetForProbe(false);
    }
    // Asked again after the take-up: its mode is set already.
    m_takeUp = m_reidentify ? TakeUp::Done : TakeUp::Mode;
    m_reidentify = false;
    return true;
}

bool QXFactoryCalibration::Later(const QString& key, std::function<void()> action)
{
    if (!m_clicks.Defer(key, [this, action = std::move(action)] {
            if (!Stopping())
                action();
        }))
        return false;
    // The take-up gives way: it is owed again.
    if (m_takeUp == TakeUp::Running)
        StopBackground();
    return true;
}

bool QXFactoryCalibration::PutOff(const QString& key, std::function<void()> action)
{
    m_readOwed.Restart();
    // A group measurement or a download (the page's only sequences) goes on
    // until it is done: the click is refused at once, said while it runs.
    if (Busy().IsBusy() && Busy().InSequence()) {
        const bool writing = Busy().IsWriting();
        ShowLog(Said(writing ? kWritingWords : kMeasuringWords), kRed,
            [this, writing] { return writing ? Busy().IsWriting() : Busy().InSequence(); });
        return true;
    }
    // A few exchanges that end by themselves (and their box): the click
    // follows them, and clicks queued before it.
    return Later(key, std::move(action));
}

void QXFactoryCalibration::ResetForProbe(bool first)
{
    if (first) {
        form->textLog->clear();
        form->le_mestimes->setText(QStringLiteral("10"));
        form->cb_datagroupcount->setCurrentIndex(2);
        {
            // The take-up sends the mode itself, in the background.
            const QSignalBlocker quiet(form->cb_mode);
            form->cb_mode->setCurrentIndex(1);
        }
        SetValidators();
        form->cb_CalcuGroupCount->setCurrentIndex(1);
    }
    form->le_memorychannelname->clear();
    for (QLineEdit* e : ValueEdits()) {
        if (!e->objectName().startsWith(QLatin1String("le_Flicker")))
            e->setText(kZero);
    }
    ClearMesData();
    m_coef = m_name = m_read = ChannelRecord::Made();
    m_readOwed.Owe();
}

void QXFactoryCalibration::ShowDate(const QDateTime& when, const ChannelRecord::Made& made)
{
    form->dateTimeEdit->setDateTime(when);
    m_date = made;
}

void QXFactoryCalibration::ChannelWritten(int, QObject* writer)
{
    // The page's own write changes nothing of what it holds.
    if (writer == this)
        return;
    MarkOvertakenRead();
    // Read again in the background, as a notice is followed; what the user
    // made is kept.
    if (ReadOwed().channel >= 0)
        m_readOwed.Owe();
    ReviewFailureLine();
}

void QXFactoryCalibration::MarkOvertakenRead()
{
    if (m_coef.source != ChannelRecord::Source::Read || m_coef.channel < 0)
        return;
    const ChannelRecord::Cause cause
        = ChannelRecord::Instance()->ChangedSince(m_coef.channel, m_coef.at, this);
    if (cause != ChannelRecord::Cause::None)
        SetParaTitle(cause == ChannelRecord::Cause::Window
                ? QT_TR_NOOP("Para (Read %1, since written by another window)")
                : QT_TR_NOOP("Para (Read %1, since changed)"),
            form->cb_memorychannnel->itemText(m_coef.channel));
}

bool QXFactoryCalibration::ReadOfHalfWritten() const
{
    const ChannelRecord* record = ChannelRecord::Instance();
    return m_coef.source == ChannelRecord::Source::Read && record->Holds(m_coef.channel).halfWritten
        && !record->ChangedAfter(m_coef.channel, m_coef.at);
}

ChannelRecord::Verdict QXFactoryCalibration::DownloadVerdict() const
{
    const ChannelRecord* record = ChannelRecord::Instance();
    ChannelRecord::Verdict verdict
        = std::max(record->VerdictOn(m_coef, this), record->VerdictOn(m_date, this));
    if (!form->le_memorychannelname->text().isEmpty())
        verdict = std::max(verdict, record->VerdictOn(m_name, this));
    return verdict;
}

QXFactoryCalibration::TextMaker QXFactoryCalibration::ChangeWords(const ChannelRecord::Made& made) const
{
    const QString channel = form->cb_memorychannnel->itemText(made.channel);
    switch (ChannelRecord::Instance()->ChangedSince(made.channel, made.at, this)) {
    case ChannelRecord::Cause::Console:
        return [channel] {
            return tr("Memory channel %1 may have been written in the command console").arg(channel);
        };
    case ChannelRecord::Cause::Erase:
        return [channel] { return tr("Erase flash erased memory channel %1").arg(channel); };
    case ChannelRecord::Cause::MaybeErased:
        return [channel] { return tr("Erase flash may have erased memory channel %1").arg(channel); };
    case ChannelRecord::Cause::Reopened:
        return [channel] {
            return tr("Memory channel %1 may have changed while the port was closed").arg(channel);
        };
    case ChannelRecord::Cause::OtherProbe:
        return
            [channel] { return tr("Another probe replaced the one holding memory channel %1").arg(channel); };
    default:
        return [channel] { return tr("Another window wrote memory channel %1").arg(channel); };
    }
}

ChannelNotice::Step QXFactoryCalibration::NoticeStep() const
{
    return m_notices.Next(ProbeState::Instance()->ChannelNumber(), m_read.channel,
        HasMeasurements() || m_coef.source == ChannelRecord::Source::Fit);
}

// A channel picked in the page's own box is read at once, as part of that
// choice. Another window's selection is followed by ChannelNotice's rule, in
// the background (its question never comes while another window's is up).
void QXFactoryCalibration::Slot_UpdateCtrl()
{
    if (m_ownChannelChange) {
        {
            const PageBusy::Scope busy(Busy(), PageBusy::Exchange, ExchangeWords());
            ReadChannel();
        }
        ClearMesData();
        m_notices.Followed();
        return;
    }
    // A notice that comes while the page talks to the probe follows that.
    if (Later(QStringLiteral("channel notice"), [this] { Slot_UpdateCtrl(); }))
        return;
    m_notices.Came();
    m_noticeAgreed = false;
    m_readOwed.Owe();
}

bool QXFactoryCalibration::HasMeasurements() const
{
    for (int g = 1; g <= 5; ++g) {
        for (const char* axis : kAxes) {
            if (Edit(QStringLiteral("le_MFlicker") + QLatin1String(axis) + QString::number(g))
                    ->text()
                    .toFloat()
                != 0)
                return true;
        }
    }
    return false;
}

void QXFactoryCalibration::Slot_ClosePort()
{
    m_portOpen = false;
}

void QXFactoryCalibration::Slot_RecvMessage(QString&, unsigned int type, unsigned int, QByteArray& reply)
{
    const bool ok = reply.contains("OK00");
    if (type == CmdTypeMDS0 || type == CmdTypeMDS7)
        ShowLog(Said(ok ? QT_TR_NOOP("Set display mode succeed!") : QT_TR_NOOP("Set display mode failed!")),
            ok ? kGreen : kRed);
    else if (type == CmdTypeCOM)
        ShowLog(Said(ok ? QT_TR_NOOP("Set remote mode succeed!") : QT_TR_NOOP("Set remote mode failed!")),
            ok ? kGreen : kRed);
}

void QXFactoryCalibration::Slot_RecvTimeout(QString&, unsigned int type, unsigned int)
{
    AppendLog(tr("Command execution error time out!"), kRed);
    if (type == CmdTypeMDS0 || type == CmdTypeMDS7)
        ShowLog(Said(QT_TR_NOOP("Set display mode failed!")), kRed);
    else if (type == CmdTypeCOM)
        ShowLog(Said(QT_TR_NOOP("Set remote mode failed!")), kRed);
}

void QXFactoryCalibration::Slot_ComError(QString&, QString&) { }

// ---------------------------------------------------------------------------
// Log pane and boxes

QTextEdit* QXFactoryCalibration::GetTextLog()
{
    return form ? form->textLog : qxPublicConfig::GetTextLog();
}

QXFactoryCalibration::TextMaker QXFactoryCalibration::Said(const char* source)
{
    return [source] { return tr(source); };
}

void QXFactoryCalibration::WriteLogLine(const QString& text, const QString& colour)
{
    // A text of several lines is an entry a line, as the daily log cuts them.
    const QDateTime now = LogFormat::Now();
    for (const QString& line : LogFormat::EntryLines(text)) {
        form->textLog->append(LogFormat::PaneLine(now, line.toHtmlEscaped(), colour));
        DailyLogFile::GetInstance()->WriteLine(QStringLiteral("[%1] %2").arg(LogFormat::PaneTime(now), line));
    }
    form->textLog->moveCursor(QTextCursor::End);
}

void QXFactoryCalibration::ShowLog(const QString& text, const QString& colour)
{
    WriteLogLine(text, colour);
    // The log pane may be scrolled or out of sight: a failure also shows on
    // the page's failure line (its first line; the log keeps the rest).
    if (colour == kRed)
        ShowFailureLine(LanguageTexts::Following(this, text.section(QLatin1Char('\n'), 0, 0)));
}

void QXFactoryCalibration::ShowLog(const TextMaker& text, const QString& colour, const StillTrue& holds)
{
    WriteLogLine(text(), colour);
    if (colour == kRed)
        ShowFailureLine([text] { return text().section(QLatin1Char('\n'), 0, 0); }, holds);
}

QXFactoryCalibration::StillTrue QXFactoryCalibration::UntilCompleteRead() const
{
    return [this] { return !m_readOwed.Cause().isEmpty(); };
}

QXFactoryCalibration::StillTrue QXFactoryCalibration::PortClosedHolds() const
{
    return [this] { return !PortIsOpen(); };
}

void QXFactoryCalibration::ShowBox(const QString& text)
{
    ShowBox(LanguageTexts::Following(this, text));
}

void QXFactoryCalibration::ShowBox(const TextMaker& text)
{
    if (Stopping())
        return;
    ShowOutcome(text);
}

void QXFactoryCalibration::ShowOutcome(const TextMaker& text)
{
    // Nothing of the page's own take-up holds the port while a box waits
    // for the user: it is owed again.
    StopBackground();
    ShowNotice(text);
}

void QXFactoryCalibration::FailureBox(const TextMaker& text)
{
    ShowFailureLine(text);
    ShowBox(text);
}

bool QXFactoryCalibration::Confirm(const QString& text)
{
    if (Stopping())
        return false;
    StopBackground();
    messageDlg->SetMessage(text, true, true);
    messageDlg->exec();
    return messageDlg->m_bResult;
}

void QXFactoryCalibration::ReportFailure(const TextMaker& text, const StillTrue& holds)
{
    ShowLog(text, kRed, holds);
    ShowBox(text);
}

// ---------------------------------------------------------------------------
// Controls

QLineEdit* QXFactoryCalibration::Edit(const QString& objectName) const
{
    return findChild<QLineEdit*>(objectName);
}

QLineEdit* QXFactoryCalibration::CoefEdit(int reg) const
{
    return Edit(QStringLiteral("le_RFlicker") + QLatin1String(kAxes[reg / 3]) + QString::number(reg % 3 + 1));
}

QLineEdit* QXFactoryCalibration::GainEdit(int n) const
{
    return Edit(QStringLiteral("le_VariableGain_") + QString::number(n));
}

QList<QLineEdit*> QXFactoryCalibration::ValueEdits() const
{
    QList<QLineEdit*> edits;
    for (const char* prefix : {"le_Flicker", "le_MFlicker", "le_EFlicker"}) {
        for (int g = 1; g <= 5; ++g) {
            for (const char* axis : kAxes)
                edits << Edit(QLatin1String(prefix) + QLatin1String(axis) + QString::number(g));
        }
    }
    for (int k = 0; k < 9; ++k)
        edits << CoefEdit(k);
    for (int n = 1; n <= 9; ++n)
        edits << GainEdit(n);
    return edits;
}

void QXFactoryCalibration::SetMesButtonsEnabled(bool enabled)
{
    for (QPushButton* b : {form->pbmes1, form->pbmes2, form->pbmes3, form->pbmes4, form->pbmes5})
        b->setEnabled(enabled);
}

void QXFactoryCalibration::ClearMesData()
{
    for (const char* prefix : {"le_MFlicker", "le_EFlicker"}) {
        for (int g = 1; g <= 5; ++g) {
            for (const char* axis : kAxes)
                Edit(QLatin1String(prefix) + QLatin1String(axis) + QString::number(g))->setText(kZero);
        }
    }
    // Group 1's own, kept aside while one group is shown, go too: they would
    // come back when the page shows more groups again.
    std::fill(std::begin(m_groupStash) + 3, std::end(m_groupStash), kZero);
    m_origins.ClearEvery();
}

void QXFactoryCalibration::InitControls()
{
    SetMesButtonsEnabled(false);
    form->pbRead->setEnabled(false);
    form->pb_ShowCHInfo->setEnabled(false);
    form->le_mestimes->setText(QStringLiteral("10"));
    m_channelText.clear();
    for (QString& s : m_groupStash)
        s.clear();
    SetDefaultGroupCount();

    {
        const QSignalBlocker quiet(form->cb_memorychannnel);
        form->lb_CalcuGroupCount->hide();
        form->cb_CalcuGroupCount->hide();
        form->cb_memorychannnel->addItem(QStringLiteral("ALL0%1").arg(0));
        for (int ch = 1; ch < kChannels; ++ch)
            form->cb_memorychannnel->addItem(
                ch < 10 ? QStringLiteral("MCH0%1").arg(ch) : QStringLiteral("MCH%1").arg(ch));
    }
    ShowRecordedChannel();
    ShowDate(QDateTime::currentDateTime(), ChannelRecord::Made());
    SetValidators();
}

void QXFactoryCalibration::SetDefaultGroupCount()
{
    form->cb_datagroupcount->setCurrentIndex(2);
    m_groupCount = 4;
    UpdateGroupWidgets(4);
}

void QXFactoryCalibration::FillCalcuGroupCount(int count)
{
    QComboBox* box = form->cb_CalcuGroupCount;
    box->clear();
    box->setEnabled(true);
    for (const char* n : {"1", "3", "4", "5"}) {
        if (QString::fromLatin1(n).toInt() <= count)
            box->addItem(QLatin1String(n));
    }
    if (count == 1) {
        box->setCurrentIndex(0);
        box->setEnabled(false);
    } else {
        box->setCurrentIndex(1);
    }
}

void QXFactoryCalibration::UpdateGroupWidgets(unsigned count)
{
    FillCalcuGroupCount(int(count));
    QLineEdit* first[9];
    QLineEdit* fourth[9];
    int k = 0;
    for (const char* prefix : {"le_Flicker", "le_MFlicker", "le_EFlicker"}) {
        for (const char* axis : kAxes) {
            first[k] = Edit(QLatin1String(prefix) + QLatin1String(axis) + QStringLiteral("1"));
            fourth[k] = Edit(QLatin1String(prefix) + QLatin1String(axis) + QStringLiteral("4"));
            ++k;
        }
    }
    // Where a group's values came from goes with them.
    if (count != m_groupCount && count == 1) {
        for (int i = 0; i < 9; ++i) {
            first[i]->setStyleSheet(StyleWithBackground("#FFFFFF"));
            m_groupStash[i] = first[i]->text();
            first[i]->setText(fourth[i]->text());
        }
        m_origins.EnterOneGroup();
    }
    if (count != m_groupCount && m_groupCount == 1) {
        for (int i = 0; i < 9; ++i) {
            first[i]->setStyleSheet(StyleWithBackground("#FB71AC"));
            fourth[i]->setText(first[i]->text());
            first[i]->setText(m_groupStash[i]);
        }
        m_origins.LeaveOneGroup();
    }
    m_groupCount = count;
    for (unsigned g = 1; g <= 5; ++g) {
        const bool shown = g <= count;
        for (const char* kind : {"gb_ref", "gb_mes", "gb_err"})
            findChild<QWidget*>(QLatin1String(kind) + QString::number(g))->setVisible(shown);
    }
}

void QXFactoryCalibration::on_cb_datagroupcount_currentIndexChanged(const QString& text)
{
    UpdateGroupWidgets(text.toUInt());
}

void QXFactoryCalibration::on_cb_mode_currentIndexChanged(const QString& text)
{
    // The mode goes to the probe once what talks to it now has returned.
    m_readOwed.Restart();
    if (Later(QStringLiteral("mode"), [this, text] { on_cb_mode_currentIndexChanged(text); }))
        return;
    // The headings stay the measured values' mode: a mode that cannot be set
    // leaves them so; values of the other mode go first, when agreed.
    if (!PortIsOpen()) {
        ShowLog(Said(QT_TR_NOOP("Serial port is not opened!")), kRed, PortClosedHolds());
        KeepShownMode();
        return;
    }
    // (Group 1's own, kept aside while one group is shown, come back later.)
    const bool aside = m_groupCount == 1
        && std::any_of(m_groupStash + 3, m_groupStash + 6, [](const QString& v) { return v.toFloat() != 0; });
    if (text != ShownMode() && (HasMeasurements() || aside)) {
        if (!Confirm(tr("Changing the display mode clears the measure data: change it?"))) {
            KeepShownMode();
            return;
        }
        ClearMesData();
    }
    {
        const PageBusy::Scope busy(Busy(), PageBusy::Exchange, ExchangeWords());
        SetDisplayMode(text);
    }
    SetValidators();
}

QString QXFactoryCalibration::ShownMode() const
{
    // The form's labels before the page first relabelled them: x, y, Lv.
    return m_labelMode.isEmpty() ? QStringLiteral("xyLv") : m_labelMode;
}

void QXFactoryCalibration::KeepShownMode()
{
    const QSignalBlocker quiet(form->cb_mode);
    form->cb_mode->setCurrentText(ShownMode());
    SetValidators();
}

DisplayMode QXFactoryCalibration::WantedMode() const
{
    return IsXYZMode() ? DisplayMode::XYZ : DisplayMode::XyLv;
}

// The probe is sent the mode the page wants unless it is known to be in it;
// one that did not take it is sent it again by the next reading.
void QXFactoryCalibration::SetDisplayMode(const QString& modeText)
{
    if (!PortIsOpen()) {
        ShowLog(Said(QT_TR_NOOP("Serial port is not opened!")), kRed, PortClosedHolds());
        return;
    }
    RelabelAxes(form->gb_ref, modeText);
    RelabelAxes(form->gb_mes, modeText);
    const int mark = PortCause::Mark();
    if (!EnsureDisplayMode(modeText.contains(QLatin1String("XYZ")) ? DisplayMode::XYZ : DisplayMode::XyLv)
        && !Ended()) {
        // The port's close (or rule) is the cause when it ended the command;
        // said until the probe is known to be in the wanted mode.
        ShowLog(
            FailureWordsFollowing(PortCause::ModeCommand, Said(QT_TR_NOOP("Set display mode failed!")), mark),
            kRed, [this] { return !ProbeState::Instance()->InMode(ProbeReply::ModeCode(WantedMode())); });
    }
    ReviewFailureLine();
}

void QXFactoryCalibration::RelabelAxes(QWidget* box, const QString& modeText)
{
    m_labelMode = modeText;
    GroupAxisLabels::Relabel(box, modeText.contains(QLatin1String("XYZ")));
}

void QXFactoryCalibration::SetValidators()
{
    const QString mode = form->cb_mode->currentText();
    for (int g = 1; g <= 5; ++g) {
        const QString n = QString::number(g);
        for (const char* axis : {"X", "Y"}) {
            QValidator* v = nullptr;
            if (mode.contains(QLatin1String("xyLv"))) {
                v = new QRegularExpressionValidator(
                    QRegularExpression(QStringLiteral("(0{0,1})\\.(\\d+)")), this);
            } else if (mode.contains(QLatin1String("XYZ"))) {
                auto* d = new QDoubleValidator(0, 10000, 10, this);
                d->setNotation(QDoubleValidator::StandardNotation);
                v = d;
            }
            Edit(QStringLiteral("le_Flicker") + QLatin1String(axis) + n)->setValidator(v);
            Edit(QStringLiteral("le_MFlicker") + QLatin1String(axis) + n)->setValidator(v);
        }
        auto* lv = new QDoubleValidator(0, 10000, 10, this);
        lv->setNotation(QDoubleValidator::StandardNotation);
        Edit(QStringLiteral("le_FlickerZ") + n)->setValidator(lv);
        Edit(QStringLiteral("le_MFlickerZ") + n)->setValidator(lv);
    }
}

unsigned QXFactoryCalibration::GroupCount() const
{
    return form->cb_datagroupcount->currentText().toUInt();
}

bool QXFactoryCalibration::IsXYZMode() const
{
    return form->cb_mode->currentText().contains(QLatin1String("XYZ"));
}

void QXFactoryCalibration::ShowRecordedChannel()
{
    // The box index is the channel number: none while it is not known.
    const QSignalBlocker quiet(form->cb_memorychannnel);
    form->cb_memorychannnel->setCurrentIndex(ProbeState::Instance()->ChannelNumber());
}

// A channel picked in the box is selected on the probe at once; the box goes
// back to the probe's channel whenever the probe did not take the new one.
void QXFactoryCalibration::on_cb_memorychannnel_currentIndexChanged(const QString& text)
{
    // The box shows the probe's channel until a choice put off is carried out.
    if (PutOff(QStringLiteral("channel"), [this, text] {
            {
                const QSignalBlocker quiet(form->cb_memorychannnel);
                form->cb_memorychannnel->setCurrentIndex(form->cb_memorychannnel->findText(text));
            }
            on_cb_memorychannnel_currentIndexChanged(text);
        })) {
        ShowRecordedChannel();
        return;
    }
    if (HasMeasurements()) {
        if (!Confirm(tr("Change memory channel will clear measure data,are you sure to change?"))) {
            ShowRecordedChannel();
            return;
        }
        ClearMesData();
    }
    if (text.isEmpty())
        return;
    if (!PortIsOpen()) {
        ShowLog(Said(QT_TR_NOOP("Serial port is not opened!")), kRed, PortClosedHolds());
        ShowRecordedChannel();
        return;
    }
    const PageBusy::Scope busy(Busy(), PageBusy::Exchange, ExchangeWords());
    m_ownChannelChange = true;
    const bool selected = ExecMCH(text.right(2));
    m_ownChannelChange = false;
    if (selected) {
        // The notice has already run the read.
        m_channelText = text;
        return;
    }
    // Back to what is known of the probe's channel (nothing, when the
    // command went out without its answer).
    ShowRecordedChannel();
    ReportFailure(Said(QT_TR_NOOP("Set memory channel failed!")));
}

void QXFactoryCalibration::on_chb_ReGen_toggled(bool state)
{
    form->chb_ReGen->setChecked(state);
}

void QXFactoryCalibration::on_pbLogClear_clicked()
{
    form->textLog->clear();
}

void QXFactoryCalibration::on_pb_ShowCHInfo_clicked()
{
    if (PutOff(QStringLiteral("channel table"), [this] { on_pb_ShowCHInfo_clicked(); }))
        return;
    if (!PortIsOpen()) {
        FailureBox(Said(QT_TR_NOOP("Serial port is not opened!")));
        return;
    }
    // The page's code waits beneath the table: what the page does by itself
    // follows once it has returned.
    const PageBusy::Waiting waiting(&Busy());
    auto* table = new qxMemeryCHInfo(hub);
    table->exec();
    delete table;
}

bool QXFactoryCalibration::eventFilter(QObject* watched, QEvent* event)
{
    QLineEdit* times = form ? form->le_mestimes : nullptr;
    if (times) {
        if (watched == this && event->type() == QEvent::MouseButtonPress && times->hasFocus())
            times->clearFocus(); // taking the focus away validates the field
        if (watched == times && event->type() == QEvent::FocusOut) {
            static const QRegularExpression range(QStringLiteral("\\A(?:[1-9]|([1-4][0-9]|50))\\z"));
            if (!range.match(times->text()).hasMatch()) {
                FailureBox(Said(QT_TR_NOOP("Over range,mes times range is 1-50!")));
                times->setText(QStringLiteral("10"));
            }
        }
    }
    return qxPublicConfig::eventFilter(watched, event);
}

void QXFactoryCalibration::SetParaTitle(const char* text, const QString& channel)
{
    m_paraText = text;
    m_paraChannel = channel;
    form->gb_para->setTitle(tr(text).arg(channel));
}

void QXFactoryCalibration::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange && form) {
        // The form puts its own texts back into every value edit; what was
        // typed, measured, read or fitted stays.
        FormInputs::Retranslate(this, [this] { form->retranslateUi(this); });
        if (!m_labelMode.isEmpty()) {
            RelabelAxes(form->gb_ref, m_labelMode);
            RelabelAxes(form->gb_mes, m_labelMode);
        }
        if (m_paraText)
            form->gb_para->setTitle(tr(m_paraText).arg(m_paraChannel));
    }
    // Not the base: its form would retitle this page "Para Setting".
    QDialog::changeEvent(event);
}

// ---------------------------------------------------------------------------
// Colour-group measurement

void QXFactoryCalibration::on_pbmes1_clicked()
{
    MeasureFromButton(1);
}
void QXFactoryCalibration::on_pbmes2_clicked()
{
    MeasureFromButton(2);
}
void QXFactoryCalibration::on_pbmes3_clicked()
{
    MeasureFromButton(3);
}
void QXFactoryCalibration::on_pbmes4_clicked()
{
    MeasureFromButton(4);
}
void QXFactoryCalibration::on_pbmes5_clicked()
{
    MeasureFromButton(5);
}

void QXFactoryCalibration::MeasureFromButton(int group)
{
    if (PutOff(QStringLiteral("measure group %1").arg(group), [this, group] { MeasureFromButton(group); }))
        return;
    auto* button = findChild<QPushButton*>(QStringLiteral("pbmes") + QString::number(group));
    // The readings go on until they are done: whoever else asks for the
    // port meanwhile is told so at once, in the page's own words.
    const PageBusy::Scope busy(Busy(), PageBusy::Sequence, Said(kMeasuringWords));
    SetMesButtonsEnabled(false);
    // The readings are taken in the mode the box shows now.
    form->cb_mode->setEnabled(false);
    MeasureGroup(button->parentWidget());
    form->cb_mode->setEnabled(true);
    SetMesButtonsEnabled(true);
}

void QXFactoryCalibration::MeasureGroup(QWidget* box)
{
    if (form->le_mestimes->text().isEmpty())
        form->le_mestimes->setText(QStringLiteral("10"));
    const int n = form->le_mestimes->text().toInt();
    const int group = box->objectName().right(1).toInt();
    const DisplayMode mode = WantedMode();
    const QString code = ProbeReply::ModeCode(mode);
    const bool regen = form->chb_ReGen->isChecked();
    const ProbeState* probe = ProbeState::Instance();
    // Ordinary readings go through the matrix of the channel the probe is
    // on, as the record knows it now; raw ones through none.
    const ChannelRecord::Through begun = ChannelRecord::Instance()->ReadingsBegin(probe->ChannelNumber());

    if (!PortIsOpen()) {
        GroupFailed(group, Said(QT_TR_NOOP("Serial port is not opened!")));
        return;
    }
    double sum[3] = {0, 0, 0};
    int done = 0;
    const char* failure = nullptr; // the step that failed
    for (int i = 0; i < n; ++i) {
        // (in the event loop: the window stays responsive)
        EventLoopWait::Sleep(kReadingPauseMs);
        if (Stopping())
            return; // the window goes away: the group keeps what it held
        // A reading counts only with the probe known to be in the page's mode
        // and no mode command out between that check and the reading.
        if (!EnsureDisplayMode(mode)) {
            failure = QT_TR_NOOP("Set display mode failed!");
            break;
        }
        const quint64 epoch = probe->ModeEpoch();
        if (!regen) {
            if (!ExecRAW()) {
                failure = QT_TR_NOOP("Set raw mode failed!");
                break;
            }
            if (!ExecFCS(QStringLiteral("0"))) {
                failure = QT_TR_NOOP("Set factory mode failed!");
                break;
            }
        }
        QString reply;
        if (!ExecMES(reply)) {
            failure = QT_TR_NOOP("Measurement is failed!");
            break;
        }
        if (!probe->InMode(code) || probe->ModeEpoch() != epoch) {
            failure = QT_TR_NOOP("The probe's display mode changed during the measurement!");
            break;
        }
        ProbeReply::MesReading reading;
        if (!ProbeReply::ParseMes(reply, mode, reading)) {
            failure = QT_TR_NOOP("Format error!");
            break;
        }
        for (int k = 0; k < 3; ++k)
            sum[k] += reading.value[k];
        ++done;
    }
    if (Stopping())
        return;
    if (done < n || n <= 0) {
        if (!failure)
            failure = QT_TR_NOOP("Measurement is failed!");
        // The step that failed is not the cause when the port went away
        // under it (an unplug) or the port's rule kept the command back.
        GroupFailed(group, StepFailureFollowing(PortCause::Measurement, Said(failure)));
        return;
    }
    for (double& s : sum)
        s /= done;
    SetMesValues(box, FactoryMeasureReply::ValueText(sum[0]), FactoryMeasureReply::ValueText(sum[1]),
        FactoryMeasureReply::ValueText(sum[2]));
    if (regen)
        m_origins.Measured(group, mode, ChannelRecord::Instance()->ReadingsEnded(begun));
    else
        m_origins.MeasuredRaw(group, mode);
    // The mode the probe would not take before is set now.
    ReviewFailureLine();
}

void QXFactoryCalibration::GroupFailed(int group, const TextMaker& failure)
{
    const TextMaker kept = [group] { return tr("Group %1 keeps its previous values.").arg(group); };
    ShowLog(failure, kRed);
    ShowLog(kept, kRed);
    ShowFailureLine([failure, kept] { return failure() + QLatin1Char(' ') + kept(); });
}

void QXFactoryCalibration::SetMesValues(QWidget* box, const QString& x, const QString& y, const QString& z)
{
    for (QObject* child : box->children()) {
        auto* edit = qobject_cast<QLineEdit*>(child);
        if (!edit)
            continue;
        const QString name = edit->objectName();
        if (name.contains(QLatin1String("le_MFlickerX")))
            edit->setText(x);
        else if (name.contains(QLatin1String("le_MFlickerY")))
            edit->setText(y);
        else if (name.contains(QLatin1String("le_MFlickerZ")))
            edit->setText(z);
    }
}

// ---------------------------------------------------------------------------
// Channel read, erase, gain table

void QXFactoryCalibration::on_pbRead_clicked()
{
    // A read asked for while the take-up reads follows it.
    if (PutOff(QStringLiteral("read"), [this] { on_pbRead_clicked(); }))
        return;
    const PageBusy::Scope busy(Busy(), PageBusy::Exchange, ExchangeWords());
    ReadChannel();
    m_notices.Followed();
}

QXFactoryCalibration::TextMaker QXFactoryCalibration::ExchangeWords() const
{
    return [] {
        return tr("The factory calibration page is talking to the probe: try again when it has finished!");
    };
}

QXFactoryCalibration::TextMaker QXFactoryCalibration::ReadStepFailed(const TextMaker& text) const
{
    // A close of the port ended the read, or the port's rule kept a command
    // back: that is the cause, not the probe.
    const TextMaker failed = StepFailureFollowing(PortCause::Read, text);
    if (!PortIsOpen() || !ProbeSilent())
        return failed;
    return [failed] { return failed() + QLatin1Char(' ') + WriteSteps::UnansweredWords(); };
}

bool QXFactoryCalibration::ReadChannel(bool keep, TextMaker* failure)
{
    // What it reads is as of now: a write another window makes meanwhile
    // may come after some of it.
    ChannelRecord* record = ChannelRecord::Instance();
    const quint64 begun = record->Now();
    const bool keepMatrix = keep && m_coef.UserMade();
    const bool background = m_stretch != nullptr;
    MemoryCHInfo found;
    found.channel = -1;
    TextMaker failed;
    m_readOwed.Begin();
    // The box stays live: a channel picked meanwhile is carried out after
    // the read (the read itself shows the channel without running the slot).
    const bool ok = ReadChannelSteps(begun, keep, found, failed);
    form->pbRead->setEnabled(true);
    form->pb_ShowCHInfo->setEnabled(true);
    SetMesButtonsEnabled(true);
    // Only a complete read makes the edits the channel's values; a read that
    // keeps the matrix shown (or did not get all of it) leaves them so.
    if (!keepMatrix && (ok || !keep))
        m_coef = ok ? ChannelRecord::Made{ChannelRecord::Source::Read, found.channel, begun}
                    : ChannelRecord::Made();
    if (ok) {
        m_read = ChannelRecord::Made{ChannelRecord::Source::Read, found.channel, begun};
        record->Found(found.channel, begun, ChannelRecord::MatrixIn(found));
        // What the reads said since the last complete one is over, and so
        // is what the page said of the channel its values belonged to.
        m_readOwed.Done();
    } else if (Ended() || !failed) {
        // Another user of the port came first, or the probe is on another
        // channel than the one read: nothing failed.
        m_readOwed.GaveWay();
    } else {
        // Owed again after a pause; said once (the user's own read each
        // time), on the failure line until a read completes.
        if (m_readOwed.Failed(failed()) || !background)
            ShowLog(failed, kRed, UntilCompleteRead());
        if (failure)
            *failure = failed;
    }
    // Another window wrote the channel while it was read.
    MarkOvertakenRead();
    ReviewFailureLine();
    return ok;
}

bool QXFactoryCalibration::ReadChannelSteps(quint64 begun, bool keep, MemoryCHInfo& found, TextMaker& failure)
{
    if (!PortIsOpen()) {
        failure = Said(QT_TR_NOOP("Serial port is not opened!"));
        return false;
    }
    // A garbled answer is no channel: the box keeps what it showed.
    const int channel = ProbeChannelNow();
    if (channel < 0) {
        failure = ReadStepFailed(Said(QT_TR_NOOP("Read memory channel failed!")));
        return false;
    }
    // The record has learned the channel from the answer: the box shows it.
    ShowRecordedChannel();
    // What the page keeps belongs to its channel: a read owed for it reads
    // no other one (it waits for the probe's return, failing nothing).
    const int owed = ReadOwed().channel;
    if (keep && owed >= 0 && channel != owed)
        return false;
    found.channel = channel;
    const ChannelRecord::Made read{ChannelRecord::Source::Read, channel, begun};

    if (!ExecCMR11(found.name)) {
        failure = ReadStepFailed(Said(QT_TR_NOOP("Read memory channel name failed!")));
        return false;
    }
    if (!(keep && m_name.UserMade())) {
        form->le_memorychannelname->setText(found.name);
        m_name = read;
    }

    if (!ExecCMR(QStringLiteral("12"), found.date)) {
        failure = ReadStepFailed(Said(QT_TR_NOOP("Read date failed!")));
        return false;
    }
    const QDateTime when = found.date.contains(QLatin1Char(':'))
        ? QDateTime::fromString(found.date, kDateFormat)
        : QDateTime(QDate::fromString(found.date, QStringLiteral("yyyy-MM-dd")), QTime(0, 0));
    // A date that reads as none (an erased channel's) leaves the date shown
    // the page's own, as the set-up time is.
    if (!(keep && m_date.UserMade()))
        when.isValid() ? ShowDate(when, read) : void(m_date = ChannelRecord::Made());

    if (!ExecFCS(QStringLiteral("1"))) {
        failure = ReadStepFailed(Said(QT_TR_NOOP("Set factory mode failed!")));
        return false;
    }

    QStringList matrix;
    for (int k = 0; k < 9 && !Stopping(); ++k) {
        QString value;
        if (!ExecCMR(QString::number(k), value)) {
            failure = ReadStepFailed([k] { return tr("Read color matrix parameter %1 failed!").arg(k); });
            if (!PortIsOpen())
                return false;
            break;
        }
        matrix << value;
        found.matrix[MemoryCHInfo::MatrixIndexOfRegister(k)] = value.toFloat();
    }
    const bool matrixRead = matrix.size() == 9;
    if (!(keep && (m_coef.UserMade() || !matrixRead))) {
        for (int k = 0; k < matrix.size(); ++k)
            CoefEdit(k)->setText(matrix[k]);
        SetParaTitle(QT_TR_NOOP("Para (Read %1)"), form->cb_memorychannnel->currentText());
    }

    QString gains;
    const bool gainsRead = !Stopping() && ExecRGM(gains);
    if (!gainsRead && !PortIsOpen()) {
        failure = ReadStepFailed(TextMaker());
        return false;
    }
    if (gainsRead) {
        // A table that does not read as numbers is not shown (it goes back
        // with the next download); a read owed keeps the table shown.
        QStringList parts;
        if (!ProbeReply::ParseGainTable(gains, parts)) {
            if (!Ended())
                ShowLog(Said(QT_TR_NOOP("Read variable gain failed!")), kRed);
        } else if (!keep) {
            for (int n = 0; n < parts.size() && n < 8; ++n)
                GainEdit(n + 1)->setText(parts[n]);
        }
    }
    return matrixRead && !Stopping();
}

void QXFactoryCalibration::on_pbEraseFlash_clicked()
{
    if (PutOff(QStringLiteral("erase"), [this] { on_pbEraseFlash_clicked(); }))
        return;
    // The focus leaves the button: a key held down does not press it again.
    setFocus(Qt::OtherFocusReason);
    if (!Confirm(tr("All settings will be erased, are you sure?")))
        return;
    if (!Confirm(tr("All settings will be erased, please confirm again!")))
        return;
    bool sent = false;
    const bool erased = RunDirectCommand("CLR\r", kClearTimeoutMs,
        {QT_TR_NOOP("Erase flash succeed!"), QT_TR_NOOP("Erase flash failed!"),
            QT_TR_NOOP("Erase flash time out!")},
        &sent);
    // Once sent, the probe may have erased any channel whatever its answer:
    // what they held is known no more. Only an erase the probe confirmed
    // left nothing half-written.
    if (sent)
        ChannelRecord::Instance()->Changed(
            -1, erased ? ChannelRecord::Cause::Erase : ChannelRecord::Cause::MaybeErased);
    // Erased, the page shows what the probe holds now.
    if (erased && !Stopping()) {
        const PageBusy::Scope busy(Busy(), PageBusy::Exchange, ExchangeWords());
        ReadChannel();
    }
}

void QXFactoryCalibration::on_pbRGE_clicked()
{
    if (PutOff(QStringLiteral("gains"), [this] { on_pbRGE_clicked(); }))
        return;
    ShowLog(tr("Please set the device top of display, and turn on display!"), kGreen);
    ShowBox(Said(QT_TR_NOOP("Please set the device top of display, and tune brightness to white 400nit!")));
    if (Stopping())
        return;
    RunDirectCommand("RGE\r", kGainTimeoutMs,
        {QT_TR_NOOP("RGE succeed!"), QT_TR_NOOP("RGE failed!"), QT_TR_NOOP("RGE time out!")});
}

// The long-running probe actions go out as single exchanges with a time-out
// of their own; they still wait for a free port and report a refusal.
bool QXFactoryCalibration::RunDirectCommand(
    const QByteArray& command, int timeoutMs, const Outcome& outcome, bool* sent)
{
    if (!PortIsOpen()) {
        ShowLog(Said(QT_TR_NOOP("Serial port is not opened!")), kRed, PortClosedHolds());
        return false;
    }
    if (Refused()) {
        ShowLog(Said(QT_TR_NOOP("The probe is busy, please try again later!")), kRed);
        return false;
    }
    const PageBusy::Scope busy(Busy(), PageBusy::Exchange, ExchangeWords());
    LogSend(QString::fromLatin1(command));
    if (sent)
        *sent = true;
    QByteArray reply;
    if (!SyncRequest(command, reply, '\r', timeoutMs)) {
        ShowLog(Said(outcome.timedOut), kRed);
        return false;
    }
    LogRecv(reply.constData());
    if (reply.contains("OK00")) {
        ShowLog(Said(outcome.succeeded), kGreen);
        return true;
    }
    ShowLog(Said(outcome.failed), kRed);
    return false;
}

// ---------------------------------------------------------------------------
// Fit and error table

void QXFactoryCalibration::ReadGroups(
    FactoryGroup ref[FactoryFit::kGroups], FactoryGroup mes[FactoryFit::kGroups]) const
{
    for (unsigned g = 0; g < FactoryFit::kGroups; ++g) {
        const QString n = QString::number(g + 1);
        for (int k = 0; k < 3; ++k) {
            ref[g].v[k] = Edit(QStringLiteral("le_Flicker") + QLatin1String(kAxes[k]) + n)->text().toFloat();
            mes[g].v[k] = Edit(QStringLiteral("le_MFlicker") + QLatin1String(kAxes[k]) + n)->text().toFloat();
        }
    }
}

void QXFactoryCalibration::on_pbGenerate_clicked()
{
    if (PutOff(QStringLiteral("generate"), [this] { on_pbGenerate_clicked(); }))
        return;
    const PageBusy::Scope busy(Busy(), PageBusy::Exchange, ExchangeWords());
    const unsigned n = GroupCount();
    // The fit is as of now (a re-generation reads the channel meanwhile).
    const quint64 begun = ChannelRecord::Instance()->Now();
    const bool fitted = GenerateMatrix(n, IsXYZMode(), n);
    // A refused fit leaves values the user meant to replace: not written
    // until a fit, read or import. A fit is for the probe's channel now.
    m_coef = fitted
        ? ChannelRecord::Made{ChannelRecord::Source::Fit, ProbeState::Instance()->ChannelNumber(), begun}
        : ChannelRecord::Made();
    if (fitted)
        SetParaTitle(QT_TR_NOOP("Para (Generate %1)"), form->cb_memorychannnel->currentText());
    ReviewFailureLine();
}

bool QXFactoryCalibration::GenerateMatrix(unsigned groupCount, bool isXYZ, unsigned columns)
{
    // A group of the other mode would be read as this one's; without ReGen
    // the fit is the channel's matrix and takes only raw readings, with it
    // the fit composes with the matrix the readings went through and takes
    // none that went through no matrix.
    const bool regen = form->chb_ReGen->isChecked();
    const GroupMatrices::Fit fit = regen ? GroupMatrices::Fit::Composed : GroupMatrices::Fit::Raw;
    if (!m_origins.Refusal(groupCount, WantedMode(), fit).isEmpty()) {
        ShowLog([origins = m_origins, groupCount, mode = WantedMode(),
                    fit] { return origins.Refusal(groupCount, mode, fit); },
            kRed);
        return false;
    }
    if (form->cb_mode->currentText().contains(QLatin1String("xyLv")) && !CheckCalibrationData())
        return false;
    FactoryGroup ref[FactoryFit::kGroups];
    FactoryGroup mes[FactoryFit::kGroups];
    ReadGroups(ref, mes);

    Eigen::MatrixXd R, M;
    const FactoryFit::Check check = FactoryFit::BuildMatrices(ref, mes, groupCount, columns, isXYZ, R, M);
    if (check != FactoryFit::Check::Ok) {
        ShowLog(Said(FactoryFit::CheckText(check)), kRed);
        return false;
    }

    DailyLogFile* daily = DailyLogFile::GetInstance();
    daily->WriteLine(QStringLiteral("Factory Calibration Ref:"));
    daily->WriteLine(FactoryFit::LogText(R));
    daily->WriteLine(QStringLiteral("Factory Calibration Mes:"));
    daily->WriteLine(FactoryFit::LogText(M));

    if (groupCount >= 3 && !FitConditioning::WellConditioned(M)) {
        ShowLog(
            Said(QT_TR_NOOP("Invalid calibration measure data, two groups measure the same colour (was the "
                            "test colour changed between them?)!")),
            kRed);
        return false;
    }

    Eigen::Matrix3d C;
    if (!FactoryFit::Fit(R, M, groupCount, C)) {
        ShowLog(Said(QT_TR_NOOP(
                    "Generate calibration coefficient failed, the measured groups are linearly dependent!")),
            kRed);
        return false;
    }
    daily->WriteLine(QStringLiteral("Factory Calibration Weight:"));
    daily->WriteLine(FactoryFit::LogText(C));

    // ReGen reads the channel first, then composes with the matrix the
    // groups went through (typed or imported ones: with what it holds).
    Eigen::Matrix3d K = Eigen::Matrix3d::Identity();
    if (regen) {
        const TextMaker failed = Said(QT_TR_NOOP("Generate calibration coefficient failed!"));
        if (!ReadChannel()) {
            ShowLog(failed, kRed);
            return false;
        }
        const std::optional<ChannelRecord::Matrix> held = ChannelRecord::Instance()->MatrixOf(m_read.channel);
        const GroupMatrices::Shared shared = GroupMatrices::Of(m_origins.Matrices(groupCount), held);
        if (shared.Refused() || (!shared.matrix && !held)) {
            ShowLog(
                shared.Refused() ? TextMaker([shared] { return GroupMatrices::Refusal(shared); }) : failed,
                kRed);
            return false;
        }
        const ChannelRecord::Matrix with = shared.matrix ? *shared.matrix : *held;
        for (int reg = 0; reg < 9; ++reg)
            K(reg / 3, reg % 3) = with[reg];
    }

    CalculateError(C);

    Eigen::Matrix3d F = C;
    if (regen) {
        FactoryFit::OverwriteExisting(kLogFile, FactoryFit::ComposedDump(K, C));
        F = C * K;
    }
    if (!FactoryFit::IsFinite(F)) {
        ShowLog(Said(QT_TR_NOOP("Generate calibration coefficient failed!")), kRed);
        return false;
    }
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            QLineEdit* e = CoefEdit(3 * i + j);
            e->setText(FactoryFit::CoefficientText(F(i, j)));
            ShowLog(tr("Calibration coefficient index %1: %2").arg(3 * i + j).arg(e->text()), kGreen);
        }
    }
    ShowLog(tr("Generate calibration coefficient succeed!"), kGreen);
    return true;
}

bool QXFactoryCalibration::CheckCalibrationData()
{
    const int n = form->cb_datagroupcount->currentText().toInt();
    QList<QWidget*> boxes = {form->gb_ref1, form->gb_mes1};
    if (n >= 3)
        boxes << form->gb_ref2 << form->gb_ref3 << form->gb_mes2 << form->gb_mes3;
    if (n >= 4)
        boxes << form->gb_ref4 << form->gb_mes4;
    if (n >= 5)
        boxes << form->gb_ref5 << form->gb_mes5;
    for (QWidget* box : boxes) {
        if (!CheckGroupXY(box))
            return false;
    }
    return true;
}

bool QXFactoryCalibration::CheckGroupXY(QWidget* box)
{
    for (QObject* child : box->children()) {
        auto* edit = qobject_cast<QLineEdit*>(child);
        if (!edit)
            continue;
        const QString name = edit->objectName();
        const bool isX = name.contains(QLatin1String("FlickerX"));
        if (!isX && !name.contains(QLatin1String("FlickerY")))
            continue;
        const double v = edit->text().toDouble();
        if (v >= 1 || v <= 0) {
            edit->setFocus();
            FailureBox(Said(isX ? QT_TR_NOOP("Invalid calibration data, x should be in (0, 1)!")
                                : QT_TR_NOOP("Invalid calibration data, y should be in (0, 1)!")));
            return false;
        }
    }
    return true;
}

void QXFactoryCalibration::CalculateError(const Eigen::Matrix3d& coef)
{
    FactoryGroup ref[FactoryFit::kGroups];
    FactoryGroup mes[FactoryFit::kGroups];
    ReadGroups(ref, mes);
    const unsigned n = GroupCount();
    FactoryErrorTable::Errors errors;
    if (!FactoryErrorTable::Compute(coef, ref, mes, n, IsXYZMode(), errors)) {
        const TextMaker text = Said(QT_TR_NOOP("Invalid calibration result data, all the data are 0!"));
        ShowBox(text);
        ShowLog(text, kRed);
        return;
    }
    for (unsigned j = 0; j < n && j < FactoryFit::kGroups; ++j) {
        for (int i = 0; i < 3; ++i)
            Edit(QStringLiteral("le_EFlicker") + QLatin1String(kAxes[i]) + QString::number(j + 1))
                ->setText(FactoryErrorTable::Text(errors.v[i][j]));
    }
}

// ---------------------------------------------------------------------------
// Data files

QString QXFactoryCalibration::GetFileDir(int kind)
{
    QString dir = AppPaths::ApplicationDir() + QLatin1Char('/');
    if (QFileInfo::exists(SettingsPath())) {
        QSettings settings(SettingsPath(), QSettings::IniFormat);
        const QString stored = settings
                                   .value(kind == 0 ? QStringLiteral("FilePath/ImportPath")
                                                    : QStringLiteral("FilePath/ExportPath"))
                                   .toString();
        if (!stored.isEmpty())
            dir = stored;
    }
    return dir;
}

void QXFactoryCalibration::SetFileDir(int kind, const QString& folder)
{
    if (!QFileInfo::exists(SettingsPath()))
        return;
    QSettings settings(SettingsPath(), QSettings::IniFormat);
    settings.setValue(
        kind == 0 ? QStringLiteral("FilePath/ImportPath") : QStringLiteral("FilePath/ExportPath"), folder);
}

bool QXFactoryCalibration::ExportDataFile(const QString& path, unsigned groupCount, int kind)
{
    SetFileDir(1, FactoryCalFiles::FolderOf(path));
    if (groupCount > 5)
        return false;
    QList<FactoryCalFiles::Field> fields = FactoryCalFiles::Fields(
        kind, groupCount, form->cb_mode->currentText().contains(QLatin1String("xyLv")));
    if (fields.isEmpty())
        return false;
    for (FactoryCalFiles::Field& f : fields)
        f.text = Edit(f.object)->text();
    return FactoryCalFiles::Write(path, fields);
}

bool QXFactoryCalibration::ImportDataFile(const QString& path, unsigned groupCount, int kind)
{
    SetFileDir(0, FactoryCalFiles::FolderOf(path));
    if (groupCount > 5)
        return false;
    QList<FactoryCalFiles::Field> fields = FactoryCalFiles::Fields(
        kind, groupCount, form->cb_mode->currentText().contains(QLatin1String("xyLv")));
    if (fields.isEmpty())
        return false;
    const int read = FactoryCalFiles::Read(path, fields);
    for (int i = 0; i < read; ++i) {
        if (fields[i].text.isEmpty())
            continue;
        Edit(fields[i].object)->setText(fields[i].text);
        // Measured values of a file are read as the mode the box shows.
        if (fields[i].object.startsWith(QLatin1String("le_MFlicker")))
            m_origins.Entered(fields[i].object.right(1).toInt(), WantedMode());
    }
    if (kind == FactoryCalFiles::Result) {
        m_coef = read == fields.size() ? ChannelRecord::Instance()->MadeNow(
                     ChannelRecord::Source::Import, ProbeState::Instance()->ChannelNumber())
                                       : ChannelRecord::Made();
        ReviewFailureLine();
    }
    if (read == fields.size())
        return true;
    const QString bad = fields[read].text;
    if (fields[read].pattern == FactoryCalFiles::Pattern::Chromaticity)
        ShowLog([bad] { return tr("data %1 error, should be in (0, 1)!").arg(bad); }, kRed);
    else
        ShowLog([bad] { return tr("data %1 error!").arg(bad); }, kRed);
    return false;
}

bool QXFactoryCalibration::RunFileButton(int kind, bool import)
{
    const bool reference = kind == FactoryCalFiles::Reference;
    const QString filter = reference ? tr("file (*.factoryRef)") : tr("file (*.factoryResult)");
    const QString suffix = reference ? QStringLiteral("factoryRef") : QStringLiteral("factoryResult");
    QString path;
    if (import) {
        // What the page does by itself follows its file dialog.
        const PageBusy::Waiting waiting(&Busy());
        path = FileDialogs::GetOpenFileName(this, QStringLiteral("open file dialog"), GetFileDir(0), filter);
    } else {
        path = SaveChoice::Ask(this, messageDlg, tr("Save File"), GetFileDir(1), filter, suffix,
            SaveChoice::AskToReplace, FileNames::AlwaysOfType);
    }
    if (path.isEmpty())
        return false;
    const unsigned n = GroupCount();
    const bool ok = import ? ImportDataFile(path, n, kind) : ExportDataFile(path, n, kind);
    if (ok) {
        ShowLog((import ? tr("Import data file %1 succeed!") : tr("Export data file %1 succeed!")).arg(path),
            kGreen);
        ShowBox(import ? tr("Import data file succeed!") : tr("Export data file succeed!"));
    } else {
        ShowLog(
            [import, path] {
                return (import ? tr("Import data file %1 failed!") : tr("Export data file %1 failed!"))
                    .arg(path);
            },
            kRed);
        ShowBox(
            Said(import ? QT_TR_NOOP("Import data file failed!") : QT_TR_NOOP("Export data file failed!")));
    }
    return ok;
}

void QXFactoryCalibration::on_pbImportRef_clicked()
{
    RunFileButton(FactoryCalFiles::Reference, true);
}

void QXFactoryCalibration::on_pbExportRef_clicked()
{
    RunFileButton(FactoryCalFiles::Reference, false);
}

void QXFactoryCalibration::on_pbImportResult_clicked()
{
    RunFileButton(FactoryCalFiles::Result, true);
}

void QXFactoryCalibration::on_pbExportResult_clicked()
{
    RunFileButton(FactoryCalFiles::Result, false);
}

// ---------------------------------------------------------------------------
// Download

std::function<QString()> QXFactoryCalibration::EnterFactoryMode() const
{
    return [this] {
        return form->cb_memorychannnel->currentText().contains(QLatin1String("00")) ? QStringLiteral("FCS,0")
                                                                                    : QString();
    };
}

void QXFactoryCalibration::on_pbDownload_clicked()
{
    // A port opened since the shown page last looked owes the page's first
    // read, also before the page's timer has seen it.
    if (m_active && !Busy().IsBusy() && m_takeUp != TakeUp::Running && PortIsOpen()
        && (!m_portOpen || m_closedSince))
        FollowPort();
    // A read owed goes first, said at once (also when the click waits).
    const bool reads = ReadOwed().beforeDownload && PortIsOpen() && !(Busy().IsBusy() && Busy().InSequence());
    if (reads)
        SayReadingFirst();
    if (PutOff(QStringLiteral("download"), [this, reads] { DownloadReadingFirst(reads); }))
        return;
    DownloadReadingFirst(reads);
}

void QXFactoryCalibration::SayReadingFirst()
{
    const QString shown = form->cb_memorychannnel->currentText();
    const QString channel = !shown.isEmpty() ? shown : form->cb_memorychannnel->itemText(ReadOwed().channel);
    if (channel.isEmpty())
        ShowLog(tr("Reading the probe's memory channel before the download..."), kGreen);
    else
        ShowLog(tr("Reading %1 before the download...").arg(channel), kGreen);
}

void QXFactoryCalibration::DownloadReadingFirst(bool said)
{
    if (PortIsOpen() && !ProbeKnown())
        return;
    if (ReadOwed().beforeDownload && PortIsOpen()) {
        if (!said)
            SayReadingFirst();
        TextMaker failure;
        bool read = false;
        {
            const PageBusy::Scope busy(Busy(), PageBusy::Exchange, ExchangeWords());
            read = ReadChannel(KeepsOnRead(), &failure);
        }
        if (Stopping())
            return;
        // (A read that found the probe on another channel says nothing: the
        // checks below do.)
        if (!read && failure) {
            ReportFailure(
                [failure] { return tr("%1 Download refused!").arg(failure()); }, UntilCompleteRead());
            return;
        }
        // A notice of the page's own channel is followed by the read.
        if (read)
            m_notices.Followed();
    }
    DownloadSteps();
}

bool QXFactoryCalibration::ProbeKnown()
{
    QString id = ProbeState::Instance()->DeviceId();
    if (id.isEmpty()) {
        const PageBusy::Scope busy(Busy(), PageBusy::Exchange, ExchangeWords());
        if (!ExecRPR(id))
            id.clear();
    }
    if (Stopping())
        return false;
    if (id.isEmpty()) {
        // Silent, refused, or the port's close or rule kept the query back.
        const TextMaker refused = StepFailureFollowing(PortCause::Read,
            Said(QT_TR_NOOP("The probe on the port did not say who it is: download refused!")));
        const bool silent = PortIsOpen() && ProbeSilent();
        ReportFailure(silent ? TextMaker(
                          [refused] { return refused() + QLatin1Char(' ') + WriteSteps::UnansweredWords(); })
                             : refused,
            [this] { return ProbeState::Instance()->DeviceId().isEmpty(); });
        return false;
    }
    // The take-up's decision on the probe, now: another one is asked about
    // before anything is written, and the page's work of the probe before
    // is written into it by no Download that began before it was found.
    if (m_takeUp != TakeUp::Identify && id == m_deviceId)
        return true;
    const QString before = m_deviceId;
    m_takeUp = TakeUp::Identify;
    if (!Identified(true, id, false) || Stopping())
        return false;
    if (before.isEmpty() || before == id)
        return true;
    ReportFailure(Said(QT_TR_NOOP("Another probe is connected: download refused! Click Download again to "
                                  "write into it.")));
    return false;
}

bool QXFactoryCalibration::OtherExchangeBeneath() const
{
    const PortKeeper::Turn turn = PortKeeper::Decide(this);
    return turn.verdict == PortKeeper::Turn::Refuse && turn.hold == PortKeeper::Exchange;
}

int QXFactoryCalibration::ProbeChannelNow()
{
    QString reply;
    int channel = -1;
    if (!ExecSTR(QStringLiteral("3"), reply) || !ProbeReply::StatusIndex(reply, kChannels - 1, channel))
        return -1;
    return channel;
}

bool QXFactoryCalibration::OverwriteAgreed(int channel)
{
    // Written over the change only when the user says so (then Download
    // starts again from its checks); a later change is asked about again.
    const ChannelRecord* record = ChannelRecord::Instance();
    const quint64 asked = record->Now();
    ChannelRecord::Made made{ChannelRecord::Source::None, channel, 0};
    for (const ChannelRecord::Made* m : {&m_coef, &m_name, &m_date}) {
        if (m->UserMade() && record->Overtaken(*m, this)) {
            made = *m;
            break;
        }
    }
    const bool window = record->ChangedSince(made.channel, made.at, this) == ChannelRecord::Cause::Window;
    if (!Confirm(window
                ? tr("Another window wrote memory channel %1 after the values shown were made for it. "
                     "Download writes them over what it wrote: download anyway?")
                      .arg(form->cb_memorychannnel->itemText(channel))
                : tr("%1 after the values shown were made for it. Download writes them over what the "
                     "channel holds now: download anyway?")
                      .arg(ChangeWords(made)())))
        return false;
    for (ChannelRecord::Made* m : {&m_coef, &m_name, &m_date}) {
        if (m->UserMade())
            m->at = qMax(m->at, asked);
    }
    // Whatever came while the question was up is checked again, from the
    // start.
    if (!Stopping())
        DownloadSteps();
    return false;
}

void QXFactoryCalibration::DownloadSteps()
{
    // The channel the values shown were read, fitted or imported for. A
    // refusal stays on the failure line while its reason does.
    const int channel = m_coef.channel;
    if (m_coef.source == ChannelRecord::Source::None) {
        ReportFailure(
            Said(QT_TR_NOOP("Download refused: the matrix shown is not a complete read, fit or import "
                            "of this channel. Please read, generate or import it again!")),
            [this] { return m_coef.source == ChannelRecord::Source::None; });
        return;
    }
    // The probe must be on the channel the values belong to.
    if (channel < 0) {
        ReportFailure(Said(QT_TR_NOOP("The probe's memory channel was not known when the values shown were "
                                      "made: download refused!")),
            [this] { return m_coef.channel < 0; });
        return;
    }
    // An empty name is not written: the channel keeps the name it has.
    const QString name = form->le_memorychannelname->text();
    // Nothing of a read a change overtook is written back: the words name
    // the change and what is stale (the matrix, else the name or date).
    const ChannelRecord::Verdict verdict = DownloadVerdict();
    if (verdict == ChannelRecord::Verdict::Refuse) {
        const ChannelRecord* record = ChannelRecord::Instance();
        const auto stale = [&](const ChannelRecord::Made& m) {
            return record->VerdictOn(m, this) == ChannelRecord::Verdict::Refuse;
        };
        const bool matrix = stale(m_coef);
        const TextMaker change = ChangeWords(matrix ? m_coef
                : !name.isEmpty() && stale(m_name)  ? m_name
                                                    : m_date);
        ReportFailure(
            [matrix, change] {
                return (matrix
                        ? tr("%1 after this page read it: what the page read of it is no longer what it "
                             "holds, and is read again. Download refused!")
                        : tr("%1 after this page read its name or date: what the page read of them is no "
                             "longer what it holds, and is read again. Download refused!"))
                    .arg(change());
            },
            [this] { return DownloadVerdict() == ChannelRecord::Verdict::Refuse; });
        return;
    }
    // A read of a half-written channel (part new, part old) is not written
    // back; values read before the page's own stopped download are.
    if (ReadOfHalfWritten()) {
        ReportFailure(
            Said(QT_TR_NOOP(
                "The memory channel is half-written: generate or import its matrix before downloading!")),
            [this] { return ReadOfHalfWritten(); });
        return;
    }
    if (!UserDownloadPlan::NameAllowed(name)) {
        ReportFailure(
            Said(QT_TR_NOOP("Invalid memory channel name: \";\", line breaks and characters outside "
                            "Latin-1 cannot be stored in the probe!")));
        return;
    }
    if (!name.isEmpty() && m_name.channel != channel) {
        ReportFailure(
            Said(QT_TR_NOOP("The memory channel name was not read from this channel: please read the "
                            "channel again or type the name, download refused!")),
            [this] {
                return !form->le_memorychannelname->text().isEmpty() && m_name.channel != m_coef.channel;
            });
        return;
    }

    FactoryDownload::Input in;
    for (int k = 0; k < 9; ++k)
        in.coefficients[k] = CoefEdit(k)->text();
    in.groupCount = GroupCount();
    const QString whiteGroup = in.groupCount == 1 ? QStringLiteral("1") : QStringLiteral("4");
    for (int k = 0; k < 3; ++k)
        in.white[k] = Edit(QStringLiteral("le_Flicker") + QLatin1String(kAxes[k]) + whiteGroup)->text();
    in.xyzMode = IsXYZMode();
    in.allChannels = channel == 0;
    in.name = name;
    in.date = form->dateTimeEdit->dateTime().toString(kDateFormat);
    in.writeGains = form->gb_RGE->isChecked();
    for (int k = 0; k < 8; ++k)
        in.gains[k] = GainEdit(k + 1)->text();

    QString white[3];
    switch (FactoryDownload::Check(in, white)) {
    case FactoryDownload::Refusal::None:
        break;
    case FactoryDownload::Refusal::Coefficients:
        ReportFailure(Said(QT_TR_NOOP("Invalid color matrix parameter, download refused!")));
        return;
    case FactoryDownload::Refusal::WhitePoint:
        ReportFailure(Said(QT_TR_NOOP("Invalid white color, download refused!")));
        return;
    }

    if (!PortIsOpen()) {
        ReportFailure(Said(QT_TR_NOOP("Serial port is not opened!")), PortClosedHolds());
        return;
    }
    if (verdict == ChannelRecord::Verdict::Ask && !OverwriteAgreed(channel))
        return;
    // Ask the probe which channel it is on: it must be the values' own.
    int probeChannel = -1;
    {
        const PageBusy::Scope busy(Busy(), PageBusy::Exchange, ExchangeWords());
        probeChannel = ProbeChannelNow();
    }
    // The program went away while the probe was asked: nothing is written.
    if (Stopping())
        return;
    if (probeChannel < 0) {
        // The port's close or rule, when it kept the query, is the cause;
        // said until a read has completed.
        TextMaker cause = FailureWordsFollowing(PortCause::Read, TextMaker());
        if (!cause && ProbeSilent())
            cause = [] { return WriteSteps::UnansweredWords(); };
        const TextMaker failed = Said(QT_TR_NOOP("Read memory channel failed, download refused!"));
        const TextMaker said
            = cause ? TextMaker([failed, cause] { return failed() + QLatin1Char(' ') + cause(); }) : failed;
        m_readOwed.Failed(said());
        ReportFailure(said, UntilCompleteRead());
        return;
    }
    if (probeChannel != channel) {
        // Said while the values are still that channel's and the probe is
        // not known to have moved since.
        const QString on = form->cb_memorychannnel->itemText(probeChannel);
        const QString values = form->cb_memorychannnel->itemText(channel);
        ReportFailure(
            [on, values] {
                return tr("The probe is on memory channel %1, not on %2: download refused!").arg(on, values);
            },
            [this, probeChannel, channel] {
                const int now = ProbeState::Instance()->ChannelNumber();
                return m_coef.channel == channel && (now == probeChannel || now < 0);
            });
        return;
    }

    // The values written are taken now: what the page shows meanwhile
    // changes nothing of this download.
    const bool keptName = name.isEmpty();
    ChannelRecord::Matrix sent{};
    for (int k = 0; k < 9; ++k)
        sent[k] = in.coefficients[k].toFloat();
    const QList<FactoryDownload::Step> plan = FactoryDownload::Plan(in, white);
    QList<WriteSteps::Step> steps = FactoryDownload::WriteStepsOf(plan, EnterFactoryMode());
    QList<Stop> stops; // one per step
    for (int i = 0; i < plan.size(); ++i) {
        const FactoryDownload::StopWords words = FactoryDownload::StopOf(plan[i]);
        const int reg = plan[i].reg;
        const TextMaker log = reg >= 0 && reg <= 8
            ? TextMaker([reg, text = words.log] { return tr(text).arg(reg); })
            : Said(words.log);
        stops << Stop{log, Said(words.box), words.inChannel, words.factoryMode};
        // The date is the channel's last register: it is whole.
        if (reg == 12) {
            steps[i].succeeded = [this, keptName] {
                ShowLog(tr("Download color matrix parameter succeed!"), kGreen);
                if (keptName)
                    ShowLog(
                        tr("The memory channel name is empty: the name was not written, the channel keeps "
                           "its name."),
                        kGreen);
            };
        }
    }

    // Everything is checked: the write holds the port, and the main
    // window's close waits for it and for the box that tells how it went.
    ChannelDownload::Start(*this, channel, steps, sent,
        [this, stops, channel, keptName](const ChannelDownload::End& end, ChannelDownload& download) {
            DownloadEnded(end, download, stops, channel, keptName);
        });
    // Clicks put off while the probe was asked for its channel would act
    // after the write: they are refused now, as every click during it.
    if (!m_clicks.IsEmpty()) {
        m_clicks.Clear();
        ShowLog(Said(kWritingWords), kRed, [this] { return Busy().IsWriting(); });
    }
}

QXFactoryCalibration::TextMaker QXFactoryCalibration::HalfWrittenNote(
    int channel, int written, int writes, bool lastMayBeNew)
{
    if (written == 0 && !lastMayBeNew) {
        if (!ChannelRecord::Instance()->Holds(channel).halfWritten)
            return TextMaker();
        return [] {
            return tr("The memory channel is still half-written from an earlier download: the next "
                      "Download writes the values shown again.");
        };
    }
    return [written, writes, lastMayBeNew] {
        const QString note = lastMayBeNew
            ? tr("The memory channel is half-written: %1 of %2 values are new, and the value sent "
                 "last may be new too. The next Download writes the values shown again; ReGen "
                 "composes with the matrix the groups were measured through.")
            : tr("The memory channel is half-written: %1 of %2 values are new. The next Download "
                 "writes the values shown again; ReGen composes with the matrix the groups were "
                 "measured through.");
        return note.arg(written).arg(writes);
    };
}

void QXFactoryCalibration::DownloadEnded(const ChannelDownload::End& end, ChannelDownload& download,
    const QList<Stop>& stops, int channel, bool keptName)
{
    // A click refused meanwhile said so only while the write ran.
    ReviewFailureLine();
    if (end.Failed()) {
        const Stop& stop = stops.at(end.result.failed);
        // The factory mode before a write says its own line first.
        if (stop.factoryMode)
            ShowLog(Said(QT_TR_NOOP("Set factory mode failed!")), kRed);
        const TextMaker half = stop.inChannel
            ? HalfWrittenNote(channel, end.written, end.writes, end.lastMayBeNew)
            : TextMaker();
        // The port's close (or its rule) that cut the step short is the
        // cause: the log has the step's own line and then the port's words,
        // which are also the failure line and the box's first line.
        if (end.cut) {
            WriteLogLine(stop.log(), kRed);
            ShowLog(end.cut, kRed);
        } else {
            ShowLog(end.Said(stop.log), kRed);
        }
        // What the channel holds is a line of its own in the log, and a
        // line of the box below the failure.
        if (half)
            WriteLogLine(half(), kRed);
        const TextMaker first = end.cut ? end.cut : end.Said(stop.box);
        ShowOutcome(half ? TextMaker([first, half] { return first() + QLatin1Char('\n') + half(); }) : first);
        download.Told();
        return;
    }
    ShowOutcome([keptName] {
        const QString success = tr("Download color matrix parameter succeed!");
        if (!keptName)
            return success;
        return success + QLatin1Char('\n')
            + tr("The memory channel name is empty: the name was not written, the channel keeps its name.");
    });
    ClearMesData();
    ReviewFailureLine();
    download.Told();
}
