#pragma once
#include "common/ThisYearBirthday.h"
#include <QString>
#include <functional>

class SqliteDb;

// Recomputes YBirthDay and Nai of every member of the member table from the birthdays as stored,
// in one transaction; progress(done, total) after each member. Returns the number of members (0
// for an empty table, where nothing is done). Screens showing the members read them again after.
int RecomputeBirthdays(SqliteDb &db, int year, TSolarLunar &converter,
                       const std::function<void(int, int)> &progress = {});
