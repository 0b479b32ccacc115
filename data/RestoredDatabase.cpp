#include "data/RestoredDatabase.h"
#include "data/Catalogue.h"
#include "data/DbError.h"
#include "data/EngineServices.h"
#include "data/IntegrityCheck.h"
#include "data/Schema.h"
#include "data/SqliteDb.h"
#include <QHash>
#include <sqlite3.h>

namespace RestoredDatabase {
namespace {
// As much of the staged file as the library will map (it caps the size itself).
constexpr qint64 kCheckMapBytes = qint64(1) << 34;

// Triggers and views are code that runs inside the desk's own statements; a file from outside
// keeps none of its own. The program's own (the member search's) are made again afterwards.
void dropTriggersAndViews(SqliteDb &db)
{
    const auto found = db.rows(QStringLiteral("SELECT type, name FROM sqlite_schema WHERE type IN ('trigger', 'view')"));
    for (const QVariantList &row : found)
        db.exec(QStringLiteral("DROP %1 IF EXISTS %2")
                    .arg(row[0].toString() == QLatin1String("view") ? QStringLiteral("VIEW") : QStringLiteral("TRIGGER"),
                         SqliteDb::quoteIdent(row[1].toString())));
}

// Indexes decide which rows may be written (a unique one refuses a member's second visit) and
// how the desk's statements read: a file from outside keeps only the program's own, exactly as
// the program makes them. The rest go; completing each table makes the program's own again.
void dropForeignIndexes(SqliteDb &db)
{
    QHash<QString, QString> own; // by lower-case name
    for (const auto &t : Catalogue::tables())
        for (const auto &ix : t.indexes)
            own.insert(Schema::sqliteIndexName(t, ix.name).toLower(), Schema::storedIndexSql(t, ix));
    // Those made with a table's own definition have no statement and cannot be dropped.
    const auto found = db.rows(QStringLiteral("SELECT name, sql FROM sqlite_schema WHERE type = 'index' AND sql IS NOT NULL"));
    for (const QVariantList &row : found) {
        const QString name = row[0].toString();
        if (own.value(name.toLower()) != row[1].toString())
            db.exec(QStringLiteral("DROP INDEX IF EXISTS %1").arg(SqliteDb::quoteIdent(name)));
    }
}

// A rule of a desk table's own definition that the program never makes and no statement can
// drop: a unique or key column other than the table's key, a field that must hold a value (the
// desk stores empty text as none). Empty when there is none.
QString foreignTableRule(SqliteDb &db)
{
    for (const auto &t : Catalogue::tables()) {
        if (!db.tableExists(t.name()))
            continue;
        for (const QVariantList &ix : db.rows(QStringLiteral("SELECT name FROM pragma_index_list(?) WHERE origin IN ('u', 'pk')"), {t.name()})) {
            const auto key = db.rows(QStringLiteral("SELECT name FROM pragma_index_info(?)"), {ix[0]});
            if (key.size() != 1 || t.primaryKey.isEmpty() || key[0][0].toString().compare(t.primaryKey, Qt::CaseInsensitive) != 0)
                return QStringLiteral("table %1 has a unique key of its own").arg(t.name());
        }
        const QVariant required = db.scalar(QStringLiteral("SELECT name FROM pragma_table_info(?) WHERE \"notnull\" AND NOT pk"), {t.name()});
        if (!required.isNull() && required.isValid())
            return QStringLiteral("field %1.%2 must hold a value").arg(t.name(), required.toString());
    }
    return {};
}

// The live table with its indexes and every row, in place of one the archive does not hold.
void copyLiveTable(SqliteDb &db, const Catalogue::TableDef &t)
{
    db.exec(Schema::createTableSql(t));
    for (const auto &ix : t.indexes)
        db.exec(Schema::createIndexSql(t, ix));
    QStringList columns;
    for (const QString &c : db.columnNames(t.name()))
        if (db.scalar(QStringLiteral("SELECT count(*) FROM pragma_table_info(?, 'live') WHERE name = ? COLLATE NOCASE"),
                      {t.name(), c}).toInt() > 0)
            columns << SqliteDb::quoteIdent(c);
    const QString list = columns.join(QStringLiteral(", "));
    db.exec(QStringLiteral("INSERT INTO main.%1 (%2) SELECT %2 FROM live.%1").arg(SqliteDb::quoteIdent(t.name()), list));
}

} // namespace

QString checkAndUpgrade(const QString &file, const QString &liveFile, bool *diskFull)
{
    QString problem = Engine::checkDatabaseFile(file);
    if (!problem.isEmpty())
        return problem;
    try {
        SqliteDb db;
        db.open(file, SqliteDb::OpenMode::ReadWrite);
        // Nothing the file brought may run while it is looked at.
        db.execScript(QStringLiteral("PRAGMA trusted_schema=OFF;"));
        // The check reads the whole file, far beyond what the page cache holds; mapped, its pages
        // are read from memory instead of one read call each.
        db.execScript(QStringLiteral("PRAGMA mmap_size=%1;").arg(kCheckMapBytes));
        const QString integrity = IntegrityCheck::run(db);
        if (integrity != QLatin1String("ok"))
            return QStringLiteral("integrity check: ") + integrity;
        for (const char *t : {"Gomast", "Setup"})
            if (!db.tableExists(QString::fromLatin1(t)))
                return QStringLiteral("table %1 is missing").arg(QString::fromLatin1(t));
        problem = foreignTableRule(db);
        if (!problem.isEmpty())
            return problem;
        const int version = db.scalar(QStringLiteral("PRAGMA user_version")).toInt();
        if (version > Schema::kCurrentVersion)
            return QStringLiteral("written by a newer version (%1)").arg(version);
        db.close();

        // The same settings as the live file, then every table and column the program expects.
        Engine::openDatabase(db, file, false);
        db.execScript(QStringLiteral("PRAGMA trusted_schema=OFF;"));
        bool missing = false;
        for (const auto &t : Catalogue::tables())
            missing = missing || !db.tableExists(t.name());
        bool attached = false;
        if (missing && !liveFile.isEmpty()) {
            db.exec(QStringLiteral("ATTACH DATABASE ? AS live"), {liveFile});
            attached = true;
        }
        {
            Transaction tx(db);
            dropTriggersAndViews(db);
            dropForeignIndexes(db);
            for (const auto &t : Catalogue::tables()) {
                if (db.tableExists(t.name()))
                    Schema::completeTable(db, t);
                else if (attached && db.scalar(QStringLiteral("SELECT count(*) FROM live.sqlite_schema WHERE type = 'table' "
                                                              "AND name = ? COLLATE NOCASE"), {t.name()}).toInt() > 0)
                    copyLiveTable(db, t);
                else
                    Schema::createTable(db, t);
            }
            db.execScript(QStringLiteral("PRAGMA user_version=%1;").arg(Schema::kCurrentVersion));
            tx.commit();
        }
        if (attached)
            db.exec(QStringLiteral("DETACH DATABASE live"));
        db.close();
    } catch (const DbError &e) {
        if (diskFull)
            *diskFull = (e.code() & 0xff) == SQLITE_FULL;
        return e.message();
    }
    return {};
}

} // namespace RestoredDatabase
