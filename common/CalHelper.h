#pragma once
#include <QString>

// Calendar data and day arithmetic behind the lunar calendar (TSolarLunar) and the weekday
// names. Gregorian rules with one addition: years divisible by 4000 are not leap years.
namespace Cal {

constexpr int kFirstLunarYear = 1881;
constexpr int kLastLunarYear = 2050;

// Five characters per lunar year 1881..2050: length digit "1".."6", leap-month code (space,
// "B".."M" for a 29-day leap month after month letter-"A", lower case for 30 days), and three
// hex digits of the twelve regular months (month 1 in the highest bit, set = 30 days).
const char *lunarYearRecord(int lunarYear); // nullptr outside the table

int lunarYearLength(int lunarYear);          // 353..385 days
// 1-based position of the leap month in the year's month list, 0 when there is none.
int leapPosition(int lunarYear);
// Lengths (29/30) of the year's months in order, the leap month included; 12 or 13 entries.
int lunarMonthList(int lunarYear, int lengths[13]);

QString weekDayName(int weekDay); // 0 = "일요일" .. 6 = "토요일"

bool isLeapYear(int year);
int daysInMonth(int year, int month);
bool isValidDate(int year, int month, int day);

// Days since 0000-01-01 (proleptic, 4000-year rule); the inverse fills y/m/d.
long long dayNumber(int year, int month, int day);
void fromDayNumber(long long n, int &year, int &month, int &day);

} // namespace Cal

// Day number within the year, 1 for the first of January.
int CalDayOfYear(int year, int month, int day);
// Signed days from date 2 to date 1 (positive when date 1 is later).
long long CalDaysBetween(int y1, int m1, int d1, int y2, int m2, int d2);
// 0 = Sunday .. 6 = Saturday.
int CalWeekDay(int year, int month, int day);
