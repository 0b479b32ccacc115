#include "data/Schema.h"
#include "common/AppPaths.h"
#include "common/Clock.h"
#include "data/DbError.h"
#include "common/Dialogs.h"
#include "data/EngineServices.h"
#include "common/IniFile.h"
#include "data/ParadoxChange.h"
#include "data/RankIndex.h"
#include "data/SearchIndex.h"
#include "data/SqliteDb.h"
#include "data/UserAction.h"
#include <QDebug>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <unistd.h>

namespace Schema {
namespace {

QString g_dataPath;
// Tables made in this start already have every field, so the upgrade leaves them alone.
bool g_createdGomast = false, g_createdInout3 = false, g_createdSetup = false, g_createdTemp = false;

const QString kAlias = QStringLiteral("KestrumII");

ConversionWatch g_watch;
bool g_converting = false;

// A step is about to change a table or index that already holds data.
void converting()
{
    if (g_converting)
        return;
    g_converting = true;
    if (g_watch.started)
        g_watch.started();
}

// While the schema routines' statements run, the watch hears from them now and then.
class WorkTicks
{
public:
    explicit WorkTicks(SqliteDb &db) : m_db(db)
    {
        if (!g_watch.working)
            return;
        m_clock.start();
        sqlite3_progress_handler(m_db.handle(), 20000, &WorkTicks::tick, this);
    }
    ~WorkTicks()
    {
        if (m_db.isOpen())
            sqlite3_progress_handler(m_db.handle(), 0, nullptr, nullptr);
    }
    WorkTicks(const WorkTicks &) = delete;
    WorkTicks &operator=(const WorkTicks &) = delete;

private:
    static int tick(void *self)
    {
        auto *t = static_cast<WorkTicks *>(self);
        if (t->m_clock.elapsed() < 50)
            return 0;
        try {
            g_watch.working();
        } catch (...) {
            // the work goes on whatever a screen did with the moment
        }
        t->m_clock.restart();
        return 0; // never interrupts
    }
    SqliteDb &m_db;
    QElapsedTimer m_clock;
};

void markCreated(const QString &name)
{
    if (name.compare(QLatin1String("Gomast"), Qt::CaseInsensitive) == 0) g_createdGomast = true;
    if (name.compare(QLatin1String("Inout3"), Qt::CaseInsensitive) == 0) g_createdInout3 = true;
    if (name.compare(QLatin1String("Setup"), Qt::CaseInsensitive) == 0) g_createdSetup = true;
    if (name.compare(QLatin1String("Temp"), Qt::CaseInsensitive) == 0) g_createdTemp = true;
}

bool wasCreated(const QString &name)
{
    if (name == QLatin1String("Gomast")) return g_createdGomast;
    if (name == QLatin1String("Inout3")) return g_createdInout3;
    if (name == QLatin1String("Setup")) return g_createdSetup;
    if (name == QLatin1String("Temp")) return g_createdTemp;
    return false;
}

bool hasColumn(SqliteDb &db, const QString &table, const QString &column)
{
    return db.scalar(QStringLiteral("SELECT count(*) FROM pragma_table_info(?) WHERE name = ? COLLATE NOCASE"), {table, column}).toInt() > 0;
}

// True when the index is missing (it is simply made) or holds exactly the catalogue's fields.
bool indexHasFields(SqliteDb &db, const Catalogue::TableDef &t, const Catalogue::IndexDef &ix)
{
    const auto have = db.rows(QStringLiteral("SELECT name FROM pragma_index_info(?) ORDER BY seqno"), {sqliteIndexName(t, ix.name)});
    if (have.empty())
        return true;
    const QStringList want = ix.fields + ix.carried;
    if (int(have.size()) != want.size())
        return false;
    for (int i = 0; i < want.size(); ++i)
        if (have[i][0].toString().compare(want[i], Qt::CaseInsensitive) != 0)
            return false;
    return true;
}

void damagedMessage(const QString &file, const QString &why)
{
    // The engine's own text (after the first line) goes to the log only.
    qWarning().noquote() << "data file refused:" << file << why;
    Dlg::error(QStringLiteral("데이터 파일을 사용할 수 없습니다. 파일은 그대로 두었습니다.\r\n%1\r\n(%2)")
                   .arg(file, why.section(QLatin1Char('\n'), 0, 0)));
}

} // namespace

void showDataFileError(const QString &file, const DbError &e)
{
    ShowDbError(QStringLiteral("데이터 파일을 사용할 수 없어 프로그램을 종료합니다.\r\n%1").arg(file), e);
}

bool restoreRunning(const QString &dataFolder)
{
    const int fd = ::open(QFile::encodeName(dataFolder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool held = ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd); // lets go of the probe's own lock, if it got one
    return held;
}

bool askRetryWhileBusy(const QString &file, bool replaced)
{
    const QString lead = replaced || restoreRunning(QFileInfo(file).path())
                             ? QStringLiteral("다른 자리에서 자료를 복구하고 있거나 방금 복구하였습니다.")
                             : SqliteDb::reasonText(SQLITE_BUSY);
    return Dlg::messageBox(lead + QStringLiteral("\r\n%1\r\n잠시 후 다시 시도하십시오. 취소하면 프로그램을 종료합니다.").arg(file),
                           Dlg::appTitle(), Dlg::Retry | Dlg::Cancel, Dlg::Type::Warning)
           == Dlg::mrRetry;
}

void setConversionWatch(const ConversionWatch &watch) { g_watch = watch; }

QString dataPath() { return g_dataPath; }
void clearDataPath() { g_dataPath.clear(); }
QString iniFileName() { return AppPaths::homeFile(QStringLiteral("Vantorel.ini")); }

QString sqliteIndexName(const Catalogue::TableDef &t, const QString &indexName)
{
    return t.name() + QLatin1Char('_') + indexName;
}

QString columnSql(const Catalogue::FieldDef &f, bool primaryKey)
{
    QString decl;
    switch (f.type) {
    // Text compares without regard to letter case, as the desk's tables always did; it also lets
    // a plain "Gono = ?" use the case-blind indexes.
    case 'A': decl = QStringLiteral("VARCHAR(%1) COLLATE NOCASE").arg(f.size); break;
    case 'N': decl = QStringLiteral("FLOAT"); break;
    case 'I': decl = QStringLiteral("INTEGER"); break;
    case 'L': decl = QStringLiteral("BOOLEAN"); break;
    case '+': decl = primaryKey ? QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT") : QStringLiteral("INTEGER"); break;
    default: decl = QStringLiteral("TEXT"); break;
    }
    if (primaryKey && f.type != '+')
        decl += QStringLiteral(" PRIMARY KEY");
    return SqliteDb::quoteIdent(f.name) + QLatin1Char(' ') + decl;
}

static QString tableSql(const QString &head, const Catalogue::TableDef &t)
{
    QStringList cols;
    for (const auto &f : t.fields) {
        bool pk = f.type == '+' || (!t.primaryKey.isEmpty() && f.name.compare(t.primaryKey, Qt::CaseInsensitive) == 0);
        cols << columnSql(f, pk);
    }
    return head + SqliteDb::quoteIdent(t.name()) + QStringLiteral(" (") + cols.join(QStringLiteral(", ")) + QLatin1Char(')');
}

QString createTableSql(const Catalogue::TableDef &t) { return tableSql(QStringLiteral("CREATE TABLE "), t); }

QString createConnectionTableSql(const Catalogue::TableDef &t)
{
    return tableSql(QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS "), t);
}

// "<name> ON <table> (<key>)", the part of the statement SQLite keeps as written.
static QString indexDefinition(const Catalogue::TableDef &t, const Catalogue::IndexDef &ix)
{
    QStringList parts;
    for (const auto &f : ix.fields)
        parts << SqliteDb::quoteIdent(f) + QStringLiteral(" COLLATE NOCASE")
                     + (ix.desc.contains(f, Qt::CaseInsensitive) ? QStringLiteral(" DESC") : QString());
    for (const auto &f : ix.carried)
        parts << SqliteDb::quoteIdent(f);
    return SqliteDb::quoteIdent(sqliteIndexName(t, ix.name)) + QStringLiteral(" ON ") + SqliteDb::quoteIdent(t.name())
           + QStringLiteral(" (") + parts.join(QStringLiteral(", ")) + QLatin1Char(')');
}

QString createIndexSql(const Catalogue::TableDef &t, const Catalogue::IndexDef &ix)
{
    return QStringLiteral("CREATE INDEX IF NOT EXISTS ") + indexDefinition(t, ix);
}

QString storedIndexSql(const Catalogue::TableDef &t, const Catalogue::IndexDef &ix)
{
    return QStringLiteral("CREATE INDEX ") + indexDefinition(t, ix);
}

// The member search's indexes and the member grid's row counts follow the member table wherever
// it is made or completed, so a file of an older version gains them at its first start (or restore).
static void completeSearchIndex(SqliteDb &db, const Catalogue::TableDef &t)
{
    if (t.name() == QLatin1String("Gomast")) {
        SearchIndex::ensure(db);
        RankIndex::ensure(db);
    }
}

void createTable(SqliteDb &db, const Catalogue::TableDef &t)
{
    db.exec(createTableSql(t));
    for (const auto &ix : t.indexes)
        db.exec(createIndexSql(t, ix));
    completeSearchIndex(db, t);
    if (!t.seed.empty()) {
        QStringList cols, marks;
        QVariantList values;
        for (const auto &s : t.seed) {
            QVariant v = s.value;
            if (v.toString() == QLatin1String("@today"))
                v = Dates::toText(Clock::today());
            else if (v.toString() == QLatin1String("@backupPath"))
                v = AppPaths::homeFile(QStringLiteral("Backup"));
            cols << SqliteDb::quoteIdent(s.field);
            marks << QStringLiteral("?");
            values << v;
        }
        db.exec(QStringLiteral("INSERT INTO ") + SqliteDb::quoteIdent(t.name()) + QStringLiteral(" (") + cols.join(QStringLiteral(", "))
                    + QStringLiteral(") VALUES (") + marks.join(QStringLiteral(", ")) + QLatin1Char(')'), values);
    }
}

int completeTable(SqliteDb &db, const Catalogue::TableDef &t)
{
    int added = 0;
    for (const auto &f : t.fields)
        if (!hasColumn(db, t.name(), f.name)) {
            converting();
            db.exec(QStringLiteral("ALTER TABLE ") + SqliteDb::quoteIdent(t.name()) + QStringLiteral(" ADD COLUMN ") + columnSql(f, false));
            ++added;
        }
    const QStringList have = db.indexNames(t.name());
    for (const auto &ix : t.indexes) {
        const QString name = sqliteIndexName(t, ix.name);
        const bool present = have.contains(name, Qt::CaseInsensitive);
        if (present && indexHasFields(db, t, ix))
            continue;
        // Made over every row of the table: long on a large file.
        converting();
        // An index made by an older version over other fields is made again as it is now.
        if (present)
            db.exec(QStringLiteral("DROP INDEX IF EXISTS ") + SqliteDb::quoteIdent(name));
        db.exec(createIndexSql(t, ix));
    }
    if (t.name() == QLatin1String("Gomast") && !(SearchIndex::present(db) && RankIndex::present(db, t.name())))
        converting();
    completeSearchIndex(db, t);
    return added;
}

void renameOldCashBookKey(SqliteDb &db)
{
    if (!db.tableExists(QStringLiteral("Account")) || !hasColumn(db, QStringLiteral("Account"), QStringLiteral("No"))
        || hasColumn(db, QStringLiteral("Account"), QStringLiteral("Num")))
        return;
    converting();
    TParadoxChange change(db);
    change.DatabaseName = kAlias;
    change.TableName = QStringLiteral("Account");
    change.ChangeFieldName(QStringLiteral("No"), QStringLiteral("Num"));
    for (const auto &ix : db.indexNames(QStringLiteral("Account")))
        if (!ix.startsWith(QLatin1String("sqlite_")))
            db.exec(QStringLiteral("DROP INDEX ") + SqliteDb::quoteIdent(ix));
}

bool CreateDatabase()
{
    try {
        if (!Engine::IsBdeInstalled()) {
            Dlg::showMessage(QStringLiteral("볼랜드 데이터 베이스 엔진를 설치하세요."));
            return false;
        }
    } catch (...) {
        return false;
    }
    try {
        Engine::EnsureAlias(kAlias);
    } catch (...) {
        Dlg::showMessage(QStringLiteral("데이터 경로를 설정할 수 없습니다."));
        return false;
    }
    try {
        g_dataPath = Engine::GetAliasPath(kAlias);
        if (g_dataPath.trimmed().isEmpty())
            throw DbError(QStringLiteral("no PATH"));
    } catch (...) {
        Dlg::showMessage(QStringLiteral("데이터 경로를 알 수 없습니다."));
        return false;
    }
    if (!QFileInfo(g_dataPath).isDir()) {
        // Only the last level is made: a path whose parent is missing is a mistake to report.
        if (!AppPaths::makePrivateFolder(g_dataPath)) {
            Dlg::showMessage(QStringLiteral("데이터 경로를 만들 수 없습니다."));
            return false;
        }
    }

    const QString file = Engine::databaseFile(g_dataPath);
    g_converting = false;
    for (;;) {
        bool busy = false;
        QString problem = Engine::checkDatabaseFile(file, &busy);
        if (busy) {
            if (askRetryWhileBusy(file))
                continue;
            return false;
        }
        if (problem.isEmpty())
            problem = Engine::checkWritable(g_dataPath, file); // said now, not at the first check-in
        if (!problem.isEmpty()) {
            damagedMessage(file, problem);
            return false;
        }
        break;
    }

    for (;;) {
        SqliteDb db;
        try {
            Engine::openDatabase(db, file, true);
            const WorkTicks ticks(db);
            // The stored version is not trusted alone: a folder whose ini was lost or replaced
            // gets the rename too.
            try {
                renameOldCashBookKey(db);
            } catch (const DbError &e) {
                // as before: a table that cannot be renamed is left for the upgrade to meet;
                // one that another program holds is tried again with the rest
                if (e.busy())
                    throw;
            }
            g_createdGomast = g_createdInout3 = g_createdSetup = g_createdTemp = false;
            // Every table with its indexes and seed in one transaction: a second program starting
            // at the same moment finds the schema whole or missing, and an empty folder costs one
            // commit (one round of syncs) instead of one per table.
            Transaction tx(db);
            bool createdAll = true;
            for (const auto &t : Catalogue::tables()) {
                if (!db.tableExists(t.name())) {
                    createTable(db, t);
                    markCreated(t.name());
                } else {
                    createdAll = false;
                    const QStringList have = db.indexNames(t.name());
                    for (const auto &ix : t.indexes)
                        if (!have.contains(sqliteIndexName(t, ix.name), Qt::CaseInsensitive)) {
                            converting();
                            db.exec(createIndexSql(t, ix));
                        }
                }
            }
            // A file made whole here is already of the current version.
            if (createdAll)
                db.execScript(QStringLiteral("PRAGMA user_version=%1;").arg(kCurrentVersion));
            tx.commit();
            return true;
        } catch (const DbError &e) {
            if ((e.busy() || e.replaced()) && askRetryWhileBusy(file, e.replaced()))
                continue;
            if (!e.busy() && !e.replaced())
                showDataFileError(file, e);
            return false;
        }
    }
}

bool UpgradeDatabase()
{
    IniFile ini(iniFileName());
    int version = ini.readInteger(QStringLiteral("VerInfo"), QStringLiteral("Ver"), 2);
    const QString file = Engine::databaseFile(g_dataPath);
    for (;;) {
        SqliteDb db;
        try {
            Engine::openDatabase(db, file, false);
            const WorkTicks ticks(db);
            struct Step { QString table; int bound; QStringList columns; };
            const Step steps[] = {
                {QStringLiteral("Gomast"), 1, {QStringLiteral("StartTime"), QStringLiteral("EndTime"), QStringLiteral("imgpath")}},
                {QStringLiteral("Gomast"), 2, {QStringLiteral("imgpath")}},
                {QStringLiteral("Gomast"), 320, {QStringLiteral("ExpireDate")}},
                {QStringLiteral("Inout3"), 320, {QStringLiteral("ExpireDate")}},
                {QStringLiteral("Setup"), 2, {QStringLiteral("BackupPath")}},
                {QStringLiteral("Temp"), 3, {QStringLiteral("SalePayPoint")}},
            };
            // The whole upgrade is one transaction: one commit, and a failed start leaves the file
            // as it was for the next one to try again.
            Transaction tx(db);
            for (const auto &s : steps) {
                if (version > s.bound || wasCreated(s.table) || !db.tableExists(s.table))
                    continue;
                const Catalogue::TableDef *def = Catalogue::table(s.table);
                for (const auto &c : s.columns)
                    if (!hasColumn(db, s.table, c)) {
                        converting();
                        db.exec(QStringLiteral("ALTER TABLE ") + SqliteDb::quoteIdent(s.table) + QStringLiteral(" ADD COLUMN ")
                                + columnSql(*def->field(c), false));
                    }
            }
            // A field already 90 wide (a table made in this start) needs no rebuild of its table.
            if (version <= 330 && db.tableExists(QStringLiteral("Emoticon"))
                && db.scalar(QStringLiteral("SELECT type FROM pragma_table_info('Emoticon') WHERE name = 'aText' COLLATE NOCASE"))
                           .toString()
                           .compare(QLatin1String("VARCHAR(90)"), Qt::CaseInsensitive)
                       != 0) {
                converting();
                TParadoxChange change(db);
                change.DatabaseName = kAlias;
                change.TableName = QStringLiteral("Emoticon");
                change.ChangeFieldSize(QStringLiteral("aText"), 90);
            }
            // Whatever the stored version says, every table gets every column and index it lacks,
            // so a lost or stale ini file cannot leave a data folder behind.
            for (const auto &t : Catalogue::tables())
                if (db.tableExists(t.name()))
                    completeTable(db, t);
            // Marks the file with the version that wrote it, so a restore can refuse a newer one.
            // Only when it differs: a start with nothing to change leaves the file as it was.
            if (db.scalar(QStringLiteral("PRAGMA user_version")).toInt() != kCurrentVersion)
                db.execScript(QStringLiteral("PRAGMA user_version=%1;").arg(kCurrentVersion));
            tx.commit();
            break;
        } catch (const DbError &e) {
            if (e.busy() || e.replaced()) {
                if (askRetryWhileBusy(file, e.replaced()))
                    continue;
                return false;
            }
            // The version stays as it was, so the next start tries again.
            ShowDbError(QStringLiteral("데이터 파일을 새 형식으로 바꾸지 못했습니다.\r\n%1").arg(file), e);
            return true;
        }
    }
    ini.writeInteger(QStringLiteral("VerInfo"), QStringLiteral("Ver"), kCurrentVersion);
    return true;
}

} // namespace Schema
