// Creation and upgrade of the data folder at start-up.
#include "DataFixture.h"
#include "data/EngineServices.h"
#include "common/IniFile.h"
#include "data/ParadoxChange.h"
#include "data/SqliteDb.h"
#include <QCryptographicHash>
#include "data/RankIndex.h"
#include "data/RestoredDatabase.h"
#include "data/SearchIndex.h"
#include <QDir>
#include <QFile>
#include <QtEndian>

using TestSupport::fileDigest;

namespace {
// The fields of an index as the file holds it, in key order.
QStringList indexFields(SqliteDb &db, const QString &index)
{
    QStringList names;
    for (const auto &r : db.rows("SELECT name FROM pragma_index_info(?) ORDER BY seqno", {index}))
        names << r[0].toString();
    return names;
}
} // namespace

// Each test builds its own temporary home, runs the start-up calls on it and then looks at the
// resulting file with plain SQL. Where a test has to reopen the file itself, it first lets go of
// the fixture's data module, so that the second look sees what was written to disk.
class TestSchema : public QObject
{
    Q_OBJECT
private slots:
    void freshStart()
    {
        DataFixture f;
        QVERIFY(f.start());
        QVERIFY(f.dialogs.shown.isEmpty());
        SqliteDb &db = Dm->Database;
        QStringList names = db.tableNames();
        // SQLite makes sqlite_sequence by itself for AUTOINCREMENT keys; it is taken out so that
        // the count covers the program's own tables.
        names.removeAll("sqlite_sequence");
        QCOMPARE(names.size(), 27);
        // The list is not alphabetical, since Visit and Zipcode would then come after RoadZipcode.
        // The two ends therefore also pin the order in which tableNames gives the tables.
        QCOMPARE(names.first(), QStringLiteral("Account"));
        QCOMPARE(names.last(), QStringLiteral("RoadZipcode"));
        for (const auto &t : Catalogue::tables()) {
            QCOMPARE(db.columnNames(t.name()).size(), int(t.fields.size()));
            // The carried fields stand behind the key fields in the same index, so both lists
            // joined must match what SQLite reports. Lower case on both sides keeps a mere
            // difference of letter case in a field name from counting.
            for (const auto &ix : t.indexes)
                QCOMPARE(indexFields(db, Schema::sqliteIndexName(t, ix.name)).join(',').toLower(),
                         (ix.fields + ix.carried).join(',').toLower());
        }
        QVERIFY(SearchIndex::present(db));
        QVERIFY(RankIndex::present(db, "Gomast"));
        // user_version is an integer in the SQLite header that is left to the application. A newly
        // made file must already carry the current number, or a later start could take it for an
        // older one.
        QCOMPARE(db.scalar("PRAGMA user_version").toInt(), Schema::kCurrentVersion);
        QCOMPARE(db.columnNames("Gomast").size(), 52);
        auto seed = db.rows("SELECT Reader, Port, ReadStart, ReadEnd, BirthChk, BackupDate, BackupPath, PrinterUse, TitleStr FROM Setup");
        QCOMPARE(int(seed.size()), 1);
        QCOMPARE(seed[0][0].toString(), QStringLiteral("KBTYPE"));
        QCOMPARE(seed[0][1].toString(), QStringLiteral("NONE"));
        QCOMPARE(seed[0][3].toDouble(), 5.0);
        QCOMPARE(seed[0][5].toString(), QStringLiteral("2026-12-17"));
        QCOMPARE(seed[0][6].toString(), f.home.file("Backup"));
        QCOMPARE(seed[0][7].toInt(), 0);
        QVERIFY(seed[0][8].isNull());
        QCOMPARE(IniFile(f.home.file("Vantorel.ini")).readInteger("VerInfo", "Ver"), 340);
        // The alias is asked for in lower case here and registered as KestrumII in other tests, so
        // the lookup has to ignore letter case.
        QCOMPARE(Engine::GetAliasPath("kestrumii"), f.home.dataFolder());
        QCOMPARE(DataPath, f.home.dataFolder());
        QCOMPARE(ImagesPath, f.home.file("Images/"));
        QCOMPARE(Dm->DbGomast->fieldInfo(Dm->DbGomast->fieldIndex("Gono")).label, QStringLiteral("회원번호"));
    }

    // The whole schema of an empty folder is made in a few commits, not one per table: each
    // commit costs a round of syncs, and a second program finds the schema whole or missing.
    void emptyFolderIsMadeInFewCommits()
    {
        // The start-up calls are made directly rather than through DataFixture, so that the
        // counter read below covers these two calls and nothing else.
        TestSupport::TempHome home;
        TestSupport::FakeClock clock;
        TestSupport::ScriptedDialogs dialogs;
        QVERIFY(Schema::CreateDatabase());
        QVERIFY(Schema::UpgradeDatabase());
        Schema::clearDataPath();
        QVERIFY(dialogs.shown.isEmpty());
        QFile f(Engine::databaseFile(home.dataFolder()));
        QVERIFY(f.open(QIODevice::ReadOnly));
        // The SQLite header is the first 100 bytes of the file, and its numbers are big-endian
        // whatever the machine, hence the conversion below.
        const QByteArray header = f.read(100);
        // The file change counter: one more for every transaction that wrote to the file.
        const quint32 commits = qFromBigEndian<quint32>(header.constData() + 24);
        // The file did not exist before this test, so the counter is the total so far. The limit
        // of 3 leaves some room, while one commit for each of the 27 tables would go far past it.
        QVERIFY2(commits <= 3, qPrintable(QString::number(commits)));
    }

    // An index that an older version made over fewer fields is made again at start-up and in a
    // restored file, with every row still found through it.
    void olderIndexIsMadeAgain_data()
    {
        // Both rows start from the same outdated index and must end in the same state; the flag
        // just picks the route, start-up or the check of a restored file.
        QTest::addColumn<bool>("restore");
        QTest::addRow("start-up") << false;
        QTest::addRow("restored file") << true;
    }
    void olderIndexIsMadeAgain()
    {
        QFETCH(bool, restore);
        DataFixture f;
        QVERIFY(f.start());
        f.insert("Visit", {{"Gono", "0001"}, {"InDate", "2024-01-02"}, {"Incount", 1.0}});
        f.insert("Visit", {{"Gono", "0002"}, {"InDate", "2024-01-03"}, {"Incount", 2.0}});
        // The replacement keeps the name and lacks just Incount. A check for the index name alone
        // would find nothing to do, so the fields have to be compared.
        Dm->Database.execScript("DROP INDEX Visit_IGono_InDate; "
                                "CREATE INDEX Visit_IGono_InDate ON Visit (Gono COLLATE NOCASE, InDate COLLATE NOCASE DESC);");
        // The fixture owns the data module and Dm merely points at it. Resetting the owner
        // releases the open database before the file is worked on, and Dm is cleared by hand so
        // that it does not dangle.
        f.dm.reset();
        Dm = nullptr;
        const QString file = Engine::databaseFile(f.home.dataFolder());
        if (restore) {
            // The function returns its error as text, so an empty string is success.
            QCOMPARE(RestoredDatabase::checkAndUpgrade(file), QString());
        } else {
            QVERIFY(Schema::CreateDatabase());
            QVERIFY(Schema::UpgradeDatabase());
        }
        SqliteDb db;
        db.open(file);
        QCOMPARE(indexFields(db, "Visit_IGono_InDate"), QStringList({"Gono", "InDate", "Incount"}));
        // INDEXED BY makes SQLite fail the statement rather than fall back to another plan, so the
        // rows really come through the rebuilt index. The range on its leading field walks both
        // entries in order, giving 0001,0002; an entry lost in the rebuild would shorten the text.
        QCOMPARE(db.scalar("SELECT group_concat(Gono) FROM Visit INDEXED BY Visit_IGono_InDate WHERE Gono >= '0001'").toString(),
                 QStringLiteral("0001,0002"));
        // The integrity check also compares index entries with the table rows and answers with the
        // single word ok when nothing differs.
        QCOMPARE(db.scalar("PRAGMA integrity_check").toString(), QStringLiteral("ok"));
    }

    void secondStartChangesNothingAndNeverSeedsAgain()
    {
        DataFixture f;
        QVERIFY(f.start());
        // The seed row is removed on purpose. An existing but empty Setup table must stay empty,
        // so a second seeding would show as a count of 1.
        Dm->Database.exec("DELETE FROM Setup");
        f.dm.reset();
        Dm = nullptr;
        QVERIFY(Schema::CreateDatabase());
        QVERIFY(Schema::UpgradeDatabase());
        SqliteDb db;
        db.open(Engine::databaseFile(f.home.dataFolder()));
        QCOMPARE(db.scalar("SELECT count(*) FROM Setup").toInt(), 0);
    }

    void upgradeFromAnOlderFolderKeepsRows()
    {
        TestSupport::TempHome home;
        TestSupport::ScriptedDialogs dialogs;
        // A version 320 data folder: Account keyed by No, no ExpireDate, narrow aText.
        QDir().mkpath(home.dataFolder());
        {
            // The inner block closes this connection before CreateDatabase opens the same file.
            SqliteDb db;
            Engine::openDatabase(db, Engine::databaseFile(home.dataFolder()), true);
            // Each table lacks something different: Account has the key name No where Num is
            // expected and an index built on that key, Gomast has 3 of its 52 fields, Inout3 has
            // no ExpireDate and Emoticon a shorter aText. Setup is missing altogether. The
            // inserted rows show whether the data survives each kind of change.
            db.execScript(
                "CREATE TABLE Account (No INTEGER PRIMARY KEY AUTOINCREMENT, GDate VARCHAR(10), GaejungCode VARCHAR(4), Inpay FLOAT);"
                "CREATE INDEX Account_iGDate ON Account (GDate COLLATE NOCASE, No COLLATE NOCASE);"
                "INSERT INTO Account (GDate, GaejungCode, Inpay) VALUES ('2020-01-01', '0001', 5000);"
                "CREATE TABLE Gomast (No INTEGER PRIMARY KEY AUTOINCREMENT, Gono VARCHAR(20), Name VARCHAR(20));"
                "INSERT INTO Gomast (Gono, Name) VALUES ('00001', '홍길동');"
                "CREATE TABLE Inout3 (No INTEGER PRIMARY KEY AUTOINCREMENT, Gono VARCHAR(20), Cnt INTEGER);"
                "CREATE TABLE Emoticon (Num INTEGER PRIMARY KEY AUTOINCREMENT, Gubun INTEGER, aText VARCHAR(40));"
                "INSERT INTO Emoticon (Gubun, aText) VALUES (1, '^^');");
        }
        // The version in the ini file and the alias must both be in place before the start, since
        // they present the folder as an existing installation at version 320 instead of a new one.
        IniFile(home.file("Vantorel.ini")).writeInteger("VerInfo", "Ver", 320);
        Engine::addAlias("KestrumII", {"TYPE=STANDARD", "PATH=" + home.dataFolder()});
        QVERIFY(Schema::CreateDatabase());
        QVERIFY(Schema::UpgradeDatabase());
        Schema::clearDataPath();
        SqliteDb db;
        db.open(Engine::databaseFile(home.dataFolder()));
        // The value 1 was given under the old key name No, so the rename to Num has to carry the
        // values over and not number the rows anew.
        QCOMPARE(db.scalar("SELECT Num FROM Account").toInt(), 1);
        QCOMPARE(db.scalar("SELECT Inpay FROM Account").toDouble(), 5000.0);
        // This index included the renamed key field, so it has to survive the rename or be built
        // again afterwards.
        QVERIFY(db.indexNames("Account").contains("Account_iGDate"));
        QCOMPARE(db.columnNames("Gomast").size(), 52);
        QCOMPARE(db.scalar("SELECT Name FROM Gomast WHERE Gono='00001'").toString(), QStringLiteral("홍길동"));
        QVERIFY(db.columnNames("Inout3").contains("ExpireDate"));
        // SQLite does not enforce the length in VARCHAR, so the widening shows in the declared
        // type alone and storing a longer text would prove nothing.
        QCOMPARE(db.scalar("SELECT type FROM pragma_table_info('Emoticon') WHERE name='aText'").toString(), QStringLiteral("VARCHAR(90)"));
        QCOMPARE(db.scalar("SELECT aText FROM Emoticon").toString(), QStringLiteral("^^"));
        // The old folder had no Setup table, so this upgrade both creates and seeds it, unlike a
        // start that finds the table already there and empty.
        QCOMPARE(db.scalar("SELECT count(*) FROM Setup").toInt(), 1);
        QCOMPARE(IniFile(home.file("Vantorel.ini")).readInteger("VerInfo", "Ver"), 340);
        // The key keeps counting from where it was.
        db.exec("INSERT INTO Account (GDate) VALUES ('2020-01-02')");
        QCOMPARE(db.scalar("SELECT max(Num) FROM Account").toInt(), 2);
    }

    void lostIniStillCompletesTheTables()
    {
        DataFixture f;
        QVERIFY(f.start());
        // The index on ExpireDate goes first because SQLite refuses to drop a column that an index
        // still uses. Gomast_IName is dropped as well, so that an index missing on its own, with
        // its column intact, is covered too.
        Dm->Database.execScript("DROP INDEX Gomast_IGubun_ExpireDate; ALTER TABLE Gomast DROP COLUMN ExpireDate; "
                                "DROP INDEX Gomast_IName;");
        f.dm.reset();
        Dm = nullptr;
        // Ver says current, yet the table lacks a column: every start completes it.
        QVERIFY(Schema::CreateDatabase());
        QVERIFY(Schema::UpgradeDatabase());
        SqliteDb db;
        db.open(Engine::databaseFile(f.home.dataFolder()));
        QVERIFY(db.columnNames("Gomast").contains("ExpireDate"));
        QVERIFY(db.indexNames("Gomast").contains("Gomast_IName"));
    }

    void damagedOrForeignFilesAreLeftAlone_data()
    {
        // Two of the values are markers and not file contents: an empty array asks for a halved
        // database and "foreign" for one built by another program. The garbage row is written as
        // it stands, 45 characters fifty times or 2250 bytes, well beyond the length of a SQLite
        // header.
        QTest::addColumn<QByteArray>("content");
        QTest::addRow("garbage") << QByteArray("this is not a database at all, just some text").repeated(50);
        QTest::addRow("cut short") << QByteArray();
        QTest::addRow("foreign database") << QByteArray("foreign");
    }
    void damagedOrForeignFilesAreLeftAlone()
    {
        QFETCH(QByteArray, content);
        TestSupport::TempHome home;
        TestSupport::ScriptedDialogs dialogs;
        QDir().mkpath(home.dataFolder());
        QString file = Engine::databaseFile(home.dataFolder());
        if (content.isEmpty()) {
            DataFixture f0; // a real database, then cut in half
            QVERIFY(f0.start());
            QString src = Engine::databaseFile(f0.home.dataFolder());
            // The database is released before its file is read, so that the bytes copied are those
            // of a finished file.
            f0.dm.reset();
            Dm = nullptr;
            QFile s(src);
            QVERIFY(s.open(QIODevice::ReadOnly));
            content = s.readAll();
            // Half the file keeps the header intact, so it still looks like SQLite at its start
            // while later pages are gone. Looking at the header alone would accept it.
            content.truncate(content.size() / 2);
        } else if (content == "foreign") {
            // This is a perfectly valid SQLite file, so it can be refused only for what it
            // contains.
            SqliteDb db;
            db.open(file, SqliteDb::OpenMode::ReadWriteCreate);
            db.exec("CREATE TABLE recipes (id INTEGER, title TEXT)");
            db.close();
            QFile r(file);
            QVERIFY(r.open(QIODevice::ReadOnly));
            content = r.readAll();
        }
        QFile w(file);
        QVERIFY(w.open(QIODevice::WriteOnly));
        w.write(content);
        w.close();
        // The digest is taken after the writer is closed; otherwise buffered bytes could be
        // missing from it and the later comparison would fail for the wrong reason.
        QByteArray before = fileDigest(file);
        QVERIFY(!Schema::CreateDatabase());
        // Exactly one message appears, and it names the file, so the user knows which one was
        // refused.
        QCOMPARE(dialogs.shown.size(), 1);
        QVERIFY(dialogs.lastText().contains(file));
        QCOMPARE(fileDigest(file), before);
        // A leftover journal would mean that a write transaction had been started on a file that
        // must not be touched.
        QVERIFY(!QFile::exists(file + "-journal"));
        // A refused start records no version, so the ini file must not come into being.
        QVERIFY(!QFile::exists(home.file("Vantorel.ini")));
    }

    void fileWithoutMarkIsOursOnlyWhenItsTablesAreTheCatalogues_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<bool>("ours");
        // The three rows separate the conditions: known tables with older fields pass, a known
        // table name with strange fields does not, and one unknown table is enough to reject a
        // file that also holds a known one.
        QTest::addRow("catalogue tables, older fields") << "CREATE TABLE Gomast (No INTEGER PRIMARY KEY, Gono VARCHAR(20), Name VARCHAR(20));"
                                                           "CREATE TABLE Account (No INTEGER PRIMARY KEY, GDate VARCHAR(10));" << true;
        QTest::addRow("a Visit table with other fields") << "CREATE TABLE Visit (url TEXT, seen INTEGER);" << false;
        QTest::addRow("catalogue table beside a foreign one") << "CREATE TABLE Gomast (Gono VARCHAR(20)); CREATE TABLE songs (t TEXT);" << false;
    }
    void fileWithoutMarkIsOursOnlyWhenItsTablesAreTheCatalogues()
    {
        QFETCH(QString, script);
        QFETCH(bool, ours);
        TestSupport::TempHome home;
        TestSupport::ScriptedDialogs dialogs;
        QDir().mkpath(home.dataFolder());
        QString file = Engine::databaseFile(home.dataFolder());
        {
            SqliteDb db;
            db.open(file, SqliteDb::OpenMode::ReadWriteCreate);
            db.execScript(script);
        }
        QByteArray before = fileDigest(file);
        QCOMPARE(Schema::CreateDatabase(), ours);
        Schema::clearDataPath();
        // The file is compared only when it was refused, because an accepted one may be changed by
        // the start.
        if (!ours) {
            QVERIFY(dialogs.lastText().contains(QStringLiteral("이 프로그램의 자료가 아닙니다")));
            QCOMPARE(fileDigest(file), before);
        }
    }

    void relativeAliasPathLivesInTheHomeFolder()
    {
        TestSupport::TempHome home;
        TestSupport::ScriptedDialogs dialogs;
        // The working folder is moved away from the home folder, so a path resolved against the
        // wrong one would leave a Daten folder here.
        QTemporaryDir elsewhere;
        const QString cwd = QDir::currentPath();
        QDir::setCurrent(elsewhere.path());
        Engine::addAlias("KestrumII", {"TYPE=STANDARD", "PATH=Daten"});
        // The result is kept and checked only after the working folder is restored. A failing
        // QVERIFY returns at once, which would leave the later tests running in a temporary folder
        // that is about to be deleted.
        const bool made = Schema::CreateDatabase();
        Schema::clearDataPath();
        QDir::setCurrent(cwd);
        QVERIFY(made);
        QCOMPARE(Engine::GetAliasPath("KestrumII"), home.file("Daten"));
        QVERIFY(QFile::exists(Engine::databaseFile(home.file("Daten"))));
        QVERIFY(!QFileInfo::exists(elsewhere.path() + "/Daten"));
    }

    void unusableDataPathEndsTheStart()
    {
        TestSupport::TempHome home;
        TestSupport::ScriptedDialogs dialogs;
        // Two levels above Data are missing. A single missing folder is created, as with Daten in
        // the test before, but a missing parent chain stops the start. The odd spaces and capitals
        // check that the alias is still recognised and no second one is added.
        Engine::addAlias(" kestrumII ", {"TYPE=STANDARD", "PATH=" + home.file("missing/parent/Data")});
        QVERIFY(!Schema::CreateDatabase());
        QCOMPARE(dialogs.lastText(), QStringLiteral("데이터 경로를 만들 수 없습니다."));
        QCOMPARE(Engine::aliasNames().size(), 1); // the differently written alias counts as present
        QVERIFY(!QFile::exists(home.file("Vantorel.ini")));
    }

    void restructureKeepsRowsAndRefusesUnknownFields()
    {
        DataFixture f;
        QVERIFY(f.start());
        Dm->Database.exec("INSERT INTO Zipcode (Zipcode, Dong) VALUES ('100011', '명동')");
        TParadoxChange change(Dm->Database);
        // The table is given with its .db ending and still has to reach the SQL table Zipcode.
        change.TableName = "Zipcode.db";
        change.ChangeFieldSize("Dong", 60);
        // The value is written between the two changes, so it has to travel through the rename to
        // Village.
        Dm->Database.exec("UPDATE Zipcode SET Ri = 'abc'");
        change.ChangeFieldName("Ri", "Village");
        // Text still compares without letter case after the rebuild.
        QCOMPARE(Dm->Database.scalar("SELECT count(*) FROM Zipcode WHERE Village = 'ABC'").toInt(), 1);
        QCOMPARE(Dm->Database.scalar("SELECT Dong FROM Zipcode WHERE Zipcode='100011'").toString(), QStringLiteral("명동"));
        QVERIFY(Dm->Database.indexNames("Zipcode").contains("Zipcode_Idong"));
        QVERIFY(Dm->Database.columnNames("Zipcode").contains("Village"));
        // An unknown field must raise an error instead of passing silently as a change that did
        // nothing.
        QVERIFY_THROWS_EXCEPTION(DbError, change.ChangeFieldName("Nothing", "X"));
        QCOMPARE(TParadoxChange::FieldTypeToBde(14), 271);
        QCOMPARE(TParadoxChange::FieldTypeToBde(128 + 6), 7);
        QCOMPARE(TParadoxChange::FieldTypeToBde(20), 0);
    }
};

// The test class is defined in this source file, so its generated meta-object code has to be
// included after it.
QTEST_MAIN(TestSchema)
#include "tst_schema.moc"
