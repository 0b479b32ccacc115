// gen_data: fills a fresh home folder's data folder with a synthetic centre of a given size,
// for benchmarks and for trying the screens on realistic volumes.
#include "BenchSupport.h"
#include "BulkInsert.h"
#include "data/EngineServices.h"
#include "data/Schema.h"
#include "SyntheticData.h"
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>
#include <sqlite3.h>
#include <cstdio>

// Turns the command line into generation options, creates the schema through the engine, then
// fills the tables over a raw SQLite connection and prints times and row counts. Every option is
// checked before the home is touched, so a bad number or date ends with the help text and code 2;
// later failures return 1. The home and the fixed clock must be in place before the schema steps,
// because the data path and the current day follow from them. With --upgrade-only the run ends
// after those steps.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("gen_data"));
    QCommandLineParser p;
    p.setApplicationDescription(QStringLiteral("Fills <home>/Data with a synthetic centre; the same options give the same file."));
    p.addHelpOption();
    p.addPositionalArgument(QStringLiteral("home"), QStringLiteral("home folder (VANTOREL_HOME) to create the data in"));
    // The defaults in o feed both the help texts and the fallbacks below, so it has to exist
    // before the options are declared.
    Bench::GenOptions o;
    QCommandLineOption members(QStringLiteral("members"), QStringLiteral("members (default %1)").arg(o.members), QStringLiteral("N"));
    QCommandLineOption visits(QStringLiteral("visits"), QStringLiteral("visits (default %1)").arg(o.visits), QStringLiteral("N"));
    QCommandLineOption seed(QStringLiteral("seed"), QStringLiteral("random seed (default %1)").arg(o.seed), QStringLiteral("S"));
    QCommandLineOption until(QStringLiteral("until"), QStringLiteral("last day of the history (default %1)").arg(Dates::toText(o.until)),
                             QStringLiteral("yyyy-MM-dd"));
    QCommandLineOption years(QStringLiteral("years"), QStringLiteral("years of history (default %1)").arg(o.years), QStringLiteral("N"));
    QCommandLineOption lockers(QStringLiteral("lockers"), QStringLiteral("lockers per set (default %1)").arg(o.lockers), QStringLiteral("N"));
    QCommandLineOption upgrade(QStringLiteral("upgrade-only"),
                               QStringLiteral("only bring an existing data folder to the current schema, as a start of the desk does"));
    p.addOptions({members, visits, seed, until, years, lockers, upgrade});
    p.process(app);

    bool ok = p.positionalArguments().size() == 1;
    // An absent option returns its default unparsed. A bad value such as "12x" clears ok, and ok
    // && good keeps it cleared whatever follows, so one test after all the options is enough.
    auto number = [&](const QCommandLineOption &opt, long long fallback) {
        if (!p.isSet(opt))
            return fallback;
        bool good = false;
        long long v = p.value(opt).toLongLong(&good);
        ok = ok && good;
        return v;
    };
    o.members = int(number(members, o.members));
    o.visits = number(visits, o.visits);
    // The casts there and back leave the default unchanged. A negative seed is accepted and wraps,
    // so -1 becomes the largest uint64_t.
    o.seed = uint64_t(number(seed, (long long)o.seed));
    o.years = int(number(years, o.years));
    o.lockers = int(number(lockers, o.lockers));
    if (p.isSet(until))
        o.until = Dates::fromText(p.value(until));
    if (!ok || !o.until.isValid()) {
        std::fprintf(stderr, "%s\n", qPrintable(p.helpText()));
        return 2;
    }
    if (!Bench::useHome(p.positionalArguments().first(), "gen_data"))
        return 1;

    int64_t t0 = Bench::nowNs();
    Bench::ConsoleDialogs dialogs;
    // The clock stands at nine on the last day of the history, so the schema steps do not depend
    // on the real date.
    Bench::FixedClock clock(QDateTime(o.until, QTime(9, 0)));
    if (p.isSet(upgrade)) {
        // A folder made by an older version gains what this one adds (the search indexes) here,
        // so the benchmarks, which only read, find it current.
        if (!Schema::CreateDatabase() || !Schema::UpgradeDatabase())
            return 1;
        std::printf("schema      %.2f s (start-up steps on %s)\n", Bench::secondsSince(t0),
                    qPrintable(Engine::databaseFile(Schema::dataPath())));
        return 0;
    }
    // The upgrade runs only if the creation succeeded.
    if (!Schema::CreateDatabase() || !Schema::UpgradeDatabase())
        return 1;
    const QString file = Engine::databaseFile(Schema::dataPath());
    double schemaSeconds = Bench::secondsSince(t0);

    sqlite3 *db = nullptr;
    // Without SQLITE_OPEN_CREATE a missing file is an error, not a new empty database. NOMUTEX
    // drops the connection's own lock, so only one thread at a time may use db.
    if (sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
        // SQLite usually returns a handle even when opening fails, and it carries the message; it
        // is null only when memory ran out. Closing a null handle does nothing.
        std::fprintf(stderr, "gen_data: cannot open %s: %s\n", qPrintable(file), db ? sqlite3_errmsg(db) : "out of memory");
        sqlite3_close(db);
        return 1;
    }
    Bench::GenReport report;
    // A negative cache_size counts KiB, so -262144 allows a page cache of 256 MiB.
    try {
        // Bulk loading only: a crash leaves a half-made file, which a fresh home makes harmless.
        Bench::exec(db, "PRAGMA synchronous=OFF; PRAGMA cache_size=-262144");
        report = Bench::SyntheticData(db, o).run();
        // This setting belongs to the connection and is not stored in the file, so programs that
        // open the data later use their own.
        Bench::exec(db, "PRAGMA synchronous=FULL");
    } catch (const std::exception &e) {
        std::fprintf(stderr, "gen_data: %s\n", e.what());
        sqlite3_close(db);
        return 1;
    }
    // Closed before the size is read below, so this connection has nothing left to write.
    sqlite3_close(db);

    std::printf("data file   %s\n", qPrintable(file));
    // Prints the values in effect, defaults included, so the same file can be made again from this
    // output.
    std::printf("options     members %d, visits %lld, seed %llu, until %s, years %d, lockers %d\n", o.members, o.visits,
                (unsigned long long)o.seed, qPrintable(Dates::toText(o.until)), o.years, o.lockers);
    std::printf("schema      %.2f s\n", schemaSeconds);
    for (const auto &[phase, s] : report.seconds)
        std::printf("  %-20s %8.2f s\n", qPrintable(phase), s);
    for (const auto &[table, n] : report.rows)
        std::printf("  %-20s %10lld rows\n", qPrintable(table), n);
    std::printf("total       %.2f s\n", Bench::secondsSince(t0));
    std::printf("file size   %.1f MB\n", double(QFileInfo(file).size()) / (1024.0 * 1024.0));
    return 0;
}
