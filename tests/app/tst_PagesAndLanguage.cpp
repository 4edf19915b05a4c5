// What a page shows and sends before the user does anything, and how tabs,
// window titles and the texts pages give in code (context menus, tooltips)
// follow the language in both directions.

#include "SimProbe.h"
#include "TintaroTest.h"

#include "app/qxTintaro.h"
#include "calibration/QXFactoryCalibration.h"
#include "calibration/QXUserCalibration.h"
#include "calibration/qxDownloadCoef.h"
#include "calibration/qxMemeryCHInfo.h"
#include "firmware/qxFirmwareUpgrade.h"
#include "firmware/qxFirmwareUpgradeArm.h"
#include "link/UserDownloadRecovery.h"
#include "link/qxPublicConfig.h"
#include "link/qxSerialPortSetting.h"
#include "measure/qxFlickerSet.h"
#include "platform/AppPaths.h"
#include "shell/QXCommandTooler.h"
#include "shell/qxLogin.h"
#include "shell/qxNewFileName.h"
#include "shell/qxPublicConfigNEW.h"
#include "shell/qxSyncFreq.h"
#include "shell/qxSystemConfig.h"
#include "shell/qxVersionInfo.h"
#include "ui_qxTintaro.h"
#include "views/qxColorGamut.h"
#include "views/qxGamma.h"
#include "views/qxMeasure.h"
#include "views/qxSpectrum.h"
#include "wave/qxWaveForm.h"
#include "wave/qxWaveFormJWA.h"
#include "wave/qxWaveResponseTime.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>

#include <functional>
#include <memory>

using PageMaker = std::function<qxPublicConfig*(qxPublicConfig* hub)>;
Q_DECLARE_METATYPE(PageMaker)
using WindowMaker = std::function<QWidget*(qxPublicConfig* hub)>;
Q_DECLARE_METATYPE(WindowMaker)
using Preparation = std::function<void(QWidget* window)>;
Q_DECLARE_METATYPE(Preparation)

namespace
{
// The title of the base form that pages and dialogs must not show; the page test below compares
// against the same text written out in full.
const QString kBaseTitle = QStringLiteral("Para Setting");

// Labels are collected in tab order, so comparing with a QStringList checks both the texts and
// their order.
QStringList TabTexts(qxTintaro& w)
{
    QStringList texts;
    for (int i = 0; i < w.Form().tabWidget->count(); ++i)
        texts << w.Form().tabWidget->tabText(i);
    return texts;
}

// Windows and tab pages that show the base form's title.
QStringList BaseTitles(qxTintaro& w)
{
    QStringList found;
    // Only visible top-level windows count here. Tab pages are checked below whatever their
    // visibility, since only the current tab's page is on show. An empty result means the check
    // passed; otherwise the class names identify the offenders.
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->isVisible() && top->windowTitle() == kBaseTitle)
            found << top->metaObject()->className();
    for (int i = 0; i < w.Form().tabWidget->count(); ++i)
        if (w.Form().tabWidget->widget(i)->windowTitle() == kBaseTitle)
            found << w.Form().tabWidget->widget(i)->metaObject()->className();
    return found;
}

// The inputs of `window` (not those of its own dialogs; a combo or spin
// box's line edit is its owner's), in a fixed order.
QList<QWidget*> Inputs(QWidget* window)
{
    QList<QWidget*> found;
    // findChildren is recursive, so this visits every descendant, including the widgets of child
    // dialogs that the next check drops.
    for (QWidget* w : window->findChildren<QWidget*>()) {
        // A child dialog is a window of its own, so its widgets report a different window().
        // Comparing with window->window() rather than window lets a page embedded in a tab be
        // checked against the main window that holds it.
        if (w->window() != window->window())
            continue;
        const QWidget* parent = w->parentWidget();
        if (qobject_cast<QLineEdit*>(w)
            && (qobject_cast<const QComboBox*>(parent) || qobject_cast<const QAbstractSpinBox*>(parent)))
            continue;
        // QAbstractSpinBox also matches QDateTimeEdit and QDoubleSpinBox, so all spin and date
        // inputs are kept here and told apart in Values.
        if (qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w) || qobject_cast<QAbstractSpinBox*>(w))
            found << w;
    }
    return found;
}

// What each input holds, one line each ("combo cb_mode #2"): the values a
// user could have typed or chosen, never a translated text.
QStringList Values(QWidget* window)
{
    QStringList lines;
    for (QWidget* w : Inputs(window)) {
        QString value;
        // Combos record their index and item data, never the item text, because the text is
        // retranslated and would differ between languages; an editable combo adds what was typed.
        // An abstract spin box of another kind gets an empty value.
        if (auto* e = qobject_cast<QLineEdit*>(w))
            value = QStringLiteral("edit \"%1\"").arg(e->text());
        else if (auto* c = qobject_cast<QComboBox*>(w))
            value = QStringLiteral("combo #%1 data \"%2\"%3")
                        .arg(c->currentIndex())
                        .arg(c->currentData().toString(),
                            c->isEditable() ? QStringLiteral(" typed \"%1\"").arg(c->currentText())
                                            : QString());
        else if (auto* d = qobject_cast<QDateTimeEdit*>(w))
            value = QStringLiteral("date %1").arg(d->dateTime().toString(Qt::ISODate));
        else if (auto* sb = qobject_cast<QSpinBox*>(w))
            value = QStringLiteral("spin %1").arg(sb->value());
        else if (auto* db = qobject_cast<QDoubleSpinBox*>(w))
            value = QStringLiteral("spin %1").arg(db->value());
        // Lines read like "QLineEdit le_ms: edit \"250\"". The class name keeps apart inputs whose
        // object names are empty.
        lines << QStringLiteral("%1 %2: %3")
                     .arg(QLatin1String(w->metaObject()->className()), w->objectName(), value);
    }
    return lines;
}

// Counts the language changes a window has been told of.
class LanguageChanges : public QObject
{
public:
    // The filter sits on the window itself, so it only counts LanguageChange events delivered to
    // that object, not those sent to its children.
    explicit LanguageChanges(QWidget* window) { window->installEventFilter(this); }
    // The typing test polls this through WaitFor: 1 after the switch to Chinese, 2 after the
    // switch back.
    int count = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::LanguageChange)
            ++count;
        // Returning false passes the event on, so the window still retranslates while being
        // counted.
        return false;
    }
};

// Gives every input but those in `skip` a value other than the one it
// shows, as a user could have left it (a text its validator takes, another
// list item, another spin value). The page is told nothing: only what the
// inputs hold matters here.
void FillOthers(QWidget* window, const QStringList& skip)
{
    // The candidates are tried in order, and the first one that differs from the current text,
    // passes the validator and fits maxLength is used. For example, an edit showing "7" with no
    // validator gets "42". If no candidate fits, the edit is left as it is.
    const QStringList texts{"7", "42", "0.5", "12", "3"};
    for (QWidget* w : Inputs(window)) {
        if (skip.contains(w->objectName()))
            continue;
        // Blocks every signal of this one input until the end of the iteration, so slots on
        // textChanged or currentIndexChanged do not run.
        const QSignalBlocker hold(w);
        if (auto* e = qobject_cast<QLineEdit*>(w)) {
            // t is a copy because validate takes a non-const reference; pos is required by its
            // signature and not used afterwards.
            for (QString t : texts) {
                int pos = 0;
                const bool taken
                    = !e->validator() || e->validator()->validate(t, pos) == QValidator::Acceptable;
                if (t != e->text() && taken && t.size() <= e->maxLength()) {
                    e->setText(t);
                    break;
                }
            }
        } else if (auto* c = qobject_cast<QComboBox*>(w)) {
            // A combo with two or more items moves to the next one and wraps, so index 2 of 3
            // becomes 0. A single-item combo only changes if it is editable, and a non-editable
            // one with at most one item stays as it is.
            if (c->count() > 1)
                c->setCurrentIndex((c->currentIndex() + 1) % c->count());
            else if (c->isEditable())
                c->setEditText(QStringLiteral("9"));
        } else if (auto* d = qobject_cast<QDateTimeEdit*>(w)) {
            // Moves one day forward, unless that would come within a day of the maximum; then it
            // moves one day back.
            d->setDateTime(d->dateTime().addDays(d->dateTime() < d->maximumDateTime().addDays(-1) ? 1 : -1));
        } else if (auto* sb = qobject_cast<QSpinBox*>(w)) {
            // A spin box at its maximum steps down, since stepping up would be clamped back to the
            // same value.
            sb->setValue(sb->value() < sb->maximum() ? sb->value() + 1 : sb->value() - 1);
        } else if (auto* db = qobject_cast<QDoubleSpinBox*>(w)) {
            // Adding 1 above the maximum is clamped by setValue; with value 0.5 and maximum 1.0
            // the box ends at 1.0, which still differs.
            db->setValue(db->value() < db->maximum() ? db->value() + 1 : db->value() - 1);
        }
    }
}

QString ActionTexts(const QList<QAction*>& actions)
{
    QStringList texts;
    for (const QAction* a : actions)
        texts << a->text();
    return texts.join(QStringLiteral(" | "));
}

// The texts a window gives in code, one line each, sorted: the entries of
// its context menus ("menu twMeasureData: Copy | Delete Row"), the actions
// of a widget that shows them as its context menu, and the distinct
// tooltips of its table cells.
QStringList CodeMadeTexts(QWidget* window)
{
    // Each menu is keyed by its parent widget's object name, which is how the expected rows name
    // their tables.
    QStringList lines;
    for (QMenu* menu : window->findChildren<QMenu*>())
        lines << QStringLiteral("menu %1: %2")
                     .arg(menu->parentWidget()->objectName(), ActionTexts(menu->actions()));
    // A widget with Qt::ActionsContextMenu shows its own actions() as its context menu, so those
    // texts are what the user sees there.
    for (QWidget* w : window->findChildren<QWidget*>())
        if (w->contextMenuPolicy() == Qt::ActionsContextMenu)
            lines << QStringLiteral("actions %1: %2").arg(w->objectName(), ActionTexts(w->actions()));
    for (QTableWidget* table : window->findChildren<QTableWidget*>()) {
        QStringList tips;
        // Cells are scanned row by row, and a tooltip repeated across cells is listed once, in the
        // order it first appears.
        for (int r = 0; r < table->rowCount(); ++r)
            for (int c = 0; c < table->columnCount(); ++c)
                if (const QTableWidgetItem* item = table->item(r, c))
                    if (!item->toolTip().isEmpty() && !tips.contains(item->toolTip()))
                        tips << item->toolTip();
        if (!tips.isEmpty())
            lines << QStringLiteral("tips %1: %2").arg(table->objectName(), tips.join(QStringLiteral(" | ")));
    }
    // Sorting removes any dependence on the order findChildren returns. The expected lists are
    // already sorted ("menu" comes before "tips").
    lines.sort();
    return lines;
}
} // namespace

class tst_PagesAndLanguage : public QObject
{
    Q_OBJECT

private slots:
    // Runs after each test function and data row, so a row that failed while Chinese was installed
    // does not start the next one in Chinese.
    void cleanup() { TintaroTest::UseChinese(false); }

    // Switching to Chinese and back, twice: every tab follows, and no page
    // or dialog takes the base form's title "Para Setting".
    void tabsFollowTheLanguageBothWays()
    {
        // This setting file decides which tabs exist; the seven names expected below rely on it,
        // including factory calibration and the extended tabs.
        QVERIFY(TestEnv::Current()->WriteFile(QStringLiteral("sysconfig/setting.ini"),
            "[sysConfig]\nFactoryCalibrationVisible=KWP7\n[ExtendTab]\n"
            "extendTab=WAVEFORM_JWA,WAVERESPONSETIME_JWA,SPECTRUM\n"));
        qxTintaro w;
        w.show();
        // A separate top-level dialog whose title is taken after it is shown and must come back
        // unchanged after each return to English.
        qxVersionInfo version(nullptr);
        version.show();
        const QString versionTitle = version.windowTitle();
        QVERIFY(versionTitle != kBaseTitle);

        const QStringList english{"Measure", "UserCalibration", "FactoryCalibration", "WaveForm",
            "WaveResponseTimeTest", "Gamma", "Spectrum"};
        const QStringList chinese{QString::fromUtf8("测量"), QString::fromUtf8("用户校准"),
            QString::fromUtf8("工厂校准"), QString::fromUtf8("波形采集"), QString::fromUtf8("响应时间测量"),
            "Gamma", QString::fromUtf8("光谱测量")};
        QCOMPARE(TabTexts(w), english);
        // Two rounds catch a switch that only works the first time.
        for (int round = 0; round < 2; ++round) {
            // Calls the language slots by name, as their menu actions would, and WaitMs lets the
            // resulting LanguageChange events be delivered before checking.
            QMetaObject::invokeMethod(&w, "on_actionCHN_triggered");
            WaitMs(50);
            QCOMPARE(TabTexts(w), chinese);
            QCOMPARE(BaseTitles(w), QStringList());
            QMetaObject::invokeMethod(&w, "on_actionENG_triggered");
            WaitMs(50);
            QCOMPARE(TabTexts(w), english);
            QCOMPARE(BaseTitles(w), QStringList());
            QCOMPARE(version.windowTitle(), versionTitle);
        }
    }

    // A page shown, with the probe's port open, sends nothing until the user
    // acts, and none of the base form's panels (whose buttons would send
    // IDO or "MCH,") is visible, not even by pressing Return on the page.
    void pagesSendNothingUntilTheUserActs_data()
    {
        // The maker returns qxPublicConfig* so the test can reach PublicConfigPanel and
        // PublicEditPanel on any page.
        QTest::addColumn<PageMaker>("make");
        // The colour views are dialogs whose Measure button is their default
        // button: Return there is the user starting a measurement.
        QTest::addColumn<bool>("pressReturn");
        // What opening sends: the gamut dialog sets the display mode it reads in.
        QTest::addColumn<QList<QByteArray>>("onShow");
        QTest::newRow("measurement") << PageMaker([](qxPublicConfig* h) { return new qxFlickerSet(h); })
                                     << true << QList<QByteArray>{};
        QTest::newRow("user calibration")
            << PageMaker([](qxPublicConfig* h) { return new QXUserCalibration(h); }) << true
            << QList<QByteArray>{};
        QTest::newRow("factory calibration")
            << PageMaker([](qxPublicConfig* h) { return new QXFactoryCalibration(h); }) << true
            << QList<QByteArray>{};
        QTest::newRow("waveform") << PageMaker([](qxPublicConfig* h) { return new qxWaveForm(h); }) << true
                                  << QList<QByteArray>{};
        QTest::newRow("JWA waveform") << PageMaker([](qxPublicConfig* h) { return new qxWaveFormJWA(h); })
                                      << true << QList<QByteArray>{};
        QTest::newRow("response time")
            << PageMaker([](qxPublicConfig* h) { return new qxWaveResponseTime(h); }) << true
            << QList<QByteArray>{};
        QTest::newRow("gamma") << PageMaker([](qxPublicConfig* h) { return new qxGamma(h); }) << false
                               << QList<QByteArray>{"MDS,0"};
        QTest::newRow("spectrum") << PageMaker([](qxPublicConfig* h) { return new qxSpectrum(h); }) << false
                                  << QList<QByteArray>{};
        QTest::newRow("colour gamut") << PageMaker([](qxPublicConfig* h) { return new qxColorGamut(h); })
                                      << false << QList<QByteArray>{"MDS,0"};
        QTest::newRow("measure view") << PageMaker([](qxPublicConfig* h) { return new qxMeasure(h); })
                                      << false << QList<QByteArray>{"MDS,0"};
    }

    void pagesSendNothingUntilTheUserActs()
    {
        QFETCH(PageMaker, make);
        QFETCH(bool, pressReturn);
        QFETCH(QList<QByteArray>, onShow);
        // Everything the page sends is read back through probe.Sim().ReceivedCommands() and
        // compared with the onShow column.
        SimProbe probe;
        QVERIFY(probe.OpenSharedPort());
        qxPublicConfig hub(nullptr);
        // Declared after hub, so the page is destroyed before hub.
        std::unique_ptr<qxPublicConfig> page(make(&hub));
        page->show();
        QVERIFY(QTest::qWaitForWindowExposed(page.get()));
        // isVisibleTo(page) is false only if the panel would stay hidden while the page is shown,
        // so this checks the page's own layout, not the timing of the show.
        QVERIFY(!page->PublicConfigPanel()->isVisibleTo(page.get()));
        QVERIFY(!page->PublicEditPanel()->isVisibleTo(page.get()));
        if (pressReturn) {
            // Both the main Return key and the keypad Enter are sent, since a dialog's default
            // button reacts to either.
            QTest::keyClick(page.get(), Qt::Key_Return);
            QTest::keyClick(page.get(), Qt::Key_Enter);
        }
        // Gives delayed sends, such as those started by timers, time to happen before the list is
        // checked.
        WaitMs(300);
        // Exact comparison: an empty list for most rows, a single "MDS,0" for gamma, colour gamut
        // and measure view.
        QCOMPARE(probe.Sim().ReceivedCommands(), onShow);

        // Retranslation must send nothing further either: the list checked after the switch must
        // still equal onShow.
        QVERIFY(TintaroTest::UseChinese(true));
        WaitMs(50);
        // The page keeps a title of its own (a tab is named by it), never the
        // base form's.
        QVERIFY(!page->windowTitle().isEmpty());
        QVERIFY(page->windowTitle() != QLatin1String("Para Setting"));
        QVERIFY(!page->PublicConfigPanel()->isVisibleTo(page.get()));
        QCOMPARE(probe.Sim().ReceivedCommands(), onShow);
        // Switches back while the page is still alive, so its retranslation to English also runs
        // without failing the test.
        QVERIFY(TintaroTest::UseChinese(false));
        WaitMs(50);
    }

    // The texts a page gives in code follow every language change: to
    // Chinese and back for a page built in English, back to English for one
    // built while Chinese was installed (the catalogue's texts, each in the
    // context of the class that gives it).
    void codeMadeTextsFollowTheLanguage_data()
    {
        QTest::addColumn<WindowMaker>("make");
        QTest::addColumn<Preparation>("prepare");
        QTest::addColumn<QStringList>("english");
        QTest::addColumn<QStringList>("chinese");
        QTest::addColumn<bool>("builtInChinese");
        const Preparation none = [](QWidget*) {};
        const QString copyDelete = QString::fromUtf8("复制 | 删除行");
        // One Row per window kind, expanded below into an English-built and a Chinese-built data
        // row.
        struct Row {
            const char* name;
            WindowMaker make;
            Preparation prepare;
            QStringList english;
            QStringList chinese;
        };
        const QList<Row> rows{
            {"measurement tables", [](qxPublicConfig* h) { return new qxFlickerSet(h); }, none,
                {"menu twMeasureBright: Copy | Delete Row", "menu twMeasureFlicker: Copy | Delete Row"},
                {"menu twMeasureBright: " + copyDelete, "menu twMeasureFlicker: " + copyDelete}},
            {"gamma table", [](qxPublicConfig* h) { return new qxGamma(h); }, none,
                {"menu twMeasureData: Copy | Delete Row"}, {"menu twMeasureData: " + copyDelete}},
            {"grey scan table", [](qxPublicConfig* h) { return new qxMeasure(h); }, none,
                {"menu twMeasureData: Copy | Delete Row"}, {"menu twMeasureData: " + copyDelete}},
            {"response time plot", [](qxPublicConfig* h) { return new qxWaveResponseTime(h); }, none,
                {"actions widget_lv: Zoom | Move | Reset | Reanalysis"},
                {QString::fromUtf8("actions widget_lv: 缩放 | 移动 | 复位 | 重新分析")}},
            // MCH01 with a recovery file that cannot be read: its row is
            // marked half-written, with a tooltip that says why.
            {"memory channels", [](qxPublicConfig* h) { return new qxMemeryCHInfo(h); },
                [](QWidget* w) {
                    // The recovery file is written where qxMemeryCHInfo will look for device
                    // SIM0001, channel MCH01; the directory is created first because it may not
                    // exist yet.
                    const QString path
                        = UserDownloadRecovery::Path(AppPaths::ApplicationDir(), "SIM0001", "MCH01");
                    QVERIFY(QDir().mkpath(QFileInfo(path).path()));
                    QFile file(path);
                    QVERIFY(file.open(QIODevice::WriteOnly));
                    file.write("[MemoryChannel]\nDeviceId=SIM0001\nChannel=MCH01\n");
                    file.close();
                    // The static_cast holds because this row's maker builds a qxMemeryCHInfo.
                    auto* table = static_cast<qxMemeryCHInfo*>(w);
                    table->SetDeviceId("SIM0001");
                    // The file must exist while the table refreshes. It is removed once the
                    // channel is reported, and the later checks expect the tooltip to remain in
                    // the table without it.
                    table->RefreshTable();
                    QCOMPARE(table->HalfWrittenChannels(), QStringList{"MCH01"});
                    QVERIFY(QFile::remove(path));
                },
                {"menu table_CHInfo: Refresh | Initialize channel | Dump | Save as",
                    "tips table_CHInfo: Its recovery file cannot be read: it may be half-written."},
                {QString::fromUtf8("menu table_CHInfo: 刷新 | 初始化通道 | 通道复制 | 保存为..."),
                    QString::fromUtf8("tips table_CHInfo: 无法读取其恢复文件：可能只写入了一部分。")}},
        };
        // Each row appears twice, named for example "gamma table, built in Chinese".
        for (const Row& row : rows)
            for (bool chinese : {false, true})
                QTest::newRow((QByteArray(row.name) + (chinese ? ", built in Chinese" : ", built in English"))
                                  .constData())
                    << row.make << row.prepare << row.english << row.chinese << chinese;
    }

    void codeMadeTextsFollowTheLanguage()
    {
        QFETCH(WindowMaker, make);
        QFETCH(Preparation, prepare);
        QFETCH(QStringList, english);
        QFETCH(QStringList, chinese);
        QFETCH(bool, builtInChinese);
        SimProbe probe;
        QVERIFY(probe.OpenSharedPort());
        // Chinese is installed before construction, so the widgets are built with Chinese texts
        // from the start.
        if (builtInChinese) {
            QVERIFY(TintaroTest::UseChinese(true));
            WaitMs(20);
        }
        qxPublicConfig hub(nullptr);
        std::unique_ptr<QWidget> window(make(&hub));
        prepare(window.get());
        // A QVERIFY inside the preparation lambda only returns from the lambda, so a failure there
        // is caught here before comparing.
        if (QTest::currentTestFailed())
            return;
        if (builtInChinese) {
            QCOMPARE(CodeMadeTexts(window.get()), chinese);
        } else {
            QCOMPARE(CodeMadeTexts(window.get()), english);
            QVERIFY(TintaroTest::UseChinese(true));
            // QTRY_COMPARE polls until the texts match or it times out, since retranslation
            // arrives through events.
            QTRY_COMPARE(CodeMadeTexts(window.get()), chinese);
        }
        QVERIFY(TintaroTest::UseChinese(false));
        // Both branches end with the switch to English, which is the only direction a
        // Chinese-built window is tested in.
        QTRY_COMPARE(CodeMadeTexts(window.get()), english);
    }

    // What the user typed or chose stays through English, Chinese and back:
    // a form's retranslation writes its start values into its edits, and the
    // next run would silently use them. The texts of the issue are typed key
    // by key; every other input of the window gets a value of its own.
    void typedInputsSurviveALanguageRoundTrip_data()
    {
        QTest::addColumn<WindowMaker>("make");
        QTest::addColumn<Preparation>("prepare");
        // "objectName=text", typed into the line edit of that name.
        QTest::addColumn<QStringList>("typed");
        const Preparation none = [](QWidget*) {};
        QTest::newRow("measurement") << WindowMaker([](qxPublicConfig* h) {
            return new qxFlickerSet(h);
        }) << Preparation([](QWidget* w) {
            QTest::mouseClick(w->findChild<QRadioButton*>("rb_Cont"), Qt::LeftButton);
        }) << QStringList{"le_Count=20", "le_InterValSec=300", "le_Delay=5"};
        QTest::newRow("response time")
            << WindowMaker([](qxPublicConfig* h) { return new qxWaveResponseTime(h); })
            << Preparation([](QWidget* w) { w->findChild<QGroupBox*>("gb_GrayLevel")->setChecked(true); })
            << QStringList{"le_Decimationinterval=10", "le_StartThreshold=20", "le_GaryLevel2=200"};
        QTest::newRow("JWA waveform") << WindowMaker([](qxPublicConfig* h) { return new qxWaveFormJWA(h); })
                                      << none << QStringList{"le_Decimationinterval=10"};
        QTest::newRow("DSP waveform")
            << WindowMaker([](qxPublicConfig* h) { return new qxWaveForm(h); }) << none << QStringList{};
        QTest::newRow("gamma") << WindowMaker([](qxPublicConfig* h) { return new qxGamma(h); }) << none
                               << QStringList{"le_ms=250"};
        QTest::newRow("grey scan") << WindowMaker([](qxPublicConfig* h) { return new qxMeasure(h); }) << none
                                   << QStringList{"le_ms=250"};
        QTest::newRow("spectrum") << WindowMaker([](qxPublicConfig* h) { return new qxSpectrum(h); }) << none
                                  << QStringList{};
        QTest::newRow("colour gamut")
            << WindowMaker([](qxPublicConfig* h) { return new qxColorGamut(h); }) << none << QStringList{};
        QTest::newRow("user calibration")
            << WindowMaker([](qxPublicConfig* h) { return new QXUserCalibration(h); }) << none
            << QStringList{"le_mestimes=20"};
        QTest::newRow("factory calibration")
            << WindowMaker([](qxPublicConfig* h) { return new QXFactoryCalibration(h); }) << none
            << QStringList{};
        QTest::newRow("memory channels")
            << WindowMaker([](qxPublicConfig* h) { return new qxMemeryCHInfo(h); }) << none << QStringList{};
        QTest::newRow("channel copy")
            << WindowMaker([](qxPublicConfig* h) { return new qxDownloadCoef(h); }) << none << QStringList{};
        QTest::newRow("parameters") << WindowMaker([](qxPublicConfig* h) {
            return new qxPublicConfigNEW(h, QString());
        }) << none << QStringList{};
        QTest::newRow("sync") << WindowMaker([](qxPublicConfig* h) { return new qxSyncFreq(h); }) << none
                              << QStringList{};
        QTest::newRow("console") << WindowMaker([](qxPublicConfig* h) {
            return new QXCommandTooler(h, QStringLiteral("Command Tool"));
        }) << none << QStringList{"le_timeOut=800"};
        QTest::newRow("system config")
            << WindowMaker([](qxPublicConfig* h) { return new qxSystemConfig(h); }) << none << QStringList{};
        QTest::newRow("login") << WindowMaker([](qxPublicConfig* h) { return new qxLogin(h); }) << none
                               << QStringList{};
        QTest::newRow("file name") << WindowMaker([](qxPublicConfig* h) { return new qxNewFileName(h); })
                                   << none << QStringList{};
        QTest::newRow("port settings")
            << WindowMaker([](qxPublicConfig* h) { return new qxSerialPortSetting(h); }) << none
            << QStringList{"le_Databits=7", "le_Stopbits=2"};
        QTest::newRow("dialog base") << WindowMaker([](qxPublicConfig* h) { return new qxPublicConfig(h); })
                                     << none << QStringList{};
        QTest::newRow("firmware USB")
            << WindowMaker([](qxPublicConfig* h) { return new qxFirmwareUpgradeArm(h, QString()); }) << none
            << QStringList{};
        QTest::newRow("firmware serial")
            << WindowMaker([](qxPublicConfig* h) { return new qxFirmwareUpgrade(h, QString()); }) << none
            << QStringList{};
        // Every page at once, as the user has them in the main window.
        QTest::newRow("main window") << WindowMaker([](qxPublicConfig*) {
            // Writes the same settings as the tab test, so the main window is built with all seven
            // tabs; the hub is not used for this row.
            TestEnv::Current()->WriteFile(QStringLiteral("sysconfig/setting.ini"),
                "[sysConfig]\nFactoryCalibrationVisible=KWP7\n[ExtendTab]\n"
                "extendTab=WAVEFORM_JWA,WAVERESPONSETIME_JWA,SPECTRUM\n");
            return new qxTintaro;
        }) << none << QStringList{};
    }

    void typedInputsSurviveALanguageRoundTrip()
    {
        QFETCH(WindowMaker, make);
        QFETCH(Preparation, prepare);
        QFETCH(QStringList, typed);
        qxPublicConfig hub(nullptr);
        std::unique_ptr<QWidget> window(make(&hub));
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        prepare(window.get());
        QStringList names;
        for (const QString& entry : typed) {
            // "le_Count=20" gives name "le_Count" and text "20"; section(…, 1) keeps everything
            // after the first '='.
            const QString name = entry.section(QLatin1Char('='), 0, 0);
            const QString text = entry.section(QLatin1Char('='), 1);
            auto* edit = window->findChild<QLineEdit*>(name);
            QVERIFY2(edit && edit->isEnabled(), qPrintable(name));
            // Selecting all and then typing key by key replaces the old content as a user would,
            // so validators and edit signals see each key.
            edit->setFocus();
            edit->selectAll();
            QTest::keyClicks(edit, text);
            // Fails if the validator refused any of the keys.
            QCOMPARE(edit->text(), text);
            names << name;
        }
        // Typed edits are skipped so their texts are kept; every other input gets a value
        // different from its start value.
        FillOthers(window.get(), names);
        const QStringList before = Values(window.get());
        // An empty list would make both later comparisons pass trivially.
        QVERIFY(!before.isEmpty());

        // Installed before the first switch, so the counts 1 and 2 mark the arrival of each
        // change.
        const LanguageChanges changes(window.get());
        QVERIFY(TintaroTest::UseChinese(true));
        QVERIFY(WaitFor([&] { return changes.count >= 1; }));
        // The short wait after the event gives handlers that run afterwards a chance to overwrite
        // inputs before comparing.
        WaitMs(20);
        QCOMPARE(Values(window.get()), before);
        QVERIFY(TintaroTest::UseChinese(false));
        QVERIFY(WaitFor([&] { return changes.count >= 2; }));
        WaitMs(20);
        QCOMPARE(Values(window.get()), before);
    }
};

TINTARO_TEST_MAIN(tst_PagesAndLanguage)
#include "tst_PagesAndLanguage.moc"
