#pragma once

// The common include of the program's tests: the test environment, the
// simulated probe, the modal and file-dialog answerers, and TINTARO_TEST_MAIN.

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
void InitApplication(QApplication& app);

// Saves what the widget shows as "<folder>/<name>.png" (folder created;
// TINTARO_SHOTS_DIR, else "/tmp/tintaro-shots") and returns the path, or an
// empty text on failure.
QString Grab(QWidget* w, const QString& name);

// Installs (true) or removes (false) the compiled-in Chinese catalogue
// ":/Tintaro/Resources/Translation_zh_CN.qm"; widgets get the usual
// LanguageChange event. False when the catalogue cannot be loaded.
bool UseChinese(bool on);
} // namespace TintaroTest

// Like QTEST_MAIN with a QApplication, but first gives the test its own
// application folder and HOME (a TestEnv living for the whole run), then
// loads the compiled-in resources.
#define TINTARO_TEST_MAIN(TestClass)                                                                         \
    int main(int argc, char** argv)                                                                          \
    {                                                                                                        \
        TestEnv tintaroTestEnv;                                                                              \
        QApplication app(argc, argv);                                                                        \
        TintaroTest::InitApplication(app);                                                                   \
        TestClass tc;                                                                                        \
        QTEST_SET_MAIN_SOURCE_PATH                                                                           \
        return QTest::qExec(&tc, argc, argv);                                                                \
    }
