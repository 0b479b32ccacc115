#pragma once
#include <QDate>
#include <QString>

class SqliteDb;

// A member's overall period membership, taken from the member's enrolments that have not ended
// before today (an enrolment that ended yesterday no longer counts).
struct MemberPeriod
{
    QString startDate; // smallest StartDate, "" when no enrolment counts
    QString endDate;   // largest EndDate
    QString startTime; // smallest StartTime "HH:mm"
    QString endTime;   // largest EndTime
    QString status;    // "True" when today lies from startDate to endDate, else "False"
};

MemberPeriod ComputeMemberPeriod(SqliteDb &db, const QString &gono, const QDate &today);

// Writes the period into every member row with that number: StartDate, EndDate, StartTime,
// EndTime, and Status when setStatus. Today comes from the clock. Runs inside the caller's
// transaction when one is open; callers that show the member through DbGomast refresh it after.
MemberPeriod RecomputeMemberPeriod(SqliteDb &db, const QString &gono, bool setStatus = true);
