#pragma once
#include "common/Money.h"
#include "masterdata/MemberPeriod.h"
#include <QDate>
#include <QString>

class RowValues;
class SqliteDb;

// Last day of an enrolment of some months from start: start moved on by calendar months (day
// clamped to the month's length) less one day. 2012-01-31 for 1 month gives 2012-02-28.
QDate ProposeEndDate(const QDate &start, int months);

// A time of day as typed ("6:00", " 6:00", "06:00") as the stored "HH:mm"; "00:00" to "23:59"
// and "24:00" (the end of a day) are times. False for anything else.
bool NormaliseTime(const QString &text, QString &hhmm);

// What the enrolment dialog holds when it is confirmed, as typed.
struct EnrolmentForm
{
    QString regDate, startDate, endDate; // dates "yyyy-M-d" or "yyyyMMdd"
    QString startTime, endTime;          // "H:mm"
    QString amount, paid, outstanding;   // amounts with or without separators
};

// The box of the form that is wrong, in the order they are checked.
enum class EnrolmentBox { None, StartDate, EndDate, RegDate, StartTime, EndTime, Amount, Paid, Outstanding };

// What an amount box of the form takes, as the goods sale's boxes do: the amount and the paid
// amount are never negative, the outstanding amount may be (paid over), none may be empty.
struct EnrolmentAmountRule
{
    EnrolmentBox box;
    QString label;      // names the box in the messages of its rule
    Money::Rule rule;
    QString notANumber; // the message for a text that is no number
};
const EnrolmentAmountRule &EnrolmentAmountRuleOf(EnrolmentBox box); // Amount, Paid or Outstanding

// The form checked: the values to store, or the first wrong box with what the user is told.
struct CheckedEnrolment
{
    EnrolmentBox wrong = EnrolmentBox::None;
    QString message;
    QString regDate, startDate, endDate, startTime, endTime; // as stored
    double amount = 0, paid = 0, outstanding = 0;
};
CheckedEnrolment CheckEnrolmentForm(const EnrolmentForm &form);

// A member's sales and outstanding totals, or an enrolment's amount and outstanding amount.
struct PayTotals
{
    double outPay = 0;
    double miPay = 0;
};

// The member's totals after an enrolment's amounts went from kept (as stored before the save) to
// now: a new enrolment (kept 0) adds its amounts, a change adds only what changed.
PayTotals AddEnrolment(const PayTotals &member, const PayTotals &kept, const PayTotals &now);

// Saves the enrolment the dialog filled (a new one, or the fields it changed of a stored one)
// with the checked values, then the period, time window, status and totals of the enrolment's
// member as the enrolment is stored (a new one names its member in Gono): the totals as stored
// move by what the save changed in the stored enrolment, so another desk's change to its other
// fields stays. One user action; returns the enrolment's row id. Throws DbError with nothing
// written.
qint64 SaveEnrolment(SqliteDb &db, const RowValues &reg, const CheckedEnrolment &v);
