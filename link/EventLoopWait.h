#pragma once

class QObject;

// Sleeping waits on the user-interface thread that keep the event loop
// running, and that end at once once the program is quitting.
//
// After QCoreApplication::exit() (closing the last window) every new local
// event loop returns at once; a wait that simply re-entered one would spin a
// core until its time ran out. These waits notice it and give up instead.
namespace EventLoopWait
{

enum Outcome {
    Elapsed, // the time ran out
    Woken, // the wake signal came
    Quitting, // the program is quitting: the event loop no longer runs
};

// Runs a local event loop for `ms` milliseconds, or until `sender` emits
// `wakeSignal` (old-style SIGNAL() text; both may be null).
Outcome Sleep(int ms, const QObject* sender = nullptr, const char* wakeSignal = nullptr);

// True once the program has been asked to quit while an event loop ran:
// a local event loop started now would return at once.
bool QuitRequested();

} // namespace EventLoopWait
