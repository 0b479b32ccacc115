#pragma once
#include "common/TableData.h"

class DataSetModel;

// A grid's rows for the exporters and the table printer: the grid's shown columns with their
// titles, each cell's text as the grid shows it and its stored value. Rows are read through the
// grid's model a page at a time.
class DataSetTable : public TableData
{
public:
    explicit DataSetTable(const DataSetModel &model) : m_model(model) {}
    QList<TableColumn> columns() const override;
    int rowCount() const override;
    QString text(int row, int column) const override;
    QVariant value(int row, int column) const override;

private:
    const DataSetModel &m_model;
};
