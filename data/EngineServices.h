#pragma once
#include <QString>
#include <QStringList>
#include <functional>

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
// other programs write meanwhile: copied in short steps, each under a read lock, with the parts
// this program's connections wrote between the steps copied again (see PageLog), so other desks'
// writes wait at most one step; a copy another program wrote into unnoted is taken again, at last
// under one read lock (its writes then wait for the copy). A file another program switched to WAL
// mode is copied by the engine, WAL included, and the copy is put back in rollback-journal mode.
// Then a quick check of the copy. Empty when done, otherwise why not, in Korean first (and the
// copy may be left to the caller to remove). onlyCheckFailed, when given, tells that the copy was
// made whole and only its check failed: the live data is damaged as it is. No page log is left
// behind, however the copy ends.
QString copyDatabase(const QString &live, const QString &copy, bool *onlyCheckFailed = nullptr);

// For tests: each step of copyDatabase reads at most stepBytes (0: as the program does), and
// between is called after each step has let go of its read lock, so a test can write the file
// between two steps.
struct CopyStepWatch
{
    qint64 stepBytes = 0;
    std::function<void()> between;
};
void setCopyStepWatch(const CopyStepWatch &watch);

// The header's change counter of db's file, which every commit moves on, read through the
// connection's own file under its read lock (taken for the moment when no transaction is open):
// a descriptor of the file opened and closed beside the engine's would let go of every lock the
// process holds on it. 0 when db is not open. Throws DbError when the lock cannot be had.
quint32 changeCounter(SqliteDb &db);

// Copies the bytes of the database file db has open into a new owner-only file at copy, through
// the connection's own file handle: another descriptor of the file, opened and closed here, would
// drop every lock db holds on it. For a file whose exclusive lock db holds, so no commit lands
// halfway. Empty when done, otherwise why not.
QString copyHeldFile(SqliteDb &db, const QString &copy);

constexpr int kApplicationId = 0x564E5452; // "VNTR": marks the file as ours

} // namespace Engine
