// bench_report_wait: how long another desk's writes wait while this desk runs a report. A second
// process (bench_backup_wait's writer, beside this tool) checks a member in at a steady pace on
// the same data folder, timing every check-in; meanwhile the desk opens a report as 조회 does and
// then closes it as closing the screen does. Reports the report's time, the longest wait of a
// check-in during it, every failed check-in, and the time and temporary space of closing it.
//
//   bench_report_wait <home> [--code 401] [--from 2000-01-01] [--to 2099-12-31] [--interval 20]
//                     [--one-lock] [--no-writer]
//
// --one-lock takes the report's list in one statement under one read lock however long it takes,
// as 조회 did before, for comparison; --no-writer runs the report with no other desk writing.
#include "BenchSupport.h"
#include "common/CommonUtils.h"
#include "common/ReportRequest.h"
#include "data/DbError.h"
#include "data/EngineServices.h"
#include "data/Query.h"
#include "data/Schema.h"
#include "data/SqliteDb.h"
#include "data/uDm.h"
#include "reports/uQuerySQL.h"
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <unistd.h>

namespace {

// The bytes of the files in the temporary folder, and the connection's own temporary tables
// (whose file the engine keeps unlinked).
qint64 folderBytes(const QString &folder)
{
    qint64 n = 0;
    for (const QFileInfo &f : QDir(folder).entryInfoList(QDir::Files | QDir::Hidden))
        n += f.size();
    return n;
}

// The list as 조회 took it before: one statement into a temporary table of the connection.
int copyUnderOneLock(const ReportStatement &st)
{
    Dm->Database.exec(QStringLiteral("DROP TABLE IF EXISTS temp.bench_copy"));
    Dm->Database.execNamed(QStringLiteral("CREATE TEMP TABLE bench_copy AS ") + st.sql, st.params);
    return Dm->Database.scalar(QStringLiteral("SELECT max(rowid) FROM temp.bench_copy")).toInt();
}

qint64 tempTableBytes()
{
    return Dm->Database.scalar(QStringLiteral("PRAGMA temp.page_count")).toLongLong()
           * Dm->Database.scalar(QStringLiteral("PRAGMA temp.page_size")).toLongLong();
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser p;
    p.setApplicationDescription(QStringLiteral("Runs a report on <home>/Data while a second process checks a member in."));
    p.addHelpOption();
    p.addPositionalArgument(QStringLiteral("home"), QStringLiteral("home folder whose Data folder holds the database"));
    QCommandLineOption code(QStringLiteral("code"), QStringLiteral("report (default 401)"), QStringLiteral("n"), QStringLiteral("401"));
    QCommandLineOption from(QStringLiteral("from"), QStringLiteral("first day (default 2000-01-01)"), QStringLiteral("date"),
                            QStringLiteral("2000-01-01"));
    QCommandLineOption to(QStringLiteral("to"), QStringLiteral("last day (default 2099-12-31)"), QStringLiteral("date"),
                          QStringLiteral("2099-12-31"));
    QCommandLineOption interval(QStringLiteral("interval"), QStringLiteral("ms between check-ins (default 20)"), QStringLiteral("ms"),
                                QStringLiteral("20"));
    QCommandLineOption oneLock(QStringLiteral("one-lock"), QStringLiteral("the list under one read lock, as before (for comparison)"));
    QCommandLineOption noWriter(QStringLiteral("no-writer"), QStringLiteral("no other desk writes meanwhile"));
    p.addOptions({code, from, to, interval, oneLock, noWriter});
    p.process(app);
    if (p.positionalArguments().size() != 1) {
        std::fprintf(stderr, "%s\n", qPrintable(p.helpText()));
        return 2;
    }
    const QString home = p.positionalArguments().first();
    if (!Bench::useHome(home, "bench_report_wait"))
        return 1;
    Bench::ConsoleDialogs dialogs;
    if (!Schema::CreateDatabase() || !Schema::UpgradeDatabase())
        return 1;
    // As the desk's start does: the engine's temporary files in the home's Temp.
    const QString temp = QDir::cleanPath(GetTempFolder());
    qputenv("SQLITE_TMPDIR", QFile::encodeName(temp));

    TDm dm;
    Dm = &dm;
    const QString dbFile = Engine::databaseFile(DataPath);
    std::printf("data          %s (%.1f MB, %d members)\n", qPrintable(dbFile), double(QFileInfo(dbFile).size()) / 1048576.0,
                Dm->Database.scalar(QStringLiteral("SELECT count(*) FROM Gomast")).toInt());

    const int intervalMs = p.value(interval).toInt();
    QTemporaryDir control;
    const QString stop = control.filePath(QStringLiteral("stop"));
    QProcess w;
    w.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QByteArray out;
    if (!p.isSet(noWriter)) {
        w.start(QCoreApplication::applicationDirPath() + QStringLiteral("/bench_backup_wait"),
                {home, QStringLiteral("--writer"), stop, QStringLiteral("--interval"), QString::number(intervalMs)});
        while (!out.contains("ready\n") && w.waitForReadyRead(30000))
            out += w.readAllStandardOutput();
    }
    if (!p.isSet(noWriter) && !out.contains("ready\n")) {
        std::fprintf(stderr, "bench_report_wait: the writer (bench_backup_wait) did not start\n");
        return 1;
    }
    ::usleep(500000);

    ReportRequest request;
    request.code = p.value(code).toInt();
    request.startDate = p.value(from);
    request.endDate = p.value(to);
    request.today = QDate::currentDate();
    bool ran = true;
    int rows = -1;
    const int64_t t0 = Bench::nowNs();
    try {
        if (p.isSet(oneLock)) {
            rows = copyUnderOneLock(*BuildReportStatement(request));
        } else {
            OpenAnalysis(request);
            rows = Dm->QrAnalyze->recordCount();
        }
    } catch (const DbError &e) {
        ran = false;
        std::printf("report FAILED: %s\n", qPrintable(e.message().simplified()));
    }
    const int64_t t1 = Bench::nowNs();
    const bool fromCopy = Dm->QrAnalyze->resultFromCopy();
    const qint64 tempBefore = folderBytes(temp) + tempTableBytes();
    const int64_t c0 = Bench::nowNs();
    if (p.isSet(oneLock))
        Dm->Database.exec(QStringLiteral("DROP TABLE IF EXISTS temp.bench_copy"));
    else
        Dm->QrAnalyze->close();
    const int64_t c1 = Bench::nowNs();
    ::usleep(500000);
    const qint64 tempAfter = folderBytes(temp) + tempTableBytes(); // half a second after closing
    QFile(stop).open(QIODevice::WriteOnly);
    if (!p.isSet(noWriter))
        w.waitForFinished(-1);
    {
        QFile lines(stop + QStringLiteral(".out"));
        if (lines.open(QIODevice::ReadOnly))
            out = lines.readAll();
    }

    // Check-ins that started while the report ran, or that were still waiting when it began.
    const Bench::WriterWaits waits = Bench::readWriterLog(out, {{t0, t1}});
    std::printf("report %d      %s .. %s, %d rows, %.2f s (%s)\n", request.code, qPrintable(request.startDate),
                qPrintable(request.endDate), rows, double(t1 - t0) / 1e9,
                p.isSet(oneLock) ? "one read lock" : fromCopy ? "from a copy of the data file" : "under a short read lock");
    std::printf("closed        %.3f s; temporary space %.1f MB before, %.1f MB half a second after\n", double(c1 - c0) / 1e9,
                double(tempBefore) / 1048576.0, double(tempAfter) / 1048576.0);
    Bench::printWriterWaits(waits, intervalMs, "the report");
    Dm = nullptr;
    return waits.failed == 0 && ran ? 0 : 1;
}
