#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <atomic>
#include <functional>
#include <random>

class ProbeModel;

// A display under test in front of the simulated probe: each channel's
// luminance follows (level / 255) ^ gamma, each channel has its own
// chromaticity, and a small black level leaks through. Shown colours add up
// in XYZ, so a white level is the sum of its three primaries.
//
//     DisplayModel display;
//     display.Install(probe.Model());   // under the simulator's lock
//     display.Show(128, 128, 128);      // from any thread, no lock needed
//
// Install() hooks the model's beforeMeasure, so every measurement reply
// reads the colour shown at that moment. The shown colour is one atomic
// value, so the user-interface thread never waits for the simulator.
class DisplayModel
{
public:
    struct Primary {
        double x;
        double y;
        double Lv; // luminance at level 255
    };

    double gamma = 2.2;
    Primary red{0.640, 0.330, 42.5};
    Primary green{0.300, 0.600, 143.0};
    Primary blue{0.150, 0.060, 14.5};
    double blackLv = 0.05; // light at level 0, white-point coloured
    // Relative spread of the luminance of each reading (0: exact). The
    // generator is seeded, so a run is repeatable.
    double noise = 0.0;
    unsigned seed = 1234;

    // Tristimulus values of a colour of 8-bit levels.
    void ToXYZ(int r, int g, int b, double& X, double& Y, double& Z) const;

    // The colour currently shown (levels limited to 0..255).
    void Show(int r, int g, int b);
    // Reads "r,g,b" (three whole numbers 0..255); false leaves the colour.
    bool Show(const QString& colourText);
    int R() const { return (m_rgb.load() >> 16) & 0xff; }
    int G() const { return (m_rgb.load() >> 8) & 0xff; }
    int B() const { return m_rgb.load() & 0xff; }
    int ShownCount() const { return m_shown.load(); }

    // Sets the model's beforeMeasure so that replies follow this display.
    // The display must outlive the model's use of it.
    void Install(ProbeModel& model);

private:
    std::atomic<quint32> m_rgb{0};
    std::atomic<int> m_shown{0};
    std::mt19937 m_random{1234};
    bool m_seeded = false;
};

// Follows a colour window: whenever the watched window's title changes (the
// colour window titles itself with the colour it shows), the new title is
// shown on the display model.
class DisplayFeed : public QObject
{
public:
    DisplayFeed(DisplayModel& display, QObject* colourWindow);
    ~DisplayFeed() override;

    // Called after each colour change, outside the lock (tests, benches).
    std::function<void(const QString&)> onShown;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    DisplayModel& m_display;
    QPointer<QObject> m_window; // may go before the feed
};
