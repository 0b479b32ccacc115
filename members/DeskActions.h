#pragma once
#include "common/DeskDialogs.h"
#include "masterdata/MemberRow.h"
#include <QString>
#include <functional>

class QDateTime;
class QWidget;
class RowValues;
class SqliteDb;
class Table;

// The desk's commands on the member screen that decide something, without widgets.

// A keyboard-wedge card reader types digits and Enter into the screen's grids.
namespace Wedge {
enum class Action {
    None,           // not the reader's key; keyIn unchanged
    Digit,          // appended to keyIn; the grid still gets the key
    LookUp,         // Enter after digits: look the number up
    CheckInCurrent, // Enter with nothing typed: check in the current member
};
Action keyPress(QString &keyIn, int key, const QString &text);
// The member number inside the typed digits: cut at ReadStart, ReadEnd long, both from the
// settings row (DbSetUp), as the serial readers cut theirs.
QString number(const QString &keyIn);
} // namespace Wedge

// FindMemberByNumber(db, gono) finds the member (masterdata/MemberRow.h); this is the same for
// the screen's member cursor: ordered by number and moved to the member found. False, with the
// current row where it was, when nobody has that number.
bool FindMemberByNumber(Table &members, const QString &gono);

// What a payment does to the member: the outstanding amount goes down by the amount paid, and a
// payment by points ("적립금") also spends that many points and is stored with a negative point.
struct PaymentTotals
{
    double miPay = 0;       // MiPay
    double bonusJanPay = 0; // BonusJanPay
    double point = 0;       // the payment row's Point
};
PaymentTotals ApplyPayment(double miPay, double bonusJanPay, double inPay, const QString &payKind);

// Completes the payment the form filled (the amount paid, InPay, and the member's number and
// name) for the member with number gono as a payment of payKind on date (the form's text) at
// now, and saves it with the member's outstanding amount, points and last date, counted from the
// member's row as stored, in one user action. Returns the member's totals as saved; savedRow, when
// given, gets the payment's row id. Throws DbError with nothing written.
PaymentTotals SavePayment(SqliteDb &db, const RowValues &payment, const QString &gono, const QString &date,
                          const QString &payKind, const QDateTime &now, qint64 *savedRow = nullptr);

// The clothing-rental mark after the button: "대여" and empty swap; any other mark stays.
QString NextClothMark(const QString &cloth);
