// The checks the main window owes each connection (the probe's version and
// model for the tab gate, its settings for the status texts): they wait for
// a gap in the user's work however long it takes, and what the user ends
// comes back. A probe that refuses a query has answered: the checks end, and
// are not asked again on that connection; a probe that does not answer is
// asked again, ever more rarely, once the port has stayed free a while, and
// at once when it answers again.

#include "MainWindowFixture.h"
#include "OtherReader.h"

#include "link/Backoff.h"
#include "link/ProtocolTime.h"

#include <QElapsedTimer>

#include <optional>

class tst_ConnectChecks : public QObject, public MainWindowFixture
{
    Q_OBJECT

    // The checks' own queries: the version (nothing else asks it), the model
    // asked right after it (a page's take-up asks the model too), the
    // settings (the first of them).
    static QList<int> ChecksAsked(SimProbe& probe)
    {
        const QList<QByteArray> sent = probe.Sim().ReceivedCommands();
        int models = 0;
        for (int i = 1; i < sent.size(); ++i)
            models += sent[i] == "TYP" && sent[i - 1] == "VER,1" ? 1 : 0;
        return {sent.count("VER,1"), models, sent.count("STR,1")};
    }

    // From now on, the time on `clock` at which each "VER,1" goes out.
    static void TimeVersionQueries(QElapsedTimer& clock, QList<qint64>& asked)
    {
        clock.start();
        qxPublicConfig::SetTransportTap([&clock, &asked](const ProbeTransportCall& call) {
            if (call.command.startsWith("VER,1"))
                asked << clock.elapsed();
        });
    }

private slots:
    void init() { Init(); }
    void cleanup()
    {
        qxPublicConfig::SetTransportTap(nullptr);
        Cleanup();
    }

    // The probe refuses one query of the checks: the gate decides on the
    // other's answer, the settings are read, and nothing of it is asked again
    // on that connection. A port opened again is a new connection: asked
    // once more.
    void refusedQueryEndsTheChecks_data()
    {
        QTest::addColumn<QByteArray>("refused"); // the mnemonic the probe answers "ER10"
        QTest::addColumn<bool>("waveEnabled");
        QTest::addColumn<bool>("spectrumEnabled");
        // Firmware 4.01 (no waveform tabs), model VTR2-100 (no spectrum tab).
        QTest::newRow("model refused") << QByteArray("TYP") << false << true;
        QTest::newRow("version refused") << QByteArray("VER") << true << false;
    }

    void refusedQueryEndsTheChecks()
    {
        QFETCH(QByteArray, refused);
        QFETCH(bool, waveEnabled);
        QFETCH(bool, spectrumEnabled);
        freshAppDir(settingIni("", "WAVEFORM_JWA,WAVERESPONSETIME_JWA,SPECTRUM"));
        SimProbe probe;
        probe.Sim().Edit([](ProbeModel& m) { m.SetProfile("4.01.00", "VTR2-100", false); });
        probe.Sim().SetErrorFor(refused, "ER10");
        qxTintaro w;
        QSignalSpy done(&w, &qxTintaro::Signal_ConnectChecksDone);
        for (int connection = 1; connection <= 2; ++connection) {
            QVERIFY(probe.OpenSharedPort());
            QVERIFY(WaitFor([&] { return done.count() == connection; }, 20000));
            const QList<int> once{connection, connection, connection};
            QVERIFY(WaitFor([&] { return ChecksAsked(probe) == once; }, 5000));
            // Nothing more of the checks on this connection.
            QVERIFY(!WaitFor([&] { return ChecksAsked(probe) != once; },
                1000 + 2 * TintaroTest::Scaled(Backoff::kFirstPauseMs)));
            QCOMPARE(done.count(), connection);
            QCOMPARE(w.WaveFormJWAPage()->isEnabled(), waveEnabled);
            QCOMPARE(w.ResponseTimePage()->isEnabled(), waveEnabled);
            QCOMPARE(w.SpectrumPage()->isEnabled(), spectrumEnabled);
            QVERIFY(!w.statusBar()->currentMessage().contains("The probe does not answer!"));
            probe.CloseSharedPort();
            QVERIFY(WaitFor([&] { return w.Form().le_port->text() == "Not Open"; }, 5000));
        }
    }

    // A probe that answers nothing: its checks end at the first time-out
    // and are asked again after a pause that grows with every silence; the
    // daily log says the silence once.
    void silentProbeAskedEverMoreRarely()
    {
        freshAppDir(settingIni("", ""));
        SimProbe probe;
        probe.Sim().SetMute(true);
        QElapsedTimer clock;
        QList<qint64> asked; // when each "VER,1" went out
        TimeVersionQueries(clock, asked);
        const QByteArray logBefore = dailyLog();
        qxTintaro w;
        // No page of the probe in front: the checks alone ask it.
        w.Form().tabWidget->setCurrentWidget(w.GammaPage());
        QVERIFY(probe.OpenSharedPort());
        // The version's time-out, then the pause: 2 s, 4 s, 8 s (scaled),
        // and a while with the port free.
        const int timeout = ProtocolTime::Scaled(5000);
        QVERIFY(WaitFor([&] { return asked.size() >= 4; }, 4 * timeout + TintaroTest::Scaled(30000) + 10000));
        QStringList gaps;
        for (int i = 1; i < asked.size(); ++i)
            gaps << QString::number(asked[i] - asked[i - 1]);
        for (int i = 1; i <= 3; ++i) {
            // Timers may fire a little early.
            const qint64 least = (timeout + ProtocolTime::Scaled(Backoff::PauseAfter(i))) * 9 / 10;
            QVERIFY2(asked[i] - asked[i - 1] >= least, qPrintable(gaps.join(' ')));
        }
        QCOMPARE(probe.Sim().ReceivedCommands().count("TYP"), 0);
        QVERIFY(w.statusBar()->currentMessage().contains("The probe does not answer!"));
        const QByteArray log = dailyLog().mid(logBefore.size());
        QCOMPARE(log.count("The probe does not answer!"), 1);
    }

    // A probe that did not answer is asked again only once the port has
    // stayed free a while after its pause (what the pages ask by themselves
    // on their tick goes first): a free moment shorter than that asks
    // nothing, and the port let go for good is asked no sooner than that.
    void retryWaitsForThePortToStayFree()
    {
        freshAppDir(settingIni("", ""));
        SimProbe probe;
        // The version goes unanswered once.
        probe.Sim().Edit([](ProbeModel& m) {
            m.fixedReplies["VER,1"] = QByteArray();
            m.fixedReplyCounts["VER,1"] = 1;
        });
        QElapsedTimer clock;
        QList<qint64> asked; // when each "VER,1" went out
        TimeVersionQueries(clock, asked);
        qxTintaro w;
        // No page of the probe in front: the checks alone ask it.
        w.Form().tabWidget->setCurrentWidget(w.GammaPage());
        QSignalSpy done(&w, &qxTintaro::Signal_ConnectChecksDone);
        QVERIFY(probe.OpenSharedPort());
        QVERIFY(WaitFor([&] { return done.count() == 1; }, ProtocolTime::Scaled(5000) + 10000));
        QCOMPARE(asked.size(), 1);

        // Another page's short reads keep the port past the pause, let it go
        // for a moment, and take it again.
        PageBusy other;
        std::optional<PageBusy::Scope> reading;
        reading.emplace(other, PageBusy::Exchange);
        WaitMs(TintaroTest::Scaled(Backoff::kFirstPauseMs) + 500);
        reading.reset();
        WaitMs(600);
        reading.emplace(other, PageBusy::Exchange);
        WaitMs(500);
        QCOMPARE(asked.size(), 1);
        const qint64 free = clock.elapsed();
        reading.reset();
        QVERIFY(WaitFor([&] { return asked.size() == 2; }, 10000));
        QVERIFY2(asked[1] - free >= 1240, qPrintable(QString::number(asked[1] - free)));
        QVERIFY(WaitFor([&] { return done.count() == 2; }, 10000));
        QVERIFY(!w.statusBar()->currentMessage().contains("The probe does not answer!"));
    }

    // A probe silent from its port's opening on, long enough for the checks
    // to pause long between tries (five silences: 32 s to the next), then
    // answering the factory page's Read: its version is asked within 5 s
    // (scaled) of its first answer, the tabs' gate follows it, and the
    // silence is no longer said.
    void probeAnsweringAgainIsCheckedAtOnce()
    {
        freshAppDir(settingIni("KWP7", "WAVEFORM_JWA,WAVERESPONSETIME_JWA,SPECTRUM"));
        SimProbe probe;
        probe.Sim().Edit([](ProbeModel& m) { m.SetProfile("4.01.00", "VTR2-100", false); });
        probe.Sim().SetMute(true);
        QElapsedTimer clock;
        QList<qint64> asked; // when each "VER,1" went out
        TimeVersionQueries(clock, asked);
        qxTintaro w;
        // The checks alone ask the silent probe at first.
        w.Form().tabWidget->setCurrentWidget(w.GammaPage());
        QSignalSpy done(&w, &qxTintaro::Signal_ConnectChecksDone);
        QVERIFY(probe.OpenSharedPort());
        // Some 80 s (scaled): the time-outs, the pauses of 2, 4, 8 and 16 s
        // and the port free a while before each try.
        const int timeout = ProtocolTime::Scaled(5000);
        QVERIFY(WaitFor([&] { return done.count() == 5; }, 5 * timeout + TintaroTest::Scaled(30000) + 20000));
        QCOMPARE(asked.size(), 5);
        QVERIFY(w.statusBar()->currentMessage().contains("The probe does not answer!"));
        QVERIFY(w.WaveFormJWAPage()->isEnabled() && w.SpectrumPage()->isEnabled());

        // The user shows the factory page, and reads the channel as the
        // probe answers again.
        QXFactoryCalibration* page = w.FactoryCalibrationPage();
        w.Form().tabWidget->setCurrentWidget(page);
        QVERIFY(WaitFor([&] { return page->Form().pbRead->isEnabled(); }, 10000));
        qint64 firstAnswer = -1;
        QSerialPort* port = SerialPortHolder::GetInstance()->GetInstrumentPort();
        const QMetaObject::Connection answer = QObject::connect(port, &QIODevice::readyRead, [&] {
            if (firstAnswer < 0)
                firstAnswer = clock.elapsed();
        });
        probe.Sim().SetMute(false);
        QTimer::singleShot(0, page->Form().pbRead, &QPushButton::click);
        const bool askedAgain = WaitFor([&] { return asked.size() > 5; }, TintaroTest::Scaled(60000) + 10000);
        QObject::disconnect(answer);
        QVERIFY(askedAgain);
        QVERIFY(firstAnswer >= 0);
        // What a busy machine adds to the program's own steps.
        const int slackMs = 1000;
        QVERIFY2(asked[5] - firstAnswer <= TintaroTest::Scaled(5000) + slackMs,
            qPrintable(QStringLiteral("VER,1 %1 ms after the first answer").arg(asked[5] - firstAnswer)));
        // The gate decides on the answers: this probe serves neither the
        // waveform tabs nor the spectrum.
        QVERIFY(WaitFor([&] { return done.count() == 6; }, 10000));
        QVERIFY(!w.WaveFormJWAPage()->isEnabled() && !w.ResponseTimePage()->isEnabled());
        QVERIFY(!w.SpectrumPage()->isEnabled());
        QVERIFY(!w.statusBar()->currentMessage().contains("The probe does not answer!"));
        // The user's read was answered.
        QVERIFY2(page->Form().gb_para->title().startsWith("Para (Read "),
            qPrintable(page->Form().gb_para->title()));
    }

    // A user's sequence started right after the open keeps the port longer
    // than any patience would last: the checks are still owed when it ends,
    // and are asked then; the gate decides on their answers.
    void checksWaitForALongSequence()
    {
        freshAppDir(settingIni("", "WAVEFORM_JWA,WAVERESPONSETIME_JWA,SPECTRUM"));
        SimProbe probe;
        probe.Sim().Edit([](ProbeModel& m) { m.SetProfile("4.01.00", "VTR2-100", false); });
        qxTintaro w;
        QSignalSpy done(&w, &qxTintaro::Signal_ConnectChecksDone);
        QVERIFY(probe.OpenSharedPort());
        WaitMs(300);
        QElapsedTimer clock;
        clock.start();
        {
            // What the sequence is does not matter to the checks: it keeps
            // the port until the user ends it.
            PageBusy sequence;
            const PageBusy::Scope busy(sequence, PageBusy::Sequence, QStringLiteral("A chain is running."));
            QVERIFY(!WaitFor([&] { return done.count() > 0; }, 21000));
        }
        QVERIFY(!probe.Sim().ReceivedCommands().contains("VER,1"));
        QVERIFY(w.WaveFormJWAPage()->isEnabled() && w.SpectrumPage()->isEnabled());
        QVERIFY(WaitFor([&] { return done.count() == 1; }, 20000));
        const QList<QByteArray> sent = probe.Sim().ReceivedCommands();
        QVERIFY(sent.contains("VER,1") && sent.contains("TYP") && sent.contains("STR,1"));
        QVERIFY(!w.WaveFormJWAPage()->isEnabled() && !w.ResponseTimePage()->isEnabled());
        QVERIFY(!w.SpectrumPage()->isEnabled());
        QVERIFY(!w.statusBar()->currentMessage().contains("The probe does not answer!"));
    }

    // Measure clicked while the checks have the probe's version outstanding
    // (still waited for, or given up as unanswered): the measurement goes
    // ahead, and the checks come back once it has ended.
    void checksComeBackAfterAMeasurement()
    {
        freshAppDir(settingIni("", "WAVEFORM_JWA,WAVERESPONSETIME_JWA,SPECTRUM"));
        SimProbe probe;
        probe.Sim().Edit([](ProbeModel& m) { m.SetProfile("4.01.00", "VTR2-100", false); });
        qxTintaro w;
        w.show();
        QSignalSpy done(&w, &qxTintaro::Signal_ConnectChecksDone);
        QPushButton* measure = w.MeasurePage()->findChild<QPushButton*>("pbMeasure");
        // The probe leaves the version unanswered until the user measures.
        probe.Sim().Edit([](ProbeModel& m) {
            m.fixedReplies["VER,1"] = QByteArray();
            m.fixedReplyCounts["VER,1"] = 1000;
        });
        // The version is the last thing asked; whether the checks still wait
        // for it depends on whether the page's take-up or they came first.
        const auto versionAwaited = [&] {
            const QList<QByteArray> sent = probe.Sim().ReceivedCommands();
            return !sent.isEmpty() && sent.last() == "VER,1";
        };
        QObject watch;
        int doneBefore = -1;
        When(
            &watch, [&] { return measure->isEnabled() && versionAwaited(); },
            [&] {
                doneBefore = done.count();
                probe.Sim().Edit([](ProbeModel& m) { m.fixedReplies.remove("VER,1"); });
                QTest::mouseClick(measure, Qt::LeftButton);
            });
        QVERIFY(probe.OpenSharedPort());
        QVERIFY(WaitFor([&] { return doneBefore >= 0 && done.count() > doneBefore; }, 30000));
        QCOMPARE(w.MeasurePage()->BrightRowCount(), 1);
        const QList<QByteArray> sent = probe.Sim().ReceivedCommands();
        const int measured = sent.indexOf("MES,1");
        QVERIFY(measured > sent.indexOf("VER,1"));
        QVERIFY(sent.lastIndexOf("VER,1") > measured);
        QVERIFY(sent.lastIndexOf("STR,1") > measured);
        QVERIFY(!w.WaveFormJWAPage()->isEnabled() && !w.SpectrumPage()->isEnabled());
        QVERIFY(!w.statusBar()->currentMessage().contains("The probe does not answer!"));
    }

    // An upgrade has the port whole and gives it back to a probe that may
    // answer otherwise now: its version and model are asked again, and the
    // gate decides on the new answers. A run that gave the port back is no
    // such change: nothing is asked again.
    void checksAskedAgainAfterAnUpgrade()
    {
        freshAppDir(settingIni("", "WAVEFORM_JWA,WAVERESPONSETIME_JWA,SPECTRUM"));
        SimProbe probe;
        probe.Sim().Edit([](ProbeModel& m) { m.SetProfile("4.01.00", "VTR2-100", false); });
        qxTintaro w;
        QSignalSpy done(&w, &qxTintaro::Signal_ConnectChecksDone);
        QVERIFY(probe.OpenSharedPort());
        QVERIFY(WaitFor([&] { return done.count() == 1; }, 20000));
        QVERIFY(!w.WaveFormJWAPage()->isEnabled());

        QObject run;
        QVERIFY(PortKeeper::BeginRun(&run));
        PortKeeper::EndRun(&run);
        QVERIFY(!WaitFor([&] { return done.count() > 1; }, 2000));

        OtherReader upgrade;
        QVERIFY(upgrade.Reserve());
        probe.Sim().Edit([](ProbeModel& m) { m.SetProfile("5.00.10", "VTR2-K40", false); });
        upgrade.Release();
        QVERIFY(WaitFor([&] { return done.count() == 2; }, 20000));
        QVERIFY(w.WaveFormJWAPage()->isEnabled() && w.ResponseTimePage()->isEnabled());
        QVERIFY(w.SpectrumPage()->isEnabled());
    }
};

TINTARO_MAIN_WINDOW_TEST_MAIN(tst_ConnectChecks)
#include "tst_ConnectChecks.moc"
