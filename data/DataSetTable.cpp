#include "data/DataSetTable.h"
#include "data/DataSetModel.h"

QList<TableColumn> DataSetTable::columns() const
{
    QList<TableColumn> out;
    for (int c = 0; c < m_model.columnCount(); ++c) {
        TableColumn col;
        col.title = m_model.headerData(c, Qt::Horizontal).toString();
        const int f = m_model.fieldAt(c);
        if (f >= 0 && m_model.dataSet()) {
            const char t = m_model.dataSet()->fieldInfo(f).type;
            col.numeric = t == 'N' || t == 'I';
        }
        out << col;
    }
    return out;
}

int DataSetTable::rowCount() const
{
    return m_model.rowCount();
}

QString DataSetTable::text(int row, int column) const
{
    return m_model.data(m_model.index(row, column)).toString();
}

QVariant DataSetTable::value(int row, int column) const
{
    return m_model.rawValue(row, column);
}
