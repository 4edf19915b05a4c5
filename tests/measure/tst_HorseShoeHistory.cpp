// The chromaticity diagram's point history grows by one point per result,
// however often the diagram is repainted.

#include "TintaroTest.h"

#include "widgets/qxHorseShoe.h"

namespace
{
void Result(qxHorseShoe& diagram, double x, double y, double lv)
{
    diagram.addData(x, 1);
    diagram.addData(y, 2);
    diagram.addData(lv, 3);
}
} // namespace

class tst_HorseShoeHistory : public QObject
{
    Q_OBJECT

private slots:
    void repaintsDoNotGrowTheHistory()
    {
        qxHorseShoe diagram;
        diagram.setFixedSize(246, 246);
        Result(diagram, 0.31, 0.33, 100);
        for (int i = 0; i < 5; ++i)
            diagram.grab(); // e.g. the window covered and uncovered
        QCOMPARE(diagram.PointHistory().size(), 1);

        Result(diagram, 0.45, 0.41, 100);
        diagram.grab();
        diagram.grab();
        const QRectF plot = qxHorseShoe::PlotRect(246, 246);
        QCOMPARE(diagram.PointHistory(),
            (QList<QPointF>{
                qxHorseShoe::MapToWidget(0.31, 0.33, plot), qxHorseShoe::MapToWidget(0.45, 0.41, plot)}));
    }

    void resultsBetweenRepaintsAreAllKept()
    {
        // A run delivers faster than the diagram repaints: every result
        // still leaves its point, an x of 0 none.
        qxHorseShoe diagram;
        diagram.setFixedSize(246, 246);
        Result(diagram, 0.30, 0.30, 1);
        Result(diagram, 0.0, 0.0, 0);
        Result(diagram, 0.32, 0.34, 1);
        diagram.grab();
        const QRectF plot = qxHorseShoe::PlotRect(246, 246);
        QCOMPARE(diagram.PointHistory(),
            (QList<QPointF>{
                qxHorseShoe::MapToWidget(0.30, 0.30, plot), qxHorseShoe::MapToWidget(0.32, 0.34, plot)}));

        diagram.ClearAllPoint();
        Result(diagram, 0.5, 0.4, 1);
        diagram.ClearAllPoint(); // the clear drops results not drawn yet
        diagram.clearData();
        diagram.grab();
        QVERIFY(diagram.PointHistory().isEmpty());
    }

    // The picture drawn step by step (a repaint after every few results)
    // is the one drawn from the whole history at once, and a repaint with a
    // history of 30,000 points paints no old point again.
    void historyIsPaintedOnce()
    {
        auto colour = [](int n, double& x, double& y) {
            x = 0.15 + 0.5 * ((n * 37) % 1000) / 1000.0;
            y = 0.10 + 0.6 * ((n * 61) % 1000) / 1000.0;
        };
        qxHorseShoe stepwise;
        stepwise.setFixedSize(246, 246);
        qxHorseShoe atOnce;
        atOnce.setFixedSize(246, 246);
        const int total = 30000;
        for (int n = 0; n < total; ++n) {
            double x, y;
            colour(n, x, y);
            Result(stepwise, x, y, 10);
            Result(atOnce, x, y, 10);
            if (n % 997 == 0 || n == 5)
                stepwise.grab();
        }
        const QImage a = stepwise.grab().toImage();
        const QImage b = atOnce.grab().toImage();
        QCOMPARE(a, b);
        // The newest point is black, the one before it grey again.
        const QRectF plot = qxHorseShoe::PlotRect(246, 246);
        double x, y;
        colour(total - 1, x, y);
        QCOMPARE(QColor(a.pixel(qxHorseShoe::MapToWidget(x, y, plot).toPoint())), QColor(Qt::black));

        const qint64 painted = stepwise.GreyPointsPainted();
        QCOMPARE(painted, qint64(total - 1));
        stepwise.grab();
        stepwise.grab();
        QCOMPARE(stepwise.GreyPointsPainted(), painted);
        Result(stepwise, 0.3, 0.3, 10);
        stepwise.grab();
        QCOMPARE(stepwise.GreyPointsPainted(), painted + 1);

        // Cleared, the diagram shows the bare picture again.
        stepwise.ClearAllPoint();
        stepwise.clearData();
        qxHorseShoe empty;
        empty.setFixedSize(246, 246);
        QCOMPARE(stepwise.grab().toImage(), empty.grab().toImage());
    }
};

TINTARO_TEST_MAIN(tst_HorseShoeHistory)
#include "tst_HorseShoeHistory.moc"
