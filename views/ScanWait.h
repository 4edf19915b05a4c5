#pragma once

// The waits of the colour scans: sleep in the event loop (input, timers and
// replies are handled meanwhile) until the time has passed on the monotonic
// clock or the stop flag is set. Never spins a core.
class ScanWait
{
public:
    // Returns early once `*stop` is true (checked at least every 20 ms).
    // False when the wait was cut short because the application is quitting.
    static bool Sleep(int ms, const bool* stop);
    // Until `*done` is true, with no time limit; false when the application
    // is quitting first.
    static bool Until(const bool* done);
};
