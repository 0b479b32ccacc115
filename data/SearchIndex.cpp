/*
 * Generates and runs the SQL that makes the member search's tables, fills them from Gomast and
 * ties them to it with triggers. ensure is the way in: when present finds the set incomplete, it
 * calls drop and makes everything anew, tables and contents before triggers. addEntries and
 * removeEntries supply the trigger bodies, so an update is a removal with the old row followed by
 * an addition with the new one.
 */
#include "data/SearchIndex.h"
#include "data/SqliteDb.h"

namespace SearchIndex {
namespace {

// These names serve only the count in present. The DROP and CREATE texts below spell them out
// again, so a rename has to be made in both places.
const QString kInsertTrigger = QStringLiteral("Find_GomastInsert");
const QString kDeleteTrigger = QStringLiteral("Find_GomastDelete");
const QString kUpdateTrigger = QStringLiteral("Find_GomastUpdate");
const QString kLongNames = QStringLiteral("Find_LongName");

QString reach() { return QString::number(kGramReach); }

// The statements that add (new) or remove (old) one member's entries.
QString addEntries(const QString &row)
{
    // The name ABC gives AB, BC and C: the last position yields a single letter. AAAA gives AA
    // three times, which OR IGNORE reduces to one row under the key (gram, id). A NULL name has a
    // NULL length and adds no grams.
    return QStringLiteral("INSERT INTO Find_Gomast (rowid, Tel1, HandPhone, Name, NameEng) "
                          "VALUES (%1.No, %1.Tel1, %1.HandPhone, %1.Name, %1.NameEng); "
                          "INSERT OR IGNORE INTO Find_NameGram (gram, id) "
                          "SELECT substr(%1.Name, k, 2), %1.No FROM Find_GramPos WHERE k <= length(%1.Name); ")
        .arg(row);
}

// Must get the row's values from before the change, or entries would stay behind. The gram list
// lets the DELETE use the key, which starts with gram; id alone would mean reading the whole
// table.
QString removeEntries(const QString &row)
{
    // The full-text index is told the values it holds, as an index over another table's rows needs.
    return QStringLiteral("INSERT INTO Find_Gomast (Find_Gomast, rowid, Tel1, HandPhone, Name, NameEng) "
                          "VALUES ('delete', %1.No, %1.Tel1, %1.HandPhone, %1.Name, %1.NameEng); "
                          "DELETE FROM Find_NameGram WHERE id = %1.No AND gram IN "
                          "(SELECT substr(%1.Name, k, 2) FROM Find_GramPos WHERE k <= length(%1.Name)); ")
        .arg(row);
}

void drop(SqliteDb &db)
{
    // Find_LongName and the triggers sit on Gomast, so dropping the Find_ tables would not remove
    // them.
    db.execScript(QStringLiteral("DROP TRIGGER IF EXISTS Find_GomastInsert; DROP TRIGGER IF EXISTS Find_GomastDelete; "
                                 "DROP TRIGGER IF EXISTS Find_GomastUpdate; DROP INDEX IF EXISTS Find_LongName; "
                                 "DROP TABLE IF EXISTS Find_Gomast; DROP TABLE IF EXISTS Find_NameGram; "
                                 "DROP TABLE IF EXISTS Find_GramPos;"));
}

} // namespace

bool present(SqliteDb &db)
{
    const QStringList names = {kText, kNameGram, kGramPos, kLongNames, kInsertTrigger, kDeleteTrigger, kUpdateTrigger};
    int found = 0;
    for (const QString &n : names)
        found += db.scalar(QStringLiteral("SELECT count(*) FROM sqlite_schema WHERE name = ?"), {n}).toInt();
    // Six of the seven names found still means false, and ensure then starts over. Definitions are
    // not compared.
    return found == names.size();
}

void ensure(SqliteDb &db)
{
    if (!db.tableExists(QStringLiteral("Gomast")) || present(db))
        return;
    drop(db);
    // The order matters: the letter pairs are cut by joining Gomast to Find_GramPos, which must
    // hold 1 to 64 by then. Sorting by gram and id feeds the WITHOUT ROWID table in key order.
    db.execScript(
        QStringLiteral(
            // Case-blind like LIKE; only which field holds a trigram is kept, not where in it:
            // the search checks every candidate against the field itself.
            "CREATE VIRTUAL TABLE Find_Gomast USING fts5(Tel1, HandPhone, Name, NameEng, content='Gomast', "
            "content_rowid='No', tokenize='trigram', detail=column); "
            "CREATE TABLE Find_GramPos (k INTEGER PRIMARY KEY); "
            "WITH RECURSIVE n(k) AS (SELECT 1 UNION ALL SELECT k + 1 FROM n WHERE k < %1) "
            "INSERT INTO Find_GramPos (k) SELECT k FROM n; "
            "CREATE TABLE Find_NameGram (gram TEXT COLLATE NOCASE NOT NULL, id INTEGER NOT NULL, PRIMARY KEY (gram, id)) "
            "WITHOUT ROWID; "
            "CREATE INDEX Find_LongName ON Gomast (No) WHERE length(Name) > %1; "
            "INSERT INTO Find_Gomast (Find_Gomast) VALUES ('rebuild'); "
            "INSERT OR IGNORE INTO Find_NameGram (gram, id) SELECT substr(g.Name, p.k, 2), g.No "
            "FROM Gomast g JOIN Find_GramPos p ON p.k <= length(g.Name) WHERE g.Name IS NOT NULL ORDER BY 1, 2; ")
            .arg(reach()));
    db.execScript(QStringLiteral("CREATE TRIGGER Find_GomastInsert AFTER INSERT ON Gomast BEGIN ") + addEntries(QStringLiteral("new"))
                  + QStringLiteral("END;"));
    db.execScript(QStringLiteral("CREATE TRIGGER Find_GomastDelete AFTER DELETE ON Gomast BEGIN ")
                  + removeEntries(QStringLiteral("old")) + QStringLiteral("END;"));
    // A post writes every column; only a change of a searched field (compared letter for letter,
    // not case-blind) or of the key touches the index.
    db.execScript(QStringLiteral("CREATE TRIGGER Find_GomastUpdate AFTER UPDATE ON Gomast WHEN "
                                 "old.No IS NOT new.No OR old.Tel1 IS NOT new.Tel1 COLLATE BINARY "
                                 "OR old.HandPhone IS NOT new.HandPhone COLLATE BINARY OR old.Name IS NOT new.Name COLLATE BINARY "
                                 "OR old.NameEng IS NOT new.NameEng COLLATE BINARY BEGIN ")
                  + removeEntries(QStringLiteral("old")) + addEntries(QStringLiteral("new")) + QStringLiteral("END;"));
}

} // namespace SearchIndex
