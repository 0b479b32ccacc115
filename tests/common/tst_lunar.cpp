/*
 * Checks the Korean lunar calendar at three levels: the yearly records read through Cal, the
 * functions SolarToLunar and LunarToSolar, and the TSolarLunar object, which takes dates as text
 * and reports bad input in message boxes. ICU's calendar is the second opinion, except in five
 * lunar years where the almanac differs and both answers are pinned. Qt Test runs a slot once for
 * each row its _data slot adds, and the objects under test are local to the slot, so no row
 * depends on an earlier one. The last test holds the day arithmetic against fixed numbers and
 * QDate.
 */
#include "common/CalHelper.h"
#include "LunarIcu.h"
#include "common/SolarLunar.h"
#include "TestSupport.h"
#include <QHash>
#include <QSet>
#include <QSignalSpy>
#include <numeric>
#include <QTest>

using namespace TestSupport;

namespace {

// Month and day are padded to two digits and a leap month gets a suffix, so 2020, 4, 1 with the
// flag set gives "2020-04-01 leap". Comparing this one text covers the date and the flag together.
QString lunarText(const LunarDay &l)
{
    return QStringLiteral("%1-%2-%3%4")
        .arg(l.year)
        .arg(l.month, 2, 10, QChar(u'0'))
        .arg(l.day, 2, 10, QChar(u'0'))
        .arg(l.intercalary ? QStringLiteral(" leap") : QString());
}

} // namespace

class TestLunar : public QObject
{
    Q_OBJECT
private slots:
    // The table is the Korean almanac's. ICU's Korean calendar agrees but in the years pinned
    // here (its records for them stated, so a change on either side shows).
    void yearTableAgainstIcu()
    {
        // In each pair the first record is the table's and the second ICU's.
        const QHash<int, QPair<QString, QString>> differ = {
            {1889, {"3 B55", "5MB55"}}, {1890, {"5C6D5", "3 AD5"}}, {1895, {"4FAAA", "5FAAB"}},
            {1896, {"3 E95", "2 695"}}, {2017, {"5F557", "5F957"}},
        };
        LunarIcu::Converter icu;
        // The rows come back in year order, one for each year, so a year's row is found at its
        // distance from kFirstLunarYear. The size check has to pass before the loop indexes them.
        const auto rows = icu.records(Cal::kFirstLunarYear, Cal::kLastLunarYear, 1881, 1, 30);
        QCOMPARE(int(rows.size()), Cal::kLastLunarYear - Cal::kFirstLunarYear + 1);
        for (int y = Cal::kFirstLunarYear; y <= Cal::kLastLunarYear; ++y) {
            const QString table = QLatin1String(Cal::lunarYearRecord(y));
            const QString fromIcu = QString::fromStdString(rows[size_t(y - Cal::kFirstLunarYear)]);
            // For a year not listed in differ the default puts ICU's record on both sides, so the
            // check below becomes plain equality of table and ICU.
            const auto want = differ.value(y, {fromIcu, fromIcu});
            QVERIFY2(table == want.first && fromIcu == want.second,
                     qPrintable(QStringLiteral("%1: table \"%2\", ICU \"%3\"").arg(y).arg(table, fromIcu)));
            // Thirteen places hold the longest year, twelve months and a leap one; only the first
            // count of them are summed.
            int lengths[13];
            const int count = Cal::lunarMonthList(y, lengths);
            QCOMPARE(count, Cal::leapPosition(y) ? 13 : 12);
            QCOMPARE(std::accumulate(lengths, lengths + count, 0), Cal::lunarYearLength(y));
        }
        // The years just outside the table give a null pointer, so a caller must check before
        // making a string of the record.
        QCOMPARE(Cal::lunarYearRecord(1880), nullptr);
        QCOMPARE(Cal::lunarYearRecord(2051), nullptr);
    }

    // Days of the almanac (KASI) where ICU says otherwise, both ways through the converter.
    void almanacWhereIcuDiffers_data()
    {
        QTest::addColumn<QDate>("solar");
        QTest::addColumn<QString>("lunar");
        QTest::addColumn<bool>("leap");
        QTest::addColumn<QString>("icuLunar");
        // ICU puts a leap month at the end of 1889 where the almanac already begins 1890. Its
        // month numbers therefore lag by one until the almanac's own leap 2nd month: 20 March is
        // 02-30 here but 01-30 there, and a day later both say 02-01, only the almanac calling it
        // leap.
        QTest::addRow("new year 1890, ICU's leap 12th month") << QDate(1890, 1, 21) << "1890-01-01" << false << "1889-12-01 leap";
        QTest::addRow("30th of 1890's 2nd month") << QDate(1890, 3, 20) << "1890-02-30" << false << "1890-01-30";
        QTest::addRow("leap 2nd month 1890") << QDate(1890, 3, 21) << "1890-02-01" << true << "1890-02-01";
        QTest::addRow("last of the leap month 1890") << QDate(1890, 4, 18) << "1890-02-29" << true << "1890-02-29";
        // Here the two calendars differ by one day in where a month starts: ICU still counts 13
        // February as the 30th of the old year, so its 1st month runs a day behind.
        QTest::addRow("new year 1896") << QDate(1896, 2, 13) << "1896-01-01" << false << "1895-12-30";
        QTest::addRow("30th of 1896's 1st month") << QDate(1896, 3, 13) << "1896-01-30" << false << "1896-01-29";
        // The almanac's 1st month of 2017 ends after 29 days, ICU's after 30, so the whole 2nd
        // month is shifted by a day. The lunarErrors row for 2017-01-30 depends on the same
        // difference.
        QTest::addRow("2nd month 2017") << QDate(2017, 2, 26) << "2017-02-01" << false << "2017-01-30";
        QTest::addRow("30th of 2017's 2nd month") << QDate(2017, 3, 27) << "2017-02-30" << false << "2017-02-29";
    }
    void almanacWhereIcuDiffers()
    {
        QFETCH(QDate, solar);
        QFETCH(QString, lunar);
        QFETCH(bool, leap);
        QFETCH(QString, icuLunar);
        LunarDay l;
        QVERIFY(SolarToLunar(solar.year(), solar.month(), solar.day(), l));
        // The flag is compared as part of the text, since 1890-02-01 exists twice, once in the
        // ordinary month and once in the leap month.
        QCOMPARE(lunarText(l), lunar + (leap ? " leap" : ""));
        int y, m, d;
        QVERIFY(LunarToSolar(l.year, l.month, l.day, leap, y, m, d));
        QCOMPARE(QDate(y, m, d), solar);

        LunarIcu::Converter icu;
        const auto i = icu.fromSolar(solar.year(), solar.month(), solar.day());
        // The last value fills a field that lunarText does not print, so the month size plays no
        // part in this comparison.
        QCOMPARE(lunarText({i.year, i.month, i.day, i.leap, false}), icuLunar);
    }

    void tellingRows_data()
    {
        QTest::addColumn<int>("year");
        QTest::addColumn<QString>("record");
        QTest::addColumn<int>("days");
        // The position counts months from the start of the year with the leap month included, so
        // it is one more than the number of the month it follows: the leap 4th month of 2020
        // stands at 5, the leap 11th of 2033 at 12. Zero means the year has no leap month.
        QTest::addColumn<int>("leapPosition");
        QTest::addRow("1881") << 1881 << "5H57A" << 384 << 8;
        QTest::addRow("1966") << 1966 << "4D726" << 383 << 4;
        QTest::addRow("2000") << 2000 << "2 C96" << 354 << 0;
        QTest::addRow("2020") << 2020 << "5EB95" << 384 << 5;
        QTest::addRow("2033") << 2033 << "5L4AF" << 384 << 12;
        QTest::addRow("2050") << 2050 << "5d8B6" << 384 << 4;
    }
    void tellingRows()
    {
        QFETCH(int, year);
        QFETCH(QString, record);
        QFETCH(int, days);
        QFETCH(int, leapPosition);
        QCOMPARE(QLatin1String(Cal::lunarYearRecord(year)), record);
        QCOMPARE(Cal::lunarYearLength(year), days);
        QCOMPARE(Cal::leapPosition(year), leapPosition);
    }

    // Every day of the range: the same lunar date as ICU (but in the years where the almanac
    // differs, pinned above), the right month size, and back.
    void everyDayAgainstIcuAndBack()
    {
        LunarIcu::Converter icu;
        QStringList faults;
        int checked = 0;
        const QSet<int> almanacYears {1889, 1890, 1895, 1896, 2017};
        // The limits are the first day of lunar 1881 and the last of lunar 2050, both included.
        // The counter moves in the loop header, so a day skipped by continue is still counted.
        for (QDate d(1881, 1, 30); d <= QDate(2051, 2, 10); d = d.addDays(1), ++checked) {
            LunarDay l;
            QString error;
            if (!SolarToLunar(d.year(), d.month(), d.day(), l, &error)) {
                faults << d.toString(Qt::ISODate) + QStringLiteral(": ") + error;
                continue;
            }
            const auto want = icu.fromSolar(d.year(), d.month(), d.day());
            // Both years are tested because the calendars can place one day in different lunar
            // years: 1896-02-13 is 1896 in the almanac but 1895 in ICU.
            if (!almanacYears.contains(l.year) && !almanacYears.contains(want.year)) {
                if (l.year != want.year || l.month != want.month || l.day != want.day || l.intercalary != want.leap)
                    faults << QStringLiteral("%1: %2, ICU %3-%4-%5%6")
                                  .arg(d.toString(Qt::ISODate), lunarText(l))
                                  .arg(want.year)
                                  .arg(want.month)
                                  .arg(want.day)
                                  .arg(want.leap ? " leap" : "");
                // This is the day on which the 30th would fall. In a month of 29 days it is
                // already the 1st of the next one: 2000-02-04 is the 29th, and one day on ICU says
                // 1, so the month is small. At the end of the range the probe lands on 2051-02-11,
                // which only ICU is asked about.
                const QDate day30 = d.addDays(30 - l.day);
                if (l.largeMonth != (icu.fromSolar(day30.year(), day30.month(), day30.day()).day == 30))
                    faults << d.toString(Qt::ISODate) + QStringLiteral(": month size");
            }
            int y, m, dd;
            // The way back needs no second opinion, so it is also checked in the years left out
            // above.
            if (!LunarToSolar(l.year, l.month, l.day, l.intercalary, y, m, dd) || QDate(y, m, dd) != d)
                faults << d.toString(Qt::ISODate) + QStringLiteral(": back to %1-%2-%3").arg(y).arg(m).arg(dd);
            // Ends the run once more than 20 faults are gathered, which keeps the report readable
            // when something shifts every later date.
            if (faults.size() > 20)
                break;
        }
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
        // Proves that the loop really went through the whole range, as an empty fault list alone
        // would also result from a loop that never ran.
        QCOMPARE(checked, int(QDate(1881, 1, 30).daysTo(QDate(2051, 2, 10))) + 1);
    }

    void solarToLunar_data()
    {
        QTest::addColumn<QString>("solar");
        QTest::addColumn<QString>("lunar");
        QTest::addColumn<bool>("leap");
        QTest::addColumn<bool>("large");
        QTest::addColumn<QString>("weekDay");
        // The large column tells whether the lunar month has 30 days. It belongs to the month the
        // day lies in, so the eve and the new year can differ.
        QTest::addRow("new year 2000") << "2000-02-05" << "2000-01-01" << false << true << "토요일";
        QTest::addRow("eve of 2000") << "2000-02-04" << "1999-12-29" << false << false << "금요일";
        QTest::addRow("2004-03-03") << "2004-03-03" << "2004-02-13" << false << true << "수요일";
        QTest::addRow("2013-10-21") << "2013-10-21" << "2013-09-17" << false << false << "월요일";
        QTest::addRow("first day") << "1881-01-30" << "1881-01-01" << false << false << "일요일";
        QTest::addRow("last day") << "2051-02-10" << "2050-12-29" << false << false << "금요일";
        QTest::addRow("new year 1966") << "1966-01-22" << "1966-01-01" << false << false << "토요일";
        QTest::addRow("eve of 1966") << "1966-01-21" << "1965-12-30" << false << true << "금요일";
        // Seollal of these years falls a day after the Chinese new year.
        QTest::addRow("Seollal 1997") << "1997-02-08" << "1997-01-01" << false << false << "토요일";
        QTest::addRow("not yet Seollal 1997") << "1997-02-07" << "1996-12-30" << false << true << "금요일";
        QTest::addRow("Seollal 2027") << "2027-02-07" << "2027-01-01" << false << false << "일요일";
        QTest::addRow("leap 4th month 2020") << "2020-05-23" << "2020-04-01" << true << false << "토요일";
        QTest::addRow("last of leap month") << "2020-06-20" << "2020-04-29" << true << false << "토요일";
        QTest::addRow("after the leap month") << "2020-06-21" << "2020-05-01" << false << true << "일요일";
        QTest::addRow("4th month 2020") << "2020-05-22" << "2020-04-30" << false << true << "금요일";
        QTest::addRow("leap after month 11") << "2033-12-22" << "2033-11-01" << true << false << "목요일";
        // dayArithmetic pins the same date as weekday 0, which ties the name to the number.
        QTest::addRow("weekday base") << "1996-02-04" << "1995-12-16" << false << true << "일요일";
        QTest::addRow("2024-01-01") << "2024-01-01" << "2023-11-20" << false << false << "월요일";
    }
    void solarToLunar()
    {
        QFETCH(QString, solar);
        QFETCH(QString, lunar);
        QFETCH(bool, leap);
        QFETCH(bool, large);
        QFETCH(QString, weekDay);
        ScriptedDialogs boxes;
        TSolarLunar cal;
        // The spy can only be attached once the constructor has set today's date, so the single
        // change counted below comes from SetSolarDate.
        QSignalSpy changed(&cal, &TSolarLunar::OnChange);
        cal.SetSolarDate(solar);
        QCOMPARE(cal.LunarDate(), lunar);
        QCOMPARE(cal.IntercalaryMoon(), leap);
        QCOMPARE(cal.LargeMonthBool(), large);
        QCOMPARE(cal.WeekDayStr(), weekDay);
        QCOMPARE(changed.count(), 1);

        // and back through the lunar side with the leap flag it reported
        cal.SetIntercalaryMoon(leap);
        // The lunar text carries no leap mark, so the flag must be set before this call:
        // 2020-04-01 alone could mean either of two months.
        cal.SetLunarDate(lunar);
        QCOMPARE(cal.SolarDate(), solar);
        QCOMPARE(cal.IntercalaryMoon(), leap);
        QVERIFY(boxes.shown.isEmpty());
    }

    void leapFlagChoosesTheMonth()
    {
        ScriptedDialogs boxes;
        TSolarLunar cal;
        // The constructor starts on today, which may itself lie in a leap month, so the flag is
        // brought to a known state first.
        cal.SetSolarDate("2000-01-01"); // leaves the flag off
        cal.SetLunarDate("2020-04-08");  // Buddha's birthday 2020
        QCOMPARE(cal.SolarDate(), QStringLiteral("2020-04-30"));
        // The ordinary 4th month has 30 days, so the same lunar day in the leap month falls
        // exactly 30 days later, on 30 May instead of 30 April.
        cal.SetIntercalaryMoon(true);    // re-runs with the leap month
        QCOMPARE(cal.SolarDate(), QStringLiteral("2020-05-30"));
        QCOMPARE(cal.LunarDate(), QStringLiteral("2020-04-08"));
        QVERIFY(cal.IntercalaryMoon());
        QVERIFY(boxes.shown.isEmpty());
    }

    void startsOnToday()
    {
        ScriptedDialogs boxes;
        // The clock has to be in place before the converter is built, because the constructor
        // takes its starting date from it. The chosen day is the first of a leap month, so the
        // flag is seen to be set as well.
        FakeClock clock(QDateTime(QDate(2020, 5, 23), QTime(9, 0)));
        TSolarLunar cal;
        QCOMPARE(cal.SolarDate(), QStringLiteral("2020-05-23"));
        QCOMPARE(cal.LunarDate(), QStringLiteral("2020-04-01"));
        QVERIFY(cal.IntercalaryMoon());
    }

    void solarErrors_data()
    {
        QTest::addColumn<QString>("solar");
        QTest::addColumn<QString>("message");
        const QString range = QStringLiteral("양력의 입력범위는 1881-01-30 ~ 2051-02-10 입니다.");
        const QString bad = QStringLiteral("입력된 날자가 올바르지 않습니다.");
        // A real date outside the range gets the range message, while text that is no date gets
        // the other one. The neighbours 1881-01-30 and 2051-02-10 are accepted in solarToLunar, so
        // both limits are pinned from either side.
        QTest::addRow("day before the range") << "1881-01-29" << range;
        QTest::addRow("day after the range") << "2051-02-11" << range;
        QTest::addRow("no such day") << "2023-02-29" << bad;
        QTest::addRow("1900 is no leap year") << "1900-02-29" << bad;
        QTest::addRow("month 13") << "2020-13-01" << bad;
        QTest::addRow("not numbers") << "20x0-01-01" << bad;
    }
    void solarErrors()
    {
        QFETCH(QString, solar);
        QFETCH(QString, message);
        ScriptedDialogs boxes;
        TSolarLunar cal;
        QSignalSpy changed(&cal, &TSolarLunar::OnChange);
        cal.SetSolarDate(solar);
        QCOMPARE(boxes.shown.size(), 1);
        QCOMPARE(boxes.lastText(), message);
        QCOMPARE(boxes.shown.last().req.type, Dlg::Type::Error);
        QCOMPARE(boxes.shown.last().req.buttons, int(Dlg::Abort));
        // The constructor had filled in today's lunar date, so an empty text here means the failed
        // call cleared it rather than leaving a stale answer beside the refused input.
        QCOMPARE(cal.LunarDate(), QString());
        QCOMPARE(changed.count(), 0);
    }

    void lunarErrors_data()
    {
        QTest::addColumn<QString>("lunar");
        QTest::addColumn<bool>("leap");
        QTest::addColumn<QString>("message");
        QTest::addRow("no leap month in 2021") << "2021-03-01" << true << "2021-3월은 윤달이 없습니다";
        // Month 5 is refused although leapPosition gives 5 for 2020: the leap month is named by
        // the month it follows, not by its place in the year.
        QTest::addRow("2020 leap follows month 4") << "2020-05-01" << true << "2020-5월은 윤달이 없습니다";
        QTest::addRow("before the range") << "1880-12-01" << false << "음력의 입력범위는 1881년 ~ 2050년 입니다.";
        QTest::addRow("after the range") << "2051-01-01" << false << "음력의 입력범위는 1881년 ~ 2050년 입니다.";
        // The message names the last day that would have been accepted.
        QTest::addRow("day 30 of a small month") << "2020-02-30" << false << "2020-2월은 29일 까지 입니다.";
        QTest::addRow("2017's 1st month has 29 days") << "2017-01-30" << false << "2017-1월은 29일 까지 입니다.";
        // The leap 4th month has 29 days while the ordinary one has 30, so the limit must be taken
        // from the month the flag selects.
        QTest::addRow("day 30 of the leap month") << "2020-04-30" << true << "2020-4월은 29일 까지 입니다.";
        // Day 31 gets the month-length message, while day 0 is refused as no date at all.
        QTest::addRow("day 31") << "2020-05-31" << false << "2020-5월은 30일 까지 입니다.";
        QTest::addRow("month 13") << "2020-13-01" << false << "입력된 날자가 올바르지 않습니다.";
        QTest::addRow("day 0") << "2020-05-00" << false << "입력된 날자가 올바르지 않습니다.";
        QTest::addRow("not numbers") << "2020-0a-01" << false << "입력된 날자가 올바르지 않습니다.";
    }
    void lunarErrors()
    {
        QFETCH(QString, lunar);
        QFETCH(bool, leap);
        QFETCH(QString, message);
        ScriptedDialogs boxes;
        TSolarLunar cal;
        cal.SetIntercalaryMoon(leap);
        // Switching the flag on converts the current date again, and today's month may have no
        // leap twin, which shows a box. Dropping it here leaves only the box from SetLunarDate to
        // be counted.
        boxes.clear();
        QSignalSpy changed(&cal, &TSolarLunar::OnChange);
        cal.SetLunarDate(lunar);
        QCOMPARE(boxes.shown.size(), 1);
        QCOMPARE(boxes.lastText(), message);
        QCOMPARE(cal.SolarDate(), QString());
        QCOMPARE(changed.count(), 0);
    }

    // In a leap year the months after the leap one move up a place. Month 5 of 2020 is the sixth
    // in the list, and the fifth is the leap month with 29 days, so a length looked up by number
    // alone would refuse this day. The month starts on 21 June, and 29 days later is 20 July.
    void day30AfterTheLeapMonthIsValid()
    {
        int y, m, d;
        QVERIFY(LunarToSolar(2020, 5, 30, false, y, m, d));
        QCOMPARE(QDate(y, m, d), QDate(2020, 7, 20));
    }

    void otherLengthClearsTheOtherSideSilently()
    {
        ScriptedDialogs boxes;
        TSolarLunar cal;
        cal.SetSolarDate("2000-02-05");
        cal.SetSolarDate("2000-2-5");
        // Text that is not ten characters long is not stored: the solar side keeps its last full
        // date while the lunar side is emptied.
        QCOMPARE(cal.SolarDate(), QStringLiteral("2000-02-05"));
        QCOMPARE(cal.LunarDate(), QString());
        cal.SetLunarDate("2000-1-1");
        QCOMPARE(cal.SolarDate(), QString());
        QVERIFY(boxes.shown.isEmpty());
    }

    void dayArithmetic()
    {
        // The stored year jumps and the 4000-year rule.
        QCOMPARE(CalDaysBetween(1991, 1, 1, 1750, 1, 1), 88023LL);
        // The result is the first date minus the second. Year 0 counts as a multiple of 4000 and
        // so has no leap day: 1991 * 365 = 726715, plus 482 leap days, gives 727197.
        QCOMPARE(CalDaysBetween(1991, 1, 1, 0, 1, 1), 727197LL);
        QCOMPARE(CalDaysBetween(0, 1, 1, 1991, 1, 1), -727197LL);
        QCOMPARE(CalDayOfYear(2000, 12, 31), 366);
        QCOMPARE(CalDayOfYear(1900, 12, 31), 365);
        QCOMPARE(CalDayOfYear(4000, 12, 31), 365);
        // 31 + 28 + 1 = 60, so February of year 8000 has no 29th; QDate would say 61.
        QCOMPARE(CalDayOfYear(8000, 3, 1), 60);
        QCOMPARE(CalDaysBetween(4001, 1, 1, 4000, 1, 1), 365LL);
        QCOMPARE(CalDaysBetween(-8999, 1, 1, -9000, 1, 1), 365LL); // 9000 BC-style year 4000 multiple
        QCOMPARE(CalWeekDay(1996, 2, 4), 0);
        QCOMPARE(CalWeekDay(1996, 2, 3), 6);
        QCOMPARE(CalWeekDay(1881, 1, 30), 0);

        // Against Qt's calendar where the two agree (years 1..3999).
        for (int i = 0; i < 2000; ++i) {
            // The two strides scatter the pairs over the range, and the remainder keeps each
            // offset below 1460000 days, which ends in year 3998, before the 4000-year rule makes
            // the calendars part.
            const QDate a = QDate(1, 1, 1).addDays(qint64(i) * 7237 % 1460000);
            const QDate b = QDate(1, 1, 1).addDays(qint64(i) * 104729 % 1460000);
            QCOMPARE(CalDaysBetween(a.year(), a.month(), a.day(), b.year(), b.month(), b.day()), b.daysTo(a));
            // Qt numbers Monday to Sunday 1 to 7; the remainder turns Sunday into 0 and leaves the
            // others alone.
            QCOMPARE(CalWeekDay(a.year(), a.month(), a.day()), a.dayOfWeek() % 7);
            int y, m, d;
            Cal::fromDayNumber(Cal::dayNumber(a.year(), a.month(), a.day()), y, m, d);
            QCOMPARE(QDate(y, m, d), a);
        }
    }
};

QTEST_MAIN(TestLunar)
#include "tst_lunar.moc"
