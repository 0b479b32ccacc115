/*
 * Turns the checked grid rows into the records to be sent and supplies the decisions and texts
 * around that run. FillSendTable does the main work: it fills the placeholders, marks rows it must
 * refuse or that repeat a number, cuts texts to their field sizes and stops at its first error.
 * The other functions keep no state and map one value to another: a time to its digits, a result
 * code to an Outcome, an End to its closing text.
 */
#include "sms/SendRun.h"
#include "common/KorCodec.h"
#include "common/StringUtils.h"
#include "sms/Recipients.h"
#include <QSet>

namespace SendRun {

const QString kDuplicate = QStringLiteral("중복");
const QString kRefused = QStringLiteral("불가");
const QString kSent = QStringLiteral("성공");
const QString kFailed = QStringLiteral("실패");
const QString kDoneText = QStringLiteral("전송 요청 완료");
const QString kStoppedText = QStringLiteral("전송 요청이 중단 되었습니다.");
const QString kStoppedCaption = QStringLiteral("전송 중단");

QDateTime DefaultSendMoment(const QDateTime &now)
{
    // 0.02 day = 1728 seconds
    return now.addSecs(1728);
}

QString TimeBoxText(const QDateTime &moment) { return moment.time().toString(QStringLiteral("HH:mm")); }

QString DateArg(const QDate &date) { return date.toString(QStringLiteral("yyyyMMdd")); }

// The seconds are fixed at 00, so "07:30" gives "073000". The box is not checked here; IsSendTime
// has to hold first.
QString TimeArg(const QString &timeBox) { return StrRemoveAll(timeBox, QStringLiteral(":")) + QStringLiteral("00"); }

QString DateTimeArg(const QDate &date, const QString &timeBox) { return DateArg(date) + TimeArg(timeBox); }

bool IsSendTime(const QString &timeBox)
{
    if (timeBox.size() != 5 || timeBox.at(2) != QLatin1Char(':'))
        return false;
    // The comparison admits ASCII digits alone, so toInt below cannot fail and a mask blank as in
    // "7_:30" is refused.
    for (int i : {0, 1, 3, 4})
        if (timeBox.at(i) < QLatin1Char('0') || timeBox.at(i) > QLatin1Char('9'))
            return false;
    return timeBox.left(2).toInt() < 24 && timeBox.mid(3, 2).toInt() < 60;
}

QString NotATimeMessage(const QString &shown)
{
    // The mask's blanks are no part of what was typed, nor its colon beside nothing.
    QString typed = StrRemoveAll(shown, QStringLiteral("_")).trimmed();
    // "__:__" shrinks to ":" and then to nothing, which leaves just the hint; "7_:__" shrinks to
    // "7".
    while (typed.startsWith(QLatin1Char(':')))
        typed.remove(0, 1);
    while (typed.endsWith(QLatin1Char(':')))
        typed.chop(1);
    const QString how = QStringLiteral("시간은 \"07:30\"처럼 네 자리로 입력하세요.");
    if (typed.isEmpty())
        return how;
    return QStringLiteral("'%1'은(는) 올바른 시간이 아닙니다. ").arg(typed) + how;
}

std::optional<qint64> PossibleCount(qint64 balance, qint64 divisor)
{
    if (divisor < 1)
        return std::nullopt;
    return balance / divisor;
}

namespace {
// A row may hold fewer cells than its layout has columns; a missing one reads as empty text.
QString column(const GridRow &r, int c) { return c < r.cells.size() ? r.cells.at(c) : QString(); }

QString filled(const QString &message, const GridRow &r, bool listLayout)
{
    QString t = StrReplaceAll(message, QStringLiteral("{{성명}}"), column(r, 2));
    // Rows from files have five columns, so there these placeholders stay in the text as typed.
    if (listLayout) {
        t = StrReplaceAll(t, QStringLiteral("{{생일}}"), column(r, 6));
        t = StrReplaceAll(t, QStringLiteral("{{기념}}"), column(r, 7));
        t = StrReplaceAll(t, QStringLiteral("{{예약일시}}"), column(r, 8));
        t = StrReplaceAll(t, QStringLiteral("{{만료}}"), column(r, 9));
    }
    return t;
}

// The first n characters, never ending in half of a surrogate pair.
QString cutTo(const QString &s, int n)
{
    if (s.size() <= n)
        return s;
    // Index n - 1 is the last character kept: with n = 10 and a high surrogate at index 9, nine
    // characters remain.
    return s.left(s.at(n - 1).isHighSurrogate() ? n - 1 : n);
}

bool partsFit(const Recipient &r)
{
    return r.hp1.size() <= kAreaDigits && r.hp2.size() <= kMiddleDigits && r.hp3.size() <= kLastDigits;
}
} // namespace

Fill FillSendTable(const QList<GridRow> &rows, int columns, const QString &message, bool sms)
{
    Fill fill;
    if (columns != kListColumns && columns != kFileColumns) {
        fill.error = QStringLiteral("데이터 형식이 올바르지 않습니다.\r\r형식을 확인하세요");
        return fill;
    }
    const bool listLayout = columns == kListColumns;
    QSet<QString> phones;
    for (const GridRow &r : rows) {
        if (!r.checked)
            continue;
        Recipient rec;
        rec.num = r.row;
        rec.name = column(r, 2);
        rec.message = filled(message, r, listLayout);
        // Measured before the message is cut and before the row's name and number are checked, so
        // an overlong text ends the fill even on a row that would be refused.
        if (sms && KorCodec::byteLength(rec.message) > Recipients::kSmsMaxBytes) {
            fill.error = QStringLiteral("[%1] 번 고객 메세지 길이 초과 ").arg(r.row);
            return fill;
        }
        if (listLayout) {
            rec.hp1 = column(r, 3);
            rec.hp2 = column(r, 4);
            rec.hp3 = column(r, 5);
        } else if (!SplitTel(column(r, 3), rec.hp1, rec.hp2, rec.hp3)) {
            fill.marks << RowMark{r.row, kRefused};
            continue;
        }
        if (rec.name.trimmed().isEmpty() || !partsFit(rec)) {
            fill.marks << RowMark{r.row, kRefused};
            continue;
        }
        rec.name = cutTo(rec.name, kNameChars);
        rec.message = cutTo(rec.message, sms ? kSmsTextChars : kLmsTextChars);
        rec.phone = rec.hp1 + rec.hp2 + rec.hp3;
        if (phones.contains(rec.phone)) {
            fill.marks << RowMark{r.row, kDuplicate};
            continue;
        }
        // Registered after the row has passed the checks above, so a refused row does not turn a
        // later row with its number into a duplicate.
        phones.insert(rec.phone);
        fill.recipients << rec;
    }
    return fill;
}

// With C = 3 the flags run {1, 0}, {0, 0}, {0, 1} for s = 1, 2, 3. C == 1 has to be tested first,
// as a lone message is both first and last.
LmsFlags FlagsFor(int C, int s)
{
    if (C == 1)
        return {1, 1};
    if (s == 1)
        return {1, 0};
    if (s < C)
        return {0, 0};
    return {0, 1};
}

// A code not listed falls to Stop, so an unknown result ends the run instead of passing on to the
// next recipient.
Outcome SmsOutcome(int32_t code)
{
    switch (code) {
    case 1:
    case 79:
        return Outcome::Sent;
    case 0:
    case 11:
    case 78:
    case 80:
    case 90:
        return Outcome::RecipientFailed;
    default:
        return Outcome::Stop;
    }
}

Outcome MmsOutcome(int32_t result)
{
    switch (result) {
    case 1:
        return Outcome::Sent;
    case 80:
    case 90:
        return Outcome::RecipientFailed;
    default:
        return Outcome::Stop;
    }
}

QString FailedCellText(int32_t code) { return code == 90 ? QStringLiteral("거부") : kFailed; }

QString ContinueQuestion(const QString &resultText)
{
    return resultText + QStringLiteral("\r") + QStringLiteral("\r") + QStringLiteral("계속 진행 할까요?");
}

QString EndText(End end)
{
    switch (end) {
    case End::Completed: return kDoneText;
    case End::BrokenOff: return kStoppedText;
    case End::AtOnce: break;
    }
    return {};
}

QString EndCaption(End end) { return end == End::BrokenOff ? kStoppedCaption : QStringLiteral("알림"); }

} // namespace SendRun
