#pragma once
#include <QString>
#include <functional>

class QWidget;

// Dialogs that the member screen opens but that live with their own screens: the unit that owns
// each dialog sets its entry here once at start-up. While an entry is unset its command does
// nothing (it appends no row either).
struct DeskDialogs
{
    // The payment form over the payment row the screen appended to DbInout. date holds today on
    // entry and receives the form's date text; payKind receives the text of its kind box.
    // True on OK; the screen then completes and saves the row, otherwise it cancels it.
    std::function<bool(QWidget *owner, QString &date, QString &payKind)> payment;
    // The goods-sale form over the sale row the screen appended to DbInout; it saves the row and
    // the member's totals, or cancels the row.
    std::function<void(QWidget *owner)> goodsSale;
    // The day-ticket sale; the tickets are not tied to the member.
    std::function<void(QWidget *owner)> dayTicket;
    // The photo capture for the current member of DbGomast.
    std::function<void(QWidget *owner)> capture;
    // Hands one recipient to the SMS program.
    std::function<void(QWidget *owner, const QString &name, const QString &phone)> sendSms;

    // The check-in of the member with number gono, by its kind of membership.
    std::function<void(QWidget *owner, const QString &gono)> periodCheckIn;
    std::function<void(QWidget *owner, const QString &gono)> couponCheckIn;
    // A new enrolment of the current member, or a change to the current row of DbRegistry; the
    // dialog saves the row and the member's totals, or drops the row.
    std::function<void(QWidget *owner)> newEnrolment;
    std::function<void(QWidget *owner)> changeEnrolment;
    // A coupon sale to the current member; true when one was saved.
    std::function<bool(QWidget *owner)> sellCoupon;
    // The coupon-sale form over the current row of DbInout3, which the screen put in edit state.
    // saleDate and expireDate hold the row's dates on entry and receive the form's texts.
    // True on OK; the screen then saves the row with the member's totals, otherwise cancels it.
    std::function<bool(QWidget *owner, QString &saleDate, QString &expireDate)> couponSale;
};
DeskDialogs &deskDialogs();
