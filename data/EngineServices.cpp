#include "EngineServices.h"
#include "AppPaths.h"
#include "Catalogue.h"
#include "DbError.h"
#include "IniFile.h"
#include "SqliteDb.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>
#include <sqlite3.h>

namespace Engine {

QString aliasFile() { return AppPaths::homeFile(QStringLiteral("alias.ini")); }

QStringList aliasNames() { return IniFile(aliasFile()).readSections(); }

QStringList aliasParams(const QString &alias)
{
    IniFile ini(aliasFile());
    QStringList out;
    for (const auto &k : ini.readSection(alias))
        out << k + QLatin1Char('=') + ini.readString(alias, k);
    return out;
}

void addAlias(const QString &alias, const QStringList &params)
{
    IniFile ini(aliasFile());
    for (const auto &p : params) {
        int eq = p.indexOf(QLatin1Char('='));
        ini.writeString(alias, p.left(eq), p.mid(eq + 1));
        if (!ini.lastWriteOk())
            throw DbError(QStringLiteral("Cannot save the alias configuration: %1").arg(aliasFile()));
    }
}

bool IsBdeInstalled() { return sqlite3_initialize() == SQLITE_OK && sqlite3_libversion_number() >= 3035000; }

void EnsureAlias(const QString &aliasName)
{
    for (const auto &a : aliasNames())
        if (a.trimmed().toLower() == aliasName.toLower())
            return;
    QString data = AppPaths::defaultDataFolder();
    if (!QFileInfo::exists(data) && !AppPaths::makePrivateFolder(data))
        throw DbError(QStringLiteral("I/O error: cannot create %1").arg(data));
    addAlias(aliasName, {QStringLiteral("TYPE=STANDARD"), QStringLiteral("PATH=") + data,
                         QStringLiteral("ENABLE BCD=FALSE"), QStringLiteral("DEFAULT DRIVER=PARADOX")});
}

QString GetAliasPath(const QString &aliasName)
{
    for (const auto &a : aliasNames())
        if (a.trimmed().compare(aliasName, Qt::CaseInsensitive) == 0) {
            for (const auto &p : aliasParams(a))
                if (p.startsWith(QLatin1String("PATH="), Qt::CaseInsensitive))
                    return p.mid(5);
            return {};
        }
    return AppPaths::defaultDataFolder();
}

QString databaseFileName() { return QStringLiteral("KestrumII.sqlite"); }

QString databaseFile(const QString &dataFolder)
{
    return QDir::cleanPath(dataFolder) + QLatin1Char('/') + databaseFileName();
}

QString checkDatabaseFile(const QString &path)
{
    QFileInfo fi(path);
    if (!fi.exists())
        return {};
    if (!fi.isFile())
        return QStringLiteral("not a file");
    if (fi.size() == 0)
        return {}; // an empty file is a fresh database to SQLite
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QStringLiteral("cannot be read");
    QByteArray head = f.read(100);
    if (head.size() < 100 || !head.startsWith(QByteArray("SQLite format 3\0", 16)))
        return QStringLiteral("not a database file");
    f.close();
    // A cut-off file: the header says how many pages there should be.
    auto be32 = [&](int at) {
        return (quint32(quint8(head[at])) << 24) | (quint32(quint8(head[at + 1])) << 16)
               | (quint32(quint8(head[at + 2])) << 8) | quint32(quint8(head[at + 3]));
    };
    quint32 pageSize = (quint32(quint8(head[16])) << 8) | quint8(head[17]);
    if (pageSize == 1)
        pageSize = 65536;
    quint32 pages = be32(28);
    if (be32(24) == be32(92) && pages > 0 && qint64(pages) * pageSize > fi.size())
        return QStringLiteral("damaged (the file is shorter than its header says)");
    // Read-only: the check itself must not change a byte.
    QString uri = QStringLiteral("file:") + QString::fromUtf8(QUrl::toPercentEncoding(fi.absoluteFilePath(), "/"))
                  + QStringLiteral("?mode=ro");
    sqlite3 *db = nullptr;
    int rc = sqlite3_open_v2(uri.toUtf8().constData(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
    QString problem;
    if (rc != SQLITE_OK) {
        problem = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QStringLiteral("cannot be opened");
    } else {
        sqlite3_stmt *st = nullptr;
        auto one = [&](const char *sql) -> QString {
            QString out;
            if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK)
                return QString::fromUtf8(sqlite3_errmsg(db));
            int r = sqlite3_step(st);
            if (r == SQLITE_ROW)
                out = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)));
            else if (r != SQLITE_DONE)
                out = QStringLiteral("!") + QString::fromUtf8(sqlite3_errmsg(db));
            sqlite3_finalize(st);
            return out;
        };
        sqlite3_busy_timeout(db, 5000);
        // Reading the whole schema touches the pages every start needs; a full check of a
        // large file would cost seconds at every start and is left to restore and packing.
        QString sc = one("SELECT group_concat(sql) FROM sqlite_schema");
        if (sc.startsWith(QLatin1Char('!'))) {
            problem = sc.mid(1);
        } else {
            int appId = one("PRAGMA application_id").toInt();
            int tables = one("SELECT count(*) FROM sqlite_schema WHERE type='table'").toInt();
            int ours = one("SELECT count(*) FROM sqlite_schema WHERE type='table' AND name IN ('Gomast','Setup','Visit') COLLATE NOCASE").toInt();
            if (appId != 0 && appId != kApplicationId)
                problem = QStringLiteral("belongs to another program");
            else if (appId == 0 && tables > 0 && ours == 0)
                problem = QStringLiteral("holds no tables of this program");
        }
    }
    if (db)
        sqlite3_close_v2(db);
    return problem;
}

void openDatabase(SqliteDb &db, const QString &path, bool create)
{
    db.open(path, create ? SqliteDb::OpenMode::ReadWriteCreate : SqliteDb::OpenMode::ReadWrite);
    db.execScript(QStringLiteral("PRAGMA journal_mode=DELETE; PRAGMA synchronous=FULL; PRAGMA foreign_keys=OFF;"));
    if (db.scalar(QStringLiteral("PRAGMA application_id")).toInt() == 0)
        db.execScript(QStringLiteral("PRAGMA application_id=%1;").arg(kApplicationId));
}

} // namespace Engine
