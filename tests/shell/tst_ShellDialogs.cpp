/*
 * Exercises the shell's small dialogs through widgets found by object name. These are the colour
 * and picture windows, the login box, the serial settings dialog with its config.ini, the
 * new-file-name box and the number line edits, in English and under the Chinese catalogue. init
 * resets the test environment and the modal answerer. A case that expects a message box arms
 * ModalAnswerer::AcceptNext before the click, and cleanup fails the case if a box came up unarmed.
 * The settings cases write config.ini first and read it back with QSettings after a save.
 */
#include "TintaroTest.h"

#include "QXCommandTooler.h"
#include "qxLogin.h"
#include "qxNewFileName.h"
#include "qxNumberLineEdit.h"
#include "qxNumberLineEditUnsigned.h"
#include "qxPublicConfigNEW.h"
#include "qxShowPicture.h"
#include "qxSyncFreq.h"
#include "qxSystemConfig.h"
#include "qxVersionInfo.h"
#include "widgets/qxShowRGB.h"

#include "link/PageBusy.h"
#include "link/PortKeeper.h"
#include "link/SerialPortHolder.h"
#include "link/qxPublicConfig.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSerialPort>
#include <QSettings>
#include <QSignalSpy>
#include <QTranslator>

namespace
{
// The dialogs that derive from the dialog base also carry its hidden form,
// whose object names partly repeat theirs; their own widgets come last.
template <class T> T* Own(QWidget* dialog, const char* name)
{
    const QList<T*> found = dialog->findChildren<T*>(QString::fromLatin1(name));
    return found.isEmpty() ? nullptr : found.last();
}

// The framed colour window: a dialog with its maximise and close buttons.
bool IsFramedDialog(const QWidget& w)
{
    // Both the maximise and close hints must be set; in full screen the window becomes a plain
    // Qt::Window and fails the first check.
    const Qt::WindowFlags f = w.windowFlags();
    return w.windowType() == Qt::Dialog && f.testFlag(Qt::WindowMaximizeButtonHint)
        && f.testFlag(Qt::WindowCloseButtonHint);
}

// Texts are listed in index order, so comparing lists checks the order of items as well as which
// items exist.
QStringList Items(QComboBox* box)
{
    QStringList out;
    for (int i = 0; i < box->count(); ++i)
        out << box->itemText(i);
    return out;
}

// Installs the Chinese catalogue for the lifetime of the object.
class Chinese
{
public:
    Chinese()
    {
        // If the resource fails to load, nothing is installed and the destructor removes nothing;
        // ok() lets the case fail instead of testing English texts.
        m_ok = m_translator.load(QStringLiteral(":/Tintaro/Resources/Translation_zh_CN.qm"));
        if (m_ok) {
            QCoreApplication::installTranslator(&m_translator);
            Announce();
        }
    }
    ~Chinese()
    {
        if (m_ok) {
            // The removal is announced too, so widgets return to English before the next case
            // builds its dialogs.
            QCoreApplication::removeTranslator(&m_translator);
            Announce();
        }
    }
    bool ok() const { return m_ok; }

private:
    // Outside a running event loop the application does not announce a new
    // translator by itself.
    static void Announce()
    {
        // sendEvent delivers the change to the application at once, and processEvents then handles
        // any events that delivery posts, so texts are retranslated when the constructor or
        // destructor returns.
        QEvent change(QEvent::LanguageChange);
        QCoreApplication::sendEvent(qApp, &change);
        QCoreApplication::processEvents();
    }

    QTranslator m_translator;
    // False until a load succeeds; it guards both installing and removing the translator.
    bool m_ok = false;
};
} // namespace

class tst_ShellDialogs : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void colourWindowSetColor();
    void colourWindowFullScreenAndEsc();
    void colourWindowCombinedStateStaysFramed();
    void colourWindowCloseHidesAndSignals();
    void pictureWindowColour();

    void loginPasswordTyped_data();
    void loginPasswordTyped();
    void loginRetryAfterRefusal();
    void loginCancelAfterRefusal();
    void loginReturnActsAsOk();

    void systemConfigWithoutFile();
    void systemConfigStoredValues_data();
    void systemConfigStoredValues();
    void systemConfigSaveKeepsOtherKeysAndClosesPorts();
    void systemConfigSaveInChinese();
    void systemConfigSaveWaitsForAPageThatWrites();

    void newFileName();
    void numberLineEdits_data();
    void numberLineEdits();

    void chineseTexts();

    void screenshots();
};

void tst_ShellDialogs::init()
{
    TestEnv::Current()->Reset();
    ModalAnswerer::Clear();
}

void tst_ShellDialogs::cleanup()
{
    // A message box that appeared with no armed answer is counted as unexpected and fails the case
    // here.
    QCOMPARE(ModalAnswerer::UnexpectedCount(), 0);
    ModalAnswerer::Clear();
}

void tst_ShellDialogs::colourWindowSetColor()
{
    qxShowRGB window;
    // The colour is given as "r,g,b" text and shows up both in the label's style sheet and as the
    // window title.
    window.setColor(QStringLiteral("0,128,255"));
    QCOMPARE(window.findChild<QLabel*>("lb_color")->styleSheet(),
        QStringLiteral("background-color: rgb(0,128,255);"));
    QCOMPARE(window.windowTitle(), QStringLiteral("0,128,255"));
    QCOMPARE(window.objectName(), QStringLiteral("dialog"));
}

void tst_ShellDialogs::colourWindowFullScreenAndEsc()
{
    qxShowRGB window;
    window.setColor(QStringLiteral("255,0,0"));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QVERIFY(IsFramedDialog(window));

    // Asking for maximised switches to full screen instead, and the window drops its dialog frame
    // to become a plain Qt::Window.
    window.setWindowState(Qt::WindowMaximized);
    QVERIFY(WaitFor([&] { return window.isFullScreen(); }, 3000));
    QCOMPARE(window.windowType(), Qt::Window);
    QVERIFY(window.isVisible());

    QSignalSpy closed(&window, &qxShowRGB::signal_CloseRGBWindow);
    // Esc leaves full screen and restores the framed dialog without closing it or emitting
    // signal_CloseRGBWindow.
    QTest::keyClick(&window, Qt::Key_Escape);
    QVERIFY(WaitFor([&] { return !window.isFullScreen(); }, 3000));
    QVERIFY(IsFramedDialog(window));
    QVERIFY(window.isVisible());
    QCOMPARE(closed.count(), 0);

    // Esc in the normal state does not close it either.
    QTest::keyClick(&window, Qt::Key_Escape);
    QVERIFY(window.isVisible());
    QCOMPARE(closed.count(), 0);
    QCOMPARE(window.windowTitle(), QStringLiteral("255,0,0"));
}

void tst_ShellDialogs::colourWindowCombinedStateStaysFramed()
{
    qxShowRGB window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Maximised together with minimised must not switch to full screen; the short wait gives a
    // wrong switch time to happen.
    window.setWindowState(Qt::WindowMaximized | Qt::WindowMinimized);
    WaitMs(100);
    QVERIFY(!window.isFullScreen());
    QVERIFY(IsFramedDialog(window));
}

void tst_ShellDialogs::colourWindowCloseHidesAndSignals()
{
    QWidget owner;
    // The window is parented to owner so the count at the end can show that it still exists after
    // two closes.
    auto* window = new qxShowRGB(&owner);
    QSignalSpy closed(window, &qxShowRGB::signal_CloseRGBWindow);
    window->setColor(QStringLiteral("1,2,3"));
    window->show();
    QVERIFY(window->close());
    QCOMPARE(closed.count(), 1);
    QVERIFY(!window->isVisible());

    window->show();
    // The title set before the first close survives hiding and showing again.
    QCOMPARE(window->windowTitle(), QStringLiteral("1,2,3"));
    QVERIFY(window->close());
    QCOMPARE(closed.count(), 2);
    QCOMPARE(owner.findChildren<qxShowRGB*>().size(), 1); // hidden, not destroyed
}

void tst_ShellDialogs::pictureWindowColour()
{
    qxShowPicture window;
    auto* plot = window.findChild<QWidget*>("widget");
    QVERIFY(plot);
    window.show();
    // The corner of the canvas lies outside the axes: it shows the background.
    auto corner = [plot] { return QColor(plot->grab().toImage().pixel(2, 2)); };
    window.setColor(QStringLiteral("10,20,30"));
    QCOMPARE(corner(), QColor(10, 20, 30));
    // Colour text with two or four parts is ignored, so the background keeps the last valid
    // colour.
    window.setColor(QStringLiteral("40,50"));
    QCOMPARE(corner(), QColor(10, 20, 30));
    window.setColor(QStringLiteral("1,2,3,4"));
    QCOMPARE(corner(), QColor(10, 20, 30));
}

void tst_ShellDialogs::loginPasswordTyped_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("password") << "907281" << true;
    // Surrounding blanks are not trimmed: only the exact text is accepted.
    QTest::newRow("blank before") << " 907281" << false;
    QTest::newRow("blank after") << "907281 " << false;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("wrong") << "123456" << false;
}

void tst_ShellDialogs::loginPasswordTyped()
{
    QFETCH(QString, typed);
    QFETCH(bool, accepted);
    qxLogin login;
    auto* edit = login.findChild<QLineEdit*>("lineEdit");
    QCOMPARE(edit->echoMode(), QLineEdit::Password);
    login.show();
    QTest::keyClicks(edit, typed);
    // A refused password brings up a message box, so an answer is armed only for rows that are
    // refused.
    if (!accepted)
        ModalAnswerer::AcceptNext();
    login.findChild<QPushButton*>("pbOK")->click();
    QCOMPARE(login.IsPasswordOk(), accepted);
    // The dialog closes only when the password is accepted.
    QCOMPARE(login.isVisible(), !accepted);
    if (!accepted) {
        QCOMPARE(ModalAnswerer::AnsweredCount(), 1);
        QVERIFY(ModalAnswerer::LastTexts().contains(QStringLiteral("Invalid password!")));
        QCOMPARE(edit->text(), typed);
    }
}

void tst_ShellDialogs::loginRetryAfterRefusal()
{
    qxLogin login;
    auto* edit = login.findChild<QLineEdit*>("lineEdit");
    auto* ok = login.findChild<QPushButton*>("pbOK");
    login.show();
    QTest::keyClicks(edit, "90728");
    ModalAnswerer::AcceptNext();
    ok->click();
    QVERIFY(!login.IsPasswordOk());
    // The refused text stays in the edit, so typing one more character completes the password.
    QTest::keyClicks(edit, "1");
    ok->click();
    QVERIFY(login.IsPasswordOk());
    QVERIFY(!login.isVisible());
}

void tst_ShellDialogs::loginCancelAfterRefusal()
{
    qxLogin login;
    login.show();
    QTest::keyClicks(login.findChild<QLineEdit*>("lineEdit"), "000000");
    ModalAnswerer::AcceptNext();
    login.findChild<QPushButton*>("pbOK")->click();
    login.findChild<QPushButton*>("pbCancel")->click();
    QVERIFY(!login.IsPasswordOk());
    QVERIFY(!login.isVisible());
    // Cancel closes the dialog without any message box.
    QCOMPARE(ModalAnswerer::AnsweredCount(), 1); // only the refusal, nothing on Cancel
}

void tst_ShellDialogs::loginReturnActsAsOk()
{
    qxLogin login;
    auto* edit = login.findChild<QLineEdit*>("lineEdit");
    login.show();
    QVERIFY(QTest::qWaitForWindowActive(&login));
    // The edit holds focus once the window is active, so the typed keys and Return go to it.
    QCOMPARE(QApplication::focusWidget(), edit);
    QTest::keyClicks(edit, "907281");
    QTest::keyClick(edit, Qt::Key_Return);
    QVERIFY(login.IsPasswordOk());
    QVERIFY(!login.isVisible());
}

void tst_ShellDialogs::systemConfigWithoutFile()
{
    const QString com3 = TestEnv::Current()->Path("dev/ttyCOM3");
    const QString com7 = TestEnv::Current()->Path("dev/ttyCOM7");
    QVERIFY(TestEnv::Current()->WriteFile("dev/ttyCOM3", ""));
    QVERIFY(TestEnv::Current()->WriteFile("dev/ttyCOM7", ""));
    // The pairs are separated by ':' and list COM7 before COM3, so the sorted-order check below is
    // not met by accident.
    qputenv("TINTARO_EXTRA_PORTS", QStringLiteral("COM7=%1:COM3=%2").arg(com7, com3).toLocal8Bit());

    qxSystemConfig dlg(nullptr);
    auto* ports = dlg.findChild<QComboBox*>("cbQDLCom");
    auto* bauds = dlg.findChild<QComboBox*>("cbBaudRate");
    auto* parity = dlg.findChild<QComboBox*>("cbTestMethods");
    QVERIFY(Items(ports).contains("COM3"));
    QVERIFY(Items(ports).contains("COM7"));
    // Only ports named in the variable or found on the system appear; COM10 is neither.
    QVERIFY(!Items(ports).contains("COM10"));
    QStringList sorted = Items(ports);
    sorted.sort();
    QCOMPARE(Items(ports), sorted);
    QCOMPARE(ports->currentIndex(), 0);
    // Without a config file the defaults are 38400 baud, even parity, 7 data bits and 2 stop bits.
    QCOMPARE(bauds->currentText(), QStringLiteral("38400"));
    QCOMPARE(parity->currentText(), QStringLiteral("Even"));
    QCOMPARE(dlg.findChild<QLineEdit*>("le_Databits")->text(), QStringLiteral("7"));
    QCOMPARE(dlg.findChild<QLineEdit*>("le_Stopbits")->text(), QStringLiteral("2"));

    const QString firstPort = ports->currentText();
    ModalAnswerer::AcceptNext();
    dlg.show();
    dlg.findChild<QPushButton*>("pSaveConfig")->click();
    QVERIFY(ModalAnswerer::LastTexts().contains(QStringLiteral("Save successfully!")));
    QVERIFY(!dlg.isVisible());

    QSettings saved(TestEnv::Current()->Path("sysconfig/config.ini"), QSettings::IniFormat);
    // The port is stored as its number after the "COM" prefix, e.g. "COM3" is stored as 3.
    QCOMPARE(saved.value("sysConfig/QDLCom").toInt(), firstPort.mid(3).toInt());
    QCOMPARE(saved.value("sysConfig/BaudRate").toString(), QStringLiteral("38400"));
    QCOMPARE(saved.value("sysConfig/Databits").toString(), QStringLiteral("7"));
    // Even parity is stored as 2. The data rows below pair 0 with None, 2 with Even, and both 1
    // and 3 with Odd.
    QCOMPARE(saved.value("sysConfig/TestMethods").toString(), QStringLiteral("2"));
    QCOMPARE(saved.value("sysConfig/Stopbits").toString(), QStringLiteral("2"));
    // A key the dialog does not own is not written when it was not in the file before.
    QVERIFY(!saved.contains("sysConfig/Startbits"));
    qunsetenv("TINTARO_EXTRA_PORTS");
}

void tst_ShellDialogs::systemConfigStoredValues_data()
{
    QTest::addColumn<QString>("baud");
    QTest::addColumn<QString>("parity");
    QTest::addColumn<QStringList>("bauds");
    QTest::addColumn<QStringList>("parities");
    // The stored baud is moved to the end of the list and chosen; an unlisted baud leaves this
    // designed order, and its last item is chosen.
    const QStringList designedBauds{"38400", "1200", "2400", "4800", "9600", "19200", "115200"};
    QTest::newRow("9600 none") << "9600"
                               << "0"
                               << QStringList{"38400", "1200", "2400", "4800", "19200", "115200", "9600"}
                               << QStringList{"Even", "Odd", "None"};
    QTest::newRow("unlisted baud, odd as written")
        << "57600"
        << "3" << designedBauds << QStringList{"Even", "None", "Odd"};
    QTest::newRow("38400 odd as read")
        << "38400"
        << "1" << QStringList{"1200", "2400", "4800", "9600", "19200", "115200", "38400"}
        << QStringList{"Even", "None", "Odd"};
    QTest::newRow("115200 even") << "115200"
                                 << "2" << designedBauds << QStringList{"None", "Odd", "Even"};
}

void tst_ShellDialogs::systemConfigStoredValues()
{
    QFETCH(QString, baud);
    QFETCH(QString, parity);
    QVERIFY(TestEnv::Current()->WriteFile("sysconfig/config.ini",
        QStringLiteral("[sysConfig]\nQDLCom=9\nBaudRate=%1\nTestMethods=%2\nDatabits=8\nStopbits=1\n")
            .arg(baud, parity)
            .toLatin1()));
    qxSystemConfig dlg(nullptr);
    auto* bauds = dlg.findChild<QComboBox*>("cbBaudRate");
    auto* parities = dlg.findChild<QComboBox*>("cbTestMethods");
    QTEST(Items(bauds), "bauds");
    QTEST(Items(parities), "parities");
    // Whatever was stored, the chosen baud and parity are the last items of their lists.
    QCOMPARE(bauds->currentIndex(), bauds->count() - 1);
    QCOMPARE(parities->currentIndex(), parities->count() - 1);
    // The stored port 9 has no matching port in this environment, so no port is selected.
    QCOMPARE(dlg.findChild<QComboBox*>("cbQDLCom")->currentIndex(), -1); // no COM9 here
    QCOMPARE(dlg.findChild<QLineEdit*>("le_Databits")->text(), QStringLiteral("8"));
    QCOMPARE(dlg.findChild<QLineEdit*>("le_Stopbits")->text(), QStringLiteral("1"));
}

void tst_ShellDialogs::systemConfigSaveKeepsOtherKeysAndClosesPorts()
{
    QVERIFY(TestEnv::Current()->WriteFile("sysconfig/config.ini",
        "[sysConfig]\nBaudRate=9600\nTestMethods=0\nStartbits=1\n"
        "Single=true\nUplayerDebug=1\nRmBaudRate=2400\n"));
    // The second port is fetched before the dialog exists, so the check after the save concerns
    // that same object.
    QSerialPort* second = SerialPortHolder::GetInstance()->GetSecondPort();
    qxSystemConfig dlg(nullptr);
    QSignalSpy saveOk(&dlg, &qxSystemConfig::Slot_SaveOk);
    QSignalSpy collect(&dlg, &qxSystemConfig::Slot_CollectConfig);
    dlg.findChild<QLineEdit*>("le_Databits")->setText("8");
    ModalAnswerer::AcceptNext();
    dlg.findChild<QPushButton*>("pSaveConfig")->click();
    QCOMPARE(saveOk.count(), 1);
    QCOMPARE(collect.count(), 1);
    // A save closes both the instrument port and the second port.
    QVERIFY(!SerialPortHolder::GetInstance()->GetInstrumentPort()->isOpen());
    QVERIFY(!second->isOpen());

    QSettings saved(TestEnv::Current()->Path("sysconfig/config.ini"), QSettings::IniFormat);
    QCOMPARE(saved.value("sysConfig/BaudRate").toString(), QStringLiteral("9600"));
    QCOMPARE(saved.value("sysConfig/TestMethods").toString(), QStringLiteral("0"));
    QCOMPARE(saved.value("sysConfig/Databits").toString(), QStringLiteral("8"));
    // Keys the dialog does not edit survive the save.
    for (const char* key : {"Startbits", "Single", "UplayerDebug", "RmBaudRate"})
        QVERIFY2(saved.contains(QStringLiteral("sysConfig/") + key), key);
}

void tst_ShellDialogs::systemConfigSaveInChinese()
{
    QVERIFY(
        TestEnv::Current()->WriteFile("sysconfig/config.ini", "[sysConfig]\nBaudRate=9600\nTestMethods=3\n"));
    qxSystemConfig dlg(nullptr);
    auto* parities = dlg.findChild<QComboBox*>("cbTestMethods");
    auto* bauds = dlg.findChild<QComboBox*>("cbBaudRate");
    // The catalogue is installed after the dialog is built, so the checks cover retranslation of a
    // live dialog.
    Chinese zh;
    QVERIFY(zh.ok());
    // The reordered lists keep their order and choice through the change.
    QCOMPARE(Items(parities),
        (QStringList{QString::fromUtf8("偶校验"), QString::fromUtf8("无"), QString::fromUtf8("奇校验")}));
    QCOMPARE(parities->currentText(), QString::fromUtf8("奇校验"));
    QCOMPARE(bauds->currentText(), QStringLiteral("9600"));
    QCOMPARE(Items(bauds).last(), QStringLiteral("9600"));
    QCOMPARE(dlg.findChild<QLabel*>("label_4")->text(), QString::fromUtf8("奇偶校验"));

    ModalAnswerer::AcceptNext();
    dlg.findChild<QPushButton*>("pSaveConfig")->click();
    QVERIFY(ModalAnswerer::LastTexts().contains(QString::fromUtf8("保存成功！")));
    QSettings saved(TestEnv::Current()->Path("sysconfig/config.ini"), QSettings::IniFormat);
    // The saved parity does not depend on the displayed language: 3 is read and 3 is written back.
    QCOMPARE(saved.value("sysConfig/TestMethods").toString(), QStringLiteral("3"));
    QCOMPARE(saved.value("sysConfig/BaudRate").toString(), QStringLiteral("9600"));
}

// Save closes the probe's port to apply the settings: while another page
// writes into the probe's memory it saves and closes nothing, says why in
// its notice, and stays open; afterwards it saves as usual.
void tst_ShellDialogs::systemConfigSaveWaitsForAPageThatWrites()
{
    const QByteArray stored = "[sysConfig]\nBaudRate=9600\nDatabits=7\n";
    QVERIFY(TestEnv::Current()->WriteFile("sysconfig/config.ini", stored));
    qxPublicConfig writer(nullptr);
    qxSystemConfig dlg(nullptr);
    dlg.show();
    QSignalSpy saveOk(&dlg, &qxSystemConfig::Slot_SaveOk);
    dlg.findChild<QLineEdit*>("le_Databits")->setText("8");
    // The notice's text is taken from PortKeeper for the Write case, so it can be compared whole.
    const QString reason = PortKeeper::Reason(PortKeeper::Write);
    {
        // The scope marks the writer page as busy writing until the end of the block; the second
        // save after it goes through.
        const PageBusy::Scope write(writer.Busy(), PageBusy::Write);
        ModalAnswerer::AcceptNext();
        dlg.findChild<QPushButton*>("pSaveConfig")->click();
        QCOMPARE(ModalAnswerer::LastTexts(), QStringList{reason});
        QCOMPARE(saveOk.count(), 0);
        QVERIFY(dlg.isVisible());
        QFile file(TestEnv::Current()->Path("sysconfig/config.ini"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The file is byte for byte as written before, so the refused save touched nothing.
        QCOMPARE(file.readAll(), stored);
    }
    ModalAnswerer::AcceptNext();
    dlg.findChild<QPushButton*>("pSaveConfig")->click();
    QCOMPARE(saveOk.count(), 1);
    QSettings saved(TestEnv::Current()->Path("sysconfig/config.ini"), QSettings::IniFormat);
    QCOMPARE(saved.value("sysConfig/Databits").toString(), QStringLiteral("8"));
}

void tst_ShellDialogs::newFileName()
{
    qxNewFileName dlg;
    auto* edit = dlg.findChild<QLineEdit*>("le_FileName");
    auto* ok = dlg.findChild<QPushButton*>("pbOK");
    dlg.show();

    // A name of blanks only counts as empty: the box warns and stays open.
    QTest::keyClicks(edit, "   ");
    ModalAnswerer::AcceptNext();
    ok->click();
    QVERIFY(ModalAnswerer::LastTexts().contains(QStringLiteral("The file name is empty!")));
    QCOMPARE(dlg.FileName(), QString());
    QVERIFY(dlg.isVisible());

    edit->clear();
    QTest::keyClicks(edit, " a\\b*c/d?e:f\"g<h>i|j ");
    QCOMPARE(edit->text(), QStringLiteral(" abcdefghij "));
    ok->click();
    // The blanks are trimmed only in the name the dialog returns.
    QCOMPARE(dlg.FileName(), QStringLiteral("abcdefghij"));
    QVERIFY(!dlg.isVisible());

    dlg.show();
    dlg.findChild<QPushButton*>("pbCancel")->click();
    // Cancel leaves FileName empty even after an earlier OK set it.
    QCOMPARE(dlg.FileName(), QString());
}

void tst_ShellDialogs::numberLineEdits_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("signedText");
    QTest::addColumn<QString>("unsignedText");
    QTest::newRow("positive") << "123"
                              << "123"
                              << "123";
    // The unsigned edit drops the minus sign; the signed one keeps it.
    QTest::newRow("negative") << "-45"
                              << "-45"
                              << "45";
    // Letters and the decimal point are refused, so only the digits remain.
    QTest::newRow("letters and point") << "1a2.3"
                                       << "123"
                                       << "123";
    // Only nine digits are accepted; the tenth keystroke is dropped.
    QTest::newRow("ten digits") << "1234567890"
                                << "123456789"
                                << "123456789";
}

void tst_ShellDialogs::numberLineEdits()
{
    QFETCH(QString, typed);
    qxNumberLineEdit signedEdit;
    qxNumberLineEditUnsigned unsignedEdit;
    QTest::keyClicks(&signedEdit, typed);
    QTest::keyClicks(&unsignedEdit, typed);
    QTEST(signedEdit.text(), "signedText");
    QTEST(unsignedEdit.text(), "unsignedText");
}

void tst_ShellDialogs::chineseTexts()
{
    Chinese zh;
    QVERIFY(zh.ok());
    qxLogin login;
    QCOMPARE(login.windowTitle(), QString::fromUtf8("登录"));
    QCOMPARE(login.findChild<QLabel*>("label")->text(), QString::fromUtf8("密码："));
    QCOMPARE(login.findChild<QPushButton*>("pbOK")->text(), QString::fromUtf8("确认"));
    ModalAnswerer::AcceptNext();
    login.show();
    login.findChild<QPushButton*>("pbOK")->click();
    // The refusal notice is translated as well as the dialog's own widgets.
    QVERIFY(ModalAnswerer::LastTexts().contains(QString::fromUtf8("密码错误！")));

    qxNewFileName name;
    QCOMPARE(name.windowTitle(), QString::fromUtf8("新建文件"));
    QCOMPARE(name.findChild<QLabel*>("label")->text(), QString::fromUtf8("文件名："));
}

// Pictures of the forms for a person to look at.
void tst_ShellDialogs::screenshots()
{
    TINTARO_SCREENSHOTS_ONLY();
    const QString dir = TintaroTest::ShotDir();
    for (const QString& lang : {QStringLiteral("en"), QStringLiteral("zh")}) {
        // The catalogue is installed only in the "zh" pass. Declared before the dialogs, it is
        // destroyed after them, so the catalogue is removed only when that pass's dialogs are
        // gone.
        std::unique_ptr<Chinese> zh;
        if (lang == QLatin1String("zh"))
            zh.reset(new Chinese);
        qxLogin login;
        login.show();
        QVERIFY(login.grab().save(dir + "/login_" + lang + ".png"));
        qxNewFileName name;
        name.show();
        QVERIFY(name.grab().save(dir + "/newfilename_" + lang + ".png"));
        qxSystemConfig config(nullptr);
        config.show();
        QVERIFY(config.grab().save(dir + "/systemconfig_" + lang + ".png"));
        qxShowRGB rgb;
        rgb.setColor("30,144,255");
        rgb.show();
        QVERIFY(rgb.grab().save(dir + "/showrgb_" + lang + ".png"));
        qxShowPicture picture;
        picture.setColor("255,152,0");
        picture.show();
        QVERIFY(picture.grab().save(dir + "/showpicture_" + lang + ".png"));
        // The probe dialogs, without a probe.
        QXCommandTooler console(nullptr, "Command Tool");
        console.show();
        QVERIFY(console.grab().save(dir + "/console_" + lang + ".png"));
        qxPublicConfigNEW params(nullptr, QString());
        params.show();
        QVERIFY(params.grab().save(dir + "/params_" + lang + ".png"));
        qxSyncFreq sync(nullptr);
        sync.show();
        QVERIFY(sync.grab().save(dir + "/syncfreq_" + lang + ".png"));
        qxVersionInfo version(nullptr);
        version.show();
        WaitMs(50);
        QVERIFY(version.grab().save(dir + "/version_" + lang + ".png"));
    }
}

TINTARO_TEST_MAIN(tst_ShellDialogs)
#include "tst_ShellDialogs.moc"
