#include "SimProbe.h"
#include "TintaroTest.h"

#include "WaitFor.h"

#include "link/EventLoopWait.h"
#include "link/PortKeeper.h"
#include "link/ProbeState.h"
#include "link/SerialPortHolder.h"
#include "link/qxPublicConfig.h"

#include <QElapsedTimer>
#include <QSerialPort>
#include <QTimer>

#include <functional>

// What the probe is in is one record, learned from every exchange's outcome
// whichever dialog made it, and forgotten with the connection.
class tst_ProbeState : public QObject
{
    Q_OBJECT

    static QSerialPort* Port() { return SerialPortHolder::GetInstance()->GetInstrumentPort(); }

private slots:
    void init() { ProbeState::Instance()->Reset(); }
    void cleanup()
    {
        if (Port()->isOpen())
            Port()->close();
        ProbeState::Instance()->Reset();
    }

    // A mode or channel command the probe confirmed makes it known; one
    // sent without that answer (silence, a refusal, garbage) makes it
    // unknown, whatever was known before; one that never went out changes
    // nothing. The device ID is learned from an answer that gives one and
    // kept through a failed read.
    void learnsFromEveryOutcome_data();
    void learnsFromEveryOutcome();

    // The port's close forgets all of it: whatever opens next may be
    // another probe, in a mode of its own.
    void closeForgetsWhatTheProbeWasIn();

    // A mode command answered late by one dialog leaves the mode unknown to
    // every dialog: the next dialog that needs a mode sends it, instead of
    // trusting what it set itself earlier.
    void lateModeAnswerMakesEveryDialogSetItAgain();

    // A probe answering in 1.5 s gets its mode set.
    void slowProbeConfirmsItsMode();

    // A reply owed when the port closed never answers a command of the
    // device's next connection: the new connection drains it first. A
    // port that owes nothing is free at once.
    void owedReplyIsDrainedOnReopen_data();
    void owedReplyIsDrainedOnReopen();
};

void tst_ProbeState::learnsFromEveryOutcome_data()
{
    QTest::addColumn<QString>("fault"); // "", "mute", "error", "garbage"
    QTest::addColumn<QString>("before"); // mode the record holds at the start
    QTest::addColumn<QString>("modeAfter");
    QTest::addColumn<QString>("channelAfter");

    QTest::newRow("confirmed") << ""
                               << ""
                               << "7"
                               << "03";
    QTest::newRow("confirmed over another") << ""
                                            << "0"
                                            << "7"
                                            << "03";
    QTest::newRow("unanswered") << "mute"
                                << "7"
                                << ""
                                << "";
    QTest::newRow("refused by the probe") << "error"
                                          << "7"
                                          << ""
                                          << "";
    QTest::newRow("garbled answer") << "garbage"
                                    << "7"
                                    << ""
                                    << "";
}

void tst_ProbeState::learnsFromEveryOutcome()
{
    QFETCH(QString, fault);
    QFETCH(QString, before);
    QFETCH(QString, modeAfter);
    QFETCH(QString, channelAfter);

    SimProbe probe;
    QVERIFY(probe.IsStarted());
    QVERIFY(probe.OpenSharedPort());
    qxPublicConfig dialog;
    ProbeState* state = ProbeState::Instance();

    QString id;
    QVERIFY(dialog.ExecRPR(id));
    QVERIFY(!id.isEmpty());
    QCOMPARE(state->DeviceId(), id);
    if (!before.isEmpty()) {
        QVERIFY(dialog.ExecMDS(before));
        QVERIFY(dialog.ExecMCH(QStringLiteral("01")));
        QCOMPARE(state->Mode(), before);
    }
    const quint64 epoch = state->ModeEpoch();
    QStringList heard;
    const auto watch
        = QObject::connect(state, &ProbeState::modeChanged, [&heard](const QString& code) { heard << code; });

    if (fault == QLatin1String("mute")) {
        probe.Sim().SetMute(true);
    } else if (fault == QLatin1String("error")) {
        probe.Sim().SetErrorFor("MDS", "ER10");
        probe.Sim().SetErrorFor("MCH", "ER10");
        probe.Sim().SetErrorFor("RPR", "ER10");
    } else if (fault == QLatin1String("garbage")) {
        probe.Sim().SetRawHandler([](const QByteArray&) { return QByteArray("#?\r"); });
    }
    const bool modeSet = dialog.ExecMDS(QStringLiteral("7"));
    QVERIFY(SimProbe::WaitSharedPortFree(10000));
    const bool channelSet = dialog.ExecMCH(QStringLiteral("03"));
    QVERIFY(SimProbe::WaitSharedPortFree(10000));
    QString again;
    dialog.ExecRPR(again);
    QObject::disconnect(watch);

    QCOMPARE(modeSet, !modeAfter.isEmpty());
    QCOMPARE(channelSet, !channelAfter.isEmpty());
    QCOMPARE(state->Mode(), modeAfter);
    QCOMPARE(state->ModeKnown(), !modeAfter.isEmpty());
    QCOMPARE(state->Channel(), channelAfter);
    QVERIFY(state->ModeEpoch() > epoch);
    // Silence or a refusal is no other probe.
    QCOMPARE(state->DeviceId(), id);
    if (before != modeAfter)
        QCOMPARE(heard, QStringList{modeAfter});

    // Refused before a byte went out (a stretch of the program's own that
    // gave way): the probe knows nothing of it, nor does the record.
    probe.Sim().SetMute(false);
    probe.Sim().SetErrorFor("MDS", QByteArray());
    probe.Sim().SetRawHandler(nullptr);
    QVERIFY(dialog.ExecMDS(QStringLiteral("0")));
    const quint64 known = state->ModeEpoch();
    probe.Sim().ClearReceived();
    {
        const qxPublicConfig::Background stretch(dialog);
        dialog.StopBackground();
        QVERIFY(!dialog.ExecMDS(QStringLiteral("7")));
    }
    QCOMPARE(probe.Sim().ReceivedCount(), 0);
    QCOMPARE(state->ModeEpoch(), known);
    QVERIFY(state->InMode(QStringLiteral("0")));
}

void tst_ProbeState::closeForgetsWhatTheProbeWasIn()
{
    SimProbe probe;
    QVERIFY(probe.IsStarted());
    QVERIFY(probe.OpenSharedPort());
    qxPublicConfig dialog;
    QString id;
    QVERIFY(dialog.ExecRPR(id));
    QVERIFY(dialog.ExecMDS(QStringLiteral("7")));
    QVERIFY(dialog.ExecMCH(QStringLiteral("02")));
    ProbeState* state = ProbeState::Instance();
    QVERIFY(state->InMode(QStringLiteral("7")));
    QCOMPARE(state->Channel(), QStringLiteral("02"));

    QSignalSpy modeSpy(state, &ProbeState::modeChanged);
    QSignalSpy idSpy(state, &ProbeState::deviceIdChanged);
    QString why;
    QVERIFY(PortKeeper::Close(&dialog, &why));
    QVERIFY(!state->ModeKnown());
    QVERIFY(state->Channel().isEmpty());
    QVERIFY(state->DeviceId().isEmpty());
    QCOMPARE(modeSpy.count(), 1);
    QCOMPARE(idSpy.count(), 1);

    // The same probe opened again is asked again: nothing is taken for
    // known from the last connection.
    QVERIFY(probe.OpenSharedPort());
    probe.Sim().ClearReceived();
    QVERIFY(dialog.EnsureDisplayMode(DisplayMode::XYZ));
    QVERIFY(probe.Sim().ReceivedCommands().contains("MDS,7"));
}

void tst_ProbeState::lateModeAnswerMakesEveryDialogSetItAgain()
{
    SimProbe probe;
    QVERIFY(probe.IsStarted());
    QVERIFY(probe.OpenSharedPort());
    qxPublicConfig page; // a page measuring in XYZ
    qxPublicConfig window; // a window of its own, measuring in xyLv
    QVERIFY(page.EnsureDisplayMode(DisplayMode::XYZ));

    // Known: nothing is sent again.
    probe.Sim().ClearReceived();
    QVERIFY(page.EnsureDisplayMode(DisplayMode::XYZ));
    QVERIFY((probe.Sim().ReceivedCount() == 0));

    // The window's mode command: the probe answers after the program gave
    // it up, and switches.
    probe.Sim().SetDelayMs(6000);
    QVERIFY(!window.EnsureDisplayMode(DisplayMode::XyLv));
    QVERIFY(!ProbeState::Instance()->ModeKnown());
    probe.Sim().SetDelayMs(0);
    QVERIFY(SimProbe::WaitSharedPortFree(10000));

    // The page sets its own mode before its next reading.
    probe.Sim().ClearReceived();
    QVERIFY(page.EnsureDisplayMode(DisplayMode::XYZ));
    QVERIFY(probe.Sim().ReceivedCommands().contains("MDS,7"));
    QVERIFY(ProbeState::Instance()->InMode(QStringLiteral("7")));
}

void tst_ProbeState::slowProbeConfirmsItsMode()
{
    SimProbe probe;
    QVERIFY(probe.IsStarted());
    QVERIFY(probe.OpenSharedPort());
    probe.Sim().SetDelayMs(1500);
    qxPublicConfig dialog;
    QVERIFY(dialog.EnsureDisplayMode(DisplayMode::XYZ));
    QVERIFY(ProbeState::Instance()->InMode(QStringLiteral("7")));
}

void tst_ProbeState::owedReplyIsDrainedOnReopen_data()
{
    QTest::addColumn<bool>("owed");
    QTest::newRow("a reply owed at the close") << true;
    QTest::newRow("nothing owed") << false;
}

void tst_ProbeState::owedReplyIsDrainedOnReopen()
{
    QFETCH(bool, owed);

    SimProbe probe;
    QVERIFY(probe.IsStarted());
    QVERIFY(probe.OpenSharedPort());
    probe.SteadyReadings();
    qxPublicConfig dialog;
    QString model;
    QVERIFY(dialog.ExecTYP(model));
    QVERIFY(!model.isEmpty());

    // A probe answering in 1.5 s; the port closes 30 ms after the mode
    // command went out and opens again 150 ms later.
    probe.Sim().SetDelayMs(1500);
    if (owed) {
        QTimer::singleShot(TintaroTest::Scaled(30), [] { PortKeeper::CloseLost(); });
        QVERIFY(!dialog.ExecMDS(QStringLiteral("0")));
        QVERIFY(!Port()->isOpen());
    } else {
        PortKeeper::CloseLost();
    }
    EventLoopWait::Sleep(TintaroTest::Scaled(150));
    QVERIFY(probe.OpenSharedPort());

    // The new connection's first command gets its own reply, not the "OK00"
    // the last one was owed.
    QElapsedTimer clock;
    clock.start();
    QString again;
    QVERIFY(dialog.ExecTYP(again));
    QCOMPARE(again, model);
    if (!owed) {
        // Free at once: only the probe's own 1.5 s.
        QVERIFY2(clock.elapsed() < TintaroTest::Scaled(1500) + TintaroTest::Scaled(1000),
            qPrintable(QString::number(clock.elapsed())));
    }
    QString version;
    QVERIFY(dialog.ExecVER1(version));
    QVERIFY(version != model);
}

TINTARO_TEST_MAIN(tst_ProbeState)
#include "tst_ProbeState.moc"
