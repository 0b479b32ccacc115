// The member grid places a member by the kept row counts: the place and the total must be what
// counting the table says, in every kept order, through inserts, edits, renumbering and deletes
// made by the cursors or by plain statements, and damaged or lopsided counts are cut again.
#include "DataFixture.h"
#include "data/RankIndex.h"
#include <QRandomGenerator>

namespace {

const int kRun = 4; // short runs, so a few dozen members span many of them

struct OrderCase
{
    const char *index;   // the cursor's order ("" = as entered)
    const char *orderBy; // the same order written out
    const char *fields = nullptr; // or an order by field names
};

const OrderCase kOrders[] = {
    {"IName", "Name COLLATE NOCASE, rowid"},
    {"IGono", "Gono COLLATE NOCASE, rowid"},
    {"", "rowid"},
    {"No", "rowid", "No"}, // by the key column
};

QList<qint64> ordered(const char *orderBy, const QString &where = QStringLiteral("1"))
{
    QList<qint64> out;
    for (const auto &r : Dm->Database.rows(QStringLiteral("SELECT rowid FROM Gomast WHERE %1 ORDER BY %2").arg(where, QLatin1String(orderBy))))
        out << r[0].toLongLong();
    return out;
}

// Every member's place and the total, by the cursor, against the rows counted one by one.
void checkPlaces(Table &t, const OrderCase &o, const QString &where = QStringLiteral("1"))
{
    const QList<qint64> rows = ordered(o.orderBy, where);
    QCOMPARE(t.recordCount(), int(rows.size()));
    for (int i = 0; i < rows.size(); ++i) {
        // A jump to a place reads the rows there.
        QList<qint64> read;
        for (const auto &r : t.fetchRows(i, 3))
            read << r.rowid;
        QCOMPARE(read, rows.mid(i, 3));
        QVERIFY(t.gotoBookmark(rows[i]));
        QVERIFY2(t.recNo() == i, qPrintable(QStringLiteral("%1: row %2 placed at %3, is %4")
                                                .arg(QLatin1String(o.index)).arg(rows[i]).arg(t.recNo()).arg(i)));
    }
}

QVariant pick(QRandomGenerator &rng, const QStringList &from)
{
    const int i = int(rng.bounded(from.size() + 1));
    return i == from.size() ? QVariant() : QVariant(from[i]); // now and then no value at all
}

const QStringList kNames = {"김민준", "김민준", "이서연", "abc", "ABC", "Abd", "박", "a", "zz", "정우성", "김"};
const QStringList kNumbers = {"000001", "000002", "000002", "000010", "0", "9", "000100", "12345678"};

} // namespace

class TestRankIndex : public QObject
{
    Q_OBJECT

    void shortRuns(DataFixture &f)
    {
        for (const char *t : {"Find_RankName", "Find_RankGono", "Find_RankNo"})
            f.dm->Database.exec(QStringLiteral("DROP TABLE ") + QLatin1String(t));
        QVERIFY(!RankIndex::present(f.dm->Database, QStringLiteral("Gomast")));
        RankIndex::ensure(f.dm->Database, kRun);
        QVERIFY(RankIndex::present(f.dm->Database, QStringLiteral("Gomast")));
    }

private slots:
    void placesFollowEveryChange_data()
    {
        QTest::addColumn<int>("order");
        for (int i = 0; i < int(std::size(kOrders)); ++i)
            QTest::addRow("%s", *kOrders[i].index ? kOrders[i].index : "as entered") << i;
    }
    void placesFollowEveryChange()
    {
        QFETCH(int, order);
        const OrderCase &o = kOrders[order];
        DataFixture f;
        QVERIFY(f.start());
        QRandomGenerator rng(7 + order);
        for (int i = 0; i < 40; ++i)
            f.insert(QStringLiteral("Gomast"), {{"Name", pick(rng, kNames)}, {"Gono", pick(rng, kNumbers)}});
        shortRuns(f); // cut over rows already there
        Table t;
        t.setDatabase(&f.dm->Database);
        t.setTableName(QStringLiteral("GoMast.DB"));
        if (o.fields)
            t.setIndexFieldNames(QString::fromLatin1(o.fields));
        else
            t.setIndexName(QString::fromLatin1(o.index));
        t.open();
        checkPlaces(t, o);

        for (int round = 0; round < 6; ++round) {
            for (int i = 0; i < 12; ++i) {
                const QList<qint64> rows = ordered("rowid");
                const qint64 some = rows.isEmpty() ? 0 : rows[int(rng.bounded(rows.size()))];
                switch (rng.bounded(5)) {
                case 0: // a member added at the desk
                    addRow(&t, {{"Name", pick(rng, kNames)}, {"Gono", pick(rng, kNumbers)}});
                    break;
                case 1: // renamed, renumbered (by statement, as the number change does)
                    f.dm->Database.exec(QStringLiteral("UPDATE Gomast SET Name = ?, Gono = ? WHERE rowid = ?"),
                                        {pick(rng, kNames), pick(rng, kNumbers), some});
                    break;
                case 2: // a new row number for the same member
                    f.dm->Database.exec(QStringLiteral("UPDATE Gomast SET No = (SELECT max(No) + 1 FROM Gomast) WHERE rowid = ?"), {some});
                    break;
                case 3: // only the counters change: no count moves
                    f.dm->Database.exec(QStringLiteral("UPDATE Gomast SET Incount = ifnull(Incount, 0) + 1 WHERE rowid = ?"), {some});
                    break;
                default: // deleted at the desk
                    if (some && t.gotoBookmark(some))
                        t.deleteRecord();
                }
            }
            t.refresh();
            checkPlaces(t, o);
        }
        // A condition of the cursor's own is counted as before.
        t.setFilter(QStringLiteral("Name IS NOT NULL"));
        checkPlaces(t, o, QStringLiteral("Name IS NOT NULL"));
    }

    // Counts that no longer add up, or a run that grew long (members always added at the end),
    // are cut again at the next start; sound counts are left as they are.
    void damagedOrLongRunsAreCutAgain()
    {
        DataFixture f;
        QVERIFY(f.start());
        shortRuns(f);
        SqliteDb &db = f.dm->Database;
        for (int i = 0; i < 60; ++i)
            f.insert(QStringLiteral("Gomast"), {{"Name", QStringLiteral("이름%1").arg(i, 3, 10, QLatin1Char('0'))},
                                                {"Gono", QStringLiteral("%1").arg(i, 6, 10, QLatin1Char('0'))}});
        auto longest = [&] { return db.scalar(QStringLiteral("SELECT max(n) FROM Find_RankGono")).toInt(); };
        QVERIFY(longest() > 8 * kRun);
        RankIndex::ensure(db, kRun);
        QCOMPARE(longest(), kRun);

        db.exec(QStringLiteral("UPDATE Find_RankName SET n = n + 1 WHERE (k, r) IN (SELECT k, r FROM Find_RankName LIMIT 1)"));
        RankIndex::ensure(db, kRun);
        QCOMPARE(db.scalar(QStringLiteral("SELECT sum(n) FROM Find_RankName")).toInt(), 60);
        Table t;
        t.setDatabase(&db);
        t.setTableName(QStringLiteral("GoMast.DB"));
        t.setIndexName(QStringLiteral("IName"));
        t.open();
        checkPlaces(t, kOrders[0]);
    }
};

QTEST_GUILESS_MAIN(TestRankIndex)
#include "tst_rankindex.moc"
