// bench_backup_wait: how long another desk's writes wait while this desk takes a backup. A second
// process (this tool started again with --writer) checks a member in at a steady pace on the same
// data folder, timing every check-in; meanwhile the desk's own backup routine runs. Reports the
// backup's time, the longest wait of a check-in during it and every failed check-in, and checks
// that the archive holds one committed state (the member's visits equal to the member's Incount).
//
//   bench_backup_wait <home> [--interval ms] [--backups n]
#include "BenchSupport.h"
#include "common/ZipArchive.h"
#include "data/DbError.h"
#include "data/EngineServices.h"
#include "data/Schema.h"
#include "data/SqliteDb.h"
#include "data/uDm.h"
#include "frontdesk/CheckIn.h"
#include "shell/BackupRestore.h"
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <sqlite3.h>
#include <algorithm>
#include <cstdio>
#include <unistd.h>

namespace {

// The second desk: one check-in every interval ms until the stop file appears. Writes
// "wait <start-ns> <ms>" per check-in and "fail <start-ns> <ms> <reason>" per failed one to
// "<stop file>.out" (a pipe nobody reads while the backup runs would fill and stop the desk).
// Every check-in is let in: what is measured is the write.
CheckIn::Outcome letIn(const CheckIn::Facts &, const QDateTime &)
{
    CheckIn::Outcome o;
    o.record = true;
    return o;
}

int writer(const QString &stop, int intervalMs)
{
    SqliteDb db;
    Engine::openDatabase(db, Engine::databaseFile(Schema::dataPath()), false);
    const QString gono = db.scalar(QStringLiteral("SELECT Gono FROM Gomast ORDER BY Gono LIMIT 1")).toString();
    std::FILE *out = std::fopen(QFile::encodeName(stop + QStringLiteral(".out")).constData(), "w");
    if (!out)
        return 1;
    std::printf("ready\n");
    std::fflush(stdout);
    while (!QFileInfo::exists(stop)) {
        const int64_t t0 = Bench::nowNs();
        try {
            CheckIn::checkIn(db, gono, QDateTime::currentDateTime(), letIn);
            std::fprintf(out, "wait %lld %.1f\n", (long long)t0, Bench::secondsSince(t0) * 1000.0);
        } catch (const DbError &e) {
            std::fprintf(out, "fail %lld %.1f %s\n", (long long)t0, Bench::secondsSince(t0) * 1000.0,
                         qPrintable(e.message().simplified()));
        }
        ::usleep(useconds_t(intervalMs) * 1000);
    }
    std::fclose(out);
    return 0;
}

// The copy the backup took before it copied in steps, for comparison: the engine's online backup
// under one read transaction, which holds every other desk's commit back for the whole copy.
QString copyUnderOneLock(const QString &live, const QString &copy)
{
    try {
        SqliteDb source;
        source.open(live, SqliteDb::OpenMode::ReadWrite);
        SqliteDb target;
        target.open(copy, SqliteDb::OpenMode::ReadWriteCreate);
        target.execScript(QStringLiteral("PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF;"));
        source.execScript(QStringLiteral("BEGIN;"));
        source.scalar(QStringLiteral("PRAGMA schema_version"));
        sqlite3_backup *b = sqlite3_backup_init(target.handle(), "main", source.handle(), "main");
        if (!b)
            return QStringLiteral("no backup");
        const int step = sqlite3_backup_step(b, -1);
        const int done = sqlite3_backup_finish(b);
        source.execScript(QStringLiteral("COMMIT;"));
        if (step != SQLITE_DONE || done != SQLITE_OK)
            return QStringLiteral("backup step %1, finish %2").arg(step).arg(done);
    } catch (const DbError &e) {
        return e.message();
    }
    return {};
}

// The member's visits and Incount in a database file: equal when it holds one committed state;
// -1 when it cannot be read or fails SQLite's check.
std::pair<int, int> memberInFile(const QString &file, const QString &gono)
{
    SqliteDb db;
    db.open(file, SqliteDb::OpenMode::ReadOnly);
    if (db.scalar(QStringLiteral("PRAGMA quick_check")).toString() != QLatin1String("ok"))
        return {-1, -1};
    return {db.scalar(QStringLiteral("SELECT count(*) FROM Visit WHERE Gono = ?"), {gono}).toInt(),
            db.scalar(QStringLiteral("SELECT Incount FROM Gomast WHERE Gono = ?"), {gono}).toInt()};
}

// The member's visits and Incount in the archive's database: equal when it holds one committed
// state; -1 when it cannot be read or fails SQLite's check.
std::pair<int, int> memberInArchive(const QString &zip, const QString &gono)
{
    QTemporaryDir scratch(QFileInfo(zip).path() + QStringLiteral("/check-XXXXXX"));
    ZipArchive::ExtractRequest x;
    x.archive = zip;
    x.folder = scratch.path();
    if (ZipArchive::extract(x) != ZipArchive::Status::Ok)
        return {-1, -1};
    return memberInFile(scratch.filePath(QStringLiteral("KestrumII.sqlite")), gono);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser p;
    p.setApplicationDescription(QStringLiteral("Backs up <home>/Data while a second process checks a member in."));
    p.addHelpOption();
    p.addPositionalArgument(QStringLiteral("home"), QStringLiteral("home folder whose Data folder holds the database"));
    QCommandLineOption interval(QStringLiteral("interval"), QStringLiteral("ms between check-ins (default 20)"), QStringLiteral("ms"),
                                QStringLiteral("20"));
    QCommandLineOption backups(QStringLiteral("backups"), QStringLiteral("backups in a row (default 1)"), QStringLiteral("n"),
                               QStringLiteral("1"));
    QCommandLineOption writerMode(QStringLiteral("writer"), QStringLiteral("run as the writing desk until the file appears"),
                                  QStringLiteral("stop file"));
    QCommandLineOption oneLock(QStringLiteral("one-lock"),
                               QStringLiteral("instead of the backup, only the copy of the database under one read transaction "
                                              "as the backup took it before (for comparison)"));
    QCommandLineOption copyOnly(QStringLiteral("copy-only"),
                                QStringLiteral("instead of the backup, only its copy of the database (no archive)"));
    p.addOptions({interval, backups, writerMode, oneLock, copyOnly});
    p.process(app);
    if (p.positionalArguments().size() != 1) {
        std::fprintf(stderr, "%s\n", qPrintable(p.helpText()));
        return 2;
    }
    if (!Bench::useHome(p.positionalArguments().first(), "bench_backup_wait"))
        return 1;
    Bench::ConsoleDialogs dialogs;
    if (!Schema::CreateDatabase() || !Schema::UpgradeDatabase())
        return 1;
    const int intervalMs = p.value(interval).toInt();
    if (p.isSet(writerMode)) {
        try {
            return writer(p.value(writerMode), intervalMs);
        } catch (const DbError &e) {
            std::fprintf(stderr, "bench_backup_wait: writer: %s\n", qPrintable(e.message()));
            return 1;
        }
    }

    TDm dm;
    Dm = &dm;
    const QString dbFile = Engine::databaseFile(DataPath);
    const QString gono = Dm->Database.scalar(QStringLiteral("SELECT Gono FROM Gomast ORDER BY Gono LIMIT 1")).toString();
    std::printf("data          %s (%.1f MB, %d members)\n", qPrintable(dbFile), double(QFileInfo(dbFile).size()) / 1048576.0,
                Dm->Database.scalar(QStringLiteral("SELECT count(*) FROM Gomast")).toInt());
    // Archives go to a folder of their own, removed at the end.
    QTemporaryDir archives(QFileInfo(DataPath).path() + QStringLiteral("/wait-XXXXXX"));
    const QVariant storedPath = Dm->Database.scalar(QStringLiteral("SELECT BackupPath FROM Setup ORDER BY rowid LIMIT 1"));
    Dm->Database.exec(QStringLiteral("UPDATE Setup SET BackupPath = ?"), {archives.path()});

    QTemporaryDir control;
    const QString stop = control.filePath(QStringLiteral("stop"));
    QProcess w;
    w.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    w.start(QCoreApplication::applicationFilePath(),
            {p.positionalArguments().first(), QStringLiteral("--writer"), stop, QStringLiteral("--interval"), QString::number(intervalMs)});
    QByteArray out;
    while (!out.contains("ready\n") && w.waitForReadyRead(30000))
        out += w.readAllStandardOutput();
    if (!out.contains("ready\n")) {
        std::fprintf(stderr, "bench_backup_wait: the writer did not start\n");
        return 1;
    }
    ::usleep(500000);

    std::vector<Bench::Span> spans;
    bool whole = true;
    for (int i = 0, n = p.value(backups).toInt(); i < n; ++i) {
        if (p.isSet(oneLock) || p.isSet(copyOnly)) {
            const QString copy = archives.filePath(QStringLiteral("copy.sqlite"));
            const int64_t t0 = Bench::nowNs();
            const QString problem = p.isSet(oneLock) ? copyUnderOneLock(dbFile, copy) : Engine::copyDatabase(dbFile, copy);
            const int64_t t1 = Bench::nowNs();
            spans.push_back({t0, t1});
            const auto [visits, incount] = problem.isEmpty() ? memberInFile(copy, gono) : std::pair<int, int>{-1, -1};
            const bool one = visits >= 0 && visits == incount;
            whole = whole && one;
            std::printf("%s %d  %.2f s%s, member %s: %d visits, Incount %d (%s)\n",
                        p.isSet(oneLock) ? "copy under one read lock" : "copy in steps", i + 1,
                        double(t1 - t0) / 1e9, problem.isEmpty() ? "" : qPrintable(QStringLiteral("  FAILED: ") + problem),
                        qPrintable(gono), visits, incount, one ? "one committed state" : "NOT one committed state");
            QFile::remove(copy);
            ::usleep(500000);
            continue;
        }
        const int64_t t0 = Bench::nowNs();
        const BackupRestore::BackupResult r = BackupRestore::makeBackup({});
        const int64_t t1 = Bench::nowNs();
        spans.push_back({t0, t1});
        std::printf("backup %d      %.2f s%s\n", i + 1, double(t1 - t0) / 1e9,
                    r.ok ? "" : qPrintable(QStringLiteral("  FAILED: ") + r.error));
        if (r.ok) {
            const auto [visits, incount] = memberInArchive(r.archive, gono);
            const bool one = visits >= 0 && visits == incount;
            whole = whole && one;
            std::printf("  archive     %.1f MB, member %s: %d visits, Incount %d (%s)\n",
                        double(QFileInfo(r.archive).size()) / 1048576.0, qPrintable(gono), visits, incount,
                        one ? "one committed state" : "NOT one committed state");
            QFile::remove(r.archive);
        } else {
            whole = false;
        }
        ::usleep(500000);
    }
    QFile(stop).open(QIODevice::WriteOnly);
    w.waitForFinished(-1);
    {
        QFile lines(stop + QStringLiteral(".out"));
        if (lines.open(QIODevice::ReadOnly))
            out = lines.readAll();
    }

    // Check-ins that started while a backup ran, or that were still waiting when it began.
    const Bench::WriterWaits waits = Bench::readWriterLog(out, spans);
    Dm->Database.exec(QStringLiteral("UPDATE Setup SET BackupPath = ?"), {storedPath});
    Bench::printWriterWaits(waits, intervalMs, "the backups");
    Dm = nullptr;
    return waits.failed == 0 && whole ? 0 : 1;
}
