/*
 * Drives CalendarWidget, a date-time picker popup, through its public calls and child widgets, and
 * checks what it shows and what it emits. The widget lays out a 42-cell grid for the shown month
 * and tags each DayLabel cell with a "type" property. It emits dayClicked with the picked local
 * date-time when a cell, a visible chooser or a button is used, but not on setDateTime. The
 * helpers below find the choosers by object name and the buttons by their text, and collect what
 * was emitted. Most tests first call setDateTime to pin the shown month, then act and compare the
 * grid, the choosers and the signals.
 */
#include "TintaroTest.h"

#include "widgets/CalendarWidget.h"
#include "widgets/DayLabel.h"

#include <QComboBox>
#include <QScopeGuard>

#include <QPushButton>
#include <ctime>

namespace
{
// Every widget here is built with these flags; construction checks that it starts hidden.
const Qt::WindowFlags PopupFlags = Qt::Popup | Qt::FramelessWindowHint;
// A fixed time of day for at(), so tests can see that a pick keeps the time: at(2024, 9, 12) is
// 2024-09-12 10:20:30 local.
const QTime SomeTime(10, 20, 30);

QDateTime at(int y, int m, int d, QTime t = SomeTime)
{
    return QDateTime(QDate(y, m, d), t, Qt::LocalTime);
}

// Reads the dynamic "type" property set on each day cell. As these tests use it: 0 previous month,
// 1 next month, 2 weekday and 3 weekend of the shown month, 5 today.
int cellType(const CalendarWidget& cal, int i)
{
    return cal.cell(i)->property("type").toInt();
}

// Scans all CellCount cells in order, so the indices come out ascending; the list is empty when
// nothing is selected.
QList<int> selectedCells(const CalendarWidget& cal)
{
    QList<int> cells;
    for (int i = 0; i < CalendarWidget::CellCount; ++i)
        if (cal.cell(i)->isSelected())
            cells << i;
    return cells;
}

// Matches the visible text and returns the first hit; the tests use the result without a check, so
// each text they pass must name a button.
QPushButton* button(CalendarWidget& cal, const QString& text)
{
    const auto buttons = cal.findChildren<QPushButton*>();
    for (QPushButton* b : buttons)
        if (b->text() == text)
            return b;
    return nullptr;
}

// Looks up by objectName, such as "comboBox_Year".
QComboBox* chooser(CalendarWidget& cal, const char* name)
{
    return cal.findChild<QComboBox*>(QLatin1String(name));
}

// Every emitted date-time, checked to be a real one.
QList<QDateTime> emitted(const QSignalSpy& spy)
{
    QList<QDateTime> list;
    for (const auto& args : spy) {
        const QDateTime dt = args.at(0).toDateTime();
        // An invalid value only warns, but it still goes into the list, where it will differ from
        // any expected date-time and fail the comparison.
        if (!dt.isValid())
            qWarning("dayClicked carried an invalid date-time");
        list << dt;
    }
    return list;
}
} // namespace

// Each slot builds its own widget, so nothing carries over between tests; skippedLocalTime puts TZ
// back before it returns.
class tst_CalendarWidget : public QObject
{
    Q_OBJECT

private slots:
    void construction();
    void monthGrid_data();
    void monthGrid();
    void todayCell();
    void pressCell_data();
    void pressCell();
    void setDateTimeEmitsNothing();
    void buttons();
    void displayFormat_data();
    void displayFormat();
    void timeChooserWithDateHidden();
    void dateChoosersLimitDay();
    void steppingStaysInChooserYears();
    void yearWithoutChooserEntry();
    void skippedLocalTime();
    void hoverFollowsCellType();
    void selectedCellIsFilled();
};

void tst_CalendarWidget::construction()
{
    CalendarWidget cal(QStringLiteral("yyyy-MM-dd hh:mm:ss"), nullptr, PopupFlags);
    QVERIFY(!cal.isVisible());
    QCOMPARE(cal.objectName(), QStringLiteral("widgetCalendar"));
    QCOMPARE(cal.minimumSize(), QSize(350, 300));
    QVERIFY(cal.testAttribute(Qt::WA_TranslucentBackground));
    // No cell is marked before a date is set, even though the date fields already hold today.
    QCOMPARE(selectedCells(cal), QList<int>());
    const QDate today = QDate::currentDate();
    QCOMPARE(QDate(cal.year(), cal.month(), cal.day()), today);

    QComboBox* years = chooser(cal, "comboBox_Year");
    // 200 years, 1900 through 2099; steppingStaysInChooserYears and yearWithoutChooserEntry depend
    // on these bounds.
    QCOMPARE(years->count(), 200);
    QCOMPARE(years->itemText(0), QStringLiteral("1900"));
    QCOMPARE(years->itemText(199), QStringLiteral("2099"));
    QComboBox* months = chooser(cal, "comboBox_Month");
    QCOMPARE(months->count(), 12);
    QCOMPARE(months->itemText(8), QStringLiteral("September"));
    QCOMPARE(chooser(cal, "comboBox_Hour")->count(), 24);
    // Minute entries are zero-padded, so index 7 reads "07" and index n is minute n.
    QCOMPARE(chooser(cal, "comboBox_Min")->itemText(7), QStringLiteral("07"));
    QCOMPARE(chooser(cal, "comboBox_Sec")->count(), 60);

    const auto weekend = cal.findChildren<QLabel*>(QStringLiteral("labelWeekend"));
    QCOMPARE(weekend.size(), 2);
    QCOMPARE(weekend.first()->text(), QStringLiteral("Sun"));
    QCOMPARE(weekend.last()->text(), QStringLiteral("Sat"));
    QCOMPARE(cal.findChildren<QLabel*>(QStringLiteral("labelWeek")).size(), 5);
    // 42 cells are six rows of seven, Sunday first.
    QCOMPARE(cal.findChildren<DayLabel*>(QStringLiteral("labelDay")).size(), 42);
    for (const char* text : {"Back Today", "Now", "OK"})
        QCOMPARE(button(cal, QLatin1String(text))->size(), QSize(67, 23));
}

void tst_CalendarWidget::monthGrid_data()
{
    // The grid: `prevCount` days of the previous month ending with its last
    // day, the shown month, then the next month from its 1st.
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("month");
    QTest::addColumn<int>("prevFirstDay");
    QTest::addColumn<int>("prevCount");
    QTest::addColumn<int>("length");
    QTest::newRow("September 2024, starts on Sunday") << 2024 << 9 << 25 << 7 << 30;
    QTest::newRow("February 2024, leap year") << 2024 << 2 << 28 << 4 << 29;
    QTest::newRow("January 2025, previous is December 2024") << 2025 << 1 << 29 << 3 << 31;
    QTest::newRow("December 2024, next is January 2025") << 2024 << 12 << 24 << 7 << 31;
    // 7 + 28 = 35 cells, so the last row holds March 1 to 7.
    QTest::newRow("February 2015, 28 days from Sunday") << 2015 << 2 << 25 << 7 << 28;
}

void tst_CalendarWidget::monthGrid()
{
    QFETCH(int, year);
    QFETCH(int, month);
    QFETCH(int, prevFirstDay);
    QFETCH(int, prevCount);
    QFETCH(int, length);

    CalendarWidget cal(QStringLiteral("yyyy-MM-dd hh:mm:ss"), nullptr, PopupFlags);
    // Showing the 1st selects it, which is why the single selected cell is index prevCount.
    cal.setDateTime(at(year, month, 1));
    for (int i = 0; i < CalendarWidget::CellCount; ++i) {
        int day, type;
        if (i < prevCount) {
            day = prevFirstDay + i;
            type = 0;
        } else if (i < prevCount + length) {
            day = i - prevCount + 1;
            // Only days of the shown month are typed by column: column 0 (Sunday) and column 6
            // (Saturday) give 3. Cells of the other months are 0 or 1 whatever their weekday.
            type = (i % 7 == 0 || i % 7 == 6) ? 3 : 2;
        } else {
            day = i - prevCount - length + 1;
            type = 1;
        }
        QCOMPARE(cal.cell(i)->day(), day);
        QCOMPARE(cellType(cal, i), type);
    }
    QCOMPARE(selectedCells(cal), QList<int>{prevCount});
}

void tst_CalendarWidget::todayCell()
{
    const QDate today = QDate::currentDate();
    CalendarWidget cal(QStringLiteral("yyyy-MM-dd hh:mm:ss"), nullptr, PopupFlags);
    cal.setDateTime(QDateTime(today, SomeTime));
    // dayOfWeek runs from Monday = 1 to Sunday = 7; % 7 turns Sunday into column 0. A month
    // starting on Sunday shifts by a full week: for today on 12 September 2024, first = 0 → 7 and
    // the cell is 11 + 7 = 18.
    const int first = QDate(today.year(), today.month(), 1).dayOfWeek() % 7;
    const int todayCell = today.day() - 1 + (first == 0 ? 7 : first);
    QCOMPARE(cellType(cal, todayCell), 5);

    // Another day picked: today keeps its outline, the pick carries the mark.
    const int other = today.day() == 1 ? todayCell + 1 : todayCell - 1;
    QTest::mousePress(cal.cell(other), Qt::LeftButton);
    QCOMPARE(cellType(cal, todayCell), 5);
    QVERIFY(!cal.cell(todayCell)->isSelected());
    QCOMPARE(selectedCells(cal), QList<int>{other});

    // No other month has a today cell.
    cal.setDateTime(QDateTime(today.addMonths(1), SomeTime));
    for (int i = 0; i < CalendarWidget::CellCount; ++i)
        QVERIFY(cellType(cal, i) != 5);
}

void tst_CalendarWidget::pressCell_data()
{
    QTest::addColumn<QDateTime>("start");
    QTest::addColumn<int>("cell");
    QTest::addColumn<QDateTime>("picked");
    // In September 2024 the month starts at cell 7, so cell 9 is the 3rd (a Tuesday) and cell 7 is
    // Sunday the 1st.
    QTest::newRow("weekday") << at(2024, 9, 12) << 9 << at(2024, 9, 3);
    QTest::newRow("weekend") << at(2024, 9, 12) << 7 << at(2024, 9, 1);
    // March 2024 fills cells 5 to 35, so cell 36 is an April cell. Pressing it moves to April but
    // keeps the selected day, 31, cut to April's last day, 30, not the pressed cell's own day.
    QTest::newRow("next month limits the day") << at(2024, 3, 31) << 36 << at(2024, 4, 30);
    // Cell 3 shows August 28, yet the pick is August 12: an other-month cell only steps the month.
    QTest::newRow("previous month keeps the day") << at(2024, 9, 12) << 3 << at(2024, 8, 12);
    QTest::newRow("back into the previous year") << at(2025, 1, 15) << 0 << at(2024, 12, 15);
    QTest::newRow("on into the next year") << at(2024, 12, 15) << 40 << at(2025, 1, 15);
    // January 2023 fills cells 7 to 37, so cell 40 steps to February, and 31 is cut to 28.
    QTest::newRow("February of a common year") << at(2023, 1, 31) << 40 << at(2023, 2, 28);
}

void tst_CalendarWidget::pressCell()
{
    QFETCH(QDateTime, start);
    QFETCH(int, cell);
    QFETCH(QDateTime, picked);

    CalendarWidget cal(QStringLiteral("yyyy-MM-dd hh:mm:ss"), nullptr, PopupFlags);
    cal.setDateTime(start);
    QSignalSpy spy(&cal, &CalendarWidget::dayClicked);
    QTest::mousePress(cal.cell(cell), Qt::LeftButton);

    QCOMPARE(emitted(spy), QList<QDateTime>{picked});
    // The expected value has no milliseconds, so the equal emitted value carries none either.
    QCOMPARE(picked.time().msec(), 0);
    QCOMPARE(cal.year(), picked.date().year());
    QCOMPARE(cal.month(), picked.date().month());
    QCOMPARE(cal.day(), picked.date().day());
    QCOMPARE(chooser(cal, "comboBox_Year")->currentText(), QString::number(picked.date().year()));
    QCOMPARE(chooser(cal, "comboBox_Month")->currentIndex(), picked.date().month() - 1);
    const QList<int> marked = selectedCells(cal);
    QCOMPARE(marked.size(), 1);
    QCOMPARE(cal.cell(marked.first())->day(), picked.date().day());
    // The marked cell must belong to the shown month (type 2 or more), not to a neighbouring month
    // cell with the same day number.
    QVERIFY(cellType(cal, marked.first()) >= 2);
}

void tst_CalendarWidget::setDateTimeEmitsNothing()
{
    CalendarWidget cal(QStringLiteral("yyyy-MM-dd hh:mm:ss"), nullptr, PopupFlags);
    QSignalSpy spy(&cal, &CalendarWidget::dayClicked);
    cal.setDateTime(at(2024, 2, 29, QTime(23, 59, 58)));
    QCOMPARE(spy.count(), 0);
    QCOMPARE(chooser(cal, "comboBox_Hour")->currentText(), QStringLiteral("23"));
    QCOMPARE(chooser(cal, "comboBox_Min")->currentText(), QStringLiteral("59"));
    QCOMPARE(chooser(cal, "comboBox_Sec")->currentText(), QStringLiteral("58"));

    // An invalid date-time is no date to show.
    cal.setDateTime(QDateTime());
    QCOMPARE(spy.count(), 0);
    // The invalid value is ignored and the earlier date stays.
    QCOMPARE(QDate(cal.year(), cal.month(), cal.day()), QDate(2024, 2, 29));
}

void tst_CalendarWidget::buttons()
{
    CalendarWidget cal(QStringLiteral("yyyy-MM-dd hh:mm:ss"), nullptr, PopupFlags);
    cal.setDateTime(at(2001, 5, 6));
    cal.show();
    QVERIFY(QTest::qWaitForWindowExposed(&cal));
    QSignalSpy spy(&cal, &CalendarWidget::dayClicked);

    // OK only hides the popup; it emits nothing.
    button(cal, QStringLiteral("OK"))->click();
    QCOMPARE(spy.count(), 0);
    QVERIFY(!cal.isVisible());

    cal.show();
    QDateTime before = QDateTime::currentDateTime();
    // The emitted time is compared at whole seconds, so the lower bound drops its milliseconds for
    // got >= before to hold.
    before.setTime(QTime(before.time().hour(), before.time().minute(), before.time().second()));
    // Back Today emits the current date-time, moves the grid to today and leaves the popup open.
    button(cal, QStringLiteral("Back Today"))->click();
    QDateTime after = QDateTime::currentDateTime();
    QCOMPARE(spy.count(), 1);
    QDateTime got = spy.takeFirst().at(0).toDateTime();
    QVERIFY(got >= before && got <= after);
    QVERIFY(cal.isVisible());
    QCOMPARE(QDate(cal.year(), cal.month(), cal.day()), got.date());

    cal.setDateTime(at(2001, 5, 6));
    before = QDateTime::currentDateTime();
    before.setTime(QTime(before.time().hour(), before.time().minute(), before.time().second()));
    button(cal, QStringLiteral("Now"))->click();
    after = QDateTime::currentDateTime();
    // The count is 1 again because takeFirst emptied the spy; Now emits and hides the popup.
    QCOMPARE(spy.count(), 1);
    got = spy.takeFirst().at(0).toDateTime();
    QVERIFY(got >= before && got <= after);
    QVERIFY(!cal.isVisible());
}

void tst_CalendarWidget::displayFormat_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<QSize>("minimum");
    // As the rows show, any date part (y, M or d) brings Back Today, any time part brings Now, and
    // d alone brings the grid. The minimum size is 350×300 with the grid and 190×80 without it.
    const QStringList all{"comboBox_Year", "comboBox_Month", "comboBox_Hour", "comboBox_Min", "comboBox_Sec",
        "grid", "Back Today", "Now"};
    QTest::newRow("date and time") << "yyyy-MM-dd hh:mm:ss" << all << QSize(350, 300);
    QTest::newRow("time only") << "hh:mm:ss"
                               << QStringList{"comboBox_Hour", "comboBox_Min", "comboBox_Sec", "Now"}
                               << QSize(190, 80);
    QTest::newRow("date only") << "yyyy-MM-dd"
                               << QStringList{"comboBox_Year", "comboBox_Month", "grid", "Back Today"}
                               << QSize(350, 300);
    QTest::newRow("year and month") << "yyyy-MM"
                                    << QStringList{"comboBox_Year", "comboBox_Month", "Back Today"}
                                    << QSize(190, 80);
    // H counts as an hour part just as h does, and a format without y and M hides both date
    // choosers even though the grid shows.
    QTest::newRow("24-hour clock without seconds")
        << "dd HH:mm" << QStringList{"comboBox_Hour", "comboBox_Min", "grid", "Back Today", "Now"}
        << QSize(350, 300);
}

void tst_CalendarWidget::displayFormat()
{
    QFETCH(QString, format);
    QFETCH(QStringList, shown);
    QFETCH(QSize, minimum);

    // Start from another format so that parts hidden before must show again.
    CalendarWidget cal(QStringLiteral("mm"), nullptr, PopupFlags);
    cal.setDisplayFormat(format);
    // isVisibleTo is used because the widget is never shown, so isVisible would be false for every
    // part.
    const auto visible = [&](QWidget* w) { return w->isVisibleTo(&cal); };
    QStringList actual;
    for (const char* name :
        {"comboBox_Year", "comboBox_Month", "comboBox_Hour", "comboBox_Min", "comboBox_Sec"})
        if (visible(chooser(cal, name)))
            actual << QLatin1String(name);
    // The day cells' parent is the grid; the week header must show and hide with it.
    QWidget* grid = cal.cell(0)->parentWidget();
    QWidget* week = cal.findChild<QWidget*>(QStringLiteral("widgetWeek"));
    QCOMPARE(visible(week), visible(grid));
    if (visible(grid))
        actual << "grid";
    for (const char* text : {"Back Today", "Now"})
        if (visible(button(cal, QLatin1String(text))))
            actual << QLatin1String(text);
    QCOMPARE(actual, shown);
    // OK stays visible under every format.
    QVERIFY(visible(button(cal, QStringLiteral("OK"))));
    QCOMPARE(cal.minimumSize(), minimum);
}

void tst_CalendarWidget::timeChooserWithDateHidden()
{
    CalendarWidget cal(QStringLiteral("hh:mm:ss"), nullptr, PopupFlags);
    cal.setDateTime(at(2024, 5, 6, QTime(7, 8, 9)));
    QSignalSpy spy(&cal, &CalendarWidget::dayClicked);
    // A time chooser change is a pick: index 30 is minute 30, and the date and the other fields
    // are kept.
    chooser(cal, "comboBox_Min")->setCurrentIndex(30);
    QCOMPARE(emitted(spy), QList<QDateTime>{at(2024, 5, 6, QTime(7, 30, 9))});

    // The date choosers are hidden: a change there is no pick.
    chooser(cal, "comboBox_Month")->setCurrentIndex(0);
    QCOMPARE(spy.count(), 1);
}

void tst_CalendarWidget::dateChoosersLimitDay()
{
    CalendarWidget cal(QStringLiteral("yyyy-MM-dd hh:mm:ss"), nullptr, PopupFlags);
    cal.setDateTime(at(2024, 1, 31));
    QSignalSpy spy(&cal, &CalendarWidget::dayClicked);
    // Each date chooser change emits. January 31 cut to February gives the 29th in 2024; changing
    // the year to 2023 cuts it again to the 28th.
    chooser(cal, "comboBox_Month")->setCurrentIndex(1);
    QComboBox* years = chooser(cal, "comboBox_Year");
    years->setCurrentIndex(years->findText(QStringLiteral("2023")));
    QCOMPARE(emitted(spy), (QList<QDateTime>{at(2024, 2, 29), at(2023, 2, 28)}));
    // February 2023 starts in column 3, so the 28th is cell 3 + 27 = 30.
    QCOMPARE(cal.cell(0)->day(), 29); // February 2023 starts on Wednesday after January 29-31
    QCOMPARE(selectedCells(cal), QList<int>{30});
}

void tst_CalendarWidget::steppingStaysInChooserYears()
{
    CalendarWidget cal(QStringLiteral("yyyy-MM-dd hh:mm:ss"), nullptr, PopupFlags);
    QSignalSpy spy(&cal, &CalendarWidget::dayClicked);

    cal.setDateTime(at(1900, 1, 10));
    // Cell 0 of January 1900 is a December 1899 cell, a year outside the chooser, so the press is
    // ignored: no signal, no change.
    QTest::mousePress(cal.cell(0), Qt::LeftButton);
    QCOMPARE(spy.count(), 0);
    QCOMPARE(cal.year(), 1900);
    QCOMPARE(cal.month(), 1);
    QCOMPARE(chooser(cal, "comboBox_Year")->currentText(), QStringLiteral("1900"));

    cal.setDateTime(at(2099, 12, 10));
    // Cell 41 of December 2099 is a January 2100 cell and is ignored the same way.
    QTest::mousePress(cal.cell(41), Qt::LeftButton);
    QCOMPARE(spy.count(), 0);
    QCOMPARE(cal.year(), 2099);
    QCOMPARE(cal.month(), 12);

    // Within the chooser's years stepping goes on as usual.
    QTest::mousePress(cal.cell(0), Qt::LeftButton);
    QCOMPARE(emitted(spy), QList<QDateTime>{at(2099, 11, 10)});
}

void tst_CalendarWidget::yearWithoutChooserEntry()
{
    CalendarWidget cal(QStringLiteral("yyyy-MM-dd hh:mm:ss"), nullptr, PopupFlags);
    cal.setDateTime(at(2150, 6, 15));
    QComboBox* years = chooser(cal, "comboBox_Year");
    // 2150 has no chooser entry, so the chooser shows nothing (index -1), yet the widget keeps the
    // year.
    QCOMPARE(years->currentIndex(), -1);
    QCOMPARE(cal.year(), 2150);

    QSignalSpy spy(&cal, &CalendarWidget::dayClicked);
    // Index 6 is July; changing the month emits with the unlisted year kept.
    chooser(cal, "comboBox_Month")->setCurrentIndex(6);
    QTest::mousePress(cal.cell(20), Qt::LeftButton);
    const QList<QDateTime> got = emitted(spy);
    QCOMPARE(got.size(), 2);
    QCOMPARE(got.at(0), at(2150, 7, 15));
    QCOMPARE(got.at(1).date().year(), 2150);
    QVERIFY(got.at(1).isValid());
}

// A picked time that the local clock skips at the start of daylight saving
// still gives a real date-time: the one the clock shows after the skip.
void tst_CalendarWidget::skippedLocalTime()
{
    const QByteArray oldTz = qgetenv("TZ");
    // tzset makes the C library reread TZ; the guard below undoes both on every exit, QSKIP and
    // failures included.
    qputenv("TZ", "Europe/Berlin");
    tzset();
    const auto restore = qScopeGuard([&] {
        if (oldTz.isNull())
            qunsetenv("TZ");
        else
            qputenv("TZ", oldTz);
        tzset();
    });
    // If 02:30 on 31 March 2024 counts as valid, the zone data lacks the skip and the test cannot
    // run.
    if (QDateTime(QDate(2024, 3, 31), QTime(2, 30), Qt::LocalTime).isValid())
        QSKIP("no daylight-saving zone data for Europe/Berlin");

    CalendarWidget cal(QStringLiteral("yyyy-MM-dd hh:mm:ss"), nullptr, PopupFlags);
    cal.setDateTime(at(2024, 3, 30, QTime(2, 30, 0)));
    QSignalSpy spy(&cal, &CalendarWidget::dayClicked);
    // March 2024 starts at cell 5, so the 31st is cell 5 + 30 = 35, and the kept 02:30 falls in
    // the skipped hour.
    QTest::mousePress(cal.cell(35), Qt::LeftButton); // Sunday 31 March
    QCOMPARE(spy.count(), 1);
    const QDateTime got = spy.first().at(0).toDateTime();
    QVERIFY(got.isValid());
    QCOMPARE(got.date(), QDate(2024, 3, 31));
    // 02:30 does not exist that day and comes out one hour later, as 03:30.
    QCOMPARE(got.time(), QTime(3, 30, 0));
}

void tst_CalendarWidget::hoverFollowsCellType()
{
    DayLabel cell;
    // Types 0 and 1, the other-month cells, never hover; Leave clears hover for every type.
    for (int type : {0, 1, 2, 3, 4, 5}) {
        cell.setType(type);
        QEvent enter(QEvent::Enter);
        QApplication::sendEvent(&cell, &enter);
        QCOMPARE(cell.isHovered(), type != 0 && type != 1);
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(&cell, &leave);
        QVERIFY(!cell.isHovered());
    }
}

void tst_CalendarWidget::selectedCellIsFilled()
{
    DayLabel cell;
    cell.resize(48, 40);
    cell.showDay(15, QStringLiteral("初六"));
    cell.setType(2);
    // A point 9 pixels left of the centre (24, 20) of a 48×40 cell, which is inside the selection
    // circle.
    const QPoint inCircle(24 - 9, 20);
    const QColor mark(0x11, 0x7d, 0xd9);
    // Before selection that pixel is not the mark colour, so the later match comes from the
    // selection fill.
    QVERIFY(cell.grab().toImage().pixelColor(inCircle) != mark);
    cell.setSelected(true);
    QCOMPARE(cell.grab().toImage().pixelColor(inCircle), mark);
    QVERIFY(cell.text().isEmpty()); // only the day number is drawn, never the lunar text
}

TINTARO_TEST_MAIN(tst_CalendarWidget)
#include "tst_CalendarWidget.moc"
