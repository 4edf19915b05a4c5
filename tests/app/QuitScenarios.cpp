#include "QuitScenarios.h"

#include "TintaroTest.h"
#include "WindowSystem.h"

#include "app/qxTintaro.h"
#include "calibration/QXFactoryCalibration.h"
#include "calibration/QXUserCalibration.h"
#include "calibration/qxDownloadCoef.h"
#include "calibration/qxMemeryCHInfo.h"
#include "link/DailyLogFile.h"
#include "link/PageBusy.h"
#include "link/PortKeeper.h"
#include "link/SerialPortHolder.h"
#include "link/qxMessageDlg.h"
#include "link/qxPublicConfig.h"
#include "link/qxSerialPortSetting.h"
#include "measure/qxFlickerSet.h"
#include "shell/qxPublicConfigNEW.h"
#include "shell/qxSystemConfig.h"
#include "ui_QXFactoryCalibration.h"
#include "ui_QXUserCalibration.h"
#include "ui_qxColorGamut.h"
#include "ui_qxFlickerSet.h"
#include "ui_qxGamma.h"
#include "ui_qxMeasure.h"
#include "ui_qxTintaro.h"
#include "views/qxColorGamut.h"
#include "views/qxGamma.h"
#include "views/qxMeasure.h"
#include "wave/qxWaveResponseTime.h"

#include <QAction>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QSerialPort>
#include <QSpinBox>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QThread>
#include <QTimer>

#include <cstdio>
#include <functional>
#include <memory>
#include <sys/resource.h>

namespace
{
// How long a step of a scenario waits for the program to come to what the
// step needs (a page's read, a window opened), on a crowded machine under
// the sanitizers.
constexpr int kStepMs = 30000;

// The line a scenario's child writes on its standard error once its main
// window has been built; the scenario's time counts from there.
constexpr char kBegunMark[] = "tintaro-scenario-begun";

// Runs `steps` once from the application's own event loop with no wait of
// the program beneath (no local event loop but the application's runs:
// neither a blocking exchange, nor a box's or a dialog's exec()). The steps
// may then wait for what the program does (WaitFor); the program's waits run
// inside theirs, never the other way round.
void FromTopLevel(QObject* owner, const std::function<void()>& steps)
{
    When(
        owner, [] { return QThread::currentThread()->loopLevel() == 1; }, steps);
}

// A step that did not come about: says which and ends the program, so that
// the test sees what was missing instead of a child it had to kill.
void GiveUp(qxTintaro* window, const char* step)
{
    std::printf("stuck-at=%s\n", step);
    std::fflush(stdout);
    window->Form().actionExit->trigger();
}

// The window of class T shown now; null when none is.
template <class T> T* ShownWindow()
{
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (auto* window = qobject_cast<T*>(top); window && window->isVisible())
            return window;
    }
    return nullptr;
}

QString BoxText(qxMessageDlg* box)
{
    return box->findChild<QLabel*>(QStringLiteral("lb_msg"))->text();
}

// The texts of the message boxes shown now, of whichever window.
QStringList BoxesShown()
{
    QStringList texts;
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (auto* box = qobject_cast<qxMessageDlg*>(top); box && box->isVisible())
            texts << BoxText(box);
    }
    return texts;
}

double ProcessCpuMs()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000.0
        + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1000.0;
}

// "exit-gamut", "exit-factory": the user opens the port in the panel (the
// probe listed as COM7). In the first, once the checks of the connection
// are done, Mes 1 of the colour gamut window measures; in the second the
// factory page is in front (TINTARO_SCENARIO_SETTING_INI makes it one) and
// takes up the new port, and while it waits for the first command that
// begins with TINTARO_SCENARIO_SLOW the user opens the colour gamut window
// and clicks its Mes 1 (which waits for the page's exchange to end). One
// second after that command went to the port, File > Exit (or, with
// TINTARO_SCENARIO_CLOSE=button, the main window's close button). With
// TINTARO_SCENARIO_PANEL=closed the port panel is closed first. Prints, as
// the event loop ends, whether the port was still open then, whether the
// gamut window's Mes waited at the Exit, and what was handed to the port
// after it. False when the port did not open.
bool StartExitScenario(qxTintaro* window, const QString& scenario, const std::function<void()>& markQuit)
{
    auto checksDone = std::make_shared<bool>(false);
    QObject::connect(
        window, &qxTintaro::Signal_ConnectChecksDone, window, [checksDone] { *checksDone = true; });
    if (scenario == QLatin1String("exit-factory")) {
        if (!window->FactoryCalibrationPage())
            return false;
        window->Form().tabWidget->setCurrentWidget(window->FactoryCalibrationPage());
    }
    qxSerialPortSetting* panel = window->PortSetting();
    panel->UpdateSerialPortLst();
    auto* ports = panel->findChild<QComboBox*>(QStringLiteral("cbQDLCom"));
    auto* baud = panel->findChild<QComboBox*>(QStringLiteral("cbBaudRate"));
    if (!ports || !baud || ports->findText(QStringLiteral("COM7")) < 0)
        return false;
    ports->setCurrentIndex(ports->findText(QStringLiteral("COM7")));
    baud->setCurrentText(QStringLiteral("115200"));
    panel->findChild<QPushButton*>(QStringLiteral("pbopenport"))->click();
    if (!SerialPortHolder::GetInstance()->GetInstrumentPort()->isOpen())
        return false;
    if (qEnvironmentVariable("TINTARO_SCENARIO_PANEL") == QLatin1String("closed"))
        panel->close();

    struct Record {
        QList<QByteArray> handed;
        int handedAtExit = -1;
        bool exitDue = false;
        bool gamutWaiting = false; // its Mes 1 waited at the Exit
    };
    auto record = std::make_shared<Record>();
    const bool byButton = qEnvironmentVariable("TINTARO_SCENARIO_CLOSE") == QLatin1String("button");
    const QByteArray slow = qgetenv("TINTARO_SCENARIO_SLOW");
    const bool factory = scenario == QLatin1String("exit-factory");
    qxPublicConfig::SetTransportTap(
        [window, record, markQuit, byButton, slow, factory](const ProbeTransportCall& call) {
            record->handed << call.command;
            if (record->exitDue || !call.command.startsWith(slow))
                return;
            record->exitDue = true;
            if (factory) {
                QTimer::singleShot(300, window, [window] {
                    window->Form().actionColorGamut->trigger();
                    for (QWidget* top : QApplication::topLevelWidgets()) {
                        if (auto* gamut = qobject_cast<qxColorGamut*>(top))
                            gamut->Form().pbmes1->click();
                    }
                });
            }
            QTimer::singleShot(1000, window, [window, record, markQuit, byButton] {
                record->handedAtExit = record->handed.size();
                for (QWidget* top : QApplication::topLevelWidgets()) {
                    if (auto* gamut = qobject_cast<qxColorGamut*>(top))
                        record->gamutWaiting = !gamut->Form().pbmes1->isEnabled();
                }
                markQuit();
                if (byButton)
                    window->close();
                else
                    window->Form().actionExit->trigger();
            });
        });
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, [record] {
        QStringList after;
        for (const QByteArray& command : record->handed.mid(qMax(0, record->handedAtExit)))
            after << QString::fromLatin1(command.trimmed());
        std::printf(
            "port-open-at-end=%d exit-done=%d gamut-waiting=%d handed-after-exit=[%s] boxes-at-end=[%s]\n",
            SerialPortHolder::GetInstance()->GetInstrumentPort()->isOpen() ? 1 : 0,
            record->handedAtExit >= 0 ? 1 : 0, record->gamutWaiting ? 1 : 0,
            qPrintable(after.join(QLatin1Char(','))), qPrintable(BoxesShown().join(QLatin1String(" | "))));
        std::fflush(stdout);
    });

    if (factory)
        return true;
    // Mes 1 once the checks of the new connection are done and the gamut
    // window has set its display mode; its reading waits beneath the click.
    FromTopLevel(window, [window, checksDone] {
        if (!WaitFor([checksDone] { return *checksDone; }, kStepMs))
            return GiveUp(window, "checks");
        window->Form().actionColorGamut->trigger();
        qxColorGamut* gamut = nullptr;
        if (!WaitFor(
                [&gamut] {
                    gamut = ShownWindow<qxColorGamut>();
                    return gamut && gamut->OpeningDone() && gamut->Form().pbmes1->isEnabled();
                },
                kStepMs))
            return GiveUp(window, "gamut window");
        gamut->Form().pbmes1->click();
    });
    return true;
}

void ClickOk(qxMessageDlg* box)
{
    box->findChild<QPushButton*>(QStringLiteral("pbOK"))->click();
}

// The commands handed to the port from `from` on, without their carriage
// returns.
QString Commands(const QList<QByteArray>& handed, int from)
{
    QStringList commands;
    for (const QByteArray& command : handed.mid(qMax(0, from)))
        commands << QString::fromLatin1(command.trimmed());
    return commands.join(QLatin1Char(','));
}

// "download": see StartDownloadScenario.
struct DownloadRecord {
    QList<QByteArray> handed;
    bool closeDue = false;
    bool written = false; // a register write went to the port
    int handedAtBox = -1; // when the Download's box showed
    int handedAtExit = -1; // when File > Exit was chosen after the box
    bool answered = false; // the Download's box was answered
};

} // namespace

// Makes the Download of the page ready as a user does: the channel read,
// the white point typed (and, on the user page, measured), the name typed.
// False when the page did not come to that.
bool MakeDownloadReady(qxTintaro& window, qxPublicConfig* page, const QString& name)
{
    auto idle = [&] { return !page->Busy().IsBusy() && !window.Hub()->PortBusy(); };
    if (auto* factory = qobject_cast<QXFactoryCalibration*>(page)) {
        Ui::QXFactoryCalibration& form = factory->Form();
        if (!WaitFor(
                [&] {
                    return form.cb_memorychannnel->currentText() == QLatin1String("MCH07")
                        && form.pbRead->isEnabled() && !factory->SequenceRunning() && idle();
                },
                kStepMs))
            return false;
        form.le_FlickerX4->setText(QStringLiteral("0.3127"));
        form.le_FlickerY4->setText(QStringLiteral("0.329"));
        form.le_FlickerZ4->setText(QStringLiteral("100"));
        form.le_memorychannelname->setText(name);
        return form.pbDownload->isEnabled();
    }
    auto* user = qobject_cast<QXUserCalibration*>(page);
    if (!user)
        return false;
    Ui::QXUserCalibration& form = user->Form();
    if (!WaitFor([&] { return user->LastReadComplete() && form.pbDownload->isEnabled() && idle(); }, kStepMs))
        return false;
    // One group: the white one, whose reference is the colour the probe
    // looks at.
    form.cb_datagroupcount->setCurrentText(QStringLiteral("1"));
    form.le_mestimes->setText(QStringLiteral("2"));
    form.le_FlickerX1->setText(QStringLiteral("0.3127"));
    form.le_FlickerY1->setText(QStringLiteral("0.329"));
    form.le_FlickerZ1->setText(QStringLiteral("100"));
    form.pbmes1->click();
    if (!WaitFor([&] { return idle() && form.le_MFlickerY1->text().toDouble() > 0; }, kStepMs))
        return false;
    form.le_memorychannelname->setText(name);
    return form.pbDownload->isEnabled();
}

// Makes the channel copy ready as a user does: on the user calibration
// page, once it has read its channel, the user opens the channel table and,
// once it has read the probe's channels, chooses on channel 7's row "Dump"
// (`initialize` false) or "Initialize channel". In the copy dialog the user
// chooses MCH07 as the target and MCH05 as the source, types `name` and
// clicks Download; "Initialize channel" is answered OK. `started` runs just
// before that click or that answer. False when the page did not come to
// opening the table; otherwise returns once the table has closed.
bool RunCopy(qxTintaro& window, QXUserCalibration* page, bool initialize, const QString& name,
    const std::function<void()>& started)
{
    Ui::QXUserCalibration& form = page->Form();
    if (!WaitFor(
            [&] {
                return page->LastReadComplete() && form.pb_ShowCHInfo->isEnabled() && !page->Busy().IsBusy()
                    && !window.Hub()->PortBusy();
            },
            kStepMs))
        return false;
    // The table and the copy dialog run their own loops (modal): what the
    // user does in them runs from callbacks inside those loops, none of
    // which waits.
    QObject scope; // what is left to run ends with the table
    When(
        &scope,
        [] {
            qxMemeryCHInfo* table = ShownWindow<qxMemeryCHInfo>();
            return table && !table->IsBusy() && table->RowHasRecord(7);
        },
        [&scope, initialize, name, started] {
            qxMemeryCHInfo* table = ShownWindow<qxMemeryCHInfo>();
            table->findChild<QTableWidget*>(QStringLiteral("table_CHInfo"))->setCurrentCell(7, 0);
            if (initialize) {
                When(
                    &scope, [table] { return !ShownBoxes(table).isEmpty(); },
                    [table, started] {
                        started();
                        ClickOk(ShownBoxes(table).first());
                    });
                table->ContextMenu()->actions().at(1)->trigger();
                return;
            }
            When(
                &scope, [] { return ShownWindow<qxDownloadCoef>() != nullptr; },
                [name, started] {
                    qxDownloadCoef* copy = ShownWindow<qxDownloadCoef>();
                    copy->findChild<QComboBox*>(QStringLiteral("cb_memoryCH"))
                        ->setCurrentText(QStringLiteral("MCH07"));
                    copy->findChild<QComboBox*>(QStringLiteral("cb_memoryCH_from"))
                        ->setCurrentText(QStringLiteral("MCH05"));
                    copy->findChild<QLineEdit*>(QStringLiteral("le_memorychannelname"))->setText(name);
                    started();
                    copy->findChild<QPushButton*>(QStringLiteral("pbDownload"))->click();
                });
            table->ContextMenu()->actions().at(2)->trigger();
        });
    form.pb_ShowCHInfo->click();
    // The table runs its loop beneath that click; one shown without a loop
    // of its own is waited for here, at the top level, until it has closed.
    WaitFor([] { return !ShownWindow<qxMemeryCHInfo>(); }, 2 * kStepMs);
    return true;
}

namespace
{

// "download": the user opens the port in the panel (the probe listed as
// COM7) and, on the page TINTARO_SCENARIO_PAGE names ("factory", which
// TINTARO_SCENARIO_SETTING_INI makes one, or "user"), makes a Download
// ready on the probe's channel 7 with the name TINTARO_SCENARIO_NAME
// (MakeDownloadReady) and clicks Download. With TINTARO_SCENARIO_WRITE=copy
// the write is a channel copy from MCH05 into MCH07 under that name instead,
// with =initialize the initialization of MCH07 from MCH00 (RunCopy: from the
// user calibration page's channel table). Once the third register write
// has gone to the port, the user chooses File > Exit
// (TINTARO_SCENARIO_CLOSE=exit) or clicks the window's close button
// (=button); tries to send the box that says why the window stays away
// with Escape, closes the window again the same way, and clicks the next
// tab (unless a modal window blocks the window). With =none nothing closes.
// The box that tells how the write went (the page's, the copy dialog's, or
// the channel table's) is answered TINTARO_SCENARIO_BOX_MS after it showed
// (with =none the user then, once the page no longer writes, clicks the
// next tab and chooses File > Exit).
// Prints "ready=R" once the Download is clicked, "close-held=H notice=N
// notice-stays=S tab-click=T" (T -1: a modal window blocks the window)
// after the close, "box-up-ms=N window-shown=W close-waits=C status-write=S
// pages-disabled=D handed-while-up=[...] beside=[texts of the other boxes
// shown] in-front=F (the box is the active modal widget)
// notice-behind=[the main window's box shown] box=[text]" as the box is
// answered, "tab-click-after-box=T" with =none, and, as the event loop
// ends, "port-open-at-end=P handed-after-box=[...] handed-after-exit=[...]".
//
// The Download's click starts the write and returns; the page's steps
// (the close mid-write, the click after the box) run from the top level
// once the write has come to them. The copy's and the initialization's
// clicks come inside the channel table's and the copy dialog's loops, so
// there the close mid-write runs from a callback, which does not wait: the
// modal dialog leaves the main window no click to wait for.
bool StartDownloadScenario(qxTintaro* window, const std::function<void()>& markQuit)
{
    const QString write = qEnvironmentVariable("TINTARO_SCENARIO_WRITE");
    const bool copying = !write.isEmpty();
    const bool initialize = write == QLatin1String("initialize");
    const bool factory = qEnvironmentVariable("TINTARO_SCENARIO_PAGE") == QLatin1String("factory");
    qxPublicConfig* page = factory ? static_cast<qxPublicConfig*>(window->FactoryCalibrationPage())
                                   : static_cast<qxPublicConfig*>(window->UserCalibrationPage());
    if (!page || (copying && factory))
        return false;
    const QString close = qEnvironmentVariable("TINTARO_SCENARIO_CLOSE");
    const QString name = qEnvironmentVariable("TINTARO_SCENARIO_NAME");
    const int boxMs = qEnvironmentVariableIntValue("TINTARO_SCENARIO_BOX_MS");
    window->Form().tabWidget->setCurrentWidget(page);
    if (!OpenFromPanel(*window, QStringLiteral("COM7")))
        return false;

    auto record = std::make_shared<DownloadRecord>();
    const bool closes = close != QLatin1String("none");
    qxPublicConfig::SetTransportTap([record](const ProbeTransportCall& call) {
        record->handed << call.command;
        if (call.command.startsWith("CMW,"))
            record->written = true;
        if (call.command.startsWith("CMW,2,"))
            record->closeDue = true;
    });
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, [record] {
        std::printf("port-open-at-end=%d handed-after-box=[%s] handed-after-exit=[%s]\n",
            SerialPortHolder::GetInstance()->GetInstrumentPort()->isOpen() ? 1 : 0,
            qPrintable(record->handedAtBox < 0 ? QStringLiteral("(no box)")
                                               : Commands(record->handed, record->handedAtBox)),
            qPrintable(
                record->handedAtExit < 0 ? QString() : Commands(record->handed, record->handedAtExit)));
        std::fflush(stdout);
    });

    // The close mid-write: closed, the box that says why the window stays
    // sent away with Escape, closed again, and the next tab clicked (none
    // reaches the window while a modal dialog is up). Waits only for the
    // tab's change, and only when `mayWait`.
    const auto closeMidWrite = [window, close](bool mayWait) {
        const auto closeWindow = [window, close] {
            if (close == QLatin1String("button"))
                WindowSystem::Close(window);
            else
                window->Form().actionExit->trigger();
        };
        closeWindow();
        const bool held = window->isVisible() && window->CloseWaitsForDownload();
        // A box says why the window stays, in front of every window. The
        // user tries to send it away and closes again: it stays, alone.
        const QList<qxMessageDlg*> notice = ShownBoxes(window);
        bool noticeStays = false;
        if (notice.size() == 1) {
            QTest::keyClick(notice.first(), Qt::Key_Escape);
            closeWindow();
            noticeStays = window->isVisible() && notice.first()->isVisible() && ShownBoxes(window).size() == 1
                && QApplication::activeModalWidget() == notice.first();
        }
        // The window takes no click while its close waits (a modal window is
        // up: the notice).
        const int tab = QGuiApplication::modalWindow() ? -1 : ClickNextTab(*window, mayWait) ? 1 : 0;
        std::printf("close-held=%d notice=%d notice-stays=%d tab-click=%d\n", held ? 1 : 0,
            notice.size() == 1 ? 1 : 0, noticeStays ? 1 : 0, tab);
        std::fflush(stdout);
    };

    // Whose box tells how the write went.
    const std::function<QWidget*()> boxOwner = [page, copying, initialize]() -> QWidget* {
        if (!copying)
            return page;
        if (initialize)
            return ShownWindow<qxMemeryCHInfo>();
        return ShownWindow<qxDownloadCoef>();
    };
    // The box that tells how the write went, answered once it has been up
    // for the time given (from whichever loop runs then; nothing here
    // waits).
    const auto answerTheBox = [=] {
        When(
            window, [record, boxOwner] { return record->written && !ShownBoxes(boxOwner()).isEmpty(); },
            [=] {
                record->handedAtBox = record->handed.size();
                const QPointer<qxMessageDlg> box = ShownBoxes(boxOwner()).first();
                auto up = std::make_shared<QElapsedTimer>();
                up->start();
                When(
                    window, [box, up, boxMs] { return !box || !box->isVisible() || up->elapsed() >= boxMs; },
                    [=] {
                        if (!box || !box->isVisible())
                            return;
                        int disabled = 0;
                        for (int i = 0; i < window->Form().tabWidget->count(); ++i) {
                            if (!window->Form().tabWidget->widget(i)->isEnabled())
                                ++disabled;
                        }
                        const bool writeStatus = window->statusBar()->currentMessage().contains(
                            PortKeeper::Reason(PortKeeper::Write));
                        // Every other box shown meanwhile, of whichever window
                        // but the main window's notice, which stays behind it.
                        QStringList beside = BoxesShown();
                        beside.removeOne(BoxText(box));
                        QStringList behind;
                        for (qxMessageDlg* notice : ShownBoxes(window)) {
                            beside.removeOne(BoxText(notice));
                            behind << BoxText(notice);
                        }
                        std::printf("box-up-ms=%lld window-shown=%d close-waits=%d status-write=%d "
                                    "pages-disabled=%d handed-while-up=[%s] beside=[%s] in-front=%d "
                                    "notice-behind=[%s] box=[%s]\n",
                            static_cast<long long>(up->elapsed()), window->isVisible() ? 1 : 0,
                            window->CloseWaitsForDownload() ? 1 : 0, writeStatus ? 1 : 0, disabled,
                            qPrintable(Commands(record->handed, record->handedAtBox)),
                            qPrintable(beside.join(QLatin1String(" | "))),
                            QApplication::activeModalWidget() == box.data() ? 1 : 0,
                            qPrintable(behind.join(QLatin1String(" | "))),
                            qPrintable(BoxText(box).replace(QLatin1Char('\n'), QLatin1String(" | "))));
                        std::fflush(stdout);
                        markQuit();
                        ClickOk(box);
                        record->answered = true;
                    });
            });
    };
    const auto printReady = [](bool ready) {
        std::printf("ready=%d\n", ready ? 1 : 0);
        std::fflush(stdout);
    };

    FromTopLevel(window, [=] {
        if (copying) {
            answerTheBox();
            if (closes)
                When(
                    window, [record] { return record->closeDue; }, [closeMidWrite] { closeMidWrite(false); });
            const bool ran = RunCopy(
                *window, qobject_cast<QXUserCalibration*>(page), initialize, name, [=] { printReady(true); });
            if (!ran) {
                printReady(false);
                window->Form().actionExit->trigger();
            }
            return;
        }
        const bool ready = MakeDownloadReady(*window, page, name);
        printReady(ready);
        if (!ready) {
            window->Form().actionExit->trigger();
            return;
        }
        answerTheBox();
        QPushButton* download = page->findChild<QPushButton*>(QStringLiteral("pbDownload"));
        download->click();
        if (closes) {
            // Mid-write: the third register write has gone to the port.
            if (!WaitFor([record] { return record->closeDue; }, kStepMs))
                return GiveUp(window, "third register write");
            closeMidWrite(true);
            return;
        }
        // No close waited: once the box has been answered and the page no
        // longer writes, the window takes a click, and Exit ends the
        // program.
        if (!WaitFor(
                [record, page] {
                    return record->answered && !page->Busy().IsBusy() && !page->Busy().OwesOutcome();
                },
                kStepMs))
            return GiveUp(window, "the write's end");
        const bool tab = ClickNextTab(*window);
        std::printf("tab-click-after-box=%d\n", tab ? 1 : 0);
        std::fflush(stdout);
        record->handedAtExit = record->handed.size();
        markQuit();
        window->Form().actionExit->trigger();
    });
    return true;
}

// "exit-waiting": see StartWaitingScenario.
struct WaitingRecord {
    QList<QByteArray> handed;
    bool started = false; // the wait's action was clicked
    bool exitDue = false;
    bool exited = false; // File > Exit was chosen
    bool waited = false; // the slow command was still unanswered then
    qint64 logAtExit = 0; // the daily log's size then
    QStringList boxesAfterExit; // the texts of the boxes shown from then on
};
WaitingRecord& Waiting()
{
    static WaitingRecord record;
    return record;
}

// Notes the text of every message box shown after File > Exit, of whichever
// window, also while the windows are deleted.
class BoxWatch : public QObject
{
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && Waiting().exited) {
            if (auto* box = qobject_cast<qxMessageDlg*>(watched))
                Waiting().boxesAfterExit << BoxText(box).replace(QLatin1Char('\n'), QLatin1String(" | "));
        }
        return false;
    }
};

// Starts the wait TINTARO_SCENARIO_WAIT names, from the top level: waits
// (WaitFor) until the page or window is ready for it, then marks the wait as
// started and clicks what starts it (the click returns once the wait is
// over). False, with nothing clicked, when it did not come to that:
// - "user group", "factory group", "gamut group": Mes of the first colour
//   group of the user or factory calibration page, or of the colour gamut
//   window;
// - "measurement page": a single measurement of the measurement page;
// - "response time": a run of the response-time page;
// - "grey scan", "grey zero": the grey scanning window scans the colour its
//   RGB field holds, or calibrates the probe's zero;
// - "gamma scan": the gamma page scans (its question answered OK);
// - "initialize": "Initialize channel" of channel 7 in the user calibration
//   page's channel table (RunCopy; the wait counts as started once its
//   question has been answered);
// - "firmware": nothing here; Firmware Upgrade is chosen 300 ms after the
//   slow command of the factory page's take-up of the new port (or of the
//   checks of the connection) went out, and waits for its turn.
bool StartTheWait(qxTintaro& window, const QString& wait)
{
    const auto idle
        = [&window](qxPublicConfig* page) { return !page->Busy().IsBusy() && !window.Hub()->PortBusy(); };
    const auto going = [] { Waiting().started = true; };
    if (wait == QLatin1String("user group")) {
        QXUserCalibration* user = window.UserCalibrationPage();
        Ui::QXUserCalibration& form = user->Form();
        if (!WaitFor(
                [&] { return user->LastReadComplete() && form.pbmes1->isEnabled() && idle(user); }, kStepMs))
            return false;
        form.cb_datagroupcount->setCurrentText(QStringLiteral("1"));
        form.le_mestimes->setText(QStringLiteral("2"));
        going();
        form.pbmes1->click();
        return true;
    }
    if (wait == QLatin1String("factory group")) {
        QXFactoryCalibration* factory = window.FactoryCalibrationPage();
        Ui::QXFactoryCalibration& form = factory->Form();
        if (!WaitFor(
                [&] {
                    return form.pbRead->isEnabled() && form.pbmes1->isEnabled() && !factory->SequenceRunning()
                        && idle(factory);
                },
                kStepMs))
            return false;
        form.le_mestimes->setText(QStringLiteral("2"));
        going();
        form.pbmes1->click();
        return true;
    }
    if (wait == QLatin1String("measurement page")) {
        qxFlickerSet* page = window.MeasurePage();
        Ui::qxFlickerSetClass& form = page->Form();
        if (!WaitFor([&] { return page->TakenUp() && form.pbMeasure->isEnabled() && idle(page); }, kStepMs))
            return false;
        form.rb_Single->click();
        going();
        form.pbMeasure->click();
        return true;
    }
    if (wait == QLatin1String("response time")) {
        qxWaveResponseTime* page = window.ResponseTimePage();
        auto* measure = page->findChild<QPushButton*>(QStringLiteral("pb_Measure"));
        if (!WaitFor([&] { return measure->isEnabled() && idle(page); }, kStepMs))
            return false;
        page->findChild<QComboBox*>(QStringLiteral("cb_SamplingNumber"))->setCurrentIndex(0);
        going();
        measure->click();
        return true;
    }
    if (wait == QLatin1String("gamut group")) {
        window.Form().actionColorGamut->trigger();
        qxColorGamut* gamut = nullptr;
        if (!WaitFor(
                [&] {
                    gamut = ShownWindow<qxColorGamut>();
                    return gamut && gamut->OpeningDone() && gamut->Form().pbmes1->isEnabled();
                },
                kStepMs))
            return false;
        going();
        gamut->Form().pbmes1->click();
        return true;
    }
    if (wait.startsWith(QLatin1String("grey "))) {
        window.Form().actionMeasure->trigger();
        qxMeasure* grey = nullptr;
        if (!WaitFor(
                [&] {
                    grey = ShownWindow<qxMeasure>();
                    return grey && grey->Form()->pb_measure->isEnabled() && idle(grey);
                },
                kStepMs))
            return false;
        if (wait == QLatin1String("grey zero")) {
            going();
            grey->Form()->pb_0cal->click();
            return true;
        }
        grey->Form()->rb_RGB->setChecked(true);
        going();
        grey->Form()->pb_measure->click();
        return true;
    }
    if (wait == QLatin1String("gamma scan")) {
        qxGamma* gamma = window.GammaPage();
        if (!WaitFor([&] { return gamma->Form()->pb_measure->isEnabled() && idle(gamma); }, kStepMs))
            return false;
        going();
        // Its question (the tones, the interval) is answered OK.
        When(
            gamma, [gamma] { return !ShownBoxes(gamma).isEmpty(); },
            [gamma] { ClickOk(ShownBoxes(gamma).first()); });
        gamma->Form()->pb_measure->click();
        return true;
    }
    if (wait == QLatin1String("initialize"))
        return RunCopy(window, window.UserCalibrationPage(), true, QString(), going);
    return false;
}

// "exit-waiting": the user opens the port in the panel (the probe listed as
// COM7) and, with the page or window the wait (TINTARO_SCENARIO_WAIT, see
// StartTheWait) needs in front, starts that wait once the checks of the
// connection are done. One second after the first command that begins with
// TINTARO_SCENARIO_SLOW went to the port after the wait began (the probe
// takes its time with it), File > Exit (or, with
// TINTARO_SCENARIO_CLOSE=button, the main window's close button). Prints,
// once the main window has been deleted, "waited=W boxes-after-exit=[...]":
// whether the Exit came while that command waited for its answer, and the
// texts of the message boxes shown after the Exit.
bool StartWaitingScenario(qxTintaro* window, const std::function<void()>& markQuit)
{
    const QString wait = qEnvironmentVariable("TINTARO_SCENARIO_WAIT");
    const QByteArray slow = qgetenv("TINTARO_SCENARIO_SLOW");
    if (wait.startsWith(QLatin1String("factory")) || wait == QLatin1String("firmware")) {
        if (!window->FactoryCalibrationPage())
            return false;
        window->Form().tabWidget->setCurrentWidget(window->FactoryCalibrationPage());
    } else if (wait.startsWith(QLatin1String("user")) || wait == QLatin1String("initialize")) {
        window->Form().tabWidget->setCurrentWidget(window->UserCalibrationPage());
    } else if (wait.startsWith(QLatin1String("gamma"))) {
        window->Form().tabWidget->setCurrentWidget(window->GammaPage());
    } else if (wait == QLatin1String("response time")) {
        if (!window->ResponseTimePage())
            return false;
        window->Form().tabWidget->setCurrentWidget(window->ResponseTimePage());
    }
    qApp->installEventFilter(new BoxWatch(qApp));
    const bool takeUp = wait == QLatin1String("firmware");
    // What runs as the slow command goes out, inside the program's
    // exchange: timers, none of which waits.
    qxPublicConfig::SetTransportTap([window, markQuit, slow, takeUp](const ProbeTransportCall& call) {
        WaitingRecord& record = Waiting();
        record.handed << call.command;
        if (record.exitDue || !(record.started || takeUp) || !call.command.startsWith(slow))
            return;
        record.exitDue = true;
        const int sent = record.handed.size();
        if (takeUp)
            QTimer::singleShot(300, window, [window] { window->Form().actionFirmwareUpgrade->trigger(); });
        QTimer::singleShot(1000, window, [window, markQuit, sent] {
            // Nothing went to the probe since: the command still waits.
            Waiting().waited = Waiting().handed.size() == sent;
            Waiting().logAtExit = QFileInfo(DailyLogFile::GetInstance()->FileName()).size();
            Waiting().exited = true;
            markQuit();
            if (qEnvironmentVariable("TINTARO_SCENARIO_CLOSE") == QLatin1String("button"))
                WindowSystem::Close(window);
            else
                window->Form().actionExit->trigger();
        });
    });
    auto checksDone = std::make_shared<bool>(false);
    QObject::connect(
        window, &qxTintaro::Signal_ConnectChecksDone, window, [checksDone] { *checksDone = true; });
    if (!OpenFromPanel(*window, QStringLiteral("COM7")))
        return false;
    if (takeUp)
        return true;
    FromTopLevel(window, [window, wait, checksDone] {
        if (!WaitFor([checksDone] { return *checksDone; }, kStepMs))
            return GiveUp(window, "checks");
        if (!StartTheWait(*window, wait))
            GiveUp(window, "the wait's start");
    });
    return true;
}

void PrintWaitingOutcome()
{
    // What the daily log says from the Exit on.
    QStringList logLines;
    QFile log(DailyLogFile::GetInstance()->FileName());
    if (log.open(QIODevice::ReadOnly) && log.seek(Waiting().logAtExit)) {
        for (const QString& line : QString::fromUtf8(log.readAll()).split(QLatin1Char('\n'))) {
            if (!line.trimmed().isEmpty())
                logLines << line.trimmed();
        }
    }
    std::printf("waited=%d boxes-after-exit=[%s] log-after-exit=[%s]\n", Waiting().waited ? 1 : 0,
        qPrintable(Waiting().boxesAfterExit.join(QLatin1String(" || "))),
        qPrintable(logLines.join(QLatin1String(" || "))));
    std::fflush(stdout);
}
} // namespace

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

bool ClickNextTab(qxTintaro& window, bool mayWait)
{
    QTabWidget* tabs = window.Form().tabWidget;
    QTabBar* bar = tabs->tabBar();
    const int next = (tabs->currentIndex() + 1) % tabs->count();
    QTest::mouseClick(window.windowHandle(), Qt::LeftButton, Qt::NoModifier,
        bar->mapTo(&window, bar->tabRect(next).center()));
    if (!mayWait)
        return tabs->currentIndex() == next;
    return WaitFor([&] { return tabs->currentIndex() == next; }, 2000);
}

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

    clicks.mainTab = ClickNextTab(window);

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

namespace
{
// "usercal-mode-setting": see QuitScenarios.h. The steps run from the top
// level; what the user does inside the Mode Setting dialog and in the
// page's question runs from callbacks, none of which waits.
bool StartModeSettingScenario(qxTintaro* window, const std::function<void()>& markQuit)
{
    if (!OpenFromPanel(*window, QStringLiteral("COM7")))
        return false;
    window->PortSetting()->hide();
    QXUserCalibration* page = window->UserCalibrationPage();
    window->Form().tabWidget->setCurrentWidget(page);
    struct Record {
        QList<QByteArray> handed;
        bool answered = false; // the page's question was answered
        bool question = false; // it was the question of the channel another window changed
        bool afterIni = false; // it came after the dialog's INI
        bool dialogGone = false; // with the dialog gone
    };
    auto record = std::make_shared<Record>();
    qxPublicConfig::SetTransportTap(
        [record](const ProbeTransportCall& call) { record->handed << call.command.trimmed(); });
    FromTopLevel(window, [window, page, record, markQuit] {
        // The page has read the probe: a measured value typed, then Mode
        // Setting from the menu.
        if (!WaitFor([page] { return page->LastReadComplete() && !page->Busy().IsBusy(); }, kStepMs))
            return GiveUp(window, "the page's read");
        QObject scope; // the callbacks end with these steps
        // The dialog has read the probe: MCH02, OK.
        When(
            &scope,
            [] {
                auto* dialog = ShownWindow<qxPublicConfigNEW>();
                return dialog && dialog->ReadTried() && !dialog->Busy().IsBusy();
            },
            [record] {
                auto* dialog = ShownWindow<qxPublicConfigNEW>();
                dialog->findChild<QComboBox*>(QStringLiteral("cb_memorychannnel"))
                    ->setCurrentText(QStringLiteral("MCH02"));
                record->handed.clear();
                dialog->findChild<QPushButton*>(QStringLiteral("pbOK"))->click();
            });
        // The page's question: Cancel.
        When(
            &scope, [page] { return !ShownBoxes(page).isEmpty(); },
            [page, record] {
                qxMessageDlg* box = ShownBoxes(page).first();
                record->question = BoxText(box).startsWith(
                    QLatin1String("Another window changed the probe's memory channel."));
                record->afterIni = !record->handed.isEmpty() && record->handed.last() == "INI";
                record->dialogGone = !ShownWindow<qxPublicConfigNEW>();
                box->findChild<QPushButton*>(QStringLiteral("pbCancel"))->click();
                record->answered = true;
            });
        QLineEdit* x = page->findChild<QLineEdit*>(QStringLiteral("le_MFlickerX1"));
        x->selectAll();
        QTest::keyClicks(x, QStringLiteral("0.64"));
        window->Form().actionModeSetting->trigger();
        // Once the question has been answered (and every loop that showed
        // it has returned), clicks through the window system and File >
        // Exit.
        if (!WaitFor([record] { return record->answered; }, kStepMs))
            return GiveUp(window, "the page's question");
        const ClicksThrough clicks = ClickThroughTheWindowSystem(*window);
        std::printf("question=%d after-ini=%d dialog-gone=%d main-click=%d panel-click=%d\n",
            record->question ? 1 : 0, record->afterIni ? 1 : 0, record->dialogGone ? 1 : 0,
            clicks.mainTab ? 1 : 0, clicks.panelSave ? 1 : 0);
        std::fflush(stdout);
        markQuit();
        window->Form().actionExit->trigger();
    });
    return true;
}
} // namespace

ScenarioOutcome RunScenarioChild(const QProcessEnvironment& env, int maxMs)
{
    // Loading the program under the sanitizers and building its main window
    // on a crowded machine: a child that has not begun by then is stuck.
    constexpr int kBeginMs = 90000;
    ScenarioOutcome outcome;
    QProcess child;
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(), QStringList());
    if (!child.waitForStarted(kBeginMs))
        return outcome;
    const bool announces = env.contains(QStringLiteral("TINTARO_APP_SCENARIO"));
    QByteArray out;
    QByteArray err;
    QElapsedTimer clock;
    clock.start();
    qint64 deadline = announces ? kBeginMs : maxMs;
    bool begun = false;
    while (child.state() != QProcess::NotRunning && clock.elapsed() < deadline) {
        child.waitForFinished(int(qMin<qint64>(100, deadline - clock.elapsed())));
        out += child.readAllStandardOutput();
        err += child.readAllStandardError();
        if (announces && !begun && err.contains(kBegunMark)) {
            begun = true;
            deadline = clock.elapsed() + maxMs;
        }
    }
    outcome.finished = child.state() == QProcess::NotRunning;
    if (!outcome.finished) {
        child.kill();
        child.waitForFinished();
    }
    out += child.readAllStandardOutput();
    err += child.readAllStandardError();
    outcome.status = child.exitStatus();
    outcome.code = child.exitCode();
    outcome.out = QString::fromLocal8Bit(out);
    outcome.err = QString::fromLocal8Bit(err);
    return outcome;
}

int RunQuitScenario(int argc, char** argv)
{
    TestEnv env;
    QApplication app(argc, argv);
    TintaroTest::InitApplication(app);
    const QString scenario = qEnvironmentVariable("TINTARO_APP_SCENARIO");

    const QByteArray settingIni = qgetenv("TINTARO_SCENARIO_SETTING_INI");
    if (!settingIni.isEmpty() && !env.WriteFile(QStringLiteral("sysconfig/setting.ini"), settingIni))
        return 3;
    auto* window = new qxTintaro;
    window->show();
    window->PortSetting()->show();
    std::fprintf(stderr, "%s\n", kBegunMark);
    std::fflush(stderr);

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
    } else if (scenario == QLatin1String("download")) {
        if (!StartDownloadScenario(window, markQuit))
            return 3;
    } else if (scenario == QLatin1String("exit-waiting")) {
        if (!StartWaitingScenario(window, markQuit))
            return 3;
    } else if (scenario.startsWith(QLatin1String("exit-"))) {
        if (!StartExitScenario(window, scenario, markQuit))
            return 3;
    } else if (scenario == QLatin1String("usercal-mode-setting")) {
        if (!StartModeSettingScenario(window, markQuit))
            return 3;
    } else if (scenario.startsWith(QLatin1String("second-save-"))) {
        if (!OpenFromPanel(*window, QStringLiteral("COM7")))
            return 3;
        FromTopLevel(window, [&] {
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
    if (scenario == QLatin1String("exit-waiting"))
        PrintWaitingOutcome();
    std::printf("quit-to-exit-ms=%lld cpu-ms=%.0f r=%d gamut-shown=%d\n",
        static_cast<long long>(sinceQuit.elapsed()), ProcessCpuMs() - cpuAtQuit, red, gamutShown ? 1 : 0);
    std::fflush(stdout);
    return code;
}
