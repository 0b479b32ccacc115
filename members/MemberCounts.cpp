#include "MemberCounts.h"
#include "SqliteDb.h"

MemberCounts CountMembers(SqliteDb &db, const QString &today, bool withPeriods)
{
    MemberCounts c;
    c.total = db.scalar(QStringLiteral("SELECT COUNT(*) FROM Gomast")).toInt();
    if (!withPeriods)
        return c;
    c.period = db.scalar(QStringLiteral("SELECT COUNT(*) FROM Gomast WHERE StartDate <= ? AND EndDate >= ? AND Gubun = ?"),
                         {today, today, QStringLiteral("기간회원")}).toInt();
    c.coupon = db.scalar(QStringLiteral("SELECT COUNT(*) FROM Gomast WHERE Jancount > 0 AND ExpireDate >= ? AND Gubun = ?"),
                         {today, QStringLiteral("쿠폰회원")}).toInt();
    return c;
}
