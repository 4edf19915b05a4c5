#pragma once

// The probe's display modes, the argument of "MDS,".
enum class DisplayMode {
    XyLv = 0, // x, y, Lv
    ColourTemperature = 1, // X, Y, Z for the colour temperature
    Flicker = 6, // FMA flicker
    XYZ = 7, // X, Y, Z
    Jeita = 8, // JEITA flicker, waveforms, response time
};
