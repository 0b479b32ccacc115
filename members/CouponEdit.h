#pragma once
#include <QString>

class QTime;
class Table;

// A coupon sale changed from the member screen: the row (in edit state, its form accepted) gets
// the sale date with its month and weekday, the time of the change and the expiry, and is saved;
// the member's amount, bought and remaining visits move by the differences to what the row held
// before (oldAmount, oldCount); the member's expiry becomes the latest expiry of all its coupon
// sales, or empty when that is no date. One transaction: on an error nothing is written, both
// rows are shown as stored and the error goes on.
void SaveEditedCouponSale(Table &sale, Table &member, const QString &saleDate, const QString &expireDate,
                          double oldAmount, double oldCount, const QTime &now);
