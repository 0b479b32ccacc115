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

void StampLastExec();
void ShowBirthdayGreeting();
void AppendNewMember(const QString &name);
void AppendMemberWithNumber(const QString &number);

// The member entry dialog lives with the member screens; they register how to show it modally
// on the current row of the member table (it posts or cancels the new row itself).
void SetMemberEntryDialog(std::function<void()> showModal);
