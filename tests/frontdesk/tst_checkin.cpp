// The check-in decision of both pop-ups as one table each, the record path on a real data
// folder, and two desks checking one member in at the same moment.
#include "frontdesk/CheckIn.h"
#include "DataFixture.h"
#include "data/EngineServices.h"
#include "frontdesk/uVisit.h"
#include "frontdesk/uVisit2.h"
#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QProcess>
#include <QTest>
#include <QThread>
#include <sqlite3.h>
#include <atomic>
#include <cstdio>
#include <thread>

using namespace CheckIn;

// Feeds hand-built Facts to decidePeriod and decideCoupon and compares the Outcome with table
// rows, then runs readFacts and checkIn against a database and inspects the stored rows. checkIn
// takes the decision as a callback, which lets a test substitute a fixed answer or start a rival
// desk between the read and the write. Tests that need a second process start this same program
// again, and main picks the child's role from an environment variable. Tests on stored data start
// a DataFixture first, because they work through the shared Dm. The two macros let QVariant, and
// so the test tables, carry these types.
Q_DECLARE_METATYPE(CheckIn::Facts)
Q_DECLARE_METATYPE(CheckIn::Verdict)

namespace {

const QDateTime kNow(QDate(2026, 12, 17), QTime(10, 0)); // a Thursday ("목")

// A decision that lets the member in, lowering a coupon or not: what is recorded then.
Decision letIn(bool lowerCoupon)
{
    // Ignores the facts it is given, so the recording tests don't depend on the rules of either
    // pop-up. The verdict keeps its default, since these tests look at what is stored.
    return [lowerCoupon](const Facts &, const QDateTime &) {
        Outcome o;
        o.record = true;
        o.lowerCoupon = lowerCoupon;
        return o;
    };
}

// A period member whose membership and enrolment cover today, every weekday, no time limit.
Facts periodMember()
{
    // Start and end time stay empty, which the rule takes as no time limit. The tables below start
    // from this accepted member and break one condition at a time.
    Facts f;
    f.gono = "00001";
    f.name = "홍길동";
    f.sex = "남";
    f.startDate = "2026-12-01";
    f.endDate = "2027-01-31";
    f.enrolments = {{"2026-12-01", "2027-01-31", "월화수목금토일"}};
    return f;
}

// Five visits left and no expiry date. An accepted check-in therefore announces 4, while a refusal
// that leaves the coupon alone announces 5.
Facts couponMember()
{
    Facts f;
    f.gono = "00002";
    f.name = "김영희";
    f.sex = "여";
    f.jancount = 5;
    return f;
}

// Takes the facts by value and changes that copy, so the base member shared by a whole table stays
// as it was for the next row.
template <typename Change>
Facts with(Facts f, Change change)
{
    change(f);
    return f;
}

// Sets the locker number on the member and the locker row together. Rows that need one without the
// other clear or set racaNo themselves.
Facts lockerOf(Facts f, bool inUse, const QString &eDate)
{
    f.racaNo = "12";
    f.locker = {true, inUse, eDate};
    return f;
}

// Has no flag for a red first line, because row() expects that line not to be red in both tables.
// The defaults let a row leave out trailing lines and flags.
struct Expect
{
    QString prompt, line1, line2, line3;
    bool red2 = false, red3 = false;
};

// The order here has to match the order in which row() streams its values, and the names have to
// match the QFETCH calls in compareOutcome and the test slots.
void addColumns()
{
    QTest::addColumn<Facts>("facts");
    QTest::addColumn<QDateTime>("now");
    QTest::addColumn<Verdict>("verdict");
    QTest::addColumn<QString>("prompt");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QList<bool>>("red");
}

// The name goes through "%s" because addRow takes a printf format; a percent sign in a name would
// otherwise be read as a conversion.
void row(const char *name, const Facts &f, const QDateTime &now, Verdict v, const Expect &e)
{
    QTest::addRow("%s", name) << f << now << v << e.prompt << QStringList{e.line1, e.line2, e.line3}
                              << QList<bool>{false, e.red2, e.red3};
}

// QFETCH reads the current row of whichever test is running, so both tables share this check. A
// failing QCOMPARE returns from this helper alone, and the calling slot still runs its own last
// check.
void compareOutcome(const Outcome &o)
{
    QFETCH(Verdict, verdict);
    QFETCH(QString, prompt);
    QFETCH(QStringList, lines);
    QFETCH(QList<bool>, red);
    QCOMPARE(o.verdict, verdict);
    QCOMPARE(o.prompt, prompt);
    QCOMPARE((QStringList{o.lines[0].text, o.lines[1].text, o.lines[2].text}), lines);
    QCOMPARE((QList<bool>{o.lines[0].red, o.lines[1].red, o.lines[2].red}), red);
    // Ties recording to the verdict: an accepted member must be recorded, and a refused one must
    // not be.
    QCOMPARE(o.record, verdict == Verdict::Accepted);
}

QDateTime at(int h, int m) { return QDateTime(kNow.date(), QTime(h, m)); }

// Any kind other than "coupon" gets the period rule, matching the choice popupLines makes.
Outcome decideKind(const QString &kind, const Facts &f, const QDateTime &now)
{
    return kind == QLatin1String("coupon") ? decideCoupon(f, now) : decidePeriod(f, now);
}

// The member both desks check in: a coupon member with one visit left, or a period member who
// may come once a day (the settings' default).
void addContestedMember(const QString &kind)
{
    if (kind == QLatin1String("coupon")) {
        addMember({{"Gubun", "쿠폰회원"}, {"Jancount", 1}, {"Incount", 4}});
        return;
    }
    // Jancount is 1 here as well, to show that a period check-in leaves it alone: it is still 1
    // afterwards, where the coupon member's drops to 0. The enrolment added next is needed too,
    // since without one the rule answers WrongWeekday.
    addMember({{"Gubun", "기간회원"}, {"StartDate", "2026-12-01"}, {"EndDate", "2026-12-31"}, {"Incount", 4}, {"Jancount", 1}});
    Dm->Database.exec("INSERT INTO Registry (Gono, StartDate, EndDate, Week) VALUES ('00001', '2026-12-01', '2026-12-31', '월화수목금토일')");
}

// The other desk of the in-process interleaving: its own connection to the file, on a thread of
// its own, telling when it has to wait for the file.
struct OtherDesk
{
    // The thread has to be joined before this object goes away, because destroying a joinable
    // std::thread ends the program.
    std::thread thread;
    // Atomic because the desk's thread sets them while the test thread polls them in settled().
    // The plain fields done and error are to be read after the join.
    std::atomic<bool> waiting{false}, finished{false};
    Done done;
    QString error;

    // SQLite calls this on the waiting desk's thread when the file is locked, with the number of
    // earlier calls for the same lock. Non-zero means try again; zero makes the statement fail as
    // busy.
    static int busy(void *self, int tries)
    {
        static_cast<OtherDesk *>(self)->waiting = true;
        QThread::msleep(5);
        return tries < 2000; // gives up after about ten seconds
    }
    void start(const QString &file, const QString &kind)
    {
        // File and kind are captured by copy because the thread may outlive the caller's strings.
        // The object itself is captured by pointer, so it must not move while the thread runs.
        thread = std::thread([this, file, kind] {
            try {
                SqliteDb db;
                Engine::openDatabase(db, file, false);
                // A connection has one busy handler, so this replaces any that was set while
                // opening. It has to be in place before checkIn, or the wait would go unnoticed by
                // settled().
                sqlite3_busy_handler(db.handle(), &OtherDesk::busy, this);
                done = checkIn(db, "00001", kNow, [&](const Facts &f, const QDateTime &now) { return decideKind(kind, f, now); });
            } catch (const DbError &e) {
                // Kept as text for the test to report, since an exception leaving a thread
                // function would end the whole program.
                error = e.message();
            }
            // Set after success and after a DbError alike, so settled() doesn't sit out its full
            // limit when the desk has failed.
            finished = true;
        });
    }
    // Until the other desk has either checked in or is held at the file.
    bool settled() const
    {
        // Polls for at most ten seconds and then returns false, so a desk that neither waits nor
        // finishes fails the test instead of hanging it.
        QElapsedTimer t;
        t.start();
        while (!waiting && !finished && t.elapsed() < 10000)
            QThread::msleep(1);
        return waiting || finished;
    }
};

// The other desk as a real second process: this test program in its child mode.
int otherDeskProcess(const QString &kind, const QString &file, const QString &now)
{
    SqliteDb db;
    Engine::openDatabase(db, file, false);
    const Done d = checkIn(db, "00001", QDateTime::fromString(now, Qt::ISODate), [&](const Facts &f, const QDateTime &at) {
        // Printed from inside the decision, when the member has been read and nothing is written
        // yet. The parent waits for this word before it opens its own pop-up.
        std::printf("deciding\n");
        // Output to a pipe is buffered, so without the flush the parent would see the word only
        // when this process ends, too late for the two desks to overlap.
        std::fflush(stdout);
        QThread::msleep(400); // long enough for the first desk to reach the member meanwhile
        return decideKind(kind, f, at);
    });
    std::printf("verdict %d %lld\n", int(d.outcome.verdict), d.visitRow);
    return 0;
}

// The pop-up the member screen opens for a member of kind ("coupon" or "period") checks member
// 00001 in; its first two lines as shown.
QStringList popupLines(const QString &kind)
{
    // The Run functions below open a modal dialog, so the handler has to be registered beforehand.
    // It runs the activation step itself, copies the two labels while the pop-up still exists, and
    // closes it as accepted.
    TestSupport::ModalScript script;
    QStringList lines;
    auto decideHere = [&](QDialog *d) {
        auto *popup = qobject_cast<TVisitPopup *>(d);
        popup->FormActivate();
        lines = QStringList{popup->lblFirstLine->text(), popup->lblSecondLine->text()};
        return int(QDialog::Accepted);
    };
    // Both names get the same handler, as the pop-ups share the base class the cast asks for.
    script.on("FrmVisit", decideHere);
    script.on("FrmVisit2", decideHere);
    if (kind == "coupon")
        RunCouponCheckIn(nullptr, "00001");
    else
        RunPeriodCheckIn(nullptr, "00001");
    return lines;
}

// Another desk's edit of the member as a real second process: this test program running sql.
int otherDeskEdit(const QString &file, const QString &sql)
{
    SqliteDb db;
    Engine::openDatabase(db, file, false);
    db.exec(sql);
    return 0;
}

} // namespace

// Qt Test runs the private slots in the order they are declared. A slot ending in _data fills the
// table for the slot of the same name, which then runs once per row.
class TestCheckIn : public QObject
{
    Q_OBJECT
private slots:
    // Rows that break two rules at once pin the order of the checks: membership period, then
    // visited today, then time of day, then weekday. The first broken rule decides the sound and
    // the text.
    void period_data()
    {
        addColumns();
        const QString refused = "홍길동 회원님";
        const QString welcome = "홍길동 회원님 환영합니다.";
        const QString until = "기간 만료일 : 2027-01-31";
        const Facts p = periodMember();
        // Moves the enrolment's end along with the membership's, so the weekday check still passes
        // and the days left are the one thing that varies.
        auto endingIn = [&](int days) {
            return with(p, [&](Facts &f) {
                f.endDate = Dates::toText(kNow.date().addDays(days));
                f.enrolments[0].endDate = f.endDate;
            });
        };

        row("accepted", p, kNow, Verdict::Accepted, {"OK.wav", welcome, "", until});
        row("ends today counts 0 days", endingIn(0), kNow, Verdict::Accepted,
            {"OK.wav", "홍길동 회원님 0일 남았습니다.", "", "기간 만료일 : 2026-12-17"});
        // The countdown replaces the welcome for 0 to 6 days left. The 17th plus 6 is the 23rd and
        // still counts down; plus 7 is the 24th and gives the plain welcome.
        row("6 days left", endingIn(6), kNow, Verdict::Accepted,
            {"OK.wav", "홍길동 회원님 6일 남았습니다.", "", "기간 만료일 : 2026-12-23"});
        row("7 days left welcomes", endingIn(7), kNow, Verdict::Accepted,
            {"OK.wav", welcome, "", "기간 만료일 : 2026-12-24"});

        row("starts tomorrow", with(p, [](Facts &f) { f.startDate = "2026-12-18"; }), kNow, Verdict::NotInPeriod,
            {"NO3.wav", refused, "이용할 수 없는 기간입니다.", "", true});
        row("period beats visited", with(p, [](Facts &f) { f.endDate = "2026-12-16"; f.visitedToday = true; }), kNow,
            Verdict::NotInPeriod, {"NO3.wav", refused, "이용할 수 없는 기간입니다.", "", true});
        // Month 13 is no date, yet as text "2027-13-01" sorts after today. A plain text comparison
        // would let this member in.
        row("member dates that do not convert", with(p, [](Facts &f) { f.endDate = "2027-13-01"; }), kNow,
            Verdict::NotInPeriod, {"NO3.wav", refused, "이용할 수 없는 기간입니다.", "", true});

        // The space at the end of the second line is part of the expected text, and the coupon
        // pop-up words the same refusal differently.
        row("visited today", with(p, [](Facts &f) { f.visitedToday = true; }), kNow, Verdict::VisitedToday,
            {"NO2.wav", refused, "오늘은 이용하셨습니다. ", "", true});
        row("visited today, several a day allowed",
            with(p, [](Facts &f) { f.visitedToday = true; f.severalVisitsAllowed = true; }), kNow, Verdict::Accepted,
            {"OK.wav", welcome, "", until});
        // At 10:00 the window 11:00 to 12:00 would refuse as well, but the earlier visit is what
        // gets reported.
        row("visited beats time window",
            with(p, [](Facts &f) { f.visitedToday = true; f.startTime = "11:00"; f.endTime = "12:00"; }), kNow,
            Verdict::VisitedToday, {"NO2.wav", refused, "오늘은 이용하셨습니다. ", "", true});

        const Facts nineToSix = with(p, [](Facts &f) { f.startTime = "09:00"; f.endTime = "18:00"; });
        const Expect outside{"NO4.wav", refused, "이용할 수 없는 시간입니다. ", "", true};
        row("time 18:00 inclusive", nineToSix, at(18, 0), Verdict::Accepted, {"OK.wav", welcome, "", until});
        row("time 18:01", nineToSix, at(18, 1), Verdict::OutsideTime, outside);
        row("time 09:00 inclusive", nineToSix, at(9, 0), Verdict::Accepted, {"OK.wav", welcome, "", until});
        row("time 08:59", nineToSix, at(8, 59), Verdict::OutsideTime, outside);
        // One missing bound lifts the whole limit: 23:30 is accepted although the end time is
        // still 18:00, and in the next row 05:00 is accepted although the start is still 09:00.
        row("no start time, no limit", with(nineToSix, [](Facts &f) { f.startTime.clear(); }), at(23, 30),
            Verdict::Accepted, {"OK.wav", welcome, "", until});
        row("no end time, no limit", with(nineToSix, [](Facts &f) { f.endTime.clear(); }), at(5, 0),
            Verdict::Accepted, {"OK.wav", welcome, "", until});
        // As text "9:00" sorts after "10:00", so an unpadded comparison would refuse this member.
        // Read as 09:00 it accepts 10:00, and the next row shows it still refuses 08:30.
        row("unpadded start 9:00 at 10:00", with(nineToSix, [](Facts &f) { f.startTime = "9:00"; }), at(10, 0),
            Verdict::Accepted, {"OK.wav", welcome, "", until});
        row("unpadded start 9:00 at 08:30", with(nineToSix, [](Facts &f) { f.startTime = "9:00"; }), at(8, 30),
            Verdict::OutsideTime, outside);
        row("time beats weekday",
            with(nineToSix, [](Facts &f) { f.enrolments[0].week = "월화수"; }), at(19, 0), Verdict::OutsideTime, outside);

        const Expect wrongDay{"NO5.wav", refused, "이용하실 수 없는 요일입니다.", "", true};
        row("weekday not enrolled", with(p, [](Facts &f) { f.enrolments[0].week = "월화수"; }), kNow,
            Verdict::WrongWeekday, wrongDay);
        // The membership itself still covers today. An enrolment that ended yesterday gives no
        // weekdays, so the answer is the weekday refusal and not the period one.
        row("no enrolment covers today",
            with(p, [](Facts &f) { f.enrolments[0].endDate = "2026-12-16"; }), kNow, Verdict::WrongWeekday, wrongDay);
        row("no enrolment at all", with(p, [](Facts &f) { f.enrolments.clear(); }), kNow, Verdict::WrongWeekday, wrongDay);
        // The broken enrolment is put first, so the rule has to go on past it to the good one. The
        // 30th of February doesn't exist, and the unreadable end date is no better.
        row("broken enrolment skipped, good one counts",
            with(p, [](Facts &f) { f.enrolments.insert(f.enrolments.begin(), {"2026-02-30", "x", "목"}); }), kNow,
            Verdict::Accepted, {"OK.wav", welcome, "", until});
        // The week text does contain today's weekday, but without a start date the enrolment
        // doesn't count.
        row("only a broken enrolment",
            with(p, [](Facts &f) { f.enrolments = {{"", "2027-01-31", "목"}}; }), kNow, Verdict::WrongWeekday, wrongDay);
        // Both enrolments cover today, the second on its last day. The first allows Monday alone,
        // so the search must not stop at the first one that covers the date.
        row("second enrolment has the weekday",
            with(p, [](Facts &f) { f.enrolments = {{"2026-12-01", "2027-01-31", "월"}, {"2026-12-10", "2026-12-17", "목금"}}; }),
            kNow, Verdict::Accepted, {"OK.wav", welcome, "", until});

        // An expired locker doesn't refuse the member. It changes the sound and puts a red warning
        // in the third line, where the membership's end date would otherwise stand.
        row("locker expired yesterday", lockerOf(p, true, "2026-12-16"), kNow, Verdict::Accepted,
            {"NO6.wav", welcome, "라카 번호  : 12", "라카 기간 만료 [2026-12-16]", false, true});
        row("locker ends today", lockerOf(p, true, "2026-12-17"), kNow, Verdict::Accepted,
            {"OK.wav", welcome, "라카 번호  : 12", until});
        // The end date is long past, but a locker not in use raises no warning. The number is
        // still shown, unlike in the coupon pop-up.
        row("locker not in use", lockerOf(p, false, "2026-01-01"), kNow, Verdict::Accepted,
            {"OK.wav", welcome, "라카 번호  : 12", until});
        row("locker number without a locker row", with(p, [](Facts &f) { f.racaNo = "7"; }), kNow, Verdict::Accepted,
            {"OK.wav", welcome, "라카 번호  : 7", until});
        // Without a number on the member the locker row is ignored, even though it is in use and
        // expired.
        row("locker row but no number", with(lockerOf(p, true, "2026-01-01"), [](Facts &f) { f.racaNo.clear(); }),
            kNow, Verdict::Accepted, {"OK.wav", welcome, "", until});
    }
    void period()
    {
        QFETCH(Facts, facts);
        QFETCH(QDateTime, now);
        const Outcome o = decidePeriod(facts, now);
        compareOutcome(o);
        QVERIFY(!o.lowerCoupon);
    }

    void coupon_data()
    {
        addColumns();
        const QString refused = "김영희 회원님";
        const QString welcome = "김영희 회원님 환영합니다.";
        const Facts c = couponMember();
        const Expect none{"NO1.wav", refused, "이용 하실 수 없습니다.", "잔여횟수는 0 회 입니다.", true};

        // An accepted coupon shows the count after this visit, 5 - 1 = 4. Refusals show the count
        // as it stands.
        row("accepted", c, kNow, Verdict::Accepted, {"OK.wav", welcome, "", "잔여횟수는 4 회 입니다."});
        row("last visit", with(c, [](Facts &f) { f.jancount = 1; }), kNow, Verdict::Accepted,
            {"OK.wav", welcome, "", "잔여횟수는 0 회 입니다."});
        row("no visits left", with(c, [](Facts &f) { f.jancount = 0; }), kNow, Verdict::NotUsable, none);
        row("expires today", with(c, [](Facts &f) { f.expireDate = "2026-12-17"; }), kNow, Verdict::Accepted,
            {"OK.wav", welcome, "", "잔여횟수는 4 회 입니다."});
        row("expired yesterday", with(c, [](Facts &f) { f.expireDate = "2026-12-16"; }), kNow, Verdict::NotUsable,
            {"NO1.wav", refused, "이용 하실 수 없습니다.", "잔여횟수는 5 회 입니다.", true});
        // The opposite of the period rule, where dates that don't convert refuse the member: here
        // an unreadable expiry is treated as no expiry.
        row("expiry that is no date sets no limit", with(c, [](Facts &f) { f.expireDate = "언제나"; }), kNow,
            Verdict::Accepted, {"OK.wav", welcome, "", "잔여횟수는 4 회 입니다."});
        row("visited today", with(c, [](Facts &f) { f.visitedToday = true; }), kNow, Verdict::VisitedToday,
            {"NO2.wav", refused, "오늘은 이미 이용하셨습니다.", "잔여횟수는 5 회 입니다.", true});
        // The empty coupon is checked before today's visit, so the member hears NO1 and sees 0
        // left.
        row("no visits beats visited", with(c, [](Facts &f) { f.jancount = 0; f.visitedToday = true; }), kNow,
            Verdict::NotUsable, none);
        row("visited today, several a day allowed",
            with(c, [](Facts &f) { f.visitedToday = true; f.severalVisitsAllowed = true; }), kNow, Verdict::Accepted,
            {"OK.wav", welcome, "", "잔여횟수는 4 회 입니다."});
        // The warning takes the second line here, because the third is kept for the visits left.
        row("locker expired", lockerOf(c, true, "2026-12-16"), kNow, Verdict::Accepted,
            {"NO6.wav", welcome, "라카 기간 만료 [2026-12-16]", "잔여횟수는 4 회 입니다.", true});
        row("locker in use", lockerOf(c, true, "2027-03-01"), kNow, Verdict::Accepted,
            {"OK.wav", welcome, "라카 번호 : 12", "잔여횟수는 4 회 입니다."});
        // The coupon pop-up leaves the second line empty when the locker is not in use or has no
        // row, although the member has a number.
        row("locker not in use", lockerOf(c, false, "2026-12-16"), kNow, Verdict::Accepted,
            {"OK.wav", welcome, "", "잔여횟수는 4 회 입니다."});
        row("locker row missing", with(c, [](Facts &f) { f.racaNo = "12"; }), kNow, Verdict::Accepted,
            {"OK.wav", welcome, "", "잔여횟수는 4 회 입니다."});
    }
    void coupon()
    {
        QFETCH(Facts, facts);
        QFETCH(QDateTime, now);
        const Outcome o = decideCoupon(facts, now);
        compareOutcome(o);
        // For a coupon member, recording a visit and using one up go together; period() checks
        // that a period member's coupon is left alone.
        QCOMPARE(o.lowerCoupon, o.record);
    }

    // The flag follows the stored text "대여": empty text and "반납" leave it off. It doesn't depend
    // on the verdict, as the visited member and the empty coupon show.
    void sportswear()
    {
        Facts p = periodMember();
        QVERIFY(!decidePeriod(p, kNow).cloth);
        p.cloth = "대여";
        QVERIFY(decidePeriod(p, kNow).cloth);
        p.visitedToday = true; // shown with a refusal too
        QVERIFY(decidePeriod(p, kNow).cloth);
        Facts c = couponMember();
        c.cloth = "대여";
        c.jancount = 0;
        QVERIFY(decideCoupon(c, kNow).cloth);
        c.cloth = "반납";
        QVERIFY(!decideCoupon(c, kNow).cloth);
    }

    void paddedTimes_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("padded");
        QTest::addRow("already padded") << "09:05" << "09:05";
        QTest::addRow("short hour") << "9:05" << "09:05";
        // A short minute is padded in front, so "18:5" means 18:05 and not 18:50.
        QTest::addRow("short minute") << "18:5" << "18:05";
        // Seconds are cut off, not rounded, so the result can be compared with a time in hours and
        // minutes. Text that is no time comes back unchanged.
        QTest::addRow("with seconds") << "18:00:59" << "18:00";
        QTest::addRow("not a time") << "오전" << "오전";
    }
    void paddedTimes()
    {
        QFETCH(QString, stored);
        QFETCH(QString, padded);
        QCOMPARE(paddedTime(stored), padded);
    }

    // ---- on a real data folder ----

    void readsTheMemberGiven()
    {
        DataFixture f;
        QVERIFY(f.start());
        SqliteDb &db = Dm->Database;
        auto member = [](const QString &gono, const QString &sex) {
            Table *g = Dm->DbGomast;
            g->append();
            g->fieldByName("Gono").setAsString(gono);
            g->fieldByName("Name").setAsString("회원" + gono);
            g->fieldByName("Sex").setAsString(sex);
            g->fieldByName("RacaNo").setAsString("3");
            g->fieldByName("StartTime").setAsString("9:00");
            g->post();
        };
        member("00001", "남");
        member("00002", "여");
        member("00003", "");
        // Lockers: each member has a row in the men's table, only 00002 in the women's.
        for (const char *gono : {"00001", "00002", "00003"})
            db.exec("INSERT INTO Raca (RacaNo, Gono, eDate, Status) VALUES (3, ?, '2026-12-01', 1)", {gono});
        // Date and status differ from the men's row of the same number, so the asserts on 00002
        // can tell which table was read.
        db.exec("INSERT INTO Raca1 (RacaNo, Gono, eDate, Status) VALUES (3, '00002', '2027-01-01', 0)");
        // A visit row of today that is not the newest row still counts.
        db.exec("INSERT INTO Visit (Gono, InDate) VALUES ('00001', '2026-12-17'), ('00001', '2026-12-18')");
        // Yesterday's visit must not count as today's.
        db.exec("INSERT INTO Visit (Gono, InDate) VALUES ('00002', '2026-12-16')");
        db.exec("INSERT INTO Registry (Gono, StartDate, EndDate, Week) VALUES ('00001', '2026-12-01', '2026-12-31', '목')");
        // The PrinterUse field of the settings is what readFacts returns as severalVisitsAllowed,
        // asserted further down.
        Dm->DbSetUp->first();
        Dm->DbSetUp->edit();
        Dm->DbSetUp->fieldByName("PrinterUse").setAsBoolean(true);
        Dm->DbSetUp->post();

        // The rule reads the member it is given, wherever the member cursor stands.
        QVERIFY(Dm->DbGomast->locate("Gono", "00003"));
        Facts a = readFacts(db, "00001", kNow.date());
        QCOMPARE(a.name, QStringLiteral("회원00001"));
        // The time comes back as stored, without padding; the decision copes with the short form.
        QCOMPARE(a.startTime, QStringLiteral("9:00"));
        QVERIFY(a.visitedToday);
        QVERIFY(a.severalVisitsAllowed);
        QCOMPARE(int(a.enrolments.size()), 1);
        QCOMPARE(a.enrolments[0].week, QStringLiteral("목"));
        QVERIFY(a.locker.found && a.locker.inUse);
        QCOMPARE(a.locker.eDate, QStringLiteral("2026-12-01"));

        Facts b = readFacts(db, "00002", kNow.date());
        QVERIFY(!b.visitedToday);
        QVERIFY(b.enrolments.empty());
        QVERIFY(b.locker.found); // from the women's lockers
        QVERIFY(!b.locker.inUse);
        QCOMPARE(b.locker.eDate, QStringLiteral("2027-01-01"));

        Facts c = readFacts(db, "00003", kNow.date());
        QVERIFY(!c.locker.found); // neither "남" nor "여": no locker is checked
        // With no locker row found, the period decision still prints the number from the member.
        // The dates and the enrolment are filled in so that the member gets as far as being
        // accepted.
        QCOMPARE(decidePeriod(with(c, [](Facts &x) {
                                  x.startDate = "2026-12-01";
                                  x.endDate = "2026-12-31";
                                  x.startTime.clear();
                                  x.enrolments = {{"2026-12-01", "2026-12-31", "목"}};
                              }), kNow).lines[1].text,
                 QStringLiteral("라카 번호  : 3"));

        // A number nobody has (any more) is an error, as a member deleted at another desk.
        for (const QString &gono : {QStringLiteral("99999"), QString()}) {
            // The empty number is tried as well as an unknown one: both have to raise the error
            // instead of giving back blank facts.
            bool thrown = false;
            try {
                readFacts(db, gono, kNow.date());
            } catch (const DbError &e) {
                thrown = e.message().startsWith(QStringLiteral("다른 곳에서 지워진 자료입니다."));
            }
            QVERIFY2(thrown, qPrintable(gono));
        }
    }

    void recordsOneVisit_data()
    {
        QTest::addColumn<bool>("lowerCoupon");
        QTest::addRow("period") << false;
        QTest::addRow("coupon") << true;
    }
    void recordsOneVisit()
    {
        QFETCH(bool, lowerCoupon);
        DataFixture f;
        QVERIFY(f.start());
        Table *g = Dm->DbGomast;
        for (const char *gono : {"00001", "00002"}) {
            g->append();
            g->fieldByName("Gono").setAsString(gono);
            g->fieldByName("Name").setAsString("홍길동");
            g->fieldByName("Incount").setAsFloat(3);
            g->fieldByName("Jancount").setAsFloat(5);
            g->fieldByName("LastDate").setAsString("2026-12-01");
            g->post();
        }
        QVERIFY(g->locate("Gono", "00002")); // the cursor elsewhere: the rule acts on the number given
        // Single-digit hour, minute and second show that the stored time is padded to 09:05:07.
        const QDateTime now(QDate(2026, 12, 17), QTime(9, 5, 7));
        const qint64 visitRow = checkIn(Dm->Database, "00001", now, letIn(lowerCoupon)).visitRow;

        const auto visits = Dm->Database.rows("SELECT Gono, Name, Incount, InDate, InMonth, InTime, InWeek FROM Visit");
        QCOMPARE(int(visits.size()), 1);
        // The visit row's own Incount is 1, while the member's total in Gomast goes from 3 to 4.
        QCOMPARE(visits[0], (QVariantList{"00001", "홍길동", 1.0, "2026-12-17", "2026-12", "09:05:07", "목"}));
        const auto members = Dm->Database.rows("SELECT Gono, Incount, Jancount, LastDate FROM Gomast ORDER BY Gono");
        QCOMPARE(members[0], (QVariantList{"00001", 4.0, lowerCoupon ? 4.0 : 5.0, "2026-12-17"}));
        QCOMPARE(members[1], (QVariantList{"00002", 3.0, 5.0, "2026-12-01"})); // another member untouched
        // checkIn hands back the rowid of the visit it wrote.
        QCOMPARE(Dm->Database.scalar("SELECT rowid FROM Visit").toLongLong(), visitRow);
        // The data module showing the new state is the pop-up's re-read (tst_visitpopup).
    }

    void failedRecordWritesNothing()
    {
        DataFixture f;
        QVERIFY(f.start());
        Table *g = Dm->DbGomast;
        g->append();
        g->fieldByName("Gono").setAsString("00001");
        g->fieldByName("Incount").setAsFloat(3);
        g->post();
        // The member row refuses to be saved after the visit row was written.
        Dm->Database.exec("CREATE TEMP TRIGGER refuse BEFORE UPDATE ON main.Gomast BEGIN SELECT RAISE(ABORT, 'disk full'); END");
        bool thrown = false;
        try {
            // RAISE(ABORT) undoes just the failing UPDATE and leaves the transaction open, so the
            // visit row inserted before it disappears only if checkIn rolls back.
            checkIn(Dm->Database, "00001", kNow, letIn(true));
        } catch (const DbError &e) {
            thrown = e.message().contains("(disk full"); // the engine's reason after the desk's sentence
        }
        // Dropped before the asserts, because a failing assert leaves the slot at once.
        Dm->Database.exec("DROP TRIGGER temp.refuse");
        QVERIFY(thrown);
        QCOMPARE(Dm->Database.scalar("SELECT count(*) FROM Visit").toInt(), 0);
        QCOMPARE(Dm->Database.scalar("SELECT Incount FROM Gomast").toDouble(), 3.0);
        // The table object has to be back in browse state with the old value 3, not stuck in an
        // edit holding 4.
        QCOMPARE(g->state(), DataSet::dsBrowse);
        QCOMPARE(g->fieldByName("Incount").asFloat(), 3.0);
        QCOMPARE(Dm->DbVisit->recordCount(), 0);
        // A transaction left open would keep later writes from being committed and could hold the
        // file against other desks.
        QCOMPARE(Dm->Database.transactionDepth(), 0);

        // A member deleted at another desk since the screen read it: nothing is recorded.
        thrown = false;
        try {
            checkIn(Dm->Database, "99999", kNow, letIn(true));
        } catch (const DbError &e) {
            thrown = e.message().startsWith(QStringLiteral("다른 곳에서 지워진 자료입니다."));
        }
        QVERIFY(thrown);
        QCOMPARE(Dm->Database.scalar("SELECT count(*) FROM Visit").toInt(), 0);
        QCOMPARE(Dm->Database.transactionDepth(), 0);
    }

    // ---- two desks, one member, the same moment ----

    void twoDesks_data()
    {
        // Both two-desk tests use this table and fetch the columns they need. The coupon member's
        // last visit goes from 1 to 0, while the period member keeps 1.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<Verdict>("refusal");
        QTest::addColumn<QString>("refusalLine");
        QTest::addColumn<double>("jancount"); // after both
        QTest::addRow("coupon, one visit left") << "coupon" << Verdict::NotUsable << "이용 하실 수 없습니다." << 0.0;
        QTest::addRow("period, once a day") << "period" << Verdict::VisitedToday << "오늘은 이용하셨습니다. " << 1.0;
    }

    // The second desk reaches the member after the first has read it and before it has
    // written: it waits for the first, then is refused on what the first wrote.
    void twoDesksInterleaved_data() { twoDesks_data(); }
    void twoDesksInterleaved()
    {
        QFETCH(QString, kind);
        QFETCH(Verdict, refusal);
        QFETCH(double, jancount);
        DataFixture f;
        QVERIFY(f.start());
        addContestedMember(kind);

        OtherDesk other;
        // checkIn calls the decision between reading the member and writing the visit, so starting
        // the other desk here puts it in that gap.
        const Done first = checkIn(Dm->Database, "00001", kNow, [&](const Facts &facts, const QDateTime &now) {
            other.start(Engine::databaseFile(f.home.dataFolder()), kind);
            // QVERIFY returns without a value, which this lambda can't do because it has to return
            // an Outcome. The inner lambda takes that return; a failure is still recorded and the
            // check-in carries on.
            [&] { QVERIFY(other.settled()); }();
            return decideKind(kind, facts, now);
        });
        // Joined after the first check-in has returned, since the other desk may be waiting for
        // exactly that. Its result and error may be read from here on.
        other.thread.join();
        QVERIFY2(other.error.isEmpty(), qPrintable(other.error));
        QCOMPARE(first.outcome.verdict, Verdict::Accepted);
        QCOMPARE(other.done.outcome.verdict, refusal);
        // A refused check-in reports visit row 0.
        QCOMPARE(other.done.visitRow, 0);
        QCOMPARE(countRows("Visit"), 1);
        // Incount goes from 4 to 5 and not to 6: one of the two visits was counted.
        QCOMPARE(firstRow("SELECT Incount, Jancount FROM Gomast"), (QVariantList{5.0, jancount}));
    }

    // The same with the other desk a real second process, and this desk's check-in the pop-up
    // the member screen opens.
    void twoDeskProcesses_data() { twoDesks_data(); }
    void twoDeskProcesses()
    {
        QFETCH(QString, kind);
        QFETCH(QString, refusalLine);
        QFETCH(double, jancount);
        DataFixture f;
        QVERIFY(f.start());
        addContestedMember(kind);

        QProcess other;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Set in a copy of the environment handed to the child, so this process doesn't change its
        // own role.
        env.insert("CHECKIN_OTHER_DESK", kind);
        other.setProcessEnvironment(env);
        // The child gets the time as an argument, so both desks decide for the same day.
        other.start(QCoreApplication::applicationFilePath(),
                    {Engine::databaseFile(f.home.dataFolder()), Clock::currentDateTime().toString(Qt::ISODate)});
        QVERIFY2(other.waitForStarted(), qPrintable(other.errorString()));
        // Output can arrive in pieces, so it is collected until the word appears or ten seconds
        // pass without any.
        QByteArray said;
        while (!said.contains("deciding") && other.waitForReadyRead(10000))
            said += other.readAllStandardOutput();
        QVERIFY2(said.contains("deciding"), said.constData());

        // Opened while the child pauses inside its decision. Here the child is the desk that gets
        // in, and the pop-up is the one refused.
        const QStringList lines = popupLines(kind);
        QVERIFY(other.waitForFinished(10000));
        said += other.readAllStandardOutput();
        // The space after the number keeps a longer number that starts with the same digit from
        // matching.
        QVERIFY2(said.contains(QByteArray("verdict ") + QByteArray::number(int(Verdict::Accepted)) + ' '), said.constData());
        // Having to wait for the other desk must not bring up an error dialog.
        QCOMPARE(f.dialogs.texts(), QStringList());
        QCOMPARE(lines, (QStringList{"홍길동 회원님", refusalLine}));
        QCOMPARE(countRows("Visit"), 1);
        QCOMPARE(firstRow("SELECT Incount, Jancount FROM Gomast"), (QVariantList{5.0, jancount}));
        // Refused on the other desk's check-in: the screen shows the member as stored now.
        QCOMPARE(Dm->DbGomast->fieldByName("Incount").asFloat(), 5.0);
        QCOMPARE(Dm->DbGomast->fieldByName("Jancount").asFloat(), jancount);
    }

    // The member screen chose the pop-up by the kind it had read; another desk changed the
    // member's kind before the card was read. The check-in goes by the kind as stored.
    void kindChangedByAnotherDesk_data()
    {
        QTest::addColumn<QString>("opened"); // the pop-up the screen opened
        QTest::addColumn<QString>("edit");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QVariantList>("counts"); // Incount, Jancount afterwards
        QTest::addRow("coupon pop-up, now a period member whose period ended")
            << "coupon" << "UPDATE Gomast SET Gubun = '기간회원', StartDate = '2026-11-01', EndDate = '2026-11-30'"
            << QStringList{"홍길동 회원님", "이용할 수 없는 기간입니다."} << QVariantList{4.0, 3.0};
        // The member is let in by the coupon rule although the period pop-up is open: Incount goes
        // from 4 to 5 and Jancount from 3 to 2.
        QTest::addRow("period pop-up, now a coupon member")
            << "period" << "UPDATE Gomast SET Gubun = '쿠폰회원'"
            << QStringList{"홍길동 회원님 환영합니다.", ""} << QVariantList{5.0, 2.0};
        // An ordinary member is refused by both pop-ups, in the wording of the one that was
        // opened, as this row and the next show. Nothing is counted.
        QTest::addRow("coupon pop-up, now an ordinary member")
            << "coupon" << "UPDATE Gomast SET Gubun = '일반회원'"
            << QStringList{"홍길동 회원님", "이용 하실 수 없습니다."} << QVariantList{4.0, 3.0};
        QTest::addRow("period pop-up, now an ordinary member")
            << "period" << "UPDATE Gomast SET Gubun = '일반회원'"
            << QStringList{"홍길동 회원님", "이용할 수 없는 기간입니다."} << QVariantList{4.0, 3.0};
    }

    void kindChangedByAnotherDesk()
    {
        QFETCH(QString, opened);
        QFETCH(QString, edit);
        QFETCH(QStringList, lines);
        QFETCH(QVariantList, counts);
        DataFixture f;
        QVERIFY(f.start());
        addMember({{"Gubun", opened == "coupon" ? "쿠폰회원" : "기간회원"}, {"StartDate", "2026-12-01"},
                   {"EndDate", "2026-12-31"}, {"Incount", 4}, {"Jancount", 3}});
        Dm->Database.exec("INSERT INTO Registry (Gono, StartDate, EndDate, Week) VALUES ('00001', '2026-12-01', '2026-12-31', '월화수목금토일')");
        // Loads the member before the edit, so the cursor holds the old kind while the file gets
        // the new one.
        Dm->DbGomast->refresh();

        QProcess other;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("CHECKIN_OTHER_EDIT", edit);
        other.setProcessEnvironment(env);
        other.start(QCoreApplication::applicationFilePath(), {Engine::databaseFile(f.home.dataFolder())});
        // The edit has to be finished before the pop-up opens; this test is about a stale screen,
        // not about two desks overlapping.
        QVERIFY(other.waitForFinished(10000));
        QCOMPARE(other.exitCode(), 0);

        const QStringList shown = popupLines(opened);
        QCOMPARE(f.dialogs.texts(), QStringList());
        QCOMPARE(shown, lines);
        // Incount started at 4, so its rise equals the visits recorded: 5 gives one row, 4 gives
        // none.
        QCOMPARE(countRows("Visit"), int(counts.value(0).toDouble()) - 4);
        QCOMPARE(firstRow("SELECT Incount, Jancount FROM Gomast"), counts);
        // Refused or let in, the screen shows the member as the other desk left it.
        QCOMPARE(Dm->DbGomast->fieldByName("Gubun").asString(), Dm->Database.scalar("SELECT Gubun FROM Gomast").toString());
    }
};

// Written out instead of using QTEST_MAIN because the child roles have to be settled before any
// test runs. Each child does its one job and exits with that function's result.
int main(int argc, char **argv)
{
    const QString edit = qEnvironmentVariable("CHECKIN_OTHER_EDIT");
    if (!edit.isEmpty()) {
        // The children show no windows, so a core application is enough; the tests further down
        // open pop-ups and need a QApplication.
        QCoreApplication app(argc, argv);
        return otherDeskEdit(app.arguments().value(1), edit);
    }
    const QString other = qEnvironmentVariable("CHECKIN_OTHER_DESK");
    if (!other.isEmpty()) {
        QCoreApplication app(argc, argv);
        const QStringList args = app.arguments();
        return otherDeskProcess(other, args.value(1), args.value(2));
    }
    QApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    TestCheckIn tc;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&tc, argc, argv);
}
#include "tst_checkin.moc"
