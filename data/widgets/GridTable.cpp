#include "data/widgets/GridTable.h"
#include "data/DataSetModel.h"
#include "data/widgets/DbControls.h"
#include <QHeaderView>

std::unique_ptr<DataSetTable> GridTable(const DbGrid &grid)
{
    QList<int> fields;
    QHeaderView *h = grid.horizontalHeader();
    DataSet *ds = grid.dataSet();
    for (int v = 0; v < h->count() && ds && grid.dataModel(); ++v) {
        const int logical = h->logicalIndex(v);
        const int f = grid.dataModel()->fieldAt(logical);
        // A hidden field is never printed or saved, whatever the grid's own state.
        if (!grid.isColumnHidden(logical) && f >= 0 && ds->fieldInfo(f).visible)
            fields << f;
    }
    return std::make_unique<DataSetTable>(grid.dataSet(), fields);
}
