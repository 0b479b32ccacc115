#pragma once
#include <QDate>
#include <QDateTime>
#include <QString>
#include <functional>
#include <vector>

class SqliteDb;

// The check-in decision of the two pop-ups as plain code: what is known about the member at
// the moment of the check-in goes in, the verdict with its lines and voice prompt comes out.
namespace CheckIn {

enum class Verdict {
    Accepted,
    NotInPeriod,  // period member outside StartDate..EndDate
    VisitedToday, // a visit row of today, several a day not allowed
    OutsideTime,  // now outside StartTime..EndTime
    WrongWeekday, // no enrolment covering today has today's weekday
    NotUsable,    // coupon member without visits left or with expired coupons
};

struct Enrolment
{
    QString startDate, endDate, week;
};

struct Locker
{
    bool found = false; // a row of the member in the locker table of the member's sex
    bool inUse = false;
    QString eDate;
};

// Everything the pop-ups read about one member.
struct Facts
{
    QString gono, name, sex;
    QString gubun; // the member's kind as stored
    QString startDate, endDate, startTime, endTime;
    double jancount = 0;
    QString expireDate, racaNo, cloth;
    bool visitedToday = false;         // any visit row with today's date
    bool severalVisitsAllowed = false; // "Setup.DB" PrinterUse
    std::vector<Enrolment> enrolments;
    Locker locker;
    // What the record of an accepted check-in counts on.
    qint64 row = 0;
    double incount = 0;
};

struct Line
{
    QString text;
    bool red = false;
};

struct Outcome
{
    Verdict verdict = Verdict::Accepted;
    Line lines[3];      // the pop-up's first three text lines
    bool cloth = false; // sportswear rented: the fourth line shows "대여"
    QString prompt;     // "OK.wav", "NO1.wav".."NO6.wav"
    bool record = false;
    bool lowerCoupon = false;
    int daysLeft = 0;   // period members, accepted
};

Outcome decidePeriod(const Facts &f, const QDateTime &now);
Outcome decideCoupon(const Facts &f, const QDateTime &now);

enum class Kind { Period, Coupon };
// The verdict of the pop-up opened for kind. The member screen chose the pop-up by the kind it
// had read, which another desk may have changed since: the kind as stored decides, and a member
// of neither kind is refused as the opened pop-up refuses a member it cannot let in.
Outcome decideStoredKind(const Facts &f, const QDateTime &now, Kind opened);

// A stored "H:M" time as zero-padded "HH:MM" (seconds dropped); other text unchanged.
QString paddedTime(const QString &t);

// What the check-in knows about the member with number gono on today: the member's row with
// its visits, enrolments and locker, and the settings row. Throws DbError when nobody has that
// number. checkIn reads them inside its write.
Facts readFacts(SqliteDb &db, const QString &gono, const QDate &today);

using Decision = std::function<Outcome(const Facts &, const QDateTime &)>;

struct Done
{
    Outcome outcome;
    qint64 visitRow = 0; // the recorded visit's row, 0 when nothing was recorded
    Facts facts;         // what was decided on: the member as stored before the record
};

// The whole check-in of the member with number gono at now: reads what is known about the
// member, decides, and records an accepted check-in, all in one write transaction. Another desk
// checking the same member in at the same moment waits, and is then decided on what this one
// wrote. The record is a row in "Visit.DB", then the member's Incount + 1 (and Jancount - 1 when
// the outcome lowers a coupon) and LastDate, counted from the member's row as stored. Throws
// DbError with nothing written. The cursors that show the member are not touched: their screen
// re-reads them. It is the one way a visit is recorded.
Done checkIn(SqliteDb &db, const QString &gono, const QDateTime &now, const Decision &decide);

// Where a voice prompt lives: the home folder's "sound" folder.
QString promptPath(const QString &prompt);

} // namespace CheckIn
