#pragma once
#include <QDate>
#include <QDateTime>
#include <QString>

// "Today" and "now" for the whole program come from here, so tests can fix the date.
class Clock
{
public:
    virtual ~Clock() = default;
    virtual QDateTime now() const = 0;

    static const Clock &instance();
    static void setInstance(Clock *clock); // nullptr restores the system clock

    static QDateTime currentDateTime() { return instance().now(); }
    static QDate today() { return instance().now().date(); }
};

// The stored text forms of dates and times: "yyyy-MM-dd", "yyyy-MM", "HH:mm", "HH:mm:ss".
namespace Dates {
QString toText(const QDate &d);               // "" for an invalid date
QDate fromText(const QString &text);          // invalid unless exactly "yyyy-MM-dd" and a real date
// A date as people type it or older rows hold it: "yyyy-M-d" (one or two digits for month and day)
// or eight digits "yyyyMMdd"; blanks around it ignored. Invalid when it is not a real date.
QDate parse(const QString &text);
// What the user is told when a typed date is no date: "'2026-02-30'은(는) 올바른 날짜가 아닙니다."
QString notADateMessage(const QString &text);
QString monthText(const QDate &d);            // "yyyy-MM"
QString timeText(const QTime &t);             // "HH:mm"
QString timeTextSec(const QTime &t);          // "HH:mm:ss"
QString korWeekLetter(const QDate &d);        // "일".."토"
}
