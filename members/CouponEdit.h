#pragma once
#include <QString>

class QTime;
class RowValues;
class SqliteDb;

// A coupon sale changed from the member screen: the stored sale (sale.row) gets the fields its
// form changed, the sale date with its month and weekday, the time of the change and the expiry;
// only those are written, so another desk's change to the others stays. The totals of the member
// the stored sale names (amount, bought and remaining visits) move by what the save changed in
// the stored row, and the member's expiry becomes the latest expiry of all its coupon sales, or
// empty when that is no date. Everything is read inside the one transaction: on an error nothing
// is written and the error goes on.
void SaveEditedCouponSale(SqliteDb &db, const RowValues &sale, const QString &saleDate, const QString &expireDate,
                          const QTime &now);
