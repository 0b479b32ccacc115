/*
 * Carries an edited row from a cursor to the database and back to the screen. PendingRowValues
 * copies the pending fields, WriteRowValues turns them into one INSERT or UPDATE, and ShowSavedRow
 * takes the returned row id to place the cursor. Row id 0 chooses the INSERT.
 */
#include "data/RowValues.h"
#include "data/Catalogue.h"
#include "data/DbError.h"
#include "data/SqliteDb.h"
#include "data/Table.h"

int RowValues::indexOf(const QString &field) const
{
    for (size_t i = 0; i < m_fields.size(); ++i)
        if (m_fields[i].first.compare(field, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

QVariant RowValues::value(const QString &field) const
{
    const int i = indexOf(field);
    return i < 0 ? QVariant() : m_fields[size_t(i)].second;
}

void RowValues::set(const QString &field, const QVariant &v)
{
    const int i = indexOf(field);
    if (i < 0)
        m_fields.emplace_back(field, v);
    else
        m_fields[size_t(i)].second = v;
}

const QVariant *RowValues::asRead(const QString &field) const
{
    // A null pointer means the field was never recorded, which differs from a recorded null value.
    for (const auto &f : m_read)
        if (f.first.compare(field, Qt::CaseInsensitive) == 0)
            return &f.second;
    return nullptr;
}

RowValues PendingRowValues(Table &cursor)
{
    const bool stored = cursor.state() == DataSet::dsEdit;
    RowValues out(cursor.tableName(), stored ? cursor.bookmark() : 0);
    for (int i : cursor.pendingFields())
        out.set(cursor.fieldInfo(i).name, cursor.currentValue(i));
    // All fields are recorded, not just the pending ones, so a value set later can be compared
    // too.
    if (stored)
        for (int i = 0; i < cursor.fieldCount(); ++i)
            out.setAsRead(cursor.fieldInfo(i).name, cursor.valueAsRead(i));
    return out;
}

qint64 WriteRowValues(SqliteDb &db, const RowValues &row)
{
    const Catalogue::TableDef *def = Catalogue::table(row.table);
    if (!def)
        throw DbError(QStringLiteral("Unknown table: %1").arg(row.table));
    QStringList columns;
    QVariantList params;
    for (const auto &[name, value] : row.fields()) {
        const Catalogue::FieldDef *f = def->field(name);
        if (!f)
            throw DbError(QStringLiteral("Unknown field: %1.%2").arg(def->name(), name));
        FieldInfo info;
        info.name = f->name;
        info.type = f->type;
        info.size = f->size;
        // Converted before the comparison, so that the value is compared in the form it would be
        // stored in.
        const QVariant v = DataSet::convertForField(info, value);
        if (row.row != 0)
            if (const QVariant *read = row.asRead(name); read && *read == v && read->isNull() == v.isNull())
                continue;
        columns << SqliteDb::quoteIdent(f->name);
        params << v;
    }
    const QString table = SqliteDb::quoteIdent(def->name());
    if (row.row == 0) {
        // An INSERT with empty column and value lists is not valid SQL.
        if (columns.isEmpty()) {
            db.exec(QStringLiteral("INSERT INTO ") + table + QStringLiteral(" DEFAULT VALUES"));
        } else {
            const QStringList marks(columns.size(), QStringLiteral("?"));
            db.exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                        .arg(table, columns.join(QLatin1Char(',')), marks.join(QLatin1Char(','))),
                    params);
        }
        return db.lastInsertRowId();
    }
    // Nothing differs from what was read, so no statement runs.
    if (columns.isEmpty())
        return row.row;
    QStringList sets;
    for (const QString &c : std::as_const(columns))
        sets << c + QStringLiteral(" = ?");
    // The row id is bound last because its mark follows those of SET: two changed fields give
    // three parameters.
    params << row.row;
    if (db.exec(QStringLiteral("UPDATE ") + table + QStringLiteral(" SET ") + sets.join(QStringLiteral(", "))
                    + QStringLiteral(" WHERE rowid = ?"),
                params)
        == 0)
        throw DbError(QStringLiteral("다른 곳에서 지워진 자료입니다.\n테이블: %1").arg(def->name()));
    return row.row;
}

void ShowSavedRow(Table &cursor, qint64 row)
{
    // The rule has already written the pending values, so they are dropped here rather than
    // posted.
    if (cursor.editing())
        cursor.cancel();
    cursor.refresh();
    if (row > 0)
        cursor.gotoBookmark(row);
}
