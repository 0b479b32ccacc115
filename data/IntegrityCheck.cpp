#include "data/IntegrityCheck.h"
#include "data/SqliteDb.h"

#include <QRandomGenerator>
#include <QStringList>

#include <sqlite3.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace IntegrityCheck {
namespace {

constexpr int kMaxProblems = 100;

quint64 finalMix(quint64 x)
{
    x ^= x >> 30;
    x *= 0xbf58476d1ce4e5b9ULL;
    x ^= x >> 27;
    x *= 0x94d049bb133111ebULL;
    x ^= x >> 31;
    return x;
}

quint64 step(quint64 h, quint64 v)
{
    return finalMix(h ^ (v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2)));
}

quint64 bytesHash(const void *data, int n)
{
    const auto *p = static_cast<const unsigned char *>(data);
    quint64 h = 0xcbf29ce484222325ULL;
    for (int i = 0; i < n; ++i) {
        h ^= p[i];
        h *= 0x100000001b3ULL;
    }
    return h ^ quint64(n);
}

// One value as it reads back from the table or from the index. A whole-number REAL counts as
// that integer: a record may keep such a value either way.
quint64 addValue(quint64 h, sqlite3_stmt *st, int col)
{
    switch (sqlite3_column_type(st, col)) {
    case SQLITE_INTEGER: return step(step(h, 1), quint64(sqlite3_column_int64(st, col)));
    case SQLITE_FLOAT: {
        const double d = sqlite3_column_double(st, col);
        if (d == std::trunc(d) && d >= -9223372036854775808.0 && d < 9223372036854775808.0)
            return step(step(h, 1), quint64(qint64(d)));
        quint64 bits;
        std::memcpy(&bits, &d, sizeof bits);
        return step(step(h, 2), bits);
    }
    case SQLITE_TEXT: return step(step(h, 3), bytesHash(sqlite3_column_text(st, col), sqlite3_column_bytes(st, col)));
    case SQLITE_BLOB: return step(step(h, 4), bytesHash(sqlite3_column_blob(st, col), sqlite3_column_bytes(st, col)));
    default: return step(h, 0);
    }
}

// The rows an index holds, or its table should: how many, and the sum of one hash per row of
// rowid and key. Equal counts and sums mean equal sets (the seed is new for every check, so a
// file cannot be made to match by chance).
struct RowSet
{
    qint64 count = 0;
    quint64 sum = 0;
};

struct IndexDef
{
    QString name;
    bool unique = false;
    QStringList columns;     // quoted
    QStringList collations;  // as the index compares
    std::vector<int> places; // of the columns in the table's query, after the rowid
    QString scan;            // the index alone, in its order
    RowSet fromTable;
};

bool prepares(SqliteDb &db, const QString &sql)
{
    sqlite3_stmt *st = nullptr;
    const QByteArray utf8 = sql.toUtf8();
    const int rc = sqlite3_prepare_v2(db.handle(), utf8.constData(), int(utf8.size()), &st, nullptr);
    sqlite3_finalize(st);
    return rc == SQLITE_OK;
}

bool readsIndexAlone(SqliteDb &db, const QString &sql)
{
    bool covering = false;
    db.select(QStringLiteral("EXPLAIN QUERY PLAN ") + sql, {}, [&](sqlite3_stmt *st) {
        const QString detail = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 3)));
        covering = covering || detail.contains(QLatin1String("COVERING INDEX"));
        return true;
    });
    return covering;
}

// The indexes of a table in a form the set comparison can read, or false when one of them is
// not (SQLite's own check then takes the table).
bool readIndexes(SqliteDb &db, const QString &table, std::vector<IndexDef> &out)
{
    const QString t = SqliteDb::quoteIdent(table);
    if (!prepares(db, QStringLiteral("SELECT rowid FROM %1 NOT INDEXED").arg(t)))
        return false; // without rowid
    for (const QVariantList &c : db.rows(QStringLiteral("SELECT name FROM pragma_table_xinfo(?)"), {table})) {
        const QString name = c[0].toString();
        if (name.compare(QLatin1String("rowid"), Qt::CaseInsensitive) == 0
            || name.compare(QLatin1String("_rowid_"), Qt::CaseInsensitive) == 0
            || name.compare(QLatin1String("oid"), Qt::CaseInsensitive) == 0)
            return false; // the rowid is not reachable by name
    }
    for (const QVariantList &ix : db.rows(QStringLiteral("SELECT name, \"unique\", partial FROM pragma_index_list(?)"), {table})) {
        if (ix[2].toInt() != 0)
            return false;
        IndexDef d;
        d.name = ix[0].toString();
        d.unique = ix[1].toInt() != 0;
        for (const QVariantList &k : db.rows(QStringLiteral("SELECT cid, name, coll FROM pragma_index_xinfo(?) WHERE key = 1 ORDER BY seqno"),
                                             {d.name})) {
            if (k[0].toInt() < 0 || k[1].isNull())
                return false; // an expression or the rowid as a key
            d.columns << SqliteDb::quoteIdent(k[1].toString());
            d.collations << SqliteDb::quoteIdent(k[2].toString());
        }
        if (d.columns.isEmpty())
            return false;
        d.scan = QStringLiteral("SELECT rowid, %1 FROM %2 INDEXED BY %3")
                     .arg(d.columns.join(QStringLiteral(", ")), t, SqliteDb::quoteIdent(d.name));
        if (!prepares(db, d.scan) || !readsIndexAlone(db, d.scan))
            return false;
        out.push_back(d);
    }
    return true;
}

// The lines of one of SQLite's checks other than its "ok".
void addPragmaProblems(SqliteDb &db, const QString &pragma, QStringList &problems)
{
    db.select(pragma, {}, [&](sqlite3_stmt *st) {
        const QString line = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)));
        if (line != QLatin1String("ok"))
            problems << line;
        return problems.size() < kMaxProblems;
    });
}

quint64 rowHash(quint64 seed, sqlite3_stmt *st, const std::vector<int> &places)
{
    quint64 h = step(seed, quint64(sqlite3_column_int64(st, 0)));
    for (int p : places)
        h = addValue(h, st, p);
    return finalMix(h);
}

void checkTable(SqliteDb &db, const QString &table, quint64 seed, QStringList &problems)
{
    std::vector<IndexDef> indexes;
    if (!readIndexes(db, table, indexes)) {
        addPragmaProblems(db, QStringLiteral("PRAGMA integrity_check(%1)").arg(SqliteDb::quoteIdent(table)), problems);
        return;
    }
    if (indexes.empty())
        return;

    // The table once for all its indexes.
    QStringList wanted;
    for (IndexDef &d : indexes)
        for (const QString &c : d.columns) {
            int at = int(wanted.indexOf(c));
            if (at < 0) {
                at = int(wanted.size());
                wanted << c;
            }
            d.places.push_back(at + 1);
        }
    const QString t = SqliteDb::quoteIdent(table);
    db.select(QStringLiteral("SELECT rowid, %1 FROM %2 NOT INDEXED").arg(wanted.join(QStringLiteral(", ")), t), {},
              [&](sqlite3_stmt *st) {
                  for (IndexDef &d : indexes) {
                      ++d.fromTable.count;
                      d.fromTable.sum += rowHash(seed, st, d.places);
                  }
                  return true;
              });

    for (const IndexDef &d : indexes) {
        RowSet held;
        std::vector<int> places;
        for (int i = 0; i < int(d.columns.size()); ++i)
            places.push_back(i + 1);
        const QString ix = SqliteDb::quoteIdent(d.name);
        db.select(d.scan, {}, [&](sqlite3_stmt *st) {
                      ++held.count;
                      held.sum += rowHash(seed, st, places);
                      return true;
                  });
        if (held.count != d.fromTable.count)
            problems << QStringLiteral("wrong # of entries in index %1").arg(d.name);
        else if (held.sum != d.fromTable.sum)
            problems << QStringLiteral("index %1 does not hold the rows of table %2").arg(d.name, table);
        if (d.unique) {
            QStringList notNull, group;
            for (int i = 0; i < int(d.columns.size()); ++i) {
                notNull << d.columns[i] + QStringLiteral(" IS NOT NULL");
                group << d.columns[i] + QStringLiteral(" COLLATE ") + d.collations[i];
            }
            const QVariant twice = db.scalar(QStringLiteral("SELECT 1 FROM %1 INDEXED BY %2 WHERE %3 GROUP BY %4 HAVING count(*) > 1 LIMIT 1")
                                                 .arg(t, ix, notNull.join(QStringLiteral(" AND ")), group.join(QStringLiteral(", "))));
            if (twice.isValid() && !twice.isNull())
                problems << QStringLiteral("non-unique entry in index %1").arg(d.name);
        }
    }
}

} // namespace

QString run(SqliteDb &db)
{
    QStringList problems;
    addPragmaProblems(db, QStringLiteral("PRAGMA quick_check"), problems);
    if (!problems.isEmpty())
        return problems.join(QLatin1Char('\n'));

    const quint64 seed = QRandomGenerator::system()->generate64();
    const auto tables = db.rows(QStringLiteral("SELECT name FROM sqlite_schema WHERE type = 'table' AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' "
                                               "AND sql NOT LIKE 'CREATE VIRTUAL%' ORDER BY name"));
    for (const QVariantList &t : tables) {
        checkTable(db, t[0].toString(), seed, problems);
        if (problems.size() >= kMaxProblems)
            break;
    }
    return problems.isEmpty() ? QStringLiteral("ok") : problems.join(QLatin1Char('\n'));
}

} // namespace IntegrityCheck
