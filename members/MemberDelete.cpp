#include "members/MemberDelete.h"
#include "common/Clock.h"
#include "masterdata/MemberPeriod.h"
#include "members/MemberPhoto.h"
#include "data/uDm.h"
#include <QFile>
#include <initializer_list>
#include <optional>
#include <vector>

namespace MemberTotals {

TotalsDelta forEnrolment(double outPay, double miPay)
{
    TotalsDelta d;
    d.outPay = -outPay;
    d.miPay = -miPay;
    return d;
}

TotalsDelta forVisit(const QString &memberGubun)
{
    TotalsDelta d;
    d.inCount = -1;
    if (memberGubun == QStringLiteral("쿠폰회원"))
        d.janCount = 1;
    return d;
}

TotalsDelta forSale(const QString &gjong, double outPay, double inPay, double miPay, double point)
{
    TotalsDelta d;
    if (gjong == QStringLiteral("매출")) {
        d.outPay = -outPay;
        d.miPay = -miPay;
        d.bonusJanPay = -point;
    } else if (gjong == QStringLiteral("입금")) {
        d.miPay = inPay;
        d.bonusJanPay = -point;
    }
    return d;
}

TotalsDelta forCoupon(double outPay, double cnt)
{
    TotalsDelta d;
    d.outPay = -outPay;
    d.outCount = -cnt;
    d.janCount = -cnt;
    return d;
}

void apply(Table &member, const TotalsDelta &d)
{
    member.edit();
    auto add = [&member](const char *field, double delta) {
        if (delta == 0)
            return;
        Field f = member.fieldByName(QString::fromLatin1(field));
        f.setAsFloat(f.asFloat() + delta);
    };
    add("OutPay", d.outPay);
    add("MiPay", d.miPay);
    add("BonusJanPay", d.bonusJanPay);
    add("Incount", d.inCount);
    add("Jancount", d.janCount);
    add("Outcount", d.outCount);
    member.post();
}

void recomputeStatus(Table &member)
{
    const QString gubun = member.fieldByName(QStringLiteral("Gubun")).asString();
    if (gubun == QStringLiteral("일반회원")) {
        member.edit();
        member.fieldByName(QStringLiteral("Status")).setAsString(QStringLiteral("Anyall"));
    } else if (gubun == QStringLiteral("기간회원")) {
        // The period, time window and status come from the enrolments still running, as when
        // an enrolment is saved.
        RecomputeMemberPeriod(*member.database(), member.fieldByName(QStringLiteral("Gono")).asString());
        member.refresh();
        return;
    } else if (gubun == QStringLiteral("쿠폰회원")) {
        member.edit();
        const bool left = member.fieldByName(QStringLiteral("Jancount")).asFloat() >= 1;
        member.fieldByName(QStringLiteral("Status")).setAsString(left ? QStringLiteral("True") : QStringLiteral("False"));
    } else {
        return;
    }
    member.post();
}

} // namespace MemberTotals

namespace {

// One delete as one transaction. Left without commit, the transaction is rolled back and the
// tables it touched drop their pending edits and read their rows again, so the screen shows what
// is stored.
class DeleteAction
{
public:
    DeleteAction(std::initializer_list<Table *> tables) : m_tables(tables) { m_tx.emplace(Dm->Database); }
    ~DeleteAction()
    {
        if (m_done)
            return;
        m_tx.reset();
        for (Table *t : m_tables) {
            try {
                t->cancel();
                if (t->active())
                    t->refresh();
            } catch (...) {
            }
        }
    }
    void commit()
    {
        m_tx->commit();
        m_done = true;
    }

private:
    std::vector<Table *> m_tables;
    std::optional<Transaction> m_tx;
    bool m_done = false;
};

bool hasRow(Table *t) { return t && t->active() && t->hasRow(); }

// Deletes the current row of a member's history table after correcting the member.
template <typename DeltaOf>
bool deleteHistoryRow(Table *rows, DeltaOf deltaOf)
{
    if (!hasRow(rows))
        return false;
    Table *member = Dm->DbGomast;
    DeleteAction action{rows, member};
    TotalsDelta d = deltaOf(*rows);
    if (d.any() && hasRow(member))
        MemberTotals::apply(*member, d);
    rows->deleteRecord();
    action.commit();
    return true;
}

} // namespace

namespace MemberDelete {

bool deleteMember(bool *photoRemoved)
{
    if (photoRemoved)
        *photoRemoved = false;
    Table *member = Dm->DbGomast;
    if (!hasRow(member))
        return false;
    const QString gono = member->fieldByName(QStringLiteral("Gono")).asString();
    const QString photo = MemberPhoto::existingFile(ImagesPath, member->fieldByName(QStringLiteral("imgpath")).asString());
    const bool man = member->fieldByName(QStringLiteral("Sex")).asString() == QStringLiteral("남");
    Table *lockers = man ? Dm->DbRaca : Dm->DbRaca1;
    {
        DeleteAction action{member, lockers, Dm->DbVisit, Dm->DbRegistry, Dm->DbInout, Dm->DbInout3, Dm->DbRacaUsed};
        SqliteDb &db = Dm->Database;
        // Every value is bound; an empty member number is bound as null and so matches nothing.
        db.exec(QStringLiteral("UPDATE %1 SET Gono = NULL, Name = NULL, sDate = NULL, eDate = NULL, Pay = 0, "
                               "prePay = 0, Status = 0 WHERE Gono = ?")
                    .arg(man ? QStringLiteral("Raca") : QStringLiteral("Raca1")),
                {gono});
        for (const char *table : {"RacaUsed", "Registry", "Inout", "Inout3", "Visit"})
            db.exec(QStringLiteral("DELETE FROM %1 WHERE Gono = ?").arg(QString::fromLatin1(table)), {gono});
        member->deleteRecord();
        action.commit();
    }
    if (lockers->active())
        lockers->refresh();
    // The photo goes only once the member is surely gone.
    if (!photo.isEmpty() && QFile::remove(photo) && photoRemoved)
        *photoRemoved = true;
    return true;
}

bool deleteEnrolment()
{
    Table *rows = Dm->DbRegistry;
    if (!hasRow(rows))
        return false;
    Table *member = Dm->DbGomast;
    DeleteAction action{rows, member};
    const TotalsDelta d = MemberTotals::forEnrolment(rows->fieldByName(QStringLiteral("Outpay")).asFloat(),
                                                     rows->fieldByName(QStringLiteral("MiPay")).asFloat());
    if (hasRow(member))
        MemberTotals::apply(*member, d);
    rows->deleteRecord();
    if (hasRow(member))
        MemberTotals::recomputeStatus(*member);
    action.commit();
    return true;
}

bool deleteVisit()
{
    return deleteHistoryRow(Dm->DbVisit, [](Table &) {
        return MemberTotals::forVisit(Dm->DbGomast->fieldByName(QStringLiteral("Gubun")).asString());
    });
}

bool deleteSale()
{
    return deleteHistoryRow(Dm->DbInout, [](Table &r) {
        auto v = [&r](const char *f) { return r.fieldByName(QString::fromLatin1(f)).asFloat(); };
        return MemberTotals::forSale(r.fieldByName(QStringLiteral("Gjong")).asString(), v("OutPay"), v("InPay"),
                                     v("MiPay"), v("Point"));
    });
}

bool deleteTicket()
{
    return deleteHistoryRow(Dm->DbInout2, [](Table &) { return TotalsDelta(); });
}

bool deleteCoupon()
{
    return deleteHistoryRow(Dm->DbInout3, [](Table &r) {
        return MemberTotals::forCoupon(r.fieldByName(QStringLiteral("OutPay")).asFloat(),
                                       r.fieldByName(QStringLiteral("Cnt")).asFloat());
    });
}

bool deleteLockerLog()
{
    return deleteHistoryRow(Dm->DbRacaUsed, [](Table &) { return TotalsDelta(); });
}

} // namespace MemberDelete
