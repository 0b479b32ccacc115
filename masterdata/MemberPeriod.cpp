#include "masterdata/MemberPeriod.h"
#include "common/Clock.h"
#include "data/SqliteDb.h"

MemberPeriod ComputeMemberPeriod(SqliteDb &db, const QString &gono, const QDate &today)
{
    const QString day = Dates::toText(today);
    auto rows = db.rows(QStringLiteral("SELECT MIN(StartDate), MAX(EndDate), MIN(StartTime), MAX(EndTime) "
                                       "FROM Registry WHERE Gono = ? AND EndDate >= ?"),
                        {gono, day});
    MemberPeriod p;
    if (!rows.empty()) {
        const QVariantList &r = rows.front();
        p.startDate = r.value(0).toString();
        p.endDate = r.value(1).toString();
        p.startTime = r.value(2).toString();
        p.endTime = r.value(3).toString();
    }
    // Text comparison, as the stored dates are compared everywhere.
    p.status = (p.startDate <= day && day <= p.endDate) ? QStringLiteral("True") : QStringLiteral("False");
    return p;
}

MemberPeriod RecomputeMemberPeriod(SqliteDb &db, const QString &gono, bool setStatus)
{
    MemberPeriod p = ComputeMemberPeriod(db, gono, Clock::today());
    auto text = [](const QString &s) { return s.isEmpty() ? QVariant() : QVariant(s); }; // empty text is NULL
    if (setStatus)
        db.exec(QStringLiteral("UPDATE Gomast SET StartDate = ?, EndDate = ?, StartTime = ?, EndTime = ?, Status = ? "
                               "WHERE Gono = ?"),
                {text(p.startDate), text(p.endDate), text(p.startTime), text(p.endTime), p.status, gono});
    else
        db.exec(QStringLiteral("UPDATE Gomast SET StartDate = ?, EndDate = ?, StartTime = ?, EndTime = ? WHERE Gono = ?"),
                {text(p.startDate), text(p.endDate), text(p.startTime), text(p.endTime), gono});
    return p;
}
