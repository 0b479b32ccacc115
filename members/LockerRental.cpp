#include "members/LockerRental.h"
#include "common/Clock.h"
#include "data/DbError.h"
#include "data/SqliteDb.h"
#include "data/Table.h"
#include "data/UserAction.h"
#include "masterdata/MemberRow.h"
#include "members/LockerBoard.h"

namespace Lockers {

namespace {

// The locker with that number as stored now (the first of that number, as the board finds it).
struct LockerRow
{
    qint64 row = 0;
    QString gono, name;
    double prePay = 0;
};
LockerRow readLocker(SqliteDb &db, bool man, int racaNo)
{
    const auto rows = db.rows(QStringLiteral("SELECT rowid, Gono, Name, prePay FROM ") + tableOf(man)
                                  + QStringLiteral(" WHERE RacaNo = ? ORDER BY rowid LIMIT 1"),
                              {racaNo});
    if (rows.empty())
        throw DbError(QStringLiteral("다른 곳에서 지워진 자료입니다.\n테이블: %1").arg(tableOf(man)));
    const QVariantList &r = rows.front();
    return {r[0].toLongLong(), r[1].toString(), r[2].toString(), r[3].toDouble()};
}

// One row of the locker log as the daily takings read it: a rental carries the rent and the
// deposit, a refund no rent and the deposit as a negative amount.
struct LogRow
{
    QString gubun;
    int racaNo = 0;
    QString gono, name, sDate, eDate;
    double pay = 0, prePay = 0;
};

void appendLog(SqliteDb &db, const LogRow &r, const QDateTime &now)
{
    db.exec(QStringLiteral("INSERT INTO RacaUsed (Gubun, GDate, GMonth, Gtime, RacaNo, Gono, Name, sDate, eDate, Pay, prePay) "
                           "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            {r.gubun, Dates::toText(now.date()), Dates::monthText(now.date()), Dates::timeText(now.time()), r.racaNo,
             r.gono, r.name, r.sDate, r.eDate, r.pay, r.prePay});
}

} // namespace

void RentLocker(SqliteDb &db, bool man, int racaNo, const Rental &r, const QDateTime &now)
{
    RunUserAction(db, {}, [&] {
        const LockerRow locker = readLocker(db, man, racaNo);
        db.exec(QStringLiteral("UPDATE ") + tableOf(man)
                    + QStringLiteral(" SET Status = 1, Gono = ?, Name = ?, sDate = ?, eDate = ?, Pay = ?, prePay = ? "
                                     "WHERE rowid = ?"),
                {r.gono, r.name, Dates::toText(r.sDate), Dates::toText(r.eDate), r.pay, r.prePay, locker.row});
        // A member gone meanwhile still gets the locker and the log row.
        if (const auto member = FindMemberByNumber(db, r.gono))
            db.exec(QStringLiteral("UPDATE Gomast SET RacaNo = ? WHERE rowid = ?"), {QString::number(racaNo), *member});
        appendLog(db, {QStringLiteral("판매"), racaNo, r.gono, r.name, Dates::toText(r.sDate), Dates::toText(r.eDate),
                       r.pay, r.prePay},
                  now);
    });
}

bool LockerMemberExists(SqliteDb &db, bool man, int racaNo)
{
    return FindMemberByNumber(db, readLocker(db, man, racaNo).gono).has_value();
}

bool TakeBackLocker(SqliteDb &db, bool man, int racaNo, const QString &sDate, const QString &eDate,
                    const QDateTime &now)
{
    bool found = false;
    RunUserAction(db, {}, [&] {
        // Read before the locker is cleared: the refund row carries them.
        const LockerRow locker = readLocker(db, man, racaNo);
        const LogRow refund{QStringLiteral("환불"), racaNo, locker.gono, locker.name, sDate, eDate, 0, -locker.prePay};
        const auto member = FindMemberByNumber(db, locker.gono);
        found = member.has_value();
        if (found) {
            db.exec(QStringLiteral("UPDATE Gomast SET RacaNo = NULL WHERE rowid = ?"), {*member});
            if (refund.prePay < 0)
                appendLog(db, refund, now);
        }
        db.exec(QStringLiteral("UPDATE ") + tableOf(man)
                    + QStringLiteral(" SET Status = 0, Gono = NULL, Name = NULL, sDate = NULL, eDate = NULL, Pay = 0, "
                                     "prePay = 0 WHERE rowid = ?"),
                {locker.row});
    });
    return found;
}

void ChangeLockerDates(SqliteDb &db, bool man, int racaNo, const QDate &sDate, const QDate &eDate)
{
    RunUserAction(db, {}, [&] {
        const LockerRow locker = readLocker(db, man, racaNo);
        db.exec(QStringLiteral("UPDATE ") + tableOf(man) + QStringLiteral(" SET sDate = ?, eDate = ? WHERE rowid = ?"),
                {Dates::toText(sDate), Dates::toText(eDate), locker.row});
    });
}

bool StandOnMember(Table &members, const QString &gono)
{
    members.setIndexName(QStringLiteral("IGono"));
    return !gono.isEmpty() && members.findKey({gono});
}

} // namespace Lockers
