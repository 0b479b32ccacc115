// bench_plantedindex: the restore's check of one staged database, as the program made it and
// again with one index planted on an expression that is dear to evaluate. The check must cost
// about the same either way: nothing it is going to drop may be evaluated first.
//
//   build/bench/bench_plantedindex [--visits N] [--cost C] [--runs R]
//
// N visits (3000) and a few members in a file made from the catalogue; the planted index makes
// one C-character text per visit (200000) each time it is evaluated; R runs (3) of each variant,
// each on a fresh copy of the staged file. Figures are the median and the fastest run.
#include "BenchSupport.h"
#include "data/Catalogue.h"
#include "data/EngineServices.h"
#include "data/RestoredDatabase.h"
#include "data/Schema.h"
#include "data/SqliteDb.h"
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>

namespace {

bool makeDatabase(const QString &file, int visits)
{
    SqliteDb db;
    Engine::openDatabase(db, file, true);
    Transaction tx(db);
    for (const auto &t : Catalogue::tables())
        Schema::createTable(db, t);
    db.exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 200) "
                           "INSERT INTO Gomast (Gono, Name) SELECT printf('%05d', i), '회원' || i FROM n"));
    db.exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
                           "INSERT INTO Visit (Gono, Name, InDate, Incount) "
                           "SELECT printf('%05d', i % 200 + 1), '방문', printf('2026-%02d-%02d', i % 12 + 1, i % 28 + 1), 1 FROM n"),
            {visits});
    db.execScript(QStringLiteral("PRAGMA user_version=%1;").arg(Schema::kCurrentVersion));
    tx.commit();
    db.close();
    return true;
}

struct Timing
{
    Bench::Summary s;
    QString verdict;
};

Timing timeCheck(const QString &source, const QString &dir, int runs)
{
    Timing out;
    std::vector<double> seconds;
    for (int r = 0; r < runs; ++r) {
        const QString staged = dir + QStringLiteral("/staged.sqlite");
        QFile::remove(staged);
        QFile::copy(source, staged);
        const int64_t t0 = Bench::nowNs();
        const QString problem = RestoredDatabase::checkAndUpgrade(staged);
        seconds.push_back(Bench::secondsSince(t0));
        out.verdict = problem.isEmpty() ? QStringLiteral("restorable") : problem.section(QLatin1Char('\n'), 0, 0);
    }
    out.s = Bench::summarize(seconds);
    return out;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser p;
    p.setApplicationDescription(QStringLiteral("Times the restore's check with and without a planted expression index."));
    p.addHelpOption();
    const QCommandLineOption visitsOpt(QStringLiteral("visits"), QStringLiteral("visits in the file"), QStringLiteral("N"), QStringLiteral("3000"));
    const QCommandLineOption costOpt(QStringLiteral("cost"), QStringLiteral("characters made per evaluation"), QStringLiteral("C"),
                                     QStringLiteral("200000"));
    const QCommandLineOption runsOpt(QStringLiteral("runs"), QStringLiteral("runs of each variant"), QStringLiteral("R"), QStringLiteral("3"));
    p.addOptions({visitsOpt, costOpt, runsOpt});
    p.process(app);
    const int visits = p.value(visitsOpt).toInt(), cost = p.value(costOpt).toInt(), runs = qMax(1, p.value(runsOpt).toInt());

    QTemporaryDir tmp;
    if (!tmp.isValid() || !Bench::useHome(tmp.filePath(QStringLiteral("home")), "bench_plantedindex"))
        return 1;
    Bench::ConsoleDialogs dialogs;
    const QString plain = tmp.filePath(QStringLiteral("plain.sqlite"));
    const QString planted = tmp.filePath(QStringLiteral("planted.sqlite"));
    try {
        makeDatabase(plain, visits);
        QFile::copy(plain, planted);
        SqliteDb db;
        db.open(planted, SqliteDb::OpenMode::ReadWrite);
        const int64_t t0 = Bench::nowNs();
        db.exec(QStringLiteral("CREATE INDEX Visit_Planted ON Visit (length(printf('%.*c', %1, Gono)))").arg(cost));
        std::printf("planting the index (one evaluation per visit) took %.2f s\n", Bench::secondsSince(t0));
        db.close();
    } catch (const std::exception &e) {
        std::fprintf(stderr, "bench_plantedindex: %s\n", e.what());
        return 1;
    }
    std::printf("file %.0f kB without, %.0f kB with the planted index; %d visits, %d runs each\n",
                double(QFileInfo(plain).size()) / 1024.0, double(QFileInfo(planted).size()) / 1024.0, visits, runs);
    const Timing a = timeCheck(plain, tmp.path(), runs);
    const Timing b = timeCheck(planted, tmp.path(), runs);
    std::printf("as the program made it   median %8.3f s  fastest %8.3f s  %s\n", a.s.median, a.s.min, qPrintable(a.verdict));
    std::printf("with the planted index   median %8.3f s  fastest %8.3f s  %s\n", b.s.median, b.s.min, qPrintable(b.verdict));
    return 0;
}
