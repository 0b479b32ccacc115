#pragma once
#include <QString>

class SqliteDb;
class TDm;

namespace GonoChange {

// A member number is a card number and the name of the member's photo file: 1 to 20 letters
// A-Z, a-z and digits.
enum class Form { Ok, Empty, BadForm };
Form checkForm(const QString &gono);

// Whether a member carries the number (letter case aside, as every look-up by number).
bool exists(SqliteDb &db, const QString &gono);

struct Outcome
{
    bool photoMoved = false;   // the photo file now carries the new number
    bool photoKept = false;    // a photo exists but kept its old name (target taken or rename failed)
};

// Gives the current member of dm.DbGomast (in any state; pending changes are saved with it) the
// number newGono: every row of the member in the detail and locker tables and the member row
// move in one transaction. The photo file (a bare file name inside imagesPath) is renamed to
// newGono + ".jpg" after the commit; when that name is taken or the rename fails, the photo
// keeps its name and the member keeps pointing at it. Throws DbError (nothing changed then).
// The member row is left current, in browse state.
Outcome changeMemberNumber(TDm &dm, const QString &newGono, const QString &imagesPath);

} // namespace GonoChange
