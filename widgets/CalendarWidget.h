/*
 * Declares the popup calendar's state and slots. The picked date and time are kept as six plain
 * integers that the inline getters return directly. The allowed range is two QDateTime bounds,
 * filled by setDateTimeRange and read back through the out-parameters of dateTimeRange. The day
 * grid is a fixed array of DayLabel pointers, and every widget pointer starts out null.
 */
#pragma once

#include <QDateTime>
#include <QWidget>

class QComboBox;
class QLabel;
class QPushButton;
class DayLabel;

// The drop-down of ZDateTimeEdit: year, month and time choosers, a 6 x 7 grid
// of day cells and the buttons "Back Today", "Now" and "OK". Every pick made
// by the user is reported at once through dayClicked; programmatic changes
// emit nothing. Which choosers show follows the letters of the display format.
class CalendarWidget : public QWidget
{
    Q_OBJECT
public:
    // Six rows of seven columns: a 31-day month whose first day falls in the last column spans six
    // weeks (1 + 7 + 7 + 7 + 7 + 2 days).
    enum { CellCount = 42 };

    CalendarWidget(QString format, QWidget* parent, Qt::WindowFlags flags);
    ~CalendarWidget() override;

    void setDateTime(QDateTime dateTime);
    void setDisplayFormat(QString format);

    void setYear(int year);
    void setMonth(int month);
    void setDay(int day);
    void setHour(int hour);
    void setMinute(int minute);
    void setSecond(int second);

    int year() const { return m_year; }
    int month() const { return m_month; }
    int day() const { return m_day; }
    int hour() const { return m_hour; }
    int minute() const { return m_minute; }
    int second() const { return m_second; }

    void setDateTimeRange(const QDateTime& min, const QDateTime& max);
    // Writes the two stored bounds into the caller's variables rather than returning them.
    void dateTimeRange(QDateTime& min, QDateTime& max) const;

    // The index must lie in 0..CellCount-1. Before any cell is stored, the zero-initialised array
    // makes this return null.
    DayLabel* cell(int index) const { return m_cells[index]; }

signals:
    void dayClicked(QDateTime dateTime);
    void selectDayChanged(QDateTime dateTime);

public slots:
    void sltDayClicked(int type, int day);
    void sltShowPrevMonth();
    void sltShowNextMonth();
    void sltComboBoxDateChange(int index);
    void sltComboBoxTimeChange(int index);
    void slotPushBtnRtn();
    void slotPushBtnNow();
    void slotPushBtnOk();

private:
    void buildWidgets();
    void applyDisplayFormat();
    void fillMonthGrid();
    void markSelectedDay();
    void initBackground();
    void fillYearCombo();
    int cellForDate(int day) const;
    void stepMonth(int delta);
    void limitDayToMonth();
    QDateTime pickedDateTime() const;
    QComboBox* createChooser(QWidget* parent);

    QString m_format;
    // Until a date is set, the state reads as year 0, January 1, 00:00:00.
    int m_year = 0;
    int m_month = 1;
    int m_day = 1;
    int m_hour = 0;
    int m_minute = 0;
    int m_second = 0;
    QDateTime m_lowerBound;
    QDateTime m_upperBound;
    // Either null or one of the m_cells entries, the cell currently drawn as selected.
    DayLabel* m_selectedCell = nullptr;

    QWidget* m_baseWidget = nullptr;
    QWidget* m_titleWidget = nullptr;
    QComboBox* m_yearCombo = nullptr;
    QComboBox* m_monthCombo = nullptr;
    QComboBox* m_hourCombo = nullptr;
    QComboBox* m_minuteCombo = nullptr;
    QComboBox* m_secondCombo = nullptr;
    QLabel* m_hourSplit = nullptr;
    QLabel* m_secondSplit = nullptr;
    QWidget* m_weekWidget = nullptr;
    QWidget* m_dayGrid = nullptr;
    QPushButton* m_todayButton = nullptr;
    QPushButton* m_nowButton = nullptr;
    QPushButton* m_okButton = nullptr;
    // Cells are ordered row by row, seven to a row, and empty braces set every slot to null.
    DayLabel* m_cells[CellCount] = {};
};
