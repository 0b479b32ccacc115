#pragma once
#include <QString>

class QTime;
class Table;

// A coupon sale changed from the member screen: the row (in edit state, its form accepted) gets
// the sale date with its month and weekday, the time of the change and the expiry, and is saved;
// the totals of the member the sale names (amount, bought and remaining visits) move by what the
// save changed in the stored row (a post writes only the fields it changed), and the member's expiry becomes the
// latest expiry of all its coupon sales, or empty when that is no date. Everything is read inside
// the one transaction: on an error nothing is written, the sale row is cancelled and read again,
// and the error goes on. The member's cursor is not touched: the screen re-reads it.
void SaveEditedCouponSale(Table &sale, const QString &saleDate, const QString &expireDate, const QTime &now);
