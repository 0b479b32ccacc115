// Long walks: a cursor reads rows ahead in batches that grow as the walk goes on, runs the
// statements it made once per order, and makes values only of the row that becomes current.
// Whatever the batches, a walk sees the rows of one plain query in the same order.
#include "DataFixture.h"
#include "data/Query.h"
#include "data/SqliteDb.h"
#include <sqlite3.h>
#include <algorithm>

namespace {

QList<qint64> plainOrder(const QString &sql, const QVariantList &params = {})
{
    QList<qint64> out;
    for (const auto &r : Dm->Database.rows(sql, params))
        out << r[0].toLongLong();
    return out;
}

QList<qint64> walk(Table &t)
{
    QList<qint64> out;
    for (t.first(); !t.eof(); t.next())
        out << t.bookmark();
    return out;
}

QList<qint64> walkBack(Table &t)
{
    QList<qint64> out;
    for (t.last(); !t.bof(); t.prior())
        out << t.bookmark();
    std::reverse(out.begin(), out.end());
    return out;
}

// Runs of equal keys (equal without regard to letter case, and empty) long enough to lie
// across the batches read ahead.
void fillMembersAndVisits()
{
    const QStringList names = {"kim", "", "KIM", "홍길동", "Kim", "alice", ""};
    Transaction tx(Dm->Database);
    for (int i = 0; i < 350; ++i) {
        const QString gono = QStringLiteral("%1").arg(1 + i % 3, 5, 10, QLatin1Char('0'));
        Dm->Database.exec("INSERT INTO Gomast (Gono, Name) VALUES (?, ?)",
                          {QStringLiteral("%1").arg(i, 5, 10, QLatin1Char('0')), names[(i / 40) % names.size()]});
        const QString date = i % 9 == 0 ? QString() : QStringLiteral("2026-01-%1").arg(1 + (i / 30) % 28, 2, 10, QLatin1Char('0'));
        Dm->Database.exec("INSERT INTO Visit (Gono, InDate, Incount) VALUES (?, ?, 1)", {gono, date});
    }
    tx.commit();
}

// Counts the runs of statements on the connection whose text holds a mark.
struct StatementRuns
{
    sqlite3 *db;
    QByteArray mark;
    int runs = 0;
    StatementRuns(sqlite3 *handle, const char *text) : db(handle), mark(text)
    {
        sqlite3_trace_v2(db, SQLITE_TRACE_STMT, [](unsigned, void *self, void *st, void *) {
            auto *me = static_cast<StatementRuns *>(self);
            if (QByteArray(sqlite3_sql(static_cast<sqlite3_stmt *>(st))).contains(me->mark))
                ++me->runs;
            return 0;
        }, this);
    }
    ~StatementRuns() { sqlite3_trace_v2(db, 0, nullptr, nullptr); }
};

QList<QVariantList> walkQuery(Query &q)
{
    QList<QVariantList> out;
    for (q.first(); !q.eof(); q.next())
        out << QVariantList{q.fieldByName("Gono").value(), q.fieldByName("Name").value(), q.fieldByName("Amount").value()};
    return out;
}

} // namespace

class TestReadAhead : public QObject
{
    Q_OBJECT
private slots:
    // One cursor through several orders, ranges and a reopened connection: every walk, both
    // ways, is the plain query's.
    void walksSeeThePlainQuerysRows()
    {
        DataFixture f;
        QVERIFY(f.start());
        fillMembersAndVisits();
        Table g, v;
        for (Table *t : {&g, &v})
            t->setDatabase(&Dm->Database);
        g.setTableName("Gomast");
        v.setTableName("Visit");
        g.setIndexName("IName");
        g.open();
        v.open();

        const QString byName = "SELECT rowid FROM Gomast ORDER BY Name COLLATE NOCASE, rowid";
        QCOMPARE(walk(g), plainOrder(byName));
        QCOMPARE(walkBack(g), plainOrder(byName));
        g.setIndexName("IGono");
        QCOMPARE(walk(g), plainOrder("SELECT rowid FROM Gomast ORDER BY Gono COLLATE NOCASE, rowid"));
        g.setIndexName("IName");
        QCOMPARE(walk(g), plainOrder(byName));
        g.setRange({"kim"}, {"kim"});
        QCOMPARE(walk(g), plainOrder("SELECT rowid FROM Gomast WHERE Name = 'kim' COLLATE NOCASE ORDER BY Name COLLATE NOCASE, rowid"));
        g.setRange({"b"}, {});
        QCOMPARE(walk(g), plainOrder("SELECT rowid FROM Gomast WHERE Name >= 'b' COLLATE NOCASE ORDER BY Name COLLATE NOCASE, rowid"));
        g.cancelRange();
        QCOMPARE(walk(g), plainOrder(byName));

        // A second field in descending order, empty dates among the equal numbers.
        v.setIndexName("IGono_InDate");
        const QString byGonoDate = "SELECT rowid FROM Visit ORDER BY Gono COLLATE NOCASE, InDate COLLATE NOCASE DESC, rowid";
        QCOMPARE(walk(v), plainOrder(byGonoDate));
        QCOMPARE(walkBack(v), plainOrder(byGonoDate));

        // The statements made for the connection's first opening are not used on the next.
        const QString file = Dm->Database.path();
        g.close();
        v.close();
        Dm->Database.close();
        Dm->Database.open(file);
        g.open();
        v.open();
        QCOMPARE(walk(g), plainOrder(byName));
        QCOMPARE(walk(v), plainOrder(byGonoDate));
    }

    // A long sorted statement is run once however often it is walked through: its later pages
    // are read from a copy in its order, with the values as stored. A refresh, a reopened
    // connection and a walk inside a user action see the statement's rows as well.
    void sortedStatementRunsOnce()
    {
        DataFixture f;
        QVERIFY(f.start());
        {
            Transaction tx(Dm->Database);
            for (int i = 0; i < 40000; ++i)
                Dm->Database.exec("INSERT INTO Gomast (Gono, Name, MiPay) VALUES (?, ?, ?)",
                                  {QStringLiteral("%1").arg(i, 6, 10, QLatin1Char('0')),
                                   i % 7 == 0 ? QVariant() : QVariant(QStringLiteral("이름%1").arg(i % 997)),
                                   i % 5 == 0 ? QVariant() : QVariant(i * 1.5)});
            tx.commit();
        }
        const QString sql = "SELECT Gono, Name, MiPay AS Amount FROM Gomast ORDER BY Name DESC, Gono";
        auto plain = [&] {
            QList<QVariantList> rows;
            for (const QVariantList &r : Dm->Database.rows(sql))
                rows << r;
            return rows;
        };
        Query q;
        q.setDatabase(&Dm->Database);
        q.setSql(sql);
        const QList<QVariantList> expected = plain();
        {
            StatementRuns runs(Dm->Database.handle(), "ORDER BY Name DESC");
            q.open();
            QCOMPARE(walkQuery(q), expected);
            QCOMPARE(walkQuery(q), expected);
            QVERIFY2(runs.runs <= 4, qPrintable(QString::number(runs.runs)));
        }
        QCOMPARE(q.fetchRows(39990, 20).size(), size_t(10));
        QCOMPARE(q.recordCount(), 40000);

        Dm->Database.exec("INSERT INTO Gomast (Gono, Name) VALUES ('999999', '가')");
        q.refresh();
        QCOMPARE(walkQuery(q), plain());
        {
            Transaction tx(Dm->Database);
            Dm->Database.exec("DELETE FROM Gomast WHERE Gono = '999999'");
            q.refresh();
            QCOMPARE(walkQuery(q), plain());
        }
        q.refresh(); // the user action rolled back
        QCOMPARE(q.recordCount(), 40001);
        QCOMPARE(walkQuery(q), plain());

        const QString file = Dm->Database.path();
        Dm->Database.close();
        Dm->Database.open(file);
        q.refresh();
        QCOMPARE(walkQuery(q), plain());
        q.close();
        QCOMPARE(Dm->Database.scalar("SELECT count(*) FROM temp.sqlite_master").toInt(), 0);
    }

    // The data module's visits follow the member: a walk through one member's many visits.
    void detailWalkFollowsTheMaster()
    {
        DataFixture f;
        QVERIFY(f.start());
        fillMembersAndVisits();
        Dm->DbGomast->setIndexName("IGono");
        for (QString gono : {"00002", "00003"}) {
            QVERIFY(Dm->DbGomast->findKey({gono}));
            const auto expected = plainOrder("SELECT rowid FROM Visit WHERE Gono = ? ORDER BY InDate COLLATE NOCASE DESC, rowid", {gono});
            QVERIFY(expected.size() > 100);
            QCOMPARE(walk(*Dm->DbVisit), expected);
        }
    }

    // The current row's text is written in place only where nobody else holds it.
    void valuesHeldByACallerStayAsRead()
    {
        DataFixture f;
        QVERIFY(f.start());
        fillMembersAndVisits();
        Table *g = Dm->DbGomast;
        g->setIndexName("IGono");
        g->first();
        QStringList held, seen;
        QList<QVariant> heldValues;
        for (int i = 0; i < 100 && !g->eof(); ++i, g->next()) {
            heldValues << g->fieldByName("Gono").value();
            seen << g->fieldByName("Gono").asString();
        }
        for (const QVariant &v : heldValues)
            held << v.toString();
        QCOMPARE(held, seen);
        QCOMPARE(seen.first(), QStringLiteral("00000"));
        QCOMPARE(seen.last(), QStringLiteral("00099"));
    }
};

QTEST_MAIN(TestReadAhead)
#include "tst_readahead.moc"
