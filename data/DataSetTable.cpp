/*
 * Serves a data set's cells to a TableData reader: text() formats what value() finds, and value()
 * looks in the one page of rows held, so reading in row order fetches each page once.
 */
#include "data/DataSetTable.h"

DataSetTable::DataSetTable(DataSet *ds, QList<int> fields) : m_ds(ds), m_fields(std::move(fields)) {}

QList<TableColumn> DataSetTable::columns() const
{
    QList<TableColumn> cols;
    if (!m_ds)
        return cols;
    for (int f : m_fields) {
        const FieldInfo &fi = m_ds->fieldInfo(f);
        cols << TableColumn{fi.label.isEmpty() ? fi.name : fi.label, fi.type == 'N' || fi.type == 'I', fi.name};
    }
    return cols;
}

int DataSetTable::rowCount() const
{
    if (m_count < 0)
        m_count = m_ds && m_ds->active() ? m_ds->recordCount() : 0;
    return m_count;
}

const DataSet::Row *DataSetTable::rowAt(int row) const
{
    if (!m_ds || row < 0)
        return nullptr;
    // Row 2500 is entry 500 of page 2, which starts at row 2000.
    const int page = row / kPage;
    if (page != m_page) {
        m_rows = m_ds->fetchRows(page * kPage, kPage);
        // Set only after the fetch: if that throws, the old number still matches the old rows.
        m_page = page;
    }
    const int i = row % kPage;
    // Null past a short last page; the pointer holds only until another page is read.
    return i < int(m_rows.size()) ? &m_rows[size_t(i)] : nullptr;
}

QVariant DataSetTable::value(int row, int column) const
{
    const DataSet::Row *r = rowAt(row);
    if (!r || column < 0 || column >= m_fields.size())
        return {};
    return r->values.value(m_fields[column]);
}

QString DataSetTable::text(int row, int column) const
{
    if (column < 0 || column >= m_fields.size() || !m_ds)
        return {};
    return DataSet::formatValue(m_ds->fieldInfo(m_fields[column]), value(row, column));
}
