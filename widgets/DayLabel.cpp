/*
 * Paints one day cell of the month grid. showDay stores the number and setType stores the kind in
 * the dynamic property "type"; paintEvent reads both to choose the look. Hover and selection
 * override the type with a filled circle and white text. Cells of type 0 and 1 never take the
 * hover mark. A press emits signalClicked with the stored type and day for the calendar to handle.
 */
#include "DayLabel.h"

#include <QPainter>
#include <QVariant>

namespace
{
const QColor MarkColor(0x11, 0x7d, 0xd9);
const QColor MarkTextColor(0xff, 0xff, 0xff);
const QColor OtherMonthColor(0x23, 0x60, 0xbc);
const QColor WorkdayColor(0xca, 0xdf, 0xff);
const QColor WeekendColor(0x00, 0xca, 0xff);
// The circle is centred in the cell, so a cell smaller than 24 pixels across clips it.
const int MarkRadius = 12;
} // namespace

DayLabel::DayLabel(QWidget* parent)
    : QLabel(parent)
{
}

DayLabel::~DayLabel() = default;

void DayLabel::showDay(int day, QString lunarText)
{
    // The lunar text is looked up for every cell, but the cell shows only the day.
    Q_UNUSED(lunarText);
    m_day = day;
    m_text = QString::number(day);
    update();
}

void DayLabel::setType(int type)
{
    // Kept as a QObject property so cellType can read it back; any int is accepted.
    setProperty("type", type);
    update();
}

void DayLabel::setSelected(bool selected)
{
    m_selected = selected;
    update();
}

int DayLabel::cellType() const
{
    // A property that was never set converts to 0, so a fresh cell behaves as a previous-month
    // cell.
    return property("type").toInt();
}

void DayLabel::mousePressEvent(QMouseEvent* event)
{
    // Emitted before QLabel handles the press, with whatever type and day are current.
    emit signalClicked(cellType(), m_day);
    QLabel::mousePressEvent(event);
}

void DayLabel::mouseDoubleClickEvent(QMouseEvent* event)
{
    // QWidget turns a double click into one more press.
    QWidget::mouseDoubleClickEvent(event);
}

void DayLabel::enterEvent(QEvent* event)
{
    const int type = cellType();
    // Cells of the neighbouring months take no hover mark.
    if (type != 0 && type != 1) {
        m_hovered = true;
        update();
    }
    QLabel::enterEvent(event);
}

void DayLabel::leaveEvent(QEvent* event)
{
    const int type = cellType();
    if (type != 0 && type != 1) {
        m_hovered = false;
        update();
    }
    QLabel::leaveEvent(event);
}

void DayLabel::paintEvent(QPaintEvent* event)
{
    Q_UNUSED(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRect cell = rect();
    const QPointF centre = QRectF(cell).center();

    // Hover or selection wins over every type, and the method returns before the type switch.
    if (m_hovered || m_selected) {
        painter.setPen(QPen(MarkColor, 1, Qt::SolidLine));
        painter.setBrush(MarkColor);
        painter.drawEllipse(centre, MarkRadius, MarkRadius);
        painter.setPen(QPen(MarkTextColor, 1, Qt::SolidLine));
        painter.drawText(cell, Qt::AlignCenter, m_text);
        return;
    }

    QColor textColor;
    switch (cellType()) {
    // Today gets an outlined circle with the normal weekday text colour inside it.
    case 5:
        painter.setPen(QPen(MarkColor, 1, Qt::SolidLine));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(centre, MarkRadius, MarkRadius);
        textColor = WorkdayColor;
        break;
    case 0:
    case 1:
        textColor = OtherMonthColor;
        break;
    case 2:
        textColor = WorkdayColor;
        break;
    case 3:
        textColor = WeekendColor;
        break;
    // Any type not listed, such as 4, draws nothing at all, not even the number.
    default:
        return;
    }
    painter.setPen(QPen(textColor, 1, Qt::SolidLine));
    painter.drawText(cell, Qt::AlignCenter, m_text);
}
