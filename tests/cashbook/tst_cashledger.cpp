// The cash book's running balance, period list and sums, and the period delete with its
// carry-forward entry, over a real data folder.
#include "DataFixture.h"
#include "cashbook/CashLedger.h"
#include <QTest>

namespace {

// Stores one entry with balance 0, so any other balance comes from the code under test. The
// amounts are QVariants so that an empty one can be passed as null. The returned row id is the
// entry's Num.
qint64 addEntry(const QString &date, const QVariant &in, const QVariant &out, const QString &code = "0001")
{
    Dm->Database.exec("INSERT INTO Account (GDate, GaejungCode, GaejungName, InOutText, Inpay, Outpay, Janpay) "
                      "VALUES (?, ?, '회비', '', ?, ?, 0)",
                      {date, code, in, out});
    return Dm->Database.lastInsertRowId();
}

// Balances in the book's order.
QList<double> balances()
{
    QList<double> out;
    for (const auto &r : Dm->Database.rows("SELECT Janpay FROM Account ORDER BY GDate, Num"))
        out << r.value(0).toDouble();
    return out;
}

// Entry numbers in the book's order, to check how entries of one date are placed.
QList<qint64> numsInOrder()
{
    QList<qint64> out;
    for (const auto &r : Dm->Database.rows("SELECT Num FROM Account ORDER BY GDate, Num"))
        out << r.value(0).toLongLong();
    return out;
}

// The whole book as text, to prove a failed action changed nothing.
QString bookText()
{
    // The entry number is part of each line, so a row deleted and stored again under a new number
    // would also show up as a change.
    QStringList lines;
    for (const auto &r : Dm->Database.rows("SELECT Num, GDate, GaejungCode, GaejungName, InOutText, Inpay, Outpay, Janpay "
                                           "FROM Account ORDER BY Num")) {
        QStringList cells;
        for (const QVariant &v : r)
            cells << v.toString();
        lines << cells.join('|');
    }
    return lines.join('\n');
}

} // namespace

// The ledger functions are called directly, without a screen. Each test with a database fills its
// own data folder and reads the table back with plain SQL, so the checks do not lean on the code
// they test.
class TestCashLedger : public QObject
{
    Q_OBJECT
private slots:
    void weekRunsMondayToSunday_data()
    {
        QTest::addColumn<QDate>("day");
        QTest::addColumn<QDate>("monday");
        // 3 January 2024 is a Wednesday, so its week begins on the 1st. Sunday the 7th still
        // belongs to that week, and 1 January 2025 reaches back to 30 December.
        QTest::addRow("wednesday") << QDate(2024, 1, 3) << QDate(2024, 1, 1);
        QTest::addRow("monday") << QDate(2024, 1, 1) << QDate(2024, 1, 1);
        QTest::addRow("sunday belongs to the week before") << QDate(2024, 1, 7) << QDate(2024, 1, 1);
        QTest::addRow("across a year") << QDate(2025, 1, 1) << QDate(2024, 12, 30);
    }
    void weekRunsMondayToSunday()
    {
        QFETCH(QDate, day);
        QFETCH(QDate, monday);
        WeekRange w = WeekOf(day);
        QCOMPARE(w.monday, monday);
        QCOMPARE(w.sunday, monday.addDays(6));
    }

    // Entries of one date keep the order they were entered in; an empty amount counts as 0.
    void balancesFollowTheBookOrder()
    {
        DataFixture f;
        QVERIFY(f.start());
        // The entry of the 3rd is stored second but comes first in the book. The three of the 5th
        // follow in the order a, c, d.
        qint64 a = addEntry("2024-01-05", 1000, 0);
        qint64 b = addEntry("2024-01-03", 0, 300);
        qint64 c = addEntry("2024-01-05", 0, 200);
        qint64 d = addEntry("2024-01-05", QVariant(), 0.25);
        QCOMPARE(RebuildBalances(Dm->Database), 4);
        QCOMPARE(numsInOrder(), (QList<qint64>{b, a, c, d}));
        // -300, then +1000 = 700, -200 = 500, and -0.25 = 499.75. The list is compared exactly,
        // which works because 0.25 has an exact binary form.
        QCOMPARE(balances(), (QList<double>{-300, 700, 500, 499.75}));

        QList<int> steps;
        // Each progress call is packed into one number, done times ten plus total, so 14 means one
        // of four entries.
        RebuildBalances(*Dm->DbAccount, [&](int done, int total) { steps << done * 10 + total; });
        QCOMPARE(steps, (QList<int>{14, 24, 34, 44}));
        QCOMPARE(Dm->DbAccount->indexName(), QString("iGDate"));
    }

    void middleDeleteChangesOnlyLaterBalances()
    {
        DataFixture f;
        QVERIFY(f.start());
        for (int day = 1; day <= 5; ++day)
            addEntry(QString("2024-02-0%1").arg(day), day * 100, 10);
        RebuildBalances(Dm->Database);
        // Each day adds its number times 100 less 10: 90, then 90 + 190 = 280, up to 960 + 490 =
        // 1450.
        QCOMPARE(balances(), (QList<double>{90, 280, 570, 960, 1450}));
        Dm->Database.exec("DELETE FROM Account WHERE GDate = '2024-02-03'");
        RebuildBalances(Dm->Database);
        // Without the 290 of the third day the first two balances stay, and the later ones become
        // 280 + 390 = 670 and 670 + 490 = 1160.
        QCOMPARE(balances(), (QList<double>{90, 280, 670, 1160}));
    }

    // A failure part-way leaves every balance as it was.
    void failedRebuildChangesNothing()
    {
        DataFixture f;
        QVERIFY(f.start());
        addEntry("2024-01-01", 100, 0);
        qint64 last = addEntry("2024-01-02", 50, 0);
        // The trigger refuses only the last entry. The first one's balance has gone from 0 to 100
        // by then, so a rebuild without a rollback would leave a trace.
        Dm->Database.exec(QString("CREATE TRIGGER Refuse BEFORE UPDATE OF Janpay ON Account WHEN NEW.Num = %1 "
                                  "BEGIN SELECT RAISE(ABORT, 'refused'); END").arg(last));
        const QString before = bookText();
        QVERIFY_THROWS_EXCEPTION(DbError, RebuildBalances(Dm->Database));
        QCOMPARE(bookText(), before);
    }

    void periodSums_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<double>("in");
        QTest::addColumn<double>("out");
        QTest::addColumn<int>("listed");
        // The three entries of the 3rd to the 5th give 1000 in and 300 + 200 = 500 out. The 7 of
        // the 6th would make it 1007 if the end reached too far.
        QTest::addRow("both ends included") << "2024-01-03" << "2024-01-05" << 1000.0 << 500.0 << 3;
        QTest::addRow("one day") << "2024-01-05" << "2024-01-05" << 1000.0 << 200.0 << 2;
        QTest::addRow("start after end") << "2024-01-05" << "2024-01-03" << 0.0 << 0.0 << 0;
        QTest::addRow("no entries") << "2023-01-01" << "2023-12-31" << 0.0 << 0.0 << 0;
    }
    void periodSums()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(double, in);
        QFETCH(double, out);
        QFETCH(int, listed);
        DataFixture f;
        QVERIFY(f.start());
        addEntry("2024-01-05", 1000, 0);
        addEntry("2024-01-03", 0, 300);
        addEntry("2024-01-05", 0, 200);
        addEntry("2024-01-06", 7, 0);
        PeriodSums s = AccountSums(Dm->Database, from, to);
        QCOMPARE(s.in, in);
        QCOMPARE(s.out, out);
        QCOMPARE(s.diff(), in - out);
        // The list is opened with the same two dates, so the sums and the rows shown have to agree
        // on which entries belong to the period.
        OpenAccountList(*Dm->QrAnalyze, from, to);
        QCOMPARE(Dm->QrAnalyze->recordCount(), listed);
    }

    // The carry-forward entry keeps the final balance; it is dated on the day of the delete, so
    // entries between the period and that day are balanced without it.
    void periodDeleteCarriesTheNetAmount()
    {
        DataFixture f;
        QVERIFY(f.start());
        addEntry("2024-01-05", 1000, 0);
        addEntry("2024-01-03", 0, 300);
        addEntry("2024-01-05", 0, 200);
        addEntry("2024-02-10", 40, 0);
        addEntry("2024-02-20", 0, 15);
        RebuildBalances(Dm->Database);
        // 1000 - 300 - 200 + 40 - 15 = 525.
        const double finalBefore = balances().last();

        // The day of the delete lies between the two February entries, so one of them is balanced
        // before the carry-forward and one after it.
        CarryForward c = DeletePeriod(Dm->Database, "2024-01-01", "2024-01-31", QDate(2024, 2, 15));
        QCOMPARE(c.in, 1000.0);
        QCOMPARE(c.out, 500.0);
        const auto rows = Dm->Database.rows("SELECT GDate, GaejungCode, GaejungName, InOutText, Inpay, Outpay, Janpay "
                                            "FROM Account ORDER BY GDate, Num");
        QCOMPARE(rows.size(), size_t(3));
        QCOMPARE(rows[0].value(0).toString(), QString("2024-02-10"));
        QCOMPARE(rows[0].value(6).toDouble(), 40.0); // before the carry-forward's day
        // The carry-forward brings its net amount of 1000 - 500 to the 40 before it, giving 540.
        // The last entry then takes 15 off and is back at 525.
        QCOMPARE(rows[1], (QVariantList{"2024-02-15", "0000", "자료삭제", "2024-01-01~2024-01-31", 1000.0, 500.0, 540.0}));
        QCOMPARE(balances().last(), finalBefore);
    }

    void periodDeleteOverNothingAddsAnEmptyCarryForward_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addRow("no entries in the period") << "2023-01-01" << "2023-12-31";
        QTest::addRow("start after end") << "2024-01-31" << "2024-01-01";
    }
    void periodDeleteOverNothingAddsAnEmptyCarryForward()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        DataFixture f;
        QVERIFY(f.start());
        addEntry("2024-01-05", 1000, 0);
        DeletePeriod(Dm->Database, from, to, QDate(2024, 3, 1));
        const auto rows = Dm->Database.rows("SELECT InOutText, Inpay, Outpay, Janpay FROM Account ORDER BY GDate, Num");
        QCOMPARE(rows.size(), size_t(2));
        // The period's text is kept as given, even with the start after the end. The balance of
        // 1000 shows that the delete rebuilds the balances itself, since nothing did so before.
        QCOMPARE(rows[1], (QVariantList{from + "~" + to, 0.0, 0.0, 1000.0}));
    }

    void failedPeriodDeleteChangesNothing()
    {
        DataFixture f;
        QVERIFY(f.start());
        addEntry("2024-01-05", 1000, 0);
        addEntry("2024-01-06", 0, 300);
        RebuildBalances(Dm->Database);
        // The trigger lets the deletion pass and refuses only the carry-forward entry. Both
        // entries lie in the period, so they would be lost if the two steps were not undone
        // together.
        Dm->Database.exec("CREATE TRIGGER Refuse BEFORE INSERT ON Account WHEN NEW.GaejungCode = '0000' "
                          "BEGIN SELECT RAISE(ABORT, 'refused'); END");
        const QString before = bookText();
        QVERIFY_THROWS_EXCEPTION(DbError, DeletePeriod(Dm->Database, "2024-01-01", "2024-01-31", QDate(2024, 2, 1)));
        QCOMPARE(bookText(), before);
    }
};

// This macro creates only a QCoreApplication, so no test in this program may build a widget.
QTEST_GUILESS_MAIN(TestCashLedger)
#include "tst_cashledger.moc"
