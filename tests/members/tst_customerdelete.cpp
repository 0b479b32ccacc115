// Deleting a member or one of its history rows: the exact corrections of the member the row
// names (not the one the screen shows), the right row gone, a member delete as one transaction,
// and corrections counted from the stored totals while another desk writes.
#include "DataFixture.h"
#include "TestSupport.h"
#include "members/MemberDelete.h"
#include <QDir>
#include <QFile>
#include <QProcess>

namespace {

// Appends a row to a table with the given values and leaves it current.
Table *tableOf(const QString &kind)
{
    // A kind that matches no branch falls through to RacaUsed, and that is how "locker" gets
    // there. The same fallthrough is repeated in deleteRow and tableName, so a new kind needs a
    // branch in all three; otherwise the row would be added to one table and looked for in
    // another.
    if (kind == "visit") return Dm->DbVisit;
    if (kind == "enrolment") return Dm->DbRegistry;
    if (kind == "sale") return Dm->DbInout;
    if (kind == "coupon") return Dm->DbInout3;
    if (kind == "ticket") return Dm->DbInout2;
    return Dm->DbRacaUsed;
}

// Passes on the result of the MemberDelete call: true when the row was found and deleted, false
// when no such row is stored. Takes the rowid alone, with no member number, so the deletion must
// learn the member from the row itself.
bool deleteRow(const QString &kind, qint64 row)
{
    SqliteDb &db = Dm->Database;
    if (kind == "visit") return MemberDelete::deleteVisit(db, row);
    if (kind == "enrolment") return MemberDelete::deleteEnrolment(db, row);
    if (kind == "sale") return MemberDelete::deleteSale(db, row);
    if (kind == "coupon") return MemberDelete::deleteCoupon(db, row);
    if (kind == "ticket") return MemberDelete::deleteTicket(db, row);
    return MemberDelete::deleteLockerLog(db, row);
}

// SQL names of the tables behind tableOf, used to count rows directly in the database instead of
// through the Table objects.
QString tableName(const QString &kind)
{
    if (kind == "visit") return "Visit";
    if (kind == "enrolment") return "Registry";
    if (kind == "sale") return "Inout";
    if (kind == "coupon") return "Inout3";
    if (kind == "ticket") return "Inout2";
    return "RacaUsed";
}


// Starting totals of the member in historyRow; the expected values are worked out from these.
// Cases that must change nothing use the same map as their expectation, so changing a number here
// means recalculating the other cases.
const QVariantMap kTotals{{"OutPay", 100000}, {"MiPay", 30000}, {"BonusJanPay", 5000},
                          {"Incount", 5},     {"Jancount", 3},  {"Outcount", 20}};

} // namespace

// Each private slot is a test, and a slot ending in _data feeds the one of the same name. Every
// test starts its own DataFixture, so none relies on rows left by another.
class TestCustomerDelete : public QObject
{
    Q_OBJECT
private slots:
    // Only the fields listed in "expected" are compared, so a total missing from a case is not
    // checked there. Text values are compared as strings, everything else as doubles.
    void historyRow_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("gubun");
        QTest::addColumn<QVariantMap>("row");      // the row to delete (one more, older row stays)
        QTest::addColumn<QVariantMap>("expected"); // member fields after the delete

        // Incount goes 5 - 1 = 4 and Jancount 3 + 1 = 4. The period member in the next case loses
        // the visit from Incount too, but keeps Jancount at 3.
        QTest::addRow("visit of a coupon member gives the visit back")
            << "visit" << "쿠폰회원" << QVariantMap{{"InDate", "2026-12-16"}}
            << QVariantMap{{"Incount", 4.0}, {"Jancount", 4.0}};
        QTest::addRow("visit of a period member")
            << "visit" << "기간회원" << QVariantMap{{"InDate", "2026-12-16"}}
            << QVariantMap{{"Incount", 4.0}, {"Jancount", 3.0}};
        // A sale takes back what it added: OutPay 100000 - 40000 = 60000, MiPay 30000 - 10000 =
        // 20000, BonusJanPay 5000 - 2000 = 3000. InPay plays no part for this Gjong.
        QTest::addRow("goods sale")
            << "sale" << "일반회원"
            << QVariantMap{{"Gjong", "매출"}, {"OutPay", 40000}, {"InPay", 30000}, {"MiPay", 10000}, {"Point", 2000}}
            << QVariantMap{{"OutPay", 60000.0}, {"MiPay", 20000.0}, {"BonusJanPay", 3000.0}};
        // A payment had lowered the debt, so deleting it raises MiPay again: 30000 + 10000 =
        // 40000. OutPay stays, because a payment is not a purchase.
        QTest::addRow("cash payment")
            << "sale" << "일반회원" << QVariantMap{{"Gjong", "입금"}, {"InPay", 10000}, {"Point", 0}}
            << QVariantMap{{"OutPay", 100000.0}, {"MiPay", 40000.0}, {"BonusJanPay", 5000.0}};
        // Points spent are stored as a negative Point, so the same subtraction returns them: 5000
        // - (-5000) = 10000. MiPay rises by InPay to 35000.
        QTest::addRow("payment by points gives the points back")
            << "sale" << "일반회원" << QVariantMap{{"Gjong", "입금"}, {"InPay", 5000}, {"Point", -5000}}
            << QVariantMap{{"MiPay", 35000.0}, {"BonusJanPay", 10000.0}};
        QTest::addRow("other sale kind changes no total")
            << "sale" << "일반회원" << QVariantMap{{"Gjong", "기타"}, {"OutPay", 40000}, {"InPay", 1}, {"MiPay", 10000}}
            << kTotals;
        // Jancount becomes 3 - 10 = -7: it is not stopped at zero when part of the coupon has
        // already been used. The row's own ExpireDate differs from the member's, which shows that
        // the member's date is left alone.
        QTest::addRow("coupon sale keeps the expiry")
            << "coupon" << "쿠폰회원" << QVariantMap{{"OutPay", 50000}, {"Cnt", 10}, {"ExpireDate", "2027-03-01"}}
            << QVariantMap{{"OutPay", 50000.0}, {"Outcount", 10.0}, {"Jancount", -7.0}, {"ExpireDate", "2027-01-31"}};
        // OutPay 100000 - 60000 = 40000 and MiPay 30000 - 20000 = 10000. Status starts as "X" in
        // historyRow, so the expected value proves that the delete writes it.
        QTest::addRow("enrolment of an ordinary member")
            << "enrolment" << "일반회원" << QVariantMap{{"Outpay", 60000}, {"MiPay", 20000}}
            << QVariantMap{{"OutPay", 40000.0}, {"MiPay", 10000.0}, {"Status", "Anyall"}};
        QTest::addRow("enrolment of a coupon member")
            << "enrolment" << "쿠폰회원" << QVariantMap{{"Outpay", 0}, {"MiPay", 0}}
            << QVariantMap{{"Status", "True"}, {"StartDate", "2026-01-01"}};
        // The member takes over the dates and times of the enrolment that remains. StartDate tells
        // the sources apart: 2026-01-01 was on the member, 2026-12-01 on the deleted row,
        // 2026-11-01 on the older one.
        QTest::addRow("period member's enrolment, an older one still running")
            << "enrolment" << "기간회원"
            << QVariantMap{{"Outpay", 10000}, {"StartDate", "2026-12-01"}, {"EndDate", "2027-06-30"},
                           {"StartTime", "05:00"}, {"EndTime", "23:00"}}
            << QVariantMap{{"OutPay", 90000.0}, {"StartDate", "2026-11-01"}, {"EndDate", "2026-12-31"},
                           {"StartTime", "06:00"}, {"EndTime", "22:00"}, {"Status", "True"}};
        QTest::addRow("day ticket") << "ticket" << "일반회원" << QVariantMap{{"OutPay", 9000}} << kTotals;
        QTest::addRow("locker log") << "locker" << "일반회원" << QVariantMap{{"Gubun", "대여"}, {"Pay", 10000}} << kTotals;
    }

    // Builds two members of the same kind and two history rows for the first, deletes the newer
    // row while the second member is current, then checks the rows, the corrected totals and the
    // member who must not change.
    void historyRow()
    {
        QFETCH(QString, kind);
        QFETCH(QString, gubun);
        QFETCH(QVariantMap, row);
        QFETCH(QVariantMap, expected);
        DataFixture f;
        QVERIFY(f.start());
        Table *m = Dm->DbGomast;
        m->setIndexName("IGono");
        addRow(m, {{"Gono", "00002"}, {"Name", "다른회원"}, {"Gubun", gubun}, {"OutPay", 1}, {"Incount", 1}});
        QVariantMap member = kTotals;
        // Inserting a map replaces values under keys already present and adds the others, so
        // kTotals itself stays as it is and only this copy gains the member's details.
        member.insert({{"Gono", "00001"}, {"Name", "김철수"}, {"Gubun", gubun}, {"ExpireDate", "2027-01-31"},
                       {"StartDate", "2026-01-01"}, {"EndDate", "2026-12-31"}, {"Status", "X"}});
        addRow(m, member);
        QVERIFY(m->findKey({"00001"}));

        Table *t = tableOf(kind);
        // An older row that must stay, then the row to delete, which the grid shows first.
        QVariantMap older{{"Gono", "00001"}, {"GDate", "2026-11-01"}, {"InDate", "2026-11-01"}};
        if (kind == "enrolment")
            older.insert({{"StartDate", "2026-11-01"}, {"EndDate", "2026-12-31"}, {"StartTime", "06:00"}, {"EndTime", "22:00"}});
        QVariantMap doomed = row;
        doomed.insert({{"Gono", "00001"}, {"GDate", "2026-12-16"}, {"InDate", "2026-12-16"}});
        // One set of values serves all the tables, so fields the current table lacks are dropped
        // here. A misspelt field name in a case would vanish the same way, without an error.
        for (auto *values : {&older, &doomed}) {
            if (kind == "ticket")
                values->remove("Gono");
            // keys() returns a list of its own, so removing entries from the map does not disturb
            // the loop.
            for (const QString &k : values->keys())
                if (t->fieldIndex(k) < 0)
                    values->remove(k);
        }
        addRow(t, older);
        addRow(t, doomed);
        QVERIFY(t->hasRow());
        // The bookmark is the rowid, as the count by rowid below relies on. It is taken now, while
        // the doomed row is still current.
        const qint64 doomedId = t->bookmark();
        if (kind != "ticket")
            QCOMPARE(t->recNo(), 0); // newest first
        // The screen has moved on to the other member meanwhile.
        QVERIFY(m->findKey({"00002"}));

        QVERIFY(deleteRow(kind, doomedId));

        const QString table = tableName(kind);
        QCOMPARE(sqlInt("SELECT COUNT(*) FROM " + table + " WHERE rowid = ?", {doomedId}), 0);
        QCOMPARE(sqlInt("SELECT COUNT(*) FROM " + table), 1);
        // This second call comes before the totals are compared, so a correction applied twice
        // would show: Incount would be 3 instead of 4.
        QVERIFY(!deleteRow(kind, doomedId)); // gone: nothing more to do
        // The delete works on the database, so the table has to be read again before its fields
        // show the new totals. The refresh must also leave the current member where it was.
        m->refresh();
        QCOMPARE(m->fieldByName("Gono").asString(), QStringLiteral("00002"));
        QVERIFY(m->findKey({"00001"}));
        for (auto it = expected.begin(); it != expected.end(); ++it) {
            if (it.value().typeId() == QMetaType::QString)
                QCOMPARE(m->fieldByName(it.key()).asString(), it.value().toString());
            else
                QCOMPARE(m->fieldByName(it.key()).asFloat(), it.value().toDouble());
        }
        // The stored row says the same, and the other member is untouched.
        QCOMPARE(Dm->Database.scalar("SELECT OutPay FROM Gomast WHERE Gono = '00001'").toDouble(),
                 m->fieldByName("OutPay").asFloat());
        // The other member was added without a Status, so it must still be null; a delete that
        // corrected the current member would change one of these three values.
        QCOMPARE(firstRow("SELECT OutPay, Incount, Status FROM Gomast WHERE Gono = '00002'"), (QVariantList{1.0, 1.0, QVariant()}));
    }

    // A missing row is reported as false, not as an exception, and no total moves: Incount stays
    // 3.
    void rowNotStoredDoesNothing()
    {
        DataFixture f;
        QVERIFY(f.start());
        addRow(Dm->DbGomast, {{"Gono", "00001"}, {"Incount", 3}});
        for (const QString kind : {"visit", "enrolment", "sale", "coupon", "ticket", "locker"})
            QVERIFY2(!deleteRow(kind, 1), qPrintable(kind));
        QVERIFY(!MemberDelete::deleteMember(Dm->Database, 99, ImagesPath));
        QCOMPARE(sqlInt("SELECT Incount FROM Gomast"), 3);
        QCOMPARE(sqlInt("SELECT COUNT(*) FROM Gomast"), 1);
    }

    // Counterpart of the older-enrolment case in historyRow: the remaining enrolment ended on
    // 2025-03-31, so there is nothing to fall back on. The member's dates are emptied and Status
    // becomes "False".
    void periodMemberLosesItsLastEnrolment()
    {
        DataFixture f;
        QVERIFY(f.start());
        addRow(Dm->DbGomast, {{"Gono", "00001"}, {"Gubun", "기간회원"}, {"StartDate", "2026-12-01"},
                              {"EndDate", "2027-02-28"}, {"Status", "True"}});
        // One enrolment ended long ago, the running one goes.
        addRow(Dm->DbRegistry, {{"Gono", "00001"}, {"GDate", "2025-01-01"}, {"StartDate", "2025-01-01"}, {"EndDate", "2025-03-31"}});
        addRow(Dm->DbRegistry, {{"Gono", "00001"}, {"GDate", "2026-12-01"}, {"StartDate", "2026-12-01"}, {"EndDate", "2027-02-28"}});
        // addRow leaves the new row current, so the bookmark belongs to the enrolment added last,
        // the running one.
        QVERIFY(MemberDelete::deleteEnrolment(Dm->Database, Dm->DbRegistry->bookmark()));
        Table *m = Dm->DbGomast;
        m->refresh();
        QCOMPARE(m->fieldByName("StartDate").asString(), QString());
        QCOMPARE(m->fieldByName("EndDate").asString(), QString());
        QCOMPARE(m->fieldByName("Status").asString(), QStringLiteral("False"));
    }

    // The member's sex decides which of the two locker tables is cleared; the other must keep its
    // row even though it holds the same member number.
    void memberWithEverything_data()
    {
        QTest::addColumn<QString>("sex");
        QTest::addColumn<QString>("clearedLockers");
        QTest::addColumn<QString>("keptLockers");
        QTest::addRow("man") << "남" << "Raca" << "Raca1";
        QTest::addRow("woman") << "여" << "Raca1" << "Raca";
        QTest::addRow("sex not given counts as a woman") << "" << "Raca1" << "Raca";
    }

    void memberWithEverything()
    {
        QFETCH(QString, sex);
        QFETCH(QString, clearedLockers);
        QFETCH(QString, keptLockers);
        DataFixture f;
        QVERIFY(f.start());
        QVERIFY(QDir().mkpath(ImagesPath));
        QFile photo(ImagesPath + "00001.jpg");
        QVERIFY(photo.open(QIODevice::WriteOnly));
        photo.write("jpeg");
        photo.close();

        Table *m = Dm->DbGomast;
        addRow(m, {{"Gono", "00002"}, {"Name", "남은회원"}});
        addRow(Dm->DbVisit, {{"Gono", "00002"}, {"InDate", "2026-12-01"}});
        // Added after the other member so that it is the current row when its bookmark is passed
        // to deleteMember below.
        addRow(m, {{"Gono", "00001"}, {"Name", "떠날회원"}, {"Sex", sex}, {"imgpath", "00001.jpg"}, {"RacaNo", "7"}});
        addRow(Dm->DbVisit, {{"Gono", "00001"}, {"InDate", "2026-12-01"}});
        addRow(Dm->DbRegistry, {{"Gono", "00001"}, {"GDate", "2026-12-01"}});
        addRow(Dm->DbInout, {{"Gono", "00001"}, {"Gjong", "매출"}});
        addRow(Dm->DbInout3, {{"Gono", "00001"}, {"Cnt", 10}});
        addRow(Dm->DbRacaUsed, {{"Gono", "00001"}, {"Gubun", "대여"}});
        addRow(Dm->DbInout2, {{"GDate", "2026-12-01"}, {"OutPay", 9000}});
        // Both locker tables get the same two lockers: 7 held by the leaving member, 8 by the one
        // who stays. Clearing the wrong table, or too many rows, therefore shows in the counts.
        for (const char *lockers : {"Raca", "Raca1"}) {
            Dm->Database.exec(QString("INSERT INTO %1 (RacaNo, Gono, Name, sDate, eDate, Pay, prePay, Status) "
                                      "VALUES (7, '00001', '떠날회원', '2026-12-01', '2027-01-01', 10000, 5000, 1)").arg(lockers));
            Dm->Database.exec(QString("INSERT INTO %1 (RacaNo, Gono, Name, Status) VALUES (8, '00002', '남은회원', 1)").arg(lockers));
        }
        QCOMPARE(m->fieldByName("Gono").asString(), QStringLiteral("00001"));

        // Starts as false, so the check further down passes only if deleteMember sets it.
        bool photoRemoved = false;
        QVERIFY(MemberDelete::deleteMember(Dm->Database, m->bookmark(), ImagesPath, &photoRemoved));
        m->refresh();

        QCOMPARE(sqlInt("SELECT COUNT(*) FROM Gomast"), 1);
        for (const char *table : {"Visit", "Registry", "Inout", "Inout3", "RacaUsed"})
            QCOMPARE(sqlInt(QString("SELECT COUNT(*) FROM %1 WHERE Gono = '00001'").arg(table)), 0);
        QCOMPARE(sqlInt("SELECT COUNT(*) FROM Visit WHERE Gono = '00002'"), 1);
        QCOMPARE(sqlInt("SELECT COUNT(*) FROM Inout2"), 1); // day tickets belong to nobody
        // The locker itself stays as a row and is only emptied: holder and dates become NULL,
        // amounts and Status 0.
        QCOMPARE(sqlInt("SELECT COUNT(*) FROM " + clearedLockers + " WHERE RacaNo = 7 AND Gono IS NULL AND Name IS NULL "
                       "AND sDate IS NULL AND eDate IS NULL AND Pay = 0 AND prePay = 0 AND Status = 0"), 1);
        QCOMPARE(sqlInt("SELECT COUNT(*) FROM " + keptLockers + " WHERE RacaNo = 7 AND Gono = '00001' AND Status = 1"), 1);
        for (const char *lockers : {"Raca", "Raca1"})
            QCOMPARE(sqlInt(QString("SELECT COUNT(*) FROM %1 WHERE RacaNo = 8 AND Gono = '00002'").arg(lockers)), 1);
        QVERIFY(photoRemoved);
        QVERIFY(!QFile::exists(ImagesPath + "00001.jpg"));
        QCOMPARE(m->fieldByName("Gono").asString(), QStringLiteral("00002"));
    }

    void failedMemberDeleteKeepsEverything()
    {
        DataFixture f;
        QVERIFY(f.start());
        QVERIFY(QDir().mkpath(ImagesPath));
        QFile photo(ImagesPath + "00001.jpg");
        QVERIFY(photo.open(QIODevice::WriteOnly));
        photo.close();
        addRow(Dm->DbGomast, {{"Gono", "00001"}, {"Sex", "남"}, {"imgpath", "00001.jpg"}});
        addRow(Dm->DbVisit, {{"Gono", "00001"}, {"InDate", "2026-12-01"}});
        Dm->Database.exec("INSERT INTO Raca (RacaNo, Gono, Status) VALUES (1, '00001', 1)");
        // The member row itself cannot go (a locked table, say): nothing may be half done.
        Dm->Database.exec("CREATE TEMP TRIGGER no_delete BEFORE DELETE ON Gomast BEGIN SELECT RAISE(ABORT, 'locked'); END");
        // The trigger aborts the DELETE on Gomast, which surfaces as DbError. Being a TEMP trigger
        // it exists only on this connection, so the deletion has to run through the same Database
        // object.
        QVERIFY_THROWS_EXCEPTION(DbError, MemberDelete::deleteMember(Dm->Database, Dm->DbGomast->bookmark(), ImagesPath));
        QCOMPARE(sqlInt("SELECT COUNT(*) FROM Gomast"), 1);
        QCOMPARE(sqlInt("SELECT COUNT(*) FROM Visit"), 1);
        QCOMPARE(sqlInt("SELECT COUNT(*) FROM Raca WHERE Gono = '00001' AND Status = 1"), 1);
        // A rollback cannot bring a file back, so the photo may go only once the database part has
        // succeeded.
        QVERIFY(QFile::exists(ImagesPath + "00001.jpg"));
        QVERIFY(Dm->DbGomast->hasRow());
        QCOMPARE(Dm->DbVisit->recordCount(), 1);
        // A transaction left open after the failure would take in the writes that follow.
        QCOMPARE(Dm->Database.transactionDepth(), 0);
    }

    // Another desk checks the member in while visits are deleted here: every correction counts
    // from the visits as stored, so the member's visit count stays the number of its visits.
    void visitsDeletedWhileAnotherDeskChecksIn()
    {
        DataFixture f;
        QVERIFY(f.start());
        addRow(Dm->DbGomast, {{"Gono", "00001"}, {"Gubun", "일반회원"}, {"Incount", 0}});
        QProcess desk;
        desk.start(TestSupport::builtProgram("tests/members/members_durability_writer"), {"visits"});
        QVERIFY2(desk.waitForStarted(), qPrintable(desk.errorString()));
        // One visit deleted for every two the other desk reports.
        int deleted = 0, reported = 0;
        QElapsedTimer t;
        t.start();
        // The time limit keeps a stalled writer from hanging the test; the one-second wait inside
        // lets the limit be checked again even when no output comes.
        while (deleted < 40 && t.elapsed() < 60000) {
            if (!desk.canReadLine())
                desk.waitForReadyRead(1000);
            // canReadLine holds back a line that has only partly arrived. startsWith adds 1 for a
            // visit line and 0 for any other.
            while (desk.canReadLine())
                reported += desk.readLine().startsWith("visit");
            // The first delete waits for 2 reported visits, the fortieth for 80, so deletes are
            // spread between the other desk's writes and visits are left over at the end.
            if (reported < 2 * (deleted + 1))
                continue;
            const QVariant newest = Dm->Database.scalar("SELECT max(rowid) FROM Visit WHERE Gono = '00001'");
            if (MemberDelete::deleteVisit(Dm->Database, newest.toLongLong()))
                ++deleted;
        }
        // The writer must have ended before the final counts, or a check-in between the two
        // queries would make them differ.
        desk.kill();
        QVERIFY(desk.waitForFinished());
        QCOMPARE(deleted, 40);
        QVERIFY(countRows("Visit") > 0); // the other desk went on meanwhile
        // Incount started at 0 with no visits, so both sides must agree: 95 check-ins and 40
        // deletes would leave 55 in each. A correction based on an outdated Incount would
        // overwrite a check-in and break this.
        QCOMPARE(sqlInt("SELECT Incount FROM Gomast"), countRows("Visit"));
    }
};

// Runs the tests on a QCoreApplication, so no display is needed. The .moc include that follows is
// required because a Q_OBJECT class is declared in this .cpp.
QTEST_GUILESS_MAIN(TestCustomerDelete)
#include "tst_customerdelete.moc"
