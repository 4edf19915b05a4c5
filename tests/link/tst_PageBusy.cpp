#include "TintaroTest.h"

#include "link/PageBusy.h"
#include "link/qxPublicConfig.h"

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

    void closeWaitsForTheLastScope_data()
    {
        QTest::addColumn<bool>("busy");
        QTest::newRow("idle: closes at once") << false;
        QTest::newRow("busy: closes when the work ends") << true;
    }

    void closeWaitsForTheLastScope()
    {
        QFETCH(bool, busy);
        qxPublicConfig dialog;
        dialog.show();
        QSignalSpy due(&dialog.Busy(), &PageBusy::closeDue);
        bool visibleAfterClose = true;
        {
            std::unique_ptr<PageBusy::Scope> scope;
            if (busy)
                scope.reset(new PageBusy::Scope(dialog.Busy()));
            dialog.close();
            visibleAfterClose = dialog.isVisible();
            dialog.reject(); // Esc while busy waits as well
            visibleAfterClose = visibleAfterClose && dialog.isVisible();
        }
        QCOMPARE(visibleAfterClose, busy);
        QCOMPARE(due.count(), busy ? 1 : 0);
        QVERIFY(!dialog.isVisible());
        QVERIFY(!dialog.Busy().ClosePending());
    }
};

TINTARO_TEST_MAIN(tst_PageBusy)
#include "tst_PageBusy.moc"
