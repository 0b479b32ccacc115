#pragma once
#include "data/DataSet.h"
#include <QMap>
#include <map>
#include <memory>

class SqliteDb;

// A statement of the moment: a SELECT whose rows are read page by page as they are needed, or
// an UPDATE/DELETE run with execSql. Parameters are named in the text (":sDate") and always
// bound, never written into it.
//
// Opening a SELECT keeps its result as it stands at that moment (one statement, so one state of
// the data): every page read later, the count, and whatever prints or exports the rows read that
// same result, whatever other desks write meanwhile. refresh() or a new open() takes it again.
// The result goes to a file of its own in the temporary folder, deleted (beside the desk) when the
// query closes or opens again. Taking it holds other desks' commits back for a moment at most:
// once another desk wants to write, it is made from a copy of the data file taken in short steps
// instead.
class Query : public DataSet
{
    Q_OBJECT
public:
    // A list shown from its top reads this many rows first (two screenfuls): a search that finds
    // thousands of members reads the rest of its first page only when the list is scrolled on.
    static constexpr int kFirstRows = 64;

    explicit Query(QObject *parent = nullptr);
    ~Query() override;

    // How long the result may be taken from the data file itself, under its read lock, before it
    // is taken from a copy (milliseconds; kNoLimit: as long as no other desk wants to write).
    // Tests set 0: always from a copy.
    static constexpr int kNoLimit = -1;
    static void setLockedCopyLimit(int ms);
    // Whether the open result was made from a copy of the data file.
    bool resultFromCopy() const { return m_fromDataCopy; }
    // Pages of rows read from the last result since it was taken (closing keeps the figure):
    // what a printout or an export made of it has read so far.
    int pagesRead() const { return m_pagesRead; }

    void setSql(const QString &sql);
    QString sql() const { return m_sql; }
    void setParam(const QString &name, const QVariant &value); // ":sDate" or "sDate"
    void clearParams() { m_params.clear(); }
    // Kinds ('N', 'I', 'A', 'L') of computed columns, by name, that the statement knows: without
    // one an expression column takes the kind of its first row's value, so a sum that is NULL in
    // the first row would read as text. Cleared by setSql.
    void setColumnKinds(const QMap<QString, char> &kinds) { m_kinds = kinds; }
    QVariantMap params() const { return m_params; }

    void open() override;
    void close() override;
    int execSql(); // rows changed

    void first() override;
    void last() override;
    void next() override;
    void prior() override;
    int recordCount() override;
    int recNo() override { return m_hasRow ? m_pos : -1; }
    std::vector<Row> fetchRows(int offset, int count) override;
    bool moveToRecNo(int recNo) override;
    void refresh() override;
    bool gotoBookmark(qint64 bm) override; // the bookmark of a query row is its place + 1

    bool locate(const QString &fieldName, const QVariant &value, bool caseInsensitive = false);

private:
    const Row *rowAt(int pos);
    void moveTo(int pos);
    void loadPage(int page, int limit);
    // Keeps the result in a temporary table of the connection; false inside a transaction.
    bool takeRowCopy();
    bool haveRowCopy() const;
    void dropRowCopy();
    // A new empty file for a result in the temporary folder.
    static QString newResultFile();
    // Makes the result in file ("result" there) from what source reads: false when it stopped
    // because another desk wanted to write (stopForWriters), throws when it failed.
    bool fillResult(SqliteDb &source, const QString &file, bool stopForWriters);
    void keepResult(const QString &file);
    // The result taken from a copy of the data file into a file of its own.
    void takeFileCopy();
    [[noreturn]] void failCopy(SqliteDb &db, int rc);

    QString m_sql;
    QVariantMap m_params;
    QMap<QString, char> m_kinds;
    int m_pos = -1;
    int m_count = -1;
    std::map<int, std::vector<Row>> m_pages; // page number -> rows
    static constexpr int kPage = 512;
    bool m_firstShort = false; // page 0 holds only kFirstRows rows and more follow
    // The result as opened, in its order, in a table whose row ids count its rows from 1: pages
    // are read from it by place (no sorting again, no rows that came or went since). It lives
    // until the statement is closed or refreshed. Inside a transaction (a user action, whose
    // rollback would take the copy with it) there is none: the transaction's lock keeps other
    // desks from writing while it lasts, and the rows are read by place.
    // A statement that reads this connection's own temporary tables keeps its result in one of
    // them (m_copy); every other one in its own file (table "result"), read through a connection
    // of its own.
    QString m_copy;
    quint64 m_copySerial = 0;
    quint64 m_copyId = 0;
    std::unique_ptr<SqliteDb> m_copyFile;
    QString m_copyFilePath;
    bool m_fromDataCopy = false;
    int m_pagesRead = 0;
};
