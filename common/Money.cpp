#include "common/Money.h"

namespace Money {

namespace {

// Checks the shape by hand: QString::toDouble would also take exponents, "inf" and "nan".
bool wellFormed(const QString &t, bool decimals)
{
    int i = 0;
    const int n = t.size();
    if (i < n && (t[i] == QLatin1Char('-') || t[i] == QLatin1Char('+')))
        ++i;
    int digits = 0;
    bool point = false;
    int fraction = 0;
    for (; i < n; ++i) {
        const QChar c = t[i];
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            ++digits;
            if (point)
                ++fraction;
        } else if (c == QLatin1Char(',') && !point) {
            // group separators are taken where people type them; they carry no value
        } else if (c == QLatin1Char('.') && decimals && !point) {
            point = true;
        } else {
            return false;
        }
    }
    return digits > 0 && (!point || fraction > 0);
}

} // namespace

std::optional<double> parse(const QString &text, bool decimals)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return 0.0;
    if (!wellFormed(t, decimals))
        return std::nullopt;
    QString plain = t;
    plain.remove(QLatin1Char(','));
    bool ok = false;
    const double v = plain.toDouble(&ok);
    if (!ok)
        return std::nullopt;
    return v == 0 ? 0.0 : v; // "-0" is stored as 0
}

std::optional<qint64> parseWhole(const QString &text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return 0;
    if (!wellFormed(t, false))
        return std::nullopt;
    QString plain = t;
    plain.remove(QLatin1Char(','));
    bool ok = false;
    const qint64 v = plain.toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return v;
}

QString notANumberMessage(const QString &text, const QString &field, bool whole)
{
    const QString kind = whole ? QStringLiteral("정수") : QStringLiteral("숫자");
    if (field.isEmpty())
        return QStringLiteral("'%1'은(는) 올바른 %2가 아닙니다.").arg(text, kind);
    return QStringLiteral("'%1'은(는) '%2'에 맞는 %3가 아닙니다.").arg(text, field, kind);
}

} // namespace Money
