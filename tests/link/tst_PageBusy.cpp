#include "TintaroTest.h"

#include "link/DeferredClicks.h"
#include "link/EventLoopWait.h"
#include "link/PageBusy.h"
#include "link/qxMessageDlg.h"
#include "link/qxPublicConfig.h"

#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>

#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace
{
// A page whose code follows its guard, as the calibration pages do: the end
// of its waits posts what it held back to its queue, a close due is seen.
// What of it runs once its destruction has begun is noted (and touches
// nothing of the page).
class GoingPage : public qxPublicConfig
{
public:
    static inline bool s_destroying = false;
    static inline QStringList s_ranWhileGoing;

    GoingPage()
    {
        connect(&Busy(), &PageBusy::waitsEnded, this, [this] {
            if (Gone("waits ended"))
                return;
            m_clicks.Post(QStringLiteral("held"), [this] { Gone("held notice"); });
        });
        connect(&Busy(), &PageBusy::closeDue, this, [this] { Gone("close due"); });
        connect(m_timer, &QTimer::timeout, this, [this] { Gone("timer"); });
    }
    ~GoingPage() override
    {
        s_destroying = true;
        // A page whose destruction waits for something of its own runs the
        // event loop meanwhile.
        if (m_loopWhileGoing)
            EventLoopWait::Sleep(30);
    }

    // Its timer runs.
    void RunTimer() { m_timer->start(0); }
    // Its destruction waits (above).
    void WaitWhileGoing() { m_loopWhileGoing = true; }

    // Work held back until the page's box has returned.
    void PostWork()
    {
        m_clicks.Post(QStringLiteral("work"), [this] { Gone("posted work"); });
    }

private:
    bool Gone(const char* what)
    {
        if (s_destroying)
            s_ranWhileGoing << QString::fromLatin1(what);
        return s_destroying;
    }

    DeferredClicks m_clicks{this, [] { return false; }};
    QTimer* m_timer = new QTimer(this);
    bool m_loopWhileGoing = false;
};
} // namespace

// The pages' busy guard: nesting, its signals, and a close that waits for
// the end of the page's work.
class tst_PageBusy : public QObject
{
    Q_OBJECT

private slots:
    void nestedScopesSignalOnlyAtTheOuterEdges()
    {
        PageBusy busy;
        QSignalSpy changed(&busy, &PageBusy::busyChanged);
        QSignalSpy writing(&busy, &PageBusy::writingChanged);
        {
            const PageBusy::Scope outer(busy);
            {
                const PageBusy::Scope write(busy, PageBusy::Write);
                const PageBusy::Scope inner(busy);
                QVERIFY(busy.IsBusy() && busy.IsWriting());
            }
            QVERIFY(busy.IsBusy() && !busy.IsWriting());
        }
        QVERIFY(!busy.IsBusy());
        QCOMPARE(changed.count(), 2);
        QCOMPARE(changed.at(0).at(0).toBool(), true);
        QCOMPARE(changed.at(1).at(0).toBool(), false);
        QCOMPARE(writing.count(), 2);
        QCOMPARE(writing.at(1).at(0).toBool(), false);
    }

    // A window opened as the main window's menu opens its dialogs (shown
    // without a loop of its own, deleted once finished) is closed while
    // something of it is on the call stack: a busy scope, a wait of its code,
    // its message box running, shown without blocking, or answered while a
    // wait further in keeps its exec() from returning. The close is held (the
    // page is told), the window stays while its code is on the stack, and it
    // goes once that has returned. Idle, it closes at once.
    void closeWaitsForWhatHoldsTheWindow_data()
    {
        QTest::addColumn<QString>("hold");
        QTest::newRow("idle") << "idle";
        QTest::newRow("busy scope") << "busy";
        QTest::newRow("waiting scope") << "waiting";
        QTest::newRow("box running") << "box running";
        QTest::newRow("box shown without blocking") << "box shown";
        QTest::newRow("box answered, its exec beneath a wait") << "box beneath a wait";
    }

    void closeWaitsForWhatHoldsTheWindow()
    {
        QFETCH(QString, hold);
        QPointer<qxPublicConfig> window = new qxPublicConfig;
        window->setAttribute(Qt::WA_QuitOnClose, false);
        connect(window, &QDialog::finished, window, &QObject::deleteLater);
        window->show();
        qxMessageDlg* box = window->messageDlg;
        QSignalSpy due(&window->Busy(), &PageBusy::closeDue);
        QSignalSpy finished(window.data(), &QDialog::finished);
        bool heldAtClose = false;
        int finishedAtClose = -1;
        const auto closeNow = [&] {
            QTest::keyClick(window.data(), Qt::Key_Escape); // Escape waits as a close does
            window->close();
            heldAtClose = window && window->isVisible();
            finishedAtClose = finished.count();
        };
        bool aliveWhenReturned = false;
        if (hold == "idle") {
            closeNow();
            aliveWhenReturned = true;
        } else if (hold == "busy") {
            {
                const PageBusy::Scope scope(window->Busy());
                closeNow();
            }
            aliveWhenReturned = !window.isNull();
        } else if (hold == "waiting") {
            {
                const PageBusy::Waiting waiting(&window->Busy());
                closeNow();
            }
            aliveWhenReturned = !window.isNull();
        } else if (hold == "box shown") {
            box->SetMessage("Start the gamma scan?", true, true);
            box->setModal(false);
            box->show();
            closeNow();
            WaitMs(100);
            aliveWhenReturned = window && window->isVisible();
            box->findChild<QPushButton*>("pbCancel")->click();
        } else {
            box->SetMessage("Zero calibration succeed!", false, true);
            QTimer::singleShot(50, box, [&] {
                if (hold == "box running") {
                    // Answered 100 ms after the close, from the box's own
                    // loop: the close stays held meanwhile.
                    closeNow();
                    QTimer::singleShot(100, box, [box] { box->findChild<QPushButton*>("pbOK")->click(); });
                    return;
                }
                box->findChild<QPushButton*>("pbOK")->click();
                QTimer::singleShot(50, [&] { closeNow(); });
                EventLoopWait::Sleep(300);
            });
            box->exec();
            aliveWhenReturned = !window.isNull();
        }
        QVERIFY(aliveWhenReturned);
        QCOMPARE(heldAtClose, hold != "idle");
        QCOMPARE(finishedAtClose, hold == "idle" ? 1 : 0);
        QVERIFY(WaitFor([&] { return window.isNull(); }));
        QCOMPARE(due.count(), hold == "idle" ? 0 : 1);
    }

    // A window deleted while its box is still up (as the boxes the end of
    // the event loop left shown at the program's end), a close of it held
    // by that box, work it posted to run once the box has returned, its
    // timer running: the box and the waits that end as it goes, released
    // into a page whose members are gone already, and the timer run none of
    // its code.
    void nothingRunsOnceTheWindowGoes_data()
    {
        QTest::addColumn<QString>("up"); // what of the page is up as it goes
        QTest::addColumn<bool>("fromLoop"); // deleted from the event loop (deleteLater)
        for (bool fromLoop : {false, true}) {
            const char* how = fromLoop ? ", deleted from the event loop" : ", deleted";
            QTest::newRow(qPrintable(QStringLiteral("its box shown") + how)) << "box" << fromLoop;
            QTest::newRow(qPrintable(QStringLiteral("a second box of it shown") + how))
                << "two boxes" << fromLoop;
            QTest::newRow(qPrintable(QStringLiteral("a close held by its box") + how))
                << "close held" << fromLoop;
            QTest::newRow(qPrintable(QStringLiteral("work it posted behind its box") + how))
                << "posted" << fromLoop;
        }
        // Deleted from the event loop, the window goes quiet before its own
        // destructor runs (which here waits in the event loop).
        QTest::newRow("its timer running, its destruction waits, deleted from the event loop")
            << "timer" << true;
    }

    void nothingRunsOnceTheWindowGoes()
    {
        QFETCH(QString, up);
        QFETCH(bool, fromLoop);
        GoingPage::s_destroying = false;
        GoingPage::s_ranWhileGoing.clear();
        auto* page = new GoingPage;
        page->show();
        qxMessageDlg* box = page->messageDlg;
        box->SetMessage(QStringLiteral("Measurement stopped."), false, true);
        box->setModal(false);
        box->show();
        QVERIFY(page->Busy().IsWaiting());
        if (up == "two boxes") {
            box->SetMessage(QStringLiteral("And another thing."), false, true);
            box->show();
            QCOMPARE(page->findChildren<qxMessageDlg*>().size(), 2);
        } else if (up == "close held") {
            page->close();
            QVERIFY(page->isVisible());
            QVERIFY(page->Busy().ClosePending());
        } else if (up == "posted") {
            page->PostWork();
        } else if (up == "timer") {
            page->RunTimer();
            page->WaitWhileGoing();
        }
        const QPointer<GoingPage> alive(page);
        if (fromLoop) {
            page->deleteLater();
            QVERIFY(WaitFor([&] { return alive.isNull(); }, 2000));
        } else {
            delete page;
        }
        QCOMPARE(GoingPage::s_ranWhileGoing, QStringList());
        // Nothing was left behind to run later either.
        QTest::qWait(TintaroTest::Scaled(50));
        QCOMPARE(GoingPage::s_ranWhileGoing, QStringList());
    }

    // Windows taken down together, as the main window's pages at its end
    // (the window closed already): every one goes quiet before any is
    // deleted. The first page's destruction waits in the event loop; the
    // second page's timer is due then, its box is answered, and the work it
    // posted behind that box would follow. Retired beforehand, with the
    // window that holds them or with every window there is, none of the
    // second page's code runs while the first goes, nor after.
    void windowsTakenDownTogetherGoQuietFirst_data()
    {
        QTest::addColumn<bool>("all");
        QTest::newRow("the window holding them retired") << false;
        QTest::newRow("every window retired") << true;
    }

    void windowsTakenDownTogetherGoQuietFirst()
    {
        QFETCH(bool, all);
        GoingPage::s_destroying = false;
        GoingPage::s_ranWhileGoing.clear();
        auto window = std::make_unique<QWidget>();
        auto* tabs = new QTabWidget(window.get());
        auto* first = new GoingPage;
        auto* second = new GoingPage;
        tabs->addTab(first, QStringLiteral("first"));
        tabs->addTab(second, QStringLiteral("second"));
        first->WaitWhileGoing();
        const QPointer<qxMessageDlg> box = second->messageDlg;
        box->SetMessage(QStringLiteral("Measurement stopped."), false, true);
        box->setModal(false);
        box->show();
        QVERIFY(second->Busy().IsWaiting());
        second->PostWork();
        second->RunTimer();

        if (all)
            PageBusy::RetireAll();
        else
            PageBusy::RetireWithin(window.get());
        bool answeredWhileGoing = false;
        QMetaObject::invokeMethod(
            this,
            [&] {
                if (!box)
                    return;
                answeredWhileGoing = GoingPage::s_destroying;
                box->findChild<QPushButton*>("pbOK")->click();
            },
            Qt::QueuedConnection);
        const auto ran = [] {
            QStringList what = GoingPage::s_ranWhileGoing;
            what.removeDuplicates();
            return what.join(QStringLiteral(", ")).toUtf8();
        };
        delete first;
        QVERIFY(answeredWhileGoing);
        QVERIFY2(GoingPage::s_ranWhileGoing.isEmpty(), ran().constData());
        window.reset();
        QTest::qWait(TintaroTest::Scaled(50));
        QVERIFY2(GoingPage::s_ranWhileGoing.isEmpty(), ran().constData());
    }
};

TINTARO_TEST_MAIN(tst_PageBusy)
#include "tst_PageBusy.moc"
