// bench_customer: how fast the member screen opens, scrolls, changes its order and searches on a
// large data folder, beside what a minimal screen would ask of SQLite for the same view.
//
// The screen runs for real (offscreen): every engine time runs from the command to the moment its
// grid has painted the result. The data folder is only read: the tool works in a home folder of
// its own whose alias points at the given data folder, and checks at the end that nothing changed.
#include "BenchSupport.h"
#include "data/DataSetModel.h"
#include "data/widgets/DbControls.h"
#include "DirectSql.h"
#include "data/EngineServices.h"
#include "common/IniFile.h"
#include "members/MemberSearch.h"
#include "StatementLedger.h"
#include "members/uCustomer.h"
#include "members/CustomerHistoryTabs.h"
#include "data/uDm.h"
#include "masterdata/uGloval.h"
#include "members/uGoFind.h"
#include "frontdesk/RegisterFrontdeskScreens.h"
#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScreen>
#include <QTemporaryDir>
#include <QThread>
#include <sqlite3.h>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <stdexcept>

namespace {

// Row counts and scalars from the direct statements are added up here, and the exit value at the
// end of main depends on the sum, so their results count as used.
long long g_sink = 0;

// Stops the run when the screen is not where the next step expects it. The exception passes
// through measure and is caught at the end of main, which prints it and returns 1, so no table is
// printed from samples of the wrong view.
void require(bool ok, const std::string &what)
{
    if (!ok)
        throw std::runtime_error("lost its way: " + what);
}

// Samples are kept in microseconds, while the ledger and the paint times stay in nanoseconds; the
// report divides each by its own factor. 1,500,000 ns becomes 1500.0.
double micro(int64_t ns) { return double(ns) / 1000.0; }

// ---------------------------------------------------------------------------------------------
// Driving the screen

// The application, timing its own work while an accounting pass runs: the window updates (less
// the SQL run inside them, when grids fetch the rows they paint) and the paint events by kind of
// widget, so an operation's time splits into SQL, painting and the rest (signals, model resets,
// layout).
class TimedApp : public QApplication
{
public:
    using QApplication::QApplication;
    // Sums for one kind of widget since clearTimes: time without the SQL run inside the event,
    // number of paint events, and painted area.
    struct Paint
    {
        long long ns = 0, count = 0, pixels = 0;
    };
    // Switched on by measure only around the engine call of the accounting pass. While it is
    // false, notify passes events straight on, so the timed samples carry next to none of this
    // bookkeeping.
    bool recording = false;
    // Borrowed, not owned. While it is null no SQL time is subtracted, and main sets it back to
    // null before the ledger is destroyed, because events still arrive after that.
    const Bench::StatementLedger *ledger = nullptr;
    long long repaintNs = 0; // window updates without the SQL inside them
    std::map<std::string, Paint> paints;
    void clearTimes()
    {
        repaintNs = 0;
        paints.clear();
    }

    // Each event that Qt delivers passes through here, which lets window updates and paints be
    // timed without touching any widget. Qt paints widgets while it handles an UpdateRequest, so
    // the time of such paints is also part of repaintNs: the two figures overlap and must not be
    // added together.
    bool notify(QObject *o, QEvent *e) override
    {
        const QEvent::Type type = e->type();
        if (!recording || (type != QEvent::UpdateRequest && type != QEvent::Paint))
            return QApplication::notify(o, e);
        long long pixels = 0;
        // The rectangles of a region do not overlap, so their areas add up: 100x20 and 50x10 give
        // 2500 pixels. The cast makes the product 64 bits wide.
        if (type == QEvent::Paint)
            for (const QRect &rect : static_cast<QPaintEvent *>(e)->region())
                pixels += qint64(rect.width()) * rect.height();
        // An update can be delivered while another is being handled. Only the outermost one adds
        // its time, otherwise the inner time would count twice. The type is tested first, so paint
        // events leave m_depth alone.
        const bool outer = type == QEvent::UpdateRequest && m_depth++ == 0;
        // The ledger's running SQL total is read before and after the event, and the difference is
        // taken off the elapsed time. An event of 5 ms in which 2 ms of SQL ran counts as 3 ms.
        const long long sql0 = ledger ? ledger->runningNs() : 0;
        const int64_t t0 = Bench::nowNs();
        const bool r = QApplication::notify(o, e);
        const long long ns = Bench::nowNs() - t0 - ((ledger ? ledger->runningNs() : 0) - sql0);
        if (type == QEvent::UpdateRequest && --m_depth == 0 && outer)
            repaintNs += ns;
        if (type == QEvent::Paint) {
            Paint &p = paints[kindOf(o)];
            p.ns += ns;
            ++p.count;
            p.pixels += pixels;
        }
        return r;
    }

private:
    // A grid's rows by the grid's name; containers by class and name; the rest by class.
    static std::string kindOf(QObject *o)
    {
        // A scroll area paints its content on an inner viewport widget to which Qt gives this
        // name, so the name worth reporting is the parent's. A grid called "List" is reported as
        // "List rows"; one without a name goes by its class.
        if (o->objectName() == QLatin1String("qt_scrollarea_viewport") && o->parent()) {
            const QString grid = o->parent()->objectName();
            return (grid.isEmpty() ? std::string(o->parent()->metaObject()->className()) : grid.toStdString()) + " rows";
        }
        const std::string cls = o->metaObject()->className();
        // These classes occur many times on a screen, so the object name is added to tell them
        // apart: a QFrame named "top" becomes "QFrame top". Without a name the class alone is the
        // key.
        if ((cls == "QTabWidget" || cls == "QFrame" || cls == "QWidget" || cls == "QSplitter") && !o->objectName().isEmpty())
            return cls + " " + o->objectName().toStdString();
        return cls;
    }
    // How many UpdateRequest events are being handled at the moment while recording; 0 between
    // updates.
    int m_depth = 0;
};
// Lets measure reach the timing members without passing the application through each call. Set in
// main right after the application is built.
TimedApp *g_app = nullptr;

// Counts paint events of the widgets it watches, so a command is timed until its result shows.
class PaintCounter : public QObject
{
public:
    // Several widgets may be watched; their paints go into one count. The count only grows, so
    // callers remember its value before a command and wait for a higher one.
    void watch(QWidget *w) { w->installEventFilter(this); }
    int paints = 0;

protected:
    // A filter runs before the widget handles the event, so the count rises just before the
    // drawing. Callers look at it after processEvents has returned, when that paint is done.
    // Returning false lets the event go on to the widget.
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

// Counts the times a window became the active one.
class ActivationCounter : public QObject
{
public:
    explicit ActivationCounter(QWidget *w) : m_w(w) { w->installEventFilter(this); }
    int activations = 0;

protected:
    bool eventFilter(QObject *o, QEvent *e) override
    {
        // Qt sends ActivationChange both when a window becomes active and when it stops being so;
        // the isActiveWindow test keeps only the first case.
        if (o == m_w && e->type() == QEvent::ActivationChange && m_w->isActiveWindow())
            ++activations;
        return false;
    }

private:
    QWidget *m_w;
};

// Runs the event loop until done() holds, then a few rounds more for what the last events posted.
// Bounded by rounds, not by time: a screen that never gets there is an error, not a slow result.
void settle(const std::function<bool()> &done, const char *what)
{
    for (int round = 0; round < 100000; ++round) {
        // This call returns once nothing is pending instead of waiting, so the loop spins and adds
        // no sleep to a timed operation.
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        // The condition is tested only after a round, so even one that holds at once gets four
        // rounds in all. The order change setup relies on this to let pending paints finish.
        if (done()) {
            // These rounds belong to the measured time when settle is called from an engine
            // function, so work that the last events posted is charged to the command that caused
            // it.
            for (int k = 0; k < 3; ++k)
                QCoreApplication::processEvents(QEventLoop::AllEvents);
            return;
        }
    }
    throw std::runtime_error(std::string("the screen never got there: ") + what);
}

// sendEvent delivers before it returns, so the key's handler has finished by then, while the
// repaint it asked for normally still waits in the event loop. That is why both callers run the
// loop afterwards.
void pressKey(QWidget *w, int key, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    QKeyEvent press(QEvent::KeyPress, key, mods);
    QApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, key, mods);
    QApplication::sendEvent(w, &release);
}

// A command on a grid, timed until the grid painted after it.
void keyAndPaint(PaintCounter &paints, QWidget *grid, int key, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    // Read before the key is sent, since a grid that repaints at once would otherwise be missed.
    // The key must change something visible: without a new paint, settle gives up and throws. Use
    // keyAndWait where the move may do nothing.
    const int before = paints.paints;
    pressKey(grid, key, mods);
    settle([&] { return paints.paints > before; }, "grid repaint after a key");
}

// An untimed move that may change nothing (Ctrl+Home on the first row paints nothing).
void keyAndWait(QWidget *grid, int key, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    pressKey(grid, key, mods);
    // There is no paint to wait for here, so a fixed number of rounds stands in for a condition.
    for (int k = 0; k < 20; ++k)
        QCoreApplication::processEvents(QEventLoop::AllEvents);
}

// Counts a partly visible last row too: a viewport 400 pixels high with rows of 20 gives 400 / 20
// + 1 = 21. Both lower bounds keep the result usable, the first by preventing a division by zero,
// the second by giving at least one row for the LIMIT clauses.
int visibleRows(DbGrid *g)
{
    const int rowHeight = std::max(1, g->verticalHeader()->defaultSectionSize());
    return std::max(1, g->viewport()->height() / rowHeight + 1);
}

// ---------------------------------------------------------------------------------------------
// Direct statements: what a minimal screen asks for the same view

struct Key
{
    // The place of a member in an order, as text. Names can repeat, so the rowid goes along to
    // give each member exactly one place among equals.
    QByteArray rowid, gono, name;
};

// The keys of the first `limit` members in an order, read straight from the file (untimed).
std::vector<Key> keysInOrder(sqlite3 *db, const char *orderBy, int limit)
{
    // orderBy is pasted into the statement, because a column list cannot be bound, so pass only
    // fixed text. The limit is bound. A table with fewer rows gives a shorter list, which is why
    // the callers clamp their indexes.
    std::vector<Key> out;
    const std::string sql = std::string("SELECT rowid, Gono, Name FROM Gomast ORDER BY ") + orderBy + " LIMIT ?1";
    sqlite3_stmt *st = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK)
        throw std::runtime_error(sql + ": " + sqlite3_errmsg(db));
    sqlite3_bind_int(st, 1, limit);
    // SQLite's text buffer is valid only until the next step, and QByteArray copies it. A numeric
    // rowid comes out as decimal digits, a NULL as an empty value.
    auto text = [&](int c) {
        return QByteArray(reinterpret_cast<const char *>(sqlite3_column_text(st, c)), sqlite3_column_bytes(st, c));
    };
    while (sqlite3_step(st) == SQLITE_ROW)
        out.push_back({text(0), text(1), text(2)});
    sqlite3_finalize(st);
    return out;
}

// The member tables' history lists of one member (each as a grid needs it: count and first page),
// the member counts of the top strip, and pages of the member list by key, never by OFFSET.
class MinimalScreen
{
public:
    // The statements are put together once, so the timed calls pay only for running them. Both row
    // counts become part of the text as LIMIT values. The connection is kept by reference and must
    // outlive this object.
    MinimalScreen(Bench::DirectSql &db, int pageRows, int historyRows) : m_db(db)
    {
        const QByteArray page = QByteArray::number(pageRows), hist = QByteArray::number(historyRows);
        m_firstByNo = "SELECT rowid, * FROM Gomast ORDER BY rowid LIMIT " + page;
        // The last page is read backwards from the end of the order, so no rows before it have to
        // be skipped; the rows arrive last one first.
        m_lastByNo = "SELECT rowid, * FROM Gomast ORDER BY rowid DESC LIMIT " + page;
        m_afterNo = "SELECT rowid, * FROM Gomast WHERE rowid > ?1 ORDER BY rowid LIMIT " + page;
        m_beforeNo = "SELECT rowid, * FROM Gomast WHERE rowid < ?1 ORDER BY rowid DESC LIMIT " + page;
        m_firstByName = "SELECT rowid, * FROM Gomast ORDER BY Name, rowid LIMIT " + page;
        m_lastByName = "SELECT rowid, * FROM Gomast ORDER BY Name DESC, rowid DESC LIMIT " + page;
        // Compares the name first and the rowid only among equal names. After ("Kim", 7) comes
        // ("Kim", 9); a plain Name > ?1 would jump over all remaining members called Kim.
        m_afterName = "SELECT rowid, * FROM Gomast WHERE (Name, rowid) > (?1, ?2) ORDER BY Name, rowid LIMIT " + page;
        // Descending order makes LIMIT keep the rows nearest to the key. Ascending order would
        // return the start of the whole list instead.
        m_beforeName = "SELECT rowid, * FROM Gomast WHERE (Name, rowid) < (?1, ?2) ORDER BY Name DESC, rowid DESC LIMIT " + page;
        // Includes the member itself, while m_beforeName stops just short of it, so the two
        // together cover the surroundings of a member with no row twice and none left out.
        m_fromName = "SELECT rowid, * FROM Gomast WHERE (Name, rowid) >= (?1, ?2) ORDER BY Name, rowid LIMIT " + page;
        m_beforeGono = "SELECT rowid, * FROM Gomast WHERE (Gono, rowid) < (?1, ?2) ORDER BY Gono DESC, rowid DESC LIMIT " + page;
        m_fromGono = "SELECT rowid, * FROM Gomast WHERE (Gono, rowid) >= (?1, ?2) ORDER BY Gono, rowid LIMIT " + page;
        // The number of rows before the key is its zero-based position: with three members ahead
        // the result is 3.
        m_rankName = "SELECT count(*) FROM Gomast WHERE (Name, rowid) < (?1, ?2)";
        m_rankGono = "SELECT count(*) FROM Gomast WHERE (Gono, rowid) < (?1, ?2)";
        m_tickets = "SELECT rowid, * FROM Inout2 ORDER BY rowid LIMIT " + page;
        // Each table comes with the date column its list is sorted by, since the column is not
        // called the same in all of them.
        const char *tables[][2] = {{"Visit", "InDate"}, {"Registry", "GDate"}, {"Inout", "GDate"}, {"Inout3", "GDate"},
                                   {"RacaUsed", "GDate"}};
        for (const auto &t : tables) {
            // Two statements a table, the count and the newest rows, both with the Gono as their
            // only parameter. That lets histories run the whole list, ten statements here, with
            // the same binding.
            m_history.push_back(QByteArray("SELECT count(*) FROM ") + t[0] + " WHERE Gono = ?1");
            m_history.push_back(QByteArray("SELECT rowid, * FROM ") + t[0] + " WHERE Gono = ?1 ORDER BY " + t[1]
                                + " DESC, rowid LIMIT " + hist);
        }
    }

    int count() { return int(m_db.scalar("SELECT count(*) FROM Gomast")); }
    int firstPage(bool byName) { return m_db.run((byName ? m_firstByName : m_firstByNo).constData(), {}); }
    int lastPage(bool byName) { return m_db.run((byName ? m_lastByName : m_lastByNo).constData(), {}); }
    // The key is the last row already passed, so the page starts right behind it. With byName
    // false the order is the rowid alone and only that is bound.
    int pageAfter(bool byName, const Key &k)
    {
        return byName ? m_db.run(m_afterName.constData(), {k.name, k.rowid}) : m_db.run(m_afterNo.constData(), {k.rowid});
    }
    int pageBefore(bool byName, const Key &k)
    {
        return byName ? m_db.run(m_beforeName.constData(), {k.name, k.rowid}) : m_db.run(m_beforeNo.constData(), {k.rowid});
    }
    // The rows before and from a member in an order: what a grid around that member shows.
    int pageAround(bool byName, const Key &k)
    {
        // With byName false this means the Gono order, not the rowid order of pageAfter and
        // pageBefore. It reads up to two pages: with a page of 40, at most 40 rows before the
        // member and 40 starting with it.
        return byName ? m_db.run(m_beforeName.constData(), {k.name, k.rowid}) + m_db.run(m_fromName.constData(), {k.name, k.rowid})
                      : m_db.run(m_beforeGono.constData(), {k.gono, k.rowid}) + m_db.run(m_fromGono.constData(), {k.gono, k.rowid});
    }
    // Where that member stands in the order, for the scroll bar.
    long long rank(bool byName, const Key &k)
    {
        // Uses the same two orders as pageAround: Name when byName is true, otherwise Gono.
        return m_db.scalar(byName ? m_rankName.constData() : m_rankGono.constData(), {byName ? k.name : k.gono, k.rowid});
    }
    int histories(const QByteArray &gono)
    {
        int rows = 0;
        for (const QByteArray &sql : m_history)
            rows += m_db.run(sql.constData(), {gono});
        return rows;
    }
    // The top strip's three counts (today passed as a parameter).
    void memberCounts(const QByteArray &today)
    {
        g_sink += count();
        // ?1 appears twice but is bound once. Both ends are inclusive, so a member whose period
        // starts or ends today is counted.
        g_sink += m_db.scalar("SELECT count(*) FROM Gomast WHERE StartDate <= ?1 AND EndDate >= ?1 AND Gubun = ?2",
                              {today, QByteArrayLiteral("기간회원")});
        g_sink += m_db.scalar("SELECT count(*) FROM Gomast WHERE Jancount > 0 AND ExpireDate >= ?1 AND Gubun = ?2",
                              {today, QByteArrayLiteral("쿠폰회원")});
    }
    void ticketGrid()
    {
        g_sink += m_db.scalar("SELECT count(*) FROM Inout2");
        g_sink += m_db.run(m_tickets.constData(), {});
    }
    void lockerChecks()
    {
        // EXISTS stops at the first row it finds and gives 0 or 1, so the size of the tables does
        // not matter.
        g_sink += m_db.scalar("SELECT EXISTS (SELECT 1 FROM Raca)");
        g_sink += m_db.scalar("SELECT EXISTS (SELECT 1 FROM Raca1)");
    }

private:
    Bench::DirectSql &m_db;
    QByteArray m_firstByNo, m_lastByNo, m_afterNo, m_beforeNo, m_firstByName, m_lastByName, m_afterName, m_beforeName, m_fromName,
        m_beforeGono, m_fromGono, m_rankName, m_rankGono, m_tickets;
    std::vector<QByteArray> m_history;
};

// ---------------------------------------------------------------------------------------------
// Measuring

struct Op
{
    // All functions of an operation receive the same sample number, which lets the screen and the
    // statements work on the same member or page. Empty functions are skipped, except engine,
    // which has to be set.
    std::string name;
    // Samples in the timed pass and again in the accounting pass. It must be at least 1, since the
    // report divides by it.
    int n = 0;
    std::function<void(int)> setup;  // untimed, before each sample
    std::function<void(int)> engine; // the screen, until it painted the result
    std::function<void(int)> direct; // the baseline asked for: the bare statements
    std::function<void(int)> view;   // a minimal screen showing the same view
    std::function<void(int)> after;  // untimed, after each sample
};

struct Result
{
    std::string name;
    // Medians and percentiles in microseconds, from the timed pass only. The figures below come
    // from the separate accounting pass.
    Bench::Summary engine, direct, view;
    Bench::StatementLedger::Entry total; // of the accounting pass, all samples
    // At most the six statements that took the longest; total still covers all of them.
    std::vector<Bench::StatementLedger::Entry> slowest;
    int n = 0;
    double accountedUs = 0; // engine time of the accounting pass, all samples
    long long repaintNs = 0;
    std::vector<std::pair<TimedApp::Paint, std::string>> paints; // by widget kind, longest first
    long long paintNs = 0; // all paint events
};

// Runs an operation in three passes: warm-up, timed samples, and accounting. Each pass counts from
// 0 again, so a setup that acts only on sample 0 brings the screen back to its starting point for
// each pass. With 12 samples and 2 warm-ups the engine function runs 2 + 12 + 12 = 26 times.
Result measure(const Op &op, Bench::StatementLedger &ledger, int warmups)
{
    auto run = [&](const std::function<void(int)> &f, int i) {
        if (f)
            f(i);
    };
    // Runs everything once or more without keeping times, so that caches are filled before the
    // first sample. An operation with fewer samples than warm-ups gets only as many rounds as it
    // has samples.
    for (int i = 0; i < std::min(op.n, warmups); ++i) {
        run(op.setup, i);
        op.engine(i);
        run(op.direct, i);
        run(op.view, i);
        run(op.after, i);
    }
    std::vector<double> e, d, v;
    for (int i = 0; i < op.n; ++i) {
        run(op.setup, i);
        // An operation without this function leaves its list empty. The call uses the current
        // sample number.
        auto timed = [&](const std::function<void(int)> &f, std::vector<double> &out) {
            if (!f)
                return;
            int64_t t0 = Bench::nowNs();
            f(i);
            out.push_back(micro(Bench::nowNs() - t0));
        };
        // Alternate which side goes first, so neither always finds the pages the other read.
        if (i % 2) {
            timed(op.direct, d);
            timed(op.view, v);
            timed(op.engine, e);
        } else {
            timed(op.engine, e);
            timed(op.direct, d);
            timed(op.view, v);
        }
        run(op.after, i);
    }
    // Accounting pass: the same samples again with every statement counted.
    ledger.clear();
    // The sums belong to one operation, so what earlier ones left has to go before the accounting
    // pass starts.
    g_app->clearTimes();
    double accounted = 0;
    for (int i = 0; i < op.n; ++i) {
        run(op.setup, i);
        // Recording starts after the setup and ends before the cleanup, so their statements and
        // paints do not appear in the operation's figures. The clock runs inside that span.
        ledger.setRecording(true);
        g_app->recording = true;
        const int64_t t0 = Bench::nowNs();
        op.engine(i);
        accounted += micro(Bench::nowNs() - t0);
        g_app->recording = false;
        ledger.setRecording(false);
        run(op.after, i);
    }
    Result r;
    r.accountedUs = accounted;
    r.repaintNs = g_app->repaintNs;
    for (const auto &[kind, paint] : g_app->paints) {
        r.paints.emplace_back(paint, kind);
        r.paintNs += paint.ns;
    }
    // The map hands the kinds over in order of name; the report wants the costliest first, as it
    // prints only the first three or six.
    std::sort(r.paints.begin(), r.paints.end(), [](const auto &a, const auto &b) { return a.first.ns > b.first.ns; });
    r.name = op.name;
    r.n = op.n;
    r.engine = Bench::summarize(e);
    r.direct = Bench::summarize(d);
    r.view = Bench::summarize(v);
    r.total = ledger.total();
    r.slowest = ledger.byTime();
    if (r.slowest.size() > 6)
        r.slowest.resize(6);
    return r;
}


// Parameters of the engine's statements are '?'; the plan is the same for any value.
std::vector<std::string> planOf(Bench::DirectSql &direct, const std::string &sql)
{
    // A '#' in the statement text would not parse, so each one becomes a 1: "LIMIT # OFFSET #"
    // turns into "LIMIT 1 OFFSET 1". The search goes on from the replaced place, which no longer
    // matches, so the loop ends.
    std::string s = sql;
    for (size_t at = 0; (at = s.find('#', at)) != std::string::npos;)
        s.replace(at, 1, "1");
    return direct.plan(s);
}

// Other work on the machine makes the figures noisier; the run says how busy it was.
QString loadAverage()
{
    // This file exists on Linux. Its first three fields are the averages over 1, 5 and 15 minutes,
    // so "0.50 0.40 0.30 1/200 1234" yields "0.50 0.40 0.30".
    QFile f(QStringLiteral("/proc/loadavg"));
    if (!f.open(QIODevice::ReadOnly))
        return QStringLiteral("unknown");
    return QString::fromLatin1(f.readAll()).section(QLatin1Char(' '), 0, 2);
}

struct FileStamp
{
    qint64 size = -1;
    QDateTime modified;
    bool operator==(const FileStamp &o) const { return size == o.size && modified == o.modified; }
};
// Size and modification time stand for the content, so a large data file need not be read to
// compare it. Each call asks the file system anew.
FileStamp stampOf(const QString &file)
{
    QFileInfo fi(file);
    return {fi.size(), fi.lastModified()};
}

// The offscreen screen of the run: a desk PC's monitor, not the plugin's 800 x 600.
QSize screenSizeFrom(int argc, char **argv)
{
    // Searched by hand because the size is needed before the application object exists, and the
    // command line parser runs only after that. The last usable value wins; one that is not two
    // positive numbers, such as "1280", leaves the size as it was.
    QSize size(1280, 1024);
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--screen") == 0) {
            const QList<QByteArray> wh = QByteArray(argv[i + 1]).split('x');
            if (wh.size() == 2 && wh[0].toInt() > 0 && wh[1].toInt() > 0)
                size = QSize(wh[0].toInt(), wh[1].toInt());
        }
    return size;
}

void useOffscreen(const QString &folder, QSize size)
{
    // Must run before the application is built, since Qt chooses and sets up its platform plugin
    // there. A caller who asked for another platform, or for offscreen with settings of its own,
    // is left alone.
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (!platform.isEmpty() && platform != "offscreen")
        return; // the caller chose
    const QString config = folder + QStringLiteral("/screen.json");
    QFile f(config);
    if (!f.open(QIODevice::WriteOnly))
        return;
    f.write(QStringLiteral("{ \"screens\": [ { \"name\": \"desk\", \"x\": 0, \"y\": 0, \"width\": %1, \"height\": %2, "
                           "\"logicalDpi\": 96, \"logicalBaseDpi\": 96, \"dpr\": 1 } ] }\n")
                .arg(size.width())
                .arg(size.height())
                .toUtf8());
    // The text has to be on disk before the plugin reads the file, so it is closed before the
    // variable points to it.
    f.close();
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QFile::encodeName(config));
}

// The offscreen plugin says for every window that it cannot pass size hints on; nothing else is
// dropped.
void quietOffscreen(QtMsgType type, const QMessageLogContext &context, const QString &msg)
{
    // Recognised by its text; other messages go to stderr in Qt's usual format, apart from the
    // results on stdout.
    if (msg.contains(QLatin1String("propagateSizeHints")))
        return;
    std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, msg)));
}

} // namespace

int main(int argc, char **argv)
{
    // Installed before anything else, so that it also handles messages from the start of the
    // application.
    qInstallMessageHandler(quietOffscreen);
    // Holds the screen description and the run's own home. Declared before the application, so it
    // is removed after the application has been destroyed.
    QTemporaryDir work;
    if (!work.isValid()) {
        std::fprintf(stderr, "bench_customer: no temporary folder\n");
        return 1;
    }
    const QSize screenSize = screenSizeFrom(argc, argv);
    useOffscreen(work.path(), screenSize);
    TimedApp app(argc, argv);
    g_app = &app;
    RegisterFrontdeskScreens(); // the screen's check-ins and enrolments, as the program has them
    QCoreApplication::setApplicationName(QStringLiteral("bench_customer"));

    QCommandLineParser p;
    p.setApplicationDescription(QStringLiteral("Times the member screen on a data folder made by gen_data."));
    p.addHelpOption();
    p.addPositionalArgument(QStringLiteral("home"), QStringLiteral("home folder (VANTOREL_HOME) whose alias names the data folder"));
    // Registers an option with its default and returns it, so that the value is later looked up
    // through the same object instead of by repeating the name.
    auto option = [&](const char *name, const char *help, const char *def) {
        QCommandLineOption o(QString::fromLatin1(name), QString::fromLatin1(help), QStringLiteral("N"), QString::fromLatin1(def));
        p.addOption(o);
        return o;
    };
    const auto opens = option("opens", "openings of the screen (default 12)", "12");
    const auto scrollRows = option("scroll-rows", "rows to page down through (default 5000)", "5000");
    const auto jumps = option("jumps", "jumps to the end and back (default 12)", "12");
    const auto pageUps = option("page-ups", "pages up from the end of the list (default 60)", "60");
    const auto sorts = option("sorts", "order changes each way (default 15)", "15");
    const auto searches = option("searches", "searches of each kind (default 25)", "25");
    const auto warm = option("warmups", "unrecorded rounds before each operation (default 2)", "2");
    const auto seed = option("seed", "seed for choosing members (default 1)", "1");
    const auto today = option("today", "today's date for the screen (default 2025-12-31, gen_data's last day)", "2025-12-31");
    const auto explain = option("explain-above", "explain operations slower than this ratio (default 3)", "3");
    p.addOption(QCommandLineOption(QStringLiteral("screen"), QStringLiteral("offscreen screen size (default 1280x1024)"),
                                   QStringLiteral("WxH")));
    // Prints the help or an error and ends the program by itself for --help or an unknown option.
    // --screen is registered above only so that it is accepted and listed here; its value has been
    // used already.
    p.process(app);
    if (p.positionalArguments().size() != 1) {
        std::fprintf(stderr, "%s\n", qPrintable(p.helpText()));
        return 2;
    }
    // Text that is not a number converts to 0 and so becomes 1, not the default. At least one
    // sample is needed for the divisions in the report; only the warm-ups may be 0.
    const int nOpens = std::max(1, p.value(opens).toInt()), nJumps = std::max(1, p.value(jumps).toInt());
    const int nSorts = std::max(1, p.value(sorts).toInt()), nSearches = std::max(1, p.value(searches).toInt());
    const int nPageUps = std::max(1, p.value(pageUps).toInt());
    const int wantRows = std::max(1, p.value(scrollRows).toInt()), warmups = std::max(0, p.value(warm).toInt());
    const double explainAbove = p.value(explain).toDouble();
    const QDate day = Dates::fromText(p.value(today));
    if (!day.isValid()) {
        std::fprintf(stderr, "bench_customer: --today wants yyyy-MM-dd\n");
        return 2;
    }

    // The data folder named by the given home; the run itself gets a home of its own, so the
    // given one is never written to (settings, layouts, the search kind).
    if (!Bench::useHome(p.positionalArguments().first(), "bench_customer"))
        return 1;
    const QString sourceHome = QString::fromLocal8Bit(qgetenv("VANTOREL_HOME"));
    // An absolute path names the same folder from whichever home is in use, which matters because
    // the alias is written into another home below.
    const QString dataPath = QDir(Engine::GetAliasPath(QStringLiteral("KestrumII"))).absolutePath();
    QStringList aliasParams = Engine::aliasParams(QStringLiteral("KestrumII"));
    const QString file = Engine::databaseFile(dataPath);
    if (!QFileInfo::exists(file)) {
        std::fprintf(stderr, "bench_customer: %s does not exist; run gen_data first\n", qPrintable(file));
        return 1;
    }
    // Taken before the data module opens the file, and compared with a second stamp once the
    // module is gone.
    const FileStamp stampBefore = stampOf(file);
    const QString home = work.path() + QStringLiteral("/home");
    if (!Bench::useHome(home, "bench_customer"))
        return 1;
    QFile::copy(sourceHome + QStringLiteral("/Vantorel.ini"), home + QStringLiteral("/Vantorel.ini"));
    // Keeps the other settings of the alias but replaces its path. The list must hold an entry
    // before the insertion at position 1, hence the default type: an empty list becomes
    // TYPE=STANDARD, then PATH= with the folder.
    aliasParams.removeIf([](const QString &s) { return s.startsWith(QLatin1String("PATH="), Qt::CaseInsensitive); });
    if (aliasParams.isEmpty())
        aliasParams << QStringLiteral("TYPE=STANDARD");
    aliasParams.insert(1, QStringLiteral("PATH=") + dataPath);
    Engine::addAlias(QStringLiteral("KestrumII"), aliasParams);

    Bench::ConsoleDialogs dialogs;
    // The screen sees ten o'clock on the chosen day, and the direct statements get the same day as
    // text, so both sides count the members valid on one date.
    Bench::FixedClock clock(QDateTime(day, QTime(10, 0)));
    LoginUserName = QStringLiteral("마스터");
    LoginUserLevel = QStringLiteral("제한없음");
    LoggedIn = true;

    try {
        // Peak memory only ever rises, so it is noted after each stage; the difference between two
        // notes shows how much a stage pushed the peak up.
        const long long hwmStart = Bench::peakRssKb();
        Dm = new TDm();
        const long long hwmDm = Bench::peakRssKb();
        // Opened from the file name, apart from the data module's connection. The ledger watches
        // only the latter, so the statements run here do not appear in the engine's figures.
        Bench::DirectSql direct(file);
        const long long members = direct.scalar("SELECT count(*) FROM Gomast");
        const long long maxNo = direct.scalar("SELECT max(No) FROM Gomast");
        // With a single member, a jump to the end would move nowhere, and the wait for a repaint
        // could fail. Two members also keep the key lookups below within their lists.
        if (members < 2) {
            std::fprintf(stderr, "bench_customer: too few members in %s; run gen_data first\n", qPrintable(file));
            return 1;
        }
        const QScreen *scr = QGuiApplication::primaryScreen();
        std::printf("data file            %s (Gomast %lld, Visit %lld, Registry %lld, Inout %lld, Inout3 %lld, Inout2 %lld)\n",
                    qPrintable(file), members, direct.scalar("SELECT count(*) FROM Visit"),
                    direct.scalar("SELECT count(*) FROM Registry"), direct.scalar("SELECT count(*) FROM Inout"),
                    direct.scalar("SELECT count(*) FROM Inout3"), direct.scalar("SELECT count(*) FROM Inout2"));
        std::printf("platform             %s, screen %dx%d, today %s, load average %s (%d processors)\n",
                    qPrintable(QGuiApplication::platformName()), scr ? scr->geometry().width() : 0,
                    scr ? scr->geometry().height() : 0, qPrintable(Dates::toText(day)), qPrintable(loadAverage()),
                    QThread::idealThreadCount());

        // ---- the members to look up ----
        Bench::Rng rng(p.value(seed).toULongLong());
        // A member together with the texts a clerk would type to find him, worked out beforehand
        // so that no sample pays for it.
        struct Member { Key key; QString gonoTyped, namePart, phonePart; };
        std::vector<Member> picks;
        // Draws random numbers up to the highest No. Gaps and members lacking data are skipped,
        // and the same member may come up twice. With 15 sorts and 25 searches it wants 50 picks.
        // The guard ends the search in a folder with few usable members; the samples then go round
        // the shorter list by modulo.
        for (int guard = 0; int(picks.size()) < std::max(nSorts, nSearches) * 2 && guard < 100000; ++guard) {
            auto row = direct.row("SELECT rowid, Gono, Name, HandPhone FROM Gomast WHERE No = ?1",
                                  {QByteArray::number(rng.range(1, int(maxNo)))});
            if (row.size() < 4 || row[1].isEmpty() || row[2].isEmpty() || row[3].size() < 4)
                continue;
            Member m;
            m.key = {row[0], row[1], row[2]};
            QString gono = QString::fromUtf8(row[1]);
            // Leaves at least one character: "00123" becomes "123" and "000" becomes "0".
            while (gono.size() > 1 && gono.startsWith(QLatin1Char('0')))
                gono.remove(0, 1);
            m.gonoTyped = gono; // as a clerk types it, without the leading zeros
            const QString name = QString::fromUtf8(row[2]);
            // From three characters on, the last two are taken, "ABC" giving "BC"; a shorter name
            // gives its first character, "AB" giving "A".
            m.namePart = name.size() >= 3 ? name.right(2) : name.left(1); // the given name
            QString digits = QString::fromUtf8(row[3]);
            // Hyphens go first so that four digits remain after the cut: "12-345-6" becomes
            // "123456" and then "3456".
            digits.remove(QLatin1Char('-'));
            m.phonePart = digits.right(4); // the last four digits, as a caller says them
            picks.push_back(m);
        }
        require(!picks.empty(), "no member with a name and a mobile number");

        // This table belongs to the data module, not to the screen, so its order and current row
        // outlast a closed screen. The code below reads them to see where the grid stands.
        Table *gomast = Dm->DbGomast;
        // The data module's opening order, restored before each opening so every one starts alike.
        const QString openingIndex = gomast->indexName();
        auto resetMemberTable = [&] {
            // An order set through field names counts as changed too, even if the index name is
            // the same. Setting the index only when needed avoids extra work before each opening.
            if (gomast->indexName() != openingIndex || !gomast->indexFieldNames().isEmpty())
                gomast->setIndexName(openingIndex);
            gomast->first();
        };

        // Watches the data module's connection, so it goes before the data module does.
        auto ledgerOwner = std::make_unique<Bench::StatementLedger>(Dm->Database.handle());
        Bench::StatementLedger &ledger = *ledgerOwner;
        // From here on, notify can take the SQL time out of paints and updates.
        app.ledger = &ledger;
        std::vector<Result> results;
        auto report = [&](const Op &op) {
            // Progress goes to stderr, which keeps stdout for the results.
            std::fprintf(stderr, "  measuring %s (%d samples)\n", op.name.c_str(), op.n);
            results.push_back(measure(op, ledger, warmups));
        };

        // ---- opening ----
        std::unique_ptr<TFrmCustomer> opened;
        // One entry for each call of the engine function, so warm-up and accounting rounds are in
        // it as well as the timed samples.
        std::vector<double> constructUs;
        // Starting values only. The first opening replaces both before the minimal screen is built
        // from them.
        int openVisible = 40, openHistory = 10;
        Op open;
        open.name = "open: create, show, activate, grid painted";
        open.n = nOpens;
        open.setup = [&](int) { resetMemberTable(); };
        open.engine = [&](int) {
            int64_t t0 = Bench::nowNs();
            opened = std::make_unique<TFrmCustomer>(nullptr);
            constructUs.push_back(micro(Bench::nowNs() - t0));
            PaintCounter paints;
            // Counting has to begin before show, or the first paint could be missed. Both counters
            // end with this function while the window lives on; Qt drops an event filter when its
            // object is destroyed.
            paints.watch(opened->memberGrid()->viewport());
            ActivationCounter active(opened.get());
            int paintsAtActivation = -1;
            opened->show();
            settle(
                [&] {
                    // Remembers how many paints had happened when the window was first seen
                    // active, then asks for one more. If the grid had painted once by then, the
                    // second paint ends the wait. Having rows is required too, so an empty grid
                    // does not count as opened.
                    if (active.activations > 0 && paintsAtActivation < 0)
                        paintsAtActivation = paints.paints;
                    return paintsAtActivation >= 0 && paints.paints > paintsAtActivation
                           && opened->memberGrid()->model()->rowCount() > 0;
                },
                "member screen opened and painted");
        };
        open.after = [&](int) {
            // Measured while the window still exists; the history size is that of the tallest of
            // the five grids. The window is destroyed afterwards, outside the timed part, and the
            // events this leaves are worked off there.
            openVisible = visibleRows(opened->memberGrid());
            openHistory = 1;
            const CustomerHistoryTabs *history = opened->history();
            for (DbGrid *g : {history->visitGrid(), history->registGrid(), history->salesGrid(), history->couponGrid(),
                              history->lockerGrid()})
                openHistory = std::max(openHistory, visibleRows(g));
            opened.reset();
            QCoreApplication::processEvents();
        };
        // The visible rows are known once a screen has opened: one opening sizes the direct side.
        resetMemberTable();
        open.engine(0);
        // The state and size have to be read before the cleanup on the next lines closes this
        // window.
        const bool maximized = opened->isMaximized();
        const QSize gridSize = opened->memberGrid()->viewport()->size();
        open.after(0);
        // Drops the constructor time of the sizing run, which is not one of the samples.
        constructUs.clear();
        const QByteArray todayText = Dates::toText(day).toUtf8();
        MinimalScreen minimal(direct, openVisible, openHistory);
        // At least two members exist, so front() on this list is valid.
        const std::vector<Key> firstKeys = keysInOrder(direct.handle(), "rowid", 1);
        open.direct = [&](int) {
            g_sink += minimal.count();
            g_sink += minimal.firstPage(false);
        };
        // Adds to the bare list what else the opened screen shows: the three counts, the histories
        // of the first member, the ticket list and the locker checks.
        open.view = [&](int) {
            g_sink += minimal.count();
            g_sink += minimal.firstPage(false);
            minimal.memberCounts(todayText);
            g_sink += minimal.histories(firstKeys.front().gono);
            minimal.ticketGrid();
            minimal.lockerChecks();
        };
        report(open);
        std::vector<double> constructKept = constructUs;
        const long long hwmOpen = Bench::peakRssKb();
        std::printf("member grid          %dx%d pixels, %d rows visible, history grids %d rows, window %s\n",
                    gridSize.width(), gridSize.height(), openVisible, openHistory,
                    maximized ? "maximised" : "NOT maximised");

        // ---- the screen that stays open for the rest ----
        resetMemberTable();
        std::unique_ptr<TFrmCustomer> screen = std::make_unique<TFrmCustomer>(nullptr);
        PaintCounter paints;
        paints.watch(screen->memberGrid()->viewport());
        ActivationCounter screenActive(screen.get());
        screen->show();
        // Needs both an activation and a paint; from here on this one window and its counter serve
        // all remaining operations.
        settle([&] { return screenActive.activations > 0 && paints.paints > 0; }, "member screen opened");
        DbGrid *grid = screen->memberGrid();
        grid->setFocus();

        // ---- scrolling, in the opening order and in name order ----
        const int pageRows = openVisible;
        for (bool byName : {false, true}) {
            const char *orderName = byName ? "name order" : "opening order";
            // Does something only when the index differs, so calling it before each sample costs
            // little. Name order goes through the screen's own command, the opening order through
            // the table.
            auto toOrder = [&] {
                if (byName && gomast->indexName() != QLatin1String("IName"))
                    screen->SortNameClick();
                else if (!byName && gomast->indexName() != openingIndex)
                    gomast->setIndexName(openingIndex);
                QCoreApplication::processEvents();
            };
            // How far one page down moves, measured once (untimed).
            toOrder();
            keyAndWait(grid, Qt::Key_Home, Qt::ControlModifier);
            keyAndPaint(paints, grid, Qt::Key_PageDown);
            // recNo counts from 0, so after one page down from the first row it equals the
            // distance moved: standing on record 38 means a step of 38.
            const int step = std::max(1, gomast->recNo());
            // Rounded up to cover the wanted rows: 5000 rows at a step of 38 give 5037 / 38 = 132
            // pages, which is 5016 rows.
            const int steps = (wantRows + step - 1) / step;
            // The keys are read beforehand, so that the statements can start at any page without
            // first looking for it. The extra page and row leave room beyond the last step.
            const std::vector<Key> keys = keysInOrder(direct.handle(), byName ? "Name, rowid" : "rowid", steps * step + pageRows + 1);
            const std::vector<Key> lastKeys = keysInOrder(direct.handle(), byName ? "Name DESC, rowid DESC" : "rowid DESC", 1);
            const std::vector<Key> &firstKey = keys;

            Op down;
            down.name = std::string("PageDown (") + std::to_string(steps * step) + " rows in " + std::to_string(steps) + "), " + orderName;
            down.n = steps;
            down.setup = [&, toOrder](int i) {
                // Only the first sample goes to the top; the others continue where the one before
                // stopped, so the samples together walk down the list.
                if (i == 0) {
                    toOrder();
                    keyAndWait(grid, Qt::Key_Home, Qt::ControlModifier);
                }
            };
            down.engine = [&](int) { keyAndPaint(paints, grid, Qt::Key_PageDown); };
            down.direct = [&, byName, step](int i) {
                // The row reached after sample i. With a step of 38, sample 0 gives 38, and the
                // page after keys[37] begins with that row. In a short list the index stays on the
                // last key; with two or more keys it is at least 1, so at - 1 is valid.
                const size_t at = std::min(keys.size() - 1, size_t(i + 1) * size_t(step));
                g_sink += minimal.pageAfter(byName, keys[at - 1]);
            };
            down.view = [&, byName, step](int i) {
                const size_t at = std::min(keys.size() - 1, size_t(i + 1) * size_t(step));
                g_sink += minimal.pageAfter(byName, keys[at - 1]);
                // The member on which the cursor lands, whose history lists a screen would have to
                // refill.
                g_sink += minimal.histories(keys[at].gono);
            };
            report(down);
            std::printf("page down            %s: %d rows a page, %d pages, ends on row %d\n", orderName, step, steps,
                        gomast->recNo());

            Op end;
            end.name = std::string("Ctrl+End, ") + orderName;
            end.n = nJumps;
            // Back to the top before each sample, since a jump to the end from the end would paint
            // nothing.
            end.setup = [&, toOrder](int) {
                toOrder();
                keyAndWait(grid, Qt::Key_Home, Qt::ControlModifier);
            };
            end.engine = [&](int) { keyAndPaint(paints, grid, Qt::Key_End, Qt::ControlModifier); };
            end.direct = [&, byName](int) { g_sink += minimal.lastPage(byName); };
            end.view = [&, byName](int) {
                g_sink += minimal.lastPage(byName);
                g_sink += minimal.histories(lastKeys.front().gono);
            };
            report(end);
            // recNo counts from 0, so the last of 1000 members is 999. No cleanup moves the cursor
            // after the last sample, so it still stands where the key put it.
            require(gomast->recNo() == int(members) - 1, "Ctrl+End did not reach the last member");

            Op start;
            start.name = std::string("Ctrl+Home from the end, ") + orderName;
            start.n = nJumps;
            start.setup = [&, toOrder](int) {
                toOrder();
                keyAndWait(grid, Qt::Key_End, Qt::ControlModifier);
            };
            start.engine = [&](int) { keyAndPaint(paints, grid, Qt::Key_Home, Qt::ControlModifier); };
            start.direct = [&, byName](int) { g_sink += minimal.firstPage(byName); };
            start.view = [&, byName](int) {
                g_sink += minimal.firstPage(byName);
                g_sink += minimal.histories(firstKey.front().gono);
            };
            report(start);

            // Paging back from the end: the same key as PageDown, far from the start of the list.
            const std::vector<Key> keysFromEnd = keysInOrder(direct.handle(), byName ? "Name DESC, rowid DESC" : "rowid DESC",
                                                             nPageUps * step + pageRows + 1);
            Op up;
            up.name = std::string("PageUp from the end (") + std::to_string(nPageUps * step) + " rows), " + orderName;
            up.n = nPageUps;
            up.setup = [&, toOrder](int i) {
                if (i == 0) {
                    toOrder();
                    keyAndWait(grid, Qt::Key_End, Qt::ControlModifier);
                }
            };
            up.engine = [&](int) { keyAndPaint(paints, grid, Qt::Key_PageUp); };
            up.direct = [&, byName, step](int i) {
                // Works as for PageDown but counted from the end: with a step of 38, sample 0 asks
                // for the rows before keysFromEnd[37], the nearest of which is keysFromEnd[38].
                const size_t at = std::min(keysFromEnd.size() - 1, size_t(i + 1) * size_t(step));
                g_sink += minimal.pageBefore(byName, keysFromEnd[at - 1]);
            };
            up.view = [&, byName, step](int i) {
                const size_t at = std::min(keysFromEnd.size() - 1, size_t(i + 1) * size_t(step));
                g_sink += minimal.pageBefore(byName, keysFromEnd[at - 1]);
                g_sink += minimal.histories(keysFromEnd[at].gono);
            };
            report(up);
        }
        const long long hwmScroll = Bench::peakRssKb();

        // ---- changing the order (the grid's pop-up menu) ----
        for (bool toName : {true, false}) {
            Op sort;
            sort.name = toName ? "order by name (SortName) on a random member" : "order by number (SortGono) on a random member";
            sort.n = nSorts;
            sort.setup = [&, toName](int i) {
                // From the other order, standing on a member somewhere in the list.
                if (toName)
                    screen->SortGonoClick();
                else
                    screen->SortNameClick();
                QCoreApplication::processEvents();
                const Member &m = picks[size_t(i) % picks.size()];
                // Finding the member is part of the untimed setup; the sample measures only the
                // change of order around it. The statements of the same sample number use the same
                // member.
                require(gomast->locate(QStringLiteral("Gono"), QString::fromUtf8(m.key.gono)), "member to stand on");
                // The condition holds at once, but four rounds of events still run. They let the
                // repaint from the move finish, so it is not taken for the result of the order
                // change.
                settle([] { return true; }, "member moved");
            };
            sort.engine = [&, toName](int) {
                const int before = paints.paints;
                if (toName)
                    screen->SortNameClick();
                else
                    screen->SortGonoClick();
                settle([&] { return paints.paints > before; }, "grid repaint after an order change");
            };
            sort.direct = [&, toName](int i) {
                const Member &m = picks[size_t(i) % picks.size()];
                g_sink += minimal.count();
                // toName false selects the Gono order in pageAround, the counterpart of SortGono.
                g_sink += minimal.pageAround(toName, m.key);
            };
            sort.view = [&, toName](int i) {
                const Member &m = picks[size_t(i) % picks.size()];
                g_sink += minimal.count();
                g_sink += minimal.pageAround(toName, m.key);
                g_sink += minimal.rank(toName, m.key);
            };
            report(sort);
        }
        const long long hwmSort = Bench::peakRssKb();

        // ---- searching (the member search dialog over the screen) ----
        std::unique_ptr<TFrmGoFind> find;
        PaintCounter findPaints;
        auto openFind = [&](int kind, const QString &text) {
            // Created on first use and kept until find is reset, so the name and mobile searches
            // share one dialog, while the number search gets a new one for each sample. Creating
            // it falls in the untimed setup.
            if (!find) {
                find = std::make_unique<TFrmGoFind>(screen.get());
                findPaints.watch(find->DBGrid->viewport());
                find->show();
                settle([&] { return find->isActiveWindow(); }, "search dialog shown");
            }
            find->setItemIndex(kind);
            find->edtFindName->setText(text);
        };
        // The pointer to member says which prepared text to type, so that one loop body serves
        // both kinds of search.
        struct TextKind { const char *name; int kind; QString Member::*text; };
        const TextKind textKinds[] = {{"search: name part (2 letters)", MemberSearch::Name, &Member::namePart},
                                      {"search: mobile, last 4 digits", MemberSearch::Mobile, &Member::phonePart}};
        long long listed = 0, listings = 0;
        for (const TextKind &tk : textKinds) {
            // The statement comes from MemberSearch rather than being written out here, so the
            // direct side follows a change made there.
            const QByteArray sql = MemberSearch::listSql(tk.kind).toUtf8();
            Op search;
            search.name = tk.name;
            search.n = nSearches;
            search.setup = [&, tk](int i) { openFind(tk.kind, picks[size_t(i) % picks.size()].*tk.text); };
            search.engine = [&](int) {
                const int before = findPaints.paints;
                find->btnFindClick();
                settle([&] { return findPaints.paints > before; }, "search list painted");
            };
            // The grid shows a long list as it is scrolled to; what the search found is counted apart.
            search.after = [&](int) {
                // Runs after warm-up and accounting rounds too; the average divides by the number
                // of calls counted here, so it stays right.
                listed += Dm->QrAnalyze->recordCount();
                ++listings;
            };
            auto statement = [&, sql, tk](int i) {
                // Percent signs on both sides ask for the text anywhere in the column: "BC"
                // becomes "%BC%".
                const QByteArray pattern = "%" + (picks[size_t(i) % picks.size()].*tk.text).toUtf8() + "%";
                g_sink += direct.run(sql.constData(), {pattern});
            };
            search.direct = statement;
            // The list is all this view shows, so both baselines run the same statement.
            search.view = statement;
            report(search);
            std::printf("%-20s %.1f members listed a search on average\n", tk.kind == MemberSearch::Name ? "name search" : "mobile search",
                        double(listed) / double(std::max(1LL, listings)));
            listed = listings = 0;
        }
        find.reset();
        QCoreApplication::processEvents();

        // By number: the dialog finds the member and closes; the screen comes back to the front
        // (its activation refreshes the counts) and shows the member.
        int reactivatedByItself = 0, numberSearches = 0;
        Op byNumber;
        byNumber.name = "search: number, dialog closes, member shown";
        byNumber.n = nSearches;
        byNumber.setup = [&](int i) {
            screen->SortNameClick(); // from another order, as after a name search
            openFind(MemberSearch::Number, picks[size_t(i) % picks.size()].gonoTyped);
        };
        byNumber.engine = [&](int i) {
            // Both counts are taken before the click, because closing the dialog can bring the
            // screen to the front at once.
            const int activations = screenActive.activations, before = paints.paints;
            find->btnFindClick();
            require(!find->isVisible(), "number search did not find " + picks[size_t(i) % picks.size()].gonoTyped.toStdString());
            // The window system gives the focus back to the owner of a closed dialog.
            QCoreApplication::processEvents();
            ++numberSearches;
            // Without a window manager the screen may not become active again by itself. It is
            // then activated here, so that the wait below can end; how often each case happened is
            // printed at the end.
            if (screenActive.activations > activations)
                ++reactivatedByItself;
            else
                screen->activateWindow();
            settle([&] { return screenActive.activations > activations && paints.paints > before; },
                   "member screen back in front");
        };
        byNumber.after = [&](int) {
            find.reset();
            QCoreApplication::processEvents();
        };
        const QByteArray byGonoSql = "SELECT rowid, * FROM Gomast WHERE Gono = ?1 ORDER BY Gono, rowid LIMIT 1";
        byNumber.direct = [&](int i) { g_sink += direct.run(byGonoSql.constData(), {picks[size_t(i) % picks.size()].key.gono}); };
        byNumber.view = [&](int i) {
            const Member &m = picks[size_t(i) % picks.size()];
            g_sink += direct.run(byGonoSql.constData(), {m.key.gono});
            // false means the Gono order here, the order in which the member is looked up.
            g_sink += minimal.pageAround(false, m.key);
            g_sink += minimal.rank(false, m.key);
            g_sink += minimal.histories(m.key.gono);
            minimal.memberCounts(todayText);
        };
        report(byNumber);
        const long long hwmSearch = Bench::peakRssKb();

        // ---- results ----
        std::printf("\ntimes in milliseconds; engine = the screen until its grid painted the result;\n"
                    "direct = the bare statements (count + first page, the page, the search statement) through the\n"
                    "sqlite3 C API; view = a minimal screen showing the same view (adds histories, counts, position)\n");
        const int w = 50;
        std::printf("%-*s %4s %8s %8s %8s %8s %8s %7s %7s %7s\n", w, "operation", "n", "eng med", "eng p95", "dir med",
                    "dir p95", "view med", "x dir", "x dir95", "x view");
        auto ms = [](double us) { return us / 1000.0; };
        // The last columns divide engine by baseline: 12 ms against 0.4 ms prints 30.0.
        for (const Result &r : results)
            std::printf("%-*s %4d %8.2f %8.2f %8.3f %8.3f %8.3f %7.1f %7.1f %7.1f\n", w, r.name.c_str(), r.n,
                        ms(r.engine.median), ms(r.engine.p95), ms(r.direct.median), ms(r.direct.p95), ms(r.view.median),
                        r.engine.median / r.direct.median, r.engine.p95 / r.direct.p95, r.engine.median / r.view.median);
        if (!constructKept.empty()) {
            const Bench::Summary c = Bench::summarize(constructKept);
            std::printf("of the opening, the constructor alone: median %.2f ms, p95 %.2f ms\n", ms(c.median), ms(c.p95));
        }

        std::printf("\nwhere the engine's time goes (accounting pass, all samples, means per operation; every statement\n"
                    "counted, so a little slower than above): sql = statements run, repaint = window updates without\n"
                    "the SQL inside them, rest = signals, model resets, layout; sql/view = the engine's SQL against the\n"
                    "minimal screen's; rows = handed to the program; vm steps = SQLite's work, a measure of the rows\n"
                    "stepped over)\n");
        std::printf("%-*s %7s %7s %7s %7s %8s %7s %8s %8s %11s %10s\n", w, "operation", "ms/op", "sql", "repaint", "rest",
                    "sql/view", "stmt/op", "rows/op", "max rows", "vm steps/op", "max OFFSET");
        long long largest = 0;
        std::string largestWhere;
        for (const Result &r : results) {
            const double n = double(r.n);
            // All three end up in milliseconds for one operation: 240,000 µs over 12 samples is 20
            // ms, while the ledger and paint sums start from nanoseconds. As repaint already
            // excludes SQL, subtracting both from the total takes nothing off twice.
            const double wall = r.accountedUs / n / 1000.0, sql = double(r.total.ns) / n / 1e6,
                         repaint = double(r.repaintNs) / n / 1e6;
            std::printf("%-*s %7.2f %7.2f %7.2f %7.2f %8.1f %7.1f %8.1f %8lld %11.0f %10lld\n", w, r.name.c_str(), wall, sql,
                        repaint, wall - sql - repaint, sql * 1000.0 / r.view.median, double(r.total.runs) / n,
                        double(r.total.rows) / n, r.total.maxRows, double(r.total.vmSteps) / n, r.total.maxOffset);
            // On equal counts the earlier operation keeps its place.
            if (r.total.maxRows > largest) {
                largest = r.total.maxRows;
                largestWhere = r.name;
            }
        }
        // A single statement that returned at least as many rows as there are members is taken as
        // a sign of a full read.
        std::printf("largest single read into the program: %lld rows (%s) of %lld members: %s\n", largest,
                    largestWhere.c_str(), members,
                    largest < members ? "no command reads every member into the grids" : "A COMMAND READS EVERY MEMBER");
        std::printf("\npainting (ms per operation): all paint events, then the three longest kinds of widget\n");
        for (const Result &r : results) {
            std::printf("%-*s %6.2f ", w, r.name.c_str(), double(r.paintNs) / double(r.n) / 1e6);
            for (size_t k = 0; k < r.paints.size() && k < 3; ++k)
                std::printf("  %s %.2f", r.paints[k].second.c_str(), double(r.paints[k].first.ns) / double(r.n) / 1e6);
            std::printf("\n");
        }

        for (const Result &r : results) {
            const double xDir = r.engine.median / r.direct.median, xView = r.engine.median / r.view.median;
            // An operation is left out only if it stays within the limit against both baselines;
            // exceeding one is enough to be explained.
            if (xDir <= explainAbove && xView <= explainAbove)
                continue;
            std::printf("\n%s: %.1fx the bare statements, %.1fx the minimal screen; the engine's slowest statements:\n",
                        r.name.c_str(), xDir, xView);
            for (const auto &s : r.slowest) {
                // The first figure is per sample, the next three are per run of the statement: 24
                // runs in 12 samples are 2.00 runs/op. A negative maxOffset means there is no
                // OFFSET to print. The temporary strings live until printf has returned.
                std::printf("  %.2f runs/op, %.3f ms each, %.1f rows/run, %.0f vm steps/run (most %lld)%s: %s\n",
                            double(s.runs) / r.n, double(s.ns) / 1e6 / double(s.runs), double(s.rows) / double(s.runs),
                            double(s.vmSteps) / double(s.runs), s.maxVmSteps,
                            s.maxOffset >= 0 ? (", OFFSET up to " + std::to_string(s.maxOffset)).c_str() : "",
                            Bench::shortenedSql(s.sql).c_str());
                // The plan is asked for on the direct connection, so explaining a statement does
                // not add to the data module's.
                for (const auto &line : planOf(direct, s.sql))
                    std::printf("      plan: %s\n", line.c_str());
            }
            std::printf("  painting %.2f ms/op in %.0f paint events/op, %.0f kilopixels/op; longest:\n", double(r.paintNs) / r.n / 1e6,
                        [&] { double c = 0; for (const auto &p : r.paints) c += double(p.first.count); return c / r.n; }(),
                        [&] { double a = 0; for (const auto &p : r.paints) a += double(p.first.pixels); return a / r.n / 1000; }());
            for (size_t k = 0; k < r.paints.size() && k < 6; ++k)
                std::printf("    %-32s %.2f ms/op, %.1f paints/op, %.0f kilopixels/op\n", r.paints[k].second.c_str(),
                            double(r.paints[k].first.ns) / r.n / 1e6, double(r.paints[k].first.count) / r.n,
                            double(r.paints[k].first.pixels) / r.n / 1000);
        }

        std::printf("\nnumber search: the screen came back to the front by itself %d of %d times (else activated as the "
                    "window system would)\n", reactivatedByItself, numberSearches);
        std::printf("peak RSS (VmHWM)     start %lld kB, data module open %lld kB, after openings %lld kB, after scrolling "
                    "%lld kB, after order changes %lld kB, after searches %lld kB\n",
                    hwmStart, hwmDm, hwmOpen, hwmScroll, hwmSort, hwmSearch);
        // The order matters: the screen goes first, while the data module it uses still exists,
        // then the ledger, then the module whose connection the ledger watches.
        screen.reset();
        QCoreApplication::processEvents();
        // Cleared before the ledger is destroyed, since notify would otherwise keep a pointer to a
        // dead object.
        app.ledger = nullptr;
        ledgerOwner.reset();
        // Read before the data module is deleted, because the connection ends with it. SQLite
        // counts the rows inserted, updated or deleted since the connection was opened.
        const int changes = sqlite3_total_changes(Dm->Database.handle());
        delete Dm;
        Dm = nullptr;
        // Compared only after the data module is gone, so that a write made while closing is
        // noticed too.
        const bool untouched = stampOf(file) == stampBefore;
        std::printf("data file            %d rows changed through the data module; file %s\n", changes,
                    untouched ? "unchanged (size and time)" : "CHANGED");
        std::printf("peak RSS at the end  %lld kB; load average %s\n", Bench::peakRssKb(), qPrintable(loadAverage()));
        // Either sign of a write makes the run fail, even though its figures have already been
        // printed.
        if (changes != 0 || !untouched)
            return 1;
    } catch (const std::exception &e) {
        std::fprintf(stderr, "bench_customer: %s\n", e.what());
        return 1;
    }
    return g_sink == 42 ? 3 : 0; // keeps the reads from being optimised away
}
