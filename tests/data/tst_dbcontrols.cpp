// Bound controls and the grid over a real data module.
#include "DataFixture.h"
#include "data/DataSetModel.h"
#include "data/widgets/DbControls.h"
#include "data/Query.h"
#include "common/IniFile.h"
#include <QTest>

using TestSupport::typeText;

class TestDbControls : public QObject
{
    Q_OBJECT
private slots:
    void editBoxWritesTheCurrentRow()
    {
        DataFixture f;
        QVERIFY(f.start());
        Table *g = Dm->DbGomast;
        for (QString n : {"00001", "00002"}) {
            g->append();
            g->fieldByName("Gono").setAsString(n);
            g->fieldByName("Name").setAsString("n" + n);
            g->post();
        }
        DbEdit name;
        name.setField(g, "Name");
        DbEdit pay;
        pay.setField(g, "MiPay");
        QCOMPARE(name.text(), QStringLiteral("n00002"));
        g->first();
        QCOMPARE(name.text(), QStringLiteral("n00001"));
        name.setFocus();
        name.selectAll();
        typeText(&name, "홍길동");
        QCOMPARE(g->state(), DataSet::dsEdit);
        QTest::keyClicks(&pay, "12345");
        g->post();
        QCOMPARE(Dm->Database.scalar("SELECT Name FROM Gomast WHERE Gono='00001'").toString(), QStringLiteral("홍길동"));
        QCOMPARE(Dm->Database.scalar("SELECT MiPay FROM Gomast WHERE Gono='00001'").toDouble(), 12345.0);
        QCOMPARE(pay.text(), QStringLiteral("12,345")); // shown formatted when not typed in
        // Typing past the field's size (20 bytes = 10 syllables) is refused, not cut later.
        name.clear();
        typeText(&name, QString(12, QChar(u'가')));
        QCOMPARE(name.text(), QString(10, QChar(u'가')));
        g->cancel();
        QCOMPARE(name.text(), QStringLiteral("홍길동"));
    }

    void gridFollowsTheDataSetBothWays()
    {
        DataFixture f;
        QVERIFY(f.start());
        Table *g = Dm->DbGomast;
        for (int i = 1; i <= 450; ++i) { // more than one page of rows
            g->append();
            g->fieldByName("Gono").setAsString(QString::number(i).rightJustified(5, '0'));
            g->fieldByName("Name").setAsString(QStringLiteral("회원%1").arg(i));
            g->post();
        }
        DbGrid grid;
        grid.setDataSet(g);
        grid.resize(600, 400);
        QCOMPARE(grid.model()->rowCount(), 450);
        QCOMPARE(grid.model()->headerData(grid.dataModel()->columnOfField("Gono"), Qt::Horizontal).toString(), QStringLiteral("회원번호"));
        QCOMPARE(grid.dataModel()->columnOfField("No"), -1); // hidden
        QVERIFY(g->locate("Gono", "00300"));
        QCOMPARE(grid.currentIndex().row(), 299);
        grid.selectRow(10);
        QCOMPARE(g->fieldByName("Gono").asString(), QStringLiteral("00011"));
        QCOMPARE(grid.model()->data(grid.model()->index(420, grid.dataModel()->columnOfField("Name"))).toString(), QStringLiteral("회원421"));
        // Keys that belong to the screen are not taken by the grid.
        QKeyEvent f3(QEvent::KeyPress, Qt::Key_F3, Qt::NoModifier);
        QCoreApplication::sendEvent(&grid, &f3);
        QVERIFY(!f3.isAccepted());
        IniFile ini(f.home.file("Vantorel.ini"));
        grid.setColumnWidth(0, 123);
        grid.saveLayout(ini, "CUST");
        DbGrid again;
        again.setDataSet(g);
        again.restoreLayout(ini, "CUST");
        QCOMPARE(again.columnWidth(0), 123);
    }

    void gridPagesMatchTheOrderFromEitherEnd()
    {
        DataFixture f;
        QVERIFY(f.start());
        Table *g = Dm->DbGomast;
        Transaction tx(Dm->Database);
        for (int i = 0; i < 1300; ++i) // names repeat, so the row number decides among equals
            Dm->Database.exec("INSERT INTO Gomast (Gono, Name) VALUES (?, ?)",
                              {QString::number(i).rightJustified(5, '0'), QStringLiteral("이름%1").arg((i * 37) % 101)});
        tx.commit();
        g->setIndexName("IName");
        g->refresh();
        DataSetModel model(g);
        int nameCol = model.columnOfField("Gono");
        QStringList expected;
        for (auto &r : Dm->Database.rows("SELECT Gono FROM Gomast ORDER BY Name, rowid"))
            expected << r[0].toString();
        QCOMPARE(model.rowCount(), 1300);
        // From the end backwards (pages read by key from their neighbour), then forwards afresh.
        for (int row = 1299; row >= 0; --row)
            QCOMPARE(model.data(model.index(row, nameCol)).toString(), expected[row]);
        model.reload();
        for (int row = 0; row < 1300; ++row)
            QCOMPARE(model.data(model.index(row, nameCol)).toString(), expected[row]);
        // A jump into the middle counts from the nearer end.
        model.reload();
        QCOMPARE(model.data(model.index(1000, nameCol)).toString(), expected[1000]);
        QCOMPARE(model.data(model.index(999, nameCol)).toString(), expected[999]);
    }

    void memberGridFindsTheCurrentRowWithoutSkipping()
    {
        DataFixture f;
        QVERIFY(f.start());
        Transaction tx(Dm->Database);
        for (int i = 0; i < 1300; ++i)
            Dm->Database.exec("INSERT INTO Gomast (Gono, Name) VALUES (?, ?)",
                              {QString::number(i).rightJustified(5, '0'), QStringLiteral("이름%1").arg((i * 37) % 101)});
        tx.commit();
        Table *g = Dm->DbGomast;
        g->setIndexName("IGono");
        g->refresh();
        DbGrid grid;
        grid.setDataSet(g);
        grid.resize(600, 400);
        QStringList byName;
        for (auto &r : Dm->Database.rows("SELECT Gono FROM Gomast ORDER BY Name, rowid"))
            byName << r[0].toString();
        // Standing on a member in the middle, the order changes: the grid keeps the member and shows
        // the rows around it as the new order has them, on both sides of page edges.
        for (const QString &gono : {QStringLiteral("00777"), QStringLiteral("00000"), QStringLiteral("01299")}) {
            g->setIndexName("IGono");
            QVERIFY(g->findKey({gono}));
            g->setIndexName("IName");
            const int at = int(byName.indexOf(gono));
            QCOMPARE(grid.currentIndex().row(), at);
            const int col = grid.dataModel()->columnOfField("Gono");
            for (int row = std::max(0, at - 230); row < std::min(1300, at + 230); ++row)
                QCOMPARE(grid.model()->data(grid.model()->index(row, col)).toString(), byName[row]);
            QCOMPARE(g->recNo(), at);
        }
        // The ends are known without counting; a member added past the end moves the end.
        g->last();
        QCOMPARE(grid.currentIndex().row(), 1299);
        g->first();
        QCOMPARE(grid.currentIndex().row(), 0);
        g->last();
        Dm->Database.exec("INSERT INTO Gomast (Gono, Name) VALUES ('09999', '힣힣')");
        g->refresh();
        QCOMPARE(grid.currentIndex().row(), 1299);
        g->last();
        QCOMPARE(grid.currentIndex().row(), 1300);
        QCOMPARE(grid.model()->data(grid.model()->index(1300, grid.dataModel()->columnOfField("Gono"))).toString(),
                 QStringLiteral("09999"));
    }

    void queryListGrowsAsItIsRead()
    {
        DataFixture f;
        QVERIFY(f.start());
        Transaction tx(Dm->Database);
        for (int i = 0; i < 450; ++i)
            Dm->Database.exec("INSERT INTO Gomast (Gono) VALUES (?)", {QString::number(i).rightJustified(5, '0')});
        tx.commit();
        Query q;
        q.setDatabase(&Dm->Database);
        q.setSql("SELECT Gono FROM Gomast ORDER BY Gono");
        q.open();
        DataSetModel model(&q);
        // No count of the whole list: a page at first, the rest as the grid scrolls to it.
        const int page = Query::kFirstRows;
        QCOMPARE(model.rowCount(), page);
        QVERIFY(model.canFetchMore({}));
        for (int fetches = 1; model.canFetchMore({}); ++fetches) {
            model.fetchMore({});
            QCOMPARE(model.rowCount(), std::min(450, page * (fetches + 1)));
        }
        QCOMPARE(model.rowCount(), 450);
        for (int r = 0; r < 450; ++r) // every row once, in order, across the query's own pages
            QCOMPARE(model.rawValue(r, 0).toString(), QString::number(r).rightJustified(5, '0'));
        // A query moved past the rows read shows there in its grid.
        DbGrid grid;
        grid.setDataSet(&q);
        QCOMPARE(grid.model()->rowCount(), page);
        q.last();
        QCOMPARE(grid.currentIndex().row(), 449);
        QCOMPARE(grid.model()->rowCount(), 450);
        QCOMPARE(grid.model()->data(grid.currentIndex()).toString(), QStringLiteral("00449"));
        // A short list is whole at once.
        q.close();
        q.setSql("SELECT Gono FROM Gomast WHERE Gono < '00010'");
        q.open();
        QCOMPARE(grid.model()->rowCount(), 10);
        QVERIFY(!grid.model()->canFetchMore({}));
    }
};

QTEST_MAIN(TestDbControls)
#include "tst_dbcontrols.moc"

