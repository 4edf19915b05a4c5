#pragma once

#include "ChannelDownload.h"
#include "ChannelNotice.h"
#include "FactoryFit.h"
#include "GroupOrigins.h"
#include "link/Backoff.h"
#include "link/ChannelRecord.h"
#include "link/DeferredClicks.h"
#include "link/PageBusy.h"
#include "link/WriteSteps.h"
#include "link/qxPublicConfig.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <functional>

class QEvent;
class QLineEdit;
class QTextEdit;

namespace Ui
{
class QXFactoryCalibration;
}

// The factory calibration tab. The engineer types the reference values of up
// to five colour groups (red, green, blue, white and a fifth colour), measures
// the same colours with the probe, fits a 3×3 correction matrix, checks its
// error table and writes matrix, white point, name and date (and on request
// the variable-gain table) into the probe's selected memory channel.
//
// Every value lives as the text of an edit of the form. The page's reads and
// measurements are blocking exchanges; the download's writes go out one after
// the other as the probe answers (ChannelDownload), nothing of the page
// waiting beneath them. A click while the page's own exchanges run is carried
// out once they have returned; one during a group measurement or a download
// is refused at once on the failure line, which names what runs. Closing the
// main window ends a read or measurement after its exchange, and waits for a
// download and its outcome box.
//
// Taking up a newly opened port is what the page does by itself (TakeUp):
// it asks the probe who it is, sets the display mode and reads the channel in
// the background, gives way to every other user of the port and to the
// user's clicks, and goes on when the page is next shown. The same probe
// coming back finds the page's work as it was left; another probe clears it
// only when the user agrees; one that has not said who it is keeps it, is
// asked again at a pace, and gets nothing written. A channel selected by
// another window is followed in the background (ChannelNotice).
//
// What the probe is in is ProbeState's; the page keeps the mode it wants (the
// box) and where each group came from (GroupOrigins): its mode, and raw
// readings (ReGen not ticked) or ordinary ones through the channel's matrix
// as the record of the channels knew it. The mode box changes the page's mode
// only with the port open, clearing measured values first when the user
// agrees: no group stands under the other mode's headings. Without ReGen the
// fit is the channel's matrix and takes raw readings only; with ReGen it
// composes with the matrix the groups went through (GroupMatrices).
//
// What each channel holds, and every way it may change, is the record of the
// channels (ChannelRecord); the coefficients, name and date carry where they
// came from (read, fit, import, typed), the channel and when. Once that
// channel changed, a read of it is owed (ReadOwed(), paced by a Backoff), the
// matrix's title no longer calls it the channel's read, and nothing of the
// stale read is written back; the user's values are asked about first.
// Download writes only into the channel the values belong to, with the probe
// found on it and known; it reads first when a read is owed and says so. A
// failure line that says how things stand goes once it is no longer true.
class QXFactoryCalibration : public qxPublicConfig
{
    Q_OBJECT

public:
    explicit QXFactoryCalibration(QWidget* parent);
    ~QXFactoryCalibration() override;

    // True when the factory tab becomes the current tab, false otherwise.
    void SetPageActive(bool active);
    bool IsPageActive() const { return m_active; }

    Ui::QXFactoryCalibration& Form() { return *form; }

    QTextEdit* GetTextLog() override;
    // "[time] text" in the colour ("green"/"red") in the log pane (as plain
    // text) and the daily log file; a red line is also the failure line (its
    // first line). A maker's line follows the language, and goes once
    // `holds` (when given) no longer does.
    void ShowLog(const QString& text, const QString& colour);
    void ShowLog(const TextMaker& text, const QString& colour, const StillTrue& holds = StillTrue());

    void SetMesButtonsEnabled(bool enabled);
    void ClearMesData(); // measured and error edits to "0.0"
    void InitPage(); // the port opened: its take-up is owed
    void FollowPort(); // takes up a port opened since the page looked, lets go of one closed

    // Where the page's take-up of the open port stands (the read it owes
    // then is ChannelReadOwed()).
    enum class TakeUp {
        NoPort, // no open port taken up
        Identify, // the probe's device ID is owed
        Mode, // the display mode is owed
        Running, // a step runs in the background (the take-up's or the read owed)
        Done, // taken up
    };
    TakeUp TakeUpState() const { return m_takeUp; }
    // The device ID of the probe the page took up last (empty: none said).
    QString DeviceId() const { return m_deviceId; }
    // The connected probe has not said who it is yet: asked again.
    bool DeviceIdOwed() const { return m_idOwed.Owed(); }
    // A read of the channel is owed and does not wait for the probe to be
    // back on another channel (see ReadOwed()).
    bool ChannelReadOwed() const;
    // The display mode the page wants: the mode box's.
    DisplayMode WantedMode() const;
    // Where each group's measured values came from.
    const GroupOrigins& Origins() const { return m_origins; }
    void SetDisplayMode(const QString& modeText);
    void SetValidators();
    void UpdateGroupWidgets(unsigned count);
    void FillCalcuGroupCount(int count);
    void RelabelAxes(QWidget* box, const QString& modeText);
    void InitControls();
    void SetDefaultGroupCount();

    // Reads the probe's selected channel into the page (14 exchanges). True
    // when the channel number, name, date and all nine matrix registers were
    // read. With `keep` what the user made stays (a fit or an import, a typed
    // name, a date set, the gain table), and a matrix goes into the edits
    // only whole. A read that fails is owed again; `failure` gets its words.
    bool ReadChannel(bool keep = false, TextMaker* failure = nullptr);

    // Fit, error table and coefficients (Generate); false when it stopped
    // (said) and left the coefficients alone.
    bool GenerateMatrix(unsigned groupCount, bool isXYZ, unsigned columns);
    bool CheckCalibrationData();
    bool CheckGroupXY(QWidget* box);
    void CalculateError(const Eigen::Matrix3d& coef);

    // Data files: kind 0 reference (".factoryRef"), 1 result (".factoryResult").
    bool ExportDataFile(const QString& path, unsigned groupCount, int kind);
    bool ImportDataFile(const QString& path, unsigned groupCount, int kind);
    QString GetFileDir(int kind); // 0 import, 1 export
    void SetFileDir(int kind, const QString& folder);

    // The download's factory mode command: "FCS,0" when the box shows ALL00
    // as the step starts, else none.
    std::function<QString()> EnterFactoryMode() const;

    // Averages le_mestimes readings into the measured edits of `box` (a
    // gb_mes<g>), all in the wanted mode; a failure keeps what it held.
    void MeasureGroup(QWidget* box);
    void SetMesValues(QWidget* box, const QString& x, const QString& y, const QString& z);

    // State, for the main window and tests.
    bool PortOpenFlag() const { return m_portOpen; }
    QString CurrentChannelText() const { return m_channelText; }
    // The page talks to the probe: a user's action or its own take-up.
    bool SequenceRunning() const { return Busy().IsBusy() || m_takeUp == TakeUp::Running; }

public slots:
    void UpdateWidget();
    void DelayTriggel();
    void Slot_UpdateCtrl();
    void Slot_ClosePort();

    void on_cb_datagroupcount_currentIndexChanged(const QString& text);
    void on_cb_mode_currentIndexChanged(const QString& text);
    void on_cb_memorychannnel_currentIndexChanged(const QString& text);
    void on_chb_ReGen_toggled(bool state);
    void on_pbLogClear_clicked();
    void on_pbGenerate_clicked();
    void on_pb_ShowCHInfo_clicked();
    void on_pbRead_clicked();
    void on_pbEraseFlash_clicked();
    void on_pbRGE_clicked();
    void on_pbDownload_clicked();
    void on_pbImportRef_clicked();
    void on_pbExportRef_clicked();
    void on_pbImportResult_clicked();
    void on_pbExportResult_clicked();
    void on_pbmes1_clicked();
    void on_pbmes2_clicked();
    void on_pbmes3_clicked();
    void on_pbmes4_clicked();
    void on_pbmes5_clicked();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void showEvent(QShowEvent* event) override;

protected slots:
    void Slot_RecvMessage(
        QString& portName, unsigned int type, unsigned int operation, QByteArray& reply) override;
    void Slot_RecvTimeout(QString& portName, unsigned int type, unsigned int operation) override;
    void Slot_ComError(QString& portName, QString& errorText) override;

private:
    bool PortIsOpen() const;
    bool Stopping() const { return m_closing; }
    static TextMaker Said(const char* source); // tr(source) in the language of the moment
    void WriteLogLine(const QString& text, const QString& colour); // pane and daily log
    void ShowBox(const QString& text); // OK only
    void ShowBox(const TextMaker& text);
    void ShowOutcome(const TextMaker& text); // a box shown whatever else happens
    void FailureBox(const TextMaker& text); // failure line and box
    bool Confirm(const QString& text); // OK and Cancel; true only for OK
    // Red line and box; the failure line goes once `holds` no longer does.
    void ReportFailure(const TextMaker& text, const StillTrue& holds = StillTrue());
    StillTrue PortClosedHolds() const; // while the port is closed
    StillTrue UntilCompleteRead() const; // while a read that failed is owed
    QLineEdit* Edit(const QString& objectName) const;
    QLineEdit* CoefEdit(int reg) const; // register 0..8: row reg / 3, column reg % 3
    QLineEdit* GainEdit(int n) const;
    QList<QLineEdit*> ValueEdits() const; // the 63 value edits
    void ReadGroups(FactoryGroup ref[FactoryFit::kGroups], FactoryGroup mes[FactoryFit::kGroups]) const;
    unsigned GroupCount() const;
    bool IsXYZMode() const;
    // The box shows ProbeState's channel (none: not known), quietly.
    void ShowRecordedChannel();
    struct Outcome {
        const char *succeeded, *failed, *timedOut; // log lines (QT_TR_NOOP)
    };
    // True on "OK00"; `sent`: the command went out, whatever its answer.
    bool RunDirectCommand(
        const QByteArray& command, int timeoutMs, const Outcome& outcome, bool* sent = nullptr);
    void MeasureFromButton(int group);
    // A group measurement that failed: said, and the group keeps its values.
    void GroupFailed(int group, const TextMaker& failure);
    // The mode the axis labels show ("XYZ" or "xyLv"), and the mode box back
    // at it after a choice refused or not agreed to.
    QString ShownMode() const;
    void KeepShownMode();
    TextMaker ExchangeWords() const; // to another page refused the port meanwhile
    // ReadChannel's exchanges into `found` (and the edits); `failure`: a
    // failed step's words (none when the read gave way); `begun`: Now().
    bool ReadChannelSteps(quint64 begun, bool keep, MemoryCHInfo& found, TextMaker& failure);
    // A failed read's words, with the probe's silence when it did not answer.
    TextMaker ReadStepFailed(const TextMaker& text) const;
    // The take-up's owed step, or the read owed once its pause is over, in
    // the background while the page is shown and nobody else uses the port.
    void TryTakeUp();
    // The read owed, in the background: false when it waits (the probe on
    // another channel, a question behind another window's) or gave way.
    bool ReadStep(bool& gaveWay);
    bool KeepsOnRead() const; // ReadChannel's `keep` for a read owed
    // Runs `step` in the background; returns whether it gave way.
    bool TakeUpStep(const std::function<bool()>& step, bool timeoutLines = true);
    // What the take-up does with the probe found: the same one keeps the
    // work, another clears it when the user agrees, one that has not said who
    // it is (`silent`: not answered at all) keeps it. False when the port
    // changed meanwhile or the question has to wait.
    bool Identified(bool known, const QString& id, bool silent);
    // `writer` (null: nobody) changed `channel` (-1: which is not known).
    void ChannelWritten(int channel, QObject* writer);
    // The page's own date (none: the set-up time; a read's) into the edit.
    void ShowDate(const QDateTime& when, const ChannelRecord::Made& made);
    // The read the page owes, decided here alone: the take-up's, a notice's,
    // one that failed, or one of the channel whose values (coefficients,
    // name, date) a change overtook with no complete read of it since.
    struct OwedRead {
        bool owed = false;
        // The channel of the values overtaken; -1: none (the probe's
        // channel is read, whichever).
        int channel = -1;
        // The probe is known to be on another channel than `channel`: the
        // read waits for its return (no notice is owed).
        bool waits = false;
        // Download reads first: owed, not waiting, and no notice of another
        // channel to ask about first.
        bool beforeDownload = false;
    };
    OwedRead ReadOwed() const;
    void MarkOvertakenRead(); // the title says a change overtook the read shown
    // A read of a channel a stopped write left half-written: not written back.
    bool ReadOfHalfWritten() const;
    // What Download does with the coefficients, name (unless empty) and date.
    ChannelRecord::Verdict DownloadVerdict() const;
    // The user's values made before a change are written over it only when
    // the user agrees: false, Download ends (Cancel) or starts again (OK).
    bool OverwriteAgreed(int channel);
    // Another page's short exchange holds the port beneath the click.
    bool OtherExchangeBeneath() const;
    // Nothing is written before the probe on the port is known: its device
    // ID asked when nobody learned it on this connection, and another probe
    // than the one the page's work is of asked about (Identified). False:
    // Download ends here, said.
    bool ProbeKnown();
    // Download clicked: the read owed first (`said`: said at the click),
    // then its checks and writes (DownloadSteps).
    void DownloadReadingFirst(bool said);
    void SayReadingFirst();
    ChannelNotice::Step NoticeStep() const; // the rule for the notice owed
    // `action` (named `key`) waits while the take-up, the page's own
    // exchanges or another page's beneath it hold the port (DeferredClicks);
    // the take-up gives way. False: the caller goes on now.
    bool Later(const QString& key, std::function<void()> action);
    // A user's action: refused at once on the failure line during a group
    // measurement or a download, else as Later(). False: it goes on now.
    bool PutOff(const QString& key, std::function<void()> action);
    // What changed the channel of `made` since, in the page's words.
    TextMaker ChangeWords(const ChannelRecord::Made& made) const;
    // A new probe's values: the whole page for the first one, its
    // measurements, errors, matrix, gains and name for another one.
    void ResetForProbe(bool first);
    bool HasWork() const; // measurements, a fit or an import the user would lose
    bool Ended() const; // another user ended the background step that runs
    // The checks, the channel query and the start of the writes.
    void DownloadSteps();
    // A failed step's words (FactoryDownload::StopOf).
    struct Stop {
        TextMaker log, box;
        bool inChannel = true;
        bool factoryMode = false;
    };
    void DownloadEnded(const ChannelDownload::End& end, ChannelDownload& download, const QList<Stop>& stops,
        int channel, bool keptName);
    // What a stopped download left in `channel` (empty: nothing to say).
    static TextMaker HalfWrittenNote(int channel, int written, int writes, bool lastMayBeNew);
    bool RunFileButton(int kind, bool import);
    // gb_para's title: `text` ("Para (Read %1)", untranslated) with the channel.
    void SetParaTitle(const char* text, const QString& channel);
    void UseNarrowValueFont();
    bool HasMeasurements() const;
    // The probe's channel as "STR,3" reports it; -1 when the query fails.
    int ProbeChannelNow();

    Ui::QXFactoryCalibration* form = nullptr;
    QWidget* hub = nullptr;
    QTimer updateTimer;
    QTimer* delayTimer = nullptr;
    bool m_active = false;
    bool m_portOpen = false;
    bool m_closedSince = false; // the port closed since the page last looked
    quint64 m_connection = 0; // counts the port's closes and the page's take-ups
    QElapsedTimer m_openedClock; // since the page saw the port open
    QString m_channelText; // after the last channel change made in the box
    unsigned m_groupCount = 0; // applied last by UpdateGroupWidgets; 0: none yet
    QString m_groupStash[9];
    QString m_labelMode; // mode text the axis labels were last set for
    const char* m_paraText = nullptr; // gb_para's title after a read or a fit; null: the form's
    QString m_paraChannel;
    bool m_closing = false;

    TakeUp m_takeUp = TakeUp::NoPort;
    bool m_probeTakenUp = false; // a probe was taken up since construction
    QString m_deviceId;
    // See DeviceIdOwed(): asked again at the pace of what the page asks by
    // itself, said once on the failure line.
    Backoff m_idOwed{this, [this] { TryTakeUp(); }};
    bool m_reidentify = false; // the Identify step that runs asks again after the take-up
    // The notice owed (see ChannelReadOwed()), and the channel the user kept
    // the page's data against.
    ChannelNotice::Follower m_notices;
    bool m_noticeAgreed = false; // the user agreed to that read clearing the page's measurements
    GroupOrigins m_origins;
    const Background* m_stretch = nullptr; // the take-up's step that runs
    // Clicks (and notices) put off (see Later()).
    DeferredClicks m_clicks{
        this, [this] { return m_takeUp == TakeUp::Running || Busy().IsBusy() || OtherExchangeBeneath(); }};
    // The read the page owes: the take-up's, a notice's, one after the
    // channel changed, one that failed; its pace.
    Backoff m_readOwed{this, [this] { TryTakeUp(); }};
    bool m_ownChannelChange = false; // the channel box's own MCH command runs

    // Where the coefficients (none after a failed read, fit or import), the
    // name and the date (none: the set-up time) came from, and for which
    // channel (-1: none, or not known then).
    ChannelRecord::Made m_coef;
    ChannelRecord::Made m_name;
    ChannelRecord::Made m_date;
    // The page's last complete read of a channel.
    ChannelRecord::Made m_read;
};
