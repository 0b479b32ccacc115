#pragma once
#include <QString>

class SqliteDb;

// The member counts shown on the member screen: all members, and with periods on, the period
// members inside their period and the coupon members with visits left and a coupon not expired.
struct MemberCounts
{
    int total = 0;
    int period = -1; // -1: not counted
    int coupon = -1;
};

MemberCounts CountMembers(SqliteDb &db, const QString &today, bool withPeriods);
