#pragma once
#include <QString>

class SqliteDb;
class Table;

// Looks an account up from a typed number: the text read as a whole number and written with
// four digits; the account list is turned to code order (it stays so) and moves to the first
// code equal to or after it, or to the last code past the end. Text that is empty or no whole
// number moves to the first code when toFirst, else nothing moves. True when a look-up ran.
bool LookUpAccountCode(Table &gaejung, const QString &typed, bool toFirst);

// Where the focus goes when the entry's text is ended: by the account's kind.
enum class EntryJump { Income, Expense, Stay };
EntryJump JumpByKind(const QString &inorOut);

// Copies the code and name of the account list's current row into the entry (insert or edit
// state) and clears its amounts and balance; an empty list gives an empty code and name.
void TakeAccount(Table &account, Table &gaejung);

// What an entry holds as the operator typed it.
struct EntryChange
{
    QString date, code, name, text;
    double in = 0, out = 0;
};
// Stores a new entry with its balance 0 until the rebuild: one write. Returns its Num.
qint64 AddEntry(SqliteDb &db, const EntryChange &e);
// Writes the entry numbered num as changed, with its balance 0 until the rebuild: one write.
// Given the entry as the dialog showed it, only the fields that differ from it are written.
// Throws DbError, as a cursor does, when the entry was deleted elsewhere.
void ChangeEntry(SqliteDb &db, qint64 num, const EntryChange &c, const EntryChange *opened = nullptr);
// The entry as the new-entry dialog holds it on the book's appended row (its date and amounts
// come from the dialog's own boxes).
EntryChange EntryOnRow(Table &account, const QString &date, double in, double out);
