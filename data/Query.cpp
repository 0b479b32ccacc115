#include "data/Query.h"
#include "common/CommonUtils.h"
#include "common/DiskSpace.h"
#include "data/EngineServices.h"
#include "data/SqliteDb.h"
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <sqlite3.h>
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <cstring>
#include <thread>
#include <unistd.h>
#include <utility>

namespace {

int g_lockedCopyMs = Query::kNoLimit;

// Where the engine keeps a connection's temporary tables, and so where the file copies go too.
QString temporaryFolder()
{
    const QString engines = qEnvironmentVariable("SQLITE_TMPDIR");
    return QDir::cleanPath(engines.isEmpty() ? GetTempFolder() : engines);
}

// Stops a statement that reads the data file under its read lock as soon as another connection
// wants to write the file (it holds the lock that comes before a write, and waits for the read
// lock to go before it can commit), or once its time is up (the engine's progress callback).
struct LockedRead
{
    sqlite3_file *file = nullptr;
    QElapsedTimer clock;
    qint64 ms = -1;
    bool stopped = false;
    static int check(void *self)
    {
        auto *r = static_cast<LockedRead *>(self);
        int writer = 0;
        if (r->ms >= 0 && r->clock.elapsed() >= r->ms)
            r->stopped = true;
        else if (r->file && r->file->pMethods && r->file->pMethods->xCheckReservedLock(r->file, &writer) == SQLITE_OK && writer)
            r->stopped = true;
        return r->stopped ? 1 : 0;
    }
};

// The tables a statement reads, as the engine's authorizer callback is told them: those of the
// connection's own temporary tables, and those it names without their database (a count).
struct Reads
{
    bool temp = false;
    QStringList unplaced;
    static int note(void *self, int action, const char *table, const char *, const char *database, const char *)
    {
        auto *r = static_cast<Reads *>(self);
        if (action == SQLITE_READ && database && std::strcmp(database, "temp") == 0)
            r->temp = true;
        else if (action == SQLITE_READ && !database && table)
            r->unplaced << QString::fromUtf8(table);
        return SQLITE_OK;
    }
};

// Deletes a copy beside the desk: giving back the blocks of a file of gigabytes takes the file
// system a while. One the desk's end cuts short is removed at the next start (below).
void removeInBackground(const QString &path)
{
    std::thread([file = QFile::encodeName(path)] { ::unlink(file.constData()); }).detach();
}

// Removes the copies a desk that was killed left in folder ("report-<process>-..."), once.
void removeLeftCopies(const QString &folder)
{
    static bool done = false;
    if (std::exchange(done, true))
        return;
    const QStringList names = QDir(folder).entryList({QStringLiteral("report-*.sqlite")}, QDir::Files);
    for (const QString &name : names) {
        bool number = false;
        const pid_t pid = pid_t(name.section(QLatin1Char('-'), 1, 1).toLongLong(&number));
        if (number && pid > 0 && pid != ::getpid() && ::kill(pid, 0) != 0 && errno == ESRCH)
            QFile::remove(folder + QLatin1Char('/') + name);
    }
}

} // namespace

Query::Query(QObject *parent) : DataSet(parent) {}

Query::~Query()
{
    // The connection's own copy goes with the connection; a file copy is removed here.
    if (m_copyFile) {
        m_copyFile.reset();
        removeInBackground(m_copyFilePath);
    }
}

void Query::setLockedCopyLimit(int ms) { g_lockedCopyMs = ms; }

void Query::setSql(const QString &sql)
{
    if (active())
        close();
    dropRowCopy();
    m_sql = sql.trimmed();
    m_kinds.clear();
    while (m_sql.endsWith(QLatin1Char(';')))
        m_sql.chop(1);
}

void Query::setParam(const QString &name, const QVariant &value)
{
    m_params[name.startsWith(QLatin1Char(':')) ? name.mid(1) : name] = value;
}

static void bindNamed(SqliteDb &db, sqlite3_stmt *st, const QVariantMap &params)
{
    QVariantList positional;
    int n = sqlite3_bind_parameter_count(st);
    for (int i = 1; i <= n; ++i) {
        const char *nm = sqlite3_bind_parameter_name(st, i);
        QString key = nm ? QString::fromUtf8(nm + 1) : QString();
        QVariant v;
        for (auto it = params.begin(); it != params.end(); ++it)
            if (it.key().compare(key, Qt::CaseInsensitive) == 0) {
                v = it.value();
                break;
            }
        positional << v;
    }
    db.bind(st, positional);
}

void Query::open()
{
    if (active())
        return;
    if (!m_db || !m_db->isOpen())
        throw DbError(QStringLiteral("%1: database is not open").arg(objectName()));
    // Column names and kinds from the statement itself; nothing is stepped yet.
    sqlite3_stmt *st = m_db->prepare(m_sql);
    m_fields.clear();
    int n = sqlite3_column_count(st);
    if (n == 0)
        throw DbError(QStringLiteral("%1: statement returns no result set").arg(objectName()));
    for (int i = 0; i < n; ++i) {
        FieldInfo f;
        f.name = QString::fromUtf8(sqlite3_column_name(st, i));
        QString decl = QString::fromUtf8(sqlite3_column_decltype(st, i) ? sqlite3_column_decltype(st, i) : "").toUpper();
        f.type = decl.contains(QLatin1String("BOOL")) ? 'L'
               : decl.contains(QLatin1String("INT")) ? 'I'
               : (decl.contains(QLatin1String("FLOA")) || decl.contains(QLatin1String("REAL"))) ? 'N'
               : decl.isEmpty() ? '?' : 'A';
        f.readOnly = true;
        for (auto it = m_kinds.cbegin(); it != m_kinds.cend(); ++it)
            if (f.type == '?' && it.key().compare(f.name, Qt::CaseInsensitive) == 0)
                f.type = it.value();
        m_fields.push_back(f);
    }
    dropRowCopy();
    m_pages.clear();
    m_count = -1;
    clearCurrent();
    m_pos = -1;
    takeRowCopy(); // a statement the engine refuses leaves the query closed
    m_state = dsBrowse;
    // An expression column takes its kind from the values of the first rows read: numbers when
    // every value given is a number, so a sum that is empty in its first row is still one.
    if (rowAt(0)) {
        const std::vector<Row> &rows = m_pages.at(0);
        for (int i = 0; i < n; ++i) {
            if (m_fields[i].type != '?')
                continue;
            char kind = '?';
            for (const Row &r : rows) {
                const int type = r.values[i].typeId();
                if (r.values[i].isNull())
                    continue;
                const char k = type == QMetaType::Double ? 'N' : type == QMetaType::LongLong ? 'I' : 'A';
                kind = kind == '?' ? k : (kind == k ? kind : (kind != 'A' && k != 'A' ? 'N' : 'A'));
                if (kind == 'A')
                    break;
            }
            m_fields[i].type = kind;
        }
    }
    for (auto &f : m_fields)
        if (f.type == '?')
            f.type = 'A';
    emit stateChanged();
    first();
    emit afterOpen();
}

void Query::close()
{
    dropRowCopy();
    m_pages.clear();
    m_count = -1;
    m_pos = -1;
    DataSet::close();
}

int Query::execSql()
{
    if (!m_db || !m_db->isOpen())
        throw DbError(QStringLiteral("%1: database is not open").arg(objectName()));
    sqlite3_stmt *st = m_db->prepare(m_sql);
    bindNamed(*m_db, st, m_params);
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
    }
    sqlite3_reset(st);
    sqlite3_clear_bindings(st);
    if (rc != SQLITE_DONE)
        m_db->fail(rc, m_sql);
    return sqlite3_changes(m_db->handle());
}

bool Query::haveRowCopy() const
{
    return m_copyFile || (!m_copy.isEmpty() && m_db && m_copySerial == m_db->openSerial());
}

void Query::failCopy(SqliteDb &db, int rc)
{
    if ((rc & 0xff) == SQLITE_FULL)
        throw DbError(QStringLiteral("임시 폴더(%1)가 있는 디스크의 공간이 부족합니다.\n(%2)")
                          .arg(QDir::toNativeSeparators(temporaryFolder()), db.errorText()),
                      SQLITE_FULL);
    db.fail(rc, m_sql);
}

bool Query::takeRowCopy()
{
    dropRowCopy();
    m_count = -1;
    m_pagesRead = 0;
    // Inside a user action the copy would go with a rollback; read by place then.
    if (m_db->transactionDepth() > 0 || !sqlite3_get_autocommit(m_db->handle()))
        return false;
    sqlite3 *h = m_db->handle();
    bool readsOwnTables = false;
    {
        const QByteArray select = m_sql.toUtf8();
        sqlite3_stmt *probe = nullptr;
        Reads reads;
        sqlite3_set_authorizer(h, &Reads::note, &reads);
        sqlite3_prepare_v2(h, select.constData(), int(select.size()), &probe, nullptr);
        sqlite3_set_authorizer(h, nullptr, nullptr);
        sqlite3_finalize(probe);
        readsOwnTables = reads.temp;
        for (const QString &table : std::as_const(reads.unplaced))
            readsOwnTables = readsOwnTables
                             || m_db->scalar(QStringLiteral("SELECT count(*) FROM temp.sqlite_schema WHERE name = ? COLLATE NOCASE"),
                                             {table}).toInt() > 0;
    }
    if (!readsOwnTables) {
        // One statement under the data file's read lock: the rows, their order and their count
        // are of one moment. It stops as soon as another desk wants to write (the lock holds
        // that desk's commit back), and the list is then made from a copy of the data file.
        const QString result = newResultFile();
        bool whole = false;
        try {
            whole = fillResult(*m_db, result, true);
        } catch (...) {
            QFile::remove(result);
            throw;
        }
        if (!whole) {
            QFile::remove(result);
            takeFileCopy();
        } else {
            keepResult(result);
        }
        return true;
    }
    // This connection's own tables (no other desk waits for those): into a temporary table of
    // the connection, one name per query, so that its read statement is prepared once.
    if (m_copyId == 0) {
        static quint64 ids = 0;
        m_copyId = ++ids;
    }
    const QString name = QStringLiteral("result_copy_%1").arg(m_copyId);
    m_db->exec(QStringLiteral("DROP TABLE IF EXISTS temp.") + name); // one a rollback brought back
    const QByteArray sql = (QStringLiteral("CREATE TEMP TABLE ") + name + QStringLiteral(" AS ") + m_sql).toUtf8();
    sqlite3_stmt *st = nullptr;
    int rc = sqlite3_prepare_v2(h, sql.constData(), int(sql.size()), &st, nullptr);
    if (rc == SQLITE_OK) {
        try {
            bindNamed(*m_db, st, m_params);
        } catch (...) {
            sqlite3_finalize(st);
            throw;
        }
        rc = sqlite3_step(st);
    }
    sqlite3_finalize(st);
    if (rc != SQLITE_DONE && rc != SQLITE_OK) {
        m_db->exec(QStringLiteral("DROP TABLE IF EXISTS temp.") + name);
        failCopy(*m_db, rc);
    }
    m_copy = name;
    m_copySerial = m_db->openSerial();
    // Row ids run from 1 without gaps in the result's order: the last one is the count.
    m_count = m_db->scalar(QStringLiteral("SELECT max(rowid) FROM temp.") + name).toInt();
    return true;
}

QString Query::newResultFile()
{
    static quint64 files = 0;
    const QString folder = temporaryFolder();
    QDir().mkpath(folder);
    removeLeftCopies(folder);
    const QString path = folder + QStringLiteral("/report-%1-%2.sqlite").arg(::getpid()).arg(++files);
    QFile::remove(path);
    // Members' details: owner-only, made before the engine takes it (an empty file is an empty
    // database).
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        throw DbError(SqliteDb::reasonText(SQLITE_CANTOPEN) + QStringLiteral("\n(") + path + QLatin1Char(')'), SQLITE_CANTOPEN);
    ::close(fd);
    return path;
}

bool Query::fillResult(SqliteDb &source, const QString &file, bool stopForWriters)
{
    source.exec(QStringLiteral("ATTACH DATABASE ? AS result_copy"), {file});
    struct Detach
    {
        SqliteDb &db;
        ~Detach()
        {
            try {
                db.exec(QStringLiteral("DETACH DATABASE result_copy"));
            } catch (const DbError &) {
                // Goes with the connection at last.
            }
        }
    } detach{source};
    source.execScript(QStringLiteral("PRAGMA result_copy.journal_mode=OFF; PRAGMA result_copy.synchronous=OFF;"));
    // The list grows no further than the room on its disk: a message rather than a full disk.
    const qint64 room = DiskSpace::available(QFileInfo(file).path());
    if (room >= 0) {
        const qint64 page = std::max<qint64>(512, source.scalar(QStringLiteral("PRAGMA result_copy.page_size")).toLongLong());
        source.scalar(QStringLiteral("PRAGMA result_copy.max_page_count = %1").arg(std::max<qint64>(2, room / page)));
    }
    const QByteArray sql = (QStringLiteral("CREATE TABLE result_copy.result AS ") + m_sql).toUtf8();
    sqlite3 *h = source.handle();
    sqlite3_stmt *st = nullptr;
    int rc = sqlite3_prepare_v2(h, sql.constData(), int(sql.size()), &st, nullptr);
    LockedRead locked;
    if (rc == SQLITE_OK) {
        try {
            bindNamed(source, st, m_params);
        } catch (...) {
            sqlite3_finalize(st);
            throw;
        }
        if (stopForWriters) {
            locked.ms = g_lockedCopyMs;
            locked.clock.start();
            sqlite3_file_control(h, "main", SQLITE_FCNTL_FILE_POINTER, &locked.file);
            sqlite3_progress_handler(h, 10000, &LockedRead::check, &locked);
        }
        rc = sqlite3_step(st);
        sqlite3_progress_handler(h, 0, nullptr, nullptr);
    }
    sqlite3_finalize(st);
    if (rc == SQLITE_INTERRUPT && locked.stopped)
        return false;
    if (rc != SQLITE_DONE && rc != SQLITE_OK)
        failCopy(source, rc);
    return true;
}

void Query::keepResult(const QString &file)
{
    try {
        auto kept = std::make_unique<SqliteDb>();
        kept->open(file, SqliteDb::OpenMode::ReadOnly);
        // Row ids run from 1 without gaps in the result's order: the last one is the count.
        m_count = kept->scalar(QStringLiteral("SELECT max(rowid) FROM result")).toInt();
        m_copyFile = std::move(kept);
        m_copyFilePath = file;
    } catch (...) {
        QFile::remove(file);
        throw;
    }
}

void Query::takeFileCopy()
{
    // The data file is copied in short steps as one committed state (other desks' commits wait
    // one step at most), the result is made from that copy into a file of its own, and the copy
    // of the data is deleted at once.
    const QString result = newResultFile();
    struct Remove
    {
        QString path;
        ~Remove() { removeInBackground(path); }
    } removeData{result.chopped(7) + QStringLiteral("-data.sqlite")};
    const QString &data = removeData.path;
    const QString folder = QFileInfo(result).path();
    const qint64 room = DiskSpace::available(folder), needed = QFileInfo(m_db->path()).size();
    bool full = room >= 0 && room < needed;
    const QString error = full ? QString() : Engine::snapshotDatabase(m_db->path(), data, &full);
    if (full || !error.isEmpty()) {
        QFile::remove(result);
        if (full)
            throw DbError(QStringLiteral("임시 폴더(%1)가 있는 디스크의 공간이 부족합니다.\n(%2)")
                              .arg(QDir::toNativeSeparators(folder), error.isEmpty() ? DiskSpace::sizeText(needed) : error),
                          SQLITE_FULL);
        throw DbError(SqliteDb::reasonText(SQLITE_IOERR) + QStringLiteral("\n(") + error + QLatin1Char(')'), SQLITE_IOERR);
    }
    try {
        SqliteDb copy;
        copy.open(data, SqliteDb::OpenMode::ReadWrite);
        copy.execScript(QStringLiteral("PRAGMA journal_mode=OFF;"));
        fillResult(copy, result, false);
    } catch (...) {
        QFile::remove(result);
        throw;
    }
    keepResult(result);
    m_fromDataCopy = true;
}

void Query::dropRowCopy()
{
    m_fromDataCopy = false;
    if (m_copyFile) {
        // Deleting the file gives its space back, whatever its size.
        m_copyFile.reset();
        removeInBackground(std::exchange(m_copyFilePath, QString()));
    }
    if (m_copy.isEmpty())
        return;
    const QString name = std::exchange(m_copy, QString());
    if (!m_db || !m_db->isOpen() || m_copySerial != m_db->openSerial())
        return; // went with its connection
    try {
        m_db->exec(QStringLiteral("DROP TABLE IF EXISTS temp.") + name);
    } catch (const DbError &) {
        // Left to the connection's end: it holds no data of anybody else.
    }
}

void Query::loadPage(int page, int limit)
{
    sqlite3_stmt *st = nullptr;
    SqliteDb &source = m_copyFile ? *m_copyFile : *m_db;
    if (m_copyFile) {
        st = source.prepare(QStringLiteral("SELECT * FROM result WHERE rowid > ?1 ORDER BY rowid LIMIT ?2"));
        source.bind(st, {qint64(page) * kPage, limit});
    } else if (haveRowCopy()) {
        // The copy's row ids count its rows from 1 in the statement's order.
        st = m_db->prepare(QStringLiteral("SELECT * FROM temp.") + m_copy
                           + QStringLiteral(" WHERE rowid > ?1 ORDER BY rowid LIMIT ?2"));
        m_db->bind(st, {qint64(page) * kPage, limit});
    } else {
        st = m_db->prepare(QStringLiteral("SELECT * FROM (") + m_sql + QStringLiteral(") LIMIT ") + QString::number(limit)
                           + QStringLiteral(" OFFSET ") + QString::number(qint64(page) * kPage));
        bindNamed(*m_db, st, m_params);
    }
    ++m_pagesRead;
    std::vector<Row> rows;
    int rc;
    int n = int(m_fields.size());
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        Row r;
        r.rowid = qint64(page) * kPage + qint64(rows.size()) + 1;
        r.values.resize(n);
        for (int i = 0; i < n; ++i)
            r.values[i] = SqliteDb::columnValue(st, i);
        rows.push_back(std::move(r));
    }
    sqlite3_reset(st);
    if (rc != SQLITE_DONE)
        source.fail(rc, m_sql);
    if (int(rows.size()) < limit && m_count < 0)
        m_count = page * kPage + int(rows.size());
    if (page == 0)
        m_firstShort = limit < kPage && int(rows.size()) == limit;
    if (m_pages.size() > 64) // keep memory bounded on very long results
        m_pages.erase(m_pages.begin());
    m_pages[page] = std::move(rows);
}

const DataSet::Row *Query::rowAt(int pos)
{
    if (pos < 0)
        return nullptr;
    int page = pos / kPage;
    auto it = m_pages.find(page);
    if (it != m_pages.end() && page == 0 && m_firstShort && pos >= kFirstRows)
        it = m_pages.end(); // past the short first page: read the whole page
    if (it == m_pages.end()) {
        loadPage(page, page == 0 && pos < kFirstRows ? kFirstRows : kPage);
        it = m_pages.find(page);
    }
    int i = pos % kPage;
    if (i >= int(it->second.size()))
        return nullptr;
    return &it->second[i];
}

void Query::moveTo(int pos)
{
    const Row *r = rowAt(pos);
    if (!r)
        return;
    m_pos = pos;
    setCurrent(*r);
    m_eof = m_bof = false;
}

void Query::first()
{
    if (!active())
        return;
    if (rowAt(0)) {
        moveTo(0);
        m_bof = true;
    } else {
        clearCurrent();
        m_pos = -1;
    }
    doAfterScroll();
}

void Query::last()
{
    if (!active())
        return;
    int n = recordCount();
    if (n == 0) {
        clearCurrent();
        m_pos = -1;
    } else {
        moveTo(n - 1);
        m_eof = true;
    }
    doAfterScroll();
}

void Query::next()
{
    if (!m_hasRow || !rowAt(m_pos + 1)) {
        m_eof = true;
        return;
    }
    moveTo(m_pos + 1);
    doAfterScroll();
}

void Query::prior()
{
    if (!m_hasRow || m_pos == 0) {
        m_bof = true;
        return;
    }
    moveTo(m_pos - 1);
    doAfterScroll();
}

int Query::recordCount()
{
    if (!active())
        return 0;
    if (m_count < 0) {
        sqlite3_stmt *st = m_db->prepare(QStringLiteral("SELECT count(*) FROM (") + m_sql + QLatin1Char(')'));
        bindNamed(*m_db, st, m_params);
        int rc = sqlite3_step(st);
        if (rc == SQLITE_ROW)
            m_count = sqlite3_column_int(st, 0);
        sqlite3_reset(st);
        if (rc != SQLITE_ROW)
            m_db->fail(rc, m_sql);
    }
    return m_count;
}

std::vector<DataSet::Row> Query::fetchRows(int offset, int count)
{
    std::vector<Row> out;
    for (int i = offset; i < offset + count; ++i) {
        const Row *r = rowAt(i);
        if (!r)
            break;
        out.push_back(*r);
    }
    return out;
}

bool Query::moveToRecNo(int recNo)
{
    if (!rowAt(recNo))
        return false;
    moveTo(recNo);
    doAfterScroll();
    return true;
}

void Query::refresh()
{
    if (!active())
        return;
    int keep = m_pos;
    m_pages.clear();
    try {
        takeRowCopy(); // the data as it stands now, other desks' rows included
    } catch (const DbError &) {
        close(); // no rows rather than rows of no one moment
        throw;
    }
    if (keep >= 0 && rowAt(keep))
        moveTo(keep);
    else
        first();
    notifyRows();
}

bool Query::gotoBookmark(qint64 bm) { return moveToRecNo(int(bm - 1)); }

bool Query::locate(const QString &fieldName, const QVariant &value, bool caseInsensitive)
{
    int c = fieldIndex(fieldName);
    if (c < 0)
        throw DbError(QStringLiteral("Field '%1' not found").arg(fieldName));
    QString want = value.toString();
    for (int i = 0; const Row *r = rowAt(i); ++i) {
        QString have = r->values[c].toString();
        if (have.compare(want, caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive) == 0) {
            moveTo(i);
            doAfterScroll();
            return true;
        }
    }
    return false;
}
