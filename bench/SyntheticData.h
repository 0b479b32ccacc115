#pragma once
#include <QDate>
#include <QString>
#include <cstdint>
#include <utility>
#include <vector>

struct sqlite3;

namespace Bench {

struct GenOptions
{
    int members = 100000;
    long long visits = 5000000;
    uint64_t seed = 1;
    QDate until = QDate(2025, 12, 31); // the last day of the history ("today" of the data)
    int years = 3;                      // length of the history
    int lockers = 1620;                 // per set, as the desk creates them
};

struct GenReport
{
    std::vector<std::pair<QString, long long>> rows;  // table, rows written
    std::vector<std::pair<QString, double>> seconds;  // phase, time
};

// Fills an empty data folder, whose schema the desk's own start-up routines have made, with a
// centre's history: master data, members with their enrolments, coupons, visits, sales and
// payments, day tickets, lockers with their log, and the cash book. The same options give the
// same file. Member totals agree with their detail rows. Throws std::exception on failure.
class SyntheticData
{
public:
    SyntheticData(sqlite3 *db, const GenOptions &options);
    ~SyntheticData();
    GenReport run();

private:
    struct Impl;
    Impl *d;
};

} // namespace Bench
