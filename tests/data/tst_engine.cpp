// The table engine as the screens use it: values, order, searches, master and detail, durability.
#include "DataFixture.h"
#include "data/EngineServices.h"
#include "data/SqliteDb.h"
#include "data/UserAction.h"
#include "data/DataSetModel.h"
#include <QSignalSpy>
#include <QFile>

class TestEngine : public QObject
{
    Q_OBJECT

    static void addMember(Table *t, const QString &gono, const QString &name)
    {
        addRow(t, {{"Gono", gono}, {"Name", name}});
    }
    // A visit table of its own, following no member.
    static void openVisits(Table &t)
    {
        t.setDatabase(&Dm->Database);
        t.setTableName("Visit.DB");
        t.open();
    }
    static void addVisit(Table *t, const QString &gono, const QString &date)
    {
        addRow(t, {{"Gono", gono}, {"InDate", date}, {"Incount", 1}});
    }

private slots:
    // A post is on disk when it returns, and a closed data folder holds one complete file.
    void fileOpensWithRollbackJournalAndFullSync()
    {
        DataFixture f;
        QVERIFY(f.start());
        QCOMPARE(Dm->Database.scalar("PRAGMA journal_mode").toString().toLower(), QString("delete"));
        QCOMPARE(Dm->Database.scalar("PRAGMA synchronous").toInt(), 2); // FULL
    }

    void emptyTextIsNullAndLeadingZerosStay()
    {
        DataFixture f;
        QVERIFY(f.start());
        Table *g = Dm->DbGomast;
        g->append();
        g->fieldByName("Gono").setAsString("00012");
        g->fieldByName("Name").setAsString("");
        g->fieldByName("Juso11").setAsString("서울시 중구");
        g->fieldByName("MiPay").setAsString("1,500");
        g->post();
        QCOMPARE(Dm->Database.scalar("SELECT count(*) FROM Gomast WHERE Name IS NULL AND Gono = '00012'").toInt(), 1);
        QCOMPARE(g->fieldByName("Gono").asString(), QStringLiteral("00012"));
        QCOMPARE(g->fieldByName("Name").asString(), QString());
        QCOMPARE(g->fieldByName("Incount").asFloat(), 0.0);
        QCOMPARE(g->fieldByName("MiPay").asFloat(), 1500.0);
        QCOMPARE(g->fieldByName("MiPay").displayText(), QStringLiteral("1,500"));
        // Text compares without letter case, in plain SQL too (the indexes serve "Gono = ?").
        g->edit();
        g->fieldByName("NameEng").setAsString("Hong");
        g->post();
        QCOMPARE(Dm->Database.scalar("SELECT count(*) FROM Gomast WHERE NameEng = 'HONG'").toInt(), 1);
        QVERIFY(Dm->Database.rows("EXPLAIN QUERY PLAN SELECT * FROM Visit WHERE Gono = ?", {"00012"})[0][3].toString().contains("SEARCH"));
        // A never-visited member is not "before" a date: NULL compares as nothing.
        QCOMPARE(Dm->Database.scalar("SELECT count(*) FROM Gomast WHERE LastDate < '2026-01-01'").toInt(), 0);
        // Text longer than the field keeps whole characters only (Name is 20 code-page bytes).
        g->edit();
        g->fieldByName("Name").setAsString(QString(11, QChar(u'가')));
        g->post();
        QCOMPARE(g->fieldByName("Name").asString(), QString(10, QChar(u'가')));
        QVERIFY_THROWS_EXCEPTION(DbError, g->fieldByName("NoSuchField"));
        QVERIFY_THROWS_EXCEPTION(DbError, g->fieldByName("Name").setAsString("x")); // not in edit mode
    }

    void orderAndNavigation()
    {
        DataFixture f;
        QVERIFY(f.start());
        Table *g = Dm->DbGomast;
        const QStringList names = {"홍길동", "김철수", "", "alice", "Bob", "김철수"};
        for (int i = 0; i < names.size(); ++i)
            addMember(g, QStringLiteral("%1").arg(i + 1, 5, 10, QLatin1Char('0')), names[i]);
        g->setIndexName("IName");
        QStringList seen;
        for (g->first(); !g->eof(); g->next())
            seen << g->fieldByName("Name").asString() + "/" + g->fieldByName("Gono").asString();
        // Empty names first, letters without regard to case, equal names by entry.
        QCOMPARE(seen, QStringList({"/00003", "alice/00004", "Bob/00005", "김철수/00002", "김철수/00006", "홍길동/00001"}));
        QStringList back;
        for (g->last(); !g->bof(); g->prior())
            back << g->fieldByName("Gono").asString();
        QCOMPARE(back, QStringList({"00001", "00006", "00002", "00005", "00004", "00003"}));
        QCOMPARE(g->recordCount(), 6);
        QVERIFY(g->locate("Gono", "00005"));
        QCOMPARE(g->recNo(), 2);
        auto rows = g->fetchRows(3, 2);
        QCOMPARE(int(rows.size()), 2);
        QVERIFY(g->moveToRecNo(5));
        QCOMPARE(g->fieldByName("Gono").asString(), QStringLiteral("00001"));
    }

    void searches()
    {
        DataFixture f;
        QVERIFY(f.start());
        Table *g = Dm->DbGomast;
        for (QString n : {"00010", "00020", "00030"})
            addMember(g, n, "m" + n);
        g->setIndexName("IGono");
        QVERIFY(g->findKey({"00020"}));
        QCOMPARE(g->fieldByName("Name").asString(), QStringLiteral("m00020"));
        QVERIFY(!g->findKey({"00025"}));
        QCOMPARE(g->fieldByName("Gono").asString(), QStringLiteral("00020")); // a miss does not move
        QVERIFY(g->findNearest({"00025"}));
        QCOMPARE(g->fieldByName("Gono").asString(), QStringLiteral("00030"));
        QVERIFY(g->findNearest({"0001"}));
        QCOMPARE(g->fieldByName("Gono").asString(), QStringLiteral("00010"));
        // Past the last key: the last row, at the end.
        QVERIFY(!g->findNearest({"99999"}));
        QCOMPARE(g->fieldByName("Gono").asString(), QStringLiteral("00030"));
        QVERIFY(g->eof());
        QVERIFY(g->locate("Name", "M000", Table::loCaseInsensitive | Table::loPartialKey));
        QCOMPARE(g->fieldByName("Gono").asString(), QStringLiteral("00010"));
        QVERIFY(!g->locate("Name", "M000", Table::loPartialKey));
        // A text value that looks like SQL is only ever a value.
        QVERIFY(!g->locate("Name", "x' OR '1'='1"));
        QCOMPARE(g->recordCount(), 3);
    }

    void detailFollowsMasterNewestFirst()
    {
        DataFixture f;
        QVERIFY(f.start());
        Table *g = Dm->DbGomast;
        addMember(g, "00012", "A");
        addMember(g, "00013", "B");
        addMember(g, "00014", "C");
        Table *v = Dm->DbVisit;
        Table plain;
        openVisits(plain);
        addVisit(&plain, "00012", "2026-01-02");
        addVisit(&plain, "00012", "2026-03-01");
        addVisit(&plain, "00013", "2026-02-01");
        addVisit(&plain, "00012", "2025-12-31");
        QVERIFY(g->locate("Gono", "00012"));
        QStringList dates;
        for (v->first(); !v->eof(); v->next())
            dates << v->fieldByName("InDate").asString();
        QCOMPARE(dates, QStringList({"2026-03-01", "2026-01-02", "2025-12-31"}));
        QVERIFY(g->locate("Gono", "00013"));
        QCOMPARE(v->recordCount(), 1);
        QCOMPARE(v->fieldByName("InDate").asString(), QStringLiteral("2026-02-01"));
        QVERIFY(g->locate("Gono", "00014"));
        QVERIFY(v->isEmpty());
        // A row appended in the detail belongs to the current member.
        v->append();
        v->fieldByName("InDate").setAsString("2026-12-17");
        v->post();
        QCOMPARE(Dm->Database.scalar("SELECT Gono FROM Visit WHERE InDate='2026-12-17'").toString(), QStringLiteral("00014"));
        // Every detail table switches with the member.
        for (Table *d : {Dm->DbRegistry, Dm->DbInout, Dm->DbInout3, Dm->DbRacaUsed})
            QVERIFY(d->isEmpty());
    }

    // The history tables follow a member once they are used or the desk is idle again.
    void detailCatchesUpWhenUsedOrIdle()
    {
        DataFixture f;
        QVERIFY(f.start());
        Table *g = Dm->DbGomast;
        addMember(g, "00012", "A");
        addMember(g, "00013", "B");
        Table *v = Dm->DbVisit;
        Table plain;
        openVisits(plain);
        addVisit(&plain, "00012", "2026-01-02");
        addVisit(&plain, "00012", "2026-03-01");
        addVisit(&plain, "00013", "2026-02-01");
        DataSetModel grid(v);
        QVERIFY(g->locate("Gono", "00012"));
        QCoreApplication::processEvents();
        QCOMPARE(grid.rowCount(), 2);
        QCOMPARE(grid.rawValue(0, grid.columnOfField("InDate")).toString(), QStringLiteral("2026-03-01"));

        QSignalSpy reloaded(v, &DataSet::rowsChanged);
        QVERIFY(g->locate("Gono", "00013"));
        QCoreApplication::processEvents();
        QCOMPARE(reloaded.size(), 1);
        QCOMPARE(grid.rowCount(), 1);
        QCOMPARE(v->fieldByName("InDate").asString(), QStringLiteral("2026-02-01"));

        // Used before the desk is idle: the first look already sees the new member's rows.
        QVERIFY(g->locate("Gono", "00012"));
        QVERIFY(v->bof() && !v->eof());
        QCOMPARE(v->fieldByName("InDate").asString(), QStringLiteral("2026-03-01"));
        v->next();
        QCOMPARE(v->fieldByName("InDate").asString(), QStringLiteral("2026-01-02"));

        // A row added before the rows were read: cancelled, the member's first row stands;
        // posted, it is the current row among the member's own.
        QVERIFY(g->locate("Gono", "00013"));
        v->append();
        v->fieldByName("InDate").setAsString("2026-12-17");
        v->cancel();
        QCOMPARE(v->fieldByName("InDate").asString(), QStringLiteral("2026-02-01"));
        QVERIFY(g->locate("Gono", "00012"));
        v->append();
        v->fieldByName("InDate").setAsString("2026-12-18");
        v->post();
        QCOMPARE(v->fieldByName("Gono").asString(), QStringLiteral("00012"));
        QCOMPARE(v->fieldByName("InDate").asString(), QStringLiteral("2026-12-18"));
        QCOMPARE(v->recordCount(), 3);
        QCoreApplication::processEvents();
        QCOMPARE(grid.rowCount(), 3);
        QCOMPARE(v->fieldByName("InDate").asString(), QStringLiteral("2026-12-18"));

        // A row written past the cursors before the rows were read, as a check-in writes its
        // visit: refreshed and gone to, it is the current row among the member's own and a walk
        // goes on from it; a row of another member is none of them, the member's first row stands.
        QVERIFY(g->locate("Gono", "00013"));
        Dm->Database.exec("INSERT INTO Visit (Gono, InDate, Incount) VALUES ('00013', '2026-12-19', 1)");
        const qint64 added = Dm->Database.lastInsertRowId();
        v->refresh();
        QVERIFY(v->gotoBookmark(added));
        QCOMPARE(v->fieldByName("InDate").asString(), QStringLiteral("2026-12-19"));
        QCOMPARE(v->recordCount(), 2);
        QCoreApplication::processEvents();
        QCOMPARE(grid.rowCount(), 2);
        v->next();
        QCOMPARE(v->fieldByName("InDate").asString(), QStringLiteral("2026-02-01"));
        QVERIFY(g->locate("Gono", "00012"));
        QVERIFY(!v->gotoBookmark(added));
        QCOMPARE(v->fieldByName("InDate").asString(), QStringLiteral("2026-12-18"));
        QCoreApplication::processEvents();
        QCOMPARE(grid.rowCount(), 3);
    }

    // A posted row reads as a fresh read of it would, unless the engine may have changed it.
    void postedRowIsAsStored()
    {
        DataFixture f;
        QVERIFY(f.start());
        Table *g = Dm->DbGomast;
        auto current = [](Table *t) {
            QVariantList out;
            for (int i = 0; i < t->fieldCount(); ++i)
                out << t->currentValue(i) << int(t->currentValue(i).typeId());
            return out;
        };
        g->append();
        g->fieldByName("Gono").setAsString("00012");
        g->fieldByName("Name").setAsString("");
        g->fieldByName("MiPay").setAsString("1,500");
        g->fieldByName("Incount").setAsInteger(3);
        g->fieldByName("Memo").setAsString("메모");
        g->fieldByName("Jancount").setAsFloat(2.5);
        g->post();
        QVERIFY(g->fieldByName("No").asInteger() > 0);
        QVariantList posted = current(g);
        g->refresh();
        QCOMPARE(current(g), posted);
        g->edit();
        g->fieldByName("Incount").setAsFloat(4);
        g->fieldByName("Memo").clear();
        g->post();
        posted = current(g);
        g->refresh();
        QCOMPARE(current(g), posted);

        Table *s = Dm->DbSetUp;
        s->first();
        s->edit();
        s->fieldByName("PrinterUse").setAsString("True");
        s->post();
        posted = current(s);
        s->refresh();
        QCOMPARE(current(s), posted);

        // A trigger may change what was written: the row is read back then.
        Dm->Database.exec("CREATE TRIGGER VisitName AFTER INSERT ON Visit BEGIN "
                          "UPDATE Visit SET Name = 'trigger' WHERE rowid = new.rowid; END");
        Table v;
        openVisits(v);
        addVisit(&v, "00012", "2026-12-17");
        QCOMPARE(v.fieldByName("Name").asString(), QStringLiteral("trigger"));
    }

    void deleteMovesToTheNextRow()
    {
        DataFixture f;
        QVERIFY(f.start());
        Table *g = Dm->DbGomast;
        for (QString n : {"00001", "00002", "00003"})
            addMember(g, n, n);
        g->setIndexName("IGono");
        QVERIFY(g->locate("Gono", "00002"));
        g->deleteRecord();
        QCOMPARE(g->fieldByName("Gono").asString(), QStringLiteral("00003"));
        g->deleteRecord();
        QCOMPARE(g->fieldByName("Gono").asString(), QStringLiteral("00001"));
        g->deleteRecord();
        QVERIFY(g->isEmpty());
        // Cancel of an insert leaves no row.
        g->append();
        g->fieldByName("Gono").setAsString("00009");
        g->cancel();
        QCOMPARE(g->recordCount(), 0);
    }

    void tempRefusesASecondRowForADate()
    {
        DataFixture f;
        QVERIFY(f.start());
        Table *t = Dm->DbTemp;
        t->append();
        t->fieldByName("Gdate").setAsString("2026-12-01");
        t->post();
        t->append();
        t->fieldByName("Gdate").setAsString("2026-12-01");
        QVERIFY_THROWS_EXCEPTION(DbError, t->post());
        t->cancel();
        t->setIndexName("IGdate");
        QVERIFY(t->findKey({"2026-12-01"}));
    }

    void postIsVisibleToASecondConnectionAtOnce()
    {
        DataFixture f;
        QVERIFY(f.start());
        SqliteDb other;
        other.open(Engine::databaseFile(DataPath));
        addMember(Dm->DbGomast, "00077", "Kim");
        QCOMPARE(other.scalar("SELECT Name FROM Gomast WHERE Gono='00077'").toString(), QStringLiteral("Kim"));
        // One action, one transaction: nothing of a rolled back action is seen.
        {
            Transaction tx(Dm->Database);
            addMember(Dm->DbGomast, "00078", "Lee");
        }
        QCOMPARE(other.scalar("SELECT count(*) FROM Gomast WHERE Gono='00078'").toInt(), 0);
        Dm->DbGomast->refresh();
        QCOMPARE(Dm->DbGomast->recordCount(), 1);
    }

    void closeReplaceReopen()
    {
        DataFixture f;
        QVERIFY(f.start());
        addMember(Dm->DbGomast, "00001", "before");
        QString file = Engine::databaseFile(DataPath);
        Dm->DataModuleClose();
        QVERIFY(!Dm->DbGomast->active());
        QVERIFY(QFile::copy(file, file + ".keep"));
        {
            SqliteDb db;
            db.open(file);
            db.exec("UPDATE Gomast SET Name='changed'");
        }
        QVERIFY(QFile::remove(file));
        QVERIFY(QFile::rename(file + ".keep", file));
        Dm->DataModuleOpen();
        QCOMPARE(Dm->DbGomast->fieldByName("Name").asString(), QStringLiteral("before"));
    }

    void queriesBindTheirParameters()
    {
        DataFixture f;
        QVERIFY(f.start());
        Table plain;
        plain.setDatabase(&Dm->Database);
        plain.setTableName("Visit");
        plain.open();
        for (int i = 0; i < 1200; ++i)
            addVisit(&plain, QStringLiteral("%1").arg(i % 7, 5, 10, QLatin1Char('0')), QStringLiteral("2026-%1-01").arg(i % 12 + 1, 2, 10, QLatin1Char('0')));
        Query *q = Dm->QrAnalyze;
        q->setSql("SELECT InDate, count(*) AS Cnt, sum(Incount) AS Total FROM Visit WHERE InDate BETWEEN :sDate AND :eDate GROUP BY InDate ORDER BY InDate");
        q->setParam(":sDate", "2026-03-01");
        q->setParam("eDate", "2026-04-30");
        q->open();
        QCOMPARE(q->recordCount(), 2);
        QCOMPARE(q->fieldByName("Cnt").asInteger(), 100);
        QCOMPARE(q->fieldByName("Total").displayText(), QStringLiteral("100"));
        QCOMPARE(q->fieldInfo(q->fieldIndex("Total")).format, QStringLiteral(",0.;-,0."));
        q->close();
        q->setSql("SELECT Gono FROM Visit ORDER BY No");
        q->open();
        QCOMPARE(q->recordCount(), 1200); // more than one page
        int n = 0;
        for (q->first(); !q->eof(); q->next())
            ++n;
        QCOMPARE(n, 1200);
        // Read from the top as a list shows it (a short first page, then whole pages): every row
        // once, in order, and the count learnt on the way.
        q->close();
        q->open();
        QStringList walked, stored;
        for (q->first(); !q->eof(); q->next())
            walked << q->fieldByName("Gono").asString();
        for (const auto &r : Dm->Database.rows("SELECT Gono FROM Visit ORDER BY No"))
            stored << r[0].toString();
        QCOMPARE(walked, stored);
        QCOMPARE(q->recordCount(), 1200);
        Query *u = Dm->QrTotal;
        u->setSql("DELETE FROM Visit WHERE Gono = :g");
        u->setParam("g", "00000");
        QCOMPARE(u->execSql(), 172);
    }
    // A user action that fails half way leaves the file and every cursor it touched as before.
    void userActionIsAllOrNothing()
    {
        DataFixture f;
        QVERIFY(f.start());
        Table *g = Dm->DbGomast;
        addMember(g, "00001", "before");
        Table visits;
        visits.setDatabase(&Dm->Database);
        visits.setTableName("Visit");
        visits.open();
        QVERIFY_THROWS_EXCEPTION(DbError, RunUserAction(Dm->Database, {g, &visits}, [&] {
            addVisit(&visits, "00001", "2026-01-01");
            g->edit();
            g->fieldByName("Name").setAsString("after");
            throw DbError(QStringLiteral("stop"));
        }));
        QCOMPARE(g->state(), DataSet::dsBrowse);
        QCOMPARE(g->fieldByName("Name").asString(), QStringLiteral("before"));
        QVERIFY(visits.isEmpty());
        QCOMPARE(Dm->Database.scalar("SELECT count(*) FROM Visit").toInt(), 0);

        RunUserAction(Dm->Database, {g, &visits}, [&] {
            addVisit(&visits, "00001", "2026-01-02");
            g->edit();
            g->fieldByName("Name").setAsString("after");
            g->post();
        });
        QCOMPARE(Dm->Database.scalar("SELECT Name FROM Gomast WHERE Gono = '00001'").toString(), QStringLiteral("after"));
        QCOMPARE(Dm->Database.scalar("SELECT count(*) FROM Visit").toInt(), 1);
    }
};

QTEST_MAIN(TestEngine)
#include "tst_engine.moc"
