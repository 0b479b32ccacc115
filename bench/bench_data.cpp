// bench_data: how fast the data module opens a large data folder and finds, shows and walks
// members, beside the same look-ups written directly against SQLite on the same file.
#include "BenchSupport.h"
#include "DirectSql.h"
#include "data/EngineServices.h"
#include "data/Schema.h"
#include "StatementTrace.h"
#include "data/uDm.h"
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>
#include <cstdio>
#include <functional>

namespace {

// One look-up in two forms, through the data module and as plain SQLite. main fills a list of
// these, measure calls both functions with the same index, and the two must pick the same member
// for it, or the ratio compares different work.
struct Op
{
    const char *name;
    // Number of recorded rounds. The functions get indices 0 to n - 1, and n also divides the
    // statement count, so it must be at least 1.
    int n;
    // Both functions capture main's locals by reference, so an Op must not outlive the cursors and
    // sample lists it reads.
    std::function<void(int)> engine;
    std::function<void(int)> direct;
};

struct Result
{
    const char *name;
    Bench::Summary engine, direct;
    // Counts the engine's statements only, because recording is switched on just around the
    // engine's call.
    double statementsPerOp = 0;
    std::vector<Bench::StatementTrace::Entry> slowest;
};

// Gathers something from the values read, and main's exit code depends on it, so the compiler
// can't drop the reads as unused.
long long g_sink = 0;

// Reads every value of the current row, as a screen showing it would.
void touch(DataSet &ds)
{
    for (int i = 0; i < ds.fieldCount(); ++i) {
        QVariant v = ds.currentValue(i);
        // A string adds its length and anything else its whole-number value. Either way the value
        // really has to be fetched and converted.
        g_sink += v.typeId() == QMetaType::QString ? v.toString().size() : v.toLongLong();
    }
}

// Turns a missed look-up into an exception that main reports with exit code 1. Otherwise a miss
// would be timed as if it were a quick hit.
void require(bool ok, const char *what)
{
    if (!ok)
        throw std::runtime_error(std::string("lost its way: ") + what);
}

// Gives the exclusive upper end of a prefix range by raising the last character by one: "Ki"
// becomes "Kj", so names from "Ki" up to but not including "Kj" start with "Ki". The prefix must
// not be empty, which the sampling in main ensures by skipping members without a name.
QByteArray nextPrefix(const QString &prefix)
{
    QString up = prefix;
    up[up.size() - 1] = QChar(up[up.size() - 1].unicode() + 1);
    return up.toUtf8();
}

// Nanoseconds to microseconds. main divides once more for milliseconds: 2,500,000 ns gives 2500
// here and then 2.5 ms.
double micro(int64_t ns) { return double(ns) / 1000.0; }

// Drops the file's pages from the system's cache, so the next open reads from the disk as
// after a reboot. Only this file is touched.
bool evictFromOsCache(const QString &file)
{
    int fd = ::open(QFile::encodeName(file).constData(), O_RDONLY);
    if (fd < 0)
        return false;
    // Offset 0 with length 0 covers the file to its end. The call returns an error number instead
    // of setting errno, and success means the advice was accepted, not that every page has gone.
    bool ok = ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED) == 0;
    ::close(fd);
    return ok;
}


// Runs one operation in pairs of rounds, engine and direct with the same index, and sums up both
// lists of times. The trace is shared by all operations, so its counts belong to this one only
// from the clear onwards.
Result measure(const Op &op, Bench::StatementTrace &trace)
{
    std::vector<double> e, d;
    // A few unrecorded rounds first, so both sides start with the same warm caches.
    for (int i = 0; i < std::min(op.n, 3); ++i) {
        // The warm-up uses the first indices again, capped at n, so an operation with n = 1 is
        // only ever called with index 0.
        op.engine(i);
        op.direct(i);
    }
    // Drops what earlier operations left in the trace, which would otherwise be counted into this
    // one's statements per round.
    trace.clear();
    for (int i = 0; i < op.n; ++i) {
        auto runEngine = [&] {
            // Switched on before the clock starts and off after the time is taken, so the
            // switching itself is not part of the time.
            trace.setRecording(true);
            int64_t t0 = Bench::nowNs();
            op.engine(i);
            // The clock is read before push_back runs, so growth of the vector does not count.
            e.push_back(micro(Bench::nowNs() - t0));
            trace.setRecording(false);
        };
        auto runDirect = [&] {
            int64_t t0 = Bench::nowNs();
            op.direct(i);
            d.push_back(micro(Bench::nowNs() - t0));
        };
        // Alternate which side goes first, so neither always finds the pages the other read.
        if (i % 2) {
            runDirect();
            runEngine();
        } else {
            runEngine();
            runDirect();
        }
    }
    // The cast comes before the division so that fractions survive: 5 statements in 2 rounds give
    // 2.5.
    Result r{op.name, Bench::summarize(e), Bench::summarize(d), double(trace.statements()) / op.n, trace.slowest(5)};
    return r;
}

} // namespace

// Times the opening first, then picks the members, runs the operations and prints the tables. The
// order matters, since anything that reads the data file earlier would warm the caches for the
// opening. Returns 2 for wrong arguments and 1 when the data is unusable or a look-up fails.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("bench_data"));
    QCommandLineParser p;
    p.setApplicationDescription(QStringLiteral("Times the data module on a folder made by gen_data."));
    p.addHelpOption();
    p.addPositionalArgument(QStringLiteral("home"), QStringLiteral("home folder (VANTOREL_HOME) holding Data/"));
    QCommandLineOption samples(QStringLiteral("samples"), QStringLiteral("random members per look-up (default 1000)"),
                               QStringLiteral("N"), QStringLiteral("1000"));
    QCommandLineOption walks(QStringLiteral("walks"), QStringLiteral("repeats of the 1000-member walk (default 50)"),
                             QStringLiteral("N"), QStringLiteral("50"));
    QCommandLineOption scans(QStringLiteral("scans"), QStringLiteral("repeats of the ad-hoc statement (default 20)"),
                             QStringLiteral("N"), QStringLiteral("20"));
    QCommandLineOption busiestOpt(QStringLiteral("busiest"), QStringLiteral("members with the most visits to show (default 20)"),
                                  QStringLiteral("N"), QStringLiteral("20"));
    QCommandLineOption explain(QStringLiteral("explain-above"),
                               QStringLiteral("show the statements of operations slower than this ratio (default 3)"),
                               QStringLiteral("X"), QStringLiteral("3"));
    QCommandLineOption seed(QStringLiteral("seed"), QStringLiteral("seed for choosing members (default 1)"),
                            QStringLiteral("S"), QStringLiteral("1"));
    p.addOptions({samples, walks, scans, busiestOpt, explain, seed});
    p.process(app);
    if (p.positionalArguments().size() != 1) {
        std::fprintf(stderr, "%s\n", qPrintable(p.helpText()));
        return 2;
    }
    // Text that is no number converts to 0, so the lower limit of 1 here and below keeps every
    // operation at one round or more.
    const int nSamples = std::max(1, p.value(samples).toInt());
    const int nWalks = std::max(1, p.value(walks).toInt());
    const int nScans = std::max(1, p.value(scans).toInt());
    const int nBusiest = std::max(1, p.value(busiestOpt).toInt());
    // Text that is no number gives 0, and then each operation with a ratio above 0 gets its
    // statements shown.
    const double explainAbove = p.value(explain).toDouble();
    if (!Bench::useHome(p.positionalArguments().first(), "bench_data"))
        return 1;
    const QString file = Engine::databaseFile(Engine::GetAliasPath(QStringLiteral("KestrumII")));
    if (!QFileInfo::exists(file)) {
        std::fprintf(stderr, "bench_data: %s does not exist; run gen_data first\n", qPrintable(file));
        return 1;
    }
    Bench::ConsoleDialogs dialogs;

    try {
        // ---- start-up ----
        const long long hwmStart = Bench::peakRssKb(), rssStart = Bench::currentRssKb();
        const bool coldSchema = evictFromOsCache(file);
        int64_t t0 = Bench::nowNs();
        // The upgrade runs only if the creation succeeded, and both fall within the same timing.
        if (!Schema::CreateDatabase() || !Schema::UpgradeDatabase())
            return 1;
        const double schemaMs = micro(Bench::nowNs() - t0) / 1000;
        // Evicted a second time because the schema check has just used the file and may have
        // brought pages back into the cache.
        const bool cold = evictFromOsCache(file);
        const long long hwmBeforeOpen = Bench::peakRssKb(), rssBeforeOpen = Bench::currentRssKb();
        t0 = Bench::nowNs();
        Dm = new TDm();
        const double openMs = micro(Bench::nowNs() - t0) / 1000;
        const long long hwmAfterOpen = Bench::peakRssKb(), rssAfterOpen = Bench::currentRssKb();
        int cur = 0, hi = 0;
        // Cache misses of this connection stand for the pages it read. The counters belong to the
        // connection, so they must be fetched before Dm is deleted.
        sqlite3_db_status(Dm->Database.handle(), SQLITE_DBSTATUS_CACHE_MISS, &cur, &hi, 0);
        const int pagesRead = cur;
        sqlite3_db_status(Dm->Database.handle(), SQLITE_DBSTATUS_CACHE_USED, &cur, &hi, 0);
        const int cacheBytes = cur;
        // Once more with the pages in the system's cache, as at a restart of the program.
        delete Dm;
        // The clock starts after the old module is gone, so closing it is not counted. The module
        // opened here is the one all operations below work on.
        t0 = Bench::nowNs();
        Dm = new TDm();
        const double warmOpenMs = micro(Bench::nowNs() - t0) / 1000;

        // Opened only after both timed openings, because its counting queries read large parts of
        // the file and would warm the cache.
        Bench::DirectSql direct(file);
        const long long pages = direct.scalar("PRAGMA page_count"), pageSize = direct.scalar("PRAGMA page_size");
        const long long members = direct.scalar("SELECT count(*) FROM Gomast");
        const long long visits = direct.scalar("SELECT count(*) FROM Visit");
        const long long incount = direct.scalar("SELECT CAST(sum(Incount) AS INTEGER) FROM Gomast");
        // Upper limit for the random draw. Gaps in the numbers do no harm, since a draw that finds
        // no row is repeated.
        const long long maxNo = direct.scalar("SELECT max(No) FROM Gomast");
        // Without members the sampling loop below would never find a row and so never end.
        if (members == 0) {
            std::fprintf(stderr, "bench_data: no members in %s; run gen_data first\n", qPrintable(file));
            return 1;
        }

        std::printf("data file            %s (%.1f MB, %lld pages of %lld bytes)\n", qPrintable(file),
                    double(pages * pageSize) / 1048576.0, pages, pageSize);
        // Compares the totals only: counters that are wrong for two members but cancel out still
        // count as consistent.
        std::printf("rows                 Gomast %lld, Visit %lld (member visit counters add up to %lld: %s)\n", members,
                    visits, incount, incount == visits ? "consistent" : "INCONSISTENT");
        std::printf("schema check         %.1f ms (CreateDatabase + UpgradeDatabase on the existing file%s)\n", schemaMs,
                    coldSchema ? ", evicted from the system's cache first" : "");
        std::printf("open TDm             %.1f ms %s, %.1f ms again with the file in the system's cache\n", openMs,
                    cold ? "(file evicted from the system's cache first)" : "(file may be cached)", warmOpenMs);
        std::printf("                     %d tables, %d pages read (%.3f%% of the file), page cache %d kB\n",
                    int(Dm->tables().size()), pagesRead, 100.0 * pagesRead / double(pages), cacheBytes / 1024);
        std::printf("peak RSS (VmHWM)     start %lld kB, before open %lld kB, after open %lld kB (+%lld kB)\n", hwmStart,
                    hwmBeforeOpen, hwmAfterOpen, hwmAfterOpen - hwmBeforeOpen);
        std::printf("RSS (VmRSS)          start %lld kB, before open %lld kB, after open %lld kB (+%lld kB)\n", rssStart,
                    rssBeforeOpen, rssAfterOpen, rssAfterOpen - rssBeforeOpen);

        // ---- the members to look up ----
        Bench::Rng rng(p.value(seed).toULongLong());
        std::vector<QByteArray> gonos, prefixes, prefixEnds, busiest;
        std::vector<QString> busiestTexts;
        for (int k = 0; k < nBusiest; ++k) {
            // Fetches one rank per query. Ties in the visit count are settled by No, so the
            // offsets don't overlap or skip a member.
            auto row = direct.row("SELECT Gono, CAST(Incount AS INTEGER) FROM Gomast ORDER BY Incount DESC, No LIMIT 1 OFFSET ?1",
                                  {QByteArray::number(k)});
            busiest.push_back(row.at(0));
            busiestTexts.push_back(QString::fromUtf8(row.at(0)));
            if (k == 0)
                std::printf("busiest member       %s with %s visits\n", row.at(0).constData(), row.at(1).constData());
        }
        std::vector<QString> gonoTexts, prefixTexts;
        // Draws until enough usable members are found, skipping missing numbers and empty fields.
        // The same member may come up twice. The five lists grow together, so index i means the
        // same member in each.
        while (int(gonos.size()) < nSamples) {
            auto row = direct.row("SELECT Gono, Name FROM Gomast WHERE No = ?1",
                                  {QByteArray::number(rng.range(1, int(maxNo)))});
            if (row.size() < 2 || row[0].isEmpty() || row[1].isEmpty())
                continue;
            QString name = QString::fromUtf8(row[1]);
            gonos.push_back(row[0]);
            gonoTexts.push_back(QString::fromUtf8(row[0]));
            // Cut as a QString before the conversion to UTF-8, as cutting bytes could split a
            // letter outside ASCII.
            prefixTexts.push_back(name.left(2));
            prefixes.push_back(name.left(2).toUtf8());
            prefixEnds.push_back(nextPrefix(name.left(2)));
        }

        // Cursors of their own on the data module's connection, so finding a member does not
        // also refresh the five detail tables of Dm.DbGomast (that is measured on its own).
        Table byGono, byName;
        for (auto [t, index] : {std::pair{&byGono, "IGono"}, std::pair{&byName, "IName"}}) {
            t->setDatabase(&Dm->Database);
            t->setTableName(QStringLiteral("GoMast.DB"));
            t->setIndexName(QString::fromLatin1(index));
            t->open();
        }
        // findKey searches the current index, so this must be set before showEngine looks up a
        // Gono.
        Dm->DbGomast->setIndexName(QStringLiteral("IGono"));
        // Same tables as in detailSql, so both sides read the same details.
        Table *details[] = {Dm->DbVisit, Dm->DbRegistry, Dm->DbInout, Dm->DbInout3, Dm->DbRacaUsed};

        // LIMIT 1 makes one row mean a hit, which is what the checks for a result of 1 rely on.
        const char *byGonoSql = "SELECT rowid, * FROM Gomast WHERE Gono = ?1 COLLATE NOCASE "
                                "ORDER BY Gono COLLATE NOCASE, rowid LIMIT 1";
        // Has no upper end, so it finds the first name at or after the prefix even when no name
        // starts with it.
        const char *nearestSql = "SELECT rowid, * FROM Gomast WHERE Name >= ?1 COLLATE NOCASE "
                                 "ORDER BY Name COLLATE NOCASE, rowid LIMIT 1";
        // The upper end from nextPrefix makes this a true prefix match: no matching name means no
        // row.
        const char *prefixSql = "SELECT rowid, * FROM Gomast WHERE Name >= ?1 COLLATE NOCASE AND Name < ?2 COLLATE NOCASE "
                                "ORDER BY Name COLLATE NOCASE, rowid LIMIT 1";
        const char *detailSql[] = {
            "SELECT rowid, * FROM Visit WHERE Gono = ?1 COLLATE NOCASE ORDER BY InDate COLLATE NOCASE DESC, rowid",
            "SELECT rowid, * FROM Registry WHERE Gono = ?1 COLLATE NOCASE ORDER BY GDate COLLATE NOCASE DESC, rowid",
            "SELECT rowid, * FROM Inout WHERE Gono = ?1 COLLATE NOCASE ORDER BY GDate COLLATE NOCASE DESC, rowid",
            "SELECT rowid, * FROM Inout3 WHERE Gono = ?1 COLLATE NOCASE ORDER BY GDate COLLATE NOCASE DESC, rowid",
            "SELECT rowid, * FROM RacaUsed WHERE Gono = ?1 COLLATE NOCASE ORDER BY GDate COLLATE NOCASE DESC, rowid"};
        // The limit matches the 1000 steps of walkByName.
        const char *walkSql = "SELECT rowid, * FROM Gomast ORDER BY Name COLLATE NOCASE, rowid LIMIT 1000";
        // These also count the warm-up rounds and cover both detail operations. Both sides make
        // the same calls, so the two totals printed at the end should agree.
        long long detailRows = 0, detailRowsDirect = 0;
        auto showEngine = [&](const QString &gono) {
            // Moving DbGomast also refreshes its detail tables, so the loops below only need to
            // walk them from their first row.
            require(Dm->DbGomast->findKey({gono}), "DbGomast");
            touch(*Dm->DbGomast);
            for (Table *t : details)
                for (t->first(); !t->eof(); t->next()) {
                    touch(*t);
                    ++detailRows;
                }
        };
        auto showDirect = [&](const QByteArray &gono) {
            require(direct.run(byGonoSql, {gono}) == 1, "Gono");
            for (const char *sql : detailSql)
                detailRowsDirect += direct.run(sql, {gono});
        };

        // Starts from the first row each time, because the name look-ups leave the cursor
        // elsewhere, and stops early if there are fewer than 1000 members.
        auto walkByName = [&](int) {
            byName.first();
            for (int k = 0; k < 1000 && !byName.eof(); ++k) {
                touch(byName);
                byName.next();
            }
        };

        std::vector<Op> ops = {
            {"Gono: FindKey (IGono)", nSamples,
             [&](int i) { require(byGono.findKey({gonoTexts[size_t(i)]}), "FindKey"); touch(byGono); },
             [&](int i) { require(direct.run(byGonoSql, {gonos[size_t(i)]}) == 1, "Gono"); }},
            {"Gono: Locate", nSamples,
             [&](int i) { require(byGono.locate(QStringLiteral("Gono"), gonoTexts[size_t(i)]), "Locate"); touch(byGono); },
             [&](int i) { require(direct.run(byGonoSql, {gonos[size_t(i)]}) == 1, "Gono"); }},
            {"Name: FindNearest (IName, 2 letters)", nSamples,
             [&](int i) { require(byName.findNearest({prefixTexts[size_t(i)]}), "FindNearest"); touch(byName); },
             [&](int i) { require(direct.run(nearestSql, {prefixes[size_t(i)]}) == 1, "nearest"); }},
            {"Name: Locate partial (2 letters)", nSamples,
             [&](int i) {
                 require(byName.locate(QStringLiteral("Name"), prefixTexts[size_t(i)], Table::loPartialKey), "Locate partial");
                 touch(byName);
             },
             [&](int i) { require(direct.run(prefixSql, {prefixes[size_t(i)], prefixEnds[size_t(i)]}) == 1, "prefix"); }},
            {"Detail: DbGomast FindKey + 5 detail tables", nSamples,
             [&](int i) { showEngine(gonoTexts[size_t(i)]); },
             [&](int i) { showDirect(gonos[size_t(i)]); }},
            {"Detail: the same for the busiest members", nBusiest,
             [&](int i) { showEngine(busiestTexts[size_t(i)]); },
             [&](int i) { showDirect(busiest[size_t(i)]); }},
            {"Name order: 1000 members First/Next", nWalks,
             walkByName,
             [&](int) { direct.run(walkSql, {}); }},
            // The same walk against a direct loop that makes the values the walk reads: what is
            // left of the ratio above this one is the values themselves, not the cursor.
            {"Name order: First/Next vs direct as values", nWalks,
             walkByName,
             [&](int) { direct.runAsValues(walkSql, {}); }},
            {"Name order: fetchRows(0, 1000)", nWalks,
             [&](int) { g_sink += long(byName.fetchRows(0, 1000).size()); },
             [&](int) { direct.run(walkSql, {}); }},
            {"QrTotal: count(*) FROM Visit WHERE gono = :gono", nScans,
             [&](int i) {
                 Query *q = Dm->QrTotal;
                 // Closed before the text is replaced, and the text is set anew each round, so
                 // that work is part of the engine's time.
                 q->close();
                 q->setSql(QStringLiteral("SELECT count(*) AS CNT FROM Visit WHERE gono = :gono"));
                 q->setParam(QStringLiteral("gono"), gonoTexts[size_t(i)]);
                 q->open();
                 g_sink += q->fieldByName(QStringLiteral("CNT")).asInteger();
                 q->close();
             },
             [&](int i) { g_sink += direct.scalar("SELECT count(*) FROM Visit WHERE Gono = ?1 COLLATE NOCASE", {gonos[size_t(i)]}); }},
        };

        // Attached to the module's own connection, after the last reopening. What the direct side
        // runs goes through its own object.
        Bench::StatementTrace trace(Dm->Database.handle());
        std::vector<Result> results;
        for (const Op &op : ops) {
            results.push_back(measure(op, trace));
            // Progress goes to stderr, which keeps the report on stdout in one piece when
            // redirected.
            std::fprintf(stderr, "  measured %s\n", op.name);
        }

        std::printf("\ntimes in microseconds; engine = Table/Query of the data module, direct = sqlite3 C API\n");
        std::printf("%-46s %5s %10s %10s %10s %10s %7s %7s %8s\n", "operation", "n", "eng med", "eng p95", "dir med",
                    "dir p95", "x med", "x p95", "stmt/op");
        for (const Result &r : results)
            std::printf("%-46s %5d %10.1f %10.1f %10.1f %10.1f %7.2f %7.2f %8.1f\n", r.name, r.engine.n, r.engine.median,
                        r.engine.p95, r.direct.median, r.direct.p95, r.engine.median / r.direct.median,
                        r.engine.p95 / r.direct.p95, r.statementsPerOp);
        std::printf("detail rows read: engine %lld, direct %lld\n", detailRows, detailRowsDirect);

        for (const Result &r : results) {
            // A ratio equal to the limit is still skipped: with 3, a median of 30 us against 10 us
            // is left out, 31 us is shown.
            if (r.engine.median / r.direct.median <= explainAbove)
                continue;
            std::printf("\n%s: %.1fx the direct time; the engine's slowest statements:\n", r.name,
                        r.engine.median / r.direct.median);
            for (const auto &s : r.slowest) {
                // The time is the total over all runs, so 6,000,000 ns in 2000 runs prints as 3.0
                // us each.
                std::printf("  %lld runs, %.1f us each: %s\n", s.count, double(s.ns) / 1000.0 / double(s.count),
                            Bench::shortenedSql(s.sql).c_str());
                for (const auto &line : direct.plan(s.sql))
                    std::printf("      plan: %s\n", line.c_str());
            }
        }
        std::printf("\npeak RSS at the end  %lld kB\n", Bench::peakRssKb());
        delete Dm;
        // Cleared so the global pointer does not keep pointing at the deleted module.
        Dm = nullptr;
    } catch (const std::exception &e) {
        std::fprintf(stderr, "bench_data: %s\n", e.what());
        return 1;
    }
    return g_sink == 42 ? 3 : 0; // keeps the reads from being optimised away
}
