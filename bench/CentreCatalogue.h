#pragma once

// What the synthetic centre sells and books: the rows of its master-data tables and the
// prices the generator charges. Codes are the position + 1 formatted "0000".
namespace Centre {

struct Lookup { const char *name; };
struct WeekSet { const char *letters; };
struct Period { int months; };

struct Programme
{
    const char *name;
    int gubun, week, time, daesang; // indexes into the look-up lists below
    double pay;
    double share;                   // how often members choose it
};

struct Item
{
    const char *name;
    double pay;
    double share;
};

struct Coupon
{
    const char *name;
    int visits;
    double pay;
    int months; // valid for
    double share;
};

struct Account
{
    const char *name;
    bool income;
};

extern const Lookup kGubun[];
extern const int kGubunCount;
extern const Lookup kDaesang[];
extern const int kDaesangCount;
extern const Period kTimes[];
extern const int kTimeCount;
extern const WeekSet kWeeks[];
extern const int kWeekCount;
extern const Programme kProgrammes[];
extern const int kProgrammeCount;
extern const Item kGoods[];
extern const int kGoodsCount;
extern const Item kTickets[];
extern const int kTicketCount;
extern const Coupon kCoupons[];
extern const int kCouponCount;
extern const Account kAccounts[];
extern const int kAccountCount;

// Cash-book accounts by purpose (indexes into kAccounts).
enum AccountIndex {
    accEnrolments, accGoods, accTickets, accLockers, accPayments,
    accSalary, accRent, accPower, accWater, accSupplies, accAdverts, accRepairs, accOther
};

constexpr double kCashRate = 3;   // bonus points in percent, as set in Setup
constexpr double kCreditRate = 1;
constexpr double kLockerDeposit = 10000;
double lockerRent(int months);

// Weekday letters of a set as a mask over Qt's dayOfWeek (1 Monday .. 7 Sunday).
int weekMask(const char *letters);

} // namespace Centre
