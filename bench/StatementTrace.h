#pragma once
#include <map>
#include <string>
#include <vector>

struct sqlite3;

namespace Bench {

// Counts the statements a connection runs while recording is on, with their time, so that a
// slow engine operation can be traced to the statement that makes it slow.
class StatementTrace
{
public:
    struct Entry
    {
        std::string sql;
        long long count = 0;
        long long ns = 0;
    };

    explicit StatementTrace(sqlite3 *db);
    ~StatementTrace();
    void setRecording(bool on) { m_on = on; }
    void clear();
    long long statements() const { return m_statements; }
    std::vector<Entry> slowest(int n) const; // by total time

private:
    static int callback(unsigned type, void *ctx, void *p, void *x);
    sqlite3 *m_db;
    bool m_on = false;
    long long m_statements = 0;
    std::map<std::string, Entry> m_bySql;
};

} // namespace Bench
