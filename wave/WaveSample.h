#pragma once

// One sample of a response-time run as the export writes it.
struct WaveSample {
    double time = 0; // seconds from the start of the run
    double x = 0;
    double y = 0;
    double Lv = 0;
};
