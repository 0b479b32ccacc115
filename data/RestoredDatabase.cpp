#include "data/RestoredDatabase.h"
#include "data/Catalogue.h"
#include "data/DbError.h"
#include "data/EngineServices.h"
#include "data/IntegrityCheck.h"
#include "data/Schema.h"
#include "data/SqliteDb.h"
#include <QHash>
#include <QSet>
#include <algorithm>
#include <limits>
#include <vector>
#include <sqlite3.h>

namespace RestoredDatabase {
namespace {
// As much of the staged file as the library will map (it caps the size itself).
constexpr qint64 kCheckMapBytes = qint64(1) << 34;

// Triggers and views are code that runs inside the desk's own statements; a file from outside
// keeps none of its own. The program's own (the member search's) are made again afterwards.
void dropTriggersAndViews(SqliteDb &db)
{
    const auto found = db.rows(QStringLiteral("SELECT type, name FROM sqlite_schema WHERE type IN ('trigger', 'view')"));
    for (const QVariantList &row : found)
        db.exec(QStringLiteral("DROP %1 IF EXISTS %2")
                    .arg(row[0].toString() == QLatin1String("view") ? QStringLiteral("VIEW") : QStringLiteral("TRIGGER"),
                         SqliteDb::quoteIdent(row[1].toString())));
}

// Indexes decide which rows may be written (a unique one refuses a member's second visit) and
// how the desk's statements read: a file from outside keeps only the program's own, exactly as
// the program makes them. The rest go; completing each table makes the program's own again.
void dropForeignIndexes(SqliteDb &db)
{
    QHash<QString, QString> own; // by lower-case name
    for (const auto &t : Catalogue::tables())
        for (const auto &ix : t.indexes)
            own.insert(Schema::sqliteIndexName(t, ix.name).toLower(), Schema::storedIndexSql(t, ix));
    // Those made with a table's own definition have no statement and cannot be dropped.
    const auto found = db.rows(QStringLiteral("SELECT name, sql FROM sqlite_schema WHERE type = 'index' AND sql IS NOT NULL"));
    for (const QVariantList &row : found) {
        const QString name = row[0].toString();
        if (own.value(name.toLower()) != row[1].toString())
            db.exec(QStringLiteral("DROP INDEX IF EXISTS %1").arg(SqliteDb::quoteIdent(name)));
    }
}

// Tables the program does not make go with everything else the file brought; the program's own
// search and count tables are made again with their triggers. Virtual tables go first: dropping
// one drops the tables that keep its content.
void dropForeignTables(SqliteDb &db)
{
    QSet<QString> own; // by lower-case name
    for (const auto &t : Catalogue::tables())
        own.insert(t.name().toLower());
    for (const bool virtualOnes : {true, false}) {
        const auto found = db.rows(QStringLiteral("SELECT name, rootpage = 0 FROM sqlite_schema WHERE type = 'table' "
                                                  "AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\'"));
        for (const QVariantList &row : found) {
            const QString name = row[0].toString();
            if (own.contains(name.toLower()) || row[1].toBool() != virtualOnes || !db.tableExists(name))
                continue;
            db.exec(QStringLiteral("DROP TABLE IF EXISTS %1").arg(SqliteDb::quoteIdent(name)));
        }
    }
}

// A statement as SQLite reads it: words (keywords and bare names, without regard to letter
// case), quoted names, strings, numbers and signs, without spaces and comments. A quoted word is
// a name and never a keyword, so it stays apart from a bare one.
struct Token
{
    char kind; // w word, n quoted name, s string, # number, p sign, x cut off
    QString text;
    bool operator==(const Token &o) const { return kind == o.kind && text == o.text; }
};

QString asciiCase(const QString &s, bool upper)
{
    QString out = s;
    for (QChar &c : out)
        if (c.unicode() < 0x80)
            c = upper ? c.toUpper() : c.toLower();
    return out;
}

std::vector<Token> tokens(const QString &sql)
{
    std::vector<Token> out;
    const qsizetype n = sql.size();
    auto at = [&](qsizetype i) { return i < n ? sql[i].unicode() : char16_t(0); };
    auto wordChar = [](char16_t c) { return c >= 0x80 || c == '_' || c == '$' || (c >= '0' && c <= '9') || ((c | 0x20) >= 'a' && (c | 0x20) <= 'z'); };
    for (qsizetype i = 0; i < n;) {
        const char16_t c = at(i);
        if (c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r') {
            ++i;
        } else if (c == '-' && at(i + 1) == '-') {
            while (i < n && at(i) != '\n')
                ++i;
        } else if (c == '/' && at(i + 1) == '*') {
            const qsizetype e = sql.indexOf(QLatin1String("*/"), i + 2);
            i = e < 0 ? n : e + 2;
        } else if (c == '"' || c == '`' || c == '[' || c == '\'') {
            const char16_t close = c == '[' ? ']' : c;
            QString text;
            qsizetype j = i + 1;
            bool closed = false;
            while (j < n) {
                if (at(j) == close) {
                    if (close != ']' && at(j + 1) == close) {
                        text += QChar(close);
                        j += 2;
                        continue;
                    }
                    closed = true;
                    ++j;
                    break;
                }
                text += sql[j++];
            }
            out.push_back({!closed ? 'x' : c == '\'' ? 's' : 'n', c == '\'' ? text : asciiCase(text, false)});
            i = j;
        } else if ((c >= '0' && c <= '9') || (c == '.' && at(i + 1) >= '0' && at(i + 1) <= '9')) {
            qsizetype j = i;
            while (j < n && (wordChar(at(j)) || at(j) == '.' || ((at(j) == '+' || at(j) == '-') && (at(j - 1) | 0x20) == 'e')))
                ++j;
            out.push_back({'#', asciiCase(sql.mid(i, j - i), true)});
            i = j;
        } else if (wordChar(c)) {
            qsizetype j = i;
            while (j < n && wordChar(at(j)))
                ++j;
            out.push_back({'w', asciiCase(sql.mid(i, j - i), true)});
            i = j;
        } else {
            out.push_back({'p', QString(QChar(c))});
            ++i;
        }
    }
    return out;
}

// Why the stored definition of a desk table is not one the program writes; empty when it is.
// The program writes "CREATE TABLE <name> (<field>, ...)" with each field as its catalogue entry
// makes it (the key as the table is created, the others alike whether created with the table or
// added later, which appends them), each at most once, in any order, and nothing else. So every
// clause a definition can carry (a check, a collation, a default, a foreign or unique key, a
// required or generated field, a conflict clause, STRICT, WITHOUT ROWID) is the program's own
// or the file is refused.
QString foreignDefinition(const Catalogue::TableDef &t, const QString &sql)
{
    const QString refused = QStringLiteral("table %1 is not defined as the program defines it").arg(t.name());
    const std::vector<Token> have = tokens(sql);
    size_t i = 0;
    auto next = [&](char kind, const char *text) {
        if (i >= have.size() || have[i].kind != kind || have[i].text != QLatin1String(text))
            return false;
        ++i;
        return true;
    };
    if (!next('w', "CREATE") || !next('w', "TABLE") || i >= have.size() || (have[i].kind != 'w' && have[i].kind != 'n')
        || have[i].text.compare(t.name(), Qt::CaseInsensitive) != 0)
        return refused;
    ++i;
    if (!next('p', "("))
        return refused;
    std::vector<std::vector<Token>> items(1);
    int depth = 0;
    bool closed = false;
    for (; i < have.size() && !closed; ++i) {
        const Token &k = have[i];
        if (k.kind == 'p' && k.text == QLatin1String(")") && depth == 0) {
            closed = true;
            continue;
        }
        if (k.kind == 'p' && k.text == QLatin1String(",") && depth == 0) {
            items.emplace_back();
            continue;
        }
        if (k.kind == 'p' && k.text == QLatin1String("("))
            ++depth;
        else if (k.kind == 'p' && k.text == QLatin1String(")"))
            --depth;
        items.back().push_back(k);
    }
    if (!closed || i != have.size())
        return refused; // table options after the fields, or a statement cut off
    // What each field may be; the cash book's key still has its old name in a file that the
    // start-up has not renamed yet.
    std::vector<std::vector<Token>> allowed;
    for (const auto &f : t.fields)
        allowed.push_back(tokens(Schema::columnSql(f, f.type == '+' || f.name.compare(t.primaryKey, Qt::CaseInsensitive) == 0)));
    if (t.name() == QLatin1String("Account"))
        allowed.push_back(tokens(Schema::columnSql(Catalogue::FieldDef{QStringLiteral("No"), '+', 0}, true)));
    std::vector<bool> used(allowed.size(), false);
    for (const auto &item : items) {
        const auto match = std::find(allowed.begin(), allowed.end(), item);
        if (match == allowed.end() || used[size_t(match - allowed.begin())])
            return refused;
        used[size_t(match - allowed.begin())] = true;
    }
    return {};
}

// The first desk table whose definition is not the program's, or empty.
QString foreignDefinitions(SqliteDb &db)
{
    for (const auto &t : Catalogue::tables())
        for (const QVariantList &row : db.rows(QStringLiteral("SELECT sql FROM sqlite_schema WHERE type = 'table' AND name = ? COLLATE NOCASE"),
                                               {t.name()})) {
            const QString problem = foreignDefinition(t, row[0].toString());
            if (!problem.isEmpty())
                return problem;
        }
    return {};
}

// The live table's rows, in place of a table the archive does not hold (made with its indexes
// beforehand). Only ever with the live file attached as "live": every name is qualified, so
// nothing but the reading of its rows reaches the live file.
void copyLiveRows(SqliteDb &db, const Catalogue::TableDef &t)
{
    QStringList columns;
    for (const QString &c : db.columnNames(t.name()))
        if (db.scalar(QStringLiteral("SELECT count(*) FROM pragma_table_info(?, 'live') WHERE name = ? COLLATE NOCASE"),
                      {t.name(), c}).toInt() > 0)
            columns << SqliteDb::quoteIdent(c);
    const QString list = columns.join(QStringLiteral(", "));
    db.exec(QStringLiteral("INSERT INTO main.%1 (%2) SELECT %2 FROM live.%1").arg(SqliteDb::quoteIdent(t.name()), list));
}

// A key is a signed 32-bit number, and the next one is one more than the largest the table
// ever gave (its counter in sqlite_sequence) or holds. A table whose counter or largest key is
// already at that end gives no new row: every check-in would fail with "database or disk is
// full" (SQLite stops at its own end, the program's fields at theirs). No desk comes near it.
QString exhaustedKeys(SqliteDb &db)
{
    const bool counters = db.tableExists(QStringLiteral("sqlite_sequence"));
    for (const auto &t : Catalogue::tables()) {
        const bool counted = std::any_of(t.fields.cbegin(), t.fields.cend(), [](const Catalogue::FieldDef &f) { return f.type == '+'; });
        if (!counted || !db.tableExists(t.name()))
            continue;
        qint64 top = db.scalar(QStringLiteral("SELECT max(rowid) FROM %1").arg(SqliteDb::quoteIdent(t.name()))).toLongLong();
        if (counters)
            top = std::max(top, db.scalar(QStringLiteral("SELECT max(CAST(seq AS INTEGER)) FROM sqlite_sequence WHERE name = ? COLLATE NOCASE"),
                                          {t.name()}).toLongLong());
        if (top >= std::numeric_limits<qint32>::max())
            return QStringLiteral("table %1 has no key left to give (its counter or largest key is %2)").arg(t.name()).arg(top);
    }
    return {};
}

} // namespace

QString checkAndUpgrade(const QString &file, const QString &liveFile, bool *diskFull)
{
    QString problem = Engine::checkDatabaseFile(file);
    if (!problem.isEmpty())
        return problem;
    try {
        SqliteDb db;
        db.open(file, SqliteDb::OpenMode::ReadWrite);
        // Nothing the file brought may run while it is looked at; what is written here goes into
        // the file itself, where the check reads it.
        db.execScript(QStringLiteral("PRAGMA trusted_schema=OFF; PRAGMA journal_mode=DELETE;"));
        // The check reads the whole file, far beyond what the page cache holds; mapped, its pages
        // are read from memory instead of one read call each.
        db.execScript(QStringLiteral("PRAGMA mmap_size=%1;").arg(kCheckMapBytes));
        const int version = db.scalar(QStringLiteral("PRAGMA user_version")).toInt();
        if (version > Schema::kCurrentVersion)
            return QStringLiteral("written by a newer version (%1)").arg(version);
        // The desk's tables are told by their stored statements alone, before anything in them
        // is read: a rule of their own binds every later write, and a check would run it.
        problem = foreignDefinitions(db);
        if (!problem.isEmpty())
            return problem;
        // What the program does not keep goes before the check, which would otherwise compute
        // an index on an expression, or a rule, once for every row (a small file could keep the
        // restore busy for hours). The check's work is then the program's own tables and indexes.
        {
            Transaction tx(db);
            dropTriggersAndViews(db);
            dropForeignIndexes(db);
            dropForeignTables(db);
            tx.commit();
        }
        const QString integrity = IntegrityCheck::run(db);
        if (integrity != QLatin1String("ok"))
            return QStringLiteral("integrity check: ") + integrity;
        for (const char *t : {"Gomast", "Setup"})
            if (!db.tableExists(QString::fromLatin1(t)))
                return QStringLiteral("table %1 is missing").arg(QString::fromLatin1(t));
        db.close();

        // The same settings as the live file, then every table and column the program expects.
        Engine::openDatabase(db, file, false);
        db.execScript(QStringLiteral("PRAGMA trusted_schema=OFF;"));
        // Tables the archive lacks take the live file's rows. The live file is attached only to
        // read those: the upgrade's own statements name no schema (dropping a search table the
        // file lacks would drop the live file's), so they all run before it is attached.
        std::vector<const Catalogue::TableDef *> fromLive;
        for (const auto &t : Catalogue::tables())
            if (!db.tableExists(t.name()))
                fromLive.push_back(&t);
        if (!fromLive.empty() && !liveFile.isEmpty()) {
            SqliteDb live;
            live.open(liveFile, SqliteDb::OpenMode::ReadOnly);
            std::erase_if(fromLive, [&live](const Catalogue::TableDef *t) { return !live.tableExists(t->name()); });
        } else {
            fromLive.clear();
        }
        {
            Transaction tx(db);
            Schema::renameOldCashBookKey(db);
            for (const auto &t : Catalogue::tables()) {
                if (db.tableExists(t.name())) {
                    Schema::completeTable(db, t);
                } else if (std::find(fromLive.cbegin(), fromLive.cend(), &t) != fromLive.cend()) {
                    // As the live table is: its indexes, none of the program's search tables.
                    db.exec(Schema::createTableSql(t));
                    for (const auto &ix : t.indexes)
                        db.exec(Schema::createIndexSql(t, ix));
                } else {
                    Schema::createTable(db, t);
                }
            }
            db.execScript(QStringLiteral("PRAGMA user_version=%1;").arg(Schema::kCurrentVersion));
            tx.commit();
        }
        if (!fromLive.empty()) {
            // One statement per table, outside a transaction of the desk's kind (which would take
            // the live file's write lock too): other desks go on writing meanwhile. A copy that
            // stops halfway is in the staged file only, which then goes.
            db.exec(QStringLiteral("ATTACH DATABASE ? AS live"), {liveFile});
            for (const Catalogue::TableDef *t : fromLive)
                copyLiveRows(db, *t);
            db.exec(QStringLiteral("DETACH DATABASE live"));
        }
        // Looked at once the file is complete: a table made again meets a counter the file kept.
        problem = exhaustedKeys(db);
        if (!problem.isEmpty())
            return problem;
        db.close();
    } catch (const DbError &e) {
        if (diskFull)
            *diskFull = (e.code() & 0xff) == SQLITE_FULL;
        return e.message();
    }
    return {};
}

} // namespace RestoredDatabase
