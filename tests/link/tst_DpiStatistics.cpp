/*
 * Checks the DPI scale helpers and the statistics helpers with table-driven cases. The scale
 * factor is the logical DPI over a 120 DPI design base. ScaleChildWidgets multiplies the geometry
 * of every descendant widget by that factor and leaves the given widget and its non-widget
 * children alone. The statistics cases pin the mean, the sample standard deviation, the range and
 * the minimum-to-maximum ratio, including what they return for empty or one-value input.
 */
#include "link/Statistics.h"
#include "widgets/DpiScale.h"

#include "TintaroTest.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QWidget>
#include <QtTest>

#include <cmath>

class tst_DpiStatistics : public QObject
{
    Q_OBJECT
private slots:
    void scaleFactorFromDpi_data()
    {
        QTest::addColumn<double>("dpi");
        QTest::addColumn<double>("factor");
        // Each factor is dpi / 120: 96 / 120 = 0.8, 144 / 120 = 1.2, 192 / 120 = 1.6.
        QTest::newRow("96") << 96.0 << 0.8;
        QTest::newRow("120 (design)") << 120.0 << 1.0;
        QTest::newRow("144") << 144.0 << 1.2;
        QTest::newRow("192") << 192.0 << 1.6;
    }

    void scaleFactorFromDpi()
    {
        QFETCH(double, dpi);
        QFETCH(double, factor);
        // Compared within a tolerance instead of with QCOMPARE, since the division need not give
        // the decimal exactly.
        QVERIFY(qAbs(DpiScaleForLogicalDpi(dpi) - factor) < 1e-12);
    }

    void childGeometry_data()
    {
        QTest::addColumn<double>("factor");
        QTest::addColumn<QRect>("before");
        QTest::addColumn<QRect>("after");
        QTest::newRow("96 dpi shrinks") << 0.8 << QRect(100, 50, 200, 25) << QRect(80, 40, 160, 20);
        QTest::newRow("120 dpi keeps") << 1.0 << QRect(100, 50, 200, 25) << QRect(100, 50, 200, 25);
        QTest::newRow("144 dpi grows") << 1.2 << QRect(10, 20, 75, 30) << QRect(12, 24, 90, 36);
        // Each coordinate is multiplied and then cut toward zero: 7 * 0.8 = 5.6 gives 5, 33 * 0.8
        // = 26.4 gives 26, and 29 * 0.8 = 23.2 gives 23.
        QTest::newRow("truncated, not rounded") << 0.8 << QRect(7, 9, 33, 29) << QRect(5, 7, 26, 23);
        // -33 * 0.8 = -26.4 gives -26, so negative values are cut toward zero rather than floored
        // to -27.
        QTest::newRow("negative toward zero") << 0.8 << QRect(-33, -9, 40, 40) << QRect(-26, -7, 32, 32);
    }

    void childGeometry()
    {
        QFETCH(double, factor);
        QFETCH(QRect, before);
        QFETCH(QRect, after);
        QWidget top;
        top.setGeometry(0, 0, 500, 400);
        auto* child = new QWidget(&top);
        child->setGeometry(before);
        auto* grandChild = new QWidget(child);
        // The grandchild gets the same rectangle as the child, and geometry is relative to the
        // parent, so one scaling of each widget gives both the same result.
        grandChild->setGeometry(before);

        ScaleChildWidgets(&top, factor);

        QCOMPARE(top.geometry(), QRect(0, 0, 500, 400)); // the widget itself is left alone
        QCOMPARE(child->geometry(), after);
        QCOMPARE(grandChild->geometry(), after); // scaled once, relative to its parent
    }

    void layoutIsSkippedButItsWidgetsScaled()
    {
        QWidget top;
        auto* box = new QWidget(&top);
        box->setGeometry(0, 0, 300, 100);
        auto* layout = new QHBoxLayout(box);
        auto* label = new QLabel("a", box);
        auto* button = new QPushButton("b", box);
        layout->addWidget(label);
        layout->addWidget(button);
        // Fixed geometries as a form sets them; the layout is not active yet.
        label->setGeometry(10, 10, 100, 50);
        button->setGeometry(150, 10, 100, 50);
        auto* timer = new QTimer(box); // a non-widget child among them

        ScaleChildWidgets(&top, 0.8);

        // The box is itself a descendant of top, so it is scaled too: 300 x 100 at 0.8 becomes 240
        // x 80.
        QCOMPARE(box->geometry(), QRect(0, 0, 240, 80));
        QCOMPARE(label->geometry(), QRect(8, 8, 80, 40));
        QCOMPARE(button->geometry(), QRect(120, 8, 80, 40));
        // The timer is still parented to the box, so a non-widget child among the widgets is
        // passed over and not removed.
        QCOMPARE(timer->parent(), box);
    }

    void mean_data()
    {
        QTest::addColumn<QVector<double>>("values");
        QTest::addColumn<double>("mean");
        QTest::newRow("four") << QVector<double>{1, 2, 3, 4} << 2.5;
        QTest::newRow("one") << QVector<double>{7.25} << 7.25;
        QTest::newRow("negative") << QVector<double>{-1, -3} << -2.0;
    }

    void mean()
    {
        QFETCH(QVector<double>, values);
        QFETCH(double, mean);
        QCOMPARE(CalcMean(values), mean);
    }

    void meanOfNothingIsNaN() { QVERIFY(std::isnan(CalcMean({}))); }

    void stdDev_data()
    {
        QTest::addColumn<QVector<double>>("values");
        QTest::addColumn<double>("mean");
        QTest::addColumn<double>("stdDev");
        // The squared deviations from 2.5 are 2.25, 0.25, 0.25 and 2.25, which sum to 5; dividing
        // by n - 1 = 3 gives 5 / 3.
        QTest::newRow("sample divisor n-1") << QVector<double>{1, 2, 3, 4} << 2.5 << std::sqrt(5.0 / 3.0);
        QTest::newRow("all equal") << QVector<double>{5, 5, 5} << 5.0 << 0.0;
        // Each value is 0.5 from the mean, so 0.25 + 0.25 = 0.5, divided by n - 1 = 1.
        QTest::newRow("two") << QVector<double>{0.5, 1.5} << 1.0 << std::sqrt(0.5);
    }

    void stdDev()
    {
        QFETCH(QVector<double>, values);
        QFETCH(double, mean);
        QFETCH(double, stdDev);
        QVERIFY(qAbs(CalcStdDev(values, mean) - stdDev) < 1e-12);
        // The same result must come both from the mean the caller passes and from CalcMean, so
        // CalcStdDev works from the mean it is given.
        QVERIFY(qAbs(CalcStdDev(values, CalcMean(values)) - stdDev) < 1e-12);
    }

    void stdDevOfTooFewValues()
    {
        QVERIFY(std::isnan(CalcStdDev({3.0}, 3.0))); // 0 / 0
        const double empty = CalcStdDev({}, 0.0); // 0 / -1, square root of -0
        QCOMPARE(empty, 0.0);
        QVERIFY(std::signbit(empty));
    }

    void rangeAndRatio()
    {
        // The range is the maximum minus the minimum, 7 - 3 = 4, and the ratio is the minimum over
        // the maximum, 3 / 7.
        QCOMPARE(CalcRange({3, 7, 5}), 4.0);
        QCOMPARE(CalcMinMaxRatio({3, 7, 5}), 3.0 / 7.0);
        QCOMPARE(CalcRange({-2}), 0.0);
    }
};

TINTARO_TEST_MAIN(tst_DpiStatistics)
#include "tst_DpiStatistics.moc"
