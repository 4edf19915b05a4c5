// The trend chart: graphs per display mode and the ranges a refresh sets.

#include "TintaroTest.h"

#include "TrendChart.h"

#include <qcustomplot.h>

#include <cmath>

// Tests TrendChart, which computes axis ranges from a list of point keys and up to three value
// series, sets up a QCustomPlot's axes, graphs and legend for a display mode, and refills those
// graphs on refresh. The range tests call ComputeRanges directly and compare the result as text.
// The plot tests call Init on a real QCustomPlot and then Refresh, and read back axis labels,
// ranges, graph pens, point counts and tick positions. Every plot test calls Init before Refresh,
// so the graphs that Refresh fills already exist. One test watches Qt's message output through a
// handler and a list kept at file scope.
Q_DECLARE_METATYPE(TrendChart::Mode)

namespace
{
// A quiet NaN used as a series entry, to show that ComputeRanges skips it; where a series holds
// nothing else, no range is set.
const double kNaN = std::nan("");

// Turns a range into "lower..upper" using QString::arg's default number format, so that a data row
// can state the expected range as one string; an unset range reads "-".
QString RangeText(const TrendChart::Range& r)
{
    return r.set ? QString("%1..%2").arg(r.lower).arg(r.upper) : QString("-");
}
} // namespace

// Each slot ending in _data fills the rows that QTest feeds to the slot of the same name without
// the suffix.
class tst_TrendChart : public QObject
{
    Q_OBJECT

private slots:
    void ranges_data();
    void ranges();
    void graphsPerMode_data();
    void graphsPerMode();
    void refreshFillsGraphsAndKeepsRangesWhenEmpty();
    void newModeStartsFromNeutralRanges();
    void pointsShowAndFollowTheSeries();
    void resultNumbersAreWhole_data();
    void resultNumbersAreWhole();
};

// "-" in the left or right column means the range stays unset, as it does for the right axis of
// modes that have no right-hand graph.
void tst_TrendChart::ranges_data()
{
    QTest::addColumn<TrendChart::Mode>("mode");
    QTest::addColumn<QVector<double>>("s1");
    QTest::addColumn<QVector<double>>("s2");
    QTest::addColumn<QVector<double>>("s3");
    QTest::addColumn<QString>("left");
    QTest::addColumn<QString>("right");

    // The expected left range runs from 0 to 1.2 times the largest value over all three series:
    // 120, from s3, gives 144.
    QTest::newRow("XYZ: largest of all three")
        << TrendChart::XYZ << QVector<double>{95, 96, 97} << QVector<double>{100, 101, 99}
        << QVector<double>{108, 120, 109} << "0..144"
        << "-";
    QTest::newRow("FMA") << TrendChart::FMA << QVector<double>{3, 5, 1} << QVector<double>{}
                         << QVector<double>{} << "0..6"
                         << "-";
    // Negative readings mirror this. The smallest value, -35, times 1.2 gives the lower end -42,
    // and the upper end stays at 0.
    QTest::newRow("JEITA: from below up to 0") << TrendChart::JEITA << QVector<double>{-20, -35, -25}
                                               << QVector<double>{} << QVector<double>{} << "-42..0"
                                               << "-";
    QTest::newRow("Tcp: negative duv scaled as it is")
        << TrendChart::Tcp << QVector<double>{6500, 6504, 6490} << QVector<double>{-0.01, 0.002, 0.001}
        << QVector<double>{} << "0..7804.8"
        << "-0.007..0.0022";
    // Here both ends move away from the data: left 0.8 × 580 = 464 up to 1.2 × 590 = 708, right
    // 0.7 × 40 = 28 up to 1.1 × 60 = 66.
    QTest::newRow("dominant wavelength") << TrendChart::Wave << QVector<double>{580, 585, 590}
                                         << QVector<double>{50, 60, 40} << QVector<double>{} << "464..708"
                                         << "28..66";
    QTest::newRow("xyLv: Lv left, x and y right")
        << TrendChart::XyLv << QVector<double>{0.31, 0.32} << QVector<double>{0.33, 0.30}
        << QVector<double>{100, 110} << "0..132"
        << "0..0.363";
    // NaN entries count for nothing: 6000 alone gives 0..7200, and 0.001 alone gives
    // 0.0007..0.0011.
    QTest::newRow("not-a-number entries are skipped")
        << TrendChart::Tcp << QVector<double>{kNaN, 6000} << QVector<double>{kNaN, 0.001} << QVector<double>{}
        << "0..7200"
        << "0.0007..0.0011";
    QTest::newRow("one point") << TrendChart::FMA << QVector<double>{4} << QVector<double>{}
                               << QVector<double>{} << "0..4.8"
                               << "-";
    QTest::newRow("all zero: the range opens upwards")
        << TrendChart::XyLv << QVector<double>{0, 0} << QVector<double>{0, 0} << QVector<double>{0, 0}
        << "0..1"
        << "0..1";
    QTest::newRow("one equal value: the range opens around it")
        << TrendChart::Wave << QVector<double>{500, 500} << QVector<double>{50, 50} << QVector<double>{}
        << "400..600"
        << "35..55";
    // Only the value ranges stay unset here; the single key still gives the bottom range 2..4,
    // which ranges() checks for every row.
    QTest::newRow("nothing but not-a-number: ranges kept")
        << TrendChart::FMA << QVector<double>{kNaN} << QVector<double>{} << QVector<double>{} << "-"
        << "-";
}

void tst_TrendChart::ranges()
{
    QFETCH(TrendChart::Mode, mode);
    QFETCH(QVector<double>, s1);
    QFETCH(QVector<double>, s2);
    QFETCH(QVector<double>, s3);
    // Keys start at 3 rather than 0 or 1, so a bottom range that simply began at zero or one
    // fails. Three points must give 3..5.
    QVector<double> keys;
    for (int i = 0; i < s1.size(); ++i)
        keys << i + 3;
    const TrendChart::Ranges r = TrendChart::ComputeRanges(mode, keys, s1, s2, s3);
    // A single point sits inside its key range rather than on its edges.
    QCOMPARE(RangeText(r.bottom), keys.size() == 1 ? QString("2..4") : QString("3..%1").arg(keys.last()));
    QTEST(RangeText(r.left), "left");
    QTEST(RangeText(r.right), "right");

    // No points (after a clearing or after every row was deleted): no range
    // is computed, whatever the series hold.
    const TrendChart::Ranges none = TrendChart::ComputeRanges(mode, {}, s1, s2, s3);
    QVERIFY(!none.bottom.set && !none.left.set && !none.right.set);
}

// Each graph is written as name/axis/colour, with L for yAxis and R for yAxis2, and the colour as
// QColor::name() writes it. The single graph of FMA and of JEITA has an empty name, which is why
// those entries begin with a slash.
void tst_TrendChart::graphsPerMode_data()
{
    QTest::addColumn<TrendChart::Mode>("mode");
    QTest::addColumn<QString>("leftLabel");
    QTest::addColumn<QString>("rightLabel"); // empty: right axis hidden
    QTest::addColumn<QStringList>("graphs"); // name/axis/colour
    QTest::addColumn<bool>("legend");

    QTest::newRow("XYZ") << TrendChart::XYZ << "X,Y,Z"
                         << "" << QStringList{"X/L/#ff0000", "Y/L/#00ff00", "Z/L/#0000ff"} << true;
    QTest::newRow("FMA") << TrendChart::FMA << "Flicker[%]"
                         << "" << QStringList{"/L/#ff0000"} << false;
    QTest::newRow("JEITA") << TrendChart::JEITA << "Flicker[dB]"
                           << "" << QStringList{"/L/#ff0000"} << false;
    QTest::newRow("Tcp") << TrendChart::Tcp << "Tcp[K]"
                         << "duv" << QStringList{"Tcp/L/#ff0000", "duv/R/#00ff00"} << true;
    QTest::newRow("Wave") << TrendChart::Wave << "λd/λc[nm]"
                          << "Pe[%]" << QStringList{"λd/λc/L/#ff0000", "Pe/R/#00ff00"} << true;
    QTest::newRow("xyLv") << TrendChart::XyLv << "Lv[cd/m²]"
                          << "x,y" << QStringList{"Lv/L/#000000", "x/R/#ff0000", "y/R/#00ff00"} << true;
}

void tst_TrendChart::graphsPerMode()
{
    QFETCH(TrendChart::Mode, mode);
    QFETCH(QString, rightLabel);
    QFETCH(QStringList, graphs);
    QFETCH(bool, legend);

    QCustomPlot plot;
    // A chart rebuilt for another mode keeps nothing of the previous one.
    TrendChart::Init(&plot, TrendChart::XyLv);
    TrendChart::Init(&plot, mode);

    QCOMPARE(plot.xAxis->label(), QString("No."));
    QTEST(plot.yAxis->label(), "leftLabel");
    QCOMPARE(plot.yAxis2->visible(), !rightLabel.isEmpty());
    if (!rightLabel.isEmpty())
        QCOMPARE(plot.yAxis2->label(), rightLabel);
    QCOMPARE(plot.legend->visible(), legend);
    // The legend covers no point: it stands outside the axes, and without a
    // legend the axes take the whole height.
    plot.resize(600, 300);
    plot.replot();
    // outerRect includes the axis rect's margins. A legend placed beside the axes must therefore
    // not overlap it, and with no legend the axes must start at y 0.
    const QRect axes = plot.axisRect()->outerRect();
    if (legend) {
        QVERIFY(plot.legend->outerRect().isValid());
        QVERIFY2(!plot.legend->outerRect().intersects(axes),
            qPrintable(QString("legend %1,%2 %3x%4, axes top %5")
                           .arg(plot.legend->outerRect().x())
                           .arg(plot.legend->outerRect().y())
                           .arg(plot.legend->outerRect().width())
                           .arg(plot.legend->outerRect().height())
                           .arg(axes.top())));
    } else {
        QCOMPARE(axes.top(), 0);
    }

    QStringList actual;
    for (int i = 0; i < plot.graphCount(); ++i) {
        QCPGraph* g = plot.graph(i);
        QCOMPARE(g->keyAxis(), plot.xAxis);
        // The key axis must be xAxis for every graph; only the value axis tells the left side from
        // the right.
        actual << QString("%1/%2/%3")
                      .arg(g->name(), g->valueAxis() == plot.yAxis ? "L" : "R", g->pen().color().name());
    }
    QCOMPARE(actual, graphs);
    // A plottable count equal to the graph count shows that the earlier XyLv Init left no extra
    // plottables behind.
    QCOMPARE(plot.plottableCount(), graphs.size());
}

void tst_TrendChart::refreshFillsGraphsAndKeepsRangesWhenEmpty()
{
    QCustomPlot plot;
    TrendChart::Init(&plot, TrendChart::XyLv);
    const QVector<double> keys{1, 2, 3};
    // XyLv takes x, y and Lv as its three series, but Lv's graph is created first, so it is graph
    // 0.
    TrendChart::Refresh(&plot, TrendChart::XyLv, keys, {0.31, 0.32, 0.33}, {0.30, 0.29, 0.28}, {100, 90, 80});

    // Graph 0 is Lv (series 3), then x and y.
    QCOMPARE(plot.graph(0)->data()->size(), 3);
    QCOMPARE(plot.graph(0)->data()->at(2)->value, 80.0);
    QCOMPARE(plot.graph(1)->data()->at(0)->value, 0.31);
    QCOMPARE(plot.graph(2)->data()->at(1)->key, 2.0);
    // Three keys give the key range exactly 1..3, with no padding. The left upper end, 120, is 1.2
    // × 100, the largest Lv value, as in ranges().
    QCOMPARE(plot.xAxis->range(), QCPRange(1, 3));
    QCOMPARE(plot.yAxis->range().upper, 120.0);

    // Emptied series: the graphs lose their points, the axes keep their
    // ranges, nothing reads a missing value.
    TrendChart::Refresh(&plot, TrendChart::XyLv, {}, {}, {}, {});
    QCOMPARE(plot.graph(0)->data()->size(), 0);
    QCOMPARE(plot.xAxis->range(), QCPRange(1, 3));
    QCOMPARE(plot.yAxis->range().upper, 120.0);
}

// After a mode switch the axes do not keep the last mode's values (say
// 400..550 nm under "Lv").
void tst_TrendChart::newModeStartsFromNeutralRanges()
{
    QCustomPlot plot;
    TrendChart::Init(&plot, TrendChart::Wave);
    TrendChart::Refresh(&plot, TrendChart::Wave, {1, 2}, {450, 550}, {40, 60}, {});
    QVERIFY(plot.yAxis->range().upper > 500);
    TrendChart::Init(&plot, TrendChart::XyLv);
    // The neutral ranges that Init sets: keys 0..10 and values 0..1. For JEITA, whose readings lie
    // at or below 0, the left range is -1..0.
    QCOMPARE(plot.xAxis->range(), QCPRange(0, 10));
    QCOMPARE(plot.yAxis->range(), QCPRange(0, 1));
    QCOMPARE(plot.yAxis2->range(), QCPRange(0, 1));
    TrendChart::Init(&plot, TrendChart::JEITA);
    QCOMPARE(plot.yAxis->range(), QCPRange(-1, 0));
}

namespace
{
// Holds the messages collected during pointsShowAndFollowTheSeries. It lives at file scope because
// a Qt message handler is a plain function with no context of its own.
QStringList warnings;
void Collect(QtMsgType type, const QMessageLogContext&, const QString& text)
{
    // Debug output is ignored. Any warning, critical or fatal message is kept, and a kept message
    // fails the test.
    if (type != QtDebugMsg)
        warnings << text;
}
} // namespace

void tst_TrendChart::pointsShowAndFollowTheSeries()
{
    warnings.clear();
    // The handler returned here is put back before the final check, so QVERIFY2 reports the
    // collected text through the usual handler.
    const QtMessageHandler previous = qInstallMessageHandler(Collect);
    QCustomPlot plot;
    TrendChart::Init(&plot, TrendChart::XYZ);
    for (int i = 0; i < plot.graphCount(); ++i)
        QVERIFY(plot.graph(i)->scatterStyle().shape() != QCPScatterStyle::ssNone);

    // One point: drawn as a point, inside the key range.
    TrendChart::Refresh(&plot, TrendChart::XYZ, {1}, {95}, {100}, {108});
    QCOMPARE(plot.graph(1)->dataCount(), 1);
    // A lower bound below 1 keeps the single point off the axis edge, matching the 2..4 that
    // ranges() expects for one key.
    QVERIFY(plot.xAxis->range().contains(1) && plot.xAxis->range().lower < 1);

    // More points join; a shorter series (rows of another mode) shows what
    // it has; deleted rows leave the graphs.
    TrendChart::Refresh(&plot, TrendChart::XYZ, {1, 2, 3}, {95, 96, 97}, {100, 101}, {108, 109, 110});
    QCOMPARE(plot.graph(0)->dataCount(), 3);
    QCOMPARE(plot.graph(0)->data()->at(2)->value, 97.0);
    // The Y series holds only two values, so its graph gets two points while X's graph gets three.
    QCOMPARE(plot.graph(1)->dataCount(), 2);
    TrendChart::Refresh(&plot, TrendChart::XYZ, {1, 2}, {95, 97}, {100, 102}, {108, 110});
    // Refreshing with fewer keys drops the third point instead of keeping stale data, and the
    // second point takes the new values 97 and 102.
    QCOMPARE(plot.graph(0)->dataCount(), 2);
    QCOMPARE(plot.graph(0)->data()->at(1)->value, 97.0);
    QCOMPARE(plot.graph(1)->data()->at(1)->value, 102.0);
    qInstallMessageHandler(previous);
    QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join('\n')));
}

// The "No." axis counts results: a short run on a narrow chart must not label
// ticks between them, and a long one keeps its labels apart.
void tst_TrendChart::resultNumbersAreWhole_data()
{
    QTest::addColumn<int>("points");
    QTest::addColumn<int>("width");
    QTest::newRow("two points, narrow") << 2 << 340;
    QTest::newRow("five points") << 5 << 340;
    QTest::newRow("a thousand points") << 1000 << 340;
}

void tst_TrendChart::resultNumbersAreWhole()
{
    QFETCH(int, points);
    QFETCH(int, width);
    QCustomPlot plot;
    plot.resize(width, 250);
    TrendChart::Init(&plot, TrendChart::XyLv);
    QVector<double> keys, x, y, lv;
    // Keys run from 1 to points. Lv rises by one per key while x and y stay constant, so only the
    // key count changes between rows.
    for (int k = 1; k <= points; ++k) {
        keys << k;
        x << 0.31;
        y << 0.33;
        lv << 100 + k;
    }
    TrendChart::Refresh(&plot, TrendChart::XyLv, keys, x, y, lv);
    plot.replot();
    const QVector<double> ticks = plot.xAxis->tickVector();
    QVERIFY(!ticks.isEmpty());
    // Every tick must fall on a whole result number. With two keys on 340 px, a tick at 1.5 fails.
    for (double t : ticks)
        QVERIFY2(t == std::floor(t), qPrintable(QString("tick at %1").arg(t)));
    // Labels stay apart: no more ticks than the axis has room for.
    QVERIFY2(ticks.size() * 20 <= plot.axisRect()->width(),
        qPrintable(QString("%1 ticks on %2 px").arg(ticks.size()).arg(plot.axisRect()->width())));
}

// The .moc include below is needed because the Q_OBJECT class is declared in this source file
// rather than in a header.
TINTARO_TEST_MAIN(tst_TrendChart)
#include "tst_TrendChart.moc"
