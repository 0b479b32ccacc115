#include "masterdata/MasterCode.h"
#include "data/Table.h"
#include "common/Money.h"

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
