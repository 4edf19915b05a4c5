/*
 * Tests the port settings check and the words a user sees when a port fails to open. fields() runs
 * each form through Check, which is what Open is told, and CheckLine, which is what Save is told.
 * The fields are judged in the order port, baud rate, data bits, parity, stop bits, and the first
 * bad one names the problem. Only Check looks at the port name. openFailureWords() reads one
 * PortOpenFailure in English, switches to Chinese, reads it again and switches back. This shows
 * the text is built when asked for, and that the log text never changes language.
 */
#include "link/PortLineCheck.h"
#include "link/PortOpenFailure.h"

#include "TintaroTest.h"

#include <QSerialPort>

// QTest::addColumn and QFETCH can hold these types as data columns only once they are declared
// metatypes.
Q_DECLARE_METATYPE(PortLineCheck::Fields)
Q_DECLARE_METATYPE(PortOpenFailure)

// What the port settings panel lets reach the port, and the words it finds
// for a port that did not open.
class tst_PortLineCheck : public QObject
{
    Q_OBJECT

private slots:
    void fields_data();
    void fields();
    void openFailureWords_data();
    void openFailureWords();
};

using Fields = PortLineCheck::Fields;

namespace
{
// Builds the panel's fields as a user would enter them: the port, baud rate, data bits and stop
// bits as the typed text, and parity as a number.
Fields form(const QString& port, const QString& baud, const QString& data, int parity, const QString& stop)
{
    Fields f;
    f.portName = port;
    f.baudRate = baud;
    f.dataBits = data;
    f.parity = parity;
    f.stopBits = stop;
    return f;
}
} // namespace

// `open` is what Open is told, `save` what Save is told (the port choice is
// no line setting).
void tst_PortLineCheck::fields_data()
{
    QTest::addColumn<Fields>("fields");
    QTest::addColumn<int>("open");
    QTest::addColumn<int>("save");

    // A row that should pass both checks expects Usable for both open and save.
    const int usable = PortLineCheck::Usable;
    QTest::newRow("8N1") << form("COM4", "115200", "8", 0, "1") << usable << usable;
    QTest::newRow("lowest data bits, one and a half stop bits")
        << form("ttyUSB0", "1200", "5", 2, "3") << usable << usable;
    QTest::newRow("space and mark parity") << form("COM4", "9600", "7", 5, "2") << usable << usable;

    // An empty or all-blank port name stops Open with NoPort, but Save still passes, because
    // CheckLine never reads the port name.
    QTest::newRow("no port") << form("", "115200", "8", 0, "1") << int(PortLineCheck::NoPort) << usable;
    QTest::newRow("blank port") << form(" ", "115200", "8", 0, "1") << int(PortLineCheck::NoPort) << usable;

    // The baud rate rows that are refused are: empty, zero, negative, not a number, and a value
    // too large for a 32-bit int.
    for (const char* baud : {"", "0", "-9600", "fast", "99999999999"})
        QTest::addRow("baud rate '%s'", baud)
            << form("COM4", baud, "8", 0, "1") << int(PortLineCheck::NoBaudRate)
            << int(PortLineCheck::NoBaudRate);
    // Data bits must be exactly one digit from 5 to 8, with no sign, no blank on either side, no
    // decimal point and no trailing letters. The values 4 and 9 sit just outside that range.
    for (const char* bits : {"", "x", "0", "4", "9", "+8", " 8", "8 ", "7.0", "08x"})
        QTest::addRow("data bits '%s'", bits)
            << form("COM4", "115200", bits, 0, "1") << int(PortLineCheck::BadDataBits)
            << int(PortLineCheck::BadDataBits);
    // Parity 0, 2 and 5 are accepted in the rows above, while -1, 1 and 6 are refused. A row
    // therefore shows only the values it tests, not a plain range.
    for (int parity : {-1, 1, 6})
        QTest::addRow("parity %d", parity) << form("COM4", "115200", "8", parity, "1")
                                           << int(PortLineCheck::NoParity) << int(PortLineCheck::NoParity);
    // Only "1", "2" and "3" pass as stop bits. One and a half stop bits is written as 3, so "1.5"
    // and "1,5" are refused.
    for (const char* stop : {"", "x", "0", "4", "1.5", "-1", "1,5"})
        QTest::addRow("stop bits '%s'", stop)
            << form("COM4", "115200", "8", 0, stop) << int(PortLineCheck::BadStopBits)
            << int(PortLineCheck::BadStopBits);

    // Check stops at the empty port and gives NoPort. CheckLine skips the port and stops at the
    // empty baud rate, even though the data bits, parity and stop bits are bad too.
    QTest::newRow("the first unusable field is named")
        << form("", "", "x", -1, "x") << int(PortLineCheck::NoPort) << int(PortLineCheck::NoBaudRate);
    QTest::newRow("data bits before parity and stop bits") << form("COM4", "115200", "9", -1,
        "0") << int(PortLineCheck::BadDataBits) << int(PortLineCheck::BadDataBits);
}

void tst_PortLineCheck::fields()
{
    QFETCH(Fields, fields);
    QFETCH(int, open);
    QFETCH(int, save);
    // Both checks return enum values, so they are compared as ints against the columns.
    QCOMPARE(int(PortLineCheck::Check(fields)), open);
    QCOMPARE(int(PortLineCheck::CheckLine(fields)), save);
    // Whatever is refused is said.
    QCOMPARE(PortLineCheck::Text(PortLineCheck::Problem(open)).isEmpty(), open == PortLineCheck::Usable);
}

void tst_PortLineCheck::openFailureWords_data()
{
    QTest::addColumn<PortOpenFailure>("failure");
    QTest::addColumn<QString>("english");
    QTest::addColumn<QString>("chinese");
    QTest::addColumn<QString>("log");

    // A default-built value is no failure: Failed() is false, and both the user text and the log
    // text are empty.
    QTest::newRow("nothing failed") << PortOpenFailure() << ""
                                    << ""
                                    << "";
    // Each QSerialPort error kind with its own sentence adds the port name to that sentence. The
    // log keeps the system's message exactly as it was given.
    QTest::newRow("no such device") << PortOpenFailure::OfPort("COM4", QSerialPort::DeviceNotFoundError,
        "No such file or directory") << "COM4 was not found: is the probe plugged in?"
                                    << "未找到 COM4：探头是否已连接？"
                                    << "No such file or directory";
    QTest::newRow("no permission, or locked by another")
        << PortOpenFailure::OfPort(
               "ttyUSB0", QSerialPort::PermissionError, "Permission error while locking the device")
        << "ttyUSB0 may not be opened: another program uses it, or this user may not open it (on Linux: the "
           "dialout group)."
        << "无法打开 ttyUSB0：它正被其他程序使用，或当前用户无权打开它（Linux 下需加入 dialout 组）。"
        << "Permission error while locking the device";
    QTest::newRow("no serial port") << PortOpenFailure::OfPort("COM3", QSerialPort::UnsupportedOperationError,
        "Inappropriate ioctl") << "COM3 is no serial port, or it does not take these settings."
                                    << "COM3 不是串口，或不支持这些设置。"
                                    << "Inappropriate ioctl";
    // An error kind with no sentence of its own gets a general sentence with the system's message
    // added after a colon. This is left untranslated in the Chinese text.
    QTest::newRow("another error: the system's words")
        << PortOpenFailure::OfPort("COM3", QSerialPort::UnknownError, "Is a directory")
        << "COM3 could not be opened: Is a directory"
        << "无法打开 COM3：Is a directory"
        << "Is a directory";
    // A failure with NoError and no message still counts as failed. Its sentence ends at the port
    // name, and its log text is empty.
    QTest::newRow("a failure that names no error is still one")
        << PortOpenFailure::OfPort("COM3", QSerialPort::NoError, QString()) << "COM3 could not be opened."
        << "无法打开 COM3。"
        << "";
    // A failure that comes from the form, not the port, gives the rule for the field in its text
    // and a fixed English phrase in its log.
    QTest::newRow("a field of the form") << PortOpenFailure::OfForm(PortLineCheck::BadStopBits)
                                         << "Stop bits must be 1, 2 or 3 (3 is one and a half)."
                                         << "停止位须为 1、2 或 3（3 表示 1.5 位）。"
                                         << "Invalid stop bits value";
}

void tst_PortLineCheck::openFailureWords()
{
    QFETCH(PortOpenFailure, failure);
    QFETCH(QString, english);
    QFETCH(QString, chinese);
    QFETCH(QString, log);

    // The same value in either language: its words are made when asked for,
    // so a failure kept across a language switch is told in the new one.
    QCOMPARE(failure.Failed(), !english.isEmpty());
    QCOMPARE(failure.Text(), english);
    QCOMPARE(failure.LogText(), log);
    // The Chinese results are stored before switching back, and compared only after. QCOMPARE
    // returns on a mismatch, so comparing earlier could leave the next rows running in Chinese.
    QVERIFY(TintaroTest::UseChinese(true));
    const QString shown = failure.Text();
    const QString logged = failure.LogText();
    QVERIFY(TintaroTest::UseChinese(false));
    QCOMPARE(shown, chinese);
    QCOMPARE(logged, log);
}

TINTARO_TEST_MAIN(tst_PortLineCheck)
#include "tst_PortLineCheck.moc"
