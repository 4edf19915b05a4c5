/*
 * A QDateTimeEdit with a push button, placed by its layout after a stretch, that shows a frameless
 * CalendarWidget popup. Each day picked is stored in m_pickedDateTime and written into the field,
 * and the popup is set to that date-time each time it opens.
 */
#include "ZDateTimeEdit.h"

#include "CalendarWidget.h"

#include <QCursor>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QMenu>
#include <QPushButton>
#include <QScreen>

ZDateTimeEdit::ZDateTimeEdit(QWidget* parent)
    : QDateTimeEdit(parent)
{
    m_popupButton = new QPushButton();
    m_popupButton->setObjectName(QStringLiteral("popupButton"));
    m_popupButton->setCursor(Qt::PointingHandCursor);

    auto* layout = new QHBoxLayout();
    layout->addStretch();
    layout->addWidget(m_popupButton);
    layout->setContentsMargins(0, 0, 20, 0);
    setLayout(layout);

    // The popup takes the window flags of a menu, without a frame.
    const Qt::WindowFlags popupFlags = QMenu().windowFlags() | Qt::FramelessWindowHint;
    // Given this widget as parent, but deleted explicitly in the destructor.
    m_calendar = new CalendarWidget(displayFormat(), this, popupFlags);

    m_pickedDateTime = QDateTime::currentDateTime();
    setDateTime(m_pickedDateTime);

    connect(m_popupButton, &QPushButton::clicked, this, &ZDateTimeEdit::showCalendarWidget);
    connect(m_calendar, &CalendarWidget::dayClicked, this, &ZDateTimeEdit::slotDayClicked);
}

ZDateTimeEdit::~ZDateTimeEdit()
{
    delete m_calendar;
    m_calendar = nullptr;
}

void ZDateTimeEdit::setDisplayFormat(QString format)
{
    // The popup takes the format first, then the field.
    m_calendar->setDisplayFormat(format);
    QDateTimeEdit::setDisplayFormat(format);
}

void ZDateTimeEdit::showCalendarWidget()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QRect available = screen ? screen->availableGeometry() : QRect();

    // Open below the field unless the popup would run off the bottom of the screen.
    int offset = height() + 2;
    // Example: popup 250 high, cursor at y 900, screen 1040 high: 1152 > 1040, so the popup opens
    // 252 pixels above the field's top.
    if (m_calendar->height() + QCursor::pos().y() + 2 > available.height())
        offset = -(m_calendar->height() + 2);

    const QPoint position = mapToGlobal(QPoint(0, offset));
    m_calendar->setDateTime(m_pickedDateTime);
    m_calendar->move(position);
    m_calendar->show();
}

void ZDateTimeEdit::slotDayClicked(QDateTime dt)
{
    m_pickedDateTime = dt;
    setDateTime(dt);
}
