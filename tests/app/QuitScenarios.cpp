#include "QuitScenarios.h"

#include "TintaroTest.h"

#include "app/qxTintaro.h"
#include "link/PageBusy.h"
#include "link/SerialPortHolder.h"
#include "link/qxMessageDlg.h"
#include "link/qxPublicConfig.h"
#include "link/qxSerialPortSetting.h"
#include "shell/qxSystemConfig.h"
#include "ui_qxTintaro.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSerialPort>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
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

// The boxes of `owner` shown now, its own box first.
QList<qxMessageDlg*> ShownBoxes(QWidget* owner)
{
    QList<qxMessageDlg*> shown;
    if (!owner)
        return shown;
    for (qxMessageDlg* box : owner->findChildren<qxMessageDlg*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (box->isVisible())
            shown << box;
    }
    return shown;
}

QString BoxText(qxMessageDlg* box)
{
    return box->findChild<QLabel*>(QStringLiteral("lb_msg"))->text();
}

void ClickOk(qxMessageDlg* box)
{
    box->findChild<QPushButton*>(QStringLiteral("pbOK"))->click();
}
} // namespace

bool OpenFromPanel(qxTintaro& window, const QString& name)
{
    qxSerialPortSetting* panel = window.PortSetting();
    panel->UpdateSerialPortLst();
    auto* ports = panel->findChild<QComboBox*>(QStringLiteral("cbQDLCom"));
    auto* baud = panel->findChild<QComboBox*>(QStringLiteral("cbBaudRate"));
    auto* open = panel->findChild<QPushButton*>(QStringLiteral("pbopenport"));
    if (!ports || !baud || !open || ports->findText(name) < 0)
        return false;
    ports->setCurrentIndex(ports->findText(name));
    baud->setCurrentText(QStringLiteral("115200"));
    open->click();
    return SerialPortHolder::GetInstance()->GetInstrumentPort()->isOpen();
}

SecondSaveSteps SaveTwiceUnderTheChecks(qxTintaro& window, const QString& where)
{
    SecondSaveSteps steps;
    QPointer<QWidget> owner = window.PortSetting();
    QPushButton* save = nullptr;
    if (where == QLatin1String("system config")) {
        QMetaObject::invokeMethod(&window, "on_actionSystem_Config_triggered");
        owner = nullptr;
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (qobject_cast<qxSystemConfig*>(top) && top->isVisible())
                owner = top;
        }
        if (!owner)
            return steps;
        save = owner->findChild<QPushButton*>(QStringLiteral("pSaveConfig"));
    } else {
        save = owner->findChild<QPushButton*>(QStringLiteral("pbsave"));
    }
    const QList<qxMessageDlg*> boxes
        = owner->findChildren<qxMessageDlg*>(QString(), Qt::FindDirectChildrenOnly);
    if (!save || boxes.isEmpty())
        return steps;
    const QPointer<qxMessageDlg> first = boxes.first();
    QSerialPort* port = SerialPortHolder::GetInstance()->GetInstrumentPort();
    PageBusy& hub = window.Hub()->Busy();

    QObject scope; // what is left to run ends with the steps
    bool secondSaveReturned = false;
    QElapsedTimer checksOver;
    // The port is open again and the checks of the new connection wait
    // (a blocking exchange of the main window's hub) inside the first box's
    // loop: OK, and Save again.
    When(
        &scope, [&] { return first && first->isVisible() && port->isOpen() && hub.IsWaiting(); },
        [&] {
            ClickOk(first);
            QTimer::singleShot(0, &scope, [&] {
                steps.checksBeneath = hub.IsWaiting();
                save->click();
                secondSaveReturned = true;
            });
        });
    // The second Save's message: in a box of its own, answered at once; or
    // (as it once was) in the first box shown again, answered once the
    // first box's exec() has had its turn to return under it.
    When(
        &scope,
        [&] {
            if (!steps.checksBeneath)
                return false;
            const QList<qxMessageDlg*> shown = ShownBoxes(owner);
            for (qxMessageDlg* box : shown) {
                if (box != first)
                    return true;
            }
            if (!shown.contains(first.data()) || hub.IsWaiting())
                return false;
            if (!checksOver.isValid())
                checksOver.start();
            return checksOver.elapsed() >= 300;
        },
        [&] {
            const QList<qxMessageDlg*> shown = ShownBoxes(owner);
            qxMessageDlg* box = shown.last();
            steps.ownBox = box != first;
            steps.firstShownAgain = first && first->isVisible();
            steps.secondText = BoxText(box);
            ClickOk(box);
        });
    save->click();
    steps.done = WaitFor(
        [&] {
            return secondSaveReturned && ShownBoxes(owner).isEmpty()
                && (where != QLatin1String("system config") || owner.isNull());
        },
        20000);
    return steps;
}

ClicksThrough ClickThroughTheWindowSystem(qxTintaro& window)
{
    ClicksThrough clicks;
    // A modal window that went leaves the others free at once.
    WaitFor([] { return !QGuiApplication::modalWindow(); }, 1000);

    QTabWidget* tabs = window.Form().tabWidget;
    QTabBar* bar = tabs->tabBar();
    const int next = (tabs->currentIndex() + 1) % tabs->count();
    QTest::mouseClick(window.windowHandle(), Qt::LeftButton, Qt::NoModifier,
        bar->mapTo(&window, bar->tabRect(next).center()));
    clicks.mainTab = WaitFor([&] { return tabs->currentIndex() == next; }, 2000);

    qxSerialPortSetting* panel = window.PortSetting();
    panel->show();
    auto* save = panel->findChild<QPushButton*>(QStringLiteral("pbsave"));
    QObject scope;
    When(
        &scope, [&] { return !ShownBoxes(panel).isEmpty(); },
        [&] {
            qxMessageDlg* box = ShownBoxes(panel).first();
            clicks.panelSave = BoxText(box) == QLatin1String("Save successfully!");
            ClickOk(box);
        });
    QTest::mouseClick(
        panel->windowHandle(), Qt::LeftButton, Qt::NoModifier, save->mapTo(panel, save->rect().center()));
    WaitFor([&] { return clicks.panelSave && ShownBoxes(panel).isEmpty(); }, 5000);
    return clicks;
}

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
    } else if (scenario.startsWith(QLatin1String("second-save-"))) {
        if (!OpenFromPanel(*window, QStringLiteral("COM7")))
            return 3;
        QTimer::singleShot(0, window, [&] {
            const SecondSaveSteps steps = SaveTwiceUnderTheChecks(*window,
                scenario == QLatin1String("second-save-config") ? QStringLiteral("system config")
                                                                : QStringLiteral("port panel"));
            const ClicksThrough clicks = ClickThroughTheWindowSystem(*window);
            std::printf("second-box-own=%d first-shown-again=%d main-click=%d panel-click=%d\n",
                steps.ownBox ? 1 : 0, steps.firstShownAgain ? 1 : 0, clicks.mainTab ? 1 : 0,
                clicks.panelSave ? 1 : 0);
            std::fflush(stdout);
            markQuit();
            window->Form().actionExit->trigger();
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
