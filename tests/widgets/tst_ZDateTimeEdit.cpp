/*
 * Tests a date-time edit that owns a frameless popup calendar. The calendar opens on the last
 * picked date and time, not on what was typed into the field. A pick is written back into the
 * field in its display format. The calendar opens below or above the field depending on where the
 * cursor is, and its layout follows the display format. The helpers read back what the calendar
 * shows and find the cell of a day.
 */
#include "TintaroTest.h"

#include "widgets/CalendarWidget.h"
#include "widgets/DayLabel.h"
#include "widgets/ZDateTimeEdit.h"

#include <QComboBox>
#include <QLayout>
#include <QPointer>
#include <QPushButton>
#include <QScreen>

namespace
{
// Every section from year to second, so the field text shows a pick's full date and time.
const QString CalibrationFormat = QStringLiteral("yyyy-MM-dd hh:mm:ss");

// The calendar's shown fields as a local date-time at whole seconds, for comparison with the
// edit's picked value.
QDateTime shownBy(const CalendarWidget* cal)
{
    return QDateTime(QDate(cal->year(), cal->month(), cal->day()),
        QTime(cal->hour(), cal->minute(), cal->second()), Qt::LocalTime);
}

// Drops milliseconds, since the calendar shows whole seconds only: 08:09:10.456 becomes 08:09:10.
QDateTime toSeconds(QDateTime dt)
{
    const QTime t = dt.time();
    dt.setTime(QTime(t.hour(), t.minute(), t.second()));
    return dt;
}

// Index of the grid cell showing `day`, or -1. A cell whose "type" property is below 2 is passed
// over even when its day number matches.
int cellOfDay(const CalendarWidget* cal, int day)
{
    for (int i = 0; i < CalendarWidget::CellCount; ++i) {
        const int type = cal->cell(i)->property("type").toInt();
        if (type >= 2 && cal->cell(i)->day() == day)
            return i;
    }
    return -1;
}
} // namespace

class tst_ZDateTimeEdit : public QObject
{
    Q_OBJECT

private slots:
    void construction();
    void pickSetsFieldAndReopensThere();
    void typedDateLeavesPickedDate();
    void opensBelowOrAbove_data();
    void opensBelowOrAbove();
    void displayFormatReachesPopup();
};

void tst_ZDateTimeEdit::construction()
{
    // Brackets the construction time: a new edit's picked value must lie between this and the time
    // read just after it.
    const QDateTime before = QDateTime::currentDateTime();
    // The QPointer turns null when the calendar is deleted, which shows below that destroying the
    // edit destroys its popup.
    QPointer<CalendarWidget> cal;
    {
        ZDateTimeEdit edit;
        const QDateTime after = QDateTime::currentDateTime();
        QVERIFY(edit.pickedDateTime() >= before && edit.pickedDateTime() <= after);
        QCOMPARE(edit.dateTime(), edit.pickedDateTime());

        QCOMPARE(edit.popupButton()->objectName(), QStringLiteral("popupButton"));
        QCOMPARE(edit.popupButton()->cursor().shape(), Qt::PointingHandCursor);
        QCOMPARE(edit.popupButton()->parentWidget(), &edit);
        QCOMPARE(edit.layout()->contentsMargins(), QMargins(0, 0, 20, 0));

        cal = edit.calendarWidget();
        QCOMPARE(cal->parentWidget(), &edit);
        QVERIFY(cal->isWindow());
        QVERIFY(cal->windowFlags().testFlag(Qt::Popup));
        QVERIFY(cal->windowFlags().testFlag(Qt::FramelessWindowHint));
        QVERIFY(!cal->isVisible());

        edit.show();
        edit.showCalendarWidget();
        QVERIFY(cal->isVisible());
        // A first opening shows the picked value, compared at whole seconds.
        QCOMPARE(shownBy(cal), toSeconds(edit.pickedDateTime()));
    }
    // The edit left its block, and its child calendar went with it.
    QVERIFY(cal.isNull());
}

void tst_ZDateTimeEdit::pickSetsFieldAndReopensThere()
{
    ZDateTimeEdit edit;
    edit.setDisplayFormat(CalibrationFormat);
    edit.show();
    CalendarWidget* cal = edit.calendarWidget();
    // 2024 is a leap year, so February's grid has a day 29; the time 08:09:10 set here is carried
    // into the pick.
    cal->setDateTime(QDateTime(QDate(2024, 2, 1), QTime(8, 9, 10)));
    QTest::mousePress(cal->cell(cellOfDay(cal, 29)), Qt::LeftButton);

    QCOMPARE(edit.text(), QStringLiteral("2024-02-29 08:09:10"));
    QCOMPARE(edit.pickedDateTime(), QDateTime(QDate(2024, 2, 29), QTime(8, 9, 10)));

    cal->close();
    // A change made to the closed calendar must not survive reopening: showCalendarWidget resets
    // it to the picked value.
    cal->setDateTime(QDateTime(QDate(2030, 7, 7), QTime(1, 2, 3)));
    edit.showCalendarWidget();
    QCOMPARE(shownBy(cal), QDateTime(QDate(2024, 2, 29), QTime(8, 9, 10)));
    QVERIFY(cal->cell(cellOfDay(cal, 29))->isSelected());

    // A time chooser is a pick as well.
    cal->findChild<QComboBox*>(QStringLiteral("comboBox_Hour"))->setCurrentIndex(17);
    // Index 17 of the hour chooser gives hour 17, and the field takes it at once while keeping the
    // date, minutes and seconds.
    QCOMPARE(edit.text(), QStringLiteral("2024-02-29 17:09:10"));
}

void tst_ZDateTimeEdit::typedDateLeavesPickedDate()
{
    ZDateTimeEdit edit;
    edit.setDisplayFormat(CalibrationFormat);
    // The value picked at construction, which typing must leave unchanged.
    const QDateTime picked = edit.pickedDateTime();
    edit.setDateTime(QDateTime(QDate(2011, 11, 11), QTime(11, 11, 11)));
    edit.show();
    edit.setFocus();
    edit.setSelectedSection(QDateTimeEdit::YearSection);
    // Up on the year section steps 2011 to 2012.
    QTest::keyClick(&edit, Qt::Key_Up);
    QCOMPARE(edit.dateTime(), QDateTime(QDate(2012, 11, 11), QTime(11, 11, 11)));
    QCOMPARE(edit.pickedDateTime(), picked);
    edit.showCalendarWidget();
    // The calendar opens on the old pick, not on the typed 2012 value.
    QCOMPARE(shownBy(edit.calendarWidget()), toSeconds(picked));
}

void tst_ZDateTimeEdit::opensBelowOrAbove_data()
{
    QTest::addColumn<bool>("cursorAtBottom");
    QTest::newRow("room below") << false;
    QTest::newRow("cursor near the bottom") << true;
}

void tst_ZDateTimeEdit::opensBelowOrAbove()
{
    QFETCH(bool, cursorAtBottom);
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    QWidget window;
    window.setGeometry(available.left() + 40, available.top() + 200, 400, 100);
    ZDateTimeEdit edit(&window);
    edit.setGeometry(10, 10, 200, 24);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    CalendarWidget* cal = edit.calendarWidget();
    const int calHeight = cal->height();
    // Only the cursor moves between the two rows; the window stays where it is, so the cursor
    // decides the side.
    QCursor::setPos(available.left() + 50, cursorAtBottom ? available.height() - 5 : available.top() + 5);
    edit.showCalendarWidget();
    // Above: the popup's top sits its height plus 2 px above the edit. Below: 2 px under the
    // edit's bottom, so a 24 px edit gives an offset of 26.
    const int offset = cursorAtBottom ? -(calHeight + 2) : edit.height() + 2;
    QCOMPARE(cal->pos(), edit.mapToGlobal(QPoint(0, offset)));
}

void tst_ZDateTimeEdit::displayFormatReachesPopup()
{
    ZDateTimeEdit edit;
    CalendarWidget* cal = edit.calendarWidget();
    edit.setDisplayFormat(QStringLiteral("hh:mm"));
    // With hours and minutes only, the day grid is hidden and the popup shrinks to 190×80.
    QVERIFY(!cal->cell(0)->isVisibleTo(cal));
    QCOMPARE(cal->minimumSize(), QSize(190, 80));

    edit.setDisplayFormat(CalibrationFormat);
    QCOMPARE(edit.displayFormat(), CalibrationFormat);
    // The full format shows all five choosers and the grid again, at 350×300.
    for (const char* name :
        {"comboBox_Year", "comboBox_Month", "comboBox_Hour", "comboBox_Min", "comboBox_Sec"})
        QVERIFY2(cal->findChild<QComboBox*>(QLatin1String(name))->isVisibleTo(cal), name);
    QVERIFY(cal->cell(0)->isVisibleTo(cal));
    QCOMPARE(cal->minimumSize(), QSize(350, 300));
}

TINTARO_TEST_MAIN(tst_ZDateTimeEdit)
#include "tst_ZDateTimeEdit.moc"
