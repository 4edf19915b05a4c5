#pragma once

#include "link/ChannelRecord.h"
#include "link/PageBusy.h"
#include "link/PortCause.h"
#include "link/WriteSteps.h"
#include "link/qxPublicConfig.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace Ui
{
class qxDownloadCoef;
}

// Copies the calibration of one memory channel (the source, MCH00..MCH99)
// into another (the target, MCH01..MCH99): matrix registers 0-8 and white
// point 14-16 as the probe reports them, then the name field into register 11
// and the date field (or MCH00's own date) into register 12. Reports in its
// information box and the daily log; in its message box too when the copy
// ended while a close of the dialog, or of the main window, waited for it,
// so that nobody closes the dialog without having seen how the copy went.
//
// Building it already selects MCH01 on the probe and reads its name; when
// the target's name cannot be read (there, or as the user chooses another
// target) the information box says why, and a copy reads it first. A copy
// reads its source in short exchanges of its own, then starts its writes
// (the target's selection and the register writes, link/WriteSteps) and
// returns: nothing waits beneath them, and the outcome is told once the last
// write has been answered or one has failed. From the click to that outcome
// the controls are disabled and a close request waits, so no other
// selection can slip into the sequence. While the writes run the dialog
// says into which channel it writes.
//
// What the copy sends is judged by the record of the channels
// (link/ChannelRecord), as every page's values are: the name field holds
// the target's own name, read from it, or a name typed for it; a name read
// before the target changed (another window's write, the console, an
// erase, the port opened again, another probe) is read again before it is
// written, a typed one is written over such a change only when the user
// says so. The writes are recorded there as they end (whoever ends them:
// their outcome, or the dialog going meanwhile).
class qxDownloadCoef : public qxPublicConfig
{
    Q_OBJECT

public:
    explicit qxDownloadCoef(QWidget* parent);
    ~qxDownloadCoef() override;

    // Whether a copy wrote every value (false: it was refused, or stopped at
    // a step).
    using Ended = std::function<void(bool copied)>;
    // Copies MCH00 into `target` ("MCH01".."MCH99") and returns at once.
    // `done` runs later, from the event loop and with none of this dialog's
    // code beneath it (the caller may delete the dialog there), once the
    // copy has ended and the target list is back on its former channel; the
    // information box (Information()) then says how the copy went, and the
    // other windows have heard of the channels selected and written. Any
    // other target is refused: nothing is sent. Shows no box: once the copy
    // has written, its outcome is owed to the user (PageBusy::Outcome) until
    // the dialog is deleted, so the caller tells it in a box of its own
    // before that.
    void InitChannelFromMCH00(const QString& target, Ended done);
    // What the information box says, made anew in the language of the
    // moment (it follows every change of language).
    TextMaker Information() const { return m_information; }
    // Tells how the last copy went in a box of the dialog's own, in the
    // information box's words; returns once the user has answered it.
    void ShowOutcome();

    // From the click (or InitChannelFromMCH00) until the outcome has been
    // told; also while the target is selected and its name read.
    bool IsCopying() const { return Busy().IsBusy(); }

public slots:
    void on_pbDownload_clicked();
    void on_pbClose_clicked();
    void on_pbHelp_clicked();
    void changeEvent(QEvent* event) override;

private:
    // Selects `target` and reads its name into the name field, in a short
    // exchange of the dialog's own: as the target list's selection changes
    // (connected by hand: no name of a form's signal, so that nothing
    // connects it by name) and before a copy writes a name read before.
    // The words of the step that failed, with its cause (logged); none when
    // the name was read.
    TextMaker ReadName(const QString& target);
    // Whether the name field may be written into `target`: empty for it
    // (nothing is written), the target's own name read since its last
    // change, or a name typed for it. A name read before a change, or none
    // read (the field empty or holding another channel's name), is read
    // again; one typed before a change is asked about. Why not, none when
    // it may.
    TextMaker NameFor(const QString& target);
    // Reads the source's values: matrix registers 0-8, white point 14-16,
    // and MCH00's date (register 12), in this order, in a short exchange of
    // the dialog's own. False when a read failed: `failedStep` says which
    // (none for MCH00's date).
    bool ReadSource(const QString& source, QStringList& values, TextMaker& failedStep);
    void WriteLog(const QString& text);
    // The copy sequence, with the controls off: the checks and the reads,
    // then the writes are started. `ended` runs once the copy has ended and
    // the controls are on again: at once when it ended before writing (the
    // information box says why), from the event loop once the writes'
    // outcome has been told otherwise. `restore` runs before it
    // (InitChannelFromMCH00 puts the lists back there); after the writes,
    // before the other windows hear of them.
    void StartCopy(const Ended& ended, const std::function<void()>& restore = {});
    // What the write's end needs (see StartCopy).
    struct CopyWrite;
    // Tells the outcome of the writes in the information box, records them
    // in the record of the channels, and ends the write's hold on the port.
    void WritesEnded(CopyWrite& copy, const WriteSteps::Result& result);
    // Ends a copy that stopped at a step: logs the step, shows it with its
    // cause (when the port cut the copy after `mark`, PortCause::Mark(), the
    // port's words for `doing` in its place) and, when the target may
    // already hold some of the source's values (`half`), that it is
    // half-written and how to put it right. `silent`: the failed command got
    // no answer, the port open.
    void Fail(const TextMaker& step, const QString& source, const QString& target, bool half, int mark,
        PortCause::Doing doing, bool silent);
    // The real cause of a command begun at `mark` that failed: the port's
    // rule kept it back, the port was closed or went away (`cut`, said as
    // cutting `doing` short), the probe stayed silent (`silent`) or refused
    // it.
    TextMaker CauseOf(int mark, PortCause::Doing doing, bool silent, bool& cut);
    // Shows `text` in the information box, and again at every change of
    // language.
    void SetInformation(const TextMaker& text);
    // The target's name read as the dialog opened or the user chose another
    // target: a failure (ReadName's words) is shown in the information box,
    // and goes once a name has been read (what the box said of a copy
    // stays).
    void ShowNameRead(const TextMaker& failure);
    // Says that the copy writes into `target` ("MCH07"); empty: it does not.
    // The line keeps its row either way, so the dialog does not move.
    void ShowWriting(const QString& target);
    void SetControlsEnabled(bool on);

    Ui::qxDownloadCoef* m_ui;
    // From the target's selection on, the outcome of the copy's writes is
    // owed to the user: a close of the main window that waited for them
    // waits for the box that tells it too (the end-of-program box of
    // Download, the caller's box of InitChannelFromMCH00).
    std::optional<PageBusy::Outcome> m_outcome;
    // The channel the status line says the copy writes into (empty: none).
    QString m_writingInto;
    // What the name field holds: the target's name read from it, or typed
    // for it (none: neither, the field holds another channel's name or one
    // that was not read).
    ChannelRecord::Made m_name;
    TextMaker m_information; // what the information box says
    // The information box says that the target's name could not be read.
    bool m_nameUnreadShown = false;
};
