#pragma once

#include <QObject>
#include <QString>

// Calendar arithmetic of the date-time picker: the Gregorian helpers that lay
// out a month, and the Chinese lunar calendar that names a day (holiday,
// festival, solar term, or lunar day/month). The lunar tables cover the
// Chinese years 1968 to 2040 and the solar terms January 1970 to December
// 2038; outside them the lunar texts are empty.
class DateCommonInfo : public QObject
{
    Q_OBJECT
public:
    explicit DateCommonInfo(QObject* parent = nullptr);

    static bool isLeapYear(int year);
    static int daysBeforeMonth(int year, int month);
    static int daysInMonth(int year, int month);
    // 0 = Sunday ... 6 = Saturday
    static int weekdayOfFirstDay(int year, int month);

    static QString lunarDayText(int year, int month, int day);
    static QString solarHolidayText(int month, int day);
    static QString solarTermText(int year, int month, int day);
    static QString lunarFestivalText(int lunarMonth, int lunarDay);

    static QString lunarMonthDayText(int year, int month, int day);
    static QString stemBranchYearText(int year);
    static int springFestivalDate(int year);

    // Lunar month (negative for a leap month) and day of a Gregorian date;
    // false when the date lies outside the tables.
    static bool lunarDate(int year, int month, int day, int* lunarMonth, int* lunarDay);

    enum {
        FirstLunarYear = 1968,
        LunarYearCount = 73,
        FirstSolarTermYear = 1970,
        SolarTermCount = 828,
    };

    static const int SpringFestivalTable[LunarYearCount];
    static const int LunarMonthTable[LunarYearCount];
    static const int SolarTermTable[SolarTermCount];
    static const int DaysBeforeMonthTable[13];

    static const QString LunarDayNames[31];
    static const QString LunarMonthNames[13];
    static const QString WeekdayNames[7];
    static const QString SolarTermNames[24];
    static const QString ZodiacNames[12];
    static const QString BranchNames[12];
    static const QString StemNames[10];
};
