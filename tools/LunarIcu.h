#pragma once
// The Korean lunisolar calendar as ICU computes it ("dangi"), for the table generator and the
// tests that check the committed year table. Needs ICU; the programs themselves never do.
#include "LunarRecords.h"
#include <unicode/calendar.h>
#include <unicode/timezone.h>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace LunarIcu {

using LunarDay = LunarRecords::Day;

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

    // The lunar dates of the solar days from y-m-d up to the first day of lunar year `after`.
    std::vector<LunarDay> daysFrom(int y, int m, int d, int after)
    {
        std::vector<LunarDay> out;
        for (UDate t = noonOf(y, m, d);; t += 86400000.0) {
            const LunarDay l = at(t);
            out.push_back(l);
            if (l.year >= after)
                return out;
        }
    }

    // Five-character records (see LunarRecords.h) for the lunar years first..last, by walking
    // every solar day from the new year of `first` (given as solar date). ICU's leap month after
    // month 12 (1889) comes back as "M", a code the desk's table has no use for.
    std::vector<std::string> records(int first, int last, int newYearY, int newYearM, int newYearD)
    {
        return LunarRecords::fromDays(daysFrom(newYearY, newYearM, newYearD, last + 1), first, last);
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
