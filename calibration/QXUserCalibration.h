#pragma once

#include "ChannelDownload.h"
#include "ChannelNotice.h"
#include "GroupAxisLabels.h"
#include "GroupOrigins.h"
#include "MemoryCHFormat.h"
#include "UserCalFiles.h"
#include "UserCalGroups.h"
#include "link/Backoff.h"
#include "link/ChannelRecord.h"
#include "link/DeferredClicks.h"
#include "link/ProbeState.h"
#include "link/UserDownloadRecovery.h"
#include "link/qxPublicConfig.h"

#include <QGroupBox>
#include <QList>
#include <QPointer>
#include <QPushButton>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <functional>

class QLineEdit;

namespace Ui
{
class QXUserCalibration;
}

// The user calibration page, second tab of the main window. The user picks
// one of the probe's memory channels 01..99, types (or imports) reference
// colours for up to five groups and measures the same colours with the
// probe; Download fits a correction matrix, composes it with the matrix the
// readings went through (the channel's) and writes it into the channel with
// the white point, the name and the date, and leaves a record file in the
// "Datas" folder.
//
// The page talks to the probe through the blocking command methods of its
// base, but for Download's writes, which go out one after the other from
// the event loop (ChannelDownload) while nothing of the page waits beneath them.
// While a channel read, a measurement or a download runs, the page's
// controls are disabled; from Download's click until the box that tells how
// the write went has been shown, a click that still reaches the page is
// refused with the page's line and never acts later.
// The channel the page shows, tags its measurements with and checks before
// a download is the one the record of the probe's state holds (ProbeState):
// none while nobody knows it. Until a read has completed the page keeps
// Download off. Taking a newly opened port up (the page's display mode,
// then the channel read), a read owed (one that failed, or after a change of
// the channel), and leaving channel 00 on coming to the page, it does by
// itself in the background while it is shown, paced by Backoff: that marks
// nothing busy; whatever else wants the port ends it, and an action of the
// page's own that talks to the probe runs once it has ended, taking the
// port up first if that is still owed. A group measurement is the user's
// own sequence: whoever else asks for the port meanwhile is refused at once.
// The page keeps the display mode it wants (the mode box); before every
// reading it makes sure the probe is in it (the record of the probe's
// state), and it keeps a reading only when the probe was known to be in
// that mode throughout. The groups follow the mode box: a change of it
// shows them in its coordinates at once. The measured groups belong to the
// probe they were measured with (a reconnect of the same probe keeps them,
// another probe asks) and to the channel they were measured through, and
// carry the matrix their readings went through: a fit refuses a group of
// another channel, or one measured while the probe's channel was not known,
// and names it; it composes with the matrix the measured groups share
// (GroupMatrices), or, with none measured, with what its own read of the
// channel found.
// Another window's channel notice that names the channel the page's values
// belong to changes nothing and asks nothing; one that names another channel
// asks before it clears the measured groups (once that window has done and
// gone), and one whose channel nobody knows asks nothing: the page reads the
// channel. Groups the user kept against a channel are not asked about again
// while the probe stays on it. A page not shown owes the notice until it is
// shown, and then reads in the background.
// Every change of the channel the page has read that the record of the
// channels (ChannelRecord) counts (another window's write, the console, an
// erase, the port opened again, another probe) makes the page read that
// channel again, the same way, until a read of it completes: a name the user
// typed stays, a name read before the change is never downloaded. The page
// records there its own writes as they end (ChannelDownload), and what
// its complete reads found.
// The page's failure line tells of one thing at a time, in the language of
// the moment, and goes once what it tells of is over.
class QXUserCalibration : public qxPublicConfig
{
    Q_OBJECT

public:
    explicit QXUserCalibration(QWidget* parent);
    ~QXUserCalibration() override;

    // Called by the main window on every tab change.
    void SetPageActive(bool active);
    // Called by the main window while it checks a newly opened port (it asks
    // the probe's version, model and settings). The page's own start on the
    // port, and its first channel read, wait for the checks' end.
    void SetConnectChecksRunning(bool running);
    bool IsPageActive() const { return m_updateTimer.isActive(); }

    bool eventFilter(QObject* watched, QEvent* event) override;

    Ui::QXUserCalibration& Form() { return *form; }
    const QString& DeviceId() const { return m_deviceId; }
    // The channel the probe is on ("MCH05"), as the record of its state
    // holds it; empty while nobody knows it.
    QString ChannelText() const
    {
        return MemoryCHFormat::ChannelText(ProbeState::Instance()->ChannelNumber());
    }
    bool PortInitialised() const { return m_takeUp != TakeUp::None; }
    // The display mode the page measures in (the mode box).
    DisplayMode WantedMode() const;
    // Another window's channel notice waits for the page to be shown.
    bool ChannelNoticeOwed() const { return m_notices.Owed(); }
    // The probe the measured groups were measured with (its device ID).
    const QString& WorkProbe() const { return m_workProbe; }

    // The two dialogs the page opens (the memory-channel table with the hub
    // as parent, told the probe's device ID as the last read found it; the
    // help picture with the page as parent); each runs modally and is
    // deleted afterwards. Tests put their own in place.
    static std::function<void(QWidget* hub, const QString& deviceId)> channelTableDialog;
    static std::function<void(QWidget* page, const QString& picture)> helpDialog;

public slots:
    void on_cb_memorychannnel_currentIndexChanged(const QString& text);
    void on_cb_datagroupcount_currentIndexChanged(const QString& text) { UpdateGroupWidgets(text.toUInt()); }
    void on_cb_mode_currentIndexChanged(const QString& text);
    void on_pbHideError_clicked() { HideError(m_errorsHidden = !m_errorsHidden); }
    void HideError(bool hidden);
    void on_pbSetting_clicked() { HideSetting(m_settingsHidden = !m_settingsHidden); }
    void HideSetting(bool hidden);
    void CheckeboxChanged(bool checked);
    void on_pb_ShowCHInfo_clicked();
    void on_pbHelp_clicked();
    void DelayTriggel();
    void UpdateWidget();
    void Slot_UpdateCtrl();
    void Slot_ClosePort();

    // Channel read: device ID, channel number, name and matrix of the probe's
    // selected channel. Returns nothing to its callers (see LastReadComplete).
    void pbRead_clicked();
    // Each measures the group of its button.
    void on_pbmes1_clicked() { MeasureGroup(MesButton(1)); }
    void on_pbmes2_clicked() { MeasureGroup(MesButton(2)); }
    void on_pbmes3_clicked() { MeasureGroup(MesButton(3)); }
    void on_pbmes4_clicked() { MeasureGroup(MesButton(4)); }
    void on_pbmes5_clicked() { MeasureGroup(MesButton(5)); }
    bool pbGenerate_clicked();
    void on_pbDownload_clicked();
    void on_pbImportRef_clicked();
    void on_pbExportRef_clicked();

public:
    void InitControls();
    void SetDefaultGroupCount();
    void UpdateGroupWidgets(unsigned count);
    void FillCalcuGroupCount(int count);
    void SetDisplayMode(const QString& mode);
    void RelabelAxes(QGroupBox* box, const QString& mode)
    {
        GroupAxisLabels::Relabel(box, mode.contains("XYZ"));
    }
    void InitPage();
    void ShowLog(const QString& text, const QString& colour);
    void SetMesValues(QGroupBox* box, const QString& first, const QString& second, const QString& third);
    void SetMesButtonsEnabled(bool enabled);
    void ClearMesData();
    void SetValidators();

    // Measures the group whose box holds `button` (one of pbmes1..pbmes5).
    void MeasureGroup(QObject* button);
    bool GenerateMatrix(unsigned groupCount, bool isXYZ, unsigned calcCount);
    bool CheckCalibrationData();
    bool CheckGroupXY(QGroupBox* box);
    bool ImportDataFile(const QString& path, unsigned groupCount);
    bool ExportDataFile(const QString& path, unsigned groupCount, int kind);
    QString GetFileDir(int which) { return UserCalFiles::GetFileDir(which); }
    void SetFileDir(int which, const QString& folder) { UserCalFiles::SetFileDir(which, folder); }

    // Whether the last channel read got the device ID, a channel and all
    // nine registers of its matrix. Download is on only after such a read.
    bool LastReadComplete() const { return m_readMade.source == ChannelRecord::Source::Read; }
    // No read has completed on the opened port yet (the next one moves the
    // probe off channel 00).
    bool FirstReadOwed() const { return m_takeUp == TakeUp::Mode || m_takeUp == TakeUp::FirstRead; }
    // The page's display mode is still to go to the probe on the port taken up.
    bool TakeUpModeOwed() const { return m_takeUp == TakeUp::Mode; }

    // What the last complete read found about an interrupted download into
    // the channel (its recovery file and what the channel holds).
    enum class ChannelState {
        Unknown, // no complete read yet
        Whole, // no recovery file
        HalfWritten, // the channel still holds what an interrupted download left
        Unreadable, // a recovery file that cannot be read
        Retired, // the channel was rewritten since; its recovery file was removed
        RetiredFileLeft, // the same, but the recovery file could not be removed
    };
    ChannelState LastChannelState() const { return m_channelState; }

protected:
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool event(QEvent* event) override;

private:
    // gb_para's title: `text` ("Para (Read %1)", untranslated) with the channel.
    void SetParaTitle(const char* text, const QString& channel);
    // A refusal of the generation or the download: logged and in the box.
    // False.
    bool Refuse(const QString& text);
    void BusyChanged(bool busy);
    // The page shows no channel as read: no channel in the combo, no name
    // (unless a download keeps the typed one), Download off.
    void ForgetChannel();
    // The read owed, in the background, when it becomes due (Backoff) and
    // whenever the page could run it again (its tick, its work or question
    // ended, coming to the page): only while the page is shown, the main
    // window's checks have ended, nobody else holds or uses the port and no
    // click of the page's waits; otherwise it stays owed.
    void TryOwedRead();
    // A try of the read owed in a background stretch: `first` (the take-up's
    // mode, the move off channel 00), the read when that went, then what was
    // put off meanwhile.
    void ReadInBackground(const std::function<bool(const Background&)>& first);
    // The read's steps: device ID, channel (off channel 00 on the first read
    // on the port), name and matrix. False with what failed in `failure`
    // (made in the language of the moment).
    bool ReadChannel(TextMaker& failure);
    // After a read that ran to its end: says a failure once, keeps the read
    // owed until one completes, enables what a read enables.
    void EndRead(bool complete, const TextMaker& failure);
    // An action of the user's that talks to the probe: the read owed is due
    // at once again (its pace starts afresh). While a read runs in the
    // background the action ends it and runs once it has ended: true when
    // `action` (named `key`) was put off so (see DeferredClicks).
    bool DeferWhileReading(const QString& key, std::function<void()> action);
    // Coming to the page with the probe on channel 00 (a later read found it
    // there): the page moves it to channel 01 and reads that, in the
    // background.
    void MoveOff00();
    // An action of the user's that talks to the probe takes a port not taken
    // up yet up first, as the user's own exchange (the page's mode, the first
    // read), then asks about another probe.
    void TakeUpFirst();
    // The take-up's display mode, inside the caller's stretch; while
    // `stopped` says the stretch was ended, it stays owed.
    void SendTakeUpMode(const std::function<bool()>& stopped);
    // The page's display mode `text` ("XYZ" or "xyLv") on the page alone:
    // labels and validators (the probe is told before a reading).
    void ApplyModeLocally(const QString& text);
    // The reference and measured groups' values in the coordinates of
    // `mode`, the box's new mode (see UserGroupMeasure::ConvertGroup); each
    // group is then of that mode.
    void ShowGroupsIn(DisplayMode mode);
    // Into (true) or out of the one-group view: group 1 shows the white
    // group (4) while its own values wait aside.
    void SwapOneGroup(bool enter);
    // Decides what the probe `id` connected now means for the page's work:
    // the measured groups belong to the probe they were measured with;
    // another probe's read asks what to do with them (once nothing holds the
    // port). An empty ID: not known yet, decided once it is.
    void DecideProbe(const QString& id);
    void AskAboutOtherProbe();
    bool MeasuredDataPresent() const;
    // Another window's channel notice owed, followed from the page's queue
    // after the page's own work and question (ChannelNotice's rule); what is
    // read, the page reads by itself.
    void FollowChannelNotice();
    // The line that the page keeps groups measured through another channel
    // than the probe's (GroupsKeptHold), and refuses to download them: it
    // stays while that holds, and comes back after an action on the page
    // (RestoreKeptLine). `logged`: the log says it too.
    void ShowKeptLine(bool logged);
    bool GroupsKeptHold() const;
    void RestoreKeptLine();
    // The channel the page read changed since that read began (the record
    // counted it): the page owes a read of it, done once the probe is on it.
    void FollowWrittenNotice();
    // Somebody other than the page changed the channel the page read since
    // that read began: what the page shows of it may be over.
    bool ReadOvertaken() const { return ChannelRecord::Instance()->Overtaken(m_readMade, this); }
    // The read owed waits for the probe to be back on the channel the page
    // read, changed since.
    bool ReadWaitsForItsChannel() const;
    QString ReadChannelText() const { return MemoryCHFormat::ChannelText(m_readMade.channel); }
    // The channel the name shown belongs to (-1: none): the one it was
    // typed for, or read from while no other window wrote that since.
    int NameChannel() const;
    // Puts FollowChannelNotice (when a notice is owed), the read owed (when it
    // is due), the other-probe question (when one waits) and the kept
    // groups' line in the page's queue.
    void PostHeldNotices();
    // The combo's index for the channel the record holds; -1 when unknown.
    static int RecordedIndex();
    // The combo shows the record's channel (without running its slot).
    void ShowRecordedChannel();
    // Some measured group holds values not measured through `channel` (-1:
    // not known).
    bool GroupsLostOn(int channel) const;
    // Values typed or imported into group `group`: of the page's mode,
    // through no known channel.
    void NoteEntered(int group);
    bool GroupHasValues(int group) const;
    // What a failure line of the page says holds (qxPublicConfig::
    // ShowFailureLine): the probe is not known to be in the page's mode.
    StillTrue ModeNotSet() const;
    // ... until the count `done` (of turns got, measurements stored,
    // downloads written whole) goes up: the next of its kind went through.
    StillTrue UntilNext(const int& done) const;
    // The failure of a measurement that stored nothing; its line goes with
    // `stillTrue`, or once the next measurement is stored.
    void MeasureFailed(const TextMaker& text, bool box, StillTrue stillTrue = StillTrue());
    // A display-mode command that failed (`mark`: PortCause::Mark() taken
    // before it): logged, and on the failure line unless `lineToo` is false.
    void ModeFailed(int mark, bool lineToo);
    // The shared port closed: unless a run or an upgrade closed it for a
    // while, the probe may be another one when it opens again.
    void PortClosing();
    // What a download's write keeps for its end.
    struct DownloadRun;
    // A download's write has ended (from the event loop): tells how it went,
    // and tells `download` once its box has been answered.
    void DownloadEnded(DownloadRun& run, const ChannelDownload::End& end, ChannelDownload& download);
    // While a download writes, until its outcome box has been shown, an
    // action of the page's that talks to the probe is refused: the page
    // says so on its failure line and sends nothing (true).
    bool RefusedWhileWriting();
    // After a download that left the channel's name as it was (an empty
    // name is not written): the name shown is the one the channel holds.
    void ReadNameAfterDownload();
    unsigned GroupCount() const;
    bool IsXyLvMode() const;
    QLineEdit* Edit(const char* prefix, char row, int index) const;
    QLineEdit* Para(int reg) const; // the edit of matrix register `reg` (0..8, row by row)
    QPushButton* MesButton(int group) const;
    QGroupBox* Box(const char* prefix, int group) const; // gb_ref<group>, gb_mes<group>, gb_err<group>
    UserGroupArrays ReadGroups() const;
    UserCalTexts ReadTexts() const;
    // The recovery file of the probe's channel as the last read found it.
    QString RecoveryPath() const;
    // After a complete read: whether an interrupted download left the channel
    // half-written, and whether it still holds what that download left.
    void CheckRecovery();
    // The channel-state line under the channel name (in the page's language).
    void SetChannelState(ChannelState state, const QString& channel, const QString& path);
    void ShowChannelState();
    // The matrix the last complete read found, while nobody changed the
    // channel since that read began; none otherwise.
    std::optional<ChannelRecord::Matrix> ReadFound() const;

    Ui::QXUserCalibration* form = nullptr;
    qxPublicConfig* m_hub = nullptr;
    QTimer* m_delayTimer = nullptr;
    QTimer m_updateTimer;
    // Where the page stands with the port: not taken up (no port open, or
    // not looked at yet), its display mode still to send, its first read
    // still to complete (it moves the probe off channel 00), taken up.
    enum class TakeUp { None, Mode, FirstRead, Done };
    TakeUp m_takeUp = TakeUp::None;
    bool m_errorsHidden = false;
    TextMaker m_paraTitle; // gb_para's title after a read or a fit; none: the form's
    bool m_settingsHidden = false;
    // The matrix the last generation composed with (the download record's).
    double m_before[3][3] = {};
    QString m_deviceId;
    // A download runs: from its click until its outcome box has been shown
    // (a refusal's box ends it too).
    bool m_downloading = false;
    // The channel the last read found, as that read began (source Read once
    // it completed): the matrix and the recovery state the page holds are
    // that channel's. The probe's channel is ProbeState's (ChannelText()).
    ChannelRecord::Made m_readMade;
    unsigned m_groupCount = 0;
    QString m_savedGroup1[9];

    // The read owed and its pace: due at once once owed, after a failure
    // ever later (2 s doubling up to a minute), at once again after an
    // action of the user's or a port opened again.
    Backoff m_pace{this, [this] { TryOwedRead(); }};
    // The page's own actions put off while a read ran in the background.
    DeferredClicks m_afterRead{this, [this] { return m_pace.Trying(); }};
    // The page selects a channel itself: the notice that comes back is its
    // own, of the user's choice or of its move off channel 00 (no change of
    // the user's).
    enum class OwnMove { None, Chosen, Off00 };
    OwnMove m_ownMove = OwnMove::None;
    bool m_connectChecks = false; // the main window checks a newly opened port
    // What waits for the page to be idle again: the name a download kept is
    // read after its box, an edit a refusal named takes the focus.
    QList<std::function<void()>> m_whenIdle;
    bool m_closeRequested = false; // the window was closed while the page waited
    bool m_deleteWhenIdle = false;
    ChannelState m_channelState = ChannelState::Unknown;
    UserDownloadRecovery::Entry m_recovery; // while the channel is half-written
    // The channel whose recovery file a read retired ("<ID>|<channel>"): the
    // line says so until another channel is read or a download completes.
    QString m_retiredFor;
    // Where the name edit's name came from: read from a channel, or typed
    // while it was the page's channel (a read of that channel keeps it).
    ChannelRecord::Made m_name;
    // The probe (device ID) the measured groups were measured with; empty
    // until a read got one. Kept when the port closes: the same probe coming
    // back finds the page's work as it was.
    QString m_workProbe;
    // Another probe's device ID, read while measured groups of m_workProbe
    // were on the page: the user is asked what becomes of them.
    QString m_otherProbe;
    // A question of the page is open: the page's own work waits for it.
    bool m_asking = false;
    // Another window's channel notice owed, and the channel the user kept
    // the page's work against.
    ChannelNotice::Follower m_notices;
    // The user kept the measured groups against another channel: the line
    // that says so stays, or comes back, while that holds.
    bool m_groupsKept = false;
    GroupOrigins m_origins;
    // How often the page got its turn for a measurement, stored a
    // measurement, wrote a channel whole: a failure line of each kind goes
    // with the next that goes through.
    int m_turnsGot = 0;
    int m_measurementsStored = 0;
    int m_downloadsWhole = 0;
    // The channel the channel-state line tells of, and its recovery file:
    // kept when the port goes (the page then knows no channel, but the
    // half-write's record does).
    QString m_stateChannel;
    QString m_statePath;
};
