#pragma once
#include <QList>
#include <QVariant>
#include <vector>

struct sqlite3_stmt;

// Rows as SQLite handed them over, kept in one buffer: a cursor reads rows ahead this way and
// makes values only of the row that becomes current. A value reads as its field's kind: text
// fields as text, 'N' as numbers, 'L' as booleans, a NULL as an invalid QVariant.
class RowBuffer
{
public:
    // The field letters ('A', 'M', 'N', 'I', '+', 'L') of the columns after the row number.
    void setTypes(std::vector<char> types);
    int columns() const { return int(m_types.size()); }

    void clear();
    int size() const { return int(m_rowids.size()); }
    bool empty() const { return m_rowids.empty(); }

    // Copies the statement's current row: column 0 the row number, then one column per type.
    void append(sqlite3_stmt *st);

    qint64 rowid(int row) const { return m_rowids[size_t(row)]; }
    QVariant value(int row, int col) const;
    QVector<QVariant> values(int row) const;
    // Puts the value into dst, writing text into the string dst already holds when no one
    // shares it (a cursor walking on reuses its current row instead of allocating anew).
    void assign(QVariant &dst, int row, int col) const;

private:
    struct Cell
    {
        int type = 0; // SQLite's storage class
        int len = 0;  // bytes of text or blob
        union {
            qint64 i;
            double d;
            qsizetype off; // into m_bytes
        };
    };
    const Cell &cell(int row, int col) const { return m_cells[size_t(row) * m_types.size() + size_t(col)]; }
    const char *bytes(const Cell &c) const { return m_bytes.data() + c.off; }

    std::vector<char> m_types;
    std::vector<qint64> m_rowids;
    std::vector<Cell> m_cells;
    std::vector<char> m_bytes;
};
