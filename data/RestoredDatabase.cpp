#include "data/RestoredDatabase.h"
#include "data/Catalogue.h"
#include "data/DbError.h"
#include "data/EngineServices.h"
#include "data/Schema.h"
#include "data/SqliteDb.h"

namespace RestoredDatabase {
namespace {
// As much of the staged file as the library will map (it caps the size itself).
constexpr qint64 kCheckMapBytes = qint64(1) << 34;
} // namespace

QString checkAndUpgrade(const QString &file)
{
    QString problem = Engine::checkDatabaseFile(file);
    if (!problem.isEmpty())
        return problem;
    try {
        SqliteDb db;
        db.open(file, SqliteDb::OpenMode::ReadWrite);
        // The check probes the indexes all over the file, far beyond what the page cache holds;
        // mapped, those pages are read from memory instead of one read call each.
        db.execScript(QStringLiteral("PRAGMA mmap_size=%1;").arg(kCheckMapBytes));
        const QString integrity = db.scalar(QStringLiteral("PRAGMA integrity_check")).toString();
        if (integrity != QLatin1String("ok"))
            return QStringLiteral("integrity check: ") + integrity;
        for (const char *t : {"Gomast", "Setup"})
            if (!db.tableExists(QString::fromLatin1(t)))
                return QStringLiteral("table %1 is missing").arg(QString::fromLatin1(t));
        const int version = db.scalar(QStringLiteral("PRAGMA user_version")).toInt();
        if (version > Schema::kCurrentVersion)
            return QStringLiteral("written by a newer version (%1)").arg(version);
        db.close();

        // The same settings as the live file, then every table and column the program expects.
        Engine::openDatabase(db, file, false);
        Transaction tx(db);
        for (const auto &t : Catalogue::tables()) {
            if (db.tableExists(t.name()))
                Schema::completeTable(db, t);
            else
                Schema::createTable(db, t);
        }
        db.execScript(QStringLiteral("PRAGMA user_version=%1;").arg(Schema::kCurrentVersion));
        tx.commit();
        db.close();
    } catch (const DbError &e) {
        return e.message();
    }
    return {};
}

} // namespace RestoredDatabase
