#pragma once
#include <QString>
#include <QVariant>
#include <utility>
#include <vector>

class SqliteDb;
class Table;

// One row's values as a dialog left them, apart from any cursor: its table, the stored row it
// changes (the row id; 0 for a new row) and its fields with their values, names matched without
// regard to case. A rule takes these and writes them inside its own user action.
class RowValues
{
public:
    RowValues() = default;
    explicit RowValues(const QString &tableName, qint64 rowId = 0) : table(tableName), row(rowId) {}

    QString table;
    qint64 row = 0;

    bool has(const QString &field) const { return indexOf(field) >= 0; }
    QVariant value(const QString &field) const; // null when not set
    double number(const QString &field) const { return value(field).toDouble(); }
    QString text(const QString &field) const { return value(field).toString(); }
    void set(const QString &field, const QVariant &v);
    const std::vector<std::pair<QString, QVariant>> &fields() const { return m_fields; }
    // A stored row's fields as the dialog read them: a field set to the value it had then is not
    // written, as a post does not write it, so another desk's change to it stays.
    void setAsRead(const QString &field, const QVariant &v) { m_read.emplace_back(field, v); }
    const QVariant *asRead(const QString &field) const;

private:
    int indexOf(const QString &field) const; // -1 when not set
    std::vector<std::pair<QString, QVariant>> m_fields;
    std::vector<std::pair<QString, QVariant>> m_read;
};

// What a table cursor's pending row holds: every field of a new row (insert state), the fields
// changed since the edit began of a stored one (edit state, with its row id). The boxes bound to
// the cursor hand in their text first, so a box whose text is no value of its field throws its
// conversion error here. The cursor itself is left as it was.
RowValues PendingRowValues(Table &cursor);

// Writes the row: a new one with its fields, a stored one only in those of its fields whose value
// differs from the one read, so that another desk's change to the others stays (refused when
// another desk deleted the row). Values are stored as a cursor stores them (empty text as null).
// Returns the row id.
qint64 WriteRowValues(SqliteDb &db, const RowValues &row);

// After a rule saved a row a dialog had filled: the cursor gives up its pending row, reads its
// rows again and shows the saved row where its range holds it.
void ShowSavedRow(Table &cursor, qint64 row);
