#pragma once
#include <QString>

class TMyCollection;

// What the whole desk program shares for its run: who is logged in, and the report menu's record
// of its last choice. It sits below every screen and the shell, so any of them may read the log-in
// without including the other. The report state belongs to the report menu (shell/ReportCommands):
// the analysis screen gets the choice as a ReportRequest and keeps its own order and conditions.
// Only the user-interface thread touches these.
extern QString LoginUserName;
extern QString LoginUserLevel;   // "제한없음", "기능제한" or "최소권한"
extern bool LoggedIn;
extern int ReportKind;           // 101 .. 601
extern QString ReportStartDate;  // "yyyy-MM-dd" or empty
extern QString ReportEndDate;
extern QString ReportProgramCode;
extern QString SortField;        // empty: no order
extern QString SortOrder;        // "ASC", "DESC" or empty
extern TMyCollection *FilterList; // emptied by ResetReportFilter
extern int NoVisitDays;          // day count of report 103

// The three level words an operator's rights are stored as.
namespace Level {
inline QString unrestricted() { return QStringLiteral("제한없음"); }
inline QString restricted() { return QStringLiteral("기능제한"); }
inline QString minimal() { return QStringLiteral("최소권한"); }
}

// The rights a stored level text grants: the level itself when it is one of "제한없음",
// "기능제한", "최소권한"; anything else (empty, unknown, nobody logged in) gives "최소권한".
QString EffectiveLevel(const QString &level);
