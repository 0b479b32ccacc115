// bench_checkin: a check-in at the desk on a large data folder, from the card reader's text to
// the recorded visit, through the data module and the real pop-ups, beside the same reads and
// writes written straight against SQLite on the same connection. It writes visits: give it a
// copy of a generated home (bench/run_checkin_bench.sh makes one).
//
// Three paths run side by side on disjoint members of each kind:
//   desk    the member screen's road: card text, Dm->DbGomast ordered by IGono and FindKey (its
//           detail tables follow once the desk is idle again, untimed), the birthday greeting,
//           the period or coupon pop-up (built at the first check-in, shown again for every
//           other), which decides and records before a modal hook takes its verdict;
//   engine  the same data calls without the pop-up window;
//   direct  the same reads and writes through prepare/bind/step, one transaction.
// A second pass checks the same members in again, which the desk refuses (already visited).
#include "common/AppPaths.h"
#include "BenchSupport.h"
#include "common/BitmapRgn.h"
#include "frontdesk/CheckIn.h"
#include "common/CommonUtils.h"
#include "common/DTCalc.h"
#include "members/devices/DeviceParsers.h"
#include "DirectSql.h"
#include "data/DmComponents.h"
#include "data/EngineServices.h"
#include "common/IniFile.h"
#include "data/Schema.h"
#include "StatementTrace.h"
#include "common/StringUtils.h"
#include "data/uDm.h"
#include "masterdata/uGloval.h"
#include "members/devices/uReader.h"
#include "frontdesk/uVisit.h"
#include "frontdesk/uVisit2.h"
#include <QApplication>
#include <QCommandLineParser>
#include <QFileInfo>
#include <sqlite3.h>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <set>
#include <stdexcept>

namespace {

// The last entry of each of the three enums is a count that sizes the arrays below, so a new kind,
// path or pass goes before it and needs its name at the same place in the matching name table.
enum Kind { Period, Coupon, KindCount };
// chooseMembers gives each path its own slice of the shuffled members by this number, and measure
// uses it to take turns.
enum Path { Desk, EngineOnly, Direct, PathCount };
// The order matters: the refused pass relies on the visits that the accepted pass has written for
// the same members.
enum Pass { Accept, Refuse, PassCount };
const char *const kKindNames[] = {"period", "coupon"};
const char *const kPathNames[] = {"desk", "engine", "direct"};
const char *const kPassNames[] = {"accepted", "refused (already visited today)"};

// Where the time of one check-in went, in microseconds.
enum Phase { PCard, PLookup, PBirthday, PBuild, PFacts, PDecide, PRecord, PFree, PhaseCount };
// Indexed by Phase, so the two lists must keep the same order and length.
const char *const kPhaseNames[] = {"card text", "find member", "birthday", "pop-up ready",
                                   "facts read", "decision", "record", "pop-up closed"};

// A member chosen for one path. An empty count reads as 0 here, which agrees with the ifnull(...,
// 0) in the direct updates, so the check afterwards compares like with like.
struct Sample
{
    QString gono;
    double incount = 0, jancount = 0; // before the run, to check the writes afterwards
};

// What one check-in reports back. The verdict starts as Accepted and means nothing until decided
// is true; a road that stops early (unknown card, faulty date, another kind of member) leaves
// decided false, and measure then counts the run as ended otherwise.
struct Run
{
    bool found = false;
    bool decided = false;
    CheckIn::Verdict verdict = CheckIn::Verdict::Accepted;
    // A phase that a road doesn't mark stays 0, such as PFacts and PDecide on the desk and engine
    // paths.
    double phase[PhaseCount] = {};
};

// Divides as double, so fractions survive: 1,500 ns gives 1.5.
double micro(int64_t ns) { return double(ns) / 1000.0; }

// Marks the end of one phase after another.
struct Stopwatch
{
    // Held by reference, so the Run must outlive the watch; measure declares both in the same loop
    // round, the Run first.
    Run &run;
    int64_t last = Bench::nowNs();
    // Adds the time since the previous mark to p. With a start at 0 and marks at 40 and 100
    // microseconds, the first phase gets 40 and the second 60.
    void mark(Phase p)
    {
        // One clock reading ends this phase and starts the next, so no time falls between two
        // phases.
        int64_t t = Bench::nowNs();
        run.phase[p] += micro(t - last);
        last = t;
    }
};

// Statements the connection ran so far: SQLite counts the runs of each prepared statement.
long long statementRuns(sqlite3 *db)
{
    // Walks the statements that are prepared on the connection at this moment. The final 0 leaves
    // SQLite's counters running, so a caller takes the difference of two calls around a check-in;
    // measure makes both calls outside the timed span.
    long long n = 0;
    for (sqlite3_stmt *s = sqlite3_next_stmt(db, nullptr); s; s = sqlite3_next_stmt(db, s))
        n += sqlite3_stmt_status(s, SQLITE_STMTSTATUS_RUN, 0);
    return n;
}

// Takes the pop-up's verdict and returns at once, as if the pop-up had closed; the birthday
// greeting is closed unseen.
class PopupHook : public Dlg::ModalHook
{
public:
    // The earlier hook is saved in the initialiser, before the body installs this one; the
    // destructor puts it back. Hooks that are nested must therefore end in reverse order.
    PopupHook() : m_previous(Dlg::modalHook()) { Dlg::setModalHook(this); }
    ~PopupHook() override { Dlg::setModalHook(m_previous); }
    // Stands in for the modal loop, so a check-in runs through without a user. A dialog that isn't
    // a TVisitPopup, such as the greeting, just gets Accepted, and no phase is marked for it.
    int exec(QDialog *dialog) override
    {
        if (auto *popup = qobject_cast<TVisitPopup *>(dialog)) {
            // The pop-up decides and records before it shows: building it (the first time),
            // the decision and the record are timed together as 'record'.
            if (watch)
                watch->mark(PRecord);
            // The verdict is copied while the pop-up is still inside its exec call, so nothing has
            // to reach into the window later.
            if (run) {
                run->decided = popup->decided();
                run->verdict = popup->outcome().verdict;
            }
        }
        return QDialog::Accepted;
    }
    // Both pointers are set by DeskRoad::cardRead just around a pop-up check-in and are null
    // otherwise. They point at locals of measure's loop, so they must not stay set after the call.
    Stopwatch *watch = nullptr;
    Run *run = nullptr;

private:
    // Not owned; kept to be restored.
    Dlg::ModalHook *m_previous;
};

// The member screen's check-in of a found card, with or without the pop-up window.
class DeskRoad
{
public:
    explicit DeskRoad(PopupHook &hook) : m_hook(hook) {}

    // Finds the member through the data module's shared cursor, greets, then either runs the real
    // pop-up (desk) or calls CheckIn::checkIn directly (engine). Both ways share the look-up and
    // the greeting, so their difference is the cost of the window.
    void cardRead(const QString &cardNo, bool withPopup, Run &run, Stopwatch &w)
    {
        // This is the data module's own member table: after findKey its current row is the member,
        // and the field reads below take their values from that row.
        Table *g = Dm->DbGomast;
        // Set on every check-in, as the index decides which field findKey searches. Anatomy times
        // this call on its own for the case where the order is already in place.
        g->setIndexName(QStringLiteral("IGono"));
        run.found = g->findKey({cardNo});
        // Marked before the test, so an unknown card still has its look-up time.
        w.mark(PLookup);
        if (!run.found)
            return;
        // Takes no member as an argument, so it comes after the cursor stands on the right row. A
        // window it opens through the modal hook is closed at once by PopupHook.
        ShowBirthdayGreeting();
        w.mark(PBirthday);
        // The two kinds that go on are 기간회원 (period member) and 쿠폰회원 (coupon member); a row with
        // another text here ends without a decision.
        const QString gubun = g->fieldByName(QStringLiteral("Gubun")).asString();
        const bool period = gubun == QStringLiteral("기간회원");
        if (period && (!IsDateText(g->fieldByName(QStringLiteral("StartDate")).asString())
                       || !IsDateText(g->fieldByName(QStringLiteral("EndDate")).asString())))
            return; // the screen names the faulty date and stops
        if (!period && gubun != QStringLiteral("쿠폰회원"))
            return;
        // Read from the found row, so the calls below get the member's number as stored.
        const QString gono = g->fieldByName(QStringLiteral("Gono")).asString();
        if (withPopup) {
            // The hook must know this run before the pop-up starts, because PopupHook::exec is
            // called from inside RunPeriodCheckIn or RunCouponCheckIn and marks PRecord there.
            m_hook.watch = &w;
            m_hook.run = &run;
            if (period)
                RunPeriodCheckIn(nullptr, gono);
            else
                RunCouponCheckIn(nullptr, gono);
            // Cleared at once, since the stopwatch and the run end with the caller's loop round.
            m_hook.watch = nullptr;
            m_hook.run = nullptr;
            // Runs from the hook's mark to the return of the call, so it holds what the pop-up
            // does after its modal loop ends.
            w.mark(PFree);
            return;
        }
        // Comes from the clock that main has fixed, the same moment for which candidates chose the
        // members.
        const QDateTime now = Clock::currentDateTime();
        // Read, decided and recorded in one transaction, as the pop-up does: timed as 'record'.
        const CheckIn::Done done = CheckIn::checkIn(Dm->Database, gono, now, period ? CheckIn::decidePeriod : CheckIn::decideCoupon);
        w.mark(PRecord);
        run.decided = true;
        run.verdict = done.outcome.verdict;
    }

private:
    PopupHook &m_hook;
};

// The same reads and writes written by hand: prepared once, bound, stepped, one transaction.
class DirectRoad
{
public:
    // Prepares each statement once, so a check-in pays only for binding and stepping. The
    // permission for several visits is handed in, read once by main, and isn't queried per
    // check-in.
    DirectRoad(sqlite3 *db, bool severalVisitsAllowed) : m_db(db), m_several(severalVisitsAllowed)
    {
        // rowid comes first and is thus column 0, with the table's own columns from 1 on. Ordering
        // by Gono and rowid with LIMIT 1 picks the oldest rowid should a number occur twice.
        m_member = prepare("SELECT rowid, * FROM Gomast WHERE Gono = ?1 ORDER BY Gono, rowid LIMIT 1");
        // Name to position for the member query, so the reads by name below don't depend on the
        // order of the columns in Gomast.
        for (int c = 0; c < sqlite3_column_count(m_member); ++c)
            m_col[sqlite3_column_name(m_member, c)] = c;
        m_birthChk = prepare("SELECT BirthChk FROM Setup LIMIT 1");
        m_visited = prepare("SELECT count(*) FROM Visit WHERE Gono = ?1 AND InDate = ?2");
        m_registry = prepare("SELECT StartDate, EndDate, Week FROM Registry WHERE Gono = ?1 ORDER BY No");
        // Two locker tables with the same columns: index 0 is used for a member whose Sex is 남
        // (male), index 1 for 여 (female); cardRead makes the choice.
        m_locker[0] = prepare("SELECT Status, eDate FROM Raca WHERE Gono = ?1 ORDER BY No LIMIT 1");
        m_locker[1] = prepare("SELECT Status, eDate FROM Raca1 WHERE Gono = ?1 ORDER BY No LIMIT 1");
        // IMMEDIATE takes the write lock at the start, so a busy database shows here, before
        // anything has been inserted.
        m_begin = prepare("BEGIN IMMEDIATE");
        m_insert = prepare("INSERT INTO Visit (Gono, Name, Incount, InDate, InMonth, InTime, InWeek) "
                           "VALUES (?1, ?2, 1, ?3, ?4, ?5, ?6)");
        // The columns the data module writes for each kind; an empty count reads as 0.
        m_update[0] = prepare("UPDATE Gomast SET Incount = ifnull(Incount, 0) + 1, LastDate = ?1 WHERE rowid = ?2");
        // Used when the decision asks for a coupon to be taken: Incount 12 and Jancount 5 become
        // 13 and 4 in the same update.
        m_update[1] = prepare("UPDATE Gomast SET Incount = ifnull(Incount, 0) + 1, Jancount = ifnull(Jancount, 0) - 1, "
                              "LastDate = ?1 WHERE rowid = ?2");
        m_commit = prepare("COMMIT");
        m_rollback = prepare("ROLLBACK");
    }
    // The statements must be finalised while the connection is still open; measure keeps this
    // object local, and main deletes the data module after measure returns.
    ~DirectRoad()
    {
        for (sqlite3_stmt *s : m_all)
            sqlite3_finalize(s);
    }
    // A copy would hold the same statement pointers and finalise them a second time.
    DirectRoad(const DirectRoad &) = delete;
    DirectRoad &operator=(const DirectRoad &) = delete;

    // Builds the same Facts by hand that the decision functions need: member row, greeting test,
    // visits, enrolments and locker, each read and reset in turn. Then it decides and, if asked
    // to, records. The reads come before the transaction, which record opens for the writes.
    void cardRead(const QString &cardNo, Run &run, Stopwatch &w)
    {
        // Read once, so the facts, the decision and the stored visit share one moment.
        const QDateTime now = Clock::currentDateTime();
        const QDate today = now.date();
        CheckIn::Facts f;
        QString gubun, yBirthDay;
        qint64 rowid = 0;
        // An empty card number is bound as NULL, and Gono = NULL matches no row, so it ends as not
        // found.
        bind(m_member, 1, cardNo);
        if (sqlite3_step(m_member) == SQLITE_ROW) {
            run.found = true;
            // Kept for the later update, which can then go straight to the row without another
            // search by Gono.
            rowid = sqlite3_column_int64(m_member, 0);
            // Every column of the row, as a screen showing the member reads it.
            for (int c = 1; c < sqlite3_column_count(m_member); ++c)
                m_sink += sqlite3_column_bytes(m_member, c);
            // Each text is copied into a QString here, because SQLite's own buffers are no longer
            // valid after the reset in done.
            f.gono = text(m_member, "Gono");
            f.name = text(m_member, "Name");
            f.sex = text(m_member, "Sex");
            f.startDate = text(m_member, "StartDate");
            f.endDate = text(m_member, "EndDate");
            f.startTime = text(m_member, "StartTime");
            f.endTime = text(m_member, "EndTime");
            // A NULL count comes back as 0.0.
            f.jancount = sqlite3_column_double(m_member, m_col.at("Jancount"));
            f.expireDate = text(m_member, "ExpireDate");
            f.racaNo = text(m_member, "RacaNo");
            f.cloth = text(m_member, "Cloth");
            gubun = text(m_member, "Gubun");
            yBirthDay = text(m_member, "yBirthDay");
        }
        // Also needed when no row was found: a statement that has been stepped must be reset
        // before the next check-in can bind to it.
        done(m_member);
        w.mark(PLookup);
        if (!run.found)
            return;

        // A member without a usable birthday skips the Setup query, so such a check-in runs one
        // statement fewer.
        if (IsDateText(yBirthDay)) {
            sqlite3_step(m_birthChk);
            // The limit is cut to whole days: 3.7 would count as 3.
            const qint64 limit = qint64(sqlite3_column_double(m_birthChk, 0));
            done(m_birthChk);
            TDTCalc calc;
            calc.SetStartTime(today);
            // Blanks are removed before the text is turned into a date.
            calc.SetEndTime(Dates::fromText(QString(yBirthDay).remove(QLatin1Char(' '))));
            // The distance counts in both directions: with a limit of 7, a difference of -3 days
            // adds 1 to the sink and one of 9 days adds 0.
            m_sink += qAbs(calc.Days()) <= limit; // the greeting itself is a window: nothing to read
        }
        w.mark(PBirthday);
        const bool period = gubun == QStringLiteral("기간회원");
        // The same stops as in DeskRoad::cardRead, so a member who ends undecided there does so
        // here too.
        if (period && (!IsDateText(f.startDate) || !IsDateText(f.endDate)))
            return;
        if (!period && gubun != QStringLiteral("쿠폰회원"))
            return;

        f.severalVisitsAllowed = m_several;
        bind(m_visited, 1, f.gono);
        // Compared as text, so it must have the form that record stores in InDate; this is how the
        // second pass finds the visit of the first.
        bind(m_visited, 2, DateToYmd(today));
        sqlite3_step(m_visited);
        // count(*) gives exactly one row even when there are no visits, so 0 simply means not yet
        // here today.
        f.visitedToday = sqlite3_column_int64(m_visited, 0) > 0;
        done(m_visited);
        bind(m_registry, 1, f.gono);
        // The columns are read by number, as m_col describes the member query only. The rows are
        // collected in order of No and left to the decision functions to judge.
        while (sqlite3_step(m_registry) == SQLITE_ROW)
            f.enrolments.push_back({text(m_registry, 0), text(m_registry, 1), text(m_registry, 2)});
        done(m_registry);
        // -1 stands for a Sex text that is neither of the two; no locker is then looked up.
        const int lockers = f.sex == QStringLiteral("남") ? 0 : f.sex == QStringLiteral("여") ? 1 : -1;
        // A member without a locker number saves the query, and f.locker keeps its default state.
        if (!f.racaNo.isEmpty() && lockers >= 0) {
            sqlite3_stmt *st = m_locker[lockers];
            bind(st, 1, f.gono);
            if (sqlite3_step(st) == SQLITE_ROW) {
                f.locker.found = true;
                f.locker.inUse = sqlite3_column_int64(st, 0) != 0;
                f.locker.eDate = text(st, 1);
            }
            // At most one row is wanted, so the statement is reset without stepping on to its end.
            done(st);
        }
        w.mark(PFacts);
        // The very functions that the engine path passes to CheckIn::checkIn. The direct path thus
        // differs in how data is read and written, not in the rules.
        const CheckIn::Outcome o = period ? CheckIn::decidePeriod(f, now) : CheckIn::decideCoupon(f, now);
        w.mark(PDecide);
        // When nothing is to be recorded, no transaction is opened and PRecord holds little more
        // than this test.
        if (o.record)
            record(f, rowid, now, o.lowerCoupon);
        w.mark(PRecord);
        run.decided = true;
        run.verdict = o.verdict;
    }

    // The sum of the values read; measure uses it in its return value so that the reads have a
    // visible use.
    long long sink() const { return m_sink; }

private:
    // Compiles one statement and enters it in m_all, which the destructor empties. A failure
    // throws with the SQL text, so a schema that doesn't fit stops the run before anything is
    // timed.
    sqlite3_stmt *prepare(const char *sql)
    {
        sqlite3_stmt *st = nullptr;
        // -1 reads the text up to its terminating zero. PERSISTENT tells SQLite that the statement
        // will be kept and used many times.
        if (sqlite3_prepare_v3(m_db, sql, -1, SQLITE_PREPARE_PERSISTENT, &st, nullptr) != SQLITE_OK)
            throw std::runtime_error(std::string(sql) + ": " + sqlite3_errmsg(m_db));
        m_all.push_back(st);
        return st;
    }
    // Parameter numbers start at 1. SQLITE_TRANSIENT makes SQLite copy the bytes, which is needed
    // because u is gone when this returns while the statement still has to be stepped.
    static void bind(sqlite3_stmt *st, int i, const QString &v)
    {
        const QByteArray u = v.toUtf8();
        if (u.isEmpty())
            sqlite3_bind_null(st, i); // empty text is stored as NULL
        else
            sqlite3_bind_text(st, i, u.constData(), int(u.size()), SQLITE_TRANSIENT);
    }
    static QString text(sqlite3_stmt *st, int c)
    {
        // The text first, then its length: SQLite's order for a value it may have to convert.
        const auto *t = reinterpret_cast<const char *>(sqlite3_column_text(st, c));
        // A NULL column gives a null pointer and length 0, which becomes an empty string.
        return QString::fromUtf8(t, sqlite3_column_bytes(st, c));
    }
    // Fits the member query only, whose columns m_col holds; an unknown name throws from at().
    QString text(sqlite3_stmt *st, const char *column) const { return text(st, m_col.at(column)); }
    // Reset makes the statement ready for another run but keeps its parameters, so these are
    // cleared as well; otherwise a parameter left unbound would carry the last member's value.
    void done(sqlite3_stmt *st)
    {
        sqlite3_reset(st);
        sqlite3_clear_bindings(st);
    }
    // For statements that return no rows, where SQLITE_DONE is the one good result. The reset
    // comes before the throw, so a failed statement is no longer active when record rolls back.
    void step(sqlite3_stmt *st)
    {
        const int rc = sqlite3_step(st);
        done(st);
        if (rc != SQLITE_DONE)
            throw std::runtime_error(std::string(sqlite3_sql(st)) + ": " + sqlite3_errmsg(m_db));
    }
    // Writes the visit and the member's counters as one unit: either both are stored or neither
    // is.
    void record(const CheckIn::Facts &f, qint64 rowid, const QDateTime &now, bool lowerCoupon)
    {
        const QString today = DateToYmd(now.date());
        // Outside the try block: if the transaction can't be opened, there is none to roll back.
        step(m_begin);
        try {
            bind(m_insert, 1, f.gono);
            bind(m_insert, 2, f.name);
            bind(m_insert, 3, today);
            bind(m_insert, 4, Dates::monthText(now.date()));
            bind(m_insert, 5, Dates::timeTextSec(now.time()));
            bind(m_insert, 6, KorWeekDay(now));
            step(m_insert);
            // Chosen by the decision and not by the kind of member: 1 also lowers Jancount, 0
            // leaves it alone.
            sqlite3_stmt *update = m_update[lowerCoupon ? 1 : 0];
            bind(update, 1, today);
            // Bound as an integer directly, since bind takes text.
            sqlite3_bind_int64(update, 2, rowid);
            step(update);
            step(m_commit);
        } catch (...) {
            // Reached when the insert, the update or the commit fails. The error is then passed on
            // and ends the benchmark in main.
            step(m_rollback);
            throw;
        }
    }

    // The data module's connection, borrowed and not closed here.
    sqlite3 *m_db;
    bool m_several;
    // Owns the statements; the named pointers below are just ways to reach them.
    std::vector<sqlite3_stmt *> m_all;
    std::map<std::string, int> m_col;
    sqlite3_stmt *m_member, *m_birthChk, *m_visited, *m_registry, *m_locker[2], *m_begin, *m_insert, *m_update[2],
        *m_commit, *m_rollback;
    long long m_sink = 0;
};

// Results of one pass, kind and path. The times hold only runs that ended with the expected
// verdict, while statements counts each measured run. notFound is a part of wrongVerdict, because
// a card that isn't found is never decided.
struct Cell
{
    std::vector<double> total;
    std::vector<double> phase[PhaseCount];
    long long statements = 0;
    int wrongVerdict = 0, notFound = 0;
};

// Members of a kind that the desk accepts at `now`: in period with an enrolment for today's
// weekday and inside their time window (period), visits left and not expired (coupon, at least
// two left so that the second pass is refused as already visited); none visited today yet.
std::vector<Sample> candidates(Kind kind, const QDateTime &now)
{
    // The date columns are compared with this as text in the queries below.
    const QString today = DateToYmd(now.date());
    // The fixed order by No gives the seeded shuffle the same starting list each time, so equal
    // data and an equal seed choose the same members. A time window with an empty start or end
    // isn't applied. A weekday matches anywhere in Week: instr('월수금', '수') is 2, which is above 0.
    const QString sql = kind == Period
        ? QStringLiteral(
              "SELECT g.Gono, g.Incount, g.Jancount FROM Gomast g WHERE g.Gubun = ?1 AND g.StartDate <= ?2 AND g.EndDate >= ?2 "
              "AND (ifnull(g.StartTime, '') = '' OR ifnull(g.EndTime, '') = '' OR (g.StartTime <= ?3 AND g.EndTime >= ?3)) "
              "AND EXISTS (SELECT 1 FROM Registry r WHERE r.Gono = g.Gono AND r.StartDate <= ?2 AND r.EndDate >= ?2 "
              "            AND instr(r.Week, ?4) > 0) "
              "AND NOT EXISTS (SELECT 1 FROM Visit v WHERE v.Gono = g.Gono AND v.InDate = ?2) ORDER BY g.No")
        : QStringLiteral(
              "SELECT g.Gono, g.Incount, g.Jancount FROM Gomast g WHERE g.Gubun = ?1 AND g.Jancount >= 2 "
              "AND (ifnull(g.ExpireDate, '') = '' OR g.ExpireDate >= ?2) "
              "AND NOT EXISTS (SELECT 1 FROM Visit v WHERE v.Gono = g.Gono AND v.InDate = ?2) ORDER BY g.No");
    QVariantList params{kind == Period ? QStringLiteral("기간회원") : QStringLiteral("쿠폰회원"), today};
    // ?3 and ?4 occur only in the period query, so the coupon query must not be given them.
    if (kind == Period)
        params << Dates::timeText(now.time()) << KorWeekDay(now);
    std::vector<Sample> out;
    for (const QVariantList &r : Dm->Database.rows(sql, params))
        out.push_back({r.value(0).toString(), r.value(1).toDouble(), r.value(2).toDouble()});
    return out;
}

// Swaps each place, from the last down, with a random one at or before it, which makes every order
// possible. The index is signed so that an empty list starts at -1 and skips the loop.
void shuffle(std::vector<Sample> &v, Bench::Rng &rng)
{
    for (int i = int(v.size()) - 1; i > 0; --i)
        std::swap(v[size_t(i)], v[size_t(rng.range(0, i))]);
}

// Long column lists are shown as their count: "SELECT rowid, <53 columns> FROM Gomast ...",
// "INSERT INTO "Visit" (<7 columns>) VALUES ...".
std::string compact(const std::string &sql)
{
    // from and to bracket the column list; npos in either means that no list was found.
    size_t from = std::string::npos, to = std::string::npos;
    if (sql.rfind("SELECT ", 0) == 0) {
        // 7 is the length of "SELECT ", so the list begins right behind it.
        from = 7;
        to = sql.find(" FROM ");
    } else if (sql.rfind("INSERT INTO ", 0) == 0) {
        from = sql.find('(');
        to = sql.find(')');
        if (from != std::string::npos)
            ++from;
    }
    // A list shorter than 60 characters stays as it is. The statement is then shown whole, or cut
    // to 197 characters and three dots, 200 in all.
    if (from == std::string::npos || to == std::string::npos || to < from + 60)
        return sql.size() > 200 ? sql.substr(0, 197) + "..." : sql;
    // One more than the commas between the brackets: six commas make 7 columns. A comma inside a
    // function call would count too.
    const long columns = 1 + std::count(sql.begin() + long(from), sql.begin() + long(to), ',');
    return sql.substr(0, from) + "<" + std::to_string(columns) + " columns>" + sql.substr(to);
}

// The row heading of the tables, for example "coupon accepted".
std::string label(int pass, int kind)
{
    return std::string(kKindNames[kind]) + " " + kPassNames[pass];
}

// What the run needs to know about the day and the desk. several goes to the direct path;
// readStart and readEnd are used just for the line that main prints about the card number.
struct Setting
{
    QDateTime now;
    bool several = false;
    int readStart = 1, readEnd = 0;
};

using Members = std::vector<Sample>[KindCount][PathCount];

// Disjoint random members for every kind and path, warm-up rounds first.
int chooseMembers(const Setting &set, int wanted, int warm, uint64_t seed, Members &members)
{
    Bench::Rng rng(seed);
    // Starts at the number asked for and shrinks to what the scarcer kind can fill, so that both
    // kinds and the three paths get equal shares.
    int n = wanted;
    std::vector<Sample> all[KindCount];
    for (int k = 0; k < KindCount; ++k) {
        all[k] = candidates(Kind(k), set.now);
        shuffle(all[k], rng);
        // With 1,000 candidates, three paths and 5 warm-up rounds: 1000 / 3 = 333, less 5 leaves
        // 328 measured members for each path.
        const int fit = int(all[k].size()) / PathCount - warm;
        if (fit < n) {
            std::fprintf(stderr, "bench_checkin: only %d %s members fit each path\n", std::max(fit, 0), kKindNames[k]);
            // Kept at 1 or more even when fit is zero or negative; the lists filled below may then
            // be shorter than warm + n.
            n = std::max(fit, 1);
        }
    }
    // A second loop, because the slices can be cut only when n is final for both kinds.
    for (int k = 0; k < KindCount; ++k)
        for (int path = 0; path < PathCount; ++path)
            for (int i = 0; i < warm + n; ++i) {
                // Slices lie end to end: with warm 5 and n 328, path 0 takes places 0 to 332, path
                // 1 takes 333 to 665 and path 2 takes 666 to 998, so no list entry is used twice.
                const size_t at = size_t(path * (warm + n) + i);
                // Matters when there are too few candidates: the later paths run short, and
                // measure skips the rounds that have no member.
                if (at < all[k].size())
                    members[k][path].push_back(all[k][at]);
            }
    return n;
}

// Every member of every path: one visit today, Incount one up, Jancount one down for coupons.
int wrongWrites(const Members &members, const QDate &day, int *checked)
{
    // Covers the warm-up members too, since their check-ins write like the others. It must run
    // after both passes: a visit count of exactly 1 also shows that the refused second pass has
    // added nothing.
    int faulty = 0;
    for (int k = 0; k < KindCount; ++k)
        for (int path = 0; path < PathCount; ++path)
            for (const Sample &s : members[k][path]) {
                const auto r = Dm->Database.rows(
                    QStringLiteral("SELECT (SELECT count(*) FROM Visit WHERE Gono = ?1 AND InDate = ?2), Incount, Jancount, "
                                   "LastDate FROM Gomast WHERE Gono = ?1"),
                    {s.gono, DateToYmd(day)});
                ++*checked;
                // A period member with Incount 12 and Jancount 0 must now show 13 and 0, a coupon
                // member with 12 and 5 must show 13 and 4. A member whose row has gone counts as
                // faulty.
                const bool ok = !r.empty() && r[0].value(0).toInt() == 1 && r[0].value(1).toDouble() == s.incount + 1
                                && r[0].value(2).toDouble() == s.jancount - (k == Coupon ? 1 : 0)
                                && r[0].value(3).toString() == DateToYmd(day);
                faulty += !ok;
            }
    return faulty;
}

// The array is taken by reference with its full dimensions, so a changed count in one of the enums
// is caught when this is compiled.
void printTimes(const Cell (&cells)[PassCount][KindCount][PathCount])
{
    std::printf("\ntimes in microseconds from the card text to the end of the check-in; desk = the member screen's road\n"
                "with the pop-up, engine = the same data calls without the pop-up, direct = sqlite3 C API on the same\n"
                "connection; x = desk or engine over direct\n");
    std::printf("%-40s %-6s %5s %9s %9s %9s %8s %7s %7s %7s\n", "kind and verdict", "path", "n", "median", "p95", "worst",
                "stmt/op", "x med", "x p95", "x worst");
    for (int pass = 0; pass < PassCount; ++pass)
        for (int k = 0; k < KindCount; ++k) {
            // Worked out before the rows are printed, as it is the divisor for the desk and engine
            // ratios.
            const Bench::Summary d = Bench::summarize(cells[pass][k][Direct].total);
            for (int path = 0; path < PathCount; ++path) {
                const Cell &c = cells[pass][k][path];
                const Bench::Summary s = Bench::summarize(c.total);
                // Includes the runs that are left out of the times, because their statements were
                // counted: 1,990 timed and 10 others share the statements among 2,000.
                const int n = int(c.total.size()) + c.wrongVerdict;
                std::printf("%-40s %-6s %5d %9.1f %9.1f %9.1f %8.1f", label(pass, k).c_str(), kPathNames[path], s.n, s.median,
                            s.p95, s.max, n ? double(c.statements) / n : 0.0);
                // The direct row is the yardstick itself, so it gets no ratios.
                if (path != Direct)
                    std::printf(" %7.2f %7.2f %7.2f", s.median / d.median, s.p95 / d.p95, s.max / d.max);
                std::printf("\n");
                if (c.wrongVerdict || c.notFound)
                    std::printf("    %d of %d ended otherwise (%d not found) and are left out\n", c.wrongVerdict, n, c.notFound);
            }
        }

    std::printf("\nmedian microseconds per phase (desk and engine read, decide and record in one step, shown as 'record')\n");
    std::printf("%-40s %-6s", "kind and verdict", "path");
    for (const char *name : kPhaseNames)
        std::printf(" %12s", name);
    std::printf("\n");
    for (int pass = 0; pass < PassCount; ++pass)
        for (int k = 0; k < KindCount; ++k)
            for (int path = 0; path < PathCount; ++path) {
                std::printf("%-40s %-6s", label(pass, k).c_str(), kPathNames[path]);
                // Each phase has its own median, so the columns of a row need not add up to the
                // median of the whole check-in.
                for (int ph = 0; ph < PhaseCount; ++ph)
                    std::printf(" %12.1f", Bench::summarize(cells[pass][k][path].phase[ph]).median);
                std::printf("\n");
            }
}

// The desk's statements by total time, how often a check-in runs each, and their query plans.
void printStatements(const Bench::StatementTrace &trace, long long ops, const QString &file)
{
    // The shares printed below are taken from the sum over this list.
    const auto all = trace.slowest(100000);
    long long totalNs = 0;
    for (const auto &s : all)
        totalNs += s.ns;
    // Divides by ops, so the caller must have at least one measured desk check-in; measure tests
    // this first.
    std::printf("\nthe desk's statements over its %lld measured check-ins (both passes, both kinds): %.1f a check-in,\n"
                "%.1f us of SQLite time a check-in; by total time\n",
                ops, double(trace.statements()) / double(ops), double(totalNs) / 1000.0 / double(ops));
    // Opened from the file path, apart from the traced connection, and used here only to ask for
    // query plans.
    Bench::DirectSql planner(file);
    for (const auto &s : all) {
        // Example: 16,000 runs taking 40,000,000 ns over 8,000 check-ins print as 2.00 a check-in
        // and 2.5 us each. The lower bound of 1 keeps the percentage from dividing by zero.
        std::printf("  %5.2f a check-in, %8.1f us each, %5.1f%%: %s\n", double(s.count) / double(ops),
                    double(s.ns) / 1000.0 / double(s.count), 100.0 * double(s.ns) / double(std::max(totalNs, 1LL)),
                    compact(s.sql).c_str());
        // Plans are printed for statements that begin with SELECT; the writes show their times
        // alone.
        if (s.sql.rfind("SELECT", 0) == 0)
            for (const auto &line : planner.plan(s.sql))
                std::printf("          plan: %s\n", line.c_str());
    }
}

// Where the desk's extra time goes, part by part. Look-ups run on period and coupon members that
// nothing has touched before, so their pages come from the system's cache as at the desk.
class Anatomy
{
public:
    // Notes the members that the two passes have used, so that lookUp can pass over them.
    Anatomy(const Members &used, int n, uint64_t seed) : m_n(n), m_rng(seed)
    {
        for (const auto &kind : used)
            for (const auto &path : kind)
                for (const Sample &s : path)
                    m_used.insert(s.gono);
        // Upper end for the random member numbers drawn in lookUp.
        m_maxNo = Dm->Database.scalar(QStringLiteral("SELECT max(No) FROM Gomast")).toInt();
    }

    void run()
    {
        std::printf("\nparts of the desk's check-in, microseconds over %d runs (look-ups on untouched period and coupon members)\n", m_n);
        std::printf("%-64s %9s %9s\n", "part", "median", "p95");
        Table *g = Dm->DbGomast;
        g->setIndexName(QStringLiteral("IGono"));
        time("Dm.DbGomast ordered by IGono again (it already is)", [&] { g->setIndexName(QStringLiteral("IGono")); });
        // The detail tables follow when they are next used: touching each one makes them.
        const double withDetails = lookUp("Dm.DbGomast FindKey, its 5 detail tables following",
                                          [&](const QString &gono) {
                                              // Moving the master alone doesn't yet read the
                                              // details; asking each detail table for a row makes
                                              // it follow within the timed span.
                                              g->findKey({gono});
                                              for (Table *t : {Dm->DbVisit, Dm->DbRegistry, Dm->DbInout, Dm->DbInout3, Dm->DbRacaUsed})
                                                  m_sink += t->hasRow();
                                          });
        // A second cursor on the member table with nothing attached to it, so its FindKey shows
        // the price of the member row by itself and serves as the base for the subtractions below.
        Table own;
        own.setDatabase(&Dm->Database);
        own.setTableName(QStringLiteral("GoMast.DB"));
        own.setIndexName(QStringLiteral("IGono"));
        own.open();
        const double alone = lookUp("own member cursor FindKey, no detail table",
                                    [&](const QString &gono) { own.findKey({gono}); });
        double details = 0;
        // Takes the components that have a master and hangs them on the own cursor one at a time,
        // with their usual index and link fields. Each detail table ends with its loop round, so
        // the next measurement isn't slowed by it.
        for (const auto &c : DmComponents::components()) {
            if (c.masterSource.isEmpty())
                continue;
            Table detail;
            detail.setDatabase(&Dm->Database);
            detail.setTableName(c.table);
            detail.setIndexName(c.indexName);
            detail.setMaster(&own, c.masterFields);
            detail.open();
            // The label built here lives until the whole statement has ended, thus as long as
            // lookUp needs it.
            const double t = lookUp(qPrintable(QStringLiteral("own member cursor FindKey + detail %1 (%2)").arg(c.name, c.indexName)),
                                    [&](const QString &gono) {
                                        own.findKey({gono});
                                        m_sink += detail.hasRow();
                                    });
            // A difference of two medians over different members: 120 with the detail and 45
            // without would print 75.
            std::printf("%-64s %9.1f\n", "    so the detail table alone", t - alone);
            details += t - alone;
        }
        // Two ways to the same figure: the sum of the single differences, and the data module's
        // look-up with its details less the bare one.
        std::printf("%-64s %9.1f   (FindKey with details %.1f - without %.1f = %.1f)\n", "the 5 detail tables together",
                    details, withDetails, alone, withDetails - alone);

        // Declared outside the timed steps, because the window shape is made from the picture that
        // the drawing step leaves here.
        QImage picture;
        time("pop-up picture drawn (TVisitPopup::picture)", [&] { picture = TVisitPopup::picture(); });
        time("window shape from the picture (CreateRgnFromBitmap)", [&] { m_sink += CreateRgnFromBitmap(picture).rectCount(); });
        time("Vantorel.ini: the two pop-up keys read", [&] {
            IniFile ini(IniFileName);
            m_sink += ini.readBool(QStringLiteral("SOUND"), QStringLiteral("0"), false)
                      + ini.readInteger(QStringLiteral("VISIT"), QStringLiteral("0"), 2);
        });
        // Each write is fed by a read of the same key, so this time holds two reads besides the
        // two writes.
        time("Vantorel.ini: the two pop-up keys written back (same values)", [&] {
            IniFile ini(IniFileName);
            ini.writeBool(QStringLiteral("SOUND"), QStringLiteral("0"), ini.readBool(QStringLiteral("SOUND"), QStringLiteral("0")));
            ini.writeInteger(QStringLiteral("VISIT"), QStringLiteral("0"), ini.readInteger(QStringLiteral("VISIT"), QStringLiteral("0"), 2));
        });
        // Building and freeing are timed apart, with t0 taken anew in between. The window isn't
        // run here, so the cost of the object stands alone.
        std::vector<double> built, freed;
        for (int i = 0; i < m_n; ++i) {
            int64_t t0 = Bench::nowNs();
            auto *popup = new TFrmVisit(nullptr);
            built.push_back(micro(Bench::nowNs() - t0));
            t0 = Bench::nowNs();
            delete popup;
            freed.push_back(micro(Bench::nowNs() - t0));
        }
        show("period pop-up built, not activated (TFrmVisit)", built);
        show("period pop-up freed (writes Vantorel.ini)", freed);
    }

    long long sink() const { return m_sink; }

private:
    void show(const char *what, const std::vector<double> &t)
    {
        const Bench::Summary s = Bench::summarize(t);
        std::printf("%-64s %9.1f %9.1f\n", what, s.median, s.p95);
    }
    // Repeats one step m_n times on the same data, so its figures are for a step that has run
    // before; lookUp is the counterpart for members not seen yet.
    void time(const char *what, const std::function<void()> &f)
    {
        std::vector<double> t;
        for (int i = 0; i < m_n; ++i) {
            const int64_t t0 = Bench::nowNs();
            f();
            t.push_back(micro(Bench::nowNs() - t0));
        }
        show(what, t);
    }
    // Median over members seen for the first time.
    double lookUp(const char *what, const std::function<void(const QString &)> &f)
    {
        // Draws random numbers until m_n members have been timed. Drawing and checking stay
        // outside the timed span.
        std::vector<double> t;
        while (int(t.size()) < m_n) {
            // Period and coupon members, who check in, with their longer histories.
            const QString gono = Dm->Database.scalar(QStringLiteral("SELECT Gono FROM Gomast WHERE No = ? AND Gubun IN (?, ?)"),
                                                     {m_rng.range(1, m_maxNo), QStringLiteral("기간회원"), QStringLiteral("쿠폰회원")})
                                     .toString();
            // Empty when the number is free or belongs to another kind of member. insert reports
            // false for a member already used, so a member is timed once across all the look-ups,
            // and each call uses up m_n fresh ones.
            if (gono.isEmpty() || !m_used.insert(gono).second)
                continue;
            const int64_t t0 = Bench::nowNs();
            f(gono);
            t.push_back(micro(Bench::nowNs() - t0));
        }
        show(what, t);
        // Returned as well as printed, for the subtractions in run.
        return Bench::summarize(t).median;
    }

    int m_n;
    Bench::Rng m_rng;
    // Grows with every look-up, beginning with the members of the measured passes.
    std::set<QString> m_used;
    int m_maxNo = 0;
    long long m_sink = 0;
};

// Both passes over every kind and path; the objects on the data module's connection live here
// only, so they are gone before it closes.
int measure(const Setting &set, int warm, int n, const Members &members, double explainAbove, const QString &file,
            int parts, uint64_t seed)
{
    // The same connection that the data module uses, so the paths share its page cache and
    // settings.
    sqlite3 *db = Dm->Database.handle();
    // Declared before the desk road, which keeps a reference to it, and in force until the
    // function ends, the single parts included.
    PopupHook hook;
    DeskRoad desk(hook);
    DirectRoad direct(db, set.several);
    // The member screen's reader object; without a port it only cuts the card number out.
    TReaderInfo reader(nullptr, nullptr, Dm->Database);
    CardTextParser parser;
    // Changes with each check-in, while the reader's event is connected once and calls whatever is
    // stored here at that moment.
    std::function<void(const QString &)> onCard;
    reader.OnReadDataEvent = [&](QObject *, const QString &cardNo) { onCard(cardNo); };

    Bench::StatementTrace trace(db);
    Cell cells[PassCount][KindCount][PathCount];
    for (int pass = 0; pass < PassCount; ++pass) {
        // The members are the same in both passes, so the second must meet the visit that the
        // first has recorded.
        const CheckIn::Verdict expected = pass == Accept ? CheckIn::Verdict::Accepted : CheckIn::Verdict::VisitedToday;
        for (int i = 0; i < warm + n; ++i)
            for (int k = 0; k < KindCount; ++k)
                for (int j = 0; j < PathCount; ++j) {
                    // Turns, so that no path always finds the pages another one has just read.
                    const int path = (i + j) % PathCount;
                    // Happens when chooseMembers could not fill the list of this path.
                    if (size_t(i) >= members[k][path].size())
                        continue;
                    // The member's number with a carriage return behind it plays the text from the
                    // card reader; the parser and the reader object then cut the card number out
                    // of it.
                    const QString raw = members[k][path][size_t(i)].gono + QLatin1Char('\r');
                    Run run;
                    // Records the measured desk check-ins alone, so the statement report isn't
                    // mixed with warm-up rounds or the other two paths.
                    trace.setRecording(path == Desk && i >= warm);
                    // Taken before the clock starts, because walking the statements costs time of
                    // its own.
                    const long long before = statementRuns(db);
                    const int64_t t0 = Bench::nowNs();
                    // Starts at t0, so the first phase and the total begin at the same instant.
                    Stopwatch w{run, t0};
                    // Holds references to this round's run, watch and path, and is replaced in the
                    // next round before the reader is called again. Setting it falls into the card
                    // text phase.
                    onCard = [&](const QString &cardNo) {
                        w.mark(PCard);
                        if (path == Direct)
                            direct.cardRead(cardNo, run, w);
                        else
                            desk.cardRead(cardNo, path == Desk, run, w);
                    };
                    const CardTextParser::Result card = parser.feed(raw);
                    // Card text that isn't complete reaches no road; the run then stays undecided
                    // and is counted as such.
                    if (card.complete)
                        reader.MsReaderReadData(nullptr, card.cardText);
                    // Stops the clock before the recording is switched off and the statements are
                    // counted.
                    const double total = micro(Bench::nowNs() - t0);
                    trace.setRecording(false);
                    const long long statements = statementRuns(db) - before;
                    // The desk goes back to its event loop: the member's history grids follow
                    // there, after the verdict.
                    QCoreApplication::processEvents();
                    // Warm-up check-ins are carried out and written in full; only their figures
                    // are dropped.
                    if (i < warm)
                        continue;
                    Cell &c = cells[pass][k][path];
                    // Added before the verdict is tested, which is why the tables divide by timed
                    // and other runs together.
                    c.statements += statements;
                    c.notFound += !run.found;
                    if (!run.decided || run.verdict != expected) {
                        ++c.wrongVerdict;
                        continue;
                    }
                    c.total.push_back(total);
                    // Phases that weren't marked go in as 0, so each phase has as many values as
                    // there are totals.
                    for (int ph = 0; ph < PhaseCount; ++ph)
                        c.phase[ph].push_back(run.phase[ph]);
                }
        // Progress goes to stderr and leaves the report on stdout undisturbed.
        std::fprintf(stderr, "  measured: %s\n", kPassNames[pass]);
    }

    printTimes(cells);
    // The largest ratio of a desk or engine median to the direct one, over both passes and kinds.
    // A coupon median of 900 against 300 gives 3.0, which doesn't exceed the default limit of 3,
    // so no statements are listed.
    double worst = 0;
    long long deskOps = 0;
    for (int pass = 0; pass < PassCount; ++pass)
        for (int k = 0; k < KindCount; ++k) {
            const double d = Bench::summarize(cells[pass][k][Direct].total).median;
            for (int path : {Desk, EngineOnly})
                worst = std::max(worst, Bench::summarize(cells[pass][k][path].total).median / d);
            // The number of desk check-ins for which the trace was recording, so the averages per
            // check-in have the right divisor.
            deskOps += long(cells[pass][k][Desk].total.size()) + cells[pass][k][Desk].wrongVerdict;
        }
    if (worst > explainAbove && deskOps > 0)
        printStatements(trace, deskOps, file);
    long long sink = direct.sink();
    if (parts > 0) {
        // Another seed than the one that chose the members, so its draws follow a sequence of
        // their own.
        Anatomy anatomy(members, parts, seed + 1);
        anatomy.run();
        sink += anatomy.sink();
    }
    return sink == 42 ? 3 : 0; // keeps the reads from being optimised away
}

} // namespace

int main(int argc, char **argv)
{
    // Comes before QApplication, which loads the platform plugin when it is constructed.
    Bench::offscreenUnlessSet(); // the pop-ups are real windows, never shown
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("bench_checkin"));
    QCommandLineParser p;
    p.setApplicationDescription(QStringLiteral("Times check-ins on a copy of a folder made by gen_data (it writes visits)."));
    p.addHelpOption();
    p.addPositionalArgument(QStringLiteral("home"), QStringLiteral("home folder (VANTOREL_HOME) holding Data/; a copy"));
    QCommandLineOption samplesOpt(QStringLiteral("samples"), QStringLiteral("members per kind and path (default 2000)"),
                                  QStringLiteral("N"), QStringLiteral("2000"));
    QCommandLineOption dateOpt(QStringLiteral("date"), QStringLiteral("day of the check-ins (default: the newest visit day)"),
                               QStringLiteral("yyyy-MM-dd"));
    QCommandLineOption timeOpt(QStringLiteral("time"), QStringLiteral("time of the check-ins (default 10:00)"),
                               QStringLiteral("HH:mm"), QStringLiteral("10:00"));
    QCommandLineOption seedOpt(QStringLiteral("seed"), QStringLiteral("seed for choosing members (default 1)"),
                               QStringLiteral("S"), QStringLiteral("1"));
    QCommandLineOption explainOpt(QStringLiteral("explain-above"),
                                  QStringLiteral("show the desk's statements when a path is slower than this ratio (default 3)"),
                                  QStringLiteral("X"), QStringLiteral("3"));
    QCommandLineOption partsOpt(QStringLiteral("parts"),
                                QStringLiteral("runs of each part of the desk's check-in timed on its own, 0 for none (default 300)"),
                                QStringLiteral("N"), QStringLiteral("300"));
    p.addOptions({samplesOpt, dateOpt, timeOpt, seedOpt, explainOpt, partsOpt});
    p.process(app);
    // Text that doesn't fit HH:mm gives an invalid time, and the help is shown with exit code 2,
    // as it is for a missing or second folder.
    const QTime time = QTime::fromString(p.value(timeOpt), QStringLiteral("HH:mm"));
    if (p.positionalArguments().size() != 1 || !time.isValid()) {
        std::fprintf(stderr, "%s\n", qPrintable(p.helpText()));
        return 2;
    }
    // Rounds at the start of each pass, for each kind and path, that are run but not measured.
    const int warm = 5;
    if (!Bench::useHome(p.positionalArguments().first(), "bench_checkin"))
        return 1;
    // The alias always names this home's own data folder, so a copied home never writes into
    // the folder it was copied from.
    const QString dataFolder = AppPaths::homeFile(QStringLiteral("Data"));
    const QString file = Engine::databaseFile(dataFolder);
    // Tested before Schema::CreateDatabase is reached, so a wrong folder ends here with a message.
    if (!QFileInfo::exists(file)) {
        std::fprintf(stderr, "bench_checkin: %s does not exist; run gen_data first\n", qPrintable(file));
        return 1;
    }
    Bench::ConsoleDialogs dialogs;

    int rc = 0;
    try {
        Engine::addAlias(QStringLiteral("KestrumII"), {QStringLiteral("PATH=") + dataFolder});
        QDate day = Dates::fromText(p.value(dateOpt));
        if (!p.isSet(dateOpt)) {
            // Lives in this block only, so this extra opening of the file is gone before the
            // schema step and the data module start.
            Bench::DirectSql probe(file);
            const auto newest = probe.row("SELECT max(InDate) FROM Visit", {});
            day = newest.empty() ? QDate() : Dates::fromText(QString::fromUtf8(newest.front()));
        }
        if (!day.isValid()) {
            std::fprintf(stderr, "bench_checkin: no day for the check-ins (give --date)\n");
            return 1;
        }
        Setting set;
        set.now = QDateTime(day, time);
        // Holds the time still for the rest of the block: the members are chosen for this moment,
        // and each check-in must be judged at it too, however long the run takes.
        Bench::FixedClock clock(set.now);

        // The peak so far, noted before the schema step so that the report can tell the data
        // module's share from the start.
        const long long hwmStart = Bench::peakRssKb();
        if (!Schema::CreateDatabase() || !Schema::UpgradeDatabase())
            return 1;
        // Fills the global that the roads, the queries and the single parts use, so it must exist
        // before members are chosen.
        Dm = new TDm();
        const long long hwmOpen = Bench::peakRssKb();
        Table *setup = Dm->DbSetUp;
        setup->first();
        // The field behind the rule on several visits a day is the one named PrinterUse. When it
        // is set, a second check-in need not be refused, and the second pass then reports such
        // runs as ended otherwise.
        set.several = setup->fieldByName(QStringLiteral("PrinterUse")).asBoolean();
        set.readStart = setup->fieldByName(QStringLiteral("ReadStart")).asInteger();
        set.readEnd = setup->fieldByName(QStringLiteral("ReadEnd")).asInteger();

        Members members;
        // Text that isn't a number reads as 0 and is raised to 1. The n that comes back may be
        // smaller than asked for and is what the report and the passes use.
        const int n = chooseMembers(set, std::max(1, p.value(samplesOpt).toInt()), warm, p.value(seedOpt).toULongLong(), members);
        std::printf("data file            %s (%.1f MB)\n", qPrintable(file), double(QFileInfo(file).size()) / 1048576.0);
        std::printf("check-ins at         %s %s (%s); several visits a day %s; card number = %d characters from %d\n",
                    qPrintable(Dates::toText(day)), qPrintable(Dates::timeText(time)), qPrintable(KorWeekDay(day)),
                    set.several ? "allowed" : "refused", set.readEnd, set.readStart);
        std::printf("members              %d per kind and path after %d warm-up check-ins; paths take turns\n", n, warm);

        rc = measure(set, warm, n, members, p.value(explainOpt).toDouble(), file, p.value(partsOpt).toInt(),
                     p.value(seedOpt).toULongLong());

        // After measure, when both passes are done, and while the data module is still there to be
        // queried.
        int checked = 0;
        const int faulty = wrongWrites(members, day, &checked);
        std::printf("\nwrites checked       %d members: %s\n", checked,
                    faulty ? qPrintable(QStringLiteral("%1 WRONG (visits today or counters)").arg(faulty))
                           : "each has one visit today and its counters moved once");
        std::printf("boxes shown          %d\n", dialogs.count());
        std::printf("peak RSS (VmHWM)     start %lld kB, data module open %lld kB, at the end %lld kB\n", hwmStart, hwmOpen,
                    Bench::peakRssKb());
        // Wrong data outweighs good times: the program then ends with 1 whatever measure returned.
        if (faulty)
            rc = 1;
        // By now measure has returned and its prepared statements, trace and reader are gone, so
        // the connection can close with none of them left on it.
        delete Dm;
        Dm = nullptr;
    } catch (const std::exception &e) {
        std::fprintf(stderr, "bench_checkin: %s\n", e.what());
        return 1;
    }
    return rc;
}
