#pragma once
#include <QString>
#include <functional>

#include "common/AppState.h"

void StampLastExec();
void ShowBirthdayGreeting();
void AppendNewMember(const QString &name);
void AppendMemberWithNumber(const QString &number);

class SqliteDb;

// The number AppendNewMember gives: the highest member number made only of digits, plus 1,
// zero-padded to readEnd digits (no padding when readEnd is not 1..25); never one that exists.
// When the new member is saved, inside that write, a number another desk has taken meanwhile is
// replaced by the next one.
QString NextMemberNumber(SqliteDb &db, int readEnd);

// The member entry dialog lives with the member screens; they register how to show it modally
// on the current row of the member table (it posts or cancels the new row itself).
void SetMemberEntryDialog(std::function<void()> showModal);
