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
};
DeskDialogs &deskDialogs();
