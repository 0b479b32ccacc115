// This year's birthday and age: the rule, and the recompute over every member.
#include "members/Birthday.h"
#include "DataFixture.h"
#include "common/SolarLunar.h"
#include "members/uBirthDayCalcu.h"
#include <QProgressBar>
#include <QTest>

namespace {

// Empty texts are stored as NULL, not as empty strings, so the tests cover members whose birthday
// or calendar word was never filled in.
void addMember(const QString &gono, const QString &birthDay, const QString &em, const QString &yBirthDay, double nai)
{
    Dm->Database.exec("INSERT INTO Gomast (Gono, Name, BirthDay, bEm, yBirthDay, Nai) VALUES (?, ?, ?, ?, ?, ?)",
                      {gono, "회원" + gono, birthDay.isEmpty() ? QVariant() : QVariant(birthDay),
                       em.isEmpty() ? QVariant() : QVariant(em), yBirthDay.isEmpty() ? QVariant() : QVariant(yBirthDay), nai});
}

// Reads the stored pair with SQL, so the checks do not depend on what the member table currently
// shows.
QVariantList member(const QString &gono) { return firstRow("SELECT yBirthDay, Nai FROM Gomast WHERE Gono = ?", {gono}); }

} // namespace

// The rule is tested on its own with a given year, and then through the dialog, which takes the
// year from the fixture's clock and writes the results back.
class TestBirthday : public QObject
{
    Q_OBJECT
private slots:
    void thisYearsBirthday_data()
    {
        QTest::addColumn<QString>("birthDay");
        QTest::addColumn<QString>("em");
        QTest::addColumn<int>("year");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<bool>("dateKnown");
        QTest::addColumn<QString>("yBirthDay");
        QTest::addColumn<int>("nai");
        QTest::addColumn<int>("errorBoxes");

        // Age counts the year of birth as one: 2024 - 1980 + 1 = 45. The month and day play no
        // part, so someone born in 2024 is 1.
        QTest::addRow("solar") << "1980-02-10" << "양" << 2024 << true << true << "2024-02-10" << 45 << 0;
        QTest::addRow("solar, born this year") << "2024-07-01" << "양" << 2024 << true << true << "2024-07-01" << 1 << 0;
        // Lunar 2024-01-01 is the new year's day of 2024, 10 February.
        QTest::addRow("lunar") << "1980-01-01" << "음" << 2024 << true << true << "2024-02-10" << 45 << 0;
        // Lunar 2024-12-25 is 2025-01-24: the birthday of this solar year is lunar 2023-12-25.
        QTest::addRow("lunar into next year") << "1975-12-25" << "음" << 2024 << true << true << "2024-02-04" << 50 << 0;
        // The twelfth lunar month of 2024 has 29 days: the converter says so, the date is empty.
        QTest::addRow("lunar day rejected") << "1990-12-30" << "음" << 2024 << true << true << "" << 35 << 1;
        // Without a calendar word the day cannot be placed in this year, but the year of birth
        // still gives 2024 - 2000 + 1 = 25. The result is valid while dateKnown stays false.
        QTest::addRow("neither word: age only") << "2000-05-05" << "" << 2024 << true << false << "" << 25 << 0;
        QTest::addRow("empty") << "" << "양" << 2024 << false << false << "" << 0 << 0;
        // An impossible day makes the whole result invalid, with age 0, although its year could be
        // read. No error box appears, unlike for a lunar day that the converter rejects.
        QTest::addRow("no such day") << "1980-02-30" << "양" << 2024 << false << false << "" << 0 << 0;
        QTest::addRow("not a date") << "1980.02.10" << "음" << 2024 << false << false << "" << 0 << 0;
    }
    void thisYearsBirthday()
    {
        QFETCH(QString, birthDay);
        QFETCH(QString, em);
        QFETCH(int, year);
        TestSupport::FakeClock clock;
        TestSupport::ScriptedDialogs dialogs;
        TSolarLunar converter;
        // Cleared after the converter has been built, so that only boxes raised by the calculation
        // itself are counted.
        dialogs.clear();
        ThisYearBirthday b = CalcThisYearBirthday(birthDay, em, year, converter);
        QTEST(b.valid, "valid");
        QTEST(b.dateKnown, "dateKnown");
        QTEST(b.yBirthDay, "yBirthDay");
        QTEST(b.nai, "nai");
        QTEST(int(dialogs.shown.size()), "errorBoxes");
    }

    void recomputeEveryMember()
    {
        DataFixture f; // today is 2026-12-17
        QVERIFY(f.start());
        // The old values are deliberately out of date, 2020 and 31, so that the recompute has
        // something to replace.
        addMember("00001", "1990-07-01", "양", "2020-07-01", 31);
        addMember("00002", "1980-01-01", "음", "", 0);        // lunar new year 2026: 17 February
        addMember("00003", "", "양", "2019-03-03", 9);         // no birthday: left alone
        addMember("00004", "2000-05-05", "", "1999-01-01", 3); // no calendar word: age only
        addMember("00005", "1975-12-25", "음", "", 0);        // lunar 2026-12-25 lies in 2027
        Dm->DbGomast->refresh();

        TFrmBirthDayCalcu dlg;
        dlg.btnOkClick();
        QCOMPARE(f.dialogs.texts(), QStringList{"완료 되었습니다."});
        QCOMPARE(member("00001"), (QVariantList{"2026-07-01", 37.0}));
        QCOMPARE(member("00002"), (QVariantList{"2026-02-17", 47.0}));
        // Without a birthday neither field is touched, so even the outdated 2019 date and the age
        // 9 stay.
        QCOMPARE(member("00003"), (QVariantList{"2019-03-03", 9.0}));
        // Only the age moves, from 3 to 2026 - 2000 + 1 = 27; the old date is kept, not emptied.
        QCOMPARE(member("00004"), (QVariantList{"1999-01-01", 27.0}));
        // Lunar 2025-12-25: the twelfth month began on 19 January 2026.
        QCOMPARE(member("00005"), (QVariantList{"2026-02-12", 52.0}));
        QCOMPARE(dlg.bar1->value(), dlg.bar1->maximum());
        // The bar counts all five members, including the one without a birthday, and has to reach
        // its end.
        QCOMPARE(dlg.bar1->maximum(), 5);
        // The member table shows the new values.
        QVERIFY(Dm->DbGomast->locate("Gono", "00001"));
        // Read through the table without a refresh by the test, so the recompute has to bring the
        // table up to date itself.
        QCOMPARE(Dm->DbGomast->fieldByName("yBirthDay").asString(), QStringLiteral("2026-07-01"));
    }

    void recomputeFollowsAnOrderItChanges()
    {
        // Ordered by this year's birthday, every member is still met exactly once.
        DataFixture f;
        QVERIFY(f.start());
        // The old dates ascend while the birthdays descend: member 1 goes from 2000-01-01 to
        // 2026-01-30, member 30 from 2000-01-30 to 2026-01-01. Rewriting a row thus moves it
        // behind those still waiting, which would upset a loop that simply steps along the live
        // order.
        for (int i = 1; i <= 30; ++i)
            addMember(QString::asprintf("%05d", i), QString::asprintf("1990-01-%02d", 31 - i), "양",
                      QString::asprintf("2000-01-%02d", i), 0);
        Dm->DbGomast->setIndexFieldNames("yBirthDay");
        TFrmBirthDayCalcu dlg;
        dlg.btnOkClick();
        // A skipped member would keep its date in 2000 and age 0 and be missing from the count.
        // The expected age is 2026 - 1990 + 1 = 37.
        QCOMPARE(Dm->Database.scalar("SELECT count(*) FROM Gomast WHERE yBirthDay LIKE '2026-01-%' AND Nai = 37").toInt(), 30);
    }

    // With no members even the completion message is left out.
    void recomputeOnNoMembersDoesNothing()
    {
        DataFixture f;
        QVERIFY(f.start());
        TFrmBirthDayCalcu dlg;
        dlg.btnOkClick();
        QVERIFY(f.dialogs.shown.isEmpty());
    }
};

QTEST_MAIN(TestBirthday)
#include "tst_birthday.moc"
