#include "BulkInsert.h"
#include "data/Catalogue.h"
#include "common/KorCodec.h"
#include <sqlite3.h>
#include <unordered_map>

namespace Bench {

int codePageBytes(const char *word)
{
    static std::unordered_map<const char *, int> cache;
    const unsigned char *p = reinterpret_cast<const unsigned char *>(word);
    bool ascii = true;
    int n = 0;
    for (; p[n]; ++n)
        if (p[n] >= 0x80)
            ascii = false;
    if (ascii)
        return n;
    auto it = cache.find(word);
    if (it != cache.end())
        return it->second;
    int bytes = KorCodec::byteLength(QString::fromUtf8(word));
    cache.emplace(word, bytes);
    return bytes;
}

KText &KText::add(const char *word)
{
    utf8 += word;
    bytes += codePageBytes(word);
    return *this;
}

static std::runtime_error sqlError(sqlite3 *db, const std::string &what)
{
    return std::runtime_error(what + ": " + sqlite3_errmsg(db));
}

void exec(sqlite3 *db, const std::string &sql)
{
    char *msg = nullptr;
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &msg) != SQLITE_OK) {
        std::string m = msg ? msg : "error";
        sqlite3_free(msg);
        throw std::runtime_error(sql + ": " + m);
    }
}

long long scalar(sqlite3 *db, const std::string &sql)
{
    sqlite3_stmt *st = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK)
        throw sqlError(db, sql);
    long long v = 0;
    if (sqlite3_step(st) == SQLITE_ROW)
        v = sqlite3_column_int64(st, 0);
    sqlite3_finalize(st);
    return v;
}

Inserter::Inserter(sqlite3 *db, const char *table, std::initializer_list<const char *> columns)
    : m_db(db), m_table(table)
{
    const Catalogue::TableDef *def = Catalogue::table(QString::fromUtf8(table));
    if (!def)
        throw std::logic_error(std::string("not a table of the catalogue: ") + table);
    std::string cols, marks;
    for (const char *c : columns) {
        const Catalogue::FieldDef *f = def->field(QString::fromUtf8(c));
        if (!f)
            throw std::logic_error(m_table + " has no field " + c);
        m_columns.push_back(c);
        m_sizes.push_back(f->type == 'A' ? f->size : 0);
        cols += (cols.empty() ? "\"" : ", \"") + std::string(c) + "\"";
        marks += marks.empty() ? "?" : ", ?";
    }
    std::string head = "INSERT INTO \"" + def->name().toStdString() + "\" (" + cols + ") VALUES ";
    std::string many = head;
    for (int r = 0; r < kBatch; ++r)
        many += (r ? ", (" : "(") + marks + ")";
    for (auto [st, sql] : {std::pair{&m_single, head + "(" + marks + ")"}, std::pair{&m_batch, many}})
        if (sqlite3_prepare_v2(m_db, sql.c_str(), -1, st, nullptr) != SQLITE_OK)
            throw sqlError(m_db, sql);
    m_pending.reserve(size_t(kBatch) * m_columns.size());
}

Inserter::~Inserter()
{
    sqlite3_finalize(m_single);
    sqlite3_finalize(m_batch);
}

void Inserter::check(int bytes)
{
    if (m_next >= int(m_columns.size()))
        throw std::logic_error(m_table + ": more values than columns");
    int size = m_sizes[m_next];
    if (size > 0 && bytes > size)
        throw std::logic_error(m_table + "." + m_columns[m_next] + ": " + std::to_string(bytes)
                               + " bytes do not fit " + std::to_string(size));
}

Inserter::Value &Inserter::next()
{
    ++m_next;
    m_pending.emplace_back();
    return m_pending.back();
}

Inserter &Inserter::text(const KText &t)
{
    check(t.bytes);
    Value &v = next();
    if (!t.utf8.isEmpty()) {
        v.type = Value::Text;
        v.text = t.utf8;
    }
    return *this;
}

Inserter &Inserter::text(const QByteArray &ascii)
{
    check(int(ascii.size()));
    Value &v = next();
    if (!ascii.isEmpty()) {
        v.type = Value::Text;
        v.text = ascii;
    }
    return *this;
}

Inserter &Inserter::num(double d)
{
    check(0);
    Value &v = next();
    v.type = Value::Real;
    v.real = d;
    return *this;
}

Inserter &Inserter::integer(long long i)
{
    check(0);
    Value &v = next();
    v.type = Value::Int;
    v.integer = i;
    return *this;
}

Inserter &Inserter::null()
{
    check(0);
    next();
    return *this;
}

void Inserter::write(sqlite3_stmt *st, int rows, int from)
{
    const int n = int(m_columns.size());
    for (int k = 0; k < rows * n; ++k) {
        const Value &v = m_pending[size_t(from * n + k)];
        switch (v.type) {
        case Value::Null: sqlite3_bind_null(st, k + 1); break;
        case Value::Text: sqlite3_bind_text(st, k + 1, v.text.constData(), int(v.text.size()), SQLITE_STATIC); break;
        case Value::Real: sqlite3_bind_double(st, k + 1, v.real); break;
        case Value::Int: sqlite3_bind_int64(st, k + 1, v.integer); break;
        }
    }
    if (sqlite3_step(st) != SQLITE_DONE)
        throw sqlError(m_db, "insert into " + m_table);
    sqlite3_reset(st);
}

void Inserter::row()
{
    if (m_next != int(m_columns.size()))
        throw std::logic_error(m_table + ": " + std::to_string(m_next) + " values for "
                               + std::to_string(m_columns.size()) + " columns");
    m_next = 0;
    ++m_rows;
    if (m_pending.size() == size_t(kBatch) * m_columns.size()) {
        write(m_batch, kBatch, 0);
        m_pending.clear();
    }
}

void Inserter::finish()
{
    int rows = int(m_pending.size() / m_columns.size());
    for (int r = 0; r < rows; ++r)
        write(m_single, 1, r);
    m_pending.clear();
}

} // namespace Bench
