#pragma once
#include <map>
#include <string>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace Bench {

// Accounts for what a connection's statements do while recording is on: how often each ran, the
// rows it handed to the program, the rows the engine stepped over to find them (virtual-machine
// steps, full-scan steps, sorts) and the largest LIMIT/OFFSET it was given. It answers "why is
// this slow" and "does this read more rows than it shows". The per-row callback costs time, so
// it belongs to accounting runs, never to timed ones.
class StatementLedger
{
public:
    struct Entry
    {
        std::string sql; // LIMIT/OFFSET numbers written into the text are shown as '#'
        long long runs = 0;
        long long rows = 0;        // rows handed to the program
        long long maxRows = 0;     // most rows of one run
        long long ns = 0;          // first step to reset, reading the rows included
        long long vmSteps = 0;     // work done, rows visited included
        long long maxVmSteps = 0;  // most work of one run
        long long fullScanSteps = 0;
        long long sorts = 0;
        long long maxOffset = -1;  // largest OFFSET bound or written, -1 when none
    };

    explicit StatementLedger(sqlite3 *db);
    ~StatementLedger();
    StatementLedger(const StatementLedger &) = delete;
    StatementLedger &operator=(const StatementLedger &) = delete;

    void setRecording(bool on) { m_on = on; }
    void clear() { m_bySql.clear(); }
    // Time of every recorded statement so far, never cleared: the difference across a stretch of
    // work is the SQL inside it.
    long long runningNs() const { return m_runningNs; }
    Entry total() const; // sums; maxRows and maxOffset are maxima
    std::vector<Entry> byTime() const; // slowest first

private:
    static int callback(unsigned type, void *ctx, void *p, void *x);
    void finished(sqlite3_stmt *st, long long engineNs);

    sqlite3 *m_db;
    bool m_on = false;
    long long m_runningNs = 0;
    std::map<std::string, Entry> m_bySql;
    std::map<sqlite3_stmt *, long long> m_pendingRows;
    std::map<sqlite3_stmt *, long long> m_started; // steady-clock ns of each run's first step
};

} // namespace Bench
