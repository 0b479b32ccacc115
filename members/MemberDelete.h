#pragma once
#include <QString>

class SqliteDb;

// Deleting a member or one of its history rows, with the corrections the member's totals need.
// Each delete is one user action: one transaction, nothing half written; an error goes on to the
// caller with nothing changed.

// How a member's totals change when one history row goes (amounts to add, mostly negative).
struct TotalsDelta
{
    double outPay = 0;      // OutPay
    double miPay = 0;       // MiPay
    double bonusJanPay = 0; // BonusJanPay
    double inCount = 0;     // Incount
    double janCount = 0;    // Jancount
    double outCount = 0;    // Outcount
    bool any() const { return outPay || miPay || bonusJanPay || inCount || janCount || outCount; }
};

namespace MemberTotals {
TotalsDelta forEnrolment(double outPay, double miPay);
// A visit of a coupon member gives its visit back.
TotalsDelta forVisit(const QString &memberGubun);
// "매출" takes the sale back; "입금" takes the payment back; any other kind changes nothing.
TotalsDelta forSale(const QString &gjong, double outPay, double inPay, double miPay, double point);
TotalsDelta forCoupon(double outPay, double cnt);
}

namespace MemberDelete {
// Each takes the database and the row id of what goes (its cursor's bookmark), reads the stored
// rows inside the write and corrects the member the history row names by its Gono, whichever
// member a screen shows. False when no such row is stored. Cursors are not touched: the screen
// re-reads them.

// The member with its visits, enrolments, sales, coupons and locker log; its locker (men's for
// "남", else women's) is freed; its photo file in imagesPath is removed after the commit.
// photoRemoved tells whether there was one.
bool deleteMember(SqliteDb &db, qint64 member, const QString &imagesPath, bool *photoRemoved = nullptr);
bool deleteEnrolment(SqliteDb &db, qint64 row); // Registry; the member's status and period follow
bool deleteVisit(SqliteDb &db, qint64 row);     // Visit
bool deleteSale(SqliteDb &db, qint64 row);      // Inout: goods sale or payment
bool deleteTicket(SqliteDb &db, qint64 row);    // Inout2: no member totals
bool deleteCoupon(SqliteDb &db, qint64 row);    // Inout3: the member's expiry date stays
bool deleteLockerLog(SqliteDb &db, qint64 row); // RacaUsed
}
