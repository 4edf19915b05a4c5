#include "DailyLogTail.h"
#include "SimProbe.h"
#include "TintaroTest.h"

#include "BootLoader.h"
#include "firmware/FirmwareImage.h"
#include "firmware/qxFirmwareUpgrade.h"

#include "OtherReader.h"
#include "link/DailyLogFile.h"
#include "link/PageBusy.h"
#include "link/PortKeeper.h"
#include "link/SerialPortHolder.h"

#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRandomGenerator>
#include <QSerialPort>
#include <QTimer>
#include <memory>

namespace
{
template <class T> T* Own(QWidget* dialog, const char* name)
{
    const QList<T*> found = dialog->findChildren<T*>(QString::fromLatin1(name));
    return found.isEmpty() ? nullptr : found.last();
}

QByteArray RandomBytes(int size, quint32 seed)
{
    QRandomGenerator gen(seed);
    QByteArray out(size, '\0');
    for (char& c : out)
        c = char(gen.bounded(256));
    return out;
}

QByteArray BootImage()
{
    QFile f(QStringLiteral(":/boot/Boot.dat"));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The whole daily log, on from one day's file into the next.
QByteArray DailyLog()
{
    return DailyLogTail().Bytes();
}

const char* const kFailed = "Upgrade Failed!, please reboot device and try again!";
} // namespace

class tst_FirmwareSerial : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void bootImageIsOurs();
    void autoUploadIsByteExact_data();
    void autoUploadIsByteExact();
    void manualUploadSendsNoCommand();
    void uploadOverPacedLine();
    void refusedBeforeAnyCommand_data();
    void refusedBeforeAnyCommand();
    void fileOfAnotherTypeRefused_data();
    void fileOfAnotherTypeRefused();
    void faultsFailTheUpload_data();
    void faultsFailTheUpload();
    void speedChangeFailureEndsBeforeUpd_data();
    void speedChangeFailureEndsBeforeUpd();
    void pageBusyDuringUploadKeepsTheLoaderSpeeds();
    void secondClickWhileWaitingForThePort();
    void waitForThePortIsSaid_data();
    void waitForThePortIsSaid();
    void missingGreetingStillSucceeds();
    void greetingAlreadyArrivedIsRead_data();
    void greetingAlreadyArrivedIsRead();
    void comRefusedAfterUpgradeSwitchesToManual();
    void othersStayOffThePortDuringUpload();
    void closeWaitsForTheUpload();
    void unplugMidUpload();
    void failureThenSuccessStartsClean();
    void screenshots();
    void versionUnreadableOffersManual();

private:
    QStringList Sent() const;
    QString WriteFirmware(const QByteArray& data);
    qxFirmwareUpgrade* MakeDialog(const QString& portPath = QString());
    QString Value(const QByteArray& key);

    std::unique_ptr<SimProbe> m_probe;
    std::unique_ptr<qxPublicConfig> m_hub;
};

void tst_FirmwareSerial::initTestCase()
{
    DailyLogFile::GetInstance()->Open();
}

void tst_FirmwareSerial::init()
{
    ModalAnswerer::Clear();
    m_probe.reset(new SimProbe);
    QVERIFY(m_probe->IsStarted());
    QVERIFY(m_probe->OpenSharedPort());
    m_probe->Sim().Edit([](ProbeModel& m) { m.SetProfile("4.10.0900", "VTR2-K40", true); });
    m_hub.reset(new qxPublicConfig(nullptr));
    m_probe->Sim().ClearReceived();
}

void tst_FirmwareSerial::cleanup()
{
    QCOMPARE(ModalAnswerer::UnexpectedCount(), 0);
    ModalAnswerer::Clear();
    m_hub.reset();
    m_probe.reset();
}

QStringList tst_FirmwareSerial::Sent() const
{
    QStringList out;
    for (const QByteArray& line : m_probe->Sim().ReceivedCommands()) {
        if (line.size() < 16 && !line.isEmpty() && QChar(line.at(0)).isLetter() && line.size() > 2)
            out << QString::fromLatin1(line);
    }
    return out;
}

QString tst_FirmwareSerial::Value(const QByteArray& key)
{
    auto lock = m_probe->Sim().Lock();
    return QString::fromLatin1(m_probe->Model().values.value(key));
}

QString tst_FirmwareSerial::WriteFirmware(const QByteArray& data)
{
    TestEnv::Current()->WriteFile("fw/app.bin", data);
    return TestEnv::Current()->Path("fw/app.bin");
}

qxFirmwareUpgrade* tst_FirmwareSerial::MakeDialog(const QString& portPath)
{
    return new qxFirmwareUpgrade(m_hub.get(), portPath.isEmpty() ? m_probe->PortPath() : portPath);
}

void tst_FirmwareSerial::bootImageIsOurs()
{
    const QByteArray boot = BootImage();
    QCOMPARE(boot.size(), kBootImageSize);
    QVERIFY(boot.startsWith("TINTARO-SIM-BOOT"));
}

void tst_FirmwareSerial::autoUploadIsByteExact_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("blocks");
    QTest::newRow("4095 bytes") << 4095 << 1;
    QTest::newRow("exact multiple") << 8192 << 3;
    QTest::newRow("uneven") << 10001 << 3;
}

void tst_FirmwareSerial::autoUploadIsByteExact()
{
    QFETCH(int, size);
    QFETCH(int, blocks);
    const QByteArray firmware = RandomBytes(size, quint32(size));
    QSerialPort* port = SerialPortHolder::GetInstance()->GetInstrumentPort();
    port->setBaudRate(57600); // the line the other pages use
    std::unique_ptr<qxFirmwareUpgrade> dlg(MakeDialog());
    QCOMPARE(Sent(), QStringList()); // building the dialog sends nothing
    Own<QLineEdit>(dlg.get(), "le_BinFileName")->setText(WriteFirmware(firmware));
    ModalAnswerer::AcceptNext();
    dlg->on_pbUpgrade_clicked();
    QCOMPARE(ModalAnswerer::AllTexts(), QList<QStringList>{{"Upgrade success!"}});

    QCOMPARE(Value("BOOT.State"), QStringLiteral("done"));
    QCOMPARE(Value("BOOT.Bauds"),
        QStringLiteral("enter:115200;handshake:38400;image:38400;count:115200;start:115200;blocks:115200"));
    {
        auto lock = m_probe->Sim().Lock();
        QCOMPARE(m_probe->Model().values.value("BOOT.Image"), BootImage());
        QByteArray padded = firmware;
        padded.append(QByteArray(blocks * 4096 - size, char(0xFF)));
        QCOMPARE(m_probe->Model().values.value("BOOT.Firmware"), padded);
    }
    const QStringList sent = Sent();
    QCOMPARE(sent.mid(0, 3), (QStringList{"STR,30", "COM,1", "UPD,1"}));
    QCOMPARE(sent.mid(sent.size() - 3), (QStringList{"COM,1", "VER", "VID,1"}));
    QCOMPARE(Own<QProgressBar>(dlg.get(), "progressBar")->value(), 100);
    QCOMPARE(Own<QLineEdit>(dlg.get(), "le_McuVersion")->text(), QStringLiteral("4.10.0900"));
    QVERIFY(!port->isOpen());
    QCOMPARE(port->baudRate(), 57600);
    QCOMPARE(port->portName(), m_probe->PortPath());
    QVERIFY(!OtherReader::PortReserved());
}

void tst_FirmwareSerial::manualUploadSendsNoCommand()
{
    m_probe->Sim().Edit([](ProbeModel& m) { EnterBootLoader(m); });
    std::unique_ptr<qxFirmwareUpgrade> dlg(MakeDialog());
    Own<QRadioButton>(dlg.get(), "rb_Manual")->setChecked(true);
    Own<QLineEdit>(dlg.get(), "le_BinFileName")->setText(WriteFirmware(RandomBytes(5000, 7)));
    ModalAnswerer::AcceptNext();
    dlg->on_pbUpgrade_clicked();
    QCOMPARE(ModalAnswerer::AllTexts(), QList<QStringList>{{"Upgrade success!"}});
    QCOMPARE(m_probe->Sim().ReceivedCommands().value(0), QByteArray("A"));
    QCOMPARE(Value("BOOT.Bauds"),
        QStringLiteral("handshake:38400;image:38400;count:115200;start:115200;blocks:115200"));
}

// With the simulated line delivering bytes at the set speed, the probe's
// greeting after its restart still comes after its last acknowledgement.
void tst_FirmwareSerial::uploadOverPacedLine()
{
    m_probe->Sim().Edit([](ProbeModel& m) { m.pacedWire = true; });
    std::unique_ptr<qxFirmwareUpgrade> dlg(MakeDialog());
    Own<QLineEdit>(dlg.get(), "le_BinFileName")->setText(WriteFirmware(RandomBytes(4000, 11)));
    ModalAnswerer::AcceptNext();
    dlg->on_pbUpgrade_clicked();
    QCOMPARE(ModalAnswerer::AllTexts(), QList<QStringList>{{"Upgrade success!"}});
    QCOMPARE(Value("BOOT.State"), QStringLiteral("done"));
}

void tst_FirmwareSerial::refusedBeforeAnyCommand_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("size");
    QTest::addColumn<QString>("holder");
    QTest::addColumn<QString>("message");
    QTest::newRow("no file name") << "" << 0 << ""
                                  << "File is Empty, Please select first!";
    QTest::newRow("missing file") << "fw/missing.bin" << -1 << ""
                                  << "Bin File not exist, Please check!";
    QTest::newRow("empty file") << "fw/empty.bin" << 0 << ""
                                << "empty.bin is empty: it holds no firmware. Nothing was sent to the probe.";
    QTest::newRow("too large") << "fw/large.bin" << 1044480 << ""
                               << "large.bin is too large: the firmware file must hold 1 to 1044479 bytes! "
                                  "Nothing was sent to the probe.";
    QTest::newRow("not a firmware file")
        << "fw/data.csv" << 201 << ""
        << "data.csv is not firmware for this upgrade, which takes only .bin files. Nothing was sent to the "
           "probe.";
    // Whoever else holds the port keeps it: the upload does not start.
    QTest::newRow("another upgrade") << "fw/app.bin" << 5000 << "reservation"
                                     << PortKeeper::Reason(PortKeeper::Reservation);
    QTest::newRow("another page busy with the probe")
        << "fw/app.bin" << 5000 << "busy" << PortKeeper::Reason(PortKeeper::Exchange);
    QTest::newRow("another page writing")
        << "fw/app.bin" << 5000 << "writing" << PortKeeper::Reason(PortKeeper::Write);
    QTest::newRow("a continuous run") << "fw/app.bin" << 5000 << "run" << PortKeeper::Reason(PortKeeper::Run);
}

void tst_FirmwareSerial::refusedBeforeAnyCommand()
{
    QFETCH(QString, file);
    QFETCH(int, size);
    QFETCH(QString, holder);
    QFETCH(QString, message);
    if (!file.isEmpty() && size >= 0)
        QVERIFY(TestEnv::Current()->WriteFile(file, QByteArray(size, 'x')));
    qxPublicConfig other(nullptr);
    std::unique_ptr<PageBusy::Scope> scope;
    if (holder == "reservation")
        QVERIFY(other.ReservePort());
    else if (holder == "busy")
        scope.reset(new PageBusy::Scope(other.Busy()));
    else if (holder == "writing")
        scope.reset(new PageBusy::Scope(other.Busy(), PageBusy::Write));
    else if (holder == "run")
        QVERIFY(PortKeeper::BeginRun(&other));
    std::unique_ptr<qxFirmwareUpgrade> dlg(MakeDialog());
    dlg->SetPortWaitMs(100);
    Own<QLineEdit>(dlg.get(), "le_BinFileName")
        ->setText(file.isEmpty() ? file : TestEnv::Current()->Path(file));
    ModalAnswerer::AcceptNext();
    dlg->on_pbUpgrade_clicked();
    QCOMPARE(ModalAnswerer::AllTexts(), QList<QStringList>{{message}});
    QCOMPARE(m_probe->Sim().ReceivedCommands(), QList<QByteArray>());
    QVERIFY(SerialPortHolder::GetInstance()->GetInstrumentPort()->isOpen());
    QVERIFY(!dlg->IsRunning());
    QVERIFY(!dlg->IsBusy());
    other.ReleaseReservation();
    PortKeeper::EndRun(&other);
    QVERIFY(!OtherReader::PortReserved());
    QCOMPARE(SerialPortHolder::GetInstance()->GetInstrumentPort()->baudRate(), 115200);
}

// A failed upload says where it failed, in the box and in the dialog, and
// shows nothing as running any more: no progress, no "Please wait!".
// A file the file dialog let through ("all files", or a name typed into
// it) that is no firmware of this upgrade is refused, naming it, before the
// probe hears anything: no port type, no "UPD,1", no boot image.
void tst_FirmwareSerial::fileOfAnotherTypeRefused_data()
{
    const QByteArray csv = "[ReferenceData]\r\nGroup1=95.04,100,108.88\r\n";
    QTest::addColumn<bool>("chinese");
    QTest::addColumn<bool>("manual");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("message");
    QTest::newRow("saved reference data") << false << false << "white.factoryRef" << csv
                                          << "white.factoryRef is not firmware for this upgrade, which takes "
                                             "only .bin files. Nothing was sent to the probe.";
    QTest::newRow("CSV, mode Manual") << false << true << "data.csv" << csv
                                      << "data.csv is not firmware for this upgrade, which takes only .bin "
                                         "files. Nothing was sent to the probe.";
    QTest::newRow("the USB upgrade's firmware")
        << false << false << "app.dfu" << RandomBytes(5000, 17)
        << "app.dfu is not firmware for this upgrade, which takes only .bin files. Nothing was sent to the "
           "probe.";
    QTest::newRow("upper-case suffix, empty") << false << false << "APP.BIN" << QByteArray()
                                              << "APP.BIN is empty: it holds no firmware. Nothing was sent "
                                                 "to the probe.";
    QTest::newRow("saved reference data, Chinese")
        << true << false << "white.factoryRef" << csv
        << "white.factoryRef 不是此升级所用的固件，此升级只接受 .bin 文件。未向探头发送任何数据。";
    QTest::newRow("empty, Chinese") << true << true << "app.bin" << QByteArray()
                                    << "app.bin 是空文件，不含固件。未向探头发送任何数据。";
}

void tst_FirmwareSerial::fileOfAnotherTypeRefused()
{
    QFETCH(bool, chinese);
    QFETCH(bool, manual);
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    QFETCH(QString, message);
    QVERIFY(TestEnv::Current()->WriteFile("chosen/" + name, content));
    QVERIFY(TintaroTest::UseChinese(chinese));
    std::unique_ptr<qxFirmwareUpgrade> dlg(MakeDialog());
    Own<QRadioButton>(dlg.get(), manual ? "rb_Manual" : "rb_Auto")->setChecked(true);
    FileDialogAnswer answer(TestEnv::Current()->Path("chosen/" + name));
    dlg->on_pbSelectBinFile_clicked();
    QCOMPARE(answer.Filters(), QStringList{"*.bin"});
    ModalAnswerer::AcceptNext();
    Own<QPushButton>(dlg.get(), "pbUpgrade")->click();
    QVERIFY(TintaroTest::UseChinese(false));
    QCOMPARE(ModalAnswerer::AllTexts(), QList<QStringList>{{message}});
    QCOMPARE(m_probe->Sim().ReceivedCommands(), QList<QByteArray>());
    QCOMPARE(Value("BOOT.Bauds"), QString());
    QCOMPARE(Own<QProgressBar>(dlg.get(), "progressBar")->value(), 0);
    QSerialPort* port = SerialPortHolder::GetInstance()->GetInstrumentPort();
    QVERIFY(port->isOpen());
    QCOMPARE(port->baudRate(), 115200);
    QVERIFY(!dlg->IsRunning());
    QVERIFY(!OtherReader::PortReserved());
}

void tst_FirmwareSerial::faultsFailTheUpload_data()
{
    QTest::addColumn<QByteArray>("fault");
    QTest::addColumn<QByteArray>("commandError");
    QTest::addColumn<int>("reached"); // the furthest progress the upload showed
    QTest::addColumn<bool>("chinese");
    QTest::addColumn<QString>("message");
    QTest::newRow("port type COM") << QByteArray() << QByteArray("COM-LINK") << 0 << false
                                   << "Upgrade File only by USB, Please check the COM!";
    QTest::newRow("UPD refused") << QByteArray() << QByteArray("UPD") << 0 << false
                                 << QString(kFailed) + "\nThe probe did not confirm \"UPD,1\".";
    QTest::newRow("no handshake") << QByteArray("nohandshake") << QByteArray() << 0 << false
                                  << QString(kFailed) + "\nThe boot loader did not answer the handshake.";
    QTest::newRow("wrong echo") << QByteArray("wrongecho:5") << QByteArray() << 0 << false
                                << QString(kFailed)
            + "\nThe boot loader did not echo byte 6 of 1710 of the boot image.";
    QTest::newRow("missing echo") << QByteArray("noecho:855") << QByteArray() << 25 << false
                                  << QString(kFailed)
            + "\nThe boot loader did not echo byte 856 of 1710 of the boot image.";
    QTest::newRow("no block count") << QByteArray("nocount") << QByteArray() << 50 << false
                                    << QString(kFailed) + "\nThe boot loader did not take the block count.";
    QTest::newRow("block refused") << QByteArray("nack:1") << QByteArray() << 66 << false
                                   << QString(kFailed)
            + "\nThe boot loader did not acknowledge block 2 of 3.";
    QTest::newRow("block refused, Chinese")
        << QByteArray("nack:1") << QByteArray() << 66 << true
        << QStringLiteral("升级失败，请重启设备重试！\n引导程序未确认第 2 块（共 3 块）。");
}

void tst_FirmwareSerial::faultsFailTheUpload()
{
    QFETCH(QByteArray, fault);
    QFETCH(QByteArray, commandError);
    QFETCH(int, reached);
    QFETCH(bool, chinese);
    QFETCH(QString, message);
    m_probe->Sim().Edit([&](ProbeModel& m) {
        m.values["BOOT.Fault"] = fault;
        if (commandError == "COM-LINK")
            m.values["STR,30"] = "1";
    });
    if (commandError == "UPD")
        m_probe->Sim().SetErrorFor("UPD", "ER10");
    QSerialPort* port = SerialPortHolder::GetInstance()->GetInstrumentPort();
    port->setBaudRate(57600); // the line the other pages use
    QVERIFY(TintaroTest::UseChinese(chinese));
    std::unique_ptr<qxFirmwareUpgrade> dlg(MakeDialog());
    Own<QLineEdit>(dlg.get(), "le_BinFileName")->setText(WriteFirmware(RandomBytes(10000, 3)));
    Own<QLineEdit>(dlg.get(), "le_McuVersion")->setText(QStringLiteral("4.10.0900"));
    QProgressBar* bar = Own<QProgressBar>(dlg.get(), "progressBar");
    int furthest = 0;
    connect(bar, &QProgressBar::valueChanged, bar, [&furthest](int v) { furthest = qMax(furthest, v); });
    ModalAnswerer::AcceptNext();
    dlg->on_pbUpgrade_clicked();
    QVERIFY(TintaroTest::UseChinese(false));
    QCOMPARE(ModalAnswerer::AllTexts(), QList<QStringList>{{message}});
    QCOMPARE(furthest, reached);
    QCOMPARE(bar->value(), 0);
    // The version is the probe's as long as it was not switched into its
    // boot loader; it is no longer known once it was.
    const bool switched = !commandError.startsWith("COM") && commandError != "UPD";
    QCOMPARE(Own<QLineEdit>(dlg.get(), "le_McuVersion")->text(),
        switched ? QString() : QStringLiteral("4.10.0900"));
    // The failure stays said in the dialog (a refusal is said in its box only).
    QLabel* note = Own<QLabel>(dlg.get(), "lb_Notice");
    QCOMPARE(note->isVisibleTo(dlg.get()) ? note->text() : QString(),
        message.startsWith(kFailed) || chinese ? message : QString());
    QVERIFY(!Value("BOOT.State").startsWith("done"));
    QVERIFY(!OtherReader::PortReserved());
    QVERIFY(Own<QPushButton>(dlg.get(), "pbUpgrade")->isEnabled());
    // Whatever speed the failure left, the port is back on the pages' line.
    QVERIFY(port->isOpen());
    QCOMPARE(port->baudRate(), 57600);
    QCOMPARE(port->dataBits(), QSerialPort::Data8);
    QCOMPARE(port->parity(), QSerialPort::NoParity);
    QCOMPARE(port->stopBits(), QSerialPort::OneStop);
}

// A line speed that cannot be set before the probe has been switched into
// its boot loader ends the upload there, with the reason: the probe hears
// nothing of the upgrade and the port goes back to the pages' line.
void tst_FirmwareSerial::speedChangeFailureEndsBeforeUpd_data()
{
    QTest::addColumn<bool>("manual");
    QTest::addColumn<bool>("unplug");
    QTest::addColumn<int>("baud");
    QTest::addColumn<QStringList>("sent");
    // In mode Auto the first speed is the configured one (115200 without a
    // config.ini), in mode Manual the boot loader's.
    QTest::newRow("Auto, no device at the port path") << false << false << 115200 << QStringList{"STR,30"};
    QTest::newRow("Manual, no device at the port path") << true << false << 38400 << QStringList();
    QTest::newRow("Auto, probe unplugged") << false << true << 115200 << QStringList();
}

void tst_FirmwareSerial::speedChangeFailureEndsBeforeUpd()
{
    QFETCH(bool, manual);
    QFETCH(bool, unplug);
    QFETCH(int, baud);
    QFETCH(QStringList, sent);
    QSerialPort* port = SerialPortHolder::GetInstance()->GetInstrumentPort();
    port->setBaudRate(57600); // the line the other pages use
    const QString path = unplug ? QString() : TestEnv::Current()->Path("no-such-device");
    std::unique_ptr<qxFirmwareUpgrade> dlg(MakeDialog(path));
    Own<QRadioButton>(dlg.get(), manual ? "rb_Manual" : "rb_Auto")->setChecked(true);
    Own<QLineEdit>(dlg.get(), "le_BinFileName")->setText(WriteFirmware(RandomBytes(5000, 13)));
    if (unplug)
        m_probe->Sim().Unplug();
    ModalAnswerer::AcceptNext();
    dlg->on_pbUpgrade_clicked();
    const QString text = ModalAnswerer::AllTexts().value(0).join(QLatin1Char('\n'));
    const QString head = QStringLiteral("The upgrade has not started: the probe is as it was.\nThe probe's "
                                        "port could not be set to %1 baud: ")
                             .arg(baud);
    QVERIFY2(text.startsWith(head), qPrintable(text));
    // The reason itself, the port's own error text, is said.
    QVERIFY2(text.size() > head.size(), qPrintable(text));
    QCOMPARE(ModalAnswerer::AllTexts().size(), 1);
    QCOMPARE(Sent(), sent);
    QCOMPARE(Value("BOOT.Bauds"), QString());
    QVERIFY(!dlg->IsRunning());
    QVERIFY(!OtherReader::PortReserved());
    QCOMPARE(port->baudRate(), 57600);
    QCOMPARE(port->portName(), m_probe->PortPath());
    QCOMPARE(port->isOpen(), !unplug);
}

// Another page that becomes busy during an upload (a box of its own that
// waits for the user) neither keeps the upload from its line speeds nor
// gets the port.
void tst_FirmwareSerial::pageBusyDuringUploadKeepsTheLoaderSpeeds()
{
    std::unique_ptr<qxFirmwareUpgrade> dlg(MakeDialog());
    Own<QLineEdit>(dlg.get(), "le_BinFileName")->setText(WriteFirmware(RandomBytes(5000, 14)));
    qxPublicConfig other(nullptr);
    std::unique_ptr<PageBusy::Scope> scope;
    int refused = 0;
    QTimer timer;
    connect(&timer, &QTimer::timeout, [&] {
        if (!dlg->IsRunning())
            return;
        if (!scope)
            scope.reset(new PageBusy::Scope(other.Busy()));
        QString out;
        if (!other.ExecVER(out))
            ++refused;
    });
    timer.start(5);
    ModalAnswerer::AcceptNext();
    QElapsedTimer clock;
    clock.start();
    dlg->on_pbUpgrade_clicked();
    timer.stop();
    QVERIFY(scope);
    QVERIFY(refused > 0);
    QCOMPARE(ModalAnswerer::AllTexts(), QList<QStringList>{{"Upgrade success!"}});
    QCOMPARE(Value("BOOT.State"), QStringLiteral("done"));
    QCOMPARE(Value("BOOT.Bauds"),
        QStringLiteral("enter:115200;handshake:38400;image:38400;count:115200;start:115200;blocks:115200"));
    QCOMPARE(Sent().count(QStringLiteral("VER")), 1); // only the dialog's own read after the upload
    QVERIFY2(clock.elapsed() < 10000, qPrintable(QString::number(clock.elapsed())));
}

// A second click while the first waits for another page's exchange to end
// finds the upload under way: one upload, one message.
void tst_FirmwareSerial::secondClickWhileWaitingForThePort()
{
    std::unique_ptr<qxFirmwareUpgrade> dlg(MakeDialog());
    Own<QLineEdit>(dlg.get(), "le_BinFileName")->setText(WriteFirmware(RandomBytes(5000, 15)));
    // The other page's request is answered once the second click is in.
    m_probe->Sim().SetMute(true);
    OtherReader other;
    other.SendAsync("TYP\r", 3000);
    bool waiting = false;
    QTimer::singleShot(50, dlg.get(), [&] {
        waiting = other.Ended() == 0;
        Own<QPushButton>(dlg.get(), "pbUpgrade")->click();
        m_probe->Sim().SetMute(false);
        m_probe->Sim().SendRaw("OK00,VTR2-K40\r");
    });
    ModalAnswerer::AcceptNext();
    dlg->on_pbUpgrade_clicked();
    QVERIFY(waiting);
    QCOMPARE(other.Ended(), 1);
    QCOMPARE(ModalAnswerer::AllTexts(), QList<QStringList>{{"Upgrade success!"}});
    QCOMPARE(Sent().count(QStringLiteral("UPD,1")), 1);
    QCOMPARE(Value("BOOT.State"), QStringLiteral("done"));
}

// While the click waits for another page's read to end, the dialog says so
// (in the language shown, also after a switch) and neither its file, its
// mode nor a second attempt can be chosen. When the turn comes the upload
// goes and the text is gone; when the read keeps the port, the dialog says
// why, in the box and in itself, and takes a new attempt.
void tst_FirmwareSerial::waitForThePortIsSaid_data()
{
    QTest::addColumn<bool>("turnComes");
    QTest::addColumn<bool>("switchLanguage");
    QTest::newRow("the turn comes") << true << false;
    QTest::newRow("the turn comes, language switched while waiting") << true << true;
    QTest::newRow("the read keeps the port") << false << false;
}

void tst_FirmwareSerial::waitForThePortIsSaid()
{
    QFETCH(bool, turnComes);
    QFETCH(bool, switchLanguage);
    std::unique_ptr<qxFirmwareUpgrade> dlg(MakeDialog());
    dlg->show();
    dlg->SetPortWaitMs(turnComes ? -1 : 100);
    Own<QLineEdit>(dlg.get(), "le_BinFileName")->setText(WriteFirmware(RandomBytes(5000, 21)));
    QPushButton* upgrade = Own<QPushButton>(dlg.get(), "pbUpgrade");
    QLabel* note = Own<QLabel>(dlg.get(), "lb_Notice");
    const auto noteShown = [&] { return note->isVisibleTo(dlg.get()) ? note->text() : QString(); };
    qxPublicConfig other(nullptr);
    std::unique_ptr<PageBusy::Scope> read(new PageBusy::Scope(other.Busy()));

    QString noteWhileWaiting;
    QStringList takenWhileWaiting;
    QObject watch;
    When(
        &watch, [&] { return dlg->IsRunning(); },
        [&] {
            if (switchLanguage) {
                QVERIFY(TintaroTest::UseChinese(true));
                WaitMs(20);
            }
            noteWhileWaiting = noteShown();
            for (const char* name : {"pbUpgrade", "pbSelectBinFile", "rb_Auto", "rb_Manual"}) {
                if (Own<QWidget>(dlg.get(), name)->isEnabled())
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
    upgrade->click();
    QCOMPARE(noteWhileWaiting,
        switchLanguage ? QStringLiteral("正在等待探头端口空闲：端口一空闲即开始升级。")
                       : QStringLiteral("Waiting for the probe's port to be free: the upgrade starts as "
                                        "soon as it is."));
    QCOMPARE(takenWhileWaiting, QStringList());
    QVERIFY(!dlg->IsRunning());
    QVERIFY(upgrade->isEnabled());
    if (turnComes) {
        QCOMPARE(ModalAnswerer::AllTexts(), QList<QStringList>{{"Upgrade success!"}});
        QCOMPARE(Sent().count(QStringLiteral("UPD,1")), 1);
        QCOMPARE(Value("BOOT.State"), QStringLiteral("done"));
        QCOMPARE(noteShown(), QString());
        return;
    }
    QCOMPARE(ModalAnswerer::AllTexts(), QList<QStringList>{{reason}});
    QCOMPARE(noteShown(), reason);
    QCOMPARE(Sent(), QStringList());
    // Another try, once the read has ended, goes.
    read.reset();
    ModalAnswerer::Clear();
    ModalAnswerer::AcceptNext();
    upgrade->click();
    QCOMPARE(ModalAnswerer::AllTexts(), QList<QStringList>{{"Upgrade success!"}});
    QCOMPARE(Value("BOOT.State"), QStringLiteral("done"));
    QCOMPARE(noteShown(), QString());
}

void tst_FirmwareSerial::missingGreetingStillSucceeds()
{
    m_probe->Sim().Edit([](ProbeModel& m) { m.values["BOOT.Fault"] = "noinitial"; });
    std::unique_ptr<qxFirmwareUpgrade> dlg(MakeDialog());
    Own<QLineEdit>(dlg.get(), "le_BinFileName")->setText(WriteFirmware(RandomBytes(100, 1)));
    ModalAnswerer::AcceptNext();
    const int timeoutsBefore = DailyLog().count("Command execution error time out!");
    QElapsedTimer clock;
    clock.start();
    dlg->on_pbUpgrade_clicked();
    QCOMPARE(ModalAnswerer::AllTexts(), QList<QStringList>{{"Upgrade success!"}});
    QVERIFY(clock.elapsed() >= TintaroTest::Scaled(3000));
    // The wait sleeps in long tries; it never turns into a stream of failed exchanges.
    QVERIFY(DailyLog().count("Command execution error time out!") - timeoutsBefore <= 2);
    QCOMPARE(Own<QLineEdit>(dlg.get(), "le_McuVersion")->text(), QStringLiteral("4.10.0900"));
    QVERIFY(!SerialPortHolder::GetInstance()->GetInstrumentPort()->isOpen());
}

// A greeting that is already there - sent right behind the last
// acknowledgement, or while the user read the success message - ends the
// wait at once instead of being cleared away before a long try.
void tst_FirmwareSerial::greetingAlreadyArrivedIsRead_data()
{
    QTest::addColumn<QByteArray>("fault");
    QTest::addColumn<int>("answerAfterMs");
    QTest::newRow("with the last acknowledgement") << QByteArray("greetwithack") << 0;
    QTest::newRow("while the success box is shown") << QByteArray() << 600;
}

void tst_FirmwareSerial::greetingAlreadyArrivedIsRead()
{
    QFETCH(QByteArray, fault);
    QFETCH(int, answerAfterMs);
    m_probe->Sim().Edit([&](ProbeModel& m) { m.values["BOOT.Fault"] = fault; });
    std::unique_ptr<qxFirmwareUpgrade> dlg(MakeDialog());
    Own<QLineEdit>(dlg.get(), "le_BinFileName")->setText(WriteFirmware(RandomBytes(100, 9)));
    QElapsedTimer sinceBox;
    ModalAnswerer::Run([&](QWidget* box) {
        QTimer::singleShot(answerAfterMs, box, [&sinceBox, box] {
            sinceBox.start();
            qobject_cast<QDialog*>(box)->accept();
        });
    });
    const int timeoutsBefore = DailyLog().count("Command execution error time out!");
    dlg->on_pbUpgrade_clicked();
    QVERIFY(sinceBox.isValid());
    const qint64 endMs = sinceBox.elapsed();
    qInfo("end of upload after the success box: %lld ms", endMs);
    QCOMPARE(ModalAnswerer::AllTexts(), QList<QStringList>{{"Upgrade success!"}});
    QVERIFY2(endMs < 1500, qPrintable(QString::number(endMs)));
    QCOMPARE(DailyLog().count("Command execution error time out!"), timeoutsBefore);
    QCOMPARE(Own<QLineEdit>(dlg.get(), "le_McuVersion")->text(), QStringLiteral("4.10.0900"));
    QVERIFY(!SerialPortHolder::GetInstance()->GetInstrumentPort()->isOpen());
}

void tst_FirmwareSerial::comRefusedAfterUpgradeSwitchesToManual()
{
    std::unique_ptr<qxFirmwareUpgrade> dlg(MakeDialog());
    Own<QLineEdit>(dlg.get(), "le_BinFileName")->setText(WriteFirmware(RandomBytes(100, 2)));
    // "COM,1" works for entering, then the restarted probe refuses it.
    m_probe->Sim().Edit([](ProbeModel& m) {
        m.beforeMeasure = nullptr;
        m.values["BOOT.Fault"] = QByteArray();
    });
    bool armed = false;
    QTimer watch;
    connect(&watch, &QTimer::timeout, [&] {
        if (!armed && Value("BOOT.State") == "done") {
            m_probe->Sim().SetErrorFor("COM", "ER10");
            armed = true;
        }
    });
    watch.start(5);
    ModalAnswerer::AcceptNext();
    dlg->on_pbUpgrade_clicked();
    QVERIFY(armed);
    QVERIFY(!Own<QRadioButton>(dlg.get(), "rb_Auto")->isEnabled());
    QVERIFY(Own<QRadioButton>(dlg.get(), "rb_Manual")->isChecked());
}

void tst_FirmwareSerial::othersStayOffThePortDuringUpload()
{
    std::unique_ptr<qxFirmwareUpgrade> dlg(MakeDialog());
    Own<QLineEdit>(dlg.get(), "le_BinFileName")->setText(WriteFirmware(RandomBytes(9000, 4)));
    qxPublicConfig other(nullptr);
    int tries = 0;
    int refused = 0;
    QTimer timer;
    connect(&timer, &QTimer::timeout, [&] {
        if (!dlg->IsRunning())
            return;
        ++tries;
        QString out;
        if (!other.ExecVER(out))
            ++refused;
        // A second upload from inside the first is ignored.
        dlg->on_pbUpgrade_clicked();
    });
    timer.start(20);
    ModalAnswerer::AcceptNext();
    dlg->on_pbUpgrade_clicked();
    timer.stop();
    QVERIFY(tries > 0);
    QCOMPARE(refused, tries);
    QCOMPARE(ModalAnswerer::AllTexts(), QList<QStringList>{{"Upgrade success!"}});
    QCOMPARE(Sent().count(QStringLiteral("UPD,1")), 1);
    QCOMPARE(Sent().count(QStringLiteral("VER")), 1); // only the dialog's own read after the upload
}

void tst_FirmwareSerial::closeWaitsForTheUpload()
{
    std::unique_ptr<qxFirmwareUpgrade> dlg(MakeDialog());
    dlg->show();
    Own<QLineEdit>(dlg.get(), "le_BinFileName")->setText(WriteFirmware(RandomBytes(9000, 5)));
    bool visibleAfterClose = false;
    QString notice;
    QTimer::singleShot(100, dlg.get(), [&] {
        dlg->close();
        visibleAfterClose = dlg->isVisible();
        QLabel* label = Own<QLabel>(dlg.get(), "lb_Notice");
        notice = label->isVisible() ? label->text() : QString();
    });
    ModalAnswerer::AcceptNext();
    dlg->on_pbUpgrade_clicked();
    QVERIFY(visibleAfterClose);
    QCOMPARE(notice, QStringLiteral("The upgrade is still running: the window closes when it has ended."));
    QCOMPARE(Value("BOOT.State"), QStringLiteral("done"));
    QVERIFY(WaitFor([&] { return !dlg->isVisible(); }, 2000));
}

void tst_FirmwareSerial::unplugMidUpload()
{
    std::unique_ptr<qxFirmwareUpgrade> dlg(MakeDialog());
    Own<QLineEdit>(dlg.get(), "le_BinFileName")->setText(WriteFirmware(RandomBytes(9000, 6)));
    // Pull the cable halfway through the boot image.
    QTimer poll;
    connect(&poll, &QTimer::timeout, [&] {
        if (m_probe->Sim().IsPlugged() && m_probe->Sim().ReceivedCommands().size() > 800)
            m_probe->Sim().Unplug();
    });
    poll.start(1);
    ModalAnswerer::AcceptNext();
    dlg->on_pbUpgrade_clicked();
    poll.stop();
    const QString text = ModalAnswerer::AllTexts().value(0).join(QLatin1Char('\n'));
    QVERIFY2(text.startsWith(QString(kFailed) + "\nThe boot loader did not echo byte "), qPrintable(text));
    QVERIFY(!dlg->IsRunning());
}

// The probe pulled during an upload and plugged back in its boot loader: the
// first attempt's failure, and the port that could not be put back then,
// are said until the next attempt, which starts clean and succeeds.
void tst_FirmwareSerial::failureThenSuccessStartsClean()
{
    const QString path = m_probe->PortPath();
    std::unique_ptr<qxFirmwareUpgrade> dlg(MakeDialog());
    Own<QLineEdit>(dlg.get(), "le_BinFileName")->setText(WriteFirmware(RandomBytes(9000, 16)));
    Own<QLineEdit>(dlg.get(), "le_McuVersion")->setText(QStringLiteral("4.10.0900"));
    QProgressBar* bar = Own<QProgressBar>(dlg.get(), "progressBar");
    QLineEdit* version = Own<QLineEdit>(dlg.get(), "le_McuVersion");
    QLabel* note = Own<QLabel>(dlg.get(), "lb_Notice");
    // Pulled while the second block waits for its answer: "Please wait!"
    // shows by then.
    m_probe->Sim().Edit([](ProbeModel& m) { m.values["BOOT.Fault"] = "silent:1"; });
    QString versionWhilePulled;
    QTimer poll;
    connect(&poll, &QTimer::timeout, [&] {
        if (m_probe->Sim().IsPlugged() && bar->value() >= 66) {
            versionWhilePulled = version->text();
            m_probe->Sim().Unplug();
        }
    });
    poll.start(1);
    ModalAnswerer::AcceptNext();
    dlg->on_pbUpgrade_clicked();
    poll.stop();
    QCOMPARE(versionWhilePulled, QStringLiteral("Please wait!"));
    QCOMPARE(ModalAnswerer::AllTexts().size(), 1);
    const QString failed = ModalAnswerer::AllTexts().value(0).join(QLatin1Char('\n'));
    QVERIFY2(failed.startsWith(kFailed), qPrintable(failed));
    QCOMPARE(bar->value(), 0);
    QCOMPARE(version->text(), QString());
    QVERIFY(note->isVisibleTo(dlg.get()));
    QVERIFY2(
        note->text().startsWith(QString(kFailed) + "\nThe boot loader did not "), qPrintable(note->text()));
    QVERIFY2(note->text().contains("The probe's port could not be put back on its line settings: "),
        qPrintable(note->text()));

    // Plugged back, waiting in its boot loader; opened again by the user.
    m_probe.reset();
    m_probe.reset(new SimProbe(path));
    QVERIFY(m_probe->IsStarted());
    m_probe->Sim().Edit([](ProbeModel& m) { EnterBootLoader(m); });
    QVERIFY(m_probe->OpenSharedPort());
    Own<QRadioButton>(dlg.get(), "rb_Manual")->setChecked(true);
    ModalAnswerer::Clear();
    bool noteAtSuccess = true;
    int barAtSuccess = -1;
    ModalAnswerer::Run([&](QWidget* box) {
        noteAtSuccess = note->isVisibleTo(dlg.get());
        barAtSuccess = bar->value();
        ModalAnswerer::ClickButton(box, "pbOK");
    });
    dlg->on_pbUpgrade_clicked();
    QCOMPARE(ModalAnswerer::AllTexts(), QList<QStringList>{{"Upgrade success!"}});
    QCOMPARE(Value("BOOT.State"), QStringLiteral("done"));
    QVERIFY(!noteAtSuccess);
    QCOMPARE(barAtSuccess, 100);
    QVERIFY(!note->isVisibleTo(dlg.get()));
    QVERIFY(version->text() != QStringLiteral("Please wait!"));
}

void tst_FirmwareSerial::screenshots()
{
    TINTARO_SCREENSHOTS_ONLY();
    for (bool chinese : {false, true}) {
        QVERIFY(TintaroTest::UseChinese(chinese));
        WaitMs(20);
        std::unique_ptr<qxFirmwareUpgrade> dlg(MakeDialog());
        dlg->show();
        Own<QLineEdit>(dlg.get(), "le_BinFileName")->setText(WriteFirmware(RandomBytes(100, 8)));
        ModalAnswerer::AcceptNext();
        dlg->on_pbUpgrade_clicked();
        Own<QLineEdit>(dlg.get(), "le_BinFileName")->setText(TestEnv::Current()->Path("fw/app.bin"));
        dlg->resize(dlg->minimumSizeHint());
        QVERIFY(
            !TintaroTest::Grab(dlg.get(), chinese ? "firmware_serial_zh" : "firmware_serial_en").isEmpty());
        QVERIFY(m_probe->OpenSharedPort());

        // A line speed that cannot be set: the box with the reason.
        std::unique_ptr<qxFirmwareUpgrade> noDevice(MakeDialog(TestEnv::Current()->Path("no-such-device")));
        noDevice->show();
        Own<QRadioButton>(noDevice.get(), "rb_Manual")->setChecked(true);
        Own<QLineEdit>(noDevice.get(), "le_BinFileName")->setText(TestEnv::Current()->Path("fw/app.bin"));
        QString shot;
        ModalAnswerer::Run([&shot, chinese](QWidget* box) {
            shot = TintaroTest::Grab(box, chinese ? "firmware_speed_failed_zh" : "firmware_speed_failed_en");
            ModalAnswerer::ClickButton(box, "pbOK");
        });
        noDevice->on_pbUpgrade_clicked();
        QVERIFY(!shot.isEmpty());

        // A block the boot loader refused, the port then not put back: the
        // dialog says both.
        m_probe->Sim().Edit([](ProbeModel& m) { m.values["BOOT.Fault"] = "nack:1"; });
        std::unique_ptr<qxFirmwareUpgrade> failed(MakeDialog());
        failed->show();
        Own<QLineEdit>(failed.get(), "le_BinFileName")->setText(WriteFirmware(RandomBytes(10000, 18)));
        ModalAnswerer::AcceptNext();
        failed->on_pbUpgrade_clicked();
        failed->resize(failed->width(), failed->minimumSizeHint().height());
        QVERIFY(!TintaroTest::Grab(
            failed.get(), chinese ? "firmware_serial_failed_zh" : "firmware_serial_failed_en")
                     .isEmpty());
        m_probe->Sim().Edit([](ProbeModel& m) { m.values["BOOT.Fault"] = QByteArray(); });

        // Waiting for another page's read to end, in mode Manual with the
        // reason for it: the dialog says both.
        qxPublicConfig other(nullptr);
        PageBusy::Scope read(other.Busy());
        std::unique_ptr<qxFirmwareUpgrade> waiting(MakeDialog());
        waiting->show();
        waiting->SetVersionUnreadable();
        waiting->SetPortWaitMs(TintaroTest::Scaled(2000));
        Own<QLineEdit>(waiting.get(), "le_BinFileName")->setText(TestEnv::Current()->Path("fw/app.bin"));
        QString waitShot;
        QObject watch;
        When(
            &watch, [&] { return waiting->IsRunning(); },
            [&] {
                waiting->resize(waiting->width(), waiting->minimumSizeHint().height());
                waitShot = TintaroTest::Grab(
                    waiting.get(), chinese ? "firmware_serial_waiting_zh" : "firmware_serial_waiting_en");
            });
        ModalAnswerer::AcceptNext();
        waiting->on_pbUpgrade_clicked();
        QVERIFY(!waitShot.isEmpty());
    }
    QVERIFY(TintaroTest::UseChinese(false));
    WaitMs(20);
}

// A probe that did not say its version (stuck in its boot loader) gets the
// dialog in mode Manual with the reason said in it; Manual re-flashes it.
void tst_FirmwareSerial::versionUnreadableOffersManual()
{
    m_probe->Sim().Edit([](ProbeModel& m) { EnterBootLoader(m); });
    for (bool chinese : {false, true}) {
        QVERIFY(TintaroTest::UseChinese(chinese));
        WaitMs(20);
        std::unique_ptr<qxFirmwareUpgrade> dlg(MakeDialog());
        dlg->SetVersionUnreadable();
        dlg->show();
        QLabel* notice = Own<QLabel>(dlg.get(), "lb_Notice");
        QVERIFY(notice && notice->isVisible());
        QVERIFY(notice->text().contains(chinese ? QStringLiteral("手动") : QStringLiteral("Manual")));
        QVERIFY(Own<QRadioButton>(dlg.get(), "rb_Manual")->isChecked());
        QVERIFY(Own<QRadioButton>(dlg.get(), "rb_Auto")->isEnabled());
        Own<QLineEdit>(dlg.get(), "le_BinFileName")->setText(TestEnv::Current()->Path("fw/app.bin"));
        WaitMs(20); // shown at the form's own size
        // The whole explanation fits its label, and the rows above it keep
        // their room.
        QVERIFY(notice->height() >= notice->heightForWidth(notice->width()));
        const QRect file = Own<QLineEdit>(dlg.get(), "le_BinFileName")->geometry();
        const QRect bar = Own<QProgressBar>(dlg.get(), "progressBar")->geometry();
        QVERIFY(bar.top() > file.bottom());
        QCOMPARE(bar.height(), 30);
        QCOMPARE(file.height(), 30);
        QVERIFY(!TintaroTest::Grab(dlg.get(), chinese ? "firmware_recovery_zh" : "firmware_recovery_en")
                     .isEmpty());
    }
    QVERIFY(TintaroTest::UseChinese(false));
    WaitMs(20);

    std::unique_ptr<qxFirmwareUpgrade> dlg(MakeDialog());
    dlg->SetVersionUnreadable();
    const QByteArray firmware = RandomBytes(6000, 12);
    Own<QLineEdit>(dlg.get(), "le_BinFileName")->setText(WriteFirmware(firmware));
    ModalAnswerer::AcceptNext();
    dlg->on_pbUpgrade_clicked();
    QCOMPARE(ModalAnswerer::AllTexts(), QList<QStringList>{{"Upgrade success!"}});
    QCOMPARE(Value("BOOT.State"), QStringLiteral("done"));
    QCOMPARE(m_probe->Sim().ReceivedCommands().value(0), QByteArray("A"));
    auto lock = m_probe->Sim().Lock();
    QCOMPARE(m_probe->Model().values.value("BOOT.Firmware").left(firmware.size()), firmware);
}

TINTARO_TEST_MAIN(tst_FirmwareSerial)
#include "tst_FirmwareSerial.moc"
