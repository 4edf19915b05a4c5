/*
 * Draws and drives a slider with two handles over one groove, holding a lower and an upper value
 * within a minimum and maximum. fraction() maps a value onto usableLength. The second handle sits
 * one handle width to the right of where the first would be, so equal values never put the handles
 * on the same pixels. valueAt maps a pixel back to a value. A press either grabs a handle or steps
 * a value by a tenth of the range, a drag moves the grabbed handle, and a release lets go. Any
 * change of range resets both values to its ends.
 */
#include "RangeSlider.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <limits>

namespace
{
const int HandleSide = 11;
const int GrooveThickness = 5;
const int EndMargin = 1;
} // namespace

RangeSlider::RangeSlider(QWidget* parent)
    : QWidget(parent)
{
    setMouseTracking(true);
}

QSize RangeSlider::minimumSizeHint() const
{
    // Both handles side by side plus the end margins: 11*2 + 1*2 = 24 wide by 11 high.
    return QSize(HandleSide * 2 + EndMargin * 2, HandleSide);
}

void RangeSlider::setRange(int min, int max)
{
    // Each setter runs rangeUpdated, so setRange resets both values and emits rangeChanged twice.
    setMinimum(min);
    setMaximum(max);
}

int RangeSlider::usableLength() const
{
    // Example: a width of 124 gives 100 usable pixels. The first handle's left edge runs over
    // 1..101 and the second's over 12..112.
    return width() - EndMargin * 2 - HandleSide * 2;
}

double RangeSlider::fraction(int value) const
{
    // An empty range has no positions of its own: both handles rest at the left end.
    if (m_interval == 0)
        return 0.0;
    // Example: minimum 0, interval 200, value 50 gives 0.25, and with 100 usable pixels the first
    // handle lands at 26 (or the second at 37).
    return (double(value) - m_minimum) / m_interval;
}

int RangeSlider::firstHandlePosition() const
{
    const float f = float(fraction(m_lowerValue));
    return int(f * float(usableLength()) + EndMargin);
}

int RangeSlider::secondHandlePosition() const
{
    const float f = float(fraction(m_upperValue));
    return int(f * float(usableLength()) + EndMargin + HandleSide);
}

QRect RangeSlider::firstHandleRect() const
{
    return QRect(firstHandlePosition(), (height() - HandleSide) / 2, HandleSide, HandleSide);
}

QRect RangeSlider::secondHandleRect() const
{
    return QRect(secondHandlePosition(), (height() - HandleSide) / 2, HandleSide, HandleSide);
}

QRect RangeSlider::grooveRect() const
{
    return QRect(EndMargin, (height() - GrooveThickness) / 2, width() - EndMargin * 2, GrooveThickness);
}

int RangeSlider::valueAt(int pixel) const
{
    const int usable = usableLength();
    if (usable <= 0)
        return m_minimum;
    // The inverse of fraction(): pixel 25 of 100 usable, with interval 200 from minimum 0, gives
    // 50.
    const double value = double(pixel) / usable * m_interval + m_minimum;
    // Bounded before the conversion, so a drag far outside the widget stays defined.
    return int(std::clamp(value, double(m_minimum), double(m_maximum)));
}

void RangeSlider::paintEvent(QPaintEvent* event)
{
    Q_UNUSED(event);
    QPainter painter(this);

    QPen pen(Qt::gray, 0.8, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
    painter.setPen(pen);
    painter.setRenderHint(QPainter::Qt4CompatiblePainting);
    painter.setBrush(QBrush(QColor(208, 208, 208)));
    const QRect groove = grooveRect();
    painter.drawRoundedRect(groove, 1, 1);

    pen.setColor(Qt::darkGray);
    pen.setWidth(0);
    painter.setPen(pen);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QBrush(QColor(250, 250, 250)));
    const QRect first = firstHandleRect();
    const QRect second = secondHandleRect();
    painter.drawRoundedRect(first, 2, 2);
    painter.drawRoundedRect(second, 2, 2);

    painter.setRenderHint(QPainter::Antialiasing, false);
    // The coloured span fills the groove between the inner edges of the two handles.
    QRectF span(groove);
    span.setLeft(first.right() + 0.5);
    span.setRight(second.left() - 0.5);
    painter.setBrush(QBrush(m_spanColor));
    painter.drawRect(span);
}

void RangeSlider::mousePressEvent(QMouseEvent* event)
{
    if (!(event->buttons() & Qt::LeftButton))
        return;
    const int p = event->pos().x();
    const int q = event->pos().y();
    const int first = firstHandlePosition();
    const int second = secondHandlePosition();

    // Overlapping handles give the upper one, so a handle pushed against the
    // maximum can still be pulled back.
    m_secondHandleGrabbed = secondHandleRect().contains(event->pos());
    m_firstHandleGrabbed = !m_secondHandleGrabbed && firstHandleRect().contains(event->pos());
    if (m_firstHandleGrabbed)
        m_grabOffset = p - (first + 5);
    else if (m_secondHandleGrabbed)
        m_grabOffset = p - (second + 5);

    // A press within two pixels of the top or bottom edge may grab a handle but steps no value.
    if (q < 2 || q > height() - 2)
        return;
    // A tenth of the range, and at least 1: a range of 0..200 steps by 20.
    const qint64 step = std::max(1, m_interval / 10);
    const auto toInt = [](qint64 v) {
        // Sums are formed in 64 bits and clamped into int, so a step past an int bound gives that
        // bound; the setters then clamp it into the range.
        return int(std::clamp<qint64>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
    };

    // A press left of the first handle steps the lower value down, and one right of the second
    // handle steps the upper value up.
    if (p < first) {
        setLowerValue(toInt(m_lowerValue - step));
    } else if (first + HandleSide < p && p < second) {
        const int gap = second - (first + HandleSide);
        // On the groove between the handles, the half nearer a handle moves that handle toward the
        // other, stopping at the other's value rather than passing it.
        if (p - (first + HandleSide) < gap / 2) {
            const qint64 lower = m_lowerValue + step;
            setLowerValue(lower < m_upperValue ? toInt(lower) : m_upperValue);
        } else {
            const qint64 upper = m_upperValue - step;
            setUpperValue(upper > m_lowerValue ? toInt(upper) : m_lowerValue);
        }
    } else if (p > second + HandleSide) {
        setUpperValue(toInt(m_upperValue + step));
    }
}

void RangeSlider::mouseMoveEvent(QMouseEvent* event)
{
    if (!(event->buttons() & Qt::LeftButton))
        return;
    const int p = event->pos().x();
    const int g = m_grabOffset;
    // While a handle is grabbed it follows the pointer less the grab offset, and it stops at the
    // other handle's value instead of crossing it.
    if (m_firstHandleGrabbed) {
        if (p - g + 5 <= secondHandlePosition())
            setLowerValue(std::min(valueAt(p - g - 6), m_upperValue));
        else
            setLowerValue(m_upperValue);
    } else if (m_secondHandleGrabbed) {
        if (p - g >= firstHandlePosition() + 16.5)
            setUpperValue(std::max(valueAt(p - g - 17), m_lowerValue));
        else
            setUpperValue(m_lowerValue);
    }
}

void RangeSlider::mouseReleaseEvent(QMouseEvent* event)
{
    Q_UNUSED(event);
    // With both grabs cleared, a later drag changes nothing until a new press lands on a handle.
    m_firstHandleGrabbed = false;
    m_secondHandleGrabbed = false;
}

void RangeSlider::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::EnabledChange) {
        // The span colour follows the enabled state; update repaints it.
        m_spanColor = isEnabled() ? m_enabledColor : m_disabledColor;
        update();
    }
    QWidget::changeEvent(event);
}

void RangeSlider::setLowerValue(int aLowerValue)
{
    // The value is clamped into [minimum, maximum] but not against the other value, and the signal
    // is emitted even when the value is unchanged.
    m_lowerValue = std::max(std::min(aLowerValue, m_maximum), m_minimum);
    emit lowerValueChanged(m_lowerValue);
    update();
}

void RangeSlider::setUpperValue(int aUpperValue)
{
    m_upperValue = std::max(std::min(aUpperValue, m_maximum), m_minimum);
    emit upperValueChanged(m_upperValue);
    update();
}

void RangeSlider::setMinimum(int aMinimum)
{
    // A minimum above the current maximum swaps them: the old maximum becomes the minimum and the
    // given value becomes the maximum, so minimum never exceeds maximum.
    if (aMinimum > m_maximum) {
        m_minimum = m_maximum;
        m_maximum = aMinimum;
    } else {
        m_minimum = aMinimum;
    }
    rangeUpdated();
}

void RangeSlider::setMaximum(int aMaximum)
{
    if (aMaximum < m_minimum) {
        m_maximum = m_minimum;
        m_minimum = aMaximum;
    } else {
        m_maximum = aMaximum;
    }
    rangeUpdated();
}

void RangeSlider::rangeUpdated()
{
    const qint64 interval = qint64(m_maximum) - m_minimum;
    // The difference is taken in 64 bits and capped at the int maximum, so a range from INT_MIN to
    // INT_MAX gets an interval of INT_MAX instead of overflowing.
    m_interval = int(std::min<qint64>(interval, std::numeric_limits<int>::max()));
    update();
    // Both values go to the ends of the new range, each emitting its signal before rangeChanged.
    setLowerValue(m_minimum);
    setUpperValue(m_maximum);
    emit rangeChanged(m_minimum, m_maximum);
}
