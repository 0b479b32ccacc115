/*
 * Gathers columns with their new values and writes them with a single parameterised UPDATE: add()
 * passes on what same() finds different, always() stores it, and both update() and updateRow() end
 * in run().
 */
#include "data/ChangedColumns.h"
#include "data/SqliteDb.h"
#include "data/Table.h"
#include <QStringList>

namespace {
bool emptyValue(const QVariant &v)
{
    return v.isNull() || (v.typeId() == QMetaType::QString && v.toString().isEmpty());
}
} // namespace

bool ChangedColumns::same(const QVariant &a, const QVariant &b)
{
    // Empty matches only empty: null equals "", but null and 0 differ.
    if (emptyValue(a) || emptyValue(b))
        return emptyValue(a) && emptyValue(b);
    return a == b;
}

void ChangedColumns::add(const QString &column, const QVariant &now, const QVariant &opened)
{
    if (!same(now, opened))
        always(column, now);
}

void ChangedColumns::always(const QString &column, const QVariant &value)
{
    // Both lists grow together, because run() binds the values to the columns by position.
    m_columns.push_back(column);
    m_values << value;
}

bool ChangedColumns::contains(const QString &column) const
{
    for (const QString &c : m_columns)
        if (c.compare(column, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

int ChangedColumns::update(SqliteDb &db, const QString &table, const QString &keyColumn, const QVariant &key) const
{
    return run(db, SqliteDb::quoteIdent(table), SqliteDb::quoteIdent(keyColumn), key);
}

int ChangedColumns::updateRow(const Table &table, qint64 rowid) const
{
    return run(*table.database(), table.quotedTable(), QStringLiteral("rowid"), rowid);
}

int ChangedColumns::run(SqliteDb &db, const QString &quotedTable, const QString &quotedKey, const QVariant &key) const
{
    if (m_columns.empty())
        return 0;
    QStringList sets;
    for (const QString &c : m_columns)
        sets << SqliteDb::quoteIdent(c) + QStringLiteral(" = ?");
    // The key goes last, as its placeholder follows those of the SET list: with two columns it is
    // the third.
    QVariantList params = m_values;
    params << key;
    return db.exec(QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ?").arg(quotedTable, sets.join(QStringLiteral(", ")), quotedKey),
                   params);
}
