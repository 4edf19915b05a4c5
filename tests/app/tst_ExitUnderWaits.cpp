// File > Exit while a page or a window of the menu waits for a probe that
// takes 3 s to answer (a group or a scan measuring, a zero calibration, a
// channel's initialization reading its source, a firmware upgrade waiting for
// its turn on the port), in a program of its own; or the main window's close
// button while a modal window waits so (the grey scanning window, a page's
// channel table): a modal window holds the user's input to the main window,
// not its close. The end cuts the wait short without a word: no box shows
// after the Exit, the daily log blames no lost or closed port, and the
// program ends with code 0. Under AddressSanitizer, none of the windows' code
// runs once they are being destroyed (a box still up when the event loop
// ended, released as its page went, ran the page's code in freed memory).

#include "MainWindowFixture.h"

#include <QProcess>
#include <QRegularExpression>

#include <memory>

class tst_ExitUnderWaits : public QObject
{
    Q_OBJECT

private slots:

    void noWordAfterTheExit_data()
    {
        QTest::addColumn<QString>("wait");
        QTest::addColumn<QByteArray>("slow"); // what the probe takes 3 s to answer
        QTest::addColumn<QByteArray>("settings"); // the program's setting.ini
        QTest::addColumn<QString>("close"); // "exit" (File > Exit) or "button" (the window's close button)
        const QByteArray plain;
        const QByteArray factory = "[sysConfig]\nFactoryCalibrationVisible=KWP7\n";
        const QByteArray responseTime = "[ExtendTab]\nextendTab=WAVERESPONSETIME_JWA\n";
        const auto row = [](const char* wait, const char* slow, const QByteArray& settings) {
            QTest::newRow(wait) << wait << QByteArray(slow) << settings << QStringLiteral("exit");
        };
        const auto closeButtonRow = [](const char* wait, const char* slow) {
            QTest::addRow("close button: %s", wait)
                << wait << QByteArray(slow) << QByteArray() << QStringLiteral("button");
        };
        row("user group", "MES", plain);
        row("factory group", "MES", factory);
        row("measurement page", "MES", plain);
        row("gamut group", "MES", plain);
        row("grey scan", "MES", plain);
        row("grey zero", "ZRC", plain);
        row("gamma scan", "MES", plain);
        row("response time", "JWA", responseTime);
        row("initialize", "MCH,00", plain);
        row("firmware", "RPR", factory);
        closeButtonRow("grey scan", "MES");
        closeButtonRow("grey zero", "ZRC");
        closeButtonRow("initialize", "MCH,00");
    }

    void noWordAfterTheExit()
    {
        QFETCH(QString, wait);
        QFETCH(QByteArray, slow);
        QFETCH(QByteArray, settings);
        QFETCH(QString, close);
        auto probe = std::make_unique<SimProbe>();
        QVERIFY(probe->IsStarted());
        probe->Sim().SetTimeScale(1.0);
        probe->Sim().Edit([slow](ProbeModel& m) {
            m.readingNoise = false;
            const QByteArray mnemonic = slow.left(3);
            const ProbeModel::Handler answer = m.HandlerOf(mnemonic);
            m.SetHandler(
                mnemonic, [answer, mnemonic, slow](ProbeModel& model, const QList<QByteArray>& args) {
                    const QByteArray command = args.isEmpty() ? mnemonic : mnemonic + ',' + args.join(',');
                    const QByteArray reply = answer(model, args);
                    if (command.startsWith(slow))
                        model.replyDelayMs += 3000;
                    return reply;
                });
        });
        probe->ListAs("COM7");
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("TINTARO_APP_SCENARIO", "exit-waiting");
        env.insert("TINTARO_SCENARIO_WAIT", wait);
        env.insert("TINTARO_SCENARIO_SLOW", slow);
        env.insert("TINTARO_SCENARIO_SETTING_INI", settings);
        env.insert("TINTARO_SCENARIO_CLOSE", close);
        // The program's own time-outs: the probe's 3 s stay within them.
        env.insert("TINTARO_TEST_TIME_SCALE", "1");
        // Only a program that hangs runs past this (from its window's start,
        // on a crowded machine).
        const ScenarioOutcome child = RunScenarioChild(env, 60000);
        const QString& out = child.out;
        qInfo("%s", qPrintable(out.trimmed()));
        QVERIFY2(child.finished, qPrintable("the program did not end: " + out));
        // Nothing of a window ran into freed memory or as a window it no
        // longer was (AddressSanitizer, UBSan).
        for (const char* report : {"AddressSanitizer", "runtime error"})
            QVERIFY2(!child.err.contains(report), qPrintable(child.err));
        QCOMPARE(child.status, QProcess::NormalExit);
        QCOMPARE(child.code, 0);
        // The Exit came while the slow answer was awaited.
        QVERIFY2(out.contains("waited=1"), qPrintable(out));
        QVERIFY2(out.contains("boxes-after-exit=[]"), qPrintable(out));
        const QRegularExpressionMatch log = QRegularExpression("log-after-exit=\\[(.*)\\]").match(out);
        QVERIFY2(log.hasMatch(), qPrintable(out));
        for (const char* blame : {"port lost", "serial port was closed", "not opened", "port is not open"})
            QVERIFY2(!log.captured(1).contains(blame, Qt::CaseInsensitive), qPrintable(log.captured(1)));
    }
};

TINTARO_MAIN_WINDOW_TEST_MAIN(tst_ExitUnderWaits)
#include "tst_ExitUnderWaits.moc"
