// The checks the main window owes each connection (the probe's version and
// model for the tab gate, its settings for the status texts): they wait for
// a gap in the user's work however long it takes, and what the user ends
// comes back.

#include "MainWindowFixture.h"
#include "OtherReader.h"

class tst_ConnectChecks : public QObject, public MainWindowFixture
{
    Q_OBJECT

private slots:
    void init() { Init(); }
    void cleanup() { Cleanup(); }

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
