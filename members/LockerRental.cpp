#include "members/LockerRental.h"
#include "common/Clock.h"
#include "data/DbError.h"
#include "data/SqliteDb.h"
#include "data/Table.h"
#include "data/UserAction.h"
#include "masterdata/MemberRow.h"
#include "members/LockerBoard.h"

namespace Lockers {

const char *const kTakenText = "다른 곳에서 먼저 부여된 라카입니다.";
const char *const kMovedText = "다른 곳에서 회수되었거나 다른 회원에게 부여된 라카입니다.";
const char *const kMemberGoneText = "다른 곳에서 회원번호가 바뀌었거나 삭제된 회원입니다.";

QString refusalText(bool man, Refusal r)
{
    switch (r) {
    case Refusal::None:
        break;
    case Refusal::Taken:
        return QString::fromUtf8(kTakenText);
    case Refusal::Moved:
        return QString::fromUtf8(kMovedText);
    case Refusal::SecondLocker:
        return QString::fromUtf8(kSecondLockerText);
    case Refusal::WrongSex:
        return textsFor(man).wrongSex;
    case Refusal::MemberGone:
        return QString::fromUtf8(kMemberGoneText);
    }
    return {};
}

namespace {

// The locker with that number as stored now (the first of that number, as the board finds it).
struct LockerRow
{
    qint64 row = 0;
    QString gono, name;
    double prePay = 0;
    bool inUse = false;
    // Held by the member the dialog showed (a locker in use without a member is held by nobody
    // else either).
    bool heldBy(const QString &holder) const { return inUse && gono.compare(holder, Qt::CaseInsensitive) == 0; }
};
LockerRow readLocker(SqliteDb &db, bool man, int racaNo)
{
    const auto rows = db.rows(QStringLiteral("SELECT rowid, Gono, Name, prePay, Status FROM ") + tableOf(man)
                                  + QStringLiteral(" WHERE RacaNo = ? ORDER BY rowid LIMIT 1"),
                              {racaNo});
    if (rows.empty())
        throw DbError(QStringLiteral("다른 곳에서 지워진 자료입니다.\n테이블: %1").arg(tableOf(man)));
    const QVariantList &r = rows.front();
    return {r[0].toLongLong(), r[1].toString(), r[2].toString(), r[3].toDouble(), r[4].toInt() != 0};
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

Refusal RentLocker(SqliteDb &db, bool man, int racaNo, const Rental &r, const QDateTime &now)
{
    Refusal refusal = Refusal::None;
    RunUserAction(db, {}, [&] {
        const LockerRow locker = readLocker(db, man, racaNo);
        const auto member = FindMemberByNumber(db, r.gono);
        // A member renumbered or deleted meanwhile: a locker under a number nobody has would be
        // logged for nobody and later freed without its refund.
        if (!member) {
            refusal = Refusal::MemberGone;
            return;
        }
        // The board's decision again, on the locker and the member as stored now.
        CellFacts f;
        f.setHasRows = f.lockerFound = true;
        f.lockerInUse = locker.inUse;
        const MemberValues m(db, *member, {QStringLiteral("Sex"), QStringLiteral("RacaNo")});
        f.memberSex = m.text(QStringLiteral("Sex"));
        f.memberRacaNo = m.text(QStringLiteral("RacaNo"));
        f.memberHoldsRow = MemberHoldsLocker(db, man, r.gono);
        switch (decideCell(man, f)) {
        case CellAction::Rent:
            break;
        case CellAction::WrongSex:
            refusal = Refusal::WrongSex;
            return;
        case CellAction::SecondLocker:
            refusal = Refusal::SecondLocker;
            return;
        default:
            refusal = Refusal::Taken;
            return;
        }
        db.exec(QStringLiteral("UPDATE ") + tableOf(man)
                    + QStringLiteral(" SET Status = 1, Gono = ?, Name = ?, sDate = ?, eDate = ?, Pay = ?, prePay = ? "
                                     "WHERE rowid = ?"),
                {r.gono, r.name, Dates::toText(r.sDate), Dates::toText(r.eDate), r.pay, r.prePay, locker.row});
        db.exec(QStringLiteral("UPDATE Gomast SET RacaNo = ? WHERE rowid = ?"), {QString::number(racaNo), *member});
        appendLog(db, {QStringLiteral("판매"), racaNo, r.gono, r.name, Dates::toText(r.sDate), Dates::toText(r.eDate),
                       r.pay, r.prePay},
                  now);
    });
    return refusal;
}

bool LockerMemberExists(SqliteDb &db, bool man, int racaNo)
{
    return FindMemberByNumber(db, readLocker(db, man, racaNo).gono).has_value();
}

TakeBack TakeBackLocker(SqliteDb &db, bool man, int racaNo, const QString &holder, const QString &sDate,
                        const QString &eDate, const QDateTime &now)
{
    TakeBack out;
    RunUserAction(db, {}, [&] {
        // Read before the locker is cleared: the refund row carries them.
        const LockerRow locker = readLocker(db, man, racaNo);
        if (!locker.heldBy(holder)) {
            out.refusal = Refusal::Moved;
            return;
        }
        const LogRow refund{QStringLiteral("환불"), racaNo, locker.gono, locker.name, sDate, eDate, 0, -locker.prePay};
        const auto member = FindMemberByNumber(db, locker.gono);
        out.memberFound = member.has_value();
        if (out.memberFound) {
            db.exec(QStringLiteral("UPDATE Gomast SET RacaNo = NULL WHERE rowid = ?"), {*member});
            if (refund.prePay < 0)
                appendLog(db, refund, now);
        }
        db.exec(QStringLiteral("UPDATE ") + tableOf(man)
                    + QStringLiteral(" SET Status = 0, Gono = NULL, Name = NULL, sDate = NULL, eDate = NULL, Pay = 0, "
                                     "prePay = 0 WHERE rowid = ?"),
                {locker.row});
    });
    return out;
}

Refusal ChangeLockerDates(SqliteDb &db, bool man, int racaNo, const QString &holder, const QDate &sDate,
                          const QDate &eDate)
{
    Refusal refusal = Refusal::None;
    RunUserAction(db, {}, [&] {
        const LockerRow locker = readLocker(db, man, racaNo);
        if (!locker.heldBy(holder)) {
            refusal = Refusal::Moved;
            return;
        }
        db.exec(QStringLiteral("UPDATE ") + tableOf(man) + QStringLiteral(" SET sDate = ?, eDate = ? WHERE rowid = ?"),
                {Dates::toText(sDate), Dates::toText(eDate), locker.row});
    });
    return refusal;
}

bool StandOnMember(Table &members, const QString &gono)
{
    members.setIndexName(QStringLiteral("IGono"));
    return !gono.isEmpty() && members.findKey({gono});
}

} // namespace Lockers
