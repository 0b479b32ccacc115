#include "frontdesk/Enrolment.h"
#include "common/Clock.h"
#include "data/SqliteDb.h"
#include "data/Table.h"
#include "common/Money.h"
#include "data/UserAction.h"
#include "masterdata/MemberRow.h"
#include <QRegularExpression>
#include <tuple>

QDate ProposeEndDate(const QDate &start, int months)
{
    return start.addMonths(months).addDays(-1);
}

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

CheckedEnrolment CheckEnrolmentForm(const EnrolmentForm &form)
{
    CheckedEnrolment c;
    auto refuse = [&c](EnrolmentBox box, const char *message) {
        c.wrong = box;
        c.message = QString::fromUtf8(message);
        return c;
    };
    auto date = [](const QString &typed, QString &stored) {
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

PayTotals AddEnrolment(const PayTotals &member, const PayTotals &kept, const PayTotals &now)
{
    return {member.outPay - (kept.outPay - now.outPay), member.miPay - (kept.miPay - now.miPay)};
}

void SaveEnrolment(Table &reg, const QString &gono, const CheckedEnrolment &v)
{
    SqliteDb &db = *reg.database();
    RunUserAction(db, {&reg}, [&] {
        // The member's totals move by what the save changed in the stored row: a post writes only
        // the fields changed here, so another desk's change to the others stays. A new enrolment
        // counts from nothing; the post refuses a row deleted elsewhere.
        const auto storedAmounts = [&db, &reg] {
            const auto rows = db.rows(QStringLiteral("SELECT OutPay, MiPay FROM Registry WHERE rowid = ?"), {reg.bookmark()});
            return rows.empty() ? PayTotals{} : PayTotals{rows.front().value(0).toDouble(), rows.front().value(1).toDouble()};
        };
        const PayTotals kept = reg.state() == DataSet::dsEdit ? storedAmounts() : PayTotals{};
        reg.fieldByName(QStringLiteral("GDate")).setAsString(v.regDate);
        reg.fieldByName(QStringLiteral("GMonth")).setAsString(v.regDate.left(7));
        reg.fieldByName(QStringLiteral("StartDate")).setAsString(v.startDate);
        reg.fieldByName(QStringLiteral("EndDate")).setAsString(v.endDate);
        reg.fieldByName(QStringLiteral("StartTime")).setAsString(v.startTime);
        reg.fieldByName(QStringLiteral("EndTime")).setAsString(v.endTime);
        reg.fieldByName(QStringLiteral("OutPay")).setAsFloat(v.amount);
        reg.fieldByName(QStringLiteral("InPay")).setAsFloat(v.paid);
        reg.fieldByName(QStringLiteral("MiPay")).setAsFloat(v.outstanding);
        const QString enrolled = reg.fieldByName(QStringLiteral("Gono")).asString();
        reg.post();

        const MemberPeriod p = ComputeMemberPeriod(db, enrolled, Clock::today());
        // The totals as stored now, inside the transaction.
        const MemberValues m(db, gono, {QStringLiteral("OutPay"), QStringLiteral("MiPay")});
        const PayTotals t = AddEnrolment({m.number(QStringLiteral("OutPay")), m.number(QStringLiteral("MiPay"))}, kept,
                                         storedAmounts());
        db.exec(QStringLiteral("UPDATE Gomast SET StartDate = ?, EndDate = ?, StartTime = ?, EndTime = ?, Status = ?, "
                               "OutPay = ?, MiPay = ? WHERE rowid = ?"),
                {p.startDate, p.endDate, p.startTime, p.endTime,
                 p.status, t.outPay, t.miPay, m.row()});
    });
}
