#include "members/MemberSearch.h"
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

QString listSql(int kind)
{
    const QString field = fieldOf(kind);
    if (field.isEmpty())
        return {};
    // The field name comes from the fixed list above; the typed text is the parameter.
    return QStringLiteral("SELECT Gono, Name, Tel1, HandPhone, NameEng, StartDate, EndDate, gubun, jancount "
                          "FROM Gomast WHERE %1 LIKE :P").arg(field);
}

} // namespace MemberSearch
