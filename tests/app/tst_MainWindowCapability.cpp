// The main window's port watch and capability gate: a newly opened port is
// shown and logged, the probe is asked its firmware version and model, and
// the waveform, response-time and spectrum tabs follow what the probe
// connected now can serve.

#include "DailyLogTail.h"
#include "MainWindowFixture.h"

#include "link/ProtocolTime.h"

#include <QElapsedTimer>

class tst_MainWindowCapability : public QObject, public MainWindowFixture
{
    Q_OBJECT

    // Opens the port on the probe as it is set up now and waits until the
    // checks of the newly opened port have ended; then closes it again.
    void ConnectAndCheck(qxTintaro& w, SimProbe& probe, bool mute, const std::function<void()>& whileOpen)
    {
        probe.Sim().ClearReceived();
        QSignalSpy done(&w, &qxTintaro::Signal_ConnectChecksDone);
        QVERIFY(probe.OpenSharedPort());
        const QString name = SerialPortHolder::GetInstance()->GetInstrumentPort()->portName();
        QVERIFY(WaitFor([&]() { return w.Form().le_port->text() == name; }, 5000));
        QVERIFY(w.Form().pbportstatus->styleSheet().contains("0, 255, 0")
            || w.Form().pbportstatus->styleSheet().contains("green", Qt::CaseInsensitive));
        QVERIFY(dailyLog().contains(QStringLiteral("] Serial port is opened: %1!").arg(name).toUtf8()));

        // The gate asks "VER,1" and "TYP" a second after the change; the
        // status reader's "STR,1" follows once both are answered or timed out.
        // A silent probe's outcome is known once the checks have ended.
        QVERIFY(WaitFor([&]() { return done.count() > 0; }, 60000));
        if (mute) {
            // Asked once: the first time-out ends the checks.
            QVERIFY(!probe.Sim().ReceivedCommands().contains("STR,1"));
            QCOMPARE(w.statusBar()->currentMessage(), QString("The probe does not answer!"));
        } else {
            const QList<QByteArray> sent = probe.Sim().ReceivedCommands();
            QVERIFY(sent.contains("STR,1"));
            QVERIFY(sent.indexOf("VER,1") >= 0 && sent.indexOf("VER,1") < sent.lastIndexOf("TYP"));
        }
        whileOpen();

        probe.Sim().SetMute(false);
        probe.CloseSharedPort();
        QVERIFY(WaitFor([&]() { return w.Form().le_port->text() == "Not Open"; }, 60000));
        QVERIFY(dailyLog().contains(QStringLiteral("] Serial port is not opened: %1!").arg(name).toUtf8()));
    }

private slots:
    void init() { Init(); }
    void cleanup() { Cleanup(); }

    void portWatchAndCapabilityGate_data()
    {
        QTest::addColumn<QByteArray>("version");
        QTest::addColumn<QByteArray>("model");
        QTest::addColumn<bool>("mute");
        // A probe that could serve neither tab connected first (and closed).
        QTest::addColumn<bool>("afterDisqualified");
        QTest::addColumn<bool>("waveEnabled");
        QTest::addColumn<bool>("spectrumEnabled");
        QTest::newRow("5.00 and K40")
            << QByteArray("5.00.10") << QByteArray("VTR2-K40") << false << false << true << true;
        QTest::newRow("old firmware")
            << QByteArray("4.12.01") << QByteArray("VTR2-K40") << false << false << false << true;
        QTest::newRow("other model") << QByteArray("5.00.10") << QByteArray("VTR2-100") << false << false
                                     << true << false;
        QTest::newRow("silent probe")
            << QByteArray("4.12.01") << QByteArray("VTR2-100") << true << false << true << true;
        // The check decides for the probe connected now.
        QTest::newRow("qualifying after disqualified")
            << QByteArray("5.00.10") << QByteArray("VTR2-K40") << false << true << true << true;
        // A probe that answers nothing decides nothing.
        QTest::newRow("silent after disqualified")
            << QByteArray("5.00.10") << QByteArray("VTR2-K40") << true << true << false << false;
    }

    void portWatchAndCapabilityGate()
    {
        QFETCH(QByteArray, version);
        QFETCH(QByteArray, model);
        QFETCH(bool, mute);
        QFETCH(bool, afterDisqualified);
        QFETCH(bool, waveEnabled);
        QFETCH(bool, spectrumEnabled);
        freshAppDir(settingIni("", "WAVEFORM_JWA,WAVERESPONSETIME_JWA,SPECTRUM"));
        SimProbe probe;
        QVERIFY(probe.IsStarted());
        qxTintaro w;
        QCOMPARE(w.Form().le_port->text(), QString("Not Open"));
        auto tabsEnabled = [&](bool wave, bool spectrum) {
            QCOMPARE(w.WaveFormJWAPage()->isEnabled(), wave);
            QCOMPARE(w.ResponseTimePage()->isEnabled(), wave);
            QCOMPARE(w.SpectrumPage()->isEnabled(), spectrum);
        };

        if (afterDisqualified) {
            probe.Sim().Edit([](ProbeModel& m) { m.SetProfile("4.12.01", "VTR2-100", false); });
            ConnectAndCheck(w, probe, false, [&] { tabsEnabled(false, false); });
            if (QTest::currentTestFailed())
                return;
        }
        // The same probe, now answering as another one would.
        probe.Sim().Edit([&](ProbeModel& m) { m.SetProfile(version, model, false); });
        probe.Sim().SetMute(mute);
        ConnectAndCheck(w, probe, mute, [&] { tabsEnabled(waveEnabled, spectrumEnabled); });
    }

    // The checks of a newly opened port run in the background: another
    // dialog's command while they wait for the probe's version ends them at
    // once (it gets its own answer, once the reply the ended query still
    // owed has had its time to come and be dropped). The
    // port stays open, so they are owed: they run again once the port is
    // free, and decide for this probe all the same.
    void checksEndedByACommandRunAgain()
    {
        freshAppDir(settingIni("", "WAVEFORM_JWA,WAVERESPONSETIME_JWA,SPECTRUM"));
        SimProbe probe;
        QVERIFY(probe.IsStarted());
        probe.Sim().Edit([](ProbeModel& m) { m.SetProfile("4.12.01", "VTR2-100", false); });
        DailyLogTail log;
        log.Mark();
        qxTintaro w;
        QSignalSpy done(&w, &qxTintaro::Signal_ConnectChecksDone);
        qxPublicConfig console(nullptr); // a dialog the user works in meanwhile
        QString model;
        bool asked = false;
        qint64 took = -1;
        QObject watch;
        // The first version query goes unanswered: the user's command comes
        // while the checks wait for it.
        probe.Sim().Edit([](ProbeModel& m) {
            m.fixedReplies["VER,1"] = QByteArray();
            m.fixedReplyCounts["VER,1"] = 1;
        });
        When(
            &watch, [&] { return probe.Sim().ReceivedCommands().contains("VER,1"); },
            [&] {
                QElapsedTimer clock;
                clock.start();
                asked = console.ExecTYP(model);
                took = clock.elapsed();
            });
        QVERIFY(probe.OpenSharedPort());
        QVERIFY(WaitFor([&] { return done.count() > 0; }, 30000));
        QVERIFY(asked);
        QCOMPARE(model, QString("VTR2-100"));
        QVERIFY2(took < ProtocolTime::Scaled(5000) + ProtocolTime::Scaled(2000) + 500,
            qPrintable(QString::number(took)));
        const QList<QByteArray> sent = probe.Sim().ReceivedCommands();
        QCOMPARE(sent.count("VER,1"), 2);
        QVERIFY(sent.indexOf("TYP") < sent.lastIndexOf("VER,1")); // the user's, then the checks' again
        QVERIFY(sent.contains("STR,1"));
        QCOMPARE(done.count(), 1);
        QVERIFY(!w.WaveFormJWAPage()->isEnabled() && !w.ResponseTimePage()->isEnabled());
        QVERIFY(!w.SpectrumPage()->isEnabled());
        QVERIFY2(!log.Text().contains("Command execution error time out!"), qPrintable(log.Text()));
    }
};

TINTARO_MAIN_WINDOW_TEST_MAIN(tst_MainWindowCapability)
#include "tst_MainWindowCapability.moc"
