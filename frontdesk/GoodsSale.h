#pragma once
#include <QString>

class QDateTime;
class RowValues;
class SqliteDb;
class Table;

// Bonus-point rates of the settings row, in percent of the amount paid.
struct PointRates
{
    double cash = 0;   // CashRate
    double credit = 0; // CreditRate
};
PointRates ReadPointRates(Table &setup);

// Points a sale's payment books: "현금" and "신용카드" earn their rate of the amount paid,
// "적립금" pays with points and spends the amount; any other kind (also none) books nothing.
// Not rounded.
double SalePoints(double inPay, const QString &payKind, const PointRates &rates);

// The sale row's amounts after the quantity was typed: the total is price times quantity, and
// the total is taken as paid, so nothing is left owing from an earlier quantity.
struct SaleAmounts
{
    double outPay = 0; // OutPay
    double inPay = 0;  // InPay
    double miPay = 0;  // MiPay
};
SaleAmounts AmountsForQuantity(double danga, double su);

// The member's totals a sale changes: the sale, what is left owing and the points.
struct MemberSaleTotals
{
    double outPay = 0;      // OutPay
    double miPay = 0;       // MiPay
    double bonusJanPay = 0; // BonusJanPay
};
MemberSaleTotals AddGoodsSale(const MemberSaleTotals &member, double outPay, double miPay, double points);

// Completes the goods sale the dialog filled (its goods, price, quantity and amounts) for the
// member with number gono as a sale on saleDate ("yyyy-MM-dd") at now, paid by payKind, with the
// points of rates; saves it and the member's totals, counted from the member's row as stored, in
// one user action. Returns the sale's row id. Throws DbError with nothing written.
qint64 SaveGoodsSale(SqliteDb &db, const RowValues &sale, const QString &gono, const QString &saleDate,
                     const QString &payKind, const PointRates &rates, const QDateTime &now);
