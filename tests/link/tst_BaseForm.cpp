// The base parameter form and its slots: structure, the mode-file and
// frequency-list buttons, the mode list, the reference-meter settings and
// the Chinese texts.

#include "SimProbe.h"
#include "TintaroTest.h"

#include "link/qxCfgData.h"
#include "link/qxPublicConfig.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTextEdit>
#include <QTranslator>

#include <memory>

namespace
{

// Looks up a descendant of `o` with the given object name and type T; when none matches it logs a
// warning that names the widget and returns null.
template <typename T> T* Child(QObject& o, const char* name)
{
    T* w = o.findChild<T*>(QLatin1String(name));
    if (!w)
        qWarning("no child %s", name);
    return w;
}

// Makes the table `rows` long and fills only columns 0 and 1 with "n<row>" and "p<row>". For
// example, 3 rows give n0, n1, n2 and p0, p1, p2, so each move or delete below can be traced by
// text.
void FillTable(QTableWidget* t, int rows)
{
    t->setRowCount(rows);
    for (int r = 0; r < rows; ++r) {
        t->setItem(r, 0, new QTableWidgetItem(QStringLiteral("n%1").arg(r)));
        t->setItem(r, 1, new QTableWidgetItem(QStringLiteral("p%1").arg(r)));
    }
}

// Reads one column from top to bottom. A cell with no item gives an empty string, so the list
// keeps one entry per row and its positions stay comparable.
QStringList Column(QTableWidget* t, int col)
{
    QStringList out;
    for (int r = 0; r < t->rowCount(); ++r)
        out << (t->item(r, col) ? t->item(r, col)->text() : QString());
    return out;
}

} // namespace

// Receives the URLs that QDesktopServices hands it once it is set as the handler for a scheme. The
// method name given to setUrlHandler must match the slot `open`.
class UrlCatcher : public QObject
{
    Q_OBJECT
public:
    // In the order the form asked to open them.
    QList<QUrl> urls;
public slots:
    void open(const QUrl& url) { urls << url; }
};

// Runs against the form with a transport tap installed. Each call the form would hand to the port
// is recorded in `calls`, so a test checks the command, type and operation without reading a port.
class tst_BaseForm : public QObject
{
    Q_OBJECT

    QList<ProbeTransportCall> calls;

private slots:
    // The tap is installed once for the whole case and captures `this`. cleanupTestCase removes
    // it, so it never outlives this object.
    void initTestCase()
    {
        qxPublicConfig::SetTransportTap([this](const ProbeTransportCall& c) { calls.append(c); });
    }
    void cleanupTestCase() { qxPublicConfig::SetTransportTap(nullptr); }
    // Runs before each test. It empties the recorded calls, restores port mode 0, which
    // getModeAndSetMode changes to 1, and drops queued dialog answers so one test's answers cannot
    // meet another test's dialogs.
    void init()
    {
        calls.clear();
        qxCfgData::GetInstance()->serialPortMode = 0;
        ModalAnswerer::Clear();
    }

    // Checks a freshly built form with no parent: titles, combo contents, the table's shape and
    // widths, which controls are hidden, disabled or read-only, and the radio buttons checked at
    // first.
    void structure()
    {
        qxPublicConfig d(nullptr);
        QCOMPARE(d.windowTitle(), QStringLiteral("Para Setting"));
        QCOMPARE(d.objectName(), QStringLiteral("qxPublicConfigClass"));
        QComboBox* ch = Child<QComboBox>(d, "cb_ZMemoryCH");
        QComboBox* id = Child<QComboBox>(d, "cb_ZMemoryID");
        // Both memory combos hold four entries, with "1" listed before "0", and the first entry is
        // selected.
        for (QComboBox* box : {ch, id}) {
            QCOMPARE(box->count(), 4);
            QCOMPARE(box->itemText(0), QStringLiteral("1"));
            QCOMPARE(box->itemText(1), QStringLiteral("0"));
            QCOMPARE(box->currentIndex(), 0);
        }
        QComboBox* file = Child<QComboBox>(d, "cb_FileName");
        QCOMPARE(file->currentText(), QStringLiteral("Default"));
        QTableWidget* table = Child<QTableWidget>(d, "twReguList");
        QCOMPARE(table->columnCount(), 3);
        QCOMPARE(table->rowCount(), 0);
        QCOMPARE(table->horizontalHeaderItem(2)->text(), QStringLiteral("Select"));
        QCOMPARE(table->columnWidth(0), 60);
        QCOMPARE(table->columnWidth(1), 180);
        QCOMPARE(table->columnWidth(2), 80);
        QVERIFY(Child<QWidget>(d, "wd_makefile")->isHidden());
        QVERIFY(!Child<QLineEdit>(d, "le_Vsyncf")->isEnabled());
        QVERIFY(Child<QRadioButton>(d, "rb_SyncMode0")->isChecked());
        QVERIFY(Child<QRadioButton>(d, "rb_Dispalymode0")->isChecked());
        QVERIFY(Child<QRadioButton>(d, "rb_Averaging2")->isChecked());
        QVERIFY(Child<QRadioButton>(d, "rb_DisplayDigits1")->isChecked());
        QCOMPARE(Child<QLineEdit>(d, "le_RefxyLvX")->text(), QStringLiteral(".3127"));
        QVERIFY(Child<QLineEdit>(d, "le_RefxyLvX")->isReadOnly());
        QCOMPARE(Child<QLabel>(d, "tb_ModeEdit")->text(), QStringLiteral("       Mode File Edit"));
        QCOMPARE(d.GetTextLog(), Child<QTextEdit>(d, "textLog"));
        // The sync group gives rb_SyncModeN the id N, and the button the form records as checked
        // starts at mode 0.
        QCOMPARE(d.syncModeGroup->id(Child<QRadioButton>(d, "rb_SyncMode3")), 3);
        QCOMPARE(d.checkedSyncButton, static_cast<QAbstractButton*>(Child<QRadioButton>(d, "rb_SyncMode0")));
    }

    // Picking an index in either combo moves the other combo to the same index, in both
    // directions.
    void memoryCombosFollowEachOther()
    {
        qxPublicConfig d(nullptr);
        QComboBox* ch = Child<QComboBox>(d, "cb_ZMemoryCH");
        QComboBox* id = Child<QComboBox>(d, "cb_ZMemoryID");
        ch->setCurrentIndex(2);
        QCOMPARE(id->currentIndex(), 2);
        id->setCurrentIndex(3);
        QCOMPARE(ch->currentIndex(), 3);
    }

    void syncModeEnablesFrequency()
    {
        qxPublicConfig d(nullptr);
        QLineEdit* vsync = Child<QLineEdit>(d, "le_Vsyncf");
        // Mode 4 is the one that enables the frequency edit and gives it a white background.
        Child<QRadioButton>(d, "rb_SyncMode4")->click();
        QVERIFY(vsync->isEnabled());
        QCOMPARE(vsync->styleSheet(), QStringLiteral("background:#fff; border:1px solid  rgb(153,153,153);"));
        for (const char* name : {"rb_SyncMode0", "rb_SyncMode1", "rb_SyncMode2", "rb_SyncMode3"}) {
            // Mode 4 is clicked again before each other mode, so each click starts from an enabled
            // edit and is seen to disable it.
            Child<QRadioButton>(d, "rb_SyncMode4")->click();
            Child<QRadioButton>(d, name)->click();
            QVERIFY2(!vsync->isEnabled(), name);
        }
        // The whole style string is compared, double space included, so only the background colour
        // may differ from the enabled one.
        QCOMPARE(
            vsync->styleSheet(), QStringLiteral("background:#e0e0e0; border:1px solid  rgb(153,153,153);"));
    }

    void fileEditCheckBox()
    {
        qxPublicConfig d(nullptr);
        QCheckBox* edit = Child<QCheckBox>(d, "ck_FileEdit");
        // The first click checks the box: path and file name are enabled and Get Mode is disabled.
        // The second click unchecks it and reverses these.
        edit->click();
        QVERIFY(Child<QPushButton>(d, "pbPath")->isEnabled());
        QVERIFY(Child<QComboBox>(d, "cb_FileName")->isEnabled());
        QVERIFY(!Child<QPushButton>(d, "pbGetMode")->isEnabled());
        edit->click();
        QVERIFY(!Child<QPushButton>(d, "pbSave")->isEnabled());
        QVERIFY(!Child<QLabel>(d, "tb_ModeEdit")->isEnabled());
        QVERIFY(Child<QPushButton>(d, "pbMemorySet")->isEnabled());
    }

    void clearAndNewFile()
    {
        qxPublicConfig d(nullptr);
        d.AppendLog(QStringLiteral("line"), QStringLiteral("red"));
        Child<QPushButton>(d, "pbClear")->click();
        QVERIFY(d.GetTextLog()->toPlainText().isEmpty());

        QComboBox* file = Child<QComboBox>(d, "cb_FileName");
        // A new file adds an empty, editable entry after "Default" and selects it, giving 2
        // entries with index 1 current.
        Child<QPushButton>(d, "pbNewFile")->click();
        QCOMPARE(file->count(), 2);
        QCOMPARE(file->currentIndex(), 1);
        QVERIFY(file->currentText().isEmpty());
        QVERIFY(file->isEditable());
    }

    void getModeAndSetMode()
    {
        qxPublicConfig d(nullptr);
        // Counts Signal_ConfigSave. It stays 0 while nothing is sent and rises by one for each
        // button that sends.
        QSignalSpy saved(&d, &qxPublicConfig::Signal_ConfigSave);
        QComboBox* file = Child<QComboBox>(d, "cb_FileName");
        // A second file is selected, so the reset to the first entry on a closed port can be seen.
        file->addItem(QStringLiteral("Other"));
        file->setCurrentIndex(1);

        // Double-port mode: a message and nothing else.
        qxCfgData::GetInstance()->serialPortMode = 1;
        // Two dialogs are answered ahead, one for each button. Both carry the single-port message,
        // the file stays at index 1 and nothing is sent.
        ModalAnswerer::AcceptNext(2);
        Child<QPushButton>(d, "pbGetMode")->click();
        Child<QPushButton>(d, "pbMemorySet")->click();
        QCOMPARE(ModalAnswerer::AnsweredCount(), 2);
        QVERIFY(ModalAnswerer::LastTexts().contains(QStringLiteral("Configure a single serial port!")));
        QCOMPARE(file->currentIndex(), 1);
        QVERIFY(calls.isEmpty());
        qxCfgData::GetInstance()->serialPortMode = 0;

        // Port closed: a red line, nothing sent.
        Child<QPushButton>(d, "pbGetMode")->click();
        // With the port closed, Get Mode still moves the file back to the first entry before it
        // logs the failure.
        QCOMPARE(file->currentIndex(), 0);
        QVERIFY(d.GetTextLog()->toPlainText().contains(QLatin1String("Serial connection failed!")));
        QVERIFY(calls.isEmpty());
        QCOMPARE(saved.count(), 0);

        // The simulated probe opens the shared port. From then on a click sends "IDO\r" once, with
        // type 1 and operation 1.
        SimProbe probe;
        QVERIFY(probe.OpenSharedPort());
        Child<QPushButton>(d, "pbGetMode")->click();
        QCOMPARE(calls.size(), 1);
        QCOMPARE(calls.first().command, QByteArray("IDO\r"));
        QCOMPARE(calls.first().type, 1u);
        QCOMPARE(calls.first().operation, 1u);
        QCOMPARE(saved.count(), 1);
        // Waits up to 5 s for the exchange to end, so that the Memory Set click below finds the
        // port no longer busy.
        QVERIFY(WaitFor([&] { return !d.PortBusy(); }, 5000));

        // Emptied, so that only what Memory Set sends is counted.
        calls.clear();
        d.AddModeRecord(CmdTypeSCS, QStringLiteral("1"), QString(), 0);
        Child<QPushButton>(d, "pbMemorySet")->click();
        // The list is cleared first, so only the closing "MCH," goes out.
        QCOMPARE(calls.size(), 1);
        QCOMPARE(calls.first().command, QByteArray("MCH,\r"));
        QCOMPARE(calls.first().type, 24u);
        QCOMPARE(calls.first().operation, 0u);
        QCOMPARE(saved.count(), 2);
        QVERIFY(d.modeList.isEmpty());
        QVERIFY(WaitFor([&] { return !d.PortBusy(); }, 5000));
    }

    // Record i gets the texts "a<i>" and "b<i>", so the command sent shows which record went. For
    // example, "sync mode" with index 0 sends "SCS,a0\r" and keeps both records. An index equal to
    // the size sends the closing "MCH,\r" and empties the list. In "pair trims, index past", one
    // record is left, index 2 lies beyond it, and nothing is sent.
    void applyModeRecord_data()
    {
        QTest::addColumn<QList<int>>("types");
        QTest::addColumn<int>("index");
        QTest::addColumn<QByteArray>("sent");
        QTest::addColumn<int>("sizeAfter");
        QTest::newRow("empty list") << QList<int>{} << 0 << QByteArray("MCH,\r") << 0;
        QTest::newRow("index at the end") << QList<int>{25, 26} << 2 << QByteArray("MCH,\r") << 0;
        QTest::newRow("sync mode") << QList<int>{25, 26} << 0 << QByteArray("SCS,a0\r") << 2;
        QTest::newRow("speed mode") << QList<int>{25, 26} << 1 << QByteArray("FSC,a1\r") << 2;
        QTest::newRow("status") << QList<int>{9} << 0 << QByteArray("STR,a0\r") << 1;
        QTest::newRow("display mode") << QList<int>{21} << 0 << QByteArray("MDS,a0\r") << 1;
        QTest::newRow("tag ignores text") << QList<int>{2} << 0 << QByteArray("RPR,1\r") << 1;
        // This record is kept in the list but produces no call.
        QTest::newRow("type 3 not sent") << QList<int>{3} << 0 << QByteArray() << 1;
        // The last of three or more records is a pair: the three last go and it comes back.
        QTest::newRow("pair trims") << QList<int>{25, 26, 27, 30, 28} << 2 << QByteArray("ARS,a4,b4\r") << 3;
        QTest::newRow("pair trims, index past") << QList<int>{25, 26, 28} << 2 << QByteArray() << 1;
    }
    void applyModeRecord()
    {
        QFETCH(QList<int>, types);
        QFETCH(int, index);
        QFETCH(QByteArray, sent);
        QFETCH(int, sizeAfter);
        qxPublicConfig d(nullptr);
        for (int i = 0; i < types.size(); ++i)
            d.AddModeRecord(types.at(i), QStringLiteral("a%1").arg(i), QStringLiteral("b%1").arg(i), 3);
        d.ApplyModeRecord(index);
        // Only the first recorded call is compared; an empty array stands for no call.
        QCOMPARE(calls.isEmpty() ? QByteArray() : calls.first().command, sent);
        QCOMPARE(d.modeList.size(), sizeAfter);
    }

    void frequencyList()
    {
        qxPublicConfig d(nullptr);
        QTableWidget* t = Child<QTableWidget>(d, "twReguList");
        FillTable(t, 3);

        // Moving the bottom row down is refused with a message, and both the table and the current
        // row stay as they were.
        t->setCurrentCell(2, 0);
        ModalAnswerer::AcceptNext();
        Child<QPushButton>(d, "pbFreqDown")->click();
        QCOMPARE(ModalAnswerer::LastTexts(), QStringList{QStringLiteral("Already The Bottom!")});
        QCOMPARE(Column(t, 0), (QStringList{"n0", "n1", "n2"}));
        QCOMPARE(t->currentRow(), 2);

        t->setCurrentCell(0, 0);
        ModalAnswerer::AcceptNext();
        Child<QPushButton>(d, "pbFreqUp")->click();
        QCOMPARE(ModalAnswerer::LastTexts(), QStringList{QStringLiteral("Already The Top!")});

        t->setCurrentCell(0, 0);
        // Row 0 moves down by swapping both columns with row 1, and the current row follows it to
        // 1. The Up click then undoes the swap.
        Child<QPushButton>(d, "pbFreqDown")->click();
        QCOMPARE(Column(t, 0), (QStringList{"n1", "n0", "n2"}));
        QCOMPARE(Column(t, 1), (QStringList{"p1", "p0", "p2"}));
        QCOMPARE(t->currentRow(), 1);
        Child<QPushButton>(d, "pbFreqUp")->click();
        QCOMPARE(Column(t, 0), (QStringList{"n0", "n1", "n2"}));
        QCOMPARE(t->currentRow(), 0);

        // A selection over two rows is refused.
        t->clearSelection();
        // Two cells in different rows are selected, which is the case the delete refuses.
        t->item(0, 0)->setSelected(true);
        t->item(1, 1)->setSelected(true);
        ModalAnswerer::AcceptNext();
        Child<QPushButton>(d, "pbFreqDelete")->click();
        QCOMPARE(ModalAnswerer::LastTexts(), QStringList{QStringLiteral("Only Select One!")});
        QCOMPARE(t->rowCount(), 3);

        // Delete renumbers column 0 from 1.
        t->clearSelection();
        // Deleting row 1 removes p1 and rewrites column 0 as "1", "2", replacing n0 and n2.
        t->setCurrentCell(1, 0);
        Child<QPushButton>(d, "pbFreqDelete")->click();
        QCOMPARE(t->rowCount(), 2);
        QCOMPARE(Column(t, 0), (QStringList{"1", "2"}));
        QCOMPARE(Column(t, 1), (QStringList{"p0", "p2"}));
        // Every dialog the form showed had an answer queued for it.
        QCOMPARE(ModalAnswerer::UnexpectedCount(), 0);
    }

    void checkSingleRowSelected()
    {
        qxPublicConfig d(nullptr);
        QTableWidget* t = Child<QTableWidget>(d, "twReguList");
        FillTable(t, 2);
        // An empty selection passes, and so do two cells of one row. A cell in a second row fails
        // and raises one dialog.
        QVERIFY(d.CheckSingleRowSelected()); // nothing selected
        t->item(1, 0)->setSelected(true);
        t->item(1, 1)->setSelected(true);
        QVERIFY(d.CheckSingleRowSelected());
        t->item(0, 1)->setSelected(true);
        ModalAnswerer::AcceptNext();
        QVERIFY(!d.CheckSingleRowSelected());
        QCOMPARE(ModalAnswerer::AnsweredCount(), 1);
    }

    // The mode-file folder opens in the desktop's file manager; nothing is
    // run through a shell.
    void pathButtonOpensFolder()
    {
        UrlCatcher catcher;
        // The handler catches file URLs, so the Path button opens no real file manager. It is
        // removed before any compare, because a failing compare returns early and would leave the
        // handler set.
        QDesktopServices::setUrlHandler(QStringLiteral("file"), &catcher, "open");
        qxPublicConfig d(nullptr);
        Child<QPushButton>(d, "pbPath")->click();
        QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
        QCOMPARE(catcher.urls.size(), 1);
        QVERIFY(catcher.urls.first().isLocalFile());
        // The folder opened is pcfg/tim under the application's directory.
        QCOMPARE(
            catcher.urls.first().toLocalFile(), TestEnv::Current()->AppDir() + QStringLiteral("/pcfg/tim"));
    }

    void regulateConfig()
    {
        TestEnv* env = TestEnv::Current();
        const QString file = QStringLiteral("sysconfig/RegulateConfig.ini");
        // Removed so the read takes the path where no file exists.
        QFile::remove(env->Path(file));
        qxPublicConfig d(nullptr);
        QCOMPARE(d.baudRate, 115200); // from the port settings
        // Set to a mode other than single probe, so the read is seen to reset it.
        d.referenceMeterMode = eRegulatePgMode;
        // With no file, the read sets 38400 baud, 7 data bits, single probe and gear 5, and does
        // not create the file.
        d.ReadRegulateConfig();
        QCOMPARE(d.baudRate, 38400);
        QCOMPARE(d.databits, 7);
        QCOMPARE(d.referenceMeterMode, eRegulateSingleProbe);
        QCOMPARE(d.userGear, 5);
        QVERIFY(!env->Exists(file));

        QVERIFY(env->WriteFile(file,
            "[RegulateConfig]\nOpearType=Automatic\nManualGear=1\nstrChannel=1\n"
            "BaudRate=9600\n"));
        // Set beforehand so the read is seen to keep this mode and to change probeMode from 0 to
        // 1.
        d.referenceMeterMode = eRegulateDoubleProbe;
        qxCfgData::GetInstance()->probeMode = 0;
        d.ReadRegulateConfig();
        QCOMPARE(d.referenceMeterMode, eRegulateDoubleProbe); // neither pcMode nor pgMode
        QCOMPARE(d.baudRate, 9600);
        // The file has no data-bits key, and the value read is 0, not the 7 used when there is no
        // file.
        QCOMPARE(d.databits, 0);
        QVERIFY(d.manualGearFlag);
        QCOMPARE(qxCfgData::GetInstance()->probeMode, 1);

        // With both pcMode and pgMode true, pcMode is the one taken.
        QVERIFY(env->WriteFile(file, "[RegulateConfig]\nOpearType=Automatic\npcMode=true\npgMode=true\n"));
        d.ReadRegulateConfig();
        QCOMPARE(d.referenceMeterMode, eRegulatePcMode);
        QVERIFY(env->WriteFile(file, "[RegulateConfig]\nOpearType=Manual\neDoubleProbeMode=true\n"));
        d.ReadRegulateConfig();
        QCOMPARE(d.referenceMeterMode, eRegulateDoubleProbe);
        // Any OpearType other than the two named gives single probe.
        QVERIFY(env->WriteFile(file, "[RegulateConfig]\nOpearType=Other\n"));
        d.ReadRegulateConfig();
        QCOMPARE(d.referenceMeterMode, eRegulateSingleProbe);
        // Removed so later tests start with no file.
        QFile::remove(env->Path(file));
    }

    void hasLetter_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("letter");
        // The rows expect a Latin letter in either case to count as a letter, and Chinese
        // characters and digits not to count.
        QTest::newRow("number") << "12.5" << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("error code") << "ER10" << true;
        QTest::newRow("lower case") << "1.2e" << true;
        QTest::newRow("Chinese") << QStringLiteral("通道") << false;
    }
    void hasLetter()
    {
        QFETCH(QString, text);
        QFETCH(bool, letter);
        qxPublicConfig d(nullptr);
        QCOMPARE(d.HasLetter(text), letter);
    }

    void displayModeButton_data()
    {
        QTest::addColumn<uint>("mode");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("checked");
        QTest::newRow("0") << 0u << 4 << "rb_Dispalymode0";
        QTest::newRow("3") << 3u << 4 << "rb_Dispalymode0";
        QTest::newRow("1") << 1u << 4 << "rb_Dispalymode1";
        QTest::newRow("5") << 5u << 4 << "rb_Dispalymode5";
        QTest::newRow("6") << 6u << 4 << "rb_Dispalymode6";
        QTest::newRow("7") << 7u << 4 << "rb_Dispalymode7";
        QTest::newRow("8 ignored") << 8u << 4 << "rb_Dispalymode6";
        QTest::newRow("other kind") << 7u << 3 << "rb_Dispalymode6";
    }
    void displayModeButton()
    {
        QFETCH(uint, mode);
        QFETCH(int, kind);
        QFETCH(QString, checked);
        qxPublicConfig d(nullptr);
        // Mode 6 is checked first, so an ignored call shows as mode 6 staying checked.
        Child<QRadioButton>(d, "rb_Dispalymode6")->setChecked(true);
        d.CheckDisplayModeButton(mode, kind);
        QVERIFY(d.findChild<QRadioButton*>(checked)->isChecked());
    }

    void bitDecoders()
    {
        // 0x01 reversed is 0x80. 0xC4 is 11000100, which reversed is 00100011, or 0x23.
        QCOMPARE(qxPublicConfig::ReverseByteBits(0x01), quint8(0x80));
        QCOMPARE(qxPublicConfig::ReverseByteBits(0xC4), quint8(0x23));
        QCOMPARE(qxPublicConfig::ByteToBitText(0xA5), QStringLiteral("10100101"));
        // The text is read most significant bit first: ones at 2^8 and 2^0 give 257.
        QCOMPARE(qxPublicConfig::BitTextToWord(QStringLiteral("00000000000000000000000100000001")), 257u);
        // 101100 read least significant bit first is 1 + 4 + 8 = 13.
        QCOMPARE(qxPublicConfig::BitTextToInt(QStringLiteral("101100")), 13); // least significant first
        // Sixty-four bits, most significant first: 0x3FF0 followed by zeros is the IEEE 754 double
        // 1.0.
        QCOMPARE(qxPublicConfig::BitTextToDouble(QStringLiteral("0011111111110000") + QString(48, '0')), 1.0);
        qxPublicConfig d(nullptr);
        d.NearestPow2Exponent(500000.0 / 4);
        QCOMPARE(d.userGear, 2);
        QCOMPARE(d.MaxOfThree(1, 3, 2), 3.0);
    }

    // The Chinese catalogue covers nine texts of the form; the rest stay English.
    void chineseTexts()
    {
        qxPublicConfig d(nullptr);
        // Saves an image of the form in English; a second image is saved once the Chinese texts
        // are in.
        d.grab().save(QStringLiteral("/tmp/base_form_en.png"));
        QTranslator zh;
        QVERIFY(zh.load(QStringLiteral(":/Tintaro/Resources/Translation_zh_CN.qm")));
        // Installing a translator posts LanguageChange events, and processEvents delivers them so
        // the form retranslates before the texts are compared.
        QApplication::installTranslator(&zh);
        QApplication::processEvents();
        QCOMPARE(Child<QLabel>(d, "label_8")->text(), QStringLiteral("通道号："));
        QCOMPARE(Child<QPushButton>(d, "pbClear")->text(), QStringLiteral("清空日志"));
        QCOMPARE(Child<QRadioButton>(d, "rb_Averaging1")->text(), QStringLiteral("快速"));
        // One of the texts the catalogue does not cover, so it stays English.
        QCOMPARE(Child<QPushButton>(d, "pbGetMode")->text(), QStringLiteral("Get Mode"));
        QCOMPARE(d.tr("Is getting data..."), QStringLiteral("等待设备回复..."));
        d.grab().save(QStringLiteral("/tmp/base_form_zh.png"));

        // The placeholder is recognised in the current language.
        qxCfgData::GetInstance()->debugEnabled = false;
        d.LogSend(QStringLiteral("MES\r"));
        // The log line ends with the waiting text as the installed catalogue gives it.
        QVERIFY(d.GetTextLog()->toPlainText().endsWith(QStringLiteral("等待设备回复...")));
        // Removing the translator and processing events again brings the English texts back.
        QApplication::removeTranslator(&zh);
        QApplication::processEvents();
        QCOMPARE(Child<QLabel>(d, "label_8")->text(), QStringLiteral("Memory CH:"));
    }
};

TINTARO_TEST_MAIN(tst_BaseForm)
#include "tst_BaseForm.moc"
