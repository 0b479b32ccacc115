/*
 * Keeps the rules for rows of UserList: who may log in, who may be changed or deleted, and how a
 * row is written. Name lookups load the whole table and compare in memory, so the log-in and the
 * duplicate check match names in the same way. The writes make their checks and changes inside one
 * RunUserAction callback and hand the outcome back through captured variables. DecideUserList
 * touches no database and only works out what a command may do, so the caller must still carry it
 * out.
 */
#include "shell/Operators.h"
#include "data/UserAction.h"
#include "data/ChangedColumns.h"
#include "common/IniFile.h"
#include "data/DbError.h"
#include "data/SqliteDb.h"
#include "shell/uEncode.h"
#include "shell/uLogIn.h"

std::vector<OperatorRow> LoadOperators(SqliteDb &db)
{
    std::vector<OperatorRow> out;
    for (const QVariantList &r : db.rows(QStringLiteral("SELECT Num, dName, Passwd, Level FROM UserList ORDER BY Num")))
        out.push_back({r[0].toLongLong(), r[1].toString(), r[2].toString(), r[3].toString()});
    return out;
}

bool SameOperatorName(const QString &a, const QString &b)
{
    // Nothing is trimmed: "Kim" equals "KIM", but "Kim " with a trailing blank is another name.
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

std::optional<OperatorRow> FindOperator(SqliteDb &db, const QString &name)
{
    // Comparing here rather than in SQL also folds letters outside ASCII, which SQLite's own
    // NOCASE does not.
    for (const OperatorRow &op : LoadOperators(db))
        if (SameOperatorName(op.name, name))
            return op;
    return std::nullopt;
}

bool OperatorNameTaken(SqliteDb &db, const QString &name, qint64 exceptNum)
{
    // The row being edited is skipped by its Num, so an operator may change "kim" to "Kim" without
    // colliding with itself.
    for (const OperatorRow &op : LoadOperators(db))
        if (op.num != exceptNum && SameOperatorName(op.name, name))
            return true;
    return false;
}

QString InitialMasterPassword(const QString &iniFile)
{
    const QString delivered = QStringLiteral("5807");
    if (iniFile.isEmpty())
        return delivered;
    const QString v = IniFile(iniFile).readString(QStringLiteral("LOGIN"), QStringLiteral("MasterPassword"));
    return v.isEmpty() ? delivered : v;
}

bool CreateMasterIfEmpty(SqliteDb &db, const QString &initialPassword)
{
    bool created = false;
    RunUserAction(db, {}, [&] {
        // Two desks starting on an empty table make one master between them.
        if (db.scalar(QStringLiteral("SELECT 1 FROM UserList LIMIT 1")).isValid())
            return;
        db.exec(QStringLiteral("INSERT INTO UserList (dName, Passwd, Level) VALUES (?, ?, ?)"),
                {MasterOperatorName(), EncryptPassword(initialPassword), Level::unrestricted()});
        created = true;
    });
    return created;
}

SaveOperatorResult SaveOperator(SqliteDb &db, qint64 num, const QString &name, const QString &level,
                                const QString &newPassword, qint64 *saved, const OperatorRow *opened)
{
    // A return inside the callback ends only the callback, so a refusal is carried out through
    // this variable. Both refusals come before the first write.
    SaveOperatorResult result = SaveOperatorResult::Saved;
    RunUserAction(db, {}, [&] {
        QString stored;
        if (num != 0) {
            const auto rows = db.rows(QStringLiteral("SELECT Passwd FROM UserList WHERE Num = ?"), {num});
            if (rows.empty())
                throw DbError(QStringLiteral("다른 곳에서 지워진 자료입니다.\n테이블: UserList"));
            stored = rows.front().value(0).toString();
        }
        // A new operator has no stored password and must be given one; an existing operator may
        // leave the field empty and keep the stored one.
        if (newPassword.isEmpty() && stored.isEmpty()) {
            result = SaveOperatorResult::NoPassword;
            return;
        }
        // A change writes only what its user changed: a name or level the master set meanwhile
        // on another desk stays unless this dialog changed it too.
        ChangedColumns columns;
        if (num != 0 && opened) {
            columns.add(QStringLiteral("dName"), name, opened->name);
            columns.add(QStringLiteral("Level"), level, opened->level);
        } else if (num != 0) {
            columns.always(QStringLiteral("dName"), name);
            columns.always(QStringLiteral("Level"), level);
        }
        // The name is checked only when it is about to be written, so a change of level alone is
        // not refused over a name that was already there.
        if ((num == 0 || columns.contains(QStringLiteral("dName"))) && OperatorNameTaken(db, name, num)) {
            result = SaveOperatorResult::NameTaken;
            return;
        }
        const QString passwd = newPassword.isEmpty() ? stored : EncryptPassword(newPassword);
        if (num == 0) {
            db.exec(QStringLiteral("INSERT INTO UserList (dName, Passwd, Level) VALUES (?, ?, ?)"), {name, passwd, level});
            // num is captured by reference, so the new key reaches the assignment to *saved after
            // the callback.
            num = db.lastInsertRowId();
        } else {
            if (!newPassword.isEmpty())
                columns.always(QStringLiteral("Passwd"), passwd);
            columns.update(db, QStringLiteral("UserList"), QStringLiteral("Num"), num);
        }
    });
    // After a refusal *saved keeps whatever the caller had in it.
    if (saved && result == SaveOperatorResult::Saved)
        *saved = num;
    return result;
}

bool DeleteOperator(SqliteDb &db, qint64 num)
{
    int gone = 0;
    RunUserAction(db, {}, [&] {
        // In SQL a comparison with NULL is not true, so without ifnull a row with a NULL name
        // could not be deleted.
        gone = db.exec(QStringLiteral("DELETE FROM UserList WHERE Num = ? AND ifnull(dName, '') <> ?"),
                       {num, MasterOperatorName()});
    });
    return gone > 0;
}

LogInResult CheckLogIn(SqliteDb &db, const QString &name, const QString &password, OperatorRow *row)
{
    const std::optional<OperatorRow> op = FindOperator(db, name);
    if (!op)
        return LogInResult::UnknownUser;
    if (!VerifyPassword(password, op->passwd))
        return LogInResult::WrongPassword;
    // The caller's row is filled only after the password matched; on the other results it is
    // untouched.
    if (row)
        *row = *op;
    return LogInResult::Ok;
}

UserListDecision DecideUserList(UserListCommand command, const QString &loginLevel, const QString &loginName,
                                const QString &rowName, bool tableEmpty)
{
    UserListDecision d;
    const bool full = EffectiveLevel(loginLevel) == Level::unrestricted();
    const bool masterRow = rowName == MasterOperatorName();
    switch (command) {
    case UserListCommand::Add:
        d.allowed = full;
        if (!full)
            d.refusal = UserListText::noRight();
        break;
    case UserListCommand::Edit:
        // With an empty table there is no row to act on: the command is not allowed, and the empty
        // refusal means no message is shown.
        if (tableEmpty)
            break;
        if (full) {
            d.allowed = true;
            // Even an unrestricted operator finds the master row's name and level locked, which
            // leaves its password open to change.
            d.lockName = d.lockLevel = masterRow;
        } else if (!loginName.isEmpty() && SameOperatorName(rowName, loginName)) {
            // Someone editing their own row can't raise their own level. An empty log-in name is
            // excluded above, as it would otherwise match a row without a name.
            d.allowed = true;
            d.lockLevel = true;
            d.lockName = masterRow;
        } else {
            d.refusal = UserListText::ownOnly();
        }
        break;
    case UserListCommand::Delete:
        if (tableEmpty)
            break;
        // This is tested before the right to delete, so the master row is refused for everyone.
        if (masterRow) {
            d.refusal = UserListText::masterUndeletable();
            d.refusalIsError = true;
        } else if (full) {
            d.allowed = true;
        } else {
            d.refusal = UserListText::noRight();
        }
        break;
    }
    return d;
}
