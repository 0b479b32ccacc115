/*
 * Checks the catalogue's hard-coded table, index, seed and display-field definitions against
 * expected values and against each other, without opening a database. Some slots walk the whole of
 * tables() or components() for rules that hold across them; others take rows from a slot of the
 * same name ending in _data, which Qt Test runs first and whose column names and types must match
 * the QFETCH lines. The slots share nothing but the catalogue itself and only read it, so they can
 * run in any order. Several checks compare addresses, so lookups must return pointers into the
 * stored lists, not copies.
 */
#include "data/Catalogue.h"
#include "data/DmComponents.h"
#include "common/KorCodec.h"
#include <QTest>

using namespace Catalogue;

namespace {

// Ignores case, so an index may spell a field differently in its desc or carried list than in its
// key list and still count as naming the same one.
bool contains(const QStringList &list, const QString &name)
{
    return list.contains(name, Qt::CaseInsensitive);
}

} // namespace

class TestCatalogue : public QObject
{
    Q_OBJECT
private slots:
    // Comparing the two lists whole catches a missing, extra or moved table at once. The
    // comparison is case-sensitive, so the mixed spellings of the names and of .DB and .db are
    // fixed here as well.
    void creationOrder()
    {
        const QStringList expected = {
            "Account.DB", "GAEJUNG.DB", "Daesang.DB", "DamDang.DB", "Email.DB", "Gomast.DB", "Gubun.DB",
            "Inout.DB", "Inout2.DB", "Inout3.DB", "Program.DB", "Program2.DB", "ProramTime.DB", "Raca.DB",
            "Raca1.DB", "RacaUsed.DB", "Registry.db", "SangMast.DB", "Setup.DB", "Temp.DB", "User.DB",
            "Emoticon.DB", "Visit.DB", "Week.DB", "UserList.DB", "Zipcode.db", "RoadZipcode.db"};
        QStringList actual;
        for (const TableDef &t : tables())
            actual << t.fileName;
        QCOMPARE(actual, expected);
    }

    void fieldTypesAndSizes_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("field");
        // The type letter travels as a plain char, which is what the 'A' literals below are; a
        // column declared with another type would not match the QFETCH.
        QTest::addColumn<char>("type");
        QTest::addColumn<int>("size");
        QTest::addRow("member number") << "Gomast" << "Gono" << 'A' << 20;
        QTest::addRow("member kind") << "Gomast" << "Gubun" << 'A' << 8;
        QTest::addRow("photo path") << "Gomast" << "imgpath" << 'A' << 255;
        QTest::addRow("memo") << "Gomast" << "Memo" << 'M' << 10;
        QTest::addRow("member key") << "Gomast" << "No" << '+' << 0;
        QTest::addRow("age") << "Gomast" << "Nai" << 'N' << 0;
        QTest::addRow("coupon visits") << "Inout3" << "Cnt" << 'I' << 0;
        QTest::addRow("locker given out") << "Raca1" << "Status" << 'L' << 0;
        QTest::addRow("locker number") << "RacaUsed" << "RacaNo" << 'I' << 0;
        QTest::addRow("widened emoticon") << "Emoticon" << "aText" << 'A' << 90;
        QTest::addRow("cash-book key") << "Account" << "Num" << '+' << 0;
        QTest::addRow("card length") << "Setup" << "ReadEnd" << 'N' << 0;
        QTest::addRow("backup folder") << "Setup" << "BackupPath" << 'A' << 255;
        QTest::addRow("enrolment code is wider") << "Registry" << "ProgramCode" << 'A' << 10;
        QTest::addRow("road building numbers") << "RoadZipcode" << "bdNo" << 'A' << 200;
    }
    void fieldTypesAndSizes()
    {
        QFETCH(QString, table);
        QFETCH(QString, field);
        QFETCH(char, type);
        QFETCH(int, size);
        // Qualified because the fetched string named table hides the catalogue function of that
        // name inside this slot.
        const TableDef *t = Catalogue::table(table);
        QVERIFY(t);
        // Looked up in upper case to show that the search ignores case; the name comparison below
        // then shows that the field keeps its declared spelling, as "imgpath" does.
        const FieldDef *f = t->field(field.toUpper());
        QVERIFY2(f, qPrintable(field));
        QCOMPARE(f->name, field);
        QCOMPARE(f->type, type);
        QCOMPARE(f->size, size);
    }

    // Tables fall into three groups by key: Temp is keyed on its date, Setup and User have no key,
    // and the rest are keyed on their first field, which must be of type '+'.
    void fieldCountsAndKeys()
    {
        // The size_t casts are needed because QCOMPARE wants both sides to have the same type.
        QCOMPARE(table("Gomast")->fields.size(), size_t(52));
        QCOMPARE(table("Temp")->fields.size(), size_t(13));
        QCOMPARE(table("Registry")->fields.size(), size_t(27));

        for (const TableDef &t : tables()) {
            // Names are gathered in lower case, since field lookup ignores case and two fields
            // differing only in case could not be told apart by it.
            QSet<QString> seen;
            for (const FieldDef &f : t.fields) {
                QVERIFY2(!seen.contains(f.name.toLower()), qPrintable(t.fileName + ": " + f.name));
                seen.insert(f.name.toLower());
                // Works in both directions: an 'A' or 'M' field must have a size above zero, and a
                // field of another type must not.
                QCOMPARE(f.size > 0, f.type == 'A' || f.type == 'M');
            }
            const QString n = t.name();
            if (n == "Temp") {
                QCOMPARE(t.primaryKey, QString("Gdate"));
                QCOMPARE(t.primaryIndexName, QString("IGdate"));
                QVERIFY(t.indexes.empty());
            } else if (n == "Setup" || n == "User") {
                // The autoincrement No is there, but no index of any kind.
                QCOMPARE(t.fields.front().type, '+');
                QVERIFY(t.primaryKey.isEmpty());
                QVERIFY(t.indexes.empty());
                // An empty index name asks for the primary order, so a table without a key has to
                // answer null instead of some default index.
                QVERIFY(!t.index(QString()));
            } else {
                QCOMPARE(t.fields.front().type, '+');
                QCOMPARE(t.primaryKey, t.fields.front().name);
            }
        }
    }

    void indexLookups()
    {
        const IndexDef *visits = table("visit.db")->index("igono_indate");
        QVERIFY(visits);
        QCOMPARE(visits->name, QString("IGono_InDate"));
        QCOMPARE(visits->fields, QStringList({"Gono", "InDate"}));
        // The descending list names a subset of the key fields: here Gono runs upwards and InDate
        // downwards within each Gono.
        QCOMPARE(visits->desc, QStringList({"InDate"}));

        const IndexDef *cash = table("Account")->index("IGDATE");
        QVERIFY(cash);
        QCOMPARE(cash->fields, QStringList({"GDate", "Num"}));
        QVERIFY(cash->desc.isEmpty());

        // Temp's date key is reached under the primary index's name; Inout2 has a secondary
        // of the same name and Gomast none.
        const IndexDef *byDate = table("Temp")->index("igdate");
        QVERIFY(byDate);
        QCOMPARE(byDate->fields, QStringList({"Gdate"}));
        // Compares pointers: both spellings of the table and of the index must lead to the same
        // stored definition, so the primary index cannot be built afresh for each call.
        QCOMPARE(table("Temp.Db")->index("IGdate"), byDate);
        QCOMPARE(table("Inout2")->index("IGDATE")->fields, QStringList({"GDate"}));
        QVERIFY(!table("Gomast")->index("IGdate"));
        QVERIFY(!table("Gomast")->index("INoSuch"));

        // The empty name is the primary order of a keyed table.
        QCOMPARE(table("Account")->index(QString())->fields, QStringList({"Num"}));
    }

    void everyIndexFieldExists()
    {
        // Counts the indexes visited, so that the final check fails if the catalogue came back
        // empty and the loops had nothing to test.
        int checked = 0;
        for (const TableDef &t : tables()) {
            for (const IndexDef &ix : t.indexes) {
                // An index with no fields would slip through the loop below, which would then run
                // zero times.
                QVERIFY(!ix.fields.isEmpty());
                for (const QString &f : ix.fields)
                    QVERIFY2(t.field(f), qPrintable(t.fileName + "." + ix.name + ": " + f));
                for (const QString &f : ix.desc)
                    QVERIFY2(contains(ix.fields, f), qPrintable(t.fileName + "." + ix.name + " desc " + f));
                // Carried fields must exist in the table but stay out of the index's key fields;
                // one listed in both places fails.
                for (const QString &f : ix.carried)
                    QVERIFY2(t.field(f) && !contains(ix.fields, f), qPrintable(t.fileName + "." + ix.name + " carries " + f));
                // Getting this very definition back also rules out two indexes in one table whose
                // names differ only in case, since the lookup could return just one of them.
                QCOMPARE(t.index(ix.name.toLower()), &ix);
                ++checked;
            }
            // Setup and User have an empty primary key and are passed over here.
            if (!t.primaryKey.isEmpty())
                QVERIFY2(t.field(t.primaryKey), qPrintable(t.fileName));
        }
        QVERIFY(checked > 20);
    }

    void setupSeed()
    {
        const TableDef *setup = table("SETUP");
        QVERIFY(setup);
        // The seeded row follows the table's own field order and skips only the engine's key.
        QCOMPARE(setup->seed.size(), setup->fields.size() - 1);
        // Offset by one because field 0 is the '+' key, which has no seed: seed[0] pairs with
        // fields[1], and the last seed with the last field.
        for (size_t i = 0; i < setup->seed.size(); ++i)
            QCOMPARE(setup->seed[i].field, setup->fields[i + 1].name);

        QHash<QString, QVariant> seed;
        for (const SeedValue &s : setup->seed)
            seed.insert(s.field, s.value);
        QCOMPARE(seed["Reader"], QVariant(QString("KBTYPE")));
        QCOMPARE(seed["ReadStart"], QVariant(1.0));
        QCOMPARE(seed["ReadEnd"], QVariant(5.0));
        QCOMPARE(seed["BirthChk"], QVariant(1.0));
        QCOMPARE(seed["BackupChk"], QVariant(0.0));
        QCOMPARE(seed["Printer"], QVariant(QString("NONE")));
        QCOMPARE(seed["PrinterUse"], QVariant(false));
        // The two values starting with @ are expected as literal text; the catalogue holds the
        // marker, not a date or a path.
        QCOMPARE(seed["BackupDate"], QVariant(QString("@today")));
        QCOMPARE(seed["BackupPath"], QVariant(QString("@backupPath")));
        QVERIFY(seed["TitleStr"].toString().isEmpty());

        // No other table may carry a seed. Setup is recognised by address, which works because the
        // loop takes references and table() points into the same list.
        for (const TableDef &t : tables())
            if (&t != setup)
                QVERIFY2(t.seed.empty(), qPrintable(t.fileName));
    }

    // The stored words must fit their fields in the Korean code page.
    void vocabularyFits_data()
    {
        // A Hangul syllable takes two bytes in the code page, so the four syllables of the member
        // kind fill its 8-byte field exactly, and the ten-syllable name needs 20. The password row
        // is plain ASCII: 21 characters of prefix, 24 of salt, a separator and 44 of hash make 90
        // bytes.
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("word");
        QTest::addRow("member kind") << "Gomast" << "Gubun" << QString("일반회원");
        QTest::addRow("mail wanted") << "Gomast" << "Dmyn" << QString("발송안함");
        QTest::addRow("status") << "Gomast" << "Status" << QString("Anyall");
        QTest::addRow("pay kind") << "Inout" << "PayGubun" << QString("신용카드");
        QTest::addRow("rights") << "UserList" << "Level" << QString("제한없음");
        QTest::addRow("reader") << "Setup" << "Reader" << QString("WMR-100");
        QTest::addRow("carry-forward") << "Account" << "GaejungName" << QString("자료삭제");
        QTest::addRow("ten-syllable name") << "Gomast" << "Name" << QString("가나다라마바사아자차");
        // The salted password hash is self-describing text, far beyond the old 20 bytes.
        QTest::addRow("password hash") << "UserList" << "Passwd"
                                       << QString("pbkdf2-sha256$100000$") + QString(24, 's') + "$" + QString(44, 'h');
    }
    void vocabularyFits()
    {
        QFETCH(QString, table);
        QFETCH(QString, field);
        QFETCH(QString, word);
        const FieldDef *f = Catalogue::table(table)->field(field);
        QVERIFY(f);
        // Measures encoded bytes, not characters; a word that fills its field exactly still
        // passes.
        QVERIFY2(KorCodec::byteLength(word) <= f->size, qPrintable(table + "." + field));
    }

    void spellings_data()
    {
        // An empty canonical name marks a spelling that must be refused. Only one .DB ending is
        // dropped, in any case, so "Gomast.DB.DB" fails, and "ProgramTime" is not taken for the
        // table really spelled ProramTime. "Raca" must find itself, not Raca1 or RacaUsed.
        QTest::addColumn<QString>("spelling");
        QTest::addColumn<QString>("canonical");
        QTest::addRow("screen spelling") << "GoMast.DB" << "Gomast";
        QTest::addRow("bare lower") << "gomast" << "Gomast";
        QTest::addRow("mixed extension") << "Inout.Db" << "Inout";
        QTest::addRow("lower extension") << "Sangmast.db" << "SangMast";
        QTest::addRow("raca") << "Raca.Db" << "Raca";
        QTest::addRow("temp") << "Temp.Db" << "Temp";
        QTest::addRow("zip upper ext") << "Zipcode.DB" << "Zipcode";
        QTest::addRow("registry") << "REGISTRY.DB" << "Registry";
        QTest::addRow("odd period table") << "proramtime" << "ProramTime";
        QTest::addRow("trainers") << "Damdang.DB" << "DamDang";
        QTest::addRow("unknown") << "ProgramTime.DB" << "";
        QTest::addRow("empty") << "" << "";
        QTest::addRow("only extension") << ".DB" << "";
        QTest::addRow("other extension") << "Gomast.px" << "";
        QTest::addRow("prefix only") << "Raca" << "Raca";
        QTest::addRow("doubled extension") << "Gomast.DB.DB" << "";
    }
    void spellings()
    {
        QFETCH(QString, spelling);
        QFETCH(QString, canonical);
        QCOMPARE(canonicalName(spelling), canonical);
        const TableDef *t = table(spelling);
        // Ties the two lookups together: table() returns null exactly when canonicalName() returns
        // nothing.
        QCOMPARE(t != nullptr, !canonical.isEmpty());
        if (t)
            QCOMPARE(t->name(), canonical);
    }

    void displayFieldsExistInTheirTables()
    {
        QCOMPARE(DmComponents::components().size(), size_t(23));
        QCOMPARE(DmComponents::components().front().name, QString("DbGomast"));
        int withFields = 0;
        for (const DmComponents::Component &c : DmComponents::components()) {
            const TableDef *t = table(c.table);
            QVERIFY2(t, qPrintable(c.name + ": " + c.table));
            // Both lookups, by component name in any case and by data source, must return this
            // same entry, so neither value may be repeated among the components.
            QCOMPARE(DmComponents::component(c.name.toUpper()), &c);
            QCOMPARE(DmComponents::bySource(c.dataSource), &c);
            if (!c.indexName.isEmpty())
                QVERIFY2(t->index(c.indexName), qPrintable(c.name + ": " + c.indexName));
            if (!c.masterSource.isEmpty()) {
                QCOMPARE(DmComponents::bySource(c.masterSource)->name, QString("DbGomast"));
                // The whole masterFields string is looked up as one field name in the detail
                // table, so a detail can be linked by a single field only.
                QVERIFY(t->field(c.masterFields));
                // A detail table shows the current member's rows newest first.
                QCOMPARE(t->index(c.indexName)->fields.first(), QString("Gono"));
                // Exactly one descending field is allowed; with Gono leading the index, a member's
                // rows stay together.
                QCOMPARE(t->index(c.indexName)->desc.size(), 1);
            }
            QCOMPARE(c.saveChanges, c.name != "DbTemp");

            const auto &fields = displayFields(c.name);
            // These three components have no display list of their own, which leaves 20 of the 23
            // for the count at the end.
            const bool fromTable = c.name == "DbSetUp" || c.name == "DbUser" || c.name == "DbTemp";
            QCOMPARE(fields.empty(), fromTable);
            QSet<QString> seen;
            for (const DisplayField &d : fields) {
                QVERIFY2(t->field(d.field), qPrintable(c.name + ": " + d.field));
                QVERIFY2(!seen.contains(d.field.toLower()), qPrintable(c.name + ": " + d.field));
                seen.insert(d.field.toLower());
            }
            withFields += fields.empty() ? 0 : 1;
        }
        QCOMPARE(withFields, 20);
        // An unknown component gives an empty list here and a null pointer from component(), so
        // callers can test for either without an error.
        QVERIFY(displayFields("DbNoSuch").empty());
        QVERIFY(!DmComponents::component("DbNoSuch"));
    }

    void displayFieldDetails_data()
    {
        QTest::addColumn<QString>("component");
        // Positions count from zero and include hidden fields. Position 51 for the photo, with 52
        // fields in Gomast and no repeats allowed, means that the member list names every field of
        // its table. Empty labels and formats and zero widths are expected values too, and the
        // blanks inside labels must match exactly.
        QTest::addColumn<int>("position");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("label");
        QTest::addColumn<bool>("hidden");
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("format");
        QTest::addRow("member key first") << "DbGomast" << 0 << "No" << "" << true << 0 << "";
        QTest::addRow("member number") << "DbGomast" << 1 << "Gono" << "회원번호" << false << 10 << "";
        QTest::addRow("hidden resident no") << "DbGomast" << 4 << "Juno" << "주민등록번호" << true << 14 << "";
        QTest::addRow("visit count") << "DbGomast" << 29 << "Incount" << "방문수" << false << 0 << ",0.;-,0.";
        QTest::addRow("photo last") << "DbGomast" << 51 << "imgpath" << "" << true << 0 << "";
        QTest::addRow("inner blank") << "DbProgram" << 2 << "Pay" << "금 액" << false << 0 << ",0.;-,0.";
        QTest::addRow("two blanks") << "DbProgram" << 4 << "ProgramCode" << "코  드" << true << 0 << "";
        QTest::addRow("lower-case gubun") << "DbRegistry" << 20 << "gubun" << "구분" << true << 0 << "";
        QTest::addRow("visit weekday") << "DbVisit" << 5 << "InWeek" << "요일" << false << 4 << "";
        QTest::addRow("locker rent") << "DbRacaUsed" << 10 << "Pay" << "판매금액" << false << 0 << "###,##0";
        QTest::addRow("ticket total") << "DbInout2" << 9 << "OutPay" << "합계금액" << false << 0 << ",0;-,0";
        QTest::addRow("cash-book width only") << "dbaccount" << 3 << "GaejungName" << "" << false << 6 << "";
        QTest::addRow("lockers plain") << "DbRaca1" << 8 << "Status" << "" << false << 0 << "";
    }
    void displayFieldDetails()
    {
        QFETCH(QString, component);
        QFETCH(int, position);
        QFETCH(QString, field);
        QFETCH(QString, label);
        QFETCH(bool, hidden);
        QFETCH(int, width);
        QFETCH(QString, format);
        const auto &fields = displayFields(component);
        // Guards the unchecked subscript below. The cast also turns a negative position into a
        // huge number, which fails here.
        QVERIFY(size_t(position) < fields.size());
        const DisplayField &d = fields[position];
        QCOMPARE(d.field, field);
        QCOMPARE(d.label, label);
        QCOMPARE(d.hidden, hidden);
        QCOMPARE(d.width, width);
        QCOMPARE(d.format, format);
    }
};

// Runs under a core application without a GUI, so these tests need no display.
QTEST_GUILESS_MAIN(TestCatalogue)
#include "tst_catalogue.moc"
