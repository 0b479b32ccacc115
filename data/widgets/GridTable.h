#pragma once
#include "data/DataSetTable.h"
#include <memory>

class DbGrid;

// The rows of a grid as it shows them: its data set's visible columns in the grid's order.
std::unique_ptr<DataSetTable> GridTable(const DbGrid &grid);
