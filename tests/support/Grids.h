#pragma once
// What a data grid shows, read as the user reads it.
#include "data/DataSetModel.h"
#include "data/widgets/DbControls.h"
#include <QHeaderView>
#include <QStringList>

// Column titles as the grid shows them, left to right, hidden columns left out.
inline QStringList shownTitles(const DbGrid &grid)
{
    QStringList titles;
    QHeaderView *h = grid.horizontalHeader();
    for (int v = 0; v < h->count(); ++v) {
        const int logical = h->logicalIndex(v);
        if (!h->isSectionHidden(logical) && h->sectionSize(logical) > 0)
            titles << grid.model()->headerData(logical, Qt::Horizontal).toString();
    }
    return titles;
}

// One field's stored values down the grid's rows, in the order the grid lists them.
inline QStringList gridColumn(const DbGrid &grid, const QString &field)
{
    QStringList values;
    const DataSetModel *m = grid.dataModel();
    const int c = m->columnOfField(field);
    for (int r = 0; r < m->rowCount(); ++r)
        values << m->rawValue(r, c).toString();
    return values;
}
