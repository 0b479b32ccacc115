#pragma once
#include <QString>
#include <QVector>

class SqliteDb;
class Table;

// The men's and women's locker boards of the member screen, without widgets: which locker a cell
// stands for, what a cell shows, what a double-click or "라카 번호 삭제" may do, and the writes of
// creating, topping up and resetting a set of lockers.
namespace Lockers {

constexpr int kColumns = 10;
constexpr int kRows = 27;
constexpr int kPerPage = kColumns * kRows; // 270
constexpr int kPages = 6;
constexpr int kCount = kPerPage * kPages;  // 1620

// The locker number a cell of a page stands for: page 0, row 0, column 0 is locker 1.
// The set's table: the men's "Raca" or the women's "Raca1", the only names written into the
// locker statements.
QString tableOf(bool man);

int numberAt(int page, int row, int column);
// Paging: the previous page stops at the first, the next at the last.
int previousPage(int page);
int nextPage(int page);

// "0007", and for a locker in use "0007 <name>".
QString cellText(int racaNo, bool inUse, const QString &name);

// The texts and words that differ between the two sets.
struct SetTexts
{
    QString sex;           // the member's Sex the set is for: "남" / "여"
    QString notCreated;    // double-click on a board never created
    QString wrongSex;      // a free locker for a member of the other sex
    QString resetQuestion; // "초기화"
};
SetTexts textsFor(bool man);
extern const char *const kSecondLockerText; // "이미 다른 라카를 사용중인 회원입니다."
extern const char *const kCannotClearText;  // the refusal of "라카 번호 삭제"

// The 270 cell texts of a page, row by row, read with one query. A cell whose number no locker
// has stays empty; of two rows with one number the older is shown, as a double-click finds it.
QVector<QString> pageTexts(SqliteDb &db, bool man, int page);

// Appends lockers 1 to 1620, free, in one transaction, to a set that is empty as stored then;
// false (nothing written) when another desk has made the set since the screen read it.
bool CreateLockers(SqliteDb &db, Table &lockers);
extern const char *const kCreatedElsewhereText; // "다른 곳에서 이미 라카를 생성했습니다."
// Appends the numbers after the highest one stored up to 1620, free, in one transaction.
void TopUpLockers(SqliteDb &db, Table &lockers);
// Empties the set and clears the locker number of every member of its sex, in one transaction;
// the locker log stays.
void ResetLockers(SqliteDb &db, Table &lockers, Table &members, bool man);

// What a double-click on a cell does for the current member.
enum class CellAction {
    NotCreated,   // the set holds no row: the not-created message
    NoLocker,     // no locker has the cell's number: nothing
    WrongSex,     // free locker, member of the other sex: the message, the board not redrawn
    SecondLocker, // free locker, the member already holds one of this set: the message
    Rent,         // free locker: "부여" / "취소"
    TakeBack,     // locker in use: "회수" / "변경"
};
struct CellFacts
{
    bool setHasRows = false;
    bool lockerFound = false;
    bool lockerInUse = false;
    QString memberSex;
    QString memberRacaNo;      // the member's RacaNo as stored
    bool memberHoldsRow = false; // a locker row of this set carries the member's Gono
};
CellAction decideCell(bool man, const CellFacts &f);
// A locker row of the set carries the member's number.
bool MemberHoldsLocker(SqliteDb &db, bool man, const QString &gono);
// The facts from the database for the locker with that number and the member; the locker cursor
// is left on that locker when there is one.
CellFacts cellFacts(SqliteDb &db, Table &lockers, bool man, int racaNo, const QString &memberSex,
                    const QString &memberRacaNo, const QString &memberGono);

// "라카 번호 삭제": the member's locker number may be cleared only when it is stale. True when
// the number names a locker of the member's sex that is free or held by somebody else.
struct ClearFacts
{
    QString memberSex, memberGono, memberRacaNo;
    bool lockerFound = false; // a locker of the member's sex has that number
    bool lockerInUse = false;
    QString lockerGono;
};
bool mayClearNumber(const ClearFacts &f);
// Reads the facts of the member stored as row `member` (its cursor's bookmark) and its locker and,
// when allowed, clears the member's RacaNo, as one user action. False (nothing changed) when
// refused. Throws DbError. Cursors are not touched: the screen re-reads them.
bool ClearMemberLockerNumber(SqliteDb &db, qint64 member);

// The set a member's Sex selects: 1 men, 0 women, -1 none.
int setOfSex(const QString &sex);

} // namespace Lockers
