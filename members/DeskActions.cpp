/*
 * Turns reader keystrokes into a member number, moves the member cursor to that number and books
 * payments. Typed digits pass through keyPress until Enter, then number cuts them by the settings
 * row, and FindMemberByNumber takes the result. SavePayment writes the payment row and the
 * member's totals in one user action, with ApplyPayment doing the arithmetic for both.
 */
#include "members/DeskActions.h"
#include "data/UserAction.h"
#include "common/Clock.h"
#include "members/devices/DeviceParsers.h"
#include "data/RowValues.h"
#include "data/SqliteDb.h"
#include "common/StringUtils.h"
#include "data/Table.h"
#include "data/uDm.h"
#include <QDateTime>
#include <Qt>

namespace Wedge {

// Only the ASCII digits 0 to 9 are collected; any other character leaves keyIn as it was. Enter
// does not empty keyIn, so the caller has to do that before the next card.
Action keyPress(QString &keyIn, int key, const QString &text)
{
    if (text.size() == 1 && text.at(0) >= QLatin1Char('0') && text.at(0) <= QLatin1Char('9')) {
        keyIn += text;
        return Action::Digit;
    }
    if (key == Qt::Key_Return || key == Qt::Key_Enter)
        return keyIn.isEmpty() ? Action::CheckInCurrent : Action::LookUp;
    return Action::None;
}

QString number(const QString &keyIn)
{
    Table *setup = Dm->DbSetUp;
    setup->first();
    if (setup->isEmpty())
        return CutCardNo(keyIn, 1, 5); // the readers' own defaults
    return CutCardNo(keyIn, setup->fieldByName(QStringLiteral("ReadStart")).asInteger(),
                     setup->fieldByName(QStringLiteral("ReadEnd")).asInteger());
}

} // namespace Wedge

bool FindMemberByNumber(Table &members, const QString &gono)
{
    // Set before the empty check, so the cursor ends up ordered by number even when the answer is
    // false.
    members.setIndexName(QStringLiteral("IGono"));
    if (gono.isEmpty())
        return false;
    members.checkBrowseMode(); // a pending change is saved first, as before any move
    const std::optional<qint64> row = FindMemberByNumber(*members.database(), gono);
    return row && members.gotoBookmark(*row);
}

PaymentTotals ApplyPayment(double miPay, double bonusJanPay, double inPay, const QString &payKind)
{
    // With 50000 outstanding, 8000 points and 5000 paid by points, the result is 45000, 3000 and a
    // point of -5000; any other kind of payment leaves the points at 8000 and the point at 0.
    PaymentTotals t{miPay - inPay, bonusJanPay, 0};
    if (payKind == QStringLiteral("적립금")) {
        t.bonusJanPay -= inPay;
        t.point = -inPay;
    }
    return t;
}

PaymentTotals SavePayment(SqliteDb &db, const RowValues &payment, const QString &gono, const QString &date,
                          const QString &payKind, const QDateTime &now, qint64 *savedRow)
{
    PaymentTotals after;
    RunUserAction(db, {}, [&] {
        const QDate d = Dates::fromText(date);
        RowValues row = payment;
        const double inPay = row.number(QStringLiteral("InPay"));
        row.set(QStringLiteral("Gjong"), QStringLiteral("입금"));
        row.set(QStringLiteral("PayGubun"), payKind);
        row.set(QStringLiteral("GDate"), date);
        row.set(QStringLiteral("GWeek"), d.isValid() ? KorWeekDay(d) : QString());
        row.set(QStringLiteral("GTime"), Dates::timeText(now.time()));
        for (const char *f : {"Danga", "Su", "OutPay", "MiPay"})
            row.set(QLatin1String(f), 0.0);
        // The point depends only on the amount and the kind, so zeros can stand in for the totals,
        // which are read further down.
        row.set(QStringLiteral("Point"), ApplyPayment(0, 0, inPay, payKind).point);
        const qint64 saved = WriteRowValues(db, row);
        if (savedRow)
            *savedRow = saved;

        // The totals as stored now, inside the transaction: another desk may have changed them
        // since the dialog opened.
        const MemberValues m(db, gono, {QStringLiteral("MiPay"), QStringLiteral("BonusJanPay")});
        after = ApplyPayment(m.number(QStringLiteral("MiPay")), m.number(QStringLiteral("BonusJanPay")), inPay, payKind);
        // LastDate takes the day of now, while the payment row keeps the form's date, so a
        // backdated payment still counts as activity today.
        db.exec(QStringLiteral("UPDATE Gomast SET LastDate = ?, MiPay = ?, BonusJanPay = ? WHERE rowid = ?"),
                {Dates::toText(now.date()), after.miPay, after.bonusJanPay, m.row()});
    });
    return after;
}

QString NextClothMark(const QString &cloth)
{
    if (cloth == QStringLiteral("대여"))
        return QString();
    if (cloth.isEmpty())
        return QStringLiteral("대여");
    return cloth;
}
