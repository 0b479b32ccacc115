#include "StatementLedger.h"
#include <sqlite3.h>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>

namespace Bench {

namespace {

long long steadyNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// The number after the last " OFFSET " of a statement's text, -1 when there is none.
long long offsetOf(const char *text)
{
    if (!text)
        return -1;
    const char *hit = nullptr;
    for (const char *p = text; (p = std::strstr(p, " OFFSET ")) != nullptr; p += 8)
        hit = p;
    return hit ? std::atoll(hit + 8) : -1;
}

// Numbers written into the text after LIMIT and OFFSET become '#', so the pages of one query
// add up under one entry.
std::string normalized(const char *text)
{
    std::string s = text ? text : "";
    for (const char *word : {" LIMIT ", " OFFSET "}) {
        size_t at = 0;
        const size_t len = std::strlen(word);
        while ((at = s.find(word, at)) != std::string::npos) {
            at += len;
            size_t end = at;
            while (end < s.size() && s[end] >= '0' && s[end] <= '9')
                ++end;
            if (end > at)
                s.replace(at, end - at, "#");
        }
    }
    return s;
}

} // namespace

StatementLedger::StatementLedger(sqlite3 *db) : m_db(db)
{
    sqlite3_trace_v2(m_db, SQLITE_TRACE_STMT | SQLITE_TRACE_PROFILE | SQLITE_TRACE_ROW, &StatementLedger::callback, this);
}

StatementLedger::~StatementLedger() { sqlite3_trace_v2(m_db, 0, nullptr, nullptr); }

int StatementLedger::callback(unsigned type, void *ctx, void *p, void *x)
{
    auto *self = static_cast<StatementLedger *>(ctx);
    auto *st = static_cast<sqlite3_stmt *>(p);
    if (type == SQLITE_TRACE_STMT) {
        if (self->m_on)
            self->m_started.emplace(st, steadyNs()); // kept when a trigger starts inside the run
    } else if (type == SQLITE_TRACE_ROW) {
        if (self->m_on)
            ++self->m_pendingRows[st];
    } else if (type == SQLITE_TRACE_PROFILE) {
        self->finished(st, *static_cast<sqlite3_int64 *>(x));
    }
    return 0;
}

void StatementLedger::finished(sqlite3_stmt *st, long long engineNs)
{
    // The engine's own figure counts whole milliseconds on this platform: time the run here.
    long long ns = engineNs;
    if (auto it = m_started.find(st); it != m_started.end()) {
        ns = steadyNs() - it->second;
        m_started.erase(it);
    }
    // The counters belong to the prepared statement and add up over its runs: read and reset them
    // at every run, recorded or not, so a recorded run counts only itself.
    const long long vm = sqlite3_stmt_status(st, SQLITE_STMTSTATUS_VM_STEP, 1);
    const long long scan = sqlite3_stmt_status(st, SQLITE_STMTSTATUS_FULLSCAN_STEP, 1);
    const long long sorts = sqlite3_stmt_status(st, SQLITE_STMTSTATUS_SORT, 1);
    long long rows = 0;
    if (auto it = m_pendingRows.find(st); it != m_pendingRows.end()) {
        rows = it->second;
        m_pendingRows.erase(it);
    }
    if (!m_on)
        return;
    const std::string key = normalized(sqlite3_sql(st));
    Entry &e = m_bySql[key];
    if (e.sql.empty())
        e.sql = key;
    ++e.runs;
    m_runningNs += ns;
    e.rows += rows;
    e.maxRows = std::max(e.maxRows, rows);
    e.ns += ns;
    e.vmSteps += vm;
    e.maxVmSteps = std::max(e.maxVmSteps, vm);
    e.fullScanSteps += scan;
    e.sorts += sorts;
    if (char *expanded = sqlite3_expanded_sql(st)) {
        e.maxOffset = std::max(e.maxOffset, offsetOf(expanded));
        sqlite3_free(expanded);
    }
}

StatementLedger::Entry StatementLedger::total() const
{
    Entry t;
    for (const auto &[sql, e] : m_bySql) {
        t.runs += e.runs;
        t.rows += e.rows;
        t.maxRows = std::max(t.maxRows, e.maxRows);
        t.ns += e.ns;
        t.vmSteps += e.vmSteps;
        t.maxVmSteps = std::max(t.maxVmSteps, e.maxVmSteps);
        t.fullScanSteps += e.fullScanSteps;
        t.sorts += e.sorts;
        t.maxOffset = std::max(t.maxOffset, e.maxOffset);
    }
    return t;
}

std::vector<StatementLedger::Entry> StatementLedger::byTime() const
{
    std::vector<Entry> all;
    for (const auto &[sql, e] : m_bySql)
        all.push_back(e);
    std::sort(all.begin(), all.end(), [](const Entry &a, const Entry &b) { return a.ns > b.ns; });
    return all;
}

} // namespace Bench
