#pragma once

#include <functional>

class QObject;

// Runs the Qt event loop in short slices until `condition` holds or
// `timeoutMs` has passed; returns whether it held. Never spins a core.
bool WaitFor(const std::function<bool()>& condition, int timeoutMs = 5000);

// Runs the event loop for `ms` milliseconds.
void WaitMs(int ms);

// Runs `action` once, as soon as `condition` holds, checked every few
// milliseconds by the event loop (also inside a page's own waits, so a test
// can act while the page under test sits in a blocking exchange). The check
// ends with `owner`.
void When(QObject* owner, std::function<bool()> condition, std::function<void()> action);
