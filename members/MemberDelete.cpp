#include "members/MemberDelete.h"
#include "data/SqliteDb.h"
#include "data/UserAction.h"
#include "masterdata/MemberPeriod.h"
#include "masterdata/MemberRow.h"
#include "members/MemberPhoto.h"
#include <QFile>
#include <QStringList>
#include <optional>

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

} // namespace MemberTotals

namespace {

const QStringList kTotalColumns{QStringLiteral("OutPay"),   QStringLiteral("MiPay"),    QStringLiteral("BonusJanPay"),
                                QStringLiteral("Incount"),  QStringLiteral("Jancount"), QStringLiteral("Outcount")};

// Columns of one stored row by its row id, Gono first; nothing when the row is gone.
std::optional<QVariantList> storedRow(SqliteDb &db, const QString &table, qint64 row, const QStringList &columns)
{
    QStringList quoted{QStringLiteral("Gono")};
    for (const QString &c : columns)
        quoted << SqliteDb::quoteIdent(c);
    const auto rows = db.rows(QStringLiteral("SELECT %1 FROM %2 WHERE rowid = ?").arg(quoted.join(QStringLiteral(", ")), table), {row});
    if (rows.empty())
        return std::nullopt;
    return rows.front();
}

// Adds the delta to the member's totals as stored. The member's kind, for the rules that ask.
QString correctMember(SqliteDb &db, qint64 member, const TotalsDelta &d)
{
    const MemberValues m(db, member, kTotalColumns + QStringList{QStringLiteral("Gubun")});
    const double add[] = {d.outPay, d.miPay, d.bonusJanPay, d.inCount, d.janCount, d.outCount};
    QVariantList values;
    for (int i = 0; i < kTotalColumns.size(); ++i)
        values << m.number(kTotalColumns[i]) + add[i];
    values << member;
    db.exec(QStringLiteral("UPDATE Gomast SET OutPay = ?, MiPay = ?, BonusJanPay = ?, Incount = ?, Jancount = ?, "
                           "Outcount = ? WHERE rowid = ?"),
            values);
    return m.text(QStringLiteral("Gubun"));
}

// The member's Status (and for period members the period and daily time window) after an
// enrolment went, from the enrolments still ending today or later.
void recomputeStatus(SqliteDb &db, qint64 member, const QString &gono, const QString &gubun)
{
    if (gubun == QStringLiteral("일반회원")) {
        db.exec(QStringLiteral("UPDATE Gomast SET Status = 'Anyall' WHERE rowid = ?"), {member});
    } else if (gubun == QStringLiteral("기간회원")) {
        // As when an enrolment is saved.
        RecomputeMemberPeriod(db, gono);
    } else if (gubun == QStringLiteral("쿠폰회원")) {
        const bool left = MemberValues(db, member, {QStringLiteral("Jancount")}).number(QStringLiteral("Jancount")) >= 1;
        db.exec(QStringLiteral("UPDATE Gomast SET Status = ? WHERE rowid = ?"),
                {left ? QStringLiteral("True") : QStringLiteral("False"), member});
    }
}

// Deletes one history row after correcting the member it names; deltaOf gets the row's columns
// (after its Gono) and the member's kind.
template <typename DeltaOf>
bool deleteHistoryRow(SqliteDb &db, const QString &table, qint64 row, const QStringList &columns, DeltaOf deltaOf)
{
    bool found = false;
    RunUserAction(db, {}, [&] {
        const std::optional<QVariantList> r = storedRow(db, table, row, columns);
        if (!r)
            return;
        found = true;
        const QString gono = r->value(0).toString();
        const std::optional<qint64> member = FindMemberByNumber(db, gono);
        const QString gubun = member ? MemberValues(db, *member, {QStringLiteral("Gubun")}).text(QStringLiteral("Gubun")) : QString();
        const TotalsDelta d = deltaOf(r->mid(1), gubun);
        if (member && d.any())
            correctMember(db, *member, d);
        db.exec(QStringLiteral("DELETE FROM %1 WHERE rowid = ?").arg(table), {row});
    });
    return found;
}

double number(const QVariant &v) { return v.toDouble(); }

} // namespace

namespace MemberDelete {

bool deleteMember(SqliteDb &db, qint64 member, const QString &imagesPath, bool *photoRemoved)
{
    if (photoRemoved)
        *photoRemoved = false;
    bool found = false;
    QString photo;
    RunUserAction(db, {}, [&] {
        if (!db.scalar(QStringLiteral("SELECT 1 FROM Gomast WHERE rowid = ?"), {member}).isValid())
            return;
        found = true;
        const MemberValues m(db, member, {QStringLiteral("Gono"), QStringLiteral("Sex"), QStringLiteral("imgpath")});
        const QString gono = m.text(QStringLiteral("Gono"));
        photo = MemberPhoto::existingFile(imagesPath, m.text(QStringLiteral("imgpath")));
        const bool man = m.text(QStringLiteral("Sex")) == QStringLiteral("남");
        // Every value is bound; an empty member number is bound as null and so matches nothing.
        db.exec(QStringLiteral("UPDATE %1 SET Gono = NULL, Name = NULL, sDate = NULL, eDate = NULL, Pay = 0, "
                               "prePay = 0, Status = 0 WHERE Gono = ?")
                    .arg(man ? QStringLiteral("Raca") : QStringLiteral("Raca1")),
                {gono});
        for (const char *table : {"RacaUsed", "Registry", "Inout", "Inout3", "Visit"})
            db.exec(QStringLiteral("DELETE FROM %1 WHERE Gono = ?").arg(QString::fromLatin1(table)), {gono});
        db.exec(QStringLiteral("DELETE FROM Gomast WHERE rowid = ?"), {member});
    });
    // The photo goes only once the member is surely gone.
    if (!photo.isEmpty() && QFile::remove(photo) && photoRemoved)
        *photoRemoved = true;
    return found;
}

bool deleteEnrolment(SqliteDb &db, qint64 row)
{
    bool found = false;
    RunUserAction(db, {}, [&] {
        const std::optional<QVariantList> r = storedRow(db, QStringLiteral("Registry"), row,
                                                        {QStringLiteral("Outpay"), QStringLiteral("MiPay")});
        if (!r)
            return;
        found = true;
        const QString gono = r->value(0).toString();
        const std::optional<qint64> member = FindMemberByNumber(db, gono);
        QString gubun;
        if (member)
            gubun = correctMember(db, *member, MemberTotals::forEnrolment(number(r->value(1)), number(r->value(2))));
        db.exec(QStringLiteral("DELETE FROM Registry WHERE rowid = ?"), {row});
        if (member)
            recomputeStatus(db, *member, gono, gubun);
    });
    return found;
}

bool deleteVisit(SqliteDb &db, qint64 row)
{
    return deleteHistoryRow(db, QStringLiteral("Visit"), row, {},
                            [](const QVariantList &, const QString &gubun) { return MemberTotals::forVisit(gubun); });
}

bool deleteSale(SqliteDb &db, qint64 row)
{
    return deleteHistoryRow(db, QStringLiteral("Inout"), row,
                            {QStringLiteral("Gjong"), QStringLiteral("OutPay"), QStringLiteral("InPay"),
                             QStringLiteral("MiPay"), QStringLiteral("Point")},
                            [](const QVariantList &r, const QString &) {
                                return MemberTotals::forSale(r.value(0).toString(), number(r.value(1)), number(r.value(2)),
                                                             number(r.value(3)), number(r.value(4)));
                            });
}

bool deleteTicket(SqliteDb &db, qint64 row)
{
    // Day tickets belong to nobody: the row has no member number.
    bool found = false;
    RunUserAction(db, {}, [&] {
        found = db.scalar(QStringLiteral("SELECT 1 FROM Inout2 WHERE rowid = ?"), {row}).isValid();
        db.exec(QStringLiteral("DELETE FROM Inout2 WHERE rowid = ?"), {row});
    });
    return found;
}

bool deleteCoupon(SqliteDb &db, qint64 row)
{
    return deleteHistoryRow(db, QStringLiteral("Inout3"), row, {QStringLiteral("OutPay"), QStringLiteral("Cnt")},
                            [](const QVariantList &r, const QString &) {
                                return MemberTotals::forCoupon(number(r.value(0)), number(r.value(1)));
                            });
}

bool deleteLockerLog(SqliteDb &db, qint64 row)
{
    return deleteHistoryRow(db, QStringLiteral("RacaUsed"), row, {},
                            [](const QVariantList &, const QString &) { return TotalsDelta(); });
}

} // namespace MemberDelete
