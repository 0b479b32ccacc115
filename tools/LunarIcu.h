#pragma once
// The Korean lunisolar calendar as ICU computes it ("dangi"), for the table generator and the
// tests that check the committed year table. Needs ICU; the programs themselves never do.
#include <unicode/calendar.h>
#include <unicode/timezone.h>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace LunarIcu {

struct LunarDay
{
    int year = 0, month = 0, day = 0;
    bool leap = false;
};

// Dangi's extended year counts from 2333 BC.
constexpr int kDangiYearOffset = 2333;

class Converter
{
public:
    Converter()
    {
        UErrorCode st = U_ZERO_ERROR;
        m_dangi.reset(icu::Calendar::createInstance(icu::TimeZone::createTimeZone("GMT"),
                                                    icu::Locale("ko_KR@calendar=dangi"), st));
        m_greg.reset(icu::Calendar::createInstance(icu::TimeZone::createTimeZone("GMT"),
                                                   icu::Locale("en_US@calendar=gregorian"), st));
        if (U_FAILURE(st) || std::string(m_dangi->getType()) != "dangi")
            throw std::runtime_error("ICU has no dangi calendar");
    }

    // Noon of the day, so no time-zone edge can move it.
    UDate noonOf(int y, int m, int d)
    {
        UErrorCode st = U_ZERO_ERROR;
        m_greg->clear();
        m_greg->set(y, m - 1, d, 12, 0, 0);
        UDate t = m_greg->getTime(st);
        check(st);
        return t;
    }

    LunarDay at(UDate t)
    {
        UErrorCode st = U_ZERO_ERROR;
        m_dangi->setTime(t, st);
        LunarDay r;
        r.year = m_dangi->get(UCAL_EXTENDED_YEAR, st) - kDangiYearOffset;
        r.month = m_dangi->get(UCAL_MONTH, st) + 1;
        r.leap = m_dangi->get(UCAL_IS_LEAP_MONTH, st) != 0;
        r.day = m_dangi->get(UCAL_DATE, st);
        check(st);
        return r;
    }

    LunarDay fromSolar(int y, int m, int d) { return at(noonOf(y, m, d)); }

    // Five-character records (length digit, leap code, month mask in hex) for the lunar years
    // first..last, by walking every solar day from the new year of `first` (given as solar date).
    std::vector<std::string> records(int first, int last, int newYearY, int newYearM, int newYearD)
    {
        struct Month { int year, month; bool leap; int len; };
        std::vector<Month> months;
        for (UDate t = noonOf(newYearY, newYearM, newYearD);; t += 86400000.0) {
            LunarDay l = at(t);
            if (l.year > last)
                break;
            if (l.day == 1)
                months.push_back({l.year, l.month, l.leap, 0});
            if (months.empty())
                throw std::runtime_error("walk does not start on a new moon");
            ++months.back().len;
        }
        std::vector<std::string> out;
        for (int y = first; y <= last; ++y) {
            int total = 0, mask = 0;
            char leap = ' ';
            for (const auto &m : months) {
                if (m.year != y)
                    continue;
                total += m.len;
                if (m.leap)
                    leap = char((m.len == 29 ? 'A' : 'a') + m.month);
                else if (m.len == 30)
                    mask |= 1 << (12 - m.month);
            }
            static const int lengths[] = {353, 354, 355, 383, 384, 385};
            char digit = '0';
            for (int i = 0; i < 6; ++i)
                if (lengths[i] == total)
                    digit = char('1' + i);
            if (digit == '0')
                throw std::runtime_error("unexpected lunar year length " + std::to_string(total));
            static const char hex[] = "0123456789ABCDEF";
            out.push_back(std::string{digit, leap, hex[(mask >> 8) & 15], hex[(mask >> 4) & 15], hex[mask & 15]});
        }
        return out;
    }

private:
    static void check(UErrorCode st)
    {
        if (U_FAILURE(st))
            throw std::runtime_error(std::string("ICU: ") + u_errorName(st));
    }
    std::unique_ptr<icu::Calendar> m_dangi, m_greg;
};

} // namespace LunarIcu
