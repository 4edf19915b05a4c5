#pragma once

#include "link/PageBusy.h"
#include "link/PortCause.h"
#include "link/WriteSteps.h"
#include "link/qxPublicConfig.h"

#include <QString>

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
// information box and the daily log; in its message box too when a close of
// the main window waited for the copy (the program's end has begun), so that
// the program ends only once the user has seen how the writes went.
//
// Building it already selects MCH01 on the probe and reads its name. A copy
// reads its source in short exchanges of its own, then starts its writes
// (the target's selection and the register writes, link/WriteSteps) and
// returns: nothing waits beneath them, and the outcome is told once the last
// write has been answered or one has failed. From the click to that outcome
// the controls are disabled and a close request waits, so no other
// selection can slip into the sequence; a dialog closed meanwhile tells the
// outcome in its box before it goes. While the writes run the dialog says
// into which channel it writes. Once the writes have ended, the record of
// the channels (link/ChannelRecord) holds that the target was written, when
// a write may have been taken (whole, with what it holds, or part of it),
// so that no window keeps offering what it read of it; once the port is
// free again, the other windows hear that the probe is on the target.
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
    // The target list's selection changed to `text`: selects that channel on
    // the probe and reads its name into the name field. (Connected by hand:
    // no name of a form's signal, so that nothing connects it by name.)
    void SelectTarget(const QString& text);
    void WriteLog(const QString& text);
    // Why a copy may not start now (said in the information box), none when
    // it may: asks nothing of the probe and holds nothing.
    TextMaker CopyRefusal();
    // The copy sequence, with the controls off: the checks and the source's
    // reads, then the writes are started. False when it ends before them
    // (refused, busy, a read failed): the information box says so and
    // `ended` does not run. Otherwise `ended` runs from the event loop once
    // the writes' outcome has been told and the controls are on again.
    // `restore` runs once the writes have ended, before the other windows
    // hear of them (InitChannelFromMCH00 puts the lists back there).
    bool StartCopy(const Ended& ended, const std::function<void()>& restore = {});
    // What the write's end needs (see StartCopy).
    struct CopyWrite;
    // Tells the outcome of the writes in the information box, records in
    // the record of the channels that the target was written when it may
    // hold any value written (whole, with what it holds then, or part of
    // the copy), and ends the write's hold on the port.
    void WritesEnded(CopyWrite& copy, const WriteSteps::Result& result);
    // Ends a copy that stopped at a step: logs the step, shows it with its
    // cause (when the port cut the copy after `mark`, PortCause::Mark(), the
    // port's words for `doing` in its place) and, when the target may
    // already hold some of the source's values (`writes` counts the writes
    // sent, the failed one included), that it is half-written and how to put
    // it right; true then. `silent`: the failed command got no answer, the
    // port open.
    bool Fail(const TextMaker& step, const QString& source, const QString& target, int writes, int mark,
        PortCause::Doing doing, bool silent);
    // The real cause of a command begun at `mark` that failed: the port's
    // rule kept it back, the port was closed or went away (`cut`, said as
    // cutting `doing` short), the probe stayed silent (`silent`) or refused
    // it. `refused`: the command changed nothing.
    TextMaker CauseOf(int mark, PortCause::Doing doing, bool silent, bool& refused, bool& cut);
    // Shows `text` in the information box, and again at every change of
    // language.
    void SetInformation(const TextMaker& text);
    // Says that the copy writes into `target` ("MCH07"); none: it does not.
    void ShowWriting(const QString& target);
    void SetControlsEnabled(bool on);

    Ui::qxDownloadCoef* m_ui;
    // From the target's selection on, the outcome of the copy's writes is
    // owed to the user: a close of the main window that waited for them
    // waits for the box that tells it too (the end-of-program box of
    // Download, the caller's box of InitChannelFromMCH00).
    std::optional<PageBusy::Outcome> m_outcome;
    // The channel the copy writes into, from its first register write until
    // the write is recorded (-1: none owed). A dialog deleted meanwhile
    // records it as it goes: the probe may have taken what went out.
    int m_unrecorded = -1;
    // The channel the status line says the copy writes into (empty: none).
    QString m_writingInto;
    // The target whose name the name field holds: read from it after it was
    // selected, or typed while it was the target. Only that target's name
    // register is written.
    QString m_nameChannel;
    // The target whose selection failed, with the words of that failure and
    // its cause: the reason its name was not read. None once a selection
    // begins.
    struct SelectFailure {
        QString channel;
        TextMaker words;
    };
    std::optional<SelectFailure> m_selectFailed;
    TextMaker m_information; // what the information box says
};
