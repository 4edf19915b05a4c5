/*
 * Static calendar arithmetic. Gregorian day counts and the weekday of a month's first day lay out
 * a month. lunarDate maps a Gregorian date to a lunar month and day through SpringFestivalTable
 * and LunarMonthTable, and lunarDayText builds one label for a day cell on top of it. Each text
 * helper returns an empty QString when a date falls outside its table or matches nothing, so a
 * caller can test isEmpty() and fall through to the next choice. Index 0 of the lunar day and
 * month names is a placeholder because lunar days and months count from 1.
 */
#include "DateCommonInfo.h"

#include <QDebug>

// Days of a common year that come before each month, indexed 1..12 with slot 0 unused; March gives
// 59 = 31 + 28.
const int DateCommonInfo::DaysBeforeMonthTable[13]
    = {0, 0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};

const QString DateCommonInfo::LunarDayNames[31] = {
    QStringLiteral("*"),
    QStringLiteral("初一"),
    QStringLiteral("初二"),
    QStringLiteral("初三"),
    QStringLiteral("初四"),
    QStringLiteral("初五"),
    QStringLiteral("初六"),
    QStringLiteral("初七"),
    QStringLiteral("初八"),
    QStringLiteral("初九"),
    QStringLiteral("初十"),
    QStringLiteral("十一"),
    QStringLiteral("十二"),
    QStringLiteral("十三"),
    QStringLiteral("十四"),
    QStringLiteral("十五"),
    QStringLiteral("十六"),
    QStringLiteral("十七"),
    QStringLiteral("十八"),
    QStringLiteral("十九"),
    QStringLiteral("二十"),
    QStringLiteral("廿一"),
    QStringLiteral("廿二"),
    QStringLiteral("廿三"),
    QStringLiteral("廿四"),
    QStringLiteral("廿五"),
    QStringLiteral("廿六"),
    QStringLiteral("廿七"),
    QStringLiteral("廿八"),
    QStringLiteral("廿九"),
    QStringLiteral("三十"),
};

const QString DateCommonInfo::LunarMonthNames[13] = {
    QStringLiteral("*"),
    QStringLiteral("正月"),
    QStringLiteral("二月"),
    QStringLiteral("三月"),
    QStringLiteral("四月"),
    QStringLiteral("五月"),
    QStringLiteral("六月"),
    QStringLiteral("七月"),
    QStringLiteral("八月"),
    QStringLiteral("九月"),
    QStringLiteral("十月"),
    QStringLiteral("冬月"),
    QStringLiteral("腊月"),
};

const QString DateCommonInfo::WeekdayNames[7] = {
    QStringLiteral("Sun"),
    QStringLiteral("Mon"),
    QStringLiteral("Tue"),
    QStringLiteral("Wed"),
    QStringLiteral("Thur"),
    QStringLiteral("Fri"),
    QStringLiteral("Sat"),
};

const QString DateCommonInfo::SolarTermNames[24] = {
    QStringLiteral("小寒"),
    QStringLiteral("大寒"),
    QStringLiteral("立春"),
    QStringLiteral("雨水"),
    QStringLiteral("惊蛰"),
    QStringLiteral("春分"),
    QStringLiteral("清明"),
    QStringLiteral("谷雨"),
    QStringLiteral("立夏"),
    QStringLiteral("小满"),
    QStringLiteral("芒种"),
    QStringLiteral("夏至"),
    QStringLiteral("小暑"),
    QStringLiteral("大暑"),
    QStringLiteral("立秋"),
    QStringLiteral("处暑"),
    QStringLiteral("白露"),
    QStringLiteral("秋分"),
    QStringLiteral("寒露"),
    QStringLiteral("霜降"),
    QStringLiteral("立冬"),
    QStringLiteral("小雪"),
    QStringLiteral("大雪"),
    QStringLiteral("冬至"),
};

const QString DateCommonInfo::ZodiacNames[12] = {
    QStringLiteral("鼠"),
    QStringLiteral("牛"),
    QStringLiteral("虎"),
    QStringLiteral("兔"),
    QStringLiteral("龙"),
    QStringLiteral("蛇"),
    QStringLiteral("马"),
    QStringLiteral("羊"),
    QStringLiteral("猴"),
    QStringLiteral("鸡"),
    QStringLiteral("狗"),
    QStringLiteral("猪"),
};

const QString DateCommonInfo::BranchNames[12] = {
    QStringLiteral("子"),
    QStringLiteral("丑"),
    QStringLiteral("寅"),
    QStringLiteral("卯"),
    QStringLiteral("辰"),
    QStringLiteral("巳"),
    QStringLiteral("午"),
    QStringLiteral("未"),
    QStringLiteral("申"),
    QStringLiteral("酉"),
    QStringLiteral("戌"),
    QStringLiteral("亥"),
};

const QString DateCommonInfo::StemNames[10] = {
    QStringLiteral("甲"),
    QStringLiteral("乙"),
    QStringLiteral("丙"),
    QStringLiteral("丁"),
    QStringLiteral("戊"),
    QStringLiteral("己"),
    QStringLiteral("庚"),
    QStringLiteral("辛"),
    QStringLiteral("壬"),
    QStringLiteral("癸"),
};

DateCommonInfo::DateCommonInfo(QObject* parent)
    : QObject(parent)
{
}

bool DateCommonInfo::isLeapYear(int year)
{
    // 2024 and 2000 are leap years; 1900 is not, because it divides by 100 but not by 400.
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int DateCommonInfo::daysBeforeMonth(int year, int month)
{
    // A month outside 1..12 gives 0 instead of reading outside the table.
    if (month < 1 || month > 12)
        return 0;
    int days = DaysBeforeMonthTable[month];
    // The leap day counts only for months after February: daysBeforeMonth(2024, 3) = 60.
    if (month > 2 && isLeapYear(year))
        ++days;
    return days;
}

int DateCommonInfo::daysInMonth(int year, int month)
{
    switch (month) {
    case 1:
    case 3:
    case 5:
    case 7:
    case 8:
    case 10:
    case 12:
        return 31;
    case 2:
        return isLeapYear(year) ? 29 : 28;
    default:
        // Covers April, June, September and November, and also any out-of-range month, which
        // therefore gets 30.
        return 30;
    }
}

int DateCommonInfo::weekdayOfFirstDay(int year, int month)
{
    const int y = year;
    // Each year moves January 1 on by one weekday, and each leap year before y by one more. For
    // 2024: 2024 + 505 - 20 + 5 = 2514, and 2514 % 7 = 1, a Monday. March adds 60, and 61 % 7 = 5
    // gives Friday.
    return (daysBeforeMonth(y, month) + (y + (y - 1) / 4 - (y - 1) / 100 + (y - 1) / 400) % 7) % 7;
}

bool DateCommonInfo::lunarDate(int year, int month, int day, int* lunarMonth, int* lunarDay)
{
    // Rejects impossible dates before any table is indexed.
    if (month < 1 || month > 12 || day < 1 || day > daysInMonth(year, month))
        return false;
    int i = year - FirstLunarYear;
    if (i < 0 || i >= LunarYearCount)
        return false;

    // Entries are month * 100 + day of the lunar year's first day, so 210 would split into month
    // 2, day 10.
    int sm = SpringFestivalTable[i] / 100;
    int sd = SpringFestivalTable[i] % 100;
    int k;
    // A date before this year's start belongs to the lunar year that began in the previous
    // Gregorian year, one table entry earlier.
    if (month < sm || (month == sm && day < sd)) {
        // Still in the Chinese year that began in the previous Gregorian year.
        if (--i < 0)
            return false;
        sm = SpringFestivalTable[i] / 100;
        sd = SpringFestivalTable[i] % 100;
        // k is the 1-based day of the lunar year. (sm - 1) * 31 + sd is the start's day of year
        // when sm is 1 or 2. With a start on 22 January and the date 20 January after a common
        // year: 20 + 0 + 365 - 0 - 22 + 1 = 364.
        k = day + DaysBeforeMonthTable[month] + 365 - (sm - 1) * 31 - sd + 1;
        if ((year - 1) % 4 == 0)
            ++k;
    } else {
        // With a start on 10 February and the date 10 February: 10 + 31 - 31 - 10 + 1 = 1, the
        // first lunar day.
        k = day + DaysBeforeMonthTable[month] - (sm - 1) * 31 - sd + 1;
        if (year % 4 == 0 && month > 2)
            ++k;
    }
    if (k < 1)
        return false;

    // Walk the month lengths of the Chinese year until k falls into one.
    for (; i < LunarYearCount; ++i) {
        // Bit b gives a month of 29 days plus the bit, so a set bit means 30. An entry of at least
        // 0xFFF is read as 13 months (bits 12..0), any other as 12 (bits 11..0).
        const int entry = LunarMonthTable[i];
        const int top = entry >= 0xFFF ? 12 : 11;
        // The highest bit is read first, so it stands for the first month. When k outruns every
        // month, the outer loop carries it into the next year's entry.
        for (int b = top; b >= 0; --b) {
            const int length = 29 + ((entry >> b) & 1);
            if (k > length) {
                k -= length;
                continue;
            }
            // position is the 1-based month slot. In a 13-month year, entry / 65536 names the
            // month the leap month follows. With leapAfter 4, slots 1-4 stay 1-4, slot 5 becomes
            // -4, and slot 6 becomes 5.
            int position = top - b + 1;
            if (top == 12) {
                const int leapAfter = entry / 65536;
                if (position == leapAfter + 1)
                    position = -leapAfter;
                else if (position > leapAfter + 1)
                    --position;
            }
            *lunarMonth = position;
            *lunarDay = k;
            return true;
        }
    }
    // The walk ran past the last table year.
    return false;
}

QString DateCommonInfo::lunarDayText(int year, int month, int day)
{
    int lunarMonth = 0;
    int lunarDay = 0;
    if (!lunarDate(year, month, day, &lunarMonth, &lunarDay))
        return QString();
    const QString holiday = solarHolidayText(month, day);
    const QString term = solarTermText(year, month, day);

    // Priority order: the first day of a leap month, then the Gregorian holiday, then the lunar
    // festival (leap months are skipped), then the solar term. Otherwise the month name is used on
    // day 1 and the day name after it.
    if (lunarDay == 1 && lunarMonth < 0)
        return QStringLiteral("闰") + LunarMonthNames[-lunarMonth];
    if (!holiday.isEmpty())
        return holiday;
    if (lunarMonth > 0) {
        const QString festival = lunarFestivalText(lunarMonth, lunarDay);
        if (!festival.isEmpty())
            return festival;
    }
    if (!term.isEmpty())
        return term;
    return lunarDay == 1 ? LunarMonthNames[lunarMonth] : LunarDayNames[lunarDay];
}

QString DateCommonInfo::solarHolidayText(int month, int day)
{
    // month * 256 + day packs both into one switch key; 4 May gives 1280 + 4 = 1284.
    switch (month * 256 + day) {
    case 1 * 256 + 1:
        return QStringLiteral("元旦");
    case 2 * 256 + 14:
        return QStringLiteral("情人节");
    case 3 * 256 + 8:
        return QStringLiteral("妇女节");
    case 4 * 256 + 1:
        return QStringLiteral("愚人节");
    case 5 * 256 + 1:
        return QStringLiteral("劳动节");
    case 5 * 256 + 4:
        return QStringLiteral("青年节");
    case 6 * 256 + 1:
        return QStringLiteral("儿童节");
    case 7 * 256 + 1:
        return QStringLiteral("建党节");
    case 8 * 256 + 1:
        return QStringLiteral("建军节");
    case 9 * 256 + 10:
        return QStringLiteral("教师节");
    case 10 * 256 + 1:
        return QStringLiteral("国庆节");
    case 12 * 256 + 24:
        return QStringLiteral("圣诞节");
    default:
        return QString();
    }
}

QString DateCommonInfo::solarTermText(int year, int month, int day)
{
    if (month < 1 || month > 12)
        return QString();
    // One table entry per month from January 1970; March 1971 gives 12 + 2 = 14.
    const int index = (year - FirstSolarTermYear) * 12 + month - 1;
    // The year is tested separately because an earlier year would give a negative index.
    if (year < FirstSolarTermYear || index >= SolarTermCount)
        return QString();
    const int entry = SolarTermTable[index];
    // The high nibble counts back from day 15 for the month's first term and the low nibble
    // forward for its second. A high nibble of 9 gives day 6, and January's terms are names 0 and
    // 1.
    if (day < 15 && (entry >> 4) == 15 - day)
        return SolarTermNames[2 * (month - 1)];
    if (day > 15 && (entry & 0xF) == day - 15)
        return SolarTermNames[2 * (month - 1) + 1];
    return QString();
}

QString DateCommonInfo::lunarFestivalText(int lunarMonth, int lunarDay)
{
    // Same packing as solarHolidayText; leap months never reach this, because callers pass only
    // positive months.
    switch (lunarMonth * 256 + lunarDay) {
    case 1 * 256 + 1:
        return QStringLiteral("春节");
    case 1 * 256 + 15:
        return QStringLiteral("元宵节");
    case 2 * 256 + 2:
        return QStringLiteral("龙抬头");
    case 5 * 256 + 5:
        return QStringLiteral("端午节");
    case 7 * 256 + 7:
        return QStringLiteral("七夕节");
    case 8 * 256 + 15:
        return QStringLiteral("中秋节");
    case 9 * 256 + 9:
        return QStringLiteral("重阳节");
    case 12 * 256 + 8:
        return QStringLiteral("腊八节");
    default:
        return QString();
    }
}

QString DateCommonInfo::lunarMonthDayText(int year, int month, int day)
{
    int lunarMonth = 0;
    int lunarDay = 0;
    if (!lunarDate(year, month, day, &lunarMonth, &lunarDay))
        return QString();
    // A negative month is a leap month: its name takes the leap prefix and is looked up by the
    // absolute value.
    QString text
        = lunarMonth < 0 ? QStringLiteral("闰") + LunarMonthNames[-lunarMonth] : LunarMonthNames[lunarMonth];
    // The first day shows only the month name.
    if (lunarDay > 1)
        text += LunarDayNames[lunarDay];
    return text;
}

QString DateCommonInfo::stemBranchYearText(int year)
{
    // Only years after 1924 get a text. Stems repeat every 10 years and branches every 12, counted
    // from 1924. For 2024, n = 100 gives stem 0 and branch and zodiac 4.
    if (year <= 1924)
        return QString();
    const int n = year - 1924;
    return StemNames[n % 10] + BranchNames[n % 12] + ZodiacNames[n % 12] + QStringLiteral("年");
}

// Returns the year's lunar start packed as month * 256 + day, or 0 outside the table, and logs it
// through qDebug on every call.
int DateCommonInfo::springFestivalDate(int year)
{
    const int i = year - FirstLunarYear;
    if (i < 0 || i >= LunarYearCount)
        return 0;
    const int month = SpringFestivalTable[i] / 100;
    const int day = SpringFestivalTable[i] % 100;
    qDebug() << "spring festival" << year << month << day;
    return month * 256 + day;
}
