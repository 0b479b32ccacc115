// bench_backup: a backup and a restore of a home folder's data folder by the desk's own routines,
// beside "zip -r" and "unzip" of the same folder in the same run: times, ratios, archive sizes
// and peak memory.
#include "BenchSupport.h"
#include "data/EngineServices.h"
#include "data/RestoredDatabase.h"
#include "data/Schema.h"
#include "shell/BackupRestore.h"
#include "data/uDm.h"
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>

namespace {

// Peak resident memory from here on: the kernel resets VmHWM on "5" in clear_refs.
void resetPeak()
{
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly))
        f.write("5");
}

struct Tool
{
    double seconds = 0;
    long long peakKb = -1;
    bool ok = false;
};

// Runs a command under /usr/bin/time to learn its peak memory.
Tool runTool(const QString &program, const QStringList &args, const QString &workDir)
{
    QTemporaryDir tmp;
    const QString timeFile = tmp.filePath(QStringLiteral("time"));
    QProcess p;
    p.setWorkingDirectory(workDir);
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.setStandardOutputFile(QProcess::nullDevice());
    const int64_t t0 = Bench::nowNs();
    p.start(QStringLiteral("/usr/bin/time"), QStringList{QStringLiteral("-f"), QStringLiteral("%M"), QStringLiteral("-o"), timeFile, program} + args);
    Tool t;
    t.ok = p.waitForFinished(-1) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    t.seconds = Bench::secondsSince(t0);
    QFile f(timeFile);
    if (f.open(QIODevice::ReadOnly))
        t.peakKb = f.readAll().trimmed().toLongLong();
    return t;
}

double mb(qint64 bytes) { return double(bytes) / (1024.0 * 1024.0); }

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser p;
    p.setApplicationDescription(QStringLiteral("Backs up and restores <home>/Data beside zip -r and unzip."));
    p.addHelpOption();
    p.addPositionalArgument(QStringLiteral("home"), QStringLiteral("home folder whose Data folder holds the database"));
    p.process(app);
    if (p.positionalArguments().size() != 1) {
        std::fprintf(stderr, "%s\n", qPrintable(p.helpText()));
        return 2;
    }
    QString error;
    if (!Bench::useHome(p.positionalArguments().first(), "bench_backup"))
        return 1;
    Bench::ConsoleDialogs dialogs;
    if (!Schema::CreateDatabase() || !Schema::UpgradeDatabase())
        return 1;
    TDm dm;
    Dm = &dm;
    const QString data = DataPath;
    const QString dbFile = data + QStringLiteral("/KestrumII.sqlite");
    const qint64 dataBytes = QFileInfo(dbFile).size();
    const int members = Dm->Database.scalar(QStringLiteral("SELECT count(*) FROM Gomast")).toInt();
    std::printf("data folder   %s (%.1f MB, %d members)\n", qPrintable(data), mb(dataBytes), members);

    // The desk's backup.
    resetPeak();
    int64_t t0 = Bench::nowNs();
    const BackupRestore::BackupResult backup = BackupRestore::makeBackup({});
    const double backupSeconds = Bench::secondsSince(t0);
    const long long backupPeak = Bench::peakRssKb();
    if (!backup.ok) {
        std::fprintf(stderr, "bench_backup: backup failed: %s\n", qPrintable(backup.error));
        return 1;
    }
    const qint64 backupBytes = QFileInfo(backup.archive).size();
    // The part of the backup that holds other desks' writes back: the copy of the database.
    double copySeconds = 0;
    {
        QTemporaryDir copy(QFileInfo(data).path() + QStringLiteral("/bench-XXXXXX"));
        t0 = Bench::nowNs();
        const QString problem = Engine::copyDatabase(dbFile, copy.filePath(QStringLiteral("KestrumII.sqlite")));
        copySeconds = Bench::secondsSince(t0);
        if (!problem.isEmpty())
            std::fprintf(stderr, "bench_backup: copy: %s\n", qPrintable(problem));
    }

    // zip -r of the same folder, with the data module closed.
    QTemporaryDir scratch(QFileInfo(data).path() + QStringLiteral("/bench-XXXXXX"));
    const QString zipFile = scratch.filePath(QStringLiteral("zip-r.zip"));
    Dm->DataModuleClose();
    const Tool zip = runTool(QStringLiteral("zip"), {QStringLiteral("-q"), QStringLiteral("-r"), zipFile, QStringLiteral(".")}, data);
    const Tool unzip = runTool(QStringLiteral("unzip"), {QStringLiteral("-q"), QStringLiteral("-o"), zipFile, QStringLiteral("-d"),
                                                         scratch.filePath(QStringLiteral("unzipped"))},
                               scratch.path());
    Dm->DataModuleOpen();

    // The desk's restore of its own archive: staging, integrity check, upgrade, swap, reopen.
    resetPeak();
    t0 = Bench::nowNs();
    BackupRestore::RestoreRequest req;
    req.archive = backup.archive;
    req.safetyArchive = backup.archive;
    const BackupRestore::RestoreResult restored = BackupRestore::restoreArchive(req, &error);
    const double restoreSeconds = Bench::secondsSince(t0);
    const long long restorePeak = Bench::peakRssKb();
    if (restored != BackupRestore::RestoreResult::Restored) {
        std::fprintf(stderr, "bench_backup: restore failed: %s\n", qPrintable(error));
        return 1;
    }
    // Where the restore's time goes: extracting, and checking the staged copy.
    double extractSeconds = 0, checkSeconds = 0;
    {
        QTemporaryDir staging(data + QStringLiteral("/.bench-XXXXXX"));
        ZipArchive::ExtractRequest x;
        x.archive = backup.archive;
        x.folder = staging.path();
        t0 = Bench::nowNs();
        ZipArchive::extract(x);
        extractSeconds = Bench::secondsSince(t0);
        t0 = Bench::nowNs();
        const QString problem = RestoredDatabase::checkAndUpgrade(staging.filePath(QStringLiteral("KestrumII.sqlite")));
        checkSeconds = Bench::secondsSince(t0);
        if (!problem.isEmpty())
            std::fprintf(stderr, "bench_backup: check: %s\n", qPrintable(problem));
    }
    const int after = Dm->Database.scalar(QStringLiteral("SELECT count(*) FROM Gomast")).toInt();

    std::printf("backup        %8.2f s  archive %.1f MB (%.1f %% of the data)  peak RSS %lld kB\n", backupSeconds,
                mb(backupBytes), 100.0 * double(backupBytes) / double(dataBytes), backupPeak);
    std::printf("  of which    copy of the database and its check %.2f s (other desks' writes wait at most the copy)\n",
                copySeconds);
    std::printf("zip -r        %8.2f s  archive %.1f MB  peak RSS %lld kB%s\n", zip.seconds, mb(QFileInfo(zipFile).size()),
                zip.peakKb, zip.ok ? "" : "  (failed)");
    std::printf("restore       %8.2f s  peak RSS %lld kB  members after %d\n", restoreSeconds, restorePeak, after);
    std::printf("  of which    extraction %.2f s, integrity check and upgrade %.2f s\n", extractSeconds, checkSeconds);
    std::printf("unzip         %8.2f s  peak RSS %lld kB%s\n", unzip.seconds, unzip.peakKb, unzip.ok ? "" : "  (failed)");
    if (zip.seconds > 0 && unzip.seconds > 0)
        std::printf("ratios        backup / zip -r %.2f, restore / unzip %.2f\n", backupSeconds / zip.seconds,
                    restoreSeconds / unzip.seconds);
    Dm = nullptr;
    return after == members ? 0 : 1;
}
