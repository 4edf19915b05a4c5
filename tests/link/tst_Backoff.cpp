// The one pace of what the program asks by itself: a try owed is due at
// once; after failures in a row it waits 2 s, doubling up to a minute; a
// user's action or a port opened again starts again at 2 s; a try another
// user of the port ended is no failure; a failure is said once while its
// words stay the same; the probe's first answer after a silence starts the
// pace afresh; the owner hears that a try is due from the event loop, once
// its pause is over and never before.

#include "TintaroTest.h"

#include "link/Backoff.h"
#include "link/ProbeState.h"
#include "link/ProtocolTime.h"

#include <QElapsedTimer>
#include <QScopeGuard>

#include <memory>

namespace
{

// A backoff and what its owner heard of it.
struct Paced {
    QObject owner; // keeps the backoff's timer: made first, gone last
    int dueCalls = 0;
    bool inStep = false; // a call of the backoff's has not returned yet
    bool calledInsideAStep = false;
    // Now() of `clock` at each call.
    QElapsedTimer clock;
    QList<qint64> calledAt;
    std::unique_ptr<Backoff> backoff;

    Paced()
    {
        clock.start();
        backoff.reset(new Backoff(&owner, [this] {
            ++dueCalls;
            calledInsideAStep = calledInsideAStep || inStep;
            calledAt << clock.elapsed();
        }));
    }
    ~Paced() { backoff.reset(); }

    // Runs one of the backoff's calls, noting that it runs.
    template <class F> auto Step(F f)
    {
        inStep = true;
        const auto guard = qScopeGuard([this] { inStep = false; });
        return f(*backoff);
    }
    void Owe()
    {
        Step([](Backoff& b) { b.Owe(); });
    }
    void Begin()
    {
        Step([](Backoff& b) { b.Begin(); });
    }
    bool Failed(const QString& cause)
    {
        return Step([&cause](Backoff& b) { return b.Failed(cause); });
    }
    void GaveWay()
    {
        Step([](Backoff& b) { b.GaveWay(); });
    }
    void Done()
    {
        Step([](Backoff& b) { b.Done(); });
    }
    void Restart()
    {
        Step([](Backoff& b) { b.Restart(); });
    }
    void Forget()
    {
        Step([](Backoff& b) { b.Forget(); });
    }
    // Waits for the next call of the owner's `due`; false when none came
    // within `ms`.
    bool NextDue(int ms)
    {
        const int before = dueCalls;
        return WaitFor([&] { return dueCalls > before; }, ms);
    }
};

// What a busy machine may add to a timer's time before the event loop
// runs its call.
constexpr int kLateMs = 3000;

} // namespace

class tst_Backoff : public QObject
{
    Q_OBJECT

private slots:
    void init() { ProbeState::Instance()->Reset(); }
    void cleanup() { ProbeState::Instance()->Reset(); }

    // The pause after so many failures in a row, before the protocol's time
    // scale: 2 s, doubling, never more than a minute.
    void pauseAfterFailures_data()
    {
        QTest::addColumn<int>("failures");
        QTest::addColumn<int>("pauseMs");
        QTest::newRow("none") << 0 << 0;
        QTest::newRow("one") << 1 << 2000;
        QTest::newRow("two") << 2 << 4000;
        QTest::newRow("three") << 3 << 8000;
        QTest::newRow("four") << 4 << 16000;
        QTest::newRow("five") << 5 << 32000;
        QTest::newRow("six: a minute at most") << 6 << 60000;
        QTest::newRow("seven") << 7 << 60000;
        QTest::newRow("very many") << 1000 << 60000;
    }

    void pauseAfterFailures()
    {
        QFETCH(int, failures);
        QFETCH(int, pauseMs);
        QCOMPARE(Backoff::PauseAfter(failures), pauseMs);
    }

    // Failures in a row: after each, no try is due until its pause (2, 4,
    // 8, 16, 32, 60, 60 s, on the protocol's time scale) is over, and the
    // owner is called once it is, from the event loop, never before.
    // Run at a twentieth of the tests' own scale, so that a minute is a
    // moment.
    void failuresInARowPauseLonger()
    {
        const double testScale = ProtocolTime::Scale();
        ProtocolTime::SetScale(testScale / 20);
        const auto restore = qScopeGuard([testScale] { ProtocolTime::SetScale(testScale); });

        Paced p;
        QVERIFY(!p.backoff->Owed());
        QVERIFY(!p.backoff->Due());
        p.Owe();
        QVERIFY(p.backoff->Due()); // owed: due at once
        QVERIFY(p.NextDue(kLateMs));
        for (int failure = 1; failure <= 7; ++failure) {
            p.Begin();
            QVERIFY(p.backoff->Trying());
            QVERIFY(!p.backoff->Due());
            const int pauseMs = ProtocolTime::Scaled(Backoff::PauseAfter(failure));
            QElapsedTimer sinceTheFailure; // starts before the backoff's own clock
            sinceTheFailure.start();
            p.Failed(QStringLiteral("Read memory channel failed!"));
            QCOMPARE(p.backoff->Failures(), failure);
            QVERIFY(p.backoff->Owed());
            QVERIFY2(!p.backoff->Due() || sinceTheFailure.elapsed() >= pauseMs,
                qPrintable(QString::number(failure)));
            QVERIFY2(p.NextDue(pauseMs + kLateMs),
                qPrintable(QStringLiteral("no call after failure %1").arg(failure)));
            QVERIFY2(sinceTheFailure.elapsed() >= pauseMs,
                qPrintable(QStringLiteral("failure %1: called after %2 ms of a %3 ms pause")
                               .arg(failure)
                               .arg(sinceTheFailure.elapsed())
                               .arg(pauseMs)));
            QVERIFY(p.backoff->Due());
        }
        QVERIFY(!p.calledInsideAStep);
        QCOMPARE(p.dueCalls, 8);
        // Once the try completes nothing is owed, and nothing is called.
        p.Begin();
        p.Done();
        QVERIFY(!p.backoff->Owed());
        QCOMPARE(p.backoff->Failures(), 0);
        QVERIFY(!p.NextDue(ProtocolTime::Scaled(Backoff::kFirstPauseMs) + 100));
    }

    // A user's action or a port opened again: a try owed is due at once
    // (the owner is called from the event loop), and the next failure
    // pauses 2 s again, however many came before.
    void restartIsDueAtOnceAndPausesTwoSecondsAgain()
    {
        Paced p;
        p.Owe();
        for (int failure = 0; failure < 5; ++failure) {
            p.Begin();
            p.Failed(QStringLiteral("Read date failed!"));
        }
        // 32 s (scaled) to go, longer than the call may be late.
        QVERIFY(ProtocolTime::Scaled(Backoff::PauseAfter(5)) > kLateMs);
        QVERIFY(!p.backoff->Due());
        const int before = p.dueCalls;
        p.Restart();
        QVERIFY(p.backoff->Due());
        QCOMPARE(p.dueCalls, before); // not inside the caller's step
        QVERIFY(p.NextDue(kLateMs));
        QVERIFY(!p.calledInsideAStep);

        p.Begin();
        QElapsedTimer sinceTheFailure;
        sinceTheFailure.start();
        p.Failed(QStringLiteral("Read date failed!"));
        QCOMPARE(p.backoff->Failures(), 1);
        const int pauseMs = ProtocolTime::Scaled(Backoff::kFirstPauseMs);
        QVERIFY(p.NextDue(pauseMs + kLateMs));
        QVERIFY(sinceTheFailure.elapsed() >= pauseMs);
        // No more than the first pause and what a busy machine adds.
        QVERIFY2(sinceTheFailure.elapsed() < ProtocolTime::Scaled(4000) + kLateMs,
            qPrintable(QString::number(sinceTheFailure.elapsed())));

        // Restarted while nothing is owed: nothing becomes owed.
        p.Begin();
        p.Done();
        p.Restart();
        QVERIFY(!p.backoff->Owed());
        QVERIFY(!p.NextDue(100));
    }

    // The probe's first answer after a silence, whoever asked, starts the
    // pace afresh as a user's action does: a try owed is due at once (the
    // owner is called from the event loop, not inside the exchange that
    // learned the answer), and its next failure pauses 2 s again. A refusal
    // is an answer. An answer with no silence before it changes nothing, nor
    // does a second answer; a try that runs as the probe answers is judged
    // by its own outcome. The failure line the pace keeps stays: the same
    // failure is not said again.
    void probeAnsweringAgainStartsThePaceAfresh_data()
    {
        QTest::addColumn<bool>("silentBefore"); // the probe left a command unanswered before
        QTest::addColumn<bool>("trying"); // a try runs as the answer comes
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("afresh");
        QTest::newRow("after a silence") << true << false << "OK00,03" << true;
        QTest::newRow("a refusal after a silence") << true << false << "ER10" << true;
        QTest::newRow("no silence before") << false << false << "OK00,03" << false;
        QTest::newRow("a try under way") << true << true << "OK00,03" << false;
    }

    void probeAnsweringAgainStartsThePaceAfresh()
    {
        QFETCH(bool, silentBefore);
        QFETCH(bool, trying);
        QFETCH(QString, answer);
        QFETCH(bool, afresh);
        const QString failure = QStringLiteral("Read memory channel failed!");
        Paced p;
        p.Owe();
        for (int i = 0; i < 6; ++i) {
            p.Begin();
            p.Failed(failure);
        }
        // A minute (scaled) to go, longer than a call may be late.
        QVERIFY(ProtocolTime::Scaled(Backoff::PauseAfter(6)) > 2 * kLateMs);
        ProbeState* state = ProbeState::Instance();
        using Outcome = ProbeState::Outcome;
        if (silentBefore)
            state->Learn(QStringLiteral("STR,3\r"), Outcome::NoAnswer);
        else
            state->Learn(QStringLiteral("STR,3\r"), Outcome::Answered, QStringLiteral("OK00,03"));
        if (trying)
            p.Begin();
        const int calls = p.dueCalls;
        p.Step([&](Backoff&) { state->Learn(QStringLiteral("STR,3\r"), Outcome::Answered, answer); });
        QCOMPARE(p.dueCalls, calls);
        if (!afresh) {
            QCOMPARE(p.backoff->Failures(), 6);
            if (trying) {
                // Its own failure counts on from the ones before.
                p.Failed(failure);
                QCOMPARE(p.backoff->Failures(), 7);
            }
            QVERIFY(!p.backoff->Due());
            QVERIFY(!p.NextDue(200)); // nothing made it due meanwhile
            return;
        }
        QCOMPARE(p.backoff->Failures(), 0);
        QVERIFY(p.backoff->Due());
        QVERIFY(p.NextDue(kLateMs));
        QVERIFY(!p.calledInsideAStep);
        // Told once: a second answer restarts nothing.
        p.Begin();
        QElapsedTimer sinceTheFailure;
        sinceTheFailure.start();
        QVERIFY(!p.Failed(failure)); // said before, and still shown
        QCOMPARE(p.backoff->Failures(), 1);
        state->Learn(QStringLiteral("STR,3\r"), Outcome::Answered, answer);
        QVERIFY(
            !p.backoff->Due() || sinceTheFailure.elapsed() >= ProtocolTime::Scaled(Backoff::kFirstPauseMs));
        const int pauseMs = ProtocolTime::Scaled(Backoff::kFirstPauseMs);
        QVERIFY(p.NextDue(pauseMs + kLateMs));
        QVERIFY(sinceTheFailure.elapsed() >= pauseMs);
    }

    // A try another user of the port ended (or that ended as its page was
    // left) is no failure: the try is owed as before, the failures and
    // their cause stay as they were, and it is due once the pause that ran
    // before it is over (at once when none ran).
    void gaveWayIsNoFailure_data()
    {
        QTest::addColumn<int>("failuresBefore");
        QTest::newRow("no failure before") << 0;
        QTest::newRow("after a failure") << 1;
        QTest::newRow("after two failures") << 2;
    }

    void gaveWayIsNoFailure()
    {
        QFETCH(int, failuresBefore);
        Paced p;
        p.Owe();
        QElapsedTimer sinceTheFailure;
        for (int i = 0; i < failuresBefore; ++i) {
            p.Begin();
            sinceTheFailure.start();
            p.Failed(QStringLiteral("Command execution error time out!"));
        }
        const int pauseMs = ProtocolTime::Scaled(Backoff::PauseAfter(failuresBefore));
        // A try begun inside the pause (the user came back to the page) and
        // ended by another user of the port.
        p.Begin();
        p.GaveWay();
        QVERIFY(p.backoff->Owed() && !p.backoff->Trying());
        QCOMPARE(p.backoff->Failures(), failuresBefore);
        QCOMPARE(p.backoff->Cause(),
            failuresBefore > 0 ? QStringLiteral("Command execution error time out!") : QString());
        QVERIFY(p.NextDue(pauseMs + kLateMs));
        if (failuresBefore > 0)
            QVERIFY2(
                sinceTheFailure.elapsed() >= pauseMs, qPrintable(QString::number(sinceTheFailure.elapsed())));
        QVERIFY(p.backoff->Due());
        QVERIFY(!p.calledInsideAStep);

        // The next failure is the one after those before.
        p.Begin();
        p.Failed(QStringLiteral("Command execution error time out!"));
        QCOMPARE(p.backoff->Failures(), failuresBefore + 1);
        // A try that gave way after it completed changes nothing.
        p.Begin();
        p.Done();
        p.GaveWay();
        QVERIFY(!p.backoff->Owed());
    }

    // A failure is said once while a try is owed, whatever the tries in
    // between; again when its words change, after a try completed, and
    // after a user's action or a port opened again (which take the page's
    // failure line down). Its cause stays for the failure line until a try
    // completes.
    void failureSaidOnce_data()
    {
        // Steps: "owe", "begin", "gave way", "done", "restart", "forget",
        // "fail <words>" followed by "said" or "kept" (what Failed() returns).
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QString>("cause"); // Cause() at the end

        QTest::newRow("the same failure again")
            << QStringList{"owe", "begin", "fail A said", "begin", "fail A kept", "begin", "fail A kept"}
            << "A";
        QTest::newRow("other words") << QStringList{"owe", "begin", "fail A said", "begin", "fail B said",
            "begin", "fail A said"} << "A";
        QTest::newRow("tries that gave way in between") << QStringList{"owe", "begin", "fail A said", "begin",
            "gave way", "begin", "gave way", "begin", "fail A kept"}
                                                        << "A";
        QTest::newRow("owed again while owed")
            << QStringList{"owe", "begin", "fail A said", "owe", "begin", "fail A kept"} << "A";
        QTest::newRow("a try completed in between") << QStringList{"owe", "begin", "fail A said", "begin",
            "done", "owe", "begin", "fail A said"} << "A";
        QTest::newRow("completed: no cause")
            << QStringList{"owe", "begin", "fail A said", "begin", "done"} << "";
        QTest::newRow("forgotten in between")
            << QStringList{"owe", "begin", "fail A said", "forget", "owe", "begin", "fail A said"} << "A";
        QTest::newRow("forgotten: no cause") << QStringList{"owe", "begin", "fail A said", "forget"} << "";
        QTest::newRow("a user's action in between") << QStringList{"owe", "begin", "fail A said", "restart",
            "begin", "fail A said", "begin", "fail A kept"}
                                                    << "A";
        QTest::newRow("a user's action keeps the cause until a try completes")
            << QStringList{"owe", "begin", "fail A said", "restart"} << "A";
    }

    void failureSaidOnce()
    {
        QFETCH(QStringList, steps);
        QFETCH(QString, cause);
        Paced p;
        for (const QString& step : steps) {
            const QStringList w = step.split(QLatin1Char(' '));
            if (step == QLatin1String("owe"))
                p.Owe();
            else if (step == QLatin1String("begin"))
                p.Begin();
            else if (step == QLatin1String("gave way"))
                p.GaveWay();
            else if (step == QLatin1String("done"))
                p.Done();
            else if (step == QLatin1String("restart"))
                p.Restart();
            else if (step == QLatin1String("forget"))
                p.Forget();
            else if (w.at(0) == QLatin1String("fail"))
                QVERIFY2(p.Failed(w.at(1)) == (w.at(2) == QLatin1String("said")), qPrintable(step));
            else
                QFAIL(qPrintable(step));
        }
        QCOMPARE(p.backoff->Cause(), cause);
    }

    // A cause that comes while a try runs (another window wrote the channel
    // as it was read) leaves a try owed once that one has ended, however it
    // ended: due at once after one that completed, after its pause after a
    // failure. Without such a cause a completed try owes nothing.
    void owedDuringATry_data()
    {
        QTest::addColumn<bool>("owedMeanwhile");
        QTest::addColumn<QString>("end"); // "done", "failed", "gave way", "forget"
        QTest::addColumn<bool>("owedAfter");
        QTest::newRow("completed") << false << "done" << false;
        QTest::newRow("owed meanwhile, completed") << true << "done" << true;
        QTest::newRow("owed meanwhile, failed") << true << "failed" << true;
        QTest::newRow("owed meanwhile, gave way") << true << "gave way" << true;
        QTest::newRow("owed meanwhile, forgotten") << true << "forget" << false;
    }

    void owedDuringATry()
    {
        QFETCH(bool, owedMeanwhile);
        QFETCH(QString, end);
        QFETCH(bool, owedAfter);
        Paced p;
        p.Owe();
        QVERIFY(p.NextDue(kLateMs));
        p.Begin();
        if (owedMeanwhile) {
            p.Owe();
            QVERIFY(p.backoff->Trying()); // the try runs on
            QVERIFY(!p.backoff->Due());
        }
        if (end == QLatin1String("done"))
            p.Done();
        else if (end == QLatin1String("failed"))
            p.Failed(QStringLiteral("Read memory channel failed!"));
        else if (end == QLatin1String("gave way"))
            p.GaveWay();
        else
            p.Forget();
        QCOMPARE(p.backoff->Owed(), owedAfter);
        QCOMPARE(p.backoff->Failures(), end == QLatin1String("failed") ? 1 : 0);
        const int pauseMs = ProtocolTime::Scaled(Backoff::PauseAfter(p.backoff->Failures()));
        QCOMPARE(p.NextDue(owedAfter ? pauseMs + kLateMs : pauseMs + 200), owedAfter);
        QVERIFY(!p.calledInsideAStep);
        if (!owedAfter)
            return;
        // The try owed so runs and completes: nothing more is owed.
        p.Begin();
        p.Done();
        QVERIFY(!p.backoff->Owed());
        QVERIFY(!p.NextDue(200));
    }
};

TINTARO_TEST_MAIN(tst_Backoff)
#include "tst_Backoff.moc"
