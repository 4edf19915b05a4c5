#include "DailyLogTail.h"
#include "OtherReader.h"
#include "ProbeSimulator.h"
#include "link/DailyLogFile.h"
#include "link/PageBusy.h"
#include "link/PortConfigFile.h"
#include "link/PortKeeper.h"
#include "link/PortOpenFailure.h"
#include "link/SerialPortHolder.h"
#include "link/qxCfgData.h"
#include "link/qxPublicConfig.h"
#include "link/qxSerialPortSetting.h"
#include "platform/AppPaths.h"
#include "platform/PortPaths.h"

#include "TintaroTest.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSerialPort>
#include <QSettings>
#include <QTranslator>

#include <memory>
#include <vector>

namespace
{
// What becomes of a picked port's device before Open is clicked.
enum DeviceBefore { DeviceKept, DeviceRemoved, DeviceHeld };
} // namespace

// The port settings panel against the simulated probe. Ports are offered to
// the panel as "COM<n>" through TINTARO_EXTRA_PORTS; a port is listed while
// its path exists, so a plain file stands for a port that is never opened.
class tst_qxSerialPortSetting : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<qxSerialPortSetting> m_panel;
    std::vector<std::unique_ptr<ProbeSimulator>> m_sims;
    std::unique_ptr<QTranslator> m_translator;
    DailyLogTail m_logTail;
    int m_dirNo = 0;

    static QSerialPort* port() { return SerialPortHolder::GetInstance()->GetInstrumentPort(); }

    template <typename T> T* child(const char* name)
    {
        T* w = m_panel->findChild<T*>(QLatin1String(name));
        if (!w)
            qFatal("no child %s", name);
        return w;
    }

    // Points the program at an application folder of its own (QSettings
    // caches files by path, so every case gets a new one).
    void freshAppDir(const QByteArray& ini)
    {
        const QString dir = TestEnv::Current()->Path(QString("case%1").arg(++m_dirNo));
        QDir().mkpath(dir + "/sysconfig");
        AppPaths::SetApplicationDir(dir);
        if (!ini.isNull()) {
            QFile f(dir + "/sysconfig/config.ini");
            if (!f.open(QIODevice::WriteOnly))
                qFatal("cannot write config.ini");
            f.write(ini);
        }
    }

    // A port that is listed but never opened.
    QString listedPort(const QString& name)
    {
        const QString path = TestEnv::Current()->Path("ports/" + name);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        return path;
    }

    ProbeSimulator* simulator(const QString& name)
    {
        const QString path = TestEnv::Current()->Path("ports/" + name);
        QDir().mkpath(QFileInfo(path).absolutePath());
        m_sims.push_back(std::make_unique<ProbeSimulator>(path));
        if (!m_sims.back()->Start())
            qFatal("simulator did not start");
        return m_sims.back().get();
    }

    static void offerPorts(const QStringList& pairs)
    {
        qputenv("TINTARO_EXTRA_PORTS", pairs.join(':').toUtf8());
    }

    QString newLog() const { return m_logTail.Text(); }
    QStringList newLogLines(const QString& containing) const
    {
        QStringList hits;
        const QStringList lines = newLog().split('\n');
        for (const QString& l : lines)
            if (l.contains(containing))
                hits << l.trimmed();
        return hits;
    }

    QString failureLine() { return child<QLabel>("lb_openFailure")->text(); }
    // The line has the height its text needs at its width, and shows whole
    // in its room and in the window.
    bool failureLineWhole()
    {
        auto* line = child<QLabel>("lb_openFailure");
        QRect seen(line->mapTo(m_panel.get(), QPoint()), line->size());
        for (QWidget* p = line->parentWidget(); p != m_panel.get(); p = p->parentWidget())
            seen &= QRect(p->mapTo(m_panel.get(), QPoint()), p->size());
        seen &= m_panel->rect();
        const int needed = line->heightForWidth(line->width());
        const bool whole = seen.height() >= needed && seen.width() == line->width();
        if (!whole)
            qWarning() << "failure line shows" << seen << "needs" << needed << "in" << m_panel->rect();
        return whole;
    }
    // Where the panel's buttons, fields and lists are.
    QVector<QRect> controlPlaces()
    {
        QVector<QRect> places;
        for (const char* name : {"pbportstatus", "pbsave", "pbopenport", "pbcloseport", "cbQDLCom",
                 "cbBaudRate", "le_Databits", "cbTestMethods", "le_Stopbits"}) {
            QWidget* w = child<QWidget>(name);
            places << QRect(w->mapTo(m_panel.get(), QPoint()), w->size());
        }
        return places;
    }

    QString lamp() { return child<QPushButton>("pbportstatus")->styleSheet(); }
    bool lampGreen() { return lamp() == qxSerialPortSetting::LampStyleSheet("GREEN"); }
    bool lampRed() { return lamp() == qxSerialPortSetting::LampStyleSheet("RED"); }

    void makePanel() { m_panel = std::make_unique<qxSerialPortSetting>(nullptr); }
    // Picks a port as the user does; the panel remembers it.
    void pick(const QString& name)
    {
        QComboBox* box = child<QComboBox>("cbQDLCom");
        const int i = box->findText(name);
        QVERIFY2(i >= 0, qPrintable(name + " is not listed"));
        box->setCurrentIndex(i);
    }
    void setForm(const QString& baud, const QString& dataBits, const QString& parity, const QString& stopBits)
    {
        QComboBox* b = child<QComboBox>("cbBaudRate");
        b->setCurrentIndex(b->findText(baud));
        child<QLineEdit>("le_Databits")->setText(dataBits);
        QComboBox* p = child<QComboBox>("cbTestMethods");
        p->setCurrentIndex(p->findText(parity));
        child<QLineEdit>("le_Stopbits")->setText(stopBits);
    }
    void openFromPanel(const QString& name)
    {
        pick(name);
        child<QPushButton>("pbopenport")->click();
        QVERIFY2(port()->isOpen(), qPrintable(port()->errorString()));
    }
    // Two probes offered as COM4 and COM7, the panel shown with a usable
    // form, COM4 opened from it.
    void openFirstOfTwo(ProbeSimulator*& first, ProbeSimulator*& second)
    {
        first = simulator("COM4");
        second = simulator("COM7");
        offerPorts({"COM4=" + first->PortPath(), "COM7=" + second->PortPath()});
        makePanel();
        m_panel->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_panel.get()));
        m_panel->UpdateSerialPortLst();
        setForm("115200", "8", "None", "1");
        openFromPanel("COM4");
    }
    void installChinese()
    {
        m_translator = std::make_unique<QTranslator>();
        QVERIFY(m_translator->load(":/Tintaro/Resources/Translation_zh_CN.qm"));
        QCoreApplication::installTranslator(m_translator.get());
        QCoreApplication::processEvents();
    }
    void removeTranslator()
    {
        if (m_translator) {
            QCoreApplication::removeTranslator(m_translator.get());
            QCoreApplication::processEvents();
            m_translator.reset();
        }
    }

private slots:
    void initTestCase()
    {
        QVERIFY(TestEnv::Current());
        QVERIFY(DailyLogFile::GetInstance()->Open());
    }
    void init()
    {
        freshAppDir(QByteArray());
        qxCfgData::GetInstance()->serialPortMode = 0;
        qxCfgData::GetInstance()->debugEnabled = false;
        m_logTail.Mark();
        ModalAnswerer::Clear();
    }
    void cleanup()
    {
        removeTranslator();
        m_panel.reset();
        port()->close();
        m_sims.clear();
        qunsetenv("TINTARO_EXTRA_PORTS");
        QDir(TestEnv::Current()->Path("ports")).removeRecursively();
    }

    void formFromConfig_data();
    void formFromConfig();
    void firstRefreshForgetsConfiguredPort();
    void listSortedByName();
    void openAppliesForm_data();
    void openAppliesForm();
    void openFailures_data();
    void openFailures();
    void openFailureStaysUntilNextAction();
    void reopenFailureSaysWhy();
    void fieldsTakeOnlyUsableDigits_data();
    void fieldsTakeOnlyUsableDigits();
    void saveRefusesUnusableSettings_data();
    void saveRefusesUnusableSettings();
    void openWhileOpen();
    void openWithAnotherPortOpen_data();
    void openWithAnotherPortOpen();
    void otherPortLineGoesWithThatPort();
    void closeLineNamesThePortThatWasOpen_data();
    void closeLineNamesThePortThatWasOpen();
    void unplugReplugReopensOnce();
    void closePortStopsReopen();
    void reopenAfterAnotherClose();
    void openRefusedDuringThreadedMeasurement();
    void portKeptWhileHeld_data();
    void portKeptWhileHeld();
    void invalidConfigFallsBackWithOneMessage();
    void save_data();
    void save();
    void saveFailureIsReported();
    void languageChange();
    void lampIgnoresUnknownWords();
};

void tst_qxSerialPortSetting::formFromConfig_data()
{
    QTest::addColumn<QByteArray>("ini");
    QTest::addColumn<QStringList>("form"); // port, baud, data bits, parity, stop bits
    QTest::addColumn<int>("portMode");
    QTest::addColumn<bool>("debug");

    QTest::newRow("no file") << QByteArray() << QStringList{"COM4", "115200", "8", "None", "1"} << 0 << true;
    QTest::newRow("only Single=true")
        << QByteArray("[sysConfig]\nSingle=true\n") << QStringList{"", "", "0", "None", "0"} << 0 << true;
    QTest::newRow("full file") << QByteArray("[sysConfig]\nQDLCom=4\nBaudRate=9600\nDatabits=7\nStopbits=2\n"
                                             "TestMethods=2\nDouble=true\nUplayerDebug=0\n")
                               << QStringList{"COM4", "9600", "7", "Even", "2"} << 1 << false;
    QTest::newRow("odd parity, unlisted port") << QByteArray("[sysConfig]\nQDLCom=9\nTestMethods=3\n")
                                               << QStringList{"", "", "0", "Odd", "0"} << 0 << true;
    QTest::newRow("baud not in the list") << QByteArray("[sysConfig]\nQDLCom=4\nBaudRate=57600\n")
                                          << QStringList{"COM4", "", "0", "None", "0"} << 0 << true;
    for (int parity : {1, 4, 5})
        QTest::addRow("parity %d selects nothing", parity)
            << QByteArray("[sysConfig]\nTestMethods=") + QByteArray::number(parity) + "\n"
            << QStringList{"", "", "0", "", "0"} << 0 << true;
}

void tst_qxSerialPortSetting::formFromConfig()
{
    QFETCH(QByteArray, ini);
    QFETCH(QStringList, form);
    QFETCH(int, portMode);
    QFETCH(bool, debug);

    freshAppDir(ini);
    offerPorts({"COM3=" + listedPort("COM3"), "COM4=" + listedPort("COM4")});
    makePanel();

    const QStringList got{child<QComboBox>("cbQDLCom")->currentText(),
        child<QComboBox>("cbBaudRate")->currentText(), child<QLineEdit>("le_Databits")->text(),
        child<QComboBox>("cbTestMethods")->currentText(), child<QLineEdit>("le_Stopbits")->text()};
    QCOMPARE(got, form);
    QCOMPARE(qxCfgData::GetInstance()->serialPortMode, portMode);
    QCOMPARE(qxCfgData::GetInstance()->debugEnabled, debug);
    QVERIFY(lampRed());
    QVERIFY(!port()->isOpen());
}

void tst_qxSerialPortSetting::firstRefreshForgetsConfiguredPort()
{
    freshAppDir("[sysConfig]\nQDLCom=4\nBaudRate=115200\nDatabits=8\nStopbits=1\nTestMethods=0\n");
    offerPorts({"COM3=" + listedPort("COM3"), "COM4=" + listedPort("COM4")});
    makePanel();
    QComboBox* box = child<QComboBox>("cbQDLCom");
    QCOMPARE(box->currentText(), QString("COM4"));

    m_panel->UpdateSerialPortLst();
    QCOMPARE(box->currentIndex(), -1);
    QVERIFY(box->findText("COM3") >= 0 && box->findText("COM4") >= 0);
    m_panel->UpdateSerialPortLst();
    QCOMPARE(box->currentIndex(), -1);
    QVERIFY(!port()->isOpen());

    // A picked port is remembered: it drops out of the list while its device
    // is gone and is selected again when it comes back.
    pick("COM4");
    QFile::remove(TestEnv::Current()->Path("ports/COM4"));
    m_panel->UpdateSerialPortLst();
    QCOMPARE(box->findText("COM4"), -1);
    QCOMPARE(box->currentIndex(), -1);
    listedPort("COM4");
    m_panel->UpdateSerialPortLst();
    QCOMPARE(box->currentText(), QString("COM4"));
    QVERIFY(!port()->isOpen()); // never opened from the panel: nothing to re-open
}

void tst_qxSerialPortSetting::listSortedByName()
{
    offerPorts({"COM3=" + listedPort("COM3"), "COM10=" + listedPort("COM10"), "COM2=" + listedPort("COM2")});
    makePanel();
    QComboBox* box = child<QComboBox>("cbQDLCom");
    QStringList ours;
    for (int i = 0; i < box->count(); ++i)
        if (box->itemText(i).startsWith("COM"))
            ours << box->itemText(i);
    QCOMPARE(ours, (QStringList{"COM10", "COM2", "COM3"}));
}

void tst_qxSerialPortSetting::openAppliesForm_data()
{
    QTest::addColumn<QString>("baud");
    QTest::addColumn<QString>("dataBits");
    QTest::addColumn<QString>("parity");
    QTest::addColumn<QString>("stopBits");
    QTest::addColumn<int>("expectParity");

    QTest::newRow("115200 8N1") << "115200"
                                << "8"
                                << "None"
                                << "1" << int(QSerialPort::NoParity);
    QTest::newRow("9600 7E2") << "9600"
                              << "7"
                              << "Even"
                              << "2" << int(QSerialPort::EvenParity);
    QTest::newRow("921600 8O1") << "921600"
                                << "8"
                                << "Odd"
                                << "1" << int(QSerialPort::OddParity);
}

void tst_qxSerialPortSetting::openAppliesForm()
{
    QFETCH(QString, baud);
    QFETCH(QString, dataBits);
    QFETCH(QString, parity);
    QFETCH(QString, stopBits);
    QFETCH(int, expectParity);

    ProbeSimulator* sim = simulator("COM4");
    offerPorts({"COM3=" + listedPort("COM3"), "COM4=" + sim->PortPath()});
    makePanel();
    m_panel->UpdateSerialPortLst();
    setForm(baud, dataBits, parity, stopBits);
    openFromPanel("COM4");

    QCOMPARE(port()->portName(), sim->PortPath());
    QCOMPARE(port()->baudRate(), baud.toInt());
    QCOMPARE(int(port()->dataBits()), dataBits.toInt());
    QCOMPARE(int(port()->parity()), expectParity);
    QCOMPARE(int(port()->stopBits()), stopBits.toInt());
    QVERIFY(lampGreen());

    const QStringList lines = newLogLines("Open serial port succeed");
    QCOMPARE(lines.size(), 1);
    QVERIFY2(QRegularExpression(
                 "^\\[\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d\\.\\d{3}\\] Open serial port succeed: "
                 + QRegularExpression::escape(sim->PortPath()) + "!$")
                 .match(lines.first())
                 .hasMatch(),
        qPrintable(lines.first()));

    // The probe answers on the opened port.
    OtherReader reader;
    QByteArray reply;
    QVERIFY(reader.SendSync("TYP\r", reply, 3000));
    QCOMPARE(reply, QByteArray("OK00,VTR2-K40"));
}

void tst_qxSerialPortSetting::openFailures_data()
{
    QTest::addColumn<QString>("portName"); // empty: nothing selected
    QTest::addColumn<QString>("baud"); // empty: nothing selected
    QTest::addColumn<QString>("dataBits");
    QTest::addColumn<QString>("parity"); // empty: nothing selected
    QTest::addColumn<QString>("stopBits");
    QTest::addColumn<int>("device"); // what happens to the picked port's device before the click
    QTest::addColumn<QString>("shown"); // beside the lamp

    const QString dataBitsText = "Data bits must be 5, 6, 7 or 8.";
    const QString stopBitsText = "Stop bits must be 1, 2 or 3 (3 is one and a half).";
    QTest::newRow("no port selected")
        << ""
        << "115200"
        << "8"
        << "None"
        << "1" << int(DeviceKept) << "No port is chosen: pick the probe's port in the list.";
    QTest::newRow("port that is no serial device")
        << "COM3"
        << "115200"
        << "8"
        << "None"
        << "1" << int(DeviceKept) << "COM3 is no serial port, or it does not take these settings.";
    // Unplugged after it was picked, before the list's next refresh.
    QTest::newRow("device that does not exist")
        << "COM4"
        << "115200"
        << "8"
        << "None"
        << "1" << int(DeviceRemoved) << "COM4 was not found: is the probe plugged in?";
    // What a user outside the dialout group gets; here another port object
    // holds the device's lock, which the system reports the same way.
    QTest::newRow("device that may not be opened")
        << "COM4"
        << "115200"
        << "8"
        << "None"
        << "1" << int(DeviceHeld)
        << "COM4 may not be opened: another program uses it, or this user may not open it (on Linux: "
           "the dialout group).";
    QTest::newRow("empty data bits") << "COM4"
                                     << "115200"
                                     << ""
                                     << "None"
                                     << "1" << int(DeviceKept) << dataBitsText;
    QTest::newRow("data bits not a digit") << "COM4"
                                           << "115200"
                                           << "x"
                                           << "None"
                                           << "1" << int(DeviceKept) << dataBitsText;
    QTest::newRow("data bits 9") << "COM4"
                                 << "115200"
                                 << "9"
                                 << "None"
                                 << "1" << int(DeviceKept) << dataBitsText;
    QTest::newRow("stop bits 0") << "COM4"
                                 << "115200"
                                 << "8"
                                 << "None"
                                 << "0" << int(DeviceKept) << stopBitsText;
    QTest::newRow("stop bits not a digit") << "COM4"
                                           << "115200"
                                           << "8"
                                           << "None"
                                           << "x" << int(DeviceKept) << stopBitsText;
    QTest::newRow("no baud rate chosen")
        << "COM4"
        << ""
        << "8"
        << "None"
        << "1" << int(DeviceKept) << "No baud rate is chosen: pick one in the list.";
    QTest::newRow("no parity chosen")
        << "COM4"
        << "115200"
        << "8"
        << ""
        << "1" << int(DeviceKept) << "No parity is chosen: pick one in the list.";
}

// A failed open turns the lamp red, logs the device and the port's error,
// and says why beside the lamp, where nothing moves for it; it does not arm
// the automatic re-open.
void tst_qxSerialPortSetting::openFailures()
{
    QFETCH(QString, portName);
    QFETCH(QString, baud);
    QFETCH(QString, dataBits);
    QFETCH(QString, parity);
    QFETCH(QString, stopBits);
    QFETCH(int, device);
    QFETCH(QString, shown);

    ProbeSimulator* sim = simulator("COM4");
    offerPorts({"COM3=" + listedPort("COM3"), "COM4=" + sim->PortPath()});
    makePanel();
    m_panel->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_panel.get()));
    m_panel->UpdateSerialPortLst();
    setForm(baud, dataBits, parity, stopBits);
    if (!portName.isEmpty())
        pick(portName);
    const QVector<QRect> before = controlPlaces();
    QSerialPort other;
    if (device == DeviceRemoved)
        sim->Unplug();
    if (device == DeviceHeld) {
        other.setPortName(sim->PortPath());
        QVERIFY(other.open(QIODevice::ReadWrite));
    }
    child<QPushButton>("pbopenport")->click();

    QVERIFY(!port()->isOpen());
    QVERIFY(lampRed());
    const QStringList lines = newLogLines("Open serial port failed");
    QCOMPARE(lines.size(), 1);
    QVERIFY2(lines.first().contains(QRegularExpression(" error: .+!$")), qPrintable(lines.first()));
    QCOMPARE(failureLine(), shown);
    WaitMs(50); // the line is laid out for its text
    QCOMPARE(controlPlaces(), before);
    QVERIFY(failureLineWhole());
    TintaroTest::Grab(
        m_panel.get(), QStringLiteral("portpanel_open_failure_%1").arg(QTest::currentDataTag()));

    m_panel->UpdateSerialPortLst();
    m_panel->UpdateSerialPortLst();
    QCOMPARE(newLogLines("Open serial port failed").size(), 1);
    QVERIFY(!port()->isOpen());
}

// Why an Open failed stays beside the lamp, in the language shown, until
// the next Open, Close Port or Save; a later failure replaces it.
void tst_qxSerialPortSetting::openFailureStaysUntilNextAction()
{
    ProbeSimulator* sim = simulator("COM7");
    offerPorts({"COM7=" + sim->PortPath()});
    makePanel();
    m_panel->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_panel.get()));
    m_panel->UpdateSerialPortLst();
    setForm("115200", "8", "None", "1");
    pick("COM7");
    const QVector<QRect> places = controlPlaces();

    const QString heldEn = "COM7 may not be opened: another program uses it, or this user may not open it "
                           "(on Linux: the dialout group).";
    const QString heldZh = QStringLiteral(
        "无法打开 COM7：它正被其他程序使用，或当前用户无权打开它（Linux 下需加入 dialout 组）。");
    auto other = std::make_unique<QSerialPort>();
    other->setPortName(sim->PortPath());
    QVERIFY(other->open(QIODevice::ReadWrite));
    child<QPushButton>("pbopenport")->click();
    QCOMPARE(failureLine(), heldEn);

    // A language switch tells it again in the new language; so does an Open
    // that fails while Chinese is shown.
    installChinese();
    QCOMPARE(failureLine(), heldZh);
    WaitMs(50);
    QVERIFY(failureLineWhole());
    TintaroTest::Grab(m_panel.get(), "portpanel_open_failure_zh");
    child<QPushButton>("pbopenport")->click();
    QCOMPARE(failureLine(), heldZh);
    removeTranslator();
    QCOMPARE(failureLine(), heldEn);

    // A field no port can use replaces the port's reason.
    child<QLineEdit>("le_Stopbits")->clear();
    child<QPushButton>("pbopenport")->click();
    QCOMPARE(failureLine(), QString("Stop bits must be 1, 2 or 3 (3 is one and a half)."));
    child<QLineEdit>("le_Stopbits")->setText("1");

    // The next Open that goes through empties the line.
    other->close();
    child<QPushButton>("pbopenport")->click();
    QVERIFY(port()->isOpen());
    QVERIFY(lampGreen());
    QCOMPARE(failureLine(), QString());

    // Save empties it.
    child<QPushButton>("pbcloseport")->click();
    QVERIFY(other->open(QIODevice::ReadWrite));
    child<QPushButton>("pbopenport")->click();
    QCOMPARE(failureLine(), heldEn);
    ModalAnswerer::AcceptNext();
    child<QPushButton>("pbsave")->click();
    QCOMPARE(ModalAnswerer::LastTexts(), QStringList{"Save successfully!"});
    QCOMPARE(failureLine(), QString());

    // So does Close Port.
    child<QPushButton>("pbopenport")->click();
    QCOMPARE(failureLine(), heldEn);
    child<QPushButton>("pbcloseport")->click();
    QCOMPARE(failureLine(), QString());
    QCOMPARE(controlPlaces(), places);
    QCOMPARE(ModalAnswerer::UnexpectedCount(), 0);
}

// The automatic re-open that fails says why, as an Open from the button
// does, and the line empties once the re-open goes through.
void tst_qxSerialPortSetting::reopenFailureSaysWhy()
{
    ProbeSimulator* sim = simulator("COM7");
    offerPorts({"COM7=" + sim->PortPath()});
    makePanel();
    m_panel->UpdateSerialPortLst();
    setForm("115200", "8", "None", "1");
    openFromPanel("COM7");

    // Someone else closes the port and another program takes the device.
    port()->close();
    QSerialPort other;
    other.setPortName(sim->PortPath());
    QVERIFY(other.open(QIODevice::ReadWrite));
    m_panel->UpdateSerialPortLst();
    QVERIFY(!port()->isOpen());
    QVERIFY(lampRed());
    QVERIFY2(failureLine().startsWith("COM7 may not be opened"), qPrintable(failureLine()));
    QCOMPARE(newLogLines("Open serial port failed").size(), 1);

    other.close();
    m_panel->UpdateSerialPortLst();
    QVERIFY(port()->isOpen());
    QVERIFY(lampGreen());
    QCOMPARE(failureLine(), QString());
}

// The data-bits and stop-bits fields take, as typed, only a digit a port
// can use; what they refuse leaves them as they were.
void tst_qxSerialPortSetting::fieldsTakeOnlyUsableDigits_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("typed"); // over the whole of `start`
    QTest::addColumn<QString>("kept");

    QTest::newRow("stop bits refuse a letter") << "le_Stopbits"
                                               << "1"
                                               << "x"
                                               << "1";
    QTest::newRow("stop bits refuse 0") << "le_Stopbits"
                                        << "1"
                                        << "0"
                                        << "1";
    QTest::newRow("stop bits refuse 4") << "le_Stopbits"
                                        << "2"
                                        << "4"
                                        << "2";
    QTest::newRow("stop bits take 3, one and a half") << "le_Stopbits"
                                                      << "1"
                                                      << "3"
                                                      << "3";
    QTest::newRow("stop bits take no fraction") << "le_Stopbits"
                                                << ""
                                                << "1.5"
                                                << "1";
    QTest::newRow("data bits refuse 9") << "le_Databits"
                                        << "8"
                                        << "9"
                                        << "8";
    QTest::newRow("data bits refuse 4") << "le_Databits"
                                        << "8"
                                        << "4"
                                        << "8";
    QTest::newRow("data bits refuse a sign") << "le_Databits"
                                             << ""
                                             << "-7"
                                             << "7";
    QTest::newRow("data bits take 5") << "le_Databits"
                                      << "8"
                                      << "5"
                                      << "5";
}

void tst_qxSerialPortSetting::fieldsTakeOnlyUsableDigits()
{
    QFETCH(QString, field);
    QFETCH(QString, start);
    QFETCH(QString, typed);
    QFETCH(QString, kept);

    makePanel();
    m_panel->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_panel.get()));
    QLineEdit* edit = child<QLineEdit>(qPrintable(field));
    edit->setText(start);
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, typed);
    QCOMPARE(edit->text(), kept);
}

// Save stores nothing that no port can use - neither what the user left in
// the form nor what a config.ini without the key put there - and says why,
// instead of "Save successfully!". Nothing is written or closed.
void tst_qxSerialPortSetting::saveRefusesUnusableSettings_data()
{
    QTest::addColumn<QByteArray>("ini");
    QTest::addColumn<QString>("field"); // emptied, or "" for none
    QTest::addColumn<QString>("list"); // left with no choice, or "" for none
    QTest::addColumn<QString>("reason");

    const QByteArray full("[sysConfig]\nQDLCom=7\nBaudRate=115200\nDatabits=8\nStopbits=1\nTestMethods=0\n");
    QTest::newRow("stop bits emptied") << full << "le_Stopbits"
                                       << ""
                                       << "Stop bits must be 1, 2 or 3 (3 is one and a half).";
    QTest::newRow("data bits emptied") << full << "le_Databits"
                                       << ""
                                       << "Data bits must be 5, 6, 7 or 8.";
    QTest::newRow("no parity chosen") << full << ""
                                      << "cbTestMethods"
                                      << "No parity is chosen: pick one in the list.";
    QTest::newRow("no baud rate chosen") << full << ""
                                         << "cbBaudRate"
                                         << "No baud rate is chosen: pick one in the list.";
    QTest::newRow("stop bits missing from config.ini")
        << QByteArray("[sysConfig]\nQDLCom=7\nBaudRate=115200\nDatabits=8\nTestMethods=0\n") << ""
        << ""
        << "Stop bits must be 1, 2 or 3 (3 is one and a half).";
}

void tst_qxSerialPortSetting::saveRefusesUnusableSettings()
{
    QFETCH(QByteArray, ini);
    QFETCH(QString, field);
    QFETCH(QString, list);
    QFETCH(QString, reason);

    freshAppDir(ini);
    ProbeSimulator* sim = simulator("COM7");
    offerPorts({"COM7=" + sim->PortPath()});
    makePanel();
    m_panel->UpdateSerialPortLst();
    pick("COM7");
    const QString stopBitsRead = child<QLineEdit>("le_Stopbits")->text();
    child<QLineEdit>("le_Stopbits")->setText("1");
    openFromPanel("COM7");
    child<QLineEdit>("le_Stopbits")->setText(stopBitsRead);
    if (!field.isEmpty())
        child<QLineEdit>(qPrintable(field))->clear();
    if (!list.isEmpty())
        child<QComboBox>(qPrintable(list))->setCurrentIndex(-1);

    QFile file(PortConfigFile::Path());
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    file.close();
    ModalAnswerer::AcceptNext();
    child<QPushButton>("pbsave")->click();
    QCOMPARE(ModalAnswerer::LastTexts(), QStringList{"Not saved: " + reason});
    QCOMPARE(failureLine(), reason);
    QVERIFY(port()->isOpen());
    QVERIFY(lampGreen());
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), before);
    file.close();
    QCOMPARE(newLogLines("Not saved: " + reason).size(), 1);

    // Put right, the form is saved.
    setForm("115200", "8", "None", "1");
    ModalAnswerer::AcceptNext();
    child<QPushButton>("pbsave")->click();
    QCOMPARE(ModalAnswerer::LastTexts(), QStringList{"Save successfully!"});
    QCOMPARE(failureLine(), QString());
    QSettings saved(PortConfigFile::Path(), QSettings::IniFormat);
    QCOMPARE(saved.value("sysConfig/Stopbits").toString(), QString("1"));
    QCOMPARE(ModalAnswerer::UnexpectedCount(), 0);
}

void tst_qxSerialPortSetting::openWhileOpen()
{
    ProbeSimulator* sim = simulator("COM4");
    offerPorts({"COM4=" + sim->PortPath()});
    makePanel();
    m_panel->UpdateSerialPortLst();
    setForm("115200", "8", "None", "1");
    openFromPanel("COM4");

    setForm("9600", "7", "Even", "2");
    child<QPushButton>("pbopenport")->click();
    QVERIFY(port()->isOpen());
    QCOMPARE(port()->baudRate(), 115200);
    QCOMPARE(port()->parity(), QSerialPort::NoParity);
    QVERIFY(lampGreen());
    QCOMPARE(newLogLines("Port is open status now: " + sim->PortPath() + "!").size(), 1);
    QCOMPARE(newLogLines("Open serial port succeed").size(), 1);
}

void tst_qxSerialPortSetting::openWithAnotherPortOpen_data()
{
    QTest::addColumn<bool>("chinese");
    QTest::addColumn<QString>("shown"); // under the lamp
    QTest::newRow("English") << false << "COM4 is open: press Close Port first to open COM7.";
    QTest::newRow("Chinese") << true << QStringLiteral("COM4 已打开：请先点击“关闭串口”，再打开 COM7。");
}

// Open with another port picked while one is open: the open port stays
// open and the panel names it - the list shows it again beside the green
// lamp, the line under the lamp says Close Port comes first, and the log
// names no port that was not opened. The re-open keeps to the open port;
// after Close Port the picked one opens.
void tst_qxSerialPortSetting::openWithAnotherPortOpen()
{
    QFETCH(bool, chinese);
    QFETCH(QString, shown);

    ProbeSimulator* first = nullptr;
    ProbeSimulator* second = nullptr;
    openFirstOfTwo(first, second);
    if (QTest::currentTestFailed())
        return;
    if (chinese)
        installChinese();
    WaitMs(50); // laid out for the language's texts
    const QVector<QRect> places = controlPlaces();
    pick("COM7");
    m_logTail.Mark();

    child<QPushButton>("pbopenport")->click();
    QVERIFY(port()->isOpen());
    QCOMPARE(PortPaths::DevicePath(port()->portName()), first->PortPath());
    QVERIFY(lampGreen());
    QCOMPARE(child<QComboBox>("cbQDLCom")->currentText(), QString("COM4"));
    QCOMPARE(failureLine(), shown);
    QVERIFY2(!newLog().contains(second->PortPath()), qPrintable(newLog()));
    QCOMPARE(newLogLines("Port is open status now").size(), 1);
    QVERIFY2(newLogLines("Port is open status now")
                 .first()
                 .endsWith("] Port is open status now: " + first->PortPath() + "!"),
        qPrintable(newLog()));
    QCOMPARE(newLogLines("Open serial port").size(), 0);
    WaitMs(50); // the line is laid out for its text
    QCOMPARE(controlPlaces(), places);
    QVERIFY(failureLineWhole());
    TintaroTest::Grab(
        m_panel.get(), QStringLiteral("portpanel_other_port_open_%1").arg(chinese ? "zh" : "en"));

    // The words follow a language switch.
    if (chinese)
        removeTranslator();
    else
        installChinese();
    QCOMPARE(failureLine(), PortOpenFailure::OfOtherPortOpen("COM4", "COM7").Text());
    QVERIFY(failureLine() != shown);

    // Closed by someone else, the port is opened again: the one that was open.
    port()->close();
    m_panel->UpdateSerialPortLst();
    QVERIFY(port()->isOpen());
    QCOMPARE(PortPaths::DevicePath(port()->portName()), first->PortPath());
    QCOMPARE(newLogLines("Open serial port succeed: " + first->PortPath() + "!").size(), 1);

    // Close Port, then Open of the picked port.
    child<QPushButton>("pbcloseport")->click();
    QVERIFY(!port()->isOpen());
    QCOMPARE(failureLine(), QString());
    QCOMPARE(newLogLines("Close serial port succeed: " + first->PortPath() + "!").size(), 1);
    openFromPanel("COM7");
    QCOMPARE(PortPaths::DevicePath(port()->portName()), second->PortPath());
    QVERIFY(lampGreen());
    QCOMPARE(failureLine(), QString());
    QCOMPARE(newLogLines("Open serial port succeed: " + second->PortPath() + "!").size(), 1);
    OtherReader reader;
    QByteArray reply;
    QVERIFY(reader.SendSync("TYP\r", reply, 3000));
    QCOMPARE(reply, QByteArray("OK00,VTR2-K40"));
    QCOMPARE(ModalAnswerer::UnexpectedCount(), 0);
}

// The line that names the open port as what stands in the way goes once
// that port has gone (the probe on it unplugged): Close Port is no longer
// what the user has to do, and the picked port opens.
void tst_qxSerialPortSetting::otherPortLineGoesWithThatPort()
{
    ProbeSimulator* first = nullptr;
    ProbeSimulator* second = nullptr;
    openFirstOfTwo(first, second);
    if (QTest::currentTestFailed())
        return;
    pick("COM7");
    child<QPushButton>("pbopenport")->click();
    QCOMPARE(failureLine(), QString("COM4 is open: press Close Port first to open COM7."));

    first->Unplug();
    QVERIFY(WaitFor([] { return !port()->isOpen(); }, 5000));
    QCOMPARE(failureLine(), QString());
    m_panel->UpdateSerialPortLst();
    QCOMPARE(failureLine(), QString());

    openFromPanel("COM7");
    QCOMPARE(PortPaths::DevicePath(port()->portName()), second->PortPath());
    QCOMPARE(failureLine(), QString());
    QCOMPARE(ModalAnswerer::UnexpectedCount(), 0);
}

void tst_qxSerialPortSetting::closeLineNamesThePortThatWasOpen_data()
{
    QTest::addColumn<bool>("unplug"); // the probe on the open port unplugged first
    QTest::addColumn<bool>("closePort"); // then Close Port
    QTest::addColumn<QString>("picked"); // in the list when the port closes
    QTest::newRow("Close Port, another port picked") << false << true << "COM7";
    QTest::newRow("unplug, another port picked") << true << false << "COM7";
    // The lost port has left the list, which then shows no port at all.
    QTest::newRow("unplug, then Close Port") << true << true << "";
}

// The line of a close names the port that was open and closed, whatever
// the list shows: another port picked (not opened), or nothing once the
// unplugged port has left it.
void tst_qxSerialPortSetting::closeLineNamesThePortThatWasOpen()
{
    QFETCH(bool, unplug);
    QFETCH(bool, closePort);
    QFETCH(QString, picked);

    ProbeSimulator* first = simulator("COM4");
    ProbeSimulator* second = simulator("COM7");
    offerPorts({"COM4=" + first->PortPath(), "COM7=" + second->PortPath()});
    makePanel();
    m_panel->UpdateSerialPortLst();
    setForm("115200", "8", "None", "1");
    openFromPanel("COM4");
    if (!picked.isEmpty())
        pick(picked);

    if (unplug) {
        m_logTail.Mark();
        first->Unplug();
        QVERIFY(
            WaitFor([first] { return !port()->isOpen() || port()->portName() != first->PortPath(); }, 5000));
        const QStringList lines = newLogLines("Close serial port succeed");
        QCOMPARE(lines.size(), 1);
        QVERIFY2(lines.first().endsWith("] Close serial port succeed: " + first->PortPath() + "!"),
            qPrintable(lines.first()));
        m_panel->UpdateSerialPortLst();
        QCOMPARE(child<QComboBox>("cbQDLCom")->currentText(), picked);
    }
    if (closePort) {
        m_logTail.Mark();
        child<QPushButton>("pbcloseport")->click();
        QVERIFY(!port()->isOpen());
        QVERIFY(lampRed());
        const QStringList lines = newLogLines("Close serial port succeed");
        QCOMPARE(lines.size(), 1);
        QVERIFY2(lines.first().endsWith("] Close serial port succeed: " + first->PortPath() + "!"),
            qPrintable(lines.first()));
    }
    QCOMPARE(ModalAnswerer::UnexpectedCount(), 0);
}

// An unplug closes the port once (one line however often the port has been
// opened before); the replugged probe is opened again by the refresh.
void tst_qxSerialPortSetting::unplugReplugReopensOnce()
{
    ProbeSimulator* sim = simulator("COM7");
    offerPorts({"COM7=" + sim->PortPath()});
    makePanel();
    m_panel->UpdateSerialPortLst();
    setForm("115200", "8", "None", "1");
    for (int i = 0; i < 3; ++i) {
        openFromPanel("COM7");
        if (i < 2)
            child<QPushButton>("pbcloseport")->click();
    }
    QCOMPARE(newLogLines("Open serial port succeed").size(), 3);
    const int closesBefore = newLogLines("Close serial port succeed").size();

    sim->Unplug();
    QVERIFY(WaitFor([] { return !port()->isOpen(); }, 5000));
    QVERIFY(lampRed());
    WaitMs(300);
    QCOMPARE(newLogLines("Close serial port succeed").size() - closesBefore, 1);

    // While the device is gone nothing is tried.
    WaitMs(1200);
    QCOMPARE(newLogLines("Open serial port failed").size(), 0);

    sim->Replug();
    QVERIFY(WaitFor([] { return port()->isOpen(); }, 4000));
    QVERIFY(lampGreen());
    QCOMPARE(newLogLines("Open serial port succeed").size(), 4);
    QCOMPARE(newLogLines("Close serial port succeed").size() - closesBefore, 1);

    OtherReader reader;
    QByteArray reply;
    QVERIFY(reader.SendSync("TYP\r", reply, 3000));
    QCOMPARE(reply, QByteArray("OK00,VTR2-K40"));

    // The port reports the removal as a resource error where the system
    // does so (Windows): one close, one line. A read error on a device that
    // is still there is not a removal.
    emit port()->errorOccurred(QSerialPort::ReadError);
    QVERIFY(port()->isOpen());
    emit port()->errorOccurred(QSerialPort::ResourceError);
    QVERIFY(!port()->isOpen());
    QCOMPARE(newLogLines("Close serial port succeed").size() - closesBefore, 2);
    QVERIFY(WaitFor([] { return port()->isOpen(); }, 4000));
}

void tst_qxSerialPortSetting::closePortStopsReopen()
{
    ProbeSimulator* sim = simulator("COM7");
    offerPorts({"COM7=" + sim->PortPath()});
    makePanel();
    m_panel->UpdateSerialPortLst();
    setForm("115200", "8", "None", "1");
    openFromPanel("COM7");

    child<QPushButton>("pbcloseport")->click();
    QVERIFY(!port()->isOpen());
    QVERIFY(lampRed());
    QCOMPARE(newLogLines("Close serial port succeed: " + sim->PortPath() + "!").size(), 1);

    sim->Unplug();
    m_panel->UpdateSerialPortLst();
    sim->Replug();
    WaitMs(2500);
    QVERIFY(!port()->isOpen());
    QCOMPARE(newLogLines("Open serial port succeed").size(), 1);

    // Closing a port that is not open still reports the close.
    child<QPushButton>("pbcloseport")->click();
    QCOMPARE(newLogLines("Close serial port succeed").size(), 2);
}

// Whoever closes the shared port, the panel opens it again - except while a
// threaded synchronous measurement holds the probe.
void tst_qxSerialPortSetting::reopenAfterAnotherClose()
{
    ProbeSimulator* sim = simulator("COM7");
    offerPorts({"COM7=" + sim->PortPath()});
    makePanel();
    m_panel->UpdateSerialPortLst();
    setForm("115200", "8", "None", "1");
    openFromPanel("COM7");

    port()->close();
    m_panel->UpdateSerialPortLst();
    QVERIFY(port()->isOpen());
    QCOMPARE(newLogLines("Open serial port succeed").size(), 2);

    // A threaded measurement holds the port (closed for its worker's own).
    QObject run;
    QVERIFY(PortKeeper::BeginRun(&run));
    port()->close();
    m_panel->UpdateSerialPortLst();
    m_panel->UpdateSerialPortLst();
    QVERIFY(!port()->isOpen());
    QCOMPARE(newLogLines("Open serial port").size(), 2);

    PortKeeper::EndRun(&run);
    m_panel->UpdateSerialPortLst();
    QVERIFY(port()->isOpen());
    QCOMPARE(newLogLines("Open serial port succeed").size(), 3);
}

// Open Port while the threaded measurement holds the probe is refused with a
// message, not only skipped by the refresh.
void tst_qxSerialPortSetting::openRefusedDuringThreadedMeasurement()
{
    ProbeSimulator* sim = simulator("COM7");
    offerPorts({"COM7=" + sim->PortPath()});
    makePanel();
    m_panel->UpdateSerialPortLst();
    setForm("115200", "8", "None", "1");
    pick("COM7");

    QObject run;
    QVERIFY(PortKeeper::BeginRun(&run));
    ModalAnswerer::AcceptNext();
    child<QPushButton>("pbopenport")->click();
    QVERIFY(!port()->isOpen());
    QCOMPARE(ModalAnswerer::LastTexts(),
        QStringList{"The probe is busy with a running measurement: open the port when it has ended!"});
    QCOMPARE(newLogLines("busy with a running measurement").size(), 1);

    PortKeeper::EndRun(&run);
    openFromPanel("COM7");
}

// While a page writes into the probe, a run or an upgrade holds the port,
// Close Port and Save leave it open (Save writes nothing) and say why; the
// automatic re-open of a closed port waits quietly; the panel's open-from-
// panel choice survives, so the port comes back when the holder is done.
void tst_qxSerialPortSetting::portKeptWhileHeld_data()
{
    QTest::addColumn<int>("hold");
    QTest::newRow("a page writes") << int(PortKeeper::Write);
    QTest::newRow("a continuous run") << int(PortKeeper::Run);
    QTest::newRow("an upgrade's reservation") << int(PortKeeper::Reservation);
}

void tst_qxSerialPortSetting::portKeptWhileHeld()
{
    QFETCH(int, hold);
    ProbeSimulator* sim = simulator("COM7");
    offerPorts({"COM7=" + sim->PortPath()});
    makePanel();
    m_panel->UpdateSerialPortLst();
    setForm("115200", "8", "None", "1");
    openFromPanel("COM7");
    const QString reason = PortKeeper::Reason(PortKeeper::Hold(hold));

    qxPublicConfig holder(nullptr);
    OtherReader upgrade;
    std::unique_ptr<PageBusy::Scope> write;
    if (hold == PortKeeper::Write)
        write = std::make_unique<PageBusy::Scope>(holder.Busy(), PageBusy::Write);
    else if (hold == PortKeeper::Run)
        QVERIFY(PortKeeper::BeginRun(&holder));
    else
        QVERIFY(upgrade.Reserve());

    ModalAnswerer::AcceptNext();
    child<QPushButton>("pbcloseport")->click();
    QVERIFY(port()->isOpen());
    QCOMPARE(ModalAnswerer::LastTexts(), QStringList{reason});

    QFile config(PortConfigFile::Path());
    const bool existed = config.exists();
    ModalAnswerer::AcceptNext();
    child<QPushButton>("pbsave")->click();
    QVERIFY(port()->isOpen());
    QCOMPARE(config.exists(), existed);
    QCOMPARE(ModalAnswerer::LastTexts(), QStringList{reason});
    QCOMPARE(newLogLines(reason).size(), 2);

    // The holder closes the port itself (a run hands it to its worker, an
    // upgrade reopens it at another speed): the panel does not reopen it.
    port()->close();
    m_panel->UpdateSerialPortLst();
    m_panel->UpdateSerialPortLst();
    QVERIFY(!port()->isOpen());
    QCOMPARE(ModalAnswerer::AnsweredCount(), 2);
    QCOMPARE(ModalAnswerer::UnexpectedCount(), 0);

    write.reset();
    PortKeeper::EndRun(&holder);
    upgrade.Release();
    m_panel->UpdateSerialPortLst();
    QVERIFY(port()->isOpen());
    child<QPushButton>("pbcloseport")->click();
    QVERIFY(!port()->isOpen());
}

// A config.ini with garbage brings up a panel that can open the port: the
// invalid values take the built-in ones, one message names the keys, and
// the next Save keeps everything else in the file.
void tst_qxSerialPortSetting::invalidConfigFallsBackWithOneMessage()
{
    freshAppDir("[sysConfig]\nQDLCom=4\nBaudRate=fast\nDatabits=eight\nStopbits=0\nTestMethods=2\n"
                "RefMeterCom=5\nStartIP=10.0.0.1\n[Other]\nKeep=yes\n");
    ProbeSimulator* sim = simulator("COM4");
    offerPorts({"COM4=" + sim->PortPath()});
    ModalAnswerer::AcceptNext();
    makePanel();
    QVERIFY(WaitFor([] { return ModalAnswerer::AnsweredCount() == 1; }, 3000));
    const QString text = ModalAnswerer::LastTexts().join(' ');
    QVERIFY2(text.contains("BaudRate, Databits, Stopbits"), qPrintable(text));
    QVERIFY(text.contains("config.ini"));
    QCOMPARE(newLogLines("holds invalid values").size(), 1);
    QCOMPARE(child<QComboBox>("cbBaudRate")->currentText(), QString("115200"));
    QCOMPARE(child<QLineEdit>("le_Databits")->text(), QString("8"));
    QCOMPARE(child<QLineEdit>("le_Stopbits")->text(), QString("1"));
    QCOMPARE(child<QComboBox>("cbTestMethods")->currentText(), QString("Even"));
    m_panel->show();
    TintaroTest::Grab(m_panel.get(), "portpanel_invalid_config_en");

    m_panel->UpdateSerialPortLst();
    openFromPanel("COM4");

    ModalAnswerer::AcceptNext();
    child<QPushButton>("pbsave")->click();
    QSettings saved(PortConfigFile::Path(), QSettings::IniFormat);
    QCOMPARE(saved.value("sysConfig/BaudRate").toString(), QString("115200"));
    QCOMPARE(saved.value("sysConfig/Databits").toString(), QString("8"));
    QCOMPARE(saved.value("sysConfig/RefMeterCom").toString(), QString("5"));
    QCOMPARE(saved.value("sysConfig/StartIP").toString(), QString("10.0.0.1"));
    QCOMPARE(saved.value("Other/Keep").toString(), QString("yes"));
}

void tst_qxSerialPortSetting::save_data()
{
    QTest::addColumn<bool>("chinese");
    QTest::newRow("English") << false;
    QTest::newRow("Chinese") << true;
}

// Save writes its six keys and keeps the rest; it closes the port, and the
// panel opens it again with the saved settings while the box still shows.
void tst_qxSerialPortSetting::save()
{
    QFETCH(bool, chinese);

    freshAppDir("[sysConfig]\nQDLCom=4\nBaudRate=115200\nStartbits=1\nDatabits=8\nStopbits=1\nTestMethods=0\n"
                "Single=false\nDouble=true\nUplayerDebug=0\nFactoryCalibrationVisible=true\nRefMeterCom=2\n"
                "RmBaudRate=38400\nRmTestMethods=2\n");
    ProbeSimulator* sim = simulator("COM7");
    offerPorts({"COM7=" + sim->PortPath()});
    makePanel();
    if (chinese)
        installChinese();
    m_panel->UpdateSerialPortLst();
    QComboBox* baud = child<QComboBox>("cbBaudRate");
    baud->setCurrentIndex(baud->findText("9600"));
    child<QComboBox>("cbTestMethods")->setCurrentIndex(2);
    QCOMPARE(child<QComboBox>("cbTestMethods")->currentText(), QString(chinese ? "奇校验" : "Odd"));
    openFromPanel("COM7");

    // The box tells it in the language shown, and follows a switch.
    bool openWhileBoxShown = false;
    QStringList shown, shownAfterSwitch;
    ModalAnswerer::Run([&](QWidget* box) {
        openWhileBoxShown = WaitFor([] { return port()->isOpen(); }, 4000);
        shown = ModalAnswerer::VisibleTexts(box);
        TintaroTest::Grab(box, QStringLiteral("portpanel_saved_%1").arg(chinese ? "zh" : "en"));
        if (chinese)
            removeTranslator();
        else
            installChinese();
        shownAfterSwitch = ModalAnswerer::VisibleTexts(box);
        ModalAnswerer::ClickButton(box, "pbOK");
    });
    child<QPushButton>("pbsave")->click();
    QCOMPARE(ModalAnswerer::AnsweredCount(), 1);
    const QString english = "Save successfully!";
    const QString chineseText = QStringLiteral("保存成功！");
    QVERIFY2(shown.contains(chinese ? chineseText : english), qPrintable(shown.join('|')));
    QVERIFY2(
        shownAfterSwitch.contains(chinese ? english : chineseText), qPrintable(shownAfterSwitch.join('|')));
    QVERIFY(openWhileBoxShown);
    QCOMPARE(port()->baudRate(), 9600);
    QCOMPARE(port()->parity(), QSerialPort::OddParity);
    QCOMPARE(newLogLines("Open serial port succeed").size(), 2);

    QSettings s(PortConfigFile::Path(), QSettings::IniFormat);
    QStringList got;
    for (const char* key :
        {"QDLCom", "BaudRate", "Databits", "TestMethods", "Stopbits", "FactoryCalibrationVisible",
            "Startbits", "Single", "Double", "UplayerDebug", "RefMeterCom", "RmBaudRate", "RmTestMethods"})
        got << QString(key) + "=" + s.value(QString("sysConfig/") + key).toString();
    QCOMPARE(got,
        (QStringList{"QDLCom=7", "BaudRate=9600", "Databits=8", "TestMethods=3", "Stopbits=1",
            "FactoryCalibrationVisible=true", "Startbits=1", "Single=false", "Double=true", "UplayerDebug=0",
            "RefMeterCom=2", "RmBaudRate=38400", "RmTestMethods=2"}));
    QCOMPARE(s.allKeys().size(), 13);
    // Neither the mode nor the debug flag is touched by a save.
    QCOMPARE(qxCfgData::GetInstance()->serialPortMode, 1);
    QCOMPARE(qxCfgData::GetInstance()->debugEnabled, false);
}

void tst_qxSerialPortSetting::saveFailureIsReported()
{
    ProbeSimulator* sim = simulator("COM7");
    offerPorts({"COM7=" + sim->PortPath()});
    makePanel();
    m_panel->UpdateSerialPortLst();
    setForm("115200", "8", "None", "1");
    openFromPanel("COM7");

    // The settings folder cannot be made: a plain file is in its way.
    QDir(AppPaths::ApplicationDir()).rmdir("sysconfig");
    QFile blocker(AppPaths::ApplicationDir() + "/sysconfig");
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    ModalAnswerer::AcceptNext();
    child<QPushButton>("pbsave")->click();
    QCOMPARE(ModalAnswerer::AnsweredCount(), 1);
    const QString shown = ModalAnswerer::LastTexts().join('\n');
    QVERIFY2(shown.contains("Save failed") && !shown.contains("Save successfully!"), qPrintable(shown));
    QCOMPARE(newLogLines("Save failed").size(), 1);
    QVERIFY(WaitFor([] { return port()->isOpen(); }, 4000));
}

void tst_qxSerialPortSetting::languageChange()
{
    freshAppDir("[sysConfig]\nQDLCom=4\nBaudRate=9600\nDatabits=7\nStopbits=2\nTestMethods=3\n");
    offerPorts({"COM3=" + listedPort("COM3"), "COM4=" + listedPort("COM4")});
    makePanel();
    m_panel->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_panel.get()));

    const auto texts = [this] {
        return QStringList{m_panel->windowTitle(), child<QGroupBox>("groupBox_3")->title(),
            child<QLabel>("label_24")->text(), child<QLabel>("label_30")->text(),
            child<QLabel>("label_32")->text(), child<QLabel>("label_33")->text(),
            child<QLabel>("label_34")->text(), child<QLabel>("label_35")->text(),
            child<QPushButton>("pbsave")->text(), child<QGroupBox>("groupBox")->title(),
            child<QPushButton>("pbopenport")->text(), child<QPushButton>("pbcloseport")->text(),
            child<QComboBox>("cbTestMethods")->itemText(0), child<QComboBox>("cbTestMethods")->itemText(1),
            child<QComboBox>("cbTestMethods")->itemText(2)};
    };
    const QStringList english{"qxSerialPortSetting", "Config", "Port setting", "Baudrate", "Data bits",
        "Parity", "Stop bits", "Status", "Save", "Mes", "Open Port", "Close Port", "None", "Even", "Odd"};
    QCOMPARE(texts(), english);

    const QString shots
        = qEnvironmentVariable("TINTARO_SCREENSHOT_DIR", QDir::tempPath() + "/tintaro-screenshots");
    QDir().mkpath(shots);
    QVERIFY(m_panel->grab().save(shots + "/portpanel_en.png"));

    installChinese();
    QCOMPARE(texts(),
        (QStringList{"串口设置", "配置", "串口号", "波特率", "数据位", "奇偶校验", "停止位", "状态",
            "保存配置", "操作", "打开串口", "关闭串口", "无", "偶校验", "奇校验"}));
    // The selections and what the fields hold survive the switch.
    QCOMPARE(child<QComboBox>("cbQDLCom")->currentText(), QString("COM4"));
    QCOMPARE(child<QComboBox>("cbBaudRate")->currentText(), QString("9600"));
    QCOMPARE(child<QComboBox>("cbTestMethods")->currentIndex(), 2);
    QCOMPARE(child<QLineEdit>("le_Databits")->text(), QString("7"));
    QCOMPARE(child<QLineEdit>("le_Stopbits")->text(), QString("2"));
    QVERIFY(m_panel->grab().save(shots + "/portpanel_zh.png"));

    removeTranslator();
    QCOMPARE(texts(), english);
}

void tst_qxSerialPortSetting::lampIgnoresUnknownWords()
{
    QPushButton lamp;
    for (const char* word : {"RED", "GREEN", "BLACK", "GRAY"}) {
        qxSerialPortSetting::SetLampStyle(&lamp, word);
        QVERIFY2(lamp.styleSheet().contains("qlineargradient"), word);
    }
    QVERIFY(lamp.styleSheet().startsWith("border-width: 1px;"));
    const QString gray = lamp.styleSheet();
    for (const char* word : {"red", "Green", "", "BLUE"}) {
        qxSerialPortSetting::SetLampStyle(&lamp, word);
        QCOMPARE(lamp.styleSheet(), gray);
    }
}

TINTARO_TEST_MAIN(tst_qxSerialPortSetting)
#include "tst_qxSerialPortSetting.moc"
