#pragma once
#include <QString>
#include <functional>
#include <optional>

#include "common/AppState.h"

void StampLastExec();
void ShowBirthdayGreeting();
void AppendNewMember(const QString &name);
void AppendMemberWithNumber(const QString &number);

class SqliteDb;

// The number AppendNewMember gives: the highest member number made only of digits, plus 1,
// zero-padded to readEnd digits (no padding when readEnd is not 1..25); never one that exists.
QString NextMemberNumber(SqliteDb &db, int readEnd);

// The member the entry dialog edits: the member stored as that row of the member table, or (row
// 0) a new member with the number and name AppendNewMember or AppendMemberWithNumber gave it.
struct MemberEntry
{
    qint64 row = 0;
    // A new member's number was given as the next free one (not read from a card): when another
    // desk has stored it meanwhile, the save takes the next free one instead (a card's number is
    // refused then).
    bool numberIsNext = false;
    QString number = {}; // a new member's
    QString name = {};
};

class DataSet;
// Fills a row just appended to a member cursor with a new member's number, name and the desk's
// defaults.
void FillNewMemberRow(DataSet &members, const QString &number, const QString &name);

// Inside the write that saves a new member: the number it is stored under. A number given as the
// next free one that a member carries now is replaced by the next free one, read here. A card's
// or typed number is the member's own: when a member carries it now (another desk registered it
// meanwhile) there is none and the member must not be stored, so that no two members share a
// number.
std::optional<QString> NumberForNewMember(SqliteDb &db, const QString &given, bool numberIsNext);
// What the desk is told when a new member was stored under another number than the one shown.
QString RenumberedMemberText(const QString &shown, const QString &stored);
// What the desk is told when a new member's own number was registered elsewhere meanwhile.
QString TakenMemberNumberText(const QString &number);

// The member entry dialog lives with the member screens; they register how to show it modally
// for a new member (it makes the row, and saves or drops it itself).
void SetMemberEntryDialog(std::function<void(const MemberEntry &)> showModal);
