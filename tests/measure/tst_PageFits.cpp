// The measurement page at the main window's minimum size: everything of the
// page, the result table's scroll bar and statistics rows included, lies
// inside the tab and clear of the port panel below it.

#include "TintaroTest.h"

#include "app/qxTintaro.h"
#include "measure/qxFlickerSet.h"
#include "ui_qxFlickerSet.h"
#include "ui_qxTintaro.h"

#include <QScrollBar>
#include <QTableWidget>

class tst_PageFits : public QObject
{
    Q_OBJECT

private:
    // The part of `w` that shows, in window coordinates.
    static QRect InWindow(QWidget* w, QWidget* window)
    {
        return QRect(w->mapTo(window, QPoint(0, 0)), w->size());
    }

private slots:
    void fitsTheMinimumWindow_data()
    {
        QTest::addColumn<bool>("chinese");
        QTest::newRow("English") << false;
        QTest::newRow("Chinese") << true;
    }

    void fitsTheMinimumWindow()
    {
        QFETCH(bool, chinese);
        TintaroTest::UseChinese(chinese);
        qxTintaro w;
        w.resize(w.minimumSize());
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QCOMPARE(w.size(), w.minimumSize());
        qxFlickerSet* page = w.MeasurePage();
        QVERIFY(page->isVisible());
        Ui::qxFlickerSetClass& ui = page->Form();
        // Rows enough for both scroll bars, and the statistics below them.
        QTableWidget* table = ui.twMeasureBright;
        for (int n = 1; n <= 30; ++n)
            page->RecvBrightResult("95", "100", "108", "0.31", "0.33", "10", "", "", "", "6504", "0.0032",
                "0.1978", "0.4683", "585.47", "7.5");
        QTest::qWait(50);
        TintaroTest::Grab(&w, chinese ? "measure-minimum-window-zh" : "measure-minimum-window-en");

        const QRect panel = InWindow(w.findChild<QWidget*>("gb_showport"), &w);
        const QRect pageRect = InWindow(page, &w);
        QVERIFY2(pageRect.bottom() < panel.top(),
            qPrintable(
                QString("page ends at %1, panel starts at %2").arg(pageRect.bottom()).arg(panel.top())));
        for (QWidget* child : page->findChildren<QWidget*>()) {
            if (!child->isVisible() || child->window() != &w || child->parentWidget() == nullptr)
                continue;
            // Children of scroll areas may extend beyond their viewports.
            const QWidget* parent = child->parentWidget();
            if (parent->objectName() == "qt_scrollarea_viewport" || child->objectName().startsWith("qt_"))
                continue;
            const QRect r = InWindow(child, &w);
            QVERIFY2(pageRect.contains(r),
                qPrintable(QString("%1 (%2) at %3,%4 %5x%6 outside the page %7,%8 %9x%10")
                               .arg(child->objectName(), child->metaObject()->className())
                               .arg(r.x())
                               .arg(r.y())
                               .arg(r.width())
                               .arg(r.height())
                               .arg(pageRect.x())
                               .arg(pageRect.y())
                               .arg(pageRect.width())
                               .arg(pageRect.height())));
        }
        const QRect bar = InWindow(table->horizontalScrollBar(), &w);
        QVERIFY(table->horizontalScrollBar()->isVisible());
        QVERIFY2(bar.bottom() < panel.top(), qPrintable(QString::number(bar.bottom())));
        TintaroTest::UseChinese(false);
    }
};

TINTARO_TEST_MAIN(tst_PageFits)
#include "tst_PageFits.moc"
