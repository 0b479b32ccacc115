#pragma once
#include "common/ThisYearBirthday.h"
#include <QString>
#include <functional>

class Table;

// Recomputes YBirthDay and Nai of every member row the table shows, in its order, in one
// transaction; progress(done, total) after each row. Returns the number of rows (0 for an
// empty table, where nothing is done). The table's current row is read again afterwards.
int RecomputeBirthdays(Table &members, int year, TSolarLunar &converter,
                       const std::function<void(int, int)> &progress = {});
