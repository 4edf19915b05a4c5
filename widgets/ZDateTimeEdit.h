#pragma once

#include <QDateTime>
#include <QDateTimeEdit>

class QPushButton;
class CalendarWidget;

// Date-time field with a button at its right end that drops down a
// CalendarWidget. Each pick in the popup is put into the field at once; the
// popup opens again at the date-time last picked.
class ZDateTimeEdit : public QDateTimeEdit
{
    Q_OBJECT
public:
    explicit ZDateTimeEdit(QWidget* parent = nullptr);
    ~ZDateTimeEdit() override;

    // Hides QDateTimeEdit::setDisplayFormat so the popup follows the format.
    void setDisplayFormat(QString format);

    CalendarWidget* calendarWidget() const { return m_calendar; }
    QPushButton* popupButton() const { return m_popupButton; }
    QDateTime pickedDateTime() const { return m_pickedDateTime; }

public slots:
    void showCalendarWidget();

protected slots:
    void slotDayClicked(QDateTime dt);

private:
    QPushButton* m_popupButton = nullptr;
    CalendarWidget* m_calendar = nullptr;
    QDateTime m_pickedDateTime;
};
