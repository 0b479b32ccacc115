#pragma once
#include "common/CustList.h"
#include "common/TableData.h"
#include "common/TablePrinter.h"
#include <QList>
#include <QString>

class DataSet;

// What the analysis screen prints, saves and hands on, without widgets.

// The save box's filter, one entry per export format in TableExport::Format's order.
QString AnalysisExportFilter();

// The printed title: the caption, with "[start~end]" when the report has a period.
QString AnalysisPrintTitle(const QString &caption, const QString &startDate, const QString &endDate);
// Title, "출력일 : <today>" before the grid, "Page. n" centred below, the desk's fonts, margins
// of 0.5 mm left, right and bottom.
TablePrintSetup AnalysisPrintSetup(const QString &title, const QString &today);
// The columns that say whose row it is, repeated on the pages that go on with further columns:
// the member's number and name where the report shows them, otherwise its first column.
QList<int> AnalysisKeyColumns(const QList<TableColumn> &columns);

// The send list from an open mailing list, from its current row to the end: name, mobile
// number, this year's birthday and the end date where they are real dates.
QList<CustList::Row> BuildSendList(DataSet &mailList);
