/*
 * Declares a two-handle slider widget. Four ints hold the outer range and the selected sub-range.
 * Public slots set each of them, and signals report a change of either value or of the range. The
 * mouse press, move and release handlers share the two grabbed flags and the grab offset as
 * members. Paint and change events are further overrides of QWidget, and public methods give the
 * pixel geometry of the handles and groove.
 */
#pragma once

#include <QColor>
#include <QWidget>

// Horizontal slider with two square handles that select a sub-range
// [lowerValue, upperValue] of [minimum, maximum]. Handles are dragged, or
// stepped by a tenth of the range with a click beside them.
class RangeSlider : public QWidget
{
    Q_OBJECT
public:
    // Bit flags: DoubleHandles is LeftHandle | RightHandle, value 3, and NoHandle, value 0,
    // selects neither handle.
    enum Option { NoHandle = 0, LeftHandle = 1, RightHandle = 2, DoubleHandles = LeftHandle | RightHandle };
    Q_DECLARE_FLAGS(Options, Option)

    explicit RangeSlider(QWidget* parent = nullptr);

    int minimum() const { return m_minimum; }
    int maximum() const { return m_maximum; }
    int lowerValue() const { return m_lowerValue; }
    int upperValue() const { return m_upperValue; }
    void setRange(int min, int max);

    QSize minimumSizeHint() const override;

    // Pixel geometry of the current size.
    int firstHandlePosition() const;
    int secondHandlePosition() const;
    QRect firstHandleRect() const;
    QRect secondHandleRect() const;
    QRect grooveRect() const;

signals:
    void lowerValueChanged(int aLowerValue);
    void upperValueChanged(int aUpperValue);
    void rangeChanged(int aMin, int aMax);

public slots:
    void setLowerValue(int aLowerValue);
    void setUpperValue(int aUpperValue);
    void setMinimum(int aMinimum);
    void setMaximum(int aMaximum);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    int usableLength() const;
    double fraction(int value) const;
    int valueAt(int pixel) const;
    void rangeUpdated();

    int m_minimum = 0;
    int m_maximum = 100;
    int m_lowerValue = 0;
    int m_upperValue = 100;
    bool m_firstHandleGrabbed = false;
    bool m_secondHandleGrabbed = false;
    int m_interval = 100;
    int m_grabOffset = 0;
    QColor m_enabledColor = QColor(30, 144, 255, 255);
    QColor m_disabledColor = QColor(Qt::darkGray);
    // Initialised from m_enabledColor, which works because that member is declared, and so
    // initialised, before this one.
    QColor m_spanColor = m_enabledColor;
    Qt::Orientation m_orientation = Qt::Horizontal;
    // Both handles by default. Q_DECLARE_OPERATORS_FOR_FLAGS below lets Option values be combined
    // with | into Options.
    Options m_handles = DoubleHandles;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(RangeSlider::Options)
