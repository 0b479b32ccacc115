#pragma once
#include "common/TableData.h"
#include "data/DataSet.h"
#include <QPointer>
#include <map>
#include <memory>

// An open table or query as the exporters and the table printer read it: the given fields (the
// grid's visible columns, in its order) with their labels, every row read a page at a time.
class DataSetTable : public TableData
{
public:
    DataSetTable(DataSet *ds, QList<int> fields);
    QList<TableColumn> columns() const override;
    int rowCount() const override;
    QString text(int row, int column) const override;
    QVariant value(int row, int column) const override;

private:
    const DataSet::Row *rowAt(int row) const;
    QPointer<DataSet> m_ds;
    QList<int> m_fields;
    mutable int m_count = -1;
    mutable int m_page = -1;
    mutable std::vector<DataSet::Row> m_rows;
    static constexpr int kPage = 1000;
};
