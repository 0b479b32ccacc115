#include "common/SolarLunar.h"
#include "common/CalHelper.h"
#include "common/Clock.h"
#include "common/Dialogs.h"

namespace {

const char16_t kBadDate[] = u"입력된 날자가 올바르지 않습니다.";
const char16_t kSolarRange[] = u"양력의 입력범위는 1881-01-30 ~ 2051-02-10 입니다.";
const char16_t kLunarRange[] = u"음력의 입력범위는 1881년 ~ 2050년 입니다.";

// Two starting points of the walk: the day before lunar new year of 1881 and of 1966.
struct Anchor { int lunarYear, y, m, d; };
const Anchor kAnchor1881 = {1881, 1881, 1, 29};
const Anchor kAnchor1966 = {1966, 1966, 1, 21};

long long anchorDay(const Anchor &a) { return Cal::dayNumber(a.y, a.m, a.d); }

bool fail(QString *error, const QString &text)
{
    if (error)
        *error = text;
    return false;
}

QString dateText(int y, int m, int d)
{
    const QChar zero(u'0');
    return QStringLiteral("%1-%2-%3").arg(y, 4, 10, zero).arg(m, 2, 10, zero).arg(d, 2, 10, zero);
}

// Characters 1-4, 6-7 and 9-10 of a 10-character date text.
bool parseDateText(const QString &text, int &y, int &m, int &d)
{
    bool ok1 = false, ok2 = false, ok3 = false;
    y = QStringView(text).mid(0, 4).toInt(&ok1);
    m = QStringView(text).mid(5, 2).toInt(&ok2);
    d = QStringView(text).mid(8, 2).toInt(&ok3);
    return ok1 && ok2 && ok3;
}

void showError(const QString &text) { Dlg::messageDlg(text, Dlg::Type::Error, Dlg::Abort); }

} // namespace

bool SolarToLunar(int year, int month, int day, LunarDay &out, QString *error)
{
    if (!Cal::isValidDate(year, month, day))
        return fail(error, QString::fromUtf16(kBadDate));
    const long long date = Cal::dayNumber(year, month, day);
    if (date < Cal::dayNumber(1881, 1, 30) || date > Cal::dayNumber(2051, 2, 10))
        return fail(error, QString::fromUtf16(kSolarRange));

    const Anchor &a = date > anchorDay(kAnchor1966) ? kAnchor1966 : kAnchor1881;
    long long n = date - anchorDay(a);
    int y = a.lunarYear;
    while (n > Cal::lunarYearLength(y))
        n -= Cal::lunarYearLength(y++);

    int lengths[13];
    const int count = Cal::lunarMonthList(y, lengths);
    int p = 1;
    while (p < count && n > lengths[p - 1])
        n -= lengths[p++ - 1];

    const int leap = Cal::leapPosition(y);
    out.year = y;
    out.day = int(n);
    out.largeMonth = lengths[p - 1] == 30;
    out.intercalary = leap != 0 && p == leap;
    out.month = leap != 0 && p >= leap ? p - 1 : p;
    return true;
}

bool LunarToSolar(int year, int month, int day, bool leap, int &solarYear, int &solarMonth,
                  int &solarDay, QString *error)
{
    if (year < Cal::kFirstLunarYear || year > Cal::kLastLunarYear)
        return fail(error, QString::fromUtf16(kLunarRange));
    // No such lunar date at all; walking with it would land on some other day.
    if (month < 1 || month > 12 || day < 1)
        return fail(error, QString::fromUtf16(kBadDate));

    const int leapPos = Cal::leapPosition(year); // the leap month follows month leapPos - 1
    if (leap && (leapPos == 0 || leapPos - 1 != month))
        return fail(error, QStringLiteral("%1-%2월은 윤달이 없습니다").arg(year).arg(month));

    int lengths[13];
    Cal::lunarMonthList(year, lengths);
    const int pos = leap || (leapPos != 0 && leapPos <= month) ? month + 1 : month;
    if (day > lengths[pos - 1])
        return fail(error, QStringLiteral("%1-%2월은 %3일 까지 입니다.").arg(year).arg(month).arg(lengths[pos - 1]));

    const Anchor &a = year >= kAnchor1966.lunarYear ? kAnchor1966 : kAnchor1881;
    long long n = anchorDay(a) + day;
    for (int y = a.lunarYear; y < year; ++y)
        n += Cal::lunarYearLength(y);
    for (int p = 1; p < pos; ++p)
        n += lengths[p - 1];
    Cal::fromDayNumber(n, solarYear, solarMonth, solarDay);
    return true;
}

TSolarLunar::TSolarLunar(QObject *owner)
    : QObject(owner)
{
    SetSolarDate(Dates::toText(Clock::today()));
}

void TSolarLunar::SetSolarDate(const QString &value)
{
    if (value.size() != 10) {
        m_lunarDate.clear();
        return;
    }
    m_solarDate = value;
    m_lunarDate.clear();
    int y, m, d;
    if (!parseDateText(value, y, m, d)) {
        showError(QString::fromUtf16(kBadDate));
        return;
    }
    LunarDay l;
    QString error;
    if (!SolarToLunar(y, m, d, l, &error)) {
        showError(error);
        return;
    }
    m_lunarDate = dateText(l.year, l.month, l.day);
    m_intercalaryMoon = l.intercalary;
    m_largeMonth = l.largeMonth;
    m_weekDayStr = Cal::weekDayName(CalWeekDay(y, m, d));
    emit OnChange();
}

void TSolarLunar::SetLunarDate(const QString &value)
{
    if (value.size() != 10) {
        m_solarDate.clear();
        return;
    }
    m_lunarDate = value;
    m_solarDate.clear();
    int y, m, d;
    if (!parseDateText(value, y, m, d)) {
        showError(QString::fromUtf16(kBadDate));
        return;
    }
    int sy, sm, sd;
    QString error;
    if (!LunarToSolar(y, m, d, m_intercalaryMoon, sy, sm, sd, &error)) {
        showError(error);
        return;
    }
    SetSolarDate(dateText(sy, sm, sd));
}

void TSolarLunar::SetIntercalaryMoon(bool value)
{
    m_intercalaryMoon = value;
    SetLunarDate(m_lunarDate);
}
