#pragma once
#include "data/Catalogue.h"
#include <QString>
#include <functional>

class DbError;
class SqliteDb;

// Brings the data folder to the current schema at every start: CreateDatabase makes sure the
// alias, the data folder and every table with its indexes exist; UpgradeDatabase adds what older
// versions lack and records the version. Both return false when the program must end (the
// message has been shown then).
namespace Schema {

constexpr int kCurrentVersion = 340;

bool CreateDatabase();
bool UpgradeDatabase();

// The message of a data file the program cannot work with: the file and the engine's reason in
// Korean; the statement and the engine's own text go to the log.
void showDataFileError(const QString &file, const DbError &e);

// Another program holds the data file (another desk writing, a copy being taken), or another
// desk's restore is replacing it or has just replaced it under this connection (replaced): says
// which and asks whether to try again. True on "다시 시도"; false means the program ends.
bool askRetryWhileBusy(const QString &file, bool replaced = false);
// True while a restore (of any desk) works in the data folder: it holds the folder's lock.
bool restoreRunning(const QString &dataFolder);

// Work of a start that takes long on a large file of an older version (an index made again over
// every visit, a table rebuilt, the member search built): started is called once before the
// first such step, working about twenty times a second while the schema routines run, so the
// start can say that the file is being converted and keep its window painted. Unset functions
// are not called; an empty watch tells nobody.
struct ConversionWatch
{
    std::function<void()> started;
    std::function<void()> working;
};
void setConversionWatch(const ConversionWatch &watch);

QString dataPath();        // the data folder found by CreateDatabase (empty before)
void clearDataPath();
QString iniFileName();     // "<home>/Vantorel.ini"

// Statement texts generated from the catalogue.
QString createTableSql(const Catalogue::TableDef &t);
// The same table as the connection's own (SQLite's temporary schema, found before the file's for
// every unqualified name): scratch rows no other desk sees or changes.
QString createConnectionTableSql(const Catalogue::TableDef &t);
QString createIndexSql(const Catalogue::TableDef &t, const Catalogue::IndexDef &ix);
// The same index as the schema table keeps its statement.
QString storedIndexSql(const Catalogue::TableDef &t, const Catalogue::IndexDef &ix);
QString columnSql(const Catalogue::FieldDef &f, bool primaryKey);
QString sqliteIndexName(const Catalogue::TableDef &t, const QString &indexName);

// Older data folders named the cash book's key No: renames it Num and drops the table's indexes
// (completing the table makes them again). Nothing happens when the table lacks No or has Num.
void renameOldCashBookKey(SqliteDb &db);
// Creates one catalogue table with its indexes (and the seed row) inside the caller's transaction.
void createTable(SqliteDb &db, const Catalogue::TableDef &t);
// Adds every catalogue column and index a table lacks; returns the number of columns added.
int completeTable(SqliteDb &db, const Catalogue::TableDef &t);

} // namespace Schema
