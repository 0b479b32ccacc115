/*
 * Decides what the locker boards show and allow, and writes whole sets of lockers. The flag man
 * picks the table, the member's Sex value and the messages, so both sets share one code path. A
 * double-click goes through cellFacts, which reads the database, and then decideCell, which only
 * judges what was read; clearing a number is split the same way between ClearMemberLockerNumber
 * and mayClearNumber. The writes repeat their checks inside the user action, because another desk
 * may have changed the rows in the meantime.
 */
#include "members/LockerBoard.h"
#include "data/SqliteDb.h"
#include "data/Table.h"
#include "data/UserAction.h"
#include "masterdata/MemberRow.h"
#include "members/MemberLookups.h"
#include <sqlite3.h>

namespace Lockers {

const char *const kSecondLockerText = "이미 다른 라카를 사용중인 회원입니다.";
const char *const kCreatedElsewhereText = "다른 곳에서 이미 라카를 생성했습니다.";
const char *const kCannotClearText = "선택한 회원의 라카번호는 삭제할 수 없습니다.\r\r라카정보에서 회수하세요.";

namespace {

// Appends free lockers numbered from..to with one prepared statement.
void appendFree(SqliteDb &db, const QString &quotedTable, int from, int to)
{
    // A table name cannot be bound as a parameter, so it is joined into the text, already quoted
    // by the cursor; Status 0 means free. The caller must have opened the user action, so that the
    // whole range is stored or none of it.
    const QString sql = QStringLiteral("INSERT INTO ") + quotedTable + QStringLiteral(" (RacaNo, Status) VALUES (?, 0)");
    for (int n = from; n <= to; ++n)
        db.exec(sql, {n});
}

} // namespace

QString tableOf(bool man) { return man ? QStringLiteral("Raca") : QStringLiteral("Raca1"); }

// Page 1, row 2, column 3 gives 270 + 20 + 3 + 1 = 294, and the last cell of page 5 gives 1620.
// The arguments are not range-checked.
int numberAt(int page, int row, int column) { return page * kPerPage + row * kColumns + column + 1; }

int previousPage(int page) { return page > 0 ? page - 1 : 0; }

int nextPage(int page) { return page < kPages - 1 ? page + 1 : kPages - 1; }

// The padding is to four digits, so 7 becomes "0007" while 1620 stays as it is.
QString cellText(int racaNo, bool inUse, const QString &name)
{
    const QString number = QStringLiteral("%1").arg(racaNo, 4, 10, QLatin1Char('0'));
    return inUse ? number + QLatin1Char(' ') + name : number;
}

SetTexts textsFor(bool man)
{
    if (man)
        return {QStringLiteral("남"), QStringLiteral("남성 라카가 생성되지 않았습니다.\r\r남성 라카를 생성하세요"),
                QStringLiteral("남성 회원이 아닙니다.\r\r회원의 성별을 확인 하세요"),
                QStringLiteral("남성 라카의 모든 자료가 삭제됩니다.\r\r삭제 할까요?")};
    return {QStringLiteral("여"), QStringLiteral("여성 라카가 생성되지 않았습니다.\r\r여성 라카를 생성하세요"),
            QStringLiteral("여성 회원이 아닙니다.\r\r회원의 성별을 확인 하세요"),
            QStringLiteral("여성 라카의 모든 자료가 삭제됩니다.\r\r삭제 할까요?")};
}

QVector<QString> pageTexts(SqliteDb &db, bool man, int page)
{
    // Starts as 270 empty texts, so numbers without a locker need no handling of their own. Page 1
    // covers 271 to 540, and locker 294 lands at index 23; the BETWEEN bounds keep the index
    // inside the vector.
    QVector<QString> cells(kPerPage);
    const int first = numberAt(page, 0, 0);
    // Descending key order: the older of two rows with one number is written last and wins.
    db.select(QStringLiteral("SELECT RacaNo, Status, Name FROM ") + tableOf(man)
                  + QStringLiteral(" WHERE RacaNo BETWEEN ? AND ? ORDER BY No DESC"),
              {first, first + kPerPage - 1}, [&](sqlite3_stmt *st) {
                  const int n = sqlite3_column_int(st, 0);
                  const bool inUse = sqlite3_column_int(st, 1) != 0;
                  cells[n - first] = cellText(n, inUse, SqliteDb::columnValue(st, 2).toString());
                  return true;
              });
    return cells;
}

bool CreateLockers(SqliteDb &db, Table &lockers)
{
    bool created = false;
    RunUserAction(db, {&lockers}, [&] {
        // The screen offered "라카 생성" for an empty set; another desk's lockers and rentals stay.
        if (db.scalar(QStringLiteral("SELECT EXISTS (SELECT 1 FROM ") + lockers.quotedTable() + QStringLiteral(")")).toBool())
            return;
        appendFree(db, lockers.quotedTable(), 1, kCount);
        created = true;
    });
    // Refreshed in both cases: after a refusal the cursor has to pick up the lockers the other
    // desk made.
    lockers.refresh();
    return created;
}

void TopUpLockers(SqliteDb &db, Table &lockers)
{
    bool added = false;
    RunUserAction(db, {&lockers}, [&] {
        // Read inside the write: two desks topping up at once add each number once.
        const int last = db.scalar(QStringLiteral("SELECT MAX(RacaNo) FROM ") + lockers.quotedTable()).toInt();
        if (last >= kCount)
            return;
        appendFree(db, lockers.quotedTable(), last + 1, kCount);
        added = true;
    });
    if (added)
        lockers.refresh();
}

void ResetLockers(SqliteDb &db, Table &lockers, Table &members, bool man)
{
    RunUserAction(db, {&lockers, &members}, [&] {
        lockers.emptyTable();
        db.exec(QStringLiteral("UPDATE Gomast SET RacaNo = NULL WHERE Sex = ?"), {textsFor(man).sex});
    });
    // The UPDATE goes past the member cursor, which would otherwise go on showing the old locker
    // numbers.
    members.refresh();
}

// The order of the tests matters: each one relies on those before it, and the first that applies
// decides.
CellAction decideCell(bool man, const CellFacts &f)
{
    if (!f.setHasRows)
        return CellAction::NotCreated;
    if (!f.lockerFound)
        return CellAction::NoLocker;
    // Comes before the test of the member's sex, so a locker in use can be opened whoever the
    // current member is, or with no member at all.
    if (f.lockerInUse)
        return CellAction::TakeBack;
    if (f.memberSex != textsFor(man).sex)
        return CellAction::WrongSex;
    // A member without a number may always rent; one with a number only while no locker of
    // this set carries the member.
    if (!f.memberRacaNo.isEmpty() && f.memberHoldsRow)
        return CellAction::SecondLocker;
    return CellAction::Rent;
}

CellFacts cellFacts(SqliteDb &db, Table &lockers, bool man, int racaNo, const QString &memberSex,
                    const QString &memberRacaNo, const QString &memberGono)
{
    CellFacts f;
    f.setHasRows = LockersExist(db, man);
    f.memberSex = memberSex;
    f.memberRacaNo = memberRacaNo;
    // Without any lockers the remaining facts keep their defaults, and the cursor keeps its index
    // and its row.
    if (!f.setHasRows)
        return f;
    lockers.setIndexName(QStringLiteral("IRacaNo"));
    f.lockerFound = lockers.findKey({racaNo});
    // Status is read only after a hit; otherwise the cursor is not on the requested locker and the
    // value would belong to another row.
    if (f.lockerFound)
        f.lockerInUse = lockers.fieldByName(QStringLiteral("Status")).asBoolean();
    f.memberHoldsRow = MemberHoldsLocker(db, man, memberGono);
    return f;
}

bool MemberHoldsLocker(SqliteDb &db, bool man, const QString &gono)
{
    // An empty number is answered without a query, as it would match every locker row whose Gono
    // is an empty text.
    return !gono.isEmpty()
        && db.scalar(QStringLiteral("SELECT COUNT(*) FROM ") + tableOf(man) + QStringLiteral(" WHERE Gono = ?"), {gono}).toInt() > 0;
}

int setOfSex(const QString &sex)
{
    if (sex == textsFor(true).sex)
        return 1;
    if (sex == textsFor(false).sex)
        return 0;
    return -1;
}

bool mayClearNumber(const ClearFacts &f)
{
    // memberRacaNo is not looked at here; the caller has already turned it into lockerFound. If
    // member 100 carries the number of a locker now rented to 200, it may be cleared; if the
    // locker is in use under 100 itself, it may not.
    if (setOfSex(f.memberSex) < 0 || !f.lockerFound)
        return false;
    // The member still holds it: it goes back through the locker dialog.
    return !(f.lockerInUse && f.lockerGono == f.memberGono);
}

bool ClearMemberLockerNumber(SqliteDb &db, qint64 member)
{
    bool cleared = false;
    RunUserAction(db, {}, [&] {
        const MemberValues m(db, member, {QStringLiteral("Sex"), QStringLiteral("Gono"), QStringLiteral("RacaNo")});
        ClearFacts f;
        f.memberSex = m.text(QStringLiteral("Sex"));
        f.memberGono = m.text(QStringLiteral("Gono"));
        f.memberRacaNo = m.text(QStringLiteral("RacaNo"));
        bool isNumber = false;
        // Blanks around the number and leading zeros do no harm: " 0012" becomes 12. Text that is
        // not a number leaves lockerFound false, and the request is refused.
        const int racaNo = f.memberRacaNo.trimmed().toInt(&isNumber);
        const int set = setOfSex(f.memberSex);
        if (set >= 0 && isNumber) {
            // Of two rows with one number the lowest No is judged, the same row that pageTexts
            // shows.
            const auto rows = db.rows(QStringLiteral("SELECT Status, Gono FROM ") + tableOf(set == 1)
                                          + QStringLiteral(" WHERE RacaNo = ? ORDER BY No LIMIT 1"),
                                      {racaNo});
            if (!rows.empty()) {
                f.lockerFound = true;
                f.lockerInUse = rows.front().value(0).toInt() != 0;
                f.lockerGono = rows.front().value(1).toString();
            }
        }
        if (!mayClearNumber(f))
            return;
        // Only the member row changes; the locker row, possibly rented to somebody else, stays as
        // it is.
        db.exec(QStringLiteral("UPDATE Gomast SET RacaNo = NULL WHERE rowid = ?"), {member});
        cleared = true;
    });
    return cleared;
}

} // namespace Lockers
