// Which member a number names for the desk's rules, and the member's values as its cursor reads them.
#include "DataFixture.h"
#include "data/DbError.h"
#include "masterdata/MemberRow.h"
#include <QTest>

class TestMemberRow : public QObject
{
    Q_OBJECT
private slots:
    void findsByNumber_data()
    {
        QTest::addColumn<QString>("gono");
        QTest::addColumn<QString>("name"); // of the member found; empty: nobody
        QTest::addRow("the number") << "00002" << "둘";
        QTest::addRow("letters in any case") << "a0001" << "에이";
        QTest::addRow("two with one number: the older row") << "00003" << "셋";
        QTest::addRow("nobody has it") << "99999" << "";
        QTest::addRow("empty is nobody's") << "" << "";
    }
    void findsByNumber()
    {
        QFETCH(QString, gono);
        QFETCH(QString, name);
        DataFixture f;
        QVERIFY(f.start());
        f.insert("Gomast", {{"Gono", "00002"}, {"Name", "둘"}});
        f.insert("Gomast", {{"Gono", "A0001"}, {"Name", "에이"}});
        f.insert("Gomast", {{"Gono", "00003"}, {"Name", "셋"}});
        f.insert("Gomast", {{"Gono", "00003"}, {"Name", "셋 다음"}});
        f.insert("Gomast", {{"Name", "번호 없음"}});
        const std::optional<qint64> row = FindMemberByNumber(Dm->Database, gono);
        QCOMPARE(row.has_value(), !name.isEmpty());
        if (row)
            QCOMPARE(MemberValues(Dm->Database, *row, {"Name"}).text("Name"), name);
        // Found and read in one go, as the rules that act on the member do.
        bool thrown = false;
        try {
            const MemberValues v(Dm->Database, gono, {"Name"});
            QCOMPARE(v.row(), row.value_or(-1));
            QCOMPARE(v.text("Name"), name);
        } catch (const DbError &e) {
            thrown = e.message() == QStringLiteral("다른 곳에서 지워진 자료입니다.\n테이블: Gomast");
        }
        QCOMPARE(thrown, name.isEmpty());
    }

    // Text and numbers read as the member cursor's fields read them.
    void valuesReadAsTheCursorReadsThem()
    {
        DataFixture f;
        QVERIFY(f.start());
        f.insert("Gomast", {{"Gono", "00001"}, {"Jancount", 2.5}, {"MiPay", "abc"}});
        const qint64 row = *FindMemberByNumber(Dm->Database, "00001");
        const QStringList columns{"Name", "Jancount", "MiPay", "Incount", "Gono"};
        const MemberValues v(Dm->Database, row, columns);
        QVERIFY(Dm->DbGomast->locate("Gono", "00001"));
        for (const QString &c : columns) {
            QCOMPARE(v.text(c), Dm->DbGomast->fieldByName(c).asString());
            QCOMPARE(v.number(c), Dm->DbGomast->fieldByName(c).asFloat());
        }
    }
};

QTEST_MAIN(TestMemberRow)
#include "tst_memberrow.moc"
