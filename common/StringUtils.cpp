#include "common/StringUtils.h"
#include "common/Clock.h"
#include <limits>

namespace {

// Does pattern match s at 1-based position pos? An empty pattern matches everywhere.
bool StrMatchAt(const QString &s, const QString &pattern, int pos)
{
    if (pos < 1)
        return false;
    const int start = pos - 1;
    if (start + pattern.size() > s.size())
        return false;
    for (int k = 0; k < pattern.size(); ++k)
        if (s.at(start + k) != pattern.at(k))
            return false;
    return true;
}

// An empty match still has to move on, or the search would never end.
int stepOf(const QString &pattern) { return pattern.isEmpty() ? 1 : int(pattern.size()); }

bool isDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

int hexValue(QChar c)
{
    if (isDigit(c))
        return c.unicode() - '0';
    if (c >= QLatin1Char('a') && c <= QLatin1Char('f'))
        return c.unicode() - 'a' + 10;
    if (c >= QLatin1Char('A') && c <= QLatin1Char('F'))
        return c.unicode() - 'A' + 10;
    return -1;
}

struct TelParts { QString area; QString middle; QString last; bool areaFound = false; };

// The steps both telephone routines share; returns false for fewer than 7 digits.
bool splitDigits(const QString &tel, TelParts &p)
{
    QString digits;
    for (QChar c : tel)
        if (isDigit(c))
            digits.append(c);
    if (digits.size() < 7)
        return false;
    if (digits.at(0) != QLatin1Char('0')) {
        p.areaFound = false;
    } else if (digits.startsWith(QLatin1String("0130"))) {
        p.area = QStringLiteral("0130");
        p.areaFound = true;
        digits.remove(0, 4);
    } else if (digits.startsWith(QLatin1String("02"))) {
        p.area = QStringLiteral("02");
        p.areaFound = true;
        digits.remove(0, 2);
    } else {
        // Every other leading "0", "013" without its fourth "0" too: a three-digit area code.
        p.area = digits.left(3);
        p.areaFound = true;
        digits.remove(0, 3);
    }
    if (digits.size() >= 4) {
        p.last = digits.right(4);
        p.middle = digits.left(digits.size() - 4);
    } else {
        p.middle = digits;
    }
    return true;
}

} // namespace

QString StrLeft(const QString &s, int n)
{
    if (n < 1 || n > s.size())
        return {};
    return s.left(n);
}

QString StrRight(const QString &s, int n)
{
    if (n < 1 || n > s.size())
        return {};
    return s.right(n);
}

QString StrMid(const QString &s, int i, int n)
{
    const int len = int(s.size());
    if (i < 1)
        i = 1;
    if (i > len)
        i = len;
    if (i < 1 || n < 0 || qint64(i) + n - 1 > len)
        return {};
    return s.mid(i - 1, n);
}

int StrPosNth(const QString &s, const QString &pattern, int n)
{
    if (n < 1)
        return 0;
    int found = 0;
    int pos = 1;
    while (pos <= s.size()) {
        if (StrMatchAt(s, pattern, pos)) {
            if (++found == n)
                return pos;
            pos += stepOf(pattern);
        } else {
            ++pos;
        }
    }
    return 0;
}

int StrPosNthBack(const QString &s, const QString &pattern, int n)
{
    if (n < 1)
        return 0;
    int found = 0;
    int pos = int(s.size()) - int(pattern.size()) + 1;
    while (pos >= 1) {
        if (StrMatchAt(s, pattern, pos)) {
            if (++found == n)
                return pos;
            pos -= stepOf(pattern);
        } else {
            --pos;
        }
    }
    return 0;
}

QString StrReplaceAll(const QString &s, const QString &oldPattern, const QString &newText)
{
    if (oldPattern.isEmpty())
        return s;
    QString out;
    out.reserve(s.size());
    int pos = 1;
    while (pos <= s.size()) {
        if (StrMatchAt(s, oldPattern, pos)) {
            out.append(newText);
            pos += int(oldPattern.size());
        } else {
            out.append(s.at(pos - 1));
            ++pos;
        }
    }
    return out;
}

QString StrRemoveAll(const QString &s, const QString &pattern)
{
    return StrReplaceAll(s, pattern, QString());
}

QString StrTrimLeftBy(const QString &s, const QString &pattern, int n)
{
    if (pattern.isEmpty())
        return s;
    QString r = s;
    int removed = 0;
    while ((n < 1 || removed < n) && StrPosNth(r, pattern, 1) == 1) {
        r = r.size() == pattern.size() ? QString() : StrRight(r, int(r.size() - pattern.size()));
        ++removed;
    }
    return r;
}

QString StrTrimRightBy(const QString &s, const QString &pattern, int n)
{
    if (pattern.isEmpty())
        return s;
    QString r = s;
    int removed = 0;
    // Only a pattern that fits can be at the end; a longer one must never cut anything.
    while ((n < 1 || removed < n) && r.size() >= pattern.size()
           && StrPosNthBack(r, pattern, 1) == int(r.size() - pattern.size()) + 1) {
        r = r.size() == pattern.size() ? QString() : StrLeft(r, int(r.size() - pattern.size()));
        ++removed;
    }
    return r;
}

bool IsNumber(const QString &s)
{
    int i = 0;
    const int len = int(s.size());
    while (i < len && s.at(i) == QLatin1Char(' '))
        ++i;
    bool negative = false;
    if (i < len && (s.at(i) == QLatin1Char('-') || s.at(i) == QLatin1Char('+'))) {
        negative = s.at(i) == QLatin1Char('-');
        ++i;
    }
    int base = 10;
    if (i < len && (s.at(i) == QLatin1Char('$') || s.at(i) == QLatin1Char('x') || s.at(i) == QLatin1Char('X'))) {
        base = 16;
        ++i;
    } else if (i + 1 < len && s.at(i) == QLatin1Char('0')
               && (s.at(i + 1) == QLatin1Char('x') || s.at(i + 1) == QLatin1Char('X'))) {
        base = 16;
        i += 2;
    }
    if (i >= len)
        return false;
    // Magnitude limit: 2^63 - 1, or 2^63 for a negative number.
    const quint64 limit = quint64(std::numeric_limits<qint64>::max()) + (negative ? 1 : 0);
    quint64 value = 0;
    for (; i < len; ++i) {
        const int d = base == 16 ? hexValue(s.at(i)) : (isDigit(s.at(i)) ? s.at(i).unicode() - '0' : -1);
        if (d < 0)
            return false;
        if (value > (limit - quint64(d)) / quint64(base))
            return false;
        value = value * quint64(base) + quint64(d);
    }
    return true;
}

QString KorWeekDay(const QDate &d)
{
    return Dates::korWeekLetter(d);
}

QString KorWeekDay(const QDateTime &d)
{
    return Dates::korWeekLetter(d.date());
}

bool SplitTel(const QString &tel, QString &area, QString &middle, QString &last)
{
    TelParts p;
    const bool enough = splitDigits(tel, p);
    area = p.area;
    middle = p.middle;
    last = p.last;
    return enough && (p.middle.size() == 3 || p.middle.size() == 4);
}

QString FormatTel(const QString &defaultArea, const QString &tel)
{
    TelParts p;
    if (!splitDigits(tel, p))
        return {};
    const QString area = p.areaFound ? p.area : defaultArea;
    const QString tail = p.middle + QLatin1Char('-') + p.last;
    return area.isEmpty() ? tail : area + QLatin1Char('-') + tail;
}

QString WithParticle(const QString &word, const char16_t *afterConsonant, const char16_t *afterVowel)
{
    const QChar last = word.isEmpty() ? QChar() : word.back();
    const bool syllable = last.unicode() >= 0xAC00 && last.unicode() <= 0xD7A3;
    const bool consonant = !syllable || (last.unicode() - 0xAC00) % 28 != 0;
    return word + QString::fromUtf16(consonant ? afterConsonant : afterVowel);
}
