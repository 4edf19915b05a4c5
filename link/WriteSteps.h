#pragma once

#include <QList>

#include <functional>

class qxPublicConfig;

// A write into the probe's memory, run step by step from the event loop.
//
// A step is one command of the write, with what it records of its own
// outcome; it returns false when the write stops there. While a step waits
// for the probe's answer the user's input stays queued
// (EventLoopWait::InputHeld); it is handed on between two steps. Each step
// is started by a timer, so it runs in whatever event loop runs at that
// moment: when a click in another window opens a box or a file dialog, the
// next step runs inside that dialog's loop and the write goes on at the
// probe's pace, where a plain loop of the same steps would wait beneath the
// dialog until it had closed. The caller waits (its guard marked as
// waiting) until the last step has run, then handles the outcome as after
// such a loop.
namespace WriteSteps
{

using Step = std::function<bool()>;

struct Result {
    int failed = -1; // the step that returned false; -1 when every step succeeded
    // The failed step's command went out and got no answer (the probe
    // stayed silent, or the port went away meanwhile): the probe may have
    // taken it. False for a command refused before a byte went out.
    bool mayBeTaken = false;
};

// Runs the steps of `dialog` in order until one fails. `ended` runs as soon
// as the last step has run (the failed one or the last of all), in the loop
// that ran it: the write's scope ends there, not once the caller's wait has
// returned. When the program quits meanwhile, the steps left run at once
// beneath the caller (each command's wait then ends at once).
Result Run(qxPublicConfig& dialog, const QList<Step>& steps, const std::function<void()>& ended = {});

} // namespace WriteSteps
