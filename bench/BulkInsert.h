#pragma once
#include <QByteArray>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace Bench {

// Length in bytes of the Korean code page of a static UTF-8 word; measured once per word
// through KorCodec, so field sizes are checked the way the desk counts them.
int codePageBytes(const char *word);

// A text on its way into a field, with its code-page length kept alongside.
struct KText
{
    QByteArray utf8;
    int bytes = 0;

    KText() = default;
    KText(const char *word) { add(word); }
    KText &add(const char *word);              // a word of the lists (or any ASCII text)
    KText &add(const KText &t) { utf8 += t.utf8; bytes += t.bytes; return *this; }
    KText &ascii(const QByteArray &a) { utf8 += a; bytes += int(a.size()); return *this; }
    KText &number(long long n) { return ascii(QByteArray::number(n)); }
    bool isEmpty() const { return utf8.isEmpty(); }
};

// Prepared INSERTs for many rows. Values are given column by column in the order named; an
// empty text goes in as NULL, as the desk stores it, and a text longer than its field
// (code-page bytes, sizes from the catalogue) stops the run: the desk could not have stored it.
// Rows go in batches of many rows a statement, in the order given; finish() writes the rest.
class Inserter
{
public:
    Inserter(sqlite3 *db, const char *table, std::initializer_list<const char *> columns);
    ~Inserter();
    Inserter(const Inserter &) = delete;
    Inserter &operator=(const Inserter &) = delete;

    Inserter &text(const KText &t);
    Inserter &text(const QByteArray &ascii);   // digits, dates, codes: one byte a character
    Inserter &text(const char *word) { return text(KText(word)); }
    Inserter &num(double v);
    Inserter &integer(long long v);
    Inserter &boolean(bool v) { return integer(v ? 1 : 0); }
    Inserter &null();
    void row(); // ends the row; every column must have been given
    void finish(); // writes the rows still held
    long long rows() const { return m_rows; }

private:
    struct Value
    {
        enum Type : unsigned char { Null, Text, Real, Int } type = Null;
        double real = 0;
        long long integer = 0;
        QByteArray text;
    };
    static constexpr int kBatch = 64;
    void check(int bytes);
    Value &next();
    void write(sqlite3_stmt *st, int rows, int from);
    sqlite3 *m_db;
    sqlite3_stmt *m_single = nullptr, *m_batch = nullptr;
    std::vector<Value> m_pending;
    std::string m_table;
    std::vector<std::string> m_columns;
    std::vector<int> m_sizes; // 0: no text limit
    int m_next = 0;
    long long m_rows = 0;
};

// Runs statements without results; throws std::runtime_error with SQLite's message.
void exec(sqlite3 *db, const std::string &sql);
long long scalar(sqlite3 *db, const std::string &sql);

} // namespace Bench
