#include "TintaroTest.h"

#include "link/EventLoopWait.h"
#include "link/PageBusy.h"
#include "link/qxMessageDlg.h"
#include "link/qxPublicConfig.h"

#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include <QSignalSpy>
#include <QTest>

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
                    closeNow();
                    WaitMs(100);
                    box->findChild<QPushButton*>("pbOK")->click();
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
};

TINTARO_TEST_MAIN(tst_PageBusy)
#include "tst_PageBusy.moc"
