#include "frontdesk/GoodsSale.h"
#include "common/Clock.h"
#include "common/StringUtils.h"
#include "data/SqliteDb.h"
#include "data/Table.h"
#include "data/UserAction.h"
#include "masterdata/MemberRow.h"
#include <QDateTime>

PointRates ReadPointRates(Table &setup)
{
    setup.first();
    if (setup.isEmpty())
        return {};
    return {setup.fieldByName(QStringLiteral("CashRate")).asFloat(),
            setup.fieldByName(QStringLiteral("CreditRate")).asFloat()};
}

double SalePoints(double inPay, const QString &payKind, const PointRates &rates)
{
    if (payKind == QStringLiteral("현금"))
        return inPay * rates.cash / 100;
    if (payKind == QStringLiteral("신용카드"))
        return inPay * rates.credit / 100;
    if (payKind == QStringLiteral("적립금"))
        return -inPay;
    return 0;
}

SaleAmounts AmountsForQuantity(double danga, double su)
{
    const double total = danga * su;
    return {total, total, 0};
}

MemberSaleTotals AddGoodsSale(const MemberSaleTotals &member, double outPay, double miPay, double points)
{
    return {member.outPay + outPay, member.miPay + miPay, member.bonusJanPay + points};
}

void SaveGoodsSale(Table &sale, const QString &gono, const QString &saleDate, const QString &payKind,
                   const PointRates &rates, const QDateTime &now)
{
    SqliteDb &db = *sale.database();
    RunUserAction(db, {&sale}, [&] {
        if (!sale.editing())
            sale.edit();
        const QDate d = Dates::fromText(saleDate);
        sale.fieldByName(QStringLiteral("Gjong")).setAsString(QStringLiteral("매출"));
        sale.fieldByName(QStringLiteral("GDate")).setAsString(saleDate);
        sale.fieldByName(QStringLiteral("GMonth")).setAsString(saleDate.left(7));
        sale.fieldByName(QStringLiteral("GWeek")).setAsString(d.isValid() ? KorWeekDay(d) : QString());
        sale.fieldByName(QStringLiteral("GTime")).setAsString(Dates::timeText(now.time()));
        sale.fieldByName(QStringLiteral("PayGubun")).setAsString(payKind);
        const double points = SalePoints(sale.fieldByName(QStringLiteral("InPay")).asFloat(), payKind, rates);
        sale.fieldByName(QStringLiteral("Point")).setAsFloat(points);
        const double outPay = sale.fieldByName(QStringLiteral("OutPay")).asFloat();
        const double miPay = sale.fieldByName(QStringLiteral("MiPay")).asFloat();
        sale.post();

        // The totals as stored now, inside the transaction: another desk may have changed them
        // since the dialog opened.
        const MemberValues m(db, gono, {QStringLiteral("OutPay"), QStringLiteral("MiPay"), QStringLiteral("BonusJanPay")});
        const MemberSaleTotals before{m.number(QStringLiteral("OutPay")), m.number(QStringLiteral("MiPay")),
                                      m.number(QStringLiteral("BonusJanPay"))};
        const MemberSaleTotals after = AddGoodsSale(before, outPay, miPay, points);
        db.exec(QStringLiteral("UPDATE Gomast SET OutPay = ?, MiPay = ?, BonusJanPay = ? WHERE rowid = ?"),
                {after.outPay, after.miPay, after.bonusJanPay, m.row()});
    });
}
