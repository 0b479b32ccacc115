#pragma once
#include <QString>

class TSolarLunar;

// This year's solar birthday of a member or a trainer and the age counted the Korean way (1 in
// the year of birth), from the stored birthday and whether it is kept solar ("양") or lunar ("음").
struct ThisYearBirthday
{
    bool valid = false;     // the birthday is a date text; nothing is computed otherwise
    bool dateKnown = false; // "양" or "음": yBirthDay is the result (empty when the converter
                            // rejected the lunar date); any other word leaves the stored one
    QString yBirthDay;      // "yyyy-MM-dd"
    int nai = 0;
};

// A lunar birthday whose day of lunar `year` falls into the next solar year is taken from
// lunar year - 1, so that the result always lies in `year`.
ThisYearBirthday CalcThisYearBirthday(const QString &birthDay, const QString &em, int year,
                                      TSolarLunar &converter);
