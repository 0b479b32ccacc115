#include "masterdata/MasterCode.h"
#include "data/Table.h"
#include "common/Money.h"
#include "data/SqliteDb.h"

QString FormatMasterCode(int number)
{
    return QString::number(number).rightJustified(4, QLatin1Char('0'));
}

QString NextMasterCode(Table &table, const QString &codeField, bool byCode)
{
    if (table.isEmpty())
        return FormatMasterCode(1);
    if (byCode && table.indexFieldNames().compare(codeField, Qt::CaseInsensitive) != 0)
        table.setIndexFieldNames(codeField);
    table.last();
    QString last = table.fieldByName(codeField).asString();
    bool ok = false;
    int n = last.trimmed().toInt(&ok);
    if (!ok)
        throw DbError(Money::notANumberMessage(last, {}, true));
    return FormatMasterCode(n + 1);
}

QString NextFreeMasterCode(const Table &list, const QString &codeField, bool byCode)
{
    SqliteDb &db = *list.database();
    Table stored;
    stored.setDatabase(&db);
    stored.setTableName(list.tableName());
    if (!list.indexName().isEmpty())
        stored.setIndexName(list.indexName());
    else if (!list.indexFieldNames().isEmpty())
        stored.setIndexFieldNames(list.indexFieldNames());
    stored.open();
    QString code = NextMasterCode(stored, codeField, byCode);
    while (MasterCodeStored(list, codeField, code))
        code = FormatMasterCode(code.toInt() + 1);
    return code;
}

bool MasterCodeStored(const Table &list, const QString &codeField, const QString &code)
{
    const QString sql = QStringLiteral("SELECT 1 FROM %1 WHERE %2 = ? LIMIT 1")
                            .arg(list.quotedTable(), SqliteDb::quoteIdent(codeField));
    return list.database()->scalar(sql, {code}).isValid();
}

QString RecodedMasterText(const QString &shown, const QString &stored)
{
    return QStringLiteral("코드 %1은(는) 다른 곳에서 먼저 등록되었습니다.\r\r코드 %2(으)로 등록했습니다.").arg(shown, stored);
}
