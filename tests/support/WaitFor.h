#pragma once

#include <functional>

// Runs the Qt event loop in short slices until `condition` holds or
// `timeoutMs` has passed; returns whether it held. Never spins a core.
bool WaitFor(const std::function<bool()>& condition, int timeoutMs = 5000);

// Runs the event loop for `ms` milliseconds.
void WaitMs(int ms);
