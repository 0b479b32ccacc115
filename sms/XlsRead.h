#pragma once
#include "sms/SheetRows.h"
#include <QByteArray>

// Excel 97-2003 workbooks (.xls: BIFF8 in a compound file) read without any outside library.
// A list file comes from anywhere, so every read is checked against the bytes that are there:
// sector chains against the file and loops, records against the stream, strings against their
// records. What the reader does not understand makes it give up, never read further.
//
// Cells read: shared strings (SST with its CONTINUE records), LABELSST, LABEL, RSTRING, NUMBER,
// RK, MULRK, and the cached results of formulas; every worksheet in workbook order.
namespace XlsRead {

enum class Result { Ok, Unreadable, Stopped };

// Feeds the sheets' cells to rows (one beginSheet/endSheet per worksheet).
Result read(const QByteArray &file, SheetRows &rows, const ReadProgress &progress = {});

// The workbook stream of a compound file ("Workbook"); empty when there is none or the file is
// damaged. Exposed for tests.
QByteArray workbookStream(const QByteArray &file);

} // namespace XlsRead
