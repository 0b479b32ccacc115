#include "common/Clock.h"

namespace {
class SystemClock : public Clock
{
public:
    QDateTime now() const override { return QDateTime::currentDateTime(); }
};
SystemClock g_system;
Clock *g_current = nullptr;
} // namespace

const Clock &Clock::instance() { return g_current ? *g_current : g_system; }
void Clock::setInstance(Clock *clock) { g_current = clock; }

namespace Dates {

QString toText(const QDate &d) { return d.isValid() ? d.toString(QStringLiteral("yyyy-MM-dd")) : QString(); }

QDate fromText(const QString &text)
{
    if (text.size() != 10 || text[4] != QLatin1Char('-') || text[7] != QLatin1Char('-'))
        return {};
    for (int i : {0, 1, 2, 3, 5, 6, 8, 9})
        if (!text[i].isDigit() || text[i].unicode() > '9')
            return {};
    return QDate(text.left(4).toInt(), text.mid(5, 2).toInt(), text.mid(8, 2).toInt());
}

QDate parse(const QString &text)
{
    const QString t = text.trimmed();
    if (t.size() == 8 && !t.contains(QLatin1Char('-'))) {
        for (QChar c : t)
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return {};
        return QDate(t.left(4).toInt(), t.mid(4, 2).toInt(), t.mid(6, 2).toInt());
    }
    const QStringList parts = t.split(QLatin1Char('-'));
    if (parts.size() != 3 || parts[0].size() != 4 || parts[1].isEmpty() || parts[1].size() > 2 || parts[2].isEmpty()
        || parts[2].size() > 2)
        return {};
    for (const QString &p : parts)
        for (QChar c : p)
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return {};
    return QDate(parts[0].toInt(), parts[1].toInt(), parts[2].toInt());
}

QString notADateMessage(const QString &text)
{
    return QStringLiteral("'%1'은(는) 올바른 날짜가 아닙니다.").arg(text);
}

QString monthText(const QDate &d) { return d.isValid() ? d.toString(QStringLiteral("yyyy-MM")) : QString(); }
QString timeText(const QTime &t) { return t.isValid() ? t.toString(QStringLiteral("HH:mm")) : QString(); }
QString timeTextSec(const QTime &t) { return t.isValid() ? t.toString(QStringLiteral("HH:mm:ss")) : QString(); }

QString korWeekLetter(const QDate &d)
{
    static const char16_t *letters[] = {u"월", u"화", u"수", u"목", u"금", u"토", u"일"};
    if (!d.isValid())
        return {};
    return QString::fromUtf16(letters[d.dayOfWeek() - 1]);
}

} // namespace Dates
