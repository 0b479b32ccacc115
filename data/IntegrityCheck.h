#pragma once
#include <QString>

class SqliteDb;

// The whole-file check of a database that comes from outside, as thorough as SQLite's
// integrity_check but without its one index probe per row (on ten years of visits that probing
// is most of a restore). It runs `PRAGMA quick_check`, which reads every page, record and
// constraint, and then proves what quick_check leaves out: that each index holds exactly the rows
// of its table (both are read once in stored order and compared as sets of rowid and key), that
// its entries lie in the order its collations and directions give (each entry against the one
// before it, in the same read), that a unique index holds no key twice and that each entry holds
// exactly the index's fields and the rowid (read from the stored pages). A table whose indexes
// cannot be read that way (an expression or partial index, a collation of another program, a
// table without rowid) gets SQLite's own check of that table.
namespace IntegrityCheck {

// "ok", or what is wrong in SQLite's words or ours.
QString run(SqliteDb &db);

} // namespace IntegrityCheck
