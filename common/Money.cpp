#include "common/Money.h"
#include "common/StringUtils.h"
#include <cmath>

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

Verdict judge(const QString &text, const Rule &rule, double *value)
{
    if (value)
        *value = 0;
    if (text.trimmed().isEmpty())
        return rule.emptyTaken ? Verdict::Taken : Verdict::Empty;
    double v = 0;
    if (rule.whole) {
        const auto w = parseWhole(text);
        if (!w)
            return Verdict::NotANumber;
        v = double(*w);
    } else {
        const auto d = parse(text, true);
        if (!d)
            return Verdict::NotANumber;
        v = *d;
    }
    if (std::abs(v) >= 1e10)
        return Verdict::TooLarge;
    if (v < rule.min)
        return Verdict::BelowMinimum;
    if (value)
        *value = v;
    return Verdict::Taken;
}

QString refusalMessage(Verdict verdict, const QString &label, const Rule &rule)
{
    switch (verdict) {
    case Verdict::Empty:
        return WithParticle(label, u"을", u"를") + QStringLiteral(" 입력하세요.");
    case Verdict::BelowMinimum:
        if (rule.min == 0)
            return WithParticle(label, u"은", u"는") + QStringLiteral(" 0보다 작을 수 없습니다.");
        return WithParticle(label, u"은", u"는") + QStringLiteral(" %1 이상이어야 합니다.").arg(boxText(rule.min));
    case Verdict::TooLarge:
        return WithParticle(label, u"은", u"는") + QStringLiteral(" 소수점 앞 10자리까지만 입력할 수 있습니다.");
    case Verdict::NotANumber:
        return notANumberMessage(QString(), label, rule.whole);
    case Verdict::Taken:
        break;
    }
    return {};
}

QString refusal(const QString &text, const Rule &rule, const QString &label, const QString &notANumber, double *value)
{
    const Verdict v = judge(text, rule, value);
    if (v == Verdict::Taken)
        return {};
    if (v == Verdict::NotANumber)
        return notANumber.isEmpty()                       ? notANumberMessage(text, label, rule.whole)
               : notANumber.contains(QLatin1String("%1")) ? notANumber.arg(text)
                                                          : notANumber;
    return refusalMessage(v, label, rule);
}

QString boxText(double value)
{
    const double a = std::abs(value);
    int whole = 1;
    for (double p = 10; p <= a && whole < 15; p *= 10)
        ++whole;
    // Fifteen significant digits, as the value was typed; the float's noise beyond is dropped.
    QString t;
    if (whole < 15) {
        t = QString::number(a, 'f', 15 - whole);
    } else {
        // Past fifteen digits the rest are zeros, not the float's digits ("9999999988999999488").
        const QString e = QString::number(a, 'e', 14); // "9.99999998900000e+18"
        const int power = e.mid(e.indexOf(QLatin1Char('e')) + 1).toInt();
        t = e.left(1) + e.mid(2, 14);
        t = t.leftJustified(power + 1, QLatin1Char('0'), true);
    }
    if (t.contains(QLatin1Char('.'))) {
        while (t.endsWith(QLatin1Char('0')))
            t.chop(1);
        if (t.endsWith(QLatin1Char('.')))
            t.chop(1);
    }
    const int point = t.indexOf(QLatin1Char('.'));
    for (int i = (point < 0 ? t.size() : point) - 3; i > 0; i -= 3)
        t.insert(i, QLatin1Char(','));
    if (value < 0 && t != QLatin1String("0"))
        t.prepend(QLatin1Char('-'));
    return t;
}

QString notANumberMessage(const QString &text, const QString &field, bool whole)
{
    const QString kind = whole ? QStringLiteral("정수") : QStringLiteral("숫자");
    if (field.isEmpty())
        return QStringLiteral("'%1'은(는) 올바른 %2가 아닙니다.").arg(text, kind);
    return QStringLiteral("'%1'은(는) '%2'에 맞는 %3가 아닙니다.").arg(text, field, kind);
}

} // namespace Money
