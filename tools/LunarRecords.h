#pragma once
// Turns the lunar dates of consecutive solar days into the desk's five-character year records:
// length digit "1".."6", leap code (space, "B".."L" for a leap month of 29 days after month
// letter - "A", "b".."l" for one of 30 days), and the twelve regular months' sizes as three hex
// digits (month 1 in the highest bit, a set bit for 30 days).
#include <stdexcept>
#include <string>
#include <vector>

namespace LunarRecords {

struct Day
{
    int year = 0, month = 0, day = 0;
    bool leap = false;
};

// `days` holds one entry per solar day, the first being new year's day of lunar year `first`,
// and runs at least to the last day of lunar year `last`.
inline std::vector<std::string> fromDays(const std::vector<Day> &days, int first, int last)
{
    struct Month { int year, month; bool leap; int len; };
    std::vector<Month> months;
    for (const Day &d : days) {
        if (d.year > last)
            break;
        if (d.day == 1)
            months.push_back({d.year, d.month, d.leap, 0});
        if (months.empty())
            throw std::runtime_error("the days do not start on a new moon");
        ++months.back().len;
    }
    if (months.empty() || months.back().year != last || days.empty() || days.back().year <= last)
        throw std::runtime_error("the days end before the last lunar year does");

    static const int lengths[] = {353, 354, 355, 383, 384, 385};
    static const char hex[] = "0123456789ABCDEF";
    std::vector<std::string> out;
    for (int y = first; y <= last; ++y) {
        int total = 0, mask = 0;
        char leap = ' ';
        for (const auto &m : months) {
            if (m.year != y)
                continue;
            total += m.len;
            if (m.leap)
                leap = char((m.len == 29 ? 'A' : 'a') + m.month); // "M" after month 12: see isDeskCode
            else if (m.len == 30)
                mask |= 1 << (12 - m.month);
        }
        char digit = '0';
        for (int i = 0; i < 6; ++i)
            if (lengths[i] == total)
                digit = char('1' + i);
        if (digit == '0')
            throw std::runtime_error(std::to_string(y) + ": unexpected lunar year length " + std::to_string(total));
        out.push_back(std::string {digit, leap, hex[(mask >> 8) & 15], hex[(mask >> 4) & 15], hex[mask & 15]});
    }
    return out;
}

// The desk's code has letters for a leap month after months 1 to 11 only.
inline bool isDeskCode(const std::string &record)
{
    const char c = record.size() == 5 ? record[1] : '?';
    return c == ' ' || (c >= 'B' && c <= 'L') || (c >= 'b' && c <= 'l');
}

} // namespace LunarRecords
