#include "CalHelper.h"

namespace {

// Korean lunisolar calendar 1881-2050 as the Korean almanac (KASI) gives it, made by
// tools/gen_lunar_table (see there for the sources and the years where ICU differs).
const char *const kYearTable[Cal::kLastLunarYear - Cal::kFirstLunarYear + 1] = {
    /* 1881 */ "5H57A", "3 55B", "2 25D", "5F95B", "2 92B", "2 A95", "5ED95", "2 B4A", "3 B55", "5C6D5",
    /* 1891 */ "3 55B", "5G277", "2 257", "2 52B", "4FAAA", "3 E95", "2 6AA", "5DBAA", "3 AB5", "5I4BD",
    /* 1901 */ "2 4AE", "3 A57", "4F54D", "2 D26", "3 D95", "5e655", "2 56A", "3 9AD", "5C55D", "2 4AE",
    /* 1911 */ "5GA5B", "2 A4D", "2 D25", "5FDA9", "3 B55", "2 56A", "5CADA", "3 95D", "5H4BB", "2 49B",
    /* 1921 */ "2 A4B", "5FB4B", "2 6A9", "2 AD4", "6EBB5", "2 2B6", "3 95B", "5C537", "2 497", "4G656",
    /* 1931 */ "2 E4A", "3 EA5", "5f6A9", "3 5B5", "2 2B6", "5d8AE", "2 92E", "5hC8D", "2 C95", "2 D4A",
    /* 1941 */ "5gD8A", "3 B69", "3 56D", "5e25B", "2 25D", "2 92D", "5CD2B", "2 A95", "5HD55", "2 B4A",
    /* 1951 */ "3 B55", "5f555", "3 4DB", "2 25B", "5d857", "2 52B", "5IA9B", "2 695", "2 6AA", "5GAEA",
    /* 1961 */ "3 AB5", "2 4B6", "5EAAE", "3 A57", "2 527", "4D726", "3 D95", "5H6B5", "2 56A", "3 9AD",
    /* 1971 */ "5F4DD", "2 4AE", "2 A4E", "5ED4D", "2 D25", "5ID59", "2 B54", "3 D6A", "5g95A", "3 95B",
    /* 1981 */ "2 49B", "5EA9B", "2 A4B", "5KB27", "2 6A5", "2 6D4", "6GB75", "2 2B6", "3 95B", "5F4B7",
    /* 1991 */ "2 497", "2 64B", "4D74A", "3 EA5", "5I6D9", "3 5AD", "2 2B6", "5F96E", "2 92E", "2 C96",
    /* 2001 */ "5EE95", "2 D4A", "3 DA5", "5C755", "2 56C", "6HABB", "2 25D", "2 92D", "5FCAB", "2 A95",
    /* 2011 */ "2 B4A", "5dB4A", "3 B55", "5J55D", "2 4BA", "3 A5B", "5F557", "2 52B", "2 A95", "5EB95",
    /* 2021 */ "2 6AA", "3 AD5", "5C6B5", "2 4B6", "5GA6E", "3 A57", "2 527", "4F6A6", "3 D93", "2 5AA",
    /* 2031 */ "5DB6A", "3 96D", "5L4AF", "2 4AE", "2 A4D", "5gD0D", "2 D25", "2 D52", "5FDD4", "3 B6A",
    /* 2041 */ "3 96D", "5C55B", "2 49B", "5HA57", "2 A4B", "2 B25", "5fB25", "2 6D4", "3 ADA", "5d8B6",
};

const int kYearLengths[6] = {353, 354, 355, 383, 384, 385};

const int kMonthDays[13] = {0, 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

long long floorDiv(long long a, long long b)
{
    long long q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

// Leap years in [0, year - 1]; negative for years before 0.
long long leapYearsBefore(long long year)
{
    const long long x = year - 1;
    auto multiples = [x](long long k) { return floorDiv(x, k) + 1; };
    return multiples(4) - multiples(100) + multiples(400) - multiples(4000);
}

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return 0;
}

} // namespace

namespace Cal {

const char *lunarYearRecord(int lunarYear)
{
    if (lunarYear < kFirstLunarYear || lunarYear > kLastLunarYear)
        return nullptr;
    return kYearTable[lunarYear - kFirstLunarYear];
}

int lunarYearLength(int lunarYear)
{
    const char *r = lunarYearRecord(lunarYear);
    return r ? kYearLengths[r[0] - '1'] : 0;
}

int leapPosition(int lunarYear)
{
    const char *r = lunarYearRecord(lunarYear);
    if (!r || r[1] == ' ')
        return 0;
    char c = r[1];
    if (c >= 'a' && c <= 'z')
        c = char(c - 'a' + 'A');
    return c - 64; // "B" (after month 1) sits at position 2
}

int lunarMonthList(int lunarYear, int lengths[13])
{
    const char *r = lunarYearRecord(lunarYear);
    if (!r)
        return 0;
    const int mask = hexDigit(r[2]) << 8 | hexDigit(r[3]) << 4 | hexDigit(r[4]);
    const int leapPos = leapPosition(lunarYear);
    int n = 0;
    for (int month = 1; month <= 12; ++month) {
        if (n + 1 == leapPos)
            lengths[n++] = (r[1] >= 'a' && r[1] <= 'z') ? 30 : 29;
        lengths[n++] = (mask & (1 << (12 - month))) ? 30 : 29;
    }
    if (n + 1 == leapPos)
        lengths[n++] = (r[1] >= 'a' && r[1] <= 'z') ? 30 : 29;
    return n;
}

QString weekDayName(int weekDay)
{
    static const char16_t *const names[7] = {u"일요일", u"월요일", u"화요일", u"수요일",
                                             u"목요일", u"금요일", u"토요일"};
    if (weekDay < 0 || weekDay > 6)
        return {};
    return QString::fromUtf16(names[weekDay]);
}

bool isLeapYear(int year)
{
    if (year % 4000 == 0)
        return false;
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int daysInMonth(int year, int month)
{
    if (month < 1 || month > 12)
        return 0;
    return month == 2 && isLeapYear(year) ? 29 : kMonthDays[month];
}

bool isValidDate(int year, int month, int day)
{
    return month >= 1 && month <= 12 && day >= 1 && day <= daysInMonth(year, month);
}

long long dayNumber(int year, int month, int day)
{
    return 365LL * year + leapYearsBefore(year) + CalDayOfYear(year, month, day) - 1;
}

void fromDayNumber(long long n, int &year, int &month, int &day)
{
    long long y = floorDiv(n * 10000, 3652425);
    while (dayNumber(int(y), 1, 1) > n)
        --y;
    while (dayNumber(int(y + 1), 1, 1) <= n)
        ++y;
    year = int(y);
    long long left = n - dayNumber(year, 1, 1);
    month = 1;
    while (left >= daysInMonth(year, month)) {
        left -= daysInMonth(year, month);
        ++month;
    }
    day = int(left) + 1;
}

} // namespace Cal

int CalDayOfYear(int year, int month, int day)
{
    int n = day;
    for (int m = 1; m < month && m <= 12; ++m)
        n += Cal::daysInMonth(year, m);
    return n;
}

// Whole years at once: the same count as walking them one by one.
long long CalDaysBetween(int y1, int m1, int d1, int y2, int m2, int d2)
{
    return Cal::dayNumber(y1, m1, d1) - Cal::dayNumber(y2, m2, d2);
}

int CalWeekDay(int year, int month, int day)
{
    int r = int(CalDaysBetween(year, month, day, 1996, 2, 4) % 7); // 1996-02-04 was a Sunday
    return r < 0 ? r + 7 : r;
}
