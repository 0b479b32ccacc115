/*
 * Turns two typed bounds into a range condition on one report column, keeps such conditions in an
 * ordered list, and judges whether a text column really holds dates or times. Typed text passes
 * through one parser per column kind, which yields both the value to bind and the text to show. A
 * finished condition enters the list through PutCondition, which keeps one entry per Name. The
 * column check reads the result page by page and counts the values that fit each stored form.
 */
#include "reports/uMyList.h"
#include "common/Clock.h"
#include "common/Money.h"
#include "data/DataSet.h"
#include <QTime>

// Leaves FieldName and Kind as they were, so callers set those two themselves afterwards.
void TMyCollectionItem::AssignParameter(const QString &aName, const QString &aFilter, const QString &aFilterLabel,
                                        const QVariant &low, const QVariant &high)
{
    Name = aName;
    Filter = aFilter;
    FilterLabel = aFilterLabel;
    FilterLow = low;
    FilterHigh = high;
}

// The returned reference points into the list, so use it before the list is changed again.
TMyCollectionItem &TMyCollection::Add()
{
    m_items.append(TMyCollectionItem());
    return m_items.last();
}

// Appends without looking for an equal Name; PutCondition removes the old entry first.
TMyCollectionItem &TMyCollection::AddParameter(const QString &aName, const QString &aFilter,
                                               const QString &aFilterLabel, const QVariant &low, const QVariant &high)
{
    TMyCollectionItem &item = Add();
    item.AssignParameter(aName, aFilter, aFilterLabel, low, high);
    return item;
}

void TMyCollection::DeleteParameter(const QString &aName)
{
    int i = IndexOf(aName);
    if (i >= 0)
        m_items.removeAt(i);
}

int TMyCollection::IndexOf(const QString &aName) const
{
    for (int i = 0; i < m_items.size(); ++i)
        if (m_items[i].Name == aName)
            return i;
    return -1;
}

QString RangeConditionText(const QString &field, const QString &lowMarker, const QString &highMarker)
{
    return QStringLiteral("(%1 >= %2) AND (%1 <= %3)").arg(field, lowMarker, highMarker);
}

namespace {

bool parseLogical(const QString &text, QVariant &out)
{
    const QString t = text.trimmed().toLower();
    if (t == QLatin1String("true") || t == QLatin1String("1") || t == QStringLiteral("참")) {
        out = 1;
        return true;
    }
    if (t == QLatin1String("false") || t == QLatin1String("0") || t == QStringLiteral("거짓")) {
        out = 0;
        return true;
    }
    return false;
}

// The first format that fits the whole text wins: "9:30" fails H:m:s and matches H:m, while "0930"
// is too short for HHmmss and matches HHmm. An invalid time means none fitted.
QTime parseTime(const QString &text)
{
    const QString t = text.trimmed();
    for (const char *format : {"H:m:s", "H:m", "HHmmss", "HHmm"}) {
        const QTime time = QTime::fromString(t, QLatin1String(format));
        if (time.isValid())
            return time;
    }
    return {};
}

// Fills out with the value to bind and shown with the text for the label. After false, neither may
// be used: a refused logical value has already set shown.
bool bound(ColumnKind kind, const QString &text, QVariant &out, QString &shown)
{
    switch (kind) {
    case ColumnKind::Number: {
        if (text.trimmed().isEmpty())
            return false;
        std::optional<double> v = Money::parse(text, true);
        if (!v)
            return false;
        out = *v;
        // Fifteen significant digits keep binary rounding tails out of the label: "1,200" shows as
        // 1200 and 0.1 as 0.1.
        shown = QString::number(*v, 'g', 15);
        return true;
    }
    case ColumnKind::Logical:
        shown = text.trimmed();
        return parseLogical(text, out);
    case ColumnKind::Date: {
        // The stored form, so that a bound compares as the column's own dates do.
        const QDate d = Dates::parse(text);
        if (!d.isValid())
            return false;
        shown = Dates::toText(d);
        out = shown;
        return true;
    }
    case ColumnKind::Time:
    case ColumnKind::TimeSeconds: {
        const QTime t = parseTime(text);
        if (!t.isValid())
            return false;
        // Times are bound as text, so the bound must have the column's own form to compare
        // correctly.
        shown = kind == ColumnKind::Time ? Dates::timeText(t) : Dates::timeTextSec(t);
        out = shown;
        return true;
    }
    // Text is the one kind that accepts an empty bound.
    case ColumnKind::Text:
        shown = text.trimmed();
        out = shown;
        return true;
    }
    return false;
}

QString refusal(ColumnKind kind, const QString &typed)
{
    switch (kind) {
    case ColumnKind::Number: return QStringLiteral("조건에는 숫자를 입력하세요.");
    case ColumnKind::Logical: return QStringLiteral("조건에는 참 또는 거짓을 입력하세요.");
    case ColumnKind::Date:
        return typed.trimmed().isEmpty() ? QStringLiteral("조건에는 날짜를 입력하세요.")
                                         : Dates::notADateMessage(typed.trimmed());
    case ColumnKind::Time:
    case ColumnKind::TimeSeconds:
        return typed.trimmed().isEmpty() ? QStringLiteral("조건에는 시간을 입력하세요.")
                                         : QStringLiteral("'%1'은(는) 올바른 시간이 아닙니다.").arg(typed.trimmed());
    case ColumnKind::Text: break;
    }
    return {};
}

// True when the text has exactly this length, the given character at each marked position and
// digits everywhere else.
bool digitsBut(const QString &v, int length, std::initializer_list<std::pair<int, char>> marks)
{
    if (v.size() != length)
        return false;
    for (int i = 0; i < length; ++i) {
        bool mark = false;
        for (const auto &[at, c] : marks)
            if (at == i) {
                if (v.at(i) != QLatin1Char(c))
                    return false;
                mark = true;
            }
        if (!mark && !v.at(i).isDigit())
            return false;
    }
    return true;
}

// "yyyy-MM-dd" with any digits: such texts sort as the dates they name, real or lunar.
bool dateShaped(const QString &v) { return digitsBut(v, 10, {{4, '-'}, {7, '-'}}); }

} // namespace

// Uses the same parser as MakeRangeCondition, so both refuse the same input.
QString RangeBoundRefusal(ColumnKind kind, const QString &typed)
{
    QVariant value;
    QString shown;
    return bound(kind, typed, value, shown) ? QString() : refusal(kind, typed);
}

// On refusal out stays untouched, and message may be null.
bool MakeRangeCondition(const QString &label, const QString &field, ColumnKind kind, const QString &lowText,
                        const QString &highText, TMyCollectionItem &out, QString *message)
{
    QVariant low, high;
    QString lowShown, highShown;
    // The low result is kept to choose the message: if the low bound fails, the high one is not
    // parsed and the refusal concerns the low text.
    const bool lowOk = bound(kind, lowText, low, lowShown);
    if (!lowOk || !bound(kind, highText, high, highShown)) {
        if (message)
            *message = refusal(kind, lowOk ? highText : lowText);
        return false;
    }
    out = TMyCollectionItem();
    out.AssignParameter(label, RangeConditionText(field, QStringLiteral(":FilterLow"), QStringLiteral(":FilterHigh")),
                        QStringLiteral("(\"%1 <= 조건 <= %2\")").arg(lowShown, highShown), low, high);
    out.FieldName = field;
    out.Kind = kind;
    return true;
}

// A replaced condition moves to the end of the list. The item must not be a reference into this
// same list, because the removal comes before its fields are copied.
void PutCondition(TMyCollection &list, const TMyCollectionItem &item)
{
    if (list.IndexOf(item.Name) >= 0)
        list.DeleteParameter(item.Name);
    TMyCollectionItem &added = list.AddParameter(item.Name, item.Filter, item.FilterLabel, item.FilterLow,
                                                 item.FilterHigh);
    // AddParameter does not carry these two. Without FieldName, the statement builder would match
    // no column and skip the condition.
    added.FieldName = item.FieldName;
    added.Kind = item.Kind;
}

// The sample limit is tested between pages only, so the last page is counted whole and filled can
// exceed sample.
TextColumn KindOfTextColumn(DataSet &result, int field, int sample)
{
    TextColumn out;
    if (!result.active() || field < 0)
        return out;
    int filled = 0, dates = 0, realDates = 0, times = 0, withSeconds = 0;
    QString notDate, notTime;
    int offset = 0;
    constexpr int kPage = 500;
    while (filled < sample) {
        const std::vector<DataSet::Row> rows = result.fetchRows(offset, kPage);
        for (const DataSet::Row &row : rows) {
            const QString v = field < row.values.size() ? row.values[field].toString() : QString();
            if (v.isEmpty())
                continue;
            ++filled;
            if (dateShaped(v)) {
                ++dates;
                realDates += Dates::fromText(v).isValid() ? 1 : 0;
            } else if (notDate.isEmpty()) {
                notDate = v;
            }
            // The fixed widths admit only the stored forms: "9:30" is not counted although
            // parseTime reads it, and "25:10" has the shape but fails the parse.
            const bool hm = digitsBut(v, 5, {{2, ':'}}), hms = digitsBut(v, 8, {{2, ':'}, {5, ':'}});
            if ((hm || hms) && parseTime(v).isValid()) {
                ++times;
                withSeconds += hms ? 1 : 0;
            } else if (notTime.isEmpty()) {
                notTime = v;
            }
        }
        // A short page is the last one; this also ends the loop for a column with too few filled
        // values.
        if (int(rows.size()) < kPage)
            break;
        offset += kPage;
    }
    // Half is enough: 3 dates among 6 filled values make a Date column. Requiring a real date also
    // rules out an empty column, where 0 >= 0 would pass. Dates are tested first and so win an
    // even split with times.
    if (realDates > 0 && 2 * dates >= filled) {
        out.kind = ColumnKind::Date;
        out.odd = dates < filled ? notDate : QString();
    } else if (times > 0 && 2 * times >= filled) {
        // A tie goes to seconds: 2 of 4 times with seconds give TimeSeconds.
        out.kind = 2 * withSeconds >= times ? ColumnKind::TimeSeconds : ColumnKind::Time;
        out.odd = times < filled ? notTime : QString();
    }
    return out;
}

QString OddValuesNote(const QString &label, const TextColumn &column)
{
    if (column.odd.isEmpty())
        return {};
    return QStringLiteral("'%1'에는 '%2'처럼 %3 아닌 값도 있습니다. 그런 값은 글자로 비교됩니다.")
        .arg(label, column.odd, column.kind == ColumnKind::Date ? QStringLiteral("날짜가") : QStringLiteral("시간이"));
}
