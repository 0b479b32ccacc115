#pragma once
#include <QString>
#include <QVariant>

class SqliteDb;

// Row counts kept beside the member table, so that a grid can place a member among a million
// (and size its scroll bar) without counting the rows before it. Each kept order of the table is
// cut into runs of about kRunRows rows; a table "Find_Rank<Column>" holds where every run starts
// (its key and row number) and how many rows it holds now. Triggers on the member table keep the
// counts right through every insert, delete and change of a key; a run that grew too long, or
// counts that no longer add up, are cut again at the next start.
namespace RankIndex {

constexpr int kRunRows = 1024;

struct Order
{
    QString table;      // as the catalogue names it: "Gomast"
    QString column;     // the order's one field, compared case-blind; empty: the row number order
    QString countTable; // "Find_RankName"
};

// The kept order of table by column (empty: by row number), or null when none is kept.
const Order *find(const QString &table, const QString &column);

// Makes whatever is missing, and cuts the runs again where they are damaged or too long. Runs
// inside the caller's transaction. runRows is for tests.
void ensure(SqliteDb &db, int runRows = kRunRows);
// True when the count tables and triggers of table are all there.
bool present(SqliteDb &db, const QString &table);

// Every row of the table.
qint64 total(SqliteDb &db, const Order &order);
// The rows before the row (key, rowid) in the order: key first (no key first), then row number.
qint64 rowsBefore(SqliteDb &db, const Order &order, const QVariant &key, qint64 rowid);

// The run holding the row at a place (0-based) of the order: where it starts and how many rows
// come before it. A row at or after its start is read by key; only the rest is skipped.
struct Run
{
    bool first = true; // the first run: it starts before every row
    QVariant key;      // the start's key (null: among the rows without one)
    qint64 rowid = 0;  // the start's row number
    qint64 before = 0; // rows before the start
};
Run runAt(SqliteDb &db, const Order &order, qint64 place);

} // namespace RankIndex
