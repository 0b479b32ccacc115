#include "frontdesk/CouponSale.h"
#include "data/UserAction.h"
#include "common/Clock.h"
#include "common/CommonUtils.h"
#include "data/SqliteDb.h"
#include "common/StringUtils.h"
#include "data/Table.h"
#include "masterdata/MemberRow.h"

CouponTotals AddCouponSale(const CouponTotals &member, double pay, double cnt, const QString &saleDate,
                           const QString &expireDate)
{
    CouponTotals t = member;
    t.outPay += pay;
    t.outCount += cnt;
    const QString &n = expireDate, &s = saleDate, &e = member.expireDate;
    if (IsDateText(n) && IsDateText(e)) {
        t.janCount = e < s ? cnt : member.janCount + cnt; // the earlier coupons had expired before this sale
        if (e < n)
            t.expireDate = n;
    } else if (IsDateText(n)) {
        t.expireDate = n;
        t.janCount += cnt;
    } else {
        t.janCount += cnt;
    }
    return t;
}

void SaveCouponSale(Table &sale, const QString &gono, const QString &saleDate, const QString &expireDate,
                    const QTime &now)
{
    SqliteDb &db = *sale.database();
    RunUserAction(db, {&sale}, [&] {
        QDate d = Dates::fromText(saleDate.trimmed());
        sale.fieldByName(QStringLiteral("GDate")).setAsString(saleDate);
        sale.fieldByName(QStringLiteral("GMonth")).setAsString(saleDate.left(7));
        sale.fieldByName(QStringLiteral("GWeek")).setAsString(d.isValid() ? KorWeekDay(d) : QString());
        sale.fieldByName(QStringLiteral("GTime")).setAsString(Dates::timeText(now));
        sale.fieldByName(QStringLiteral("ExpireDate")).setAsString(expireDate);
        const double pay = sale.fieldByName(QStringLiteral("OutPay")).asFloat();
        const double cnt = sale.fieldByName(QStringLiteral("Cnt")).asFloat();
        sale.post();

        // The totals as stored now, inside the transaction.
        const MemberValues m(db, gono, {QStringLiteral("OutPay"), QStringLiteral("OutCount"), QStringLiteral("JanCount"),
                                        QStringLiteral("ExpireDate")});
        CouponTotals before;
        before.outPay = m.number(QStringLiteral("OutPay"));
        before.outCount = m.number(QStringLiteral("OutCount"));
        before.janCount = m.number(QStringLiteral("JanCount"));
        before.expireDate = m.text(QStringLiteral("ExpireDate"));
        const CouponTotals after = AddCouponSale(before, pay, cnt, saleDate, expireDate);
        db.exec(QStringLiteral("UPDATE Gomast SET OutPay = ?, OutCount = ?, JanCount = ?, ExpireDate = ? WHERE rowid = ?"),
                {after.outPay, after.outCount, after.janCount, after.expireDate, m.row()});
    });
}
