#pragma once
#include <QString>

class Table;

// Codes of master data are four-digit texts: 1 -> "0001".
QString FormatMasterCode(int number);

// The code a new row gets: the last code read as a whole number plus 1, "0001" in an empty table.
// byCode: the table is put into code order first (it stays so) and the highest code counts;
// otherwise the last row of the table's current order counts. Either way a deleted last code is
// given again. Throws DbError when that code is not a whole number; the table is then unchanged
// but for its position. The table must not hold a row being typed.
QString NextMasterCode(Table &table, const QString &codeField, bool byCode);

// The code NextMasterCode gives, read from the stored rows of list's table in list's order (a
// cursor of its own, so a row being typed on list stays as it is), then moved on past any code a
// stored row holds. Run inside the write that posts the new row, it replaces a code another desk
// took while the entry was open.
QString NextFreeMasterCode(const Table &list, const QString &codeField, bool byCode);

// Whether a stored row of list's table holds the code.
bool MasterCodeStored(const Table &list, const QString &codeField, const QString &code);

// What the user is told when a new row was stored under another code than the one shown.
QString RecodedMasterText(const QString &shown, const QString &stored);
