/*
 * Checks what the enrolment dialog holds and stores it together with the member's period and
 * totals. The form is checked first and turned into stored texts and numbers; saving takes those
 * values as they are and does not check them again. Within one user action the enrolment row is
 * written, then the member's row is recomputed from what is now stored.
 */
#include "frontdesk/Enrolment.h"
#include "common/Clock.h"
#include "data/RowValues.h"
#include "data/SqliteDb.h"
#include "data/Table.h"
#include "common/Money.h"
#include "data/UserAction.h"
#include "masterdata/MemberRow.h"
#include <QRegularExpression>
#include <tuple>

// The months are added before the day is taken off. From 2012-03-01 one month gives 2012-04-01 and
// then 2012-03-31; the other order would end on 2012-03-29.
QDate ProposeEndDate(const QDate &start, int months)
{
    return start.addMonths(months).addDays(-1);
}

// Minutes need two digits, so "6:5" is refused, while "6:00" becomes "06:00". Hour 24 passes only
// with minute 0. hhmm is left untouched on failure.
bool NormaliseTime(const QString &text, QString &hhmm)
{
    static const QRegularExpression re(QStringLiteral("^\\s*(\\d{1,2})\\s*:\\s*(\\d{2})\\s*$"));
    auto m = re.match(text);
    if (!m.hasMatch())
        return false;
    int h = m.captured(1).toInt(), min = m.captured(2).toInt();
    if (!((h < 24 && min < 60) || (h == 24 && min == 0)))
        return false;
    hhmm = QStringLiteral("%1:%2").arg(h, 2, 10, QLatin1Char('0')).arg(min, 2, 10, QLatin1Char('0'));
    return true;
}

// The table is static, so the returned reference stays valid. A box without an amount rule gets
// the rule of Amount.
const EnrolmentAmountRule &EnrolmentAmountRuleOf(EnrolmentBox box)
{
    static const EnrolmentAmountRule rules[] = {
        {EnrolmentBox::Amount, QStringLiteral("금액"), Money::notNegative(false), QStringLiteral("금액을 정확히 입력하세요")},
        {EnrolmentBox::Paid, QStringLiteral("입금액"), Money::notNegative(false), QStringLiteral("입금액을 정확히 입력하세요")},
        {EnrolmentBox::Outstanding, QStringLiteral("잔금"), Money::Rule{.emptyTaken = false},
         QStringLiteral("잔금을 정확히 입력하세요")},
    };
    for (const EnrolmentAmountRule &r : rules)
        if (r.box == box)
            return r;
    return rules[0];
}

// Stops at the first wrong box, so the fields after it keep their defaults. The caller must look
// at wrong before using the values; None means that every check passed.
CheckedEnrolment CheckEnrolmentForm(const EnrolmentForm &form)
{
    CheckedEnrolment c;
    auto refuse = [&c](EnrolmentBox box, const char *message) {
        c.wrong = box;
        c.message = QString::fromUtf8(message);
        return c;
    };
    auto date = [](const QString &typed, QString &stored) {
        // Blanks are dropped anywhere in the text, so "2012 - 1 - 5" is read as "2012-1-5". A text
        // that gives no date shows as an empty stored text.
        QString t = typed;
        t.remove(QLatin1Char(' '));
        stored = Dates::toText(Dates::parse(t));
        return !stored.isEmpty();
    };
    if (!date(form.startDate, c.startDate))
        return refuse(EnrolmentBox::StartDate, "기간시작일을 정확히 입력하세요");
    if (!date(form.endDate, c.endDate))
        return refuse(EnrolmentBox::EndDate, "기간만료일를 정확히 입력하세요");
    if (!date(form.regDate, c.regDate))
        return refuse(EnrolmentBox::RegDate, "등록일을 정확히 입력하세요");
    if (!NormaliseTime(form.startTime, c.startTime))
        return refuse(EnrolmentBox::StartTime, "이용시간을 정확히 입력하세요");
    if (!NormaliseTime(form.endTime, c.endTime))
        return refuse(EnrolmentBox::EndTime, "이용시간을 정확히 입력하세요");
    // Each entry ties a box to its typed text and to the field of c that receives the number.
    for (auto [box, text, value] : {std::tuple{EnrolmentBox::Amount, &form.amount, &c.amount},
                                    std::tuple{EnrolmentBox::Paid, &form.paid, &c.paid},
                                    std::tuple{EnrolmentBox::Outstanding, &form.outstanding, &c.outstanding}}) {
        const EnrolmentAmountRule &r = EnrolmentAmountRuleOf(box);
        const QString why = Money::refusal(*text, r.rule, r.label, r.notANumber, value);
        if (!why.isEmpty()) {
            c.wrong = box;
            c.message = why;
            return c;
        }
    }
    return c;
}

// With a member total of 100000 and an amount changed from 50000 to 60000, the result is 100000 -
// (50000 - 60000) = 110000. Saving unchanged amounts moves nothing.
PayTotals AddEnrolment(const PayTotals &member, const PayTotals &kept, const PayTotals &now)
{
    return {member.outPay - (kept.outPay - now.outPay), member.miPay - (kept.miPay - now.miPay)};
}

qint64 SaveEnrolment(SqliteDb &db, const RowValues &reg, const CheckedEnrolment &v)
{
    // Starts as the row id the dialog holds; a value above 0 marks an enrolment that is already
    // stored.
    qint64 saved = reg.row;
    RunUserAction(db, {}, [&] {
        // The member's totals move by what the save changed in the stored row: only the fields
        // changed here are written, so another desk's change to the others stays. A new
        // enrolment counts from nothing; a row deleted elsewhere is refused.
        const auto stored = [&db, &saved] {
            return db.rows(QStringLiteral("SELECT OutPay, MiPay, Gono FROM Registry WHERE rowid = ?"), {saved});
        };
        const auto amounts = [](const std::vector<QVariantList> &rows) {
            return rows.empty() ? PayTotals{} : PayTotals{rows.front().value(0).toDouble(), rows.front().value(1).toDouble()};
        };
        // Must be read before the write, or the old amounts would be lost and the difference would
        // come out as zero.
        const PayTotals kept = saved > 0 ? amounts(stored()) : PayTotals{};
        RowValues row = reg;
        row.set(QStringLiteral("GDate"), v.regDate);
        row.set(QStringLiteral("GMonth"), v.regDate.left(7));
        row.set(QStringLiteral("StartDate"), v.startDate);
        row.set(QStringLiteral("EndDate"), v.endDate);
        row.set(QStringLiteral("StartTime"), v.startTime);
        row.set(QStringLiteral("EndTime"), v.endTime);
        row.set(QStringLiteral("OutPay"), v.amount);
        row.set(QStringLiteral("InPay"), v.paid);
        row.set(QStringLiteral("MiPay"), v.outstanding);
        saved = WriteRowValues(db, row);

        // The member is the one the enrolment is stored for, period and totals alike: another
        // desk may have given the member a new number while the dialog was open.
        const auto now = stored();
        const QString gono = now.empty() ? QString() : now.front().value(2).toString();
        // Computed after the enrolment is written, so that the period is worked out from the
        // stored state that includes it.
        const MemberPeriod p = ComputeMemberPeriod(db, gono, Clock::today());
        // The totals as stored now, inside the transaction.
        const MemberValues m(db, gono, {QStringLiteral("OutPay"), QStringLiteral("MiPay")});
        const PayTotals t = AddEnrolment({m.number(QStringLiteral("OutPay")), m.number(QStringLiteral("MiPay"))}, kept,
                                         amounts(now));
        // Writes finished totals instead of adding in SQL, which is why they are read within this
        // same action.
        db.exec(QStringLiteral("UPDATE Gomast SET StartDate = ?, EndDate = ?, StartTime = ?, EndTime = ?, Status = ?, "
                               "OutPay = ?, MiPay = ? WHERE rowid = ?"),
                {p.startDate, p.endDate, p.startTime, p.endTime,
                 p.status, t.outPay, t.miPay, m.row()});
    });
    return saved;
}
