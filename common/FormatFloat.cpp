#include "common/FormatFloat.h"
#include <QStringList>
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
};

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
    return s;
}

// |value| rounded half away from zero to `decimals` places, as integer and fraction digits.
// Works on the 15 significant digits a double holds, so 2.675 rounds like the 2.675 typed.
void roundDigits(double value, int decimals, QString &intDigits, QString &fracDigits)
{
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

} // namespace

QString FormatFloat(const QString &format, double value)
{
    if (std::isnan(value))
        return QStringLiteral("NAN");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
    if (format.isEmpty())
        return QString::number(value, 'g', 15);

    const QStringList sections = splitSections(format);
    const QString positive = sections.at(0);
    const QString negative = sections.size() > 1 ? sections.at(1) : QString();
    const QString zero = sections.size() > 2 ? sections.at(2) : QString();

    bool addMinus = false;
    QString section = positive;
    if (value < 0) {
        if (!negative.isEmpty())
            section = negative;
        else
            addMinus = true;
    }
    Shape shape = shapeOf(section);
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
    const QString text = render(section, shape, intDigits, frac);
    return addMinus ? QLatin1Char('-') + text : text;
}
