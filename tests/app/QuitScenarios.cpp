#include "QuitScenarios.h"

#include "TintaroTest.h"

#include "app/qxTintaro.h"
#include "link/SerialPortHolder.h"
#include "link/qxSerialPortSetting.h"
#include "ui_qxTintaro.h"

#include <QElapsedTimer>
#include <QPushButton>
#include <QSerialPort>
#include <QSpinBox>
#include <QTimer>

#include <cstdio>
#include <sys/resource.h>

namespace
{
double ProcessCpuMs()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000.0
        + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1000.0;
}
} // namespace

int RunQuitScenario(int argc, char** argv)
{
    TestEnv env;
    QApplication app(argc, argv);
    TintaroTest::InitApplication(app);
    const QString scenario = qEnvironmentVariable("TINTARO_APP_SCENARIO");

    auto* window = new qxTintaro;
    window->show();
    window->PortSetting()->show();

    bool gamutShown = false;
    QElapsedTimer sinceQuit;
    double cpuAtQuit = 0;
    auto markQuit = [&] {
        sinceQuit.start();
        cpuAtQuit = ProcessCpuMs();
    };

    if (scenario == QLatin1String("connect-checks")) {
        QSerialPort* port = SerialPortHolder::GetInstance()->GetInstrumentPort();
        port->setPortName(qEnvironmentVariable("TINTARO_SCENARIO_PORT"));
        port->setBaudRate(115200);
        if (!port->open(QIODevice::ReadWrite))
            return 3;
        // The watch sees the port within a second and asks a second later;
        // the probe's silence keeps the checks waiting from then on.
        QTimer::singleShot(3000, window, [&] {
            markQuit();
            window->close();
        });
    } else if (scenario == QLatin1String("colour-step")) {
        QTimer::singleShot(1200, [&] {
            markQuit();
            QCoreApplication::quit();
        });
        QTimer::singleShot(
            100, window, [window] { QTest::mousePress(window->Form().pbColorUp, Qt::LeftButton); });
    } else if (scenario.startsWith(QLatin1String("gamut-"))) {
        // The colour gamut window open (and measuring, in the second case)
        // when the main window closes.
        QSerialPort* port = SerialPortHolder::GetInstance()->GetInstrumentPort();
        port->setPortName(qEnvironmentVariable("TINTARO_SCENARIO_PORT"));
        port->setBaudRate(115200);
        if (!port->open(QIODevice::ReadWrite))
            return 3;
        window->Form().actionColorGamut->trigger();
        if (scenario == QLatin1String("gamut-measuring")) {
            QTimer::singleShot(1000, window, [] {
                for (QWidget* top : QApplication::topLevelWidgets()) {
                    if (auto* button = top->findChild<QPushButton*>(QStringLiteral("pbmes1")))
                        button->click();
                }
            });
        }
        QTimer::singleShot(1500, window, [&] {
            for (QWidget* top : QApplication::topLevelWidgets()) {
                if (QLatin1String(top->metaObject()->className()) == QLatin1String("qxColorGamut")
                    && top->isVisible())
                    gamutShown = true;
            }
            markQuit();
            window->close();
        });
    } else {
        return 2;
    }

    const int code = app.exec();
    const int red = window->Form().sbR->value();
    delete window;
    std::printf("quit-to-exit-ms=%lld cpu-ms=%.0f r=%d gamut-shown=%d\n",
        static_cast<long long>(sinceQuit.elapsed()), ProcessCpuMs() - cpuAtQuit, red, gamutShown ? 1 : 0);
    std::fflush(stdout);
    return code;
}
