/*
 * Decides whether a member may enter and records the visit when the answer is yes. checkIn drives
 * it: inside one transaction readFacts gathers the member, enrolments and locker into a Facts, the
 * given decision turns that into an Outcome, and writeVisit runs if the outcome asks for a record.
 * The decide functions touch no database and take the time as an argument, so the same facts and
 * time give the same verdict. Some dates and times are compared as text, which relies on
 * zero-padded forms with the largest unit first.
 */
#include "frontdesk/CheckIn.h"
#include "data/UserAction.h"
#include "common/AppPaths.h"
#include "common/Clock.h"
#include "common/CommonUtils.h"
#include "common/StringUtils.h"
#include "data/SqliteDb.h"
#include "masterdata/MemberRow.h"
#include <QRegularExpression>
#include <cmath>

namespace CheckIn {

QString paddedTime(const QString &t)
{
    // "9:05" must not sort after "18:00": both ends and now compare as "HH:MM".
    static const QRegularExpression re(QStringLiteral("^\\s*(\\d{1,2}):(\\d{1,2})(?::\\d{1,2})?\\s*$"));
    const auto m = re.match(t);
    if (!m.hasMatch())
        return t;
    // Hour and minute go through numbers and are padded again, so "9:5:30" gives "09:05".
    return QStringLiteral("%1:%2").arg(m.captured(1).toInt(), 2, 10, QLatin1Char('0')).arg(m.captured(2).toInt(), 2, 10, QLatin1Char('0'));
}

namespace {

bool inPeriod(const Facts &f, const QDate &today)
{
    const QDate start = Dates::parse(f.startDate), end = Dates::parse(f.endDate);
    // Dates that do not convert give no period to be in.
    if (!start.isValid() || !end.isValid())
        return false;
    return today >= start && today <= end;
}

bool inTimeWindow(const Facts &f, const QTime &now)
{
    // One missing end lifts the whole limit, even when the other is set.
    if (f.startTime.isEmpty() || f.endTime.isEmpty())
        return true;
    const QString t = Dates::timeText(now);
    // Both ends are included: for 9:00 to 18:00, "18:00" is still inside and "18:01" is not.
    return paddedTime(f.startTime) <= t && paddedTime(f.endTime) >= t;
}

// A single enrolment must both cover today and name today's weekday; a current one for other days
// and an expired one for this day do not add up. A member without enrolments is turned down.
bool weekdayAllowed(const Facts &f, const QDate &today)
{
    const QString letter = KorWeekDay(today);
    for (const Enrolment &e : f.enrolments) {
        const QDate start = Dates::parse(e.startDate), end = Dates::parse(e.endDate);
        if (!start.isValid() || !end.isValid())
            continue; // a broken enrolment row allows nothing and blocks nothing
        if (start <= today && end >= today && StrPosNth(e.week, letter, 1) > 0)
            return true;
    }
    return false;
}

// Leaves record and lowerCoupon false, so checkIn writes nothing for a refusal. The third line
// stays empty unless endCoupon fills it.
Outcome refusal(const Facts &f, Verdict v, const QString &text, const char *prompt)
{
    Outcome o;
    o.verdict = v;
    o.lines[0].text = f.name + QStringLiteral(" 회원님");
    o.lines[1] = {text, true};
    o.prompt = QString::fromLatin1(prompt);
    return o;
}

// The comparison is strict, so a locker is still valid on its end date. An empty eDate sorts
// before any date and counts as expired.
bool lockerExpired(const Facts &f, const QDate &today)
{
    return f.locker.found && f.locker.inUse && f.locker.eDate < DateToYmd(today);
}

QString countText(double v)
{
    // Whole counts come out plain, 3.0 as "3", and 2.5 keeps its decimal; the default six digits
    // would turn a count like 1234567 into an exponent.
    return QString::number(v, 'g', 15);
}

Outcome periodRefusal(const Facts &f)
{
    return refusal(f, Verdict::NotInPeriod, QStringLiteral("이용할 수 없는 기간입니다."), "NO3.wav");
}

Outcome couponRefusal(const Facts &f)
{
    return refusal(f, Verdict::NotUsable, QStringLiteral("이용 하실 수 없습니다."), "NO1.wav");
}

// The coupon pop-up's last line and the sportswear line, whatever the verdict.
void endCoupon(Outcome &o, const Facts &f, double left)
{
    o.lines[2].text = QStringLiteral("잔여횟수는 ") + countText(left) + QStringLiteral(" 회 입니다.");
    o.cloth = f.cloth == QStringLiteral("대여");
}

} // namespace

Outcome decidePeriod(const Facts &f, const QDateTime &now)
{
    const QDate today = now.date();
    const bool period = inPeriod(f, today);
    const bool visited = !f.severalVisitsAllowed && f.visitedToday;
    const bool time = inTimeWindow(f, now.time());
    const bool weekday = weekdayAllowed(f, today);

    Outcome o;
    // The order picks the reason told when several apply: a member whose period is over and who
    // also came today hears about the period, not the visit.
    if (!period)
        o = periodRefusal(f);
    else if (visited)
        o = refusal(f, Verdict::VisitedToday, QStringLiteral("오늘은 이용하셨습니다. "), "NO2.wav");
    else if (!time)
        o = refusal(f, Verdict::OutsideTime, QStringLiteral("이용할 수 없는 시간입니다. "), "NO4.wav");
    else if (!weekday)
        o = refusal(f, Verdict::WrongWeekday, QStringLiteral("이용하실 수 없는 요일입니다."), "NO5.wav");
    else {
        o.verdict = Verdict::Accepted;
        // Cannot be negative, because the period check has passed. A period ending today gives 0
        // and the countdown line; one ending in 7 days gives the plain welcome.
        o.daysLeft = int(today.daysTo(Dates::parse(f.endDate)));
        o.lines[0].text = o.daysLeft < 7
                              ? f.name + QStringLiteral(" 회원님 ") + QString::number(o.daysLeft) + QStringLiteral("일 남았습니다.")
                              : f.name + QStringLiteral(" 회원님 환영합니다.");
        o.lines[2].text = QStringLiteral("기간 만료일 : ") + f.endDate;
        o.prompt = QStringLiteral("OK.wav");
        if (!f.racaNo.isEmpty()) {
            o.lines[1].text = QStringLiteral("라카 번호  : ") + f.racaNo;
            // An expired locker only warns: it replaces the prompt and the line with the period's
            // end date, and the visit is still recorded.
            if (lockerExpired(f, today)) {
                o.prompt = QStringLiteral("NO6.wav");
                o.lines[2] = {QStringLiteral("라카 기간 만료 [") + f.locker.eDate + QStringLiteral("]"), true};
            }
        }
        o.record = true;
    }
    o.cloth = f.cloth == QStringLiteral("대여");
    return o;
}

Outcome decideCoupon(const Facts &f, const QDateTime &now)
{
    const QDate today = now.date();
    // Rounded to the nearest whole number, so 0.9999 counts as one visit left and 0.4 as none.
    bool usable = std::llround(f.jancount) >= 1;
    // Text that is no date sets no expiry; with a date, the coupons still work on that day itself.
    if (usable && IsDateText(f.expireDate))
        usable = f.expireDate >= DateToYmd(today);
    const bool visited = !f.severalVisitsAllowed && f.visitedToday;

    Outcome o;
    double left = f.jancount;
    if (!usable)
        o = couponRefusal(f);
    else if (visited)
        o = refusal(f, Verdict::VisitedToday, QStringLiteral("오늘은 이미 이용하셨습니다."), "NO2.wav");
    else {
        o.verdict = Verdict::Accepted;
        o.record = true;
        o.lowerCoupon = true;
        // Matches the subtraction in writeVisit, so the last line tells the count after this
        // visit: 5 stored shows 4. A refusal shows the stored count.
        left -= 1;
        o.lines[0].text = f.name + QStringLiteral(" 회원님 환영합니다.");
        o.prompt = QStringLiteral("OK.wav");
        // Unlike in decidePeriod, a locker number alone shows nothing: the locker row must exist
        // and be in use. An expiry warning takes the line that would hold the number.
        if (!f.racaNo.isEmpty() && f.locker.found && f.locker.inUse) {
            if (lockerExpired(f, today)) {
                o.prompt = QStringLiteral("NO6.wav");
                o.lines[1] = {QStringLiteral("라카 기간 만료 [") + f.locker.eDate + QStringLiteral("]"), true};
            } else {
                o.lines[1].text = QStringLiteral("라카 번호 : ") + f.racaNo;
            }
        }
    }
    endCoupon(o, f, left);
    return o;
}

Outcome decideStoredKind(const Facts &f, const QDateTime &now, Kind opened)
{
    if (f.gubun == QStringLiteral("기간회원"))
        return decidePeriod(f, now);
    if (f.gubun == QStringLiteral("쿠폰회원"))
        return decideCoupon(f, now);
    // The stored kind is neither of the two, so the opened pop-up only chooses the wording; record
    // stays false both ways.
    if (opened == Kind::Coupon) {
        Outcome o = couponRefusal(f);
        endCoupon(o, f, f.jancount);
        return o;
    }
    Outcome o = periodRefusal(f);
    o.cloth = f.cloth == QStringLiteral("대여");
    return o;
}

Facts readFacts(SqliteDb &db, const QString &gono, const QDate &today)
{
    Facts f;
    // Read at every card, in one statement with the member's row: whether the member visited
    // today, and the settings' "several visits a day" (the first row of "Setup.DB").
    const MemberValues m(db, gono,
                         {QStringLiteral("Gono"), QStringLiteral("Name"), QStringLiteral("Sex"), QStringLiteral("Gubun"), QStringLiteral("StartDate"),
                          QStringLiteral("EndDate"), QStringLiteral("StartTime"), QStringLiteral("EndTime"),
                          QStringLiteral("Jancount"), QStringLiteral("ExpireDate"), QStringLiteral("RacaNo"),
                          QStringLiteral("Cloth"), QStringLiteral("Incount")},
                         {QStringLiteral("EXISTS (SELECT 1 FROM Visit WHERE Gono = g.Gono AND InDate = ?)"),
                          QStringLiteral("(SELECT PrinterUse FROM Setup ORDER BY rowid LIMIT 1)")},
                         {DateToYmd(today)});
    f.gono = m.text(QStringLiteral("Gono"));
    f.name = m.text(QStringLiteral("Name"));
    f.sex = m.text(QStringLiteral("Sex"));
    f.gubun = m.text(QStringLiteral("Gubun"));
    f.startDate = m.text(QStringLiteral("StartDate"));
    f.endDate = m.text(QStringLiteral("EndDate"));
    f.startTime = m.text(QStringLiteral("StartTime"));
    f.endTime = m.text(QStringLiteral("EndTime"));
    f.jancount = m.number(QStringLiteral("Jancount"));
    f.expireDate = m.text(QStringLiteral("ExpireDate"));
    f.racaNo = m.text(QStringLiteral("RacaNo"));
    f.cloth = m.text(QStringLiteral("Cloth"));
    f.incount = m.number(QStringLiteral("Incount"));
    f.row = m.row();
    f.visitedToday = m.also(0).toLongLong() != 0;
    // A logical field reads as a whole number.
    const QVariant several = m.also(1);
    // Without a row in Setup the subquery gives NULL, which counts as one visit a day.
    f.severalVisitsAllowed = !several.isNull() && several.toLongLong() != 0;

    for (const QVariantList &r : db.rows(QStringLiteral("SELECT StartDate, EndDate, Week FROM Registry WHERE Gono = ? ORDER BY No"),
                                         {f.gono}))
        f.enrolments.push_back({r.value(0).toString(), r.value(1).toString(), r.value(2).toString()});

    QString lockers;
    if (f.sex == QStringLiteral("남"))
        lockers = QStringLiteral("Raca");
    else if (f.sex == QStringLiteral("여"))
        lockers = QStringLiteral("Raca1");
    // Without a locker number, or with a sex that selects no table, the lookup is skipped and the
    // locker stays not found.
    if (!f.racaNo.isEmpty() && !lockers.isEmpty()) {
        // A table name cannot be a bound parameter, so it is joined into the text; it is one of
        // the two literals above.
        const auto rows = db.rows(QStringLiteral("SELECT Status, eDate FROM ") + lockers
                                      + QStringLiteral(" WHERE Gono = ? ORDER BY No LIMIT 1"),
                                  {f.gono});
        if (!rows.empty()) {
            f.locker.found = true;
            f.locker.inUse = rows.front().value(0).toLongLong() != 0;
            f.locker.eDate = rows.front().value(1).toString();
        }
    }
    return f;
}

namespace {

// The visit row and the member's counters, counted from the member's row as read inside the
// caller's transaction.
qint64 writeVisit(SqliteDb &db, const Facts &m, const QDateTime &now, bool lowerCoupon)
{
    const QString today = DateToYmd(now.date());
    db.exec(QStringLiteral("INSERT INTO Visit (Gono, Name, Incount, InDate, InMonth, InTime, InWeek) "
                           "VALUES (?, ?, ?, ?, ?, ?, ?)"),
            {m.gono, m.name, 1.0, today, Dates::monthText(now.date()), Dates::timeTextSec(now.time()), KorWeekDay(now)});
    const qint64 visitRow = db.lastInsertRowId();
    QString sql = QStringLiteral("UPDATE Gomast SET Incount = ?, LastDate = ?");
    QVariantList params{m.incount + 1, today};
    if (lowerCoupon) {
        sql += QStringLiteral(", Jancount = ?");
        // Placeholders fill by position, so this value must come after the date and before the row
        // id appended below.
        params << m.jancount - 1;
    }
    db.exec(sql + QStringLiteral(" WHERE rowid = ?"), params << m.row);
    return visitRow;
}

} // namespace

Done checkIn(SqliteDb &db, const QString &gono, const QDateTime &now, const Decision &decide)
{
    Done d;
    // Read, decided and written under one write lock: another desk checking the same member in
    // meanwhile waits and then reads what this one wrote, so a last coupon or the one visit of
    // a day is used once.
    RunUserAction(db, {}, [&] {
        const Facts f = readFacts(db, gono, now.date());
        d.outcome = decide(f, now);
        // Kept as read before writeVisit, so the returned incount is the old one: 11 here when the
        // row now holds 12.
        d.facts = f;
        if (d.outcome.record)
            d.visitRow = writeVisit(db, f, now, d.outcome.lowerCoupon);
    });
    return d;
}

QString promptPath(const QString &prompt)
{
    return AppPaths::soundFolder() + QLatin1Char('/') + prompt;
}

} // namespace CheckIn
