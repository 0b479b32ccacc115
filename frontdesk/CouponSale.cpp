/*
 * Books a coupon sale as one row for the sale plus new running totals on the member, in a single
 * transaction so that neither is stored without the other. AddCouponSale does the arithmetic on
 * plain values; SaveCouponSale completes the sale row, reads the member's totals, applies that
 * arithmetic and writes the result.
 */
#include "frontdesk/CouponSale.h"
#include "data/UserAction.h"
#include "common/Clock.h"
#include "common/CommonUtils.h"
#include "data/RowValues.h"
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
        // With 3 left and 10 bought, coupons that ended the day before the sale are dropped and 10
        // remain; coupons ending on the sale day or later give 13. The later of the two expiry
        // dates is kept.
        t.janCount = e < s ? cnt : member.janCount + cnt; // the earlier coupons had expired before this sale
        if (e < n)
            t.expireDate = n;
    } else if (IsDateText(n)) {
        t.expireDate = n;
        t.janCount += cnt;
    } else {
        // The sale has no usable expiry date: the count grows and the member's stored date stays.
        t.janCount += cnt;
    }
    return t;
}

qint64 SaveCouponSale(SqliteDb &db, const RowValues &sale, const QString &gono, const QString &saleDate,
                      const QString &expireDate, const QTime &now)
{
    qint64 saved = 0;
    RunUserAction(db, {}, [&] {
        RowValues row = sale;
        QDate d = Dates::fromText(saleDate.trimmed());
        row.set(QStringLiteral("GDate"), saleDate);
        row.set(QStringLiteral("GMonth"), saleDate.left(7));
        row.set(QStringLiteral("GWeek"), d.isValid() ? KorWeekDay(d) : QString());
        row.set(QStringLiteral("GTime"), Dates::timeText(now));
        row.set(QStringLiteral("ExpireDate"), expireDate);
        const double pay = row.number(QStringLiteral("OutPay"));
        const double cnt = row.number(QStringLiteral("Cnt"));
        saved = WriteRowValues(db, row);

        // The totals as stored now, inside the transaction.
        const MemberValues m(db, gono, {QStringLiteral("OutPay"), QStringLiteral("OutCount"), QStringLiteral("JanCount"),
                                        QStringLiteral("ExpireDate")});
        CouponTotals before;
        before.outPay = m.number(QStringLiteral("OutPay"));
        before.outCount = m.number(QStringLiteral("OutCount"));
        before.janCount = m.number(QStringLiteral("JanCount"));
        before.expireDate = m.text(QStringLiteral("ExpireDate"));
        const CouponTotals after = AddCouponSale(before, pay, cnt, saleDate, expireDate);
        // Writes finished totals rather than increments, which holds only because they were read
        // in this same transaction; otherwise two sales at once could both build on the same old
        // count and one would be lost.
        db.exec(QStringLiteral("UPDATE Gomast SET OutPay = ?, OutCount = ?, JanCount = ?, ExpireDate = ? WHERE rowid = ?"),
                {after.outPay, after.outCount, after.janCount, after.expireDate, m.row()});
    });
    return saved;
}
