// The process-wide routines: last-run stamp, birthday greeting and new member rows.
#include "DataFixture.h"
#include "common/IniFile.h"
#include "masterdata/uGloval.h"
#include "masterdata/uMessage.h"
#include "data/UserAction.h"
#include <QLabel>
#include <QPushButton>

namespace {

// The rows go in by SQL, behind the back of Dm->DbGomast, so the refresh at the end is what brings
// them into the table object. Names are derived from the numbers: "00041" becomes 회원00041. An
// empty list inserts nothing.
void addMembers(const QStringList &numbers)
{
    for (const QString &n : numbers)
        Dm->Database.exec(QStringLiteral("INSERT INTO %1 (Gono, Name) VALUES (?, ?)").arg(Dm->DbGomast->quotedTable()),
                          {n, QStringLiteral("회원") + n});
    Dm->DbGomast->refresh();
}

// Counts in the database, not through the table's cursor, so a row that is still being inserted
// and not yet posted does not count.
int memberCount() { return Dm->Database.scalar("SELECT COUNT(*) FROM " + Dm->DbGomast->quotedTable()).toInt(); }

} // namespace

// Every test builds its own DataFixture as its first step and starts it before touching Dm; rows
// and setup values are then put in place before the routine under test is called.
class TestUGlobal : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test runs this after each test function and data row, also when a check has failed and
    // returned early. The handler set in newMemberGoesToTheEntryDialog captures locals by
    // reference, so it must not outlive that test, and the AppendMemberWithNumber tests rely on no
    // entry dialog being set.
    void cleanup() { SetMemberEntryDialog(nullptr); }

    // ---- StampLastExec
    void lastRunStamp()
    {
        DataFixture f;
        QVERIFY(f.start());
        // Without the file there is no earlier stamp, so the first call has to write both the date
        // and the flag.
        QFile::remove(IniFileName);
        f.clock.setDate(QDate(2023, 12, 30));
        StampLastExec();
        IniFile ini(IniFileName);
        QCOMPARE(ini.readString("LastExec", "0"), "2023-12-30");
        QCOMPARE(ini.readString("LastExec", "1"), "False");

        // Same year: only the date moves.
        ini.deleteKey("LastExec", "1");
        f.clock.setDate(QDate(2023, 12, 31));
        StampLastExec();
        QCOMPARE(ini.readString("LastExec", "0"), "2023-12-31");
        // The absence of the key is what shows that the flag was not rewritten. Comparing its
        // value could not, because a rewrite would give "False" again.
        QVERIFY(!ini.valueExists("LastExec", "1"));

        // A new year writes the flag again.
        f.clock.setDate(QDate(2024, 1, 2));
        StampLastExec();
        QCOMPARE(ini.readString("LastExec", "0"), "2024-01-02");
        QCOMPARE(ini.readString("LastExec", "1"), "False");

        // An existing file without the section counts as a new year too.
        ini.eraseSection("LastExec");
        // The clock still stands on 2024-01-02, the date stamped just before, so only the missing
        // section can make the flag come back.
        StampLastExec();
        QCOMPARE(ini.readString("LastExec", "1"), "False");
        QVERIFY(f.dialogs.shown.isEmpty());
    }

    // ---- ShowBirthdayGreeting (today is 2026-12-17)
    void birthdayGreeting_data()
    {
        QTest::addColumn<QString>("birthday");
        QTest::addColumn<int>("birthChk");
        QTest::addColumn<bool>("greets");
        // The window is inclusive and runs both ways: 14 December is 3 days before the 17th, and 3
        // is still within 3, while the 13th is 4 days off and is not.
        QTest::addRow("3 days ago, window 3") << "2026-12-14" << 3 << true;
        QTest::addRow("4 days ago, window 3") << "2026-12-13" << 3 << false;
        QTest::addRow("3 days ahead, window 3") << "2026-12-20" << 3 << true;
        QTest::addRow("4 days ahead, window 3") << "2026-12-21" << 3 << false;
        QTest::addRow("today, window 0") << "2026-12-17" << 0 << true;
        QTest::addRow("tomorrow, window 0") << "2026-12-18" << 0 << false;
        // From 17 December to 1 January is 15 days, exactly the window. The distance is counted in
        // days across the year end, not by comparing month and day.
        QTest::addRow("across the year") << "2027-01-01" << 15 << true;
        QTest::addRow("no date") << "" << 3 << false;
        // A window of 400 days would reach any date in 2026, so only the rejection of 30 February
        // can keep the greeting away.
        QTest::addRow("not a date") << "2026-02-30" << 400 << false;
    }
    void birthdayGreeting()
    {
        QFETCH(QString, birthday);
        QFETCH(int, birthChk);
        QFETCH(bool, greets);
        DataFixture f;
        QVERIFY(f.start());
        setSetup({{"BirthChk", birthChk}});
        // The member is entered through the table rather than by SQL. ShowBirthdayGreeting takes
        // no argument, so the member has to reach it through the shared data module.
        Table *g = Dm->DbGomast;
        g->append();
        g->fieldByName("Gono").setAsString("00001");
        g->fieldByName("Name").setAsString("홍길동");
        g->fieldByName("yBirthDay").setAsString(birthday);
        g->post();

        TestSupport::ModalScript script;
        QString line1, line2;
        // The handler must be registered before the greeting is shown, since the call blocks while
        // the dialog is open. The label texts are copied here because the dialog may be gone once
        // the call returns; the click closes it and sets the result that is handed back.
        script.on("FrmMessage", [&](QDialog *d) {
            auto *m = static_cast<TFrmMessage *>(d);
            line1 = m->lblFirstLine->text();
            line2 = m->lblSecondLine->text();
            m->btnClose->click();
            return d->result();
        });
        ShowBirthdayGreeting();
        QCOMPARE(script.opened.size(), greets ? 1 : 0);
        if (greets) {
            QCOMPARE(line1, "홍길동님의");
            QCOMPARE(line2, "생일[" + birthday + "] 을 축하드립니다.");
        }
        QVERIFY(f.dialogs.shown.isEmpty());
    }

    // ---- next member number
    void nextMemberNumber_data()
    {
        QTest::addColumn<QStringList>("existing");
        QTest::addColumn<int>("readEnd");
        QTest::addColumn<QString>("next");
        // The highest number plus one, padded with zeros to readEnd digits: 41 + 1 = 42, which
        // becomes 00042 for a width of 5. The order in which the numbers were stored does not
        // matter.
        QTest::addRow("after 00041") << QStringList{"00012", "00041", "00007"} << 5 << "00042";
        QTest::addRow("empty table") << QStringList{} << 5 << "00001";
        QTest::addRow("no padding") << QStringList{"41"} << 0 << "42";
        // A width of 26 gives no padding at all, just as 0 does.
        QTest::addRow("mask past 25") << QStringList{"41"} << 26 << "42";
        // The width is a minimum: 99999 + 1 has six digits and is not cut to three.
        QTest::addRow("longer stays whole") << QStringList{"99999"} << 3 << "100000";
        // Text order would take "0099" as the last and give the existing "00100".
        QTest::addRow("mixed widths") << QStringList{"00100", "0099", "98"} << 5 << "00101";
        // Values are compared, not lengths: 41 beats the ten-character 0000000040, and 42 is then
        // padded to the width asked for, not to that of the stored numbers.
        QTest::addRow("wider card numbers") << QStringList{"00041", "0000000040"} << 8 << "00000042";
        // Only numbers made of digits alone take part. 0009 is the one left here, so the next is
        // 10, padded to 0010; reading the digits out of A900 would have given 901.
        QTest::addRow("letters ignored") << QStringList{"A900", "12B", "0009", "7-7"} << 4 << "0010";
        QTest::addRow("all zeros") << QStringList{"0000"} << 4 << "0001";
        // Twenty nines do not fit a 64-bit integer, so neither finding the highest number nor
        // adding one may go through such a type.
        QTest::addRow("beyond 64 bits") << QStringList{"99999999999999999999"} << 5 << "100000000000000000000";
    }
    void nextMemberNumber()
    {
        QFETCH(QStringList, existing);
        QFETCH(int, readEnd);
        QFETCH(QString, next);
        DataFixture f;
        QVERIFY(f.start());
        addMembers(existing);
        QCOMPARE(NextMemberNumber(Dm->Database, readEnd), next);
    }

    // ---- new member rows
    void newMemberGoesToTheEntryDialog()
    {
        DataFixture f;
        QVERIFY(f.start());
        setSetup({{"ReadEnd", 5}});
        addMembers({"00041"});
        QString gono, name, state;
        QVariantMap values;
        MemberEntry handed;
        // Stands in for the entry dialog. AppendNewMember only hands over the number and name;
        // making and posting the row is left to this handler.
        SetMemberEntryDialog([&](const MemberEntry &member) {
            handed = member;
            // The row the entry dialog makes of what it is handed.
            Table *g = Dm->DbGomast;
            g->append();
            FillNewMemberRow(*g, member.number, member.name);
            // State and field values are taken before the post, so they show what FillNewMemberRow
            // itself did: it fills the row that append opened and leaves it unposted.
            state = g->state() == DataSet::dsInsert ? "insert" : "other";
            for (const char *field : {"Gono", "Name", "Gubun", "Status", "Incount", "Outcount", "Jancount", "OutPay",
                                      "BonusJanPay", "MiPay", "Nai", "FirstDate", "LastDate", "StartDate", "EndDate",
                                      "Dmto", "Dmyn", "Juso11", "TotalPay"})
                values[field] = g->fieldByName(field).asString();
            g->post();
        });
        AppendNewMember("김철수");
        QCOMPARE(state, "insert");
        // Row 0 goes with a member that is not stored yet, and numberIsNext marks the number as
        // worked out from the table (41 + 1), not read from a card.
        QCOMPARE(handed.row, 0);
        QVERIFY(handed.numberIsNext);
        // StartDate and EndDate are expected as a single space, not as empty text, while Juso11
        // and TotalPay read as empty. The two filled dates are the fixture's today.
        const QVariantMap expected{{"Gono", "00042"}, {"Name", "김철수"}, {"Gubun", "기간회원"}, {"Status", "F"},
                                   {"Incount", "0"}, {"Outcount", "0"}, {"Jancount", "0"}, {"OutPay", "0"},
                                   {"BonusJanPay", "0"}, {"MiPay", "0"}, {"Nai", "0"}, {"FirstDate", "2026-12-17"},
                                   {"LastDate", "2026-12-17"}, {"StartDate", " "}, {"EndDate", " "},
                                   {"Dmto", "자택"}, {"Dmyn", "발송함"}, {"Juso11", ""}, {"TotalPay", ""}};
        // The field name is appended to both sides so that a failed comparison tells which field
        // differs.
        for (auto it = expected.begin(); it != expected.end(); ++it)
            QCOMPARE(values.value(it.key()).toString() + " " + it.key(), it.value().toString() + " " + it.key());
        QCOMPARE(Dm->DbGomast->indexFieldNames(), "Gono");
        QCOMPARE(memberCount(), 2);
    }

    // Another desk saves a member with the number a new member was given: the new member is
    // saved with the next free number, found inside the save (the entry dialog's test has the
    // other desk as a second program). A card's number is the member's own: taken, it is refused
    // and the desk told, never stored twice.
    void numberTakenMeanwhileGivesTheNext()
    {
        DataFixture f;
        QVERIFY(f.start());
        setSetup({{"ReadEnd", 5}});
        addMembers({"00041"});
        // A second connection to the same database file, so its rows arrive without the table
        // object of this desk taking part.
        SqliteDb otherDesk;
        otherDesk.open(Dm->Database.path());
        otherDesk.exec("INSERT INTO Gomast (Gono, Name) VALUES ('00042', '다른 데스크')");
        otherDesk.exec("INSERT INTO Gomast (Gono, Name) VALUES ('00043', '다른 데스크')");
        RunUserAction(Dm->Database, {}, [&] {
            // With true the number may be replaced: 00042 and 00043 are taken, so 43 + 1 gives
            // 00044. A free number is kept, even 00045, which is not the next in line.
            QCOMPARE(NumberForNewMember(Dm->Database, "00042", true), QStringLiteral("00044"));
            QCOMPARE(NumberForNewMember(Dm->Database, "00045", true), QStringLiteral("00045"));
            QCOMPARE(NumberForNewMember(Dm->Database, "00046", false), QStringLiteral("00046"));
            // With false the number is never exchanged: a free one comes back unchanged, a taken
            // one gives an empty result.
            QVERIFY(!NumberForNewMember(Dm->Database, "00041", false));
        });
        // No entry dialog is set, so this goes straight to the save. The refusal must also leave
        // the table in browse state, without a half-entered row.
        AppendMemberWithNumber("00041");
        QCOMPARE(sqlInt("SELECT COUNT(*) FROM Gomast WHERE Gono = '00041'"), 1);
        QCOMPARE(f.dialogs.texts(), QStringList{"회원번호 00041은(는) 다른 곳에서 먼저 등록되었습니다."});
        QCOMPARE(Dm->DbGomast->state(), DataSet::dsBrowse);
    }

    // ReadEnd is 8 here, yet the five digits of 70086 stay as they are: padding belongs to numbers
    // worked out by the program, not to those from a card.
    void numberFromTheCardIsKeptAsItIs()
    {
        DataFixture f;
        QVERIFY(f.start());
        setSetup({{"ReadEnd", 8}});
        // Taken before the call and compared at the end, because this path must leave the table's
        // sort order alone, whereas AppendNewMember ends with the table ordered by Gono.
        const QString order = Dm->DbGomast->indexName() + "|" + Dm->DbGomast->indexFieldNames();
        // Without an entry dialog the row is saved as it is.
        AppendMemberWithNumber("70086");
        Table *g = Dm->DbGomast;
        QCOMPARE(g->state(), DataSet::dsBrowse);
        QCOMPARE(memberCount(), 1);
        QCOMPARE(g->fieldByName("Gono").asString(), "70086");
        QCOMPARE(g->fieldByName("Name").asString(), "");
        QCOMPARE(g->fieldByName("Gubun").asString(), "기간회원");
        QCOMPARE(Dm->DbGomast->indexName() + "|" + Dm->DbGomast->indexFieldNames(), order);
    }
};

QTEST_MAIN(TestUGlobal)
#include "tst_uglobal.moc"
