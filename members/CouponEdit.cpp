/*
 * Saves an edited coupon sale and carries the difference over to the member's totals in the same
 * action. The stored row is read before and after the write, and the two readings give the changes
 * in amount and count. The order matters: the first reading must precede WriteRowValues, and the
 * latest expiry must be looked up after it.
 */
#include "members/CouponEdit.h"
#include "data/UserAction.h"
#include "common/Clock.h"
#include "common/CommonUtils.h"
#include "common/StringUtils.h"
#include "data/RowValues.h"
#include "data/SqliteDb.h"
#include "masterdata/MemberRow.h"

void SaveEditedCouponSale(SqliteDb &db, const RowValues &sale, const QString &saleDate, const QString &expireDate,
                          const QTime &now)
{
    RunUserAction(db, {}, [&] {
        // The member's totals move by what the save changed in the stored row: only the fields
        // changed here are written, so another desk's change to the others stays. A row deleted
        // elsewhere is refused.
        const auto storedRow = [&db, &sale] {
            return db.rows(QStringLiteral("SELECT Gono, OutPay, Cnt FROM Inout3 WHERE rowid = ?"), {sale.row});
        };
        const auto stored = storedRow();
        if (stored.empty())
            throw DbError(QStringLiteral("다른 곳에서 지워진 자료입니다.\n테이블: Inout3"));
        const QDate d = Dates::fromText(saleDate.trimmed());
        RowValues row = sale;
        row.set(QStringLiteral("GDate"), saleDate);
        // The first seven characters are year and month: 2024-03-15 gives 2024-03.
        row.set(QStringLiteral("GMonth"), saleDate.left(7));
        // A date text that cannot be parsed leaves the weekday empty and does not stop the save.
        row.set(QStringLiteral("GWeek"), d.isValid() ? KorWeekDay(d) : QString());
        row.set(QStringLiteral("GTime"), Dates::timeText(now));
        row.set(QStringLiteral("ExpireDate"), expireDate);
        WriteRowValues(db, row);
        const auto saved = storedRow();
        if (stored.empty() || saved.empty())
            throw DbError(QStringLiteral("다른 곳에서 지워진 자료입니다.\n테이블: Inout3"));
        // Taken from the row as it now stands in the table, so the totals follow what was really
        // stored.
        const double amount = saved.front().value(1).toDouble();
        const double count = saved.front().value(2).toDouble();

        const QString gono = stored.front().value(0).toString();
        // Looked up by the number the row held before the save.
        const auto member = FindMemberByNumber(db, gono);
        if (!member)
            return; // a sale of nobody's: no member's totals to correct
        const MemberValues m(db, *member, {QStringLiteral("OutPay"), QStringLiteral("OutCount"), QStringLiteral("JanCount")});
        // If the count goes from 10 to 12, the change is 2, and both OutCount and JanCount rise by
        // 2.
        const double countDelta = count - stored.front().value(2).toDouble();
        const QString latest = db.scalar(QStringLiteral("SELECT MAX(ExpireDate) FROM Inout3 WHERE Gono = ?"), {gono}).toString();
        db.exec(QStringLiteral("UPDATE Gomast SET OutPay = ?, OutCount = ?, JanCount = ?, ExpireDate = ? WHERE rowid = ?"),
                {m.number(QStringLiteral("OutPay")) + amount - stored.front().value(1).toDouble(),
                 m.number(QStringLiteral("OutCount")) + countDelta, m.number(QStringLiteral("JanCount")) + countDelta,
                 IsDateText(latest) ? latest : QVariant(), *member});
    });
}
