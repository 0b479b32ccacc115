// The whole-file check of a restored database gives SQLite's integrity_check verdict on every
// kind of damage it looks for, including indexes that do not hold their table's rows.
#include "data/IntegrityCheck.h"
#include "data/SqliteDb.h"
#include "SqliteFile.h"
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <sqlite3.h>

namespace {

// Tables of every kind the check reads differently, all whole: plain, multi-column, descending
// and case-blind indexes with NULLs, blobs and whole-number REALs; a unique index with several
// NULLs; an expression and a partial index; a table without rowid; a full-text table.
const char *kWhole = R"(
CREATE TABLE Visit ("No" INTEGER PRIMARY KEY AUTOINCREMENT, Gono TEXT COLLATE NOCASE, InDate TEXT, Incount FLOAT);
CREATE INDEX Visit_IGono_InDate ON Visit (Gono COLLATE NOCASE, InDate COLLATE NOCASE DESC, Incount);
INSERT INTO Visit (Gono, InDate, Incount) VALUES ('a01', '2026-01-02', 1.0), ('A01', '2026-01-03', 2.5),
  (NULL, '2026-01-04', NULL), ('b7', NULL, 3), ('b7', '2026-01-04', -0.0);
CREATE TABLE Gomast (Gono TEXT, Name TEXT, Card BLOB, Phone TEXT);
CREATE UNIQUE INDEX Gomast_IGono ON Gomast (Gono);
CREATE INDEX Gomast_IName ON Gomast (Name);
CREATE INDEX Gomast_ICard ON Gomast (Card);
CREATE INDEX Gomast_IPhone ON Gomast (Phone COLLATE RTRIM DESC, Name COLLATE NOCASE);
INSERT INTO Gomast VALUES ('1', '홍길동', x'00ff', NULL), (NULL, '김', NULL, '010'), (NULL, '이', NULL, NULL);
CREATE TABLE Note (Body TEXT, Phone TEXT);
CREATE INDEX Note_ILower ON Note (lower(Body));
CREATE INDEX Note_IPhone ON Note (Phone) WHERE Phone IS NOT NULL;
INSERT INTO Note VALUES ('Aa', '010'), ('b', NULL), ('C', '011');
CREATE TABLE Pair (k TEXT PRIMARY KEY, v INTEGER) WITHOUT ROWID;
CREATE INDEX Pair_v ON Pair (v);
INSERT INTO Pair VALUES ('x', 1), ('y', 1);
CREATE VIRTUAL TABLE Find USING fts5(Name);
INSERT INTO Find VALUES ('홍길동');
)";

// Enough rows that the indexes of Visit and Gomast take several pages, in every kind of value
// their keys compare: case-blind text, trailing blanks, whole and fractional numbers.
const char *kMany =
    "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000) "
    "INSERT INTO Visit (Gono, InDate, Incount) SELECT CASE i % 2 WHEN 0 THEN 'a' ELSE 'A' END || printf('%05d', i % 500), "
    "printf('2026-01-%02d', i % 28 + 1), CASE i % 3 WHEN 0 THEN 1.5 WHEN 1 THEN i % 7 ELSE NULL END FROM n;"
    "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000) "
    "INSERT INTO Gomast (Gono, Name, Phone) SELECT printf('M%05d', i), CASE i % 2 WHEN 0 THEN 'k' ELSE 'K' END || (i % 50), "
    "printf('010 %d', i % 9) || substr('   ', 1, i % 3) FROM n;";

} // namespace

class TestIntegrityCheck : public QObject
{
    Q_OBJECT
private slots:
    void sameVerdictAsSqlite_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::addColumn<QString>("swapped"); // an index whose first two pages change places afterwards
        QTest::addColumn<bool>("whole");
        QTest::addColumn<QString>("saying");
        const QString many = QString::fromLatin1(kMany);
        QTest::addRow("whole file") << QString() << QString() << true << QString();
        QTest::addRow("whole file, indexes of several pages") << many << QString() << true << QString();
        // The same entries, two runs of them in the wrong order.
        QTest::addRow("index pages swapped") << many << "Visit_IGono_InDate" << false
                                             << "index Visit_IGono_InDate is out of order";
        QTest::addRow("unique index pages swapped") << many << "Gomast_IGono" << false << "index Gomast_IGono is out of order";
        // The entries were sorted case by case; the schema now says case-blind.
        QTest::addRow("index collation changed")
            << "INSERT INTO Gomast (Gono, Name) VALUES ('2', 'b'), ('3', 'C'), ('4', 'a'), ('5', 'D');"
               "UPDATE sqlite_schema SET sql = 'CREATE INDEX Gomast_IName ON Gomast (Name COLLATE NOCASE)' WHERE name = 'Gomast_IName';"
            << QString() << false << "index Gomast_IName is out of order";
        // The index was made over fewer rows than its table holds.
        QTest::addRow("index lacks rows")
            << "DROP INDEX Gomast_IName; CREATE INDEX Gomast_IName ON Gomast (Name) WHERE Name > '이';"
               "UPDATE sqlite_schema SET sql = 'CREATE INDEX Gomast_IName ON Gomast (Name)' WHERE name = 'Gomast_IName';"
            << QString() << false << "wrong # of entries in index Gomast_IName";
        // As many entries as rows, but over another field.
        QTest::addRow("index holds other values")
            << "UPDATE sqlite_schema SET sql = 'CREATE INDEX Gomast_IName ON Gomast (Phone)' WHERE name = 'Gomast_IName';"
            << QString() << false << "index Gomast_IName does not hold the rows of table Gomast";
        // The same for the big table, by key order alone.
        QTest::addRow("index in another order")
            << "UPDATE sqlite_schema SET sql = 'CREATE INDEX Visit_IGono_InDate ON Visit (InDate, Gono, Incount)' "
               "WHERE name = 'Visit_IGono_InDate';"
            << QString() << false << "index Visit_IGono_InDate does not hold the rows of table Visit";
        // Two keys equal as the index compares them, case-blind.
        QTest::addRow("unique index holds a key twice")
            << "UPDATE Gomast SET Gono = 'K' WHERE Name = '김'; UPDATE Gomast SET Gono = 'k' WHERE Name = '이';"
               "DROP INDEX Gomast_IGono; CREATE INDEX Gomast_IGono ON Gomast (Gono COLLATE NOCASE);"
               "UPDATE sqlite_schema SET sql = 'CREATE UNIQUE INDEX Gomast_IGono ON Gomast (Gono COLLATE NOCASE)' "
               "WHERE name = 'Gomast_IGono';"
            << QString() << false << "non-unique entry in index Gomast_IGono";
        // Entries made over one field more than the index names: the keys and the rowid read as
        // before, but SQLite finds none of the table's rows in the index.
        QTest::addRow("index entries hold a field more")
            << "DROP INDEX Visit_IGono_InDate;"
               "CREATE INDEX Visit_IGono_InDate ON Visit (Gono COLLATE NOCASE, InDate COLLATE NOCASE DESC, Incount, Gono);"
               "UPDATE sqlite_schema SET sql = 'CREATE INDEX Visit_IGono_InDate ON Visit (Gono COLLATE NOCASE, InDate COLLATE NOCASE DESC, Incount)' "
               "WHERE name = 'Visit_IGono_InDate';"
            << QString() << false << "entries of index Visit_IGono_InDate do not hold its 3 fields and the rowid";
        // The same in an index of several pages, whose inner pages hold entries too.
        QTest::addRow("index entries of several pages hold a field more")
            << many + "DROP INDEX Visit_IGono_InDate;"
                      "CREATE INDEX Visit_IGono_InDate ON Visit (Gono COLLATE NOCASE, InDate COLLATE NOCASE DESC, Incount, Gono);"
                      "UPDATE sqlite_schema SET sql = 'CREATE INDEX Visit_IGono_InDate ON Visit (Gono COLLATE NOCASE, InDate COLLATE NOCASE DESC, Incount)' "
                      "WHERE name = 'Visit_IGono_InDate';"
            << QString() << false << "entries of index Visit_IGono_InDate do not hold its 3 fields and the rowid";
        // Kinds the set comparison leaves to SQLite's own check of the table.
        QTest::addRow("partial index lacks rows")
            << "DROP INDEX Note_IPhone; CREATE INDEX Note_IPhone ON Note (Phone) WHERE Phone > '010';"
               "UPDATE sqlite_schema SET sql = 'CREATE INDEX Note_IPhone ON Note (Phone) WHERE Phone IS NOT NULL' "
               "WHERE name = 'Note_IPhone';"
            << QString() << false << QString();
        QTest::addRow("table without rowid, index lacks rows")
            << "DROP INDEX Pair_v; CREATE INDEX Pair_v ON Pair (v) WHERE k > 'x';"
               "UPDATE sqlite_schema SET sql = 'CREATE INDEX Pair_v ON Pair (v)' WHERE name = 'Pair_v';"
            << QString() << false << QString();
    }

    void sameVerdictAsSqlite()
    {
        QFETCH(QString, damage);
        QFETCH(QString, swapped);
        QFETCH(bool, whole);
        QFETCH(QString, saying);
        QTemporaryDir dir;
        const QByteArray path = QFile::encodeName(dir.filePath(QStringLiteral("x.sqlite")));
        sqlite3 *raw = nullptr;
        QCOMPARE(sqlite3_open(path.constData(), &raw), SQLITE_OK);
        QCOMPARE(sqlite3_exec(raw, kWhole, nullptr, nullptr, nullptr), SQLITE_OK);
        if (!damage.isEmpty()) {
            const QByteArray sql = "PRAGMA writable_schema=ON;" + damage.toUtf8() + "PRAGMA writable_schema=OFF;";
            char *error = nullptr;
            QVERIFY2(sqlite3_exec(raw, sql.constData(), nullptr, nullptr, &error) == SQLITE_OK, error);
        }
        sqlite3_close(raw);
        if (!swapped.isEmpty())
            QVERIFY(TestSupport::swapIndexPages(QString::fromLocal8Bit(path), swapped));

        // SQLite's verdict, read on a connection of its own that sees the schema as changed.
        QCOMPARE(TestSupport::sqliteVerdict(QString::fromLocal8Bit(path)) == QLatin1String("ok"), whole);

        SqliteDb db;
        db.open(QString::fromLocal8Bit(path), SqliteDb::OpenMode::ReadWrite);
        const QString ours = IntegrityCheck::run(db);
        QCOMPARE(ours == QLatin1String("ok"), whole);
        if (!saying.isEmpty())
            QCOMPARE(ours, saying);
    }

    // Damage in the pages themselves is SQLite's quick check, and the check stops there.
    void damagedPagesStopAtTheQuickCheck()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("x.sqlite"));
        sqlite3 *raw = nullptr;
        QCOMPARE(sqlite3_open(QFile::encodeName(path).constData(), &raw), SQLITE_OK);
        QCOMPARE(sqlite3_exec(raw, kWhole, nullptr, nullptr, nullptr), SQLITE_OK);
        QCOMPARE(sqlite3_exec(raw, "CREATE TABLE Big (t TEXT); WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                                   "WHERE i < 2000) INSERT INTO Big SELECT printf('%0100d', i) FROM n; CREATE INDEX Big_t ON Big (t);",
                              nullptr, nullptr, nullptr),
                 SQLITE_OK);
        sqlite3_close(raw);
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadWrite));
        QByteArray bytes = f.readAll();
        for (qsizetype i = bytes.size() / 2; i < bytes.size() / 2 + 2000; i += 7)
            bytes[i] = char(0xA5);
        f.seek(0);
        f.write(bytes);
        f.close();

        SqliteDb db;
        db.open(path, SqliteDb::OpenMode::ReadWrite);
        QString ours;
        try {
            ours = IntegrityCheck::run(db);
        } catch (...) {
            ours = QStringLiteral("refused");
        }
        QVERIFY(ours != QLatin1String("ok"));
    }
};

QTEST_GUILESS_MAIN(TestIntegrityCheck)
#include "tst_integritycheck.moc"
