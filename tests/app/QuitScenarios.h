#pragma once

// The program's main window in a process of its own, quit in the middle of
// a wait: the test program runs itself again with TINTARO_APP_SCENARIO set.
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
// prints one more line as the event loop ends.
//
// Prints "quit-to-exit-ms=N cpu-ms=M r=V gamut-shown=G" (time and processor
// time from the quit to the end of main, the red spin box's last value,
// whether a colour gamut window showed at the close) and returns the event
// loop's exit code.
int RunQuitScenario(int argc, char** argv);
