#pragma once
#include <QString>

class Table;

// Deleting a member or one of its history rows, with the corrections the member's totals need.
// Each delete is one user action: one transaction, nothing half written; on an error the tables
// are read again and the error goes on to the caller.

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
// Puts the member row into edit state, adds the delta and saves it.
void apply(Table &member, const TotalsDelta &d);
// The member's Status (and for period members the period and daily time window) after an
// enrolment went, from the enrolments still ending today or later.
void recomputeStatus(Table &member);
}

namespace MemberDelete {
// Each works on the current row of its table in the data module and returns false when that
// table had no row.

// The member with its visits, enrolments, sales, coupons and locker log; its locker (men's for
// "남", else women's) is freed; the photo file is removed after the commit. photoRemoved tells
// whether there was one.
bool deleteMember(bool *photoRemoved = nullptr);
bool deleteEnrolment(); // Dm->DbRegistry
bool deleteVisit();     // Dm->DbVisit
bool deleteSale();      // Dm->DbInout: goods sale or payment
bool deleteTicket();    // Dm->DbInout2: no member totals
bool deleteCoupon();    // Dm->DbInout3: the member's expiry date stays
bool deleteLockerLog(); // Dm->DbRacaUsed
}
