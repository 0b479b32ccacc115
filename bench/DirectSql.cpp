#include "DirectSql.h"
#include <QList>
#include <QVariant>
#include <sqlite3.h>
#include <stdexcept>

namespace Bench {

DirectSql::DirectSql(const QString &file)
{
    if (sqlite3_open_v2(file.toUtf8().constData(), &m_db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
        std::string msg = m_db ? sqlite3_errmsg(m_db) : "out of memory";
        sqlite3_close(m_db);
        m_db = nullptr;
        throw std::runtime_error("cannot open " + file.toStdString() + ": " + msg);
    }
    sqlite3_busy_timeout(m_db, 5000);
}

DirectSql::~DirectSql()
{
    for (auto &[sql, st] : m_cache)
        sqlite3_finalize(st);
    sqlite3_close(m_db);
}

sqlite3_stmt *DirectSql::prepare(const char *sql)
{
    auto it = m_cache.find(sql);
    if (it != m_cache.end())
        return it->second;
    sqlite3_stmt *st = nullptr;
    if (sqlite3_prepare_v3(m_db, sql, -1, SQLITE_PREPARE_PERSISTENT, &st, nullptr) != SQLITE_OK)
        throw std::runtime_error(std::string(sql) + ": " + sqlite3_errmsg(m_db));
    m_cache.emplace(sql, st);
    return st;
}

void DirectSql::bind(sqlite3_stmt *st, std::initializer_list<QByteArray> params)
{
    int i = 0;
    for (const QByteArray &p : params)
        sqlite3_bind_text(st, ++i, p.constData(), int(p.size()), SQLITE_STATIC);
}

int DirectSql::run(const char *sql, std::initializer_list<QByteArray> params)
{
    sqlite3_stmt *st = prepare(sql);
    bind(st, params);
    int rows = 0, rc;
    const int n = sqlite3_column_count(st);
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        ++rows;
        for (int c = 0; c < n; ++c) {
            switch (sqlite3_column_type(st, c)) {
            case SQLITE_INTEGER: m_sink += sqlite3_column_int64(st, c); break;
            case SQLITE_FLOAT: m_sink += (long long)sqlite3_column_double(st, c); break;
            case SQLITE_TEXT: m_sink += sqlite3_column_bytes(st, c) + *sqlite3_column_text(st, c); break;
            default: break;
            }
        }
    }
    sqlite3_reset(st);
    if (rc != SQLITE_DONE)
        throw std::runtime_error(std::string(sql) + ": " + sqlite3_errmsg(m_db));
    return rows;
}

int DirectSql::runAsValues(const char *sql, std::initializer_list<QByteArray> params)
{
    sqlite3_stmt *st = prepare(sql);
    bind(st, params);
    int rows = 0, rc;
    const int n = sqlite3_column_count(st);
    QVector<QVariant> current(n);
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        ++rows;
        for (int c = 0; c < n; ++c) {
            switch (sqlite3_column_type(st, c)) {
            case SQLITE_INTEGER: current[c] = qint64(sqlite3_column_int64(st, c)); break;
            case SQLITE_FLOAT: current[c] = sqlite3_column_double(st, c); break;
            case SQLITE_TEXT:
                current[c] = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, c)),
                                               sqlite3_column_bytes(st, c));
                break;
            default: current[c] = QVariant(); break;
            }
            const QVariant v = current[c];
            m_sink += v.typeId() == QMetaType::QString ? v.toString().size() : v.toLongLong();
        }
    }
    sqlite3_reset(st);
    if (rc != SQLITE_DONE)
        throw std::runtime_error(std::string(sql) + ": " + sqlite3_errmsg(m_db));
    return rows;
}

long long DirectSql::scalar(const char *sql, std::initializer_list<QByteArray> params)
{
    sqlite3_stmt *st = prepare(sql);
    bind(st, params);
    long long v = sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_int64(st, 0) : 0;
    sqlite3_reset(st);
    return v;
}

std::vector<QByteArray> DirectSql::row(const char *sql, std::initializer_list<QByteArray> params)
{
    sqlite3_stmt *st = prepare(sql);
    bind(st, params);
    std::vector<QByteArray> out;
    if (sqlite3_step(st) == SQLITE_ROW)
        for (int c = 0; c < sqlite3_column_count(st); ++c)
            out.emplace_back(reinterpret_cast<const char *>(sqlite3_column_text(st, c)), sqlite3_column_bytes(st, c));
    sqlite3_reset(st);
    return out;
}

std::vector<std::string> DirectSql::plan(const std::string &sql)
{
    std::vector<std::string> out;
    sqlite3_stmt *st = nullptr;
    if (sqlite3_prepare_v2(m_db, ("EXPLAIN QUERY PLAN " + sql).c_str(), -1, &st, nullptr) != SQLITE_OK) {
        out.push_back(std::string("(no plan: ") + sqlite3_errmsg(m_db) + ")");
        return out;
    }
    while (sqlite3_step(st) == SQLITE_ROW)
        out.emplace_back(reinterpret_cast<const char *>(sqlite3_column_text(st, 3)));
    sqlite3_finalize(st);
    return out;
}

} // namespace Bench
