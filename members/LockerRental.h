#pragma once
#include <QDate>
#include <QString>

class QDateTime;
class SqliteDb;
class Table;

// The three writes of the locker dialog, each one user action over a locker of the men's (man)
// or the women's set, named by its number, the member it is rented to and the locker log. They
// take what the dialog's boxes hold, already checked; the locker's own values are read inside
// the write, before anything is cleared. No cursor is used: the screen reads its tables again.
namespace Lockers {

// "부여": the locker given to the member gono/name for sDate..eDate at pay with deposit prePay;
// the member's RacaNo names it (when the member exists) and a "판매" row is logged.
struct Rental
{
    QString gono, name;
    QDate sDate, eDate;
    double pay = 0, prePay = 0;
};
void RentLocker(SqliteDb &db, bool man, int racaNo, const Rental &r, const QDateTime &now);

// "회수": the member loses the number, a paid deposit is refunded as a "환불" row, and the locker
// is free again. sDate/eDate are the dates the log row carries. When the locker's member no
// longer exists the locker is freed without a log row (the caller has asked first).
// True when the member was found.
bool TakeBackLocker(SqliteDb &db, bool man, int racaNo, const QString &sDate, const QString &eDate,
                    const QDateTime &now);
// True when the member holding the locker exists.
bool LockerMemberExists(SqliteDb &db, bool man, int racaNo);

// "변경": only the rental period changes.
void ChangeLockerDates(SqliteDb &db, bool man, int racaNo, const QDate &sDate, const QDate &eDate);

// Where the member screen stands after a rental or a return: the member table in member-number
// order on the member gono, when there is one. True when found.
bool StandOnMember(Table &members, const QString &gono);

} // namespace Lockers
