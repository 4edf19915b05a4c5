/*
 * Tests a two-handle range slider: its defaults, how setting a range or a bound moves both handles
 * and in what order it signals, clamping in the value setters, handle geometry at 250 pixels,
 * stepping on a click, clamping while dragging, and how the span is painted. SignalLog keeps the
 * order in which signals arrive. setUp sizes the widget before setting the range and then the
 * values, and press, drag and release send synthetic mouse events at a fixed height of 10. Each
 * test builds its own slider.
 */
#include "TintaroTest.h"

#include "widgets/RangeSlider.h"

namespace
{
// Records the slider's signals in the order they come.
struct SignalLog {
    QStringList entries;
    explicit SignalLog(RangeSlider& s)
    {
        // The lambdas capture this without a context object, so each log is declared after its
        // slider in the same scope.
        QObject::connect(&s, &RangeSlider::lowerValueChanged,
            [this](int v) { entries << QStringLiteral("lower %1").arg(v); });
        QObject::connect(&s, &RangeSlider::upperValueChanged,
            [this](int v) { entries << QStringLiteral("upper %1").arg(v); });
        QObject::connect(&s, &RangeSlider::rangeChanged,
            [this](int a, int b) { entries << QStringLiteral("range %1 %2").arg(a).arg(b); });
    }
};

// The embedding dialog's set-up: 0 to 255, 250 pixels wide.
void setUp(RangeSlider& s, int lower, int upper, int min = 0, int max = 255)
{
    // The widget is resized before the values are set, so handle positions are worked out for the
    // 250-pixel width; the range is set before the values so that the values are clamped to it.
    s.resize(250, 20);
    s.setRange(min, max);
    s.setLowerValue(lower);
    s.setUpperValue(upper);
}

void press(RangeSlider& s, int x, int y = 10)
{
    QTest::mousePress(&s, Qt::LeftButton, Qt::NoModifier, QPoint(x, y));
}

void drag(RangeSlider& s, int x)
{
    // The move is built by hand so that buttons() reports the left button held, as it would in a
    // real drag.
    QMouseEvent move(QEvent::MouseMove, QPointF(x, 10), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&s, &move);
}

void release(RangeSlider& s, int x)
{
    QTest::mouseRelease(&s, Qt::LeftButton, Qt::NoModifier, QPoint(x, 10));
}
} // namespace

class tst_RangeSlider : public QObject
{
    Q_OBJECT

private slots:
    void newSliderAndSetRange();
    void rangeSwaps_data();
    void rangeSwaps();
    void settersClampAndAlwaysEmit();
    void geometry();
    void press_data();
    void press();
    void dragClamps_data();
    void dragClamps();
    void moveWithoutGrabChangesNothing();
    void spanColourFollowsEnabled();
    void emptyRange();
};

void tst_RangeSlider::newSliderAndSetRange()
{
    RangeSlider s;
    QCOMPARE(s.minimum(), 0);
    QCOMPARE(s.maximum(), 100);
    QCOMPARE(s.lowerValue(), 0);
    QCOMPARE(s.upperValue(), 100);
    QVERIFY(s.hasMouseTracking());
    QCOMPARE(s.minimumSizeHint(), QSize(24, 11));

    SignalLog log(s);
    s.setRange(0, 255);
    // setRange(0, 255) signals in two rounds of lower, upper and range. The first round gives
    // "range 0 100" and the second "range 0 255", each sending both values.
    QCOMPARE(log.entries,
        (QStringList{"lower 0", "upper 100", "range 0 100", "lower 0", "upper 255", "range 0 255"}));
}

void tst_RangeSlider::rangeSwaps_data()
{
    QTest::addColumn<bool>("setMin");
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("min");
    QTest::addColumn<int>("max");
    // setMinimum(300) above a maximum of 255 swaps the bounds to 255..300. In every row, both
    // handles are also moved to the ends: setMinimum(20) gives lower 20 even though the old lower
    // value of 30 already lay inside the range.
    QTest::newRow("minimum above maximum") << true << 300 << 255 << 300;
    QTest::newRow("maximum below minimum") << false << -10 << -10 << 0;
    QTest::newRow("plain minimum") << true << 20 << 20 << 255;
    QTest::newRow("plain maximum") << false << 99 << 0 << 99;
}

void tst_RangeSlider::rangeSwaps()
{
    QFETCH(bool, setMin);
    QFETCH(int, value);
    QFETCH(int, min);
    QFETCH(int, max);
    RangeSlider s;
    setUp(s, 30, 40);
    SignalLog log(s);
    if (setMin)
        s.setMinimum(value);
    else
        s.setMaximum(value);
    QCOMPARE(s.minimum(), min);
    QCOMPARE(s.maximum(), max);
    QCOMPARE(s.lowerValue(), min);
    QCOMPARE(s.upperValue(), max);
    QCOMPARE(log.entries,
        (QStringList{QStringLiteral("lower %1").arg(min), QStringLiteral("upper %1").arg(max),
            QStringLiteral("range %1 %2").arg(min).arg(max)}));
}

void tst_RangeSlider::settersClampAndAlwaysEmit()
{
    RangeSlider s;
    s.setRange(0, 255);
    SignalLog log(s);
    s.setLowerValue(-5);
    s.setUpperValue(1000);
    s.setUpperValue(255);
    // -5 is clamped to 0 and still sends "lower 0" although the value was already 0. Setting 255
    // twice sends "upper 255" twice, so the setters never skip an unchanged value.
    QCOMPARE(log.entries, (QStringList{"lower 0", "upper 255", "upper 255"}));
    QCOMPARE(s.lowerValue(), 0);
    QCOMPARE(s.upperValue(), 255);
}

void tst_RangeSlider::geometry()
{
    RangeSlider s;
    setUp(s, 50, 200);
    QCOMPARE(s.firstHandlePosition(), 45);
    QCOMPARE(s.secondHandlePosition(), 189);
    QCOMPARE(s.firstHandleRect(), QRect(45, 4, 11, 11));
    QCOMPARE(s.secondHandleRect(), QRect(189, 4, 11, 11));
    QCOMPARE(s.grooveRect(), QRect(1, 7, 248, 5));
}

void tst_RangeSlider::press_data()
{
    // With the range 0 to 255 and 250 pixels the handles of 50 and 200 sit at
    // 45 and 189 and one step is 25; for 100 and 110 they sit at 89 and 109.
    QTest::addColumn<int>("min");
    QTest::addColumn<int>("max");
    QTest::addColumn<int>("lower");
    QTest::addColumn<int>("upper");
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("y");
    QTest::addColumn<int>("newLower");
    QTest::addColumn<int>("newUpper");
    // x=20 lies left of the handle at 45, so the lower value steps down by 25, from 50 to 25. In
    // the next row, 10 - 25 is clamped to 0.
    QTest::newRow("left of the first handle") << 0 << 255 << 50 << 200 << 20 << 10 << 25 << 200;
    QTest::newRow("left end clamps") << 0 << 255 << 10 << 200 << 2 << 10 << 0 << 200;
    QTest::newRow("right of the second handle") << 0 << 255 << 50 << 200 << 205 << 10 << 50 << 225;
    QTest::newRow("right end clamps") << 0 << 255 << 50 << 240 << 248 << 10 << 50 << 255;
    // x=50 and x=194 fall inside the handle rects 45..55 and 189..199, so a press on a handle
    // steps nothing.
    QTest::newRow("on the first handle") << 0 << 255 << 50 << 200 << 50 << 10 << 50 << 200;
    QTest::newRow("on the second handle") << 0 << 255 << 50 << 200 << 194 << 10 << 50 << 200;
    QTest::newRow("between, nearer the first") << 0 << 255 << 50 << 200 << 60 << 10 << 75 << 200;
    QTest::newRow("between, nearer the second") << 0 << 255 << 50 << 200 << 180 << 10 << 50 << 175;
    // With the handles at 89 and 109, x=102 is nearer the first handle, so lower steps up; 100 +
    // 25 is held at the upper value of 110. In the next row, x=107 is nearer the second, so upper
    // steps down and is held at 100.
    QTest::newRow("step up stops at the upper value") << 0 << 255 << 100 << 110 << 102 << 10 << 110 << 110;
    QTest::newRow("step down stops at the lower value") << 0 << 255 << 100 << 110 << 107 << 10 << 100 << 100;
    // y=1 and y=19 fall outside the handle rects, which run from y=4 to y=14, so a press there
    // changes nothing.
    QTest::newRow("above the groove band") << 0 << 255 << 50 << 200 << 20 << 1 << 50 << 200;
    QTest::newRow("below the groove band") << 0 << 255 << 50 << 200 << 205 << 19 << 50 << 200;
    // In a range of 0 to 9, one step is 1, so a press left of the first handle moves lower from 5
    // to 4.
    QTest::newRow("small range steps by one") << 0 << 9 << 5 << 7 << 20 << 10 << 4 << 7;
}

void tst_RangeSlider::press()
{
    QFETCH(int, min);
    QFETCH(int, max);
    QFETCH(int, lower);
    QFETCH(int, upper);
    QFETCH(int, x);
    QFETCH(int, y);
    QFETCH(int, newLower);
    QFETCH(int, newUpper);
    RangeSlider s;
    setUp(s, lower, upper, min, max);
    ::press(s, x, y);
    QCOMPARE(s.lowerValue(), newLower);
    QCOMPARE(s.upperValue(), newUpper);
}

void tst_RangeSlider::dragClamps_data()
{
    QTest::addColumn<int>("lower");
    QTest::addColumn<int>("upper");
    QTest::addColumn<bool>("firstHandle");
    QTest::addColumn<int>("toX");
    QTest::addColumn<int>("newLower");
    QTest::addColumn<int>("newUpper");
    QTest::newRow("first handle to the middle") << 0 << 255 << true << 120 << 128 << 255;
    QTest::newRow("first handle past the second") << 50 << 100 << true << 240 << 100 << 100;
    QTest::newRow("first handle off the left end") << 50 << 100 << true << -80 << 0 << 100;
    QTest::newRow("first handle one pixel on, handles together") << 0 << 0 << true << 7 << 0 << 0;
    QTest::newRow("second handle before the first") << 100 << 200 << false << 5 << 100 << 100;
    QTest::newRow("second handle off the right end") << 100 << 200 << false << 400 << 100 << 255;
    QTest::newRow("second handle to the middle") << 0 << 255 << false << 131 << 0 << 128;
}

void tst_RangeSlider::dragClamps()
{
    QFETCH(int, lower);
    QFETCH(int, upper);
    QFETCH(bool, firstHandle);
    QFETCH(int, toX);
    QFETCH(int, newLower);
    QFETCH(int, newUpper);
    RangeSlider s;
    setUp(s, lower, upper);
    const QRect handle = firstHandle ? s.firstHandleRect() : s.secondHandleRect();
    // Overlapping handles grab the second; press where only the first lies.
    const int x = firstHandle ? handle.left() + 5 - (lower == upper ? 4 : 0) : handle.left() + 5;
    ::press(s, x);
    QCOMPARE(s.lowerValue(), lower);
    QCOMPARE(s.upperValue(), upper);
    // The press's offset from left + 5 is added again, so the grabbed handle is asked to move to
    // toX as if it had been gripped at left + 5.
    drag(s, toX + (x - (handle.left() + 5)));
    QCOMPARE(s.lowerValue(), newLower);
    QCOMPARE(s.upperValue(), newUpper);
    QVERIFY(s.lowerValue() <= s.upperValue());

    // After the release the handle stays where it was left.
    release(s, toX);
    // A move after the release must change nothing, which shows the grab ends on release.
    drag(s, 125);
    QCOMPARE(s.lowerValue(), newLower);
    QCOMPARE(s.upperValue(), newUpper);
}

void tst_RangeSlider::moveWithoutGrabChangesNothing()
{
    RangeSlider s;
    setUp(s, 50, 200);
    QTest::mouseMove(&s, QPoint(60, 10));
    ::press(s, 120); // between the handles, no grab
    // The values are read after the press: x=120 lies between the handles, so the press itself
    // steps the nearer handle, but it grabs nothing.
    const int lower = s.lowerValue();
    const int upper = s.upperValue();
    drag(s, 10);
    drag(s, 240);
    QCOMPARE(s.lowerValue(), lower);
    QCOMPARE(s.upperValue(), upper);
}

void tst_RangeSlider::spanColourFollowsEnabled()
{
    RangeSlider s;
    setUp(s, 0, 255);
    const QPoint inSpan(120, 9);
    // (120, 9) lies inside the span between the two handles. The span is painted in this blue when
    // enabled, in dark grey when disabled, and in blue again once re-enabled.
    QCOMPARE(s.grab().toImage().pixelColor(inSpan), QColor(30, 144, 255));
    s.setEnabled(false);
    QCOMPARE(s.grab().toImage().pixelColor(inSpan), QColor(Qt::darkGray));
    s.setEnabled(true);
    QCOMPARE(s.grab().toImage().pixelColor(inSpan), QColor(30, 144, 255));
}

void tst_RangeSlider::emptyRange()
{
    RangeSlider s;
    s.resize(250, 20);
    s.setRange(5, 5);
    QCOMPARE(s.lowerValue(), 5);
    QCOMPARE(s.upperValue(), 5);
    // The slider is painted once with minimum equal to maximum, before the presses and drags are
    // tried.
    s.grab();
    // These x values cover the left end, the handle area and the middle, as well as a press 50
    // pixels either side. Both values must stay at 5 throughout.
    for (int x : {0, 6, 17, 120, 240}) {
        ::press(s, x);
        drag(s, x + 50);
        drag(s, x - 50);
        release(s, x);
        QCOMPARE(s.lowerValue(), 5);
        QCOMPARE(s.upperValue(), 5);
    }
    // Too narrow to have any usable length.
    s.setRange(0, 255);
    // A width of 10 is below the minimum size hint of 24. The test checks only that the two values
    // stay in order.
    s.resize(10, 20);
    ::press(s, 3);
    drag(s, 9);
    QVERIFY(s.lowerValue() <= s.upperValue());
}

TINTARO_TEST_MAIN(tst_RangeSlider)
#include "tst_RangeSlider.moc"
