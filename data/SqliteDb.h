#pragma once
#include "data/DbError.h"
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <functional>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

// One connection to the SQLite file that holds every table. Statements are prepared once and
// kept; each use binds, steps to the end and resets, so no statement stays pending across user
// actions (a pending read would hold back the commit of the next write).
class SqliteDb
{
public:
    enum class OpenMode { ReadWrite, ReadWriteCreate, ReadOnly };

    SqliteDb() = default;
    ~SqliteDb();
    SqliteDb(const SqliteDb &) = delete;
    SqliteDb &operator=(const SqliteDb &) = delete;

    void open(const QString &path, OpenMode mode = OpenMode::ReadWrite);
    void close(); // finalizes every statement and releases the file
    bool isOpen() const { return m_db != nullptr; }
    QString path() const { return m_path; }
    // Differs for every opening of any connection in the process: lets a cache tell a reopened
    // (or another) database from the one it read.
    quint64 openSerial() const { return m_openSerial; }
    sqlite3 *handle() const { return m_db; }
    // How long a statement waits for another program's lock before it fails (milliseconds).
    static constexpr int kBusyWaitMs = 5000;
    void setBusyWait(int ms);
    int busyWait() const { return m_busyWait; }

    // Waiting on another program's lock, for every connection of the process. While an action
    // runs (ActionScope) the first statement that waits out the busy time spends the action's
    // wait: every later one fails at once, until a statement gets through again or the action
    // ends, so a desk asking for a held file waits once and then tells it.
    struct BusyWaits
    {
        bool oncePerAction = false; // an action runs: a wait that runs out is spent for it
        bool spent = false;         // it ran out once already: give up at once
    };
    static BusyWaits busyWaits();
    static void setBusyWaits(const BusyWaits &w);
    // How many waits ran out so far in the process.
    static quint64 waitsRunOut();

    // Runs a statement; params bind by position (QVariantList) or by name (":sDate").
    // Returns the number of rows changed.
    int exec(const QString &sql, const QVariantList &params = {});
    int execNamed(const QString &sql, const QVariantMap &params);
    // Runs several statements without parameters (schema work).
    void execScript(const QString &sql);
    QVariant scalar(const QString &sql, const QVariantList &params = {});
    // Calls onRow for every row; return false from onRow to stop early.
    void select(const QString &sql, const QVariantList &params,
                const std::function<bool(sqlite3_stmt *)> &onRow);
    // The same with a statement the caller keeps from prepare().
    void select(sqlite3_stmt *st, const QVariantList &params, const std::function<bool(sqlite3_stmt *)> &onRow);
    std::vector<QVariantList> rows(const QString &sql, const QVariantList &params = {});

    qint64 lastInsertRowId() const;
    // Differs after every commit to the file since it was last taken, by another program (the
    // file's data version) or by this connection (its count of rows written): rows read earlier
    // are still what the file holds only while it stays the same.
    std::pair<qint64, qint64> dataStamp();

    // Nested transactions: the outermost is BEGIN IMMEDIATE/COMMIT, inner ones are savepoints.
    void begin();
    void commit();
    void rollback();
    int transactionDepth() const { return m_depth; }

    bool tableExists(const QString &table);
    QStringList tableNames();                    // user tables, in creation order
    QStringList columnNames(const QString &table); // in table order, as declared
    QStringList indexNames(const QString &table);

    sqlite3_stmt *prepare(const QString &sql); // cached; owned by the connection
    void bind(sqlite3_stmt *st, const QVariantList &params);
    [[noreturn]] void fail(int rc, const QString &context = {}) const;
    QString errorText() const;
    // What the user reads first for an engine result code ("다른 프로그램이 ..." for a busy file).
    static QString reasonText(int code);
    // What the user reads when another desk's restore replaced the file under this connection.
    static QString replacedText();

    static QVariant columnValue(sqlite3_stmt *st, int col);
    static QString quoteIdent(const QString &name);

private:
    sqlite3 *m_db = nullptr;
    QString m_path;
    std::unordered_map<std::string, sqlite3_stmt *> m_cache;
    std::vector<sqlite3_stmt *> m_extra;
    static int onBusy(void *self, int count);
    qint64 m_busySince = 0; // when the wait for the current lock began (steady ms)
    int m_depth = 0;
    quint64 m_openSerial = 0;
    int m_busyWait = kBusyWaitMs;
};

// One user action, one transaction: commits on commit(), rolls back when left otherwise.
class Transaction
{
public:
    explicit Transaction(SqliteDb &db) : m_db(db) { m_db.begin(); }
    ~Transaction()
    {
        if (!m_done) {
            try { m_db.rollback(); } catch (...) {}
        }
    }
    void commit() { m_db.commit(); m_done = true; }
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;

private:
    SqliteDb &m_db;
    bool m_done = false;
};
