#include "data/EngineServices.h"
#include "common/AppPaths.h"
#include "data/Catalogue.h"
#include "data/DbError.h"
#include "common/IniFile.h"
#include "data/SqliteDb.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>
#include <vector>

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
                if (p.startsWith(QLatin1String("PATH="), Qt::CaseInsensitive)) {
                    const QString path = p.mid(5);
                    // A relative folder means one below the home folder, wherever the program was started.
                    if (!path.isEmpty() && QDir::isRelativePath(path))
                        return QDir::cleanPath(AppPaths::home() + QLatin1Char('/') + path);
                    return path;
                }
            return {};
        }
    return AppPaths::defaultDataFolder();
}

QString databaseFileName() { return QStringLiteral("KestrumII.sqlite"); }

QString databaseFile(const QString &dataFolder)
{
    return QDir::cleanPath(dataFolder) + QLatin1Char('/') + databaseFileName();
}

namespace {

bool isBusy(int rc)
{
    rc &= 0xff;
    return rc == SQLITE_BUSY || rc == SQLITE_LOCKED;
}

// Reads one value of the first row; false when the file could not be read (the statement did not
// prepare or stopped with an error), with the engine's text in error; busy is set when another
// connection held the file.
bool readOne(sqlite3 *db, const char *sql, QString &out, QString &error, bool *busy = nullptr)
{
    sqlite3_stmt *st = nullptr;
    int r = sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
    if (r == SQLITE_OK) {
        r = sqlite3_step(st);
        if (r == SQLITE_ROW)
            out = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)));
    }
    const bool ok = r == SQLITE_ROW || r == SQLITE_DONE;
    if (!ok) {
        // The reason in Korean first; the engine's own text follows as detail for the log.
        error = SqliteDb::reasonText(r) + QStringLiteral("\n(") + QString::fromUtf8(sqlite3_errmsg(db)) + QLatin1Char(')');
        if (busy && isBusy(r))
            *busy = true;
    }
    sqlite3_finalize(st);
    return ok;
}

// A file without our mark is ours only when every table in it is one of the catalogue's with
// fields of that table (older folders keyed the cash book by No).
bool tablesMatchCatalogue(sqlite3 *db, QString &error, bool *busy)
{
    QString list;
    if (!readOne(db, "SELECT group_concat(name, char(1)) FROM sqlite_schema WHERE type='table' AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\'",
                 list, error, busy))
        return false;
    for (const QString &name : list.split(QChar(1), Qt::SkipEmptyParts)) {
        const Catalogue::TableDef *def = Catalogue::table(name);
        if (!def || def->name().compare(name, Qt::CaseInsensitive) != 0)
            return false;
        sqlite3_stmt *st = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT name FROM pragma_table_info(?)", -1, &st, nullptr) != SQLITE_OK) {
            error = QString::fromUtf8(sqlite3_errmsg(db));
            sqlite3_finalize(st);
            return false;
        }
        const QByteArray n = name.toUtf8();
        sqlite3_bind_text(st, 1, n.constData(), int(n.size()), SQLITE_TRANSIENT);
        bool match = true;
        while (match && sqlite3_step(st) == SQLITE_ROW) {
            const QString col = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)));
            const bool legacyKey = def->name() == QLatin1String("Account") && col.compare(QLatin1String("No"), Qt::CaseInsensitive) == 0;
            match = def->field(col) || legacyKey;
        }
        sqlite3_finalize(st);
        if (!match)
            return false;
    }
    return true;
}

// A writer killed in the middle of a transaction leaves its journal beside the file, and pages
// of that transaction may already be in the file. Only a connection that may write can put the
// file back as it was before the transaction (reading the schema does it), so this runs before
// the file is judged. Empty when done, or when there was nothing to roll back.
QString rollBackInterruptedWrite(const QString &path, bool *busy)
{
    sqlite3 *db = nullptr;
    const int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    QString problem;
    if (rc != SQLITE_OK) {
        problem = db ? SqliteDb::reasonText(rc) + QStringLiteral("\n(") + QString::fromUtf8(sqlite3_errmsg(db)) + QLatin1Char(')')
                     : QStringLiteral("파일을 열 수 없습니다");
    } else {
        sqlite3_busy_timeout(db, 3000);
        QString count, error;
        if (!readOne(db, "SELECT count(*) FROM sqlite_schema", count, error, busy))
            problem = QStringLiteral("파일을 읽을 수 없습니다: ") + error;
    }
    if (db)
        sqlite3_close_v2(db);
    return problem;
}

} // namespace

QString checkDatabaseFile(const QString &path, bool *busy)
{
    bool heldElsewhere = false;
    if (busy)
        *busy = false;
    QFileInfo fi(path);
    if (!fi.exists())
        return {};
    if (!fi.isFile())
        return QStringLiteral("파일이 아닙니다");
    if (fi.size() == 0)
        return {}; // an empty file is a fresh database to SQLite
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QStringLiteral("파일을 읽을 수 없습니다");
    QByteArray head = f.read(100);
    if (head.size() < 100 || !head.startsWith(QByteArray("SQLite format 3\0", 16)))
        return QStringLiteral("데이터베이스 파일이 아닙니다");
    f.close();
    auto be32 = [&](int at) {
        return (quint32(quint8(head[at])) << 24) | (quint32(quint8(head[at + 1])) << 16)
               | (quint32(quint8(head[at + 2])) << 8) | quint32(quint8(head[at + 3]));
    };
    // Another program's file is left exactly as it is, journal and all.
    const quint32 headerAppId = be32(68);
    if (headerAppId != 0 && headerAppId != quint32(kApplicationId))
        return QStringLiteral("다른 프로그램의 파일입니다");
    if (QFileInfo::exists(path + QStringLiteral("-journal"))) {
        const QString problem = rollBackInterruptedWrite(fi.absoluteFilePath(), &heldElsewhere);
        if (!problem.isEmpty()) {
            if (busy)
                *busy = heldElsewhere;
            return problem;
        }
        if (!f.open(QIODevice::ReadOnly))
            return QStringLiteral("파일을 읽을 수 없습니다");
        head = f.read(100); // the header as it was last committed
        f.close();
        fi.refresh();
        if (head.size() < 100)
            return QStringLiteral("데이터베이스 파일이 아닙니다");
    }
    // A cut-off file: the header says how many pages there should be.
    quint32 pageSize = (quint32(quint8(head[16])) << 8) | quint8(head[17]);
    if (pageSize == 1)
        pageSize = 65536;
    quint32 pages = be32(28);
    if (be32(24) == be32(92) && pages > 0 && qint64(pages) * pageSize > fi.size())
        return QStringLiteral("파일이 손상되었습니다 (헤더보다 짧습니다)");
    // Read-only: the check itself must not change a byte.
    QString uri = QStringLiteral("file:") + QString::fromUtf8(QUrl::toPercentEncoding(fi.absoluteFilePath(), "/"))
                  + QStringLiteral("?mode=ro");
    sqlite3 *db = nullptr;
    int rc = sqlite3_open_v2(uri.toUtf8().constData(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
    QString problem;
    if (rc != SQLITE_OK) {
        problem = db ? SqliteDb::reasonText(rc) + QStringLiteral("\n(") + QString::fromUtf8(sqlite3_errmsg(db)) + QLatin1Char(')')
                     : QStringLiteral("파일을 열 수 없습니다");
    } else {
        // A file another program holds locked is refused after a short wait, not taken later.
        sqlite3_busy_timeout(db, 3000);
        // Reading the whole schema touches the pages every start needs; a full check of a
        // large file would cost seconds at every start and is left to restore and packing.
        // Whatever cannot be read refuses the file: a check that could not look has not passed.
        QString schema, appIdText, tablesText, error;
        if (!readOne(db, "SELECT group_concat(sql) FROM sqlite_schema", schema, error, &heldElsewhere)
            || !readOne(db, "PRAGMA application_id", appIdText, error, &heldElsewhere)
            || !readOne(db, "SELECT count(*) FROM sqlite_schema WHERE type='table' AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\'",
                        tablesText, error, &heldElsewhere)) {
            problem = QStringLiteral("파일을 읽을 수 없습니다: ") + error;
        } else {
            const int appId = appIdText.toInt();
            if (appId != 0 && appId != kApplicationId)
                problem = QStringLiteral("다른 프로그램의 파일입니다");
            else if (appId == 0 && tablesText.toInt() > 0 && !tablesMatchCatalogue(db, error, &heldElsewhere))
                problem = error.isEmpty() ? QStringLiteral("이 프로그램의 자료가 아닙니다")
                                          : QStringLiteral("파일을 읽을 수 없습니다: ") + error;
        }
    }
    if (db)
        sqlite3_close_v2(db);
    if (busy)
        *busy = !problem.isEmpty() && heldElsewhere;
    return problem;
}

QString checkWritable(const QString &dataFolder, const QString &path)
{
    // The journal is made beside the file, so the folder must take new files as well.
    if (::access(QFile::encodeName(dataFolder).constData(), W_OK | X_OK) != 0)
        return QStringLiteral("데이터 폴더에 쓸 수 없습니다");
    if (QFileInfo::exists(path) && ::access(QFile::encodeName(path).constData(), W_OK) != 0)
        return QStringLiteral("읽기 전용 파일입니다");
    return {};
}

void openDatabase(SqliteDb &db, const QString &path, bool create)
{
    db.open(path, create ? SqliteDb::OpenMode::ReadWriteCreate : SqliteDb::OpenMode::ReadWrite);
    db.execScript(QStringLiteral("PRAGMA journal_mode=DELETE; PRAGMA synchronous=FULL; PRAGMA foreign_keys=OFF;"));
    if (db.scalar(QStringLiteral("PRAGMA application_id")).toInt() == 0)
        db.execScript(QStringLiteral("PRAGMA application_id=%1;").arg(kApplicationId));
}

QString copyDatabase(const QString &live, const QString &copy, bool *onlyCheckFailed)
{
    if (onlyCheckFailed)
        *onlyCheckFailed = false;
    try {
        SqliteDb source;
        source.open(live, SqliteDb::OpenMode::ReadWrite);
        {
            SqliteDb target;
            target.open(copy, SqliteDb::OpenMode::ReadWriteCreate);
            // The copy is checked and then packed: a crash meanwhile loses nothing of the data.
            target.execScript(QStringLiteral("PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF;"));
            // One read transaction for the whole copy, so no commit of another desk lands halfway.
            // The read lock is taken on the file's header alone: a damaged schema is copied as it is.
            source.execScript(QStringLiteral("BEGIN;"));
            source.scalar(QStringLiteral("PRAGMA schema_version"));
            sqlite3_backup *b = sqlite3_backup_init(target.handle(), "main", source.handle(), "main");
            if (!b)
                target.fail(sqlite3_errcode(target.handle()), QStringLiteral("backup of ") + live);
            const int step = sqlite3_backup_step(b, -1);
            const int done = sqlite3_backup_finish(b);
            if (step != SQLITE_DONE)
                source.fail(step, QStringLiteral("backup of ") + live);
            if (done != SQLITE_OK)
                target.fail(done, QStringLiteral("backup of ") + live);
            source.execScript(QStringLiteral("COMMIT;"));
        }
    } catch (const DbError &e) {
        return e.message();
    }
    // Read back from the file, not from the pages the copy still had in memory. A file too
    // damaged to be checked at all fails the check as well.
    QString verdict;
    try {
        SqliteDb check;
        check.open(copy, SqliteDb::OpenMode::ReadOnly);
        verdict = check.scalar(QStringLiteral("PRAGMA quick_check")).toString();
    } catch (const DbError &e) {
        verdict = e.message();
    }
    if (verdict == QLatin1String("ok"))
        return {};
    if (onlyCheckFailed)
        *onlyCheckFailed = true;
    return QStringLiteral("the copy of %1 failed its check: %2").arg(live, verdict);
}

QString copyHeldFile(SqliteDb &db, const QString &copy)
{
    sqlite3_file *file = nullptr;
    if (!db.isOpen() || sqlite3_file_control(db.handle(), "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK
        || !file || !file->pMethods)
        return QStringLiteral("the database file is not open");
    sqlite3_int64 size = 0;
    if (file->pMethods->xFileSize(file, &size) != SQLITE_OK)
        return QStringLiteral("cannot tell the size of ") + db.path();
    const int out = ::open(QFile::encodeName(copy).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (out < 0)
        return QStringLiteral("cannot create %1: %2").arg(copy, QString::fromLocal8Bit(std::strerror(errno)));
    QString error;
    std::vector<char> buffer(1 << 20);
    for (sqlite3_int64 at = 0; at < size && error.isEmpty();) {
        const int n = int(std::min<sqlite3_int64>(sqlite3_int64(buffer.size()), size - at));
        if (file->pMethods->xRead(file, buffer.data(), n, at) != SQLITE_OK) {
            error = QStringLiteral("cannot read ") + db.path();
            break;
        }
        for (int done = 0; done < n;) {
            const ssize_t w = ::write(out, buffer.data() + done, size_t(n - done));
            if (w < 0 && errno == EINTR)
                continue;
            if (w <= 0) {
                error = QStringLiteral("cannot write %1: %2").arg(copy, QString::fromLocal8Bit(std::strerror(errno)));
                break;
            }
            done += int(w);
        }
        at += n;
    }
    if (error.isEmpty() && ::fsync(out) != 0)
        error = QStringLiteral("cannot write ") + copy;
    ::close(out);
    return error;
}

} // namespace Engine
