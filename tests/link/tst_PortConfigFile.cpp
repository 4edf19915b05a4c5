/*
 * Tests PortConfigFile's two readers, ReadPanelSettings and ReadBaseSettings, and its Save, each
 * against a config.ini that freshAppDir writes into a new numbered folder and registers through
 * AppPaths. The readers cases turn every field of both structs into one int vector and compare it
 * with a table row, so one row pins the whole result. invalidLineValues checks which probe line
 * keys fall back to built-in values and get named. The save cases write through Save, then read
 * back with a plain QSettings or with the panel reader. The last case makes Save fail on a blocked
 * folder and on a read-only file.
 */
#include "link/PortConfigFile.h"
#include "platform/AppPaths.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include "TintaroTest.h"

#include <unistd.h>

// The two readers of config.ini, the single/double port rule and the panel's
// writer. Every case gets an application folder of its own, so no two cases
// share a settings file (QSettings caches files per path).
class tst_PortConfigFile : public QObject
{
    Q_OBJECT

private:
    // Root of all case folders; QTemporaryDir removes it with its contents when the test object is
    // destroyed.
    QTemporaryDir m_root;
    // Incremented before use, so the first case gets folder "1", the next "2", and so on.
    int m_caseNo = 0;

    // A fresh application folder; writes config.ini with `ini` unless it is null.
    QString freshAppDir(const QByteArray& ini)
    {
        // E.g. the third call yields "<root>/3", and the file path becomes
        // "<root>/3/sysconfig/config.ini".
        const QString dir = m_root.filePath(QString::number(++m_caseNo));
        QDir().mkpath(dir + "/sysconfig");
        // PortConfigFile::Path() and both readers resolve against this folder, so it must be set
        // before any PortConfigFile call in a case.
        AppPaths::SetApplicationDir(dir);
        // Only a default-constructed QByteArray is null; QByteArray("") is not, and would still
        // write an empty file.
        if (!ini.isNull()) {
            QFile f(dir + "/sysconfig/config.ini");
            if (!f.open(QIODevice::WriteOnly))
                qFatal("cannot write config.ini");
            f.write(ini);
        }
        return dir;
    }

private slots:
    // Stops the run here if the temporary root could not be made, since every case builds its
    // folder inside it.
    void initTestCase() { QVERIFY(m_root.isValid()); }

    void readers_data();
    void readers();
    void invalidLineValues_data();
    void invalidLineValues();
    void save_data();
    void save();
    void saveCreatesMissingFile();
    void saveThenReadBack();
    void saveReportsUnwritableFile();
};

// Expected panel values: port, baud, start, data, stop, parity, mode, debug, factory.
// Expected base values: refMeterCom, rmBaud, rmStart, rmData, rmStop, rmParity,
// port, baud, start, data, stop, parity, mode.
void tst_PortConfigFile::readers_data()
{
    QTest::addColumn<QByteArray>("ini");
    // The mode handed to both readers; rows without a file or without usable mode keys show
    // whether it survives.
    QTest::addColumn<int>("startMode");
    QTest::addColumn<QVector<int>>("panel");
    QTest::addColumn<QVector<int>>("base");
    QTest::addColumn<QStringList>("baseTexts");

    // Six zeros for port, baud, start, data, stop and parity; the panel rows append mode, debug
    // and factory to it.
    const QVector<int> zeroLine{0, 0, 0, 0, 0, 0};
    // Twelve zeros for the reference meter and line fields; base rows append only the mode.
    const QVector<int> zeroBase{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};

    // With no file the mode reads 0 even though 1 was passed in, and debug reads on; the two
    // readers give different built-in line values.
    QTest::newRow("no file: built-in values differ between readers")
        << QByteArray() << 1 << QVector<int>{4, 115200, 1, 8, 1, 0, 0, 1, 0}
        << QVector<int>{1, 38400, 1, 7, 2, 2, 4, 115200, 1, 7, 2, 2, 0} << QStringList{"", ""};
    // A file that exists but lacks a key reads 0 for it, not the built-in value used when the file
    // is absent; Single=true forces mode 0 over the passed 1.
    QTest::newRow("only Single=true: every number reads 0")
        << QByteArray("[sysConfig]\nSingle=true\n") << 1 << (zeroLine + QVector<int>{0, 1, 0})
        << (zeroBase + QVector<int>{0}) << QStringList{"", ""};
    // The passed mode 0 comes back unchanged, and BaudRate=9600 reaches both readers.
    QTest::newRow("no mode keys: mode kept (single)")
        << QByteArray("[sysConfig]\nBaudRate=9600\n") << 0 << QVector<int>{0, 9600, 0, 0, 0, 0, 0, 1, 0}
        << QVector<int>{0, 0, 0, 0, 0, 0, 0, 9600, 0, 0, 0, 0, 0} << QStringList{"", ""};
    QTest::newRow("no mode keys: mode kept (double)")
        << QByteArray("[sysConfig]\n") << 1 << (zeroLine + QVector<int>{1, 1, 0})
        << (zeroBase + QVector<int>{1}) << QStringList{"", ""};
    QTest::newRow("Single=false Double=true: double")
        << QByteArray("[sysConfig]\nSingle=false\nDouble=true\n") << 0 << (zeroLine + QVector<int>{1, 1, 0})
        << (zeroBase + QVector<int>{1}) << QStringList{"", ""};
    // Only the exact lowercase text "true" counts for Single, so Double decides here.
    QTest::newRow("Single=True is not true: double")
        << QByteArray("[sysConfig]\nSingle=True\nDouble=true\n") << 0 << (zeroLine + QVector<int>{1, 1, 0})
        << (zeroBase + QVector<int>{1}) << QStringList{"", ""};
    QTest::newRow("Single=true wins over Double=true")
        << QByteArray("[sysConfig]\nSingle=true\nDouble=true\n") << 1 << (zeroLine + QVector<int>{0, 1, 0})
        << (zeroBase + QVector<int>{0}) << QStringList{"", ""};
    // The same exact-text rule holds for Double: "TRUE" leaves the passed mode 0.
    QTest::newRow("Double=TRUE is not true: mode kept")
        << QByteArray("[sysConfig]\nDouble=TRUE\n") << 0 << (zeroLine + QVector<int>{0, 1, 0})
        << (zeroBase + QVector<int>{0}) << QStringList{"", ""};
    // Debug turns off only for the text "0"; the "false" row below shows another word leaves it
    // on.
    QTest::newRow("UplayerDebug=0 turns debug off")
        << QByteArray("[sysConfig]\nUplayerDebug=0\n") << 0 << (zeroLine + QVector<int>{0, 0, 0})
        << (zeroBase + QVector<int>{0}) << QStringList{"", ""};
    QTest::newRow("UplayerDebug=1 keeps debug on")
        << QByteArray("[sysConfig]\nUplayerDebug=1\n") << 0 << (zeroLine + QVector<int>{0, 1, 0})
        << (zeroBase + QVector<int>{0}) << QStringList{"", ""};
    QTest::newRow("UplayerDebug=false leaves debug on")
        << QByteArray("[sysConfig]\nUplayerDebug=false\n") << 0 << (zeroLine + QVector<int>{0, 1, 0})
        << (zeroBase + QVector<int>{0}) << QStringList{"", ""};
    // Panel: "COM7" gives 4, "fast" gives 115200, an empty Databits gives 8, "odd" gives parity 0.
    // Start and stop bits are absent and read 0. The base reader turns all of these into 0.
    QTest::newRow("values that are no numbers: the panel takes the built-in ones")
        << QByteArray("[sysConfig]\nQDLCom=COM7\nBaudRate=fast\nDatabits=\nTestMethods=odd\n") << 0
        << QVector<int>{4, 115200, 0, 8, 0, 0, 0, 1, 0} << (zeroBase + QVector<int>{0})
        << QStringList{"", ""};
    // The base reader's line fields mirror the panel's: 7, 9600, 1, 8, 2, 3. Both mode keys are
    // false, so the passed mode 0 stays.
    QTest::newRow("full file") << QByteArray(
        "[sysConfig]\nQDLCom=7\nBaudRate=9600\nStartbits=1\nDatabits=8\nStopbits=2\n"
        "TestMethods=3\nRefMeterCom=5\nRmBaudRate=38400\nRmStartbits=1\nRmDatabits=7\n"
        "RmStopbits=2\nRmTestMethods=2\nStartIP=10.0.0.1\nLocalIp=10.0.0.2\n"
        "Single=false\nDouble=false\nUplayerDebug=0\nFactoryCalibrationVisible=true\n")
                               << 0 << QVector<int>{7, 9600, 1, 8, 2, 3, 0, 0, 1}
                               << QVector<int>{5, 38400, 1, 7, 2, 2, 7, 9600, 1, 8, 2, 3, 0}
                               << QStringList{"10.0.0.1", "10.0.0.2"};
    // The factory flag reads off for "FALSE" and "0" (next row), and on for any other text such as
    // "yes"; a missing key reads off.
    QTest::newRow("factory flag FALSE")
        << QByteArray("[sysConfig]\nFactoryCalibrationVisible=FALSE\n") << 0
        << (zeroLine + QVector<int>{0, 1, 0}) << (zeroBase + QVector<int>{0}) << QStringList{"", ""};
    QTest::newRow("factory flag 0") << QByteArray("[sysConfig]\nFactoryCalibrationVisible=0\n") << 0
                                    << (zeroLine + QVector<int>{0, 1, 0}) << (zeroBase + QVector<int>{0})
                                    << QStringList{"", ""};
    QTest::newRow("factory flag any other text")
        << QByteArray("[sysConfig]\nFactoryCalibrationVisible=yes\n") << 0
        << (zeroLine + QVector<int>{0, 1, 1}) << (zeroBase + QVector<int>{0}) << QStringList{"", ""};
}

void tst_PortConfigFile::readers()
{
    QFETCH(QByteArray, ini);
    QFETCH(int, startMode);
    QFETCH(QVector<int>, panel);
    QFETCH(QVector<int>, base);
    QFETCH(QStringList, baseTexts);

    freshAppDir(ini);
    const PortConfigFile::PanelSettings p = PortConfigFile::ReadPanelSettings(startMode);
    // The bools become ints so that one QCOMPARE covers all nine panel fields.
    const QVector<int> gotPanel{p.portNumber, p.baudRate, p.startBits, p.dataBits, p.stopBits, p.parity,
        p.portMode, int(p.debugEnabled), int(p.factoryVisible)};
    QCOMPARE(gotPanel, panel);

    const PortConfigFile::BaseSettings b = PortConfigFile::ReadBaseSettings(startMode);
    const QVector<int> gotBase{b.refMeterCom, b.rmBaudRate, b.rmStartBits, b.rmDataBits, b.rmStopBits,
        b.rmParity, b.portNumber, b.baudRate, b.startBits, b.dataBits, b.stopBits, b.parity, b.portMode};
    QCOMPARE(gotBase, base);
    // StartIP and LocalIp come back as text, empty when the key is missing.
    QCOMPARE((QStringList{b.startIp, b.localIp}), baseTexts);

    // Neither reader creates the file.
    if (ini.isNull())
        QVERIFY(!QFile::exists(PortConfigFile::Path()));
}

// A probe line key with no usable value takes the built-in value and is
// named; a usable or missing one is not.
void tst_PortConfigFile::invalidLineValues_data()
{
    QTest::addColumn<QByteArray>("ini");
    QTest::addColumn<QVector<int>>("line"); // port, baud, start, data, stop, parity
    QTest::addColumn<QStringList>("invalid");
    // Keys absent from the file (start bits, parity here) read 0 and are not named.
    QTest::newRow("usable values") << QByteArray(
        "[sysConfig]\nQDLCom=7\nBaudRate=9600\nDatabits=7\nStopbits=2\n")
                                   << QVector<int>{7, 9600, 0, 7, 2, 0} << QStringList{};
    // 5 data bits, 3 stop bits and 1200 baud are all accepted as they stand.
    QTest::newRow("the edges a port can use")
        << QByteArray("[sysConfig]\nDatabits=5\nStopbits=3\nBaudRate=1200\n")
        << QVector<int>{0, 1200, 0, 5, 3, 0} << QStringList{};
    // Databits=9 falls back to 8 and Stopbits=0 to 1; both are named.
    QTest::newRow("data bits out of range")
        << QByteArray("[sysConfig]\nDatabits=9\nStopbits=0\n") << QVector<int>{0, 0, 0, 8, 1, 0}
        << QStringList{"Databits", "Stopbits"};
    // 7.5 falls back to 8, -5 to 115200 and parity 7 to 0. The names follow a fixed key order,
    // BaudRate first, not the order of the file.
    QTest::newRow("fractions and signs")
        << QByteArray("[sysConfig]\nDatabits=7.5\nBaudRate=-5\nTestMethods=7\n")
        << QVector<int>{0, 115200, 0, 8, 0, 0} << QStringList{"BaudRate", "Databits", "TestMethods"};
    // QSettings reads "1, 2" as a list, so the value is not a single number; it falls back to 1.
    QTest::newRow("a list where a number belongs")
        << QByteArray("[sysConfig]\nStopbits=1, 2\n") << QVector<int>{0, 0, 0, 0, 1, 0}
        << QStringList{"Stopbits"};
}

void tst_PortConfigFile::invalidLineValues()
{
    QFETCH(QByteArray, ini);
    QFETCH(QVector<int>, line);
    QFETCH(QStringList, invalid);
    freshAppDir(ini);
    // Start mode 0; only the line fields and invalidKeys matter in this case.
    const PortConfigFile::PanelSettings p = PortConfigFile::ReadPanelSettings(0);
    QCOMPARE((QVector<int>{p.portNumber, p.baudRate, p.startBits, p.dataBits, p.stopBits, p.parity}), line);
    QCOMPARE(p.invalidKeys, invalid);
}

void tst_PortConfigFile::save_data()
{
    QTest::addColumn<QString>("portName");
    QTest::addColumn<QString>("baud");
    QTest::addColumn<QString>("parity");
    QTest::addColumn<QString>("expectCom");
    QTest::addColumn<QString>("expectBaud");

    // The port number is taken from the name: "COM7" becomes QDLCom=7 and "COM12" becomes 12; the
    // parity text is written into TestMethods as given.
    QTest::newRow("COM7 9600 odd") << "COM7"
                                   << "9600"
                                   << "3"
                                   << "7"
                                   << "9600";
    QTest::newRow("two-digit port") << "COM12"
                                    << "115200"
                                    << "2"
                                    << "12"
                                    << "115200";
    // Empty port and baud are written as 0, and the empty parity leaves TestMethods empty.
    QTest::newRow("no port, no baud, no parity") << ""
                                                 << ""
                                                 << ""
                                                 << "0"
                                                 << "0";
    QTest::newRow("name without a number") << "ttyUSB0"
                                           << "921600"
                                           << "0"
                                           << "0"
                                           << "921600";
}

void tst_PortConfigFile::save()
{
    QFETCH(QString, portName);
    QFETCH(QString, baud);
    QFETCH(QString, parity);
    QFETCH(QString, expectCom);
    QFETCH(QString, expectBaud);

    // The [Other] group and the keys Save does not set check that Save keeps the rest of the file.
    const QByteArray ini("[sysConfig]\nQDLCom=4\nBaudRate=115200\nStartbits=1\nDatabits=8\nStopbits=1\n"
                         "TestMethods=0\nSingle=false\nDouble=true\nUplayerDebug=0\nRefMeterCom=2\n"
                         "RmBaudRate=38400\nStartIP=1.2.3.4\nFactoryCalibrationVisible=true\n"
                         "[Other]\nKeep=me\n");
    freshAppDir(ini);

    PortConfigFile::SaveValues v;
    v.portName = portName;
    v.baudRate = baud;
    v.dataBits = "7";
    v.parityNumber = parity;
    v.stopBits = "2";
    v.factoryVisible = true;
    QString error;
    QVERIFY(PortConfigFile::Save(v, &error));
    QVERIFY(error.isEmpty());

    // A new QSettings on the same path reads what Save left on disk.
    QSettings s(PortConfigFile::Path(), QSettings::IniFormat);
    const QStringList expected{"QDLCom=" + expectCom, "BaudRate=" + expectBaud, "Databits=7",
        "TestMethods=" + parity, "Stopbits=2", "FactoryCalibrationVisible=true",
        // everything else is kept as it was
        "Startbits=1", "Single=false", "Double=true", "UplayerDebug=0", "RefMeterCom=2", "RmBaudRate=38400",
        "StartIP=1.2.3.4"};
    QStringList got;
    for (const QString& e : expected) {
        // The key is the text before the first '=', e.g. "QDLCom" from "QDLCom=7".
        const QString key = e.section('=', 0, 0);
        got << key + "=" + s.value("sysConfig/" + key).toString();
    }
    QCOMPARE(got, expected);
    QCOMPARE(s.value("Other/Keep").toString(), QString("me"));
    // Save adds no group beyond the two already in the file.
    QCOMPARE(s.childGroups(), (QStringList{"Other", "sysConfig"}));
}

void tst_PortConfigFile::saveCreatesMissingFile()
{
    const QString dir = freshAppDir(QByteArray());
    // Removes the empty folder freshAppDir made, so Save has to create both the folder and the
    // file.
    QDir(dir).rmdir("sysconfig");

    PortConfigFile::SaveValues v;
    v.portName = "COM3";
    v.baudRate = "115200";
    v.dataBits = "8";
    v.parityNumber = "0";
    v.stopBits = "1";
    QVERIFY(PortConfigFile::Save(v));
    QVERIFY(QFile::exists(dir + "/sysconfig/config.ini"));

    QSettings s(PortConfigFile::Path(), QSettings::IniFormat);
    // The five line values plus FactoryCalibrationVisible, which is written as "false" because it
    // was never set to true.
    QCOMPARE(s.allKeys().size(), 6);
    QCOMPARE(s.value("sysConfig/FactoryCalibrationVisible").toString(), QString("false"));
}

// What Save writes, the panel reads back the same way; the mode and debug
// keys it does not write keep their effect.
void tst_PortConfigFile::saveThenReadBack()
{
    // Double=true gives mode 1 for start mode 0, UplayerDebug=0 turns debug off, and the factory
    // flag is on.
    freshAppDir("[sysConfig]\nDouble=true\nUplayerDebug=0\nFactoryCalibrationVisible=true\n");
    const PortConfigFile::PanelSettings before = PortConfigFile::ReadPanelSettings(0);

    PortConfigFile::SaveValues v;
    v.portName = "COM7";
    v.baudRate = "9600";
    v.dataBits = "8";
    v.parityNumber = "3";
    v.stopBits = "1";
    // Passing back the flag just read keeps FactoryCalibrationVisible=true, since Save writes that
    // key.
    v.factoryVisible = before.factoryVisible;
    QVERIFY(PortConfigFile::Save(v));

    const PortConfigFile::PanelSettings p = PortConfigFile::ReadPanelSettings(0);
    QCOMPARE(p.portNumber, 7);
    QCOMPARE(p.baudRate, 9600);
    QCOMPARE(p.dataBits, 8);
    QCOMPARE(p.parity, 3);
    QCOMPARE(p.stopBits, 1);
    // Mode 1 and debug off survive, because Save leaves Double and UplayerDebug as they were.
    QCOMPARE(p.portMode, 1);
    QCOMPARE(p.debugEnabled, false);
    QCOMPARE(p.factoryVisible, true);
    // The base reader sees the saved baud rate as well.
    QCOMPARE(PortConfigFile::ReadBaseSettings(0).baudRate, 9600);
}

void tst_PortConfigFile::saveReportsUnwritableFile()
{
    // Only port and baud are set; each failure here comes from the file system, not from the
    // values.
    PortConfigFile::SaveValues v;
    v.portName = "COM7";
    v.baudRate = "9600";

    // The settings folder cannot be made: a plain file is in its place.
    {
        const QString dir = freshAppDir(QByteArray());
        QDir(dir).rmdir("sysconfig");
        // A plain file named sysconfig blocks Save from creating the folder.
        QFile blocker(dir + "/sysconfig");
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        QString error;
        QVERIFY(!PortConfigFile::Save(v, &error));
        // The failure comes with a message in the error string.
        QVERIFY(!error.isEmpty());
    }

    // A read-only file (permissions do not bind the superuser).
    if (geteuid() == 0)
        QSKIP("running as root: a read-only file is still writable");
    const QString dir = freshAppDir("[sysConfig]\nQDLCom=4\n");
    // Owner read permission only, so opening the file for writing fails.
    QFile::setPermissions(dir + "/sysconfig/config.ini", QFile::ReadOwner | QFile::ReadUser);
    QVERIFY(!PortConfigFile::Save(v));
    // The failed Save left the old QDLCom=4 in place.
    QCOMPARE(PortConfigFile::ReadPanelSettings(0).portNumber, 4);
}

TINTARO_TEST_MAIN(tst_PortConfigFile)
#include "tst_PortConfigFile.moc"
