#pragma once
#include <QString>

class SqliteDb;

// What the member screens ask the database, without widgets.

// True when the men's (man) or women's locker board has been created.
bool LockersExist(SqliteDb &db, bool man);

// The member's name is repeated in its detail rows (sales, coupons, lockers, enrolments,
// visits): writes name into every one of them with that number. Runs in the caller's
// transaction. Throws DbError.
void CopyMemberNameToDetails(SqliteDb &db, const QString &gono, const QString &name);
