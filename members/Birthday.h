#pragma once
#include <QString>
#include <functional>

class TSolarLunar;
class Table;

// This year's solar birthday of a member and the age counted the Korean way (1 in the year of
// birth), from the stored birthday and whether it is kept solar ("양") or lunar ("음").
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

// Recomputes YBirthDay and Nai of every member row the table shows, in its order, in one
// transaction; progress(done, total) after each row. Returns the number of rows (0 for an
// empty table, where nothing is done). The table's current row is read again afterwards.
int RecomputeBirthdays(Table &members, int year, TSolarLunar &converter,
                       const std::function<void(int, int)> &progress = {});
