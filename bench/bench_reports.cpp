// bench_reports: every report of the report menu on a large data folder, as the analysis screen
// opens it (the report's statement, the row count for 자료수, the first screenful of rows), beside
// the same statements run directly through SQLite's C API on a connection of its own. With
// --print FIELD it also prints each report as the analysis screen does (every shown column laid
// out and drawn into a PDF file), once in the report's own order and once sorted by FIELD.
#include "common/AppPaths.h"
#include "BenchSupport.h"
#include "DirectSql.h"
#include "data/EngineServices.h"
#include "data/Schema.h"
#include "data/DataSetTable.h"
#include "reports/AnalysisOutput.h"
#include "reports/uMyList.h"
#include "reports/uQuerySQL.h"
#include "data/uDm.h"
#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPdfWriter>
#include <sqlite3.h>
#include <cstdio>

namespace {

// Times each chosen report in two ways and prints one line per report and period. For each case
// main fills a single reused ReportRequest, opens it with OpenAnalysis and reads Dm->QrAnalyze,
// then hands the text from BuildReportStatement to runDirect on a second connection; report 601
// runs the kTakingsDirect statements instead. Both sides take turns within a round, so they meet
// similar cache conditions. The global Dm must exist before the first OpenAnalysis. Printing opens
// the same request again and goes through printResult.
constexpr int kScreenRows = 60; // rows a maximised grid shows

// Adds up the sizes of what was read and is printed at the end, so the reads have a visible result
// and cannot be optimised away. Nothing else depends on its value.
long long g_sink = 0;

// Forgets the process's peak so that each report's own peak can be read (Linux: clear_refs 5).
void resetPeak()
{
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    // Where the file cannot be opened the step is skipped, and a later peak then covers the whole
    // run so far.
    if (f.open(QIODevice::WriteOnly))
        f.write("5");
}

// Walks the statement's own parameters, so params may hold names the statement does not use, and a
// parameter without a match is bound as NULL.
void bindNamed(sqlite3_stmt *st, const QVariantMap &params)
{
    for (int i = 1; i <= sqlite3_bind_parameter_count(st); ++i) {
        // SQLite returns the name with its prefix, so + 1 turns ":sDate" into "sDate". Only named
        // parameters work here: for a plain ? the function returns null.
        const QString name = QString::fromUtf8(sqlite3_bind_parameter_name(st, i) + 1);
        QVariant v;
        // A linear search because the map's own lookup is case-sensitive. If two keys differ only
        // in case, the later one in map order wins.
        for (auto it = params.cbegin(); it != params.cend(); ++it)
            if (it.key().compare(name, Qt::CaseInsensitive) == 0)
                v = it.value();
        // Only doubles are bound as numbers. Other values go in as text, so an integer 7 becomes
        // "7" and compares as a number only through the affinity of a numeric column.
        if (v.typeId() == QMetaType::Double)
            sqlite3_bind_double(st, i, v.toDouble());
        else if (v.isNull())
            sqlite3_bind_null(st, i);
        else {
            const QByteArray u = v.toString().toUtf8();
            // SQLITE_TRANSIENT makes SQLite copy the bytes, which is needed because u is gone
            // before the statement is stepped.
            sqlite3_bind_text(st, i, u.constData(), int(u.size()), SQLITE_TRANSIENT);
        }
    }
}

// Steps a statement to its end (or limit rows), reading every column; returns the rows.
long long runDirect(sqlite3 *db, const QString &sql, const QVariantMap &params, long long limit = -1)
{
    sqlite3_stmt *st = nullptr;
    // After a failed prepare st is null, so there is nothing to finalize before throwing.
    if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &st, nullptr) != SQLITE_OK)
        throw std::runtime_error(sqlite3_errmsg(db));
    bindNamed(st, params);
    long long rows = 0;
    // The limit is tested before the step, so a limit of 60 steps 60 times and never asks for a
    // 61st row. A negative limit means no limit.
    while ((limit < 0 || rows < limit) && sqlite3_step(st) == SQLITE_ROW) {
        // For a number the byte count needs its text form, so SQLite has to convert the value and
        // not just pass over it.
        for (int c = 0; c < sqlite3_column_count(st); ++c)
            g_sink += sqlite3_column_bytes(st, c);
        ++rows;
    }
    sqlite3_finalize(st);
    return rows;
}

// The daily takings straight: the nine grouped sums the engine's passes read, every row.
const char *kTakingsDirect[] = {
    "SELECT GDate, TOTAL(InPay), TOTAL(MiPay) FROM Registry WHERE PayGubun = '신용카드' AND GDate >= :sDate AND GDate <= :eDate GROUP BY GDate",
    "SELECT GDate, TOTAL(InPay), TOTAL(MiPay) FROM Registry WHERE PayGubun = '현금' AND GDate >= :sDate AND GDate <= :eDate GROUP BY GDate",
    "SELECT GDate, TOTAL(OutPay) FROM Inout3 WHERE PayGubun = '신용카드' AND GDate >= :sDate AND GDate <= :eDate GROUP BY GDate",
    "SELECT GDate, TOTAL(OutPay) FROM Inout3 WHERE PayGubun = '현금' AND GDate >= :sDate AND GDate <= :eDate GROUP BY GDate",
    "SELECT GDate, TOTAL(InPay), TOTAL(MiPay) FROM Inout WHERE PayGubun = '신용카드' AND GDate >= :sDate AND GDate <= :eDate GROUP BY GDate",
    "SELECT GDate, TOTAL(InPay), TOTAL(MiPay) FROM Inout WHERE PayGubun = '현금' AND GDate >= :sDate AND GDate <= :eDate GROUP BY GDate",
    "SELECT GDate, TOTAL(InPay), TOTAL(MiPay) FROM Inout WHERE PayGubun = '적립금' AND GDate >= :sDate AND GDate <= :eDate GROUP BY GDate",
    "SELECT GDate, TOTAL(OutPay) FROM Inout2 WHERE GDate >= :sDate AND GDate <= :eDate GROUP BY GDate",
    "SELECT GDate, TOTAL(Pay) + TOTAL(prePay) FROM RacaUsed WHERE GDate >= :sDate AND GDate <= :eDate GROUP BY GDate",
};

// Prints the open result as the analysis screen's 출력 does; returns the pages printed.
int printResult(Query *q, const QString &pdf)
{
    QList<int> fields;
    for (int f = 0; f < q->fieldCount(); ++f)
        if (q->fieldInfo(f).visible)
            fields << f;
    DataSetTable table(q, fields);
    TablePrintSetup setup = AnalysisPrintSetup(QStringLiteral("bench"), QStringLiteral("2026-01-01"));
    // The key columns are worked out from the table, which was given the visible fields only, and
    // not from the query.
    setup.repeatColumns = AnalysisKeyColumns(table.columns());
    TablePrinter printer(table, setup);
    QPdfWriter writer(pdf);
    if (!printer.print(&writer))
        throw std::runtime_error("cannot print");
    return int(printer.pages().size());
}

// One line of the result table. from and to stay empty for a report that takes no dates.
struct Case
{
    int code;
    QString label; // period
    QString from, to;
};

} // namespace

int main(int argc, char **argv)
{
    // Has to come before QApplication, which picks its platform plugin when it is constructed.
    Bench::offscreenUnlessSet();
    QApplication app(argc, argv);
    QCommandLineParser p;
    p.setApplicationDescription(QStringLiteral("Times every report on a folder made by gen_data (it rewrites Temp only)."));
    p.addHelpOption();
    p.addPositionalArgument(QStringLiteral("home"), QStringLiteral("home folder (VANTOREL_HOME) holding Data/"));
    QCommandLineOption roundsOpt(QStringLiteral("rounds"), QStringLiteral("timed runs per report (default 3)"),
                                 QStringLiteral("N"), QStringLiteral("3"));
    QCommandLineOption codesOpt(QStringLiteral("codes"), QStringLiteral("report codes to run, comma-separated (default all)"),
                                QStringLiteral("list"));
    QCommandLineOption printOpt(QStringLiteral("print"),
                                QStringLiteral("also print each report unsorted and sorted by this field"),
                                QStringLiteral("field"));
    QCommandLineOption yearOpt(QStringLiteral("one-year"), QStringLiteral("run the period reports for the last year only"));
    p.addOptions({roundsOpt, codesOpt, printOpt, yearOpt});
    p.process(app);
    if (p.positionalArguments().size() != 1) {
        std::fprintf(stderr, "%s\n", qPrintable(p.helpText()));
        return 2;
    }
    // Text that is not a number gives 0, which is raised to 1 so that the median has at least one
    // timed run.
    const int rounds = std::max(1, p.value(roundsOpt).toInt());
    if (!Bench::useHome(p.positionalArguments().first(), "bench_reports"))
        return 1;
    const QString dataFolder = AppPaths::homeFile(QStringLiteral("Data"));
    const QString file = Engine::databaseFile(dataFolder);
    if (!QFileInfo::exists(file)) {
        std::fprintf(stderr, "bench_reports: %s does not exist; run gen_data first\n", qPrintable(file));
        return 1;
    }
    Bench::ConsoleDialogs dialogs;
    try {
        Engine::addAlias(QStringLiteral("KestrumII"), {QStringLiteral("PATH=") + dataFolder});
        Bench::DirectSql direct(file);
        // The last visit day serves as today, so the same data file gives the same periods
        // whenever the benchmark runs. max() returns a row even for an empty table.
        const QDate last = Dates::fromText(QString::fromUtf8(direct.row("SELECT max(InDate) FROM Visit", {}).front()));
        Bench::FixedClock clock(QDateTime(last, QTime(21, 0)));
        // Both steps come before TDm and before the first timing, so their cost is in no figure.
        if (!Schema::CreateDatabase() || !Schema::UpgradeDatabase())
            return 1;
        Dm = new TDm();
        TMyCollection filters;
        ReportRequest req; // as the analysis screen runs a report
        // The request keeps a pointer, so filters must outlive req. The collection is left empty.
        req.filters = &filters;
        req.today = last; // the fixed clock's day
        req.noVisitDays = 7;
        // Takes the code with the most Registry rows, so a report that uses it meets the largest
        // group.
        req.programCode = QString::fromUtf8(direct.row("SELECT ProgramCode FROM Registry GROUP BY ProgramCode "
                                                         "ORDER BY count(*) DESC LIMIT 1", {}).front());
        const QString today = Dates::toText(last);
        // The added day makes the inclusive range exactly one year: 2025-12-31 goes back to
        // 2024-12-31 and then on to 2025-01-01.
        const QString yearAgo = Dates::toText(last.addYears(-1).addDays(1));
        const QString tenYears = Dates::toText(last.addYears(-10).addDays(1));

        std::printf("data file  %s (%.1f MB); today %s\n", qPrintable(file), double(QFileInfo(file).size()) / 1048576.0,
                    qPrintable(today));
        // A table name cannot be a bound parameter, so it is joined into the text; the names come
        // from this fixed list.
        for (const char *t : {"Gomast", "Visit", "Registry", "Inout", "Inout2", "Inout3", "RacaUsed"})
            std::printf("  %-9s %lld rows\n", t, direct.scalar((std::string("SELECT count(*) FROM ") + t).c_str()));
        std::printf("\nscreen = the report's statement opened, its count for 자료수 and the first %d rows read;\n"
                    "direct = the same statement, count and rows through sqlite3_* on its own connection.\n"
                    "Median of %d runs after one warm-up.\n\n",
                    kScreenRows, rounds);
        std::printf("%-5s %-7s %10s %11s %11s %7s %10s\n", "code", "period", "rows", "screen ms", "direct ms", "ratio",
                    "peak MB");

        QList<Case> cases;
        for (int code : {101, 102, 103, 104, 105, 106, 107, 108, 201, 202, 204, 205, 206, 207, 208, 301, 302, 303, 304,
                         305, 401, 402, 501, 502, 503, 601}) {
            // These 17 codes run twice, for one year and for ten; the other 9 run once, which
            // makes 43 cases in all.
            const bool period = QList<int>{104, 105, 106, 107, 202, 204, 206, 207, 208, 302, 303, 304, 305, 401, 402, 503,
                                           601}.contains(code);
            if (!period) {
                // Report 205 covers a single day, so both ends of its range are today.
                cases << Case{code, code == 205 ? QStringLiteral("today") : QStringLiteral("-"),
                              code == 205 ? today : QString(), code == 205 ? today : QString()};
                continue;
            }
            cases << Case{code, QStringLiteral("1 year"), yearAgo, today};
            cases << Case{code, QStringLiteral("10 yrs"), tenYears, today};
        }
        // Codes are compared as text, so "101, 102" with a space selects only 101. An empty list
        // selects all.
        const QStringList only = p.value(codesOpt).split(QLatin1Char(','), Qt::SkipEmptyParts);
        for (const Case &c : cases) {
            if (!only.isEmpty() && !only.contains(QString::number(c.code)))
                continue;
            if (p.isSet(yearOpt) && c.label == QStringLiteral("10 yrs"))
                continue;
            req.code = c.code;
            req.startDate = c.from;
            req.endDate = c.to;
            std::vector<double> screen, straight;
            long long rows = 0;
            // Reset once per case, not per round, so the peak covers the warm-up and both sides,
            // and carries on into the prints below.
            resetPeak();
            // Round 0 is the warm-up, so the default of 3 makes four passes, of which three are
            // kept.
            for (int r = 0; r <= rounds; ++r) {
                int64_t t0 = Bench::nowNs();
                OpenAnalysis(req);
                Query *q = Dm->QrAnalyze;
                rows = q->recordCount();
                for (const DataSet::Row &row : q->fetchRows(0, kScreenRows))
                    g_sink += row.values.size();
                const double s = Bench::secondsSince(t0) * 1000.0;

                t0 = Bench::nowNs();
                // The takings are compared with all nine sums read to the end, without a count or
                // a row limit.
                if (c.code == 601) {
                    const QVariantMap params{{"sDate", c.from}, {"eDate", c.to}};
                    for (const char *sql : kTakingsDirect)
                        runDirect(direct.handle(), QString::fromUtf8(sql), params);
                } else {
                    // Building the statement lies inside the timed span, so the direct figure
                    // includes it.
                    const ReportStatement st = *BuildReportStatement(req);
                    // The whole statement becomes a subquery, so its text must not end in a
                    // semicolon.
                    runDirect(direct.handle(), QStringLiteral("SELECT count(*) FROM (") + st.sql + QLatin1Char(')'),
                              st.params);
                    // Stopping early saves only the reading of rows: a statement that must sort
                    // first still does so before row one.
                    runDirect(direct.handle(), st.sql, st.params, kScreenRows);
                }
                const double d = Bench::secondsSince(t0) * 1000.0;
                if (r > 0) {
                    screen.push_back(s);
                    straight.push_back(d);
                }
            }
            // The median keeps one slow run from deciding: 12, 13 and 40 ms give 13.
            const double sm = Bench::summarize(screen).median, dm = Bench::summarize(straight).median;
            // A ratio above 1 means the screen path was slower, so 30 ms against 20 ms prints
            // 1.50. A direct time of zero prints 0.
            std::printf("%-5d %-7s %10lld %11.1f %11.1f %7.2f %10.1f\n", c.code, qPrintable(c.label), rows, sm, dm,
                        dm > 0 ? sm / dm : 0.0, double(Bench::peakRssKb()) / 1024.0);
            // Redirected output is buffered in blocks; flushing shows each finished line during a
            // long run.
            std::fflush(stdout);
            if (p.isSet(printOpt)) {
                // One run each: a print of a long report takes seconds to minutes.
                QDir().mkpath(AppPaths::homeFile(QStringLiteral("Temp")));
                const QString pdf = AppPaths::homeFile(QStringLiteral("Temp/bench_print.pdf"));
                // The empty string comes first and stands for the report's own order. Both prints
                // write to the same file name.
                for (const QString &sort : {QString(), p.value(printOpt)}) {
                    req.sortField = sort;
                    req.sortOrder = QStringLiteral("ASC");
                    const int64_t t0 = Bench::nowNs();
                    OpenAnalysis(req);
                    const int pages = printResult(Dm->QrAnalyze, pdf);
                    std::printf("      print %-14s %10lld rows %6d pages %10.1f s %10.1f MB\n",
                                sort.isEmpty() ? "unsorted" : qPrintable(QStringLiteral("by ") + sort),
                                (long long)Dm->QrAnalyze->recordCount(), pages, Bench::secondsSince(t0),
                                double(Bench::peakRssKb()) / 1024.0);
                    std::fflush(stdout);
                }
                // req is shared by all cases, so a sort field left here would carry over into the
                // next report's timing.
                req.sortField.clear();
                QFile::remove(pdf);
            }
        }
        Dm->QrAnalyze->close();
        delete Dm;
        Dm = nullptr;
    } catch (const std::exception &e) {
        std::fprintf(stderr, "bench_reports: %s\n", e.what());
        return 1;
    }
    // dialogs is declared outside the try block so that its count can still be read here. A count
    // above zero means boxes came up during the run.
    std::printf("\nboxes shown %d; sink %lld\n", dialogs.count(), g_sink);
    return 0;
}
