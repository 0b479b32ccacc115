#include "members/MemberCounts.h"
#include "data/SqliteDb.h"
#include <sqlite3.h>

namespace {
// The screen asks at every activation. The counts read indexes of their own, not every member, and
// are kept until the day, the question or any row of the file changes (through this connection
// or another).
struct Kept
{
    quint64 openSerial = 0;
    QString today;
    bool withPeriods = false;
    int changes = -1;
    qint64 dataVersion = -1;
    MemberCounts counts;
};
Kept g_kept;
} // namespace

MemberCounts CountMembers(SqliteDb &db, const QString &today, bool withPeriods)
{
    int changes = sqlite3_total_changes(db.handle());
    qint64 version = db.scalar(QStringLiteral("PRAGMA data_version")).toLongLong();
    if (g_kept.openSerial == db.openSerial() && g_kept.today == today && g_kept.withPeriods == withPeriods
        && g_kept.changes == changes && g_kept.dataVersion == version)
        return g_kept.counts;

    MemberCounts c;
    c.total = db.scalar(QStringLiteral("SELECT COUNT(*) FROM Gomast")).toInt();
    if (withPeriods) {
        c.period = db.scalar(QStringLiteral("SELECT COUNT(*) FROM Gomast WHERE StartDate <= ? AND EndDate >= ? AND Gubun = ?"),
                             {today, today, QStringLiteral("기간회원")}).toInt();
        c.coupon = db.scalar(QStringLiteral("SELECT COUNT(*) FROM Gomast WHERE Jancount > 0 AND ExpireDate >= ? AND Gubun = ?"),
                             {today, QStringLiteral("쿠폰회원")}).toInt();
    }
    g_kept = {db.openSerial(), today, withPeriods, changes, version, c};
    return c;
}
