#include "cashbook/AccountEntry.h"
#include "data/DbError.h"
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

qint64 AddEntry(SqliteDb &db, const EntryChange &e)
{
    qint64 num = 0;
    RunUserAction(db, {}, [&] {
        db.exec(QStringLiteral("INSERT INTO Account (GDate, GaejungCode, GaejungName, InOutText, Inpay, Outpay, Janpay) "
                               "VALUES (?, ?, ?, ?, ?, ?, 0)"),
                {e.date, e.code, e.name, e.text, e.in, e.out});
        num = db.lastInsertRowId();
    });
    return num;
}

void ChangeEntry(SqliteDb &db, qint64 num, const EntryChange &c, const EntryChange *opened)
{
    // Only what the operator changed is written: a field another desk changed meanwhile and this
    // one left as shown keeps the other desk's value.
    const struct { const char *column; QVariant now; bool changed; } fields[] = {
        {"GaejungCode", c.code, !opened || opened->code != c.code},
        {"GDate", c.date, !opened || opened->date != c.date},
        {"GaejungName", c.name, !opened || opened->name != c.name},
        {"InOutText", c.text, !opened || opened->text != c.text},
        {"Inpay", c.in, !opened || opened->in != c.in},
        {"Outpay", c.out, !opened || opened->out != c.out},
    };
    QString sets;
    QVariantList params;
    for (const auto &f : fields) {
        if (!f.changed)
            continue;
        sets += QLatin1String(f.column) + QStringLiteral(" = ?, ");
        params << f.now;
    }
    params << num;
    RunUserAction(db, {}, [&] {
        const int n = db.exec(QStringLiteral("UPDATE Account SET %1Janpay = 0 WHERE Num = ?").arg(sets), params);
        if (n == 0)
            throw DbError(QStringLiteral("다른 곳에서 지워진 자료입니다.\n테이블: Account"));
    });
}

EntryChange EntryOnRow(Table &account, const QString &date, double in, double out)
{
    auto text = [&account](const char *field) { return account.fieldByName(QLatin1String(field)).asString(); };
    return {date, text("GaejungCode"), text("GaejungName"), text("InOutText"), in, out};
}
