/*
 * Wraps one SQLite connection: statements are compiled once and kept by their text, run with Qt
 * values bound to them, and failures are thrown as DbError with a Korean lead and the engine's
 * detail. open comes first; the exec and select families then go through prepare and ResetGuard,
 * while execScript hands its text straight to the engine. begin, commit and rollback nest by a
 * depth count. The lock-wait settings are shared by all connections of the process, so one
 * connection's expired wait can make another give up at once.
 */
#include "data/SqliteDb.h"
#include "data/PageLog.h"
#include <QFile>
#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>
#include <algorithm>
#include <chrono>
#include <iterator>

namespace {

// What the user reads first; the engine's own text follows as detail.
QString koreanLead(int primary)
{
    switch (primary) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED: return QStringLiteral("다른 프로그램이 데이터 파일을 사용 중입니다.");
    case SQLITE_READONLY: return QStringLiteral("데이터 파일에 쓸 수 없습니다.");
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB: return QStringLiteral("데이터 파일이 손상되었습니다.");
    case SQLITE_FULL: return QStringLiteral("디스크 공간이 부족합니다.");
    case SQLITE_IOERR: return QStringLiteral("데이터 파일을 읽거나 쓰지 못했습니다.");
    case SQLITE_CANTOPEN: return QStringLiteral("데이터 파일을 열 수 없습니다.");
    case SQLITE_CONSTRAINT: return QStringLiteral("이미 있는 값이거나 저장할 수 없는 값입니다.");
    default: return QStringLiteral("데이터를 처리하지 못했습니다.");
    }
}

// A file replaced under the connection is told as such, not as a file that takes no writes.
QString leadFor(int rc, int extended)
{
    // The extended code must be looked at before the mask: SQLITE_READONLY_DBMOVED is 1032, and
    // 1032 & 0xff is 8, plain SQLITE_READONLY.
    return extended == SQLITE_READONLY_DBMOVED ? SqliteDb::replacedText() : koreanLead(rc & 0xff);
}

SqliteDb::BusyWaits g_busyWaits;
quint64 g_waitsRunOut = 0;

qint64 steadyMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// The file answered: a later lock in the same action is waited for as usual.
void gotThrough() { g_busyWaits.spent = false; }

} // namespace

SqliteDb::~SqliteDb() { close(); }

SqliteDb::BusyWaits SqliteDb::busyWaits() { return g_busyWaits; }
void SqliteDb::setBusyWaits(const BusyWaits &w) { g_busyWaits = w; }
quint64 SqliteDb::waitsRunOut() { return g_waitsRunOut; }

// SQLite calls this while a lock stands in its way, with count starting at 0 for each new lock.
// Returning 1 makes it try again; 0 ends the wait and the statement fails with SQLITE_BUSY.
int SqliteDb::onBusy(void *self, int count)
{
    auto *db = static_cast<SqliteDb *>(self);
    if (g_busyWaits.spent || db->m_busyWait <= 0)
        return 0;
    const qint64 now = steadyMs();
    if (count == 0)
        db->m_busySince = now;
    const qint64 left = db->m_busySince + db->m_busyWait - now;
    if (left <= 0) {
        // Only waits that ran their full time are counted, not those refused at the top. With
        // oncePerAction set, spent then refuses further waits on every connection until a
        // statement gets through.
        ++g_waitsRunOut;
        if (g_busyWaits.oncePerAction)
            g_busyWaits.spent = true;
        return 0;
    }
    // Short steps first: most locks are another desk's commit of a few milliseconds.
    static constexpr int kSteps[] = {1, 2, 5, 10, 15, 20, 25, 25, 25, 50, 50, 100};
    // The twelve steps add up to 328 ms, then it is 100 ms each time. The sleep is cut to what is
    // left: with 30 ms to go, a step of 100 becomes 30.
    const int step = count < int(std::size(kSteps)) ? kSteps[count] : 100;
    sqlite3_sleep(int(std::min<qint64>(step, left)));
    return 1;
}


QString SqliteDb::reasonText(int code) { return koreanLead(code & 0xff); }

QString SqliteDb::replacedText()
{
    return QStringLiteral("다른 자리에서 자료를 복구하여 데이터 파일이 바뀌었습니다. 프로그램을 다시 시작하십시오.");
}

void SqliteDb::open(const QString &path, OpenMode mode)
{
    close();
    PageLog::install();
    int flags = mode == OpenMode::ReadOnly ? SQLITE_OPEN_READONLY
              : mode == OpenMode::ReadWrite ? SQLITE_OPEN_READWRITE
                                            : (SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    flags |= SQLITE_OPEN_NOMUTEX;
    const bool plainFile = !path.isEmpty() && !path.startsWith(QLatin1Char(':')) && !path.startsWith(QLatin1String("file:"));
    if (mode == OpenMode::ReadWriteCreate && plainFile) {
        // The file holds members' and operators' details: made owner-only before the engine
        // opens it (an empty file is an empty database; its journals take the file's mode).
        const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        // O_EXCL makes the call fail on a file that already exists, which keeps its mode and
        // contents. Any other failure is left for sqlite3_open_v2 to report.
        if (fd >= 0)
            ::close(fd);
    }
    sqlite3 *db = nullptr;
    int rc = sqlite3_open_v2(path.toUtf8().constData(), &db, flags, nullptr);
    if (rc != SQLITE_OK) {
        QString msg = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QStringLiteral("out of memory");
        if (db)
            sqlite3_close_v2(db);
        throw DbError(koreanLead(rc & 0xff) + QStringLiteral("\n(") + msg + QStringLiteral(": ") + path + QLatin1Char(')'), rc);
    }
    static quint64 serial = 0;
    m_db = db;
    m_path = path;
    m_openSerial = ++serial;
    sqlite3_extended_result_codes(m_db, 0);
    m_busyWait = kBusyWaitMs;
    // The engine keeps this pointer, so the object must not move while it is open.
    sqlite3_busy_handler(m_db, &SqliteDb::onBusy, this);
}

// open sets the wait back to kBusyWaitMs, so call this after it. Zero or less means no waiting.
void SqliteDb::setBusyWait(int ms) { m_busyWait = ms; }

void SqliteDb::close()
{
    // Statements go before the connection: sqlite3_close_v2 would otherwise keep it alive until
    // the last one is finalized. A transaction still open is rolled back by the engine.
    for (auto &[k, st] : m_cache)
        sqlite3_finalize(st);
    m_cache.clear();
    for (auto *st : m_extra)
        sqlite3_finalize(st);
    m_extra.clear();
    if (m_db) {
        sqlite3_close_v2(m_db);
        m_db = nullptr;
    }
    m_depth = 0;
}

QString SqliteDb::errorText() const
{
    return m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QStringLiteral("database is not open");
}


// Does not return. Call it straight after the failing call, since errorText and the extended code
// describe the connection's latest error.
void SqliteDb::fail(int rc, const QString &context) const
{
    QString detail = errorText();
    if (!context.isEmpty())
        detail += QStringLiteral("\n") + context;
    const int extended = m_db ? sqlite3_extended_errcode(m_db) : 0;
    throw DbError(leadFor(rc, extended) + QStringLiteral("\n(") + detail + QLatin1Char(')'), rc & 0xff, extended);
}

sqlite3_stmt *SqliteDb::prepare(const QString &sql)
{
    if (!m_db)
        throw DbError(QStringLiteral("database is not open"));
    std::string key = sql.toStdString();
    auto it = m_cache.find(key);
    // A select whose onRow runs the same text finds its statement busy. Resetting it would restart
    // the outer loop, so the inner call gets a statement of its own, held in m_extra until close.
    if (it != m_cache.end() && !sqlite3_stmt_busy(it->second)) {
        sqlite3_reset(it->second);
        sqlite3_clear_bindings(it->second);
        return it->second;
    }
    sqlite3_stmt *st = nullptr;
    int rc = sqlite3_prepare_v3(m_db, key.c_str(), int(key.size()), SQLITE_PREPARE_PERSISTENT, &st, nullptr);
    if (rc != SQLITE_OK)
        fail(rc, sql);
    if (it != m_cache.end()) {
        // The cached one is in use further up the stack (a nested read of the same text).
        m_extra.push_back(st);
        return st;
    }
    m_cache.emplace(std::move(key), st);
    return st;
}

static void bindOne(SqliteDb &db, sqlite3_stmt *st, int i, const QVariant &v)
{
    int rc;
    if (!v.isValid() || v.isNull()) {
        rc = sqlite3_bind_null(st, i);
    } else {
        switch (v.typeId()) {
        case QMetaType::Bool:
            rc = sqlite3_bind_int(st, i, v.toBool() ? 1 : 0);
            break;
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Long:
        case QMetaType::Short:
            rc = sqlite3_bind_int64(st, i, v.toLongLong());
            break;
        case QMetaType::Double:
        case QMetaType::Float:
            rc = sqlite3_bind_double(st, i, v.toDouble());
            break;
        case QMetaType::QByteArray: {
            QByteArray b = v.toByteArray();
            rc = sqlite3_bind_blob(st, i, b.constData(), int(b.size()), SQLITE_TRANSIENT);
            break;
        }
        default: {
            QString s = v.toString();
            // This also holds for search values: a comparison with = against an empty text matches
            // no row.
            if (s.isEmpty()) { // empty text is stored as NULL
                rc = sqlite3_bind_null(st, i);
            } else {
                QByteArray u = s.toUtf8();
                rc = sqlite3_bind_text(st, i, u.constData(), int(u.size()), SQLITE_TRANSIENT);
            }
        }
        }
    }
    if (rc != SQLITE_OK)
        db.fail(rc);
}

void SqliteDb::bind(sqlite3_stmt *st, const QVariantList &params)
{
    // Spare values are ignored. A marker without a value stays NULL, as prepare cleared the
    // bindings: three markers and two values leave the third NULL.
    int n = sqlite3_bind_parameter_count(st);
    for (int i = 0; i < n && i < params.size(); ++i)
        bindOne(*this, st, i + 1, params[i]);
}

QVariant SqliteDb::columnValue(sqlite3_stmt *st, int col)
{
    // Text and blobs are copied, since the engine's pointers end with the next step. NULL becomes
    // an invalid QVariant, and integers of every size become qint64.
    switch (sqlite3_column_type(st, col)) {
    case SQLITE_INTEGER: return QVariant(qint64(sqlite3_column_int64(st, col)));
    case SQLITE_FLOAT: return QVariant(sqlite3_column_double(st, col));
    case SQLITE_TEXT:
        return QVariant(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, col)),
                                          sqlite3_column_bytes(st, col)));
    case SQLITE_BLOB:
        return QVariant(QByteArray(static_cast<const char *>(sqlite3_column_blob(st, col)),
                                   sqlite3_column_bytes(st, col)));
    default: return QVariant();
    }
}

QString SqliteDb::quoteIdent(const QString &name)
{
    QString n = name;
    n.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + n + QLatin1Char('"');
}

namespace {
// Runs on early returns and exceptions too. A statement left in mid-read would keep its read lock
// and look busy to prepare.
struct ResetGuard
{
    sqlite3_stmt *st;
    ~ResetGuard() { sqlite3_reset(st); sqlite3_clear_bindings(st); }
};
} // namespace

int SqliteDb::exec(const QString &sql, const QVariantList &params)
{
    sqlite3_stmt *st = prepare(sql);
    ResetGuard g{st};
    bind(st, params);
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
    }
    if (rc != SQLITE_DONE)
        fail(rc, sql);
    gotThrough();
    // After a statement other than INSERT, UPDATE or DELETE this is still the count of an earlier
    // one. Rows changed by triggers are not included.
    return sqlite3_changes(m_db);
}

int SqliteDb::execNamed(const QString &sql, const QVariantMap &params)
{
    sqlite3_stmt *st = prepare(sql);
    ResetGuard g{st};
    for (auto it = params.begin(); it != params.end(); ++it) {
        // The keys Name and :Name mean the same marker. A key the statement lacks is passed over.
        QByteArray name = (it.key().startsWith(QLatin1Char(':')) ? it.key() : QLatin1Char(':') + it.key()).toUtf8();
        int idx = sqlite3_bind_parameter_index(st, name.constData());
        if (idx > 0)
            bindOne(*this, st, idx, it.value());
    }
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
    }
    if (rc != SQLITE_DONE)
        fail(rc, sql);
    gotThrough();
    return sqlite3_changes(m_db);
}

void SqliteDb::execScript(const QString &sql)
{
    char *err = nullptr;
    // sqlite3_exec runs all statements of the text, where prepare would compile only the first. It
    // opens no transaction: if the third fails, the first two stay unless the caller began one.
    int rc = sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, &err);
    if (rc != SQLITE_OK) {
        QString msg = err ? QString::fromUtf8(err) : errorText();
        sqlite3_free(err);
        const int extended = sqlite3_extended_errcode(m_db);
        throw DbError(leadFor(rc, extended) + QStringLiteral("\n(") + msg + QStringLiteral("\n") + sql + QLatin1Char(')'), rc, extended);
    }
    gotThrough();
}

QVariant SqliteDb::scalar(const QString &sql, const QVariantList &params)
{
    // No row and a NULL both leave this invalid, so toInt on the result gives 0.
    QVariant out;
    select(sql, params, [&](sqlite3_stmt *st) {
        out = columnValue(st, 0);
        return false;
    });
    return out;
}

void SqliteDb::select(const QString &sql, const QVariantList &params,
                      const std::function<bool(sqlite3_stmt *)> &onRow)
{
    select(prepare(sql), params, onRow);
}

void SqliteDb::select(sqlite3_stmt *st, const QVariantList &params, const std::function<bool(sqlite3_stmt *)> &onRow)
{
    ResetGuard g{st};
    bind(st, params);
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        gotThrough();
        if (!onRow(st))
            return;
    }
    if (rc != SQLITE_DONE)
        fail(rc, QString::fromUtf8(sqlite3_sql(st)));
    gotThrough();
}

std::vector<QVariantList> SqliteDb::rows(const QString &sql, const QVariantList &params)
{
    // Everything is read before returning, so the caller can write to the same table while going
    // through the result.
    std::vector<QVariantList> out;
    select(sql, params, [&](sqlite3_stmt *st) {
        QVariantList r;
        int n = sqlite3_column_count(st);
        r.reserve(n);
        for (int i = 0; i < n; ++i)
            r << columnValue(st, i);
        out.push_back(std::move(r));
        return true;
    });
    return out;
}

qint64 SqliteDb::lastInsertRowId() const { return sqlite3_last_insert_rowid(m_db); }

std::pair<qint64, qint64> SqliteDb::dataStamp()
{
    // data_version moves when another connection commits, the change total when this one writes;
    // comparing two stamps shows either.
    return {scalar(QStringLiteral("PRAGMA data_version")).toLongLong(), sqlite3_total_changes64(m_db)};
}

void SqliteDb::begin()
{
    // IMMEDIATE takes the write lock here, so the wait for another desk comes before any work is
    // done. Two nested calls run BEGIN and SAVEPOINT sp1 and leave the depth at 2; two commits
    // then run RELEASE sp1 and COMMIT.
    if (m_depth == 0)
        exec(QStringLiteral("BEGIN IMMEDIATE"));
    else
        exec(QStringLiteral("SAVEPOINT sp%1").arg(m_depth));
    ++m_depth;
}

void SqliteDb::commit()
{
    if (m_depth <= 0)
        throw DbError(QStringLiteral("no transaction is active"));
    if (m_depth == 1)
        exec(QStringLiteral("COMMIT"));
    else
        exec(QStringLiteral("RELEASE sp%1").arg(m_depth - 1));
    // Lowered only on success, so after a failed COMMIT rollback still finds the transaction.
    --m_depth;
}

void SqliteDb::rollback()
{
    if (m_depth <= 0)
        return;
    --m_depth;
    if (m_depth == 0) {
        // The engine may have rolled back by itself, after a full disk for instance; a ROLLBACK
        // would then be an error.
        if (!sqlite3_get_autocommit(m_db))
            exec(QStringLiteral("ROLLBACK"));
    } else {
        // ROLLBACK TO undoes the work but leaves the savepoint on the stack; RELEASE takes it off.
        exec(QStringLiteral("ROLLBACK TO sp%1").arg(m_depth));
        exec(QStringLiteral("RELEASE sp%1").arg(m_depth));
    }
}

bool SqliteDb::tableExists(const QString &table)
{
    return scalar(QStringLiteral("SELECT count(*) FROM sqlite_schema WHERE type='table' AND name=? COLLATE NOCASE"),
                  {table}).toInt() > 0;
}

QStringList SqliteDb::tableNames()
{
    // In LIKE an underscore stands for any one character, hence the escape: without it a table
    // named Finder would be left out too.
    QStringList out;
    // The member search's index tables ("Find_...") belong to the member table, not beside it.
    for (auto &r : rows(QStringLiteral("SELECT name FROM sqlite_schema WHERE type='table' AND name NOT LIKE 'sqlite_%' "
                                       "AND name NOT LIKE 'Find\\_%' ESCAPE '\\' ORDER BY rowid")))
        out << r[0].toString();
    return out;
}

QStringList SqliteDb::columnNames(const QString &table)
{
    QStringList out;
    for (auto &r : rows(QStringLiteral("SELECT name FROM pragma_table_info(?)"), {table}))
        out << r[0].toString();
    return out;
}

QStringList SqliteDb::indexNames(const QString &table)
{
    QStringList out;
    // The engine's own sqlite_autoindex entries for keys are included.
    for (auto &r : rows(QStringLiteral("SELECT name FROM sqlite_schema WHERE type='index' AND tbl_name=? COLLATE NOCASE ORDER BY rowid"), {table}))
        out << r[0].toString();
    return out;
}
