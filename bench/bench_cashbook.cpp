// Times the cash book on a book of its own making (200,000 entries over ten years by default):
// opening a month, a rebuild of every balance and the three reports for a year, each beside the
// same work written straight against SQLite's C API on a connection of its own.
//
//   bench_cashbook <home> [--entries N] [--runs R] [--pdf]
#include "common/AppPaths.h"
#include "BenchSupport.h"
#include "data/EngineServices.h"
#include "data/Schema.h"
#include "cashbook/CashLedger.h"
#include "cashbook/uAccount.h"
#include "cashbook/uAccountReport1.h"
#include "cashbook/uAccountReport2.h"
#include "cashbook/uAccountReport3.h"
#include "common/widgets/DateBox.h"
#include "data/uDm.h"
#include <QApplication>
#include <QCommandLineParser>
#include <QFileInfo>
#include <QTemporaryDir>
#include <sqlite3.h>
#include <cstdio>
#include <functional>
#include <stdexcept>
#include <vector>

namespace {

// Leap days in 2016, 2020 and 2024 make the ten years 3,653 days, so the offsets 0 to 3652 that
// generate draws run from 2015-01-01 to 2024-12-31, the day main sets the clock to.
const QDate kFirstDay(2015, 1, 1);
const int kDays = 3653; // ten years
// Compared with GDate as text, both ends included, so they have to stay in year-month-day order
// with leading zeros. Both periods lie inside the generated ten years.
const QString kMonthStart = QStringLiteral("2020-06-01"), kMonthEnd = QStringLiteral("2020-06-30");
const QString kYearStart = QStringLiteral("2020-01-01"), kYearEnd = QStringLiteral("2020-12-31");

// Fills the account list and the entries in one transaction. Janpay goes in as 0 on every entry,
// so the balances mean nothing until the caller has run RebuildBalances. Meant for a book without
// entries: it adds rows and clears none.
void generate(int entries)
{
    SqliteDb &db = Dm->Database;
    Transaction tx(db);
    const char *names[] = {"회비", "일일입장", "상품판매", "락커대여", "강습료", "전기료", "수도료", "가스비", "임대료",
                           "급여", "청소용역", "소모품", "수리비", "통신비", "광고비", "보험료", "세금", "잡비", "이자", "기타"};
    // Codes run from 0001 to 0020. Indexes 0 to 4 and 18 are income, that is codes 0001 to 0005
    // and 0019; the entry loop repeats this test, and the two must change together or entries land
    // on the wrong side of their account.
    for (int i = 0; i < 20; ++i)
        db.exec(QStringLiteral("INSERT INTO GAEJUNG (GaejungCode, GaejungName, InorOut) VALUES (?, ?, ?)"),
                {QString::asprintf("%04d", i + 1), QString::fromUtf8(names[i]),
                 i < 5 || i == 18 ? QStringLiteral("수입") : QStringLiteral("지출")});
    // The seed is a constant, so the book does not depend on when it is made. Adding, dropping or
    // reordering a draw in the loop gives a different book, whose timings no longer compare with
    // earlier ones.
    Bench::Rng rng(14);
    for (int k = 0; k < entries; ++k) {
        const int acc = rng.range(0, 19);
        const bool income = acc < 5 || acc == 18;
        // Whole thousands from 1,000 to 500,000. Even 200,000 of the largest add up to 1e11, far
        // below the 2^53 up to which a double holds whole numbers exactly, so balances can be
        // compared with == and != further down.
        const double amount = double(rng.range(1, 500)) * 1000;
        // Dates are drawn at random, so insertion order is not date order; that is why the queries
        // for the list and the balances sort by GDate and then Num. An entry carries its amount in
        // either Inpay or Outpay and 0 in the other.
        db.exec(QStringLiteral("INSERT INTO Account (GDate, GaejungCode, GaejungName, InOutText, Inpay, Outpay, Janpay) "
                               "VALUES (?, ?, ?, ?, ?, ?, 0)"),
                {Dates::toText(kFirstDay.addDays(rng.range(0, kDays - 1))), QString::asprintf("%04d", acc + 1),
                 QString::fromUtf8(names[acc]), QStringLiteral("내역 %1").arg(k % 997), income ? amount : 0.0,
                 income ? 0.0 : amount});
    }
    // A single commit for the whole book; a commit per entry would make SQLite finish a
    // transaction for each of the 200,000 rows.
    tx.commit();
}

// The yardstick's own connection.
class Direct
{
public:
    // Opens the file the desk's connection already uses. Without the CREATE flag a wrong path
    // fails here instead of leaving a new, empty database behind.
    explicit Direct(const QString &file)
    {
        if (sqlite3_open_v2(file.toUtf8().constData(), &m_db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
            throw std::runtime_error("cannot open the data file");
        // Both connections write to the same file, so a lock held by the other one is waited for,
        // up to 5 seconds, before SQLite reports busy.
        sqlite3_busy_timeout(m_db, 5000);
    }
    ~Direct()
    {
        // Statements go first: sqlite3_close refuses to close a connection that still has
        // unfinalized statements.
        for (sqlite3_stmt *s : m_stmts)
            sqlite3_finalize(s);
        sqlite3_close(m_db);
    }
    // The statement stays owned by this object and is finalized in the destructor, so callers keep
    // the pointer only as long as the object lives and must not finalize it themselves.
    sqlite3_stmt *prepare(const char *sql)
    {
        sqlite3_stmt *st = nullptr;
        if (sqlite3_prepare_v2(m_db, sql, -1, &st, nullptr) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(m_db));
        m_stmts.push_back(st);
        return st;
    }
    void exec(const char *sql) { sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr); }
    static void bindPeriod(sqlite3_stmt *st, const QString &s, const QString &e)
    {
        // A statement that has been stepped must be reset before it takes new bindings.
        // SQLITE_TRANSIENT makes SQLite copy the text, which is needed because both byte arrays
        // are gone when this returns, before the first step.
        sqlite3_reset(st);
        const QByteArray a = s.toUtf8(), b = e.toUtf8();
        sqlite3_bind_text(st, 1, a.constData(), int(a.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 2, b.constData(), int(b.size()), SQLITE_TRANSIENT);
    }
    // Steps to the end reading every column; returns the rows.
    long long readAll(sqlite3_stmt *st)
    {
        long long rows = 0;
        // Expects a statement that was just reset, as bindPeriod leaves it. Running on to
        // SQLITE_DONE also ends the read transaction, so this connection holds no read lock while
        // the desk's side is timed.
        while (sqlite3_step(st) == SQLITE_ROW) {
            for (int c = 0; c < sqlite3_column_count(st); ++c) {
                // Text adds its length in bytes, anything else its value cut to a whole number,
                // NULL counting as 0. The sum has no meaning of its own; it makes the loop use
                // every column, and main prints it.
                if (sqlite3_column_type(st, c) == SQLITE_TEXT)
                    m_sink += sqlite3_column_bytes(st, c);
                else
                    m_sink += static_cast<long long>(sqlite3_column_double(st, c));
            }
            ++rows;
        }
        return rows;
    }
    long long sink() const { return m_sink; }

private:
    sqlite3 *m_db = nullptr;
    std::vector<sqlite3_stmt *> m_stmts;
    long long m_sink = 0;
};

// One row of the result table: the same work done by the program's own code and by the C API. An
// empty before means there is nothing to prepare.
struct Line
{
    const char *name;
    std::function<void()> desk, direct;
    std::function<void()> before; // untimed, before each run of either
};

// The two sides take turns within each round, so a slow drift of the machine or a warming cache
// touches both rather than favouring one. Needs at least one run, which main sees to.
void runLine(const Line &l, int runs)
{
    std::vector<double> desk, direct;
    for (int r = 0; r < runs; ++r) {
        if (l.before)
            l.before();
        int64_t t = Bench::nowNs();
        l.desk();
        desk.push_back(Bench::secondsSince(t) * 1000);
        // Prepared again because the desk's run may have used up the starting state: after its
        // rebuild the balances are right, and the C API would otherwise find nothing to write.
        if (l.before)
            l.before();
        t = Bench::nowNs();
        l.direct();
        direct.push_back(Bench::secondsSince(t) * 1000);
    }
    Bench::Summary a = Bench::summarize(desk), b = Bench::summarize(direct);
    // The ratio is desk over C API: medians of 12 ms and 8 ms print 1.50. A C API median of 0
    // prints 0.00 instead of dividing by it.
    std::printf("%-30s desk %9.2f ms (p95 %9.2f)   C API %9.2f ms (p95 %9.2f)   ratio %5.2f\n", l.name, a.median, a.p95,
                b.median, b.p95, b.median > 0 ? a.median / b.median : 0.0);
}

} // namespace

int main(int argc, char **argv)
{
    // Has to come before QApplication, which chooses its platform plugin while it is constructed.
    Bench::offscreenUnlessSet();
    QApplication app(argc, argv);
    QCommandLineParser p;
    p.setApplicationDescription(QStringLiteral("Times the cash book beside SQLite's C API."));
    p.addHelpOption();
    p.addPositionalArgument(QStringLiteral("home"), QStringLiteral("home folder (made when missing; the book is made once)"));
    QCommandLineOption entriesOpt(QStringLiteral("entries"), QStringLiteral("entries of the book (default 200000)"),
                                  QStringLiteral("N"), QStringLiteral("200000"));
    QCommandLineOption runsOpt(QStringLiteral("runs"), QStringLiteral("runs of each line (default 7)"), QStringLiteral("R"),
                               QStringLiteral("7"));
    QCommandLineOption pdfOpt(QStringLiteral("pdf"), QStringLiteral("also render each year report to PDF once"));
    p.addOptions({entriesOpt, runsOpt, pdfOpt});
    p.process(app);
    if (p.positionalArguments().size() != 1) {
        std::fprintf(stderr, "%s\n", qPrintable(p.helpText()));
        return 2;
    }
    if (!Bench::useHome(p.positionalArguments().first(), "bench_cashbook"))
        return 1;
    Bench::ConsoleDialogs dialogs;
    Bench::FixedClock clock(QDateTime(QDate(2024, 12, 31), QTime(10, 0)));
    const int entries = p.value(entriesOpt).toInt();
    // Zero, a negative number or text that is no number (toInt gives 0) still means one run, so
    // the summaries have a value to work on.
    const int runs = std::max(1, p.value(runsOpt).toInt());
    try {
        const QString dataFolder = AppPaths::homeFile(QStringLiteral("Data"));
        Engine::addAlias(QStringLiteral("KestrumII"), {QStringLiteral("PATH=") + dataFolder});
        // The peak only ever rises, so it is read before the database is opened, again once the
        // book is there and at the end; the differences show what each stage added.
        const long long hwmStart = Bench::peakRssKb();
        if (!Schema::CreateDatabase() || !Schema::UpgradeDatabase())
            return 1;
        Dm = new TDm();
        const QString file = Engine::databaseFile(dataFolder);
        int have = Dm->Database.scalar(QStringLiteral("SELECT count(*) FROM Account")).toInt();
        // A home that already has entries keeps its book, and --entries then has no effect. For
        // another size, start with a fresh home.
        if (have == 0) {
            int64_t t = Bench::nowNs();
            generate(entries);
            RebuildBalances(Dm->Database);
            have = entries;
            std::printf("book made            %d entries over ten years in %.1f s\n", entries, Bench::secondsSince(t));
        }
        const long long hwmOpen = Bench::peakRssKb();
        const int monthRows = Dm->Database.scalar(QStringLiteral("SELECT count(*) FROM Account WHERE GDate >= ? AND GDate <= ?"),
                                                  {kMonthStart, kMonthEnd}).toInt();
        const int yearRows = Dm->Database.scalar(QStringLiteral("SELECT count(*) FROM Account WHERE GDate >= ? AND GDate <= ?"),
                                                 {kYearStart, kYearEnd}).toInt();
        std::printf("data file            %s (%.1f MB), %d entries; month %s: %d entries, year %s: %d entries\n",
                    qPrintable(file), double(QFileInfo(file).size()) / 1048576.0, have, qPrintable(kMonthStart.left(7)),
                    monthRows, qPrintable(kYearStart.left(4)), yearRows);
        std::printf("median of %d runs each\n\n", runs);

        // Opened once the book is committed. The statements are prepared here, once, so the C API
        // times cover binding, stepping and reading but no SQL compilation.
        Direct direct(file);
        sqlite3_stmt *monthList = direct.prepare(
            "SELECT Num, GDate, GaejungCode, GaejungName, Inpay, Outpay, Janpay, InOutText FROM Account "
            "WHERE GDate >= ?1 AND GDate <= ?2 ORDER BY GDate, Num");
        // total() gives 0.0 for a period without entries, where sum() would give NULL.
        sqlite3_stmt *monthSums = direct.prepare(
            "SELECT total(Inpay), total(Outpay) FROM Account WHERE GDate >= ?1 AND GDate <= ?2");
        sqlite3_stmt *walk = direct.prepare("SELECT Num, Inpay, Outpay, Janpay FROM Account ORDER BY GDate, Num");
        sqlite3_stmt *write = direct.prepare("UPDATE Account SET Janpay = ?1 WHERE Num = ?2");
        sqlite3_stmt *report1 = direct.prepare(
            "SELECT Num, GDate, GaejungCode, GaejungName, InOutText, Inpay, Outpay, Janpay FROM Account "
            "WHERE GDate >= ?1 AND GDate <= ?2 ORDER BY GDate, Num");
        sqlite3_stmt *report2 = direct.prepare(
            "SELECT GaejungCode, GaejungName, total(Inpay), total(Outpay) FROM Account WHERE GDate >= ?1 AND GDate <= ?2 "
            "GROUP BY GaejungCode, GaejungName ORDER BY GaejungCode, GaejungName");
        // The inner join leaves out accounts that have no entry in the period.
        sqlite3_stmt *report3 = direct.prepare(
            "SELECT G.GaejungCode, G.GaejungName, A.GDate, A.InOutText, A.Inpay, A.Outpay FROM GAEJUNG G "
            "JOIN Account A ON A.GaejungCode = G.GaejungCode WHERE A.GDate >= ?1 AND A.GDate <= ?2 "
            "ORDER BY G.GaejungCode, A.GDate");

        // Built and activated once, outside the timing; the screen's line measures only the
        // search.
        TFrmAccount screen;
        screen.FormActivate();
        std::vector<Line> lines;
        lines.push_back({"open a month (list and sums)",
                         [] {
                             Query *q = Dm->QrAnalyze;
                             OpenAccountList(*q, kMonthStart, kMonthEnd);
                             // Walks the list to its end reading one value per row, while the C
                             // API side reads every column.
                             for (q->first(); !q->eof(); q->next())
                                 (void)q->currentValue(6);
                             (void)AccountSums(Dm->Database, kMonthStart, kMonthEnd);
                         },
                         [&] {
                             Direct::bindPeriod(monthList, kMonthStart, kMonthEnd);
                             direct.readAll(monthList);
                             Direct::bindPeriod(monthSums, kMonthStart, kMonthEnd);
                             direct.readAll(monthSums);
                         },
                         {}});
        // The C API side repeats the line above, so the difference between the two desk times is
        // what the screen adds to the list and sums.
        lines.push_back({"open a month (screen's 검색)",
                         [&] {
                             screen.sDate->setText(kMonthStart);
                             screen.eDate->setText(kMonthEnd);
                             screen.btnTermClick();
                         },
                         [&] {
                             Direct::bindPeriod(monthList, kMonthStart, kMonthEnd);
                             direct.readAll(monthList);
                             Direct::bindPeriod(monthSums, kMonthStart, kMonthEnd);
                             direct.readAll(monthSums);
                         },
                         {}});
        auto directRebuild = [&] {
            // Takes the write lock before reading, so no other connection can change entries
            // between the walk and the updates, and the transaction never has to turn a read lock
            // into a write lock halfway.
            direct.exec("BEGIN IMMEDIATE");
            struct Change { sqlite3_int64 num; double bal; };
            // Changes are gathered first and written after the walk, so no row is updated under
            // the open cursor.
            std::vector<Change> changes;
            double bal = 0;
            sqlite3_reset(walk);
            while (sqlite3_step(walk) == SQLITE_ROW) {
                // Running balance in book order: an income of 5,000 and then an expense of 2,000
                // give 5,000 and 3,000. If the second row already holds 3,000, it is not written.
                bal = bal + sqlite3_column_double(walk, 1) - sqlite3_column_double(walk, 2);
                // NULL is tested on its own because sqlite3_column_double reads it as 0, which
                // would pass for right wherever the balance happens to be 0.
                if (sqlite3_column_type(walk, 3) == SQLITE_NULL || sqlite3_column_double(walk, 3) != bal)
                    changes.push_back({sqlite3_column_int64(walk, 0), bal});
            }
            sqlite3_reset(walk);
            for (const Change &c : changes) {
                sqlite3_reset(write);
                sqlite3_bind_double(write, 1, c.bal);
                sqlite3_bind_int64(write, 2, c.num);
                sqlite3_step(write);
            }
            direct.exec("COMMIT");
        };
        // Zeroing Janpay before each side's run is untimed and gives both the same full amount of
        // work.
        lines.push_back({"rebuild, every balance stale", [] { RebuildBalances(*Dm->DbAccount); }, directRebuild,
                         [] { Dm->Database.exec(QStringLiteral("UPDATE Account SET Janpay = 0")); }});
        // Has to stay behind the stale line: that one ends with a C API rebuild, so the balances
        // are right here and directRebuild walks the whole book without an update.
        lines.push_back({"rebuild, balances up to date", [] { RebuildBalances(*Dm->DbAccount); }, directRebuild, {}});
        // The desk side loads the rows and asks for the pages, the C API side only reads the rows,
        // so the ratio of the report lines includes building the report.
        lines.push_back({"report 현금출납부, a year",
                         [] {
                             TFrmAccountReport1 r(Dm->Database, kYearStart, kYearEnd);
                             r.loadRows();
                             (void)r.report().pages();
                         },
                         [&] {
                             Direct::bindPeriod(report1, kYearStart, kYearEnd);
                             direct.readAll(report1);
                         },
                         {}});
        lines.push_back({"report 계정별 합계, a year",
                         [] {
                             TFrmAccountReport2 r(Dm->Database, kYearStart, kYearEnd);
                             r.loadRows();
                             (void)r.report().pages();
                         },
                         [&] {
                             Direct::bindPeriod(report2, kYearStart, kYearEnd);
                             direct.readAll(report2);
                         },
                         {}});
        lines.push_back({"report 계정별 원장, a year",
                         [] {
                             TFrmAccountReport3 r(Dm->Database, kYearStart, kYearEnd);
                             r.loadRows();
                             (void)r.report().pages();
                         },
                         [&] {
                             Direct::bindPeriod(report3, kYearStart, kYearEnd);
                             direct.readAll(report3);
                         },
                         {}});
        for (const Line &l : lines)
            runLine(l, runs);

        if (p.isSet(pdfOpt)) {
            // Each PDF is written to the same name in a temporary folder that goes away with this
            // block. Loading the rows stays outside the timed part.
            QTemporaryDir dir;
            auto timePdf = [&](const char *name, const BandReport &rep) {
                int64_t t = Bench::nowNs();
                rep.writePdf(dir.filePath(QStringLiteral("r.pdf")));
                std::printf("%-30s %d pages to PDF in %.2f s\n", name, int(rep.pages().size()), Bench::secondsSince(t));
            };
            TFrmAccountReport1 r1(Dm->Database, kYearStart, kYearEnd);
            r1.loadRows();
            timePdf("PDF 현금출납부, a year", r1.report());
            TFrmAccountReport3 r3(Dm->Database, kYearStart, kYearEnd);
            r3.loadRows();
            timePdf("PDF 계정별 원장, a year", r3.report());
        }
        // The last entry in book order carries the closing balance, which must equal all income
        // less all expense: the check that the rebuilds, the C API's included, left the book
        // right. The result is printed and does not change the exit code.
        const double last = Dm->Database.scalar(QStringLiteral("SELECT Janpay FROM Account ORDER BY GDate DESC, Num DESC LIMIT 1")).toDouble();
        const double net = Dm->Database.scalar(QStringLiteral("SELECT total(Inpay) - total(Outpay) FROM Account")).toDouble();
        std::printf("\nfinal balance        %.0f (net of all entries %.0f): %s\n", last, net, last == net ? "agrees" : "DIFFERS");
        std::printf("boxes shown          %d (sink %lld)\n", dialogs.count(), direct.sink());
        std::printf("peak RSS (VmHWM)     start %lld kB, book open %lld kB, at the end %lld kB\n", hwmStart, hwmOpen,
                    Bench::peakRssKb());
    } catch (const std::exception &e) {
        std::fprintf(stderr, "bench_cashbook: %s\n", e.what());
        return 1;
    }
    return 0;
}
