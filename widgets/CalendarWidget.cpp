/*
 * Builds a date-time picker and keeps its state in m_year, m_month, m_day, m_hour, m_minute and
 * m_second. The picker has a title row of choosers (year, month, hour, minute, second), a
 * Sunday-first weekday header, a 6 x 7 grid of DayLabel cells and three buttons. The setters store
 * a value and move its chooser with signals blocked, so nothing is emitted. The chooser, cell and
 * month-step slots work the other way: they read the widgets back, refill the grid with
 * fillMonthGrid, re-mark the selection with markSelectedDay, and emit dayClicked with
 * pickedDateTime. The display format string decides which parts are shown and the minimum size.
 */
#include "CalendarWidget.h"

#include "DateCommonInfo.h"
#include "DayLabel.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace
{
// The full size applies when the day grid is shown; the narrow width and short height replace it
// when parts are hidden by applyDisplayFormat.
const QSize FullMinimumSize(350, 300);
const int NarrowMinimumWidth = 190;
const int ShortMinimumHeight = 80;

// Index i is month i + 1, matching setMonth, which selects index month - 1.
const char* const MonthNames[12] = {"January", "February", "March", "April", "May", "June", "July", "August",
    "September", "October", "November", "December"};
} // namespace

CalendarWidget::CalendarWidget(QString format, QWidget* parent, Qt::WindowFlags flags)
    : QWidget(parent, flags)
    , m_format(format)
{
    const QDate today = QDate::currentDate();
    m_year = today.year();
    m_month = today.month();
    m_day = today.day();
    // The bounds must exist before fillYearCombo runs, because the year list is built from them
    // and stepMonth refuses years outside them.
    m_lowerBound = QDateTime(QDate(1900, 1, 1), QTime(0, 0, 0), Qt::LocalTime);
    m_upperBound = QDateTime(QDate(2099, 12, 31), QTime(23, 59, 59), Qt::LocalTime);

    // Order matters: buildWidgets creates m_cells before fillMonthGrid uses them, and
    // fillYearCombo fills the years before setYear looks its year up with findText.
    buildWidgets();
    fillMonthGrid();
    initBackground();
    fillYearCombo();
    // Keep the choosers in step with the grid until the owner sets a date-time.
    setYear(m_year);
    setMonth(m_month);
}

CalendarWidget::~CalendarWidget() = default;

// Each chooser owns its item delegate through the parent argument, so the delegate is destroyed
// with the combo box.
QComboBox* CalendarWidget::createChooser(QWidget* parent)
{
    auto* combo = new QComboBox(parent);
    combo->setStyleSheet(QStringLiteral("QComboBox{padding-left:1px;}"));
    combo->setItemDelegate(new QStyledItemDelegate(combo));
    return combo;
}

void CalendarWidget::buildWidgets()
{
    setObjectName(QStringLiteral("widgetCalendar"));
    setMinimumSize(FullMinimumSize);

    auto* outer = new QGridLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_baseWidget = new QWidget(this);
    m_baseWidget->setObjectName(QStringLiteral("baseWidget"));
    outer->addWidget(m_baseWidget);

    auto* rows = new QVBoxLayout(m_baseWidget);
    rows->setContentsMargins(0, 10, 0, 0);

    // Title row: year, month, hour : minute : second.
    m_titleWidget = new QWidget(m_baseWidget);
    m_titleWidget->setObjectName(QStringLiteral("widgetTitle"));
    m_titleWidget->setMinimumHeight(32);
    auto* title = new QHBoxLayout(m_titleWidget);
    title->setContentsMargins(14, 0, 14, 0);
    title->setSpacing(0);
    m_yearCombo = createChooser(m_titleWidget);
    m_yearCombo->setObjectName(QStringLiteral("comboBox_Year"));
    m_monthCombo = createChooser(m_titleWidget);
    m_monthCombo->setObjectName(QStringLiteral("comboBox_Month"));
    // Like the hour, minute and second lists below, the item index equals the value shifted by a
    // fixed amount, so the setters can select by index without searching.
    for (const char* name : MonthNames)
        m_monthCombo->addItem(QString::fromLatin1(name));
    m_hourCombo = createChooser(m_titleWidget);
    m_hourCombo->setObjectName(QStringLiteral("comboBox_Hour"));
    for (int h = 0; h < 24; ++h)
        m_hourCombo->addItem(QStringLiteral("%1").arg(h, 2, 10, QLatin1Char('0')));
    m_hourSplit = new QLabel(QStringLiteral(":"), m_titleWidget);
    m_hourSplit->setObjectName(QStringLiteral("label_splite"));
    m_hourSplit->setMinimumWidth(4);
    m_minuteCombo = createChooser(m_titleWidget);
    m_minuteCombo->setObjectName(QStringLiteral("comboBox_Min"));
    m_secondSplit = new QLabel(QStringLiteral(":"), m_titleWidget);
    m_secondSplit->setMinimumWidth(4);
    m_secondCombo = createChooser(m_titleWidget);
    m_secondCombo->setObjectName(QStringLiteral("comboBox_Sec"));
    for (int n = 0; n < 60; ++n) {
        const QString text = QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
        m_minuteCombo->addItem(text);
        m_secondCombo->addItem(text);
    }
    title->addWidget(m_yearCombo);
    title->addStretch(1);
    title->addWidget(m_monthCombo);
    title->addStretch(1);
    title->addWidget(m_hourCombo);
    title->addWidget(m_hourSplit);
    title->addWidget(m_minuteCombo);
    title->addWidget(m_secondSplit);
    title->addWidget(m_secondCombo);
    title->addStretch(1);

    // Weekday header, Sunday first.
    m_weekWidget = new QWidget(m_baseWidget);
    m_weekWidget->setObjectName(QStringLiteral("widgetWeek"));
    auto* week = new QHBoxLayout(m_weekWidget);
    week->setContentsMargins(0, 0, 0, 0);
    week->setSpacing(0);
    // The weekend property on the Sunday and Saturday labels (i 0 and 6) lets style sheets colour
    // them apart.
    for (int i = 0; i < 7; ++i) {
        auto* label = new QLabel(DateCommonInfo::WeekdayNames[i], m_weekWidget);
        label->setMinimumHeight(30);
        label->setAlignment(Qt::AlignCenter);
        if (i == 0 || i == 6) {
            label->setObjectName(QStringLiteral("labelWeekend"));
            label->setProperty("weekend", true);
        } else {
            label->setObjectName(QStringLiteral("labelWeek"));
        }
        week->addWidget(label);
    }

    // 6 x 7 day cells.
    m_dayGrid = new QWidget(m_baseWidget);
    auto* grid = new QGridLayout(m_dayGrid);
    grid->setHorizontalSpacing(0);
    grid->setVerticalSpacing(0);
    grid->setContentsMargins(0, 0, 0, 0);
    // Cell i sits at row i / 7 and column i % 7, so columns 0 and 6 are the weekend cells, as in
    // the header.
    for (int i = 0; i < CellCount; ++i) {
        auto* cell = new DayLabel(m_dayGrid);
        cell->setObjectName(QStringLiteral("labelDay"));
        cell->setAlignment(Qt::AlignCenter);
        if (i % 7 == 0 || i % 7 == 6)
            cell->setProperty("weekend", true);
        grid->addWidget(cell, i / 7, i % 7);
        connect(cell, &DayLabel::signalClicked, this, &CalendarWidget::sltDayClicked);
        m_cells[i] = cell;
    }

    // Buttons.
    auto* buttonRow = new QWidget(m_baseWidget);
    auto* buttons = new QHBoxLayout(buttonRow);
    buttons->setContentsMargins(25, 0, 25, 13);
    m_todayButton = new QPushButton(QStringLiteral("Back Today"), buttonRow);
    m_nowButton = new QPushButton(QStringLiteral("Now"), buttonRow);
    m_okButton = new QPushButton(QStringLiteral("OK"), buttonRow);
    for (QPushButton* button : {m_todayButton, m_nowButton, m_okButton})
        button->setFixedSize(67, 23);
    buttons->addWidget(m_todayButton);
    buttons->addStretch(1);
    buttons->addWidget(m_nowButton);
    buttons->addStretch(1);
    buttons->addWidget(m_okButton);
    connect(m_todayButton, &QPushButton::clicked, this, &CalendarWidget::slotPushBtnRtn);
    connect(m_nowButton, &QPushButton::clicked, this, &CalendarWidget::slotPushBtnNow);
    connect(m_okButton, &QPushButton::clicked, this, &CalendarWidget::slotPushBtnOk);

    rows->addWidget(m_titleWidget, 0);
    rows->addWidget(m_weekWidget, 0);
    rows->addWidget(m_dayGrid, 1);
    rows->addWidget(buttonRow, 0);

    // QOverload picks the int form of currentIndexChanged, which is overloaded.
    const auto indexChanged = QOverload<int>::of(&QComboBox::currentIndexChanged);
    connect(m_yearCombo, indexChanged, this, &CalendarWidget::sltComboBoxDateChange);
    connect(m_monthCombo, indexChanged, this, &CalendarWidget::sltComboBoxDateChange);
    connect(m_hourCombo, indexChanged, this, &CalendarWidget::sltComboBoxTimeChange);
    connect(m_minuteCombo, indexChanged, this, &CalendarWidget::sltComboBoxTimeChange);
    connect(m_secondCombo, indexChanged, this, &CalendarWidget::sltComboBoxTimeChange);

    // This needs every widget it shows or hides, so it runs last in buildWidgets.
    applyDisplayFormat();
}

void CalendarWidget::initBackground()
{
    setAutoFillBackground(false);
    setAttribute(Qt::WA_TranslucentBackground);
}

void CalendarWidget::fillYearCombo()
{
    // Blocking signals keeps clear and the first addItem from firing sltComboBoxDateChange on a
    // half-filled list.
    const QSignalBlocker blocker(m_yearCombo);
    m_yearCombo->clear();
    for (int y = m_lowerBound.date().year(); y <= m_upperBound.date().year(); ++y)
        m_yearCombo->addItem(QString::number(y));
}

void CalendarWidget::setDisplayFormat(QString format)
{
    m_format = format;
    applyDisplayFormat();
}

void CalendarWidget::applyDisplayFormat()
{
    // Everything is shown first so that a new format brings back parts an earlier format hid.
    QWidget* const hideable[] = {m_yearCombo, m_monthCombo, m_hourCombo, m_hourSplit, m_minuteCombo,
        m_secondSplit, m_secondCombo, m_weekWidget, m_dayGrid, m_todayButton, m_nowButton};
    for (QWidget* w : hideable)
        w->show();

    // The letters are case-sensitive: 'M' is month and 'm' is minute. For example, "hh:mm" hides
    // the date parts, the grid and Back Today, giving a minimum of 190 x 80. "yyyy-MM-dd" keeps
    // 350 x 300 and hides Now.
    const bool hasYear = m_format.contains(QLatin1Char('y'));
    const bool hasMonth = m_format.contains(QLatin1Char('M'));
    const bool hasDay = m_format.contains(QLatin1Char('d'));
    const bool hasHour = m_format.contains(QLatin1Char('h')) || m_format.contains(QLatin1Char('H'));
    const bool hasMinute = m_format.contains(QLatin1Char('m'));
    const bool hasSecond = m_format.contains(QLatin1Char('s'));

    QSize minimum = FullMinimumSize;
    if (!hasYear)
        m_yearCombo->hide();
    if (!hasMonth)
        m_monthCombo->hide();
    if (!hasDay) {
        m_weekWidget->hide();
        m_dayGrid->hide();
        minimum.setHeight(ShortMinimumHeight);
    }
    if (!hasHour) {
        m_hourCombo->hide();
        m_hourSplit->hide();
    }
    if (!hasMinute)
        m_minuteCombo->hide();
    if (!hasSecond) {
        m_secondSplit->hide();
        m_secondCombo->hide();
    }

    if (!hasYear && !hasMonth && !hasDay) {
        m_todayButton->hide();
        minimum.setWidth(NarrowMinimumWidth);
    } else if (!hasHour && !hasMinute && !hasSecond) {
        m_nowButton->hide();
        if (!hasDay)
            minimum.setWidth(NarrowMinimumWidth);
    }
    setMinimumSize(minimum);
}

void CalendarWidget::setDateTime(QDateTime dateTime)
{
    // An invalid date-time is ignored and leaves the widget unchanged; a valid one updates it
    // silently, and callers that need a signal emit one themselves (see slotPushBtnRtn).
    if (!dateTime.isValid())
        return;
    const QDate date = dateTime.date();
    const QTime time = dateTime.time();
    setYear(date.year());
    setMonth(date.month());
    setDay(date.day());
    setHour(time.hour());
    setMinute(time.minute());
    setSecond(time.second());
    fillMonthGrid();
    markSelectedDay();
}

void CalendarWidget::setYear(int year)
{
    m_year = year;
    const QSignalBlocker blocker(m_yearCombo);
    // If the year is not in the list, findText returns -1 and the combo shows nothing while m_year
    // still holds the year; sltComboBoxDateChange keeps m_year in that case.
    m_yearCombo->setCurrentIndex(
        m_yearCombo->findText(QString::number(year), Qt::MatchExactly | Qt::MatchCaseSensitive));
}

void CalendarWidget::setMonth(int month)
{
    m_month = month;
    const QSignalBlocker blocker(m_monthCombo);
    m_monthCombo->setCurrentIndex(month - 1);
}

void CalendarWidget::setDay(int day)
{
    // Only stored; the cell is highlighted by a later markSelectedDay.
    m_day = day;
}

void CalendarWidget::setHour(int hour)
{
    m_hour = hour;
    const QSignalBlocker blocker(m_hourCombo);
    m_hourCombo->setCurrentIndex(hour);
}

void CalendarWidget::setMinute(int minute)
{
    m_minute = minute;
    const QSignalBlocker blocker(m_minuteCombo);
    m_minuteCombo->setCurrentIndex(minute);
}

void CalendarWidget::setSecond(int second)
{
    m_second = second;
    const QSignalBlocker blocker(m_secondCombo);
    m_secondCombo->setCurrentIndex(second);
}

void CalendarWidget::setDateTimeRange(const QDateTime& min, const QDateTime& max)
{
    // A range whose maximum is not after its minimum is rejected. Only the bounds are stored; the
    // year list is built from them in fillYearCombo.
    if (max <= min)
        return;
    m_lowerBound = min;
    m_upperBound = max;
}

void CalendarWidget::dateTimeRange(QDateTime& min, QDateTime& max) const
{
    min = m_lowerBound;
    max = m_upperBound;
}

// Cell types: 0 for the previous month, 1 for the next, 2 for a weekday and 3 for a weekend day of
// this month, and 5 for today. For example, a 31-day month starting on Wednesday (first 3) after a
// 30-day month shows 28, 29 and 30 in cells 0 to 2, days 1 to 31 in cells 3 to 33, and 1 to 8 in
// cells 34 to 41.
void CalendarWidget::fillMonthGrid()
{
    const int first = DateCommonInfo::weekdayOfFirstDay(m_year, m_month);
    const int length = DateCommonInfo::daysInMonth(m_year, m_month);
    const int prevYear = m_month == 1 ? m_year - 1 : m_year;
    const int prevMonth = m_month == 1 ? 12 : m_month - 1;
    const int prevLength = DateCommonInfo::daysInMonth(prevYear, prevMonth);
    const int nextYear = m_month == 12 ? m_year + 1 : m_year;
    const int nextMonth = m_month == 12 ? 1 : m_month + 1;

    // A month starting on Sunday begins in the second row, so the first row
    // always shows some of the previous month.
    const int start = first == 0 ? 7 : first;
    for (int i = 0; i < CellCount; ++i) {
        DayLabel* cell = m_cells[i];
        int y, m, d, type;
        if (i < start) {
            y = prevYear;
            m = prevMonth;
            d = prevLength - start + 1 + i;
            type = 0;
        } else if (i < start + length) {
            y = m_year;
            m = m_month;
            d = i - start + 1;
            type = (i % 7 == 0 || i % 7 == 6) ? 3 : 2;
        } else {
            y = nextYear;
            m = nextMonth;
            d = i - start - length + 1;
            type = 1;
        }
        cell->setType(type);
        cell->showDay(d, DateCommonInfo::lunarDayText(y, m, d));
    }

    const QDate today = QDate::currentDate();
    // Today's cell takes type 5 over the weekday or weekend type set in the loop.
    if (today.year() == m_year && today.month() == m_month)
        m_cells[start + today.day() - 1]->setType(5);
}

int CalendarWidget::cellForDate(int day) const
{
    const int first = DateCommonInfo::weekdayOfFirstDay(m_year, m_month);
    // The same offset as in fillMonthGrid: a Sunday-start month puts day 1 in cell 7.
    return day - 1 + (first == 0 ? 7 : first);
}

void CalendarWidget::markSelectedDay()
{
    const int index = cellForDate(m_day);
    // A day outside the grid marks no cell; the old selection is cleared first either way.
    DayLabel* target = index >= 0 && index < CellCount ? m_cells[index] : nullptr;
    if (m_selectedCell)
        m_selectedCell->setSelected(false);
    m_selectedCell = target;
    if (m_selectedCell)
        m_selectedCell->setSelected(true);
}

QDateTime CalendarWidget::pickedDateTime() const
{
    const QDate date(m_year, m_month, m_day);
    const QTime time(m_hour, m_minute, m_second, 0);
    const QDateTime picked(date, time, Qt::LocalTime);
    // An invalid date returns the invalid result as it is. A valid date with an invalid result
    // means the local time does not exist.
    if (picked.isValid() || !date.isValid())
        return picked;
    // The clock skipped this time (daylight saving starts): take the moment
    // the clock shows after the skip, reading the time with the offset in
    // force before it.
    const int offsetBefore = QDateTime(date.addDays(-1), time, Qt::LocalTime).offsetFromUtc();
    // For example, when the clock jumps from 02:00 at UTC+1 to 03:00 at UTC+2, picking 02:30 reads
    // it as 01:30 UTC, which shows as 03:30 local.
    const qint64 msecs = QDateTime(date, time, Qt::UTC).toMSecsSinceEpoch() - qint64(offsetBefore) * 1000;
    return QDateTime::fromMSecsSinceEpoch(msecs, Qt::LocalTime);
}

void CalendarWidget::limitDayToMonth()
{
    // This keeps m_day valid after a month change; for example, day 31 moved into a 28-day
    // February becomes 28.
    m_day = qBound(1, m_day, DateCommonInfo::daysInMonth(m_year, m_month));
}

void CalendarWidget::sltDayClicked(int type, int day)
{
    // A click on a previous- or next-month cell only steps the month and keeps m_day (clamped),
    // not the clicked number; other types are ignored.
    switch (type) {
    case 0:
        sltShowPrevMonth();
        break;
    case 1:
        sltShowNextMonth();
        break;
    case 2:
    case 3:
    case 5:
        m_day = day;
        emit dayClicked(pickedDateTime());
        break;
    default:
        break;
    }
    // This runs for every type, so after a month step the kept day is re-marked in the new grid.
    markSelectedDay();
}

void CalendarWidget::stepMonth(int delta)
{
    int year = m_year;
    // This wraps correctly only for a delta of -1 or +1, which is all the two callers pass.
    int month = m_month + delta;
    if (month < 1) {
        month = 12;
        --year;
    } else if (month > 12) {
        month = 1;
        ++year;
    }
    // Never step into a year that the year chooser does not offer.
    if (year != m_year && (year < m_lowerBound.date().year() || year > m_upperBound.date().year()))
        return;
    setYear(year);
    setMonth(month);
    limitDayToMonth();
    fillMonthGrid();
    emit dayClicked(pickedDateTime());
}

void CalendarWidget::sltShowPrevMonth()
{
    stepMonth(-1);
}

void CalendarWidget::sltShowNextMonth()
{
    stepMonth(+1);
}

void CalendarWidget::sltComboBoxDateChange(int index)
{
    Q_UNUSED(index);
    // With both date choosers hidden (no 'y' and no 'M' in the format), changes are ignored.
    // isVisibleTo checks the choosers relative to this widget, so this works before the calendar
    // itself is shown.
    if (!m_yearCombo->isVisibleTo(this) && !m_monthCombo->isVisibleTo(this))
        return;
    bool ok = false;
    const int year = m_yearCombo->currentText().toInt(&ok);
    // Empty text (no year selected) fails toInt, so the year kept by setYear stays.
    if (ok)
        m_year = year; // a year chooser without entry keeps the stored year
    if (m_monthCombo->currentIndex() >= 0)
        m_month = m_monthCombo->currentIndex() + 1;
    limitDayToMonth();
    fillMonthGrid();
    markSelectedDay();
    emit dayClicked(pickedDateTime());
}

void CalendarWidget::sltComboBoxTimeChange(int index)
{
    Q_UNUSED(index);
    if (!m_hourCombo->isVisibleTo(this) && !m_minuteCombo->isVisibleTo(this)
        && !m_secondCombo->isVisibleTo(this))
        return;
    // qMax turns an empty chooser's index of -1 into 0.
    m_hour = qMax(0, m_hourCombo->currentIndex());
    m_minute = qMax(0, m_minuteCombo->currentIndex());
    m_second = qMax(0, m_secondCombo->currentIndex());
    emit dayClicked(pickedDateTime());
}

void CalendarWidget::slotPushBtnRtn()
{
    // setDateTime emits nothing, so the signal is sent here.
    setDateTime(QDateTime::currentDateTime());
    emit dayClicked(pickedDateTime());
}

void CalendarWidget::slotPushBtnNow()
{
    // Like Back Today, but the picker also closes.
    slotPushBtnRtn();
    close();
}

void CalendarWidget::slotPushBtnOk()
{
    // OK only closes, because every change has already been reported through dayClicked.
    close();
}
