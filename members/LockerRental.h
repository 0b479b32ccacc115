#pragma once
#include <QDate>
#include <QString>

class QDateTime;
class SqliteDb;
class Table;

// The three writes of the locker dialog, each one user action over a locker of the men's (man)
// or the women's set, named by its number, the member it is rented to and the locker log. They
// take what the dialog's boxes hold, already checked. Another desk may have written the locker
// or the member since the dialog read them: each write reads them again inside its transaction
// and refuses when they no longer are what the dialog showed. No cursor is used: the screen reads
// its tables again.
namespace Lockers {

// Why a write refused, with nothing written.
enum class Refusal {
    None,
    Taken,        // renting: the locker is no longer free
    Moved,        // taking back or changing: the locker is free or held by another member now
    SecondLocker, // renting: the member holds a locker of the set now
    WrongSex,     // renting: the member's sex is no longer the set's
    MemberGone,   // renting: no member has the number shown (renumbered or deleted meanwhile)
};
extern const char *const kTakenText; // "다른 곳에서 먼저 부여된 라카입니다."
extern const char *const kMovedText; // "다른 곳에서 회수되었거나 다른 회원에게 부여된 라카입니다."
extern const char *const kMemberGoneText; // "다른 곳에서 회원번호가 바뀌었거나 삭제된 회원입니다."
// What the desk is told.
QString refusalText(bool man, Refusal r);

// "부여": the locker given to the member gono/name for sDate..eDate at pay with deposit prePay;
// the member's RacaNo names it and a "판매" row is logged. Only a free locker is given, and only
// to a member who still has that number and whom the board would give it to (the member's sex,
// one locker a member), all as stored at the moment of the write.
struct Rental
{
    QString gono, name;
    QDate sDate, eDate;
    double pay = 0, prePay = 0;
};
Refusal RentLocker(SqliteDb &db, bool man, int racaNo, const Rental &r, const QDateTime &now);

// "회수": the member loses the number, a paid deposit is refunded as a "환불" row, and the locker
// is free again. sDate/eDate are the dates the log row carries. When the locker's member no
// longer exists the locker is freed without a log row (the caller has asked first). holder is
// the member number the dialog showed: a locker that is free now or held by somebody else is
// refused (Moved).
struct TakeBack
{
    Refusal refusal = Refusal::None;
    bool memberFound = false;
};
TakeBack TakeBackLocker(SqliteDb &db, bool man, int racaNo, const QString &holder, const QString &sDate,
                        const QString &eDate, const QDateTime &now);
// True when the member holding the locker exists.
bool LockerMemberExists(SqliteDb &db, bool man, int racaNo);

// "변경": only the rental period changes, of the rental of holder as the dialog showed it.
Refusal ChangeLockerDates(SqliteDb &db, bool man, int racaNo, const QString &holder, const QDate &sDate,
                          const QDate &eDate);

// Where the member screen stands after a rental or a return: the member table in member-number
// order on the member gono, when there is one. True when found.
bool StandOnMember(Table &members, const QString &gono);

} // namespace Lockers
