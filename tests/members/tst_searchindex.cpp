// The member search through its indexes lists exactly what reading every member lists, however
// the members were added, edited, renumbered or deleted, and an older data file gains the indexes.
#include "DataFixture.h"
#include "data/Query.h"
#include "data/SearchIndex.h"
#include "members/MemberSearch.h"
#include <sqlite3.h>

namespace {

// The member numbers a statement lists, in its order.
QStringList run(const QString &sql, const QVariantMap &params)
{
    Query q;
    q.setDatabase(&Dm->Database);
    q.setSql(sql);
    for (auto it = params.begin(); it != params.end(); ++it)
        q.setParam(it.key(), it.value());
    q.open();
    QStringList out;
    for (const auto &r : q.fetchRows(0, 100000))
        out << r.values[0].toString();
    return out;
}

QStringList scanned(int kind, const QString &text)
{
    return run(MemberSearch::listSql(kind), {{QStringLiteral("P"), QStringLiteral("%") + text + QStringLiteral("%")}});
}

QStringList indexed(int kind, const QString &text)
{
    const MemberSearch::ListStatement s = MemberSearch::listStatement(kind, text);
    return run(s.sql, s.params);
}

struct Probe
{
    int kind;
    QString text;
};

// Every kind with texts of one, two and more letters, letter case, wildcards and a long name.
const QList<Probe> &probes()
{
    static const QList<Probe> list = {
        {MemberSearch::Name, "김"},     {MemberSearch::Name, "민준"},   {MemberSearch::Name, "준"},
        {MemberSearch::Name, "김민준"}, {MemberSearch::Name, "a"},      {MemberSearch::Name, "AB"},
        {MemberSearch::Name, "abc"},    {MemberSearch::Name, "긴이름"}, {MemberSearch::Name, "름끝"},
        {MemberSearch::Name, "%"},      {MemberSearch::Name, "김_"},    {MemberSearch::Name, "_준"},
        {MemberSearch::Name, "민%호"},  {MemberSearch::Name, "영"},     {MemberSearch::Name, "😀"},
        {MemberSearch::Mobile, "5678"}, {MemberSearch::Mobile, "56"},   {MemberSearch::Mobile, "010-1"},
        {MemberSearch::Mobile, "5_78"}, {MemberSearch::HomePhone, "555"}, {MemberSearch::HomePhone, "9"},
        {MemberSearch::EnglishName, "kim"}, {MemberSearch::EnglishName, "PARK"}, {MemberSearch::EnglishName, "o\"h"},
    };
    return list;
}

void addCentre()
{
    addMember({{"Gono", "00001"}, {"Name", "김민준"}, {"NameEng", "Kim Minjun"}, {"HandPhone", "010-1234-5678"}, {"Tel1", "02-555-1234"}});
    addMember({{"Gono", "00002"}, {"Name", "민준호"}, {"NameEng", "Min"}, {"HandPhone", "010-5678-0000"}});
    addMember({{"Gono", "00003"}, {"Name", "이준"}, {"Tel1", "031-999-5555"}});
    addMember({{"Gono", "00004"}, {"Name", "ABC"}, {"NameEng", "O\"Hara"}, {"HandPhone", "011-000-5678"}});
    addMember({{"Gono", "00005"}, {"Name", "abd"}, {"NameEng", "PARK"}});
    addMember({{"Gono", "00006"}, {"Name", QVariant()}, {"Gubun", "일반회원"}}); // no name, no telephone
    addMember({{"Gono", "00007"}, {"Name", "영"}, {"HandPhone", "5678"}});
    addMember({{"Gono", "00008"}, {"Name", "김가😀"}});
    // Longer than the pairs reach: found all the same.
    Dm->Database.exec("INSERT INTO Gomast (Gono, Name) VALUES ('00009', ?)",
                      {QString(SearchIndex::kGramReach, QChar(u'가')) + QStringLiteral("긴이름끝")});
}

void compareAll(const char *when)
{
    for (const Probe &p : probes()) {
        const QStringList expected = scanned(p.kind, p.text);
        QVERIFY2(indexed(p.kind, p.text) == expected,
                 qPrintable(QStringLiteral("%1: kind %2, \"%3\": %4").arg(when).arg(p.kind).arg(p.text, expected.join(','))));
    }
}

} // namespace

class TestSearchIndex : public QObject
{
    Q_OBJECT
private slots:
    void indexedListEqualsTheScanThroughChanges()
    {
        DataFixture f;
        QVERIFY(f.start());
        addCentre();
        compareAll("added");
        QCOMPARE(indexed(MemberSearch::Name, "민준"), (QStringList{"00001", "00002"}));
        QCOMPARE(indexed(MemberSearch::Name, "준"), (QStringList{"00001", "00002", "00003"}));
        QCOMPARE(indexed(MemberSearch::Mobile, "5678"), (QStringList{"00001", "00002", "00004", "00007"}));

        Table *g = Dm->DbGomast;
        g->setIndexName("IGono");
        // Edited through the desk's cursor: a new name, a letter-case change, a cleared telephone.
        QVERIFY(g->findKey({"00002"}));
        g->edit();
        g->fieldByName("Name").setAsString("박서준");
        g->fieldByName("HandPhone").setAsString("");
        g->post();
        QVERIFY(g->findKey({"00005"}));
        g->edit();
        g->fieldByName("Name").setAsString("ABD");
        g->post();
        // A member number change (the key the desk renumbers) and a visit count leave the lists alone.
        Dm->Database.exec("UPDATE Gomast SET Gono = '00010', Incount = Incount + 1 WHERE Gono = '00003'");
        QVERIFY(g->findKey({"00001"}));
        g->deleteRecord();
        addMember({{"Gono", "00011"}, {"Name", "최민준"}, {"HandPhone", "010-5678-9999"}});
        compareAll("changed");
        QCOMPARE(indexed(MemberSearch::Name, "민준"), (QStringList{"00011"}));
        QCOMPARE(indexed(MemberSearch::Name, "서"), (QStringList{"00002"}));
        QCOMPARE(indexed(MemberSearch::Name, "준"), (QStringList{"00002", "00010", "00011"}));
        QCOMPARE(indexed(MemberSearch::Mobile, "5678"), (QStringList{"00004", "00007", "00011"}));

        // Emptied the way the clean-up commands empty it.
        g->emptyTable();
        compareAll("emptied");
        QCOMPARE(indexed(MemberSearch::Name, "김"), QStringList{});
    }

    void searchesUseTheIndexes_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("uses");
        QTest::addRow("two syllables") << int(MemberSearch::Name) << "민준" << SearchIndex::kNameGram;
        QTest::addRow("one syllable") << int(MemberSearch::Name) << "김" << SearchIndex::kNameGram;
        QTest::addRow("three letters") << int(MemberSearch::Name) << "김민준" << SearchIndex::kText;
        QTest::addRow("four digits") << int(MemberSearch::Mobile) << "5678" << SearchIndex::kText;
        QTest::addRow("two digits read every member") << int(MemberSearch::Mobile) << "56" << QString();
        QTest::addRow("a wildcard reads every member") << int(MemberSearch::Name) << "김_" << QString();
    }

    void searchesUseTheIndexes()
    {
        QFETCH(int, kind);
        QFETCH(QString, text);
        QFETCH(QString, uses);
        DataFixture f;
        QVERIFY(f.start());
        const MemberSearch::ListStatement s = MemberSearch::listStatement(kind, text);
        sqlite3_stmt *st = Dm->Database.prepare("EXPLAIN QUERY PLAN " + s.sql);
        for (auto it = s.params.begin(); it != s.params.end(); ++it) {
            const QByteArray v = it.value().toString().toUtf8();
            sqlite3_bind_text(st, sqlite3_bind_parameter_index(st, (":" + it.key()).toUtf8().constData()), v.constData(),
                              int(v.size()), SQLITE_TRANSIENT);
        }
        QStringList lines;
        while (sqlite3_step(st) == SQLITE_ROW)
            lines << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 3)));
        sqlite3_reset(st);
        const QString plan = lines.join('\n');
        if (uses.isEmpty()) {
            QVERIFY2(plan.contains("SCAN Gomast") && !plan.contains("Find_"), qPrintable(plan));
        } else {
            QVERIFY2(plan.contains(uses), qPrintable(plan));
            // Members come in their order straight from the index: a list stops at its first page.
            QVERIFY2(!plan.contains("TEMP B-TREE"), qPrintable(plan));
            // No member is read but the candidates (the long names' own index is a few rows).
            for (const QString &line : lines)
                QVERIFY2(!line.contains("SCAN Gomast") || line.contains("Find_LongName"), qPrintable(plan));
        }
    }

    void olderFileGainsTheIndexAtStart()
    {
        DataFixture f;
        QVERIFY(f.start());
        addCentre();
        // A file of the version before the indexes, and one whose triggers were lost.
        for (const char *damage : {"DROP TRIGGER Find_GomastInsert; DROP TRIGGER Find_GomastDelete; DROP TRIGGER Find_GomastUpdate;"
                                   "DROP INDEX Find_LongName; DROP TABLE Find_Gomast; DROP TABLE Find_NameGram; DROP TABLE Find_GramPos;",
                                   "DROP TRIGGER Find_GomastUpdate;"}) {
            Dm->Database.execScript(damage);
            QVERIFY(!SearchIndex::present(Dm->Database));
            QVERIFY(Schema::CreateDatabase());
            QVERIFY(Schema::UpgradeDatabase());
            QVERIFY(SearchIndex::present(Dm->Database));
            QVERIFY(f.dialogs.shown.isEmpty());
            compareAll(damage);
            QCOMPARE(indexed(MemberSearch::Name, "민준"), (QStringList{"00001", "00002"}));
        }
        // The desk's own table list leaves the index's tables out (packing, counts).
        for (const QString &t : Dm->Database.tableNames())
            QVERIFY2(!t.startsWith(SearchIndex::kPrefix), qPrintable(t));
    }
};

QTEST_MAIN(TestSearchIndex)
#include "tst_searchindex.moc"
