#include "members/Birthday.h"
#include "data/UserAction.h"
#include "common/CommonUtils.h"
#include "common/SolarLunar.h"
#include "data/SqliteDb.h"
#include "data/Table.h"

int RecomputeBirthdays(Table &members, int year, TSolarLunar &converter,
                       const std::function<void(int, int)> &progress)
{
    members.checkBrowseMode();
    if (members.isEmpty())
        return 0;
    const int cBirth = members.fieldIndex(QStringLiteral("BirthDay"));
    const int cEm = members.fieldIndex(QStringLiteral("bEm"));
    struct Member { qint64 rowid; QString birthDay, em; };
    SqliteDb &db = *members.database();
    const QString table = members.quotedTable();
    const QString setBoth = QStringLiteral("UPDATE ") + table + QStringLiteral(" SET yBirthDay = ?, Nai = ? WHERE rowid = ?");
    const QString setAge = QStringLiteral("UPDATE ") + table + QStringLiteral(" SET Nai = ? WHERE rowid = ?");
    int total = 0;
    RunUserAction(db, {&members}, [&] {
        // The birthdays as stored once this desk may write: one another desk changed meanwhile
        // gives this year's values, not those of the birthday it replaced.
        std::vector<Member> list;
        // Rows first, then the writes: a member whose new values move it in the table's order
        // is neither skipped nor met twice.
        const int kPage = 1000;
        for (int offset = 0;; offset += kPage) {
            auto rows = members.fetchRows(offset, kPage);
            for (const auto &row : rows)
                list.push_back({row.rowid, row.values.value(cBirth).toString(), row.values.value(cEm).toString()});
            if (int(rows.size()) < kPage)
                break;
        }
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
    members.refresh();
    return total;
}
