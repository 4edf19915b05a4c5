/*
 * Checks DateCommonInfo's Gregorian helpers against QDate, and its Chinese lunar tables against
 * known dates and against rules that must hold on every day they cover. The lunar tables are
 * indexed from 1968 and cover 30 January 1968 to 31 December 2040. The solar-term table is indexed
 * from 1970, with twelve entries a year, and yields terms only for 1970 to 2038. lunarDate reports
 * a leap month as a negative month number. lunarDayText picks one label per day: a holiday,
 * festival or solar term before a month name, and a month name before a day name.
 */
#include "TintaroTest.h"

#include "widgets/DateCommonInfo.h"

#include <QDate>

class tst_DateCommonInfo : public QObject
{
    Q_OBJECT

private slots:
    void gregorianAgreesWithQDate();
    void gregorianEdges();
    void tableRows();
    void lunarDate_data();
    void lunarDate();
    void lunarDayText_data();
    void lunarDayText();
    void everyDateAnswersWithinTheTables();
    void lunarDaysRunWithoutGaps();
    void springFestivalIsFirstDay();
    void everyMonthHasTwoSolarTerms();
    void unusedHelpers();
};

void tst_DateCommonInfo::gregorianAgreesWithQDate()
{
    // Covers the chooser's whole range of 1900 to 2099, which includes the century rule: 1900 is
    // not a leap year and 2000 is.
    for (int y = 1900; y <= 2099; ++y) {
        QCOMPARE(DateCommonInfo::isLeapYear(y), QDate::isLeapYear(y));
        for (int m = 1; m <= 12; ++m) {
            const QDate first(y, m, 1);
            QCOMPARE(DateCommonInfo::daysInMonth(y, m), first.daysInMonth());
            QCOMPARE(DateCommonInfo::daysBeforeMonth(y, m), first.dayOfYear() - 1);
            // QDate numbers Sunday as 7, so the modulo maps it to 0; weekdayOfFirstDay counts from
            // Sunday as 0 up to Saturday as 6.
            QCOMPARE(DateCommonInfo::weekdayOfFirstDay(y, m), first.dayOfWeek() % 7);
        }
    }
}

void tst_DateCommonInfo::gregorianEdges()
{
    // 1 September 2024 was a Sunday and 1 January 2024 a Monday, so these pin the Sunday-as-0
    // numbering directly.
    QCOMPARE(DateCommonInfo::weekdayOfFirstDay(2024, 9), 0);
    QCOMPARE(DateCommonInfo::weekdayOfFirstDay(2024, 1), 1);
    QCOMPARE(DateCommonInfo::daysInMonth(2024, 2), 29);
    QCOMPARE(DateCommonInfo::daysInMonth(2100, 2), 28);
    // Month 13 is outside the calendar; the test pins the value returned for it (30), and the next
    // two lines pin 0 from daysBeforeMonth for months 0 and 13.
    QCOMPARE(DateCommonInfo::daysInMonth(2024, 13), 30);
    QCOMPARE(DateCommonInfo::daysBeforeMonth(2024, 0), 0);
    QCOMPARE(DateCommonInfo::daysBeforeMonth(2024, 13), 0);
    QVERIFY(!DateCommonInfo::isLeapYear(1900));
    QVERIFY(DateCommonInfo::isLeapYear(2000));
}

void tst_DateCommonInfo::tableRows()
{
    // Both lunar tables are indexed by year minus 1968, so index 0 is the first Chinese year the
    // tables describe.
    const auto spring = [](int y) { return DateCommonInfo::SpringFestivalTable[y - 1968]; };
    const auto months = [](int y) { return DateCommonInfo::LunarMonthTable[y - 1968]; };
    QCOMPARE(spring(1968), 130);
    QCOMPARE(spring(1969), 217);
    QCOMPARE(spring(2023), 122);
    QCOMPARE(spring(2024), 210);
    QCOMPARE(spring(2040), 212);
    QCOMPARE(months(1968), 461653);
    QCOMPARE(months(1969), 1386);
    QCOMPARE(months(2023), 133557);
    QCOMPARE(months(2024), 1206);
    QCOMPARE(months(2040), 2906);
    QCOMPARE(DateCommonInfo::SolarTermTable[0], 0x95);
    // The solar-term table starts in 1970 with twelve entries a year, one per Gregorian month;
    // (2024 - 1970) * 12 + 2 = 650 is March 2024.
    QCOMPARE(DateCommonInfo::SolarTermTable[(2024 - 1970) * 12 + 2], 0xA5);
    QCOMPARE(DateCommonInfo::SolarTermTable[DateCommonInfo::SolarTermCount - 1], 0x87);
}

void tst_DateCommonInfo::lunarDate_data()
{
    QTest::addColumn<QDate>("date");
    QTest::addColumn<int>("lunarMonth");
    QTest::addColumn<int>("lunarDay");
    // Rows with a negative lunarMonth expect a leap month, so -2 is the leap month that follows
    // the ordinary second month.
    QTest::newRow("first day of the tables") << QDate(1968, 1, 30) << 1 << 1;
    QTest::newRow("last day of a Chinese year") << QDate(1969, 2, 16) << 12 << 30;
    QTest::newRow("Chinese new year 2000") << QDate(2000, 2, 5) << 1 << 1;
    QTest::newRow("eve of 2024") << QDate(2024, 2, 9) << 12 << 30;
    QTest::newRow("new year 2024") << QDate(2024, 2, 10) << 1 << 1;
    QTest::newRow("leap 2nd month 2023") << QDate(2023, 3, 22) << -2 << 1;
    QTest::newRow("leap 4th month 2020") << QDate(2020, 5, 23) << -4 << 1;
    // In 1984 the leap month came after the tenth, so by 31 December the count has moved on to the
    // ordinary eleventh month.
    QTest::newRow("leap 10th month 1984, after it") << QDate(1984, 12, 31) << 11 << 10;
    QTest::newRow("leap 11th month 2033") << QDate(2033, 12, 22) << -11 << 1;
    // A leap month started in 2033 is still running on 1 January 2034, so the lunar year and the
    // Gregorian year disagree here.
    QTest::newRow("leap month across the year end") << QDate(2034, 1, 1) << -11 << 11;
    QTest::newRow("1978, 7th month of 30 days") << QDate(1978, 9, 16) << 8 << 14;
    QTest::newRow("last day of the tables") << QDate(2040, 12, 31) << 11 << 28;
}

void tst_DateCommonInfo::lunarDate()
{
    QFETCH(QDate, date);
    QFETCH(int, lunarMonth);
    QFETCH(int, lunarDay);
    int m = 0, d = 0;
    QVERIFY(DateCommonInfo::lunarDate(date.year(), date.month(), date.day(), &m, &d));
    QCOMPARE(m, lunarMonth);
    QCOMPARE(d, lunarDay);
}

void tst_DateCommonInfo::lunarDayText_data()
{
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QString>("text");
    QTest::newRow("Spring Festival") << QDate(2024, 2, 10) << QStringLiteral("春节");
    QTest::newRow("30th of the 12th month") << QDate(2024, 2, 9) << QStringLiteral("三十");
    QTest::newRow("first day of a leap month") << QDate(2023, 3, 22) << QStringLiteral("闰二月");
    QTest::newRow("second day of a leap month") << QDate(2023, 3, 23) << QStringLiteral("初二");
    QTest::newRow("leap 4th month") << QDate(2020, 5, 23) << QStringLiteral("闰四月");
    // 20 April 2023 is a solar term day and also the first day of a lunar month; the term wins
    // over the month name.
    QTest::newRow("term beats month name") << QDate(2023, 4, 20) << QStringLiteral("谷雨");
    QTest::newRow("month name") << QDate(2024, 5, 8) << QStringLiteral("四月");
    QTest::newRow("first term of March") << QDate(2024, 3, 5) << QStringLiteral("惊蛰");
    QTest::newRow("second term of December") << QDate(2024, 12, 21) << QStringLiteral("冬至");
    QTest::newRow("lantern festival") << QDate(2024, 2, 24) << QStringLiteral("元宵节");
    QTest::newRow("dragon boat") << QDate(2024, 6, 10) << QStringLiteral("端午节");
    QTest::newRow("mid-autumn") << QDate(2024, 9, 17) << QStringLiteral("中秋节");
    QTest::newRow("mid-autumn 1978") << QDate(1978, 9, 17) << QStringLiteral("中秋节");
    // National Day outranks whatever lunar day or term falls on 1 October.
    QTest::newRow("holiday beats lunar day") << QDate(2024, 10, 1) << QStringLiteral("国庆节");
    QTest::newRow("new year's day") << QDate(2024, 1, 1) << QStringLiteral("元旦");
    QTest::newRow("christmas eve") << QDate(2024, 12, 24) << QStringLiteral("圣诞节");
    QTest::newRow("christmas day is a lunar day") << QDate(2024, 12, 25) << QStringLiteral("廿五");
    // The 15th of March is not a term day in 2024, so the plain lunar day name is shown.
    QTest::newRow("15th carries no term") << QDate(2024, 3, 15) << QStringLiteral("初六");
    // The 1969 lunar data is present, but there are no solar terms before 1970; the day name must
    // still come through.
    QTest::newRow("lunar day before the terms table") << QDate(1969, 3, 6) << QStringLiteral("十八");
    QTest::newRow("first day of the tables") << QDate(1968, 1, 30) << QStringLiteral("春节");
    QTest::newRow("day before the tables") << QDate(1968, 1, 29) << QString();
    // Even a fixed Gregorian holiday yields nothing outside the lunar range, so the range check
    // comes before the holiday lookup.
    QTest::newRow("holiday before the tables") << QDate(1968, 1, 1) << QString();
    QTest::newRow("last day of the tables") << QDate(2040, 12, 31) << QStringLiteral("廿八");
    QTest::newRow("day after the tables") << QDate(2041, 1, 1) << QString();
    QTest::newRow("first year of the chooser") << QDate(1900, 1, 1) << QString();
    QTest::newRow("last year of the chooser") << QDate(2099, 12, 31) << QString();
}

void tst_DateCommonInfo::lunarDayText()
{
    QFETCH(QDate, date);
    QFETCH(QString, text);
    QCOMPARE(DateCommonInfo::lunarDayText(date.year(), date.month(), date.day()), text);
}

// The popup asks for every day it can show; none may read past the tables
// (this test also runs in the sanitizer build).
void tst_DateCommonInfo::everyDateAnswersWithinTheTables()
{
    const QDate firstLunar(1968, 1, 30);
    const QDate lastLunar(2040, 12, 31);
    // Runs one month past each end of the 1900 to 2099 range, so lookups just outside it are
    // exercised too.
    for (QDate d(1899, 12, 1); d <= QDate(2100, 1, 31); d = d.addDays(1)) {
        const QString text = DateCommonInfo::lunarDayText(d.year(), d.month(), d.day());
        const QString monthDay = DateCommonInfo::lunarMonthDayText(d.year(), d.month(), d.day());
        const QString term = DateCommonInfo::solarTermText(d.year(), d.month(), d.day());
        const bool inLunar = d >= firstLunar && d <= lastLunar;
        // Both texts must be empty exactly outside the lunar range and non-empty inside it;
        // text.isEmpty() == inLunar flags a failure in either direction.
        if (text.isEmpty() == inLunar || monthDay.isEmpty() == inLunar)
            QFAIL(qPrintable(d.toString(Qt::ISODate)));
        // A solar term outside 1970 to 2038 would mean the table was read out of range.
        if (!term.isEmpty() && (d.year() < 1970 || d.year() > 2038))
            QFAIL(qPrintable(d.toString(Qt::ISODate)));
    }
    // Arguments that are no date at all.
    QCOMPARE(DateCommonInfo::lunarDayText(2024, 0, 1), QString());
    QCOMPARE(DateCommonInfo::lunarDayText(2024, 13, 1), QString());
    // 30 February and day 0 are invalid dates; these must yield an empty result rather than be
    // carried into a neighbouring month.
    QCOMPARE(DateCommonInfo::lunarDayText(2024, 2, 30), QString());
    QCOMPARE(DateCommonInfo::lunarDayText(2024, 1, 0), QString());
    QCOMPARE(DateCommonInfo::solarTermText(2024, 0, 6), QString());
    QCOMPARE(DateCommonInfo::solarTermText(2024, 13, 6), QString());
    QCOMPARE(DateCommonInfo::solarTermText(1969, 12, 7), QString());
    QCOMPARE(DateCommonInfo::solarTermText(2039, 1, 5), QString());
}

// Walks every day the tables cover: each day is the next lunar day, months
// have 29 or 30 days and follow each other, a leap month repeating the one
// before it. A wrong bit in a table breaks the chain.
void tst_DateCommonInfo::lunarDaysRunWithoutGaps()
{
    // Seeds the previous day as the 29th of the twelfth month, so 30 January 1968 must come out as
    // 1/1.
    int prevMonth = 12, prevDay = 29; // the day before 30 January 1968 ended a Chinese year
    int leapMonths = 0;
    for (QDate d(1968, 1, 30); d <= QDate(2040, 12, 31); d = d.addDays(1)) {
        int m = 0, day = 0;
        if (!DateCommonInfo::lunarDate(d.year(), d.month(), d.day(), &m, &day))
            QFAIL(qPrintable(d.toString(Qt::ISODate)));
        bool ok;
        if (day == 1) {
            const int prev = qAbs(prevMonth);
            // Wraps the twelfth month to the first: prev 12 gives 12 % 12 + 1 = 1.
            const bool nextMonth = m == prev % 12 + 1;
            // A leap month must repeat the ordinary month just ended; prevMonth > 0 rules out a
            // leap month directly after another leap month.
            const bool leap = m == -prev && prevMonth > 0;
            // The month that just ended must have had 29 or 30 days.
            ok = (prevDay == 29 || prevDay == 30) && (nextMonth || leap);
            if (leap)
                ++leapMonths;
        } else {
            // Inside a month, the month stays the same and the day goes up by exactly one, never
            // past 30.
            ok = m == prevMonth && day == prevDay + 1 && day <= 30;
        }
        if (!ok)
            QFAIL(qPrintable(QStringLiteral("%1: %2/%3 after %4/%5")
                                 .arg(d.toString(Qt::ISODate))
                                 .arg(m)
                                 .arg(day)
                                 .arg(prevMonth)
                                 .arg(prevDay)));
        prevMonth = m;
        prevDay = day;
    }
    // The total number of leap months in 1968 to 2040 must be 27.
    QCOMPARE(leapMonths, 27);
}

void tst_DateCommonInfo::springFestivalIsFirstDay()
{
    for (int y = 1968; y <= 2040; ++y) {
        const int entry = DateCommonInfo::SpringFestivalTable[y - 1968];
        // Each entry packs month * 100 + day, so 130 is 30 January and 217 is 17 February.
        const QDate first(y, entry / 100, entry % 100);
        QVERIFY(first.isValid());
        QVERIFY(first.month() == 1 || first.month() == 2);
        int m = 0, d = 0;
        QVERIFY(DateCommonInfo::lunarDate(y, first.month(), first.day(), &m, &d));
        QCOMPARE(m, 1);
        QCOMPARE(d, 1);
        // springFestivalDate packs the same date as month * 256 + day; for 2024, 2 * 256 + 10 =
        // 522.
        QCOMPARE(DateCommonInfo::springFestivalDate(y), first.month() * 256 + first.day());
    }
    // Years just outside the table give 0.
    QCOMPARE(DateCommonInfo::springFestivalDate(1967), 0);
    QCOMPARE(DateCommonInfo::springFestivalDate(2041), 0);
}

void tst_DateCommonInfo::everyMonthHasTwoSolarTerms()
{
    for (int y = 1970; y <= 2038; ++y) {
        for (int m = 1; m <= 12; ++m) {
            QStringList terms;
            for (int d = 1; d <= DateCommonInfo::daysInMonth(y, m); ++d) {
                const QString t = DateCommonInfo::solarTermText(y, m, d);
                if (!t.isEmpty())
                    terms << t;
            }
            // SolarTermNames holds two names per Gregorian month, in calendar order, starting from
            // January at indices 0 and 1. The comparison also checks that the two terms appear in
            // that order within the month.
            const QStringList expected{
                DateCommonInfo::SolarTermNames[2 * (m - 1)], DateCommonInfo::SolarTermNames[2 * (m - 1) + 1]};
            if (terms != expected)
                QFAIL(qPrintable(QStringLiteral("%1-%2: %3").arg(y).arg(m).arg(terms.join(','))));
        }
    }
}

void tst_DateCommonInfo::unusedHelpers()
{
    QCOMPARE(DateCommonInfo::stemBranchYearText(2024), QStringLiteral("甲辰龙年"));
    QCOMPARE(DateCommonInfo::stemBranchYearText(1925), QStringLiteral("乙丑牛年"));
    // 1925 gives text but 1924 does not, so the test pins 1925 as the first year
    // stemBranchYearText answers.
    QCOMPARE(DateCommonInfo::stemBranchYearText(1924), QString());
    // On the first day of a lunar month, only the month name is returned; on later days, the day
    // name is appended to it.
    QCOMPARE(DateCommonInfo::lunarMonthDayText(2024, 2, 10), QStringLiteral("正月"));
    QCOMPARE(DateCommonInfo::lunarMonthDayText(2024, 2, 24), QStringLiteral("正月十五"));
    QCOMPARE(DateCommonInfo::lunarMonthDayText(2023, 3, 22), QStringLiteral("闰二月"));
    QCOMPARE(DateCommonInfo::lunarMonthDayText(2023, 3, 23), QStringLiteral("闰二月初二"));
    QCOMPARE(DateCommonInfo::solarHolidayText(12, 25), QString());
    // A leap eighth month carries no mid-autumn festival on its 15th, so festivals match only
    // ordinary months.
    QCOMPARE(DateCommonInfo::lunarFestivalText(-8, 15), QString());
}

TINTARO_TEST_MAIN(tst_DateCommonInfo)
#include "tst_DateCommonInfo.moc"
