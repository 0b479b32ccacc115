/*
 * Works on the account and entry tables for the cash-book entry dialogs. A typed number positions
 * the account list, the account found there is copied into the entry row, and its kind decides
 * which amount box comes next. The finished entry travels as a plain EntryChange to the insert or
 * update, and both store a balance of 0, so a balance rebuild has to follow.
 */
#include "cashbook/AccountEntry.h"
#include "data/ChangedColumns.h"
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
    // Both moves below depend on code order, so the index is set first; a refused text has already
    // returned and leaves the order alone.
    gaejung.setIndexFieldNames(QStringLiteral("GaejungCode"));
    if (!ok) {
        gaejung.first();
        return true;
    }
    // Codes are compared as text, so the number is padded first: "12" looks for "0012". The sign
    // is put in front of the padded digits.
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
    // With no current row both fields become null, so no earlier account stays behind in the
    // entry.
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
        // Read inside the action, straight after the INSERT, before another insert on this
        // connection can replace it.
        num = db.lastInsertRowId();
    });
    return num;
}

void ChangeEntry(SqliteDb &db, qint64 num, const EntryChange &c, const EntryChange *opened)
{
    // Only what the operator changed is written: a field another desk changed meanwhile and this
    // one left as shown keeps the other desk's value.
    const EntryChange shown = opened ? *opened : EntryChange{};
    ChangedColumns columns;
    // Without an opened entry there is nothing to compare with and every column is written. With
    // one, changing only the income from 5000 to 7000 writes Inpay and Janpay.
    auto put = [&](const char *column, const QVariant &now, const QVariant &was) {
        if (opened)
            columns.add(QLatin1String(column), now, was);
        else
            columns.always(QLatin1String(column), now);
    };
    put("GaejungCode", c.code, shown.code);
    put("GDate", c.date, shown.date);
    put("GaejungName", c.name, shown.name);
    put("InOutText", c.text, shown.text);
    put("Inpay", c.in, shown.in);
    put("Outpay", c.out, shown.out);
    columns.always(QStringLiteral("Janpay"), 0);
    RunUserAction(db, {}, [&] {
        // Janpay is in every update, so even an unchanged entry matches its row; zero rows means
        // that no entry has this number. Throwing inside the action makes it fail as a whole.
        if (columns.update(db, QStringLiteral("Account"), QStringLiteral("Num"), num) == 0)
            throw DbError(QStringLiteral("다른 곳에서 지워진 자료입니다.\n테이블: Account"));
    });
}

EntryChange EntryOnRow(Table &account, const QString &date, double in, double out)
{
    auto text = [&account](const char *field) { return account.fieldByName(QLatin1String(field)).asString(); };
    return {date, text("GaejungCode"), text("GaejungName"), text("InOutText"), in, out};
}
