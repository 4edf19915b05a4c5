#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>

#include <functional>

// The program's main window in a process of its own, quit in the middle of
// a wait: the test program runs itself again with TINTARO_APP_SCENARIO set.
//
// A scenario's steps that wait for the program (WaitFor) run from the
// application's own event loop with nothing of the program beneath them
// (FromTopLevel); what has to happen inside one of the program's waits (a
// box answered, File > Exit chosen while a reading waits) runs from timers
// and When callbacks that never wait themselves: a wait started beneath the
// program's own could not end before it.
//
// "connect-checks": opens the shared port on TINTARO_SCENARIO_PORT (a probe
// that does not answer) and closes the window while the connect checks wait.
// "colour-step": holds the Up button of the colour controls and asks the
// program to quit while the step loop runs.
// "gamut-open", "gamut-measuring": opens the shared port, opens the colour
// gamut window from the menu (and measures Mes.1 in it) and closes the main
// window 1.5 s later.
// "exit-gamut", "exit-factory": opens the port in the panel, measures with
// the colour gamut window (behind the factory page's take-up, in the
// second) and chooses File > Exit while the probe takes its time to answer
// (QuitScenarios.cpp says how the TINTARO_SCENARIO_* variables vary it);
// prints one more line as the event loop ends (with the texts of the
// message boxes shown then).
//
// "download": opens the port in the panel, makes a Download ready on the
// factory or the user calibration page and clicks it; File > Exit or the
// window's close button mid-write (or no close), the Download's box
// answered a while after it showed; prints what was seen on the way
// (QuitScenarios.cpp says what).
//
// "exit-waiting": opens the port in the panel and, once the checks of the
// connection are done, starts the wait TINTARO_SCENARIO_WAIT names on a page
// or window (a group or scan measuring, a zero calibration, a channel's
// initialization, a firmware upgrade waiting for its turn; see
// QuitScenarios.cpp); File > Exit (with TINTARO_SCENARIO_CLOSE=button the
// main window's close button) one second after the command beginning with
// TINTARO_SCENARIO_SLOW went to the probe; prints, once the main
// window has been deleted, "waited=W boxes-after-exit=[...]
// log-after-exit=[...]" (whether the command still waited at the Exit, the
// boxes shown and the daily log's lines written from then on).
//
// "second-save-config", "second-save-panel": opens the port from the port
// panel on the port listed as COM7 (TINTARO_EXTRA_PORTS, inherited from the
// test), saves twice as SaveTwiceUnderTheChecks does (from System Config or
// the port panel), clicks through the window system as
// ClickThroughTheWindowSystem does, prints "second-box-own=B
// first-shown-again=A main-click=M panel-click=P" and chooses File > Exit.
//
// "usercal-mode-setting": opens the port from the port panel on the port
// listed as COM7, shows the user calibration page and, once it has read the
// probe, types a measured value and runs Setting > Mode Setting with MCH02
// and OK; answers the page's question Cancel, clicks through the window
// system as ClickThroughTheWindowSystem does, prints "question=Q
// after-ini=I dialog-gone=D main-click=M panel-click=P" (the question came
// after the dialog's INI, with the dialog gone) and chooses File > Exit.
//
// Prints "quit-to-exit-ms=N cpu-ms=M r=V gamut-shown=G" (time and processor
// time from the quit to the end of main, the red spin box's last value,
// whether a colour gamut window showed at the close) and returns the event
// loop's exit code.
int RunQuitScenario(int argc, char** argv);

// What the test program, run again as a scenario, left behind.
struct ScenarioOutcome {
    bool finished = false; // it ended within the time given (else it was killed)
    QProcess::ExitStatus status = QProcess::CrashExit;
    int code = -1;
    QString out; // its standard output
    QString err; // its standard error (where the sanitizers report)
};
// Runs this test program again with `env` (TINTARO_APP_SCENARIO among it)
// and waits at most `maxMs` for it to end, counted from the scenario's start
// (once its main window has been built: on a crowded machine, and under the
// sanitizers, loading the program and building its windows alone may take
// longer than a scenario); a child run by another main (no
// TINTARO_APP_SCENARIO) is given `maxMs` from its start. One still running
// then is killed.
ScenarioOutcome RunScenarioChild(const QProcessEnvironment& env, int maxMs = 30000);

#include <QList>
#include <QString>

class QWidget;
class qxMessageDlg;
class qxTintaro;

// A Save answered while the checks of the port's new connection wait
// beneath its box, and Save clicked again meanwhile, in System Config
// (`where` "system config", opened from the menu) or in the port panel
// ("port panel"). The port must have been opened from the panel: after a
// Save the panel opens it again by itself, and the main window checks the
// new connection inside the box's loop (a probe that answers the checks
// slowly). Returns once both saves and their boxes have returned (and
// System Config has gone). Run it from the top level.
struct SecondSaveSteps {
    bool checksBeneath = false; // the checks waited beneath the first box at the second Save
    bool ownBox = false; // the second Save's box was another box than the first
    bool firstShownAgain = false; // the first box showed while the second Save's message was up
    QString secondText; // what the second Save's box said
    bool done = false; // both saves returned and no box of theirs is shown
};
SecondSaveSteps SaveTwiceUnderTheChecks(qxTintaro& window, const QString& where);

// Clicks the main window's next tab and the port panel's Save through their
// windows (as the window system delivers a click, so a window that a modal
// window blocks gets nothing), and answers the panel's box. Waits for each
// (WaitFor): run it from the top level, never inside one of the program's
// waits.
struct ClicksThrough {
    bool mainTab = false; // the tab changed
    bool panelSave = false; // the panel's box said "Save successfully!"
};
ClicksThrough ClickThroughTheWindowSystem(qxTintaro& window);

// The boxes of `owner` shown now, its own box first.
QList<qxMessageDlg*> ShownBoxes(QWidget* owner);

// The main window's next tab, clicked as the window system delivers a click
// (a window that a modal window blocks gets nothing); true when it changed.
// With `mayWait` false (from a callback, which must not wait) it looks at
// once: the window system's click reaches the tab bar before it returns.
bool ClickNextTab(qxTintaro& window, bool mayWait = true);

// Opens the port listed as `name` from `window`'s port panel at 115200 baud.
bool OpenFromPanel(qxTintaro& window, const QString& name);

class QXUserCalibration;
class qxPublicConfig;

// Makes the Download of `page` (the factory or the user calibration page of
// `window`) ready as a user does on the probe's channel 7: the channel read,
// the white point typed (and, on the user page, measured), `name` typed.
// False when the page did not come to that. Waits for the page (WaitFor):
// run it from the top level.
bool MakeDownloadReady(qxTintaro& window, qxPublicConfig* page, const QString& name);

// Copies channel 5 into channel 7 from the user page's channel table (Dump,
// or "Initialize channel" from MCH00 when `initialize`), as a user does;
// `started` runs just before the click that starts the writes (from a
// callback inside the table's loop: it must not wait). Returns once the
// table has closed (false when the page did not come to opening it). Waits
// for the page to be ready (WaitFor): run it from the top level.
bool RunCopy(qxTintaro& window, QXUserCalibration* page, bool initialize, const QString& name,
    const std::function<void()>& started);
