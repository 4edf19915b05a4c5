#pragma once

// The common include of the program's tests: the test environment, the
// simulated probe, the modal and file-dialog answerers, and TINTARO_TEST_MAIN.

#include "CaseStart.h"
#include "FileDialogAnswer.h"
#include "ModalAnswerer.h"
#include "TestEnv.h"
#include "WaitFor.h"

#include <QApplication>
#include <QtTest>

namespace TintaroTest
{
// Application name and organisation of the program, so the per-user settings
// store (QSettings "QXVO"/"qxTintaro") lands in the test's temporary HOME;
// the program's resources and its palette, as the program starts.
// Also sets the program's time scale (see TimeScale()).
void InitApplication(QApplication& app);

// The tests run the probe protocol's time-outs and drains, and the
// simulator's reply delays, at this fraction of real time, so a silent
// probe costs a test its logic rather than real five-second waits; every
// delay keeps its place relative to the time-outs. TINTARO_TEST_TIME_SCALE
// overrides it (1 runs in real time).
constexpr double kTimeScale = 0.2;
double TimeScale();
// A protocol time span (ms) of the program as the tests run it.
int Scaled(int ms);
// The simulator's reply delay that stays `ms` of real time (a probe whose
// pace a test compares with the page's own, unscaled timers).
int Unscaled(int ms);

// Where pictures go: the folder TINTARO_SHOT_DIR names, else
// "/tmp/tintaro-shots" (created on first use).
QString ShotDir();
// True in the screenshots run (ctest -L screenshots, scripts/screenshots.sh),
// which sets TINTARO_SHOT_DIR.
bool TakingScreenshots();

// In the screenshots run, saves what the widget shows as
// "<ShotDir>/<name>.png" and returns the path. Other runs write nothing:
// the widget is only drawn, and `name` is returned. Empty on failure.
QString Grab(QWidget* w, const QString& name);

// Installs (true) or removes (false) the compiled-in Chinese catalogue
// ":/Tintaro/Resources/Translation_zh_CN.qm"; widgets get the usual
// LanguageChange event. False when the catalogue cannot be loaded.
bool UseChinese(bool on);
} // namespace TintaroTest

// First line of a test function that only writes pictures for a person to
// look at: the ordinary run skips it.
#define TINTARO_SCREENSHOTS_ONLY()                                                                           \
    do {                                                                                                     \
        if (!TintaroTest::TakingScreenshots())                                                               \
            QSKIP("pictures are written by the screenshots run (ctest -L screenshots)");                     \
    } while (false)

// The body of TINTARO_TEST_MAIN's main(), for a test program whose main()
// does more first. Every case starts with TintaroTest::StartCase().
#define TINTARO_TEST_RUN(TestClass, argc, argv)                                                              \
    TestEnv tintaroTestEnv;                                                                                  \
    QApplication app(argc, argv);                                                                            \
    TintaroTest::InitApplication(app);                                                                       \
    TintaroTest::CaseStart<TestClass> tc;                                                                    \
    QTEST_SET_MAIN_SOURCE_PATH                                                                               \
    return QTest::qExec(&tc, argc, argv);

// Like QTEST_MAIN with a QApplication, but first gives the test its own
// application folder and HOME (a TestEnv living for the whole run), then
// loads the compiled-in resources.
#define TINTARO_TEST_MAIN(TestClass)                                                                         \
    int main(int argc, char** argv)                                                                          \
    {                                                                                                        \
        TINTARO_TEST_RUN(TestClass, argc, argv)                                                              \
    }
