// The chromaticity diagram: its coordinate mapping, the picture lining up
// with it, and which points a repaint shows.

#include "TintaroTest.h"

#include "widgets/qxHorseShoe.h"

#include <QImage>
#include <QPainter>

namespace
{
// Renders the widget offscreen through grab, so a full paint runs; the tests call it before
// reading PointHistory and sample pixels from the image it returns.
QImage Render(qxHorseShoe& diagram)
{
    return diagram.grab().toImage();
}

bool IsWhite(const QColor& c)
{
    // Every channel must exceed 245, so a pale tint such as (250, 240, 250) does not count as the
    // background.
    return c.red() > 245 && c.green() > 245 && c.blue() > 245;
}

// Saturated enough to be the picture's colour rather than white, grey or black.
bool IsColoured(const QColor& c)
{
    const int hi = std::max({c.red(), c.green(), c.blue()});
    const int lo = std::min({c.red(), c.green(), c.blue()});
    // Grey and black have equal channels, so (128, 128, 128) gives a spread of 0 and fails, while
    // (200, 60, 60) gives 140 and passes.
    return hi - lo > 40;
}
} // namespace

class tst_HorseShoe : public QObject
{
    Q_OBJECT

private slots:
    void mapping();
    void pictureLinesUpWithMapping_data();
    void pictureLinesUpWithMapping();
    void pointsNeedAllThreeValues();
    void historyAndNewestPoint();
    void zeroXHidesPoints();
    void clearDataHidesPointsUntilNextResult();
    void inactivePainterDrawsNothing();
};

void tst_HorseShoe::mapping()
{
    // A 246 by 246 widget gives a plot from (22, 6) to (234, 228), 212 pixels wide and 222 high.
    const QRectF plot = qxHorseShoe::PlotRect(246, 246);
    QCOMPARE(plot.topLeft(), QPointF(22, 6));
    QCOMPARE(plot.bottomRight(), QPointF(234, 228));

    // The expected numbers fit a scale of 0 to 0.9 on both axes with y growing upwards: x = 22 +
    // 0.3333 / 0.9 * 212 = 100.51 and y = 228 - 0.3333 / 0.9 * 222 = 145.79.
    const QPointF white = qxHorseShoe::MapToWidget(0.3333, 0.3333, plot);
    QVERIFY(qAbs(white.x() - 100.51) < 0.005);
    QVERIFY(qAbs(white.y() - 145.79) < 0.005);
    // (0, 0) lands on the plot's bottom left corner and (0.9, 0.9) on its top right.
    QCOMPARE(qxHorseShoe::MapToWidget(0, 0, plot), QPointF(22, 228));
    QCOMPARE(qxHorseShoe::MapToWidget(0.9, 0.9, plot), QPointF(234, 6));
}

// Points just inside the spectral locus must land on the picture's colour
// and points just outside it on the white background.
void tst_HorseShoe::pictureLinesUpWithMapping_data()
{
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("y");
    QTest::addColumn<bool>("inside");

    // Each pair sits a little either side of the locus near the named colour, so a shift of the
    // picture against the mapping makes one of the two fail.
    QTest::newRow("green, inside 520 nm") << 0.09 << 0.78 << true;
    QTest::newRow("green, outside 520 nm") << 0.06 << 0.86 << false;
    QTest::newRow("red, inside 640 nm") << 0.68 << 0.30 << true;
    QTest::newRow("red, outside 640 nm") << 0.72 << 0.32 << false;
    QTest::newRow("blue, inside 470 nm") << 0.14 << 0.08 << true;
    QTest::newRow("blue, outside 470 nm") << 0.08 << 0.06 << false;
    QTest::newRow("yellow, inside") << 0.44 << 0.52 << true;
    QTest::newRow("outside, upper right") << 0.65 << 0.55 << false;
    QTest::newRow("cyan, inside") << 0.15 << 0.35 << true;
}

void tst_HorseShoe::pictureLinesUpWithMapping()
{
    QFETCH(double, x);
    QFETCH(double, y);
    QFETCH(bool, inside);

    qxHorseShoe diagram;
    diagram.setFixedSize(246, 246);
    const QImage image = Render(diagram);
    const QPointF p = qxHorseShoe::MapToWidget(x, y, qxHorseShoe::PlotRect(246, 246));
    // Truncating the mapped point to whole numbers picks the pixel it falls in.
    const QColor c = image.pixelColor(int(p.x()), int(p.y()));
    if (inside)
        QVERIFY2(IsColoured(c), qPrintable(c.name()));
    else
        QVERIFY2(IsWhite(c), qPrintable(c.name()));
}

void tst_HorseShoe::pointsNeedAllThreeValues()
{
    qxHorseShoe diagram;
    diagram.setFixedSize(246, 246);
    // The second argument of addData picks the value: 1 is x, 2 is y and 3 is Lv; with x and y
    // alone no point is made.
    diagram.addData(0.3, 1);
    diagram.addData(0.3, 2);
    Render(diagram);
    QVERIFY(diagram.PointHistory().isEmpty());

    diagram.addData(0.31, 1); // the newest x replaces the one before
    // The third value completes a result; the point takes the latest x and the earlier y, and Lv
    // does not move it.
    diagram.addData(100, 3);
    Render(diagram);
    QCOMPARE(diagram.PointHistory().size(), 1);
    QCOMPARE(
        diagram.PointHistory().first(), qxHorseShoe::MapToWidget(0.31, 0.3, qxHorseShoe::PlotRect(246, 246)));
}

void tst_HorseShoe::historyAndNewestPoint()
{
    qxHorseShoe diagram;
    diagram.setFixedSize(246, 246);
    const QRectF plot = qxHorseShoe::PlotRect(246, 246);
    const QPointF first = qxHorseShoe::MapToWidget(0.6, 0.2, plot);
    const QPointF second = qxHorseShoe::MapToWidget(0.2, 0.6, plot);

    for (double v : {0.6, 0.2, 10.0})
        diagram.addData(v, 4); // no such list: ignored
    // Two complete results follow, (0.6, 0.2) and then (0.2, 0.6), with a repaint between them.
    diagram.addData(0.6, 1);
    diagram.addData(0.2, 2);
    diagram.addData(10, 3);
    Render(diagram);
    diagram.addData(0.2, 1);
    diagram.addData(0.6, 2);
    diagram.addData(10, 3);
    const QImage image = Render(diagram);

    QCOMPARE(diagram.PointHistory(), (QList<QPointF>{first, second}));
    // The newest point is filled black, the earlier one white in a grey ring.
    const QColor newest = image.pixelColor(second.toPoint());
    const QColor older = image.pixelColor(first.toPoint());
    QVERIFY2(newest.lightness() < 60, qPrintable(newest.name()));
    QVERIFY2(older.lightness() > 200, qPrintable(older.name()));
}

void tst_HorseShoe::zeroXHidesPoints()
{
    qxHorseShoe diagram;
    diagram.setFixedSize(246, 246);
    diagram.addData(0.25, 1);
    diagram.addData(0.65, 2);
    diagram.addData(1, 3);
    Render(diagram);
    QCOMPARE(diagram.PointHistory().size(), 1);

    // An x of 0 on its own, without y or Lv, records no point and keeps the earlier point off the
    // picture.
    diagram.addData(0, 1);
    const QImage image = Render(diagram);
    QCOMPARE(diagram.PointHistory().size(), 1); // nothing recorded
    const QPointF old = diagram.PointHistory().first();
    QVERIFY(IsColoured(image.pixelColor(old.toPoint()))); // and nothing drawn over the picture
}

void tst_HorseShoe::clearDataHidesPointsUntilNextResult()
{
    qxHorseShoe diagram;
    diagram.setFixedSize(246, 246);
    diagram.addData(0.25, 1);
    diagram.addData(0.65, 2);
    diagram.addData(1, 3);
    Render(diagram);
    // clearData keeps the history but stops its points being drawn until the next complete result.
    diagram.clearData();
    const QImage cleared = Render(diagram);
    QCOMPARE(diagram.PointHistory().size(), 1);
    QVERIFY(IsColoured(cleared.pixelColor(diagram.PointHistory().first().toPoint())));

    diagram.addData(0.4, 1);
    diagram.addData(0.4, 2);
    diagram.addData(1, 3);
    Render(diagram);
    QCOMPARE(diagram.PointHistory().size(), 2); // the history comes back with the new point

    // ClearAllPoint followed by clearData empties the history.
    diagram.ClearAllPoint();
    diagram.clearData();
    Render(diagram);
    QVERIFY(diagram.PointHistory().isEmpty());
}

void tst_HorseShoe::inactivePainterDrawsNothing()
{
    qxHorseShoe diagram;
    diagram.setFixedSize(246, 246);
    const QImage before = Render(diagram);
    // A default-constructed QPainter has no device, so it is not active.
    QPainter idle;
    // HorseShoeFun takes x, y and Lv as texts; with an inactive painter neither a complete result
    // nor one with an empty x changes the picture or the history.
    diagram.HorseShoeFun("0.3", "0.3", "1", &idle);
    diagram.HorseShoeFun("", "0.3", "1", &idle);
    QCOMPARE(Render(diagram), before);
    QVERIFY(diagram.PointHistory().isEmpty());
}

TINTARO_TEST_MAIN(tst_HorseShoe)
#include "tst_HorseShoe.moc"
