#include "cashbook/AccountEntry.h"
#include "data/SqliteDb.h"
#include "data/Table.h"
#include "data/UserAction.h"
#include "masterdata/MasterCode.h"

bool LookUpAccountCode(Table &gaejung, const QString &typed, bool toFirst)
{
    bool ok = false;
    const int n = typed.trimmed().toInt(&ok);
    if (!ok && !toFirst)
        return false;
    gaejung.setIndexFieldNames(QStringLiteral("GaejungCode"));
    if (!ok) {
        gaejung.first();
        return true;
    }
    const QString code = n < 0 ? QStringLiteral("-") + FormatMasterCode(-n) : FormatMasterCode(n);
    if (!gaejung.findNearest({code}))
        gaejung.last(); // past the last code
    return true;
}

EntryJump JumpByKind(const QString &inorOut)
{
    if (inorOut == QStringLiteral("지출"))
        return EntryJump::Expense;
    if (inorOut == QStringLiteral("수입"))
        return EntryJump::Income;
    return EntryJump::Stay;
}

void TakeAccount(Table &account, Table &gaejung)
{
    const bool has = gaejung.hasRow();
    account.fieldByName(QStringLiteral("GaejungCode")).setValue(has ? gaejung.fieldByName(QStringLiteral("GaejungCode")).value() : QVariant());
    account.fieldByName(QStringLiteral("GaejungName")).setValue(has ? gaejung.fieldByName(QStringLiteral("GaejungName")).value() : QVariant());
    for (const char *f : {"Inpay", "Outpay", "Janpay"})
        account.fieldByName(QString::fromLatin1(f)).setAsFloat(0);
}

void PostNewEntry(Table &account, const QString &date, double in, double out)
{
    RunUserAction(*account.database(), {&account}, [&] {
        account.fieldByName(QStringLiteral("GDate")).setAsString(date);
        account.fieldByName(QStringLiteral("Inpay")).setAsFloat(in);
        account.fieldByName(QStringLiteral("Outpay")).setAsFloat(out);
        account.post();
    });
}

void PostChangedEntry(Table &account, const EntryChange &c)
{
    RunUserAction(*account.database(), {&account}, [&] {
        account.fieldByName(QStringLiteral("GaejungCode")).setAsString(c.code);
        account.fieldByName(QStringLiteral("GDate")).setAsString(c.date);
        account.fieldByName(QStringLiteral("GaejungName")).setAsString(c.name);
        account.fieldByName(QStringLiteral("InOutText")).setAsString(c.text);
        account.fieldByName(QStringLiteral("Inpay")).setAsFloat(c.in);
        account.fieldByName(QStringLiteral("Outpay")).setAsFloat(c.out);
        account.fieldByName(QStringLiteral("Janpay")).setAsFloat(0);
        account.post();
    });
}
