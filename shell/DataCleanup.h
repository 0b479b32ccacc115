#pragma once
#include <QString>
#include <functional>

class SqliteDb;

// The "자료관리" commands that change many rows at once. Each runs as one transaction: all of it
// is written or, on any error, none of it.
namespace DataCleanup {

enum class Period { Visits, EnrolmentAmounts, DayTickets, GoodsSales };

// The question shown before a period command, from the dialog's start and end texts.
QString periodQuestion(Period kind, const QString &start, const QString &end);
// Deletes (or, for enrolments, zeroes the four amounts of) the rows whose date lies in
// start..end, both ends included. Returns the rows changed.
int runPeriod(SqliteDb &db, Period kind, const QString &start, const QString &end);

enum class Members { ClearSales, ClearJuno };
QString membersQuestion(Members kind);
int runMembers(SqliteDb &db, Members kind);

// An area code typed for the re-format: digits only, or empty.
bool isValidAreaCode(const QString &area);
// The re-formatted home and mobile numbers; a number SplitTel rejects comes back unchanged.
QString reformatHome(const QString &area, const QString &tel);
QString reformatMobile(const QString &tel);
// Rewrites Tel1 and HandPhone of every member; progress(done, count) after each row.
// Returns the rows changed.
int reformatTelephones(SqliteDb &db, const QString &area, const std::function<void(int, int)> &progress);

} // namespace DataCleanup
