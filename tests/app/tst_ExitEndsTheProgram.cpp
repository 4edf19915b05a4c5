// Exit, or the main window's close button, while the colour gamut window's
// Mes waits for a probe that takes 8 s to measure, or waits behind the
// factory page's take-up of the port whose device ID the probe takes 8 s to
// give. The program ends at once (in a process of its own, at the
// protocol's real time-outs), whether the port panel is shown or closed;
// the port is closed by then, nothing more goes to the probe, and no window
// tells of the wait the end cut short as a failure.

#include "MainWindowFixture.h"

#include <QProcess>
#include <QRegularExpression>
#include <QSerialPort>

#include <memory>

class tst_ExitEndsTheProgram : public QObject
{
    Q_OBJECT

    // What the probe received after the first command that begins with
    // `slow`.
    static QList<QByteArray> After(const QList<QByteArray>& received, const QByteArray& slow)
    {
        for (int i = 0; i < received.size(); ++i) {
            if (received[i].startsWith(slow))
                return received.mid(i + 1);
        }
        return {QByteArray("(never asked)")};
    }

private slots:

    void endsWithinTheWait_data()
    {
        QTest::addColumn<QString>("scenario");
        QTest::addColumn<QString>("panel");
        QTest::addColumn<QString>("close");
        QTest::addColumn<QByteArray>("slow"); // the command the probe takes 8 s to answer
        const auto row = [](const char* name, const char* scenario, const char* panel, const char* close,
                             const char* slow) {
            QTest::newRow(name) << scenario << panel << close << QByteArray(slow);
        };
        row("gamut Mes, panel shown, Exit", "exit-gamut", "shown", "exit", "MES");
        row("gamut Mes, panel closed, Exit", "exit-gamut", "closed", "exit", "MES");
        row("gamut Mes, panel closed, close button", "exit-gamut", "closed", "button", "MES");
        row("factory page's take-up, gamut Mes behind it, panel shown, Exit", "exit-factory", "shown", "exit",
            "RPR");
        row("factory page's take-up, gamut Mes behind it, panel closed, close button", "exit-factory",
            "closed", "button", "RPR");
    }

    void endsWithinTheWait()
    {
        QFETCH(QString, scenario);
        QFETCH(QString, panel);
        QFETCH(QString, close);
        QFETCH(QByteArray, slow);
        auto probe = std::make_unique<SimProbe>();
        QVERIFY(probe->IsStarted());
        // The program runs at its real time-outs: the probe's 8 s stay
        // within the reading's 10 s.
        probe->Sim().SetTimeScale(1.0);
        probe->Sim().Edit([slow](ProbeModel& m) {
            m.readingNoise = false;
            auto plain = std::make_shared<ProbeModel>();
            plain->readingNoise = false;
            m.SetHandler(slow, [plain, slow](ProbeModel& model, const QList<QByteArray>& args) {
                model.replyDelayMs = 8000;
                return plain->Answer(args.isEmpty() ? slow : slow + ',' + args.join(','));
            });
        });
        probe->ListAs("COM7");
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("TINTARO_APP_SCENARIO", scenario);
        env.insert("TINTARO_SCENARIO_PANEL", panel);
        env.insert("TINTARO_SCENARIO_CLOSE", close);
        env.insert("TINTARO_SCENARIO_SLOW", slow);
        env.insert("TINTARO_SCENARIO_SETTING_INI", "[sysConfig]\nFactoryCalibrationVisible=KWP7\n");
        env.insert("TINTARO_TEST_TIME_SCALE", "1");
        // Only a program that hangs runs past this (from its window's start,
        // on a crowded machine); how soon it ends once told is measured from
        // the Exit below.
        const ScenarioOutcome child = RunScenarioChild(env, 60000);
        const QString& out = child.out;
        const QList<QByteArray> received = probe->Sim().ReceivedCommands();
        qInfo("%s", qPrintable(out.trimmed()));
        QVERIFY2(child.finished, qPrintable("the program did not end: " + out));
        QCOMPARE(child.status, QProcess::NormalExit);
        QCOMPARE(child.code, 0);
        const QRegularExpressionMatch m = QRegularExpression("quit-to-exit-ms=(\\d+)").match(out);
        QVERIFY2(m.hasMatch(), qPrintable(out));
        // The gamut window's Mes waited at the Exit.
        QVERIFY2(out.contains("exit-done=1 gamut-waiting=1"), qPrintable(out));
        // Well within the reading's 8 s: the waits end with the Exit (a wait
        // that went on would end the program 7 s after it at the earliest).
        QVERIFY2(m.captured(1).toInt() < 4000, qPrintable(out));
        // The port was closed when the program's event loop ended, and
        // nothing went to the probe after the Exit.
        QVERIFY2(out.contains("port-open-at-end=0"), qPrintable(out));
        QVERIFY2(out.contains("handed-after-exit=[]"), qPrintable(out));
        // The windows the end cut short went without a word: none of them
        // told of a failure (the reading it ended) in a box as the program
        // ended.
        QVERIFY2(out.contains("boxes-at-end=[]"), qPrintable(out));
        QCOMPARE(After(received, slow), QList<QByteArray>());
        // The port is free for the next start.
        QSerialPort again;
        QVERIFY(probe->OpenPort(&again));
    }
};

TINTARO_MAIN_WINDOW_TEST_MAIN(tst_ExitEndsTheProgram)
#include "tst_ExitEndsTheProgram.moc"
