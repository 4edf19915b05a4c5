// What the main window test programs share: an application folder per case,
// the setting.ini that picks the tabs, the stored language and the day's log,
// and the main() that also runs the quit scenarios in a child process.

#pragma once

#include "BootLoader.h"
#include "DailyLogTail.h"
#include "QuitScenarios.h"
#include "SimProbe.h"
#include "TintaroTest.h"

#include "app/qxTintaro.h"
#include "calibration/QXFactoryCalibration.h"
#include "calibration/QXUserCalibration.h"
#include "link/PageBusy.h"
#include "link/PortConfigFile.h"
#include "link/PortKeeper.h"
#include "link/SerialPortHolder.h"
#include "link/qxCfgData.h"
#include "link/qxPublicConfig.h"
#include "link/qxSerialPortSetting.h"
#include "measure/qxFlickerSet.h"
#include "platform/AppPaths.h"
#include "shell/qxSystemConfig.h"
#include "ui_QXFactoryCalibration.h"
#include "ui_qxFlickerSet.h"
#include "ui_qxTintaro.h"
#include "views/qxGamma.h"
#include "views/qxSpectrum.h"
#include "wave/qxWaveForm.h"
#include "wave/qxWaveFormJWA.h"
#include "wave/qxWaveResponseTime.h"
#include "widgets/qxShowRGB.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSerialPort>
#include <QSettings>
#include <QSignalSpy>
#include <QSpinBox>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>

class MainWindowFixture
{
protected:
    int m_caseNo = 0;

    // Each case gets an application folder of its own (QSettings caches
    // files by path), optionally with a setting.ini.
    QString freshAppDir(const QByteArray& settingIni = QByteArray())
    {
        const QString dir = TestEnv::Current()->Path(QStringLiteral("case%1").arg(++m_caseNo));
        QDir().mkpath(dir + "/sysconfig");
        AppPaths::SetApplicationDir(dir);
        if (!settingIni.isNull()) {
            QFile f(dir + "/sysconfig/setting.ini");
            if (!f.open(QIODevice::WriteOnly))
                qFatal("cannot write setting.ini");
            f.write(settingIni);
        }
        return dir;
    }

    // The factory page of `w` on MCH07 of a probe whose channel 7 holds a
    // matrix of its own, read by the page and then changed in the probe, with
    // the white point typed and `name` as the channel's new name: a Download
    // now writes the page's values back whole.
    static QXFactoryCalibration* FactoryDownloadReady(qxTintaro& w, SimProbe& probe, const QString& name)
    {
        QXFactoryCalibration* page = w.FactoryCalibrationPage();
        if (!page)
            return nullptr;
        w.Form().tabWidget->setCurrentWidget(page);
        if (!WaitFor(
                [&] {
                    return page->Form().cb_memorychannnel->currentText() == "MCH07"
                        && page->Form().pbRead->isEnabled() && !page->SequenceRunning()
                        && !w.UserCalibrationPage()->Busy().IsBusy() && !w.Hub()->PortBusy();
                },
                30000))
            return nullptr;
        WaitMs(500);
        probe.Sim().Edit([](ProbeModel& m) {
            m.channels[7].matrix[0] = 1;
            m.channels[7].matrix[8] = 1;
        });
        page->Form().le_FlickerX4->setText("0.3127"); // the white point written with it
        page->Form().le_FlickerY4->setText("0.329");
        page->Form().le_FlickerZ4->setText("100");
        page->Form().le_memorychannelname->setText(name);
        return page;
    }

    // The commands the probe was sent.
    static QStringList Sent(SimProbe& probe)
    {
        QStringList sent;
        for (const QByteArray& c : probe.Sim().ReceivedCommands())
            sent << QString::fromLatin1(c);
        return sent;
    }

    // What the probe holds in `channel`.
    static ProbeChannel Channel(SimProbe& probe, int channel)
    {
        ProbeChannel held;
        probe.Sim().Edit([&](ProbeModel& m) { held = m.channels[channel]; });
        return held;
    }

    // A matrix as the probe keeps it (single precision), register by
    // register.
    static QString MatrixText(const double* m)
    {
        QStringList out;
        for (int k = 0; k < 9; ++k)
            out << QString::number(float(m[k]), 'g', 6);
        return out.join(' ');
    }

    // `button` clicked from the event loop, as a click of the user's comes
    // (the window is smaller than the calibration pages: their lower
    // buttons lie outside it, where a click of the window system's would
    // not reach them).
    static void ClickSoon(QAbstractButton* button) { QTimer::singleShot(0, button, &QAbstractButton::click); }

    // The measurement page measures once in its XYZ mode, each step within
    // `stepMs`: X, Y and Z as it shows them, or what did not happen.
    static QStringList MeasureXYZ(qxTintaro& w, int stepMs)
    {
        qxFlickerSet* measure = w.MeasurePage();
        Ui::qxFlickerSetClass& form = measure->Form();
        w.Form().tabWidget->setCurrentWidget(measure);
        if (!WaitFor(
                [&] { return measure->TakenUp() && form.pbMeasure->isEnabled() && !w.Hub()->PortBusy(); },
                stepMs))
            return {"the measurement page did not take the probe up"};
        ClickSoon(form.rb_ColorXYZ);
        if (!WaitFor([&] { return form.rb_ColorXYZ->isChecked() && !measure->PortBusy(); }, stepMs))
            return {"the XYZ mode was not taken"};
        const int rows = measure->BrightRowCount();
        ClickSoon(form.pbMeasure);
        if (!WaitFor([&] { return measure->BrightRowCount() > rows && !measure->PortBusy(); }, stepMs))
            return {"nothing was measured"};
        return {form.le_FlickerX->text(), form.le_FlickerY->text(), form.le_FlickerZ->text()};
    }

    // The measurement page, measuring once in XYZ, reads `white` (X, Y, Z).
    static void ReadsWhite(qxTintaro& w, const double white[3], int stepMs)
    {
        const QStringList read = MeasureXYZ(w, stepMs);
        QCOMPARE(read.size(), 3);
        for (int k = 0; k < 3; ++k)
            QVERIFY2(std::abs(read[k].toDouble() - white[k]) < 0.05, qPrintable(read.join(' ')));
    }

    // The main window takes a click, and Exit closes it.
    static void ClickAndExit(qxTintaro& w)
    {
        QVERIFY(ClickNextTab(w));
        w.Form().actionExit->trigger();
        QVERIFY(WaitFor([&] { return !w.isVisible(); }, 5000));
    }

    // The probe on MCH07, whose matrix is its own (not the identity).
    static void OnChannel7OfItsOwn(SimProbe& probe)
    {
        probe.Sim().Edit([](ProbeModel& m) {
            m.memoryChannel = 7;
            m.channels[7].matrix[0] = 1.5;
            m.channels[7].matrix[8] = 0.75;
        });
    }

    static QByteArray settingIni(const QString& factory, const QString& extend)
    {
        return QStringLiteral("[sysConfig]\nFactoryCalibrationVisible=%1\n[ExtendTab]\nextendTab=%2\n")
            .arg(factory, extend)
            .toUtf8();
    }

    static QStringList tabTexts(qxTintaro& w)
    {
        QStringList texts;
        for (int i = 0; i < w.Form().tabWidget->count(); ++i)
            texts << w.Form().tabWidget->tabText(i);
        return texts;
    }

    static void setLanguageValue(const QString& value)
    {
        QSettings store(QSettings::NativeFormat, QSettings::UserScope, "QXVO", "qxTintaro");
        if (value.isNull())
            store.remove("lang/value");
        else
            store.setValue("lang/value", value);
        store.sync();
    }

    // The entries of the context menus the pages build in code: the
    // measurement page's two result tables, the gamma table, the response
    // time plot (when the window has that tab). One line each
    // ("gamma: Copy | Delete Row").
    static QStringList contextMenuTexts(qxTintaro& w)
    {
        const auto line = [](const char* name, const QList<QAction*>& actions) {
            QStringList texts;
            for (const QAction* a : actions)
                texts << a->text();
            return QStringLiteral("%1: %2").arg(QLatin1String(name), texts.join(QStringLiteral(" | ")));
        };
        QStringList lines;
        const auto tableMenu = [](QWidget* page, const char* table) {
            QMenu* menu = page->findChild<QTableWidget*>(QLatin1String(table))->findChild<QMenu*>();
            return menu ? menu->actions() : QList<QAction*>();
        };
        lines << line("bright", tableMenu(w.MeasurePage(), "twMeasureBright"))
              << line("flicker", tableMenu(w.MeasurePage(), "twMeasureFlicker"))
              << line("gamma", w.GammaPage()->tableMenu->actions());
        if (w.ResponseTimePage())
            lines << line("response plot", w.ResponseTimePage()->findChild<QWidget*>("widget_lv")->actions());
        return lines;
    }

    static QString languageValue()
    {
        QSettings store(QSettings::NativeFormat, QSettings::UserScope, "QXVO", "qxTintaro");
        return store.value("lang/value").toString();
    }

    // The whole daily log, on from one day's file into the next.
    static QByteArray dailyLog() { return DailyLogTail().Bytes(); }

    void Init()
    {
        // The test's main windows live in the test's own process: closing
        // one must not end it.
        QGuiApplication::setQuitOnLastWindowClosed(false);
        setLanguageValue(QString());
        ModalAnswerer::Clear();
    }

    void Cleanup()
    {
        QSerialPort* port = SerialPortHolder::GetInstance()->GetInstrumentPort();
        if (port->isOpen())
            port->close();
        QCoreApplication::removeTranslator(nullptr);
    }
};

#define TINTARO_MAIN_WINDOW_TEST_MAIN(TestClass)                                                             \
    int main(int argc, char** argv)                                                                          \
    {                                                                                                        \
        if (qEnvironmentVariableIsSet("TINTARO_APP_SCENARIO"))                                               \
            return RunQuitScenario(argc, argv);                                                              \
        TINTARO_TEST_RUN(TestClass, argc, argv)                                                              \
    }
