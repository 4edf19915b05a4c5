// The measurement page says on its failure line that a continuous run
// stopped when the user left its tab. The user sees it on coming back,
// however long the tab was away, over none of the page's controls, in
// either language; it stays through another visit elsewhere until the user
// acts on the page.

#include "SimProbe.h"
#include "TintaroTest.h"

#include "app/qxTintaro.h"
#include "measure/qxFlickerSet.h"
#include "ui_qxFlickerSet.h"
#include "ui_qxTintaro.h"
#include "widgets/FailureLine.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTabWidget>

class tst_MeasureNotice : public QObject
{
    Q_OBJECT

    // The visible buttons, edits and combo boxes of `page` that `line`
    // covers.
    static QStringList Covered(QWidget* page, const QWidget* line)
    {
        QStringList covered;
        for (QWidget* w : page->findChildren<QWidget*>()) {
            if (!w->isVisibleTo(page) || line->isAncestorOf(w)
                || !(qobject_cast<QAbstractButton*>(w) || qobject_cast<QLineEdit*>(w)
                    || qobject_cast<QComboBox*>(w) || qobject_cast<QAbstractSpinBox*>(w)))
                continue;
            const QRect r(w->mapTo(page, QPoint(0, 0)), w->size());
            if (r.intersects(line->geometry()))
                covered << w->objectName();
        }
        return covered;
    }

private slots:
    void cleanup() { TintaroTest::UseChinese(false); }

    void leftRunSaidOnReturn_data()
    {
        QTest::addColumn<bool>("chinese");
        QTest::newRow("English") << false;
        QTest::newRow("Chinese") << true;
    }

    void leftRunSaidOnReturn()
    {
        QFETCH(bool, chinese);
        QVERIFY(TintaroTest::UseChinese(chinese));
        SimProbe probe;
        probe.SteadyReadings();
        qxTintaro w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QVERIFY(probe.OpenSharedPort());
        qxFlickerSet* page = w.MeasurePage();
        Ui::qxFlickerSetClass& form = page->Form();
        QTabWidget* tabs = w.Form().tabWidget;
        QCOMPARE(tabs->currentWidget(), static_cast<QWidget*>(page));
        QVERIFY(WaitFor(
            [&] { return form.pbMeasure->isEnabled() && !form.le_devicemodel->text().isEmpty(); }, 15000));

        form.rb_Cont->click();
        form.le_Count->setText("1000");
        form.le_InterValSec->setText("20");
        form.pbMeasure->click();
        QVERIFY(WaitFor([&] { return page->BrightRowCount() >= 3; }, 15000));
        tabs->setCurrentIndex(1);
        QVERIFY(WaitFor([&] { return !page->RunActive(); }, 15000));
        const QString said = page->FailureText();
        QVERIFY2(said.contains("1000"), qPrintable(said));
        if (!chinese)
            QVERIFY2(said.startsWith("Measurement stopped on leaving the page: "), qPrintable(said));

        WaitMs(3000);
        tabs->setCurrentIndex(0);
        WaitMs(50);
        QCOMPARE(page->FailureText(), said);
        auto* line = page->findChild<FailureLine*>("lb_failure");
        QVERIFY(line && line->isVisible());
        QVERIFY(page->rect().contains(line->geometry()));
        const QStringList covered = Covered(page, line);
        QVERIFY2(covered.isEmpty(), qPrintable(covered.join(", ")));
        TintaroTest::Grab(&w, QStringLiteral("measure_notice_on_return_%1").arg(chinese ? "zh" : "en"));

        // Another visit elsewhere leaves it; the user's click into a field
        // of the page takes it off.
        tabs->setCurrentIndex(1);
        WaitMs(50);
        tabs->setCurrentIndex(0);
        WaitMs(50);
        QCOMPARE(page->FailureText(), said);
        QTest::mouseClick(form.le_Count, Qt::LeftButton);
        QCOMPARE(page->FailureText(), QString());
        QVERIFY(!line->isVisible());
    }
};

TINTARO_TEST_MAIN(tst_MeasureNotice)
#include "tst_MeasureNotice.moc"
