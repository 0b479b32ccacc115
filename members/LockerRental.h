#pragma once
#include <QDate>
#include <QString>

class QDateTime;
class Table;

// The three writes of the locker dialog, each one user action over the locker (the cursor
// standing on it), the member table and the locker log. They take what the dialog's boxes hold,
// already checked; the locker row's own values are read before anything is cleared.
namespace Lockers {

// "부여": the locker given to the member gono/name for sDate..eDate at pay with deposit prePay;
// the member's RacaNo names it (when the member exists) and a "판매" row is logged. The member
// table is left in member-number order on that member.
struct Rental
{
    QString gono, name;
    QDate sDate, eDate;
    double pay = 0, prePay = 0;
};
void RentLocker(Table &lockers, Table &members, Table &log, const Rental &r, const QDateTime &now);

// "회수": the member loses the number, a paid deposit is refunded as a "환불" row, and the locker
// is free again. sDate/eDate are the dates the log row carries. When the locker's member no
// longer exists the locker is freed without a log row (the caller has asked first).
// True when the member was found.
bool TakeBackLocker(Table &lockers, Table &members, Table &log, const QString &sDate, const QString &eDate,
                    const QDateTime &now);
// True when the member holding the locker under the cursor exists; the member table is then in
// member-number order on that member.
bool LockerMemberExists(Table &lockers, Table &members);

// "변경": only the rental period changes.
void ChangeLockerDates(Table &lockers, const QDate &sDate, const QDate &eDate);

} // namespace Lockers
