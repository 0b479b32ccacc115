#include "shell/Operators.h"
#include "data/UserAction.h"
#include "common/IniFile.h"
#include "data/uDm.h"
#include "shell/uEncode.h"
#include "shell/uLogIn.h"

std::vector<OperatorRow> LoadOperators()
{
    std::vector<OperatorRow> out;
    if (!Dm || !Dm->isOpen())
        return out;
    const QString sql = QStringLiteral("SELECT Num, dName, Passwd, Level FROM %1 ORDER BY Num")
                            .arg(Dm->DbUserList->quotedTable());
    for (const QVariantList &r : Dm->Database.rows(sql))
        out.push_back({r[0].toLongLong(), r[1].toString(), r[2].toString(), r[3].toString()});
    return out;
}

bool SameOperatorName(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

std::optional<OperatorRow> FindOperator(const QString &name)
{
    for (const OperatorRow &op : LoadOperators())
        if (SameOperatorName(op.name, name))
            return op;
    return std::nullopt;
}

bool OperatorNameTaken(const QString &name, qint64 exceptNum)
{
    for (const OperatorRow &op : LoadOperators())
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

bool CreateMasterIfEmpty(const QString &initialPassword)
{
    if (!Dm || !Dm->isOpen())
        return false;
    Table *t = Dm->DbUserList;
    if (!LoadOperators().empty())
        return false;
    RunUserAction(Dm->Database, {t}, [&] {
        t->append();
        t->fieldByName(QStringLiteral("dName")).setAsString(MasterOperatorName());
        t->fieldByName(QStringLiteral("Passwd")).setAsString(EncryptPassword(initialPassword));
        t->fieldByName(QStringLiteral("Level")).setAsString(Level::unrestricted());
        t->post();
    });
    return true;
}

LogInResult CheckLogIn(const QString &name, const QString &password, OperatorRow *row)
{
    const std::optional<OperatorRow> op = FindOperator(name);
    if (!op)
        return LogInResult::UnknownUser;
    if (!VerifyPassword(password, op->passwd))
        return LogInResult::WrongPassword;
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
        if (tableEmpty)
            break;
        if (full) {
            d.allowed = true;
            d.lockName = d.lockLevel = masterRow;
        } else if (!loginName.isEmpty() && SameOperatorName(rowName, loginName)) {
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
