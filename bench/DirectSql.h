#pragma once
#include <QByteArray>
#include <QString>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace Bench {

// The yardstick: the same look-ups written straight against SQLite's C API on a connection
// of its own (prepare once, bind, step, read every column of every row).
class DirectSql
{
public:
    explicit DirectSql(const QString &file); // read-only; throws std::runtime_error
    ~DirectSql();
    DirectSql(const DirectSql &) = delete;
    DirectSql &operator=(const DirectSql &) = delete;

    // Rows the statement returned; text parameters bound in order.
    int run(const char *sql, std::initializer_list<QByteArray> params);
    // The same, but every column becomes a value in a row kept from row to row and is read back
    // as bench_data's touch reads a cursor's field: the least any cursor handing out values does.
    int runAsValues(const char *sql, std::initializer_list<QByteArray> params);
    long long scalar(const char *sql, std::initializer_list<QByteArray> params = {});
    std::vector<QByteArray> row(const char *sql, std::initializer_list<QByteArray> params);
    // EXPLAIN QUERY PLAN of a statement as the engine wrote it (parameters left unbound).
    std::vector<std::string> plan(const std::string &sql);
    sqlite3 *handle() const { return m_db; }
    long long sink() const { return m_sink; }

private:
    sqlite3_stmt *prepare(const char *sql);
    void bind(sqlite3_stmt *st, std::initializer_list<QByteArray> params);
    sqlite3 *m_db = nullptr;
    std::map<std::string, sqlite3_stmt *> m_cache;
    long long m_sink = 0;
};

} // namespace Bench
