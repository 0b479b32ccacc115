#include "common/TableData.h"
#include "common/FormatFloat.h"

void SimpleTable::addRow(const QVariantList &values) { m_rows.push_back(values); }

QVariant SimpleTable::value(int row, int column) const
{
    if (row < 0 || row >= rowCount())
        return {};
    const QVariantList &r = m_rows[size_t(row)];
    return column >= 0 && column < r.size() ? r[column] : QVariant();
}

QString SimpleTable::text(int row, int column) const
{
    QVariant v = value(row, column);
    if (v.isNull())
        return {};
    if (column < m_columns.size() && m_columns[column].numeric)
        return FormatFloat(QStringLiteral(",0.;-,0."), v.toDouble());
    return v.toString();
}
