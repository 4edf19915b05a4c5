#pragma once

#include "ChannelNotice.h"
#include "FactoryFit.h"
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
// Every value lives as the text of an edit of the form; the page keeps no
// numeric copy of them. Download writes only coefficients that a complete
// read, a fit or an import gave for the channel the box shows, and first asks
// the probe whether it is still on that channel. A download that stops
// half-way leaves the record of the channels the matrix the channel held
// before, for the next ReGen. The page's reads and measurements are blocking
// exchanges (the event loop runs while they wait); the download's writes go
// out one after the other as the probe answers, and nothing of the page waits
// beneath them. A click while the page's own exchanges run (a read, a fit, a
// channel change) is carried out once they have returned; one during a group
// measurement, or during a download's writes until its outcome box is up, is
// refused at once on the failure line, which names what runs; one put off
// while the download asks the probe for its channel is refused so as the
// writes begin. None acts after a write. Closing the main window ends a read or measurement after
// the exchange in progress, and waits for a download and its outcome box.
//
// Taking up a newly opened port is what the page does by itself: it asks the
// probe who it is, sets the display mode and reads the channel in the
// background, gives way to every other user of the port and to the user's own
// clicks on the page, and goes on where it was when the page is next shown.
// The same probe coming back finds the page's work as it was left; another
// probe clears it only when the user agrees, and a probe that has not said
// who it is yet is no other probe: the page decides once it has. A channel
// selected by another window is followed the same way, in the background
// once the page is shown (ChannelNotice): the channel the page's values
// belong to changes nothing and asks nothing, another one is read (asked
// first when that clears the page's work), and one nobody knows is asked of
// the probe first.
//
// A failure line that says how things stand (a refusal of Download, the data
// kept for another channel, a closed port, a failed read) goes as soon as it
// has stopped being true, whatever put things right.
//
// The page keeps only the display mode it wants (the mode box); what the
// probe is in is ProbeState's. A group's readings are kept only when each was
// taken with the probe known to be in the wanted mode and no mode command went
// out meanwhile; a group measurement that fails keeps what the group held.
// Each group remembers the mode it was measured in, and the fit refuses a
// group of the other mode. A group measured with ReGen ticked remembers the
// channel its readings were corrected through; once another window has
// written that channel, ReGen refuses the group until it is measured again.
//
// The channel the box shows is the one the record holds (none while nobody
// knows it); the values in the coefficient edits remember the channel they
// were read, fitted or imported for, and Download writes them only into that
// one, with the probe found on it.
//
// What each channel holds, and every window's write into it, is the one
// record of the channels (ChannelRecord); the page's coefficients, name and
// date carry only where they came from (read, fit, import, typed), the
// channel and when. Once another window has written the channel of what the
// page shows, what the page read of it is no longer what it holds: a read
// is owed, done as what the page does by itself (retried until it
// completes, also on a port opened again), and until then Download refuses
// to write that back and the matrix's title no longer calls it the
// channel's read. A fit, an import, a name typed or a date set before the
// other window wrote are the user's: that read keeps them, and Download asks
// before it writes them over what the other window wrote. A Download
// clicked while the page reads (or while another page's short exchange
// holds the port under the click) waits for that read, then writes or says
// why not. The page records its own writes and complete reads the same way.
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
    // "[time] text" in the colour ("green"/"red") in the log pane, the text
    // shown as it is (never read as markup), and in the daily log file. A
    // red line is also the page's failure line (its first line of text).
    void ShowLog(const QString& text, const QString& colour);
    // The same for a text made anew in the language of the moment: the log
    // keeps the words it was written in, the failure line follows every
    // change of language. The failure line goes once `holds` (when given)
    // no longer does: what it says has stopped being true.
    void ShowLog(const TextMaker& text, const QString& colour, const StillTrue& holds = StillTrue());

    void SetMesButtonsEnabled(bool enabled);
    void ClearMesData(); // measured and error edits to "0.0"
    void InitPage(); // the port opened: its take-up is owed

    // Where the page's take-up of the open port stands.
    enum class TakeUp {
        NoPort, // no open port taken up
        Identify, // the probe's device ID is owed
        Mode, // the display mode is owed
        ModeThenRead, // the display mode and then the channel read are owed
        Read, // the channel read is owed
        Running, // a step runs in the background
        Done, // taken up
    };
    TakeUp TakeUpState() const { return m_takeUp; }
    // The device ID of the probe the page took up last; empty before, or
    // while that probe has not said it.
    QString DeviceId() const { return m_deviceId; }
    // The connected probe has not said who it is yet: the page keeps its
    // work and asks again.
    bool DeviceIdOwed() const { return m_idOwed; }
    // A channel changed by another window is still to be read (the page was
    // not shown when it was told).
    bool ChannelReadOwed() const { return m_notices.Owed(); }
    // The display mode the page wants: the mode box's.
    DisplayMode WantedMode() const;
    // The mode code ("MDS," argument) group g (1 to 5) was measured in;
    // empty when its measured values did not come from the page's
    // measurement, a file or typing.
    QString GroupMode(int group) const { return m_groups[group - 1].mode; }
    void SetDisplayMode(const QString& modeText);
    void SetValidators();
    void UpdateGroupWidgets(unsigned count);
    void FillCalcuGroupCount(int count);
    void RelabelAxes(QWidget* box, const QString& modeText);
    void InitControls();
    void SetDefaultGroupCount();

    // Reads the probe's selected channel into the page (14 exchanges). True
    // when the channel number, name, date and all nine matrix registers were
    // read; the gain table is optional. With `keep` (a read owed because
    // another window wrote the channel) what the user made stays (a fit or
    // an import, a typed name, a date set, the gain table), and the matrix
    // read goes into the edits only when all of it was read.
    bool ReadChannel(bool keep = false);

    // Fit, error table and coefficients (Generate).
    // False when it stopped (the log says why) and left the coefficients alone.
    bool GenerateMatrix(unsigned groupCount, bool isXYZ, unsigned columns);
    bool CheckCalibrationData();
    bool CheckGroupXY(QWidget* box);
    void CalculateError(const Eigen::Matrix3d& coef);

    // Data files: kind 0 reference (".factoryRef"), 1 result (".factoryResult").
    bool ExportDataFile(const QString& path, unsigned groupCount, int kind);
    bool ImportDataFile(const QString& path, unsigned groupCount, int kind);
    QString GetFileDir(int kind); // 0 import, 1 export
    void SetFileDir(int kind, const QString& folder);

    // The download's step that puts the probe into factory mode: "FCS,0"
    // when the channel box shows ALL00 as the step starts; for any other
    // channel it sends nothing.
    WriteSteps::Step EnterFactoryMode() const;

    // Averages le_mestimes readings of the colour into the measured edits of
    // `box` (a gb_mes<g>), all taken in the wanted mode; when any of them
    // fails the group keeps what it held.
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
    // tr(source) made in the language of the moment (`source` marked with
    // QT_TR_NOOP).
    static TextMaker Said(const char* source);
    void WriteLogLine(const QString& text, const QString& colour); // pane and daily log
    void ShowBox(const QString& text); // OK only
    void ShowBox(const TextMaker& text);
    // The box that tells how a write into the probe's memory went. It is
    // owed to the user (PageBusy::Outcome): shown whatever else happens.
    void ShowOutcome(const TextMaker& text);
    void FailureBox(const TextMaker& text); // failure line and box
    bool Confirm(const QString& text); // OK and Cancel; true only for OK
    // Red line and box; the failure line goes once `holds` no longer does.
    void ReportFailure(const TextMaker& text, const StillTrue& holds = StillTrue());
    // Holds while the port is closed.
    StillTrue PortClosedHolds() const;
    // Holds while the probe is not known to be in the mode the page wants.
    StillTrue ModeHolds() const;
    // Holds while no read begun after the present one has completed: a read
    // failure stands until a complete read puts the page right.
    StillTrue UntilCompleteRead() const;
    QLineEdit* Edit(const QString& objectName) const;
    // The coefficient edit of matrix register `reg` (0 to 8: row reg / 3,
    // column reg % 3), and gain `n` (1 to 9).
    QLineEdit* CoefEdit(int reg) const;
    QLineEdit* GainEdit(int n) const;
    QList<QLineEdit*> ValueEdits() const; // the 63 value edits
    void ReadGroups(FactoryGroup ref[FactoryFit::kGroups], FactoryGroup mes[FactoryFit::kGroups]) const;
    unsigned GroupCount() const;
    bool IsXYZMode() const;
    // The box shows the channel the record of the probe's state holds (none
    // while it is not known), without running its slot.
    void ShowRecordedChannel();
    struct Outcome {
        const char *succeeded, *failed, *timedOut; // log lines (QT_TR_NOOP)
    };
    bool RunDirectCommand(const QByteArray& command, int timeoutMs, const Outcome& outcome); // true on "OK00"
    void MeasureFromButton(int group);
    void PauseBetweenReadings();
    // A group measurement that failed: said, and the group keeps its values.
    void GroupFailed(int group, const TextMaker& failure);
    // The fit's refusal of a group measured in the other mode; none when
    // the first `groupCount` groups are all of the wanted mode.
    TextMaker MixedModeRefusal(unsigned groupCount) const;
    // ReGen's refusal of a group of the first `groupCount` whose ordinary
    // readings another window's write has overtaken: they were corrected by
    // a matrix the channel may no longer hold, and composed with what it
    // holds now they would give a wrong matrix. None when there is none.
    // A group measured through a channel nobody knew is overtaken by any
    // write; it is refused once `channelRead` (the fit's read names the
    // channel it composes with).
    TextMaker OverwrittenGroupRefusal(unsigned groupCount, bool channelRead) const;
    static QString ModeName(const QString& code); // "xyLv" or "XYZ"
    // What a failed exchange of a read says: `text`, or that the port's
    // close ended the read.
    TextMaker ReadStepFailure(const TextMaker& text) const;
    // The words said to another page refused the port while this one talks
    // to the probe.
    TextMaker ExchangeWords() const;
    // ReadChannel's exchanges: what they read goes into `found`, and into
    // the edits as ReadChannel says. `begun`: the record's Now() as the read
    // began.
    bool ReadChannelSteps(quint64 begun, bool keep, MemoryCHInfo& found);
    // The owed step of the take-up, in the background, when nobody else
    // uses the port and the page is shown; the next tick tries again.
    void TryTakeUp();
    // Runs `step`, the probe's part of a take-up step, in the background;
    // returns what it returns: whether it gave way to another user of the
    // port before it ended.
    bool TakeUpStep(const std::function<bool()>& step, bool timeoutLines = true);
    // What the take-up does with the probe it found: the same one keeps the
    // page's work, another one clears it when the user agrees, one that has
    // not said who it is keeps it until it has. False when the port went
    // away or changed meanwhile (the answer then counts for nothing), or the
    // question has to wait.
    // `silent`: the probe did not answer at all (it may still be starting).
    bool Identified(bool known, const QString& id, bool silent);
    // A channel selected by another window: followed by the take-up's Read
    // step (ChannelNotice), in the background, when the page is shown and
    // nobody else uses the port.
    void OweChannelRead();
    // A read of the probe's channel is owed by the take-up's Read step.
    void OweRead();
    // `writer` wrote into `channel` (-1: which one is not known), as the
    // record tells: see the class comment.
    void ChannelWritten(int channel, QObject* writer);
    // The page's own date (the set-up time: no source; a read's) into the
    // date edit.
    void ShowDate(const QDateTime& when, const ChannelRecord::Made& made);
    // The channel another window wrote after the page's coefficients, name
    // or date were made from it or for it, with no complete read of it
    // since; -1 when none: a read of it is owed.
    int ReadOwedOf() const;
    // That read goes now: the probe is on that channel or nobody knows
    // which, and a try that failed was long enough ago.
    bool ReadAgainDue() const;
    // The coefficients read from their channel were overtaken by another
    // window's write: the matrix's title says so.
    void MarkOvertakenRead();
    // The coefficients are a read of a channel a stopped write left
    // half-written (part new, part old): they are not written back.
    bool ReadOfHalfWritten() const;
    // What Download does with what the page shows for the channel: the
    // coefficients, the name (unless empty) and the date (ChannelRecord).
    ChannelRecord::Verdict DownloadVerdict() const;
    // Values the user made for the channel (a fit, an import, a typed name
    // or date) before another window wrote it are written over what it
    // wrote only when the user agrees. Returns false: Download ends here
    // (Cancel), or started again from its checks (OK).
    bool OverwriteAgreed(int channel);
    // Another page's short exchange holds the port beneath the click (it
    // came inside that exchange's wait): a command now would be refused.
    bool OtherExchangeBeneath() const;
    // Download clicked; `readRuns`: the page read by itself at the click,
    // and the Download reads first.
    void DownloadClicked(bool readRuns);
    // The take-up's Read step with a channel notice owed: what the rule
    // says of it.
    ChannelNotice::Step NoticeStep() const;
    // The user's read (or the read of the page's own channel choice) was
    // the one the take-up owed.
    void ReadOwedIsRead();
    // The user asked for `action` (named `key`) while the take-up waits for
    // the probe: the take-up gives way (it is owed again) and the action
    // follows it (see DeferredClicks).
    bool DeferWhileTakingUp(const QString& key, std::function<void()> action);
    // The user asked for `action` (named `key`) while the page itself talks
    // to the probe: after a few exchanges (a read, a fit, a channel or mode
    // change) the action follows them; during a group measurement or a
    // download it is refused at once on the failure line, which says what
    // runs. False when the page is idle: the caller goes on.
    bool AnswerWhileBusy(const QString& key, std::function<void()> action);
    // A new probe's values: the whole page for the first one, its
    // measurements, errors, matrix, gains and name for another one.
    void ResetForProbe(bool first);
    // Measurements, a fit or an imported matrix the user would lose.
    bool HasWork() const;
    // Whether a background step that runs was ended by another user.
    bool Ended() const;
    // A failure of a channel read: said until a read completes.
    void ReadFailed(const TextMaker& text);
    // The checks, the channel query and the start of the writes; their end
    // is told by DownloadEnded, from the event loop.
    void DownloadSteps();
    // What a download under way keeps until its outcome box has been
    // answered (defined with the download).
    struct DownloadRun;
    void DownloadEnded(DownloadRun& run, const WriteSteps::Result& result);
    // What a download that stopped left in `channel` (empty: nothing to
    // say): `written` of `writes` values confirmed, the one sent last
    // perhaps stored too (`lastMayBeNew`).
    TextMaker HalfWrittenNote(int channel, int written, int writes, bool lastMayBeNew);
    bool RunFileButton(int kind, bool import);
    // gb_para's title: `text` ("Para (Read %1)", untranslated) with the channel.
    void SetParaTitle(const char* text, const QString& channel);
    static const char* CheckMessage(FactoryFit::Check check); // the red line of a refused fit (QT_TR_NOOP)
    void UseNarrowValueFont();
    bool HasMeasurements() const;
    // The probe's channel as "STR,3" reports it; -1 when the query fails.
    int ProbeChannelNow();
    static Eigen::Matrix3d MatrixOf(const MemoryCHInfo& info);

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
    TakeUp m_takeUpResume = TakeUp::NoPort; // the owed step while one runs
    bool m_probeTakenUp = false; // a probe was taken up since construction
    QString m_deviceId;
    bool m_idOwed = false; // see DeviceIdOwed()
    QElapsedTimer m_idAsked; // since the page last asked the probe's ID
    QElapsedTimer m_readFailed; // since the read owed last failed (ReadAgainDue())
    bool m_retrying = false; // that read is tried again: its failure was said
    bool m_reidentify = false; // the Identify step that runs asks again after the take-up
    // The notice owed (see ChannelReadOwed()), and the channel the user kept
    // the page's data against.
    ChannelNotice::Follower m_notices;
    bool m_noticeAgreed = false; // the user agreed to that read clearing the page's measurements
    // Where a group's measured values came from: the mode they were taken
    // (typed, imported) in and what corrected them.
    struct GroupOrigin {
        enum class Through {
            Entered, // typed, imported, or none of the page's values
            Raw, // raw readings in factory mode: no channel's matrix
            // The probe's ordinary readings (ReGen), corrected by the
            // matrix of the channel as it stood when `made`.
            Channel,
        };
        QString mode; // see GroupMode()
        Through through = Through::Entered;
        // Channel: the channel the probe's state held (-1: not known) and
        // the record's Now() as the readings began.
        ChannelRecord::Made made{};
    };
    GroupOrigin m_groups[5];
    GroupOrigin m_groupStash1; // group 1's while one group is shown
    const Background* m_stretch = nullptr; // the take-up's step that runs
    // The user's clicks that came inside a take-up step's wait.
    DeferredClicks m_afterTakeUp{this, [this] { return m_takeUp == TakeUp::Running; }};
    // The user's clicks that came while the page's own exchanges ran.
    DeferredClicks m_afterOwnWork{this, [this] { return Busy().IsBusy(); }};
    // A Download that came inside another page's short exchange.
    DeferredClicks m_afterOthers{this, [this] { return OtherExchangeBeneath(); }};
    int m_readsBegun = 0; // channel reads begun since construction
    int m_lastCompleteRead = 0; // the number of the last read that completed
    bool m_readSaid = false; // the read that runs said why it failed
    bool m_ownChannelChange = false; // the channel box's own MCH command runs

    // Where the values shown came from (ChannelRecord::Made): the
    // coefficient edits' (Download writes only a complete read, a fit or an
    // import: none after a failed or partial read, a refused fit or a failed
    // import), the name edit's (read or typed) and the date edit's (read or
    // set by the user; none: the page's own set-up time). Their channel is
    // the one they were read, fitted, imported or typed for (-1: none, or
    // not known then).
    ChannelRecord::Made m_coef;
    ChannelRecord::Made m_name;
    ChannelRecord::Made m_date;
    // The page's last complete read of a channel.
    ChannelRecord::Made m_read;
    bool m_fitUnsaved = false; // a fit not yet downloaded
};
