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

    // What each command and its outcome make of the record, from a probe
    // known to be in mode 7 on channel 01.
    void learnsFromCommands_data();
    void learnsFromCommands();

    // While a mode or channel command is on its way (either form of
    // exchange), every dialog finds that state unknown; the answer makes it
    // known again.
    void unknownWhileOnItsWay_data();
    void unknownWhileOnItsWay();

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

    // A continuous run closes the port for its worker and opens the same
    // device again: the channel stays known across it, and only across it.
    void channelKeptThroughARun_data();
    void channelKeptThroughARun();

    // A mode command answered late by one dialog leaves the mode unknown to
    // every dialog: the next dialog that needs a mode sends it, instead of
    // trusting what it set itself earlier.
    void lateModeAnswerMakesEveryDialogSetItAgain();

    // A probe answering in 1.5 s gets its mode set.
    void slowProbeConfirmsItsMode();

    // A command that went out and got no answer leaves the probe silent
    // until it answers one: its first answer (a refusal too), in either form
    // of exchange, is told once, after the record has learned from it. A
    // command that never went out is neither silence nor answer.
    void answersAgainOncePerSilence_data();
    void answersAgainOncePerSilence();

    // A reply owed when the port closed never answers a command of the
    // device's next connection: the new connection drains it first, also
    // when it opens in the same step as the close, while the exchange that
    // is owed the reply has not yet seen the close (it may still be waiting
    // for its command to go out). A port that owes nothing is free at once.
    void owedReplyIsDrainedOnReopen_data();
    void owedReplyIsDrainedOnReopen();
};

void tst_ProbeState::learnsFromCommands_data()
{
    // Steps "command => reply": the command goes out and gets that reply;
    // "<silent>" no reply in time, "<on its way>" no outcome yet, "<not
    // sent>" refused before a byte went out.
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("channel");
    QTest::addColumn<bool>("modeEpochMoved");

    QTest::newRow("mode confirmed") << QStringList{"MDS,0 => OK00"} << "0"
                                    << "01" << true;
    QTest::newRow("the same mode confirmed") << QStringList{"MDS,7 => OK00"} << "7"
                                             << "01" << true;
    QTest::newRow("mode on its way") << QStringList{"MDS,0 => <on its way>"} << ""
                                     << "01" << true;
    QTest::newRow("the same mode on its way") << QStringList{"MDS,7 => <on its way>"} << ""
                                              << "01" << true;
    QTest::newRow("mode unanswered") << QStringList{"MDS,0 => <silent>"} << ""
                                     << "01" << true;
    QTest::newRow("mode refused by the probe") << QStringList{"MDS,0 => ER10"} << ""
                                               << "01" << true;
    QTest::newRow("mode garbled") << QStringList{"MDS,0 => #?"} << ""
                                  << "01" << true;
    QTest::newRow("mode refused before it went") << QStringList{"MDS,0 => <not sent>"} << "7"
                                                 << "01" << false;
    QTest::newRow("channel confirmed") << QStringList{"MCH,05 => OK00"} << "7"
                                       << "05" << false;
    QTest::newRow("channel of one digit confirmed") << QStringList{"MCH,5 => OK00"} << "7"
                                                    << "05" << false;
    QTest::newRow("channel on its way") << QStringList{"MCH,05 => <on its way>"} << "7"
                                        << "" << false;
    QTest::newRow("channel unanswered") << QStringList{"MCH,05 => <silent>"} << "7"
                                        << "" << false;
    QTest::newRow("channel refused by the probe") << QStringList{"MCH,05 => ER10"} << "7"
                                                  << "" << false;
    QTest::newRow("channel that names none confirmed") << QStringList{"MCH, => OK00"} << "7"
                                                       << "" << false;
    QTest::newRow("channel refused before it went") << QStringList{"MCH,05 => <not sent>"} << "7"
                                                    << "01" << false;
    QTest::newRow("channel query") << QStringList{"STR,3 => OK00,12"} << "7"
                                   << "12" << false;
    QTest::newRow("channel query after a line feed") << QStringList{"STR,3 => \nOK00,7"} << "7"
                                                     << "07" << false;
    QTest::newRow("channel query after an unanswered channel command")
        << QStringList{"MCH,05 => <silent>", "STR,3 => OK00,5"} << "7"
        << "05" << false;
    QTest::newRow("channel query after a late mode answer")
        << QStringList{"MDS,0 => <silent>", "STR,3 => OK00,1"} << ""
        << "01" << true;
    // A query changes no channel: one that tells nothing leaves the record.
    QTest::newRow("channel query refused by the probe") << QStringList{"STR,3 => ER10"} << "7"
                                                        << "01" << false;
    QTest::newRow("channel query unanswered") << QStringList{"STR,3 => <silent>"} << "7"
                                              << "01" << false;
    QTest::newRow("channel query garbled") << QStringList{"STR,3 => OK00,x5"} << "7"
                                           << "01" << false;
    QTest::newRow("channel query out of range") << QStringList{"STR,3 => OK00,100"} << "7"
                                                << "01" << false;
    QTest::newRow("channel query with an error after its value") << QStringList{"STR,3 => OK00,5ER10"} << "7"
                                                                 << "01" << false;
    QTest::newRow("another status item") << QStringList{"STR,5 => OK00,5"} << "7"
                                         << "01" << false;
}

void tst_ProbeState::learnsFromCommands()
{
    QFETCH(QStringList, steps);
    QFETCH(QString, mode);
    QFETCH(QString, channel);
    QFETCH(bool, modeEpochMoved);
    using Outcome = ProbeState::Outcome;
    ProbeState* state = ProbeState::Instance();
    const auto go = [state](const QString& command, const QString& reply) {
        if (reply == QLatin1String("<not sent>")) {
            state->Learn(command, Outcome::NotSent);
            return;
        }
        state->Sending(command + QLatin1Char('\r'));
        if (reply == QLatin1String("<silent>"))
            state->Learn(command + QLatin1Char('\r'), Outcome::NoAnswer);
        else if (reply != QLatin1String("<on its way>"))
            state->Learn(command + QLatin1Char('\r'), Outcome::Answered, reply);
    };
    go(QStringLiteral("MDS,7"), QStringLiteral("OK00"));
    go(QStringLiteral("MCH,01"), QStringLiteral("OK00"));
    QVERIFY(state->InMode(QStringLiteral("7")));
    QCOMPARE(state->Channel(), QStringLiteral("01"));
    const quint64 epoch = state->ModeEpoch();

    for (const QString& step : steps) {
        const int arrow = step.indexOf(QLatin1String(" => "));
        go(step.left(arrow), step.mid(arrow + 4));
    }
    QCOMPARE(state->Mode(), mode);
    QCOMPARE(state->ModeKnown(), !mode.isEmpty());
    QCOMPARE(state->Channel(), channel);
    QCOMPARE(state->ChannelKnown(), !channel.isEmpty());
    QCOMPARE(state->ChannelNumber(), channel.isEmpty() ? -1 : channel.toInt());
    QCOMPARE(state->ModeEpoch() != epoch, modeEpochMoved);
}

void tst_ProbeState::unknownWhileOnItsWay_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<bool>("typed"); // sent as a typed request, else blocking
    QTest::addColumn<QString>("mode"); // what the record holds once answered
    QTest::addColumn<QString>("channel");
    QTest::newRow("mode, blocking") << "MDS,0" << false << "0"
                                    << "03";
    QTest::newRow("mode, typed") << "MDS,0" << true << "0"
                                 << "03";
    QTest::newRow("channel, blocking") << "MCH,05" << false << "7"
                                       << "05";
    QTest::newRow("channel, typed") << "MCH,05" << true << "7"
                                    << "05";
}

void tst_ProbeState::unknownWhileOnItsWay()
{
    QFETCH(QString, command);
    QFETCH(bool, typed);
    QFETCH(QString, mode);
    QFETCH(QString, channel);

    SimProbe probe;
    QVERIFY(probe.IsStarted());
    QVERIFY(probe.OpenSharedPort());
    qxPublicConfig dialog; // the dialog that sends
    qxPublicConfig other; // another page, asking meanwhile
    QVERIFY(dialog.ExecMDS(QStringLiteral("7")));
    QVERIFY(dialog.ExecMCH(QStringLiteral("03")));
    ProbeState* state = ProbeState::Instance();
    const quint64 epoch = state->ModeEpoch();

    // The probe answers in 1.5 s; halfway through, another page asks.
    probe.Sim().SetDelayMs(1500);
    QString modeMeanwhile = QStringLiteral("<not asked>");
    QString channelMeanwhile = modeMeanwhile;
    quint64 epochMeanwhile = epoch;
    bool ensured = true;
    QTimer::singleShot(TintaroTest::Scaled(700), [&] {
        modeMeanwhile = state->Mode();
        channelMeanwhile = state->Channel();
        epochMeanwhile = state->ModeEpoch();
        // Unknown is no mode to take: another page's reading sends its own
        // (refused inside a blocking wait: it never goes out).
        if (!typed)
            ensured = other.EnsureDisplayMode(DisplayMode::XYZ);
    });
    probe.Sim().ClearReceived();
    if (typed) {
        const int comma = command.indexOf(QLatin1Char(','));
        if (command.startsWith(QLatin1String("MDS")))
            dialog.SendMDS(command.mid(comma + 1), 0);
        else
            dialog.SendMCH(command.mid(comma + 1), 0);
        QVERIFY(WaitFor([&] { return !dialog.PortBusy(); }, 5000));
    } else {
        QVERIFY(command.startsWith(QLatin1String("MDS")) ? dialog.ExecMDS(command.mid(4))
                                                         : dialog.ExecMCH(command.mid(4)));
    }
    QCOMPARE(probe.Sim().ReceivedCommands(), QList<QByteArray>{command.toLatin1()});

    const bool modeCommand = command.startsWith(QLatin1String("MDS"));
    QCOMPARE(modeMeanwhile, modeCommand ? QString() : QStringLiteral("7"));
    QCOMPARE(channelMeanwhile, modeCommand ? QStringLiteral("03") : QString());
    QCOMPARE(epochMeanwhile != epoch, modeCommand);
    QVERIFY(!modeCommand || typed || !ensured);
    QCOMPARE(state->Mode(), mode);
    QCOMPARE(state->Channel(), channel);
}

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
    // Unknown from the moment the command went out, then what its outcome
    // says.
    QStringList expected;
    if (!before.isEmpty())
        expected << QString();
    if (!modeAfter.isEmpty())
        expected << modeAfter;
    QCOMPARE(heard, expected);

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

void tst_ProbeState::channelKeptThroughARun_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("channel"); // known once the port is open again
    QTest::newRow("a run closes and opens it again") << "run"
                                                     << "04";
    QTest::newRow("closed and opened without a run") << "no run" << QString();
    QTest::newRow("a run ends, the port opened later") << "run ends closed" << QString();
}

void tst_ProbeState::channelKeptThroughARun()
{
    QFETCH(QString, how);
    QFETCH(QString, channel);
    SimProbe probe;
    QVERIFY(probe.IsStarted());
    QVERIFY(probe.OpenSharedPort());
    qxPublicConfig dialog;
    QVERIFY(dialog.ExecMCH(QStringLiteral("04")));
    QVERIFY(dialog.ExecMDS(QStringLiteral("7")));
    ProbeState* state = ProbeState::Instance();
    QObject run;
    if (how == QLatin1String("no run")) {
        QVERIFY(PortKeeper::Close(&dialog));
        QVERIFY(probe.OpenSharedPort());
    } else {
        QVERIFY(PortKeeper::BeginRun(&run));
        QVERIFY(PortKeeper::Close(&run));
        QCOMPARE(state->Channel(), QStringLiteral("04"));
        if (how == QLatin1String("run")) {
            QVERIFY(PortKeeper::Reopen(&run));
            PortKeeper::EndRun(&run);
        } else {
            PortKeeper::EndRun(&run);
            QVERIFY(probe.OpenSharedPort());
        }
    }
    QCOMPARE(state->Channel(), channel);
    // The mode is sent again after any close.
    QVERIFY(!state->ModeKnown());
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
    QTest::addColumn<bool>("atOnce"); // opened again right after the close
    // The close comes in the step in which the command's last byte went out
    // (the exchange still waits for it to go), else once the probe has it.
    QTest::addColumn<bool>("asItGoes");
    QTest::newRow("a reply owed at the close") << true << false << false;
    QTest::newRow("a reply owed, opened again at once") << true << true << false;
    QTest::newRow("a reply owed, closed as the command goes out") << true << false << true;
    QTest::newRow("a reply owed, closed as the command goes out and opened again at once")
        << true << true << true;
    QTest::newRow("nothing owed") << false << false << false;
}

void tst_ProbeState::owedReplyIsDrainedOnReopen()
{
    QFETCH(bool, owed);
    QFETCH(bool, atOnce);
    QFETCH(bool, asItGoes);

    SimProbe probe;
    QVERIFY(probe.IsStarted());
    QVERIFY(probe.OpenSharedPort());
    probe.SteadyReadings();
    qxPublicConfig dialog;
    QString model;
    QVERIFY(dialog.ExecTYP(model));
    QVERIFY(!model.isEmpty());

    // A probe answering in 1.5 s; the port closes once the mode command has
    // reached the probe and opens again 150 ms later, or in the same step.
    // The mode command's reply comes 1.5 s after the close, whenever the
    // close comes.
    probe.Sim().SetDelayMs(1500);
    if (owed) {
        probe.Sim().Edit([](ProbeModel& m) {
            m.fixedReplies["MDS,0"] = QByteArray();
            m.fixedReplyCounts["MDS,0"] = 1;
        });
        bool reopened = false;
        bool closed = false;
        const auto closeNow = [&] {
            if (closed)
                return;
            closed = true;
            PortKeeper::CloseLost();
            if (atOnce)
                reopened = probe.OpenSharedPort();
            QTimer::singleShot(TintaroTest::Scaled(1500), &dialog, [&] { probe.Sim().SendRaw("OK00\r"); });
        };
        if (asItGoes)
            connect(Port(), &QIODevice::bytesWritten, &dialog, closeNow);
        else
            When(
                &dialog, [&] { return probe.Sim().ReceivedCommands().contains("MDS,0"); }, closeNow);
        QVERIFY(!dialog.ExecMDS(QStringLiteral("0")));
        QVERIFY(closed);
        QCOMPARE(Port()->isOpen(), atOnce);
        QCOMPARE(reopened, atOnce);
    } else {
        PortKeeper::CloseLost();
    }
    if (!atOnce) {
        EventLoopWait::Sleep(TintaroTest::Scaled(150));
        QVERIFY(probe.OpenSharedPort());
    }

    // The new connection's first command gets its own reply, not the "OK00"
    // the last one was owed.
    QElapsedTimer clock;
    clock.start();
    QString again;
    QVERIFY(dialog.ExecTYP(again));
    QCOMPARE(again, model);
    if (!owed) {
        // Free at once: only the probe's own 1.5 s, not the drain of a mode
        // command's reply (its 5 s).
        QVERIFY2(clock.elapsed() < TintaroTest::Scaled(1500) + TintaroTest::Scaled(5000),
            qPrintable(QString::number(clock.elapsed())));
    }
    QString version;
    QVERIFY(dialog.ExecVER1(version));
    QVERIFY(version != model);
}

TINTARO_TEST_MAIN(tst_ProbeState)
#include "tst_ProbeState.moc"

namespace
{
// A dialog whose blocking exchanges the test makes itself.
class ExchangingDialog : public qxPublicConfig
{
public:
    using qxPublicConfig::SyncRequest;
};
} // namespace

void tst_ProbeState::answersAgainOncePerSilence_data()
{
    // Steps: "answer" (STR,3 answered with the channel), "refusal" (STR,8
    // answered "ER10"), "silence" (STR,9 unanswered), each blocking or, with
    // "typed " before it, in the typed form; "kept back" (refused before a
    // byte went out). `told`: how often the probe was told to answer again
    // after each step.
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("told");
    QTest::newRow("answers all along") << QStringList{"answer", "refusal", "answer"} << "0 0 0";
    QTest::newRow("silences in a row, ended by a refusal")
        << QStringList{"silence", "silence", "refusal", "answer"} << "0 0 1 1";
    QTest::newRow("each silence, in either form")
        << QStringList{"typed silence", "typed answer", "silence", "answer"} << "0 1 1 2";
    QTest::newRow("what never went out") << QStringList{"silence", "kept back", "answer"} << "0 0 1";
}

void tst_ProbeState::answersAgainOncePerSilence()
{
    QFETCH(QStringList, steps);
    QFETCH(QString, told);
    SimProbe probe;
    QVERIFY(probe.IsStarted());
    probe.Sim().Edit([](ProbeModel& m) {
        m.memoryChannel = 5;
        m.fixedReplies["STR,8"] = "ER10";
        m.fixedReplies["STR,9"] = QByteArray(); // no answer
    });
    QVERIFY(probe.OpenSharedPort());
    ExchangingDialog dialog;
    ProbeState* state = ProbeState::Instance();
    QVERIFY(state->Channel().isEmpty());
    int answers = 0;
    QStringList channelWhenTold;
    const auto watch = QObject::connect(state, &ProbeState::answersAgain, [&] {
        ++answers;
        channelWhenTold << state->Channel();
    });
    // Long enough for an answer on a busy machine at any time scale.
    const int timeoutMs = 2000;
    QStringList counts;
    for (const QString& step : steps) {
        const int toldBefore = answers;
        const QString what = step.section(QLatin1Char(' '), -1);
        const QByteArray command = what == QLatin1String("answer") ? "STR,3\r"
            : what == QLatin1String("refusal")                     ? "STR,8\r"
                                                                   : "STR,9\r";
        QVERIFY(SimProbe::WaitSharedPortFree(TintaroTest::Scaled(timeoutMs) + 5000));
        if (step == QLatin1String("kept back")) {
            const qxPublicConfig::Background stretch(dialog);
            dialog.StopBackground();
            QByteArray reply;
            QVERIFY(!dialog.SyncRequest("STR,3\r", reply, '\r', timeoutMs));
            QCOMPARE(state->LastOutcome(), ProbeState::Outcome::NotSent);
        } else if (step.startsWith(QLatin1String("typed "))) {
            QSignalSpy answered(&dialog, &qxPublicConfig::Signal_WriteAnswered);
            QSignalSpy unanswered(&dialog, &qxPublicConfig::Signal_WriteUnanswered);
            QVERIFY(dialog.SendWriteCommand(QString::fromLatin1(command), timeoutMs));
            QVERIFY(WaitFor([&] { return answered.count() + unanswered.count() > 0; },
                TintaroTest::Scaled(timeoutMs) + 5000));
            QCOMPARE(unanswered.count(), what == QLatin1String("silence") ? 1 : 0);
        } else {
            QByteArray reply;
            QCOMPARE(dialog.SyncRequest(command, reply, '\r', timeoutMs), what != QLatin1String("silence"));
        }
        // Told once the answer's channel was learned.
        if (what == QLatin1String("answer") && answers > toldBefore)
            QCOMPARE(channelWhenTold.last(), QStringLiteral("05"));
        counts << QString::number(answers);
    }
    QObject::disconnect(watch);
    QCOMPARE(counts.join(' '), told);
}
