#include "link/InstrumentPort.h"
#include "link/ProtocolTime.h"
#include "link/SerialPortReader.h"

#include "SimProbe.h"
#include "TintaroTest.h"

#include <QElapsedTimer>
#include <QScopeGuard>
#include <QSerialPort>
#include <QSocketNotifier>
#include <QThread>
#include <QTimer>

#include <functional>
#include <memory>
#include <time.h>

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

namespace
{

// Everything one reader reported.
struct Recorder {
    struct Reply {
        unsigned int type;
        unsigned int operation;
        QByteArray data;
    };
    QList<Reply> replies;
    QList<QPair<unsigned int, unsigned int>> timeouts;
    QStringList errors;

    explicit Recorder(SerialPortReader* reader)
    {
        QObject::connect(reader, &SerialPortReader::Signal_RecvMessage,
            [this](QString&, unsigned int type, unsigned int op, QByteArray& reply) {
                replies.append({type, op, reply});
            });
        QObject::connect(
            reader, &SerialPortReader::Signal_Timeout, [this](QString&, unsigned int type, unsigned int op) {
                timeouts.append({type, op});
            });
        QObject::connect(reader, &SerialPortReader::Signal_ComError,
            [this](QString&, QString& text) { errors.append(text); });
    }
    int Events() const { return replies.size() + timeouts.size(); }
};

// The device's side of a pty: each line it reads (up to a carriage return,
// without it) goes to `line`, while `reading` is on.
class PtyLines
{
public:
    PtyLines(int master, std::function<void(const QByteArray&)> line)
        : m_notifier(master, QSocketNotifier::Read)
    {
        QObject::connect(&m_notifier, &QSocketNotifier::activated, [this, master, line] {
            char buf[65536];
            ssize_t got;
            while ((got = ::read(master, buf, sizeof buf)) > 0) {
                for (ssize_t i = 0; i < got; ++i) {
                    if (buf[i] != '\r') {
                        m_line.append(buf[i]);
                        continue;
                    }
                    const QByteArray done = m_line;
                    m_line.clear();
                    line(done);
                }
            }
        });
    }
    void SetReading(bool reading) { m_notifier.setEnabled(reading); }

private:
    QSocketNotifier m_notifier;
    QByteArray m_line;
};

// Writes `bytes` whole to the pty's device side.
bool Answer(int master, const QByteArray& bytes)
{
    return ::write(master, bytes.constData(), size_t(bytes.size())) == bytes.size();
}

double ThreadCpuSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return ts.tv_sec + ts.tv_nsec / 1e9;
}

} // namespace

class tst_SerialPortReader : public QObject
{
    Q_OBJECT

    std::unique_ptr<SimProbe> m_probe;
    ProbeSimulator* m_sim = nullptr;
    std::unique_ptr<QSerialPort> m_port;

    QList<QByteArray> Received() const { return m_sim->ReceivedCommands(); }

    // Runs the protocol's clock and the probe's at their real pace until the
    // returned guard goes: for the cases whose margins are parts of the
    // grace after a time-out, which the tests' pace would shrink to a fifth.
    auto RealProtocolPace()
    {
        const double testPace = ProtocolTime::Scale();
        ProtocolTime::SetScale(1.0);
        m_sim->SetTimeScale(1.0);
        return qScopeGuard([testPace] { ProtocolTime::SetScale(testPace); });
    }

private slots:
    void init()
    {
        m_probe.reset(new SimProbe);
        QVERIFY(m_probe->IsStarted());
        m_sim = &m_probe->Sim();
        m_port.reset(new QSerialPort);
        QVERIFY2(m_probe->OpenPort(m_port.get()), qPrintable(m_port->errorString()));
    }

    void cleanup()
    {
        m_port.reset();
        m_sim = nullptr;
        m_probe.reset();
    }

    void asyncReplyCarriesTypeAndOperation()
    {
        SerialPortReader reader(m_port.get());
        Recorder rec(&reader);
        QVERIFY(!reader.IsBusy());

        reader.SendCommandAsync(32, 5, "TYP\r", '\r', 3000);
        QVERIFY(reader.IsBusy());
        QVERIFY(WaitFor([&] { return rec.Events() > 0; }));

        QCOMPARE(rec.replies.size(), 1);
        QCOMPARE(rec.replies[0].type, 32u);
        QCOMPARE(rec.replies[0].operation, 5u);
        QCOMPARE(rec.replies[0].data, QByteArray("OK00,VTR2-K40"));
        QVERIFY(!reader.IsBusy());
        QCOMPARE(Received(), QList<QByteArray>{"TYP"});
    }

    void replySplitAcrossReads()
    {
        m_sim->SetSplitReply(true, 2, 60); // "OK", then "00" and the CR
        SerialPortReader reader(m_port.get());
        Recorder rec(&reader);
        reader.SendCommandAsync(19, 4, "MDS,0\r", '\r', 3000);
        QVERIFY(WaitFor([&] { return rec.Events() > 0; }));
        WaitMs(100);
        QCOMPARE(rec.replies.size(), 1);
        QCOMPARE(rec.replies[0].data, QByteArray("OK00"));
        QVERIFY(rec.timeouts.isEmpty());
    }

    void secondReplyInTheSameReadIsLost()
    {
        m_sim->SetDoubledReplies(true, "ER10");
        SerialPortReader reader(m_port.get());
        Recorder rec(&reader);
        reader.SendCommandAsync(19, 4, "MDS,0\r", '\r', 3000);
        QVERIFY(WaitFor([&] { return rec.Events() > 0; }));
        WaitMs(100);
        QCOMPARE(rec.replies.size(), 1);
        QCOMPARE(rec.replies[0].data, QByteArray("OK00"));

        // Nothing of "ER10" is left to spoil the next exchange.
        m_sim->ClearFaults();
        reader.SendCommandAsync(31, 4, "TYP\r", '\r', 3000);
        QVERIFY(WaitFor([&] { return rec.Events() > 1; }));
        QCOMPARE(rec.replies.size(), 2);
        QCOMPARE(rec.replies[1].data, QByteArray("OK00,VTR2-K40"));
    }

    void requestWhileBusyIsDropped()
    {
        m_sim->SetMute(true);
        SerialPortReader reader(m_port.get());
        Recorder rec(&reader);
        reader.SendCommandAsync(1, 1, "TYP\r", '\r', 1000);
        QVERIFY(WaitFor([&] { return Received().size() == 1; }));
        reader.SendCommandAsync(2, 2, "VER\r", '\r', 60000);

        // The first request's timer still runs and its tags come back.
        QVERIFY(WaitFor([&] { return rec.Events() > 0; }, 10000));
        QCOMPARE(rec.timeouts.size(), 1);
        QCOMPARE(rec.timeouts[0].first, 1u);
        QCOMPARE(rec.timeouts[0].second, 1u);
        QCOMPARE(Received(), QList<QByteArray>{"TYP"});
        QVERIFY(WaitFor([&] { return !reader.IsBusy(); }, 3000)); // after the grace for a late reply
    }

    void lateReplyAfterTimeoutIsDrainedDuringTheGrace()
    {
        // The reply comes halfway between the time-out and the end of the
        // grace that follows it (twice the time-out), a second from either
        // at the protocol's real pace (a late reply on a busy machine still
        // lands in the grace).
        const auto restorePace = RealProtocolPace();
        m_sim->SetDelayMs(2000);
        SerialPortReader reader(m_port.get());
        SerialPortReader other(m_port.get());
        Recorder rec(&reader);
        reader.SendCommandAsync(41, 6, "VER,1\r", '\r', 1000);
        QVERIFY(WaitFor([&] { return rec.Events() > 0; }));
        QCOMPARE(rec.timeouts.size(), 1);
        QCOMPARE(rec.timeouts[0].first, 41u);
        QCOMPARE(rec.timeouts[0].second, 6u);

        // The port stays reserved for the late reply: asynchronous requests
        // are refused, and a blocking exchange waits until the late reply is
        // drained, then gets its own reply.
        QVERIFY(reader.IsBusy());
        QVERIFY(other.IsBusy());
        QByteArray reply = "stale";
        QVERIFY(other.SendCommandSync("TYP\r", reply, '\r', 6000));
        QCOMPARE(reply, QByteArray("OK00,VTR2-K40"));
        QCOMPARE(Received(), (QList<QByteArray>{"VER,1", "TYP"}));

        // The late reply reached nobody.
        QVERIFY(WaitFor([&] { return !other.IsBusy(); }, 3000));
        QCOMPARE(rec.replies.size(), 0);
        QCOMPARE(m_port->bytesAvailable(), 0);

        m_sim->SetDelayMs(0);
        reader.SendCommandAsync(31, 4, "TYP\r", '\r', 3000);
        QVERIFY(WaitFor([&] { return rec.replies.size() > 0; }));
        QCOMPARE(rec.replies[0].data, QByteArray("OK00,VTR2-K40"));
    }

    // A user's Stop ends a long blocking wait at once; the reply it still
    // owes keeps the port until it has come and gone, so it answers nobody.
    void abortedWaitKeepsThePortForTheOwedReply()
    {
        m_sim->SetDelayMs(TintaroTest::Unscaled(1000)); // real time, against the Stop below
        SerialPortReader reader(m_port.get());
        SerialPortReader other(m_port.get());
        QTimer::singleShot(100, &reader, [&reader] { reader.AbortWait(); });
        QElapsedTimer clock;
        clock.start();
        QByteArray reply;
        QVERIFY(!reader.SendCommandSync("TYP\r", reply, '\r', 60000));
        // Before the reply, a second after the command.
        QVERIFY2(clock.elapsed() < 1000, qPrintable(QString::number(clock.elapsed())));
        QVERIFY(other.IsBusy());

        // The next exchange waits for the owed reply to drain, then gets its
        // own: the probe answers in order, so one sent sooner would get the
        // owed TYP reply first.
        m_sim->SetDelayMs(0);
        QVERIFY(other.SendCommandSync("VER,1\r", reply, '\r', 3000));
        QCOMPARE(reply, QByteArray("OK00,5.00.10"));
        QCOMPARE(Received(), (QList<QByteArray>{"TYP", "VER,1"}));

        // An owed reply far off: the port stays taken, and closing it frees it.
        m_sim->SetDelayMs(TintaroTest::Unscaled(5000));
        QTimer::singleShot(50, &reader, [&reader] { reader.AbortWait(); });
        QVERIFY(!reader.SendCommandSync("TYP\r", reply, '\r', 60000));
        WaitMs(300);
        QVERIFY(other.IsBusy());
        m_port->close();
        QVERIFY(!other.IsBusy());
    }

    void graceEndsByTimeOrByClosingThePort()
    {
        m_sim->SetMute(true);
        SerialPortReader reader(m_port.get());
        QByteArray reply;
        QVERIFY(!reader.SendCommandSync("TYP\r", reply, '\r', 500));
        QVERIFY(reader.IsBusy());
        QElapsedTimer clock;
        clock.start();
        QVERIFY(WaitFor([&] { return !reader.IsBusy(); }, 3000));
        QVERIFY2(clock.elapsed() < SerialPortReader::GraceMs(500) + 200,
            qPrintable(QString::number(clock.elapsed())));

        QVERIFY(!reader.SendCommandSync("TYP\r", reply, '\r', 500));
        QVERIFY(reader.IsBusy());
        m_port->close();
        QVERIFY(!reader.IsBusy());
    }

    // With every reply two seconds late and about half of that to wait, no
    // command may take the reply of the one before as its own: each one
    // either gets its own reply or reports its own time-out. Each late reply
    // comes well after its command's time-out and well within the grace.
    // At the protocol's real pace: a reply that a busy machine delays still
    // comes a second before the grace is up.
    void lateReplyNeverAnswersTheNextCommand_data()
    {
        QTest::addColumn<bool>("async");
        QTest::newRow("typed requests") << true;
        QTest::newRow("blocking exchanges") << false;
    }

    void lateReplyNeverAnswersTheNextCommand()
    {
        QFETCH(bool, async);
        const auto restorePace = RealProtocolPace();
        m_sim->SetDelayMs(2000);
        SerialPortReader reader(m_port.get());
        QByteArray outcome;
        connect(&reader, &SerialPortReader::Signal_RecvMessage,
            [&](QString&, unsigned int, unsigned int, QByteArray& reply) { outcome = reply; });
        connect(&reader, &SerialPortReader::Signal_Timeout,
            [&](QString&, unsigned int, unsigned int) { outcome = "timeout"; });

        // One exchange, tried again while the port is refused; its reply or
        // "timeout".
        auto exchange = [&](const QByteArray& command, int timeoutMs) -> QByteArray {
            QElapsedTimer clock;
            clock.start();
            while (clock.elapsed() < 8000) {
                const int sent = Received().size();
                if (async) {
                    outcome.clear();
                    reader.SendCommandAsync(1, 2, command + "\r", '\r', timeoutMs);
                    if (WaitFor([&] { return Received().size() > sent; }, 300)) {
                        if (!WaitFor([&] { return !outcome.isEmpty(); }, timeoutMs + 1000))
                            return "no outcome";
                        return outcome;
                    }
                } else {
                    QByteArray reply;
                    if (reader.SendCommandSync(command + "\r", reply, '\r', timeoutMs))
                        return reply;
                    if (WaitFor([&] { return Received().size() > sent; }, 300))
                        return "timeout";
                }
                WaitMs(20);
            }
            return "never sent";
        };

        QCOMPARE(exchange("TYP", 1000), QByteArray("timeout"));
        // Sent as soon as the port takes it; the TYP reply comes in its wait.
        QCOMPARE(exchange("MCH", 1200), QByteArray("timeout"));
        m_sim->SetDelayMs(0);
        QCOMPARE(exchange("VER,1", 700), QByteArray("OK00,5.00.10"));
        QCOMPARE(exchange("MCH", 700), QByteArray("OK00,00"));
        QCOMPARE(Received(), (QList<QByteArray>{"TYP", "MCH", "VER,1", "MCH"}));
    }

    void bytesQueuedAtTheDeviceAreDiscardedBeforeWriting()
    {
        SerialPortReader reader(m_port.get());
        // Unread by Qt: no event loop ran since they came.
        m_sim->SendRaw("OK00,LEFTOVER\r");
        QThread::msleep(150);
        QByteArray reply;
        QVERIFY(reader.SendCommandSync("TYP\r", reply, '\r', 3000));
        QCOMPARE(reply, QByteArray("OK00,VTR2-K40"));
    }

    // A reader may not start an exchange while it has one outstanding: the
    // nested one would take the outer one's reply.
    void sameReaderNestingIsRefused_data()
    {
        QTest::addColumn<bool>("outerAsync");
        QTest::newRow("inside its blocking wait") << false;
        QTest::newRow("while its typed request is out") << true;
    }

    void sameReaderNestingIsRefused()
    {
        QFETCH(bool, outerAsync);
        // The probe answers the outer command only once the nested attempt is over.
        m_sim->SetMute(true);
        SerialPortReader reader(m_port.get());
        Recorder rec(&reader);
        bool nestedOk = true;
        bool busyInside = false;
        QByteArray nestedReply = "stale";
        auto nested = [&] {
            busyInside = reader.IsBusy();
            nestedOk = reader.SendCommandSync("MCH\r", nestedReply, '\r', 3000);
            m_sim->SendRaw("OK00,VTR2-K40\r");
        };

        QByteArray reply;
        if (outerAsync) {
            reader.SendCommandAsync(31, 4, "TYP\r", '\r', 3000);
            QVERIFY(WaitFor([&] { return Received().size() == 1; }));
            nested();
            QVERIFY(WaitFor([&] { return rec.Events() > 0; }));
            QCOMPARE(rec.replies.size(), 1);
            reply = rec.replies[0].data;
        } else {
            When(
                &reader, [&] { return Received().size() == 1; }, nested);
            QVERIFY(reader.SendCommandSync("TYP\r", reply, '\r', 3000));
        }
        QCOMPARE(reply, QByteArray("OK00,VTR2-K40"));
        QVERIFY(busyInside);
        QVERIFY(!nestedOk);
        QVERIFY(nestedReply.isEmpty());
        QCOMPARE(Received(), QList<QByteArray>{"TYP"});
    }

    void readerChainsNextRequestFromItsReplySlot()
    {
        SerialPortReader reader(m_port.get());
        SerialPortReader other(m_port.get());
        Recorder rec(&reader);
        Recorder otherRec(&other);
        connect(&reader, &SerialPortReader::Signal_RecvMessage,
            [&](QString&, unsigned int type, unsigned int, QByteArray&) {
                if (type == 1)
                    reader.SendCommandAsync(2, 0, "VER,1\r", '\r', 3000); // same reader
                else
                    other.SendCommandAsync(3, 0, "MCH\r", '\r', 3000); // another reader
            });
        reader.SendCommandAsync(1, 0, "TYP\r", '\r', 3000);
        QVERIFY(WaitFor([&] { return otherRec.Events() > 0; }));
        QCOMPARE(rec.replies.size(), 2);
        QCOMPARE(rec.replies[1].data, QByteArray("OK00,5.00.10"));
        QCOMPARE(otherRec.replies.size(), 1);
        QCOMPARE(otherRec.replies[0].data, QByteArray("OK00,00"));
    }

    void busyReaderTakesTheBytes()
    {
        // Connected first but idle: it must leave the reply to the busy one.
        SerialPortReader idle(m_port.get());
        SerialPortReader busy(m_port.get());
        Recorder idleRec(&idle);
        Recorder busyRec(&busy);
        busy.SendCommandAsync(24, 4, "TYP\r", '\r', 3000);
        QVERIFY(WaitFor([&] { return busyRec.Events() > 0; }));
        QCOMPARE(busyRec.replies.size(), 1);
        QCOMPARE(busyRec.replies[0].data, QByteArray("OK00,VTR2-K40"));
        QCOMPARE(idleRec.Events(), 0);
    }

    void idleReaderLeavesBytesForTheNextExchange()
    {
        SerialPortReader reader(m_port.get());
        Recorder rec(&reader);
        m_sim->SendRaw("JUNK\r");
        QVERIFY(WaitFor([&] { return m_port->bytesAvailable() > 0; }));
        QCOMPARE(rec.Events(), 0);

        QByteArray reply;
        QVERIFY(reader.SendCommandSync("TYP\r", reply, '\r', 3000));
        QCOMPARE(reply, QByteArray("OK00,VTR2-K40"));
    }

    void blockingReply_data()
    {
        QTest::addColumn<int>("fault");
        QTest::addColumn<QByteArray>("reply");
        QTest::newRow("plain") << 0 << QByteArray("OK00,VTR2-K40");
        QTest::newRow("bytes after the CR") << 1 << QByteArray("OK00,VTR2-K40");
        QTest::newRow("split") << 2 << QByteArray("OK00,VTR2-K40");
        QTest::newRow("two replies") << 3 << QByteArray("OK00,VTR2-K40");
    }

    void blockingReply()
    {
        QFETCH(int, fault);
        QFETCH(QByteArray, reply);
        if (fault == 1)
            m_sim->SetTrailingBytes("XYZ;1");
        if (fault == 2)
            m_sim->SetSplitReply(true, 3, 80);
        if (fault == 3)
            m_sim->SetDoubledReplies(true, "ER10");
        SerialPortReader reader(m_port.get());
        Recorder rec(&reader);
        QByteArray got = "stale";
        QVERIFY(reader.SendCommandSync("TYP\r", got, '\r', 3000));
        QCOMPARE(got, reply);
        QCOMPARE(rec.Events(), 0);
        QVERIFY(!reader.IsBusy());
    }

    // An exchange without a command only listens (a probe's greeting after
    // its restart): it starts from what already arrived - the bytes behind
    // the previous reply's terminator and those waiting on the port - but
    // never from what came before a command or before the port was reopened.
    void listeningStartsFromWhatArrived_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<bool>("heard");
        QTest::newRow("behind the previous reply") << "trailing" << true;
        QTest::newRow("waiting on the port") << "raw" << true;
        QTest::newRow("a command in between") << "trailing then command" << false;
        QTest::newRow("port reopened in between") << "trailing then reopen" << false;
        QTest::newRow("nothing said") << "" << false;
    }

    void listeningStartsFromWhatArrived()
    {
        QFETCH(QString, before);
        QFETCH(bool, heard);
        SerialPortReader reader(m_port.get());
        QByteArray reply;
        if (before.startsWith("trailing")) {
            m_sim->SetTrailingBytes("Initial OK");
            QVERIFY(reader.SendCommandSync("TYP\r", reply, '\r', 3000));
            QCOMPARE(reply, QByteArray("OK00,VTR2-K40"));
            m_sim->ClearFaults();
        }
        if (before == "raw") {
            m_sim->SendRaw("Initial OK");
            QThread::msleep(150);
        }
        if (before.endsWith("command"))
            QVERIFY(reader.SendCommandSync("TYP\r", reply, '\r', 3000));
        if (before.endsWith("reopen")) {
            m_port->close();
            QVERIFY(m_probe->OpenPort(m_port.get()));
        }
        QElapsedTimer clock;
        clock.start();
        QCOMPARE(reader.SendCommandSync(QByteArray(), reply, 'K', 300), heard);
        if (heard) {
            QCOMPARE(reply, QByteArray("Initial O"));
            QVERIFY(clock.elapsed() < 100);
        }
        QVERIFY(Received().size() <= 2); // listening wrote nothing
    }

    void blockingTimeoutKeepsPartialBytes()
    {
        m_sim->SetRawHandler([](const QByteArray&) { return QByteArray("OK0"); });
        SerialPortReader reader(m_port.get());
        QByteArray reply;
        QElapsedTimer clock;
        clock.start();
        QVERIFY(!reader.SendCommandSync("MES,1\r", reply, '\r', 300));
        QVERIFY(clock.elapsed() >= ProtocolTime::Scaled(300));
        QCOMPARE(reply, QByteArray("OK0"));
    }

    void blockingWaitRunsTheEventLoopAndSleeps()
    {
        m_sim->SetMute(true);
        SerialPortReader reader(m_port.get());
        int ticks = 0;
        QTimer ticker;
        connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
        ticker.start(20);

        QByteArray reply;
        const double cpuBefore = ThreadCpuSeconds();
        QVERIFY(!reader.SendCommandSync("MES,1\r", reply, '\r', TintaroTest::Unscaled(1000))); // 1 s real
        const double cpu = ThreadCpuSeconds() - cpuBefore;

        QVERIFY(reply.isEmpty());
        QVERIFY2(ticks >= 5, qPrintable(QString::number(ticks))); // timers ran during the wait
        // A wait that spun the event loop would burn about one second here.
        QVERIFY2(cpu < 0.3, qPrintable(QString("CPU %1 s during a 1 s wait").arg(cpu)));
    }

    void closedPort()
    {
        m_port->close();
        SerialPortReader reader(m_port.get());
        Recorder rec(&reader);
        QByteArray reply;
        QVERIFY(!reader.SendCommandSync("TYP\r", reply, '\r', 5000));
        QVERIFY(reply.isEmpty());

        reader.SendCommandAsync(7, 8, "TYP\r", '\r', 200);
        QVERIFY(WaitFor([&] { return rec.Events() > 0; }));
        QCOMPARE(rec.timeouts.size(), 1);
        QCOMPARE(rec.timeouts[0].first, 7u);
        QCOMPARE(rec.timeouts[0].second, 8u);
    }

    void unplugAndReplug()
    {
        m_sim->SetMute(true);
        SerialPortReader reader(m_port.get());
        Recorder rec(&reader);
        reader.SendCommandAsync(5, 6, "TYP\r", '\r', 2000);
        When(
            &reader, [&] { return Received().size() == 1; }, [&] { m_sim->Unplug(); });

        // Read errors are reported, but the request still ends by its time-out.
        QVERIFY(WaitFor([&] { return rec.Events() > 0; }));
        QVERIFY(!rec.errors.isEmpty());
        QVERIFY(!rec.errors.first().isEmpty());
        QCOMPARE(rec.replies.size(), 0);
        QCOMPARE(rec.timeouts.size(), 1);
        QCOMPARE(rec.timeouts[0].first, 5u);
        QCOMPARE(rec.timeouts[0].second, 6u);
        QVERIFY(WaitFor([&] { return !reader.IsBusy(); }, 3000)); // after the grace for a late reply

        QByteArray reply;
        QVERIFY(!reader.SendCommandSync("TYP\r", reply, '\r', 300));
        QVERIFY(reply.isEmpty());

        // Plugged in again and re-opened, the same reader works on.
        m_sim->Replug();
        m_sim->SetMute(false);
        m_port->close();
        QVERIFY(m_probe->OpenPort(m_port.get()));
        QVERIFY(reader.SendCommandSync("TYP\r", reply, '\r', 3000));
        QCOMPARE(reply, QByteArray("OK00,VTR2-K40"));
    }

    // A typed request is outstanding when its port closes and opens again
    // (perhaps on another probe): it lets the port go at once, takes no
    // byte of the new connection for its reply, still ends with its own
    // time-out, and leaves neither a drain nor a silent probe behind.
    void asyncRequestEndsWithItsConnection()
    {
        m_sim->SetMute(true);
        SerialPortReader reader(m_port.get());
        Recorder rec(&reader);
        reader.SendCommandAsync(5, 6, "TYP\r", '\r', 2000);
        QVERIFY(WaitFor([&] { return Received().size() == 1; }));
        m_port->close();
        m_sim->SetMute(false);
        QVERIFY(m_probe->OpenPort(m_port.get()));

        SerialPortReader other(m_port.get());
        QVERIFY(!other.IsBusy());
        QElapsedTimer clock;
        clock.start();
        QByteArray reply;
        QVERIFY(other.SendCommandSyncInTurn("TYP\r", reply, '\r', 2000));
        QCOMPARE(reply, QByteArray("OK00,VTR2-K40"));
        QVERIFY2(clock.elapsed() < ProtocolTime::Scaled(1000), qPrintable(QString::number(clock.elapsed())));
        other.SendCommandAsync(1, 2, "TYP\r", '\r', 2000);
        QVERIFY(WaitFor([&] { return !other.IsBusy(); }, 3000));

        QVERIFY(WaitFor([&] { return rec.Events() > 0; }, 5000));
        QCOMPARE(rec.replies.size(), 0);
        QCOMPARE(rec.timeouts.size(), 1);
        QCOMPARE(rec.timeouts[0].first, 5u);
        QVERIFY(!reader.IsBusy());
        QVERIFY(!reader.ProbeSilent());
        QVERIFY(!SerialPortReader::PortInUse(m_port.get()));
    }

    // ---- exchanges of different readers never interleave on one port

    // Stop or a closing window ends a wait that has not yet got the port
    // (another reader's exchange holds it): the exchange gives up at once
    // and its command never goes out, whichever wait it was in.
    void abortEndsTheWaitForThePort_data()
    {
        QTest::addColumn<QString>("wait");
        QTest::newRow("the wait for the port to be free") << "free";
        QTest::newRow("the exchange waiting its turn") << "in turn";
    }
    void abortEndsTheWaitForThePort()
    {
        QFETCH(QString, wait);
        m_sim->SetDelayMs(TintaroTest::Unscaled(1500)); // real time, against the abort below
        SerialPortReader holder(m_port.get());
        SerialPortReader reader(m_port.get());
        holder.SendCommandAsync(1, 2, "TYP\r", '\r', 60000); // answered within its time-out
        QTimer::singleShot(100, &reader, [&reader] { reader.AbortWait(); });
        QElapsedTimer clock;
        clock.start();
        QByteArray reply;
        const bool went = wait == "free" ? reader.WaitPortFree()
                                         : reader.SendCommandSyncInTurn("VER,1\r", reply, '\r', 3000);
        QVERIFY(!went);
        // Not after the holder's exchange had ended.
        QVERIFY2(holder.IsBusy(), qPrintable(QString::number(clock.elapsed())));
        QVERIFY(WaitFor([&] { return !holder.IsBusy(); }, 5000));
        QCOMPARE(Received(), (QList<QByteArray>{"TYP"}));
        // The abort is spent: the next exchange goes ahead.
        m_sim->SetDelayMs(0);
        QVERIFY(reader.SendCommandSyncInTurn("VER,1\r", reply, '\r', 3000));
        QCOMPARE(reply, QByteArray("OK00,5.00.10"));
    }

    void otherReadersRefusedWhileAsyncOutstanding()
    {
        m_sim->SetDelayMs(300);
        SerialPortReader owner(m_port.get());
        SerialPortReader other(m_port.get());
        Recorder ownerRec(&owner);
        Recorder otherRec(&other);

        owner.SendCommandAsync(31, 4, "TYP\r", '\r', 3000);
        QVERIFY(other.IsBusy());
        other.SendCommandAsync(24, 4, "MCH,05\r", '\r', 3000);
        QByteArray reply = "stale";
        QElapsedTimer clock;
        clock.start();
        QVERIFY(!other.SendCommandSync("MCH,06\r", reply, '\r', 3000));
        QVERIFY(clock.elapsed() < 2000); // refused at once, not after a wait
        QVERIFY(reply.isEmpty());

        QVERIFY(WaitFor([&] { return ownerRec.Events() > 0; }));
        QCOMPARE(ownerRec.replies.size(), 1);
        QCOMPARE(ownerRec.replies[0].data, QByteArray("OK00,VTR2-K40"));
        QCOMPARE(Received(), QList<QByteArray>{"TYP"});
        QCOMPARE(otherRec.Events(), 0);

        // Free again once the reply is in.
        QVERIFY(!other.IsBusy());
        m_sim->SetDelayMs(0);
        QVERIFY(other.SendCommandSync("MCH\r", reply, '\r', 3000));
        QCOMPARE(reply, QByteArray("OK00,00"));
    }

    void otherReadersRefusedDuringBlockingWait()
    {
        m_sim->SetMute(true); // the owner's reply comes after the other reader's attempts
        SerialPortReader owner(m_port.get());
        SerialPortReader other(m_port.get());
        Recorder otherRec(&other);
        bool otherBusy = false;
        bool otherSync = true;
        QByteArray otherReply = "stale";
        // Something that runs inside the owner's wait, as a timer or a click would.
        When(
            &owner, [&] { return Received().size() == 1; },
            [&] {
                otherBusy = other.IsBusy();
                other.SendCommandAsync(24, 4, "MCH,05\r", '\r', 3000);
                otherSync = other.SendCommandSync("MCH,06\r", otherReply, '\r', 3000);
                m_sim->SendRaw("OK00,VTR2-K40\r");
            });

        QByteArray reply;
        QVERIFY(owner.SendCommandSync("TYP\r", reply, '\r', 3000));
        QCOMPARE(reply, QByteArray("OK00,VTR2-K40"));
        QVERIFY(otherBusy);
        QVERIFY(!otherSync);
        QVERIFY(otherReply.isEmpty());
        QCOMPARE(Received(), QList<QByteArray>{"TYP"});
        WaitMs(100);
        QCOMPARE(otherRec.Events(), 0);
        QVERIFY(!other.IsBusy());
    }

    void portFreedByTimeoutAndByReaderDeletion()
    {
        m_sim->SetMute(true);
        SerialPortReader other(m_port.get());
        {
            SerialPortReader owner(m_port.get());
            Recorder rec(&owner);
            owner.SendCommandAsync(1, 1, "TYP\r", '\r', 100);
            QVERIFY(other.IsBusy());
            QVERIFY(WaitFor([&] { return rec.Events() > 0; }));
            // The time-out ended the exchange; the grace for a late reply follows.
            QVERIFY(WaitFor([&] { return !other.IsBusy(); }, 3000));

            owner.SendCommandAsync(1, 1, "TYP\r", '\r', 60000);
            QVERIFY(other.IsBusy());
        } // deleted with its request outstanding
        QVERIFY(!other.IsBusy());
    }

    // A reader waits for the port while another one's request is out (and
    // while a late reply may still drain after its time-out), then has it;
    // it is refused at once when waiting cannot help.
    void waitForAFreePort_data()
    {
        QTest::addColumn<QString>("holder");
        QTest::addColumn<bool>("free");
        QTest::newRow("another reader's request, answered") << "answered" << true;
        QTest::newRow("another reader's request, unanswered") << "silent" << true;
        QTest::newRow("the waiting reader's own request") << "own" << false;
        QTest::newRow("another reader's blocking wait") << "blocking" << false;
        QTest::newRow("another reader's reservation") << "reserved" << false;
    }

    void waitForAFreePort()
    {
        QFETCH(QString, holder);
        QFETCH(bool, free);
        SerialPortReader owner(m_port.get());
        SerialPortReader waiter(m_port.get());
        Recorder ownerRec(&owner);
        constexpr int kTimeoutMs = 3000;
        m_sim->SetDelayMs(1000);
        // A blocking holder is answered once the wait inside it is over.
        m_sim->SetMute(holder == "silent" || holder == "blocking");

        bool result = !free;
        qint64 took = -1;
        auto wait = [&] {
            QElapsedTimer clock;
            clock.start();
            result = waiter.WaitPortFree();
            took = clock.elapsed();
        };
        if (holder == "blocking") {
            When(
                &owner, [&] { return Received().size() == 1; },
                [&] {
                    wait(); // runs inside the owner's wait
                    m_sim->SendRaw("OK00,VTR2-K40\r");
                });
            QByteArray reply;
            QVERIFY(owner.SendCommandSync("TYP\r", reply, '\r', kTimeoutMs));
        } else if (holder == "reserved") {
            QVERIFY(owner.ReservePort());
            wait();
            owner.ReleaseReservation();
        } else {
            SerialPortReader& sender = holder == "own" ? waiter : owner;
            sender.SendCommandAsync(31, 4, "TYP\r", '\r', kTimeoutMs);
            wait();
        }
        QCOMPARE(result, free);
        if (!free) {
            // Refused at once, not after the holder's time-out.
            QVERIFY2(took < ProtocolTime::Scaled(kTimeoutMs), qPrintable(QString::number(took)));
            return;
        }
        QVERIFY(!waiter.IsBusy());
        // It waited for the holder's end, no longer than its time-out and drain.
        QCOMPARE(ownerRec.Events(), 1);
        QCOMPARE(ownerRec.replies.size(), holder == "answered" ? 1 : 0);
        QVERIFY2(took <= ProtocolTime::Scaled(kTimeoutMs) + SerialPortReader::GraceMs(kTimeoutMs) + 400,
            qPrintable(QString::number(took)));
        if (holder == "silent")
            QVERIFY(took >= ProtocolTime::Scaled(kTimeoutMs));
        m_sim->SetMute(false);
        m_sim->SetDelayMs(0);
        QByteArray reply;
        QVERIFY(waiter.SendCommandSync("MCH\r", reply, '\r', kTimeoutMs));
        QCOMPARE(reply, QByteArray("OK00,00"));
    }

    // After an exchange ran out of time every reader on the port knows the
    // probe does not answer, until it speaks again or the port closes.
    void probeSilentUntilItSpeaks_data()
    {
        QTest::addColumn<QString>("end");
        QTest::newRow("a reply") << "reply";
        QTest::newRow("a late reply") << "late";
        QTest::newRow("the port closes") << "close";
    }

    void probeSilentUntilItSpeaks()
    {
        QFETCH(QString, end);
        SerialPortReader first(m_port.get());
        SerialPortReader second(m_port.get());
        QVERIFY(!second.ProbeSilent());
        QByteArray reply;
        if (end == "late")
            m_sim->SetDelayMs(2000); // well after the time-out, well within its drain
        else
            m_sim->SetMute(true);
        QVERIFY(!first.SendCommandSync("TYP\r", reply, '\r', 1000));
        QVERIFY(first.ProbeSilent());
        QVERIFY(second.ProbeSilent());

        if (end == "reply") {
            m_sim->SetMute(false);
            QVERIFY(second.SendCommandSync("MCH\r", reply, '\r', 1000));
        } else if (end == "late") {
            // Whenever the late reply is read, within its drain or (on a
            // busy machine) only after it: the probe has spoken.
            QVERIFY(WaitFor([&] { return !second.ProbeSilent(); }, 3000));
            QVERIFY(WaitFor([&] { return !second.IsBusy(); }, 3000));
        } else {
            m_port->close();
        }
        QVERIFY(!first.ProbeSilent());
        QVERIFY(!second.ProbeSilent());
    }

    void guardIsPerPort()
    {
        SimProbe secondProbe;
        secondProbe.Sim().SetMute(true);
        QSerialPort secondPort;
        QVERIFY(secondProbe.OpenPort(&secondPort));

        SerialPortReader onSecond(&secondPort);
        onSecond.SendCommandAsync(1, 1, "TYP\r", '\r', 60000);
        SerialPortReader onFirst(m_port.get());
        QVERIFY(!onFirst.IsBusy());
        QByteArray reply;
        QVERIFY(onFirst.SendCommandSync("TYP\r", reply, '\r', 3000));
        QCOMPARE(reply, QByteArray("OK00,VTR2-K40"));
    }

    // A port reported free is free when the wait returns: a reader that
    // takes it in the events after the holder's reply is not missed.
    void portReportedFreeIsFree()
    {
        m_sim->SetDelayMs(100);
        SerialPortReader owner(m_port.get());
        SerialPortReader waiter(m_port.get());
        SerialPortReader third(m_port.get());
        // The third reader asks as soon as events run after the owner's reply.
        connect(&owner, &SerialPortReader::Signal_RecvMessage, this,
            [&](QString&, unsigned int, unsigned int, QByteArray&) {
                QTimer::singleShot(0, [&] { third.SendCommandAsync(31, 4, "TYP\r", '\r', 3000); });
            });
        owner.SendCommandAsync(31, 4, "TYP\r", '\r', 3000);
        const bool free = waiter.WaitPortFree();
        const bool takenAtReturn = SerialPortReader::PortInUse(m_port.get());
        QVERIFY(free);
        QVERIFY(!takenAtReturn);
        QVERIFY(WaitFor([&] { return !SerialPortReader::PortInUse(m_port.get()); }, 3000));
    }

    // In turn, a blocking exchange waits for another reader's request and
    // takes the port the moment it is free: it gets its own reply, and a
    // reader that asks right after the other's reply is the one refused.
    void blockingInTurnWaitsForAnotherReadersRequest()
    {
        m_sim->SetDelayMs(200);
        SerialPortReader owner(m_port.get());
        SerialPortReader waiter(m_port.get());
        SerialPortReader third(m_port.get());
        Recorder ownerRec(&owner);
        Recorder thirdRec(&third);
        connect(&owner, &SerialPortReader::Signal_RecvMessage, this,
            [&](QString&, unsigned int, unsigned int, QByteArray&) {
                QTimer::singleShot(0, [&] { third.SendCommandAsync(24, 4, "MCH,05\r", '\r', 3000); });
            });
        owner.SendCommandAsync(31, 4, "TYP\r", '\r', 3000);
        QByteArray reply;
        QVERIFY(waiter.SendCommandSyncInTurn("MCH\r", reply, '\r', 3000));
        QCOMPARE(reply, QByteArray("OK00,00"));
        QCOMPARE(ownerRec.replies.size(), 1);
        QCOMPARE(Received(), (QList<QByteArray>{"TYP", "MCH"}));
        WaitMs(100);
        QCOMPARE(thirdRec.Events(), 0);
        // Waiting cannot help inside another reader's blocking wait: refused
        // at once. The waiter's reply comes after that attempt.
        m_sim->SetMute(true);
        bool nested = true;
        qint64 took = -1;
        When(
            &waiter, [&] { return Received().size() == 3; },
            [&] {
                QElapsedTimer clock;
                clock.start();
                QByteArray inner;
                nested = third.SendCommandSyncInTurn("MCH\r", inner, '\r', 3000);
                took = clock.elapsed();
                m_sim->SendRaw("OK00,VTR2-K40\r");
            });
        QVERIFY(waiter.SendCommandSync("TYP\r", reply, '\r', 3000));
        QCOMPARE(reply, QByteArray("OK00,VTR2-K40"));
        QVERIFY(!nested);
        // Refused at once, not after its own time-out.
        QVERIFY2(took >= 0 && took < ProtocolTime::Scaled(3000), qPrintable(QString::number(took)));
    }

    // A line that does not take the bytes (nobody reads the other end) ends
    // the exchange after the command's own time-out, not after half a
    // minute; the window's events run meanwhile and the port is free again.
    void stalledWriteEndsWithTheCommandsTimeOut()
    {
        const int master = posix_openpt(O_RDWR | O_NOCTTY);
        QVERIFY(master >= 0);
        QVERIFY(grantpt(master) == 0 && unlockpt(master) == 0);
        QSerialPort stalled;
        stalled.setPortName(QString::fromLatin1(ptsname(master)));
        QVERIFY(stalled.open(QIODevice::ReadWrite));
        SerialPortReader reader(&stalled);
        SerialPortReader other(&stalled);
        // Far more than the line and the device take before they stall.
        const QByteArray command = QByteArray(4 << 20, 'A') + '\r';
        constexpr int kTimeoutMs = 2000;
        // The time-out's timer and the wake-ups after it may come seconds
        // late on a machine busy with other work; a write that waits for
        // the line (half a minute) or never ends is far past this.
        const int latestMs = ProtocolTime::Scaled(kTimeoutMs) + 4000;
        // A write that would never end is ended by closing the port, so
        // that it fails here instead of hanging the test.
        QTimer::singleShot(latestMs + 1000, &stalled, [&stalled] { stalled.close(); });
        bool ticked = false;
        QTimer::singleShot(50, &reader, [&] { ticked = true; });
        QElapsedTimer clock;
        clock.start();
        QByteArray reply;
        QVERIFY(!reader.SendCommandSync(command, reply, '\r', kTimeoutMs));
        const qint64 took = clock.elapsed();
        QVERIFY2(
            took >= ProtocolTime::Scaled(kTimeoutMs) && took < latestMs, qPrintable(QString::number(took)));
        QVERIFY(ticked);
        // What did go out may still be answered: the port is kept for that
        // answer a while, as after a time-out, and what had not gone out is
        // dropped.
        QVERIFY(other.IsBusy());
        QCOMPARE(stalled.bytesToWrite(), qint64(0));
        QVERIFY(WaitFor([&] { return !other.IsBusy(); }, SerialPortReader::GraceMs(kTimeoutMs) + 4000));
        stalled.close();
        ::close(master);
    }

    // A device that stopped taking bytes in the middle of a command, and
    // drops the unfinished line when it takes them again: the rest of the
    // stalled command never follows, so the next command gets its own
    // reply, not the stalled one's.
    void stalledCommandNeverAnswersTheNextOne()
    {
        const int master = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
        QVERIFY(master >= 0);
        QVERIFY(grantpt(master) == 0 && unlockpt(master) == 0);
        QSerialPort port;
        port.setPortName(QString::fromLatin1(ptsname(master)));
        QVERIFY(port.open(QIODevice::ReadWrite));
        SerialPortReader reader(&port);
        QByteArray reply;
        constexpr int kTimeoutMs = 300;
        QVERIFY(!reader.SendCommandSync("STL," + QByteArray(4 << 20, 'A') + '\r', reply, '\r', kTimeoutMs));

        // The device wakes up: it drops the unfinished line, then answers
        // each line it gets with "R:" and the line's first three bytes.
        QElapsedTimer quiet;
        quiet.start();
        while (quiet.elapsed() < 100) {
            char buf[65536];
            if (::read(master, buf, sizeof buf) > 0)
                quiet.restart();
            else
                QThread::msleep(5);
        }
        QList<QByteArray> lines;
        bool answered = true;
        const PtyLines device(master, [&](const QByteArray& line) {
            lines << line.left(3);
            answered = answered && Answer(master, "R:" + line.left(3) + '\r');
        });
        QVERIFY(reader.SendCommandSync("TYP\r", reply, '\r', 3000));
        QCOMPARE(reply, QByteArray("R:TYP"));
        QCOMPARE(lines, QList<QByteArray>{"TYP"});
        QVERIFY(answered);
        port.close();
        ::close(master);
    }

    // A command whose bytes are still going out (the line stalled) when its
    // connection closes may yet reach the probe, which answers within the
    // command's time-out from whenever it got it: the reply is owed for the
    // whole time-out and the grace from the close on, not for what was left
    // of it since the exchange took the port. The connection opened again at
    // once drains that reply, and the next command gets its own.
    void owedWholeTimeOutWhileTheCommandGoesOut()
    {
        const int master = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
        QVERIFY(master >= 0);
        const auto closeMaster = qScopeGuard([master] { ::close(master); });
        QVERIFY(grantpt(master) == 0 && unlockpt(master) == 0);
        InstrumentPort port; // the kind whose new connection drains what the last one owed
        port.setPortName(QString::fromLatin1(ptsname(master)));
        QVERIFY(port.open(QIODevice::ReadWrite));
        SerialPortReader reader(&port);
        QObject device; // the probe's side, read by nobody until the close

        // In the protocol's time, from the moment the exchange takes the
        // port: a 16 s time-out and its 2 s grace; the port closes and opens
        // again at 8 s, with the command still going out. Owed from then on:
        // until 26 s; what was left since the port was taken: until 18 s.
        // The reply to the stalled command comes at 22 s; the probe answers
        // the next command 6 s after it gets it.
        constexpr int kTimeoutMs = 16000;
        const int closeAt = ProtocolTime::Scaled(8000);
        const int lateReplyAt = ProtocolTime::Scaled(22000);
        const int answerAfter = ProtocolTime::Scaled(6000);
        QCOMPARE(SerialPortReader::GraceMs(kTimeoutMs), ProtocolTime::Scaled(2000));

        bool stillGoing = false; // the command had not gone out whole at the close
        bool reopened = false;
        bool wrote = true; // the device's answers went out whole
        // Whatever the stalled command left before it, the line is the next
        // command's.
        PtyLines lines(master, [&](const QByteArray& line) {
            if (line.endsWith("TYP"))
                QTimer::singleShot(
                    answerAfter, &device, [&, master] { wrote = Answer(master, "R:TYP\r") && wrote; });
        });
        lines.SetReading(false);
        QTimer::singleShot(closeAt, &device, [&] {
            stillGoing = port.bytesToWrite() > 0;
            port.close();
            reopened = port.open(QIODevice::ReadWrite);
            lines.SetReading(true);
        });
        QTimer::singleShot(lateReplyAt, &device, [&, master] { wrote = Answer(master, "OK00\r") && wrote; });

        // Far more than the line and the device take before they stall.
        QByteArray reply;
        QVERIFY(!reader.SendCommandSync("MDS," + QByteArray(4 << 20, '0') + '\r', reply, '\r', kTimeoutMs));
        QVERIFY(stillGoing);
        QVERIFY(reopened);
        QVERIFY(reader.SendCommandSync("TYP\r", reply, '\r', 10000));
        QCOMPARE(reply, QByteArray("R:TYP"));
        QVERIFY(wrote);
        port.close();
    }

    // Runs last: once the program is told to quit, no event loop of this
    // process runs again.
    void blockingWaitGivesUpWhenTheProgramQuits()
    {
        m_sim->SetMute(true);
        SerialPortReader reader(m_port.get());
        QTimer::singleShot(200, [] { QCoreApplication::exit(0); });
        QByteArray reply;
        QElapsedTimer clock;
        clock.start();
        const double cpuBefore = ThreadCpuSeconds();
        // Time-outs of several seconds of real time, at any time scale.
        QVERIFY(!reader.SendCommandSync("TYP\r", reply, '\r', TintaroTest::Unscaled(5000)));
        QVERIFY(!reader.SendCommandSync("VER,1\r", reply, '\r', TintaroTest::Unscaled(5000)));
        const double cpu = ThreadCpuSeconds() - cpuBefore;
        // Long before either time-out.
        QVERIFY2(clock.elapsed() < 5000, qPrintable(QString::number(clock.elapsed())));
        QVERIFY2(cpu < 0.3, qPrintable(QString::number(cpu)));
    }
};

TINTARO_TEST_MAIN(tst_SerialPortReader)
#include "tst_SerialPortReader.moc"
