#include "BootLoader.h"
#include "QuitScenarios.h"
#include "SimProbe.h"
#include "TintaroTest.h"

#include "app/qxTintaro.h"
#include "calibration/QXFactoryCalibration.h"
#include "calibration/QXUserCalibration.h"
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
#include "ui_qxTintaro.h"
#include "views/qxSpectrum.h"
#include "wave/qxWaveForm.h"
#include "wave/qxWaveFormJWA.h"
#include "wave/qxWaveResponseTime.h"
#include "widgets/qxShowRGB.h"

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
#include <QTimer>

#include <algorithm>
#include <functional>
#include <memory>

// The main window: its settings file, tab set, page switching, language,
// port watch with the capability gate, and the colour-window controls.
class tst_qxTintaro : public QObject
{
    Q_OBJECT

private:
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

    static QString languageValue()
    {
        QSettings store(QSettings::NativeFormat, QSettings::UserScope, "QXVO", "qxTintaro");
        return store.value("lang/value").toString();
    }

    static QByteArray dailyLog()
    {
        QFile f(TestEnv::Current()->DocumentsDir() + "//" + QDate::currentDate().toString("yyyy-MM-dd"));
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }

private slots:
    void init()
    {
        setLanguageValue(QString());
        ModalAnswerer::Clear();
    }

    void cleanup()
    {
        QSerialPort* port = SerialPortHolder::GetInstance()->GetInstrumentPort();
        if (port->isOpen())
            port->close();
        QCoreApplication::removeTranslator(nullptr);
    }

    void firstStartWritesDefaultsAndKeepsThem()
    {
        const QString dir = freshAppDir();
        {
            qxTintaro w;
            QCOMPARE(tabTexts(w), QStringList({"Measure", "UserCalibration", "Gamma"}));
            QCOMPARE(w.Form().le_vertion->text(), QString("1.1.0.34"));
            QCOMPARE(w.windowTitle(), QString("QX VTR-2"));
        }
        const QString path = dir + "/sysconfig/setting.ini";
        QSettings s(path, QSettings::IniFormat);
        QCOMPARE(s.allKeys().size(), 20);
        QVERIFY(!s.contains("FilePath/SpectrumPath"));
        QCOMPARE(s.value("WhitePoint_DominantWave/White_x").toString(), QString("0.3333"));
        QCOMPARE(s.value("SyncFreq/Step").toString(), QString("0.1"));
        QCOMPARE(s.value("GrayScanning/Time").toString(), QString("50"));
        QCOMPARE(s.value("WhiteXYZ_100/Z").toString(), QString("108.813"));

        // An existing file, even one lacking keys, is never touched.
        const QString partialDir = freshAppDir("[ExtendTab]\nextendTab=SPECTRUM\n");
        const QByteArray before = TestEnv::Current()->ReadFile(
            QDir(TestEnv::Current()->AppDir()).relativeFilePath(partialDir + "/sysconfig/setting.ini"));
        {
            qxTintaro w;
            QCOMPARE(tabTexts(w), QStringList({"Measure", "UserCalibration", "Gamma", "Spectrum"}));
        }
        QFile f(partialDir + "/sysconfig/setting.ini");
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), before);
    }

    void tabSet_data()
    {
        QTest::addColumn<QString>("factory");
        QTest::addColumn<QString>("extend");
        QTest::addColumn<QStringList>("tabs");
        const QStringList base{"Measure", "UserCalibration"};
        QTest::newRow("none") << ""
                              << "" << (base + QStringList{"Gamma"});
        QTest::newRow("factory hidden value") << "KWP7"
                                              << "" << (base + QStringList{"FactoryCalibration", "Gamma"});
        QTest::newRow("factory other case") << "kwp7"
                                            << "" << (base + QStringList{"Gamma"});
        QTest::newRow("spectrum only") << ""
                                       << "SPECTRUM" << (base + QStringList{"Gamma", "Spectrum"});
        QTest::newRow("dsp waveform") << ""
                                      << "WAVEFORM_DSP" << (base + QStringList{"WaveForm", "Gamma"});
        QTest::newRow("jwa wins over dsp")
            << ""
            << "WAVEFORM_DSP,WAVEFORM_JWA" << (base + QStringList{"WaveForm", "Gamma"});
        QTest::newRow("full set") << "KWP7"
                                  << "WAVEFORM_JWA,WAVERESPONSETIME_JWA,SPECTRUM"
                                  << (base
                                         + QStringList{"FactoryCalibration", "WaveForm",
                                             "WaveResponseTimeTest", "Gamma", "Spectrum"});
        QTest::newRow("words are case-sensitive") << ""
                                                  << "spectrum,Waveform_JWA" << (base + QStringList{"Gamma"});
    }

    void tabSet()
    {
        QFETCH(QString, factory);
        QFETCH(QString, extend);
        QFETCH(QStringList, tabs);
        freshAppDir(settingIni(factory, extend));
        qxTintaro w;
        QCOMPARE(tabTexts(w), tabs);
        const bool jwa = extend.contains("WAVEFORM_JWA");
        QCOMPARE(w.WaveFormJWAPage() != nullptr, jwa);
        QCOMPARE(w.WaveFormPage() != nullptr, !jwa && extend.contains("WAVEFORM_DSP"));
    }

    void pageActivation_data()
    {
        QTest::addColumn<QString>("factory");
        QTest::addColumn<QString>("extend");
        QTest::addColumn<int>("index");
        QTest::addColumn<bool>("user");
        QTest::addColumn<bool>("factoryOn");
        QTest::addColumn<bool>("jwa");
        const QString jwaList = "WAVEFORM_JWA,WAVERESPONSETIME_JWA";
        QTest::newRow("no factory, user tab") << "" << jwaList << 1 << true << false << false;
        QTest::newRow("no factory, jwa tab") << "" << jwaList << 2 << false << false << true;
        QTest::newRow("no factory, response tab") << "" << jwaList << 3 << false << false << false;
        QTest::newRow("factory tab") << "KWP7" << jwaList << 2 << false << true << false;
        QTest::newRow("factory, jwa tab") << "KWP7" << jwaList << 3 << false << false << true;
        QTest::newRow("factory, gamma tab") << "KWP7" << jwaList << 5 << false << false << false;
    }

    void pageActivation()
    {
        QFETCH(QString, factory);
        QFETCH(QString, extend);
        QFETCH(int, index);
        QFETCH(bool, user);
        QFETCH(bool, factoryOn);
        QFETCH(bool, jwa);
        freshAppDir(settingIni(factory, extend));
        qxTintaro w;
        QVERIFY(!w.UserCalibrationPage()->IsPageActive());
        w.Form().tabWidget->setCurrentIndex(index);
        QCOMPARE(w.UserCalibrationPage()->IsPageActive(), user);
        if (w.FactoryCalibrationPage())
            QCOMPARE(w.FactoryCalibrationPage()->IsPageActive(), factoryOn);
        QCOMPARE(w.WaveFormJWAPage()->IsPageActive(), jwa);
    }

    void languageFromStoreAndSwitching()
    {
        freshAppDir(settingIni("", "SPECTRUM"));
        setLanguageValue("chn");
        qxTintaro w;
        WaitMs(50); // the language change reaches the window as a posted event
        QCOMPARE(w.Form().menuPortSetting->title(), QString::fromUtf8("连接"));
        QCOMPARE(w.Form().menuExtralFunction->title(), QString::fromUtf8("扩展功能"));
        QCOMPARE(w.windowTitle(), QString("QX VTR-2"));
        QCOMPARE(tabTexts(w),
            QStringList({QString::fromUtf8("测量"), QString::fromUtf8("用户校准"), QString("Gamma"),
                QString::fromUtf8("光谱测量")}));
        QCOMPARE(w.Form().le_vertion->text(), QString("1.1.0.34"));

        QMetaObject::invokeMethod(&w, "on_actionENG_triggered");
        WaitMs(50);
        QCOMPARE(w.Form().menuPortSetting->title(), QString("Connect"));
        QCOMPARE(languageValue(), QString("eng"));
        // Before any port was open the port label is empty after a switch.
        QCOMPARE(w.Form().le_port->text(), QString());

        QMetaObject::invokeMethod(&w, "on_actionCHN_triggered");
        QCOMPARE(languageValue(), QString("chn"));
        WaitMs(50);
        QCOMPARE(w.Form().menuAbout->title(), QString::fromUtf8("关于"));
        QMetaObject::invokeMethod(&w, "on_actionENG_triggered");
    }

    void storedLanguageValues_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("menuTitle");
        QTest::newRow("missing") << QString() << "Connect";
        QTest::newRow("eng") << "eng"
                             << "Connect";
        QTest::newRow("edited ENG") << "ENG" << QString::fromUtf8("连接");
        QTest::newRow("chn") << "chn" << QString::fromUtf8("连接");
    }

    void storedLanguageValues()
    {
        QFETCH(QString, stored);
        QFETCH(QString, menuTitle);
        freshAppDir(settingIni("", ""));
        setLanguageValue(stored);
        qxTintaro w;
        WaitMs(50);
        QCOMPARE(w.Form().menuPortSetting->title(), menuTitle);
        QMetaObject::invokeMethod(&w, "on_actionENG_triggered");
    }

    void manualPath_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<QString>("file");
        QTest::newRow("no model yet") << ""
                                      << "/Manual/VTR2-100-cn.pdf";
        QTest::newRow("K40") << "VTR2-K40"
                             << "/Manual/VTR2-K40-cn.pdf";
        QTest::newRow("no dash") << "K40"
                                 << "/Manual/VTR2-K40-cn.pdf";
        QTest::newRow("path in reply") << "VTR2-../../etc/passwd"
                                       << "/Manual/VTR2-100-cn.pdf";
        QTest::newRow("backslash in reply") << "VTR2-..\\x"
                                            << "/Manual/VTR2-100-cn.pdf";
        QTest::newRow("trailing dash") << "VTR2-"
                                       << "/Manual/VTR2-100-cn.pdf";
    }

    void manualPath()
    {
        QFETCH(QString, model);
        QFETCH(QString, file);
        QCOMPARE(qxTintaro::ManualPath(model), AppPaths::ApplicationDir() + file);
    }

    void showColorFromGamma_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QList<int>>("boxes");
        QTest::addColumn<QString>("window");
        QTest::newRow("plain") << "10,20,30" << QList<int>{10, 20, 30} << "10,20,30";
        QTest::newRow("red clamped, text kept") << "300,1,2" << QList<int>{255, 1, 2} << "300,1,2";
        QTest::newRow("not a number reads 0") << "x,5,6" << QList<int>{0, 5, 6} << "x,5,6";
        QTest::newRow("two parts ignored") << "1,2" << QList<int>{0, 0, 0} << "";
    }

    void showColorFromGamma()
    {
        QFETCH(QString, text);
        QFETCH(QList<int>, boxes);
        QFETCH(QString, window);
        freshAppDir(settingIni("", ""));
        qxTintaro w;
        QSignalSpy changed(w.Form().sbR, QOverload<int>::of(&QSpinBox::valueChanged));
        QMetaObject::invokeMethod(&w, "slot_ShowColor", Q_ARG(QString&, text));
        QCOMPARE(QList<int>({w.Form().sbR->value(), w.Form().sbG->value(), w.Form().sbB->value()}), boxes);
        QCOMPARE(changed.count(), 0);
        if (!window.isEmpty())
            QCOMPARE(w.ColorWindow()->windowTitle(), window);
    }

    void colourStepShortClick()
    {
        freshAppDir(settingIni("", ""));
        qxTintaro w;
        w.Form().sbR->setValue(254);
        w.Form().sbG->setValue(7);
        // Release while the first wait runs: exactly one step.
        QTimer::singleShot(
            100, w.Form().pbColorUp, [&w]() { QMetaObject::invokeMethod(&w, "on_pbColorUp_released"); });
        QMetaObject::invokeMethod(&w, "on_pbColorUp_pressed");
        QCOMPARE(w.Form().sbR->value(), 255);
        QCOMPARE(w.Form().sbG->value(), 8);
        QCOMPARE(w.Form().sbB->value(), 1);
        QCOMPARE(w.ColorWindow()->windowTitle(), QString("255,8,1"));
    }

    void modeSettingNeedsOpenPort()
    {
        freshAppDir(settingIni("", ""));
        qxTintaro w;
        ModalAnswerer::AcceptNext();
        QMetaObject::invokeMethod(&w, "on_actionModeSetting_triggered");
        QVERIFY(ModalAnswerer::LastTexts().contains("Serial port is not opened!"));
    }

    void portWatchAndCapabilityGate_data()
    {
        QTest::addColumn<QByteArray>("version");
        QTest::addColumn<QByteArray>("model");
        QTest::addColumn<bool>("mute");
        QTest::addColumn<bool>("waveEnabled");
        QTest::addColumn<bool>("spectrumEnabled");
        QTest::newRow("5.00 and K40")
            << QByteArray("5.00.10") << QByteArray("VTR2-K40") << false << true << true;
        QTest::newRow("old firmware")
            << QByteArray("4.12.01") << QByteArray("VTR2-K40") << false << false << true;
        QTest::newRow("other model") << QByteArray("5.00.10") << QByteArray("VTR2-100") << false << true
                                     << false;
        QTest::newRow("silent probe")
            << QByteArray("4.12.01") << QByteArray("VTR2-100") << true << true << true;
    }

    void portWatchAndCapabilityGate()
    {
        QFETCH(QByteArray, version);
        QFETCH(QByteArray, model);
        QFETCH(bool, mute);
        QFETCH(bool, waveEnabled);
        QFETCH(bool, spectrumEnabled);
        freshAppDir(settingIni("", "WAVEFORM_JWA,WAVERESPONSETIME_JWA,SPECTRUM"));
        SimProbe probe;
        QVERIFY(probe.IsStarted());
        {
            auto lock = probe.Sim().Lock();
            probe.Model().SetProfile(version, model, false);
        }
        probe.Sim().SetMute(mute);

        qxTintaro w;
        QCOMPARE(w.Form().le_port->text(), QString("Not Open"));
        QVERIFY(probe.OpenSharedPort());
        const QString name = SerialPortHolder::GetInstance()->GetInstrumentPort()->portName();
        QVERIFY(WaitFor([&]() { return w.Form().le_port->text() == name; }, 5000));
        QVERIFY(w.Form().pbportstatus->styleSheet().contains("0, 255, 0")
            || w.Form().pbportstatus->styleSheet().contains("green", Qt::CaseInsensitive));
        QVERIFY(dailyLog().contains(QStringLiteral("] Serial port is opened: %1!").arg(name).toUtf8()));

        // The gate asks "VER,1" and "TYP" a second after the change; the
        // status reader's "STR,1" follows once both are answered or timed out.
        // A silent probe's outcome is known once the checks have ended.
        if (mute) {
            QSignalSpy done(&w, &qxTintaro::Signal_ConnectChecksDone);
            QVERIFY(WaitFor([&]() { return done.count() > 0; }, 60000));
            // Asked once: the first time-out ends the checks.
            QVERIFY(!probe.Sim().ReceivedCommands().contains("STR,1"));
            QCOMPARE(w.statusBar()->currentMessage(), QString("The probe does not answer!"));
        } else {
            QVERIFY(WaitFor([&]() { return probe.Sim().ReceivedCommands().contains("STR,1"); }, 60000));
            const QList<QByteArray> sent = probe.Sim().ReceivedCommands();
            QVERIFY(sent.indexOf("VER,1") >= 0 && sent.indexOf("VER,1") < sent.lastIndexOf("TYP"));
        }
        QCOMPARE(w.WaveFormJWAPage()->isEnabled(), waveEnabled);
        QCOMPARE(w.ResponseTimePage()->isEnabled(), waveEnabled);
        QCOMPARE(w.SpectrumPage()->isEnabled(), spectrumEnabled);

        probe.Sim().SetMute(false);
        probe.CloseSharedPort();
        QVERIFY(WaitFor([&]() { return w.Form().le_port->text() == "Not Open"; }, 60000));
        QVERIFY(dailyLog().contains(QStringLiteral("] Serial port is not opened: %1!").arg(name).toUtf8()));
    }

    // Each menu action opens its dialog and comes back when it is closed.
    void menuActionsOpenTheirDialogs_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("dialogClass");
        QTest::newRow("port setting") << "actionPortSetting"
                                      << "qxSerialPortSetting";
        QTest::newRow("command tool") << "actionCommandTool"
                                      << "QXCommandTooler";
        QTest::newRow("gray scanning") << "actionMeasure"
                                       << "qxMeasure";
        QTest::newRow("sync frequency") << "actionSyncFreq"
                                        << "qxSyncFreq";
        QTest::newRow("version") << "actionVersion"
                                 << "qxVersionInfo";
        QTest::newRow("firmware behind login") << "actionFirmwareUpgrade"
                                               << "qxLogin";
    }

    void menuActionsOpenTheirDialogs()
    {
        QFETCH(QString, action);
        QFETCH(QString, dialogClass);
        freshAppDir(settingIni("", ""));
        qxTintaro w;
        QString seen;
        ModalAnswerer::Run([&seen](QWidget* modal) {
            seen = QString::fromLatin1(modal->metaObject()->className());
            if (auto* dlg = qobject_cast<QDialog*>(modal))
                dlg->reject();
        });
        w.findChild<QAction*>(action)->trigger();
        QCOMPARE(seen, dialogClass);
        QCOMPARE(ModalAnswerer::UnexpectedCount(), 0);
    }

    // The firmware version chooses the upgrade dialog. A probe that says no
    // version - one left in its boot loader by a failed upgrade - gets the
    // serial dialog in mode Manual with the reason said in it, and Manual
    // mode re-flashes it.
    void firmwareActionChoosesTheDialog_data()
    {
        QTest::addColumn<QString>("probe");
        QTest::addColumn<QString>("dialogClass");
        QTest::addColumn<bool>("recovery");
        QTest::newRow("stuck in its boot loader") << "bootloader"
                                                  << "qxFirmwareUpgrade" << true;
        QTest::newRow("version refused") << "ER10"
                                         << "qxFirmwareUpgrade" << true;
        QTest::newRow("serial firmware") << "4.10.0900"
                                         << "qxFirmwareUpgrade" << false;
        QTest::newRow("USB firmware") << "5.00.1586"
                                      << "qxFirmwareUpgradeArm" << false;
    }

    void firmwareActionChoosesTheDialog()
    {
        QFETCH(QString, probe);
        QFETCH(QString, dialogClass);
        QFETCH(bool, recovery);
        freshAppDir(settingIni("", ""));
        SimProbe probeSim;
        QVERIFY(probeSim.OpenSharedPort());
        if (probe == "bootloader")
            probeSim.Sim().Edit([](ProbeModel& m) { EnterBootLoader(m); });
        else if (probe == "ER10")
            probeSim.Sim().SetErrorFor("VER", "ER10");
        else
            probeSim.Sim().Edit([&](ProbeModel& m) { m.SetProfile(probe.toLatin1(), "VTR2-K40", true); });
        const QString firmware = TestEnv::Current()->Path("fw/app.bin");
        QVERIFY(TestEnv::Current()->WriteFile("fw/app.bin", QByteArray(5000, 'w')));
        qxTintaro w;
        QStringList seen;
        ModalAnswerer::Run([&seen](QWidget* modal) {
            seen << QString::fromLatin1(modal->metaObject()->className());
            modal->findChild<QLineEdit*>("lineEdit")->setText("907281");
            ModalAnswerer::ClickButton(modal, "pbOK");
        });
        bool manual = false;
        bool autoEnabled = false;
        QString notice;
        const bool reflash = probe == "bootloader";
        int versionQueries = -1;
        ModalAnswerer::Run([&](QWidget* modal) {
            seen << QString::fromLatin1(modal->metaObject()->className());
            // In its boot loader the probe takes bytes, not lines: "VER\r".
            versionQueries = 0;
            for (const QByteArray& line : probeSim.Sim().ReceivedCommands())
                versionQueries += (line == "VER" || line == "VER\r") ? 1 : 0;
            auto* dlg = qobject_cast<QDialog*>(modal);
            if (auto* rb = modal->findChild<QRadioButton*>("rb_Manual")) {
                manual = rb->isChecked();
                autoEnabled = modal->findChild<QRadioButton*>("rb_Auto")->isEnabled();
            }
            if (auto* label = modal->findChild<QLabel*>("lb_Notice"))
                notice = label->isVisibleTo(modal) ? label->text() : QString();
            if (!reflash) {
                dlg->reject();
                return;
            }
            modal->findChild<QLineEdit*>("le_BinFileName")->setText(firmware);
            QTimer::singleShot(0, dlg, [dlg] { ModalAnswerer::ClickButton(dlg, "pbUpgrade"); });
        });
        if (reflash) {
            ModalAnswerer::AcceptNext(); // "Upgrade success!"
            // The dialog, active again, is closed.
            ModalAnswerer::Run([](QWidget* modal) { qobject_cast<QDialog*>(modal)->reject(); });
        }
        w.Form().actionFirmwareUpgrade->trigger();
        QCOMPARE(seen, (QStringList{"qxLogin", dialogClass}));
        QCOMPARE(manual, recovery);
        QVERIFY(autoEnabled || dialogClass != "qxFirmwareUpgrade");
        QCOMPARE(notice.contains("did not say its firmware version"), recovery);
        // Asked once; the USB dialog asks again when it opens.
        QCOMPARE(versionQueries, dialogClass == "qxFirmwareUpgradeArm" ? 2 : 1);
        if (reflash) {
            QCOMPARE(ModalAnswerer::AllTexts().value(2), QStringList{"Upgrade success!"});
            auto lock = probeSim.Sim().Lock();
            QCOMPARE(probeSim.Model().values.value("BOOT.State"), QByteArray("done"));
            QCOMPARE(probeSim.Model().values.value("BOOT.Firmware").left(5000), QByteArray(5000, 'w'));
        }
        QCOMPARE(ModalAnswerer::UnexpectedCount(), 0);
    }

    void colorGamutIsModelessAndDeletedWhenClosed()
    {
        freshAppDir(settingIni("", ""));
        qxTintaro w;
        // The action returns at once; a second one opens a second dialog.
        w.Form().actionColorGamut->trigger();
        w.Form().actionColorGamut->trigger();
        QList<QPointer<QWidget>> gamuts;
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (QString(top->metaObject()->className()) == "qxColorGamut" && top->isVisible()) {
                QVERIFY(!top->isModal());
                gamuts << top;
            }
        }
        QCOMPARE(gamuts.size(), 2);
        gamuts[0]->close();
        QVERIFY(WaitFor([&] { return gamuts[0].isNull(); }, 2000));
        QVERIFY(gamuts[1] && gamuts[1]->isVisible());
        gamuts[1]->close();
        QVERIFY(WaitFor([&] { return gamuts[1].isNull(); }, 2000));
    }

    void hexDigits_data()
    {
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("digit");
        QTest::newRow("0") << 0 << int('0');
        QTest::newRow("9") << 9 << int('9');
        QTest::newRow("10") << 10 << int('A');
        QTest::newRow("15") << 15 << int('F');
        QTest::newRow("16") << 16 << -1;
        QTest::newRow("-1") << -1 << -1;
    }

    void hexDigits()
    {
        QFETCH(int, value);
        QFETCH(int, digit);
        QCOMPARE(qxTintaro::HexDigit(value), digit);
    }

    void upgradeLogWrittenOnlyWithDebugFlag()
    {
        freshAppDir(settingIni("", ""));
        qxTintaro w;
        const QString file
            = qxTintaro::UpgradeLogFolder() + "/" + QDate::currentDate().toString("yyyy-M-d") + ".txt";
        qxCfgData::GetInstance()->debugEnabled = false;
        w.LogUpgradeTx("VER\r");
        QVERIFY(!QFile::exists(file));
        qxCfgData::GetInstance()->debugEnabled = true;
        w.LogUpgradeTx("VER\r");
        w.LogUpgradeRx("File data is being transferred!");
        qxCfgData::GetInstance()->debugEnabled = false;
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QList<QByteArray> lines = f.readAll().split('\n');
        QCOMPARE(lines.size(), 3); // two lines and the empty rest
        QVERIFY(lines[0].endsWith("--- 4 Tx VER\r\r"));
        QVERIFY(lines[1].contains("--- 31 Rx File data is being transferred!"));
        QVERIFY(dailyLog().contains("] --- 4 Tx VER"));
    }

    // A user's first session: pick the simulated probe in the port panel,
    // open it, see the lamp turn green, and measure on the first tab.
    void connectAndMeasureAsAUserWould()
    {
        freshAppDir(settingIni("", ""));
        SimProbe probe;
        probe.ListAs("COM7");
        qxTintaro w;
        w.show();
        w.PortSetting()->show();
        auto* ports = w.PortSetting()->findChild<QComboBox*>("cbQDLCom");
        QVERIFY(ports);
        QVERIFY(WaitFor([&]() { return ports->findText("COM7") >= 0; }, 5000));
        ports->setCurrentIndex(ports->findText("COM7"));
        QTest::mouseClick(w.PortSetting()->findChild<QPushButton*>("pbopenport"), Qt::LeftButton);
        QVERIFY(SerialPortHolder::GetInstance()->GetInstrumentPort()->isOpen());
        // The status bar names the port as the user picked it.
        QVERIFY(WaitFor([&]() { return w.Form().le_port->text() == "COM7"; }, 5000));
        QVERIFY(dailyLog().contains("] Serial port is opened: COM7!"));
        // A measurement as soon as the page allows it, while the main
        // window's connect checks take their turns on the port: it waits for
        // the port and measures; the checks still run.
        QPushButton* measure = w.MeasurePage()->findChild<QPushButton*>("pbMeasure");
        QVERIFY(WaitFor([&]() { return measure->isEnabled(); }, 15000));
        QCOMPARE(w.Form().tabWidget->currentIndex(), 0);
        QTest::mouseClick(measure, Qt::LeftButton);
        QVERIFY(WaitFor([&]() { return w.MeasurePage()->BrightRowCount() == 1; }, 15000));
        QVERIFY(probe.Sim().ReceivedCommands().contains("MES,1"));
        QVERIFY(WaitFor([&]() { return probe.Sim().ReceivedCommands().contains("STR,1"); }, 30000));
        QCOMPARE(ModalAnswerer::UnexpectedCount(), 0);
        w.PortSetting()->hide();
    }

    void portWatchSkipsWhileThreadedRunOwnsPort()
    {
        freshAppDir(settingIni("", ""));
        SimProbe probe;
        qxTintaro w;
        QVERIFY(probe.OpenSharedPort());
        const QString name = SerialPortHolder::GetInstance()->GetInstrumentPort()->portName();
        QVERIFY(WaitFor([&]() { return w.Form().le_port->text() == name; }, 5000));
        // Let the gate and the status reader finish before the port closes.
        WaitMs(3000);
        w.Hub()->syncMeasuring = true;
        probe.CloseSharedPort();
        WaitMs(1500);
        QCOMPARE(w.Form().le_port->text(), name);
        w.Hub()->syncMeasuring = false;
        QVERIFY(WaitFor([&]() { return w.Form().le_port->text() == "Not Open"; }, 5000));
    }

    // Closing the window, or quitting, in the middle of a wait ends the
    // program at once and without burning the processor, whatever the
    // probe does. Each case runs the window in a process of its own.
    void quitEndsEveryWaitAtOnce_data()
    {
        QTest::addColumn<QString>("scenario");
        QTest::newRow("window closed during the connect checks") << QString("connect-checks");
        QTest::newRow("quit while a colour button is held") << QString("colour-step");
    }

    void quitEndsEveryWaitAtOnce()
    {
        QFETCH(QString, scenario);
        SimProbe probe;
        QVERIFY(probe.IsStarted());
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        if (scenario == "connect-checks") {
            // The page's reset is answered; the checks' version query is
            // not, and the window closes while they wait for it (in real
            // time: the reply's time-out must outlast the scenario).
            probe.Sim().SetTimeScale(1.0);
            probe.Sim().Edit([](ProbeModel& m) {
                m.SetHandler("VER", [](ProbeModel&, const QList<QByteArray>&) { return QByteArray(); });
            });
            env.insert("TINTARO_TEST_TIME_SCALE", "1");
        } else {
            probe.Sim().SetMute(true);
        }

        QProcess child;
        env.insert("TINTARO_APP_SCENARIO", scenario);
        env.insert("TINTARO_SCENARIO_PORT", probe.PortPath());
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(), QStringList());
        QVERIFY(child.waitForStarted());
        const bool finished = child.waitForFinished(30000);
        if (!finished) {
            child.kill();
            child.waitForFinished();
        }
        const QString out = QString::fromLocal8Bit(child.readAllStandardOutput());
        QVERIFY2(finished, "the program did not end");
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        QCOMPARE(child.exitCode(), 0);
        const QRegularExpressionMatch m
            = QRegularExpression("quit-to-exit-ms=(\\d+) cpu-ms=(\\d+) r=(\\d+)").match(out);
        QVERIFY2(m.hasMatch(), qPrintable(out));
        qInfo("%s", qPrintable(out.trimmed()));
        QVERIFY2(m.captured(1).toInt() < 1000, qPrintable(out));
        QVERIFY2(m.captured(2).toInt() < 400, qPrintable(out));
        if (scenario == "connect-checks")
            QVERIFY(probe.Sim().ReceivedCommands().contains("VER,1"));
        else
            QVERIFY2(m.captured(3).toInt() < 20, qPrintable(out)); // held about a second
    }

    // The colour step loop runs while its button is held, and ends with
    // everything that ends the holding. The button is held as the platform
    // holds it (down, then pressed); how it is let go differs: some styles
    // and versions of Qt let a Space-held button lose the focus, or hide
    // its window, without a release.
    void colourStepLoopEnds_data()
    {
        QTest::addColumn<QString>("ending");
        QTest::newRow("release") << QString("release");
        QTest::newRow("window hidden") << QString("hide");
        QTest::newRow("window closed") << QString("close");
        QTest::newRow("let go without a release") << QString("up");
    }

    void colourStepLoopEnds()
    {
        QFETCH(QString, ending);
        freshAppDir(settingIni("", ""));
        qxTintaro w;
        w.show();
        QPushButton* up = w.Form().pbColorUp;

        QElapsedTimer sinceEnd;
        int valueAtEnd = -1;
        QTimer::singleShot(1000, &w, [&] {
            valueAtEnd = w.Form().sbR->value();
            sinceEnd.start();
            if (ending == "release") {
                up->setDown(false);
                emit up->released();
            } else if (ending == "hide") {
                w.hide();
            } else if (ending == "close") {
                w.close();
            } else {
                up->setDown(false);
            }
        });
        // A loop that missed its ending is stopped here, late.
        QTimer::singleShot(4000, &w, [&] { QMetaObject::invokeMethod(&w, "on_pbColorUp_released"); });

        up->setDown(true);
        emit up->pressed();
        QVERIFY(sinceEnd.isValid());
        QVERIFY2(sinceEnd.elapsed() < 500, qPrintable(QString::number(sinceEnd.elapsed())));
        QVERIFY(valueAtEnd >= 3);
        QVERIFY(w.Form().sbR->value() <= valueAtEnd + 1);
    }

    // The checks of a newly opened port never run twice at once, read the
    // probe's modes only while the port stays open, and a port closed (and
    // opened again) while they wait is reported and checked afresh.
    void portClosedDuringConnectChecks_data()
    {
        QTest::addColumn<bool>("reopen");
        QTest::newRow("closed") << false;
        QTest::newRow("closed and opened again") << true;
    }

    // A probe that answers nothing: after Open Port the measurement page's
    // reset, the main window's checks and its status read each stop at the
    // first time-out instead of trying every read; the page is usable again
    // within 15 s (of real time-outs) and the window says why nothing came.
    void muteProbeFreesThePageSoon()
    {
        freshAppDir(settingIni("", "WAVEFORM_JWA,WAVERESPONSETIME_JWA,SPECTRUM"));
        SimProbe probe;
        QVERIFY(probe.IsStarted());
        probe.Sim().SetMute(true);
        qxTintaro w;
        QSignalSpy done(&w, &qxTintaro::Signal_ConnectChecksDone);
        QElapsedTimer clock;
        QVERIFY(probe.OpenSharedPort());
        clock.start();
        QPushButton* measure = w.MeasurePage()->findChild<QPushButton*>("pbMeasure");
        QPushButton* read = w.MeasurePage()->findChild<QPushButton*>("pbreadmemorych");
        auto usable = [&] {
            return done.count() > 0 && measure->isEnabled() && read->isEnabled()
                && SimProbe::WaitSharedPortFree(0);
        };
        // The port watch and the checks start on fixed one-second ticks.
        const int bound = TintaroTest::Scaled(15000 - 3000) + 3000;
        QVERIFY(WaitFor(usable, 4 * bound));
        QVERIFY2(clock.elapsed() < bound, qPrintable(QString::number(clock.elapsed())));
        const QList<QByteArray> sent = probe.Sim().ReceivedCommands();
        QVERIFY2(sent.size() <= 2, sent.join(' ').constData());
        QVERIFY(!sent.contains("STR,1"));
        QVERIFY(w.statusBar()->currentMessage().contains("The probe does not answer!"));
        QCOMPARE(w.MeasurePage()->FailureText(), QString("The probe does not answer!"));
    }

    void portClosedDuringConnectChecks()
    {
        QFETCH(bool, reopen);
        freshAppDir(settingIni("", ""));
        SimProbe probe;
        SerialPortHolder* holder = SerialPortHolder::GetInstance();
        holder->syncModeText = "PAL";
        holder->speedModeText = "Fast";
        holder->averagingText = "7";
        holder->integrationTimeText = "200ms";

        qxTintaro w;
        QSignalSpy done(&w, &qxTintaro::Signal_ConnectChecksDone);
        QVERIFY(probe.OpenSharedPort());
        // The checks wait inside the event loop, so the port is closed from a
        // timer that runs in their wait.
        QTimer poll;
        bool closed = false;
        bool slowed = false;
        connect(&poll, &QTimer::timeout, [&] {
            // The probe answers the page's quick mode command, then slowly
            // (within the queries' time-outs).
            if (!slowed && probe.Sim().ReceivedCommands().contains("MDS,0")) {
                slowed = true;
                probe.Sim().SetDelayMs(4000);
            }
            if (closed || !probe.Sim().ReceivedCommands().contains("VER,1"))
                return;
            closed = true;
            probe.CloseSharedPort();
            if (reopen) {
                WaitMs(1200); // a tick of the watch inside the wait
                probe.Sim().SetDelayMs(0);
                probe.OpenSharedPort();
            }
        });
        poll.start(20);
        QVERIFY(WaitFor([&]() { return done.count() > 0; }, 20000));
        QVERIFY(closed);
        poll.stop();
        QCOMPARE(holder->syncModeText, QString("PAL"));
        QCOMPARE(holder->speedModeText, QString("Fast"));
        QCOMPARE(holder->averagingText, QString("7"));
        QCOMPARE(holder->integrationTimeText, QString("200ms"));
        QVERIFY(!probe.Sim().ReceivedCommands().contains("STR,1"));
        QVERIFY(dailyLog().contains("] Serial port is not opened: "));
        if (!reopen) {
            QVERIFY(WaitFor([&]() { return w.Form().le_port->text() == "Not Open"; }, 3000));
            return;
        }
        // The new connection gets checks of its own, after the first ones.
        QVERIFY(WaitFor([&]() { return done.count() > 1; }, 20000));
        QCOMPARE(probe.Sim().ReceivedCommands().count("VER,1"), 2);
        QVERIFY(probe.Sim().ReceivedCommands().contains("STR,1"));
    }

    // Closing the window, or Exit, in the middle of a factory download waits
    // for the download, then closes: the channel read back holds every value.
    void closeWaitsForACalibrationDownload_data()
    {
        QTest::addColumn<bool>("viaExit");
        QTest::newRow("window closed") << false;
        QTest::newRow("Exit") << true;
    }

    void closeWaitsForACalibrationDownload()
    {
        QFETCH(bool, viaExit);
        freshAppDir(settingIni("KWP7", ""));
        SimProbe probe;
        // The channel's own matrix, read by the page, goes back with a new name.
        probe.Sim().Edit([](ProbeModel& m) {
            m.memoryChannel = 7;
            m.channels[7].matrix[0] = 1.5;
            m.channels[7].matrix[8] = 0.75;
        });
        qApp->setQuitOnLastWindowClosed(false);
        qxTintaro w;
        w.show();
        QVERIFY(probe.OpenSharedPort());
        QXFactoryCalibration* page = FactoryDownloadReady(w, probe, "Closed mid-way");
        QVERIFY(page);
        probe.Sim().SetDelayMs(TintaroTest::Unscaled(100));
        bool heldOpen = false;
        QTimer::singleShot(TintaroTest::Scaled(300), &w, [&] {
            if (viaExit)
                w.Form().actionExit->trigger();
            else
                w.close();
            heldOpen = w.isVisible() && w.CloseWaitsForDownload();
        });
        ModalAnswerer::AcceptNext(); // the download's own outcome
        page->Form().pbDownload->click();
        probe.Sim().SetDelayMs(0);
        QVERIFY(heldOpen);
        QVERIFY(WaitFor([&] { return !w.isVisible(); }, 3000));
        QVERIFY2(ModalAnswerer::LastTexts().join(' ').contains("Download color matrix parameter succeed!"),
            qPrintable(ModalAnswerer::LastTexts().join(' ')));
        probe.Sim().Edit([](ProbeModel& m) {
            QCOMPARE(m.channels[7].matrix[0], 1.5);
            QCOMPARE(m.channels[7].matrix[8], 0.75);
            QCOMPARE(m.channels[7].name, QString("Closed mid-way"));
        });
        qApp->setQuitOnLastWindowClosed(true);
    }

    // While a page writes into the probe's memory nothing else closes or
    // takes the port: Close Port, System Config's Save, a continuous run and
    // a single Measure on the measurement tab each leave it and say why; the
    // write then ends whole, as the channel read back shows.
    void aPageWritingKeepsThePort()
    {
        freshAppDir(settingIni("KWP7", ""));
        SimProbe probe;
        probe.Sim().Edit([](ProbeModel& m) {
            m.memoryChannel = 7;
            m.channels[7].matrix[0] = 1.5;
            m.channels[7].matrix[8] = 0.75;
        });
        qxTintaro w;
        w.show();
        QVERIFY(probe.OpenSharedPort());
        QSerialPort* port = SerialPortHolder::GetInstance()->GetInstrumentPort();
        QXFactoryCalibration* page = FactoryDownloadReady(w, probe, "Kept whole");
        QVERIFY(page);

        qxSystemConfig config(w.Hub());
        config.show();
        auto configFile = [] {
            QFile f(PortConfigFile::Path());
            f.open(QIODevice::ReadOnly);
            return f.readAll();
        };
        const QByteArray configBefore = configFile();
        qxFlickerSet* measure = w.MeasurePage();
        auto* measureButton = measure->findChild<QPushButton*>("pbMeasure");
        const QString reason = PortKeeper::Reason(PortKeeper::Write);
        auto sentDuringWrite = [&](const QByteArray& mnemonic) {
            const QList<QByteArray> sent = probe.Sim().ReceivedCommands();
            return std::any_of(sent.begin(), sent.end(),
                [&](const QByteArray& c) { return c == mnemonic || c.startsWith(mnemonic + ','); });
        };

        // The user's actions, one after the other, once the first register
        // write has gone out.
        struct Outcome {
            bool duringWrite = false;
            bool portOpen = false;
            QString said;
        };
        QList<Outcome> outcomes;
        QList<std::function<QString()>> actions{
            [&] {
                ModalAnswerer::AcceptNext();
                w.PortSetting()->findChild<QPushButton*>("pbcloseport")->click();
                return ModalAnswerer::LastTexts().join(' ');
            },
            [&] {
                ModalAnswerer::AcceptNext();
                config.findChild<QPushButton*>("pSaveConfig")->click();
                return ModalAnswerer::LastTexts().join(' ');
            },
            [&] {
                // Switching tabs is harmless; a continuous run does not start.
                w.Form().tabWidget->setCurrentWidget(measure);
                measure->findChild<QRadioButton*>("rb_Cont")->setChecked(true);
                QTest::mouseClick(measureButton, Qt::LeftButton);
                return w.statusBar()->currentMessage() + ' ' + measure->FailureText();
            },
            [&] {
                measure->findChild<QRadioButton*>("rb_Single")->setChecked(true);
                QTest::mouseClick(measureButton, Qt::LeftButton);
                return w.statusBar()->currentMessage() + ' ' + measure->FailureText();
            },
        };
        // The menu actions that would start a sequence of their own say why
        // instead of opening their dialogs.
        for (QAction* menuAction : {w.Form().actionCommandTool, w.Form().actionModeSetting,
                 w.Form().actionSyncFreq, w.Form().actionMeasure, w.Form().actionVersion}) {
            actions << [menuAction] {
                ModalAnswerer::AcceptNext();
                menuAction->trigger();
                return ModalAnswerer::LastTexts().join(' ');
            };
        }
        QTimer poll;
        poll.setInterval(20);
        connect(&poll, &QTimer::timeout, this, [&] {
            if (outcomes.size() == actions.size() || !sentDuringWrite("CMW"))
                return;
            poll.stop();
            Outcome outcome;
            outcome.duringWrite = PortKeeper::WriteRunning();
            outcome.said = actions[outcomes.size()]();
            outcome.portOpen = port->isOpen() && !w.Hub()->syncMeasuring && !PortKeeper::RunActive();
            outcomes << outcome;
            poll.start();
        });
        probe.Sim().ClearReceived();
        probe.Sim().SetDelayMs(TintaroTest::Unscaled(150));
        poll.start();
        ModalAnswerer::AcceptNext(); // the download's own outcome
        page->Form().pbDownload->click();
        poll.stop();
        probe.Sim().SetDelayMs(0);

        QCOMPARE(outcomes.size(), actions.size());
        for (int i = 0; i < outcomes.size(); ++i) {
            QVERIFY2(outcomes[i].duringWrite, qPrintable(QString("action %1").arg(i)));
            QVERIFY2(outcomes[i].portOpen, qPrintable(QString("action %1").arg(i)));
            QVERIFY2(outcomes[i].said.contains(reason),
                qPrintable(QString("action %1: ").arg(i) + outcomes[i].said));
        }
        QCOMPARE(configFile(), configBefore);
        QVERIFY(!sentDuringWrite("MES"));
        QVERIFY(sentDuringWrite("CMW"));
        QVERIFY2(
            ModalAnswerer::AllTexts().last().join(' ').contains("Download color matrix parameter succeed!"),
            qPrintable(ModalAnswerer::AllTexts().last().join(' ')));
        probe.Sim().Edit([](ProbeModel& m) {
            QCOMPARE(m.channels[7].matrix[0], 1.5);
            QCOMPARE(m.channels[7].matrix[8], 0.75);
            QCOMPARE(m.channels[7].name, QString("Kept whole"));
        });

        // The reason on the status line is whole at the window's size.
        const QLabel* line = w.findChild<QLabel*>("lb_statusLine");
        QVERIFY(line);
        const QRect needs
            = line->fontMetrics().boundingRect(QRect(0, 0, line->width(), 0), Qt::TextWordWrap, reason);
        QVERIFY2(needs.width() <= line->width() && needs.height() <= line->height(),
            qPrintable(QStringLiteral("%1x%2").arg(line->width()).arg(line->height())));
        // The write over, the pages are usable and Close Port closes.
        QVERIFY(measure->isEnabled());
        QVERIFY(!w.statusBar()->currentMessage().contains(reason));
        QVERIFY(port->isOpen());
        w.PortSetting()->findChild<QPushButton*>("pbcloseport")->click();
        QVERIFY(!port->isOpen());
    }

    // Pictures of the window in both languages for a person to look at.
    void screenshots()
    {
        TINTARO_SCREENSHOTS_ONLY();
        const QString dir = TintaroTest::ShotDir();
        freshAppDir(settingIni("KWP7", "WAVEFORM_JWA,WAVERESPONSETIME_JWA,SPECTRUM"));
        qxTintaro w;
        w.show();
        w.Form().sbR->setValue(200);
        w.Form().sbG->setValue(120);
        WaitMs(200);
        QVERIFY(w.grab().save(dir + "/mainwindow_en.png"));
        QMetaObject::invokeMethod(&w, "on_actionCHN_triggered");
        WaitMs(200);
        QVERIFY(w.grab().save(dir + "/mainwindow_zh.png"));
        w.Form().menuExtralFunction->popup(w.mapToGlobal(QPoint(200, 20)));
        WaitMs(200);
        QVERIFY(w.Form().menuExtralFunction->grab().save(dir + "/mainwindow_menu_zh.png"));
        w.Form().menuExtralFunction->hide();
        QMetaObject::invokeMethod(&w, "on_actionENG_triggered");
    }
};

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsSet("TINTARO_APP_SCENARIO"))
        return RunQuitScenario(argc, argv);
    TestEnv tintaroTestEnv;
    QApplication app(argc, argv);
    TintaroTest::InitApplication(app);
    tst_qxTintaro tc;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&tc, argc, argv);
}
#include "tst_qxTintaro.moc"
