/*
 * Checks how TDTCalc turns dates into fractional day numbers and measures the span between two of
 * them. The tests set a start and an end, then read the span in several units; a negative result
 * means the end lies before the start. Each unit is expected to be cut toward zero, so an
 * unfinished day, month or year does not count. The last test covers spans too long for a 64-bit
 * count.
 */
#include "common/DTCalc.h"
#include <QTest>

class TestDTCalc : public QObject
{
    Q_OBJECT
private slots:
    void dateTimeValues()
    {
        // Day 0 is 1899-12-30, so 1900-01-01 is day 2, and 18:00 adds 18 / 24 = 0.75, giving 2.75.
        QCOMPARE(TDTCalc::ToDateTime(QDate(1899, 12, 30)), 0.0);
        QCOMPARE(TDTCalc::ToDateTime(QDate(2024, 1, 1)), 45292.0);
        QCOMPARE(TDTCalc::ToDateTime(QDateTime(QDate(1900, 1, 1), QTime(18, 0))), 2.75);
    }

    // A whole second between two clock times often multiplies out to 999.999..; the
    // millisecond count must still say 1000, in both directions.
    void oneSecondIsAThousandMilliseconds()
    {
        int shortfalls = 0;
        const QDateTime base(QDate(2026, 12, 17), QTime(0, 0));
        // One second is 1/86400 of a day, which a double cannot hold exactly, and the error varies
        // with the time of day. Steps of 7 seconds try 12,343 different starting times.
        for (int s = 0; s < 86400; s += 7) {
            const QDateTime a = base.addSecs(s), b = a.addSecs(1);
            TDTCalc calc;
            calc.SetStartTime(a);
            calc.SetEndTime(b);
            QCOMPARE(calc.MSeconds(), 1000);
            // Seconds() may be cut to 0 where MSeconds() may not, so both results are accepted
            // here.
            QVERIFY(calc.Seconds() == 0 || calc.Seconds() == 1);
            shortfalls += calc.Seconds() == 0;
            calc.SetStartTime(b);
            calc.SetEndTime(a);
            QCOMPARE(calc.MSeconds(), -1000);
            QVERIFY(calc.Seconds() == 0 || calc.Seconds() == -1);
        }
        QVERIFY(shortfalls > 0); // the correction was needed at least once
    }

    void spans_data()
    {
        QTest::addColumn<QDateTime>("start");
        QTest::addColumn<QDateTime>("end");
        QTest::addColumn<qint64>("days");
        QTest::addColumn<qint64>("hours");
        QTest::addColumn<qint64>("minutes");
        QTest::addColumn<qint64>("months");
        QTest::addColumn<qint64>("years");
        const QDate d(2026, 12, 17);
        auto at = [](QDate day, int h = 0, int m = 0) { return QDateTime(day, QTime(h, m)); };
        // The LL suffix is needed because a value must have exactly its column's type, qint64; a
        // plain 0 would be an int.
        QTest::addRow("same moment") << at(d) << at(d) << 0LL << 0LL << 0LL << 0LL << 0LL;
        QTest::addRow("a week") << at(d) << at(d.addDays(7)) << 7LL << 168LL << 10080LL << 0LL << 0LL;
        QTest::addRow("a week back") << at(d.addDays(7)) << at(d) << -7LL << -168LL << -10080LL << 0LL << 0LL;
        QTest::addRow("36 hours back") << at(d, 12) << at(d.addDays(-1)) << -1LL << -36LL << -2160LL << 0LL << 0LL;
        QTest::addRow("18 hours is no day") << at(d, 6) << at(d.addDays(1)) << 0LL << 18LL << 1080LL << 0LL << 0LL;
        // The month counts fit an average month of 365.25 / 12 = 30.4375 days: 61 days make 2.004
        // months, and 365 days make 11.99, cut to 11.
        QTest::addRow("61 days, two months") << at(d) << at(d.addDays(61)) << 61LL << 1464LL << 87840LL << 2LL << 0LL;
        QTest::addRow("365 days, no year") << at(d) << at(d.addDays(365)) << 365LL << 8760LL << 525600LL << 11LL << 0LL;
        QTest::addRow("366 days, a year") << at(d) << at(d.addDays(366)) << 366LL << 8784LL << 527040LL << 12LL << 1LL;
    }
    void spans()
    {
        QFETCH(QDateTime, start);
        QFETCH(QDateTime, end);
        TDTCalc calc;
        calc.SetStartTime(start);
        calc.SetEndTime(end);
        QTEST(calc.Days(), "days");
        QTEST(calc.Hours(), "hours");
        QTEST(calc.Minutes(), "minutes");
        QTEST(calc.Months(), "months");
        QTEST(calc.Years(), "years");
    }

    void beyondSixtyFourBitsGivesMinusOne()
    {
        TDTCalc calc;
        calc.SetStartTime(0.0);
        calc.SetEndTime(1e15); // days: 8.64e22 milliseconds no longer fit
        QCOMPARE(calc.MSeconds(), -1);
        QCOMPARE(calc.Seconds(), -1);
        // 1e15 days are 1.44e18 minutes, still below the limit of about 9.22e18, while the 8.64e19
        // seconds are above it.
        QCOMPARE(calc.Minutes(), 1440000000000000000LL);
        QCOMPARE(calc.Days(), 1000000000000000LL);
        QCOMPARE(calc.Years(), qint64(1e15 / 365.25));
    }
};

QTEST_MAIN(TestDTCalc)
#include "tst_dtcalc.moc"
