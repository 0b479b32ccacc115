/*
 * Finds a member number by an exact phone match, with the number's prefix choosing the columns to
 * search.
 */
#include "members/devices/PhoneLookup.h"
#include "data/SqliteDb.h"

QString MemberNumberByPhone(SqliteDb &db, const QString &tel)
{
    std::vector<QVariantList> found;
    if (tel.startsWith(QLatin1String("01")))
        found = db.rows(QStringLiteral("SELECT Gono FROM Gomast WHERE HandPhone = ?"), {tel});
    else
        found = db.rows(QStringLiteral("SELECT Gono FROM Gomast WHERE TEL1 = ?1 "
                                       "UNION SELECT Gono FROM Gomast WHERE TEL2 = ?1"),
                        {tel});
    if (found.empty() || found.front().isEmpty())
        return QString();
    // Members may share a number; the first row wins, and neither query fixes an order.
    return found.front().first().toString();
}
