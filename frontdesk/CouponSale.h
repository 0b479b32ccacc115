#pragma once
#include <QString>

class QTime;
class RowValues;
class SqliteDb;

// The member's coupon totals that a coupon sale changes.
struct CouponTotals
{
    double outPay = 0;   // OutPay: all charged to the member
    double outCount = 0; // OutCount: coupon visits bought in total
    double janCount = 0; // JanCount: coupon visits left
    QString expireDate;  // ExpireDate of the member's coupons
};

// The totals after selling cnt visits at pay on saleDate with the coupon's expiry expireDate (both
// texts as typed). Visits left restart at cnt when the member's coupons had expired before the
// sale, else they add up; a later valid expiry replaces the member's, an empty or wrong one
// leaves it alone.
CouponTotals AddCouponSale(const CouponTotals &member, double pay, double cnt, const QString &saleDate,
                           const QString &expireDate);

// Completes the coupon sale the dialog filled (amount, visits, payment kind) for the member with
// number gono with the sale date, its month, weekday and now, and the expiry; saves it and the
// member's totals, counted from the member's row as stored, as one user action. Returns the
// sale's row id. Throws DbError with nothing written.
qint64 SaveCouponSale(SqliteDb &db, const RowValues &sale, const QString &gono, const QString &saleDate,
                      const QString &expireDate, const QTime &now);
