#pragma once
#include <QString>
#include <functional>

class SqliteDb;

namespace GonoChange {

// A member number is a card number and the name of the member's photo file: 1 to 20 letters
// A-Z, a-z and digits.
enum class Form { Ok, Empty, BadForm };
Form checkForm(const QString &gono);

// Whether a member carries the number (letter case aside, as every look-up by number).
bool exists(SqliteDb &db, const QString &gono);

struct Outcome
{
    bool taken = false;        // a member carries newGono already: nothing was written
    bool photoMoved = false;   // the photo file now carries the new number
    bool photoKept = false;    // a photo exists but kept its old name (target taken or rename failed)
};

// Gives the member stored as row `member` of the member table (its cursor's bookmark; 0 for a new
// member not stored yet) the number newGono, in one write that first reads the member's stored
// number and photo name and refuses a number any member carries (taken). Every row carrying the
// stored number in the detail and locker tables and the member row move together; then, still
// inside, saveTyped(imgpath) lets the screen post the row it is typing under the new number with
// the member's photo name as stored now (empty for a new member, whose row only saveTyped posts).
// The photo file (a bare file name inside imagesPath) is renamed to newGono + ".jpg" after the
// commit; when that name is taken or the rename fails, the photo keeps its name and the member
// keeps pointing at it. Throws DbError with nothing changed. Cursors are not touched: the screen
// re-reads them.
Outcome changeMemberNumber(SqliteDb &db, qint64 member, const QString &newGono, const QString &imagesPath,
                           const std::function<void(const QString &imgpath)> &saveTyped = {});

} // namespace GonoChange
