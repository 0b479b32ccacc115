#pragma once
#include "common/AppState.h"
#include <QString>
#include <optional>
#include <vector>

class SqliteDb;

// The operators of "UserList.DB" and the rules around them, without any screen, so that the
// log-in, the operator list and the operator dialog decide the same way. Each takes the database;
// the writes take the operator's Num and read the stored rows inside their one transaction.

inline QString MasterOperatorName() { return QStringLiteral("마스터"); }

struct OperatorRow
{
    qint64 num = 0;
    QString name;
    QString passwd; // stored form (uEncode)
    QString level;
};

// Every operator in the table's order (Num).
std::vector<OperatorRow> LoadOperators(SqliteDb &db);

// Operator names are matched without regard to case, whole value, as the log-in always did.
bool SameOperatorName(const QString &a, const QString &b);
// The first operator of that name in the table's order.
std::optional<OperatorRow> FindOperator(SqliteDb &db, const QString &name);
// True when another operator (Num other than exceptNum) already has that name.
bool OperatorNameTaken(SqliteDb &db, const QString &name, qint64 exceptNum);

// The initial master password: "Vantorel.ini" [LOGIN] "MasterPassword"; the delivered value
// stands when the setting is missing or empty.
QString InitialMasterPassword(const QString &iniFile);

// On an empty table: appends the master operator with the initial password and level
// "제한없음". True when it was created.
bool CreateMasterIfEmpty(SqliteDb &db, const QString &initialPassword);

enum class LogInResult { Ok, UnknownUser, WrongPassword };
LogInResult CheckLogIn(SqliteDb &db, const QString &name, const QString &password, OperatorRow *row = nullptr);

// Saves the operator with that Num (0: a new one) with name and level; the password is stored
// (as a salted hash) only when one is given. Given the operator as the dialog showed it (opened),
// a change writes the name and the level only where they differ from it, so that what another
// desk stored meanwhile stays. Refused, with nothing written, when another operator has the name
// (the log-in could never tell them apart) or when the operator would be left without a
// password. Saved tells the Num saved. Throws DbError when the operator was deleted elsewhere
// meanwhile.
enum class SaveOperatorResult { Saved, NameTaken, NoPassword };
SaveOperatorResult SaveOperator(SqliteDb &db, qint64 num, const QString &name, const QString &level,
                                const QString &newPassword, qint64 *saved = nullptr,
                                const OperatorRow *opened = nullptr);
// Deletes the operator with that Num; the master operator stays. False when nothing went.
bool DeleteOperator(SqliteDb &db, qint64 num);

// What the operator list may do for the logged-in operator on the current row.
enum class UserListCommand { Add, Edit, Delete };
struct UserListDecision
{
    bool allowed = false;
    QString refusal;           // information box text; empty when nothing is shown
    bool refusalIsError = false; // the master's delete refusal is an error box
    bool lockName = false;     // operator dialog: name edit disabled
    bool lockLevel = false;    // operator dialog: level box disabled
};
UserListDecision DecideUserList(UserListCommand command, const QString &loginLevel, const QString &loginName,
                                const QString &rowName, bool tableEmpty);

// Refusal and question texts of the operator list.
namespace UserListText {
inline QString noRight() { return QStringLiteral("사용할 권한이 없습니다.\r\r기능제한이 없는 관리자만 허용되는 기능입니다."); }
inline QString ownOnly() { return QStringLiteral("사용할 권한이 없습니다.\r\r본인의 정보만 수정이 가능합니다."); }
inline QString masterUndeletable() { return QStringLiteral("마스터 관리자는  삭제 할 수 없습니다."); }
inline QString confirmDelete() { return QStringLiteral("선택된 관리자가 삭제됩니다.\r\r관리자를 삭제할까요?"); }
}
