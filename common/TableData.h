#pragma once
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <vector>

// A grid's rows as the exporters and the table printer read them: column titles, which columns
// hold numbers, and per cell the text as shown and the stored value. Rows are read by place, so a
// source over a query can page them in instead of holding them all.
struct TableColumn
{
    TableColumn(QString title = {}, bool numeric = false, QString field = {})
        : title(std::move(title)), numeric(numeric), field(std::move(field)) {}
    QString title;
    bool numeric = false;
    QString field; // the stored field it shows, where it has one
};

class TableData
{
public:
    virtual ~TableData() = default;
    virtual QList<TableColumn> columns() const = 0;
    virtual int rowCount() const = 0;
    virtual QString text(int row, int column) const = 0;   // as the grid shows it
    virtual QVariant value(int row, int column) const = 0; // as stored (a number in a numeric column)
};

// Rows held in memory: small lists (cash-book reports) and tests.
class SimpleTable : public TableData
{
public:
    SimpleTable() = default;
    explicit SimpleTable(QList<TableColumn> columns) : m_columns(std::move(columns)) {}
    // values: one per column; a numeric column's text is its value with thousands separators.
    void addRow(const QVariantList &values);
    QList<TableColumn> columns() const override { return m_columns; }
    int rowCount() const override { return int(m_rows.size()); }
    QString text(int row, int column) const override;
    QVariant value(int row, int column) const override;

private:
    QList<TableColumn> m_columns;
    std::vector<QVariantList> m_rows;
};
