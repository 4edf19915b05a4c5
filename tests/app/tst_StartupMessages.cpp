// The program starts quietly: building the main window with every page,
// showing it and bringing each tab to the front prints no Qt warning.

#include "TintaroTest.h"

#include "app/qxTintaro.h"
#include "ui_qxTintaro.h"

#include <QTabWidget>

namespace
{
// Holds the messages recorded between installing and restoring the handler; cleared at the start
// of each row.
QStringList g_messages;
// The replaced handler is chained to, so messages still reach normal output.
QtMessageHandler g_previous = nullptr;

// Lines the platform itself prints under the offscreen plugin, whatever the
// program does.
bool FromThePlatform(const QString& text)
{
    return text.startsWith(QLatin1String("This plugin does not support"))
        || text.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR"));
}

void Record(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    // Only warnings and more serious messages are recorded; debug and info lines never fail the
    // test.
    if (type != QtDebugMsg && type != QtInfoMsg && !FromThePlatform(text))
        g_messages << text;
    if (g_previous)
        g_previous(type, context, text);
}
} // namespace

class tst_StartupMessages : public QObject
{
    Q_OBJECT

private slots:
    void everyPageStartsWithoutWarnings_data()
    {
        QTest::addColumn<bool>("chinese");
        QTest::newRow("English") << false;
        QTest::newRow("Chinese") << true;
    }

    void everyPageStartsWithoutWarnings()
    {
        QFETCH(bool, chinese);
        QVERIFY(TestEnv::Current()->WriteFile(QStringLiteral("sysconfig/setting.ini"),
            "[sysConfig]\nFactoryCalibrationVisible=KWP7\n[ExtendTab]\n"
            "extendTab=WAVEFORM_JWA,WAVERESPONSETIME_JWA,SPECTRUM\n"));
        QVERIFY(TintaroTest::UseChinese(chinese));
        g_messages.clear();
        // The language has already been switched by now, so messages from that switch are not
        // recorded.
        g_previous = qInstallMessageHandler(Record);
        {
            qxTintaro w;
            w.show();
            QVERIFY(QTest::qWaitForWindowExposed(&w));
            QTabWidget* tabs = w.Form().tabWidget;
            QCOMPARE(tabs->count(), 7);
            for (int i = 0; i < tabs->count(); ++i) {
                tabs->setCurrentIndex(i);
                QTest::qWait(20);
            }
            tabs->setCurrentIndex(0);
            QTest::qWait(20);
        }
        // The handler is restored and English reinstalled before the check, so both happen even
        // when the check fails.
        qInstallMessageHandler(g_previous);
        TintaroTest::UseChinese(false);
        QVERIFY2(g_messages.isEmpty(), qPrintable(g_messages.join(QLatin1Char('\n'))));
    }
};

TINTARO_TEST_MAIN(tst_StartupMessages)
#include "tst_StartupMessages.moc"
