// The locker boards without widgets: cells and pages, creating, topping up and resetting a set,
// the double-click and "라카 번호 삭제" decisions, and the rental writes with their log rows.
#include "DataFixture.h"
#include "data/DbError.h"
#include "members/LockerBoard.h"
#include "members/LockerRental.h"

using namespace Lockers;

namespace {

// Rows written straight to the database do not reach a cursor that has already read its table, so
// call this after the inserts and before code that looks through Dm's tables.
void refreshAll()
{
    for (Table *t : Dm->tables())
        t->refresh();
}

// Lockers with these numbers in table t, free.
void addLockers(DataFixture &f, const QString &t, const QList<int> &numbers)
{
    for (int n : numbers)
        f.insert(t, {{"RacaNo", n}, {"Status", 0}});
}

// An empty racaNo is stored as NULL, not as an empty text, and memberLocker() reads NULL back as
// an empty string, so the two helpers agree on what "no locker" looks like. Pass "여" as sex to add
// a woman.
void addMan(DataFixture &f, const QString &gono, const QString &name, const QString &racaNo = {}, const QString &sex = "남")
{
    f.insert("Gomast", {{"Gono", gono}, {"Name", name}, {"Sex", sex}, {"RacaNo", racaNo.isEmpty() ? QVariant() : racaNo}});
}

// The men's locker cursor on locker n.
void standOn(int n)
{
    // The bare number is searched in the index chosen here, so this line has to come before
    // findKey(). A QVERIFY that fails in a helper leaves only the helper: the test is marked as
    // failed, but its remaining lines still run.
    Dm->DbRaca->setIndexName("IRacaNo");
    QVERIFY(Dm->DbRaca->findKey({n}));
}

QString memberLocker(const QString &gono) { return firstRow("SELECT RacaNo FROM Gomast WHERE Gono = ?", {gono}).value(0).toString(); }

} // namespace

// QtTest pairs each slot with the slot of the same name ending in _data and runs it once for each
// row added there. The tests that need the database each start a DataFixture of their own, so rows
// left by one are not counted on by the next.
class TestLockers : public QObject
{
    Q_OBJECT
private slots:
    void cellNumbersAndPages_data()
    {
        // Page, row and column count from 0, locker numbers from 1. A page has 27 rows of 10
        // cells, so the number is page * 270 + row * 10 + column + 1: page 1, row 26, column 9
        // gives 270 + 260 + 9 + 1 = 540.
        QTest::addColumn<int>("page");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("column");
        QTest::addColumn<int>("number");
        QTest::addRow("first") << 0 << 0 << 0 << 1;
        QTest::addRow("7th cell") << 0 << 0 << 6 << 7;
        QTest::addRow("second row") << 0 << 1 << 0 << 11;
        QTest::addRow("end of page 1") << 1 << 26 << 9 << 540;
        QTest::addRow("last") << 5 << 26 << 9 << 1620;
    }
    void cellNumbersAndPages()
    {
        QFETCH(int, page);
        QFETCH(int, row);
        QFETCH(int, column);
        QFETCH(int, number);
        QCOMPARE(numberAt(page, row, column), number);
    }
    void pagingAndCellText()
    {
        // Paging stops at both ends instead of wrapping round: 0 stays 0 and 5 stays 5, because
        // 1620 lockers at 270 a page fill pages 0 to 5.
        QCOMPARE(previousPage(0), 0);
        QCOMPARE(previousPage(3), 2);
        QCOMPARE(nextPage(4), 5);
        QCOMPARE(nextPage(5), 5);
        // The in-use flag, not the name, decides whether a name is shown: locker 7 with a name but
        // not in use is just "0007". In use with an empty name, the space after the number
        // remains.
        QCOMPARE(cellText(7, false, "홍길동"), QString("0007"));
        QCOMPARE(cellText(7, true, "홍길동"), QString("0007 홍길동"));
        QCOMPARE(cellText(1620, true, QString()), QString("1620 "));
    }

    // Each cell shows the locker of its own number: a gap stays empty instead of shifting the
    // later lockers into the wrong cells.
    void pageShowsLockersByNumber()
    {
        DataFixture f;
        QVERIFY(f.start());
        // Locker 3 is the gap. 272 belongs on the second page: 272 - 270 = 2, the second cell
        // there, which is index 1 of p1.
        addLockers(f, "Raca", {1, 2, 4, 272});
        // A second row for number 2, rented and added later. If it won, p0[1] would show its name.
        f.insert("Raca", {{"RacaNo", 2}, {"Status", 1}, {"Name", "뒤에 든 줄"}});
        Dm->Database.exec("UPDATE Raca SET Status = 1, Gono = '00001', Name = '홍길동' WHERE RacaNo = 4");
        const QVector<QString> p0 = pageTexts(Dm->Database, true, 0);
        QCOMPARE(p0.size(), kPerPage);
        QCOMPARE(p0[0], QString("0001"));
        QCOMPARE(p0[1], QString("0002")); // the older row of the doubled number, as a double-click finds it
        QCOMPARE(p0[2], QString());
        QCOMPARE(p0[3], QString("0004 홍길동"));
        // Index 269 is locker 270, the last cell of page 0. It has no row, and 272 must not slide
        // forward into it.
        QCOMPARE(p0[269], QString());
        const QVector<QString> p1 = pageTexts(Dm->Database, true, 1);
        QCOMPARE(p1[1], QString("0272"));
        // A vector of kPerPage empty strings: an empty set still yields a full page, so the caller
        // can fill each cell without checking the size.
        QCOMPARE(pageTexts(Dm->Database, false, 0), QVector<QString>(kPerPage)); // the women's set is apart
    }

    void createTopUpAndReset()
    {
        DataFixture f;
        QVERIFY(f.start());
        // Only an empty set is created: rows stored meanwhile (another desk's) stay as they are.
        addLockers(f, "Raca", {5, 9000});
        refreshAll();
        // False means that the set already had rows and nothing was written. The two odd numbers,
        // 5 and 9000, would show it if the table had been emptied or filled up.
        QVERIFY(!CreateLockers(Dm->Database, *Dm->DbRaca));
        QCOMPARE(columnValues("SELECT RacaNo FROM Raca ORDER BY RacaNo"), (QStringList{"5", "9000"}));
        // There is no refreshAll() after this delete, so the creation has to go by the stored rows
        // and not by what the cursor last read.
        Dm->Database.exec("DELETE FROM Raca");
        QVERIFY(CreateLockers(Dm->Database, *Dm->DbRaca));
        QCOMPARE(sqlInt("SELECT COUNT(*) FROM Raca"), kCount);
        // The total alone would also fit a set with doubled numbers. 1620 different free numbers
        // between 1 and 1620, in a table of 1620 rows, means that each number is there exactly
        // once.
        QCOMPARE(sqlInt("SELECT COUNT(DISTINCT RacaNo) FROM Raca WHERE RacaNo BETWEEN 1 AND 1620 AND Status = 0"), kCount);
        // The cursor handed in must stand on a row after the creation, without a refresh by the
        // caller.
        QVERIFY(Dm->DbRaca->hasRow());

        // A table of 500 lockers is topped up to 1620; a full one is left alone.
        Dm->Database.exec("DELETE FROM Raca WHERE RacaNo > 500");
        // 500 rows remain, so 1120 are added. The second call below finds the set full and must
        // add none.
        TopUpLockers(Dm->Database, *Dm->DbRaca);
        QCOMPARE(sqlInt("SELECT COUNT(*) FROM Raca"), kCount);
        QCOMPARE(sqlInt("SELECT MAX(RacaNo) FROM Raca"), kCount);
        TopUpLockers(Dm->Database, *Dm->DbRaca);
        QCOMPARE(sqlInt("SELECT COUNT(*) FROM Raca"), kCount);

        // Reset empties the men's lockers and the men's numbers only; the log stays.
        addLockers(f, "Raca1", {3});
        // The man's number 7 has no rental behind it in Raca, so the reset has to clear numbers by
        // the member's sex rather than by following rented lockers. The woman's 3 belongs to the
        // other set and must survive.
        addMan(f, "00001", "홍길동", "7");
        addMan(f, "00002", "김영희", "3", "여");
        f.insert("RacaUsed", {{"Gubun", "판매"}, {"RacaNo", 7}, {"Gono", "00001"}});
        refreshAll();
        // The last argument picks the men's set. Both cursors are handed in because lockers and
        // members are both changed.
        ResetLockers(Dm->Database, *Dm->DbRaca, *Dm->DbGomast, true);
        QCOMPARE(sqlInt("SELECT COUNT(*) FROM Raca"), 0);
        QCOMPARE(sqlInt("SELECT COUNT(*) FROM Raca1"), 1);
        QCOMPARE(memberLocker("00001"), QString());
        QCOMPARE(memberLocker("00002"), QString("3"));
        QCOMPARE(sqlInt("SELECT COUNT(*) FROM RacaUsed"), 1);
    }

    void doubleClickDecision_data()
    {
        // The rows also fix the order of the questions: does the set have rows, does the number
        // exist, is it in use, does the sex fit, does the member hold another one. The last row
        // shows why "in use" comes before the sex: a woman being shown must not stop a man's
        // locker from being taken back.
        QTest::addColumn<bool>("man");
        QTest::addColumn<bool>("hasRows");
        QTest::addColumn<bool>("found");
        QTest::addColumn<bool>("inUse");
        QTest::addColumn<QString>("sex");
        QTest::addColumn<QString>("racaNo");
        QTest::addColumn<bool>("holdsRow");
        QTest::addColumn<int>("action");
        // The actions travel as int because a test column needs a type known to Qt's meta-type
        // system, and an int is also printed readably when a comparison fails.
        const int notCreated = int(CellAction::NotCreated), none = int(CellAction::NoLocker),
                  wrongSex = int(CellAction::WrongSex), second = int(CellAction::SecondLocker),
                  rent = int(CellAction::Rent), back = int(CellAction::TakeBack);
        QTest::addRow("not created") << true << false << false << false << "남" << "" << false << notCreated;
        QTest::addRow("gap in the numbers") << true << true << false << false << "남" << "" << false << none;
        QTest::addRow("free, man") << true << true << true << false << "남" << "" << false << rent;
        QTest::addRow("free, woman on men's") << true << true << true << false << "여" << "" << false << wrongSex;
        QTest::addRow("free, man on women's") << false << true << true << false << "남" << "" << false << wrongSex;
        QTest::addRow("free, no sex") << true << true << true << false << "" << "" << false << wrongSex;
        QTest::addRow("free, woman on women's") << false << true << true << false << "여" << "" << false << rent;
        // A second locker is refused only when both signs agree: the member's record has a number
        // and a locker row is held by the member. Either sign alone, as in the next two rows,
        // still lets the member rent.
        QTest::addRow("second locker") << true << true << true << false << "남" << "12" << true << second;
        QTest::addRow("stale number") << true << true << true << false << "남" << "12" << false << rent;
        QTest::addRow("row but no number") << true << true << true << false << "남" << "" << true << rent;
        QTest::addRow("in use, any member") << true << true << true << true << "여" << "" << false << back;
    }
    void doubleClickDecision()
    {
        QFETCH(bool, man);
        CellFacts facts;
        QFETCH(bool, hasRows);
        QFETCH(bool, found);
        QFETCH(bool, inUse);
        QFETCH(QString, sex);
        QFETCH(QString, racaNo);
        QFETCH(bool, holdsRow);
        QFETCH(int, action);
        facts.setHasRows = hasRows;
        facts.lockerFound = found;
        facts.lockerInUse = inUse;
        facts.memberSex = sex;
        facts.memberRacaNo = racaNo;
        facts.memberHoldsRow = holdsRow;
        // The decision takes plain facts and needs no database, so these rows run without a
        // DataFixture. The next test covers how the facts are gathered.
        QCOMPARE(int(decideCell(man, facts)), action);
    }

    void doubleClickFactsFromTheTables()
    {
        DataFixture f;
        QVERIFY(f.start());
        // No locker has been added yet. With an empty set the answer is NotCreated, whatever the
        // number or the member.
        QCOMPARE(int(decideCell(true, cellFacts(Dm->Database, *Dm->DbRaca, true, 1, "남", "", "00001"))),
                 int(CellAction::NotCreated));
        addLockers(f, "Raca", {1, 2, 4});
        // Member 00001 has no row in Gomast here: sex, locker number and member number reach
        // cellFacts() as arguments, and only the locker side is read from the tables.
        Dm->Database.exec("UPDATE Raca SET Status = 1, Gono = '00001', Name = '홍길동' WHERE RacaNo = 2");
        refreshAll();
        auto decide = [](int n, const QString &racaNo) {
            return int(decideCell(true, cellFacts(Dm->Database, *Dm->DbRaca, true, n, "남", racaNo, "00001")));
        };
        QCOMPARE(decide(3, ""), int(CellAction::NoLocker));
        // The number "2" and row 2 held by 00001 agree, which makes this a second locker. The next
        // line passes no number, and the same held row no longer stops the rental.
        QCOMPARE(decide(1, "2"), int(CellAction::SecondLocker));
        QCOMPARE(decide(1, ""), int(CellAction::Rent)); // an inconsistent record may still rent
        QCOMPARE(decide(2, ""), int(CellAction::TakeBack));
        QCOMPARE(Dm->DbRaca->fieldByName("RacaNo").asInteger(), 2); // the cursor stands on the locker
        // A free locker moves the cursor just as a rented one does, from 2 to 4 here.
        QCOMPARE(decide(4, ""), int(CellAction::Rent));
        QCOMPARE(Dm->DbRaca->fieldByName("RacaNo").asInteger(), 4);
    }

    void clearLockerNumber_data()
    {
        // A number may be deleted only if its locker exists in the set of the member's sex and is
        // not rented to that same member. An empty, unreadable or unknown number is refused and
        // left as it is.
        QTest::addColumn<QString>("sex");
        QTest::addColumn<QString>("racaNo");
        QTest::addColumn<bool>("cleared");
        // Men's locker 1 is free, 2 rented to 00001 (the member), 3 rented to 00002.
        QTest::addRow("empty number") << "남" << "" << false;
        QTest::addRow("free locker") << "남" << "1" << true;
        // Locker 3 is rented to 00002, so the 3 in this member's record is a leftover. Deleting it
        // must not touch the 3 of the real holder.
        QTest::addRow("somebody else's") << "남" << "3" << true;
        QTest::addRow("still held") << "남" << "2" << false;
        QTest::addRow("no such locker") << "남" << "99" << false;
        QTest::addRow("not a number") << "남" << "x" << false;
        QTest::addRow("no sex") << "" << "1" << false;
        // Locker 1 exists only in Raca. The member's sex sends the search to Raca1, which has no
        // rows in this test.
        QTest::addRow("women's set has no 1") << "여" << "1" << false;
    }
    void clearLockerNumber()
    {
        QFETCH(QString, sex);
        QFETCH(QString, racaNo);
        QFETCH(bool, cleared);
        DataFixture f;
        QVERIFY(f.start());
        addLockers(f, "Raca", {1});
        f.insert("Raca", {{"RacaNo", 2}, {"Status", 1}, {"Gono", "00001"}});
        f.insert("Raca", {{"RacaNo", 3}, {"Status", 1}, {"Gono", "00002"}});
        addMan(f, "00001", "홍길동", racaNo, sex);
        addMan(f, "00002", "김철수", "3", "남");
        refreshAll();
        // The rule acts on the member it is given; the screen's cursor stands on the other one.
        QVERIFY(Dm->DbGomast->locate("Gono", "00002"));
        // The member is named by rowid. If the rule used the cursor instead, it would act on 00002
        // and the checks below would show it.
        QCOMPARE(ClearMemberLockerNumber(Dm->Database, sqlInt("SELECT rowid FROM Gomast WHERE Gono = '00001'")), cleared);
        QCOMPARE(memberLocker("00001"), cleared ? QString() : racaNo);
        QCOMPARE(memberLocker("00002"), QStringLiteral("3"));
        // Deleting a number from a member's record changes no locker: 2 and 3 stay rented in each
        // case.
        QCOMPARE(sqlInt("SELECT COUNT(*) FROM Raca WHERE Status = 1"), 2);
    }

    // Renting, taking back and changing dates, with the log rows the daily takings add up. The
    // rules take the locker's number and the member's; the screen's cursors stand elsewhere and
    // are not moved.
    void rentalAndReturn()
    {
        DataFixture f;
        QVERIFY(f.start());
        addLockers(f, "Raca", {14, 15, 16});
        addMan(f, "00001", "홍길동");
        addMan(f, "00002", "이순신");
        refreshAll();
        // first() follows the index just chosen, so it lands on the lowest member number, 00001.
        Dm->DbGomast->setIndexName("IGono");
        Dm->DbGomast->first(); // the screen shows 00001; the rental is for 00002
        standOn(14);
        // The time is passed in rather than read from the clock, so the log's date, month and time
        // can be compared exactly: 2026-12-17, 2026-12 and 09:30.
        const QDateTime now(QDate(2026, 12, 17), QTime(9, 30));
        // 30000 is the fee (Pay) and 10000 the deposit (prePay). One call writes three places,
        // checked in turn: the locker, the member's RacaNo and a "판매" row in the log.
        RentLocker(Dm->Database, true, 15, {"00002", "이순신", QDate(2026, 12, 1), QDate(2027, 2, 28), 30000, 10000}, now);
        QCOMPARE(Dm->Database.rows("SELECT Status, Gono, Name, sDate, eDate, Pay, prePay FROM Raca WHERE RacaNo = 15").front(),
                 (QVariantList{1, "00002", "이순신", "2026-12-01", "2027-02-28", 30000.0, 10000.0}));
        QCOMPARE(memberLocker("00002"), QString("15"));
        QCOMPARE(memberLocker("00001"), QString());
        QCOMPARE(Dm->Database.rows("SELECT Gubun, GDate, GMonth, Gtime, RacaNo, Gono, Name, sDate, eDate, Pay, prePay FROM RacaUsed"),
                 (std::vector<QVariantList>{{"판매", "2026-12-17", "2026-12", "09:30", 15, "00002", "이순신", "2026-12-01",
                                             "2027-02-28", 30000.0, 10000.0}}));
        QCOMPARE(Dm->DbGomast->fieldByName("Gono").asString(), QString("00001"));
        QCOMPARE(Dm->DbRaca->fieldByName("RacaNo").asInteger(), 14);
        QVERIFY(!Dm->DbRaca->fieldByName("Status").asBoolean());

        // "변경": the dates only.
        QCOMPARE(ChangeLockerDates(Dm->Database, true, 15, "00002", QDate(2026, 12, 2), QDate(2027, 3, 31)), Refusal::None);
        QCOMPARE(Dm->Database.rows("SELECT sDate, eDate, Pay, prePay FROM Raca WHERE RacaNo = 15").front(),
                 (QVariantList{"2026-12-02", "2027-03-31", 30000.0, 10000.0}));
        QCOMPARE(sqlInt("SELECT COUNT(*) FROM RacaUsed"), 1);

        // "회수": the deposit back as a negative amount, member and locker cleared.
        QVERIFY(LockerMemberExists(Dm->Database, true, 15));
        // now.addDays(1) gives the refund its own day, 2026-12-18, so the log row must carry the
        // day of the return and not that of the rental.
        QVERIFY(TakeBackLocker(Dm->Database, true, 15, "00002", "2026-12-02", "2027-03-31", now.addDays(1)).memberFound);
        // The fee is not given back, so Pay is 0 and only the deposit is reversed. Over both rows
        // the deposit adds up to 10000 - 10000 = 0 and the fee stays 30000.
        QCOMPARE(Dm->Database.rows("SELECT Gubun, GDate, RacaNo, Gono, Name, sDate, eDate, Pay, prePay FROM RacaUsed WHERE Gubun = '환불'"),
                 (std::vector<QVariantList>{{"환불", "2026-12-18", 15, "00002", "이순신", "2026-12-02", "2027-03-31", 0.0, -10000.0}}));
        QCOMPARE(memberLocker("00002"), QString());
        // A freed locker has NULL for member, name and dates but 0 for both amounts.
        QCOMPARE(Dm->Database.rows("SELECT Status, Gono, Name, sDate, eDate, Pay, prePay FROM Raca WHERE RacaNo = 15").front(),
                 (QVariantList{0, QVariant(), QVariant(), QVariant(), QVariant(), 0.0, 0.0}));
        QCOMPARE(Dm->DbGomast->fieldByName("Gono").asString(), QString("00001"));

        // Without a deposit nothing is refunded and nothing logged.
        RentLocker(Dm->Database, true, 14, {"00001", "홍길동", QDate(2026, 12, 1), QDate(2026, 12, 31), 20000, 0}, now);
        // The third row is this sale, after the first sale and its refund. The return below adds
        // none, because a refund row is written only for a deposit.
        QCOMPARE(sqlInt("SELECT COUNT(*) FROM RacaUsed"), 3);
        QVERIFY(TakeBackLocker(Dm->Database, true, 14, "00001", "2026-12-01", "2026-12-31", now).memberFound);
        QCOMPARE(sqlInt("SELECT COUNT(*) FROM RacaUsed"), 3);
        QCOMPARE(memberLocker("00001"), QString());

        // The member is gone: the locker is freed without a log row.
        RentLocker(Dm->Database, true, 16, {"00001", "홍길동", QDate(2026, 12, 1), QDate(2026, 12, 31), 20000, 5000}, now);
        // The member is deleted behind the rental's back, while locker 16 still names 00001 and
        // holds a deposit of 5000.
        Dm->Database.exec("DELETE FROM Gomast WHERE Gono = '00001'");
        QVERIFY(!LockerMemberExists(Dm->Database, true, 16));
        // memberFound is false, yet the locker is freed: the result tells about the member, not
        // about whether the return went through.
        QVERIFY(!TakeBackLocker(Dm->Database, true, 16, "00001", "2026-12-01", "2026-12-31", now).memberFound);
        // The fourth row is the sale of locker 16. Despite the deposit no refund is logged.
        QCOMPARE(sqlInt("SELECT COUNT(*) FROM RacaUsed"), 4);
        QCOMPARE(sqlInt("SELECT COUNT(*) FROM Raca WHERE Status = 1 OR Gono IS NOT NULL"), 0);
    }

    // A rental the log refuses leaves the locker free and the member without a number; a locker
    // that is no longer there is not written.
    void failedRentalWritesNothing()
    {
        DataFixture f;
        QVERIFY(f.start());
        addLockers(f, "Raca", {15});
        addMan(f, "00002", "이순신");
        refreshAll();
        // The trigger makes SQLite refuse each new log row, so the rental fails at that write.
        // Locker, member and log must therefore be written as one unit, or a rented locker without
        // its takings would remain.
        Dm->Database.exec("CREATE TRIGGER refuse BEFORE INSERT ON RacaUsed BEGIN SELECT RAISE(ABORT, 'disk full'); END");
        QVERIFY_THROWS_EXCEPTION(DbError, RentLocker(Dm->Database, true, 15,
                                                     {"00002", "이순신", QDate(2026, 12, 1), QDate(2027, 2, 28), 30000, 10000},
                                                     QDateTime(QDate(2026, 12, 17), QTime(9, 30))));
        QCOMPARE(sqlInt("SELECT COUNT(*) FROM Raca WHERE Status = 1 OR Gono IS NOT NULL"), 0);
        QCOMPARE(memberLocker("00002"), QString());
        QCOMPARE(sqlInt("SELECT COUNT(*) FROM RacaUsed"), 0);
        // Locker 16 does not exist. That is reported as a DbError, not as a Refusal value, and the
        // count below shows that no row was made for it.
        QVERIFY_THROWS_EXCEPTION(DbError, ChangeLockerDates(Dm->Database, true, 16, "00002", QDate(2026, 12, 1), QDate(2026, 12, 2)));
        QCOMPARE(sqlInt("SELECT COUNT(*) FROM Raca"), 1);
    }
};

QTEST_MAIN(TestLockers)
#include "tst_lockers.moc"
