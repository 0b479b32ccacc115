#pragma once
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <vector>

class SqliteDb;
class Table;

// The columns a dialog writes back into a stored row: only those whose value the user changed
// from the one the dialog showed, so that a column another desk wrote meanwhile and this one left
// alone keeps the other desk's value. Empty text and null count as the same value, as stored.
class ChangedColumns
{
public:
    // column = now, when now differs from opened.
    void add(const QString &column, const QVariant &now, const QVariant &opened);
    // column = value whatever was shown (a value the write decides itself).
    void always(const QString &column, const QVariant &value);
    bool contains(const QString &column) const;
    bool isEmpty() const { return m_columns.empty(); }

    // Runs UPDATE table SET <the columns> WHERE keyColumn = key, and returns the rows it changed;
    // nothing runs, and 0 comes back, without a column to write. Inside the caller's transaction.
    int update(SqliteDb &db, const QString &table, const QString &keyColumn, const QVariant &key) const;
    // The same on the row of the cursor's table with that rowid.
    int updateRow(const Table &table, qint64 rowid) const;

    static bool same(const QVariant &a, const QVariant &b);

private:
    int run(SqliteDb &db, const QString &quotedTable, const QString &quotedKey, const QVariant &key) const;

    std::vector<QString> m_columns;
    QVariantList m_values;
};
