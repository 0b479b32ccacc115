#pragma once
#include <QDate>
#include <QString>
#include <functional>

class Query;
class SqliteDb;
class Table;

// The cash book's rules without widgets: the week a screen opens on, the list of a period with
// its sums, the running balance and the period delete with its carry-forward entry.

struct WeekRange
{
    QDate monday, sunday;
};
// Weeks run Monday to Sunday.
WeekRange WeekOf(const QDate &day);

struct PeriodSums
{
    double in = 0, out = 0;
    double diff() const { return in - out; }
};
// Sums of the entries dated from sDate to eDate, both included, compared as text.
PeriodSums AccountSums(SqliteDb &db, const QString &sDate, const QString &eDate);

// Runs the book's list for a period on q (the shared analysis query): the entries from sDate to
// eDate, both included, in the book's order (date, then entry number).
void OpenAccountList(Query &q, const QString &sDate, const QString &eDate);

// Called with the number of entries balanced so far and their total.
using BalanceProgress = std::function<void(int done, int total)>;

// Recomputes every stored balance in the book's order: the first entry's balance is its income
// minus its expense, each further one the previous balance plus income minus expense; an empty
// amount counts as 0 and nothing is rounded. One pass in one transaction: a failure leaves every
// balance as it was. Only balances that differ are written. Returns the number of entries.
int RebuildBalances(SqliteDb &db, const BalanceProgress &progress = {});
// The same for the book's cursor, which is left in the book's order and re-read.
int RebuildBalances(Table &account, const BalanceProgress &progress = {});

// The entry that replaces the deleted ones.
struct CarryForward
{
    double in = 0, out = 0;
    QString text; // "start~end" as typed
};
extern const char *const kCarryForwardCode; // "0000"
extern const char *const kCarryForwardName; // "자료삭제"

// Deletes the entries dated from sDate to eDate (both included, compared as text), appends one
// entry dated today carrying their summed income and expense, and rebuilds the balances, all in
// one transaction: the book's final balance stays as it was. Throws DbError with nothing changed.
CarryForward DeletePeriod(SqliteDb &db, const QString &sDate, const QString &eDate, const QDate &today);
