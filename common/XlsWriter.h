#pragma once
#include <QByteArray>
#include <QString>

class TableData;

// Excel 97-2003 workbooks (.xls, BIFF8 in a compound file) written without any outside library:
// the header row in the first row, text cells as shared strings (UTF-16, so Korean stays intact),
// numeric columns as numbers shown with thousands separators. A sheet holds 65,536 rows; longer
// tables go on in further sheets, each with the header row again.
namespace Xls {

QByteArray workbook(const TableData &table, const QString &sheetName = QStringLiteral("Sheet"));
// Wraps a workbook stream into the compound file that spreadsheet programs open.
QByteArray compoundFile(const QByteArray &workbookStream);

} // namespace Xls
