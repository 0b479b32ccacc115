#pragma once
#include <QString>
#include <functional>

class TMyCollection;

// What the whole desk program shares for its run: who is logged in and the state of the report
// being shown. Only the user-interface thread touches these.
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
extern int NoVisitDays;          // day count of report 103 (defined with the report commands)

void StampLastExec();
void ShowBirthdayGreeting();
void AppendNewMember(const QString &name);
void AppendMemberWithNumber(const QString &number);

// The number AppendNewMember gives: the highest member number made only of digits, plus 1,
// zero-padded to readEnd digits (no padding when readEnd is not 1..25); never one that exists.
QString NextMemberNumber(int readEnd);

// The member entry dialog lives with the member screens; they register how to show it modally
// on the current row of the member table (it posts or cancels the new row itself).
void SetMemberEntryDialog(std::function<void()> showModal);
