/*
 * Works out and stores a goods sale with its bonus points. Quantity and price give the row's
 * amounts, and the payment kind decides whether points are earned or spent. Saving completes the
 * row, writes it, and then adds the same amounts and points to the member's stored totals, all in
 * one user action.
 */
#include "frontdesk/GoodsSale.h"
#include "common/Clock.h"
#include "common/StringUtils.h"
#include "data/RowValues.h"
#include "data/SqliteDb.h"
#include "data/Table.h"
#include "data/UserAction.h"
#include "masterdata/MemberRow.h"
#include <QDateTime>

// Moves setup to its first row. Without a settings row both rates are 0, so cash and card sales
// earn nothing.
PointRates ReadPointRates(Table &setup)
{
    setup.first();
    if (setup.isEmpty())
        return {};
    return {setup.fieldByName(QStringLiteral("CashRate")).asFloat(),
            setup.fieldByName(QStringLiteral("CreditRate")).asFloat()};
}

// 30000 paid in cash at a rate of 3 earns 30000 * 3 / 100 = 900 points; paid with points it books
// -30000. The kinds are compared as exact texts.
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

// A price of 1500 and a quantity of 3 give 4500 as total, 4500 as paid and 0 owing.
SaleAmounts AmountsForQuantity(double danga, double su)
{
    const double total = danga * su;
    return {total, total, 0};
}

// Points are added with their sign, so a sale paid with points lowers the balance.
MemberSaleTotals AddGoodsSale(const MemberSaleTotals &member, double outPay, double miPay, double points)
{
    return {member.outPay + outPay, member.miPay + miPay, member.bonusJanPay + points};
}

qint64 SaveGoodsSale(SqliteDb &db, const RowValues &sale, const QString &gono, const QString &saleDate,
                     const QString &payKind, const PointRates &rates, const QDateTime &now)
{
    qint64 saved = 0;
    RunUserAction(db, {}, [&] {
        RowValues row = sale;
        const QDate d = Dates::fromText(saleDate);
        row.set(QStringLiteral("Gjong"), QStringLiteral("매출"));
        row.set(QStringLiteral("GDate"), saleDate);
        row.set(QStringLiteral("GMonth"), saleDate.left(7));
        // A date text that cannot be read leaves the weekday empty, while the text itself is still
        // stored as passed.
        row.set(QStringLiteral("GWeek"), d.isValid() ? KorWeekDay(d) : QString());
        row.set(QStringLiteral("GTime"), Dates::timeText(now.time()));
        row.set(QStringLiteral("PayGubun"), payKind);
        // Counted on the amount paid, not on the sale's total, so an unpaid rest earns nothing.
        const double points = SalePoints(row.number(QStringLiteral("InPay")), payKind, rates);
        row.set(QStringLiteral("Point"), points);
        const double outPay = row.number(QStringLiteral("OutPay"));
        const double miPay = row.number(QStringLiteral("MiPay"));
        saved = WriteRowValues(db, row);

        // The totals as stored now, inside the transaction: another desk may have changed them
        // since the dialog opened.
        const MemberValues m(db, gono, {QStringLiteral("OutPay"), QStringLiteral("MiPay"), QStringLiteral("BonusJanPay")});
        const MemberSaleTotals before{m.number(QStringLiteral("OutPay")), m.number(QStringLiteral("MiPay")),
                                      m.number(QStringLiteral("BonusJanPay"))};
        const MemberSaleTotals after = AddGoodsSale(before, outPay, miPay, points);
        db.exec(QStringLiteral("UPDATE Gomast SET OutPay = ?, MiPay = ?, BonusJanPay = ? WHERE rowid = ?"),
                {after.outPay, after.miPay, after.bonusJanPay, m.row()});
    });
    return saved;
}
