/*
 * Answers "how many rows come before this one" and "which row stands at this place" by summing a
 * short table of run counts and then reading rows of one run only. ensure builds the count tables
 * and triggers, or cuts the runs again, and from then on the triggers keep the counts within
 * whichever statement changes the table. Both the triggers and rowsBefore find a row's run as the
 * last start at or before its (key, row number), so the two lookups must keep the same ordering.
 * The shared state is in the database; in memory there is only the fixed list of orders.
 */
#include "data/RankIndex.h"
#include "data/SqliteDb.h"
#include <sqlite3.h>
#include <limits>
#include <vector>

namespace RankIndex {
namespace {

// The member grid's orders: by name, by member number, and as entered.
const std::vector<Order> &orders()
{
    // find hands out pointers into this list, so it is static and must not change once built. An
    // empty column marks the row number order, which has a different count table and its own
    // statements throughout.
    static const std::vector<Order> all = {
        {QStringLiteral("Gomast"), QStringLiteral("Name"), QStringLiteral("Find_RankName")},
        {QStringLiteral("Gomast"), QStringLiteral("Gono"), QStringLiteral("Find_RankGono")},
        {QStringLiteral("Gomast"), QString(), QStringLiteral("Find_RankNo")},
    };
    return all;
}

// A run starting before every row (the row number order has no key).
const qint64 kFirstRowid = std::numeric_limits<qint64>::min();
// Keys as the count tables hold them: no key is -1 and the first run starts at -2, both numbers,
// which sort before any text as the empty key sorts before any name.
const qint64 kNoKey = -1, kFirstKey = -2;

// Named by table, not by order: one trigger per event updates the counts of all orders of that
// table.
QString triggerName(const QString &table, const char *event) { return QStringLiteral("Find_Rank%1%2").arg(table, QLatin1String(event)); }

bool keyed(const Order &o) { return !o.column.isEmpty(); }
QString columnExpr(const Order &o) { return SqliteDb::quoteIdent(o.column) + QStringLiteral(" COLLATE NOCASE"); }

// The statement that adds delta to the run holding the row `row` ("new"/"old").
QString bump(const Order &o, const QString &row, int delta)
{
    // The row number order needs only the greatest start not above the row's number. The first run
    // starts at the smallest possible number, so one is always found.
    const QString t = o.countTable, d = QString::number(delta);
    if (!keyed(o))
        return QStringLiteral("UPDATE %1 SET n = n + %2 WHERE r = (SELECT max(r) FROM %1 WHERE r <= %3.rowid); ").arg(t, d, row);
    // The -1 must equal kNoKey, as a row value holding NULL would match no run. With starts (-2,
    // lowest), (-1, 2000) and ("Kim", 7), a row without a key at number 50 belongs to the first
    // run, and ("lee", 3) to the run of "Kim".
    return QStringLiteral("UPDATE %1 SET n = n + %2 WHERE (k, r) = (SELECT k, r FROM %1 WHERE (k, r) <= (ifnull(%3.%4, -1), %3.rowid) "
                          "ORDER BY k DESC, r DESC LIMIT 1); ")
        .arg(t, d, row, SqliteDb::quoteIdent(o.column));
}

// Must agree with the database's comparison: "KIM" equals "kim", but "É" and "é" differ.
bool nocaseEqual(const QString &a, const QString &b)
{
    // SQLite's NOCASE folds ASCII letters only.
    const QByteArray x = a.toUtf8(), y = b.toUtf8();
    // Folding ASCII letters never changes the byte length, so unequal lengths settle it.
    if (x.size() != y.size())
        return false;
    for (qsizetype i = 0; i < x.size(); ++i) {
        char p = x[i], q = y[i];
        if (p >= 'A' && p <= 'Z')
            p = char(p - 'A' + 'a');
        if (q >= 'A' && q <= 'Z')
            q = char(q - 'A' + 'a');
        if (p != q)
            return false;
    }
    return true;
}

bool isNoKey(const QVariant &v) { return v.isNull() || v.toString().isEmpty(); }

// Cuts the order into runs of runRows and counts them.
void cut(SqliteDb &db, const Order &o, int runRows)
{
    db.exec(QStringLiteral("DELETE FROM ") + o.countTable);
    const QString table = SqliteDb::quoteIdent(o.table);
    const QString sql = keyed(o) ? QStringLiteral("SELECT rowid, %1 FROM %2 ORDER BY %3, rowid")
                                       .arg(SqliteDb::quoteIdent(o.column), table, columnExpr(o))
                                 : QStringLiteral("SELECT rowid FROM %1 ORDER BY rowid").arg(table);
    // starts[i] and counts[i] describe the same run. Both are gathered first and written once the
    // scan is over.
    std::vector<QVariantList> starts;
    std::vector<qint64> counts;
    // This run is there even for an empty table, so that the first row inserted finds a count to
    // raise.
    starts.push_back({keyed(o) ? QVariant(kFirstKey) : QVariant(), kFirstRowid});
    counts.push_back(0);
    qint64 seen = 0;
    db.select(sql, {}, [&](sqlite3_stmt *st) {
        // seen is the number of rows already counted, so with runRows 1024 the 1025th row opens
        // the second run. 2500 rows give runs of 1024, 1024 and 452.
        if (seen > 0 && seen % runRows == 0) {
            QVariant key;
            if (keyed(o)) {
                // A primary key column of a WITHOUT ROWID table takes no NULL, so a missing key is
                // stored as its number.
                key = SqliteDb::columnValue(st, 1);
                if (key.isNull())
                    key = kNoKey;
            }
            starts.push_back({key, SqliteDb::columnValue(st, 0)});
            counts.push_back(0);
        }
        ++counts.back();
        ++seen;
        return true;
    });
    const QString insert = keyed(o) ? QStringLiteral("INSERT INTO %1 (k, r, n) VALUES (?, ?, ?)").arg(o.countTable)
                                    : QStringLiteral("INSERT INTO %1 (r, n) VALUES (?, ?)").arg(o.countTable);
    for (size_t i = 0; i < starts.size(); ++i) {
        QVariantList params = keyed(o) ? starts[i] : QVariantList{starts[i][1]};
        params << counts[i];
        db.exec(insert, params);
    }
}

void drop(SqliteDb &db, const QString &table)
{
    // Triggers go before the tables they write to: one left behind would make writes to the member
    // table fail.
    for (const char *event : {"Insert", "Delete", "Update"})
        db.exec(QStringLiteral("DROP TRIGGER IF EXISTS ") + triggerName(table, event));
    for (const Order &o : orders())
        if (o.table == table)
            db.exec(QStringLiteral("DROP TABLE IF EXISTS ") + o.countTable);
}

void create(SqliteDb &db, const QString &table, int runRows)
{
    // Reached when anything at all is missing, so the parts that are still there must go before
    // they are made again.
    drop(db, table);
    QString onInsert, onDelete, onUpdate;
    // The row number is part of every order, so a change of it moves the row even when its keys
    // stay the same.
    QStringList changed{QStringLiteral("old.rowid IS NOT new.rowid")};
    for (const Order &o : orders()) {
        if (o.table != table)
            continue;
        // k has no declared type, so the numbers -1 and -2 stay numbers; a text column would turn
        // them into strings. Its NOCASE collation applies to every comparison of k in this code
        // without being named there.
        db.exec(keyed(o) ? QStringLiteral("CREATE TABLE %1 (k COLLATE NOCASE, r INTEGER NOT NULL, n INTEGER NOT NULL, "
                                          "PRIMARY KEY (k, r)) WITHOUT ROWID").arg(o.countTable)
                         : QStringLiteral("CREATE TABLE %1 (r INTEGER PRIMARY KEY, n INTEGER NOT NULL)").arg(o.countTable));
        cut(db, o, runRows);
        onInsert += bump(o, QStringLiteral("new"), 1);
        onDelete += bump(o, QStringLiteral("old"), -1);
        // The row leaves its old run and joins its new one. When both are the same run, the two
        // steps cancel out.
        onUpdate += bump(o, QStringLiteral("old"), -1) + bump(o, QStringLiteral("new"), 1);
        if (keyed(o)) {
            // IS NOT also sees a change from or to NULL, where <> would give NULL and the trigger
            // would not run.
            changed << QStringLiteral("old.%1 IS NOT new.%1").arg(SqliteDb::quoteIdent(o.column));
        }
    }
    const QString t = SqliteDb::quoteIdent(table);
    db.execScript(QStringLiteral("CREATE TRIGGER %1 AFTER INSERT ON %2 BEGIN %3END;").arg(triggerName(table, "Insert"), t, onInsert));
    db.execScript(QStringLiteral("CREATE TRIGGER %1 AFTER DELETE ON %2 BEGIN %3END;").arg(triggerName(table, "Delete"), t, onDelete));
    // An edit that leaves the keys alone (a check-in's counters) touches no count.
    db.execScript(QStringLiteral("CREATE TRIGGER %1 AFTER UPDATE ON %2 WHEN %3 BEGIN %4END;")
                      .arg(triggerName(table, "Update"), t, changed.join(QStringLiteral(" OR ")), onUpdate));
}

// The counts are right and no run has grown far past its length.
bool sound(SqliteDb &db, const QString &table, int runRows)
{
    const qint64 rows = db.scalar(QStringLiteral("SELECT count(*) FROM ") + SqliteDb::quoteIdent(table)).toLongLong();
    for (const Order &o : orders()) {
        if (o.table != table)
            continue;
        const QVariantList r = db.rows(QStringLiteral("SELECT ifnull(sum(n), 0), ifnull(max(n), 0), ifnull(min(n), 0), count(*) FROM ")
                                       + o.countTable).front();
        // With runRows 1024, a run may hold up to 8192 rows before it is cut again. For 10000 rows
        // the limit tested next is 8 * (9 + 1) = 80 runs.
        if (r[0].toLongLong() != rows || r[1].toLongLong() > 8LL * runRows || r[2].toLongLong() < 0)
            return false;
        // Mostly emptied runs (many members deleted): cut again so the sum stays short.
        if (r[3].toLongLong() > 8 * (rows / runRows + 1))
            return false;
    }
    return true;
}

} // namespace

const Order *find(const QString &table, const QString &column)
{
    for (const Order &o : orders())
        if (o.table.compare(table, Qt::CaseInsensitive) == 0 && o.column.compare(column, Qt::CaseInsensitive) == 0)
            return &o;
    return nullptr;
}

bool present(SqliteDb &db, const QString &table)
{
    QStringList names;
    for (const char *event : {"Insert", "Delete", "Update"})
        names << triggerName(table, event);
    for (const Order &o : orders())
        if (o.table == table)
            names << o.countTable;
    int found = 0;
    for (const QString &n : names)
        found += db.scalar(QStringLiteral("SELECT count(*) FROM sqlite_schema WHERE name = ?"), {n}).toInt();
    return found == names.size();
}

void ensure(SqliteDb &db, int runRows)
{
    // Each table is listed once, because its triggers are shared and are made for all its orders
    // together.
    QStringList tables;
    for (const Order &o : orders())
        if (!tables.contains(o.table))
            tables << o.table;
    for (const QString &table : tables) {
        if (!db.tableExists(table))
            continue;
        // A missing part means making everything again, triggers included; counts that are merely
        // off are cut again under the triggers already there.
        if (!present(db, table)) {
            create(db, table, runRows);
            continue;
        }
        if (!sound(db, table, runRows))
            for (const Order &o : orders())
                if (o.table == table)
                    cut(db, o, runRows);
    }
}

qint64 total(SqliteDb &db, const Order &order)
{
    return db.scalar(QStringLiteral("SELECT ifnull(sum(n), 0) FROM ") + order.countTable).toLongLong();
}

Run runAt(SqliteDb &db, const Order &o, qint64 place)
{
    Run run; // not found (the counts are being made): from the first row
    // The NULL keeps the row number in the third column for both kinds of order.
    const QString sql = keyed(o) ? QStringLiteral("SELECT n, k, r FROM %1 ORDER BY k, r").arg(o.countTable)
                                 : QStringLiteral("SELECT n, NULL, r FROM %1 ORDER BY r").arg(o.countTable);
    qint64 before = 0;
    bool first = true;
    db.select(sql, {}, [&](sqlite3_stmt *st) {
        const qint64 n = sqlite3_column_int64(st, 0);
        // With counts 1024, 1024 and 452, place 1500 passes the first run and stops in the second
        // with before = 1024, leaving 476 rows to skip. Emptied runs are passed over too. A place
        // past the last row stops nowhere and returns the default first run.
        if (before + n <= place) {
            before += n;
            first = false;
            return true;
        }
        run.first = first;
        run.before = first ? 0 : before;
        if (!first) {
            const QVariant k = SqliteDb::columnValue(st, 1);
            // The stored number for "no key" goes back to the caller as a null key.
            run.key = k.typeId() == QMetaType::QString ? k : QVariant();
            run.rowid = sqlite3_column_int64(st, 2);
        }
        return false;
    });
    return run;
}

qint64 rowsBefore(SqliteDb &db, const Order &o, const QVariant &key, qint64 rowid)
{
    const QString table = SqliteDb::quoteIdent(o.table);
    auto count = [&](const QString &where, const QVariantList &params) {
        return db.scalar(QStringLiteral("SELECT count(*) FROM ") + table + QStringLiteral(" WHERE ") + where, params).toLongLong();
    };
    if (!keyed(o)) {
        // Whole runs before the start are summed, then real rows from the start up to this one are
        // counted. With rows 1 to 2500 and a start at 1025, row 1500 gives 1024 + 475 = 1499.
        const qint64 start = db.scalar(QStringLiteral("SELECT max(r) FROM %1 WHERE r <= ?").arg(o.countTable), {rowid}).toLongLong();
        return db.scalar(QStringLiteral("SELECT ifnull(sum(n), 0) FROM %1 WHERE r < ?").arg(o.countTable), {start}).toLongLong()
               + count(QStringLiteral("rowid >= ? AND rowid < ?"), {start, rowid});
    }
    const bool none = isNoKey(key);
    const QVariant k = none ? QVariant(kNoKey) : key;
    // The same choice of run as in bump; if they differed, rows would be counted in one run and
    // looked for in another.
    const auto found = db.rows(QStringLiteral("SELECT k, r FROM %1 WHERE (k, r) <= (?, ?) ORDER BY k DESC, r DESC LIMIT 1").arg(o.countTable),
                               {k, rowid});
    if (found.empty())
        return 0; // no runs: the counts are being made
    const QVariant startKey = found.front()[0];
    const qint64 startRowid = found.front()[1].toLongLong();
    qint64 n = db.scalar(QStringLiteral("SELECT ifnull(sum(n), 0) FROM %1 WHERE (k, r) < (?, ?)").arg(o.countTable),
                         {startKey, startRowid}).toLongLong();
    // The rows of the run before this one, a piece per stretch of the index.
    const QString e = columnExpr(o);
    // A start key is text, -1 (among the rows without a key) or -2 (before every row), and each
    // needs its own conditions below.
    const bool startText = startKey.typeId() == QMetaType::QString;
    const bool startNone = !startText && startKey.toLongLong() == kNoKey;
    if (none) // the run starts among the rows without a key, or before every row
        return n + count(e + QStringLiteral(" IS NULL AND rowid >= ? AND rowid < ?"), {startNone ? startRowid : kFirstRowid, rowid});
    // Equal keys need a case of their own: the pieces below would count rows of this key twice.
    if (startText && nocaseEqual(startKey.toString(), key.toString()))
        return n + count(e + QStringLiteral(" = ? AND rowid >= ? AND rowid < ?"), {key, startRowid, rowid});
    // From start ("Kim", 7) to row ("Moss", 40) these are the "Kim" rows numbered 7 or more and
    // all keys strictly between. Otherwise the rows without a key are counted separately, since <
    // never matches NULL.
    if (startText)
        n += count(e + QStringLiteral(" = ? AND rowid >= ?"), {startKey, startRowid})
             + count(e + QStringLiteral(" > ? AND ") + e + QStringLiteral(" < ?"), {startKey, key});
    else
        n += count(e + QStringLiteral(" IS NULL AND rowid >= ?"), {startNone ? startRowid : kFirstRowid})
             + count(e + QStringLiteral(" < ?"), {key});
    // The last piece: rows sharing this key, in any letter case, with a lower row number.
    return n + count(e + QStringLiteral(" = ? AND rowid < ?"), {key, rowid});
}

} // namespace RankIndex
