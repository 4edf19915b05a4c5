// The main window: its settings file, tab set, page switching, language,
// menus, firmware actions and the colour-window controls.

#include "MainWindowFixture.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

class tst_qxTintaro : public QObject, public MainWindowFixture
{
    Q_OBJECT

private slots:
    void init() { Init(); }
    void cleanup() { Cleanup(); }

    // Qt's own dialogs speak the interface's language: a file dialog in the
    // Chinese interface, and English again after switching back.
    void qtOwnDialogsFollowTheLanguage()
    {
        // The stored language is set before the window is built, so the window picks up Chinese
        // while it is being constructed rather than through a switch.
        freshAppDir(settingIni("", ""));
        setLanguageValue("chn");
        qxTintaro w;
        // Builds a fresh file dialog on each call, so each call reads the language that is current
        // at that moment. Returns five texts in a fixed order: the three labels, then Save, then
        // Cancel. The checks below rely on that order (0 is "Look in", 1 is the file name label, 4
        // is Cancel).
        const auto texts = [](const QString& picture) {
            QFileDialog dialog(nullptr, QStringLiteral("Open"), QDir::tempPath());
            // The labels and the button box are found by Qt's own object names. Those widgets
            // exist only in Qt's widget-based dialog, not in a native one.
            dialog.setOption(QFileDialog::DontUseNativeDialog, true);
            // Save mode makes the button box carry a Save button, so
            // button(QDialogButtonBox::Save) is not null.
            dialog.setAcceptMode(QFileDialog::AcceptSave);
            dialog.show();
            TintaroTest::Grab(&dialog, picture);
            QStringList seen;
            for (const char* name : {"lookInLabel", "fileNameLabel", "fileTypeLabel"})
                seen << dialog.findChild<QLabel*>(QLatin1String(name))->text();
            const auto* box = dialog.findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
            seen << box->button(QDialogButtonBox::Save)->text()
                 << box->button(QDialogButtonBox::Cancel)->text();
            return seen;
        };
        const QStringList chinese = texts(QStringLiteral("filedialog_zh"));
        // Three labels and two buttons. A missing child would already have crashed on findChild's
        // null result.
        QCOMPARE(chinese.size(), 5);
        for (const QString& text : chinese) {
            // A text counts as Chinese if any of its characters is at or above U+4E00, the start
            // of the CJK Unified Ideographs block. An untranslated English label has none and
            // fails here.
            QVERIFY2(std::any_of(text.begin(), text.end(), [](QChar c) { return c.unicode() >= 0x4e00; }),
                qPrintable(chinese.join(" | ")));
        }
        // The slot is invoked by name rather than called directly. The dialog built next is
        // created after the switch.
        QMetaObject::invokeMethod(&w, "on_actionENG_triggered");
        const QStringList english = texts(QStringLiteral("filedialog_en"));
        // Qt keeps the mnemonic marker in the label text, so the raw text "File &name:" is
        // compared.
        QVERIFY2(
            english.at(0) == "Look in:" && english.at(1) == "File &name:", qPrintable(english.join(" | ")));
        QVERIFY2(english.at(4).contains("Cancel"), qPrintable(english.join(" | ")));
    }

    void firstStartWritesDefaultsAndKeepsThem()
    {
        // No settings content is given here, so the window starts without a setting.ini and writes
        // its defaults.
        const QString dir = freshAppDir();
        {
            // The window lives only inside this block, so it is gone before the file is read.
            qxTintaro w;
            QCOMPARE(tabTexts(w), QStringList({"Measure", "UserCalibration", "Gamma"}));
            QCOMPARE(w.Form().le_vertion->text(), QString("1.1.0.34"));
            QCOMPARE(w.windowTitle(), QString("QX VTR-2"));
        }
        const QString path = dir + "/sysconfig/setting.ini";
        QSettings s(path, QSettings::IniFormat);
        // Exactly twenty default keys: adding or dropping a default changes this count.
        QCOMPARE(s.allKeys().size(), 20);
        QVERIFY(!s.contains("FilePath/SpectrumPath"));
        QCOMPARE(s.value("WhitePoint_DominantWave/White_x").toString(), QString("0.3333"));
        QCOMPARE(s.value("SyncFreq/Step").toString(), QString("0.1"));
        QCOMPARE(s.value("GrayScanning/Time").toString(), QString("50"));
        QCOMPARE(s.value("WhiteXYZ_100/Z").toString(), QString("108.813"));

        // An existing file, even one lacking keys, is never touched.
        const QString partialDir = freshAppDir("[ExtendTab]\nextendTab=SPECTRUM\n");
        // The bytes are read through TestEnv, with a path relative to its application directory,
        // before any window touches the file.
        const QByteArray before = TestEnv::Current()->ReadFile(
            QDir(TestEnv::Current()->AppDir()).relativeFilePath(partialDir + "/sysconfig/setting.ini"));
        {
            qxTintaro w;
            QCOMPARE(tabTexts(w), QStringList({"Measure", "UserCalibration", "Gamma", "Spectrum"}));
        }
        QFile f(partialDir + "/sysconfig/setting.ini");
        QVERIFY(f.open(QIODevice::ReadOnly));
        // Byte-for-byte equal: the window read the partial file but wrote none of its missing
        // defaults into it.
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
        // Only this exact factory value adds the FactoryCalibration tab. The lower-case row below
        // gives the plain set.
        QTest::newRow("factory hidden value") << "KWP7"
                                              << "" << (base + QStringList{"FactoryCalibration", "Gamma"});
        QTest::newRow("factory other case") << "kwp7"
                                            << "" << (base + QStringList{"Gamma"});
        QTest::newRow("spectrum only") << ""
                                       << "SPECTRUM" << (base + QStringList{"Gamma", "Spectrum"});
        QTest::newRow("dsp waveform") << ""
                                      << "WAVEFORM_DSP" << (base + QStringList{"WaveForm", "Gamma"});
        // With both waveform words listed, there is still only one WaveForm tab. tabSet checks
        // that it is the JWA page.
        QTest::newRow("jwa wins over dsp")
            << ""
            << "WAVEFORM_DSP,WAVEFORM_JWA" << (base + QStringList{"WaveForm", "Gamma"});
        // The tab order is fixed: FactoryCalibration follows UserCalibration, WaveForm and
        // WaveResponseTimeTest come before Gamma, and Spectrum is last, whatever order the words
        // have in the list.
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
        // The JWA page exists exactly when its word is listed. The DSP page exists only when DSP
        // is listed and JWA is not, so the two pages are never both present.
        const bool jwa = extend.contains("WAVEFORM_JWA");
        QCOMPARE(w.WaveFormJWAPage() != nullptr, jwa);
        QCOMPARE(w.WaveFormPage() != nullptr, !jwa && extend.contains("WAVEFORM_DSP"));
    }

    // Indexes follow the tab order from tabSet. Without the factory value: Measure 0,
    // UserCalibration 1, WaveForm 2, WaveResponseTimeTest 3, Gamma 4. With it: FactoryCalibration
    // takes index 2, pushing WaveForm to 3 and Gamma to 5.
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
        // Right after construction, before any tab switch, the user calibration page does not
        // count as active.
        QVERIFY(!w.UserCalibrationPage()->IsPageActive());
        w.Form().tabWidget->setCurrentIndex(index);
        QCOMPARE(w.UserCalibrationPage()->IsPageActive(), user);
        // The factory page is null without the factory value, so it is only checked when it
        // exists.
        if (w.FactoryCalibrationPage())
            QCOMPARE(w.FactoryCalibrationPage()->IsPageActive(), factoryOn);
        // Every row lists WAVEFORM_JWA, so this page is never null here.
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
        // The window title and the version stay the same in both languages.
        QCOMPARE(w.windowTitle(), QString("QX VTR-2"));
        QCOMPARE(tabTexts(w),
            QStringList({QString::fromUtf8("测量"), QString::fromUtf8("用户校准"), QString("Gamma"),
                QString::fromUtf8("光谱测量")}));
        QCOMPARE(w.Form().le_vertion->text(), QString("1.1.0.34"));

        // A switch also writes the stored value at once: languageValue() reads "eng" straight
        // after the posted event is handled.
        QMetaObject::invokeMethod(&w, "on_actionENG_triggered");
        WaitMs(50);
        QCOMPARE(w.Form().menuPortSetting->title(), QString("Connect"));
        QCOMPARE(languageValue(), QString("eng"));
        // Before any port was open the port label is empty after a switch.
        QCOMPARE(w.Form().le_port->text(), QString());

        // The stored value is checked before the wait: it is written when the action runs. The
        // menu title needs the posted event first.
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
        // Only a missing value or exactly "eng" give the English menu. The hand-edited upper-case
        // "ENG" gives the Chinese one.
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

    // The pages are built before the main window installs the stored
    // language: their context menus take it all the same, and follow each
    // switch after.
    void contextMenusFollowTheStoredLanguage_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("startsInChinese");
        QTest::newRow("chn") << "chn" << true;
        QTest::newRow("eng") << "eng" << false;
    }

    void contextMenusFollowTheStoredLanguage()
    {
        QFETCH(QString, stored);
        QFETCH(bool, startsInChinese);
        // The response time word adds the page whose plot menu is the fourth entry of the expected
        // list.
        freshAppDir(settingIni("", "WAVERESPONSETIME_JWA"));
        setLanguageValue(stored);
        // contextMenuTexts gives one string per menu, in the form "owner: item | item". The
        // Chinese list reuses the same owner prefixes.
        const QString copyDelete = QString::fromUtf8("复制 | 删除行");
        const QStringList english{"bright: Copy | Delete Row", "flicker: Copy | Delete Row",
            "gamma: Copy | Delete Row", "response plot: Zoom | Move | Reset | Reanalysis"};
        const QStringList chinese{"bright: " + copyDelete, "flicker: " + copyDelete, "gamma: " + copyDelete,
            QString::fromUtf8("response plot: 缩放 | 移动 | 复位 | 重新分析")};
        qxTintaro w;
        // QTRY_COMPARE retries until the text matches, because the language reaches the pages as a
        // posted event.
        QTRY_COMPARE(contextMenuTexts(w), startsInChinese ? chinese : english);
        QTRY_COMPARE(w.Form().menuPortSetting->title(), QString(startsInChinese ? "连接" : "Connect"));
        // Switches to the other language and then back, so the menus are shown to follow the
        // switch in both directions.
        QMetaObject::invokeMethod(&w, startsInChinese ? "on_actionENG_triggered" : "on_actionCHN_triggered");
        QTRY_COMPARE(contextMenuTexts(w), startsInChinese ? english : chinese);
        QMetaObject::invokeMethod(&w, startsInChinese ? "on_actionCHN_triggered" : "on_actionENG_triggered");
        QTRY_COMPARE(contextMenuTexts(w), startsInChinese ? chinese : english);
        QMetaObject::invokeMethod(&w, "on_actionENG_triggered");
    }

    void manualPath_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<QString>("file");
        // The file name is "VTR2-" plus the model's part after "VTR2-", or the whole reply if
        // there is no such prefix. So "VTR2-K40" and "K40" both give VTR2-K40-cn.pdf. An empty
        // reply or an empty part falls back to the VTR2-100 manual.
        QTest::newRow("no model yet") << ""
                                      << "/Manual/VTR2-100-cn.pdf";
        QTest::newRow("K40") << "VTR2-K40"
                             << "/Manual/VTR2-K40-cn.pdf";
        QTest::newRow("no dash") << "K40"
                                 << "/Manual/VTR2-K40-cn.pdf";
        // A model part holding a slash or a backslash gets the default manual, so a reply cannot
        // point the path outside the Manual folder.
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
        // ManualPath is static and needs no window. The expected path is built on the application
        // directory.
        QCOMPARE(qxTintaro::ManualPath(model), AppPaths::ApplicationDir() + file);
    }

    void showColorFromGamma_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QList<int>>("boxes");
        QTest::addColumn<QString>("window");
        // The text splits into three comma-separated parts for red, green and blue.
        QTest::newRow("plain") << "10,20,30" << QList<int>{10, 20, 30} << "10,20,30";
        // The spin boxes hold 0 to 255, so 300 shows as 255. The colour window's title keeps the
        // text as it came.
        QTest::newRow("red clamped, text kept") << "300,1,2" << QList<int>{255, 1, 2} << "300,1,2";
        // A part that is not a number becomes 0 in its box.
        QTest::newRow("not a number reads 0") << "x,5,6" << QList<int>{0, 5, 6} << "x,5,6";
        // With only two parts nothing is set, and the boxes keep their initial 0. The empty window
        // column skips the title check.
        QTest::newRow("two parts ignored") << "1,2" << QList<int>{0, 0, 0} << "";
    }

    void showColorFromGamma()
    {
        QFETCH(QString, text);
        QFETCH(QList<int>, boxes);
        QFETCH(QString, window);
        freshAppDir(settingIni("", ""));
        qxTintaro w;
        // The spy on red's valueChanged must stay at zero: the slot sets the boxes without the
        // spin box emitting its change signal.
        QSignalSpy changed(w.Form().sbR, QOverload<int>::of(&QSpinBox::valueChanged));
        // Q_ARG takes a non-const QString reference, matching the slot's parameter type for
        // invokeMethod's lookup.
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
        // Worked step: red 254, green 7, blue at its initial 0. One step adds one to each channel,
        // giving 255, 8, 1, and that text becomes the colour window's title.
        w.Form().sbR->setValue(254);
        w.Form().sbG->setValue(7);
        // Release while the first wait runs: exactly one step.
        QTimer::singleShot(
            100, w.Form().pbColorUp, [&w]() { QMetaObject::invokeMethod(&w, "on_pbColorUp_released"); });
        // The pressed slot returns only after the release. The release comes from the timer, which
        // fires inside the slot's wait loop after 100 ms.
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
        // Answers the next box, which comes because no port was opened in this case.
        ModalAnswerer::AcceptNext();
        QMetaObject::invokeMethod(&w, "on_actionModeSetting_triggered");
        // The notice runs no loop of its own: it is answered after the action.
        QVERIFY(WaitFor([] { return ModalAnswerer::LastTexts().contains("Serial port is not opened!"); }));
        // Once the notice is answered, no modal widget is left.
        QVERIFY(WaitFor([] { return !QApplication::activeModalWidget(); }));
    }

    // Each menu action opens its dialog, modal to the user. Only the
    // firmware's login runs a loop of its own; every other action
    // returns with the dialog open, and a dialog made for the action goes
    // once it has been closed (the panel stays, modeless again).
    void menuActionsOpenTheirDialogs_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("dialogClass");
        QTest::addColumn<bool>("returnsAtOnce");
        QTest::newRow("port setting") << "actionPortSetting"
                                      << "qxSerialPortSetting" << true;
        QTest::newRow("command tool") << "actionCommandTool"
                                      << "QXCommandTooler" << true;
        QTest::newRow("gray scanning") << "actionMeasure"
                                       << "qxMeasure" << true;
        QTest::newRow("sync frequency") << "actionSyncFreq"
                                        << "qxSyncFreq" << true;
        QTest::newRow("version") << "actionVersion"
                                 << "qxVersionInfo" << true;
        QTest::newRow("mode setting") << "actionModeSetting"
                                      << "qxPublicConfigNEW" << true;
        // The only row whose trigger blocks: its handler already ran inside trigger().
        QTest::newRow("firmware behind login") << "actionFirmwareUpgrade"
                                               << "qxLogin" << false;
    }

    void menuActionsOpenTheirDialogs()
    {
        QFETCH(QString, action);
        QFETCH(QString, dialogClass);
        QFETCH(bool, returnsAtOnce);
        freshAppDir(settingIni("", ""));
        SimProbe probe; // the mode setting opens only on an open port
        // The port is opened before the window is built.
        QVERIFY(probe.OpenSharedPort());
        qxTintaro w;
        QString seen;
        QPointer<QWidget> dialog;
        // The handler records the class of the modal it is given and rejects it if it is a
        // QDialog.
        ModalAnswerer::Run([&](QWidget* modal) {
            seen = QString::fromLatin1(modal->metaObject()->className());
            dialog = modal;
            if (auto* dlg = qobject_cast<QDialog*>(modal))
                dlg->reject();
        });
        w.findChild<QAction*>(action)->trigger();
        // Checked straight after trigger(). For dialogs shown without a loop of their own, the
        // handler has not run yet and seen is still empty. For the login it ran inside trigger().
        QCOMPARE(seen.isEmpty(), returnsAtOnce);
        QVERIFY(WaitFor([&] { return !seen.isEmpty(); }));
        QCOMPARE(seen, dialogClass);
        // The port panel is kept and only loses its modality. Every other dialog made for its
        // action is deleted, which the QPointer shows by turning null.
        if (returnsAtOnce && dialogClass == "qxSerialPortSetting")
            QVERIFY(WaitFor([&] { return !w.PortSetting()->isModal(); }));
        else if (returnsAtOnce)
            QVERIFY(WaitFor([&] { return dialog.isNull(); }));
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
        // Three probe setups: stuck in its boot loader, answering VER with the error ER10, or
        // reporting a firmware version with model VTR2-K40.
        if (probe == "bootloader")
            probeSim.Sim().Edit([](ProbeModel& m) { EnterBootLoader(m); });
        else if (probe == "ER10")
            probeSim.Sim().SetErrorFor("VER", "ER10");
        else
            probeSim.Sim().Edit([&](ProbeModel& m) { m.SetProfile(probe.toLatin1(), "VTR2-K40", true); });
        const QString firmware = TestEnv::Current()->Path("fw/app.bin");
        // A 5000-byte image of 'w' bytes. Only the boot loader row flashes it, and the check below
        // compares it with what the probe stored.
        QVERIFY(TestEnv::Current()->WriteFile("fw/app.bin", QByteArray(5000, 'w')));
        qxTintaro w;
        QStringList seen;
        // The first handler answers the login: it fills its line edit and clicks OK. The second
        // handler below then gets the upgrade dialog.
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
            // Counts the version queries the probe has received at the moment the upgrade dialog
            // comes up.
            for (const QByteArray& line : probeSim.Sim().ReceivedCommands())
                versionQueries += (line == "VER" || line == "VER\r") ? 1 : 0;
            auto* dlg = qobject_cast<QDialog*>(modal);
            // Only the serial dialog has the mode radio buttons. For the USB dialog, manual and
            // autoEnabled stay false.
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
            // Posted, so the click runs from the dialog's own event loop after the handler has
            // returned.
            QTimer::singleShot(0, dlg, [dlg] { ModalAnswerer::ClickButton(dlg, "pbUpgrade"); });
        });
        if (reflash) {
            // Two more answers are queued for the re-flash: the success box, then the dialog
            // itself once it is active again.
            ModalAnswerer::AcceptNext(); // "Upgrade success!"
            // The dialog, active again, is closed.
            ModalAnswerer::Run([](QWidget* modal) { qobject_cast<QDialog*>(modal)->reject(); });
        }
        w.Form().actionFirmwareUpgrade->trigger();
        // Exactly two modals came during trigger(), in this order. The success box is the third,
        // checked below.
        QCOMPARE(seen, (QStringList{"qxLogin", dialogClass}));
        QCOMPARE(manual, recovery);
        // The serial dialog always keeps Auto enabled, even when recovery has chosen Manual.
        QVERIFY(autoEnabled || dialogClass != "qxFirmwareUpgrade");
        QCOMPARE(notice.contains("did not say its firmware version"), recovery);
        // Asked once; the USB dialog asks again when it opens.
        QCOMPARE(versionQueries, dialogClass == "qxFirmwareUpgradeArm" ? 2 : 1);
        if (reflash) {
            // Index 2 is the third answered modal, after the login (0) and the upgrade dialog (1).
            QCOMPARE(ModalAnswerer::AllTexts().value(2), QStringList{"Upgrade success!"});
            // The lock is held while the simulated probe's values are read.
            auto lock = probeSim.Sim().Lock();
            QCOMPARE(probeSim.Model().values.value("BOOT.State"), QByteArray("done"));
            // The probe may store more than the image, so only the first 5000 bytes are compared
            // with it.
            QCOMPARE(probeSim.Model().values.value("BOOT.Firmware").left(5000), QByteArray(5000, 'w'));
        }
        QCOMPARE(ModalAnswerer::UnexpectedCount(), 0);
    }

    // The menu keeps one colour gamut window: chosen again while it is open
    // (minimised, behind the main window), the menu brings that one back;
    // once it is closed and gone, the menu opens a new one.
    void colorGamutIsOneModelessWindow()
    {
        freshAppDir(settingIni("", ""));
        qxTintaro w;
        w.show();
        // The windows are found by class name and visibility among the top-level widgets. A closed
        // window that is not yet deleted does not count.
        const auto gamuts = [] {
            QList<QPointer<QWidget>> open;
            for (QWidget* top : QApplication::topLevelWidgets()) {
                if (QString(top->metaObject()->className()) == "qxColorGamut" && top->isVisible())
                    open << top;
            }
            return open;
        };
        w.Form().actionColorGamut->trigger();
        QCOMPARE(gamuts().size(), 1);
        const QPointer<QWidget> first = gamuts().first();
        QVERIFY(!first->isModal());
        QVERIFY(QTest::qWaitForWindowExposed(first.data()));

        // Minimised behind an active main window, so the second trigger has to restore and raise
        // that same window.
        first->showMinimized();
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        w.Form().actionColorGamut->trigger();
        // Still exactly one gamut window, and it is the first one.
        QCOMPARE(gamuts(), QList<QPointer<QWidget>>{first});
        QVERIFY(!first->isMinimized());
        QVERIFY(QTest::qWaitForWindowActive(first.data()));

        first->close();
        // Triggered right after close: the old window goes (its QPointer turns null within two
        // seconds) and exactly one new window is open.
        w.Form().actionColorGamut->trigger();
        QVERIFY(WaitFor([&] { return first.isNull(); }, 2000));
        QCOMPARE(gamuts().size(), 1);
        const QPointer<QWidget> second = gamuts().first();
        second->close();
        QVERIFY(WaitFor([&] { return second.isNull(); }, 2000));
    }

    void hexDigits_data()
    {
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("digit");
        // 0 to 9 give '0' to '9', and 10 to 15 give upper-case 'A' to 'F'. Values just outside, 16
        // and -1, give -1.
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
        // The log is one file a day: what the folder holds, oldest first,
        // so the test reads the same across midnight.
        const auto logged = [] {
            QByteArray all;
            // Sorted by time and reversed, so the oldest file comes first and the lines read in
            // the order they were written.
            const QFileInfoList files
                = QDir(qxTintaro::UpgradeLogFolder())
                      .entryInfoList({"*.txt"}, QDir::Files, QDir::Time | QDir::Reversed);
            for (const QFileInfo& info : files) {
                QFile f(info.filePath());
                if (f.open(QIODevice::ReadOnly))
                    all += f.readAll();
            }
            return all;
        };
        // The debug flag is a member of the shared configuration instance. It is cleared again at
        // the end, so later cases start without it.
        qxCfgData::GetInstance()->debugEnabled = false;
        w.LogUpgradeTx("VER\r");
        QVERIFY(logged().isEmpty());
        qxCfgData::GetInstance()->debugEnabled = true;
        w.LogUpgradeTx("VER\r");
        w.LogUpgradeRx("File data is being transferred!");
        qxCfgData::GetInstance()->debugEnabled = false;
        const QList<QByteArray> lines = logged().split('\n');
        // Two written lines; splitting on the final newline leaves an empty last element.
        QCOMPARE(lines.size(), 3); // two lines and the empty rest
        // Each line holds the data's length, then its direction, then the data. "VER\r" is 4
        // bytes, and its own carriage return is followed by one more before the newline.
        QVERIFY(lines[0].endsWith("--- 4 Tx VER\r\r"));
        // Worked length: "File data is being transferred!" is 31 characters.
        QVERIFY(lines[1].contains("--- 31 Rx File data is being transferred!"));
        // The transmitted line also reaches the daily log.
        QVERIFY(dailyLog().contains("] --- 4 Tx VER"));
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

        // Held until the loop has stepped three times (its pace is the
        // program's), then let go.
        int valueAtEnd = -1;
        // Set only by the ten-second fallback below. It must stay false, so every ending has to
        // stop the loop on its own.
        bool stoppedLate = false;
        QObject scope; // what is left to run ends here
        When(
            &scope, [&] { return w.Form().sbR->value() >= 3; },
            [&] {
                valueAtEnd = w.Form().sbR->value();
                // Four endings: a full release, hiding the window, closing it, and only lifting
                // the button's down state without a released signal.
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
                // A loop that missed its ending is stopped here, late.
                QTimer::singleShot(10000, &scope, [&] {
                    stoppedLate = true;
                    QMetaObject::invokeMethod(&w, "on_pbColorUp_released");
                });
            });

        // Held as the platform holds a button: down first, then the pressed signal, whose slot
        // runs the step loop.
        up->setDown(true);
        emit up->pressed(); // returns once the loop has ended
        QVERIFY(valueAtEnd >= 3);
        QVERIFY(!stoppedLate);
        // At most one more step after the ending: a step already under way may land, but no second
        // one.
        QVERIFY(w.Form().sbR->value() <= valueAtEnd + 1);
    }

    // Pictures of the window in both languages for a person to look at.
    void screenshots()
    {
        TINTARO_SCREENSHOTS_ONLY();
        const QString dir = TintaroTest::ShotDir();
        // The full tab set, so every tab shows in the picture.
        freshAppDir(settingIni("KWP7", "WAVEFORM_JWA,WAVERESPONSETIME_JWA,SPECTRUM"));
        qxTintaro w;
        w.show();
        w.Form().sbR->setValue(200);
        w.Form().sbG->setValue(120);
        WaitMs(200);
        QVERIFY(w.grab().save(dir + "/mainwindow_en.png"));
        // Switched to Chinese for the second picture, and back to English at the end of the case.
        QMetaObject::invokeMethod(&w, "on_actionCHN_triggered");
        WaitMs(200);
        QVERIFY(w.grab().save(dir + "/mainwindow_zh.png"));
        // The menu is popped up at a point inside the window and grabbed on its own.
        w.Form().menuExtralFunction->popup(w.mapToGlobal(QPoint(200, 20)));
        WaitMs(200);
        QVERIFY(w.Form().menuExtralFunction->grab().save(dir + "/mainwindow_menu_zh.png"));
        w.Form().menuExtralFunction->hide();
        QMetaObject::invokeMethod(&w, "on_actionENG_triggered");
    }

    // Pictures of the context menus of the measurement page's result table
    // and of the gamma table after a start in Chinese: each menu alone and
    // open over its page.
    void contextMenuScreenshots()
    {
        TINTARO_SCREENSHOTS_ONLY();
        const QString dir = TintaroTest::ShotDir();
        freshAppDir(settingIni("", ""));
        setLanguageValue("chn");
        qxTintaro w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QTRY_COMPARE(w.Form().menuPortSetting->title(), QString::fromUtf8("连接"));
        // The QVERIFY checks inside this lambda return from the lambda only. A failed check still
        // fails the case, but the rest of the case goes on.
        const auto shoot = [&](QWidget* page, QTableWidget* table, const QString& name) {
            w.Form().tabWidget->setCurrentWidget(page);
            WaitMs(200);
            // The first QMenu child of the table is taken as its context menu.
            QMenu* menu = table->findChild<QMenu*>();
            QVERIFY(menu);
            menu->popup(table->mapToGlobal(table->rect().center()));
            QVERIFY(QTest::qWaitForWindowExposed(menu));
            WaitMs(200);
            const QPixmap alone = menu->grab();
            QVERIFY(alone.save(dir + "/" + name + "_menu_zh.png"));
            QPixmap over = w.grab();
            QPainter painter(&over);
            // The window's grab does not include the popup, so the menu's own picture is painted
            // over it at the menu's position, mapped into window coordinates.
            painter.drawPixmap(w.mapFromGlobal(menu->pos()), alone);
            painter.end();
            QVERIFY(over.save(dir + "/" + name + "_menu_open_zh.png"));
            // Where the platform shows real windows (xcb), the screen too.
            const QPixmap screen = QGuiApplication::primaryScreen()->grabWindow(0);
            // The offscreen platform has no real screen to show, so the screen picture is skipped
            // there, as it is when the grab comes back null.
            if (!screen.isNull() && QGuiApplication::platformName() != QLatin1String("offscreen"))
                QVERIFY(screen.save(dir + "/" + name + "_menu_screen_zh.png"));
            menu->hide();
        };
        shoot(w.MeasurePage(), w.MeasurePage()->findChild<QTableWidget*>("twMeasureBright"), "measure_table");
        shoot(w.GammaPage(), w.GammaPage()->findChild<QTableWidget*>("twMeasureData"), "gamma_table");
        QMetaObject::invokeMethod(&w, "on_actionENG_triggered");
    }
};

TINTARO_MAIN_WINDOW_TEST_MAIN(tst_qxTintaro)
#include "tst_qxTintaro.moc"
