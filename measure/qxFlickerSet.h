#pragma once

#include <QElapsedTimer>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QVector>

#include <functional>

#include "RunState.h"
#include "TrendChart.h"
#include "link/Backoff.h"
#include "link/ChannelRecord.h"
#include "link/DeferredClicks.h"
#include "link/MeasureReply.h"
#include "link/qxPublicConfig.h"
#include "widgets/ResultTableTools.h"

class QAbstractButton;
class QButtonGroup;
class QCustomPlot;
class QMenu;
class QPainter;
class QPoint;
class QTableWidget;
class WorkerThread;
class qxHorseShoe;

namespace Ui
{
class qxFlickerSetClass;
}
class QLabel;
class QLineEdit;
class QTimer;

// The main measurement page, first tab of the main window: picks the probe's
// display mode, measures, and shows each result in the value boxes, the
// result tables and the chromaticity diagram. It also zero-calibrates the
// probe and shows and changes its memory channel.
//
// The page talks to the probe through its own reader (command types 32
// measurement, 33 step of a continuous run, 34 JEITA, 35 zero calibration)
// and follows the hub's notices on the memory channel, the display mode and
// the port.
class qxFlickerSet : public qxPublicConfig
{
    Q_OBJECT

public:
    // Ids of the display-mode buttons in modeGroup.
    enum ModeId {
        ModeXyLv = 0,
        ModeXYZ = 1,
        ModeFMA = 2,
        ModeJEITA = 3,
        ModeTcp = 4,
        ModeLab = 5,
        ModeWave = 6
    };

    explicit qxFlickerSet(QWidget* parent = nullptr);
    ~qxFlickerSet() override;

    // Called by the main window on every tab change.
    void SetPageActive(bool active);

    // Helpers shared with the other views (see MeasureReply).
    static void CalcTcpDuv(const QString& X, const QString& Y, const QString& Z, QString& Tcp, QString& Duv,
        QString& u, QString& v);
    static void CalcDominantWave(const QString& x, const QString& y, QString& wave, QString& purity);
    static void ReadWhitePoint(double& whiteX, double& whiteY);

    // The reply parser with the page's current display mode and elapsed time.
    bool ParseMeasureReply(
        QString reply, QString& X, QString& Y, QString& Z, QString& x, QString& y, QString& elapsed);

    // The page's log line: regulate log and daily log file (the page shows no
    // log pane).
    void AppendLog(const QString& text, const QString& colour);

    // Interval and delay fields back to "0" after a mode switch.
    void on_MeasureModeButtonClicked(int id);

    qxHorseShoe* HorseShoe() const { return horseShoe; }
    Ui::qxFlickerSetClass& Form() { return *form; }
    const QString& ElapsedText() const { return elapsedText; }
    // The page's display mode (the checked button, the table shown, the
    // code replies are read in).
    ModeId PageMode() const { return pageMode; }
    // The probe is not known to be in the page's display mode: the next
    // measurement sets it first.
    bool ModeOwed() const { return !ProbeInMode(); }
    // Nothing of the take-up of the open port, nor a read, is owed or under way.
    bool TakenUp() const { return portView == PortView::TakenUp && takeUp == TakeUp::Done && !ReadOwed(); }
    int BrightRowCount() const { return brightRowCount; }
    int FlickRowCount() const { return flickRowCount; }
    int StatRowMarker() const { return statRowMarker; }
    const QVector<double>& TrendKeys() const { return trendKeys; }
    const QVector<double>& TrendSeries(int n) const
    {
        return n == 1 ? trendSeries1 : n == 2 ? trendSeries2 : trendSeries3;
    }
    QCustomPlot* TrendPlot() const { return trendPlot; }
    WorkerThread* Worker() const { return workerThread; }
    // True while a threaded run takes its worker's results.
    bool ThreadedRunActive() const { return run.Runs(RunState::Threaded); }
    // True while a continuous run, threaded or the JEITA chain, is starting
    // or goes on, or a stopped run waits for the device to let go of it.
    bool RunActive() const { return run.RunUnderWay(); }

signals:
    void Signal_HorseShoe(QString strBrightX, QString strBrightY, QString strBrightZ, QPainter* painter);

public slots:
    void UpdateWidget();
    void MeasureModeFun();
    void MeasureSpecFun();
    void on_pbMeasure_clicked();
    void on_pb0Cal_clicked();
    void on_pbreadmemorych_clicked();
    void on_cb_memorychannnel_currentIndexChanged(const QString& text);
    void on_pbStop_clicked();
    void on_pbClearData_clicked();
    void on_pbSaveAs_clicked();
    // A channel notice of the hub (the probe's channel changed): the
    // channel, its name, the tag and the model are owed a read.
    void Slot_UpdateCtrl();
    void Slot_ClosePort();

    // Result slots: one colour row, one FMA row, one JEITA row.
    void RecvBrightResult(QString strBrightX, QString strBrightY, QString strBrightZ, QString strInitX,
        QString strInitZ, QString strCtt, QString strL, QString stra, QString strb, QString strTcp,
        QString strDuv, QString stru, QString strv, QString strWaveLength, QString strPe);
    void RecvFlickResult(QString strFlick, QString strErrCode);
    void RecvJeitaResult(QString strJatHz, QString strJatDb, QString strErrCode);

    // Continuous runs: the worker's results, and the steps of the timer chain.
    void Slot_SyncMeasure(QString strResult, QString deltaT);
    void Slot_NoReading();
    void StartDelayFun();
    void IntervalFun();

    // Context menus of the result tables.
    void slot_twMeasureBright_MenuRequested(const QPoint& pos);
    void slot_twMeasureFlicker_MenuRequested(const QPoint& pos);
    void slot_twMeasureBright_Copy();
    void slot_twMeasureFlicker_Copy();
    void slot_twMeasureBright_DeleteRow();
    void slot_twMeasureFlicker_DeleteRow();

protected slots:
    void Slot_RecvMessage(
        QString& strPortName, unsigned int type, unsigned int operation, QByteArray& reply) override;
    void Slot_RecvTimeout(QString& portName, unsigned int type, unsigned int operation) override;
    void Slot_ComError(QString& portName, QString& errorText) override;

protected:
    void changeEvent(QEvent* event) override;
    // A page no longer shown does nothing by itself.
    void hideEvent(QHideEvent* event) override;
    // Releasing Ctrl on a result table copies its selection.
    bool eventFilter(QObject* watched, QEvent* event) override;

private slots:
    // What the page does by itself, where it stands: the take-up of the
    // open port, then the read owed once it is due (FollowWithTakeUp).
    void ContinueTakeUp();
    void FollowWithTakeUp();

private:
    // Command types and operation codes of the page's asynchronous requests.
    enum : unsigned int { TypeMeasure = 32, TypeStep = 33, TypeJeita = 34, TypeZeroCal = 35 };
    enum : int { OpMeasure = 5, OpJeita = 4, OpZeroCal = 5 };

    void SetUp();
    void ResetPage();
    // The shared port closes: whatever opens next is a new port, unless the
    // page's own run or an upgrade closes it to open it again.
    void PortClosing();
    // A user's action on the page (named `key`): the page's own take-up
    // gives way, a read owed is due again. True when the action came inside
    // a wait of the page's own (the take-up's, a read's, a mode or channel
    // command's): it runs once that wait has returned (see DeferredClicks).
    bool TakeUpGivesWay(const QString& key, const std::function<void()>& action);
    // The page sits in a wait of its own that a click cannot end: its
    // take-up, or a stretch of its own exchanges entered further out.
    bool WaitsInOwnStretch() const;
    bool TakeUpUnderWay() const;
    // The channel block is owed a read: nothing is read (see `shown`), the
    // channel read was written since, or the probe is not known on it.
    bool ReadOwed() const;
    // Why a measurement asked for did not start when the port closed: the
    // user closed it, or it went.
    TextMaker PortGoneText() const;
    bool PortIsOpen() const;
    bool IsColourModeChecked() const;
    // Shows `mode` as the page's mode: its button, table, labels and value
    // boxes; replies are read in its code, and the probe is not known to
    // be in it until it has accepted it.
    void ShowMode(ModeId mode);
    void CheckModeButton(ModeId mode);
    // Puts the probe into the page's mode; true when it accepted it. A
    // command that went unanswered or was refused leaves the probe's mode
    // unknown: the page says so, and the next measurement sets it first.
    bool SetProbeMode();
    // The probe is known to be in the page's mode (ProbeState).
    bool ProbeInMode() const;
    // The line of a mode command that failed: `unanswered`, the probe let it
    // run out of time.
    static QString ModeUnknownText(bool unanswered);
    // Says that the mode command failed and the probe's mode is not known,
    // and whether the probe answered it.
    void SayModeUnknown();
    // A mode button was clicked: the page switches to `chosen` (after the
    // question about the results), or says why not.
    void ChooseMode(ModeId chosen);
    static QString ModeCode(ModeId mode);

    void OnMesReply(QString& port, unsigned int type, unsigned int operation, QByteArray& reply);
    void OnJeitaReply(QString& port, unsigned int type, unsigned int operation, QByteArray& reply);
    void OnCommandReply(QString& port, int type, int operation, QByteArray& reply);
    // A reading of a run failed: the value boxes show none until the next.
    void NoCurrentValue();
    void RecordColourReply(const QString& reply);
    void RecordFlickerReply(const QString& reply);
    void ShowValueLabels();
    // The current-value boxes.
    QList<QLineEdit*> ValueBoxes() const;
    void ShowZeroCalResult(bool success);

    // Result tables.
    void SetBrightColumns();
    void SetFlickerColumns(bool jeita);
    void ResetStatisticsRows();
    void FollowNewestRow(QTableWidget* table, int row, int column, bool shortTable);
    // Result rows wait in `staged` while a batch is open and go into their
    // table together when it closes; outside a batch each row goes in at once.
    void StageRow(QTableWidget* table, int& rowCount, const ResultTableTools::NewRow& row, int followColumn,
        bool shortTable);
    void FlushRows();
    class RowBatch;
    void ScrollToNewestRow();
    void ScheduleTrendRefresh();
    void WriteStatisticsRows(int n);
    TrendChart::Mode CurrentTrendMode() const;
    void InitTrendChart();
    void RefreshTrendChart();
    void DrawNewTrendPoints();
    void DrawTrendChart(TrendChart::Fill fill);

    // Measuring. A start marks the page as starting before its first wait
    // and, back from each wait, goes on only while its ticket is valid.
    void MeasureOnce();
    void StartContinuousMeasure();
    // Takes up a port the page has not taken up, sends the display mode
    // again when another page changed it, and removes the statistics rows;
    // false when the start was given up meanwhile or the port could not be
    // taken up.
    bool PrepareMeasure(int ticket);
    // A start on a port opened since the page last took it up takes the
    // port up first: the run shows the probe it runs on. The user's
    // choices (display mode, single or continuous, count, interval, delay)
    // and the results stay; the probe is put into the page's display mode
    // and its channel, name, tag and model are read. False when the start
    // was given up meanwhile, its port went, or another page keeps the port
    // (said on the failure line). `modeTried` tells whether it sent the
    // display mode.
    bool TakeUpForStart(int ticket, bool& modeTried);
    // Reads the probe's channel and its name, and its tag and model unless
    // the page reads `byItself` after a write, into the Channel group; the
    // reads stop when `wanted` turns false. One whose every query was
    // answered (a refusal is an answer) is what the block shows (`shown`).
    void ReadChannelBlock(const std::function<bool()>& wanted, bool byItself);
    // The probe let a read run out of time: the read waits its pause. One the
    // page does `byItself` says so once until a read completes.
    void ProbeDoesNotAnswer(bool byItself);
    // A start that gives up: the page as before it, when the start is still
    // the page's current one. A start given up for a lost port says so.
    void AbandonStart(int ticket, RunState::Cause cause = RunState::ByUser);
    void RestoreAfterStart(RunState::Kind kind, RunState::Cause cause);
    // True while this page itself has the port: its request awaits the
    // reply, or it waits in an exchange of its own.
    bool OwnRequestOutstanding();
    // Records the worker's results not yet recorded; called on each result
    // the worker hands over, never waits.
    void Slot_ProcessMeasureResult();
    void OnWorkerFinished();
    void EndShortRun();
    // The end of a run once its worker has let go of the device: controls
    // back, shared port open again.
    void FinishRun();
    // Every stop goes through here: Stop, a run's own end, leaving the tab
    // (the page then says how far the run got), closing, a lost port.
    void StopRun(RunState::Cause cause);
    // Rows of a threaded run go into the table once per frame.
    void OpenRunFrame();
    void CloseRunFrame();
    // Whether a new exchange of this page may go out now: waits its turn
    // (bounded) for a port another reader holds; otherwise says why not.
    // False without a word when `wanted` turns false during the wait (the
    // start or the chain was stopped meanwhile).
    bool TakeTurn(const std::function<bool()>& wanted);
    // The reply or time-out of type `type`: true when it is a step of a
    // chain that ended without waiting for it (it is dropped).
    bool StaleStep(unsigned int type);
    void ScheduleNextStep();
    void CountDownStep();
    int IntervalMs() const;
    void SetContinuousEditsDisabled(bool disabled);
    void SetRunControlsEnabled(bool enabled);
    void StopForClosing();
    void ConnectChannelCombo(bool on);
    // Empties the channel name, the tag and the model.
    void ClearChannelBlock();
    // The channel box shows the channel the record of the probe's state
    // holds (none while it is not known), without running its slot.
    void ShowRecordedChannel();

    // Export and editing.
    void InitBrightContextMenu();
    void InitFlickerContextMenu();
    void SaveTableToCsv();
    void CopySelectedCells(QTableWidget* table);
    void DeleteSelectedRows(QTableWidget* table, int& rowCount);

    Ui::qxFlickerSetClass* form = nullptr;
    qxPublicConfig* hub = nullptr;

    // The page's display mode, held in one place: the mode button checked
    // mirrors it, and measureMode is its code.
    ModeId pageMode = ModeXyLv;
    // The probe accepted the page's mode, and no other page changed it
    // since.
    // The page's view of the shared port.
    enum class PortView {
        NotTakenUp, // the next port found open is taken up
        TakenUp, // the open port is the one the page took up
        ClosedSince, // the port taken up has closed; no look of the page has said so yet
    };
    PortView portView = PortView::NotTakenUp;
    QButtonGroup* modeGroup = nullptr;
    QElapsedTimer elapsedTimer;
    QString elapsedText;
    QTimer refreshTimer;
    qxHorseShoe* horseShoe = nullptr;

    // The take-up of a newly opened port: the probe put into the page's
    // mode, then the read owed. What the page does by itself: it gives way
    // to whoever wants the port, stops when the page is left, and is owed
    // until done (a start does it itself).
    enum class TakeUp {
        Done, // no mode owed, nothing under way
        ModeOwed, // the mode, then the read
        UnderWay,
        Yielding, // under way; ends once the command it waits for is answered
    };
    TakeUp takeUp = TakeUp::Done;
    // What the channel block shows: a complete read of `channel` when the
    // record's count stood at `at` (Read), or nothing read since the port
    // was taken up or the probe's channel was said to change (None).
    ChannelRecord::Made shown;
    Backoff reads{this, [this] { ContinueTakeUp(); }}; // the pace of the read owed
    // Counts the ports taken up: a take-up begun on one port does nothing
    // on the next.
    int portRound = 0;
    // The main window switched to another tab.
    bool pageLeft = false;
    // Where a single reading's reply stands: none owed, its command out and
    // awaited, or cut by the port's close while awaited (the page has said
    // so, and the time-out that ends the command says nothing more).
    enum class ReadingReply { None, Awaited, Cut };
    ReadingReply readingReply = ReadingReply::None;
    // The user's clicks that came inside a wait of the page's own, run once
    // it has returned.
    DeferredClicks putOffClicks{this, [this] { return WaitsInOwnStretch(); }};

    // Result tables.
    int brightRowCount = 0;
    int flickRowCount = 0;
    int statRowMarker = 0;
    QCustomPlot* trendPlot = nullptr;
    QVector<double> trendKeys;
    QVector<double> trendSeries1;
    QVector<double> trendSeries2;
    QVector<double> trendSeries3;
    QStringList blankRowLabels;
    // x, y and Lv of every data row of the colour table, in row order: the
    // statistics are computed from these, not read back from the cells.
    struct ColourNumbers {
        double x;
        double y;
        double lv;
    };
    QVector<ColourNumbers> brightNumbers;
    struct StagedRows {
        QTableWidget* table = nullptr;
        int* rowCount = nullptr;
        QList<ResultTableTools::NewRow> rows;
        int followColumn = 0;
        bool shortTable = false;
        int statisticsAfter = 0; // data rows the statistics cover, 0 for none
    } staged;
    int batchDepth = 0;
    // The newest row to bring into view once the rows at hand are handled.
    struct Follow {
        bool pending = false;
        bool wanted = false;
        QTableWidget* table = nullptr;
        int row = 0;
        int column = 0;
    } follow;
    QTimer followTimer;
    QTimer trendTimer; // a trend redraw put off to the next frame
    QElapsedTimer trendClock; // since the last trend redraw
    // The flicker table carries the page's FMA or JEITA columns.
    bool flickerRelabelled = false;

    // Continuous runs.
    int cycleCount = 0;
    int processedCount = 0;
    QList<QStringList> pendingResults; // {reply, elapsed ms} in arrival order
    RunState run;
    WorkerThread* workerThread = nullptr;
    bool runFrameOpen = false;
    QTimer frameTimer; // single shot: closes the run's current frame of rows
    QTimer startDelayTimer; // single shot: the JEITA chain's start delay
    QTimer intervalTimer; // single shot: the JEITA chain's interval

    QMenu* brightMenu = nullptr;
    QMenu* flickerMenu = nullptr;
};
