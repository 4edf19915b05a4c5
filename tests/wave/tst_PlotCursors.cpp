// The plot cursors and value labels, driven by synthetic mouse events on a
// real plot: the two-cursor state machine, the tracer and line geometry, and
// the item ownership between the labels and the plot.

#include "TintaroTest.h"

#include "CustomLable.h"
#include "CustomPlotDrawPoint.h"
#include "ZylTraceLine.h"
#include "ZylTracer.h"

#include <QMouseEvent>
#include <QSignalSpy>

#include <memory>

namespace
{
// A plot laid out at a fixed size with the x axis from 0 to 1 and the y axis
// from 0 to 100, so keys map to pixels.
template <typename Plot> std::unique_ptr<Plot> MakePlot()
{
    // The replot gives the axis rect its real geometry for the 500 x 300 size. Without it,
    // coordToPixel and pixelToCoord would not map keys to the pixels that the mouse events use.
    std::unique_ptr<Plot> plot(new Plot(nullptr));
    plot->resize(500, 300);
    plot->xAxis->setRange(0, 1);
    plot->yAxis->setRange(0, 100);
    plot->replot();
    return plot;
}

QPoint At(QCustomPlot* plot, double key, double value = 50)
{
    // Rounds to the nearest pixel. The default value of 50 is the middle of the 0 to 100 value
    // range, inside the axis rect.
    return QPoint(qRound(plot->xAxis->coordToPixel(key)), qRound(plot->yAxis->coordToPixel(value)));
}

void Move(QCustomPlot* plot, const QPoint& pos)
{
    QMouseEvent e(QEvent::MouseMove, pos, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(plot, &e);
}

void Click(QCustomPlot* plot, const QPoint& pos, Qt::MouseButton button = Qt::LeftButton)
{
    QMouseEvent press(QEvent::MouseButtonPress, pos, button, button, Qt::NoModifier);
    QApplication::sendEvent(plot, &press);
    // The release event reports the button that changed, while the held-buttons state is empty, as
    // after a real click.
    QMouseEvent release(QEvent::MouseButtonRelease, pos, button, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(plot, &release);
}

double KeyOf(QCustomPlot* plot, const QPoint& pos)
{
    // Narrows the key under a pixel through float, because the cursors keep their key at float
    // precision. Comparing with the plain double would fail on the last digits.
    return double(float(plot->xAxis->pixelToCoord(pos.x())));
}
} // namespace

class tst_PlotCursors : public QObject
{
    Q_OBJECT

private slots:
    void cursorsIgnoreTheMouseWhileOff()
    {
        // SetShowTracer is never called, so moves and clicks create no tracer, fix nothing and
        // emit no signal.
        auto plot = MakePlot<CustomPlotDrawPoint>();
        QSignalSpy result(plot.get(), &CustomPlotDrawPoint::signal_showResult);
        Move(plot.get(), At(plot.get(), 0.4));
        Click(plot.get(), At(plot.get(), 0.4));
        Click(plot.get(), At(plot.get(), 0.6));
        QVERIFY(!plot->FirstTracer());
        QVERIFY(!plot->IsFirstFixed());
        QCOMPARE(result.count(), 0);
    }

    void twoClicksFixBothCursorsAndReportTheInterval()
    {
        auto plot = MakePlot<CustomPlotDrawPoint>();
        QSignalSpy result(plot.get(), &CustomPlotDrawPoint::signal_showResult);
        plot->SetShowTracer(true);

        // Cursor 1 follows the mouse.
        const QPoint p1 = At(plot.get(), 0.7);
        Move(plot.get(), p1);
        QVERIFY(plot->FirstTracer());
        // While unfixed, cursor 1 shows the key under the mouse, and its label gives that key with
        // two decimals.
        QCOMPARE(plot->FirstPoint().x(), KeyOf(plot.get(), p1));
        QVERIFY(plot->FirstTracer()->isVisible());
        QCOMPARE(plot->FirstTracer()->labelItem()->text(), QString::number(KeyOf(plot.get(), p1), 'f', 2));
        QVERIFY(!plot->SecondTracer());

        // The first click fixes it; later moves go to cursor 2.
        Click(plot.get(), p1);
        QVERIFY(plot->IsFirstFixed());
        const QPoint p2 = At(plot.get(), 0.25);
        Move(plot.get(), p2);
        QCOMPARE(plot->FirstPoint().x(), KeyOf(plot.get(), p1));
        QVERIFY(plot->SecondTracer());
        QCOMPARE(plot->SecondPoint().x(), KeyOf(plot.get(), p2));
        // Cursor 2's marker is green and cursor 1's stays red, so the two cursors can be told
        // apart.
        QCOMPARE(plot->SecondTracer()->markerItem()->pen().color(), QColor(Qt::green));
        QCOMPARE(plot->FirstTracer()->markerItem()->pen().color(), QColor(Qt::red));
        QCOMPARE(result.count(), 0);

        // Cursor 2 fixed left of cursor 1: the smaller key comes first.
        Click(plot.get(), p2);
        QCOMPARE(result.count(), 1);
        QCOMPARE(result.at(0).at(0).toDouble(), KeyOf(plot.get(), p2));
        QCOMPARE(result.at(0).at(1).toDouble(), KeyOf(plot.get(), p1));

        // Both fixed: moves and a third click change nothing.
        Move(plot.get(), At(plot.get(), 0.5));
        Click(plot.get(), At(plot.get(), 0.5));
        QCOMPARE(result.count(), 1);
        QCOMPARE(plot->SecondPoint().x(), KeyOf(plot.get(), p2));
    }

    void clicksOutsideTheKeyRangeAreIgnored()
    {
        auto plot = MakePlot<CustomPlotDrawPoint>();
        plot->SetShowTracer(true);
        // These points are 20 pixels beyond the ends of the key range. Neither a move nor a click
        // there may create or fix cursor 1.
        const QPoint left = At(plot.get(), 0) - QPoint(20, 0);
        const QPoint right = At(plot.get(), 1) + QPoint(20, 0);
        for (const QPoint& p : {left, right}) {
            Move(plot.get(), p);
            Click(plot.get(), p);
        }
        QVERIFY(!plot->IsFirstFixed());
        QVERIFY(!plot->FirstTracer());
    }

    void middleClickClearsAndCursorOneStartsAgainAtZero()
    {
        auto plot = MakePlot<CustomPlotDrawPoint>();
        QSignalSpy result(plot.get(), &CustomPlotDrawPoint::signal_showResult);
        plot->SetShowTracer(true);
        Click(plot.get(), At(plot.get(), 0.3));
        Click(plot.get(), At(plot.get(), 0.6));
        QCOMPARE(result.count(), 1);
        // The item count is taken with both cursors present, to measure what the middle click
        // removes.
        const int itemsWithCursors = plot->itemCount();

        Click(plot.get(), At(plot.get(), 0.5), Qt::MiddleButton);
        QVERIFY(!plot->IsFirstFixed());
        QVERIFY(!plot->IsSecondFixed());
        QVERIFY(!plot->SecondTracer());
        QVERIFY(!plot->SecondLine());
        QVERIFY(plot->FirstTracer());
        // After clearing, cursor 1 is recreated at once at (0, 0) rather than hidden, and it
        // follows the mouse again.
        QCOMPARE(plot->FirstPoint(), QPointF(0, 0));
        QCOMPARE(plot->FirstTracer()->labelItem()->text(), QString("0.00"));
        // Cursor 2's tracer (3 items) and line (1 item) are gone from the plot.
        QCOMPARE(plot->itemCount(), itemsWithCursors - 4);

        const QPoint p = At(plot.get(), 0.8);
        Move(plot.get(), p);
        QCOMPARE(plot->FirstPoint().x(), KeyOf(plot.get(), p));
        QCOMPARE(result.count(), 1);
    }

    void fixingByCodeWorksWhateverTheMouseSwitch()
    {
        auto plot = MakePlot<CustomPlotDrawPoint>();
        QSignalSpy result(plot.get(), &CustomPlotDrawPoint::signal_showResult);
        // Setting the points from code fixes each cursor even though the mouse switch is off. Only
        // the second point emits, and the keys are float, hence the comparison with double(0.2f).
        plot->SetFirstPoint(0.5f);
        QCOMPARE(result.count(), 0);
        plot->SetSecondPoint(0.2f);
        QCOMPARE(result.count(), 1);
        QCOMPARE(result.at(0).at(0).toDouble(), double(0.2f));
        QCOMPARE(result.at(0).at(1).toDouble(), double(0.5f));

        // Setting both points again emits a second signal. Two equal keys are reported as they
        // are, each once.
        plot->SetFirstPoint(0.4f);
        plot->SetSecondPoint(0.4f);
        QCOMPARE(result.at(1).at(0).toDouble(), double(0.4f));
        QCOMPARE(result.at(1).at(1).toDouble(), double(0.4f));

        plot->ClearPoints();
        QVERIFY(!plot->IsFirstFixed());
        // After ClearPoints, cursor 1's point is back at the default QPointF.
        QCOMPARE(plot->FirstPoint(), QPointF());
    }

    void showTracerSwitchesTheLines()
    {
        auto plot = MakePlot<CustomPlotDrawPoint>();
        // With no line yet created, turning the lines off must not touch any item.
        plot->SetShowTracer(false); // no line yet: nothing to do
        plot->SetFirstPoint(0.1f);
        plot->SetSecondPoint(0.9f);
        plot->SetShowTracer(false);
        QVERIFY(!plot->FirstLine()->keyLineItem()->visible());
        QVERIFY(!plot->SecondLine()->keyLineItem()->visible());
        plot->SetShowTracer(true);
        QVERIFY(plot->FirstLine()->keyLineItem()->visible());
        QVERIFY(plot->SecondLine()->keyLineItem()->visible());
    }

    void destroyingThePlotWithCursorsIsClean()
    {
        auto plot = MakePlot<CustomPlotDrawPoint>();
        plot->SetFirstPoint(0.1f);
        plot->SetSecondPoint(0.9f);
        // After clearItems, ClearPoints recreates cursor 1 without deleting the stale items a
        // second time. The count of 4 shows only the fresh cursor's items are present.
        plot->clearItems(); // the plot drops every item, cursors included
        plot->ClearPoints(); // must not delete them a second time
        QCOMPARE(plot->itemCount(), 4); // cursor 1 drawn anew: 3 tracer items and its line
        plot.reset();
    }

    void tracerLabelAndGeometry_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<double>("yUpper");
        QTest::addColumn<double>("x");
        QTest::addColumn<double>("y");
        QTest::addColumn<QString>("label");
        // Marker coordinates mix units: for the key tracer the y of 1.0, and for the value tracer
        // the x of 0, place the marker on the axis rect's bottom and left edges, as the pixel
        // checks confirm.
        QTest::addColumn<QPointF>("marker"); // position coordinates of the marker
        QTest::addColumn<QPoint>("labelOffset"); // label anchor minus marker, in pixels

        QTest::newRow("key") << int(ZylTracer::KeyTracer) << 100.0 << 0.5 << 0.0 << "0.50"
                             << QPointF(0.5, 1.0) << QPoint(0, 15);
        QTest::newRow("value") << int(ZylTracer::ValueTracer) << 200.0 << 0.3 << 100.0 << "100.0"
                               << QPointF(0, 100) << QPoint(-15, 0);
        QTest::newRow("point") << int(ZylTracer::PointTracer) << 4000000.0 << 0.25 << 3.141593e+06
                               << "x:0.25,y:3.14159e+06" << QPointF(0.25, 3.141593e+06) << QPoint(15, 0);
        QTest::newRow("point clamped to the y axis")
            << int(ZylTracer::PointTracer) << 1000.0 << 0.25 << 3.141593e+06 << "x:0.25,y:1000"
            << QPointF(0.25, 1000) << QPoint(15, 0);
    }

    void tracerLabelAndGeometry()
    {
        QFETCH(int, type);
        QFETCH(double, yUpper);
        QFETCH(double, x);
        QFETCH(double, y);
        QFETCH(QString, label);
        QFETCH(QPointF, marker);
        QFETCH(QPoint, labelOffset);

        auto plot = MakePlot<QCustomPlot>();
        plot->yAxis->setRange(0, yUpper);
        plot->replot();
        ZylTracer tracer(plot.get(), ZylTracer::TracerType(type));
        // A new tracer starts hidden, with an empty label, until its first position update.
        QVERIFY(!tracer.isVisible());
        QVERIFY(!tracer.labelItem()->visible());
        QCOMPARE(tracer.labelItem()->text(), QString());

        tracer.updatePosition(x, y);
        QVERIFY(tracer.isVisible());
        QVERIFY(tracer.markerItem()->visible() && tracer.arrowItem()->visible());
        QCOMPARE(tracer.labelItem()->text(), label);
        QCOMPARE(tracer.markerItem()->position->coords(), marker);
        QCOMPARE(tracer.labelItem()->layer()->name(), QString("overlay"));
        QCOMPARE(tracer.arrowItem()->layer()->name(), QString("overlay"));

        const QPointF m = tracer.markerItem()->position->pixelPosition();
        const QPointF l = tracer.labelItem()->position->pixelPosition();
        // The label sits 15 pixels from the marker: below it for a key tracer, to the left for a
        // value tracer, and to the right for a point tracer. The arrow runs from the label to the
        // marker.
        QCOMPARE((l - m).toPoint(), labelOffset);
        QCOMPARE(tracer.arrowItem()->start->pixelPosition(), l);
        QCOMPARE(tracer.arrowItem()->end->pixelPosition(), m);
        if (type == ZylTracer::KeyTracer) // the bottom edge of the axis rectangle
            QCOMPARE(m.y(), double(plot->axisRect()->top() + plot->axisRect()->height()));
        if (type == ZylTracer::ValueTracer)
            QCOMPARE(m.x(), double(plot->axisRect()->left()));
    }

    void tracerSettersAndRemoval()
    {
        auto plot = MakePlot<QCustomPlot>();
        const int before = plot->itemCount();
        {
            ZylTracer tracer(plot.get(), ZylTracer::KeyTracer);
            // One tracer adds three items to the plot, and its destruction removes all three,
            // leaving the count as before.
            QCOMPARE(plot->itemCount(), before + 3);
            tracer.setLabelPen(QPen(Qt::green));
            QCOMPARE(tracer.labelItem()->pen().color(), QColor(Qt::green));
            // setLabelPen colours both the label's frame and its text, and leaves the label
            // without a brush.
            QCOMPARE(tracer.labelItem()->color(), QColor(Qt::green));
            QCOMPARE(tracer.labelItem()->brush().style(), Qt::NoBrush);
            tracer.setBrush(QBrush(Qt::blue));
            QCOMPARE(tracer.markerItem()->brush().color(), QColor(Qt::blue));
        }
        QCOMPARE(plot->itemCount(), before);

        // A null plot holds nothing and its setters do nothing.
        ZylTracer none(nullptr, ZylTracer::PointTracer);
        // With a null plot these setters do nothing and no item exists.
        none.setText("x");
        none.setPen(QPen(Qt::red));
        none.setVisible(true);
        QVERIFY(!none.labelItem());
        ZylTraceLine noLine(nullptr, ZylTraceLine::CrossLine);
        noLine.setPen(Qt::red);
        noLine.setVisible(false);
        QVERIFY(!noLine.keyLineItem());
    }

    void traceLineFollowsItsAxis_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("hasKey");
        QTest::addColumn<bool>("hasValue");
        QTest::newRow("key") << int(ZylTraceLine::KeyLine) << true << false;
        QTest::newRow("value") << int(ZylTraceLine::ValueLine) << false << true;
        QTest::newRow("cross") << int(ZylTraceLine::CrossLine) << true << true;
    }

    void traceLineFollowsItsAxis()
    {
        QFETCH(int, type);
        QFETCH(bool, hasKey);
        QFETCH(bool, hasValue);
        auto plot = MakePlot<QCustomPlot>();
        const int before = plot->itemCount();
        {
            ZylTraceLine line(plot.get(), ZylTraceLine::LineType(type));
            // A key line and a value line each add one item, and a cross line adds both.
            QCOMPARE(plot->itemCount(), before + int(hasKey) + int(hasValue));
            QCOMPARE(bool(line.keyLineItem()), hasKey);
            QCOMPARE(bool(line.valueLineItem()), hasValue);
            line.updatePosition(0.4, 30);
            if (hasKey) {
                // The key line is vertical at the key, spanning the whole value range (0 to 100).
                // The value line is horizontal at the value, spanning the key range (0 to 1).
                QCOMPARE(line.keyLineItem()->point1->coords(), QPointF(0.4, 0));
                QCOMPARE(line.keyLineItem()->point2->coords(), QPointF(0.4, 100));
                QCOMPARE(line.keyLineItem()->pen().style(), Qt::DashLine);
                QCOMPARE(line.keyLineItem()->layer()->name(), QString("overlay"));
            }
            if (hasValue) {
                QCOMPARE(line.valueLineItem()->point1->coords(), QPointF(0, 30));
                QCOMPARE(line.valueLineItem()->point2->coords(), QPointF(1, 30));
            }
            line.setPen(Qt::green);
            if (hasKey)
                QCOMPARE(line.keyLineItem()->pen().color(), QColor(Qt::green));
        }
        QCOMPARE(plot->itemCount(), before);
    }

    void labelSitsBesideItsPoint_data()
    {
        QTest::addColumn<int>("side");
        QTest::addColumn<int>("offset");
        // Side 0 places the text box 15 pixels left of the point and right-aligns it. Side 1
        // places it 15 pixels to the right and left-aligns it.
        QTest::newRow("left") << 0 << -15;
        QTest::newRow("right") << 1 << 15;
    }

    void labelSitsBesideItsPoint()
    {
        QFETCH(int, side);
        QFETCH(int, offset);
        auto plot = MakePlot<QCustomPlot>();
        CustomLable label(plot.get(), side);
        // Multi-line text is stored as given, newline included.
        label.SetText("T10\nTime: 0.1sec");
        label.SetPosition(0.5, 40);
        plot->replot();
        QCOMPARE(label.textItem()->text(), QString("T10\nTime: 0.1sec"));
        const QPointF point = label.anchorItem()->position->pixelPosition();
        QCOMPARE(point, QPointF(plot->xAxis->coordToPixel(0.5), plot->yAxis->coordToPixel(40)));
        const QPointF box = label.textItem()->position->pixelPosition();
        QCOMPARE(box - point, QPointF(offset, 0));
        QCOMPARE(label.textItem()->positionAlignment() & Qt::AlignHorizontal_Mask,
            side == 0 ? Qt::AlignRight : Qt::AlignLeft);
        QCOMPARE(label.arrowItem()->start->pixelPosition(), box);
        QCOMPARE(label.arrowItem()->end->pixelPosition(), point);
    }

    void labelLeavesItemsThePlotRemoved()
    {
        auto plot = MakePlot<QCustomPlot>();
        const int before = plot->itemCount();
        auto kept = std::make_unique<CustomLable>(plot.get(), 0);
        auto removed = std::make_unique<CustomLable>(plot.get(), 1);
        // Each label owns three items on the plot: the anchor, the text and the arrow.
        QCOMPARE(plot->itemCount(), before + 6);

        removed->RemoveItems();
        removed->RemoveItems(); // twice is harmless
        QCOMPARE(plot->itemCount(), before + 3);

        // From here on, the labels' items belong to no one. The setters and destructors of a label
        // whose items the plot has freed, or whose plot is gone, must not touch those items.
        plot->clearItems(); // the plot deletes the label's items itself
        kept->SetText("late");
        kept->SetPosition(0.1, 1);
        kept.reset(); // must not remove them again
        removed.reset();

        // A label that outlives its plot.
        auto orphan = std::make_unique<CustomLable>(plot.get(), 0);
        plot.reset();
        orphan->SetPosition(0.2, 2);
        orphan.reset();

        // A label built on a null plot creates no items, and its setters do nothing.
        CustomLable none(nullptr, 0);
        none.SetText("x");
        none.SetPosition(1, 1);
        QVERIFY(!none.textItem());
    }
};

TINTARO_TEST_MAIN(tst_PlotCursors)
#include "tst_PlotCursors.moc"
