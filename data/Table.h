#pragma once
#include "data/DataSet.h"
#include "data/RowBuffer.h"
#include <QHash>
#include <functional>

namespace RankIndex { struct Order; struct Run; }

// One table of the data folder as a navigable cursor: rows in the order of an index (or of
// field names), an optional range, filter and master table, read a few at a time so that a
// table of millions of rows opens at once. Every value reaches SQL as a bound parameter; only
// column names checked against the table and ASC/DESC are written into statements.
class Table : public DataSet
{
    Q_OBJECT
public:
    explicit Table(QObject *parent = nullptr);

    // Any spelling of the table's name: "GoMast.DB", "gomast".
    void setTableName(const QString &name);
    QString tableName() const { return m_tableName; }

    // Order by a catalogue index ("IGono_InDate"; empty = primary order) or by field names
    // separated by ";" (all ascending). Setting one clears the other. Keeps the current row.
    void setIndexName(const QString &name);
    QString indexName() const { return m_indexName; }
    void setIndexFieldNames(const QString &names);
    QString indexFieldNames() const { return m_indexFieldNames; }
    QStringList orderFields() const;

    // The rows of this table follow the current row of master: detailField = masterField.
    void setMaster(DataSet *master, const QString &masterField, const QString &detailField = {});
    DataSet *master() const { return m_master; }

    // A range on the leading fields of the current order (inclusive bounds).
    void setRange(const QVariantList &low, const QVariantList &high);
    void cancelRange();
    // A fixed condition written by code, never from typed text: "Gubun = ?" with its values.
    void setFilter(const QString &sqlCondition, const QVariantList &params = {});
    void clearFilter() { setFilter({}); }

    void open() override;
    void close() override;
    void first() override;
    void last() override;
    void next() override;
    void prior() override;
    int recordCount() override;
    int recNo() override;
    std::vector<Row> fetchRows(int offset, int count) override;
    std::vector<Row> fetchRowsBeside(const Row &anchor, bool after, int count) override;
    bool moveToRecNo(int recNo) override;
    // A table whose rows follow a master that moved has read none of them yet: a refresh leaves
    // it so, and going to a row reads that row alone; the others are read when wanted.
    void refresh() override;
    bool gotoBookmark(qint64 bm) override;

    void append() override;
    void edit() override;
    void post() override;
    void cancel() override;
    void deleteRecord() override;
    void emptyTable();

    // Searches in the current order.
    bool findKey(const QVariantList &values);    // exact match on the leading index fields
    // Moves to the first row whose key is not before values. Past the last key it stays on the
    // last row with eof() true and returns false.
    bool findNearest(const QVariantList &values);
    enum LocateOption { loCaseInsensitive = 1, loPartialKey = 2 };
    bool locate(const QString &fieldNames, const QVariantList &values, int options = 0);
    bool locate(const QString &fieldName, const QVariant &value, int options = 0)
    {
        return locate(fieldName, QVariantList{value}, options);
    }

    QString quotedTable() const;

private:
    struct OrderField { int col; bool desc; bool nocase; };
    void loadFields();
    void rebuildOrder();
    void buildStatementText();
    bool storesAsWritten(const QVector<QString> &declared) const;
    // Base condition (master, range, filter), with its parameters appended to params.
    QString baseWhere(QVariantList &params) const;
    // Rows strictly after (or before) the given key in the current order.
    struct Cond { QString sql; QVariantList params; };
    std::vector<Cond> besideConditions(const QVector<QVariant> &key, qint64 rowid, bool after) const;
    std::vector<Row> fetchBeside(const QVector<QVariant> &key, qint64 rowid, bool after, int limit, bool *complete = nullptr);
    std::vector<Row> fetchFromRun(const RankIndex::Run &run, int offset, int count);
    QVector<QVariant> keyOf(const QVector<QVariant> &row) const;
    void orderColumns(std::vector<QString> &exprs, std::vector<bool> &desc) const;
    bool fetchOne(const QString &where, const QVariantList &params, bool reverse, Row &out);
    std::vector<Row> fetch(const QString &extraWhere, const QVariantList &extraParams, bool reverse, int limit, int offset = 0);
    // Runs the cursor's select with the extra condition and hands onRow each row as stepped.
    void eachRow(const QString &extraWhere, const QVariantList &extraParams, bool reverse, int limit, int offset,
                 const std::function<void(struct sqlite3_stmt *)> &onRow);
    // Appends the rows to out as read, values not yet made.
    void read(const QString &extraWhere, const QVariantList &extraParams, bool reverse, int limit, int offset, RowBuffer &out);
    void readBeside(const QVector<QVariant> &key, qint64 rowid, bool after, int limit, RowBuffer &out, bool *complete = nullptr);
    // Reads one row into m_one; false when there is none.
    bool readOne(const QString &where, const QVariantList &params, bool reverse);
    struct sqlite3_stmt *selectStatement(const QString &where, bool reverse);
    // Drops texts and statements made for another order or other columns.
    void checkTexts() const;
    void forgetBaseText() { m_baseText[0].clear(); m_baseText[1].clear(); }
    std::vector<char> fieldTypes() const;
    RowBuffer emptyBuffer() const; // for this table's fields
    static std::vector<Row> rowsOf(const RowBuffer &rows);
    Row readRow(struct sqlite3_stmt *st);
    void positionAt(const Row &r, bool scroll = true);
    void positionAt(const RowBuffer &rows, int i, bool scroll = true);
    void becomeEmpty();
    void invalidateAhead();
    void masterMoved();
    void catchUpForScreen();
    void catchUp() override; // reads the rows of the master's new current row
    QVariant masterValue() const;
    void requireActive() const;
    void reposition(); // after a change of order, filter or master

    QString m_tableName;  // canonical
    QString m_indexName;
    QString m_indexFieldNames;
    std::vector<OrderField> m_order;
    DataSet *m_master = nullptr;
    QString m_masterField, m_detailField;
    QVariant m_lastMasterValue;
    bool m_masterSeen = false;
    QVariantList m_rangeLow, m_rangeHigh;
    bool m_hasRange = false;
    QString m_filter;
    QVariantList m_filterParams;
    QStringList m_columns;
    // Statement text that only changes with the fields or the order, made once for them.
    QStringList m_quoted;          // the columns as SQL names
    QString m_selectHead;          // "SELECT rowid, <columns> FROM <table>"
    QString m_insertSql[2];        // without and with the key column
    std::vector<QString> m_orderExprs;
    QString m_orderBy[2];          // forwards and backwards
    // The engine could store something else than what was written (a trigger, a default, a
    // column whose type converts values): a posted row is read back then.
    bool m_readBack = true;
    int m_pkCol = -1;  // the autoincrement key column, -1 when the table has none
    // The current order's kept row counts (see RankIndex), null when it has none.
    const RankIndex::Order *m_rank = nullptr;
    // Texts of the base condition (master, range, filter), without and with a master value;
    // empty until made. Only their parameters change as the master moves.
    mutable QString m_baseText[2];
    // Statements of this cursor by condition, forwards and backwards, made once for the texts
    // they were built from (columns, order) on one opening of the connection.
    mutable QHash<QString, struct sqlite3_stmt *> m_statements[2];
    mutable QString m_statementTexts[3];
    quint64 m_statementSerial = 0;
    RowBuffer m_one;      // a row read to become current
    RowBuffer m_ahead;    // rows read ahead after the current one
    int m_aheadNext = 0;  // the row of m_ahead that next() takes
    int m_aheadBatch = 0; // rows the next read ahead asks for: more as a caller walks on
    int m_aheadStamp = 0;    // change count of the connection when m_ahead was read
    bool m_aheadComplete = false; // m_ahead holds every row up to the end
    bool m_followOnCancel = false; // a row was added before the rows beside it were read
};
