#pragma once
#include <QString>

class SqliteDb;

// What the member screens ask the database, without widgets.

// The member number of the caller's phone: a mobile number ("01...") is looked up among mobile
// numbers, any other among both home numbers. Empty when nobody has it. Throws DbError.
QString MemberNumberByPhone(SqliteDb &db, const QString &tel);

// True when the men's (man) or women's locker board has been created.
bool LockersExist(SqliteDb &db, bool man);

// The member's name is repeated in its detail rows (sales, coupons, lockers, enrolments,
// visits): writes name into every one of them with that number. Runs in the caller's
// transaction. Throws DbError.
void CopyMemberNameToDetails(SqliteDb &db, const QString &gono, const QString &name);
