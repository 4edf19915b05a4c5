#include "TintaroTest.h"

#include "SimProbe.h"
#include "link/DeferredClicks.h"
#include "link/EventLoopWait.h"
#include "link/PageBusy.h"
#include "link/qxMessageDlg.h"
#include "link/qxPublicConfig.h"

#include <QLabel>
#include <QMap>
#include <QStringList>
#include <QTimer>

#include <memory>
#include <optional>

// The clicks a page puts off while it waits in a stretch of its own.
//
// A row is a script of what happens on the page, word by word:
//   wait / free   the page enters / leaves its own wait
//   NAME          a click of action NAME; NAME=VALUE one with an argument
//                 ("s=2": sensor 2 picked). Put off while the page waits,
//                 otherwise it runs at once
//   run / soon    the page runs its queue now / from the event loop
//   loop          the event loop turns, in a local loop as in the page's
//                 waits
//   later:NAME    a click of NAME that comes from the event loop (at the
//                 next loop)
//   mark          "|" in the log, to tell what ran before it
//   close / open  the probe's port closes / opens again
// `inside` gives, for a click, the script that runs while it runs (its own
// wait, what the user does meanwhile). The log is the clicks in the order
// they ran.
class ClickPage
{
public:
    explicit ClickPage(const QMap<QString, QString>& inside, SimProbe* probe = nullptr)
        : m_inside(inside)
        , m_probe(probe)
    {
    }

    void Play(const QString& script)
    {
        for (const QString& word : script.split(QLatin1Char(' '), Qt::SkipEmptyParts))
            Do(word);
    }

    DeferredClicks clicks{nullptr, [this] { return m_waiting; }};
    QStringList log;
    bool portStepsOk = true;

private:
    void Do(const QString& word)
    {
        if (word == "wait" || word == "free") {
            m_waiting = word == "wait";
        } else if (word == "run") {
            clicks.Run();
        } else if (word == "soon") {
            clicks.RunSoon();
        } else if (word == "loop") {
            EventLoopWait::Sleep(10); // in a local event loop, as the page's waits
        } else if (word.startsWith("later:")) {
            const QString name = word.mid(6);
            QTimer::singleShot(0, [this, name] { Click(name); });
        } else if (word == "mark") {
            log << "|";
        } else if (word == "close") {
            m_probe->CloseSharedPort();
        } else if (word == "open") {
            portStepsOk = m_probe->OpenSharedPort() && portStepsOk;
        } else {
            Click(word);
        }
    }

    void Click(const QString& name)
    {
        const auto action = [this, name] {
            log << name;
            Play(m_inside.value(name));
        };
        if (!clicks.Defer(name.section(QLatin1Char('='), 0, 0), action))
            action();
    }

    QMap<QString, QString> m_inside;
    SimProbe* m_probe;
    bool m_waiting = false;
};

using Inside = QMap<QString, QString>;
Q_DECLARE_METATYPE(Inside)

class tst_DeferredClicks : public QObject
{
    Q_OBJECT

private slots:
    void queue_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<Inside>("inside");
        QTest::addColumn<QString>("ran");

        // Order.
        QTest::newRow("clicks in the wait run after it, in their order")
            << "wait a b c free run" << Inside{} << "a b c";
        QTest::newRow("nothing runs while the page waits") << "wait a b run" << Inside{} << "";
        QTest::newRow("a click outside the wait goes on at once") << "a mark" << Inside{} << "a |";
        QTest::newRow("a click after the wait lets the queued ones go first")
            << "wait a b free c" << Inside{} << "a b c";
        QTest::newRow("the queue is run once: a later run runs nothing again")
            << "wait a free run run" << Inside{} << "a";

        // Clicks queued while the queue runs.
        QTest::newRow("clicks inside a queued click's wait run after the queue")
            << "wait a b free run" << Inside{{"a", "wait c d free"}} << "a b c d";
        QTest::newRow("a click a queued click makes itself is part of it")
            << "wait a b free run" << Inside{{"a", "c"}} << "a c b";
        QTest::newRow("the page's run from inside a click waits until that click has returned")
            << "wait a b free run" << Inside{{"a", "wait c free run mark"}} << "a | b c";
        QTest::newRow("a click that comes inside a queued click's wait goes behind the queued ones")
            << "wait a b free run" << Inside{{"a", "later:c loop mark"}} << "a | b c";
        QTest::newRow("one that comes there with nothing queued goes on at once")
            << "wait a free run" << Inside{{"a", "later:c loop mark"}} << "a c |";
        QTest::newRow("a click that leaves the page waiting holds the rest")
            << "wait a b free run mark" << Inside{{"a", "wait"}} << "a |";
        QTest::newRow("held clicks go on at the page's next run")
            << "wait a b free run mark free run" << Inside{{"a", "wait"}} << "a | b";

        // A second click of the same action.
        QTest::newRow("a second click of a queued action is one with it")
            << "wait a b a free run" << Inside{} << "a b";
        QTest::newRow("the latest arguments win, at the first click's place")
            << "wait s=1 a s=2 free run" << Inside{} << "s=2 a";
        QTest::newRow("other actions stay apart") << "wait s=1 m=1 s=3 m=2 free run" << Inside{} << "s=3 m=2";
        QTest::newRow("a click after its action ran is a new one")
            << "wait s=1 free run wait s=2 free run" << Inside{} << "s=1 s=2";
        QTest::newRow("a click during the run replaces none that already ran")
            << "wait s=1 a free run" << Inside{{"s=1", "wait s=2 free"}} << "s=1 a s=2";

        // From the event loop.
        QTest::newRow("soon: after the caller's stack has unwound")
            << "wait a b free soon mark loop" << Inside{} << "| a b";
        QTest::newRow("soon: asked twice, runs each click once")
            << "wait a free soon soon loop" << Inside{} << "a";
        QTest::newRow("soon: a page waiting again by then keeps them")
            << "wait a free soon wait loop mark free run" << Inside{} << "| a";
    }

    void queue()
    {
        QFETCH(QString, script);
        QFETCH(Inside, inside);
        QFETCH(QString, ran);
        ClickPage page(inside);
        page.Play(script);
        QCOMPARE(page.log.join(' '), ran);
    }

    void port_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("ran");
        QTest::newRow("the close drops nothing: the clicks meet the closed port") << "wait a b close free run"
                                                                                  << "a b";
        QTest::newRow("a port opened again drops what was queued before") << "wait a close open b free run"
                                                                          << "b";
        QTest::newRow("a port opened again drops what was queued while it was closed")
            << "close wait a open free run"
            << "";
        QTest::newRow("a click after the opening runs on the new port") << "close open wait a free run"
                                                                        << "a";
    }

    void port()
    {
        QFETCH(QString, script);
        QFETCH(QString, ran);
        SimProbe probe;
        QVERIFY(probe.IsStarted());
        QVERIFY(probe.OpenSharedPort());
        ClickPage page({}, &probe);
        page.Play(script);
        QVERIFY(page.portStepsOk);
        QCOMPARE(page.log.join(' '), ran);
    }

    // Queued clicks wait for the page's code that waits on the call stack:
    // its message box while shown or while its exec() unwinds beneath a
    // wait further in, a Waiting stretch (a blocking exchange, the wait for
    // the port's turn). Neither the page's run nor one from the event loop
    // runs them meanwhile, and a click that comes then goes behind them, as
    // does work the page posts meanwhile.
    // Once the last wait has returned they run by themselves, from the
    // event loop, in their order; when the page's own wait is still on,
    // they wait for the page's run.
    void heldWhileThePageWaits_data()
    {
        QTest::addColumn<QString>("hold");
        QTest::addColumn<bool>("ownWaitEnds"); // the page's own wait ends inside the hold
        QTest::newRow("box shown") << "box" << true;
        QTest::newRow("box shown without blocking") << "box shown" << true;
        QTest::newRow("box answered, its exec beneath a wait") << "box unwinding" << true;
        QTest::newRow("waiting stretch") << "waiting" << true;
        QTest::newRow("waiting stretch inside another") << "nested waiting" << true;
        QTest::newRow("box shown, the page's own wait outlasts it") << "box" << false;
        QTest::newRow("waiting stretch, the page's own wait outlasts it") << "waiting" << false;
    }

    void heldWhileThePageWaits()
    {
        QFETCH(QString, hold);
        QFETCH(bool, ownWaitEnds);
        qxPublicConfig page;
        qxMessageDlg* box = page.messageDlg;
        const QString asked = QStringLiteral("The page asks its own question.");
        box->SetMessage(asked, true, true);
        bool ownWait = true;
        DeferredClicks clicks(&page, [&ownWait] { return ownWait; });
        QStringList log;
        const auto click
            = [&](const QString& name) { return clicks.Defer(name, [&log, name] { log << name; }); };
        QVERIFY(click("a"));
        QVERIFY(click("b"));

        QStringList ranDuring{"(not held)"};
        bool behind = false;
        QString textDuring;
        const auto during = [&] {
            if (ownWaitEnds)
                ownWait = false;
            clicks.Run();
            clicks.RunSoon();
            behind = click("c");
            clicks.Post("p", [&log] { log << "p"; }); // work the page posts for later
            QTest::qWait(TintaroTest::Scaled(50));
            ranDuring = log;
            textDuring = box->findChild<QLabel*>("lb_msg")->text();
        };
        if (hold == "box" || hold == "box unwinding") {
            QTimer::singleShot(0, box, [&] {
                if (hold == "box") {
                    during();
                    box->on_pbOK_clicked();
                } else {
                    box->on_pbOK_clicked(); // hidden; its exec() returns after this wait
                    QVERIFY(!box->isVisible());
                    during();
                }
            });
            box->exec();
        } else if (hold == "box shown") {
            box->setModal(false);
            box->show();
            during();
            box->close();
        } else if (hold == "waiting") {
            const PageBusy::Waiting waiting(&page.Busy());
            during();
        } else {
            const PageBusy::Waiting outer(&page.Busy());
            {
                const PageBusy::Waiting inner(&page.Busy());
                during();
            }
            QTest::qWait(TintaroTest::Scaled(30));
            QCOMPARE(log, QStringList());
        }
        QCOMPARE(ranDuring, QStringList());
        QVERIFY(behind);
        QCOMPARE(textDuring, asked);
        // From the event loop, not inside the wait's own unwinding.
        QCOMPARE(log, QStringList());
        if (!ownWaitEnds) {
            QTest::qWait(TintaroTest::Scaled(50));
            QCOMPARE(log, QStringList());
            ownWait = false;
            clicks.Run();
            QCOMPARE(log, (QStringList{"a", "b", "c", "p"}));
        }
        QVERIFY(WaitFor([&] { return log.size() >= 4; }, 2000));
        QCOMPARE(log, (QStringList{"a", "b", "c", "p"}));
        // The page takes the next click at once.
        QVERIFY(!click("d"));
        QCOMPARE(log.size(), 4); // not queued: the caller runs it
    }

    // While another window writes into the probe's memory, or owes the box
    // that tells how its write went, nothing queued runs: not from the
    // page's run, nor from the event loop inside a wait of the writer's (its
    // command's wait for the port runs what the event loop holds), where a
    // click that opens a window would hold the write beneath it. A click
    // that comes meanwhile goes behind the queued ones, as does work the page
    // posts. Once the write and its box are over the queue runs by itself,
    // from the event loop, in its order. The page's own write holds nothing
    // of its own queue.
    void heldWhileAnotherWindowWrites_data()
    {
        QTest::addColumn<bool>("write"); // a write scope is open
        QTest::addColumn<bool>("outcome"); // the box that tells how it went is owed
        QTest::addColumn<bool>("own"); // the page's own
        QTest::newRow("another window writes") << true << false << false;
        QTest::newRow("another window writes, then owes its box") << true << true << false;
        QTest::newRow("another window owes the box of its write") << false << true << false;
        QTest::newRow("the page's own write") << true << true << true;
    }

    void heldWhileAnotherWindowWrites()
    {
        QFETCH(bool, write);
        QFETCH(bool, outcome);
        QFETCH(bool, own);
        qxPublicConfig page;
        qxPublicConfig writer;
        PageBusy& writing = own ? page.Busy() : writer.Busy();
        bool ownWait = true;
        DeferredClicks clicks(&page, [&ownWait] { return ownWait; });
        QStringList log;
        const auto click
            = [&](const QString& name) { return clicks.Defer(name, [&log, name] { log << name; }); };
        QVERIFY(click("a"));
        QVERIFY(click("b"));

        // As a writer holds them: the box owed from before the write begins
        // until it has been answered, after the write.
        std::optional<PageBusy::Outcome> box;
        std::optional<PageBusy::Scope> scope;
        if (outcome)
            box.emplace(writing);
        if (write)
            scope.emplace(writing, PageBusy::Write);
        ownWait = false;
        clicks.Run();
        clicks.RunSoon();
        {
            // The writer's command waits for its turn on the port.
            const PageBusy::Waiting waiting(&writer.Busy());
            EventLoopWait::RunPendingEvents();
            QTest::qWait(TintaroTest::Scaled(30));
        }
        if (own) {
            QCOMPARE(log, (QStringList{"a", "b"}));
            QVERIFY(!click("c"));
            return;
        }
        QCOMPARE(log, QStringList());
        QVERIFY(click("c"));
        clicks.Post("p", [&log] { log << "p"; });
        QTest::qWait(TintaroTest::Scaled(50));
        QCOMPARE(log, QStringList());
        if (write) {
            scope.reset();
            QCOMPARE(log, QStringList()); // not inside the write's end
            if (outcome) {
                QTest::qWait(TintaroTest::Scaled(50));
                QCOMPARE(log, QStringList());
            }
        }
        if (outcome) {
            box.reset();
            QCOMPARE(log, QStringList()); // not inside the box's return
        }
        QVERIFY(WaitFor([&] { return log.size() >= 4; }, 2000));
        QCOMPARE(log, (QStringList{"a", "b", "c", "p"}));
        // The page takes the next click at once.
        QVERIFY(!click("d"));
    }

    // A click that closes its page (the window's close, a tab torn down)
    // ends the run: nothing else of the page runs, and nothing breaks.
    void pageGoneDuringAClick()
    {
        QStringList log;
        bool waiting = true;
        auto clicks = std::make_unique<DeferredClicks>(nullptr, [&waiting] { return waiting; });
        clicks->Defer("a", [&] {
            log << "a";
            clicks.reset();
        });
        clicks->Defer("b", [&] { log << "b"; });
        waiting = false;
        clicks->Run();
        QCOMPARE(log, QStringList{"a"});
        QVERIFY(!clicks);
    }
};

TINTARO_TEST_MAIN(tst_DeferredClicks)
#include "tst_DeferredClicks.moc"
