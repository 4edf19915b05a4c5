// The chromaticity diagram's point history grows by one point per result,
// however often the diagram is repainted.

#include "TintaroTest.h"

#include "qxHorseShoe.h"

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
};

TINTARO_TEST_MAIN(tst_HorseShoeHistory)
#include "tst_HorseShoeHistory.moc"
