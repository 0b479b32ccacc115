#include "data/EngineServices.h"
#include "common/AppPaths.h"
#include "data/Catalogue.h"
#include "data/DbError.h"
#include "data/PageLog.h"
#include "common/IniFile.h"
#include "data/SqliteDb.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>
#include <sqlite3.h>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <set>
#include <sys/file.h>
#include <sys/stat.h>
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

// The engine's own file of db's main database: reading through it opens and closes no descriptor
// of the file beside the engine's.
sqlite3_file *openFileOf(sqlite3 *db)
{
    sqlite3_file *f = nullptr;
    if (!db || sqlite3_file_control(db, "main", SQLITE_FCNTL_FILE_POINTER, &f) != SQLITE_OK || !f || !f->pMethods)
        return nullptr;
    return f;
}

quint32 be32(const char *p)
{
    const auto *b = reinterpret_cast<const unsigned char *>(p);
    return (quint32(b[0]) << 24) | (quint32(b[1]) << 16) | (quint32(b[2]) << 8) | quint32(b[3]);
}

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
    PageLog::install();
    // Read-only: the check itself must not change a byte. The header is read through this
    // connection's file as well: a descriptor of the file opened and closed beside the engine's
    // would let go of the locks this process holds on it.
    QString uri = QStringLiteral("file:") + QString::fromUtf8(QUrl::toPercentEncoding(fi.absoluteFilePath(), "/"))
                  + QStringLiteral("?mode=ro");
    sqlite3 *db = nullptr;
    int rc = sqlite3_open_v2(uri.toUtf8().constData(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
    struct Closer { sqlite3 *&db; ~Closer() { if (db) sqlite3_close_v2(db); } } closer{db};
    if (rc != SQLITE_OK)
        return db ? SqliteDb::reasonText(rc) + QStringLiteral("\n(") + QString::fromUtf8(sqlite3_errmsg(db)) + QLatin1Char(')')
                  : QStringLiteral("파일을 열 수 없습니다");
    sqlite3_file *file = openFileOf(db);
    char head[100];
    const auto readHead = [&] { return file && file->pMethods->xRead(file, head, 100, 0) == SQLITE_OK; };
    if (!file)
        return QStringLiteral("파일을 읽을 수 없습니다");
    if (!readHead() || std::memcmp(head, "SQLite format 3\0", 16) != 0)
        return QStringLiteral("데이터베이스 파일이 아닙니다");
    // Another program's file is left exactly as it is, journal and all.
    const quint32 headerAppId = be32(head + 68);
    if (headerAppId != 0 && headerAppId != quint32(kApplicationId))
        return QStringLiteral("다른 프로그램의 파일입니다");
    if (QFileInfo::exists(path + QStringLiteral("-journal"))) {
        const QString problem = rollBackInterruptedWrite(fi.absoluteFilePath(), &heldElsewhere);
        if (!problem.isEmpty()) {
            if (busy)
                *busy = heldElsewhere;
            return problem;
        }
        if (!readHead()) // the header as it was last committed
            return QStringLiteral("데이터베이스 파일이 아닙니다");
    }
    // A cut-off file: the header says how many pages there should be.
    sqlite3_int64 fileSize = 0;
    if (file->pMethods->xFileSize(file, &fileSize) != SQLITE_OK)
        return QStringLiteral("파일을 읽을 수 없습니다");
    quint32 pageSize = (quint32(quint8(head[16])) << 8) | quint8(head[17]);
    if (pageSize == 1)
        pageSize = 65536;
    quint32 pages = be32(head + 28);
    if (be32(head + 24) == be32(head + 92) && pages > 0 && qint64(pages) * pageSize > fileSize)
        return QStringLiteral("파일이 손상되었습니다 (헤더보다 짧습니다)");
    QString problem;
    {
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

quint32 changeCounter(SqliteDb &db)
{
    if (!db.isOpen())
        return 0;
    const bool ownLock = sqlite3_get_autocommit(db.handle()) != 0;
    if (ownLock) {
        db.execScript(QStringLiteral("BEGIN;"));
        db.scalar(QStringLiteral("PRAGMA schema_version")); // the read lock, on the header alone
    }
    sqlite3_file *file = openFileOf(db.handle());
    char bytes[4];
    const bool read = file && file->pMethods->xRead(file, bytes, 4, 24) == SQLITE_OK;
    if (ownLock)
        db.execScript(QStringLiteral("COMMIT;"));
    return read ? be32(bytes) : 0;
}

void openDatabase(SqliteDb &db, const QString &path, bool create)
{
    db.open(path, create ? SqliteDb::OpenMode::ReadWriteCreate : SqliteDb::OpenMode::ReadWrite);
    db.execScript(QStringLiteral("PRAGMA journal_mode=DELETE; PRAGMA synchronous=FULL; PRAGMA foreign_keys=OFF;"));
    if (db.scalar(QStringLiteral("PRAGMA application_id")).toInt() == 0)
        db.execScript(QStringLiteral("PRAGMA application_id=%1;").arg(kApplicationId));
}

namespace {

bool writeAt(int fd, const char *data, qint64 n, qint64 at)
{
    while (n > 0) {
        const ssize_t w = ::pwrite(fd, data, size_t(n), off_t(at));
        if (w < 0 && errno == EINTR)
            continue;
        if (w <= 0)
            return false;
        data += w;
        n -= w;
        at += w;
    }
    return true;
}

// How long one step of the copy holds the read lock, and how long it then lets writers in.
constexpr qint64 kStepNs = 20'000'000;
// At most this much is read in one step, in parts of kChunkBytes (small: a read the disk holds up
// lengthens the step by one part at most).
constexpr qint64 kStepBytes = qint64(32) << 20;
constexpr qint64 kChunkBytes = qint64(256) << 10;
constexpr useconds_t kPauseUs = 2000;
// Steps after which a copy that never catches up with the writes is given up for the copy under
// one read lock.
constexpr int kMaxSteps = 200000;

// NotRollback: the file is not in rollback-journal mode (another program switched it to WAL), so
// its bytes are not what is committed and the engine must make the copy.
enum class StepCopy { Again, Done, Untrusted, NotRollback, Failed };

QString copyWriteError(const QString &live)
{
    return QStringLiteral("사본을 쓰지 못했습니다.\n(cannot write the copy of ") + live + QLatin1Char(')');
}

CopyStepWatch &stepWatch()
{
    static CopyStepWatch watch;
    return watch;
}

// Copies the file in short steps, each under a read lock (no commit of another desk lands within
// one), noting the writes made between the steps from the page log and copying those parts again,
// until one step finds the copy equal to the file as committed. Untrusted when a commit was not
// vouched for by a note that it finished (another program wrote the file, a desk's commit was
// killed or failed and another commit took its counter, or the log could not be kept): the copy
// is not one state.
StepCopy copyInSteps(SqliteDb &source, const QString &live, int out, QString &error)
{
    sqlite3_file *file = openFileOf(source.handle());
    const int log = PageLog::openForBackup(live);
    if (!file || log < 0) {
        if (log >= 0)
            ::close(log);
        return StepCopy::Untrusted;
    }
    struct Closer { int fd; ~Closer() { ::close(fd); } } closeLog{log};
    if (::flock(log, LOCK_SH) != 0)
        return StepCopy::Untrusted;

    // What one step read, written to the copy after the step has let go of the lock: a write
    // may wait for the disk, a read of the file (mostly in memory) hardly does.
    const qint64 stepBytes = stepWatch().stepBytes > 0 ? stepWatch().stepBytes : kStepBytes;
    const qint64 chunkBytes = std::min(kChunkBytes, stepBytes);
    std::vector<char> buf(static_cast<size_t>(stepBytes));
    std::vector<std::pair<qint64, qint64>> parts; // offset in the file, bytes; one after another in buf
    std::map<qint64, int> dirty; // parts written since they were copied: offset, bytes
    std::set<quint32> noted;     // change counters of the commits noted as finished
    qint64 copied = 0, logRead = -1, finalSize = 0;
    quint32 counter = 0, checkedUpTo = 0;
    for (int step = 0; step < kMaxSteps; ++step) {
        source.execScript(QStringLiteral("BEGIN;"));
        source.scalar(QStringLiteral("PRAGMA schema_version")); // the read lock, on the header alone
        const int64_t from = std::chrono::duration_cast<std::chrono::nanoseconds>(
                                 std::chrono::steady_clock::now().time_since_epoch()).count();
        const auto elapsed = [from] {
            return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch()).count()
                   - from;
        };
        StepCopy verdict = StepCopy::Failed;
        do {
            sqlite3_int64 size = 0;
            char head[100];
            struct stat st;
            if (file->pMethods->xFileSize(file, &size) != SQLITE_OK || (size > 0 && file->pMethods->xRead(file, head, 100, 0) != SQLITE_OK)
                || ::fstat(log, &st) != 0) {
                error = SqliteDb::reasonText(SQLITE_IOERR) + QStringLiteral("\n(cannot read ") + live + QLatin1Char(')');
                break;
            }
            // Bytes 18 and 19 say 1 in rollback-journal mode, 2 in WAL mode.
            if (size > 0 && (head[18] != 1 || head[19] != 1)) {
                verdict = StepCopy::NotRollback;
                break;
            }
            counter = size > 0 ? be32(head + 24) : 0;
            if (logRead < 0) {
                logRead = st.st_size;
                checkedUpTo = counter;
            } else {
                // Nobody writes while the read lock is held: the notes are whole up to the end.
                if (st.st_nlink == 0 || st.st_size < logRead || (st.st_size - logRead) % qint64(sizeof(PageLog::Record)) != 0) {
                    verdict = StepCopy::Untrusted;
                    break;
                }
                std::vector<PageLog::Record> notes(size_t((st.st_size - logRead) / qint64(sizeof(PageLog::Record))));
                const qint64 want = qint64(notes.size() * sizeof(PageLog::Record));
                if (want > 0 && ::pread(log, notes.data(), size_t(want), off_t(logRead)) != want) {
                    verdict = StepCopy::Untrusted;
                    break;
                }
                logRead = st.st_size;
                bool sane = true;
                for (const PageLog::Record &r : notes) {
                    sane = sane && r.magic == PageLog::kMagic && r.amount >= 0 && r.offset >= 0;
                    if (r.finished)
                        noted.insert(r.counter);
                    else if (r.offset < copied) {
                        int &bytes = dirty[r.offset];
                        bytes = std::max(bytes, r.amount);
                    }
                }
                // Every commit since the copy began moved the counter on by one and finished noted.
                for (; sane && checkedUpTo != counter; ++checkedUpTo)
                    sane = noted.count(checkedUpTo + 1) > 0;
                if (!sane) {
                    verdict = StepCopy::Untrusted;
                    break;
                }
            }
            parts.clear();
            qint64 held = 0;
            // Reads n bytes at offset at into the step's buffer; false when it is full.
            const auto read = [&](qint64 at, qint64 n) {
                n = std::min(n, qint64(size) - at);
                if (n <= 0)
                    return true;
                if (held + n > qint64(buf.size()))
                    return false;
                if (file->pMethods->xRead(file, buf.data() + held, int(n), at) != SQLITE_OK)
                    throw DbError(SqliteDb::reasonText(SQLITE_IOERR) + QStringLiteral("\n(cannot read ") + live + QLatin1Char(')'),
                                  SQLITE_IOERR);
                parts.emplace_back(at, n);
                held += n;
                return true;
            };
            while (!dirty.empty() && elapsed() < kStepNs && read(dirty.begin()->first, dirty.begin()->second))
                dirty.erase(dirty.begin());
            while (copied < size && elapsed() < kStepNs && read(copied, chunkBytes))
                copied = std::min(qint64(size), copied + chunkBytes);
            if (copied < size || !dirty.empty()) {
                verdict = StepCopy::Again;
                break;
            }
            // With this step's reads the copy equals the file as committed now: one state.
            finalSize = size;
            verdict = StepCopy::Done;
        } while (false);
        source.execScript(QStringLiteral("COMMIT;"));
        if (verdict == StepCopy::Again || verdict == StepCopy::Done) {
            qint64 inBuf = 0;
            for (const auto &[at, n] : parts) {
                if (!writeAt(out, buf.data() + inBuf, n, at)) {
                    error = copyWriteError(live);
                    return StepCopy::Failed;
                }
                inBuf += n;
            }
        }
        if (verdict == StepCopy::Done && ::ftruncate(out, off_t(finalSize)) != 0) {
            error = copyWriteError(live);
            return StepCopy::Failed;
        }
        if (verdict != StepCopy::Again)
            return verdict;
        if (stepWatch().between)
            stepWatch().between();
        ::usleep(kPauseUs);
    }
    return StepCopy::Untrusted;
}

// The copy read back from the file, not from the pages the copy still had in memory, and checked.
QString checkCopy(const QString &live, const QString &copy, bool *onlyCheckFailed)
{
    if (onlyCheckFailed)
        *onlyCheckFailed = false;
    // A file too damaged to be checked at all fails the check as well.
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

} // namespace

void setCopyStepWatch(const CopyStepWatch &watch) { stepWatch() = watch; }

QString copyDatabase(const QString &live, const QString &copy, bool *onlyCheckFailed)
{
    if (onlyCheckFailed)
        *onlyCheckFailed = false;
    // However the copy ends, desks do not go on noting into a log nobody reads.
    struct LogRemover { const QString &live; ~LogRemover() { PageLog::removeIfUnused(live); } } removeLog{live};
    try {
        SqliteDb source;
        source.open(live, SqliteDb::OpenMode::ReadWrite);
        // Other desks go on writing: the copy is taken in short steps, never holding them back
        // longer than one step. A copy the steps cannot vouch for (another program wrote without
        // noting it) is tried again, and at last taken under one read lock. A file in WAL mode
        // is copied by the engine at once: it reads the WAL too, and writers do not wait for it.
        for (int attempt = 0; attempt < 3; ++attempt) {
            QFile::remove(copy);
            const int out = ::open(QFile::encodeName(copy).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
            if (out < 0)
                return copyWriteError(live);
            QString error;
            StepCopy result = StepCopy::Failed;
            try {
                result = copyInSteps(source, live, out, error);
            } catch (...) {
                ::close(out);
                throw;
            }
            ::close(out);
            PageLog::removeIfUnused(live);
            if (result == StepCopy::Failed)
                return error;
            if (result == StepCopy::Done)
                return checkCopy(live, copy, onlyCheckFailed);
            if (result == StepCopy::NotRollback)
                break;
        }
        QFile::remove(copy);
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
        // A copy of a file in WAL mode says WAL in its header too; the archive is a file of the
        // desk's own kind, whole without a WAL beside it.
        SqliteDb target;
        target.open(copy, SqliteDb::OpenMode::ReadWrite);
        target.execScript(QStringLiteral("PRAGMA journal_mode=DELETE;"));
    } catch (const DbError &e) {
        return e.message();
    }
    return checkCopy(live, copy, onlyCheckFailed);
}

QString copyHeldFile(SqliteDb &db, const QString &copy)
{
    sqlite3_file *file = openFileOf(db.handle());
    if (!file)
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
