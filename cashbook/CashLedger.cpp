/*
 * Keeps the cash book's running balance in step with its entries, directly on the database. Period
 * sums and lists compare dates as text, while the rebuild walks the whole book by date and number.
 * The period delete combines them: it sums, deletes, inserts the carry-forward entry and rebuilds
 * in one transaction.
 */
#include "cashbook/CashLedger.h"
#include "common/Clock.h"
#include "data/Query.h"
#include "data/SqliteDb.h"
#include "data/Table.h"
#include <sqlite3.h>
#include <vector>

const char *const kCarryForwardCode = "0000";
const char *const kCarryForwardName = "자료삭제";

namespace {
const QString kPeriod = QStringLiteral("GDate >= ? AND GDate <= ?");
}

WeekRange WeekOf(const QDate &day)
{
    // Qt numbers Monday 1 to Sunday 7, so a Wednesday goes back 1 - 3 = -2 days and a Sunday -6,
    // to the Monday before it.
    QDate monday = day.addDays(1 - day.dayOfWeek());
    return {monday, monday.addDays(6)};
}

PeriodSums AccountSums(SqliteDb &db, const QString &sDate, const QString &eDate)
{
    PeriodSums s;
    // SQLite's total() gives 0.0 for a period without entries, where sum() would give NULL.
    db.select(QStringLiteral("SELECT total(Inpay), total(Outpay) FROM Account WHERE ") + kPeriod, {sDate, eDate},
              [&s](sqlite3_stmt *st) {
                  s.in = sqlite3_column_double(st, 0);
                  s.out = sqlite3_column_double(st, 1);
                  return false;
              });
    return s;
}

void OpenAccountList(Query &q, const QString &sDate, const QString &eDate)
{
    q.close();
    q.setSql(QStringLiteral("SELECT Num, GDate, GaejungCode, GaejungName, Inpay, Outpay, Janpay, InOutText "
                            "FROM Account WHERE GDate >= :sDate AND GDate <= :eDate ORDER BY GDate, Num"));
    q.clearParams();
    q.setParam(QStringLiteral("sDate"), sDate);
    q.setParam(QStringLiteral("eDate"), eDate);
    q.open();
}

int RebuildBalances(SqliteDb &db, const BalanceProgress &progress)
{
    Transaction tx(db);
    const int total = db.scalar(QStringLiteral("SELECT count(*) FROM Account")).toInt();
    struct Change { qint64 num; double balance; };
    std::vector<Change> changes;
    double balance = 0;
    int done = 0;
    // Changes are written after the walk, so the ordered read never sees its own writes.
    db.select(QStringLiteral("SELECT Num, Inpay, Outpay, Janpay FROM Account ORDER BY GDate, Num"), {},
              [&](sqlite3_stmt *st) {
                  // Incomes of 1000 and 0 with expenses of 0 and 300 give balances of 1000 and
                  // 700. A NULL amount reads as 0.0.
                  balance = balance + sqlite3_column_double(st, 1) - sqlite3_column_double(st, 2);
                  // A NULL balance would read as 0.0 and could pass for a correct zero, so it is
                  // tested by type and rewritten.
                  if (sqlite3_column_type(st, 3) == SQLITE_NULL || sqlite3_column_double(st, 3) != balance)
                      changes.push_back({sqlite3_column_int64(st, 0), balance});
                  if (progress)
                      progress(++done, total);
                  return true;
              });
    for (const Change &c : changes)
        db.exec(QStringLiteral("UPDATE Account SET Janpay = ? WHERE Num = ?"), {c.balance, c.num});
    tx.commit();
    return total;
}

int RebuildBalances(Table &account, const BalanceProgress &progress)
{
    account.checkBrowseMode();
    const int n = RebuildBalances(*account.database(), progress);
    account.setIndexName(QStringLiteral("iGDate"));
    if (account.active())
        account.refresh();
    return n;
}

CarryForward DeletePeriod(SqliteDb &db, const QString &sDate, const QString &eDate, const QDate &today)
{
    CarryForward c;
    c.text = sDate + QLatin1Char('~') + eDate;
    Transaction tx(db);
    // The sums must be read before the delete, which removes the rows they come from.
    PeriodSums s = AccountSums(db, sDate, eDate);
    c.in = s.in;
    c.out = s.out;
    db.exec(QStringLiteral("DELETE FROM Account WHERE ") + kPeriod, {sDate, eDate});
    // Inserted after the delete, so the new entry survives even when today lies in the period. An
    // empty period still gets an entry, with both amounts 0.
    db.exec(QStringLiteral("INSERT INTO Account (GDate, GaejungCode, GaejungName, InOutText, Inpay, Outpay, Janpay) "
                           "VALUES (?, ?, ?, ?, ?, ?, 0)"),
            {Dates::toText(today), QString::fromUtf8(kCarryForwardCode), QString::fromUtf8(kCarryForwardName),
             c.text, c.in, c.out});
    // This opens its own Transaction inside tx, so the class has to allow nesting; the outer
    // commit below completes the whole change.
    RebuildBalances(db);
    tx.commit();
    return c;
}
