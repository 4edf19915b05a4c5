/*
 * Tests the firmware upgrade dialog qxFirmwareUpgradeArm against a simulated probe (SimProbe) and
 * an external upgrade tool that init copies from DFU_TOOL to the dialog's ToolPath. Each test
 * picks the tool's behaviour through TINTARO_DFU_SCENARIO and its pace through
 * TINTARO_DFU_STEP_MS. A test builds a dialog on the port opened in init and fills the file field
 * or answers its file dialog. It queues answers for the modal boxes with ModalAnswerer, clicks
 * Upgrade, and then checks the box texts, the commands the probe received (Sent), the progress bar
 * and the output text edit. Refusal tests check that nothing reaches the probe when the file, the
 * link type or another holder of the port forbids the run; other tests cover closing, clicking
 * again and waiting for the port during a run.
 */
#include "OtherReader.h"
#include "SimProbe.h"
#include "TintaroTest.h"

#include "DfuSeFile.h"
#include "firmware/qxFirmwareUpgradeArm.h"

#include "link/DailyLogFile.h"
#include "link/PageBusy.h"
#include "link/PortKeeper.h"
#include "link/SerialPortHolder.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSettings>
#include <QTextEdit>
#include <QTimer>
#include <memory>

namespace
{
// Looks up a child widget by object name; findChildren searches recursively, so when several
// children share a name the last one found is used, and nullptr comes back when none does. Callers
// dereference the result at once, so a renamed widget crashes the test instead of failing a check.
template <class T> T* Own(QWidget* dialog, const char* name)
{
    const QList<T*> found = dialog->findChildren<T*>(QString::fromLatin1(name));
    return found.isEmpty() ? nullptr : found.last();
}

// The result of a run of the stand-in tool, which writes no device and says so.
const QString kNothingWritten = QStringLiteral("No device was written: the upgrade tool only checked the "
                                               "firmware file. The probe's firmware is as it was.");
// The exact line the tool prints in the "ok" scenario and the dialog shows in its text edit;
// upgradeRuns compares the whole output against it.
const QString kStandInLine
    = QStringLiteral("Stand-in tool: no device was written, only the DfuSe file was checked.");
} // namespace

class tst_FirmwareDfu : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void versionReadAtConstruction();
    void fileChoiceRemembersFolder();
    void cancelledChoiceDisablesUpgrade();
    void upgradeRuns_data();
    void upgradeRuns();
    void successShowsWhatTheToolSaid_data();
    void successShowsWhatTheToolSaid();
    void manualStepsBeforeBuild1586();
    void toolThatCannotStartFails();
    void hungToolIsStopped();
    void refusals_data();
    void refusals();
    void unusableFileRefusedBeforeAnyStep_data();
    void unusableFileRefusedBeforeAnyStep();
    void fileOfAnotherTypeRefused_data();
    void fileOfAnotherTypeRefused();
    void closeDuringRunWaitsForTool();
    void secondClickDuringRunIsIgnored();
    void waitForThePortIsSaid_data();
    void waitForThePortIsSaid();
    void screenshots();

private:
    QStringList Sent() const;
    QString DfuFile();
    void InstallTool();

    // Recreated in each init, so received commands and profile edits never carry from one test to
    // the next; cleanup destroys it after m_hub.
    std::unique_ptr<SimProbe> m_probe;
    // Passed as the first constructor argument of every dialog; also recreated per test.
    std::unique_ptr<qxPublicConfig> m_hub;
};

void tst_FirmwareDfu::initTestCase()
{
    DailyLogFile::GetInstance()->Open();
    // Keeps each tool step short in every test; closeDuringRunWaitsForTool raises it to 25 ms to
    // have time to close mid-run, then sets it back to 5.
    qputenv("TINTARO_DFU_STEP_MS", "5");
}

void tst_FirmwareDfu::init()
{
    ModalAnswerer::Clear();
    // Every test starts from the "ok" scenario; the tests that need another set it before the
    // click.
    qputenv("TINTARO_DFU_SCENARIO", "ok");
    m_probe.reset(new SimProbe);
    QVERIFY(m_probe->IsStarted());
    QVERIFY(m_probe->OpenSharedPort());
    // Build 1586 is the one where the probe switches to DFU mode on command;
    // manualStepsBeforeBuild1586 and some refusal rows lower it to 1585.
    m_probe->Sim().Edit([](ProbeModel& m) { m.SetProfile("5.00.1586", "VTR2-K40", true); });
    m_hub.reset(new qxPublicConfig(nullptr));
    // Installed again in each init because successShowsWhatTheToolSaid overwrites the tool file
    // and toolThatCannotStartFails deletes it.
    InstallTool();
}

void tst_FirmwareDfu::cleanup()
{
    // Any modal box that no queued answer expected fails the test here, after its body has run.
    QCOMPARE(ModalAnswerer::UnexpectedCount(), 0);
    ModalAnswerer::Clear();
    m_hub.reset();
    m_probe.reset();
    // Removing setting.ini keeps a folder remembered in one test from reaching the next;
    // cancelledChoiceDisablesUpgrade relies on the file being absent.
    QFile::remove(TestEnv::Current()->Path("sysconfig/setting.ini"));
}

void tst_FirmwareDfu::InstallTool()
{
    const QString target = qxFirmwareUpgradeArm::ToolPath();
    // QFile::copy does not overwrite an existing file, so the old tool is removed first.
    QFile::remove(target);
    QVERIFY(QFile::copy(QStringLiteral(DFU_TOOL), target));
}

QStringList tst_FirmwareDfu::Sent() const
{
    QStringList out;
    // Converts the raw commands from Latin-1 so they compare against QStringList literals, keeping
    // the order the simulator returns them in.
    for (const QByteArray& line : m_probe->Sim().ReceivedCommands())
        out << QString::fromLatin1(line);
    return out;
}

QString tst_FirmwareDfu::DfuFile()
{
    // Writes a fresh valid DfuSe file with one 20000-byte element on each call and returns its
    // path.
    TestEnv::Current()->WriteFile("fw/app.dfu", DfuSeFile::Build({{0x08000000u, QByteArray(20000, 'f')}}));
    return TestEnv::Current()->Path("fw/app.dfu");
}

void tst_FirmwareDfu::versionReadAtConstruction()
{
    qxFirmwareUpgradeArm dlg(m_hub.get(), QStringLiteral("port"));
    // The constructor alone queries VER and then VID,1 on an open port, and the version field
    // shows the profile's version.
    QCOMPARE(Sent(), (QStringList{"VER", "VID,1"}));
    QCOMPARE(Own<QLineEdit>(&dlg, "le_McuVersion")->text(), QStringLiteral("5.00.1586"));
    QVERIFY(!Own<QPushButton>(&dlg, "pbUpgrade")->isEnabled());
    QVERIFY(!Own<QTextEdit>(&dlg, "textEdit")->isVisibleTo(&dlg));
    QCOMPARE(dlg.windowTitle(), QStringLiteral("Firmware Upgrade"));

    // With the port closed nothing is asked and the field keeps its text.
    m_probe->CloseSharedPort();
    // Cleared before the second dialog so the empty comparison below proves that the closed-port
    // constructor sent nothing.
    m_probe->Sim().ClearReceived();
    qxFirmwareUpgradeArm closed(m_hub.get(), QStringLiteral("port"));
    QVERIFY(Own<QLineEdit>(&closed, "le_McuVersion")->text().isEmpty());
    QCOMPARE(Sent(), QStringList());
}

void tst_FirmwareDfu::fileChoiceRemembersFolder()
{
    // An existing setting.ini with an empty FirmwareUpgradePath lets the dialog start in the app
    // folder and then store the chosen folder.
    QVERIFY(TestEnv::Current()->WriteFile("sysconfig/setting.ini", "[FilePath]\nFirmwareUpgradePath=\n"));
    qxFirmwareUpgradeArm dlg(m_hub.get(), QStringLiteral("port"));
    // Answers the dialog's file dialogs in turn: the path on the first opening and an empty string
    // on the second, which here only records the start folder.
    FileDialogAnswer answer({QStringLiteral("C:\\fw\\app.dfu"), QString()});
    dlg.on_pbSelectBinFile_clicked();
    QCOMPARE(answer.Captions(), QStringList{"Open File"});
    QCOMPARE(answer.Filters(), QStringList{"*.dfu"});
    QCOMPARE(answer.Dirs().value(0), TestEnv::Current()->AppDir() + "/");
    QCOMPARE(Own<QLineEdit>(&dlg, "le_BinFileName")->text(), QStringLiteral("C:\\fw\\app.dfu"));
    QVERIFY(Own<QPushButton>(&dlg, "pbUpgrade")->isEnabled());
    QSettings s(TestEnv::Current()->Path("sysconfig/setting.ini"), QSettings::IniFormat);
    // The stored folder uses forward slashes though the chosen path used backslashes:
    // "C:\fw\app.dfu" gives "C:/fw".
    QCOMPARE(s.value("FilePath/FirmwareUpgradePath").toString(), QStringLiteral("C:/fw"));
    dlg.on_pbSelectBinFile_clicked();
    QCOMPARE(answer.Dirs().value(1), QStringLiteral("C:/fw"));
}

void tst_FirmwareDfu::cancelledChoiceDisablesUpgrade()
{
    qxFirmwareUpgradeArm dlg(m_hub.get(), QStringLiteral("port"));
    FileDialogAnswer answer({DfuFile(), QString()});
    dlg.on_pbSelectBinFile_clicked();
    QVERIFY(Own<QPushButton>(&dlg, "pbUpgrade")->isEnabled());
    // The second answer is empty, as from a cancelled file dialog: the field is cleared and
    // Upgrade is disabled again.
    dlg.on_pbSelectBinFile_clicked();
    QVERIFY(Own<QLineEdit>(&dlg, "le_BinFileName")->text().isEmpty());
    QVERIFY(!Own<QPushButton>(&dlg, "pbUpgrade")->isEnabled());
    // Without setting.ini the folder is not remembered.
    QVERIFY(!TestEnv::Current()->Exists("sysconfig/setting.ini"));
}

void tst_FirmwareDfu::upgradeRuns_data()
{
    QTest::addColumn<QByteArray>("scenario");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("shownOutput");
    // The stand-in's own line shows as the tool said it, below the box.
    QTest::newRow("success") << QByteArray("ok") << kNothingWritten << kStandInLine;
    QTest::newRow("no device") << QByteArray("nodevice") << "Upgrade failed !"
                               << "0 Device(s) found. Plug your DFU Device !";
    QTest::newRow("device refuses") << QByteArray("fail") << "Upgrade failed !"
                                    << "refused the download";
}

void tst_FirmwareDfu::upgradeRuns()
{
    QFETCH(QByteArray, scenario);
    QFETCH(QString, message);
    QFETCH(QString, shownOutput);
    qputenv("TINTARO_DFU_SCENARIO", scenario);
    qxFirmwareUpgradeArm dlg(m_hub.get(), QStringLiteral("port"));
    Own<QLineEdit>(&dlg, "le_BinFileName")->setText(DfuFile());
    m_probe->Sim().ClearReceived();
    // Accepts one coming box; AllTexts then holds its texts as one entry, so a single-entry
    // comparison also proves no second box appeared.
    ModalAnswerer::AcceptNext();
    dlg.on_pbUpgrade_clicked();
    QCOMPARE(ModalAnswerer::AllTexts(), QList<QStringList>{{message}});
    // From build 1586 on the probe switches to DFU mode on command.
    QCOMPARE(Sent().mid(0, 2), (QStringList{"STR,30", "UDP,0x5A3C"}));
    QTextEdit* output = Own<QTextEdit>(&dlg, "textEdit");
    // The output text edit is shown only when there is tool output to show.
    QCOMPARE(output->isVisibleTo(&dlg), !shownOutput.isEmpty());
    if (!shownOutput.isEmpty())
        QVERIFY2(output->toPlainText().contains(shownOutput), qPrintable(output->toPlainText()));
    if (scenario == "ok") {
        QCOMPARE(output->toPlainText(), kStandInLine);
        // Which phase the bar names last depends on how the tool's output
        // came in passes (DfuProgress's tests read them).
        QCOMPARE(Own<QProgressBar>(&dlg, "progressBar")->value(), 100);
    }
    QVERIFY(!dlg.IsRunning());
    // Afterwards the version is read again, once the port is there.
    m_probe->Sim().ClearReceived();
    // The version is read again only once the port is back, so the test polls for up to 4 s
    // instead of checking at once.
    QVERIFY(WaitFor([&] { return Sent().contains(QStringLiteral("VID,1")); }, 4000));
}

// What the tool says is the tool's own: the box says the result in the
// dialog's words, in the language shown, and what the tool wrote after its
// progress shows below as it wrote it. A tool that says it wrote no device
// (the stand-in) has not upgraded the probe, and the box says so.
void tst_FirmwareDfu::successShowsWhatTheToolSaid_data()
{
    QTest::addColumn<bool>("chinese");
    QTest::addColumn<QByteArray>("printed");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("toolSaid");
    // The doubled backslashes reach the script as \r\n, which printf turns into CR LF, so the
    // dialog parses the progress lines and the result line as a real tool would print them.
    const QByteArray progress = "1 Device(s) found :\\r\\nTarget 00: Erase Phase (100)\\r\\n"
                                "Target 00: Download Phase (100)\\r\\n";
    const QByteArray standIn = progress + kStandInLine.toLatin1() + "\\r\\nUpgrade successful !\\r\\n";
    for (const bool chinese : {false, true}) {
        const char* language = chinese ? "Chinese" : "English";
        const QString success
            = chinese ? QStringLiteral("升级成功！") : QStringLiteral("Upgrade successful !");
        // Nothing follows the result line, so toolSaid is empty and the text edit must stay
        // hidden.
        QTest::addRow("%s: only the result", language) << chinese << progress + "Upgrade successful !\\r\\n"
                                                       << success << "";
        QTest::addRow("%s: more after the result", language)
            << chinese << progress + "Upgrade successful !\\r\\nExiting DFU mode\\r\\n"
            << success << "Exiting DFU mode";
        QTest::addRow("%s: no device written", language)
            << chinese << standIn
            << (chinese ? QStringLiteral("未写入任何设备：升级工具只检查了固件文件。探头的固件保持不变。")
                        : kNothingWritten)
            << kStandInLine;
    }
}

void tst_FirmwareDfu::successShowsWhatTheToolSaid()
{
    QFETCH(bool, chinese);
    QFETCH(QByteArray, printed);
    QFETCH(QString, message);
    QFETCH(QString, toolSaid);
    QFile tool(qxFirmwareUpgradeArm::ToolPath());
    QVERIFY(tool.remove());
    QVERIFY(tool.open(QIODevice::WriteOnly));
    // A shell script that prints the row's text; printf's single quotes mean the printed text must
    // not contain a quote.
    tool.write("#!/bin/sh\nprintf '" + printed + "'\n");
    tool.close();
    // Without the owner's execute bit the tool could not start, as toolThatCannotStartFails shows.
    QVERIFY(tool.setPermissions(tool.permissions() | QFileDevice::ExeOwner));
    // The language is set before the dialog is built and set back to English before the checks, so
    // later tests run in English.
    QVERIFY(TintaroTest::UseChinese(chinese));
    qxFirmwareUpgradeArm dlg(m_hub.get(), QStringLiteral("port"));
    Own<QLineEdit>(&dlg, "le_BinFileName")->setText(DfuFile());
    ModalAnswerer::AcceptNext();
    dlg.on_pbUpgrade_clicked();
    QVERIFY(TintaroTest::UseChinese(false));
    QCOMPARE(ModalAnswerer::AllTexts(), QList<QStringList>{{message}});
    QTextEdit* output = Own<QTextEdit>(&dlg, "textEdit");
    QCOMPARE(output->isVisibleTo(&dlg), !toolSaid.isEmpty());
    QCOMPARE(output->toPlainText(), toolSaid);
}

void tst_FirmwareDfu::manualStepsBeforeBuild1586()
{
    // Build 1585 is below the command-switch build: the dialog shows manual restart steps first
    // and sends no UDP command.
    m_probe->Sim().Edit([](ProbeModel& m) { m.SetProfile("5.00.1585", "VTR2-K40", true); });
    qxFirmwareUpgradeArm dlg(m_hub.get(), QStringLiteral("port"));
    Own<QLineEdit>(&dlg, "le_BinFileName")->setText(DfuFile());
    m_probe->Sim().ClearReceived();
    QString title;
    // Handles the first box (the steps, titled "Message") by clicking OK; the AcceptNext below
    // takes the result box.
    ModalAnswerer::Run([&](QWidget* w) {
        title = w->windowTitle();
        ModalAnswerer::ClickButton(w, QStringLiteral("OK"));
    });
    ModalAnswerer::AcceptNext();
    dlg.on_pbUpgrade_clicked();
    QCOMPARE(title, QStringLiteral("Message"));
    QVERIFY(ModalAnswerer::AllTexts().value(0).join(' ').contains(
        "1. First, disconnect the power supply for VT2."));
    QCOMPARE(ModalAnswerer::AllTexts().value(1), QStringList{kNothingWritten});
    QVERIFY(!Sent().join(' ').contains("UDP"));
}

void tst_FirmwareDfu::toolThatCannotStartFails()
{
    // With no tool file the process cannot start, and the output text says so.
    QFile::remove(qxFirmwareUpgradeArm::ToolPath());
    qxFirmwareUpgradeArm dlg(m_hub.get(), QStringLiteral("port"));
    Own<QLineEdit>(&dlg, "le_BinFileName")->setText(DfuFile());
    ModalAnswerer::AcceptNext();
    dlg.on_pbUpgrade_clicked();
    QCOMPARE(ModalAnswerer::AllTexts(), QList<QStringList>{{"Upgrade failed !"}});
    QVERIFY(Own<QTextEdit>(&dlg, "textEdit")->toPlainText().contains("cannot be started"));
}

void tst_FirmwareDfu::hungToolIsStopped()
{
    qputenv("TINTARO_DFU_SCENARIO", "hang");
    qxFirmwareUpgradeArm dlg(m_hub.get(), QStringLiteral("port"));
    // The "hang" scenario stops printing; after 500 ms of silence the dialog stops the tool, and
    // the bar is expected to be left at 40.
    dlg.SetToolSilenceLimitMs(500);
    Own<QLineEdit>(&dlg, "le_BinFileName")->setText(DfuFile());
    ModalAnswerer::AcceptNext();
    dlg.on_pbUpgrade_clicked();
    QCOMPARE(ModalAnswerer::AllTexts(), QList<QStringList>{{"Upgrade failed !"}});
    QVERIFY(Own<QTextEdit>(&dlg, "textEdit")->toPlainText().contains("stopped answering"));
    QCOMPARE(Own<QProgressBar>(&dlg, "progressBar")->value(), 40);
}

void tst_FirmwareDfu::refusals_data()
{
    QTest::addColumn<bool>("fileExists");
    QTest::addColumn<QByteArray>("portType");
    QTest::addColumn<QString>("message");
    // portType is the simulator's value for the STR,30 link-type query: "0" lets the run reach the
    // other checks, "1" means a COM link.
    QTest::newRow("missing file") << false << QByteArray("0") << "Bin File not exist, Please check!";
    QTest::newRow("COM link") << true << QByteArray("1") << "Upgrade File only by USB, Please check the COM!";
    // The line feed a probe leaves after one reply, before the next.
    QTest::newRow("COM link after a line feed")
        << true << QByteArray("\nOK00,1") << "Upgrade File only by USB, Please check the COM!";
    // Whoever else holds the port keeps it: the upgrade does not start.
    QTest::newRow("another upgrade") << true << QByteArray("0")
                                     << PortKeeper::Reason(PortKeeper::Reservation);
    QTest::newRow("another page busy with the probe")
        << true << QByteArray("0") << PortKeeper::Reason(PortKeeper::Exchange);
}

void tst_FirmwareDfu::refusals()
{
    QFETCH(bool, fileExists);
    QFETCH(QByteArray, portType);
    QFETCH(QString, message);
    m_probe->Sim().Edit([&](ProbeModel& m) {
        // A reply starting with a line feed goes into fixedReplies so the probe sends it
        // unchanged, "\nOK00,1" included; plain values go into values.
        if (portType.startsWith('\n'))
            m.fixedReplies["STR,30"] = portType;
        else
            m.values["STR,30"] = portType;
    });
    qxFirmwareUpgradeArm dlg(m_hub.get(), QStringLiteral("port"));
    // A 100 ms port wait makes the busy-port refusals come back quickly.
    dlg.SetPortWaitMs(100);
    Own<QLineEdit>(&dlg, "le_BinFileName")
        ->setText(fileExists ? DfuFile() : TestEnv::Current()->Path("fw/missing.dfu"));
    qxPublicConfig other(nullptr);
    std::unique_ptr<PageBusy::Scope> scope;
    // The holder of the port is chosen by which reason text the row expects: a reservation through
    // ReservePort, or an exchange through a PageBusy::Scope held until the test ends.
    if (message == PortKeeper::Reason(PortKeeper::Reservation))
        QVERIFY(other.ReservePort());
    else if (message == PortKeeper::Reason(PortKeeper::Exchange))
        scope.reset(new PageBusy::Scope(other.Busy()));
    m_probe->Sim().ClearReceived();
    ModalAnswerer::AcceptNext();
    dlg.on_pbUpgrade_clicked();
    QCOMPARE(ModalAnswerer::AllTexts(), QList<QStringList>{{message}});
    QVERIFY(!Sent().join(' ').contains("UDP"));
    // When the message begins with "A firmware upgrade" or a busy scope is held, the dialog must
    // refuse before sending even the STR,30 query.
    if (message.startsWith(QLatin1String("A firmware upgrade")) || scope)
        QCOMPARE(Sent(), QStringList()); // not even the port-type query
    QVERIFY(!dlg.IsRunning());
    other.ReleaseReservation();
}

// A file the download tool would refuse is refused before the probe is
// switched or the user is told to restart it, with the reason in the box.
void tst_FirmwareDfu::unusableFileRefusedBeforeAnyStep_data()
{
    const QByteArray good = DfuSeFile::Build({{0x08000000u, QByteArray(20000, 'f')}});
    QByteArray flipped = good;
    // Flips one bit in the body, so the stored CRC no longer matches the content.
    flipped[5000] = char(flipped[5000] ^ 1);
    QByteArray prefix = good;
    // WithCrc recomputes the CRC after the first byte is changed, so only the prefix is wrong.
    prefix[0] = 'X';
    QByteArray overrun = good;
    overrun[11 + 274 + 4 + 1] = char(0x7F); // the element's length reaches past its target

    QTest::addColumn<QString>("version");
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("reason");
    QTest::newRow("flipped byte, switch on command")
        << "5.00.1586" << flipped << "its CRC does not match its content (the file is damaged)";
    QTest::newRow("flipped byte, restart by hand")
        << "5.00.1585" << flipped << "its CRC does not match its content (the file is damaged)";
    // Dropping the last 100 bytes removes the DFU suffix.
    QTest::newRow("cut short") << "5.00.1585" << good.left(good.size() - 100) << "it has no DFU suffix";
    QTest::newRow("not a DfuSe file")
        << "5.00.1586" << DfuSeFile::WithCrc(prefix) << "it does not begin with the DfuSe prefix";
    QTest::newRow("element overruns its target")
        << "5.00.1585" << DfuSeFile::WithCrc(overrun) << "one of its targets is damaged";
    QTest::newRow("nothing to write")
        << "5.00.1586" << DfuSeFile::Build({}) << "it holds no firmware to write";
    // Five bytes, fewer than any header needs.
    QTest::newRow("too short") << "5.00.1585" << QByteArray("DfuSe") << "the file is too short";
}

void tst_FirmwareDfu::unusableFileRefusedBeforeAnyStep()
{
    QFETCH(QString, version);
    QFETCH(QByteArray, file);
    QFETCH(QString, reason);
    m_probe->Sim().Edit([&](ProbeModel& m) { m.SetProfile(version.toLatin1(), "VTR2-K40", true); });
    qxFirmwareUpgradeArm dlg(m_hub.get(), QStringLiteral("port"));
    // Confirms that the profile set above was read before the click.
    QCOMPARE(Own<QLineEdit>(&dlg, "le_McuVersion")->text(), version);
    TestEnv::Current()->WriteFile("fw/unusable.dfu", file);
    Own<QLineEdit>(&dlg, "le_BinFileName")->setText(TestEnv::Current()->Path("fw/unusable.dfu"));
    // Set to 7 so that an unchanged value after the click proves the tool never ran.
    Own<QProgressBar>(&dlg, "progressBar")->setValue(7);
    m_probe->Sim().ClearReceived();
    ModalAnswerer::AcceptNext();
    dlg.on_pbUpgrade_clicked();
    QCOMPARE(ModalAnswerer::AllTexts(),
        QList<QStringList>{
            {QStringLiteral("unusable.dfu is not a valid DfuSe file: %1. Nothing was sent to the probe.")
                    .arg(reason)}});
    QCOMPARE(Sent(), QStringList()); // not even the port type
    QCOMPARE(Own<QProgressBar>(&dlg, "progressBar")->value(), 7); // the tool never ran
    QVERIFY(!dlg.IsRunning());
}

// A file the file dialog let through ("all files", or a name typed into
// it) that is no DfuSe firmware is refused, naming it, before the probe is
// asked anything or the user is told to restart it.
void tst_FirmwareDfu::fileOfAnotherTypeRefused_data()
{
    // Plain CSV text with nothing of a DfuSe file in it.
    const QByteArray csv = "Index,X,Y,Z\r\n1,95.04,100,108.88\r\n";
    QTest::addColumn<bool>("chinese");
    QTest::addColumn<QString>("version");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("message");
    QTest::newRow("CSV") << false << "5.00.1586"
                         << "data.csv" << csv
                         << "data.csv is not firmware for this upgrade, which takes only .dfu files. Nothing "
                            "was sent to the probe.";
    QTest::newRow("saved reference data")
        << false << "5.00.1585"
        << "white.factoryRef" << csv
        << "white.factoryRef is not firmware for this upgrade, which takes only .dfu files. Nothing was sent "
           "to the probe.";
    // A DfuSe file's content does not make another name firmware.
    QTest::newRow("DfuSe content, no suffix")
        << false << "5.00.1586"
        << "app" << DfuSeFile::Build({{0x08000000u, QByteArray(100, 'f')}})
        << "app is not firmware for this upgrade, which takes only .dfu files. Nothing was sent to the "
           "probe.";
    QTest::newRow("empty") << false << "5.00.1586"
                           << "app.DFU" << QByteArray()
                           << "app.DFU is empty: it holds no firmware. Nothing was sent to the probe.";
    QTest::newRow("CSV, Chinese") << true << "5.00.1586"
                                  << "data.csv" << csv
                                  << "data.csv 不是此升级所用的固件，此升级只接受 .dfu "
                                     "文件。未向探头发送任何数据。";
    QTest::newRow("empty, Chinese") << true << "5.00.1585"
                                    << "app.dfu" << QByteArray()
                                    << "app.dfu 是空文件，不含固件。未向探头发送任何数据。";
}

void tst_FirmwareDfu::fileOfAnotherTypeRefused()
{
    QFETCH(bool, chinese);
    QFETCH(QString, version);
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    QFETCH(QString, message);
    m_probe->Sim().Edit([&](ProbeModel& m) { m.SetProfile(version.toLatin1(), "VTR2-K40", true); });
    // Writes the file under its row's name, since the refusal names it and judges it by its
    // suffix.
    QVERIFY(TestEnv::Current()->WriteFile("chosen/" + name, content));
    QVERIFY(TintaroTest::UseChinese(chinese));
    qxFirmwareUpgradeArm dlg(m_hub.get(), QStringLiteral("port"));
    FileDialogAnswer answer(TestEnv::Current()->Path("chosen/" + name));
    dlg.on_pbSelectBinFile_clicked();
    QPushButton* upgrade = Own<QPushButton>(&dlg, "pbUpgrade");
    // Any chosen file enables Upgrade: the refusal comes only at the click.
    QVERIFY(upgrade->isEnabled());
    m_probe->Sim().ClearReceived();
    ModalAnswerer::AcceptNext();
    upgrade->click();
    QVERIFY(TintaroTest::UseChinese(false));
    QCOMPARE(ModalAnswerer::AllTexts(), QList<QStringList>{{message}});
    QCOMPARE(Sent(), QStringList()); // neither the port type nor the switch to DFU mode
    QCOMPARE(Own<QProgressBar>(&dlg, "progressBar")->value(), 0);
    QVERIFY(!Own<QTextEdit>(&dlg, "textEdit")->isVisibleTo(&dlg));
    QVERIFY(!dlg.IsRunning());
    // A refused click must leave no port reservation behind.
    QVERIFY(!OtherReader::PortReserved());
}

// A download cut short leaves the flash erased: a close during the run waits
// for the tool to end, says so, and closes after the result.
void tst_FirmwareDfu::closeDuringRunWaitsForTool()
{
    // 25 ms steps leave the poll below time to see the erase phase and close while the tool is
    // still running.
    qputenv("TINTARO_DFU_STEP_MS", "25");
    qxFirmwareUpgradeArm dlg(m_hub.get(), QStringLiteral("port"));
    dlg.show();
    Own<QLineEdit>(&dlg, "le_BinFileName")->setText(DfuFile());
    QProgressBar* bar = Own<QProgressBar>(&dlg, "progressBar");
    bool visibleAfterClose = false;
    QString notice;
    QTimer poll;
    // Polls every 5 ms until the bar format names the erase phase, then tries both close() and
    // Escape and records whether the window stayed up and which notice it showed.
    connect(&poll, &QTimer::timeout, &dlg, [&] {
        if (!bar->format().startsWith("Erase Phase"))
            return;
        poll.stop();
        dlg.close();
        QTest::keyClick(&dlg, Qt::Key_Escape);
        visibleAfterClose = dlg.isVisible();
        QLabel* label = Own<QLabel>(&dlg, "lb_Notice");
        notice = label->isVisible() ? label->text() : QString();
    });
    poll.start(5);
    ModalAnswerer::AcceptNext();
    // The click returns only after the run has ended, so the checks below see the finished state;
    // the step time is then set back to 5 ms.
    dlg.on_pbUpgrade_clicked();
    qputenv("TINTARO_DFU_STEP_MS", "5");
    QVERIFY(visibleAfterClose);
    QCOMPARE(notice, QStringLiteral("The upgrade is still running: the window closes when it has ended."));
    QCOMPARE(ModalAnswerer::AllTexts(), QList<QStringList>{{kNothingWritten}});
    // The tool ran to its end (its last pass may hold the erase's end with
    // the whole download on a busy machine, and then reads as an erase).
    QCOMPARE(bar->value(), 100);
    // The window closes on its own once the result box has been accepted.
    QVERIFY(WaitFor([&] { return !dlg.isVisible(); }, 2000));
}

void tst_FirmwareDfu::secondClickDuringRunIsIgnored()
{
    qxFirmwareUpgradeArm dlg(m_hub.get(), QStringLiteral("port"));
    Own<QLineEdit>(&dlg, "le_BinFileName")->setText(DfuFile());
    m_probe->Sim().ClearReceived();
    int nested = 0;
    // Fires about 300 ms into the run; nested reaching 2 proves the second click returned while
    // the first was still running.
    QTimer::singleShot(300, &dlg, [&] {
        ++nested;
        dlg.on_pbUpgrade_clicked(); // must return at once
        ++nested;
    });
    ModalAnswerer::AcceptNext();
    dlg.on_pbUpgrade_clicked();
    QCOMPARE(nested, 2);
    QCOMPARE(ModalAnswerer::AllTexts(), QList<QStringList>{{kNothingWritten}});
    // One switch command proves the second click started no second run.
    QCOMPARE(Sent().count(QStringLiteral("UDP,0x5A3C")), 1);
}

// While the click waits for another page's read to end, the dialog says so
// (in the language shown, also after a switch: the form's texts must not
// make Upgrade clickable again) and takes neither another file nor a second
// attempt. When the turn comes the tool runs and the text is gone; when the
// read keeps the port, the dialog says why, in the box and in itself.
void tst_FirmwareDfu::waitForThePortIsSaid_data()
{
    QTest::addColumn<bool>("turnComes");
    QTest::addColumn<bool>("switchLanguage");
    QTest::newRow("the turn comes") << true << false;
    QTest::newRow("the turn comes, language switched while waiting") << true << true;
    QTest::newRow("the read keeps the port") << false << false;
}

void tst_FirmwareDfu::waitForThePortIsSaid()
{
    QFETCH(bool, turnComes);
    QFETCH(bool, switchLanguage);
    qxFirmwareUpgradeArm dlg(m_hub.get(), QStringLiteral("port"));
    dlg.show();
    // With turnComes the wait gets -1 and ends when the read below is released; otherwise 100 ms
    // bounds it, so the wait gives up.
    dlg.SetPortWaitMs(turnComes ? -1 : 100);
    Own<QLineEdit>(&dlg, "le_BinFileName")->setText(DfuFile());
    QPushButton* upgrade = Own<QPushButton>(&dlg, "pbUpgrade");
    QLabel* note = Own<QLabel>(&dlg, "lb_Notice");
    const auto noteShown = [&] { return note->isVisibleTo(&dlg) ? note->text() : QString(); };
    qxPublicConfig other(nullptr);
    // Another page's read holds the port; it is reset inside the When callback when the turn is to
    // come.
    std::unique_ptr<PageBusy::Scope> read(new PageBusy::Scope(other.Busy()));
    m_probe->Sim().ClearReceived();

    QString noteWhileWaiting;
    QStringList takenWhileWaiting;
    QObject watch;
    // Runs once IsRunning is true, meaning the dialog is waiting for the port, and checks the
    // notice and buttons before clicking Upgrade again, which must do nothing.
    When(
        &watch, [&] { return dlg.IsRunning(); },
        [&] {
            if (switchLanguage) {
                QVERIFY(TintaroTest::UseChinese(true));
                WaitMs(20);
            }
            noteWhileWaiting = noteShown();
            for (const char* name : {"pbUpgrade", "pbSelectBinFile"}) {
                if (Own<QWidget>(&dlg, name)->isEnabled())
                    takenWhileWaiting << name;
            }
            upgrade->click();
            if (switchLanguage) {
                QVERIFY(TintaroTest::UseChinese(false));
                WaitMs(20);
            }
            if (turnComes)
                read.reset();
        });
    const QString reason = PortKeeper::Reason(PortKeeper::Exchange);
    ModalAnswerer::AcceptNext();
    // Returns only after the run has ended or the wait has given up.
    upgrade->click();
    QCOMPARE(noteWhileWaiting,
        switchLanguage ? QStringLiteral("正在等待探头端口空闲：端口一空闲即开始升级。")
                       : QStringLiteral("Waiting for the probe's port to be free: the upgrade starts as "
                                        "soon as it is."));
    QCOMPARE(takenWhileWaiting, QStringList());
    QVERIFY(!dlg.IsRunning());
    // Both buttons are enabled again once the click has returned.
    QVERIFY(upgrade->isEnabled());
    QVERIFY(Own<QPushButton>(&dlg, "pbSelectBinFile")->isEnabled());
    if (turnComes) {
        QCOMPARE(ModalAnswerer::AllTexts(), QList<QStringList>{{kNothingWritten}});
        QCOMPARE(Sent().count(QStringLiteral("UDP,0x5A3C")), 1);
        QCOMPARE(noteShown(), QString());
        return;
    }
    // When the wait gives up, the reason appears both in the box and in the notice label.
    QCOMPARE(ModalAnswerer::AllTexts(), QList<QStringList>{{reason}});
    QCOMPARE(noteShown(), reason);
    QCOMPARE(Sent(), QStringList());
}

void tst_FirmwareDfu::screenshots()
{
    // Skipped unless screenshots are asked for.
    TINTARO_SCREENSHOTS_ONLY();
    for (bool chinese : {false, true}) {
        QVERIFY(TintaroTest::UseChinese(chinese));
        WaitMs(20);
        // The "fail" scenario makes the first shot show a failed run with the tool's output.
        qputenv("TINTARO_DFU_SCENARIO", "fail");
        qxFirmwareUpgradeArm dlg(m_hub.get(), QStringLiteral("port"));
        dlg.show();
        Own<QLineEdit>(&dlg, "le_BinFileName")->setText(DfuFile());
        ModalAnswerer::AcceptNext();
        dlg.on_pbUpgrade_clicked();
        dlg.resize(dlg.minimumSizeHint());
        QVERIFY(!TintaroTest::Grab(&dlg, chinese ? "firmware_dfu_zh" : "firmware_dfu_en").isEmpty());

        // The stand-in tool: the box in the dialog's words, the tool's line below.
        qputenv("TINTARO_DFU_SCENARIO", "ok");
        QString shot;
        // Grabs the result box before clicking OK, since the box closes on the click.
        ModalAnswerer::Run([&shot, chinese](QWidget* box) {
            shot = TintaroTest::Grab(
                box, chinese ? "firmware_dfu_nothing_written_zh" : "firmware_dfu_nothing_written_en");
            ModalAnswerer::ClickButton(box, "pbOK");
        });
        dlg.on_pbUpgrade_clicked();
        QVERIFY(!shot.isEmpty());
        QVERIFY(!TintaroTest::Grab(&dlg, chinese ? "firmware_dfu_tool_said_zh" : "firmware_dfu_tool_said_en")
                     .isEmpty());

        // Waiting for another page's read to end: the dialog says so.
        qxPublicConfig other(nullptr);
        PageBusy::Scope read(other.Busy());
        qxFirmwareUpgradeArm waiting(m_hub.get(), QStringLiteral("port"));
        waiting.show();
        // The read scope above is never released, so this wait ends only by its time limit, long
        // enough for the grab; AcceptNext then takes the reason box.
        waiting.SetPortWaitMs(TintaroTest::Scaled(2000));
        Own<QLineEdit>(&waiting, "le_BinFileName")->setText(DfuFile());
        QString waitShot;
        QObject watch;
        When(
            &watch, [&] { return waiting.IsRunning(); },
            [&] {
                // Shrinks the height to the minimum so the shot holds only the dialog's content
                // and the notice.
                waiting.resize(waiting.width(), waiting.minimumSizeHint().height());
                waitShot = TintaroTest::Grab(
                    &waiting, chinese ? "firmware_dfu_waiting_zh" : "firmware_dfu_waiting_en");
            });
        ModalAnswerer::AcceptNext();
        waiting.on_pbUpgrade_clicked();
        QVERIFY(!waitShot.isEmpty());
    }
    QVERIFY(TintaroTest::UseChinese(false));
    WaitMs(20);
}

TINTARO_TEST_MAIN(tst_FirmwareDfu)
#include "tst_FirmwareDfu.moc"
