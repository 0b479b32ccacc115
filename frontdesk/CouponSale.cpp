#include "frontdesk/CouponSale.h"
#include "data/UserAction.h"
#include "common/Clock.h"
#include "common/CommonUtils.h"
#include "data/SqliteDb.h"
#include "common/StringUtils.h"
#include "data/Table.h"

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

void SaveCouponSale(Table &sale, Table &member, const QString &saleDate, const QString &expireDate, const QTime &now)
{
    RunUserAction(*sale.database(), {&sale, &member}, [&] {
        QDate d = Dates::fromText(saleDate.trimmed());
        sale.fieldByName(QStringLiteral("GDate")).setAsString(saleDate);
        sale.fieldByName(QStringLiteral("GMonth")).setAsString(saleDate.left(7));
        sale.fieldByName(QStringLiteral("GWeek")).setAsString(d.isValid() ? KorWeekDay(d) : QString());
        sale.fieldByName(QStringLiteral("GTime")).setAsString(Dates::timeText(now));
        sale.fieldByName(QStringLiteral("ExpireDate")).setAsString(expireDate);
        const double pay = sale.fieldByName(QStringLiteral("OutPay")).asFloat();
        const double cnt = sale.fieldByName(QStringLiteral("Cnt")).asFloat();
        sale.post();

        member.edit();
        CouponTotals before;
        before.outPay = member.fieldByName(QStringLiteral("OutPay")).asFloat();
        before.outCount = member.fieldByName(QStringLiteral("OutCount")).asFloat();
        before.janCount = member.fieldByName(QStringLiteral("JanCount")).asFloat();
        before.expireDate = member.fieldByName(QStringLiteral("ExpireDate")).asString();
        CouponTotals after = AddCouponSale(before, pay, cnt, saleDate, expireDate);
        member.fieldByName(QStringLiteral("OutPay")).setAsFloat(after.outPay);
        member.fieldByName(QStringLiteral("OutCount")).setAsFloat(after.outCount);
        member.fieldByName(QStringLiteral("JanCount")).setAsFloat(after.janCount);
        member.fieldByName(QStringLiteral("ExpireDate")).setAsString(after.expireDate);
        member.post();
    });
}
