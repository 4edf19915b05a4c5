#pragma once

#include <functional>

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

// Runs a local event loop for `ms` milliseconds (never less, unless woken or
// quitting), or until `sender` emits `wakeSignal` (old-style SIGNAL() text;
// both may be null).
Outcome Sleep(int ms, const QObject* sender = nullptr, const char* wakeSignal = nullptr);

// For Until: a wait that only the user or quitting ends (a window open for
// as long as the user likes). Waits on the probe are always bounded.
constexpr int kNoLimit = -1;

// Sleeps in the event loop until `done()` is true, looked at every 20 ms and
// whenever `sender` emits `wakeSignal`, at most `maxMs` milliseconds.
// Woken when `done()` became true (also at once), Elapsed when the time ran
// out first (never with kNoLimit), Quitting when the program quits first.
Outcome Until(const std::function<bool()>& done, int maxMs, const QObject* sender = nullptr,
    const char* wakeSignal = nullptr);

// Runs the events that are waiting now, once, in a local event loop (a
// pending quit is delivered first). Quitting when the program has been
// asked to quit (the loop then returns at once, as every later one would),
// Elapsed otherwise.
Outcome RunPendingEvents();

} // namespace EventLoopWait
