#pragma once
#include <QString>

class SqliteDb;

// The member number of the caller's phone: a mobile number ("01...") is looked up among mobile
// numbers, any other among both home numbers. Empty when nobody has it. Throws DbError.
QString MemberNumberByPhone(SqliteDb &db, const QString &tel);
