#include "StatementTrace.h"
#include <sqlite3.h>
#include <algorithm>

namespace Bench {

StatementTrace::StatementTrace(sqlite3 *db) : m_db(db)
{
    sqlite3_trace_v2(m_db, SQLITE_TRACE_PROFILE, &StatementTrace::callback, this);
}

StatementTrace::~StatementTrace() { sqlite3_trace_v2(m_db, 0, nullptr, nullptr); }

void StatementTrace::clear()
{
    m_statements = 0;
    m_bySql.clear();
}

int StatementTrace::callback(unsigned type, void *ctx, void *p, void *x)
{
    auto *self = static_cast<StatementTrace *>(ctx);
    if (type != SQLITE_TRACE_PROFILE || !self->m_on)
        return 0;
    const char *sql = sqlite3_sql(static_cast<sqlite3_stmt *>(p));
    Entry &e = self->m_bySql[sql ? sql : ""];
    if (e.sql.empty())
        e.sql = sql ? sql : "";
    ++e.count;
    e.ns += *static_cast<sqlite3_int64 *>(x);
    ++self->m_statements;
    return 0;
}

std::vector<StatementTrace::Entry> StatementTrace::slowest(int n) const
{
    std::vector<Entry> all;
    for (const auto &[sql, e] : m_bySql)
        all.push_back(e);
    std::sort(all.begin(), all.end(), [](const Entry &a, const Entry &b) { return a.ns > b.ns; });
    if (int(all.size()) > n)
        all.resize(size_t(n));
    return all;
}

} // namespace Bench
