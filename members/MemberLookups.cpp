#include "members/MemberLookups.h"
#include "data/SqliteDb.h"

namespace {
const char *const kNamedTables[] = {"Inout", "Inout3", "Raca", "Raca1", "RacaUsed", "Registry", "Visit"};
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
