#include "common/FormatFloat.h"
#include <QStringList>
#include <algorithm>
#include <cmath>

namespace {

bool isQuote(QChar c) { return c == QLatin1Char('"') || c == QLatin1Char('\''); }

// Splits at ";" outside quotes.
QStringList splitSections(const QString &format)
{
    QStringList sections;
    QString cur;
    QChar quote;
    for (QChar c : format) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (isQuote(c)) {
            quote = c;
        } else if (c == QLatin1Char(';')) {
            sections << cur;
            cur.clear();
            continue;
        }
        cur.append(c);
    }
    sections << cur;
    return sections;
}

struct Shape
{
    int intPlaces = 0;   // "0" and "#" before the decimal point
    int minInt = 0;      // from the first "0" before the point up to the point
    int maxFrac = 0;     // placeholders after the point
    int minFrac = 0;     // up to the last "0" after the point
    bool thousands = false;
    bool hasPoint = false;
    // Where the section's placeholders begin when they are all that follows a plain prefix
    // ("-,0", "#,##0": the usual amount formats); -1 otherwise.
    int plainFrom = -1;
};

bool isPlaceholder(QChar c) { return c == QLatin1Char('0') || c == QLatin1Char('#') || c == QLatin1Char(','); }

int plainStart(const QString &section)
{
    int from = 0;
    while (from < section.size() && !isPlaceholder(section.at(from))) {
        const QChar c = section.at(from);
        if (isQuote(c) || c == QLatin1Char('.'))
            return -1;
        ++from;
    }
    if (from == section.size())
        return -1;
    for (int i = from; i < section.size(); ++i)
        if (!isPlaceholder(section.at(i)))
            return -1;
    return from;
}

Shape shapeOf(const QString &section)
{
    Shape s;
    QChar quote;
    bool seenZero = false;
    for (QChar c : section) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            continue;
        }
        if (isQuote(c)) {
            quote = c;
        } else if (c == QLatin1Char('.')) {
            s.hasPoint = true;
        } else if (c == QLatin1Char(',')) {
            if (!s.hasPoint)
                s.thousands = true;
        } else if (c == QLatin1Char('0') || c == QLatin1Char('#')) {
            if (s.hasPoint) {
                ++s.maxFrac;
                if (c == QLatin1Char('0'))
                    s.minFrac = s.maxFrac;
            } else {
                ++s.intPlaces;
                if (c == QLatin1Char('0'))
                    seenZero = true;
                if (seenZero)
                    ++s.minInt;
            }
        }
    }
    s.plainFrom = plainStart(section);
    return s;
}

// |value| rounded half away from zero to `decimals` places, as integer and fraction digits.
// Works on the 15 significant digits a double holds, so 2.675 rounds like the 2.675 typed.
void roundDigits(double value, int decimals, QString &intDigits, QString &fracDigits)
{
    // Whole numbers of up to 15 digits (every amount in won) are exact as they stand; the digit
    // string below costs a big-number conversion for each of them.
    const double magnitude = std::fabs(value);
    if (magnitude < 1e15 && magnitude == std::trunc(magnitude)) {
        const qint64 whole = qint64(magnitude);
        intDigits = whole == 0 ? QString() : QString::number(whole);
        fracDigits = QString(decimals, QLatin1Char('0'));
        return;
    }
    const QString sci = QString::number(std::fabs(value), 'e', 14); // d.dddddddddddddde±xx
    const int ePos = int(sci.indexOf(QLatin1Char('e')));
    QString mant = sci.left(ePos);
    mant.remove(QLatin1Char('.'));
    const int exp = sci.mid(ePos + 1).toInt();
    // Digit string with the decimal point after `pointAt` digits.
    QString digits = mant;
    int pointAt = exp + 1;
    if (pointAt < 0) {
        digits.prepend(QString(-pointAt, QLatin1Char('0')));
        pointAt = 0;
    }
    if (digits.size() < pointAt + decimals)
        digits.append(QString(pointAt + decimals - digits.size(), QLatin1Char('0')));
    const int keep = pointAt + decimals;
    const bool roundUp = digits.size() > keep && digits.at(keep) >= QLatin1Char('5');
    digits.truncate(keep);
    if (roundUp) {
        int k = keep - 1;
        for (; k >= 0; --k) {
            if (digits.at(k) == QLatin1Char('9')) {
                digits[k] = QLatin1Char('0');
            } else {
                digits[k] = QChar(digits.at(k).unicode() + 1);
                break;
            }
        }
        if (k < 0) {
            digits.prepend(QLatin1Char('1'));
            ++pointAt;
        }
    }
    intDigits = digits.left(pointAt);
    fracDigits = digits.mid(pointAt);
    while (!intDigits.isEmpty() && intDigits.at(0) == QLatin1Char('0'))
        intDigits.remove(0, 1);
}

// render() of a whole number (below 10^15) in a plain section: its prefix, then the digits with
// their separators, written in one go.
QString renderWhole(const QString &section, const Shape &shape, qint64 whole, bool minus)
{
    char16_t digits[20];
    int count = 0;
    for (qint64 v = whole; v > 0; v /= 10)
        digits[count++] = char16_t(u'0' + v % 10); // lowest first; zero has none, as roundDigits gives
    const int len = std::max(count, shape.minInt);
    const int separators = shape.thousands && len > 0 ? (len - 1) / 3 : 0;
    QString out(int(minus) + shape.plainFrom + len + separators, Qt::Uninitialized);
    QChar *p = out.data();
    if (minus)
        *p++ = QLatin1Char('-');
    for (int i = 0; i < shape.plainFrom; ++i)
        *p++ = section.at(i);
    for (int i = 0; i < len; ++i) {
        const int left = len - 1 - i; // places after this digit
        *p++ = left < count ? QChar(digits[left]) : QLatin1Char('0');
        if (shape.thousands && left > 0 && left % 3 == 0)
            *p++ = QLatin1Char(',');
    }
    return out;
}

QString render(const QString &section, const Shape &shape, const QString &intIn, const QString &fracIn)
{
    QString intDigits = intIn;
    if (intDigits.size() < shape.minInt)
        intDigits.prepend(QString(shape.minInt - intDigits.size(), QLatin1Char('0')));
    QString frac = fracIn;
    while (frac.size() > shape.minFrac && frac.endsWith(QLatin1Char('0')))
        frac.chop(1);

    const int len = int(intDigits.size());
    QString out;
    out.reserve(section.size() + len + len / 3 + frac.size() + 1);
    int digitPos = 0; // next integer digit to write
    auto emitDigit = [&]() {
        out.append(intDigits.at(digitPos));
        const int left = len - 1 - digitPos;
        if (shape.thousands && left > 0 && left % 3 == 0)
            out.append(QLatin1Char(','));
        ++digitPos;
    };

    int placeIndex = 0;
    int fracIndex = 0;
    bool afterPoint = false;
    QChar quote;
    for (QChar c : section) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            else
                out.append(c);
            continue;
        }
        if (isQuote(c)) {
            quote = c;
        } else if (c == QLatin1Char('.') && !afterPoint) {
            afterPoint = true;
            // Digits the placeholders could not hold (a format without any).
            while (digitPos < len)
                emitDigit();
            if (!frac.isEmpty())
                out.append(QLatin1Char('.'));
        } else if (c == QLatin1Char('.') || c == QLatin1Char(',')) {
            // Separators are placed by digit position, never copied.
        } else if (c == QLatin1Char('0') || c == QLatin1Char('#')) {
            if (afterPoint) {
                if (fracIndex < frac.size())
                    out.append(frac.at(fracIndex));
                ++fracIndex;
            } else {
                // Right-aligned: the first placeholder also takes every digit in excess.
                const int until = len - (shape.intPlaces - placeIndex) + 1;
                while (digitPos < until && digitPos < len)
                    emitDigit();
                ++placeIndex;
            }
        } else {
            out.append(c);
        }
    }
    if (!afterPoint)
        while (digitPos < len)
            emitDigit();
    return out;
}

// A format's sections and their shapes. Reports format thousands of amounts with one format
// in a row, so the last one read is kept (per thread).
struct Sections
{
    QString text[3]; // positive, negative, zero; empty when not given
    Shape shape[3];
};

const Sections &sectionsOf(const QString &format)
{
    thread_local QString lastFormat;
    thread_local Sections last;
    if (lastFormat.isNull() || lastFormat != format) {
        const QStringList parts = splitSections(format);
        Sections fresh;
        for (int i = 0; i < 3 && i < parts.size(); ++i) {
            fresh.text[i] = parts.at(i);
            fresh.shape[i] = shapeOf(parts.at(i));
        }
        last = fresh;
        lastFormat = format;
    }
    return last;
}

} // namespace

QString FormatFloat(const QString &format, double value)
{
    if (std::isnan(value))
        return QStringLiteral("NAN");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
    if (format.isEmpty())
        return QString::number(value, 'g', 15);

    const Sections &parsed = sectionsOf(format);
    const double magnitude = std::fabs(value);
    if (magnitude < 1e15 && magnitude == std::trunc(magnitude)) {
        // A whole number (every amount in won): the section as below, written straight.
        int which = value < 0 && !parsed.text[1].isEmpty() ? 1 : 0;
        bool minus = value < 0 && which == 0;
        if (magnitude == 0) {
            minus = false;
            which = parsed.text[2].isEmpty() ? 0 : 2;
        }
        if (parsed.shape[which].plainFrom >= 0)
            return renderWhole(parsed.text[which], parsed.shape[which], qint64(magnitude), minus);
    }
    const QString &positive = parsed.text[0];
    const QString &negative = parsed.text[1];
    const QString &zero = parsed.text[2];

    bool addMinus = false;
    QString section = positive;
    Shape shape = parsed.shape[0];
    if (value < 0) {
        if (!negative.isEmpty()) {
            section = negative;
            shape = parsed.shape[1];
        } else {
            addMinus = true;
        }
    }
    QString intDigits, frac;
    roundDigits(value, shape.maxFrac, intDigits, frac);

    // A value that rounds to nothing is zero: the zero section, else the positive one unsigned.
    bool isZero = intDigits.isEmpty();
    for (QChar c : frac)
        if (c != QLatin1Char('0'))
            isZero = false;
    if (isZero) {
        addMinus = false;
        const QString zeroSection = zero.isEmpty() ? positive : zero;
        if (zeroSection != section) {
            section = zeroSection;
            shape = shapeOf(section);
            roundDigits(0.0, shape.maxFrac, intDigits, frac);
        }
    }
    QString text = render(section, shape, intDigits, frac);
    if (addMinus)
        text.prepend(QLatin1Char('-'));
    return text;
}
