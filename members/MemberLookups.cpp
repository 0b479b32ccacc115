#include "members/MemberLookups.h"
#include "data/SqliteDb.h"

namespace {
const char *const kNamedTables[] = {"Inout", "Inout3", "Raca", "Raca1", "RacaUsed", "Registry", "Visit"};
}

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
    return found.front().first().toString();
}

bool LockersExist(SqliteDb &db, bool man)
{
    return db.scalar(man ? QStringLiteral("SELECT EXISTS (SELECT 1 FROM Raca)")
                         : QStringLiteral("SELECT EXISTS (SELECT 1 FROM Raca1)"))
        .toBool();
}

void CopyMemberNameToDetails(SqliteDb &db, const QString &gono, const QString &name)
{
    const QVariant stored = name.isEmpty() ? QVariant() : QVariant(name); // empty text is NULL
    for (const char *t : kNamedTables)
        db.exec(QStringLiteral("UPDATE %1 SET Name = ? WHERE Gono = ? COLLATE NOCASE").arg(QLatin1String(t)),
                {stored, gono});
}
