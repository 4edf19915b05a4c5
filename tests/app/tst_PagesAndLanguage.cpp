// What a page shows and sends before the user does anything, and how tabs
// and window titles follow the language in both directions.

#include "SimProbe.h"
#include "TintaroTest.h"

#include "app/qxTintaro.h"
#include "calibration/QXFactoryCalibration.h"
#include "calibration/QXUserCalibration.h"
#include "link/qxPublicConfig.h"
#include "measure/qxFlickerSet.h"
#include "shell/qxVersionInfo.h"
#include "ui_qxTintaro.h"
#include "views/qxColorGamut.h"
#include "views/qxGamma.h"
#include "views/qxMeasure.h"
#include "views/qxSpectrum.h"
#include "wave/qxWaveForm.h"
#include "wave/qxWaveFormJWA.h"
#include "wave/qxWaveResponseTime.h"

#include <QTabWidget>

#include <functional>
#include <memory>

using PageMaker = std::function<qxPublicConfig*(qxPublicConfig* hub)>;
Q_DECLARE_METATYPE(PageMaker)

namespace
{
const QString kBaseTitle = QStringLiteral("Para Setting");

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
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->isVisible() && top->windowTitle() == kBaseTitle)
            found << top->metaObject()->className();
    for (int i = 0; i < w.Form().tabWidget->count(); ++i)
        if (w.Form().tabWidget->widget(i)->windowTitle() == kBaseTitle)
            found << w.Form().tabWidget->widget(i)->metaObject()->className();
    return found;
}
} // namespace

class tst_PagesAndLanguage : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { TintaroTest::UseChinese(false); }

    // Switching to Chinese and back, twice: every tab follows, and no page
    // or dialog takes the base form's title "Para Setting".
    void tabsFollowTheLanguageBothWays()
    {
        QVERIFY(TestEnv::Current()->WriteFile(QStringLiteral("sysconfig/setting.ini"),
            "[sysConfig]\nFactoryCalibrationVisible=KWP7\n[ExtendTab]\n"
            "extendTab=WAVEFORM_JWA,WAVERESPONSETIME_JWA,SPECTRUM\n"));
        qxTintaro w;
        w.show();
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
        for (int round = 0; round < 2; ++round) {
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
        SimProbe probe;
        QVERIFY(probe.OpenSharedPort());
        qxPublicConfig hub(nullptr);
        std::unique_ptr<qxPublicConfig> page(make(&hub));
        page->show();
        QVERIFY(QTest::qWaitForWindowExposed(page.get()));
        QVERIFY(!page->PublicConfigPanel()->isVisibleTo(page.get()));
        QVERIFY(!page->PublicEditPanel()->isVisibleTo(page.get()));
        if (pressReturn) {
            QTest::keyClick(page.get(), Qt::Key_Return);
            QTest::keyClick(page.get(), Qt::Key_Enter);
        }
        WaitMs(300);
        QCOMPARE(probe.Sim().ReceivedCommands(), onShow);

        QVERIFY(TintaroTest::UseChinese(true));
        WaitMs(50);
        // The page keeps a title of its own (a tab is named by it), never the
        // base form's.
        QVERIFY(!page->windowTitle().isEmpty());
        QVERIFY(page->windowTitle() != QLatin1String("Para Setting"));
        QVERIFY(!page->PublicConfigPanel()->isVisibleTo(page.get()));
        QCOMPARE(probe.Sim().ReceivedCommands(), onShow);
        QVERIFY(TintaroTest::UseChinese(false));
        WaitMs(50);
    }
};

TINTARO_TEST_MAIN(tst_PagesAndLanguage)
#include "tst_PagesAndLanguage.moc"
