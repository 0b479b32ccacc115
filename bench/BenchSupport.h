#pragma once
#include "common/Clock.h"
#include "common/Dialogs.h"
#include <QByteArray>
#include <QString>
#include <cstdint>
#include <string>
#include <vector>

// What the two command-line tools of this folder share: a home folder given on the command
// line, boxes that print instead of showing, a clock that stands still, reproducible random
// numbers, memory figures and timing statistics.
namespace Bench {

// Points VANTOREL_HOME at path (made absolute and created); false with a reason otherwise.
// Points the program at the home folder (made when missing); otherwise says why on stderr, after
// the tool's name, and returns false.
bool useHome(const QString &path, const char *tool);
// The benchmarks draw their windows offscreen unless a platform is chosen.
void offscreenUnlessSet();

// The start-up routines report through message boxes; here they go to stderr and every
// question is answered No, so nothing is ever deleted on a tool's behalf.
class ConsoleDialogs : public Dlg::Service
{
public:
    ConsoleDialogs();
    ~ConsoleDialogs() override;
    int message(const Dlg::Request &req) override;
    bool input(const QString &caption, const QString &prompt, QString &value, bool masked) override;
    QString openFileName(const QString &, const QString &, const QString &) override { return {}; }
    QString saveFileName(const QString &, const QString &, const QString &) override { return {}; }
    QString folderName(const QString &, const QString &) override { return {}; }
    int count() const { return m_count; }

private:
    Dlg::Service *m_previous;
    int m_count = 0;
};

// "Today" fixed for the lifetime of the object, so generated data does not depend on the day
// the generator runs.
class FixedClock : public Clock
{
public:
    explicit FixedClock(const QDateTime &now);
    ~FixedClock() override;
    QDateTime now() const override { return m_now; }

private:
    QDateTime m_now;
    const Clock *m_previous;
};

// xoshiro256** seeded through splitmix64: the same numbers for a seed on every platform and
// compiler, which the standard distributions do not promise.
class Rng
{
public:
    explicit Rng(uint64_t seed);
    uint64_t next();
    double unit();                    // [0, 1)
    int range(int lo, int hi);        // lo..hi inclusive
    bool chance(double p) { return unit() < p; }
    double normal();                  // about N(0, 1), sum of uniforms
    // Index into weights (non-negative, not all zero) drawn in proportion to them.
    int weighted(const std::vector<double> &cumulative);

private:
    uint64_t s[4];
};
std::vector<double> cumulate(const std::vector<double> &weights);

// From /proc/self/status, in kB; -1 when unreadable.
long long peakRssKb();    // VmHWM
long long currentRssKb(); // VmRSS

struct Summary
{
    int n = 0;
    double median = 0, p95 = 0, mean = 0, min = 0, max = 0;
};
Summary summarize(std::vector<double> values);

// The check-ins a writer logged ("wait <start ns> <ms>", "fail <start ns> <ms> <reason>"), those
// that overlapped one of the spans (steady-clock ns) apart from the others; each failure is
// printed as it is read.
struct Span
{
    int64_t from, to;
};
struct WriterWaits
{
    std::vector<double> during;
    int failed = 0, all = 0;
    double longestOutside = 0;
};
WriterWaits readWriterLog(const QByteArray &log, const std::vector<Span> &spans);
// Its lines of the report: what happened during `what` ("the backups", "the report").
void printWriterWaits(const WriterWaits &w, int intervalMs, const char *what);

double secondsSince(int64_t startNs);
int64_t nowNs(); // steady clock

// A statement with its long column list folded for printing:
// "SELECT rowid, "No", "Gono", ... FROM" becomes "SELECT <53 columns> FROM".
std::string shortenedSql(const std::string &sql);

} // namespace Bench
