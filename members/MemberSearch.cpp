#include "members/MemberSearch.h"
#include "data/SearchIndex.h"
#include <algorithm>

namespace MemberSearch {

QString fieldOf(int kind)
{
    switch (kind) {
    case HomePhone: return QStringLiteral("Tel1");
    case Mobile: return QStringLiteral("HandPhone");
    case Name: return QStringLiteral("Name");
    case EnglishName: return QStringLiteral("NameEng");
    default: return {};
    }
}

QString cleanText(const QString &typed)
{
    QString s = typed.trimmed();
    s.remove(QLatin1Char('\''));
    return s;
}

bool paddedNumber(const QString &text, int readEnd, QString &number)
{
    QString digits = text.trimmed();
    if (digits.startsWith(QLatin1Char('+')))
        digits.remove(0, 1);
    if (digits.isEmpty())
        return false;
    for (QChar c : digits)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    int firstNonZero = 0;
    while (firstNonZero < digits.size() - 1 && digits[firstNonZero] == QLatin1Char('0'))
        ++firstNonZero;
    digits = digits.mid(firstNonZero);
    const int width = std::clamp(readEnd, 0, 20);
    number = digits.size() < width ? digits.rightJustified(width, QLatin1Char('0')) : digits;
    return true;
}

namespace {

// The columns a search lists, each after prefix.
QString listColumns(const QString &prefix)
{
    QStringList cols;
    for (const char *c : {"Gono", "Name", "Tel1", "HandPhone", "NameEng", "StartDate", "EndDate", "gubun", "jancount"})
        cols << prefix + QLatin1String(c);
    return cols.join(QStringLiteral(", "));
}

} // namespace

QString listSql(int kind)
{
    const QString field = fieldOf(kind);
    if (field.isEmpty())
        return {};
    // The field name comes from the fixed list above; the typed text is the parameter.
    return QStringLiteral("SELECT %1 FROM Gomast WHERE %2 LIKE :P").arg(listColumns(QString()), field);
}

namespace {

// The longest run of letters that are no LIKE wildcard, in code points.
int longestLiteralRun(const QList<uint> &text)
{
    int best = 0, run = 0;
    for (uint c : text) {
        run = (c == '%' || c == '_') ? 0 : run + 1;
        best = std::max(best, run);
    }
    return best;
}

} // namespace

ListStatement listStatement(int kind, const QString &text)
{
    const QString scan = listSql(kind);
    if (scan.isEmpty())
        return {};
    ListStatement out{scan, {{QStringLiteral("P"), QStringLiteral("%") + text + QStringLiteral("%")}}};
    const QList<uint> letters = text.toUcs4();
    const bool wildcards = longestLiteralRun(letters) != letters.size();
    // The index only narrows the rows down: each is still checked by the scan's own LIKE, so the
    // list holds exactly the members the scan finds, in the same order.
    QString candidates;
    if (longestLiteralRun(letters) >= 3) {
        // Three letters or more: their trigrams. The index hands its rows over in member order,
        // so a list that shows its first rows stops reading there.
        out.sql = QStringLiteral("SELECT %1 FROM %2 JOIN Gomast g ON g.No = %2.rowid WHERE %2.%3 LIKE :P AND g.%3 LIKE :P "
                                 "ORDER BY %2.rowid")
                      .arg(listColumns(QStringLiteral("g.")), SearchIndex::kText, fieldOf(kind));
        return out;
    } else if (kind == Name && !wildcards && letters.size() == 2) {
        candidates = QStringLiteral("SELECT id FROM %1 WHERE gram = :G").arg(SearchIndex::kNameGram);
        out.params.insert(QStringLiteral("G"), text);
    } else if (kind == Name && !wildcards && letters.size() == 1) {
        // Every pair that begins with the letter (the last letter of a name is a pair of one).
        candidates = QStringLiteral("SELECT id FROM %1 WHERE gram BETWEEN :G AND :H").arg(SearchIndex::kNameGram);
        out.params.insert(QStringLiteral("G"), text);
        out.params.insert(QStringLiteral("H"), text + QString::fromUcs4(U"\U0010FFFF"));
    } else {
        return out;
    }
    // The planner would read the name index whole for the long names; their own index is tiny.
    if (candidates.contains(SearchIndex::kNameGram))
        candidates += QStringLiteral(" UNION ALL SELECT No FROM Gomast INDEXED BY Find_LongName WHERE length(Name) > %1").arg(SearchIndex::kGramReach);
    out.sql = scan + QStringLiteral(" AND No IN (%1) ORDER BY No").arg(candidates);
    return out;
}

} // namespace MemberSearch
