#include "data/IntegrityCheck.h"
#include "data/SqliteDb.h"

#include <QFile>
#include <QRandomGenerator>
#include <QStringList>

#include <sqlite3.h>

#include <cmath>
#include <algorithm>
#include <cstring>
#include <string>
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

// One value of a row as SQLite hands it over; text and blobs only until the next step.
struct Value
{
    int type = SQLITE_NULL;
    qint64 i = 0;
    double d = 0;
    const char *p = nullptr;
    size_t n = 0;
};

Value valueAt(sqlite3_stmt *st, int col)
{
    Value v;
    v.type = sqlite3_column_type(st, col);
    switch (v.type) {
    case SQLITE_INTEGER: v.i = sqlite3_column_int64(st, col); break;
    case SQLITE_FLOAT: v.d = sqlite3_column_double(st, col); break;
    case SQLITE_TEXT:
        v.p = reinterpret_cast<const char *>(sqlite3_column_text(st, col));
        v.n = size_t(sqlite3_column_bytes(st, col));
        break;
    case SQLITE_BLOB:
        v.p = static_cast<const char *>(sqlite3_column_blob(st, col));
        v.n = size_t(sqlite3_column_bytes(st, col));
        break;
    default: break;
    }
    return v;
}

// One value as it reads back from the table or from the index. A whole-number REAL counts as
// that integer: a record may keep such a value either way.
quint64 addValue(quint64 h, const Value &v)
{
    switch (v.type) {
    case SQLITE_INTEGER: return step(step(h, 1), quint64(v.i));
    case SQLITE_FLOAT: {
        if (v.d == std::trunc(v.d) && v.d >= -9223372036854775808.0 && v.d < 9223372036854775808.0)
            return step(step(h, 1), quint64(qint64(v.d)));
        quint64 bits;
        std::memcpy(&bits, &v.d, sizeof bits);
        return step(step(h, 2), bits);
    }
    case SQLITE_TEXT: return step(step(h, 3), bytesHash(v.p, int(v.n)));
    case SQLITE_BLOB: return step(step(h, 4), bytesHash(v.p, int(v.n)));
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

// How an index compares text: the collations SQLite brings. An index under any other is left
// to SQLite's own check.
enum class Collation { Binary, NoCase, RTrim };

struct IndexDef
{
    QString name;
    bool unique = false;
    QStringList columns;               // quoted
    std::vector<Collation> collations; // as the index compares
    std::vector<bool> descending;
    std::vector<int> places;           // of the columns in the table's query, after the rowid
    QString scan;                      // the index alone, in its order
    RowSet fromTable;
};

// One value of an index entry, kept to compare the next entry with.
struct Cell
{
    Value v;
    std::string bytes;

    void keep(const Value &from)
    {
        v = from;
        if (from.type == SQLITE_TEXT || from.type == SQLITE_BLOB) {
            bytes.assign(from.p ? from.p : "", from.n);
            v.p = bytes.data();
        }
    }
};

int sign(qint64 v) { return v < 0 ? -1 : v > 0 ? 1 : 0; }

// An integer against a real, exactly, as SQLite orders them.
int compareIntReal(qint64 i, double r)
{
    if (r < -9223372036854775808.0)
        return 1;
    if (r >= 9223372036854775808.0)
        return -1;
    const qint64 y = qint64(r);
    if (i != y)
        return i < y ? -1 : 1;
    const double s = double(i);
    return s < r ? -1 : s > r ? 1 : 0;
}

int compareBytes(const Value &a, const Value &b, Collation coll)
{
    size_t na = a.n, nb = b.n;
    if (coll == Collation::RTrim) {
        while (na > 0 && a.p[na - 1] == ' ')
            --na;
        while (nb > 0 && b.p[nb - 1] == ' ')
            --nb;
    }
    const size_t n = std::min(na, nb);
    const int r = n == 0 ? 0 : coll == Collation::NoCase ? sqlite3_strnicmp(a.p, b.p, int(n)) : std::memcmp(a.p, b.p, n);
    return r != 0 ? sign(r) : sign(qint64(na) - qint64(nb));
}

// Two values in SQLite's order: no value, numbers, text under the collation, blobs.
int compareValues(const Value &a, const Value &b, Collation coll)
{
    auto rank = [](int type) { return type == SQLITE_NULL ? 0 : type == SQLITE_TEXT ? 2 : type == SQLITE_BLOB ? 3 : 1; };
    const int ra = rank(a.type), rb = rank(b.type);
    if (ra != rb)
        return ra < rb ? -1 : 1;
    switch (ra) {
    case 0: return 0;
    case 1:
        if (a.type == SQLITE_INTEGER && b.type == SQLITE_INTEGER)
            return a.i < b.i ? -1 : a.i > b.i ? 1 : 0;
        if (a.type == SQLITE_FLOAT && b.type == SQLITE_FLOAT)
            return a.d < b.d ? -1 : a.d > b.d ? 1 : 0;
        return a.type == SQLITE_INTEGER ? compareIntReal(a.i, b.d) : -compareIntReal(b.i, a.d);
    case 2: return compareBytes(a, b, coll);
    default: return compareBytes(a, b, Collation::Binary);
    }
}

bool collationOf(const QString &name, Collation &out)
{
    if (name.compare(QLatin1String("BINARY"), Qt::CaseInsensitive) == 0)
        out = Collation::Binary;
    else if (name.compare(QLatin1String("NOCASE"), Qt::CaseInsensitive) == 0)
        out = Collation::NoCase;
    else if (name.compare(QLatin1String("RTRIM"), Qt::CaseInsensitive) == 0)
        out = Collation::RTrim;
    else
        return false;
    return true;
}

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
        for (const QVariantList &k : db.rows(QStringLiteral("SELECT cid, name, coll, desc FROM pragma_index_xinfo(?) WHERE key = 1 ORDER BY seqno"),
                                             {d.name})) {
            Collation coll;
            if (k[0].toInt() < 0 || k[1].isNull() || !collationOf(k[2].toString(), coll))
                return false; // an expression or the rowid as a key, or a collation of another program
            d.columns << SqliteDb::quoteIdent(k[1].toString());
            d.collations.push_back(coll);
            d.descending.push_back(k[3].toInt() != 0);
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

// The file's pages as they are stored, for what no statement shows: how many fields each entry
// of an index holds. Read after everything written to the file is committed.
class StoredPages
{
public:
    explicit StoredPages(SqliteDb &db)
    {
        const char *name = sqlite3_db_filename(db.handle(), "main");
        if (!name || !*name)
            return;
        m_file.setFileName(QString::fromUtf8(name));
        if (!m_file.open(QIODevice::ReadOnly))
            return;
        m_pageSize = db.scalar(QStringLiteral("PRAGMA page_size")).toLongLong();
        const qint64 size = m_file.size();
        if (m_pageSize < 512 || size < m_pageSize)
            return;
        m_base = m_file.map(0, size);
        if (!m_base)
            return;
        m_pages = size / m_pageSize;
        m_usable = m_pageSize - m_base[20];
    }
    StoredPages(const StoredPages &) = delete;
    StoredPages &operator=(const StoredPages &) = delete;

    bool readable() const { return m_base && m_usable >= 480; }
    qint64 count() const { return m_pages; }
    qint64 usable() const { return m_usable; }
    const uchar *page(qint64 pgno) const { return pgno >= 1 && pgno <= m_pages ? m_base + (pgno - 1) * m_pageSize : nullptr; }

private:
    QFile m_file;
    uchar *m_base = nullptr;
    qint64 m_pageSize = 0, m_pages = 0, m_usable = 0;
};

quint32 get2(const uchar *p) { return quint32(p[0]) << 8 | p[1]; }
quint32 get4(const uchar *p) { return quint32(p[0]) << 24 | quint32(p[1]) << 16 | quint32(p[2]) << 8 | p[3]; }

// SQLite's variable-length integer at p, not reading at or past end; its length, 0 when cut off.
int readVarint(const uchar *p, const uchar *end, quint64 &v)
{
    v = 0;
    for (int i = 0; i < 9; ++i) {
        if (p + i >= end)
            return 0;
        if (i == 8) {
            v = (v << 8) | p[i];
            return 9;
        }
        v = (v << 7) | (p[i] & 0x7f);
        if (!(p[i] & 0x80))
            return i + 1;
    }
    return 0;
}

// The first want bytes of an entry of payload bytes whose local part starts at cell, following
// its overflow pages where it goes on there.
bool payloadPrefix(const StoredPages &pages, const uchar *pg, qint64 cell, quint64 payload, qint64 want, std::string &out)
{
    const qint64 u = pages.usable();
    const qint64 maxLocal = (u - 12) * 64 / 255 - 23, minLocal = (u - 12) * 32 / 255 - 23;
    qint64 local = qint64(payload);
    if (payload > quint64(maxLocal)) {
        const qint64 k = minLocal + qint64((payload - quint64(minLocal)) % quint64(u - 4));
        local = k <= maxLocal ? k : minLocal;
    }
    want = std::min<qint64>(want, qint64(std::min<quint64>(payload, quint64(1) << 40)));
    if (cell + local + (qint64(payload) > local ? 4 : 0) > u)
        return false;
    out.assign(reinterpret_cast<const char *>(pg + cell), size_t(std::min(want, local)));
    quint32 next = qint64(payload) > local ? get4(pg + cell + local) : 0;
    for (qint64 hops = 0; qint64(out.size()) < want; ++hops) {
        const uchar *ov = pages.page(next);
        if (!ov || hops > pages.count())
            return false;
        const qint64 n = std::min(want - qint64(out.size()), u - 4);
        out.append(reinterpret_cast<const char *>(ov + 4), size_t(n));
        next = get4(ov);
    }
    return true;
}

// Whether every entry of the index b-tree at root, in its leaves and its inner pages alike,
// holds exactly fields fields. The set comparison reads the key fields by their place and the
// rowid from the last field, so an entry with a field more (or less) between them passes it,
// while SQLite, which compares whole entries, finds none of the table's rows in that index.
bool entriesHoldFields(const StoredPages &pages, qint64 root, int fields)
{
    const qint64 u = pages.usable();
    const qint64 headerCap = 9 * qint64(fields) + 10; // a longer header holds more fields
    std::vector<qint64> todo{root};
    std::string head;
    for (qint64 visited = 0; !todo.empty(); ++visited) {
        const qint64 pgno = todo.back();
        todo.pop_back();
        const uchar *pg = pages.page(pgno);
        if (!pg || visited > pages.count())
            return false;
        const qint64 h = pgno == 1 ? 100 : 0;
        const bool inner = pg[h] == 0x02;
        if (!inner && pg[h] != 0x0a)
            return false;
        const qint64 cells = get2(pg + h + 3), pointers = h + (inner ? 12 : 8);
        if (pointers + 2 * cells > u)
            return false;
        if (inner)
            todo.push_back(get4(pg + h + 8));
        for (qint64 i = 0; i < cells; ++i) {
            qint64 at = get2(pg + pointers + 2 * i);
            if (inner) {
                if (at + 4 > u)
                    return false;
                todo.push_back(get4(pg + at));
                at += 4;
            }
            quint64 payload = 0;
            const int n = readVarint(pg + at, pg + u, payload);
            if (n == 0 || !payloadPrefix(pages, pg, at + n, payload, headerCap, head))
                return false;
            const auto *p = reinterpret_cast<const uchar *>(head.data());
            const uchar *end = p + head.size();
            quint64 headerSize = 0, type = 0;
            int off = readVarint(p, end, headerSize);
            if (off == 0 || headerSize > quint64(head.size()))
                return false;
            int found = 0;
            while (quint64(off) < headerSize) {
                const int m = readVarint(p + off, p + headerSize, type);
                if (m == 0)
                    return false;
                off += m;
                ++found;
            }
            if (found != fields)
                return false;
        }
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
        h = addValue(h, valueAt(st, p));
    return finalMix(h);
}

void checkTable(SqliteDb &db, const StoredPages &pages, const QString &table, quint64 seed, QStringList &problems)
{
    std::vector<IndexDef> indexes;
    if (!pages.readable() || !readIndexes(db, table, indexes)) {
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
        const size_t keys = size_t(d.columns.size());
        RowSet held;
        // Each entry against the one before it, keys then rowid: the scan walks the stored
        // order, which the index's collations and directions must give strictly ascending.
        std::vector<Cell> before(keys);
        std::vector<Value> entry(keys);
        qint64 beforeRowid = 0;
        bool ordered = true, twice = false;
        db.select(d.scan, {}, [&](sqlite3_stmt *st) {
            const qint64 rowid = sqlite3_column_int64(st, 0);
            quint64 h = step(seed, quint64(rowid));
            bool anyNull = false;
            for (size_t i = 0; i < keys; ++i) {
                entry[i] = valueAt(st, int(i) + 1);
                h = addValue(h, entry[i]);
                anyNull = anyNull || entry[i].type == SQLITE_NULL;
            }
            ++held.count;
            held.sum += finalMix(h);
            if (held.count > 1 && ordered) {
                int c = 0;
                for (size_t i = 0; i < keys && c == 0; ++i) {
                    c = compareValues(before[i].v, entry[i], d.collations[i]);
                    if (d.descending[i])
                        c = -c;
                }
                // Entries without a value in a key may repeat it: they are not the same key.
                if (c == 0 && d.unique && !anyNull)
                    twice = true;
                if (c == 0)
                    c = beforeRowid < rowid ? -1 : 1;
                ordered = c < 0;
            }
            for (size_t i = 0; i < keys; ++i)
                before[i].keep(entry[i]);
            beforeRowid = rowid;
            return true;
        });
        if (held.count != d.fromTable.count)
            problems << QStringLiteral("wrong # of entries in index %1").arg(d.name);
        else if (held.sum != d.fromTable.sum)
            problems << QStringLiteral("index %1 does not hold the rows of table %2").arg(d.name, table);
        else if (!ordered)
            problems << QStringLiteral("index %1 is out of order").arg(d.name);
        else if (twice)
            problems << QStringLiteral("non-unique entry in index %1").arg(d.name);
        else if (!entriesHoldFields(pages, db.scalar(QStringLiteral("SELECT rootpage FROM sqlite_schema WHERE type = 'index' AND name = ?"),
                                                     {d.name}).toLongLong(),
                                    int(keys) + 1))
            problems << QStringLiteral("entries of index %1 do not hold its %2 fields and the rowid").arg(d.name).arg(keys);
    }
}

} // namespace

QString run(SqliteDb &db)
{
    QStringList problems;
    addPragmaProblems(db, QStringLiteral("PRAGMA quick_check"), problems);
    if (!problems.isEmpty())
        return problems.join(QLatin1Char('\n'));

    // The order of text is compared on its UTF-8 bytes, as the file keeps it; a file that keeps
    // text otherwise gets SQLite's own check throughout.
    if (db.scalar(QStringLiteral("PRAGMA encoding")).toString() != QLatin1String("UTF-8")) {
        addPragmaProblems(db, QStringLiteral("PRAGMA integrity_check"), problems);
        return problems.isEmpty() ? QStringLiteral("ok") : problems.join(QLatin1Char('\n'));
    }
    const quint64 seed = QRandomGenerator::system()->generate64();
    const StoredPages pages(db);
    const auto tables = db.rows(QStringLiteral("SELECT name FROM sqlite_schema WHERE type = 'table' AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' "
                                               "AND sql NOT LIKE 'CREATE VIRTUAL%' ORDER BY name"));
    for (const QVariantList &t : tables) {
        checkTable(db, pages, t[0].toString(), seed, problems);
        if (problems.size() >= kMaxProblems)
            break;
    }
    return problems.isEmpty() ? QStringLiteral("ok") : problems.join(QLatin1Char('\n'));
}

} // namespace IntegrityCheck
