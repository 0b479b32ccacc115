#pragma once
#include <QString>

class TMyCollection;

// What the whole desk program shares for its run: who is logged in and the state of the report
// being shown. It sits below every screen and the shell, so any of them may read it without
// including the other. Only the user-interface thread touches these.
extern QString LoginUserName;
extern QString LoginUserLevel;   // "제한없음", "기능제한" or "최소권한"
extern bool LoggedIn;
extern int ReportKind;           // 101 .. 601
extern QString ReportStartDate;  // "yyyy-MM-dd" or empty
extern QString ReportEndDate;
extern QString ReportProgramCode;
extern QString SortField;        // empty: no order
extern QString SortOrder;        // "ASC", "DESC" or empty
extern TMyCollection *FilterList; // exists while an analysis screen exists
extern int NoVisitDays;          // day count of report 103
