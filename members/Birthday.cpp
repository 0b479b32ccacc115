#include "members/Birthday.h"
#include "data/UserAction.h"
#include "common/CommonUtils.h"
#include "common/SolarLunar.h"
#include "data/SqliteDb.h"

int RecomputeBirthdays(SqliteDb &db, int year, TSolarLunar &converter, const std::function<void(int, int)> &progress)
{
    struct Member { qint64 rowid; QString birthDay, em; };
    const QString setBoth = QStringLiteral("UPDATE Gomast SET yBirthDay = ?, Nai = ? WHERE rowid = ?");
    const QString setAge = QStringLiteral("UPDATE Gomast SET Nai = ? WHERE rowid = ?");
    int total = 0;
    RunUserAction(db, {}, [&] {
        // The birthdays as stored once this desk may write: one another desk changed meanwhile
        // gives this year's values, not those of the birthday it replaced. Rows first, then the
        // writes.
        std::vector<Member> list;
        for (const QVariantList &row : db.rows(QStringLiteral("SELECT rowid, BirthDay, bEm FROM Gomast ORDER BY rowid")))
            list.push_back({row.value(0).toLongLong(), row.value(1).toString(), row.value(2).toString()});
        total = int(list.size());
        for (int i = 0; i < total; ++i) {
            const Member &m = list[i];
            ThisYearBirthday b = CalcThisYearBirthday(m.birthDay, m.em, year, converter);
            if (b.valid && b.dateKnown)
                db.exec(setBoth, {b.yBirthDay.isEmpty() ? QVariant() : QVariant(b.yBirthDay), double(b.nai), m.rowid});
            else if (b.valid)
                db.exec(setAge, {double(b.nai), m.rowid});
            if (progress)
                progress(i + 1, total);
        }
    });
    return total;
}
