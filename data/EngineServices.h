#pragma once
#include <QString>
#include <QStringList>

class SqliteDb;

// What the desk needs of its database engine beyond tables: the alias registry that names the
// data folder, the engine check, and opening the one database file safely.
namespace Engine {

QString aliasFile();                         // "<home>/alias.ini"
QStringList aliasNames();                    // as stored
// Parameters of an alias in their order ("TYPE=STANDARD", "PATH=...", ...); empty when unknown.
QStringList aliasParams(const QString &alias);
void addAlias(const QString &alias, const QStringList &params); // throws DbError when it cannot be saved

bool IsBdeInstalled();                       // the SQLite library answers
void EnsureAlias(const QString &aliasName);  // throws on failure
QString GetAliasPath(const QString &aliasName);

QString databaseFileName();                  // "KestrumII.sqlite"
QString databaseFile(const QString &dataFolder);

// Empty when the file is missing or is one of ours in good order; otherwise why it cannot be used.
// Reads the file only, except that a transaction a killed writer left unfinished (its journal
// beside the file) is rolled back first, as any connection that may write would do; another
// program's file is never written. busy, when given, tells whether the file could not be read
// only because another program holds it.
QString checkDatabaseFile(const QString &path, bool *busy = nullptr);
// Empty when the program may write the data folder and the file (when it exists); otherwise why not.
QString checkWritable(const QString &dataFolder, const QString &path);

// Opens (creating when allowed) the database with the desk's settings: rollback journal,
// synchronous FULL, a busy time-out. Throws DbError.
void openDatabase(SqliteDb &db, const QString &path, bool create);

// Copies the database at live into a new owner-only file at copy as one committed state, whatever
// other programs write meanwhile: the engine's online backup under one read transaction (writers
// wait out their busy time-out), then a quick check of the copy. Empty when done, otherwise why
// not (and the copy may be left to the caller to remove). onlyCheckFailed, when given, tells
// that the copy was made whole and only its check failed: the live data is damaged as it is.
QString copyDatabase(const QString &live, const QString &copy, bool *onlyCheckFailed = nullptr);

// Copies the bytes of the database file db has open into a new owner-only file at copy, through
// the connection's own file handle: another descriptor of the file, opened and closed here, would
// drop every lock db holds on it. For a file whose exclusive lock db holds, so no commit lands
// halfway. Empty when done, otherwise why not.
QString copyHeldFile(SqliteDb &db, const QString &copy);

constexpr int kApplicationId = 0x564E5452; // "VNTR": marks the file as ours

} // namespace Engine
