#include "qxFlickerSet.h"

#include "Lumbrix.h"
#include "MeasureCsv.h"
#include "MeasureStatistics.h"
#include "ModeReading.h"
#include "ValueBoxWidth.h"
#include "WhitePoint.h"
#include "WorkerThread.h"
#include "link/DailyLogFile.h"
#include "link/EventLoopWait.h"
#include "link/InstrumentPort.h"
#include "link/LogFormat.h"
#include "link/PageBusy.h"
#include "link/PortCause.h"
#include "link/PortKeeper.h"
#include "link/ProbeReply.h"
#include "link/ProbeState.h"
#include "link/SaveChoice.h"
#include "link/SerialPortHolder.h"
#include "link/UserDownloadRecovery.h"
#include "link/qxCfgData.h"
#include "link/qxMessageDlg.h"
#include "platform/AppPaths.h"
#include "ui_qxFlickerSet.h"
#include "widgets/RowLabelHeader.h"
#include "widgets/ValueBoxFit.h"
#include "widgets/qxHorseShoe.h"

#include "widgets/DialogLook.h"
#include "widgets/FormInputs.h"
#include "widgets/LanguageTexts.h"

#include <qcustomplot.h>

#include <QApplication>
#include <QButtonGroup>
#include <QClipboard>
#include <QComboBox>
#include <QCursor>
#include <QDateTime>
#include <QElapsedTimer>
#include <QEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QRegExpValidator>
#include <QSerialPort>
#include <QTableWidget>
#include <QTableWidgetItem>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <iterator>
#include <memory>

namespace
{
constexpr int kTableRows = 20;
constexpr int kBrightColumns = 19;
constexpr int kFormFlickerColumns = 6;
constexpr int kJeitaLevels = 60;
constexpr int kRefreshMs = 1000;
// Why a read asks nothing more for now (the pace of the read owed keeps it
// untranslated; the page says it in the language of the moment).
const char* const kNoAnswer = QT_TRANSLATE_NOOP("qxFlickerSet", "The probe does not answer!");
constexpr qint64 kTrendRefreshMs = 250; // the trend chart's redraw period while results stream in
constexpr qint64 kTableFrameMs = 250; // how often a threaded run's new rows go into the table
const char* const kRangeMarker = "Outside of measurement range!";
constexpr int kReplyShownChars = 48;

// A reply as the failure line quotes it: one line, long ones cut.
QString ReplyShown(const QString& reply)
{
    const QString text = reply.simplified();
    return text.size() <= kReplyShownChars ? text : text.left(kReplyShownChars) + QStringLiteral("...");
}

// "yyyy/MM/dd" and " hh:mm:ss" of one reading of the clock. The rows of one
// day share one date text, and those of one second one time text.
void DateAndTime(QString& date, QString& time)
{
    static QString lastDate;
    static QString lastTime;
    const QString now = QDateTime::currentDateTime().toString(QStringLiteral("yyyy/MM/dd hh:mm:ss"));
    if (now.leftRef(10) != lastDate)
        lastDate = now.left(10);
    if (now.rightRef(9) != lastTime)
        lastTime = now.right(9);
    date = lastDate;
    time = lastTime;
}
} // namespace

// Holds the result rows handled while it lives and puts them into their
// table together when the outermost batch closes.
class qxFlickerSet::RowBatch
{
public:
    explicit RowBatch(qxFlickerSet* page)
        : m_page(page)
    {
        ++m_page->batchDepth;
    }
    ~RowBatch()
    {
        if (--m_page->batchDepth == 0)
            m_page->FlushRows();
    }
    RowBatch(const RowBatch&) = delete;
    RowBatch& operator=(const RowBatch&) = delete;

private:
    qxFlickerSet* m_page;
};

qxFlickerSet::qxFlickerSet(QWidget* parent)
    : qxPublicConfig(parent)
{
    HideBasePanels();
    form = new Ui::qxFlickerSetClass;
    // The page's timers are its children, so that none runs once the
    // page's destruction has begun (its guard's retirement stops them).
    for (QTimer* timer :
        {&refreshTimer, &followTimer, &trendTimer, &frameTimer, &startDelayTimer, &intervalTimer})
        timer->setParent(this);
    form->setupUi(this);
    ValueBoxWidth::Share(ValueBoxes());
    for (QLineEdit* box : ValueBoxes())
        ValueBoxFit::Install(box);

    hub = qobject_cast<qxPublicConfig*>(parent);
    form->twMeasureBright->installEventFilter(this);
    form->twMeasureFlicker->installEventFilter(this);

    setWindowFlags(Qt::CustomizeWindowHint | Qt::FramelessWindowHint);
    hide();
    DialogLook::Apply(this);

    form->rb_Lab->hide();
    form->rb_Fast->hide();
    form->rb_Normal->hide();
    form->groupBox_4->hide();
    form->twMeasureBright->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    form->twMeasureFlicker->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    RowLabelHeader::Install(form->twMeasureBright);
    RowLabelHeader::Install(form->twMeasureFlicker);

    portView = PortView::NotTakenUp;
    refreshTimer.setInterval(kRefreshMs);
    connect(&refreshTimer, &QTimer::timeout, this, &qxFlickerSet::UpdateWidget);
    // While the page is shown it follows the port as it opens and closes;
    // its tick looks again for what is owed.
    const auto lookAtPort = [this] {
        if (refreshTimer.isActive())
            QTimer::singleShot(0, this, &qxFlickerSet::UpdateWidget);
    };
    connect(
        SerialPortHolder::GetInstance()->InstrumentPortSignals(), &InstrumentPort::opened, this, lookAtPort);
    connect(
        SerialPortHolder::GetInstance()->InstrumentPortSignals(), &InstrumentPort::closed, this, lookAtPort);
    connect(SerialPortHolder::GetInstance()->GetInstrumentPort(), &QIODevice::aboutToClose, this,
        &qxFlickerSet::PortClosing);
    // A read is owed after a write into the channel shown, or when the
    // probe is no longer known on it; it goes once the write, run or
    // sequence that kept the port has let go of it.
    connect(
        &PortKeeper::HolderWatch(), &PortHolderWatch::holderChanged, this, &qxFlickerSet::FollowWithTakeUp);
    connect(ChannelRecord::Instance(), &ChannelRecord::written, this, &qxFlickerSet::FollowWithTakeUp);
    connect(ProbeState::Instance(), &ProbeState::channelChanged, this, &qxFlickerSet::FollowWithTakeUp);

    startDelayTimer.setSingleShot(true);
    intervalTimer.setSingleShot(true);
    connect(&startDelayTimer, &QTimer::timeout, this, &qxFlickerSet::StartDelayFun);
    connect(&intervalTimer, &QTimer::timeout, this, &qxFlickerSet::IntervalFun);
    frameTimer.setSingleShot(true);
    connect(&frameTimer, &QTimer::timeout, this, &qxFlickerSet::CloseRunFrame);
    followTimer.setSingleShot(true);
    followTimer.setInterval(0);
    connect(&followTimer, &QTimer::timeout, this, &qxFlickerSet::ScrollToNewestRow);
    trendTimer.setSingleShot(true);
    connect(&trendTimer, &QTimer::timeout, this, &qxFlickerSet::DrawNewTrendPoints);

    InitBrightContextMenu();
    InitFlickerContextMenu();
    SetUp();
    InitTrendChart();
    // Clicks put off while the page waited in a stretch of its own run once
    // the stretch has ended and its stack has unwound.
    connect(&Busy(), &PageBusy::busyChanged, this, [this](bool busy) {
        if (!busy)
            putOffClicks.RunSoon();
    });

    // Closing the main window during a threaded run: the run stops (and
    // its processing loop returns) before the program leaves its event loop.
    connect(qApp, &QGuiApplication::lastWindowClosed, this, &qxFlickerSet::StopForClosing);

    if (hub) {
        connect(this, &qxPublicConfig::Signal_SendUpdateMCH, hub, &qxPublicConfig::Slot_UpdateMCH);
        connect(hub, &qxPublicConfig::Signal_RecvUpdateMCH, this, &qxFlickerSet::Slot_UpdateCtrl);
        connect(this, &qxPublicConfig::Signal_SendClosePort, hub, &qxPublicConfig::Slot_PortClosed);
        connect(hub, &qxPublicConfig::Signal_RecvClosePort, this, &qxFlickerSet::Slot_ClosePort);
        connect(this, &qxPublicConfig::Signal_SendChangeMDS, hub, &qxPublicConfig::Slot_ChangeMDS);
    }
}

qxFlickerSet::~qxFlickerSet()
{
    // The member timers (the pace's too) leave the window while it is
    // whole: their leaving is an event the window's filters still see.
    for (QTimer* timer : findChildren<QTimer*>(QString(), Qt::FindDirectChildrenOnly))
        timer->setParent(nullptr);
    refreshTimer.stop();
    // A worker still running is stopped and waited for before it goes.
    delete workerThread;
    delete form;
    // trendPlot is a child of widgetTrend and goes with it.
}

void qxFlickerSet::SetUp()
{
    horseShoe = new qxHorseShoe(this);
    connect(this, &qxFlickerSet::Signal_HorseShoe, horseShoe, &qxHorseShoe::HorseShoeFun);
    horseShoe->resize(246, 246);
    horseShoe->setMinimumSize(246, 246);
    horseShoe->setMaximumSize(246, 246);
    form->scrollArea->setWidget(horseShoe);
    horseShoe->move(0, 0);
    horseShoe->ClearAllPoint();
    horseShoe->clearData();

    modeGroup = new QButtonGroup(this);
    modeGroup->addButton(form->rb_Color, ModeXyLv);
    modeGroup->addButton(form->rb_ColorXYZ, ModeXYZ);
    modeGroup->addButton(form->rb_FMA, ModeFMA);
    modeGroup->addButton(form->rb_MeasureJEITA, ModeJEITA);
    modeGroup->addButton(form->rb_Tcpduv, ModeTcp);
    modeGroup->addButton(form->rb_Lab, ModeLab);
    modeGroup->addButton(form->rb_DominantWave, ModeWave);
    pageMode = ModeId(modeGroup->checkedId());
    measureMode = ModeCode(pageMode);

    if (IsColourModeChecked()) {
        form->twMeasureFlicker->hide();
        form->twMeasureBright->setRowCount(kTableRows);
    } else {
        form->twMeasureBright->hide();
        form->twMeasureFlicker->setRowCount(kTableRows);
    }

    // Filling the combo must not select channels on the probe.
    ConnectChannelCombo(false);
    for (int i = 0; i < 100; ++i)
        form->cb_memorychannnel->addItem(
            i < 10 ? QStringLiteral("MCH0%1").arg(i) : QStringLiteral("MCH%1").arg(i));
    ConnectChannelCombo(true);
    // The channel shown is the one the record of the probe's state holds,
    // whoever's command or reply taught it.
    ShowRecordedChannel();
    connect(ProbeState::Instance(), &ProbeState::channelChanged, this, &qxFlickerSet::ShowRecordedChannel);

    for (QAbstractButton* button : modeGroup->buttons())
        connect(button, &QAbstractButton::clicked, this, &qxFlickerSet::MeasureModeFun);
    connect(form->rb_Single, &QAbstractButton::clicked, this, &qxFlickerSet::MeasureSpecFun);
    connect(form->rb_Cont, &QAbstractButton::clicked, this, &qxFlickerSet::MeasureSpecFun);

    brightRowCount = 0;
    flickRowCount = 0;
    statRowMarker = 0;

    form->le_Count->setValidator(new QRegExpValidator(QRegExp(QStringLiteral("[0-9]+$")), this));
    form->le_InterValSec->setValidator(
        new QRegExpValidator(QRegExp(QStringLiteral("[0-9][0-9][0-9]")), this));
    form->le_InterValMin->setValidator(new QRegExpValidator(QRegExp(QStringLiteral("[0-9]+$")), this));
    form->le_Delay->setValidator(new QRegExpValidator(QRegExp(QStringLiteral("[0-9]+$")), this));

    SetContinuousEditsDisabled(true);
    form->pbStop->setEnabled(false);

    blankRowLabels.clear();
    for (int i = 0; i < kTableRows; ++i)
        blankRowLabels << QString();
    form->twMeasureBright->verticalHeader()->setMinimumWidth(70);
    form->twMeasureBright->setVerticalHeaderLabels(blankRowLabels);
}

void qxFlickerSet::ClearChannelBlock()
{
    form->le_memoryname->clear();
    form->le_devicemodel->clear();
    form->le_rprTag->clear();
    shown = ChannelRecord::Made{};
}

void qxFlickerSet::ShowRecordedChannel()
{
    // The combo's index is the channel number: none while it is not known.
    const QSignalBlocker quiet(form->cb_memorychannnel);
    form->cb_memorychannnel->setCurrentIndex(ProbeState::Instance()->ChannelNumber());
}

void qxFlickerSet::ConnectChannelCombo(bool on)
{
    if (on) {
        connect(form->cb_memorychannnel, SIGNAL(currentIndexChanged(const QString&)), this,
            SLOT(on_cb_memorychannnel_currentIndexChanged(const QString&)), Qt::UniqueConnection);
    } else {
        disconnect(form->cb_memorychannnel, SIGNAL(currentIndexChanged(const QString&)), this,
            SLOT(on_cb_memorychannnel_currentIndexChanged(const QString&)));
    }
}

// ---------------------------------------------------------------------------
// Shared helpers

void qxFlickerSet::CalcTcpDuv(
    const QString& X, const QString& Y, const QString& Z, QString& Tcp, QString& Duv, QString& u, QString& v)
{
    MeasureReply::CalcTcpDuv(X, Y, Z, Tcp, Duv, u, v);
}

void qxFlickerSet::CalcDominantWave(const QString& x, const QString& y, QString& wave, QString& purity)
{
    MeasureReply::CalcDominantWave(x, y, wave, purity);
}

void qxFlickerSet::ReadWhitePoint(double& whiteX, double& whiteY)
{
    MeasureReply::ReadWhitePoint(whiteX, whiteY);
}

bool qxFlickerSet::ParseMeasureReply(
    QString reply, QString& X, QString& Y, QString& Z, QString& x, QString& y, QString& elapsed)
{
    return MeasureReply::ParseMeasureReply(
        reply, measureMode, ProbeReply::Unreadable::Zero, elapsedText, X, Y, Z, x, y, elapsed);
}

void qxFlickerSet::AppendLog(const QString& text, const QString& colour)
{
    WriteRegulateLog(text);
    const QString line = LogFormat::PaneLine(LogFormat::Now(), text, colour);
    DailyLogFile::GetInstance()->WriteLine(LogFormat::FileLine(line));
}

bool qxFlickerSet::PortIsOpen() const
{
    const QSerialPort* port = SerialPortHolder::GetInstance()->GetInstrumentPort();
    return port && port->isOpen();
}

bool qxFlickerSet::IsColourModeChecked() const
{
    return form->rb_Color->isChecked() || form->rb_ColorXYZ->isChecked() || form->rb_Tcpduv->isChecked()
        || form->rb_DominantWave->isChecked();
}

// ---------------------------------------------------------------------------
// Activation and the port

void qxFlickerSet::SetPageActive(bool active)
{
    pageLeft = !active;
    if (active) {
        refreshTimer.start(kRefreshMs);
        return;
    }
    // A run, or a run's start, ends on leaving: no run goes on, or begins,
    // on a page that is not shown.
    StopRun(RunState::ByLeaving);
    refreshTimer.stop();
    // So does the take-up of the port: what is left of it is owed for when
    // the page comes back, or the user measures.
    StopBackground();
}

void qxFlickerSet::hideEvent(QHideEvent* event)
{
    StopBackground();
    qxPublicConfig::hideEvent(event);
}

void qxFlickerSet::UpdateWidget()
{
    // The page's own threaded run closes the port to work the probe over
    // one of its own; another's run or an upgrade may close and reopen it.
    if (run.PortClosedByRun() || PortKeeper::HeldWhole(this))
        return;
    const bool open = PortIsOpen();
    if (open && portView != PortView::TakenUp) {
        // A start takes up a port that the page has not taken up itself,
        // before it measures; meanwhile the port is left to it. One that saw
        // the port close has lost it; the reset ends it.
        if (!run.IsIdle() && !run.PortLost())
            return;
        // The other pages hear of a close that no look has said.
        if (portView == PortView::ClosedSince)
            emit Signal_SendClosePort();
        ResetPage();
    } else if (!open && (portView != PortView::NotTakenUp || run.PortLost())) {
        const bool seen = portView != PortView::NotTakenUp;
        portView = PortView::NotTakenUp;
        // The JEITA chain cannot go on without the port, nor a start begin.
        StopRun(RunState::ByPortLoss);
        if (!TakeUpUnderWay())
            takeUp = TakeUp::Done;
        if (seen)
            emit Signal_SendClosePort();
    } else if (open) {
        ContinueTakeUp();
    }
}

void qxFlickerSet::ResetPage()
{
    if (PortIsOpen()) {
        portView = PortView::TakenUp;
        WithdrawFailureLine([] { return tr("Serial port is not opened!"); });
    }
    // A run that lost its port has ended; the page is usable again.
    StopRun(RunState::ByPortLoss);
    ClearChannelBlock();

    // Results the user has not cleared survive a reconnect: the page keeps
    // its mode and puts the probe (which may have restarted) back into it.
    if (brightRowCount == 0 && flickRowCount == 0) {
        statRowMarker = 0;
        ShowMode(ModeXyLv);
        on_pbClearData_clicked();
        form->le_FlickerX->setText(QStringLiteral("0.0000"));
        form->le_FlickerY->setText(QStringLiteral("0.0000"));
        form->le_FlickerZ->setText(QStringLiteral("0.0000"));
        form->le_FlickerValue->setText(QStringLiteral("0.0"));
    }

    form->rb_Single->setChecked(true);
    form->le_Count->setText(QStringLiteral("100"));
    form->le_InterValMin->setText(QStringLiteral("0"));
    form->le_InterValSec->setText(QStringLiteral("0"));
    form->le_Delay->setText(QStringLiteral("0"));
    MeasureSpecFun();
    form->rb_Fast->setChecked(true);

    // A take-up under way (the port closed and opened again during its
    // wait) finds its port gone when it returns, and leaves this one owed.
    ++portRound;
    if (!TakeUpUnderWay())
        takeUp = TakeUp::ModeOwed;
    reads.Restart();
    ContinueTakeUp();
}

void qxFlickerSet::ContinueTakeUp()
{
    // What the page does by itself, on the port it took up and while it is
    // shown, never while it runs or starts something (a start takes the
    // port up itself), and only while nobody else holds or uses the port:
    // the take-up's display mode, then the read owed once it is due.
    if (takeUp == TakeUp::ModeOwed && ProbeInMode())
        takeUp = TakeUp::Done; // the user's mode click has set it meanwhile
    const bool modeOwed = takeUp == TakeUp::ModeOwed;
    if (!modeOwed && !TakeUpUnderWay() && !ReadOwed()) {
        reads.Forget();
        return;
    }
    if (pageLeft || portView != PortView::TakenUp || TakeUpUnderWay() || !PortIsOpen() || !run.IsIdle()
        || RunActive())
        return;
    if (!modeOwed && !reads.Due()) {
        if (!reads.Owed())
            reads.Owe();
        return;
    }
    // A holder says when it lets go (holderChanged, a reply of the page's
    // own); the page's tick looks again.
    if (!PortKeeper::BackgroundMayBegin(this) || PortBusy())
        return;
    // A probe that has just let somebody's command run out of time is not
    // asked at once: each query would hold the port for seconds. The try
    // counts as failed, and the next one waits its pause.
    if (ProbeSilent() && reads.Failures() == 0) {
        takeUp = TakeUp::Done;
        ProbeDoesNotAnswer(!modeOwed);
        return;
    }
    bool stopped = false;
    const int round = portRound;
    const auto onPort = [this] { return PortIsOpen() && portView == PortView::TakenUp; };
    {
        const Background stretch(*this);
        const auto going = [this, &stretch, round, &onPort] {
            return !stretch.Stopped() && takeUp != TakeUp::Yielding && onPort() && round == portRound;
        };
        if (modeOwed) {
            takeUp = TakeUp::UnderWay;
            if (!SetProbeMode() && going())
                SayModeUnknown();
        }
        if (going() && modeOwed && ProbeSilent()) {
            ProbeDoesNotAnswer(false);
        } else if (going()) {
            takeUp = TakeUp::UnderWay;
            ReadChannelBlock(going, true);
        }
        stopped = !going();
    }
    // Ended by another user of the port, the page left, or a click on the
    // page: what is not done is owed. A port opened meanwhile owes a
    // take-up of its own.
    if (round != portRound || (stopped && modeOwed && onPort() && !ProbeInMode()))
        takeUp = TakeUp::ModeOwed;
    else
        takeUp = TakeUp::Done;
    // Clicks that came inside the take-up's wait run now, in their order.
    putOffClicks.Run();
    // A write during the read owes it again.
    if (!reads.Owed() && ReadOwed())
        reads.Owe();
}

bool qxFlickerSet::TakeUpUnderWay() const
{
    return takeUp == TakeUp::UnderWay || takeUp == TakeUp::Yielding;
}

bool qxFlickerSet::ReadOwed() const
{
    if (portView != PortView::TakenUp)
        return false;
    return shown.source != ChannelRecord::Source::Read
        || ChannelRecord::Instance()->ChangedAfter(shown.channel, shown.at, this)
        || shown.channel != ProbeState::Instance()->ChannelNumber();
}

bool qxFlickerSet::WaitsInOwnStretch() const
{
    return TakeUpUnderWay() || Busy().EnteredBeneath();
}

bool qxFlickerSet::TakeUpGivesWay(const QString& key, const std::function<void()>& action)
{
    // The user is at the page: a read owed is due again (a channel notice
    // reads through here too: the probe's channel has just changed).
    reads.Restart();
    // A click inside a wait of the page's own, which cannot end before the
    // click returns: the click runs after it.
    if (!putOffClicks.Defer(key, action))
        return false;
    // The take-up stops once the command it waits for is answered. Cut off
    // in the middle, that answer would be drained unread: the display mode
    // it set would be unknown, and the click would send it again.
    if (TakeUpUnderWay())
        takeUp = TakeUp::Yielding;
    return true;
}

qxPublicConfig::TextMaker qxFlickerSet::PortGoneText() const
{
    return PortCause::WordsFollowing(PortCause::MeasureStart, PortCause::LastClose());
}

void qxFlickerSet::Slot_ClosePort()
{
    portView = PortView::NotTakenUp;
}

void qxFlickerSet::PortClosing()
{
    // A reading whose command is out gets no reply from this port: said at
    // once, not when its time-out comes.
    if (readingReply == ReadingReply::Awaited) {
        readingReply = ReadingReply::Cut;
        ShowFailure(PortCause::WordsFollowing(PortCause::Measurement, PortCause::Closing()));
    }
    // A start or a chain under way has lost the port, whoever closes it (an
    // unplug, the port panel).
    run.PortClosed();
    // The threaded run closes the port itself and opens it again on the
    // same probe at its end, and an upgrade reopens it at other speeds
    // under its reservation. Any other close ends the port the page took
    // up: the port found open next is taken up anew, also when no look of
    // the page saw it closed (closed and opened again within a second).
    const bool ownRun = run.RunUnderWay() && run.RunKind() == RunState::Threaded && PortKeeper::RunActive();
    if (portView == PortView::TakenUp && !ownRun && !PortKeeper::HeldWhole(this)) {
        portView = PortView::ClosedSince;
    }
}

void qxFlickerSet::Slot_UpdateCtrl()
{
    // The whole block is owed until a read of it completes. On a page shown
    // the reads go now when nothing keeps them back: the page's own channel
    // command, or another window's that has been answered. Otherwise (the
    // page left, a write, a run, another page's sequence, a reply still
    // awaited) they are what the page does by itself; several notices owe
    // one read.
    shown = ChannelRecord::Made{};
    if (!pageLeft && !WaitsInOwnStretch() && PortIsOpen() && !RunActive() && run.IsIdle() && !PortBusy()
        && PortKeeper::MayExchange(this)) {
        on_pbreadmemorych_clicked();
        return;
    }
    FollowWithTakeUp();
}

// ---------------------------------------------------------------------------
// Display mode

QString qxFlickerSet::ModeCode(ModeId mode)
{
    switch (mode) {
    case ModeXYZ:
        return MeasureReply::ModeXYZ;
    case ModeTcp:
        return MeasureReply::ModeTcp;
    case ModeFMA:
        return ProbeReply::ModeCode(DisplayMode::Flicker);
    case ModeJEITA:
        return ProbeReply::ModeCode(DisplayMode::Jeita);
    default:
        return MeasureReply::ModeXyLv;
    }
}

void qxFlickerSet::CheckModeButton(ModeId mode)
{
    QAbstractButton* button = modeGroup->button(mode);
    if (!button || button->isChecked())
        return;
    const bool blocked = button->blockSignals(true);
    button->setChecked(true);
    button->blockSignals(blocked);
}

void qxFlickerSet::ShowMode(ModeId mode)
{
    pageMode = mode;
    CheckModeButton(mode);
    measureMode = ModeCode(mode);
    if (mode == ModeFMA || mode == ModeJEITA) {
        const bool jeita = mode == ModeJEITA;
        form->twMeasureBright->hide();
        form->twMeasureFlicker->show();
        SetFlickerColumns(jeita);
        form->le_FlickerX->setEnabled(false);
        form->le_FlickerY->setEnabled(false);
        form->le_FlickerZ->setEnabled(false);
        form->le_FlickerValue->setEnabled(!jeita);
    } else {
        form->le_FlickerX->setEnabled(true);
        form->le_FlickerY->setEnabled(true);
        form->le_FlickerZ->setEnabled(true);
        form->le_FlickerValue->setEnabled(false);
        form->twMeasureFlicker->hide();
        form->twMeasureBright->show();
        SetBrightColumns();
        ShowValueLabels();
        if (mode == ModeWave) {
            double whiteX = 0;
            double whiteY = 0;
            ReadWhitePoint(whiteX, whiteY);
            const QString refusal = WhitePoint::Accept(whiteX, whiteY);
            if (!refusal.isEmpty())
                AppendLog(refusal, QStringLiteral("red"));
            setWhiteCoordinate(whiteX, whiteY);
        }
    }
    InitTrendChart();
    RefreshTrendChart();
}

bool qxFlickerSet::SetProbeMode()
{
    // A probe that switches after the page stopped waiting is in a mode
    // nobody knows: the record of the probe's state says so to every page.
    return ExecMDS(measureMode) && ProbeInMode();
}

bool qxFlickerSet::ProbeInMode() const
{
    return ProbeState::Instance()->InMode(measureMode);
}

QString qxFlickerSet::ModeUnknownText(bool unanswered)
{
    if (unanswered)
        return tr(
            "The probe did not answer: its display mode is not known; the next measurement sets it first.");
    return tr("Set display mode failed: the probe's display mode is not known; the next measurement sets it "
              "first.");
}

void qxFlickerSet::SayModeUnknown()
{
    AppendLog(tr("Set display mode failed!"), QStringLiteral("red"));
    // A command that ran out of time: that the probe did not answer is the
    // cause (a slow probe may still switch; a mute one never does).
    const bool unanswered = ProbeSilent();
    if (unanswered)
        AppendLog(ModeUnknownText(unanswered), QStringLiteral("red"));
    // The line goes once the record knows the probe in the page's mode,
    // whoever's command taught it: the page's own, another page's or a
    // dialog's.
    ShowFailureLine([unanswered] { return ModeUnknownText(unanswered); }, [this] { return !ProbeInMode(); });
}

void qxFlickerSet::MeasureModeFun()
{
    // The page keeps its mode until a switch is made: the checked button,
    // the table shown, the mode sent and the table cleared are one.
    const ModeId chosen = ModeId(modeGroup->checkedId());
    CheckModeButton(pageMode);
    if (TakeUpGivesWay(QStringLiteral("mode"), [this, chosen] { ChooseMode(chosen); }))
        return;
    ChooseMode(chosen);
}

void qxFlickerSet::ChooseMode(ModeId chosen)
{
    if (!PortIsOpen()) {
        ShowFailure([] { return tr("Serial port is not opened!"); });
        on_MeasureModeButtonClicked(0);
        return;
    }
    // A measurement of the page under way is read in the mode it was sent
    // in, into that mode's table.
    if (!run.IsIdle() || OwnRequestOutstanding()) {
        ShowFailure([] { return tr("The probe is busy!"); });
        return;
    }
    StopBackground();
    on_pbClearData_clicked();
    // The user kept the results: the page stays in the mode they belong to.
    if (brightRowCount > 0 || flickRowCount > 0)
        return;
    ShowMode(chosen);
    {
        // The mode command is the page's own exchange: a click inside its
        // wait runs once it is answered.
        const PageBusy::Scope busy(Busy());
        const int mark = PortCause::Mark();
        if (!SetProbeMode()) {
            // The port's close that ended the command is the cause, not the
            // probe.
            const PortCause::Cause cut = PortCause::Of(mark, QString());
            if (cut != PortCause::None)
                ShowFailure(PortCause::WordsFollowing(PortCause::ModeCommand, cut));
            else
                SayModeUnknown();
        }
    }
    on_MeasureModeButtonClicked(0);
}

void qxFlickerSet::ShowValueLabels()
{
    // The labels of the colour mode the value boxes show; the flicker modes
    // leave them as they were.
    if (!IsColourModeChecked())
        return;
    QStringList labels{QStringLiteral("x:"), QStringLiteral("y:"), QStringLiteral("Lv:")};
    if (pageMode == ModeXYZ)
        labels = QStringList{QStringLiteral("X:"), QStringLiteral("Y:"), QStringLiteral("Z:")};
    else if (pageMode == ModeTcp)
        labels = QStringList{QStringLiteral("Lv:"), QStringLiteral("Tcp:"), QStringLiteral("duv:")};
    else if (pageMode == ModeWave)
        labels = QStringList{QStringLiteral("Lv:"), QStringLiteral("λd:"), QStringLiteral("Pe:")};
    form->lb_X->setText(labels[0]);
    form->lb_Y->setText(labels[1]);
    form->lb_LV->setText(labels[2]);
}

void qxFlickerSet::on_MeasureModeButtonClicked(int id)
{
    Q_UNUSED(id);
    form->le_InterValMin->setText(QStringLiteral("0"));
    form->le_InterValSec->setText(QStringLiteral("0"));
    form->le_Delay->setText(QStringLiteral("0"));
}

void qxFlickerSet::MeasureSpecFun()
{
    if (form->rb_Single->isChecked()) {
        SetContinuousEditsDisabled(true);
        form->pbStop->setEnabled(false);
    } else if (form->rb_Cont->isChecked()) {
        SetContinuousEditsDisabled(false);
    }
}

// ---------------------------------------------------------------------------
// Measuring

void qxFlickerSet::on_pbMeasure_clicked()
{
    if (qxCfgData::GetInstance()->serialPortMode == 1) {
        ShowNotice([] { return tr("Configure a single serial port!"); });
        return;
    }
    // One measurement at a time: a click while the page starts, runs or
    // ends one, or while one waits to start, adds none, and says so.
    const TextMaker underWay = [] { return tr("A measurement is already under way: this click adds none."); };
    const QString measure = QStringLiteral("measure");
    if (!run.IsIdle() || (workerThread && workerThread->isRunning()) || putOffClicks.Holds(measure)) {
        ShowFailure(underWay);
        return;
    }
    // A click inside a wait of the page's own (the take-up, a channel read,
    // a mode or channel command) runs once that wait has returned; the
    // start takes the port up itself. A port closed meanwhile is said.
    const bool openAtClick = PortIsOpen();
    if (TakeUpGivesWay(measure, [this, openAtClick] {
            if (openAtClick && !PortIsOpen())
                ShowFailure(PortGoneText());
            else
                on_pbMeasure_clicked();
        }))
        return;
    if (form->rb_Single->isChecked()) {
        // The page's own request awaits its reply: a measurement's, or the
        // zero calibration's.
        if (OwnRequestOutstanding())
            ShowFailure(lastCommandType == CmdTypeZRC || readingReply == ReadingReply::Cut
                    ? TextMaker([] { return tr("The probe is busy!"); })
                    : underWay);
        else
            MeasureOnce();
    } else if (form->rb_Cont->isChecked()) {
        StartContinuousMeasure();
    }
}

bool qxFlickerSet::OwnRequestOutstanding()
{
    // The port is taken, and by nobody but this page.
    return PortBusy() && PortKeeper::HoldNow(this) == PortKeeper::Free;
}

bool qxFlickerSet::PrepareMeasure(int ticket)
{
    bool modeTried = false;
    if (!TakeUpForStart(ticket, modeTried))
        return false;
    // A reading is stored only in the mode the probe is known to be in:
    // the mode goes first whenever it is not known (a mode command that got
    // no answer, another page's mode, a new probe).
    // (Without the port the start says so itself.)
    // A mode command that the port's close ended did not fail: the start
    // says why it ends.
    const bool open = PortIsOpen();
    if (open && !ProbeInMode() && !modeTried && !SetProbeMode() && run.StillStarting(ticket) && PortIsOpen()
        && !run.PortLost())
        SayModeUnknown();
    if (!run.StillStarting(ticket) || (open && !ProbeInMode()))
        return false;
    if (statRowMarker != 0)
        ResetStatisticsRows();
    return true;
}

bool qxFlickerSet::TakeUpForStart(int ticket, bool& modeTried)
{
    // A single reading needs only the mode: the reads follow it, as what the
    // page does by itself. A run shows the probe it runs on from its start.
    const bool readOwed = shown.source != ChannelRecord::Source::Read && run.RunKind() != RunState::Single;
    if (!PortIsOpen() || (portView == PortView::TakenUp && takeUp == TakeUp::Done && !readOwed))
        return true;
    const auto starting
        = [this, ticket] { return run.StillStarting(ticket) && PortIsOpen() && !run.PortLost(); };
    if (!TakeTurn(starting))
        return false;
    // The other pages hear of a close that no look has said: what they
    // know of the probe is of the one that went.
    if (portView == PortView::ClosedSince)
        emit Signal_SendClosePort();
    portView = PortView::TakenUp;
    // Nothing of the take-up is owed any more: this is the take-up.
    takeUp = TakeUp::Done;
    form->pbreadmemorych->setEnabled(false);
    ClearChannelBlock();
    // Begun, the take-up ends whatever becomes of the start (a Stop or
    // leaving the page gives the start up, not the port): only the port
    // going away ends it, and the page's next look takes the next one up.
    const auto onPort = [this] { return portView == PortView::TakenUp && PortIsOpen(); };
    {
        const PageBusy::Scope busy(Busy());
        if (!ProbeInMode()) {
            modeTried = true;
            if (!SetProbeMode() && starting())
                SayModeUnknown();
        }
        // A single reading needs only the mode: the reads (channel, model,
        // tag) follow it, as what the page does by itself, so that a slow
        // probe measures within a few of its replies.
        if (onPort() && ProbeSilent())
            ProbeDoesNotAnswer(false);
        else if (onPort() && run.RunKind() != RunState::Single)
            ReadChannelBlock(onPort, false);
    }
    form->pbreadmemorych->setEnabled(true);
    return starting();
}

void qxFlickerSet::MeasureOnce()
{
    if (!PortIsOpen()) {
        ShowFailure([] { return tr("Serial port is not opened!"); });
        return;
    }
    const int ticket = run.Begin(RunState::Single);
    // The wait for the turn ends too when the port goes away meanwhile, or
    // closes and opens again: the request would go to whatever is on the
    // port now.
    const auto starting
        = [this, ticket] { return run.StillStarting(ticket) && PortIsOpen() && !run.PortLost(); };
    // Another page's exchange on the port: wait for it, or say so. The mode
    // command lets other exchanges run meanwhile: the turn is taken again.
    if (!TakeTurn(starting) || !PrepareMeasure(ticket) || !TakeTurn(starting)) {
        AbandonStart(ticket, PortIsOpen() && !run.PortLost() ? RunState::ByUser : RunState::ByPortLoss);
        return;
    }
    // Another page may have changed the mode while this one waited.
    if (!ProbeInMode()) {
        SayModeUnknown();
        AbandonStart(ticket);
        return;
    }
    elapsedTimer.restart();
    form->pbStop->setEnabled(false);
    if (form->rb_MeasureJEITA->isChecked())
        SendJAD(QString(), OpJeita);
    else if (form->rb_FMA->isChecked())
        SendMES(QString(), OpMeasure);
    else
        SendMES1(QString(), OpMeasure);
    // The request is out; its reply or time-out is the transport's.
    // (A reading that the port's close cut short keeps the page's reader
    // until its time-out: then nothing went out now.)
    if (readingReply != ReadingReply::Cut)
        readingReply = OwnRequestOutstanding() ? ReadingReply::Awaited : ReadingReply::None;
    run.End();
}

void qxFlickerSet::SetContinuousEditsDisabled(bool disabled)
{
    form->le_Count->setDisabled(disabled);
    form->le_InterValMin->setDisabled(disabled);
    form->le_InterValSec->setDisabled(disabled);
    form->le_Delay->setDisabled(disabled);
}

void qxFlickerSet::SetRunControlsEnabled(bool enabled)
{
    form->pbMeasure->setEnabled(enabled);
    form->rb_Single->setEnabled(enabled);
    form->groupBox_3->setEnabled(enabled);
    form->gb_Brightness_3->setEnabled(enabled);
    form->pbSaveAs->setEnabled(enabled);
    form->pb0Cal->setEnabled(enabled);
    form->pbClearData->setEnabled(enabled);
    form->pbStop->setEnabled(!enabled);
}

int qxFlickerSet::IntervalMs() const
{
    return form->le_InterValMin->text().toInt() * 1000 + form->le_InterValSec->text().toInt();
}

void qxFlickerSet::StartContinuousMeasure()
{
    const bool jeita = form->rb_MeasureJEITA->isChecked();
    // Starting from here, before the first wait: Measure and the mode
    // buttons are off and Stop is on, so that nothing arriving during the
    // waits (a second click, a tab switch, another page) starts a second
    // run; Stop, leaving the tab or closing gives the start up.
    const int ticket = run.Begin(jeita ? RunState::Chain : RunState::Threaded);
    SetContinuousEditsDisabled(true);
    SetRunControlsEnabled(false);
    if (!PrepareMeasure(ticket)) {
        AbandonStart(ticket, run.PortLost() ? RunState::ByPortLoss : RunState::ByUser);
        return;
    }

    cycleCount = form->le_Count->text().toInt();
    processedCount = 0;
    pendingResults.clear();
    if (cycleCount < 2) {
        AbandonStart(ticket);
        ShowNotice([] { return tr("The number of cycles should be greater than 2!"); });
        return;
    }
    // The run holds the port from here to its end; not while another page
    // talks to the probe or writes into it, a run or an upgrade holds it.
    // The wait for the turn ends too when the port goes away meanwhile; a
    // port that closed during the waits is lost, also when it is open again.
    QString why;
    const bool turn = PortIsOpen()
        && TakeTurn([this, ticket] { return run.StillStarting(ticket) && PortIsOpen() && !run.PortLost(); });
    if (!run.StillStarting(ticket))
        return;
    if (!turn || !PortIsOpen() || run.PortLost() || !PortKeeper::BeginRun(this, &why)) {
        if (run.PortLost()) {
            AbandonStart(ticket, RunState::ByPortLoss);
        } else if (PortIsOpen()) {
            AbandonStart(ticket);
            if (!why.isEmpty())
                ShowFailure(PortCause::RefusalFollowing(why));
        } else {
            AbandonStart(ticket);
            ShowFailure([] { return tr("Serial port is not opened!"); });
        }
        return;
    }

    remainingCount = cycleCount;
    const int delaySeconds = form->le_Delay->text().toInt();

    if (jeita) {
        run.Run(ticket);
        if (delaySeconds == 0)
            StartDelayFun();
        else
            startDelayTimer.start(delaySeconds * 1000);
        return;
    }

    // The worker talks to the device through a port of its own; the shared
    // port stays closed until the run has ended. The run is carried by the
    // worker's queued results and its end notice: this returns at once.
    const int intervalMs = IntervalMs();
    const QString portName = SerialPortHolder::GetInstance()->GetInstrumentPort()->portName();
    if (!PortKeeper::Close(this, &why)) {
        remainingCount = 0;
        AbandonStart(ticket);
        ShowFailure(PortCause::RefusalFollowing(why));
        return;
    }
    run.Run(ticket);
    // The last run's worker has finished (a start needs an idle page, and a
    // run is idle only once its worker has ended). It goes after any notice
    // of its own still queued, which it must not be mistaken for the new
    // worker's.
    if (workerThread)
        workerThread->deleteLater();
    workerThread = new WorkerThread(portName, cycleCount, delaySeconds * 1000, intervalMs);
    connect(workerThread, &WorkerThread::Signal_SyncMeasure, this, &qxFlickerSet::Slot_SyncMeasure,
        Qt::QueuedConnection);
    connect(workerThread, &WorkerThread::Signal_NoReading, this, &qxFlickerSet::Slot_NoReading,
        Qt::QueuedConnection);
    connect(workerThread, &QThread::finished, this, &qxFlickerSet::OnWorkerFinished, Qt::QueuedConnection);
    workerThread->start(QThread::InheritPriority);
}

void qxFlickerSet::AbandonStart(int ticket, RunState::Cause cause)
{
    if (!run.StillStarting(ticket))
        return; // a stop has given it up already
    const RunState::Kind kind = run.RunKind();
    run.End();
    RestoreAfterStart(kind, cause);
}

void qxFlickerSet::RestoreAfterStart(RunState::Kind kind, RunState::Cause cause)
{
    // However the loss was seen (the page's port watch, or the start back
    // from a wait), a start given up for it says so.
    if (cause == RunState::ByPortLoss)
        ShowFailure(PortGoneText());
    if (kind == RunState::Single)
        return; // a single measurement changes no control before it sends
    PortKeeper::EndRun(this);
    SetRunControlsEnabled(true);
    SetContinuousEditsDisabled(!form->rb_Cont->isChecked());
    if (cause == RunState::ByLeaving)
        ShowFailure([count = form->le_Count->text().toInt()] {
            return tr("Measurement stopped on leaving the page: %1 of %2 results.").arg(0).arg(count);
        });
}

void qxFlickerSet::Slot_SyncMeasure(QString strResult, QString deltaT)
{
    // A result that arrives after a stop belongs to no run any more.
    if (!run.Runs(RunState::Threaded) || sender() != workerThread)
        return;
    pendingResults.append(QStringList{strResult, deltaT});
    Slot_ProcessMeasureResult();
}

void qxFlickerSet::Slot_NoReading()
{
    if (!run.Runs(RunState::Threaded) || sender() != workerThread)
        return;
    NoCurrentValue();
    if (run.Silent())
        return;
    run.ReadingMissed();
    // Said while it lasts: the next reading takes it back.
    const TextMaker silent = [taken = processedCount, count = cycleCount] {
        return tr("The probe stopped answering after %1 of %2 results. The continuous measurement goes on: "
                  "click Stop to end it.")
            .arg(taken)
            .arg(count);
    };
    AppendLog(silent(), QStringLiteral("red"));
    ShowFailureLine(silent, [this] { return run.Silent(); });
}

void qxFlickerSet::NoCurrentValue()
{
    // The values taken stay in the table and the chart, not as current ones.
    for (QLineEdit* box : ValueBoxes())
        box->setText(QStringLiteral("--"));
}

void qxFlickerSet::OpenRunFrame()
{
    if (runFrameOpen)
        return;
    runFrameOpen = true;
    ++batchDepth;
    frameTimer.start(kTableFrameMs);
}

void qxFlickerSet::CloseRunFrame()
{
    frameTimer.stop();
    if (!runFrameOpen)
        return;
    runFrameOpen = false;
    if (--batchDepth == 0)
        FlushRows();
}

void qxFlickerSet::Slot_ProcessMeasureResult()
{
    if (!run.Runs(RunState::Threaded) || pendingResults.size() <= processedCount)
        return;
    // The table takes the run's rows once per frame: every result handed
    // over during a frame goes in as one block when it closes.
    OpenRunFrame();
    // The probe answers again: its silence is over.
    if (run.Silent()) {
        run.ReadingCame();
        ReviewFailureLine();
    }
    while (pendingResults.size() > processedCount && processedCount < cycleCount) {
        const QStringList entry = pendingResults.at(processedCount);
        ++processedCount;
        elapsedText = entry.value(1);
        QString port;
        QByteArray reply = entry.value(0).toLatin1();
        const int rows = brightRowCount + flickRowCount;
        OnMesReply(port, 0, 0, reply);
        if (brightRowCount + flickRowCount == rows)
            NoCurrentValue(); // a reply that is no reading
        remainingCount = std::max(remainingCount - 1, 0);
    }
    form->le_Count->setText(QString::number(remainingCount));
    if (processedCount >= cycleCount)
        on_pbStop_clicked();
}

void qxFlickerSet::OnWorkerFinished()
{
    if (sender() != workerThread)
        return;
    if (run.InRun(RunState::Threaded) && run.AwaitsDevice()) {
        FinishRun(); // a stop waited for the worker to let go of the device
        return;
    }
    if (!run.Runs(RunState::Threaded))
        return;
    // Every result the worker handed over came before this notice: the run
    // ended short of its count.
    Slot_ProcessMeasureResult();
    if (run.Runs(RunState::Threaded))
        EndShortRun();
}

// A threaded run that ended short of its count (the port could not be
// opened, or the probe went away): the rows taken get their statistics, a
// lost probe's fields are cleared, and the page says how the run ended.
void qxFlickerSet::EndShortRun()
{
    const bool lost = workerThread && workerThread->PortLost();
    const bool openFailed = workerThread && workerThread->PortOpenFailed();
    const int taken = processedCount;
    const int count = cycleCount;
    CloseRunFrame();
    if ((form->rb_Color->isChecked() || form->rb_ColorXYZ->isChecked()) && processedCount > 0)
        WriteStatisticsRows(brightRowCount);
    if (lost)
        ClearChannelBlock();
    on_pbStop_clicked();
    ShowFailure([openFailed, lost, taken, count] {
        const QString ended
            = tr("Synchronous measurement ended with %1 of %2 results.").arg(taken).arg(count);
        if (openFailed)
            return tr("Synchronous measurement: open serial port failed!") + QLatin1Char(' ') + ended;
        if (lost)
            return tr("Synchronous measurement: serial port lost!") + QLatin1Char(' ') + ended;
        return ended;
    });
}

bool qxFlickerSet::TakeTurn(const std::function<bool()>& wanted)
{
    // What the program does by itself is ended and its drain waited for;
    // another page's exchange is waited for (bounded) unless this click came
    // inside its wait; a user's sequence, a write, a run or an upgrade is
    // not waited for. Stop, leaving the tab or closing ends the wait.
    QString why = PortKeeper::AwaitTurnWhile(this, wanted);
    if (!wanted())
        return false;
    bool plainBusy = false;
    if (why.isEmpty() && Refused()) {
        why = RefusalReason();
        plainBusy = why.isEmpty();
    }
    if (!wanted())
        return false;
    if (plainBusy)
        ShowFailure([] { return tr("The probe is busy!"); });
    else if (!why.isEmpty())
        ShowFailure(PortCause::RefusalFollowing(why));
    return why.isEmpty() && !plainBusy;
}

void qxFlickerSet::on_pbStop_clicked()
{
    StopRun(RunState::ByUser);
}

void qxFlickerSet::StopRun(RunState::Cause cause)
{
    const RunState::Kind kind = run.RunKind();
    switch (run.Stop(cause, workerThread && workerThread->isRunning())) {
    case RunState::Nothing:
        return;
    case RunState::CancelStart:
        RestoreAfterStart(kind, cause);
        return;
    case RunState::AwaitDevice:
        // Nothing starts on the device until it has let go: the worker ends
        // at its next look at the stop (a read slice or an interval cut
        // short), and the chain's step already sent gets its reply or its
        // time-out. Either ends the run.
        startDelayTimer.stop();
        intervalTimer.stop();
        CloseRunFrame();
        FlushRows();
        form->le_Count->setText(QString::number(cycleCount));
        ScrollToNewestRow();
        DrawNewTrendPoints();
        form->pbStop->setEnabled(false);
        if (kind == RunState::Threaded)
            workerThread->Stop();
        return;
    case RunState::Finish:
        FinishRun();
        return;
    }
}

void qxFlickerSet::FinishRun()
{
    const bool leaving = run.StopCause() == RunState::ByLeaving;
    // However the loss was seen (the port watch, the page taking the port
    // up anew, a step that got no answer), a chain that lost its port says
    // so, also after a Stop that waited for its last step.
    const bool lost = run.PortLost();
    const bool reopen = run.PortClosedByRun();
    const int taken = run.RunKind() == RunState::Chain ? cycleCount - remainingCount : processedCount;
    // Until the port is back and the controls too, the run is still ending:
    // nothing starts or stops meanwhile (reopening may wait for a turn).
    run.Finishing();
    remainingCount = 0;
    // A step still pending must not fire into the next run.
    startDelayTimer.stop();
    intervalTimer.stop();
    CloseRunFrame();
    FlushRows(); // rows held for the next frame first
    // The rows taken before leaving stay, closed by their statistics as when
    // the probe goes away.
    if (leaving && (form->rb_Color->isChecked() || form->rb_ColorXYZ->isChecked()) && taken > 0
        && statRowMarker == 0)
        WriteStatisticsRows(brightRowCount);
    form->le_Count->setText(QString::number(cycleCount));
    // Whatever the run recorded is on screen when it ends.
    ScrollToNewestRow();
    DrawNewTrendPoints();
    if (reopen && !PortIsOpen() && !PortKeeper::Reopen(this))
        ShowFailure([] { return tr("Serial port is not opened!"); });
    PortKeeper::EndRun(this);
    SetRunControlsEnabled(true);
    SetContinuousEditsDisabled(false);
    run.End();
    if (leaving)
        ShowFailure([taken, count = cycleCount] {
            return tr("Measurement stopped on leaving the page: %1 of %2 results.").arg(taken).arg(count);
        });
    else if (lost)
        ShowFailure([taken, count = cycleCount] {
            return tr("Measurement stopped: serial port lost! %1 of %2 results.").arg(taken).arg(count);
        });
}

void qxFlickerSet::StopForClosing()
{
    StopRun(RunState::ByClosing);
    // No event loop brings the worker's end notice any more: the worker
    // (stopped, it ends within a read slice) is waited for here, at most
    // for its longest exchange.
    if (run.InRun(RunState::Threaded) && run.AwaitsDevice() && workerThread
        && workerThread->wait(WorkerThread::WriteTimeoutMs + WorkerThread::ReplyTimeoutMs))
        FinishRun();
}

void qxFlickerSet::StartDelayFun()
{
    if (!run.Runs(RunState::Chain) || remainingCount < 1)
        return;
    ScheduleNextStep();
}

void qxFlickerSet::ScheduleNextStep()
{
    if (form->le_InterValMin->text().toInt() == 0 && form->le_InterValSec->text().toInt() == 0)
        IntervalFun();
    else
        intervalTimer.start(IntervalMs());
}

void qxFlickerSet::IntervalFun()
{
    // The step belongs to the chain that runs now and carries its ticket:
    // a Stop during its wait for the turn ends its chain, and a chain
    // started after that Stop is not its own.
    const int ticket = run.StepTicket();
    if (ticket == 0 || remainingCount < 1)
        return;
    const auto wanted = [this, ticket] { return run.StepWanted(ticket); };
    // A step that cannot go out (another reader keeps the port) ends the
    // chain, said on the page; it never stalls it silently. A step whose
    // chain has ended during the wait is dropped.
    if (!TakeTurn(wanted)) {
        if (wanted())
            on_pbStop_clicked();
        return;
    }
    elapsedTimer.restart();
    if (form->rb_MeasureJEITA->isChecked()) {
        SendJAD(QString(), OpJeita);
        run.StepSent(ticket);
    } else if (IsColourModeChecked() || form->rb_FMA->isChecked()) {
        SendCommand(
            form->rb_FMA->isChecked() ? QStringLiteral("MES\r") : QStringLiteral("MES,1\r"), OpMeasure);
        run.StepSent(ticket);
    }
    form->le_Count->setText(QString::number(remainingCount));
}

bool qxFlickerSet::StaleStep(unsigned int type)
{
    if (type != TypeStep && type != TypeJeita)
        return false;
    return run.StepEnded() == RunState::StaleStep;
}

void qxFlickerSet::OnCommandReply(QString& port, int type, int operation, QByteArray& reply)
{
    Q_UNUSED(port);
    Q_UNUSED(type);
    Q_UNUSED(operation);
    const QString s = QString::fromLatin1(reply);
    if (s.contains(QLatin1String("OK"))) {
        if (measureMode == MeasureReply::ModeXyLv || measureMode == MeasureReply::ModeXYZ
            || measureMode == MeasureReply::ModeTcp)
            RecordColourReply(s);
        else if (measureMode == QLatin1String("6"))
            RecordFlickerReply(s);
        CountDownStep();
        return;
    }
    if (measureMode == MeasureReply::ModeTcp && s.contains(QLatin1String("ER"))) {
        RecvBrightResult(QString(), QString(), QString(), QString(), QString(), QString(), QString(),
            QString(), QString(), QString(), QString(), QString(), QString(), QString(), s);
        remainingCount = std::max(remainingCount - 1, 0);
        if (run.Runs(RunState::Chain) && remainingCount > 0) {
            elapsedTimer.restart();
            SendCommand(QStringLiteral("MES,1\r"), OpMeasure);
            run.StepSent(run.StepTicket());
            form->le_Count->setText(QString::number(remainingCount));
        } else {
            on_pbStop_clicked();
        }
        return;
    }
    if (measureMode == QLatin1String("6"))
        RecvFlickResult(QString(), s.mid(2, 2));
    ShowFailure([code = s.trimmed()] { return tr("Measurement failed: %1").arg(code); });
    on_pbStop_clicked();
    AppendLog(tr("Mes failed!"), QStringLiteral("red"));
}

void qxFlickerSet::CountDownStep()
{
    remainingCount = std::max(remainingCount - 1, 0);
    // A stopped chain ends with the step it waited for.
    if (run.Runs(RunState::Chain) && remainingCount > 0)
        ScheduleNextStep();
    else
        on_pbStop_clicked();
}

void qxFlickerSet::Slot_RecvMessage(
    QString& strPortName, unsigned int type, unsigned int operation, QByteArray& reply)
{
    elapsedText = QString::number(elapsedTimer.elapsed());
    LogRecv(reply.constData());
    if ((type == TypeMeasure || type == TypeJeita) && readingReply == ReadingReply::Awaited)
        readingReply = ReadingReply::None;
    if (StaleStep(type))
        return; // the step of a chain that ended without waiting for it
    // A reading that came through: the last one's time-out is over.
    if (type == TypeMeasure || type == TypeJeita || type == TypeStep)
        WithdrawFailureLine(tr("Measurement time out!"));
    switch (type) {
    case TypeMeasure:
        OnMesReply(strPortName, type, operation, reply);
        break;
    case TypeStep:
        OnCommandReply(strPortName, int(type), int(operation), reply);
        break;
    case TypeJeita:
        OnJeitaReply(strPortName, type, operation, reply);
        break;
    case TypeZeroCal: {
        const QString s = QString::fromLatin1(reply);
        ShowZeroCalResult(s.contains(QLatin1String("OK00")) || s.contains(QLatin1String("OK21")));
        break;
    }
    default:
        break;
    }
    FollowWithTakeUp();
}

void qxFlickerSet::FollowWithTakeUp()
{
    // The reads that a single reading went before, and a read owed, follow
    // its reply (or its time-out) once they are due.
    if (!ReadOwed() || reads.Trying())
        return;
    if (!reads.Owed())
        reads.Owe();
    else if (reads.Due() && run.IsIdle())
        QTimer::singleShot(0, this, &qxFlickerSet::ContinueTakeUp);
}

void qxFlickerSet::RecordColourReply(const QString& reply)
{
    // Every reading is a row; a dark one (its luminance empty or unreadable)
    // reads 0.0. Only a bright reading with a damaged field is refused.
    BrightResult r;
    if (!MeasureReply::BuildBrightResult(reply, measureMode, ProbeReply::Unreadable::Zero, elapsedText, r)) {
        AppendLog(tr("Format error!"), QStringLiteral("red"));
        ShowFailureLine([shown = ReplyShown(reply)] { return tr("Format error: %1").arg(shown); });
        return;
    }
    if (!ModeReading::Fits(r, measureMode)) {
        // Not a reading of the page's mode: the probe is in another one.
        ProbeState::Instance()->ForgetMode();
        AppendLog(tr("Format error!"), QStringLiteral("red"));
        ShowFailureLine([shown = ReplyShown(reply)] {
            return tr("The reply is no reading in the page's display mode: %1").arg(shown);
        });
        return;
    }
    RecvBrightResult(
        r.X, r.Y, r.Z, r.x, r.y, r.elapsed, r.L, r.a, r.b, r.Tcp, r.Duv, r.u, r.v, r.waveLength, r.Pe);
}

void qxFlickerSet::RecordFlickerReply(const QString& reply)
{
    // The probe's error text and an empty value are rows (RecvFlickResult
    // shows the text under "ErrCode", and "-" for no value).
    QString value;
    if (ProbeReply::ParseFma(reply, value) == ProbeReply::Flicker::Unreadable) {
        AppendLog(tr("Format error!"), QStringLiteral("red"));
        ShowFailureLine([shown = ReplyShown(reply)] { return tr("Format error: %1").arg(shown); });
        return;
    }
    RecvFlickResult(value, QString());
}

void qxFlickerSet::OnMesReply(QString& port, unsigned int type, unsigned int operation, QByteArray& reply)
{
    Q_UNUSED(port);
    Q_UNUSED(type);
    Q_UNUSED(operation);
    const QString s = QString::fromLatin1(reply);
    const bool colourMode = measureMode == MeasureReply::ModeXyLv || measureMode == MeasureReply::ModeXYZ
        || measureMode == MeasureReply::ModeTcp;
    if (s.contains(QLatin1String("OK"))) {
        if (colourMode)
            RecordColourReply(s);
        else if (measureMode == QLatin1String("6"))
            RecordFlickerReply(s);
        return;
    }
    if (measureMode == MeasureReply::ModeTcp && s.contains(QLatin1String("ER"))) {
        RecvBrightResult(QString(), QString(), QString(), QString(), QString(), QString(), QString(),
            QString(), QString(), QString(), QString(), QString(), QString(), QString(), s);
        return;
    }
    if (measureMode == QLatin1String("6"))
        RecvFlickResult(QString(), s.mid(2, 2));
    AppendLog(tr("Mes failed!"), QStringLiteral("red"));
    ShowFailure([code = s.trimmed()] { return tr("Measurement failed: %1").arg(code); });
}

void qxFlickerSet::OnJeitaReply(QString& port, unsigned int type, unsigned int operation, QByteArray& reply)
{
    Q_UNUSED(port);
    Q_UNUSED(type);
    Q_UNUSED(operation);
    const QString s = QString::fromLatin1(reply);
    ProbeReply::Jeita jeita;
    switch (ProbeReply::ParseJad(s, jeita)) {
    case ProbeReply::Jeita::Failed:
        RecvJeitaResult(QString(), QString(), jeita.code);
        AppendLog(tr("Mes JTA flicker failed!"), QStringLiteral("red"));
        if (run.InRun(RunState::Chain))
            on_pbStop_clicked();
        return;
    case ProbeReply::Jeita::Unrecognised:
        // Neither a result nor an error: a run would wait for a step that
        // never comes, so it ends here.
        AppendLog(tr("Mes JTA flicker failed!"), QStringLiteral("red"));
        if (run.InRun(RunState::Chain))
            on_pbStop_clicked();
        ShowFailureLine([shown = ReplyShown(s)] { return tr("Format error: %1").arg(shown); });
        return;
    case ProbeReply::Jeita::Result:
        RecvJeitaResult(
            jeita.list, jeita.head, jeita.outOfRange ? QString::fromLatin1(kRangeMarker) : QString());
        break;
    case ProbeReply::Jeita::Malformed:
        // No row: a level that does not read would pass for the highest.
        AppendLog(tr("Mes JTA flicker failed!"), QStringLiteral("red"));
        ShowFailureLine([shown = ReplyShown(s)] { return tr("Format error: %1").arg(shown); });
        break;
    }
    // One step of a continuous JEITA run; the answer to a step sent before
    // a stop is a row and counts too.
    if (run.InRun(RunState::Chain))
        CountDownStep();
}

void qxFlickerSet::Slot_RecvTimeout(QString& portName, unsigned int type, unsigned int operation)
{
    Q_UNUSED(portName);
    Q_UNUSED(operation);
    if (type == TypeMeasure || type == TypeJeita) {
        const bool cut = readingReply == ReadingReply::Cut;
        readingReply = ReadingReply::None;
        // The port's close ended the reading, and the page has said so.
        if (cut) {
            FollowWithTakeUp();
            return;
        }
    }
    AppendLog(tr("Command execution error time out!"), QStringLiteral("red"));
    if (StaleStep(type))
        return;
    if (type == TypeMeasure || type == TypeStep || type == TypeJeita) {
        // (A single measurement that timed out while a run starts leaves
        // the start's controls alone.)
        if (run.Now() != RunState::Starting) {
            form->pbSaveAs->setEnabled(true);
            form->pbMeasure->setEnabled(true);
            form->rb_Single->setEnabled(true);
        }
        ShowFailure([] { return tr("Measurement time out!"); });
        // A chain whose step got no answer has ended.
        if (run.InRun(RunState::Chain))
            on_pbStop_clicked();
        remainingCount = 0;
    } else if (type == TypeZeroCal) {
        ShowZeroCalResult(false);
    }
    FollowWithTakeUp();
}

void qxFlickerSet::Slot_ComError(QString& portName, QString& errorText)
{
    Q_UNUSED(portName);
    Q_UNUSED(errorText);
}

// ---------------------------------------------------------------------------
// Zero calibration and memory channel

void qxFlickerSet::on_pb0Cal_clicked()
{
    if (TakeUpGivesWay(QStringLiteral("zero calibration"), [this] { on_pb0Cal_clicked(); }))
        return;
    if (!PortIsOpen()) {
        ShowFailure([] { return tr("Serial port is not opened!"); });
        return;
    }
    // The command waits for another exchange to end; a probe that stays
    // busy is said, not ignored.
    if (!SendZRC(QString(), OpZeroCal)) {
        ShowFailure([] { return tr("The probe is busy!"); });
        return;
    }
    messageDlg->SetMessage(tr("Zero calibration in progress..."), false, false);
    messageDlg->exec();
}

void qxFlickerSet::ShowZeroCalResult(bool success)
{
    messageDlg->SetMessage(
        success ? tr("Zero calibration succeed!") : tr("Zero calibration failed!"), false, true);
    // With the progress box still open the result takes its place there
    // (the progress box's own exec() waits for the answer) and this returns
    // at once; otherwise the result is shown on its own.
    messageDlg->exec();
}

void qxFlickerSet::on_pbreadmemorych_clicked()
{
    if (RunActive())
        return;
    if (TakeUpGivesWay(QStringLiteral("read channel"), [this] { on_pbreadmemorych_clicked(); }))
        return;
    // The reads are one stretch on the probe: nothing the program does by
    // itself lands between them. They are the take-up's reads too.
    const PageBusy::Scope busy(Busy());
    ReadChannelBlock([] { return true; }, false);
    form->pbreadmemorych->setEnabled(true);
    form->pbMeasure->setEnabled(true);
}

void qxFlickerSet::ReadChannelBlock(const std::function<bool()>& wanted, bool byItself)
{
    if (!PortIsOpen()) {
        ShowFailure([] { return tr("Serial port is not opened!"); });
        return;
    }
    ConnectChannelCombo(false);
    // What each read asks, the field its answer goes to (none: the channel
    // box, which follows the record), what its failure says.
    const struct {
        std::function<bool(QString&)> ask;
        QLineEdit* field;
        QString failure;
    } queries[] = {
        {[this](QString& r) { return ExecSTR(QStringLiteral("3"), r); }, nullptr,
            tr("Read memory channel failed!")},
        {[this](QString& r) { return ExecCMR11(r); }, form->le_memoryname,
            tr("Read memory channel name failed!")},
        {[this](QString& r) { return ExecRPR(r); }, form->le_rprTag, tr("Read Tag failed!")},
        {[this](QString& r) { return ExecTYP(r); }, form->le_devicemodel, tr("Read Device Model failed!")},
    };
    QComboBox* channels = form->cb_memorychannnel;
    ChannelRecord* record = ChannelRecord::Instance();
    const quint64 begun = record->Now();
    int channel = -1;
    // A write into a channel changes its name, not the tag or the model:
    // those are read with the rest when nothing of this port was read yet,
    // or the user reads.
    const int asked = !byItself || shown.source != ChannelRecord::Source::Read ? int(std::size(queries)) : 2;
    enum { Complete, GaveWay, Silent } outcome = Complete;
    reads.Begin();
    for (int i = 0; i < asked && outcome != Silent; ++i) {
        const auto& read = queries[i];
        QString reply;
        if (wanted() && read.ask(reply)) {
            // What an earlier read of it said is over. A garbled channel
            // number is no channel 0: the page says why.
            WithdrawFailureLine(read.failure);
            if (read.field)
                read.field->setText(reply);
            else if (!ProbeReply::StatusIndex(reply, channels->count() - 1, channel))
                ShowFailure([] { return tr("Read memory channel failed!"); });
            continue;
        }
        if (!wanted()) {
            outcome = GaveWay; // ended from outside: nothing failed
            break;
        }
        AppendLog(read.failure, QStringLiteral("red"));
        // The reads stop at the first one the probe lets run out of time:
        // each would hold the port, and the page, for seconds. A refusal
        // is the probe's answer; a command the port kept back is none.
        if (ProbeSilent())
            outcome = Silent;
        else if (!RefusalReason().isEmpty() || PortBusy() || !PortIsOpen())
            outcome = GaveWay;
    }
    if (outcome == Complete) {
        // The block shows the channel's name as it was when the read began,
        // unless another window wrote it meanwhile. What the read itself
        // learned (another probe's ID) is of the probe it read.
        const bool ownFinding = record->ChangedSince(-1, begun) == ChannelRecord::Cause::OtherProbe;
        shown = record->MadeNow(ChannelRecord::Source::Read, ProbeState::Instance()->ChannelNumber());
        if (!ownFinding)
            shown.at = begun;
        reads.Done();
        WithdrawFailureLine(tr(kNoAnswer));
        WithdrawFailureLine(tr("Serial port is not opened!"));
        ReviewFailureLine();
    } else if (outcome == Silent) {
        ProbeDoesNotAnswer(byItself);
    } else {
        reads.GaveWay();
    }
    // A user calibration download that stopped part-way leaves a recovery
    // file for the probe's channel until a download into it completes.
    if (channel >= 0 && !form->le_rprTag->text().isEmpty()
        && UserDownloadRecovery::Exists(
            AppPaths::ApplicationDir(), form->le_rprTag->text(), channels->currentText()))
        ShowFailure([channel = channels->currentText()] {
            return tr("%1 may be half-written by an interrupted user calibration Download!").arg(channel);
        });
    ConnectChannelCombo(true);
}

void qxFlickerSet::ProbeDoesNotAnswer(bool byItself)
{
    const bool newWords = reads.Failed(QString::fromLatin1(kNoAnswer));
    if (!byItself) {
        ShowFailure([] { return tr(kNoAnswer); });
        return;
    }
    const TextMaker owed
        = [] { return tr("%1 The page keeps trying to read the memory channel.").arg(tr(kNoAnswer)); };
    if (newWords) {
        AppendLog(owed(), QStringLiteral("red"));
        ShowFailureLine(owed, [this] { return ReadOwed(); });
    }
}

void qxFlickerSet::on_cb_memorychannnel_currentIndexChanged(const QString& text)
{
    if (TakeUpGivesWay(
            QStringLiteral("channel"), [this, text] { on_cb_memorychannnel_currentIndexChanged(text); }))
        return;
    // The channel's command and reads are one stretch of the page's own: a
    // click inside their waits runs after them.
    const PageBusy::Scope busy(Busy());
    if (!ExecMCH(text.right(2))) {
        AppendLog(tr("Set memory channel failed!"), QStringLiteral("red"));
        // The box shows what is known of the probe's channel (nothing, when
        // the command went out without its answer).
        ShowRecordedChannel();
        return;
    }
    QString name;
    if (ExecCMR11(name))
        form->le_memoryname->setText(name);
    else
        AppendLog(tr("Read memory channel name failed!"), QStringLiteral("red"));
}

// ---------------------------------------------------------------------------
// Result tables

void qxFlickerSet::SetBrightColumns()
{
    QTableWidget* table = form->twMeasureBright;
    const QStringList headers = {QStringLiteral("X"), QStringLiteral("Y"), QStringLiteral("Z"),
        QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("Lv"), QStringLiteral("u'"),
        QStringLiteral("v'"), QStringLiteral("Tcp"), QStringLiteral("duv"), QStringLiteral("λd"),
        QStringLiteral("Pe"), QStringLiteral("Δt"), tr("Sync Mode"), tr("Measure Speed"),
        tr("Averaging Times"), tr("Integration Time"), tr("Date"), tr("Time")};
    table->setColumnCount(kBrightColumns);
    table->setHorizontalHeaderLabels(headers);
    for (int column = 13; column <= 16; ++column)
        table->setColumnWidth(column, 140);
    table->setRowCount(kTableRows);
    table->verticalHeader()->setMinimumWidth(70);
    table->setVerticalHeaderLabels(blankRowLabels);
}

void qxFlickerSet::SetFlickerColumns(bool jeita)
{
    QTableWidget* table = form->twMeasureFlicker;
    QStringList headers;
    if (jeita) {
        headers << QStringLiteral("JEITA");
        for (int hz = 6; hz <= 65; ++hz)
            headers << QStringLiteral("%1Hz").arg(hz);
        headers << tr("ErrCode") << tr("Date") << tr("Time");
    } else {
        headers << QStringLiteral("FMA(%)") << tr("ErrCode") << tr("Date") << tr("Time");
    }
    table->setColumnCount(headers.size());
    table->setHorizontalHeaderLabels(headers);
    table->setRowCount(kTableRows);
    table->verticalHeader()->setMinimumWidth(70);
    table->setVerticalHeaderLabels(blankRowLabels);
    flickerRelabelled = true;
}

void qxFlickerSet::FollowNewestRow(QTableWidget* table, int row, int column, bool shortTable)
{
    // Scrolling measures the row headers: it is done once for all the rows
    // handled before the event loop runs again (one or a run's batch).
    if (!follow.pending || follow.table != table) {
        follow.wanted = shortTable || ResultTableTools::AtBottom(table);
        follow.pending = true;
        followTimer.start();
    } else {
        follow.wanted = follow.wanted || shortTable;
    }
    follow.table = table;
    follow.row = row;
    follow.column = column;
}

void qxFlickerSet::ScrollToNewestRow()
{
    followTimer.stop();
    if (!follow.pending)
        return;
    follow.pending = false;
    if (!follow.wanted)
        return;
    ResultTableTools::ShowAtBottom(follow.table, follow.row, follow.column);
}

void qxFlickerSet::ScheduleTrendRefresh()
{
    // A single measurement is drawn at once; while a run streams results
    // the chart is redrawn at most every kTrendRefreshMs, the last result of
    // a burst when the timer fires (or when the run ends).
    if (!RunActive() || !trendClock.isValid() || trendClock.elapsed() >= kTrendRefreshMs) {
        DrawNewTrendPoints();
    } else if (!trendTimer.isActive()) {
        trendTimer.start(int(kTrendRefreshMs - trendClock.elapsed()));
    }
}

void qxFlickerSet::StageRow(QTableWidget* table, int& rowCount, const ResultTableTools::NewRow& row,
    int followColumn, bool shortTable)
{
    if (staged.table && staged.table != table)
        FlushRows();
    if (staged.rows.isEmpty())
        staged.shortTable = false;
    staged.table = table;
    staged.rowCount = &rowCount;
    staged.rows.append(row);
    staged.followColumn = followColumn;
    staged.shortTable = staged.shortTable || shortTable;
    ++rowCount;
}

void qxFlickerSet::FlushRows()
{
    if (!staged.rows.isEmpty()) {
        QTableWidget* table = staged.table;
        int used = *staged.rowCount - staged.rows.size();
        const int newest = *staged.rowCount - 1;
        // Whether the view follows is judged before the rows go in.
        FollowNewestRow(table, newest, staged.followColumn, staged.shortTable);
        ResultTableTools::AppendRows(table, used, staged.rows);
        staged.rows.clear();
    }
    staged.table = nullptr;
    staged.rowCount = nullptr;
    const int statistics = staged.statisticsAfter;
    staged.statisticsAfter = 0;
    if (statistics > 0)
        WriteStatisticsRows(statistics);
}

void qxFlickerSet::RecvBrightResult(QString strBrightX, QString strBrightY, QString strBrightZ,
    QString strInitX, QString strInitZ, QString strCtt, QString strL, QString stra, QString strb,
    QString strTcp, QString strDuv, QString stru, QString strv, QString strWaveLength, QString strPe)
{
    Q_UNUSED(strL);
    Q_UNUSED(stra);
    Q_UNUSED(strb);
    QTableWidget* table = form->twMeasureBright;
    const int n = brightRowCount + 1;

    const bool errorRow = measureMode == MeasureReply::ModeTcp && strBrightY.isEmpty() && strTcp.isEmpty()
        && strDuv.isEmpty();
    QString label;
    if (errorRow) {
        label = strPe;
        const QString none = QStringLiteral("--");
        strBrightX = strBrightY = strBrightZ = strInitX = strInitZ = none;
        strTcp = strDuv = stru = strv = strWaveLength = strPe = none;
        strCtt = elapsedText;
    } else {
        label = QString::number(n);
        strTcp = MeasureReply::Fixed(strTcp, 0);
        strDuv = MeasureReply::Fixed(strDuv, 4);
        stru = MeasureReply::Fixed(stru, 4);
        strv = MeasureReply::Fixed(strv, 4);
        strWaveLength = MeasureReply::Fixed(strWaveLength, 2);
        strPe = MeasureReply::Fixed(strPe, 2);
    }

    if (measureMode == MeasureReply::ModeXyLv || measureMode == MeasureReply::ModeXYZ
        || measureMode == MeasureReply::ModeTcp) {
        QString first = strInitX, second = strInitZ, third = strBrightY; // x, y, Lv
        if (form->rb_ColorXYZ->isChecked()) {
            first = strBrightX;
            second = strBrightY;
            third = strBrightZ;
        } else if (form->rb_DominantWave->isChecked()) {
            first = strBrightY;
            second = strWaveLength;
            third = strPe == QLatin1String("--") ? strPe : strPe + QStringLiteral("%");
        } else if (form->rb_Tcpduv->isChecked()) {
            first = strBrightY;
            second = strTcp;
            third = strDuv;
        }
        form->le_FlickerX->setText(first);
        form->le_FlickerY->setText(second);
        form->le_FlickerZ->setText(third);
    }

    const SerialPortHolder* holder = SerialPortHolder::GetInstance();
    QString date, time;
    DateAndTime(date, time);
    auto derived = [](const QString& text) { return MeasureReply::Shown(text); };
    // The fields the probe sent stay as sent, an undefined luminance
    // included; what the page derived from it shows "--".
    const bool xyLvSent = measureMode == MeasureReply::ModeXyLv;
    const QString cellX = xyLvSent ? derived(strBrightX) : strBrightX;
    const QString cellZ = xyLvSent ? derived(strBrightZ) : strBrightZ;
    const QString cellx = xyLvSent ? strInitX : derived(strInitX);
    const QString celly = xyLvSent ? strInitZ : derived(strInitZ);
    const QStringList cells{cellX, strBrightY, cellZ, cellx, celly, strBrightY, derived(stru), derived(strv),
        derived(strTcp), derived(strDuv), derived(strWaveLength), derived(strPe), strCtt,
        holder->syncModeText, holder->speedModeText, holder->averagingText, holder->integrationTimeText, date,
        time};
    StageRow(table, brightRowCount, {label, cells}, 6, n > 0 && n <= kTableRows);
    brightNumbers.append({strInitX.toDouble(), strInitZ.toDouble(), strBrightY.toDouble()});

    QPainter idle; // not active on any device: the diagram draws on its own repaint
    emit Signal_HorseShoe(strInitX, strInitZ, strBrightY, &idle);
    horseShoe->addData(strInitX.toDouble(), 1);
    horseShoe->addData(strInitZ.toDouble(), 2);
    horseShoe->addData(strBrightY.toDouble(), 3);

    // An undefined value leaves a gap in the trend.
    auto point = [](const QString& text) {
        double value = 0;
        return ProbeReply::ReadField(text, value) == ProbeReply::Field::Undefined ? qQNaN() : text.toDouble();
    };
    if (form->rb_ColorXYZ->isChecked()) {
        trendSeries1.append(point(strBrightX));
        trendSeries2.append(point(strBrightY));
        trendSeries3.append(point(strBrightZ));
    } else if (form->rb_Tcpduv->isChecked()) {
        trendSeries1.append(strTcp.toDouble());
        trendSeries2.append(strDuv.toDouble());
    } else if (form->rb_DominantWave->isChecked()) {
        // A reading without a hue leaves a gap.
        auto hue = [](const QString& text) {
            bool ok = false;
            const double value = text.toDouble(&ok);
            return ok ? value : qQNaN();
        };
        trendSeries1.append(hue(strWaveLength));
        trendSeries2.append(hue(strPe));
    } else {
        trendSeries1.append(point(strInitX));
        trendSeries2.append(point(strInitZ));
        trendSeries3.append(point(strBrightY));
    }
    trendKeys.append(n);
    ScheduleTrendRefresh();

    // The last reply of a continuous xyLv or XYZ run closes it with the
    // statistics over every data row.
    if ((form->rb_Color->isChecked() || form->rb_ColorXYZ->isChecked()) && remainingCount == 1)
        staged.statisticsAfter = n;
    if (batchDepth == 0)
        FlushRows();
}

void qxFlickerSet::RecvFlickResult(QString strFlick, QString strErrCode)
{
    const int m = flickRowCount + 1;
    if (HasLetter(strFlick)) {
        strErrCode = strFlick;
        strFlick = QStringLiteral("0");
    }
    form->le_FlickerValue->setText(strFlick);

    QString date, time;
    DateAndTime(date, time);
    StageRow(form->twMeasureFlicker, flickRowCount,
        {QString::number(m), {strFlick.isEmpty() ? QStringLiteral("-") : strFlick, strErrCode, date, time}},
        0, m > 1 && m < kTableRows);
    if (batchDepth == 0)
        FlushRows();

    trendKeys.append(m);
    trendSeries1.append(strFlick.toDouble());
    ScheduleTrendRefresh();
}

void qxFlickerSet::RecvJeitaResult(QString strJatHz, QString strJatDb, QString strErrCode)
{
    Q_UNUSED(strJatDb);
    const int m = flickRowCount + 1;
    // A failed reply brings no list: its row, like one whose list does not
    // read, charts 0.
    ProbeReply::JeitaLevels levels;
    const bool read = ProbeReply::ParseJeitaLevels(strJatHz, levels);
    const double peak = read ? levels.peak : 0.0;
    QStringList cells;
    cells.reserve(kJeitaLevels + 4);
    cells << QString();
    if (read && levels.shown.size() == kJeitaLevels) {
        cells << levels.shown;
    } else {
        for (int k = 0; k < kJeitaLevels; ++k)
            cells << QStringLiteral("-");
    }
    const bool showPeak = read && (strErrCode.isEmpty() || strErrCode == QLatin1String(kRangeMarker));
    cells[0] = showPeak ? QString::number(peak, 'g', 6) : QStringLiteral("-");
    QString date, time;
    DateAndTime(date, time);
    cells << strErrCode << date << time;
    StageRow(form->twMeasureFlicker, flickRowCount, {QString::number(m), cells}, 0, m > 1 && m < kTableRows);
    if (batchDepth == 0)
        FlushRows();

    trendKeys.append(m);
    trendSeries1.append(peak);
    ScheduleTrendRefresh();
}

void qxFlickerSet::ResetStatisticsRows()
{
    FlushRows(); // rows held for the next frame first
    QTableWidget* table = form->twMeasureBright;
    ResultTableTools::RemoveRows(table, statRowMarker - 1, 3);
    statRowMarker = 0;
    if (table->rowCount() < kTableRows) {
        table->setRowCount(kTableRows);
        const int used = brightRowCount;
        ResultTableTools::LabelRows(table, 0, kTableRows - 1,
            [used](int row) { return row < used ? QString::number(row + 1) : QString(); });
    }
}

void qxFlickerSet::on_pbClearData_clicked()
{
    FlushRows(); // rows held for the next frame first
    if (brightRowCount > 0 || flickRowCount > 0) {
        messageDlg->SetMessage(tr("Clear Data, Confirm?"), true, true);
        messageDlg->exec();
        if (!messageDlg->m_bResult)
            return;
    }
    QTableWidget* bright = form->twMeasureBright;
    if (statRowMarker != 0) {
        ResultTableTools::RemoveRows(bright, statRowMarker - 1, 3);
        statRowMarker = 0;
    }
    flickRowCount = 0;
    brightRowCount = 0;
    brightNumbers.clear();

    QTableWidget* table = IsColourModeChecked() ? bright : form->twMeasureFlicker;
    ResultTableTools::Clear(table);

    form->le_FlickerX->setText(QStringLiteral("0.0000"));
    form->le_FlickerY->setText(QStringLiteral("0.0000"));
    form->le_FlickerZ->setText(QStringLiteral("0.0000"));
    form->le_FlickerValue->setText(QStringLiteral("0.0000"));

    horseShoe->ClearAllPoint();
    horseShoe->clearData();
    horseShoe->update();

    trendKeys.clear();
    trendSeries1.clear();
    trendSeries2.clear();
    trendSeries3.clear();
    InitTrendChart();
    RefreshTrendChart();
}

void qxFlickerSet::on_pbSaveAs_clicked()
{
    SaveTableToCsv();
}

void qxFlickerSet::WriteStatisticsRows(int n)
{
    QTableWidget* table = form->twMeasureBright;
    // The statistics come into view with the run's newest row: judged, like
    // that row, on where the view stood before they went in.
    const bool pendingHere = follow.pending && follow.table == table;
    const bool shown
        = n + 3 <= kTableRows || (pendingHere ? follow.wanted : ResultTableTools::AtBottom(table));
    if (n + 3 >= kTableRows) {
        table->setRowCount(n + 4);
        for (int row = n + 1; row <= n + 3; ++row)
            table->setVerticalHeaderItem(row, new QTableWidgetItem(QString()));
    }
    statRowMarker = n + 1;

    auto centred = [](const QString& text) {
        QTableWidgetItem* item = new QTableWidgetItem(text);
        item->setTextAlignment(Qt::AlignCenter);
        return item;
    };
    for (const MeasureStatistics::Group& group : MeasureStatistics::GroupCaptions()) {
        table->setItem(n, group.column, centred(group.caption));
        if (group.span > 1)
            table->setSpan(n, group.column, 1, group.span);
    }
    const QStringList captions = MeasureStatistics::ValueCaptions();
    for (int column = 0; column < captions.size(); ++column)
        table->setItem(n + 1, column, centred(captions[column]));

    QVector<double> x, y, lv;
    x.reserve(n);
    y.reserve(n);
    lv.reserve(n);
    for (int row = 0; row < n && row < brightNumbers.size(); ++row) {
        x << brightNumbers[row].x;
        y << brightNumbers[row].y;
        lv << brightNumbers[row].lv;
    }
    const QStringList values = MeasureStatistics::Values(x, y, lv);
    for (int column = 0; column < values.size(); ++column)
        table->setItem(n + 2, column, new QTableWidgetItem(values[column]));

    if (shown) {
        follow.pending = true;
        follow.wanted = true;
        follow.table = table;
        follow.row = n + 2;
        follow.column = 6;
        ScrollToNewestRow();
    }
}

TrendChart::Mode qxFlickerSet::CurrentTrendMode() const
{
    if (form->rb_ColorXYZ->isChecked())
        return TrendChart::XYZ;
    if (form->rb_FMA->isChecked())
        return TrendChart::FMA;
    if (form->rb_MeasureJEITA->isChecked())
        return TrendChart::JEITA;
    if (form->rb_Tcpduv->isChecked())
        return TrendChart::Tcp;
    if (form->rb_DominantWave->isChecked())
        return TrendChart::Wave;
    return TrendChart::XyLv;
}

void qxFlickerSet::InitTrendChart()
{
    if (!trendPlot) {
        QGridLayout* layout = new QGridLayout(form->widgetTrend);
        trendPlot = new QCustomPlot(form->widgetTrend);
        // Never laid out at zero height: the plot would draw into empty
        // paint buffers while the page is first arranged.
        trendPlot->setMinimumSize(1, 1);
        layout->addWidget(trendPlot);
    }
    TrendChart::Init(trendPlot, CurrentTrendMode());
}

void qxFlickerSet::RefreshTrendChart()
{
    DrawTrendChart(TrendChart::All);
}

void qxFlickerSet::DrawNewTrendPoints()
{
    DrawTrendChart(TrendChart::NewPoints);
}

void qxFlickerSet::DrawTrendChart(TrendChart::Fill fill)
{
    trendTimer.stop();
    trendClock.start();
    TrendChart::Refresh(
        trendPlot, CurrentTrendMode(), trendKeys, trendSeries1, trendSeries2, trendSeries3, fill);
}

// ---------------------------------------------------------------------------
// Export and editing

void qxFlickerSet::InitBrightContextMenu()
{
    brightMenu = new QMenu(form->twMeasureBright);
    QAction* copy = brightMenu->addAction(QString());
    QAction* remove = brightMenu->addAction(QString());
    LanguageTexts::Keep(brightMenu, [copy, remove] {
        copy->setText(tr("Copy"));
        remove->setText(tr("Delete Row"));
    });
    connect(form->twMeasureBright, &QWidget::customContextMenuRequested, this,
        &qxFlickerSet::slot_twMeasureBright_MenuRequested);
    connect(copy, &QAction::triggered, this, &qxFlickerSet::slot_twMeasureBright_Copy);
    connect(remove, &QAction::triggered, this, &qxFlickerSet::slot_twMeasureBright_DeleteRow);
}

void qxFlickerSet::InitFlickerContextMenu()
{
    flickerMenu = new QMenu(form->twMeasureFlicker);
    QAction* copy = flickerMenu->addAction(QString());
    QAction* remove = flickerMenu->addAction(QString());
    LanguageTexts::Keep(flickerMenu, [copy, remove] {
        copy->setText(tr("Copy"));
        remove->setText(tr("Delete Row"));
    });
    connect(form->twMeasureFlicker, &QWidget::customContextMenuRequested, this,
        &qxFlickerSet::slot_twMeasureFlicker_MenuRequested);
    connect(copy, &QAction::triggered, this, &qxFlickerSet::slot_twMeasureFlicker_Copy);
    connect(remove, &QAction::triggered, this, &qxFlickerSet::slot_twMeasureFlicker_DeleteRow);
}

void qxFlickerSet::slot_twMeasureBright_MenuRequested(const QPoint& pos)
{
    Q_UNUSED(pos);
    brightMenu->exec(QCursor::pos());
}

void qxFlickerSet::slot_twMeasureFlicker_MenuRequested(const QPoint& pos)
{
    Q_UNUSED(pos);
    flickerMenu->exec(QCursor::pos());
}

void qxFlickerSet::slot_twMeasureBright_Copy()
{
    CopySelectedCells(form->twMeasureBright);
}

void qxFlickerSet::slot_twMeasureFlicker_Copy()
{
    CopySelectedCells(form->twMeasureFlicker);
}

void qxFlickerSet::slot_twMeasureBright_DeleteRow()
{
    DeleteSelectedRows(form->twMeasureBright, brightRowCount);
}

void qxFlickerSet::slot_twMeasureFlicker_DeleteRow()
{
    DeleteSelectedRows(form->twMeasureFlicker, flickRowCount);
}

bool qxFlickerSet::eventFilter(QObject* watched, QEvent* event)
{
    QTableWidget* table = nullptr;
    if (watched == form->twMeasureBright)
        table = form->twMeasureBright;
    else if (watched == form->twMeasureFlicker)
        table = form->twMeasureFlicker;
    if (table && event->type() == QEvent::KeyRelease
        && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Control)
        CopySelectedCells(table);
    return qxPublicConfig::eventFilter(watched, event);
}

void qxFlickerSet::CopySelectedCells(QTableWidget* table)
{
    FlushRows(); // rows held for the next frame first
    const QList<QTableWidgetSelectionRange> ranges = table->selectedRanges();
    if (ranges.isEmpty())
        return;
    int top = ranges.first().topRow();
    int left = ranges.first().leftColumn();
    int bottom = ranges.first().bottomRow();
    int right = ranges.first().rightColumn();
    for (const QTableWidgetSelectionRange& range : ranges) {
        top = std::min(top, range.topRow());
        left = std::min(left, range.leftColumn());
        bottom = std::max(bottom, range.bottomRow());
        right = std::max(right, range.rightColumn());
    }
    QString text;
    for (int row = top; row <= bottom; ++row) {
        QStringList cells;
        for (int column = left; column <= right; ++column) {
            const QTableWidgetItem* item = table->item(row, column);
            cells << (item ? item->text() : QString());
        }
        text += cells.join(QLatin1Char('\t')) + QLatin1Char('\n');
    }
    QApplication::clipboard()->setText(text, QClipboard::Clipboard);
}

void qxFlickerSet::DeleteSelectedRows(QTableWidget* table, int& rowCount)
{
    FlushRows(); // rows held for the next frame first
    if (!ResultTableTools::HasSelectedItem(table))
        return;
    messageDlg->SetMessage(tr("Are you sure to delete data of this line?"), true, true);
    messageDlg->exec();
    if (!messageDlg->m_bResult)
        return;

    const QList<QTableWidgetSelectionRange> ranges = table->selectedRanges();
    if (ranges.isEmpty())
        return;
    int top = ranges.first().topRow();
    int bottom = ranges.first().bottomRow();
    for (const QTableWidgetSelectionRange& range : ranges) {
        top = std::min(top, range.topRow());
        bottom = std::max(bottom, range.bottomRow());
    }
    if (top > rowCount - 1)
        return;
    bottom = std::min(bottom, rowCount - 1);
    const int count = bottom - top + 1;

    // The rows from the first selected to the last selected go in one step;
    // the statistics rows sit below the colour table's data rows and move up
    // with them.
    ResultTableTools::RemoveRows(table, top, count);
    rowCount -= count;
    if (table == form->twMeasureBright) {
        if (statRowMarker != 0)
            statRowMarker = std::max(statRowMarker - count, 0);
        if (top < brightNumbers.size())
            brightNumbers.remove(top, std::min(count, brightNumbers.size() - top));
    }

    const int used = rowCount;
    if (used < kTableRows) {
        table->setRowCount(kTableRows);
        ResultTableTools::LabelRows(table, 0, kTableRows - 1,
            [used](int row) { return row < used ? QString::number(row + 1) : QString(); });
    } else {
        ResultTableTools::LabelRows(table, 0, used - 1, [](int row) { return QString::number(row + 1); });
    }

    auto trim = [top, count](QVector<double>& points) {
        if (top < points.size())
            points.remove(top, std::min(count, points.size() - top));
    };
    trim(trendKeys);
    for (int i = 0; i < trendKeys.size(); ++i)
        trendKeys[i] = i + 1;
    trim(trendSeries1);
    trim(trendSeries2);
    trim(trendSeries3);
    RefreshTrendChart();
}

void qxFlickerSet::SaveTableToCsv()
{
    FlushRows(); // rows held for the next frame first
    const QString path = SaveChoice::Ask(this, messageDlg, tr("Save File"), MeasureCsv::SaveFolder(),
        tr("file (*.csv)"), QStringLiteral("csv"), SaveChoice::AskToReplace);
    if (path.isEmpty())
        return;
    const bool colour = IsColourModeChecked();
    QTableWidget* table = colour ? form->twMeasureBright : form->twMeasureFlicker;
    QString error;
    if (!MeasureCsv::WriteFile(path, MeasureCsv::BuildText(MeasureCsv::FromTable(table), colour), &error)) {
        AppendLog(tr("Save failed!") + QLatin1Char(' ') + error, QStringLiteral("red"));
        ShowNotice([] { return tr("Save failed!"); });
        return;
    }
    MeasureCsv::RememberSaved(QFileInfo(path).absoluteFilePath());
    ShowNotice([] { return tr("Save successfully!"); });
}

// ---------------------------------------------------------------------------
// Language

QList<QLineEdit*> qxFlickerSet::ValueBoxes() const
{
    return {form->le_FlickerX, form->le_FlickerY, form->le_FlickerZ, form->le_FlickerValue};
}

void qxFlickerSet::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        // The form's texts include the start values of the boxes and of the
        // run settings; the values the page shows and the user typed stay
        // (a value box's fit keeps its whole value: the form's texts reach
        // the box with its signals held).
        // The flicker table keeps the FMA or JEITA headers the page gave it;
        // the form re-labels only its own six columns, so it is shown a
        // stand-in while it retranslates.
        QTableWidget* flicker = form->twMeasureFlicker;
        QTableWidget standIn(0, kFormFlickerColumns);
        if (flickerRelabelled) {
            for (int c = 0; c < kFormFlickerColumns; ++c)
                standIn.setHorizontalHeaderItem(c, new QTableWidgetItem);
            form->twMeasureFlicker = &standIn;
        }
        FormInputs::Retranslate(this, [this] { form->retranslateUi(this); });
        form->twMeasureFlicker = flicker;
        // The form's texts are the xyLv labels; the mode's own come back.
        ShowValueLabels();
    }
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::FontChange
        || event->type() == QEvent::StyleChange)
        ValueBoxWidth::Share(ValueBoxes());
    qxPublicConfig::changeEvent(event);
}
